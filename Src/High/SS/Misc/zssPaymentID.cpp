// The whole of zssPaymentID: the payment id and entries captured, stored, loaded and registered.

#include "Src/High/SS/Misc/zssPaymentID.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/AT/EFiling/zefAttPaymentIDInfo.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps a snapshot of the payment id and payment entries on a form set, and compares it with what
// the forms show at the moment. The template's attribute says which form, field and table to read;
// the static readers look that up and then fetch the texts. Capture copies their results into the
// record, Store and Load carry it through the stream, and HasChanged sets the stored entries
// against a fresh read. Stream methods return their errors, while the methods that work on
// entities and forms throw them.
static const char kThisFile[] = "zssPaymentID.cpp";

namespace {

// One record serves both registration and GetClassRecord, so the two cannot disagree.
zccPersistentClassRecord gRecord = zccClassRecord<zssPaymentID, zccPersistentClassRecord::kFormSet>("zssPaymentID");

// The line comes from the caller, so the error context points at the failing step and not at this
// helper.
[[noreturn]] void Fail(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    error.Throw();
}

// Does nothing for a good status, so calls can be wrapped in it directly. The error is taken by
// value because context is added to it before the throw.
void Raise(zpError error, uint32_t line, const char* text)
{
    if (error.IsOK())
        return;
    error.AddContext(zpCStringContext(kThisFile, line, text));
    error.Throw();
}

// Loads attribute 4245 for a scope; a failed load is raised.
class PaymentInfo {
public:
    PaymentInfo(zccFormSet* formSet, uint32_t line) : mAttribute(formSet->GetFormSetTemplate())
    {
        if (formSet->GetFormSetTemplate() == nullptr)
            Fail(zssPaymentID::kErrNoMainFormSet, line, "the form set has no template");
        Raise(mAttribute.Load(), line, "loading the payment-id field list");
    }
    // Does not run when the constructor throws, so Unload is paired only with a Load that
    // succeeded.
    ~PaymentInfo() { (void)mAttribute.Unload(); }
    // A copy would unload the same attribute a second time.
    PaymentInfo(const PaymentInfo&) = delete;
    PaymentInfo& operator=(const PaymentInfo&) = delete;

    void Get(uint16_t entry, zctFormID& form, zctFormID& field, uint32_t line) const
    {
        Raise(mAttribute.GetAt(entry, form, field), line, "reading the payment-id field list");
    }

private:
    zefAttPaymentIDInfo mAttribute;
};

// A stored text: its length with the terminating zero (0 for an empty text), then its bytes.
zpError StoreText(zosStream& out, const std::string& text)
{
    // Needs its own path: the general one would write length 1 and a lone zero byte, not the 0
    // that stands for an empty text.
    if (text.empty()) {
        out << static_cast<uint16_t>(0);
        return out.GetStatus();
    }
    // The length field has 16 bits and counts the terminating zero, so 65534 characters is the
    // longest text that fits.
    if (text.size() + 1 > 0xFFFF) {
        zpError error(zssPaymentID::kErrTooLong);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "a payment text too long to store"));
        return error;
    }
    // "ABC" is written as length 4, then the three letters and a zero. The zero can be read from
    // c_str(), which guarantees it after the last character.
    out << static_cast<uint16_t>(text.size() + 1);
    zosRawBlock block;
    block.length = static_cast<uint32_t>(text.size() + 1);
    // The cast is there because the block's data pointer is not const; LoadText uses the same
    // block type to read into.
    block.data = const_cast<char*>(text.c_str());
    out << block;
    return out.GetStatus();
}

zpError LoadText(zosStream& in, std::string& text)
{
    text.clear();
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (length == 0)
        return 0;
    std::string bytes(length, '\0');
    zosRawBlock block;
    block.length = length;
    block.data = bytes.data();
    in >> block;
    // Code 146 does not end the load here. The length comparison that follows decides whether the
    // text is whole.
    const Error_t_t code = in.GetStatus().GetCode();
    if (code != 0 && code != 146)
        return in.GetStatus();
    if (block.length != length) {
        zpError cut(zosStream::kTruncatedValue);
        cut.AddContext(zpCStringContext(kThisFile, __LINE__, "a stored payment text is cut short"));
        return cut;
    }
    // The text ends at its first zero byte.
    text.assign(bytes.c_str());
    return 0;
}

} // namespace

void zssRegisterPaymentIDClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zssPaymentID::zssPaymentID(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}

zssPaymentID::~zssPaymentID() = default;

const zccPersistentClassRecord* zssPaymentID::GetClassRecord() const
{
    return &gRecord;
}

