// The print-list filters: printable forms, active, category, selected and part-of-return.

#include "Src/High/FE/Facades/fePrintListFilters.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Picks the forms of a form set that go on a print list, appending them to the caller's vector in
// the order they are found. Each Collect gathers candidates from its own source, and all but the
// postmark one pass them through the virtual IsPrintable, so a filter can vary the source, the
// test or both. A Collect entered with rError already failing, or without a form set, leaves the
// vector as it was. The two e-file filters throw their own lookup failures instead of storing them
// in rError.
static const char kThisFile[] = "zfeQDVPrintHelper";

namespace {

constexpr uint32_t kCompliance = 2;
constexpr Error_t_t kFormSetMissing = 539;
// Means "nothing listed" rather than a failure: the e-file filters compare against it and return
// quietly, while other error codes are thrown.
constexpr Error_t_t kNotThere = 202;
const char kPostmarkProblem[] = "Problem getting EFPostmark form during printing: ";

// Adds the message as context before throwing. Since it never returns, callers need no return
// after it and may use the checked value at once.
[[noreturn]] void RaiseWith(zpError& error, unsigned line, const std::string& message)
{
    error.AddContext(zpCStringContext(kThisFile, line, "%s", message.c_str()));
    error.Throw();
}

bool PartOfReturn(zpError& rError, zccForm* form)
{
    return form->HasPORValue(rError);
}

// One 8-character form id of the miscellaneous-forms attribute.
class MiscFormRecord : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 8; }
    // The element is a fixed 8 bytes, so exactly 8 are copied with no search for a terminator.
    // Blanks in the stored id stay in mText.
    void SetData(const uint8_t* data, uint32_t) override
    {
        mText.assign(reinterpret_cast<const char*>(data), 8);
    }
    std::string mText;
};

class MiscFormsList : public zctAttFixListBase {
public:
    explicit MiscFormsList(zctFormSet* formSet) : zctAttFixListBase(formSet, 4278, 0, 0) {}
};

// Entry index of attribute 4278; 202 when the attribute or the entry is missing.
zpError ReadMiscForm(zctFormSet* formSetTemplate, uint16_t index, std::string& out)
{
    MiscFormsList list(formSetTemplate);
    zpError error = list.Load();
    if (error.IsError())
        return error.GetCode() == 203 || error.GetCode() == 149 ? zpError(kNotThere) : error;
    MiscFormRecord record;
    if (index >= list.GetCount())
        error = zpError(kNotThere);
    else
        error = list.GetAt(index, record);
    // Reached whether or not the entry was found, so a loaded list is unloaded on both paths. The
    // record holds its own copy of the text.
    list.Unload();
    if (error.IsOK())
        out = record.mText;
    return error;
}

} // namespace

// ---- the base ----

bool zPrintListFilter::IsPrintable(zpError&, zccForm* form)
{
    if (form == nullptr)
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    if (zfeIsNeverPrinted(formTemplate))
        return false;
    uint32_t capability = 0;
    // A template that yields no capability value is not refused here; only a value of 2 together
    // with the skip flag is.
    if (mSkipCompliance && zfeGetPrintServiceCapability(formTemplate, capability) && capability == kCompliance)
        return false;
    if (!zfeIsChildForm(form))
        return true;
    if (!mIncludeChildren)
        return false;
    // The error of the part-of-return query stays local, so a failed query on one child form does
    // not stop the caller's loop through rError.
    zpError ignored(0);
    return PartOfReturn(ignored, form);
}

void zPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    const zpMoveableArrayList& forms = formSet->GetFormList();
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(forms.GetAt(i));
        // The virtual call lets zPartOfReturnPrintListFilter reuse this loop with its stricter
        // test.
        if (form != nullptr && IsPrintable(rError, form))
            out.push_back(form);
        if (rError.IsError())
            return;
    }
}

// ---- the active form ----

void zActiveFormPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    zccForm* form = formSet->GetCurrentForm();
    // Moves up one level only. If the parent is missing, nothing is listed; if it is itself a
    // child form, IsPrintable refuses it.
    if (form != nullptr && !mIncludeChildren && zfeIsChildForm(form))
        form = form->GetParentForm();
    if (form != nullptr && IsPrintable(rError, form))
        out.push_back(form);
}

// ---- CWFP ----

void zCwfpPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    // Gathered apart from the output so that IsPrintable can still drop forms. If gathering fails,
    // the loop's first check returns before anything is appended.
    std::vector<zccForm*> gathered;
    zfeCollectCwfpForms(rError, zfeQDVPrintHelper::GetCustomCWFP(), mCategory, formSet, mIncludeChildren,
                        gathered);
    for (zccForm* form : gathered) {
        if (rError.IsError())
            return;
        if (IsPrintable(rError, form))
            out.push_back(form);
    }
}

// ---- the selected (active) forms ----

void zSelectedFormPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    // The constructor reports through rError, so that is checked before the iterator is used.
    zfdActiveFormIterator forms(rError, formSet);
    if (rError.IsError())
        return;
    for (zpBase* element = forms.FirstMatch(); element != nullptr && rError.IsOK(); element = forms.NextMatch()) {
        auto* form = dynamic_cast<zccForm*>(element);
        if (form != nullptr && IsPrintable(rError, form))
            out.push_back(form);
    }
}

// ---- part of the return ----

bool zPartOfReturnPrintListFilter::IsPrintable(zpError& rError, zccForm* form)
{
    if (!zPrintListFilter::IsPrintable(rError, form))
        return false;
    // Unlike the child-form test in the base, a failed query counts as "no" here: the form is left
    // out and rError stays unchanged.
    zpError error(0);
    const bool por = PartOfReturn(error, form);
    return error.IsOK() && por;
}

// ---- e-file paperwork ----

void zEFPaperworkPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    zfeQDVPrintHelper::CurrentFormSetGuard guard(formSet->GetEntity());
    // The entity's current form set is switched before gathering, and only after the guard has
    // been given the entity. Keep that order.
    if (formSet->GetEntity() != nullptr)
        formSet->GetEntity()->SetCurrentFormSet(formSet);
    std::vector<zccForm*> paperwork;
    zpError error(0);
    zfeCollectEFPaperworkForms(error, formSet, paperwork);
    if (error.GetCode() == kNotThere)
        return;
    if (error.IsError())
        RaiseWith(error, __LINE__,
                  std::string("Problem getting EFPaperwork forms during printing for formset: ") +
                      formSet->GetFormSetID().GetText());
    for (zccForm* form : paperwork) {
        if (IsPrintable(rError, form))
            out.push_back(form);
        if (rError.IsError())
            return;
    }
}

// ---- e-file postmark ----

void zEFPostmarkPrintListFilter::Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr || formSet->GetEntity() == nullptr)
        return;
    zccEntity* entity = formSet->GetEntity();
    zpError error(0);
    zccFormSetInfoList directory;
    entity->ReadFormSetInfoList(error, directory);
    if (error.IsError())
        RaiseWith(error, __LINE__, kPostmarkProblem);
    // A directory without such an entry is raised as 539, whereas a missing or blank form id
    // further down just adds nothing. The formSet argument serves only to reach the entity.
    zccFormSetInfo* primary = directory.GetNthKindBit0(0);
    if (primary == nullptr) {
        error = zpError(kFormSetMissing);
        RaiseWith(error, __LINE__, kPostmarkProblem);
    }
    // The lookup's own failures (a form set that does not load) pass as they are.
    zccFormSet* postmarkSet = zfeQDVPrintHelper::FindOrCreateFormSet(entity, primary->GetName().GetText(), true);
    if (postmarkSet == nullptr || postmarkSet->GetFormSetTemplate() == nullptr) {
        error = zpError(kFormSetMissing);
        RaiseWith(error, __LINE__, kPostmarkProblem);
    }
    std::string id;
    error = ReadMiscForm(postmarkSet->GetFormSetTemplate(), 0, id);
    if (error.GetCode() == kNotThere)
        return;
    if (error.IsError())
        RaiseWith(error, __LINE__, kPostmarkProblem);
    // An entry of eight blanks counts as no postmark form.
    if (id.find_first_not_of(' ') == std::string::npos)
        return;
    // Appended without IsPrintable, so neither the never-printed flag nor the compliance setting
    // can drop it. An id with no matching form in the set adds nothing.
    if (auto* form = dynamic_cast<zccForm*>(postmarkSet->FindFormByFormID(zctFormID(id.c_str()))))
        out.push_back(form);
}
