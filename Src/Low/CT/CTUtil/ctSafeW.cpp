// Writing a cache file through a temporary and a rename.
#include "Src/Low/CT/CTUtil/ctSafeW.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/Low/CT/CTUtil/ctSafeW";

namespace {

const uint8_t kCheckTag[4] = {'C', 'K', '3', '2'};

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at a time; caches are far smaller, but stay exact.
    while (size > 0) {
        const uInt n = size > 0x40000000u ? 0x40000000u : uInt(size);
        crc = crc32(crc, data, n);
        data += n;
        size -= n;
    }
    return uint32_t(crc);
}

}  // namespace

void zctAppendCheckRecord(std::vector<uint8_t>& bytes)
{
    const uint32_t crc = Crc32(bytes.data(), bytes.size());
    bytes.insert(bytes.end(), kCheckTag, kCheckTag + 4);
    zctPutLE32(bytes, crc);
}

bool zctHasCheckRecord(const uint8_t* data, size_t size)
{
    if (!data || size < kZctCheckRecordSize)
        return false;
    const uint8_t* record = data + size - kZctCheckRecordSize;
    if (std::memcmp(record, kCheckTag, 4) != 0)
        return false;
    const uint32_t stored =
        uint32_t(record[4]) | (uint32_t(record[5]) << 8) | (uint32_t(record[6]) << 16) | (uint32_t(record[7]) << 24);
    return stored == Crc32(data, size - kZctCheckRecordSize);
}

zpError zctWriteReplacing(const zosPath& path, const std::function<zpError(zosStream&)>& write)
{
    zpString target;
    zpError error = path.GetFullPath(target);
    if (error.IsError())
        return error;
    // The whole image first: the file is replaced in one step by the platform's
    // safe save (an exclusive temporary beside it, flushed, renamed over it).
    zosOMStream image(error, 4096, zosStream::kBinary | zosStream::kOutput);
    if (error.IsOK())
        error = write(image);
    if (error.IsOK()) {
        image.Flush();
        error = image.GetStatus();
    }
    if (error.IsOK()) {
        try {
            const zosExpandableBuffer* bytes = image.GetTarget();
            std::vector<uint8_t> checked(bytes->GetData(), bytes->GetData() + bytes->GetLength());
            zctAppendCheckRecord(checked);
            const std::string contents(reinterpret_cast<const char*>(checked.data()), checked.size());
            // The safe save leaves its reason in the platform's last error.
            if (!fvplatform::ReplaceSharedFileContents(fvplatform::ToHostPath(target.GetText()), contents)) {
                error = MakeOSError(107);
                error.AddContext(zpCStringContext(kThisFile, __LINE__, "writing the cache file %s", target.GetText()));
            }
        } catch (const std::bad_alloc&) {
            error = zpCodedError(3, kThisFile, __LINE__, "no memory for the cache file's image");
        }
    }
    // A cache that could not be written anew is stale: it is cut back to
    // length 0, and the next start rebuilds it.
    if (error.IsError() && !fvplatform::ReplaceSharedFileContents(fvplatform::ToHostPath(target.GetText()), ""))
        zosFile::Remove(target);
    return error;
}
