// Writing a cache file through a temporary and a rename.
#include "Src/Low/CT/CTUtil/ctSafeW.h"

#include <cerrno>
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
            const std::string contents(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
            // The safe save leaves its reason in the platform's last error.
            if (!fvplatform::ReplaceFileContents(fvplatform::ToHostPath(target.GetText()), contents)) {
                error = MakeOSError(107);
                error.AddContext(zpCStringContext(kThisFile, __LINE__, "writing the cache file %s", target.GetText()));
            }
        } catch (const std::bad_alloc&) {
            error = zpCodedError(3, kThisFile, __LINE__, "no memory for the cache file's image");
        }
    }
    // A cache that could not be written anew is stale: the next start rebuilds it.
    if (error.IsError())
        zosFile::Remove(target);
    return error;
}
