// The tax return type attribute.
#include "Src/Low/AT/MisAttrb/zAttTaxReturnType.h"

// Reads a little-endian u16 from the front of the attribute's block at load and keeps it as a
// member.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zAttTaxReturnType";

zAttTaxReturnType::~zAttTaxReturnType() = default;

zpError zAttTaxReturnType::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    if (!data)
        return zpError(zpExceptionBase(203, kThisFile, 119, true));
    // Both bytes must be present before data[1] is read; bytes 02 00 then give 2.
    if (GetDataSize() < 2) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    mType = uint16_t(data[0] | (data[1] << 8));
    return 0;
}
