// The aliased field map.
#include "Src/Low/CT/CTAlias/ctAdFMap.h"

#include <memory>
#include <new>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Records for one target form which fields of which source forms are aliased to it, in two
// separate modes. A map made with a target is filled by Build for each source form, measured by
// GetWriteSize and stored by Write. A map made without one gets its bytes through SetData, and
// Load points mData, mIndexTable and mFields into the locked buffer for the getters until the last
// Unload. Stored are the source form count and records, a table of n + 1 words, and the field
// entries.
static const char kThisFile[] = "Src/Low/CT/CTAlias/ctAdFMap";

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

zpError Error(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

}  // namespace

zctAliasedFieldMap::zctAliasedFieldMap(zpError& rError, zctForm* target) : mFields(rError), mTarget(target)
{
    if (rError.IsError())
        return;
    mSourceForms = new (std::nothrow) zpArrayList(true, 0, 1);
    if (!mSourceForms)
        rError = Error(3, 205);
}

zctAliasedFieldMap::zctAliasedFieldMap() = default;

zctAliasedFieldMap::~zctAliasedFieldMap()
{
    if (mSourceForms) {
        mSourceForms->DeleteAll();
        delete mSourceForms;
    }
    mData = nullptr;
    mIndexTable = nullptr;
    mFields.SetData(nullptr, 0);
}

int zctAliasedFieldMap::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAliasedFieldMap*>(&other);
    if (!o || !mTarget || !o->mTarget)
        return zpBase::Compare(other);
    return mTarget->GetFormID().Compare(o->mTarget->GetFormID());
}

zpError zctAliasedFieldMap::AddSourceForm(const zctFormID& id, uint16_t& formIndex, uint16_t aliasIndex,
                                          uint8_t flags)
{
    if (!mSourceForms)
        return Error(3, 442);
    std::unique_ptr<zctAliasedForm> form(new (std::nothrow) zctAliasedForm(id, aliasIndex, flags));
    if (!form)
        return Error(3, 442);
    for (uint16_t i = 0; i < mSourceForms->GetCount(); ++i) {
        const auto* existing = static_cast<const zctAliasedForm*>(static_cast<const zpBase*>(mSourceForms->GetAt(i)));
        // A form already listed keeps its first alias index and flags; the caller gets its
        // position, and the new object is freed.
        if (existing->GetFormID() == id) {
            formIndex = i;
            return 0;
        }
    }
    zpError error = mSourceForms->Append(static_cast<zpBase*>(form.get()));
    if (error.IsError())
        return error;
    // Given up only after Append has succeeded; until then the unique pointer frees the form on an
    // error.
    form.release();
    formIndex = uint16_t(mSourceForms->GetCount() - 1);
    return 0;
}

// Adds the aliases of one source form. Form aliases count from 0, fields from 1. Once LockFields
// has succeeded, the loops leave by break and not by return, so the Unload and UnlockFields at the
// end run on every path.
zpError zctAliasedFieldMap::Build(zctForm& source, zctFieldAliasMap& aliases)
{
    if (!mTarget || !mSourceForms)
        return Error(3, 205);
    zpError result = source.LockFields();
    if (result.IsError())
        return result;
    result = aliases.Load();
    if (result.IsOK()) {
        const zctFormID& targetID = mTarget->GetFormID();
        uint16_t aliasIndex = 0, formCount = aliases.GetFormAliasCount();
        zctFormAlias formAlias;
        bool found = false;
        for (; aliasIndex < formCount; ++aliasIndex) {
            result = aliases.GetFormAlias(aliasIndex, formAlias);
            if (result.IsError())
                break;
            zctFormID id;
            id.SetRaw(formAlias.GetFormID());
            if (id == targetID) {
                found = true;
                break;
            }
        }
        if (result.IsOK() && !found)
            result = Error(226, 245);
        uint16_t formIndex = 0;
        if (result.IsOK())
            result = AddSourceForm(source.GetFormID(), formIndex, aliasIndex, formAlias.GetFlags());
        uint16_t fieldCount = aliases.GetFieldAliasCount();
        for (uint16_t k = 1; result.IsOK() && k <= fieldCount; ++k) {
            zctFieldAlias field;
            zctFormAlias through;
            result = aliases.GetAlias(k, field, through);
            if (result.IsError() || field.GetFormIndex() == 65535)
                continue;
            zctFormID id;
            id.SetRaw(through.GetFormID());
            if (id != targetID)
                continue;  // a field alias into another form
            auto* entry = new (std::nothrow) zctAliasedField(field.GetAliasedField(), formIndex, k,
                                                             field.GetFlags(), source.GetTableRowCount(k));
            if (!entry) {
                result = Error(3, 283);
                break;
            }
            result = mFields.Add(entry);
        }
    }
    aliases.Unload();  // a failed Load counts too
    source.UnlockFields();
    return result;
}

