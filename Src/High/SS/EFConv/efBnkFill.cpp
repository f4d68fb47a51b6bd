// Filling the bank-product records from the forms: entries, named values, R, O and WI records.

#include "Src/High/SS/EFConv/efBnkFill.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Copies form values into the R, O and WI bank records as text. A fill operation goes through
// entry numbers, has the record's attribute turn each into a form and field address, reads the
// value there and hands it to a setter of the record. Some R-record positions come instead from
// values looked up by name. Errors of the address and read steps are thrown through Raise, so the
// fill operations return only zpError(0), and a throw midway leaves the earlier fields already
// set.
static const char kThisFile[] = "Src/High/SS/EFiling/efBankProducts";

namespace {

// Throws a copy because the error passed in is const; when no error is set, it simply returns.
void Raise(const zpError& error)
{
    if (error.IsError())
        zpError(error).Throw();
}

zpString& ReadAt(zccFormSet* formSet, const zctFormID& form, const zctFormID& field, zpString& out, bool digits)
{
    zpError read(0);
    zefReadWrapperFieldValue(read, formSet, form, field, out, digits ? 1 : 0);
    Raise(read);
    return out;
}

}  // namespace

zpString& zefReadBankTransValue(zccFormSet* formSet, const zefAttEFBankTransAttr& attribute, uint16_t entry,
                                zpString& out, bool digits)
{
    // The eight-blank identifiers are placeholders for GetEntryAddress to fill; its error is
    // thrown before they are used for a read.
    zctFormID form("        "), field("        ");
    Raise(attribute.GetEntryAddress(entry, form, field));
    return ReadAt(formSet, form, field, out, digits);
}

zpString& zefReadBankRecordValue(zccFormSet* formSet, const zctAttFixFieldAddressList& attribute, uint16_t entry,
                                 zpString& out, bool digits)
{
    zctFormID form("        "), field("        ");
    Raise(attribute.GetAt(entry, form, field));
    return ReadAt(formSet, form, field, out, digits);
}

zpString zefReadNamedValue(zccFormSet* formSet, const std::string& name, bool digits, bool optional)
{
    zpString out;
    zctFieldAddress address;
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    // A null form set, a missing template and an unlisted name all give an empty string, whatever
    // optional says; optional matters only for a read that throws.
    if (formSetTemplate == nullptr || !zAttNamedFieldAddressList::Lookup(formSetTemplate, 1, name.c_str(), address))
        return out;
    zctFormID form, field;
    form.SetRaw(address.mFormID);
    field.SetRaw(address.mFieldID);
    try {
        ReadAt(formSet, form, field, out, digits);
    } catch (const zpExceptionBase& raised) {
        if (optional)
            return zpString();
        // The name is added to the error as context before it is thrown on, because ReadAt is
        // given only the address and not the name.
        zpError error(raised);
        const std::string context =
            std::string(formSetTemplate->GetIDText()) + ",EF named value NOT found:" + name;
        error.AddContext(zpCStringContext(kThisFile, __LINE__, context.c_str()));
        error.Throw();
    }
    return out;
}

zpError zefFillRRecord(zccFormSet* formSet, const zefAttEFBankTransAttr& attribute, zefRRecord& record)
{
    zpString value;
    // Every call overwrites the one shared value and returns a reference to it, so a setter must
    // be done with it before another entry is read.
    auto entry = [&](uint16_t n, bool digits = false) -> zpString& {
        return zefReadBankTransValue(formSet, attribute, n, value, digits);
    };
    record.SetTaxpayerField1(entry(0));
    record.SetTaxpayerField2(entry(1));
    record.SetCommonField1(entry(2));
    record.SetCommonField2(entry(3));
    // Entry 4 is not read; common field 3 gets this fixed text.
    record.SetCommonField3(zpString("00001"));
    // Entries 5-27 in the order of the layout; single characters from their first character.
    struct Slot {
        uint16_t entry;
        uint16_t position;
    };
    // Each pair is an entry number and the position it is written to: {5, 38} puts entry 5 at
    // position 38.
    const Slot front[] = {{5, 38},   {6, 39},   {7, 55},   {8, 56},   {9, 72},   {10, 88},  {11, 89},  {12, 105},
                          {13, 140}, {14, 162}, {15, 164}, {16, 173}, {17, 183}, {18, 201}, {19, 220}, {20, 226},
                          {21, 232}, {22, 238}, {23, 244}, {24, 250}, {25, 256}, {26, 262}, {27, 268}};
    for (const Slot& s : front)
        record.SetFieldAt(s.position, entry(s.entry));
    record.SetFieldAt(278, zefReadNamedValue(formSet, "SBTPGSMSOptInInd", false, false));
    // An empty entry 28 is NUL at 280.
    if (entry(28).IsEmpty())
        record.SetNul(280);
    else
        record.SetFieldAt(280, value);
    const Slot middle[] = {{29, 281}, {30, 290}, {31, 307}, {32, 308}, {33, 324}, {34, 330}};
    for (const Slot& s : middle)
        record.SetFieldAt(s.position, entry(s.entry));
    // Entries 35 and 46 are the two asked for in the digits form; entry 36 is not read at all.
    record.SetFieldAt(382, entry(35, true));
    const Slot back[] = {{37, 399}, {38, 415}, {39, 431}, {40, 479}, {41, 491}, {42, 492},
                         {43, 498}, {44, 504}, {45, 505}};
    for (const Slot& s : back)
        record.SetFieldAt(s.position, entry(s.entry));
    record.SetFieldAt(506, entry(46, true));
    record.SetFieldAt(zefRRecord::kEntry47, entry(47));
    record.SetFieldAt(508, entry(48));
    record.SetFieldAt(511, entry(49));
    record.SetFieldAt(512, zefReadNamedValue(formSet, "SBTPGChecklessInd", false, false));
    record.SetFieldAt(322, zefReadNamedValue(formSet, "TPGAppleGoogle", false, false));
    record.SetFieldAt(323, zefReadNamedValue(formSet, "TPGBundle", false, false));
    return zpError(0);
}

zpError zefFillORecord(zccFormSet* formSet, const zefAttORecord& attribute, zefORecord& record)
{
    zpString value;
    // Fills indexes 0 to 35; index 36, the record's own common field 2, is left to its own setter.
    for (uint16_t n = 0; n < zefORecord::kEntries; ++n)
        record.SetEntry(n, zefReadBankRecordValue(formSet, attribute, n, value, zefORecord::IsDigitsEntry(n)));
    return zpError(0);
}

zpError zefFillWIRecord(zccFormSet* formSet, const zefAttWIRecord& attribute, zefWIRecord& record)
{
    zpString value;
    auto entry = [&](uint16_t n) -> zpString& {
        return zefReadBankRecordValue(formSet, attribute, n, value, zefWIRecord::IsDigitsEntry(n));
    };
    record.SetTaxpayerField1(entry(0));
    record.SetTaxpayerField2(entry(1));
    record.SetEntry(2, entry(2));
    record.SetCommonField1(entry(3));
    record.SetCommonField2(entry(4));
    record.SetCommonField3(zpString("00001"));
    // Entries 3 and 4 went to common fields and entry 5 is not read, so the loop starts at 6; it
    // includes kLastEntry itself.
    for (uint16_t n = 6; n <= zefWIRecord::kLastEntry; ++n)
        record.SetEntry(n, entry(n));
    return zpError(0);
}
