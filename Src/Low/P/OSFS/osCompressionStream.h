// zosCompressionStream: Cx records over a stream of the caller's.
//
// Packs what is written into the compressed stream format (osCmpStm.h) on an
// output stream of the caller's (a memory stream, in practice), or unpacks
// what an input stream holds, one record per 65000-byte buffer load. The
// underlying stream stays the caller's: it is neither closed nor deleted.
// A failure of the underlying stream becomes this stream's error; Close
// writes the last record and reports it.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osCmpStm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pError.h"

class zosCompressionStream : public zosStream {
public:
    // Takes the underlying stream's mode; an input stream reads its first
    // record at once (an empty one gives 146).
    zosCompressionStream(zpError& rError, zosStream& underlying);
    // An output stream that was not closed is flushed (a failure then goes
    // unreported).
    ~zosCompressionStream() override;

    // Output: writes the last record; the stream's status either way.
    zpError Close();

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override { return 0; }
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

    zosStream& GetUnderlying() const noexcept { return *mUnderlying; }

private:
    zosStream* mUnderlying; // not owned
    zosCompressedRecords::State mRecords;
    zosCompressedRecords::Medium mMedium;
    bool mClosed = false;
};
