// Whole-stream and whole-file compression into the compressed stream format.
#include "Src/Low/P/OSFS/osFCmprs.h"

#include <cstdlib>
#include <memory>

#include "Src/Low/P/OSFS/osCmpStm.h"
#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osFCmprs";

namespace {

constexpr uint32_t kStaging = 65000;
static_assert(kStaging <= zosCompressedRecords::kScratchSize);

struct Staging {
    uint8_t* bytes = zosCompressedRecords::TakeScratch();
    ~Staging() { zosCompressedRecords::GiveScratch(bytes); }
};

// End of stream counts as success.
zpError Settled(const zpError& e) { return e.GetCode() == 146 ? zpError(0) : e; }

// Copies source to target in staging-sized blocks. stopAtEnd also stops
// after a full block that reached the end of the source.
zpError CopyBlocks(zosStream& source, zosStream& target, uint8_t* staging, bool stopAtEnd)
{
    for (;;) {
        // A source that ended (or failed) already delivers nothing more; its
        // extraction would leave the block's length untouched.
        if (source.GetStatus().IsError())
            return Settled(source.GetStatus());
        zosRawBlock block{kStaging, staging};
        source >> block;
        const zpError raw = source.GetStatus();
        zpError e = Settled(raw);
        if (e.IsError())
            return e;
        if (block.length > 0) {
            target << block;
            if ((e = Settled(target.GetStatus())).IsError())
                return e;
        }
        if (block.length < kStaging || (stopAtEnd && raw.GetCode() == 146))
            return 0;
    }
}

zpError Caught(const zpExceptionBase& exception)
{
    zpError e(exception);
    e.AddContext(zpErrorContextBase(kThisFile, __LINE__));
    return e;
}

// Runs copy over a staging block: 3 when none can be had; a framework error
// thrown on the way becomes the result.
template <class Copy>
zpError WithStaging(Copy copy)
{
    Staging staging;
    if (staging.bytes == nullptr)
        return zosMakeError(3, kThisFile, __LINE__);
    try {
        return copy(staging.bytes);
    } catch (const zpExceptionBase& exception) {
        return Caught(exception);
    }
}

// The target file gets the collected bytes whole, through a temporary file and
// a rename: a source that fails half-way leaves the target as it was.
zpError SaveWhole(zosOMStream& collected, const char* targetName)
{
    collected.Flush();
    zpError e = collected.GetStatus();
    if (e.IsError())
        return e;
    const zosExpandableBuffer* buffer = collected.GetTarget();
    std::string bytes;
    if (buffer != nullptr && buffer->GetLength() > 0)
        bytes.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    // The safe save leaves its reason in the platform's last error.
    if (targetName == nullptr || !fvplatform::ReplaceFileContents(fvplatform::ToHostPath(targetName), bytes)) {
        zpError result = zosFile::SaveFailure(targetName);
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "Saving %s", targetName != nullptr ? targetName : ""));
        return result;
    }
    return 0;
}

} // namespace

zpError zosCompressStreamToBuffer(zosStream& source, zosStream& target)
{
    return WithStaging([&](uint8_t* staging) -> zpError {
        zpError e(0);
        zosCompressionStream packed(e, target);
        if (e.IsError())
            return e;
        e = CopyBlocks(source, packed, staging, true);
        const zpError closed = packed.Close();
        return e.IsError() ? e : closed;
    });
}

zpError zosCompressFile(const char* sourceName, const char* targetName)
{
    return WithStaging([&](uint8_t* staging) -> zpError {
        zpError e(0);
        zosIFStream source(e, sourceName, zosStream::kBinary, zosFile::kShareNotRequested);
        if (e.IsError() && e.GetCode() != 146)
            return e;
        zpError t(0);
        zosOMStream collected(t, kStaging, zosStream::kBinary);
        if (t.IsError())
            return t;
        {
            zosCompressionStream target(t, collected);
            if (t.IsError())
                return t;
            e = CopyBlocks(source, target, staging, true);
            const zpError closed = target.Close();
            if (e.IsOK())
                e = closed;
        }
        return e.IsError() ? e : SaveWhole(collected, targetName);
    });
}

zpError zosDecompressStream(zosStream& source, zosStream& target)
{
    return WithStaging([&](uint8_t* staging) -> zpError {
        zpError e(0);
        // An empty source reports the end at once: an empty target.
        zosCompressionStream packed(e, source);
        if (e.IsError() && e.GetCode() != 146)
            return e;
        e = CopyBlocks(packed, target, staging, false);
        target.Flush();
        return e.IsError() ? e : Settled(target.GetStatus());
    });
}

zpError zosDecompressFile(const char* sourceName, const char* targetName)
{
    return WithStaging([&](uint8_t* staging) -> zpError {
        zpError e(0);
        zosCompressedIFStream source(e, sourceName);
        if (e.IsError() && e.GetCode() != 146)
            return e;
        zpError t(0);
        zosOMStream target(t, kStaging, zosStream::kBinary);
        if (t.IsError())
            return t;
        e = CopyBlocks(source, target, staging, false);
        return e.IsError() ? e : SaveWhole(target, targetName);
    });
}
