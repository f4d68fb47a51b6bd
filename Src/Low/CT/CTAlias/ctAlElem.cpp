// The alias map records.
#include "Src/Low/CT/CTAlias/ctAlElem.h"

#include <cstring>

// Both record kinds decode their fields from a byte block, and a null or too short block leaves
// the previous values in place.
void zctFieldAlias::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 5)
        return;
    mFormIndex = uint16_t(data[0] | (data[1] << 8));
    mAliasedField = uint16_t(data[2] | (data[3] << 8));
    mFlags = data[4];
}

// No terminator follows the eight characters, so readers must use the fixed length.
zctFormAlias::zctFormAlias() { std::memset(mFormID, ' ', 8); }

void zctFormAlias::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 11)
        return;
    std::memcpy(mFormID, data, 8);
    mFlags = data[8];
    mWord = uint16_t(data[9] | (data[10] << 8));
}
