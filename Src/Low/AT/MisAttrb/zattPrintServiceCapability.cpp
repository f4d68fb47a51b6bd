// The print service capability attribute.
#include "Src/Low/AT/MisAttrb/zattPrintServiceCapability.h"

#include "Src/Low/CT/BaseAttr/ctLockGd.h"

// Decodes the attribute's first four bytes as a little-endian word under a lock guard.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zattPrintServiceCapability";

zattPrintServiceCapability::~zattPrintServiceCapability() = default;

uint32_t zattPrintServiceCapability::GetCapabilities()
{
    zctAttLockGuard guard(*this);
    const uint8_t* data = GetData();
    if (!data || GetDataSize() < 4)
        zpExceptionBase(data ? 120 : 203, kThisFile, __LINE__, true).Throw();
    // Each byte is widened before the shift, so a top byte of 128 or more cannot overflow int; 01
    // 02 00 00 gives 513.
    return uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
}
