// The whole of zefFilingInfo: the federal and state selection marks and fees.

#include "Src/High/SS/EFiling/zefFilingInfo.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EFConv/efStaTbl.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/AT/EFiling/zefStateAssignmentTableInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads and writes the selection mark and two fees of the federal return and of each state. The
// constructor admits a federal form set alone, and the later methods rely on that. Calls that take
// a jurisdiction go through FederalField, StateCell or the misc field values and mostly throw on
// failure. Calls that take a form-set id first run ClassifyFormSet and return its error, then use
// address and row accessors. A state without a row in the assignment table counts as success with
// nothing read or written.
static const char kThisFile[] = "zefFilingInfo";

namespace {

// Entry numbers of the state assignment table, passed to GetFieldAddress or to the row accessor.
// Each names a column; the row comes from the search for the state.
constexpr uint16_t kEntryRowField = 19;
constexpr uint16_t kEntryStateCode = 1;
constexpr uint16_t kEntryPreparationFee = 16;
constexpr uint16_t kEntrySecondFee = 17;
constexpr uint16_t kEntrySelected = 18;
constexpr uint32_t kMiscSecondFee = 26;
// The misc address-list element of the second fee's field (what text kind 26 reads).
constexpr uint16_t kMiscFeeEntry = 25;
// The loader's code for a field that holds no value. Most reads here turn it into success with no
// text; GetFee raises it for the federal second fee.
constexpr Error_t_t kErrNoValue = 503;

// Turns a returned error into an exception and does nothing for an OK one, so calls can be wrapped
// in it directly.
void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// A null pointer counts as an unknown kind, so once this returns true the caller may dereference
// kind.
bool IsFeeKind(const uint32_t* kind)
{
    return kind != nullptr && (*kind == zefFilingInfo::kPreparationFee || *kind == zefFilingInfo::kSecondFee);
}

}  // namespace

zefFilingInfo::zefFilingInfo(zccFormSet* federal) : zefMiscFieldValues(federal), mFormSet(federal), mLoader(federal)
{
    // Refusing a form set without a template here is what lets ClassifyFormSet use the template
    // pointer untested.
    if (!IsFederalFormSet(federal))
        zpCodedError(kErrNotFederal, kThisFile, __LINE__, "the filing information needs the federal form set").Throw();
}

zefFilingInfo::~zefFilingInfo() = default;

// Null, a missing template and a failed test all answer false, so a caller cannot tell "not
// federal" from "could not be determined".
bool zefFilingInfo::IsFederalFormSet(zccFormSet* formSet)
{
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return false;
    zefFormSetInfo info(formSet->GetFormSetTemplate());
    zpError error(0);
    return info.IsFederal(error) == 1 && error.IsOK();
}

zccForm* zefFilingInfo::GetForm(const zctFormID& formID)
{
    // Any copy of the id: a single-copy form has only copy 0, and for a form of several copies
    // "copy 0" would make a new copy on every call.
    if (auto* found = dynamic_cast<zccForm*>(mFormSet->FindFormByFormID(formID)))
        return found;
    // The template is asked first, so an id it does not know gives null and the loader is not
    // asked to make such a form.
    zctFormSet* formSetTemplate = mFormSet->GetFormSetTemplate();
    if (formSetTemplate == nullptr || formSetTemplate->FindForm(formID) == nullptr)
        return nullptr;
    return mLoader.FindForm(formID, 0, true);
}

// Used for fees alone. The selection calls compare with "US" only, so there "FDI" is looked up as
// a state code.
bool zefFilingInfo::IsFederalForFees(const zpString& jurisdiction)
{
    return jurisdiction.EqualsNoCase("US") || jurisdiction.EqualsNoCase("FDI");
}

