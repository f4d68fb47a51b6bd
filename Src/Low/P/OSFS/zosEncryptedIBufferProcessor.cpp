// Header recognition, credential checks and deciphering for the readers.
#include "Src/Low/P/OSFS/zosEncryptedIBufferProcessor.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32Random.h"
#include "Src/Low/P/OSFS/osBlowfish.h"
#include "Src/Low/P/OSFS/zosEncryptedDetail.h"
#include "Src/Low/P/OSFS/zosEncryptedMac.h"

// Decides from the header whether data is plain or encrypted, then turns the fetched content into
// a memory stream. Begin keeps a copy of an encrypted file's header, SetCredentials opens the data
// key, and Decrypt tests the integrity check over that copy and the ciphertext before it deciphers
// anything. The calls must come in this order, since Decrypt relies on the header copy and on the
// credentials pointer that SetCredentials may have set to null. The header copy is wiped after the
// check, at the next Begin and on destruction.
static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedIBufferProcessor";

using zosEncryptedDetail::Raised;

zosEncryptedIBufferProcessor::~zosEncryptedIBufferProcessor()
{
    ForgetHeader();
}

void zosEncryptedIBufferProcessor::ForgetHeader() noexcept
{
    fvplatform::SecureWipe(mHeader, sizeof mHeader);
    mHasHeader = false;
}

zpError zosEncryptedIBufferProcessor::CheckIntegrity(const zpString& dataKey, const uint8_t* content,
                                                     uint32_t length) const
{
    if (!zosEncryptedMac::IsEnabled())
        return 0;
    // The marker alone does not settle the matter: without it, a 56-character data key passes
    // unchecked, while one of 55 characters is refused with 507.
    const bool marked = mHasHeader && zosEncryptedMac::HasMarker(mHeader);
    if (!marked) {
        // Written before the check, unless its data key says otherwise (issue #233).
        if (!zosEncryptedMac::IsRequired(dataKey.GetLength()))
            return 0;
        return Raised(kThisFile, __LINE__, 507, "the file's integrity check is missing");
    }
    zosEncryptedMac::Key key;
    // Verify runs only with a derived key. A MAC that cannot be computed counts as a mismatch, so
    // the file is refused rather than read unchecked.
    if (!key.Derive(dataKey.GetText(), dataKey.GetLength()) ||
        !zosEncryptedMac::Verify(key, mHeader, content, length))
        return Raised(kThisFile, __LINE__, 507, "the file fails its integrity check: it was changed or cut");
    return 0;
}

bool zosEncryptedIBufferProcessor::HasTag(const uint8_t* header, uint32_t count) noexcept
{
    // The count is tested before the comparison, so data of fewer than four bytes is not read past
    // its end.
    return header != nullptr && count >= 4 && std::memcmp(header, "XJFN", 4) == 0;
}

uint8_t* zosEncryptedIBufferProcessor::AllocateContent(uint32_t length) noexcept
{
    const size_t padded = zpCipherKey::PaddedLength(length);
    // Decrypt narrows the padded length to 32 bits. A length whose padding would leave that range
    // is refused here, before the cast could cut it to a small number.
    if (padded > 0xFFFFFFFFu)
        return nullptr;
    return static_cast<uint8_t*>(std::calloc(padded, 1));
}

zpError zosEncryptedIBufferProcessor::Begin(zosEncryptionCredentials* credentials, const uint8_t* header,
                                            uint32_t count)
{
    // Wiped before any check, so a Begin that fails cannot leave the header of an earlier file to
    // be used with new content.
    ForgetHeader();
    if (credentials == nullptr)
        return Raised(kThisFile, __LINE__, 6, "no credentials");
    // Ten bytes starting with the tag are a cut block and give 119; ten other bytes are plain data
    // and reset the credentials.
    if (count < zosEncryptionCredentials::GetHeaderSize()) {
        // Too short for a block: plain, unless it starts like one and was cut.
        if (HasTag(header, count))
            return Raised(kThisFile, __LINE__, 119, "credentials block cut short");
        credentials->Reset();
        return 0;
    }
    zpError result = credentials->ParseHeader(header);
    // Only a 507 on untagged data means plain. A tagged block with 507, and every other parsing
    // error, goes on to the error return below.
    if (result.GetCode() == 507 && !HasTag(header, count)) {
        credentials->Reset();
        return 0;
    }
    if (result.IsOK() && credentials->GetCipherMode() == zosEncryptionCredentials::kModePlain) {
        // A block whose key field is empty: the data behind it is not plain.
        credentials->Reset();
        result = Raised(kThisFile, __LINE__, 507, "credentials block without data key");
    }
    if (result.IsError()) {
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the credentials block"));
        return result;
    }
    if (credentials->GetCipherMode() != zosEncryptionCredentials::kModePlain) {
        // The caller wipes its own header buffer after this call, so the integrity check needs a
        // copy that lasts until Decrypt.
        std::memcpy(mHeader, header, sizeof mHeader);
        mHasHeader = true;
    }
    return 0;
}

