// zosEncryptedIStreamBuffer: decrypting reader over a caller's memory stream.
//
// Encrypted data that arrived in memory (an e-file attachment, say) is read
// through the same steps as a file. The source stream is the caller's and
// must be a memory stream positioned at the data's start: its buffer size is
// taken as the end of the data.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/OSFS/zosEncryptedIBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedDetail.h"

class zosEncryptedIStreamBuffer : public zosEncryptedIBuffer {
public:
    // The source is not owned.
    explicit zosEncryptedIStreamBuffer(zosStream* source);
    ~zosEncryptedIStreamBuffer() override;

    // Reads 384 bytes of header from the source; fewer is error 119, plain
    // data included. A null source: error 15.
    zpError Begin(zosEncryptionCredentials* credentials) override;
    zpError SetCredentials(zosEncryptionCredentials* credentials) override;
    zpError Read() override;
    zosIMStream* TakeStream() override;

private:
    // The processor, the credentials and the progress through the steps.
    zosEncryptedDetail::ReaderSteps mSteps;
    zosStream* mSource;
    // Where the data starts in the source.
    uint32_t mStart = 0;
};
