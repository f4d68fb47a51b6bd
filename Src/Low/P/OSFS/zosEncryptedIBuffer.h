// zosEncryptedIBuffer: the interface of the readers of encrypted data files.
//
// A loader goes through Begin (the header is read into the credentials, which
// then say whether passwords are needed), SetCredentials (the passwords unwrap
// the data key), Read (the content is read and deciphered) and TakeStream (the
// plain content as an input memory stream), once each. Plain data files pass
// through the same steps and come out unchanged.
#pragma once

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/Primary/pError.h"

class zosEncryptedIBuffer {
public:
    zosEncryptedIBuffer() = default;
    zosEncryptedIBuffer(const zosEncryptedIBuffer&) = delete;
    zosEncryptedIBuffer& operator=(const zosEncryptedIBuffer&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~zosEncryptedIBuffer() = default;
    // Reads the header into the credentials (which reset first). No
    // credentials: error 6.
    virtual zpError Begin(zosEncryptionCredentials* credentials) = 0;
    // Checks the credentials (the same object as given to Begin, with the
    // passwords set). A wrong or missing password: error 6.
    virtual zpError SetCredentials(zosEncryptionCredentials* credentials) = 0;
    // Reads the rest and deciphers it. Fewer bytes than expected: error 119.
    virtual zpError Read() = 0;
    // The plain content; the caller deletes it. Null when there is none.
    virtual zosIMStream* TakeStream() = 0;
};
