// The form template.
#include "Src/Low/CT/CoreTmpl/ctForm.h"

#include <algorithm>
#include <cstdlib>

#include "Src/Low/CT/CoreAttr/ctFldNm.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/P/Primary/pExcept.h"

// Builds a form template from the sections of template files and answers questions about its
// fields, tables and header strings. The section constructor sets the id and number, and AddSource
// then checks the version and attaches the data. Field readers take the lock, work by 1-based
// index and unlock again, while table questions go through the table list and header texts through
// GetTemplateString. Many methods take an rError that may already be set; they then do no work of
// their own and leave the first error standing.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctForm";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

}  // namespace

bool zctIsAcceptedTemplateVersion(const zpString& text)
{
    const zctGlobalOptions* options = zctGetGlobalOptions();
    if (options->mSkipVersionCheck)
        return true;
    if (text == kTemplateVersion)
        return true;
    // Only these two older texts pass under the relaxed option; "2006.1" is refused unless the
    // version check is skipped altogether.
    return options->mRelaxVersionChecks && (text == "2005.1" || text == "2004.1");
}

bool zctOpenHeaderSource(zpError& rError, zctFBase& owner, zosMoveableBuffer& section, zctDataHome* home,
                         uint16_t sectionID, uint16_t minCount, uint16_t versionIndex, zpString& version)
{
    if (rError.IsError()) {
        delete home;
        return false;
    }
    uint16_t count = 0;
    rError = zctCountSectionStrings(section, sectionID, count);
    if (rError.IsError()) {
        delete home;
        return false;
    }
    // False need not mean an error here: rError holds the result of AddDataHome and may be OK.
    // Callers must stop on the return value, not on rError.
    if (count < minCount) {
        rError = owner.AddDataHome(home);
        return false;
    }
    zctGetSectionString(section, sectionID, versionIndex, version);
    return true;
}

zctForm::zctForm() : mTables(this) {}

zctForm::zctForm(const zctFormID& id) : mFormID(id), mTables(this) {}

zctForm::zctForm(zpError& rError, zosMoveableBuffer& section, zctFormSet* formSet, uint16_t sectionID)
    : mTables(this), mFormSet(formSet)
{
    if (rError.IsError())
        return;
    zpString id, number;
    zpError error = zctGetSectionString(section, sectionID, 0, id);
    if (error.IsOK())
        error = zctGetSectionString(section, sectionID, 2, number);
    if (error.IsOK()) {
        mFormID = id;
        SetTemplateNumber(uint16_t(number.ToShort()));
    }
    // A number text that converts to 0 is treated like a failed read. Id, number and form set are
    // emptied, so a failed form does not look like a usable member of the set.
    if (error.IsError() || GetTemplateNumber() == 0) {
        mFormID = zctFormID();
        SetTemplateNumber(0);
        mFormSet = nullptr;
        rError = Raise(208, 128);
    }
}

zctForm::~zctForm() = default;

void zctForm::AddSource(zpError& rError, zosMoveableBuffer& section, zctDataHome* home, uint16_t sectionID)
{
    zpString text;
    if (!zctOpenHeaderSource(rError, *this, section, home, sectionID, 5, 16, text))
        return;
    // Until the insertion below, home still belongs to this method, so a refused version has to
    // delete it here. After InsertDataHomeFirst it must not be deleted, even on failure.
    if (!zctIsAcceptedTemplateVersion(text)) {
        delete home;
        mMaxCopies = 0;
        rError = Raise(215, 204);
        return;
    }
    SetIDSectionID(sectionID);
    rError = InsertDataHomeFirst(home);
    if (rError.IsError()) {
        mMaxCopies = 0;
        return;
    }
    zpString flags, copies, copyType;
    zctGetSectionString(section, sectionID, 4, flags);
    zctGetSectionString(section, sectionID, 10, copies);
    zctGetSectionString(section, sectionID, 5, copyType);
    SetFlags(zctSectionUnsigned(flags));
    mMaxCopies = copies.ToShort();
    mCopyType = uint16_t(copyType.ToShort());
}

void zctForm::SetRelevancyControlledFields(const std::vector<uint16_t>& indexes)
{
    mRelevancyFields = indexes;
    // IsRelevancyControlledField uses a binary search, which gives wrong answers on an unsorted
    // list. The caller's order is therefore not kept; duplicates do no harm.
    std::sort(mRelevancyFields.begin(), mRelevancyFields.end());
}

bool zctForm::IsRelevancyControlledField(uint16_t index) const
{
    return std::binary_search(mRelevancyFields.begin(), mRelevancyFields.end(), index);
}

void zctForm::SetCalcClearedFields(const std::vector<uint16_t>& fields)
{
    mCalcClearedFields = fields;
    // Sorted for the binary search in IsCalcClearedField; each call replaces the previous list.
    std::sort(mCalcClearedFields.begin(), mCalcClearedFields.end());
}

bool zctForm::IsCalcClearedField(uint16_t field) const
{
    return std::binary_search(mCalcClearedFields.begin(), mCalcClearedFields.end(), field);
}