// Finds the state's row by comparing the code column with the jurisdiction, then reads or writes
// the cell of the given entry in that row. The first match wins. Without a match it returns false
// and leaves text as it was; failures are thrown.
bool zefFilingInfo::StateCell(const zpString& jurisdiction, uint16_t entry, zpString& text, Access access)
{
    zefStateAssignmentTableInfo table(mFormSet->GetFormSetTemplate());
    Raise(table.Load());
    // Unloads the table on every way out, including the throws below. It is declared after Load
    // has succeeded, so a failed load is not followed by an unload.
    struct Unloader {
        zefStateAssignmentTableInfo& table;
        ~Unloader() { (void)table.Unload(); }
    } unload{table};

    zctFormID rowForm("        "), rowField("        ");
    // This field serves only to find the form and the table whose last used row bounds the search.
    Raise(table.GetFieldAddress(kEntryRowField, rowForm, rowField));
    zccForm* form = GetForm(rowForm);
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        zpCodedError(501, kThisFile, __LINE__, "the state table's form cannot be had").Throw();
    // Table number 0 means the field lies in no table; rows then stays 0 and the state is reported
    // as not found.
    const uint16_t tableNumber = form->GetFormTemplate()->FindTableOfField(rowField);
    uint16_t rows = 0;
    if (tableNumber != 0) {
        zpError counted(0);
        rows = form->GetLastUsedRowOfArray(counted, tableNumber);
        Raise(counted);
    }
    zctFormID codeForm("        "), codeField("        ");
    Raise(table.GetFieldAddress(kEntryStateCode, codeForm, codeField));
    for (uint16_t row = 1; row <= rows; ++row) {
        zpString code;
        zpError read(0);
        mLoader.GetFieldText(read, codeForm, codeField, row, code);
        // A row with a blank code must not end the search, so 503 is let through and other errors
        // are thrown.
        if (read.IsError() && read.GetCode() != kErrNoValue)
            read.Throw();
        // Built anew for each row, because the suffix depends on that row's code. For "CA", a row
        // "CA" is compared with "CA" and a row "CAI" with "CAI", so both match; a row "CAX" is
        // also compared with "CAI" and does not.
        std::string key(jurisdiction.GetText(), jurisdiction.GetLength());
        // A state filed with its own "I" variant keeps a three-letter code.
        if (key.size() == 2 && code.GetLength() == 3)
            key += 'I';
        if (!code.EqualsNoCase(key.c_str()))
            continue;
        zctFormID valueForm("        "), valueField("        ");
        Raise(table.GetFieldAddress(entry, valueForm, valueField));
        zpError done(0);
        if (access == Access::kRead) {
            mLoader.GetFieldText(done, valueForm, valueField, row, text);
            if (done.GetCode() == kErrNoValue)
                done = zpError(0);
        } else {
            mLoader.SetFieldText(done, valueForm, valueField, text, row, 1, 0);
        }
        Raise(done);
        return true;
    }
    return false;
}

// Resolves the address that the attribute names and works on row 0 of that field. Unlike StateCell
// it returns its error, so callers that want an exception wrap it in Raise.
zpError zefFilingInfo::FederalField(uint16_t attribute, zpString& text, Access access)
{
    zefBoundFieldAddress address(mFormSet, attribute);
    zctFormID form("        "), field("        ");
    address.GetAddress(form, field);
    // GetForm loads or creates the form before the loader touches the field, so even a read can
    // add the form to the form set.
    if (GetForm(form) == nullptr)
        return zpCodedError(501, kThisFile, __LINE__, "the federal field's form cannot be had");
    zpError done(0);
    if (access == Access::kRead) {
        mLoader.GetFieldText(done, form, field, 0, text);
        if (done.GetCode() == kErrNoValue)
            done = zpError(0);
    } else {
        mLoader.SetFieldText(done, form, field, text, 0, 1, 0);
    }
    return done;
}

// The incoming rError is a by-value copy and is discarded; the outcome is the return value or an
// exception. An unknown kind gives an empty text and success.
zpError zefFilingInfo::GetFee(zpError rError, const uint32_t* kind, const zpString& jurisdiction, zpString& out)
{
    rError = zpError(0);
    out.Clear();
    if (!IsFeeKind(kind))
        return rError;
    if (IsFederalForFees(jurisdiction)) {
        if (*kind == kSecondFee) {
            // A second fee never entered (503) is raised like any failure.
            GetMiscFieldText(rError, kMiscSecondFee, out);
            Raise(rError);
        } else {
            // This one read hands its error back rather than raising it.
            rError = FederalField(zAttPrepFeeFieldAddr::kType, out, Access::kRead);
        }
        return rError;
    }
    // The result of StateCell is dropped on purpose of the contract: a state without a row has an
    // empty fee, not an error.
    StateCell(jurisdiction, *kind == kSecondFee ? kEntrySecondFee : kEntryPreparationFee, out, Access::kRead);
    return rError;
}