zpError zosEncryptedIBufferProcessor::SetCredentials(zosEncryptionCredentials** ppCredentials)
{
    if (ppCredentials == nullptr || *ppCredentials == nullptr)
        return Raised(kThisFile, __LINE__, 6, "no credentials");
    zosEncryptionCredentials* credentials = *ppCredentials;
    switch (credentials->GetCipherMode()) {
    // The null written back is what later tells the reader to skip no header and Decrypt to leave
    // the content as it is.
    case zosEncryptionCredentials::kModePlain:
        *ppCredentials = nullptr;
        return 0;
    // No password is needed in this mode, so there is nothing to test.
    case zosEncryptionCredentials::kModeKeyInClear:
        return 0;
    case zosEncryptionCredentials::kModePrimary:
        if (credentials->PrepareKeys())
            return 0;
        break;
    case zosEncryptionCredentials::kModePrimaryAndSecondary:
        // Either password is enough: the secondary one is tried only when the primary one did not
        // open the key.
        if (credentials->PrepareKeys() || credentials->PrepareKeysWithSecondary())
            return 0;
        break;
    default:
        break;
    }
    return Raised(kThisFile, __LINE__, 6, "the password does not open the file");
}

zpError zosEncryptedIBufferProcessor::Decrypt(uint32_t length, zosEncryptionCredentials* credentials,
                                              uint8_t* buffer)
{
    // A stream from an earlier call that was not taken is released first, so a failure below
    // cannot leave old content to be handed out.
    mStream.reset();
    if (buffer == nullptr)
        return Raised(kThisFile, __LINE__, 3, "no content buffer");
    // The same padding as in AllocateContent, so deciphering whole blocks stays inside the buffer.
    // The check above it in the flow still uses the unpadded length, as only those bytes came from
    // the file.
    const uint32_t padded = static_cast<uint32_t>(zpCipherKey::PaddedLength(length));
    uint32_t streamLength = length;
    if (credentials != nullptr) {
        zpString keyText;
        credentials->GetDataKey(keyText);
        // Nothing of a file that fails the check is deciphered or handed out.
        zpError checked = CheckIntegrity(keyText, buffer, length);
        // Wiped whether the check passed or not. Another Decrypt with credentials therefore needs
        // a new Begin, or a data key that demands the check gives 507.
        ForgetHeader();
        if (checked.IsOK()) {
            zpCipherKey key(keyText.GetText(), keyText.GetLength());
            uint8_t chain[8];
            credentials->GetInitVector(chain);
            zpCipherKey::DecryptCBC(key, buffer, buffer, padded, chain);
        }
        // The local copy of the data key is wiped over its whole capacity, not just its text
        // length, and before either return.
        if (keyText.GetCapacity() > 0)
            fvplatform::SecureWipe(const_cast<char*>(keyText.GetText()), keyText.GetCapacity());
        if (checked.IsError()) {
            std::free(buffer);
            return checked;
        }
        // There is no length field: the reader receives the padded length.
        streamLength = padded;
    }
    // The buffer is still this method's to free until the stream exists. AdoptBuffer then passes
    // it to the stream, and mStream holds both until TakeStream.
    zosIMStream* stream = new (std::nothrow) zosIMStream(buffer, streamLength, zosStream::kBinary);
    if (stream == nullptr) {
        std::free(buffer);
        return Raised(kThisFile, __LINE__, 3, "no memory for the content stream");
    }
    stream->AdoptBuffer();
    mStream.reset(stream);
    return 0;
}
