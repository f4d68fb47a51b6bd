// The record-title index.
#include "Src/Low/CT/CoreAttr/ctRTitle.h"

#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Puts a nesting count over a block of 16-bit words and looks up a table's title field in it. When
// the block is missing, the outermost Load asks whether the form has tables to decide between an
// error and an empty index. Lookups give 0 while there is no data.
static const char kThisFile[] = "Src/Low/CT/CoreAttr/ctRTitle";

namespace {

// Whether the form's first table group (attribute 2000) holds any table.
bool HasFirstGroupTables(zctForm* form)
{
    zctAttBase tables(form, 2000);
    // A group that fails to load counts as holding no tables.
    if (tables.Load().IsError())
        return false;
    const uint8_t* p = tables.GetData();
    bool any = p && tables.GetDataSize() >= 2 && (p[0] | (p[1] << 8)) != 0;
    tables.Unload();
    return any;
}

}  // namespace

zctAttRecordTitleIndex::~zctAttRecordTitleIndex()
{
    // Calls the base directly, because the counted Unload releases nothing while nested Loads
    // remain.
    if (IsLoaded())
        zctAttBase::Unload();
}

zpError zctAttRecordTitleIndex::Load()
{
    if (mLoadCount == 0) {
        mHasData = 0;
        zpError error = zctAttBase::Load();
        if (error.IsOK()) {
            mHasData = 1;
        } else if (error.GetCode() == 202 && GetForm()) {
            zctForm* form = GetForm();
            form->LockFields();
            bool tables = HasFirstGroupTables(form);
            form->UnlockFields();
            // This return skips the count, so a failed Load needs no Unload. Without tables the
            // count rises with mHasData 0, and the last Unload skips the base.
            if (tables)
                return zpError(zpExceptionBase(202, kThisFile, 99, false));
        } else {
            return error;
        }
    }
    ++mLoadCount;
    return 0;
}

zpError zctAttRecordTitleIndex::Unload()
{
    if (mLoadCount == 0)
        return 0;
    zpError result(0);
    if (--mLoadCount == 0) {
        if (mHasData)
            result = zctAttBase::Unload();
        mHasData = 0;
    }
    return result;
}

uint16_t zctAttRecordTitleIndex::Word(uint16_t i) const
{
    const uint8_t* p = GetData();
    // Widened so that index 40000 gives 80000 instead of wrapping; a 6-byte block answers words 0
    // to 2.
    uint32_t offset = uint32_t(i) * 2;
    if (!mHasData || !p || offset + 2 > GetDataSize())
        return 0;
    return uint16_t(p[offset] | (p[offset + 1] << 8));
}

uint16_t zctAttRecordTitleIndex::GetCount() const { return Word(0); }

uint16_t zctAttRecordTitleIndex::GetTitleField(uint16_t table) const
{
    uint16_t n = Word(0);
    if (table > n)
        return 0;
    return Word(table);
}