zpError zefFilingInfo::SetFee(zpError rError, const uint32_t* kind, const zpString& jurisdiction, const zpString& text)
{
    rError = zpError(0);
    if (!IsFeeKind(kind))
        return rError;
    // FederalField and StateCell take one non-const text for both directions, so the caller's
    // const text is copied first.
    zpString value;
    value.Assign(text);
    if (IsFederalForFees(jurisdiction)) {
        if (*kind == kSecondFee) {
            SetMiscFieldText(rError, kMiscSecondFee, value);
            Raise(rError);
        } else {
            Raise(FederalField(zAttPrepFeeFieldAddr::kType, value, Access::kWrite));
        }
        return rError;
    }
    StateCell(jurisdiction, *kind == kSecondFee ? kEntrySecondFee : kEntryPreparationFee, value, Access::kWrite);
    return rError;
}

// The flag is 1 only for the text "1" or "X" in either case. An empty mark, other text or a state
// without a row gives 0.
zpError zefFilingInfo::IsSelected(zpError rError, const zpString& jurisdiction, uint8_t& flag)
{
    rError = zpError(0);
    flag = 0;
    zpString text;
    if (jurisdiction == "US")
        Raise(FederalField(zefAttEFFedSelected::kType, text, Access::kRead));
    else
        StateCell(jurisdiction, kEntrySelected, text, Access::kRead);
    flag = text.EqualsNoCase("1") || text.EqualsNoCase("X") ? 1 : 0;
    return rError;
}

// Any nonzero flag is stored as "1" and zero as "0". A state without a row gets no mark, and the
// result is still OK.
zpError zefFilingInfo::SetSelected(zpError rError, const zpString& jurisdiction, uint8_t flag)
{
    rError = zpError(0);
    zpString text(flag != 0 ? "1" : "0");
    if (jurisdiction == "US")
        Raise(FederalField(zefAttEFFedSelected::kType, text, Access::kWrite));
    else
        StateCell(jurisdiction, kEntrySelected, text, Access::kWrite);
    return rError;
}

// Looks the id up in the template list, not among the entity's loaded form sets, so an id can be
// classified before its form set exists.
zpError zefFilingInfo::ClassifyFormSet(const zpString& formSetId, bool& federal)
{
    federal = false;
    zctFormSetList* list = mFormSet->GetFormSetTemplate()->GetFormSetList();
    zctFormSet* found = list != nullptr ? list->FindFormSet(formSetId.GetText()) : nullptr;
    if (found == nullptr) {
        const std::string text = "no form-set template " + std::string(formSetId.GetText(), formSetId.GetLength());
        return zpCodedError(kErrNoFormSet, kThisFile, __LINE__, text.c_str());
    }
    zefFormSetInfo info(found);
    zpError error(0);
    // Set before the error is examined, so callers have to test the returned error before they use
    // federal.
    federal = info.IsFederal(error) == 1;
    if (error.IsError()) {
        const std::string text = "the e-file facts of " + std::string(formSetId.GetText(), formSetId.GetLength());
        error.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    }
    return error;
}

// The checks run in a fixed order: an unknown kind returns OK before any lookup, an unknown id
// gives 539 whatever the mode, and only then is an unknown mode ignored. In write mode text is the
// input, so it is cleared for reads only.
zpError zefFilingInfo::GetSetFee(zpError rError, const uint32_t* kind, const zpString& formSetId, zpString& text,
                                 uint16_t mode)
{
    rError = zpError(0);
    if (mode == kRead)
        text.Clear();
    if (!IsFeeKind(kind))
        return rError;
    bool federal = false;
    if ((rError = ClassifyFormSet(formSetId, federal)).IsError())
        return rError;
    if (mode != kRead && mode != kWrite)
        return rError;
    if (federal) {
        // Another federal form set's fees are not this one's to touch.
        if (!formSetId.EqualsNoCase(mFormSet->GetFormSetID()))
            return rError;
        if (*kind == kPreparationFee) {
            zAttPrepFeeFieldAddr fee(mFormSet);
            if (mode == kRead)
                fee.GetText(text, 0);
            else
                fee.SetText(text, 0);
        } else if (mode == kRead) {
            GetMiscFieldText(rError, kMiscSecondFee, text);
            // A second fee never entered reads as none: the federal return order reads it with
            // failures thrown and still orders a return that has no fees, at price 0.
            if (rError.GetCode() == kErrNoValue)
                rError = zpError(0);
        } else {
            SetMiscFieldText(rError, kMiscSecondFee, text);
        }
        return rError;
    }
    // The row is found by form-set id here, not by state code as in StateCell.
    zefStateTableRowAccessor rows(mFormSet);
    if (!rows.FindState(formSetId.GetText()))
        return rError;
    const uint16_t entry = *kind == kSecondFee ? kEntrySecondFee : kEntryPreparationFee;
    if (mode == kRead)
        rows.GetText(rError, entry, text);
    else
        rows.SetText(rError, entry, text);
    return rError;
}

