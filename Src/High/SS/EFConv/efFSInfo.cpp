// The e-file facts of a form-set template.
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

#include <cctype>
#include <new>

#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFConv/efAtBank.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pList.h"

// Answers questions about a form-set template by loading its attributes on demand. Some attributes
// are loaded once, kept in members and released by the destructor; others are loaded, read and
// unloaded within a single call. The extension, amended-return, service and bank-product getters
// do not load anything themselves, so the matching Has or Load method has to succeed first.
// Several methods treat error 202 as "the template has no such attribute" and turn it into a plain
// 0 without an error. The list methods fill the caller's list with newly allocated records. The
// template itself is never deleted here.
static const char kThisFile[] = "Src/High/SS/EFConv/efFSInfo";

namespace {

// Callers pass fixed numbers as the line, so moving code within this file does not change what an
// error reports.
zpError Coded(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, false)); }

// Takes the pointer by reference and nulls it, so a repeated release does nothing and LoadKept can
// create the attribute afresh. The loaded test matters because an attribute whose load failed also
// ends up here.
template <class Attribute>
void Release(Attribute*& attribute)
{
    if (attribute == nullptr)
        return;
    if (attribute->IsLoaded())
        attribute->Unload();
    delete attribute;
    attribute = nullptr;
}

// Neither half of the id is four blanks.
bool IsNamed(const zctFormID& id)
{
    const char* c = id.GetChars();
    auto blank4 = [](const char* p) { return p[0] == ' ' && p[1] == ' ' && p[2] == ' ' && p[3] == ' '; };
    // One blank half is enough to refuse the id: "ABCD" followed by four blanks is not named,
    // while "A   B   " is, since each half holds a character.
    return !(blank4(c) && blank4(c + 4));
}

// Creates and loads a kept attribute once; a failed load deletes it again.
template <class Attribute>
zpError LoadKept(zctFormSet* formSet, Attribute*& attribute, uint32_t line)
{
    // A pointer that is set means an earlier load succeeded, as failed ones are deleted and
    // nulled. A failed load is therefore tried again at the next call.
    if (attribute != nullptr)
        return zpError(0);
    try {
        attribute = new (std::nothrow) Attribute(formSet);
        if (attribute == nullptr)
            return Coded(3, line);
        zpError error = attribute->Load();
        if (error.IsError())
            Release(attribute);
        return error;
    } catch (...) {
        // If the constructor threw, the pointer is still null and this does nothing; if Load
        // threw, the half-loaded object goes.
        Release(attribute);
        return Coded(3, line);
    }
}

// Loads a single address attribute, copies it out and unloads it.
template <class Attribute>
zpError ReadAddress(zctFormSet* formSet, zctFormID& form, zctFormID& field)
{
    Attribute attribute(formSet);
    zpError error = attribute.Load();
    // On a failed load form and field keep the caller's values; the unload below runs in both
    // cases.
    if (error.IsOK())
        attribute.GetAddress(form, field);
    attribute.Unload();
    return error;
}

}  // namespace

zefFormSetInfo::zefFormSetInfo(zctFormSet* formSet) : mFormSet(formSet) {}

// Each pointer is either null, when nobody asked for that attribute, or an attribute owned by this
// object.
zefFormSetInfo::~zefFormSetInfo()
{
    Release(mMiscStrings);
    Release(mMiscAddresses);
    Release(mBankProduct);
    Release(mPimbrook);
    Release(mExtension);
    Release(mAmended);
    Release(mServices);
}

uint8_t zefFormSetInfo::HasReferencedFormSet(const zctFormSet* formSet)
{
    return formSet != nullptr && formSet->HasReferencedFormSet() ? 1 : 0;
}

// Clears rError in each case; a null template answers 0 without an error.
uint8_t zefFormSetInfo::Bit(zpError& rError, uint32_t mask) const
{
    rError = zpError(0);
    return mFormSet != nullptr && (mFormSet->GetFlags() & mask) != 0 ? 1 : 0;
}

// ------------------------------------------------------------ address lists

