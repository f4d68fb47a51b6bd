// zosEncryptedIFileBuffer: decrypting reader of a named data file.
//
// The entity loader opens user data files through it, encrypted or plain
// alike. The file is opened only for the moment each step needs it: Begin
// reads the header, Read the content; in between the file stays closed.
#pragma once

#include <memory>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/zosEncryptedIBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedDetail.h"

class zosEncryptedIFileBuffer : public zosEncryptedIBuffer {
public:
    // The file is named, not opened; a bad name is reported in rError.
    zosEncryptedIFileBuffer(zpError& rError, const zpString& fileName);
    // Closes the file if it is still open.
    ~zosEncryptedIFileBuffer() override;

    zpError Begin(zosEncryptionCredentials* credentials) override;
    zpError SetCredentials(zosEncryptionCredentials* credentials) override;
    zpError Read() override;
    zosIMStream* TakeStream() override;

private:
    // The processor, the credentials and the progress through the steps.
    zosEncryptedDetail::ReaderSteps mSteps;
    std::unique_ptr<zosFile> mFile;
};