// Runs GetSetFee, then works out the address of the same cell again to apply the setting. For the
// second fee of a state in row 3 that is entry 17, row 3; for the federal second fee it is misc
// entry 25, row 0.
zpError zefFilingInfo::GetSetFeeWithSetting(zpError rError, const uint32_t* kind, const zpString& formSetId,
                                            zpString& text, uint16_t mode, uint16_t setting)
{
    rError = GetSetFee(rError, kind, formSetId, text, mode);
    // GetSetFee also returns OK for kinds and modes it ignores, so they are filtered again before
    // kind is dereferenced.
    if (rError.IsError() || !IsFeeKind(kind) || (mode != kRead && mode != kWrite))
        return rError;
    // Exceptions from this point on become the returned error. GetSetFee ran outside the try, so
    // one raised there reaches the caller.
    try {
        bool federal = false;
        if ((rError = ClassifyFormSet(formSetId, federal)).IsError())
            return rError;
        zctFormID form("        "), field("        ");
        uint16_t row = 0;
        if (federal) {
            if (!formSetId.EqualsNoCase(mFormSet->GetFormSetID()))
                return rError;
            if (*kind == kPreparationFee) {
                zefBoundFieldAddress address(mFormSet, zAttPrepFeeFieldAddr::kType);
                address.GetAddress(form, field);
            } else if ((rError = GetMiscFieldAddress(kMiscFeeEntry, form, field)).IsError()) {
                return rError;
            }
        } else {
            // The row GetSetFee used: the setting belongs to the same cell.
            zefStateTableRowAccessor rows(mFormSet);
            if (!rows.FindState(formSetId.GetText()))
                return rError;
            row = rows.GetTable().GetCurrentRow();
            const uint16_t entry = *kind == kSecondFee ? kEntrySecondFee : kEntryPreparationFee;
            if ((rError = rows.GetTable().GetInfo().GetFieldAddress(entry, form, field)).IsError())
                return rError;
        }
        // The form has to be present before the loader can apply a setting to its field.
        if (GetForm(form) == nullptr)
            return rError = zpCodedError(501, kThisFile, __LINE__, "the fee field's form cannot be had");
        rError = mLoader.ApplyFieldSetting(form, field, setting, row);
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// Follows GetSetFee's rules: an unknown id is an error, while another federal form set or a state
// without a row leaves a read at 0 and writes nothing.
zpError zefFilingInfo::GetSetSelected(zpError rError, const zpString& formSetId, uint8_t& flag, uint16_t mode)
{
    rError = zpError(0);
    if (mode == kRead)
        flag = 0;
    bool federal = false;
    if ((rError = ClassifyFormSet(formSetId, federal)).IsError())
        return rError;
    // Another mode does nothing, once the form set is known.
    if (mode != kRead && mode != kWrite)
        return rError;
    if (federal) {
        if (!formSetId.EqualsNoCase(mFormSet->GetFormSetID()))
            return rError;
        zefAttEFFedSelected selected(mFormSet);
        if (mode == kRead) {
            zpString text;
            selected.GetText(text, 0);
            flag = text.IsEmpty() ? 0 : 1;
        } else {
            selected.SetText(zpString(flag != 0 ? "1" : "0"), 0);
        }
        return rError;
    }
    zefStateTableRowAccessor rows(mFormSet);
    if (!rows.FindState(formSetId.GetText()))
        return rError;
    if (mode == kRead)
        flag = rows.GetCheck(rError, kEntrySelected) ? 1 : 0;
    else
        rows.SetCheck(rError, kEntrySelected, flag != 0);
    return rError;
}