zpError zefFormSetInfo::GetMiscFieldAddress(uint16_t index, zctFormID& form, zctFormID& field)
{
    // The list is loaded by the first call and kept for later ones. A failed load nulls the
    // pointer again, so the next call starts over.
    if (mMiscAddresses == nullptr) {
        mMiscAddresses = new (std::nothrow) zefAttMiscFieldAddressList(mFormSet);
        if (mMiscAddresses == nullptr)
            return Coded(3, 125);
        zpError error = mMiscAddresses->Load();
        if (error.IsError()) {
            Release(mMiscAddresses);
            return error;
        }
    }
    return mMiscAddresses->GetAt(index, form, field);
}

zpError zefFormSetInfo::GetExtensionFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const
{
    // Being const, this cannot load the list: it answers 181 until HasExtensionInfo or
    // HasExtensionEntry8 has loaded it.
    if (mExtension == nullptr)
        return Coded(181, 140);
    return mExtension->GetAt(index, form, field);
}

zpError zefFormSetInfo::GetAmendedReturnFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const
{
    // HasAmendedReturnInfo has to load the list first.
    if (mAmended == nullptr)
        return Coded(181, 147);
    return mAmended->GetAt(index, form, field);
}

zpError zefFormSetInfo::GetPurchasableServiceFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const
{
    // LoadPurchasableServicesInfo has to load the attribute first.
    if (mServices == nullptr)
        return Coded(181, 154);
    return mServices->GetServiceFieldAddress(index, form, field);
}

// The answer is 1 when entry 0 names both a form and a field. Even when it is 0 for a blank entry,
// the list stays loaded and GetExtensionFieldAddress works. A missing attribute is left in rError
// here, 202 included.
uint8_t zefFormSetInfo::HasExtensionInfo(zpError& rError)
{
    rError = LoadKept(mFormSet, mExtension, 160);
    if (rError.IsError())
        return 0;
    zctFormID form, field;
    rError = mExtension->GetAt(0, form, field);
    return rError.IsOK() && IsNamed(form) && IsNamed(field) ? 1 : 0;
}

// For callers that need no reason: a failed load and a blank entry both give 0.
uint8_t zefFormSetInfo::IsExtensionAvailable()
{
    zpError error(0);
    const uint8_t result = HasExtensionInfo(error);
    return error.IsOK() ? result : 0;
}

// Shares the kept list with HasExtensionInfo, so whichever runs first pays for the load. If entry
// 8 cannot be read, the answer is 0 and rError says why.
uint8_t zefFormSetInfo::HasExtensionEntry8(zpError& rError)
{
    rError = LoadKept(mFormSet, mExtension, 178);
    if (rError.IsError())
        return 0;
    zctFormID form, field;
    rError = mExtension->GetAt(8, form, field);
    return rError.IsOK() && IsNamed(form) && IsNamed(field) ? 1 : 0;
}

// Same test as HasExtensionInfo, made on entry 0 of the amended-return list.
uint8_t zefFormSetInfo::HasAmendedReturnInfo(zpError& rError)
{
    rError = LoadKept(mFormSet, mAmended, 189);
    if (rError.IsError())
        return 0;
    zctFormID form, field;
    rError = mAmended->GetAt(0, form, field);
    return rError.IsOK() && IsNamed(form) && IsNamed(field) ? 1 : 0;
}

// The cause of a failure is dropped; the caller learns just whether the service addresses can now
// be read.
uint8_t zefFormSetInfo::LoadPurchasableServicesInfo()
{
    return LoadKept(mFormSet, mServices, 200).IsOK() ? 1 : 0;
}

// ------------------------------------------------------------ bank product

uint8_t zefFormSetInfo::LoadBankProductData(zpError& rError)
{
    rError = LoadKept(mFormSet, mBankProduct, 207);
    // Separates two kinds of 0: without an error the template has no bank product, with one the
    // load really failed. The pointer is a sound test below because LoadKept nulls it after a
    // failure.
    if (rError.GetCode() == 202)
        rError = zpError(0);
    return mBankProduct != nullptr ? 1 : 0;
}

uint8_t zefFormSetInfo::LoadPimbrookBankProductData(zpError& rError)
{
    rError = LoadKept(mFormSet, mPimbrook, 215);
    // Treated as in LoadBankProductData: 202 means absent, not failed.
    if (rError.GetCode() == 202)
        rError = zpError(0);
    return mPimbrook != nullptr ? 1 : 0;
}