void zctForm::Purge()
{
    mFields.DropKept();
    zctFBase::Purge();
}

zpError zctForm::LockFields() { return mFields.Lock(this, mSwapFields != 0); }

// Takes no lock when rError is already set, so an error on return means there is nothing to
// unlock.
zpError zctForm::LockFields(zpError& rError)
{
    if (rError.IsOK())
        rError = LockFields();
    return rError;
}

zpError zctForm::UnlockFields() { return mFields.Unlock(this); }

// Unlocks even when rError is set, so a failed step between the two calls cannot leave the fields
// locked. An unlock error is stored only if no earlier one is there.
zpError zctForm::UnlockFields(zpError& rError)
{
    zpError error = UnlockFields();
    if (rError.IsOK())
        rError = error;
    return rError;
}

uint16_t zctForm::FindTableOfField(const zctFormID& fieldID)
{
    if (LockFields().IsError())
        return 0;
    uint16_t index = FindField(fieldID);
    // The index is a plain number, not a record pointer, so it can still be used after the unlock.
    UnlockFields();
    return index ? GetTableIndexOfField(index) : 0;
}

uint8_t zctForm::GetTableTypeOfField(uint16_t fieldIndex)
{
    zctTable* t = GetTable(GetTableIndexOfField(fieldIndex));
    return t ? t->GetFirstLabel() : 0;
}

uint16_t zctForm::GetTableRowCount(uint16_t fieldIndex)
{
    zctTable* t = GetTable(GetTableIndexOfField(fieldIndex));
    return t ? t->GetRowCount() : 0;
}

// Tables are numbered from 1; an index for which GetTable gives nothing is skipped rather than
// ending the search.
zctTable* zctForm::FindTableRecord(const zctFormID& tableID)
{
    uint16_t count = GetTableCount();
    for (uint16_t i = 1; i <= count; ++i)
        if (zctTable* t = GetTable(i); t && t->GetTableID() == tableID)
            return t;
    return nullptr;
}

void zctForm::GetTableLinkFieldIndex(zpError& rError, uint16_t tableIndex, uint16_t& out)
{
    // Cleared before the error test, so the caller reads 0 on every early return.
    out = 0;
    if (rError.IsError())
        return;
    zctTable* t = GetTable(tableIndex);
    if (!t) {
        rError = Raise(5, 1258);
        return;
    }
    out = t->GetLinkFieldIndex(rError);
}

bool zctForm::GetTableLinkFormID(zpError& rError, uint16_t tableIndex, zctFormID& out)
{
    if (rError.IsError())
        return false;
    zctTable* t = GetTable(tableIndex);
    if (!t) {
        rError = Raise(5, 708);
        return false;
    }
    return t->GetLinkedFormID(rError, out);
}

bool zctForm::GetTableLinkFormIDByID(zpError& rError, const zctFormID& tableID, zctFormID& out)
{
    if (LockFields(rError).IsError())
        return false;
    bool found = GetTableLinkFormID(rError, FindTable(tableID), out);
    // Runs whether or not the link was found, and keeps any error the lookup has set.
    UnlockFields(rError);
    return found;
}

void zctForm::FindAnchorField(zpError& rError, uint16_t index, uint16_t& outIndex, uint8_t& outKind)
{
    if (LockFields(rError).IsError())
        return;
    // The search starts at the field itself. If field 7 and 6 are of other kinds and field 5 is
    // kind 2, the result is index 5, kind 2. When no field down to 1 matches, no error is raised
    // and both outputs keep their old values, so the caller should preset them.
    for (uint16_t i = index; i >= 1; --i) {
        const zctFieldRecord* r = GetField(i);
        if (!r) {
            rError = Raise(213, 783);
            break;
        }
        if (r->GetKind() == 1 || r->GetKind() == 2) {
            outIndex = i;
            outKind = r->GetKind();
            break;
        }
    }
    UnlockFields(rError);
}

void zctForm::GetItemizationFormID(zpError& rError, uint8_t kind, zctFormID& out) const
{
    out = zctFormID();
    if (rError.IsError())
        return;
    switch (kind) {
    case 10: out = zctFormID("ITEMI"); break;
    case 11: out = zctFormID("ITEM"); break;
    case 12: out = zctFormID("ITEMD"); break;
    default: rError = Raise(803, 979); break;
    }
}

// An index without a record gives error 5, a record of a kind other than 10 to 12 gives 803, and
// in both cases out stays blank.
void zctForm::GetFieldItemizationFormID(zpError& rError, zctFormID& out, uint16_t index)
{
    out = zctFormID();
    if (LockFields(rError).IsError())
        return;
    // An index without a record has no kind: reported as a bad index.
    if (const zctFieldRecord* r = GetField(index))
        GetItemizationFormID(rError, r->GetKind(), out);
    else
        rError = Raise(5, 1001);
    UnlockFields(rError);
}

zpError zctForm::GetFieldInfo(uint16_t index, zctFieldInfo& out)
{
    zpError error = LockFields();
    if (error.IsError())
        return error;
    // Fill works on locked fields, which is why the lock is taken here; the unlock then preserves
    // an error from Fill.
    out.Fill(error, this, index);
    UnlockFields(error);
    return error;
}