// Has to match Write byte for byte, as the index is made from this size before the map is written.
// For 4 fields the table alone takes 2 * 5 = 10 bytes. If the target cannot be locked, its field
// count is taken as 0.
uint32_t zctAliasedFieldMap::GetWriteSize()
{
    uint32_t forms = mSourceForms ? mSourceForms->GetCount() : 0;
    uint32_t fieldCount = 0;
    if (mTarget && mTarget->LockFields().IsOK()) {
        fieldCount = mTarget->GetFieldCount();
        mTarget->UnlockFields();
    }
    return 2 + zctAliasedForm::kStoredSize * forms + 2 * (fieldCount + 1) + mFields.GetSize();
}

zpError zctAliasedFieldMap::Write(zosStream& stream)
{
    if (!mTarget || !mSourceForms)
        return Error(118, __LINE__);
    std::vector<uint8_t> bytes;
    uint16_t forms = mSourceForms->GetCount();
    Put16(bytes, forms);
    for (uint16_t i = 0; i < forms; ++i) {
        uint8_t record[zctAliasedForm::kStoredSize];
        static_cast<const zctAliasedForm*>(static_cast<const zpBase*>(mSourceForms->GetAt(i)))->Store(record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    zpError error = mTarget->LockFields();
    if (error.IsError())
        return error;
    uint16_t n = mTarget->GetFieldCount();
    mTarget->UnlockFields();

    std::vector<uint16_t> table;
    try {
        table.assign(size_t(n) + 1, 0);
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    table[0] = n;
    uint16_t m = mFields.GetCount();
    // It is 32 bits wide because with n = 65535 it has to reach 65536 to end the loops.
    uint32_t next = 1;  // the first word not yet filled
    zctAliasedField entry;
    // Word f of the table gets the first entry whose target field is f or more, which needs the
    // entries in order of target field. With n = 4 and entries for fields 2, 2 and 4, words 1 and
    // 2 become 0, and words 3 and 4 become 2.
    for (uint16_t r = 0; r < m; ++r) {
        mFields.GetAt(r, entry);
        // The bound on n keeps an entry for a field beyond the form from writing outside the
        // table.
        for (; next <= entry.GetTargetField() && next <= n; ++next)
            table[next] = r;
    }
    // Fields after the last entry point to the end of the list, which gives them a count of 0.
    for (; next <= n; ++next)
        table[next] = m;
    for (uint16_t word : table)
        Put16(bytes, word);
    zosRawBlock block{uint32_t(bytes.size()), bytes.data()};
    stream << block;
    error = stream.GetStatus();
    if (error.IsError())
        return error;
    return mFields.Write(stream);
}

zpError zctAliasedFieldMap::Load()
{
    uint32_t size = GetSize();
    if (size == 0)
        return Error(118, 36);
    const uint8_t* data = Lock();
    if (!data)
        return Error(118, 42);
    // Only the first of nested Loads checks the data and sets the pointers; later ones just add a
    // lock.
    if (GetLockCount() == 1) {
        // The parts are checked against the buffer (the offsets are not limited to 16 bits).
        uint64_t offset = 2;
        // Each count is read only if it fits and is 0 otherwise, so the test below can refuse
        // short data without reading past it. With 0 forms and n = 4 the table starts at 2 and the
        // list at 12, so at least 14 bytes are needed.
        uint16_t forms = size >= 2 ? Word(data) : 0;
        offset += uint64_t(zctAliasedForm::kStoredSize) * forms;
        uint16_t n = offset + 2 <= size ? Word(data + offset) : 0;
        uint64_t listOffset = offset + 2 * (uint64_t(n) + 1);
        uint16_t m = listOffset + 2 <= size ? Word(data + listOffset) : 0;
        if (size < 2 || offset + 2 > size || listOffset + 2 > size ||
            listOffset + 2 + uint64_t(zctAliasedField::kStoredSize) * m > size) {
            // Gives the lock back, so the caller owes no Unload after this error.
            Unlock();
            zpError damaged = Error(120, __LINE__);
            damaged.AddContext(zpCStringContext(kThisFile, __LINE__, "aliased field map reaches past its data"));
            return damaged;
        }
        mData = data;
        mIndexTable = data + offset;
        mFields.SetData(data + listOffset, uint32_t(size - listOffset));
    }
    return 0;
}

zpError zctAliasedFieldMap::Unload()
{
    // The pointers hold only while the buffer is locked, so the last Unload clears them before it
    // unlocks. The getters that read through them then answer 0.
    if (GetLockCount() == 1) {
        mData = nullptr;
        mIndexTable = nullptr;
        mFields.SetData(nullptr, 0);
    }
    if (GetLockCount() > 0)
        zosMoveableBuffer::Unlock();
    return 0;
}

uint16_t zctAliasedFieldMap::GetSourceFormCount() const { return mData ? Word(mData) : 0; }

uint16_t zctAliasedFieldMap::GetFieldCount() const { return mIndexTable ? Word(mIndexTable) : 0; }

uint16_t zctAliasedFieldMap::GetFirstEntry(uint16_t f) const
{
    // Field numbers start at 1 because word 0 holds the field count. The 0 returned here is also a
    // valid entry index, so GetEntryCount has to tell whether the field has entries.
    if (!mIndexTable || f == 0 || f > GetFieldCount())
        return 0;
    return Word(mIndexTable + 2 * size_t(f));
}

uint16_t zctAliasedFieldMap::GetEntryCount(uint16_t f) const
{
    uint16_t n = GetFieldCount();
    if (!mIndexTable || f == 0 || f > n)
        return 0;
    uint16_t first = GetFirstEntry(f);
    // The entries of f end where those of f + 1 begin; the last field has no next word, so the
    // list's count serves. In the example from Write, fields 1 to 4 get 0, 2 - 0 = 2, 2 - 2 = 0
    // and 3 - 2 = 1.
    uint16_t next = f == n ? GetCount() : GetFirstEntry(uint16_t(f + 1));
    // A damaged table never gives a negative count.
    return next > first ? uint16_t(next - first) : 0;
}

zpError zctAliasedFieldMap::GetSourceForm(uint16_t n, zctAliasedForm& form) const
{
    if (!mData || n >= GetSourceFormCount())
        return zpError(zpExceptionBase(5, kThisFile, __LINE__, false));
    form.SetData(mData + 2 + size_t(zctAliasedForm::kStoredSize) * n);
    return 0;
}

zpError zctAliasedFieldMap::GetEntry(uint16_t n, zctAliasedField& field, zctAliasedForm& form) const
{
    zpError error = mFields.GetAt(n, field);
    if (error.IsError())
        return error;
    // The form index comes from the stored entry, so GetSourceForm checks it and gives 5 when it
    // is out of range; field is already filled by then.
    return GetSourceForm(field.GetFormIndex(), form);
}
