// The decrypting reader of a named file.
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"

#include <new>

#include "Src/Low/P/OSFS/zosEncryptedIBufferProcessor.h"

// Supplies the shared steps with bytes from a named file, which it opens and closes once for the
// header and once for the content. Begin and Read each hand a callable to mSteps, which runs it
// only after its own checks and passes the bytes on to the processor. SetCredentials must succeed
// between the two, because it settles whether the content starts behind a header or at the file's
// first byte. Nothing is kept open between the steps, so Read measures the file and seeks anew.
static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptedIFileBuffer";

using zosEncryptedDetail::Raised;

namespace {

const char kNotConstructed[] = "the reader was not constructed";

// Turns the end of the file into success and leaves the short count to tell. FillContent compares
// that count with the length it asked for and raises 119 on a difference.
zpError ReadFrom(zosFile& file, void* dest, uint32_t count, uint32_t& countRead)
{
    countRead = 0;
    zpError error(0);
    return zosEncryptedDetail::EndIsNoFailure(file.Read(error, dest, count, countRead));
}

} // namespace

zosEncryptedIFileBuffer::zosEncryptedIFileBuffer(zpError& rError, const zpString& fileName) : mSteps(kThisFile)
{
    // An error already present on entry is kept and leaves mFile null; Begin and Read then answer
    // with error 15.
    if (rError.IsError())
        return;
    mFile.reset(new (std::nothrow) zosFile(rError, fileName));
    // A failed allocation runs no zosFile constructor and so leaves rError untouched. It has to be
    // looked for here, together with the processor that mSteps allocated.
    if (rError.IsOK() && (!mSteps.HasProcessor() || mFile == nullptr))
        rError = Raised(kThisFile, __LINE__, 3, "no memory for the reader");
}

zosEncryptedIFileBuffer::~zosEncryptedIFileBuffer()
{
    if (mFile != nullptr && mFile->IsOpen())
        mFile->Close();
}

zpError zosEncryptedIFileBuffer::Begin(zosEncryptionCredentials* credentials)
{
    // The file is open only while the header is read.
    return mSteps.Begin(__LINE__, mFile != nullptr, kNotConstructed, credentials,
                        [this](uint8_t* header, uint32_t size, uint32_t& count) {
                            zpError error(0);
                            zpError result = mFile->Open(error, zosFile::kAccessRead, true);
                            if (result.IsError())
                                return result;
                            count = 0;
                            zpError read(0);
                            // Read directly rather than through ReadFrom, which would hide code
                            // 146 before the tag can be looked at.
                            result = mFile->Read(read, header, size, count);
                            // A short plain file is plain; a block cut short keeps
                            // the file layer's end of file.
                            if (result.GetCode() != 146 || !zosEncryptedIBufferProcessor::HasTag(header, count))
                                result = zosEncryptedDetail::EndIsNoFailure(result);
                            // Closed whether or not the read succeeded, since Read opens the file
                            // again. A read error takes precedence over a closing error.
                            zpError closed = mFile->Close();
                            return result.IsOK() ? closed : result;
                        });
}

zpError zosEncryptedIFileBuffer::SetCredentials(zosEncryptionCredentials* credentials)
{
    return mSteps.SetCredentials(__LINE__, kNotConstructed, credentials);
}

zpError zosEncryptedIFileBuffer::Read()
{
    return mSteps.Read(__LINE__, mFile != nullptr, kNotConstructed,
                       [this](uint32_t start, uint8_t*& buffer, uint32_t& length) {
                           zpError error(0);
                           zpError result = mFile->Open(error, zosFile::kAccessRead, true);
                           if (result.IsError())
                               return result;
                           const uint32_t size = mFile->GetSize();
                           // The size is taken afresh because the file was closed since Begin and
                           // may have shrunk. Without this test the unsigned subtraction would
                           // wrap: 300 bytes with a start of 384 would ask for almost 4 GB.
                           // Exactly 384 bytes give an empty content.
                           if (size < start) {
                               result = Raised(kThisFile, __LINE__, 119, "the file ends inside its header");
                           } else {
                               length = size - start;
                               result = mSteps.FillContent(
                                   __LINE__, length, buffer, "fewer content bytes than the file holds",
                                   [&](uint8_t* dest, uint32_t count, uint32_t& countRead) {
                                       // The file was just reopened, so the position reached in
                                       // Begin is gone and the header must be skipped explicitly.
                                       // For plain data start is 0 and the bytes seen as a header
                                       // are read again as content.
                                       zpError seeked = mFile->Seek(error, static_cast<int32_t>(start), 0);
                                       return seeked.IsOK() ? ReadFrom(*mFile, dest, count, countRead) : seeked;
                                   });
                           }
                           // Reached after a failed size check or fill too. If only closing fails,
                           // the step still fails and mSteps frees the buffer that was already
                           // filled.
                           zpError closed = mFile->Close();
                           return result.IsOK() ? closed : result;
                       });
}

zosIMStream* zosEncryptedIFileBuffer::TakeStream()
{
    return mSteps.TakeStream();
}