zpError zctForm::GetFieldInfo(const zctFormID& fieldID, zctFieldInfo& out)
{
    zpError error(0);
    // This constructor does its own locking. Note that out is overwritten even when the error is
    // set.
    out = zctFieldInfo(error, this, fieldID);
    return error;
}

zpError zctForm::GetFieldName(uint16_t index, zpString& out)
{
    // Only a form without a name list, or a field without an entry, is named
    // from its id; a list that cannot be read is a damaged template.
    zctAttFieldNameList names(this);
    zpError error = names.Load();
    if (error.IsOK()) {
        zctAttString name;
        error = names.GetFieldData(index, name);
        names.Unload();
        if (error.IsOK())
            return out.Assign(name.GetText(), name.GetLength());
    }
    out.Clear();
    // Codes 202 and 200 lead on to the name made from the id; other errors are returned with out
    // empty.
    if (error.GetCode() != 202 && error.GetCode() != 200)
        return error;
    error = LockFields();
    if (error.IsError())
        return error;
    // An index without a record leaves the error OK and the name empty.
    if (const zctFieldRecord* r = GetField(index))
        error = zctFieldIDToName(r->GetFieldID(), out, false);
    UnlockFields();
    return error;
}

zpError zctForm::GetFieldNameOfID(const zctFormID& fieldID, zpString& out)
{
    zpError error = LockFields();
    if (error.IsError())
        return error;
    uint16_t index = FindField(fieldID);
    UnlockFields();
    if (index)
        return GetFieldName(index, out);
    // An id the form does not hold still gets a name, made from the id alone.
    return zctFieldIDToName(fieldID, out, false);
}

// Unlike GetFieldName, there is no fallback to the field id: a missing list or entry is reported
// as an error.
void zctForm::GetFieldDescription(zpError& rError, uint16_t index, zpString& out)
{
    out.Clear();
    if (rError.IsError())
        return;
    zctAttFieldDescList descriptions(this);
    rError = descriptions.Load();
    if (rError.IsError())
        return;
    zctAttString text;
    rError = descriptions.GetFieldData(index, text);
    if (rError.IsOK())
        rError = out.Assign(text.GetText(), text.GetLength());
    descriptions.Unload();
}

void zctForm::GetFieldDescriptionOfID(zpError& rError, const zctFormID& fieldID, zpString& out)
{
    if (LockFields(rError).IsError())
        return;
    uint16_t index = FindField(fieldID);
    UnlockFields(rError);
    // An id that is not found is passed on as index 0, and an error from the unlock stops the
    // read.
    GetFieldDescription(rError, index, out);
}

zpError zctForm::GetLongName(zpString& out)
{
    zpError error = GetTemplateString(7, out);
    if (error.IsOK() && out.IsEmpty())
        error = GetTemplateString(6, out);
    return error;
}

// Looks at string 7 only, so it can be false while GetLongName still returns the text of string 6.
bool zctForm::HasLongName()
{
    zpString text;
    GetTemplateString(7, text);
    return !text.IsEmpty();
}

uint16_t zctForm::GetNumber9()
{
    zpString text;
    GetTemplateString(9, text);
    return uint16_t(text.ToShort());
}

zctFormID zctForm::GetString11()
{
    zpString text;
    GetTemplateString(11, text);
    return zctFormID(text);
}

void zctForm::GetStrings14And15(zctFormID& first, zctFormID& second)
{
    zpString a, b;
    GetTemplateString(14, a);
    GetTemplateString(15, b);
    first = zctFormID(a);
    second = zctFormID(b);
}

void zctForm::GetPrintParameters(zpError& rError, zctPrintParameters& out)
{
    if (rError.IsError())
        return;
    zpString text;
    GetTemplateString(17, text);
    rError = out.Parse(text.GetText());
}

void zctForm::GetString18Option(zpError& rError, bool& flag, zpString& out)
{
    if (rError.IsError())
        return;
    zpString text;
    GetTemplateString(18, text);
    // An empty string 18 reaches the parser as a null pointer, not as empty text.
    rError = zctParsePrintOption(flag, out, text.IsEmpty() ? nullptr : text.GetText());
}

bool zctForm::IsSlipSheet()
{
    zpString name;
    GetTemplateString(7, name);
    if (name.IsEmpty())
        GetTemplateString(6, name);
    name.MakeLower();
    // Searching backwards from position 0 can match only at the start: "Slip Sheet 2" qualifies,
    // "My Slip Sheet" does not. The name is lowered first so that case does not matter.
    return std::string(name.GetText()).rfind("slip sheet", 0) == 0;
}

bool zctForm::IsMainForm()
{
    // A form set whose string list cannot be read throws, as GetMainFormID does.
    return mFormSet && mFormSet->GetMainFormID() == mFormID;
}

// A form without a form set answers false.
bool zctForm::IsMaskIgnoredDuringPrint() const
{
    return mFormSet && mFormSet->IsFormMaskIgnoredDuringPrint(mFormID);
}
