// Enciphering and saving an encrypted data file.
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Random.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/zosEncryptedDetail.h"

// Builds an encrypted file image in memory and hands it over to replace the file. The constructor
// has the credentials write their block at offset 0 of the inherited buffer, then takes the data
// key, the integrity key and the initialisation vector that belong to that block. Content collects
// in plain form behind the block, and SaveToFile enciphers a copy of it, so the buffer itself is
// unchanged and can be saved again. mHasKey links the two halves: it turns true as the
// constructor's last step, and SaveToFile refuses a non-empty buffer without it.
static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedOFileBuffer";

using zosEncryptedDetail::Raised;

namespace {

// Gives the base class a step other than 0: an initialSize of 1000 with growth 0 yields 1000, and
// 0 with 0 yields 65536.
uint32_t FirstSize(uint32_t initialSize, uint32_t growth)
{
    return growth != 0 ? growth : (initialSize != 0 ? initialSize : zosEncryptedOFileBuffer::kDefaultSize);
}

} // namespace

zosEncryptedOFileBuffer::zosEncryptedOFileBuffer(zpError& rError, zosEncryptionCredentials* credentials,
                                                 uint32_t initialSize, uint32_t growth)
    : zosExpandableBuffer(rError, FirstSize(initialSize, growth), 0), mpCredentials(credentials), mInitVector{}
{
    if (rError.IsError())
        return;
    if (credentials == nullptr) {
        rError = Raised(kThisFile, __LINE__, 6, "no credentials");
        return;
    }
    const uint32_t headerSize = zosEncryptionCredentials::kHeaderSize;
    Reserve(rError, initialSize > headerSize ? initialSize : headerSize);
    if (rError.IsError())
        return;
    // A block without password holds the data key in clear: wipe the copy.
    uint8_t header[zosEncryptionCredentials::kHeaderSize];
    // WriteHeader draws a new data key on each call, so GetDataKey and GetInitVector must come
    // after it; values fetched earlier would not match the block.
    rError = credentials->WriteHeader(header);
    const uint32_t written = rError.IsOK() ? WriteAt(rError, 0, header, headerSize) : 0;
    fvplatform::SecureWipe(header, sizeof header);
    if (rError.IsError())
        return;
    if (written != headerSize) {
        rError = Raised(kThisFile, __LINE__, 3, "the credentials block did not fit");
        return;
    }
    zpString keyText;
    credentials->GetDataKey(keyText);
    mKey = zpCipherKey(keyText.GetText(), keyText.GetLength());
    const bool macKey = mMacKey.Derive(keyText.GetText(), keyText.GetLength());
    // GetDataKey filled a private copy, so this wipe leaves the credentials' own key intact. It
    // covers the whole capacity, not just the text's length.
    if (keyText.GetCapacity() > 0)
        fvplatform::SecureWipe(const_cast<char*>(keyText.GetText()), keyText.GetCapacity());
    if (!macKey) {
        rError = Raised(kThisFile, __LINE__, 3, "the integrity key could not be derived");
        return;
    }
    credentials->GetInitVector(mInitVector);
    mHasKey = true;
}

zosEncryptedOFileBuffer::~zosEncryptedOFileBuffer()
{
    fvplatform::SecureWipe(mInitVector, sizeof mInitVector);
}

zpError zosEncryptedOFileBuffer::SaveToFile(const zpString& fileName)
{
    const uint32_t length = GetLength();
    if (length == 0)
        return 0;
    const uint32_t headerSize = zosEncryptionCredentials::kHeaderSize;
    if (!mHasKey || length < headerSize || GetData() == nullptr)
        return Raised(kThisFile, __LINE__, 6, "the buffer holds no credentials block");
    try {
        const size_t content = length - headerSize;
        const size_t padded = zpCipherKey::PaddedLength(content);
        // Header, then the content zero-padded to whole blocks, enciphered in place.
        std::string image(headerSize + padded, '\0');
        auto* bytes = reinterpret_cast<uint8_t*>(image.data());
        // Copies header and content together; the bytes behind them keep their zero fill as
        // padding. Content of 13 bytes, for example, fills 16, two Blowfish blocks.
        std::memcpy(bytes, GetData(), length);
        uint8_t chain[8];
        // Enciphering works on a copy of the vector, so mInitVector keeps matching the header and
        // a second save starts from the same value.
        std::memcpy(chain, mInitVector, sizeof chain);
        zpCipherKey::EncryptCBC(mKey, bytes + headerSize, bytes + headerSize, padded, chain);
        if (zosEncryptedMac::IsEnabled() && !zosEncryptedMac::Seal(mMacKey, bytes, bytes + headerSize, padded))
            return Raised(kThisFile, __LINE__, 3, "the integrity check could not be computed");

        // The safe save leaves its reason in the platform's last error.
        if (!fvplatform::ReplaceFileContents(fvplatform::ToHostPath(fileName.GetText()), image)) {
            zpError result = zosFile::SaveFailure(fileName.GetText());
            result.AddContext(zpCStringContext(kThisFile, __LINE__, "Saving the encrypted file %s",
                                               fileName.GetText()));
            return result;
        }
    } catch (const std::bad_alloc&) {
        return Raised(kThisFile, __LINE__, 3, "no memory for the encrypted image");
    }
    return 0;
}
