// The e-file facts of a form set as field values.
#include "Src/High/SS/EFConv/efMscVal.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns a numbered kind into the address of a form and field, then reads that field in the form
// set as a flag or a text; a few text kinds can also be written. The getters check the kind, look
// it up in kFlags or kTexts, and let Fetch ask the matching address call. WithFieldValue then
// finds the form in mInstance and holds it open around the read. Failures travel in rError, and
// the getters that read several kinds stop at the first one.
static const char kThisFile[] = "Src/High/SS/EFConv/efMscVal";

namespace {

// Each call passes its own number as the line, such as 195 for a form not found and 230 for a
// field without a value, so equal codes can be told apart by place.
zpError Coded(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, false)); }

// Address sources of the kinds: an attribute of its own, or an entry of a list.
enum Source : uint8_t { kNone, kMisc, kExtension, kDateRec, kPinFlag, kDebitFlag, kDebitDate, kFiledState,
                        kDateAccepted, kDCN, kStateEFType, kBankProduct };
// Fetch reads entry only for kMisc and kExtension; the other sources are settled by the source
// alone.
struct Address {
    Source source;
    uint16_t entry;
};

// Indexed by flag kind, so the order is part of the interface: kind 4 is kMisc entry 13, and kinds
// 6 and 7 are kExtension entries 0 and 2.
constexpr Address kFlags[zefMiscFieldValues::kLastFlagKind + 1] = {
    {kPinFlag, 0}, {kMisc, 6}, {kMisc, 9}, {kMisc, 10}, {kMisc, 13}, {kDebitFlag, 0},
    {kExtension, 0}, {kExtension, 2}, {kStateEFType, 1}, {kBankProduct, 0}};

// Indexed by text kind. Kinds and entries run in step only in places: kinds 2 to 6 are kMisc
// entries 0 to 4 and kinds 10 to 18 are entries 15 to 23, but kind 7 is entry 8 and kind 8 is
// entry 7.
constexpr Address kTexts[zefMiscFieldValues::kLastTextKind + 1] = {
    {kDateRec, 0},  {kFiledState, 0}, {kMisc, 0},  {kMisc, 1},  {kMisc, 2},  {kMisc, 3},  {kMisc, 4},
    {kMisc, 8},     {kMisc, 7},       {kMisc, 5},  {kMisc, 15}, {kMisc, 16}, {kMisc, 17}, {kMisc, 18},
    {kMisc, 19},    {kMisc, 20},      {kMisc, 21}, {kMisc, 22}, {kMisc, 23}, {kMisc, 11}, {kMisc, 12},
    {kMisc, 14},    {kDateAccepted, 0}, {kDCN, 0}, {kDebitDate, 0}, {kExtension, 1}, {kMisc, 25},
    {kMisc, 26},    {kMisc, 28},      {kMisc, 29}, {kMisc, 30}, {kMisc, 31}};

}  // namespace

// A null form set is accepted: the base then gets a null template, and reads that reach
// WithFieldValue end with 501.
zefMiscFieldValues::zefMiscFieldValues(zccFormSet* formSet)
    : zefFormSetInfo(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr), mInstance(formSet)
{
}

namespace {

// Brings two call styles together: some address calls return their error, others set the local
// one, which is then returned.
zpError Fetch(zefMiscFieldValues& info, const Address& address, zctFormID& form, zctFormID& field)
{
    zpError error(0);
    switch (address.source) {
    case kMisc:
        return info.GetMiscFieldAddress(address.entry, form, field);
    case kExtension:
        return info.GetExtensionFieldAddress(address.entry, form, field);
    case kPinFlag:
        return info.GetPinFlagFieldAddress(form, field);
    case kDateRec:
        info.GetDateRecFieldAddress(error, form, field);
        return error;
    case kDebitFlag:
        info.GetDebitFlagFieldAddress(error, form, field);
        return error;
    case kDebitDate:
        info.GetDebitDateFieldAddress(error, form, field);
        return error;
    case kFiledState:
        info.GetFiledStateFieldAddress(error, form, field);
        return error;
    case kDateAccepted:
        info.GetDateAcceptedFieldAddress(error, form, field);
        return error;
    case kDCN:
        info.GetDCNFieldAddress(error, form, field);
        return error;
    case kStateEFType:
        info.GetStateEFTypeFieldAddress(error, form, field);
        return error;
    case kBankProduct:
        // Only when the caller loaded the bank-product data.
        info.GetBankProductFieldAddress(0, form, field);
        return error;
    case kNone:
        break;
    }
    return error;
}

}  // namespace

// Indexes the table without a range check, so the caller must have compared kind with
// kLastFlagKind first.
zpError zefMiscFieldValues::FlagAddress(uint32_t kind, zctFormID& form, zctFormID& field)
{
    return Fetch(*this, kFlags[kind], form, field);
}

zpError zefMiscFieldValues::TextAddress(uint32_t kind, zctFormID& form, zctFormID& field)
{
    return Fetch(*this, kTexts[kind], form, field);
}

void zefMiscFieldValues::GetMiscFieldFlag(zpError& rError, uint32_t kind, uint16_t& value)
{
    zctFormID form(""), field("");
    if (kind > kLastFlagKind) {
        value = 0;
        rError = Coded(6, 130);
        return;
    }
    rError = FlagAddress(kind, form, field);
    // Code 202 from the address lookup counts as "flag not set", not as a failure. A 501 from the
    // later read is still reported.
    if (rError.GetCode() == 202) {
        value = 0;
        rError = zpError(0);
        return;
    }
    if (rError.IsError())
        return;
    ReadFieldFlag(rError, form, field, value);
}

