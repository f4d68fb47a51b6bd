// zosEncryptedOFileBuffer: collects a data file's content and saves it encrypted.
//
// The saver writes the plain content through an output memory stream into
// this buffer, behind a credentials block written at construction (a fresh
// data key and initialisation vector every time). SaveToFile enciphers the
// content (Blowfish CBC, zero-padded to whole blocks) and replaces the file
// through a temporary file beside it, so a failed save never costs the old
// file. The key is taken at construction: the header and the content always
// agree, whatever happens to the credentials in between. The saved header
// carries the integrity check of header and ciphertext (zosEncryptedMac).
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osBlowfish.h"
#include "Src/Low/P/OSFS/zosEncryptedMac.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pString.h"

class zosEncryptedOFileBuffer : public zosExpandableBuffer {
public:
    // A buffer of initialSize bytes growing by growth (0: by initialSize) with
    // a new credentials block at offset 0. No credentials: error 6; a
    // password the credentials refuse for saving: error 87.
    zosEncryptedOFileBuffer(zpError& rError, zosEncryptionCredentials* credentials, uint32_t initialSize,
                            uint32_t growth = 0);
    ~zosEncryptedOFileBuffer() override;

    // Enciphers the content behind the header and writes header and
    // ciphertext to the named file, created or replaced. An empty buffer
    // writes nothing.
    virtual zpError SaveToFile(const zpString& fileName);

    // The credentials the header was written with (not owned).
    zosEncryptionCredentials* GetCredentials() const noexcept { return mpCredentials; }

    static constexpr uint32_t kDefaultSize = 65536;

private:
    zosEncryptionCredentials* mpCredentials;
    zpCipherKey mKey;
    zosEncryptedMac::Key mMacKey;
    uint8_t mInitVector[8];
    bool mHasKey = false;
};