zpError zssPaymentID::StoreAlt(zosStream&)
{
    zpError error(kErrAltFormat);
    error.AddContext(zpCStringContext(kThisFile, __LINE__, "the payment record has no second stored form"));
    return error;
}

zpError zssPaymentID::LoadAlt(zosStream&)
{
    zpError error(kErrAltFormat);
    error.AddContext(zpCStringContext(kThisFile, __LINE__, "the payment record has no second stored form"));
    return error;
}

zpError zssPaymentID::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // Checked before the version goes out. The count is written as 16 bits, so 65536 entries would
    // otherwise be recorded as 0 and the texts after it misread.
    if (mEntries.size() > 0xFFFF) {
        zpError many(kErrTooLong);
        many.AddContext(zpCStringContext(kThisFile, __LINE__, "too many payment entries to store"));
        return many;
    }
    out << kStoredFormat;
    if (out.GetStatus().IsError())
        return out.GetStatus();
    error = StoreText(out, mPaymentID);
    if (error.IsError())
        return error;
    out << static_cast<uint16_t>(mEntries.size());
    if (out.GetStatus().IsError())
        return out.GetStatus();
    for (const std::string& entry : mEntries) {
        error = StoreText(out, entry);
        if (error.IsError())
            return error;
    }
    return out.GetStatus();
}

zpError zssPaymentID::Load(zosStream& in, uint16_t& keep)
{
    // Preset so that the base class can clear it. Anything but 1 after the base load ends the
    // method without reading this class's fields.
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep != 1)
        return error;
    uint16_t format = 0;
    in >> format;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (format != kStoredFormat) {
        // The stream is left just after the version number, with the rest of the record unread.
        // The zero in keep, not an error, tells the caller so.
        keep = 0;
        return 0;
    }
    // Everything is read into locals and moved into the members only after the last entry, so a
    // failure halfway leaves the earlier snapshot whole.
    std::string paymentID;
    error = LoadText(in, paymentID);
    if (error.IsError())
        return error;
    uint16_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    std::vector<std::string> entries;
    for (uint16_t i = 0; i < count; ++i) {
        std::string entry;
        error = LoadText(in, entry);
        if (error.IsError())
            return error;
        entries.push_back(std::move(entry));
    }
    mPaymentID = std::move(paymentID);
    mEntries = std::move(entries);
    return 0;
}

// Unlike Capture, this does not mark the form set as modified. A caller that wants the values
// stored has to see to that.
void zssPaymentID::SetCaptured(const std::string& paymentID, const std::vector<std::string>& entries)
{
    mPaymentID = paymentID;
    mEntries = entries;
}

// ---- the entity's record ----

zccFormSet* zssPaymentID::GetMainFormSet(zccEntity* entity)
{
    if (entity == nullptr)
        Fail(kErrNoMainFormSet, __LINE__, "no entity for the payment record");
    zpError error(0);
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(error, list);
    Raise(error, __LINE__, "listing the entity's form sets");
    zccFormSetInfo* main = nullptr;
    // The first form set with kind bit 0 wins; later ones are not looked at.
    for (uint16_t i = 0; i < list.GetCount() && main == nullptr; ++i) {
        zccFormSetInfo* info = list.GetAt(i);
        if (info != nullptr && info->HasKindBit0())
            main = info;
    }
    if (main == nullptr)
        Fail(kErrNoMainFormSet, __LINE__, "the entity has no main form set");
    zccFormSetBase* formSet = main->GetFormSet();
    // Null here means the form set is listed but not in memory. Whatever error the load reports,
    // the caller sees 530.
    if (formSet == nullptr) {
        formSet = entity->LoadFormSets(error, main, nullptr, 0, 0, 0);
        if (error.IsError() || formSet == nullptr)
            Fail(kErrNoMainFormSet, __LINE__, "the main form set could not be loaded");
    }
    auto* result = dynamic_cast<zccFormSet*>(formSet);
    if (result == nullptr)
        Fail(kErrNoMainFormSet, __LINE__, "the main form set holds no forms");
    return result;
}

zssPaymentID* zssPaymentID::Find(zccEntity* entity)
{
    zccFormSet* formSet = GetMainFormSet(entity);
    // The cast of a null pointer is null, so a missing record and an object of another type both
    // give null. A missing main form set still throws, from GetMainFormSet.
    return dynamic_cast<zssPaymentID*>(formSet->FindPersistentObject(kClassID));
}

