// The steps the decrypting readers share.
#include "Src/Low/P/OSFS/zosEncryptedDetail.h"

#include <new>

#include "Platform/Win32/Win32Random.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace zosEncryptedDetail {

// Keeps a decrypting read in its order through two flags and one credentials pointer that persist
// between calls. Start clears all three, TakeHeader sets mBegun once the processor has taken the
// header, SetCredentials sets mReady once the processor has accepted the credentials, and
// CheckReady lets content be fetched only after that. The pointer doubles as the sign of the
// data's kind: null after acceptance means plain data without a header.
zpError Raised(const char* sourceFile, uint32_t line, Error_t_t code, const char* text)
{
    return zpCodedError(code, sourceFile, line, text);
}

ReaderSteps::ReaderSteps(const char* sourceFile)
    : mSourceFile(sourceFile), mProcessor(new (std::nothrow) zosEncryptedIBufferProcessor)
{
}

zpError ReaderSteps::Start(uint32_t line, bool hasSource, const char* noSourceText,
                           zosEncryptionCredentials* credentials)
{
    mBegun = false;
    mReady = false;
    mpCredentials = nullptr;
    // The processor is allocated without throwing, so a failed allocation surfaces here, with the
    // same error as a missing source.
    if (!hasSource || mProcessor == nullptr)
        return Raised(mSourceFile, line, 15, noSourceText);
    if (credentials == nullptr)
        return Raised(mSourceFile, line, 6, "no credentials");
    return 0;
}

zpError ReaderSteps::TakeHeader(uint32_t line, zpError fetched, zosEncryptionCredentials* credentials,
                                uint8_t* header, uint32_t count)
{
    zpError result = std::move(fetched);
    if (result.IsOK())
        result = mProcessor->Begin(credentials, header, count);
    // A block without password holds the data key in clear.
    fvplatform::SecureWipe(header, zosEncryptionCredentials::kHeaderSize);
    if (result.IsError()) {
        result.AddContext(zpCStringContext(mSourceFile, line, "reading the header"));
        return result;
    }
    mpCredentials = credentials;
    mBegun = true;
    return 0;
}

zpError ReaderSteps::SetCredentials(uint32_t line, const char* noProcessorText,
                                    zosEncryptionCredentials* credentials)
{
    // Acceptance is withdrawn before the new attempt, so a failed call blocks reading even after
    // an earlier success. mBegun stays set, so another password can be tried without fetching the
    // header again.
    mReady = false;
    if (mProcessor == nullptr)
        return Raised(mSourceFile, line, 15, noProcessorText);
    if (credentials == nullptr)
        return Raised(mSourceFile, line, 6, "no credentials");
    if (!mBegun)
        return Raised(mSourceFile, line, 6, "credentials given before the header was read");
    mpCredentials = credentials;
    // The member's own address is passed because the processor sets it to null for plain data;
    // HeaderSize and Decrypt depend on that.
    zpError result = mProcessor->SetCredentials(&mpCredentials);
    if (result.IsError())
        return result;
    mReady = true;
    return 0;
}

zpError ReaderSteps::CheckReady(uint32_t line, bool hasSource, const char* noSourceText) const
{
    if (!hasSource || mProcessor == nullptr)
        return Raised(mSourceFile, line, 15, noSourceText);
    if (!mReady)
        return Raised(mSourceFile, line, 6, "the credentials were not accepted");
    return 0;
}

uint32_t ReaderSteps::HeaderSize() const noexcept
{
    // With a 1000-byte source, encrypted data skips 384 bytes and leaves 616 of content, while
    // plain data skips none and keeps all 1000.
    return mpCredentials != nullptr ? static_cast<uint32_t>(zosEncryptionCredentials::kHeaderSize) : 0;
}

zosIMStream* ReaderSteps::TakeStream() noexcept
{
    return mProcessor != nullptr ? mProcessor->TakeStream() : nullptr;
}

} // namespace zosEncryptedDetail