// Without a loaded bank product the output keeps the caller's value and no error is given, so
// LoadBankProductData must have returned 1 before. The getters below follow the same rule, the
// Pimbrook ones after LoadPimbrookBankProductData.
void zefFormSetInfo::GetBankProductFormID(zctFormID& out) const
{
    if (mBankProduct != nullptr)
        mBankProduct->GetFormID(out);
}

void zefFormSetInfo::GetBankProductFormID2(zctFormID& out) const
{
    if (mBankProduct != nullptr)
        mBankProduct->GetFormID2(out);
}

void zefFormSetInfo::GetBankProductFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const
{
    if (mBankProduct != nullptr)
        mBankProduct->GetFieldAddress(n, form, field);
}

void zefFormSetInfo::GetPimbrookFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const
{
    if (mPimbrook != nullptr)
        mPimbrook->GetFieldAddress(n, form, field);
}

void zefFormSetInfo::GetPimbrookListFieldAddress(uint16_t i, zctFormID& form, zctFormID& field) const
{
    if (mPimbrook != nullptr)
        mPimbrook->GetListFieldAddress(i, form, field);
}

// ---------------------------------------------------------- single addresses

#define FV_SINGLE_ADDRESS(Operation, Attribute)                                              \
    uint8_t zefFormSetInfo::Operation(zpError& rError, zctFormID& form, zctFormID& field)     \
    {                                                                                        \
        rError = ReadAddress<Attribute>(mFormSet, form, field);                              \
        return rError.IsOK() ? 1 : 0;                                                        \
    }
// Each line defines a method that loads its attribute, copies the address out and unloads again.
// Nothing is kept, so repeated calls repeat the load; on a failed load form and field are
// unchanged.
FV_SINGLE_ADDRESS(GetDateRecFieldAddress, zefAttDateRecFieldAddress)
FV_SINGLE_ADDRESS(GetDCNFieldAddress, zefAttDCNField)
FV_SINGLE_ADDRESS(GetDateAcceptedFieldAddress, zefAttDateAcceptedField)
FV_SINGLE_ADDRESS(GetEFIneligibilityFieldAddress, zefAttEFIneligibilityFieldAddress)
FV_SINGLE_ADDRESS(GetDebitFlagFieldAddress, zefAttDebitFlagFieldAddress)
FV_SINGLE_ADDRESS(GetDebitDateFieldAddress, zefAttDebitDateFieldAddress)
FV_SINGLE_ADDRESS(GetFiledStateFieldAddress, zefAttFiledStateFieldAddress)
FV_SINGLE_ADDRESS(GetFedEFTransmitDateFieldAddress, zefAttFedEFTransmitDate)
FV_SINGLE_ADDRESS(GetStateEFStatusFieldAddress, zctAttStateEFStatus)
#undef FV_SINGLE_ADDRESS

zpError zefFormSetInfo::GetPinFlagFieldAddress(zctFormID& form, zctFormID& field)
{
    return ReadAddress<zefAttPinFlagFieldAddress>(mFormSet, form, field);
}

uint8_t zefFormSetInfo::GetStatusFieldAddress(zpError& rError, zctFormID& form, zctFormID& field)
{
    rError = ReadAddress<zefAttStatusFieldAddr>(mFormSet, form, field);
    // Whatever went wrong, callers see 181, so they cannot tell a missing attribute from a failed
    // load.
    if (rError.IsError())
        rError = Coded(181, 285);
    return rError.IsOK() ? 1 : 0;
}

uint8_t zefFormSetInfo::GetStateEFTypeFieldAddress(zpError& rError, zctFormID& form, zctFormID& field)
{
    zefStateEFTypeInfo info(mFormSet);
    rError = info.Load();
    // Both the load and the address lookup can fail, and rError keeps whichever did; the unload
    // follows either way.
    if (rError.IsOK())
        rError = info.GetFieldAddress1(form, field);
    info.Unload();
    return rError.IsOK() ? 1 : 0;
}

