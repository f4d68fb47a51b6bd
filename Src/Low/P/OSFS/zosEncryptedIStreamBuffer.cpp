// The decrypting reader over a memory stream.
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32Random.h"

static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedIStreamBuffer";

namespace {

zpError Raised(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// A stream read's result: end of stream is no failure, the count tells.
zpError ReadFrom(zosStream& source, void* dest, uint32_t count, uint32_t& countRead)
{
    countRead = 0;
    zpError result = source.Read(dest, count, countRead);
    if (result.GetCode() == 146)
        return 0;
    return result;
}

} // namespace

zosEncryptedIStreamBuffer::zosEncryptedIStreamBuffer(zosStream* source)
    : mProcessor(new (std::nothrow) zosEncryptedIBufferProcessor), mSource(source)
{
}

zosEncryptedIStreamBuffer::~zosEncryptedIStreamBuffer() = default;

zpError zosEncryptedIStreamBuffer::Begin(zosEncryptionCredentials* credentials)
{
    mBegun = false;
    mReady = false;
    mpCredentials = nullptr;
    if (mSource == nullptr || mProcessor == nullptr)
        return Raised(15, __LINE__, "no source stream");
    if (credentials == nullptr)
        return Raised(6, __LINE__, "no credentials");
    uint8_t header[zosEncryptionCredentials::kHeaderSize] = {};
    mStart = mSource->GetPosition();
    uint32_t count = 0;
    zpError result = ReadFrom(*mSource, header, sizeof header, count);
    if (result.IsOK())
        result = mProcessor->Begin(credentials, header, count);
    // A block without password holds the data key in clear.
    fvplatform::SecureWipe(header, sizeof header);
    if (result.IsError()) {
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the header"));
        return result;
    }
    mpCredentials = credentials;
    mBegun = true;
    return 0;
}

zpError zosEncryptedIStreamBuffer::SetCredentials(zosEncryptionCredentials* credentials)
{
    mReady = false;
    if (mProcessor == nullptr)
        return Raised(15, __LINE__, "no processor");
    if (credentials == nullptr)
        return Raised(6, __LINE__, "no credentials");
    if (!mBegun)
        return Raised(6, __LINE__, "credentials given before the header was read");
    mpCredentials = credentials;
    zpError result = mProcessor->SetCredentials(&mpCredentials);
    if (result.IsError())
        return result;
    mReady = true;
    return 0;
}

zpError zosEncryptedIStreamBuffer::Read()
{
    if (mSource == nullptr || mProcessor == nullptr)
        return Raised(15, __LINE__, "no source stream");
    if (!mReady)
        return Raised(6, __LINE__, "the credentials were not accepted");
    const uint32_t start = mStart + (mpCredentials != nullptr ? zosEncryptionCredentials::kHeaderSize : 0);
    const uint32_t end = mSource->GetBufferSize();
    if (end < start)
        return Raised(119, __LINE__, "the data ends inside its header");
    const uint32_t length = end - start;
    uint8_t* buffer = zosEncryptedIBufferProcessor::AllocateContent(length);
    if (buffer == nullptr)
        return Raised(3, __LINE__, "no memory for the content");
    zpError result = mSource->SetPosition(start);
    uint32_t count = 0;
    if (result.IsOK())
        result = ReadFrom(*mSource, buffer, length, count);
    if (result.IsOK() && count != length)
        result = Raised(119, __LINE__, "fewer content bytes than the stream holds");
    if (result.IsError()) {
        std::free(buffer);
        return result;
    }
    return mProcessor->Decrypt(length, mpCredentials, buffer);
}

zosIMStream* zosEncryptedIStreamBuffer::TakeStream()
{
    return mProcessor != nullptr ? mProcessor->TakeStream() : nullptr;
}
