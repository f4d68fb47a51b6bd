// The decrypting reader of a named file.
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"

#include <cstdlib>
#include <new>

#include "Platform/Win32/Win32Random.h"

static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedIFileBuffer";

namespace {

zpError Raised(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// A file read's result: the end of the file is no failure, the count tells.
zpError ReadFrom(zosFile& file, void* dest, uint32_t count, uint32_t& countRead)
{
    countRead = 0;
    zpError error(0);
    zpError result = file.Read(error, dest, count, countRead);
    if (result.GetCode() == 146)
        return 0;
    return result;
}

} // namespace

zosEncryptedIFileBuffer::zosEncryptedIFileBuffer(zpError& rError, const zpString& fileName)
{
    if (rError.IsError())
        return;
    mProcessor.reset(new (std::nothrow) zosEncryptedIBufferProcessor);
    mFile.reset(new (std::nothrow) zosFile(rError, fileName));
    if (rError.IsOK() && (mProcessor == nullptr || mFile == nullptr))
        rError = Raised(3, __LINE__, "no memory for the reader");
}

zosEncryptedIFileBuffer::~zosEncryptedIFileBuffer()
{
    if (mFile != nullptr && mFile->IsOpen())
        mFile->Close();
}

zpError zosEncryptedIFileBuffer::Begin(zosEncryptionCredentials* credentials)
{
    mBegun = false;
    mReady = false;
    mpCredentials = nullptr;
    if (mFile == nullptr || mProcessor == nullptr)
        return Raised(15, __LINE__, "the reader was not constructed");
    if (credentials == nullptr)
        return Raised(6, __LINE__, "no credentials");
    uint8_t header[zosEncryptionCredentials::kHeaderSize] = {};
    uint32_t count = 0;
    zpError error(0);
    zpError result = mFile->Open(error, zosFile::kAccessRead, true);
    if (result.IsOK()) {
        result = ReadFrom(*mFile, header, sizeof header, count);
        zpError closed = mFile->Close();
        if (result.IsOK())
            result = closed;
    }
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

zpError zosEncryptedIFileBuffer::SetCredentials(zosEncryptionCredentials* credentials)
{
    mReady = false;
    if (mProcessor == nullptr)
        return Raised(15, __LINE__, "the reader was not constructed");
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

zpError zosEncryptedIFileBuffer::Read()
{
    if (mFile == nullptr || mProcessor == nullptr)
        return Raised(15, __LINE__, "the reader was not constructed");
    if (!mReady)
        return Raised(6, __LINE__, "the credentials were not accepted");
    const uint32_t start = mpCredentials != nullptr ? zosEncryptionCredentials::kHeaderSize : 0;
    zpError error(0);
    zpError result = mFile->Open(error, zosFile::kAccessRead, true);
    if (result.IsError())
        return result;
    const uint32_t size = mFile->GetSize();
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    if (size < start) {
        result = Raised(119, __LINE__, "the file ends inside its header");
    } else {
        length = size - start;
        buffer = zosEncryptedIBufferProcessor::AllocateContent(length);
        if (buffer == nullptr)
            result = Raised(3, __LINE__, "no memory for the content");
    }
    if (result.IsOK())
        result = mFile->Seek(error, static_cast<int32_t>(start), 0);
    uint32_t count = 0;
    if (result.IsOK())
        result = ReadFrom(*mFile, buffer, length, count);
    if (result.IsOK() && count != length)
        result = Raised(119, __LINE__, "fewer content bytes than the file holds");
    zpError closed = mFile->Close();
    if (result.IsOK())
        result = closed;
    if (result.IsError()) {
        std::free(buffer);
        return result;
    }
    return mProcessor->Decrypt(length, mpCredentials, buffer);
}

zosIMStream* zosEncryptedIFileBuffer::TakeStream()
{
    return mProcessor != nullptr ? mProcessor->TakeStream() : nullptr;
}
