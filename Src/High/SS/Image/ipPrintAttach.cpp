// Print attachments.
#include "Src/High/SS/Image/ipPrintAttach.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipCatch.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Src/Low/P/Primary/pString.h"

// Collects the forms that a return's attachment table asks to print along with it.
// GetAttachmentForms drives the work: GetAttachments reads the rows into mEntries and reduces them
// to form-set ids, then BuildPrintList runs for each id, splits that form set's entries into
// include and exclude lists and filters its forms through MatchesEntry. mEntries joins the two
// halves, so the table has to be read before a list is built. Rows are upper-cased and checked
// once while reading; the later steps split the stored text again.
static const char kThisFile[] = "Src/High/SS/Image/ipPrintAttach";

namespace {

// Compared with upper-cased text, so a row may spell it in any case.
const char kAll[] = "ALL";

// True for empty text, which lets IsValidAttachmentEntry put an absent child id through the same
// test.
bool IsAlphanumeric(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string Upper(const char* text)
{
    std::string out = text != nullptr ? text : "";
    // Where char is signed, characters above 127 are negative, and toupper is undefined for those;
    // hence the cast.
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The id up to its first blank.
std::string IdText(const char* id)
{
    std::string out = id != nullptr ? id : "";
    // Without a blank, find answers npos and substr keeps the whole text. "F1   " becomes "F1"; a
    // leading blank gives an empty id.
    return out.substr(0, out.find(' '));
}

std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return IdText(text);
}

// A failed step of BuildPrintList keeps its error and says which step it was.
bool Failed(zpError& rError, uint32_t line, const char* text)
{
    if (rError.IsOK())
        return false;
    rError.AddContext(zpCStringContext(kThisFile, line, text));
    return true;
}

}  // namespace

zpError zipPrintAttachmentHelper::GetAttachmentForms(zpError& rError, zccEntity* entity, zccFormSet* formSet,
                                                     zpMoveableArrayList& output)
{
    zccFormSet* current = formSet;
    // The helper keeps the address of the local variable, not the form set, so current must
    // outlive it and later assignments to current are seen by the helper.
    zipPrintAttachmentHelper helper(entity, &current);
    output.RemoveAll();
    std::vector<std::string> names;
    helper.GetAttachments(rError, names);
    // An error ends the loop, and output then still holds the forms added before it.
    for (size_t i = 0; i < names.size() && rError.IsOK(); ++i) {
        current = nullptr;
        if (entity != nullptr) {
            zpString id;
            id.Assign(names[i].c_str());
            current = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id));
        }
        // A form set that the entity does not hold is passed over without an error.
        if (current != nullptr)
            helper.BuildPrintList(rError, names[i], &current, 0, output);
    }
    return rError;
}

void zipPrintAttachmentHelper::GetAttachments(zpError& rError, std::vector<std::string>& names)
{
    names.clear();
    ClearEntries();
    if (rError.IsError())
        return;
    // Kept apart from rError because a malformed row is not a failure: it withholds the names of
    // all form sets, even those whose own rows were well formed.
    bool invalid = false;
    ReadTable(rError, invalid);
    if (rError.IsOK() && !mEntries.empty() && !invalid)
        GetAttachmentFormSets(rError, names);
}

void zipPrintAttachmentHelper::ReadTable(zpError& rError, bool& invalid)
{
    zccFormSet* formSet = mFormSet != nullptr ? *mFormSet : nullptr;
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr) {
        rError = zpRaisedError(3, kThisFile, __LINE__);
        return;
    }
    // Declared outside the block so that the two texts outlive the string list, which is unloaded
    // and destroyed before the form is searched.
    zpString formText, fieldText;
    {
        zctAttStringList strings(formSetTemplate, kLocationAttribute);
        zpError loaded = strings.Load();
        if (loaded.GetCode() == 202)
            return;  // no location: no attachments
        if (loaded.IsError()) {
            rError = loaded;
            return;
        }
        rError = strings.GetString(kTableFormString, formText);
        if (rError.IsOK())
            rError = strings.GetString(kTableFieldString, fieldText);
        // Runs even when a GetString failed; its own error counts only if there was none before.
        zpError unloaded = strings.Unload();
        if (rError.IsOK())
            rError = unloaded;
    }
    // An empty form or field id ends like a missing location: no entries and no error.
    if (rError.IsError() || formText.IsEmpty() || fieldText.IsEmpty())
        return;
    const zctFormID tableFormID(formText);
    auto* form = dynamic_cast<zccForm*>(formSet->FindForm(tableFormID.GetChars(), 0));
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return;
    // Table number 0 means the field belongs to no table. That, an absent form and a table without
    // a first field all end without entries and without an error.
    const uint16_t tableNumber = formTemplate->FindTableOfField(zctFormID(fieldText));
    zctTable* table = tableNumber != 0 ? formTemplate->GetTable(tableNumber) : nullptr;
    if (table == nullptr || table->GetFirstField() == 0)
        return;
    // Once the lock has succeeded, every path has to reach UnlockValues below. The loop therefore
    // uses continue and its own condition instead of returning.
    form->LockValues(rError);
    if (rError.IsError())
        return;
    const uint16_t lastRow = form->GetLastUsedRowOfArray(rError, tableNumber);
    for (uint16_t row = 1; row <= lastRow && rError.IsOK(); ++row) {
        // Rows count from 1, and only the table's first field is read, whichever field was used to
        // locate the table.
        zccFormValue* value = form->GetValue(rError, table->GetFirstField(), row, false);
        if (value == nullptr || rError.IsError())
            continue;
        zpString text;
        static_cast<const zccValue&>(*value).GetText(rError, text, 1);
        // Upper-casing here is what allows the plain comparisons with "ALL" and among form-set ids
        // later on.
        const std::string entry = Upper(text.GetText());
        // An empty row is a gap, not an invalid entry, and the rows after it still count.
        if (rError.IsError() || entry.empty())
            continue;
        if (IsValidAttachmentEntry(rError, entry))
            mEntries.push_back(entry);
        else
            invalid = true;
    }
    form->UnlockValues();
}

