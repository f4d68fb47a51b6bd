// The whole of zefOVTFile: a status file's channel opened, read, written and closed.

#include "Src/High/SS/EFiling/zefOVTFile.h"

#include <cstdio>

// Wraps a file in the channel interface: each operation stores its error in mStatus for GetStatus
// and returns 1 or 0. Open has to succeed before reads and writes, and the base class is told of
// an open or close only after the file's own call worked.
zefOVTFile::zefOVTFile(const zosPath& path) : mPath(path) {}

zefOVTFile::~zefOVTFile()
{
    if (IsOpen())
        mFile.Close();
}

uint16_t zefOVTFile::Open(uint16_t* status)
{
    if (status)
        *status = 0;
    zpError error(0);
    mFile.SetPath(error, mPath);
    // An error kept from an earlier operation blocks the open and stays as the status.
    if (!mStatus.IsError()) {
        if (error.IsError()) {
            mStatus = error;
        } else {
            zpError opened(0);
            mFile.Open(opened, zosFile::kAccessReadWrite, true);
            mStatus = opened;
            if (!mStatus.IsError())
                zBaseIO::Open(status);
        }
    }
    return (!status || *status == 0) && !mStatus.IsError() ? 1 : 0;
}

uint16_t zefOVTFile::Close(uint16_t* status)
{
    if (status)
        *status = 0;
    mStatus = mFile.Close();
    if (!mStatus.IsError())
        zBaseIO::Close(status);
    return (!status || *status == 0) && !mStatus.IsError() ? 1 : 0;
}

uint16_t zefOVTFile::Read(void* buffer, uint16_t count, uint16_t* status)
{
    if (status)
        *status = 0;
    zpError error(0);
    uint32_t got = 0;
    mFile.Read(error, buffer, count, got);
    mStatus = error;
    // A short read returns 0 even when GetStatus is OK, which tells the end of the file from a
    // failure.
    return got == count && !mStatus.IsError() ? 1 : 0;
}

uint16_t zefOVTFile::Write(const void* buffer, uint16_t count, uint16_t* status)
{
    if (status)
        *status = 0;
    zpError error(0);
    mFile.Write(error, buffer, count);
    mStatus = error;
    return mStatus.IsError() ? 0 : 1;
}

uint32_t zefOVTFile::BytesLeft() const
{
    if (!mFile.IsOpen())
        return 0;
    // Measured on the handle and put back where it was.
    FILE* handle = mFile.GetHandle();
    long here = std::ftell(handle);
    // UINT32_MAX means the size could not be measured; it is not a byte count.
    if (here < 0 || std::fseek(handle, 0, SEEK_END) != 0)
        return UINT32_MAX;
    long end = std::ftell(handle);
    // Without this the next read would start at the end.
    std::fseek(handle, here, SEEK_SET);
    return end > here ? static_cast<uint32_t>(end - here) : 0;
}