zssPaymentID* zssPaymentID::FindOrCreate(zccEntity* entity)
{
    zccFormSet* formSet = GetMainFormSet(entity);
    if (auto* found = dynamic_cast<zssPaymentID*>(formSet->FindPersistentObject(kClassID)))
        return found;
    zpError error(0);
    // The constructor is given the form set and attaches the record to it, so the caller gets a
    // pointer it must not delete.
    auto* made = new (std::nothrow) zssPaymentID(error, formSet);
    if (made == nullptr)
        Fail(3, __LINE__, "no memory for the payment record");
    if (error.IsError()) {
        // The delete has to come first, because Raise throws and the half-made record would leak.
        delete made;
        Raise(error, __LINE__, "attaching the payment record");
    }
    return made;
}

// ---- against the forms now ----

zccFormSet* zssPaymentID::OwnerFormSet() const
{
    // A record made by the default constructor has no form set yet, so the methods that read the
    // forms throw 530 on it.
    auto* formSet = dynamic_cast<zccFormSet*>(GetFormSet());
    if (formSet == nullptr)
        Fail(kErrNoMainFormSet, __LINE__, "the payment record is attached to no form set");
    return formSet;
}

std::string zssPaymentID::ReadCurrentPaymentID(zccFormSet* formSet)
{
    zctFormID form;
    zctFormID field;
    {
        // The inner block unloads the attribute as soon as both ids are copied out, before any
        // form value is read.
        PaymentInfo info(formSet, __LINE__);
        info.Get(zefAttPaymentIDInfo::kPaymentIDEntry, form, field, __LINE__);
    }
    zpError error(0);
    zpString text;
    zccValueLoader loader(formSet);
    loader.GetFieldText(error, form, field, 0, text);
    Raise(error, __LINE__, "reading the payment id");
    return std::string(text.GetText(), text.GetLength());
}

std::vector<std::string> zssPaymentID::ReadCurrentEntries(zccFormSet* formSet, uint16_t* columnCount)
{
    zctFormID form;
    zctFormID table;
    {
        PaymentInfo info(formSet, __LINE__);
        // The second id of this entry names a table, not a field as in the payment-id entry.
        info.Get(zefAttPaymentIDInfo::kPaymentTableEntry, form, table, __LINE__);
    }
    zccTableRowAccessor accessor(formSet, form, table);
    std::vector<std::string> entries;
    for (zccTableRowAccessor::RowIterator row = accessor.begin(); row != accessor.end(); ++row) {
        const zpString text = *row;
        // Blank rows are skipped, so an entry's position is not its row number. Rows "A", "", "B"
        // give the same list as "A", "B", and HasChanged does not notice a text moved across a
        // blank row.
        if (!text.IsEmpty())
            entries.emplace_back(text.GetText(), text.GetLength());
    }
    if (columnCount != nullptr)
        *columnCount = accessor.GetColumnCount();
    return entries;
}

bool zssPaymentID::IsEmpty() const
{
    zccFormSet* formSet = OwnerFormSet();
    // The payment id is read only when the table has no entries.
    return ReadCurrentEntries(formSet).empty() && ReadCurrentPaymentID(formSet).empty();
}

bool zssPaymentID::IsComplete() const
{
    zccFormSet* formSet = OwnerFormSet();
    if (ReadCurrentPaymentID(formSet).empty())
        return false;
    uint16_t columns = 0;
    const std::vector<std::string> entries = ReadCurrentEntries(formSet, &columns);
    // The count must match exactly: with three columns, two filled rows and four filled rows both
    // fail.
    return entries.size() == columns;
}

// An empty stored list answers true even when the current one is empty too, so capturing a form
// without entries does not make HasChanged turn false. Otherwise the order counts: "A", "B"
// differs from "B", "A".
bool zssPaymentID::EntriesDiffer(const std::vector<std::string>& stored, const std::vector<std::string>& current)
{
    // Nothing captured yet counts as a change.
    if (stored.empty())
        return true;
    return stored != current;
}

bool zssPaymentID::HasChanged() const
{
    // The payment id takes no part, so a new id with the same entries is not reported.
    return EntriesDiffer(mEntries, ReadCurrentEntries(OwnerFormSet()));
}

void zssPaymentID::Capture()
{
    zccFormSet* formSet = OwnerFormSet();
    // Both reads can throw, so they finish before either member is touched; the record does not
    // end up with a new id beside old entries.
    std::string paymentID = ReadCurrentPaymentID(formSet);
    std::vector<std::string> entries = ReadCurrentEntries(formSet);
    mPaymentID = std::move(paymentID);
    mEntries = std::move(entries);
    // Without this mark the form set would not count as changed by the capture.
    SetFormSetModified();
}