// Reads the address and discards it. Unlike HasElfIDs, a missing attribute leaves its error in
// rError along with the 0.
uint8_t zefFormSetInfo::HasDCNField(zpError& rError)
{
    zctFormID form, field;
    return GetDCNFieldAddress(rError, form, field);
}

// Gives 1 when the template uses the type but its address cannot be read. A template that does not
// use it gives 0, and so does one whose address is found.
uint8_t zefFormSetInfo::IsStateEFTypeMissing()
{
    zpError error(0);
    if (!UsesStateEFType(error))
        return 0;
    zctFormID form, field;
    return GetStateEFTypeFieldAddress(error, form, field) ? 0 : 1;
}

// ---------------------------------------------------------------- e-file ids

uint8_t zefFormSetInfo::GetElfIDs(zpError& rError, zctFormID& form, zctFormID& field)
{
    zattElfIDs ids(mFormSet);
    rError = ids.Load();
    // The ids are copied out after a good load only; otherwise the caller's values stay.
    if (rError.IsOK())
        ids.GetIDs(form, field);
    ids.Unload();
    return rError.IsOK() ? 1 : 0;
}

// Two kinds of 0: with an error the ids could not be read and *form is untouched; without one the
// ids were read but the template has no such form, and *form is null. The form argument may be
// null when just the field and the answer are wanted.
uint8_t zefFormSetInfo::GetElfForm(zpError& rError, zctForm** form, zctFormID& field)
{
    zctFormID formId;
    if (!GetElfIDs(rError, formId, field))
        return 0;
    zctForm* found = mFormSet != nullptr ? mFormSet->FindForm(formId) : nullptr;
    if (form != nullptr)
        *form = found;
    return found != nullptr ? 1 : 0;
}

uint8_t zefFormSetInfo::HasElfIDs(zpError& rError)
{
    zattElfIDs ids(mFormSet);
    rError = ids.Load();
    ids.Unload();
    // A template without ids is a normal answer, so the error is cleared; other errors reach the
    // caller.
    if (rError.GetCode() == 202) {
        rError = zpError(0);
        return 0;
    }
    return rError.IsOK() ? 1 : 0;
}

// ------------------------------------------------------- attachments and picks

uint8_t zefFormSetInfo::HasAttachmentDescriptions(zpError& rError)
{
    zefAttAttachmentDescriptions list(mFormSet);
    rError = list.Load();
    list.Unload();
    // An absent list gives 0 without an error, as in HasElfIDs.
    if (rError.GetCode() == 202) {
        rError = zpError(0);
        return 0;
    }
    return rError.IsOK() ? 1 : 0;
}

// Copies each attachment of the given type into a record of its own and appends it to the caller's
// list. The first error ends the loop, and the records appended before it stay in the list.
void zefFormSetInfo::GetAttachments(zpError& rError, uint16_t type, zpList& list)
{
    zctAttEFAttachmentsList attachments(mFormSet, type);
    rError = attachments.Load();
    if (rError.IsError())
        return;
    const uint16_t count = attachments.GetCount();
    zctAttFieldAddressWithTextPart element;
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        rError = attachments.GetAt(i, element);
        if (rError.IsError())
            break;
        zctFormID form, field;
        zpString text;
        element.GetAddress(form, field);
        rError = element.GetText(text);
        if (rError.IsError())
            break;
        auto* record = new (std::nothrow) zefAttachmentData;
        if (record == nullptr) {
            rError = Coded(3, 375);
            break;
        }
        record->Set(form, field, text);
        rError = list.Append(record);
        // A record that the list refused still belongs to this method and would leak without the
        // delete.
        if (rError.IsError())
            delete record;
    }
    // Runs after a broken-off loop too. Its own error is passed on when nothing failed earlier, so
    // the first cause is not overwritten.
    zpError unload = attachments.Unload();
    if (rError.IsOK())
        rError = unload;
}

void zefFormSetInfo::GetBackAttachments(zpError& rError, zpList& list)
{
    GetAttachments(rError, zctAttEFBackAttachmentsList::kType, list);
}

void zefFormSetInfo::GetFrontAttachments(zpError& rError, zpList& list)
{
    GetAttachments(rError, zctAttEFFrontAttachmentsList::kType, list);
}

