// The alias map of a form.
#include "Src/Low/CT/CTAlias/ctAlFMap.h"

// Binds the two consecutive lists of a form's alias block and resolves a field alias to the form
// alias it points through. The first Load loads the base attribute and binds both lists; nested
// loads only raise the count. The Unload matching the first Load releases the block and unbinds
// them.
static const char kThisFile[] = "Src/Low/CT/CTAlias/ctAlFMap";

zctFieldAliasMap::~zctFieldAliasMap()
{
    if (IsLoaded())
        zctAttBase::Unload();
}

zpError zctFieldAliasMap::Load()
{
    zpError result(0);
    if (mLoadCount == 0) {
        result = zctAttBase::Load();
        if (result.IsOK()) {
            const uint8_t* data = GetData();
            // The base version is named because this class's GetDataSize adds up the lists, which
            // are not bound yet.
            uint32_t size = zctAttBase::GetDataSize();
            if (!data) {
                result = zpError(zpExceptionBase(203, kThisFile, 68, true));
            } else {
                mFormAliases.SetData(data, size);
                zctFormAlias record;
                uint32_t formSize = mFormAliases.GetSize(record);
                // Must precede the subtraction below: with size 20 and formSize 24 the unsigned
                // difference would wrap to a huge length.
                if (formSize > size) {
                    mFormAliases.SetData(nullptr, 0);
                    result = zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
                } else {
                    mFieldAliases.SetData(data + formSize, size - formSize);
                    if (mFieldAliases.GetSize() > size - formSize) {
                        mFormAliases.SetData(nullptr, 0);
                        mFieldAliases.SetData(nullptr, 0);
                        result = zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
                    }
                }
            }
        }
    }
    // Counted after a failure too, because the base may already be loaded and Unload releases it
    // only at count 1.
    ++mLoadCount;
    return result;
}

zpError zctFieldAliasMap::Unload()
{
    zpError result(0);
    if (mLoadCount == 1) {
        result = zctAttBase::Unload();
        mFormAliases.SetData(nullptr, 0);
        mFieldAliases.SetData(nullptr, 0);
    }
    // An extra Unload leaves the count at 0 instead of wrapping to 65535.
    if (mLoadCount > 0)
        --mLoadCount;
    return result;
}

zpError zctFieldAliasMap::GetAlias(uint16_t n, zctFieldAlias& field, zctFormAlias& form) const
{
    // Both outputs change only when the whole fetch succeeds.
    zctFieldAlias record;
    // Alias 1 is index 0; n = 0 wraps to 65535, an index no 16-bit count reaches.
    zpError error = mFieldAliases.GetAt(uint16_t(n - 1), record);
    if (error.IsError())
        return error;
    // Without a form alias only field is set; form keeps its old contents, so callers must check
    // the form index first.
    if (record.GetFormIndex() == 65535) {
        field = record;
        return 0;
    }
    zctFormAlias target;
    error = GetFormAlias(record.GetFormIndex(), target);
    if (error.IsError())
        return error;
    field = record;
    form = target;
    return 0;
}

zpError zctFieldAliasMap::GetFormAlias(uint16_t index, zctFormAlias& form) const
{
    if (index == 65535)
        return zpError(zpExceptionBase(226, kThisFile, 143, true));
    return mFormAliases.GetAt(index, form);
}

uint32_t zctFieldAliasMap::GetDataSize() const
{
    zctFormAlias record;
    return mFormAliases.GetSize(record) + mFieldAliases.GetSize();
}
