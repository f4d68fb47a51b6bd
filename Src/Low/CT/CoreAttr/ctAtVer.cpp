// The version attribute.
#include "Src/Low/CT/CoreAttr/ctAtVer.h"

// Fetches a four-byte little-endian version number from an attribute block, loading and unloading
// around the read, and tests the number against a range.
static const char kThisFile[] = "Src/Low/CT/CoreAttr/ctAtVer";

zctAttVersion::~zctAttVersion() = default;

uint32_t zctAttVersion::GetVersion(zpError& rError)
{
    if (rError.IsError())
        return 0;
    zpError error = Load();
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    uint32_t version = 0;
    const uint8_t* data = GetData();
    if (!data || GetDataSize() < 4) {
        error = zpError(zpExceptionBase(data ? 120 : 203, kThisFile, __LINE__, true));
    } else {
        version = uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) |
                  (uint32_t(data[3]) << 24);
    }
    // Runs after a short or absent block too, so the Load above is balanced before that error is
    // returned.
    zpError unloaded = Unload();
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    // The number was read whole; a failed release is reported beside it.
    if (unloaded.IsError())
        rError = unloaded;
    return version;
}

// The maximum comes before the minimum: IsInRange(e, 5, 2) accepts 2 to 5.
bool zctAttVersion::IsInRange(zpError& rError, uint32_t maximum, uint32_t minimum)
{
    if (rError.IsError())
        return false;
    uint32_t version = GetVersion(rError);
    return rError.IsOK() && version >= minimum && version <= maximum;
}
