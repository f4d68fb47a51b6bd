// Writing a cache file through a temporary and a rename.
#include "Src/Low/CT/CTUtil/ctSafeW.h"

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pString.h"

zpError zctWriteReplacing(const zosPath& path, const std::function<zpError(zosOFStream&)>& write)
{
    zpString target, temporary;
    zpError error = path.GetFullPath(target);
    if (error.IsOK())
        error = temporary.Assign(target);
    if (error.IsOK())
        error = temporary.Append(zpString(".tmp"));
    if (error.IsError())
        return error;
    // One attempt: a failed write is never repeated over the bytes already out.
    zpError written(0);
    {
        zosOFStream stream(written, temporary.GetText(), zosStream::kBinary, zosFile::kAccessWrite,
                           zosFile::kShareNotRequested);
        if (written.IsOK())
            written = write(stream);
        zpError closed = stream.Close();
        if (written.IsOK())
            written = closed;
    }
    zosFile::Remove(target);
    if (written.IsOK())
        written = zosFile::Rename(temporary, target);
    if (written.IsError())
        zosFile::Remove(temporary);
    return written;
}
