// Attribute utilities.
#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/Primary/pExcept.h"

// Answers two questions about template data: the display text of a pick-list value, and the form
// set that carries a QKN name. FieldScope locks a form's fields for its lifetime and resolves one
// field id to an index and a record, which GetPickListText then uses. Failures leave as
// exceptions, except in FindFormSetByQknName, which turns them into its return value.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/AttributeUtilities";

namespace {
[[noreturn]] void ThrowError(const zpError& error)
{
    // An error that carries its own exception throws that one; building one from the bare code is
    // the fallback.
    if (error.GetException())
        error.GetException()->Throw();
    zpExceptionBase(error.GetCode()).Throw();
}
}  // namespace

namespace AttributeUtilities {

FieldScope::FieldScope(zctForm* form, const zctFormID& fieldID) : mForm(form)
{
    if (!form)
        zpExceptionBase(103, kThisFile, 80, true).Throw();
    zpError error = form->LockFields();
    if (error.IsError())
        ThrowError(error);
    // Index 0 means not found. A constructor that throws never gets its destructor run, so both
    // failure paths below must unlock by hand first.
    mIndex = form->FindField(fieldID);
    if (mIndex == 0) {
        form->UnlockFields();
        zpExceptionBase(213, kThisFile, 93, true).Throw();
    }
    mRecord = form->GetField(mIndex);
    if (!mRecord) {
        form->UnlockFields();
        zpExceptionBase(213, kThisFile, 87, true).Throw();
    }
}

FieldScope::~FieldScope() { mForm->UnlockFields(); }

void GetPickListText(const FieldScope& scope, const zpString& value, zpString& display)
{
    if (!(scope.GetRecord()->GetFlags() & kFieldPickList))
        zpExceptionBase(200, kThisFile, 176, false).Throw();
    zctAttFieldPickListList lists(scope.GetForm());
    zpError error = lists.Load();
    if (error.IsError())
        ThrowError(error);
    zctAttFieldPickListData data;
    zctAttPickListEntryPart choices;
    error = lists.GetFieldData(scope.GetIndex(), data);
    // A field the list has no entry for has no choices: none matches.
    const bool listed = error.GetCode() != 200;
    // Clearing code 200 keeps it from being thrown below, so an unlisted field ends in 503 like
    // any value without a match.
    if (!listed)
        error = 0;
    if (error.IsOK() && listed)
        error = data.GetEntries(choices);
    bool found = false;
    if (error.IsOK() && listed) {
        zctAttPickListEntry entry;
        zpString stored;
        for (uint16_t i = 0; i < choices.GetCount() && !found; ++i) {
            choices.GetAt(i, entry);
            entry.GetText(stored);
            if (stored.EqualsNoCase(value)) {
                entry.GetSecondText(display);
                found = true;
            }
        }
    }
    // The error is held until here so that the list is unloaded before either throw.
    lists.Unload();
    if (error.IsError())
        ThrowError(error);
    if (!found)
        zpExceptionBase(503, kThisFile, 153, false).Throw();
}

zpError FindFormSetByQknName(zctFormSetList* list, const char* name, zpString& out)
{
    out.Clear();
    if (!list)
        return 0;
    try {
        for (zctFormSet* set : list->GetFormSets()) {
            zpString qkn;
            set->GetQknFormSetName(qkn);
            if (qkn.EqualsNoCase(name ? name : "")) {
                set->GetIDString(out);
                break;
            }
        }
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
    return 0;
}

}  // namespace AttributeUtilities
