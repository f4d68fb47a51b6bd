// The procedure map of the XML conversion.
#include "Src/Low/AT/XMLConv/zxmlAttConversionProcMap.h"

#include <strings.h>

#include <cstring>

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

// Finds a procedure's number by scanning the list from the front, binding each entry in turn to
// one reused element that decodes the number and the name.
static const char kThisFile[] = "Src/Low/AT/XMLConv/zxmlAttConversionProcMap";

uint32_t zxmlAttConversionProcMapEntry::GetSize() const
{
    if (mUnreadable)
        return kAttElemUnreadable;
    uint32_t name = mName.GetSize();
    // The unreadable marker is passed on unchanged, because adding 2 would make it a different
    // value that callers could not recognise.
    return name == kAttElemUnreadable ? name : 2 + name;
}

void zxmlAttConversionProcMapEntry::SetData(const uint8_t* data, uint32_t avail)
{
    mUnreadable = false;
    if (!data) {
        mNumber = 0;
        mName.SetData(nullptr, 0);
        return;
    }
    // The smallest entry is two number bytes and one length byte.
    if (avail < 3) {
        mUnreadable = true;
        mName.SetData(nullptr, 0);
        return;
    }
    mNumber = uint16_t(data[0] | (data[1] << 8));
    mName.SetData(data + 2, avail - 2);
}

zxmlAttConversionProcMap::zxmlAttConversionProcMap(zctFormSet* formSet)
    : zctAttVarListBase(formSet, zxmlGetProcMapAttributeID(), 0, 0, 0)
{
}

zxmlAttConversionProcMap::~zxmlAttConversionProcMap() = default;

uint16_t zxmlAttConversionProcMap::FindProcedure(zpError& rError, const char* name) const
{
    size_t length = name ? std::strlen(name) : 0;
    uint16_t count = GetCount();
    zxmlAttConversionProcMapEntry entry;
    for (uint16_t i = 0; i < count; ++i) {
        // An entry that cannot be read ends the search, which then counts as a miss.
        if (GetAt(i, entry).IsError())
            break;
        const zctAttString& stored = entry.GetName();
        if (stored.GetLength() == length && strncasecmp(stored.GetText(), name ? name : "", length) == 0)
            return entry.GetNumber();
    }
    // An earlier error is kept. A stored number may itself be 0, so the result alone does not
    // prove a miss.
    if (rError.IsOK())
        rError = zpError(zpExceptionBase(11652, kThisFile, 225, true));
    return 0;
}
