// The decrypting reader over a memory stream.
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"

// Supplies the shared steps with bytes from a stream that belongs to the caller. Begin notes where
// the data starts and reads the header there; Read works out the content's place from that start
// and from the header size that the accepted credentials imply. Both move the source's position
// and do not put it back. The source must stay alive until Read has returned, after which the
// content lies in a buffer of its own.
static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedIStreamBuffer";

using zosEncryptedDetail::Raised;

namespace {

const char kNoSource[] = "no source stream";

zpError ReadFrom(zosStream& source, void* dest, uint32_t count, uint32_t& countRead)
{
    countRead = 0;
    return zosEncryptedDetail::EndIsNoFailure(source.Read(dest, count, countRead));
}

} // namespace

// A null source is accepted here and reported by Begin and Read as error 15.
zosEncryptedIStreamBuffer::zosEncryptedIStreamBuffer(zosStream* source) : mSteps(kThisFile), mSource(source)
{
}

zosEncryptedIStreamBuffer::~zosEncryptedIStreamBuffer() = default;

zpError zosEncryptedIStreamBuffer::Begin(zosEncryptionCredentials* credentials)
{
    return mSteps.Begin(__LINE__, mSource != nullptr, kNoSource, credentials,
                        [this](uint8_t* header, uint32_t size, uint32_t& count) {
                            // Noted before reading moves the position, because the data need not
                            // start at 0 and Read computes from this value.
                            mStart = mSource->GetPosition();
                            zpError result = ReadFrom(*mSource, header, size, count);
                            // A source holds at least a header's length, plain or not.
                            if (result.IsOK() && count < size)
                                result = Raised(kThisFile, __LINE__, 119, "fewer header bytes than a header");
                            return result;
                        });
}

zpError zosEncryptedIStreamBuffer::SetCredentials(zosEncryptionCredentials* credentials)
{
    return mSteps.SetCredentials(__LINE__, "no processor", credentials);
}

zpError zosEncryptedIStreamBuffer::Read()
{
    return mSteps.Read(__LINE__, mSource != nullptr, kNoSource,
                       [this](uint32_t headerSize, uint8_t*& buffer, uint32_t& length) {
                           // With data starting at 100 in a buffer of 1000 bytes, encrypted
                           // content runs from 484 for 516 bytes; plain content runs from 100 for
                           // 900.
                           const uint32_t start = mStart + headerSize;
                           const uint32_t end = mSource->GetBufferSize();
                           // Keeps the unsigned subtraction below from wrapping. An end equal to
                           // the start is allowed and gives a length of 0.
                           if (end < start)
                               return Raised(kThisFile, __LINE__, 119, "the data ends inside its header");
                           length = end - start;
                           return mSteps.FillContent(
                               __LINE__, length, buffer, "fewer content bytes than the stream holds",
                               [&](uint8_t* dest, uint32_t count, uint32_t& countRead) {
                                   // Begin left the source behind the header bytes. Plain data has
                                   // to go back to mStart, or its first 384 bytes would be missing
                                   // from the content.
                                   zpError positioned = mSource->SetPosition(start);
                                   return positioned.IsOK() ? ReadFrom(*mSource, dest, count, countRead)
                                                            : positioned;
                               });
                       });
}

zosIMStream* zosEncryptedIStreamBuffer::TakeStream()
{
    // Null until a Read has succeeded, and null again once the stream has been taken.
    return mSteps.TakeStream();
}