// The text is emptied before anything can fail, so an unknown kind (4) or a failed lookup leaves
// no old content behind.
void zefMiscFieldValues::GetMiscFieldText(zpError& rError, uint32_t kind, zpString& text)
{
    text.Clear();
    zctFormID form(""), field("");
    if (kind > kLastTextKind) {
        rError = Coded(4, 150);
        return;
    }
    rError = TextAddress(kind, form, field);
    if (rError.IsOK())
        ReadFieldText(rError, form, field, text);
    // Kinds 7 and 8 have a second source: when the lookup gives 202 or the field holds no value
    // (503), GetMiscEFString is asked with 0 or 3. Other errors, such as 501, are returned as they
    // are.
    if ((kind == 7 || kind == 8) && (rError.GetCode() == 503 || rError.GetCode() == 202))
        GetMiscEFString(rError, kind == 7 ? 0 : 3, text);
}

void zefMiscFieldValues::SetMiscFieldText(zpError& rError, uint32_t kind, const zpString& text)
{
    uint16_t entry = 0;
    // Only these kinds can be written. 26 and 31 go to the entries kTexts reads them from; 32 has
    // an entry here but none listed in that table.
    switch (kind) {
    case 26: entry = 25; break;
    case 31: entry = 31; break;
    case 32: entry = 40; break;
    default:
        rError = Coded(4, 170);
        return;
    }
    zctFormID form(""), field("");
    rError = GetMiscFieldAddress(entry, form, field);
    if (rError.IsError())
        return;
    zccValueLoader loader(mInstance);
    loader.SetFieldTextForCopy(rError, form, 0, field, text, 0, zccFormValue::kStateHasValue, 0);
}

namespace {

// The form's field value at index 0 while the form is open; 501 without the form.
template <class Use>
void WithFieldValue(zpError& rError, zccFormSet* set, const zctFormID& formId, const zctFormID& fieldId, Use use)
{
    // Only the form at index 0 is looked at. A form that is found but is no zccForm ends in 501
    // too.
    zccFormBase* base = set != nullptr ? set->FindForm(formId.GetChars(), 0) : nullptr;
    auto* form = dynamic_cast<zccForm*>(base);
    if (form == nullptr) {
        rError = Coded(501, 195);
        return;
    }
    // Template fields outside, values inside; the outer close's error counts
    // only where everything before it went well.
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate != nullptr) {
        zpError opened = formTemplate->LockFields();
        if (opened.IsError()) {
            rError = opened;
            return;
        }
    }
    zpError error(0);
    form->LockValues(error);
    // Values are unlocked only if their lock succeeded, while the template fields, locked earlier,
    // are released either way. A zpExceptionBase thrown by the read becomes an error code, so both
    // releases still run.
    if (error.IsOK()) {
        try {
            zccFormValue* value = form->GetFieldValue(error, fieldId, 0, false);
            if (error.IsOK())
                use(form, value);
        } catch (const zpExceptionBase& e) {
            error = zpError(e);
        }
        form->UnlockValues();
    }
    if (formTemplate != nullptr)
        formTemplate->UnlockFields(error);
    rError = error;
}

}  // namespace

// The flag tells whether the field has a value object; its content is not looked at. On an error
// value keeps what the caller had, so rError must be tested first.
void zefMiscFieldValues::ReadFieldFlag(zpError& rError, const zctFormID& formId, const zctFormID& fieldId,
                                       uint16_t& value)
{
    WithFieldValue(rError, mInstance, formId, fieldId,
                   [&](zccForm*, zccFormValue* field) { value = field != nullptr ? 1 : 0; });
}

void zefMiscFieldValues::ReadFieldText(zpError& rError, const zctFormID& formId, const zctFormID& fieldId,
                                       zpString& text)
{
    bool had = false;
    // GetText reports into an error of its own, because WithFieldValue does not hand its error to
    // the callback. It is taken over afterwards only if the opening, reading and closing went
    // well.
    zpError format(0);
    WithFieldValue(rError, mInstance, formId, fieldId, [&](zccForm* form, zccFormValue* field) {
        if (field == nullptr)
            return;
        had = true;
        field->GetText(format, form, text, 1);
    });
    if (rError.IsOK() && format.IsError())
        rError = format;
    if (rError.IsOK() && !had)
        rError = Coded(503, 230);
}

void zefMiscFieldValues::GetTextKinds10To18(zpError& rError, zpString (&texts)[9])
{
    // Cleared first because the loop tests rError before its first call; an error left by the
    // caller would skip all nine. If kind 12 fails, texts[0] and texts[1] are filled and texts[3]
    // to texts[8] keep their old content.
    rError = zpError(0);
    for (uint32_t i = 0; i < 9 && rError.IsOK(); ++i)
        GetMiscFieldText(rError, 10 + i, texts[i]);
}

void zefMiscFieldValues::GetTextKinds2To6(zpError& rError, zpString (&texts)[5])
{
    rError = zpError(0);
    for (uint32_t i = 0; i < 5 && rError.IsOK(); ++i)
        GetMiscFieldText(rError, 2 + i, texts[i]);
}

// A 202 is treated differently along the way: for the two flags it gives 0 and the reading goes
// on, for text 25 it is returned as the error.
void zefMiscFieldValues::GetExtensionValues(zpError& rError, uint16_t& flag6, uint16_t& flag7, zpString& text25)
{
    GetMiscFieldFlag(rError, 6, flag6);
    if (rError.IsOK())
        GetMiscFieldFlag(rError, 7, flag7);
    if (rError.IsOK())
        GetMiscFieldText(rError, 25, text25);
}