// Works like GetAttachments: one new record per entry, a stop at the first error, and the earlier
// records left in the list.
void zefFormSetInfo::GetStatePicks(zpError& rError, zpList& list)
{
    zctAttEFStatePickList picks(mFormSet);
    rError = picks.Load();
    if (rError.IsError())
        return;
    const uint16_t count = picks.GetCount();
    zctAttEFStatePicks element;
    for (uint16_t i = 0; i < count; ++i) {
        rError = picks.GetAt(i, element);
        zpString s1, s2, s3;
        uint16_t value = 0;
        if (rError.IsOK())
            rError = element.GetValues(s1, s2, s3, value);
        // One test covers both calls above, since GetValues runs only after a successful GetAt.
        if (rError.IsError())
            break;
        auto* record = new (std::nothrow) zEFStatePicks;
        if (record == nullptr) {
            rError = Coded(3, 412);
            break;
        }
        record->Set(s1, s2, s3, value);
        rError = list.Append(record);
        if (rError.IsError()) {
            delete record;
            break;
        }
    }
    zpError unload = picks.Unload();
    if (rError.IsOK())
        rError = unload;
}

// ------------------------------------------------------------------- strings

void zefFormSetInfo::GetMiscEFString(zpError& rError, uint16_t index, zpString& out)
{
    // The string list is loaded once and kept for later indexes; out changes only when both the
    // load and the lookup succeed.
    rError = LoadKept(mFormSet, mMiscStrings, 428);
    if (rError.IsError())
        return;
    zctAttString element;
    rError = mMiscStrings->GetAtOrEmpty(index, element);
    if (rError.IsOK())
        out.Assign(element.GetText(), element.GetLength());
}

void zefFormSetInfo::GetFormSetString7(zpError& rError, zpString& out)
{
    if (mFormSet == nullptr) {
        rError = Coded(6, 441);
        return;
    }
    // The form-set strings' string 7, not the header's (that is the template version).
    zpString text;
    zctAttStringList strings(mFormSet, 7000);
    rError = strings.Load();
    if (rError.IsError())
        return;
    // Read into a local string first, so that out keeps its old value when the lookup fails; the
    // list is unloaded before the result is tested.
    rError = strings.GetString(7, text);
    strings.Unload();
    if (rError.IsOK())
        out.Share(text);
}

// Never fails: an unusable version becomes "1". For example "1.02.003" is passed on, while
// "0.00.000", an empty string and "1.0b", which contains a letter, all give "1". A null template
// keeps the preset "0", which passes the tests and is returned as it is.
void zefFormSetInfo::GetEFileVersion(zpError& rError, zpString& out)
{
    rError = zpError(0);
    zpString version("0");
    if (mFormSet != nullptr)
        mFormSet->GetImplementationVersion(version);
    bool usable = !version.IsEmpty() && std::string(version.GetText()) != "0.00.000";
    // The cast is needed because isalpha is undefined for negative char values.
    for (uint32_t i = 0; usable && i < version.GetLength(); ++i)
        if (std::isalpha(static_cast<unsigned char>(version.GetText()[i])))
            usable = false;
    if (usable)
        out.Share(version);
    else
        out.Assign("1");
}

// Takes the first form set in the template's list whose name matches, ignoring case. Without a
// match, a list or a template the result is 212 and id is unchanged.
void zefFormSetInfo::FindFormSetIDByQknName(zpError& rError, const zpString& name, zpString& id)
{
    rError = zpError(0);
    try {
        zctFormSetList* list = mFormSet != nullptr ? mFormSet->GetFormSetList() : nullptr;
        if (list != nullptr) {
            for (zctFormSet* set : list->GetFormSets()) {
                zpString qkn;
                set->GetQknFormSetName(qkn);
                if (qkn.EqualsNoCase(name.GetText())) {
                    set->GetIDString(id);
                    return;
                }
            }
        }
        rError = Coded(212, 492);
    } catch (const zpExceptionBase& e) {
        // An exception of the library's own type keeps its code; anything else becomes 22.
        rError = zpError(e);
    } catch (...) {
        rError = Coded(22, 496);
    }
}