void zipPrintAttachmentHelper::GetAttachmentFormSets(zpError& rError, std::vector<std::string>& names)
{
    names.clear();
    std::string previous;
    bool firstIsAll = false;
    bool allTwice = false;
    // Only neighbouring entries are merged: ABC.ALL, ABC.F1, XYZ.F2 gives ABC and XYZ.
    for (const std::string& entry : mEntries) {
        std::string formSet, form, child;
        ParseAttachmentEntry(rError, entry, formSet, form, child);
        if (rError.IsError()) {
            names.clear();
            return;
        }
        if (names.empty() || formSet != previous) {
            names.push_back(formSet);
            previous = formSet;
            // Set anew at each change of form set, so "ALL" entries of different form sets do not
            // count as a repetition.
            firstIsAll = form == kAll;
        } else if (firstIsAll && form == kAll) {
            allTwice = true;
        }
    }
    // A second "ALL" within a run that began with "ALL" drops the names of all form sets, not just
    // the one concerned.
    if (allTwice)
        names.clear();
}

// Traced for "ABC.F1:C1": the dot at 3 gives form set ABC and rest "F1:C1", whose colon at 2 gives
// child C1 and form F1. A colon must have text on both sides, so "ABC.F1:" and "ABC.:C1" are
// refused.
bool zipPrintAttachmentHelper::IsValidAttachmentEntry(zpError&, const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size())
        return false;
    const std::string formSet = text.substr(0, dot);
    std::string form = text.substr(dot + 1);
    std::string child;
    const size_t colon = form.find(':');
    if (colon != std::string::npos) {
        child = form.substr(colon + 1);
        form.resize(colon);
        if (form.empty() || child.empty())
            return false;
    }
    // Letters and digits only: this also refuses blanks inside an id and a second dot or colon.
    return IsAlphanumeric(formSet) && IsAlphanumeric(form) && IsAlphanumeric(child);
}

void zipPrintAttachmentHelper::ParseAttachmentEntry(zpError& rError, const std::string& text, std::string& formSet,
                                                    std::string& form, std::string& childForm)
{
    formSet.clear();
    form.clear();
    childForm.clear();
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
        rError = zpRaisedError(4, kThisFile, __LINE__);
        return;
    }
    formSet = text.substr(0, dot);
    const std::string rest = text.substr(dot + 1);
    // The search starts at 1, so a colon directly after the dot is not a separator but stays in
    // the form part. Without a colon, substr takes the whole rest and the child stays empty.
    const size_t colon = rest.find(':', 1);
    form = rest.substr(0, colon);
    if (colon != std::string::npos)
        childForm = rest.substr(colon + 1);
}

// Entries before the first "ALL" name forms to take, entries after it forms to leave out. ABC.ALL,
// ABC.F1 gives include {ABC.ALL} and exclude {ABC.F1}; ABC.F1, ABC.F2 puts both into include.
void zipPrintAttachmentHelper::BuildIncludeAndExcludeList(zpError& rError, const std::string& formSetName,
                                                          List& include, List& exclude)
{
    try {
        include.clear();
        exclude.clear();
        bool first = true;
        bool all = false;
        for (const std::string& entry : mEntries) {
            std::string formSet, form, child;
            ParseAttachmentEntry(rError, entry, formSet, form, child);
            if (rError.IsError())
                return;
            if (formSet != formSetName)
                continue;
            if (first) {
                first = false;
                all = form == kAll;
                include.push_back({0, entry});
            } else if (form == kAll) {
                zpShowError("zipPrintAttachmentHelper: formset bug, 'ALL' is not first attachment array entry for "
                            "formset!",
                            zpError(24));
                // A late "ALL" replaces the forms included so far, so include holds either a
                // single "ALL" entry or only named forms. BuildPrintList relies on this when it
                // looks at the first entry alone.
                include.clear();
                all = true;
                include.push_back({0, entry});
            } else {
                (all ? exclude : include).push_back({0, entry});
            }
        }
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__);
    }
}

