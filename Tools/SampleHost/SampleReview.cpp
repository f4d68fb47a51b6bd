// The sample review "Before you file" run over an employer's form set, one line a finding.

#include "Tools/SampleHost/SampleReview.h"

#include <memory>

#include "Platform/Win32/Win32MaskText.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/High/SS/Diagnstc/dgRvwMgr.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

std::string Trimmed(const zctFormID& id)
{
    // Room for an eight-character id and its terminator. The padding goes from the end, so "W2"
    // followed by six spaces becomes "W2"; the empty() test keeps back() off an id that was all
    // spaces.
    char text[9];
    id.GetText(text);
    std::string out(text);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Because(const char* what, const zpError& error)
{
    return std::string(what) + " failed with error " + std::to_string(unsigned(error.GetCode()));
}

zccForm* FindForm(zccFormSet* formSet, const char* id, uint16_t copy)
{
    // The cast also passes a null result through, so callers get null both for a copy that does
    // not exist and for a form of another class.
    return dynamic_cast<zccForm*>(formSet->FindForm(zctFormID(id).GetChars(), copy));
}

// Zero stands for "no such field" to the callers, and also covers a form without a template or one
// whose fields would not lock. The lookup runs between LockFields and UnlockFields, and the unlock
// is made only after a lock that succeeded.
uint16_t FieldNumber(zccForm* form, const char* id)
{
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t number = 0;
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
    }
    return number;
}

std::string FieldID(zccForm* form, uint16_t number)
{
    zctForm* formTemplate = form->GetFormTemplate();
    std::string id;
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        // The id is copied into the string while the fields are still locked, so the record
        // pointer is not used after the unlock.
        if (const zctFieldRecord* field = formTemplate->GetField(number))
            id = Trimmed(field->GetFieldID());
        formTemplate->UnlockFields();
    }
    return id;
}

}  // namespace

// Works in steps that each stop at the first error. Nothing is rolled back, so after a false
// return the form set may already hold the earlier edits.
bool PrepareSampleReview(zccFormSet* formSet, std::string& why)
{
    zccForm* second = formSet ? FindForm(formSet, "W2", 2) : nullptr;
    zccForm* w3 = formSet ? FindForm(formSet, "W3", 0) : nullptr;
    const uint16_t ssn = second ? FieldNumber(second, "EMPSSN") : 0;
    const uint16_t wages = w3 ? FieldNumber(w3, "WAGES") : 0;
    // A null form set, a missing form and a missing field have all become 0 by now, so this one
    // test covers them before anything is changed.
    if (ssn == 0 || wages == 0) {
        why = "the employer has no second W-2 or no W-3";
        return false;
    }
    zpError error(0);
    // A null value without state flags empties the field.
    second->SetValue(error, ssn, 0, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    if (error.IsError()) {
        why = Because("clearing the second W-2's SSN", error);
        return false;
    }
    // The override keeps the amount the W-3 holds: a copy of it, marked overridden.
    w3->LockValues(error);
    // The value is read under the lock, and only the number in cents outlives UnlockValues. A box
    // that holds no value is overridden with 0.
    zccFormValue* value = error.IsOK() ? w3->GetValue(error, wages, 0, false) : nullptr;
    const uint32_t cents =
        value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue) ? value->GetData() : 0;
    w3->UnlockValues();
    // SetValue is handed the new value and this function does not delete it afterwards. When the
    // constructor reports an error the value never gets that far and is deleted here; after a
    // failed lock it is null, which delete accepts.
    zccValue* amount = error.IsOK() ? new zccValue(error, 11, cents, 0) : nullptr;
    if (error.IsOK())
        w3->SetValue(error, wages, 0, amount, zccFormValue::kStateHasValue | 0x0008, nullptr, 0, 0xFFFF, 0xFF);
    else
        delete amount;
    if (error.IsError()) {
        why = Because("overriding the W-3's box 1", error);
        return false;
    }
    // A suffix e-filing cuts: its field takes four characters.
    const uint16_t suffix = FieldNumber(second, "EESUFF");
    // "the Third" has nine characters against the field's four. Ownership goes as for the W-3
    // amount above.
    zccValue* longSuffix = suffix != 0 ? new zccValue(error, 7, "the Third", 0) : nullptr;
    if (longSuffix != nullptr && error.IsOK())
        second->SetValue(error, suffix, 0, longSuffix, zccFormValue::kStateHasValue, nullptr, 0, 0xFFFF, 0xFF);
    else
        delete longSuffix;
    // A missing field leaves error clean, so it needs its own test and its own message.
    if (suffix == 0 || error.IsError()) {
        why = suffix == 0 ? "the W-2 has no suffix field" : Because("entering the second W-2's suffix", error);
        return false;
    }
    // The e-file limits are checked for a return marked for e-filing only.
    {
        // The braces destroy the loader before the error is looked at and before the caller goes
        // on to the review.
        zccValueLoader loader(formSet);
        loader.SetFieldTextForCopy(error, zctFormID("SUMWKSER"), 0, zctFormID("EFILE"), zpString("X"), 0, 1, 0);
    }
    if (error.IsError()) {
        why = Because("marking the return for e-filing", error);
        return false;
    }
    return true;
}

bool ReviewSampleFormSet(zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache,
                         std::vector<std::string>& lines, std::string& why)
{
    // The failure returns all come before the first push_back, so a caller that gets false also
    // gets an empty list.
    lines.clear();
    zpError error(0);
    zdgReviewItemManager manager(error, formSet, errors, cache, nullptr);
    // -1 stands for a manager that failed as well as for a title that was not found; the error
    // tells the two apart in the message.
    const int32_t index = error.IsOK() ? manager.FindReview(kSampleReviewTitle) : -1;
    if (index < 0) {
        why = error.IsError() ? Because("reading the reviews", error) : "the form set has no review \"Before you file\"";
        return false;
    }
    // Declared after the manager and before the iterator, so the iterator goes first, then the
    // review, then the manager.
    std::unique_ptr<zdgReviewItem> review(manager.CreateReviewItem(error, uint16_t(index)));
    if (!review) {
        why = Because("creating the review", error);
        return false;
    }
    review->SetTimeLimit(30);
    review->Run(error, 1);
    if (error.IsError()) {
        why = Because("running the review", error);
        return false;
    }
    zdgReviewIterator items(review.get(), 0);
    for (zouOutlineItem* item = items.First(); item; item = items.Next()) {
        std::string line;
        // The class test must come before the static_cast below: a category has no severity, form
        // or field to ask for.
        if (!item->IsKindOf(zdgActionBase::kClassID)) {
            line = std::string("category: ") + item->GetTitle().GetText();
        } else {
            auto* action = static_cast<zdgActionBase*>(item);
            line = "action: " + std::to_string(action->GetSeverity());
            if (zccForm* form = action->GetForm()) {
                line += " " + Trimmed(form->GetFormTemplate()->GetFormID()) + "[" +
                        std::to_string(form->GetCopyNumber()) + "]";
                // An action about a whole form gets no field part. One on the second W-2's SSN
                // with severity 1 reads "action: 1 W2[2] EMPSSN: " and then its title.
                if (action->HasField() || action->GetFieldNumber() != 0)
                    line += " " + FieldID(form, action->GetFieldNumber());
            }
            line += std::string(": ") + action->GetTitle().GetText();
        }
        lines.push_back(fvplatform::MaskedText(line));
    }
    return true;
}