void zipPrintAttachmentHelper::BuildPrintList(zpError& rError, const std::string& formSetName,
                                              zccFormSet** formSet, uint16_t mark, zpMoveableArrayList& output)
{
    if (rError.IsError())
        return;
    // A return inside the lambda leaves only the lambda; the outcome reaches the caller through
    // rError.
    zipRunCaught(rError, kThisFile, __LINE__, __LINE__, [&] {
        List include, exclude;
        BuildIncludeAndExcludeList(rError, formSetName, include, exclude);
        if (Failed(rError, __LINE__, "Error returned from BuildIncludeAndExcludeList in BuildPrintList! "))
            return;
        // Reached when no entry belongs to formSetName, which cannot happen for a name that came
        // from GetAttachments on this helper.
        if (include.empty()) {
            rError = zpRaisedError(3, kThisFile, __LINE__);
            return;
        }
        std::string setPart, formPart, childPart;
        ParseAttachmentEntry(rError, include.front().text, setPart, formPart, childPart);
        if (Failed(rError, __LINE__, "Error returned from ParseAttachmentEntry in BuildPrintList!"))
            return;
        // Only the form part decides, so a child id behind "ALL" has no effect.
        const bool all = Upper(formPart.c_str()) == kAll;

        zosPath cache;
        if (gFormEngine == nullptr)
            rError = zpRaisedError(103, kThisFile, __LINE__);
        else
            rError = gFormEngine->GetCachePath(cache);
        if (Failed(rError, __LINE__, "Error returned from GetCachePath in BuildPrintList! "))
            return;
        zpString folder;
        rError = cache.GetFullPath(folder);
        if (Failed(rError, __LINE__, "Error returned from GetCachePath in BuildPrintList! "))
            return;
        zccFormSet* attached = formSet != nullptr ? *formSet : nullptr;
        // Built from the templates alone: the folder names no file that is read or written here.
        zipCWFPrw printList(fvplatform::ToHostPath(folder.GetText()));
        printList.Assign(rError, attached != nullptr ? attached->GetFormSetTemplate() : nullptr, 1);
        if (Failed(rError, __LINE__, "Error returned from zipCWFPrw::Assign in BuildPrintList! "))
            return;
        printList.ReadInFromAttributes(rError);
        if (Failed(rError, __LINE__, "Error returned from ReadInFromAttributes in BuildPrintList! "))
            return;
        zpMoveableArrayList gathered;
        printList.GetForms(rError, gathered, attached, mark);
        if (Failed(rError, __LINE__, "Error returned from GetForms in BuildPrintList! "))
            return;

        // Walks the gathered forms in their order, so the filter keeps the print order. Items that
        // are not zccForm objects are skipped.
        for (uint16_t i = 0; i < gathered.GetCount() && rError.IsOK(); ++i) {
            auto* form = dynamic_cast<zccForm*>(gathered.GetAt(i));
            if (form == nullptr)
                continue;
            zccForm* parent = form->GetParentForm();
            // A form under a parent is looked up as parent id plus own id, a form without one as
            // its own id plus an empty second id, matching the "form:child" layout of an entry.
            const std::string first = IdText(parent != nullptr ? parent->GetFormID() : form->GetFormID());
            const std::string second = parent != nullptr ? IdText(form->GetFormID()) : std::string();
            bool take = true;
            // With "ALL" and no exclude entries neither branch runs and take stays true.
            if (!all)
                take = MatchesEntry(rError, include, first.c_str(), second.c_str());
            else if (!exclude.empty())
                take = !MatchesEntry(rError, exclude, first.c_str(), second.c_str());
            if (take && rError.IsOK())
                rError = output.Add(form);
        }
    });
}

bool zipPrintAttachmentHelper::MatchesEntry(zpError&, List& list, const char* firstID, const char* secondID)
{
    const std::string first = IdText(firstID);
    const std::string second = IdText(secondID);
    for (ListEntry& element : list) {
        std::string setPart, form, child;
        // A local error, so that an entry that cannot be split means no match and the caller's
        // status is untouched.
        zpError split(0);
        ParseAttachmentEntry(split, element.text, setPart, form, child);
        if (split.IsError())
            return false;
        // Both parts must agree: entry ABC.F1 takes F1 itself but not its child C1, which needs
        // ABC.F1:C1.
        if (form == first && child == second) {
            element.flag = 1;
            return true;
        }
        // ITEMD forms follow their parent without being named: under F1 they match ABC.F1, and
        // under C1 they match ABC.F1:C1. In an exclude list the same rule leaves them out with the
        // parent. The flag is not set on this path.
        if (second == "ITEMD" && ((form == first && child.empty()) || child == first))
            return true;
    }
    return false;
}
