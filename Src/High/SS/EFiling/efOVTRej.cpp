// The whole of zefOVTReject, and the counted texts it is written and read with.

#include "Src/High/SS/EFiling/efOVTRej.h"

#include <cstring>
#include <new>
#include <vector>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Stores a reject as a row of counted texts and provides that text format to the other
// acknowledgement records. Copying, reading and writing a reject all run over Field, whose array
// is the one place that fixes the stored order. The reader and the writer of counted texts must
// change together, because the count includes the closing NUL.
static const char kThisFile[] = "efOVTRej";

// The text ABC is stored as the count 4 and the bytes A, B, C, NUL; an empty text is the count 0
// alone, with no block after it.
zpError efWriteCountedText(zosStream& out, const zpString& text)
{
    uint32_t length = text.GetLength();
    if (length == 0) {
        out << static_cast<unsigned short>(0);
        return out.GetStatus();
    }
    // The count is the length + 1 in 16 bits, so 65534 characters give 65535, the largest count.
    // One character more would wrap it to 0, which reads back as no text.
    if (length > 0xFFFE)
        length = 0xFFFE;
    const auto count = static_cast<unsigned short>(length + 1);
    std::vector<char> buffer;
    try {
        buffer.resize(count);
    } catch (const std::bad_alloc&) {
        return zpCodedError(3, kThisFile, __LINE__, "no memory for a stored text");
    }
    std::memcpy(buffer.data(), text.GetText(), length);
    buffer[length] = '\0';
    out << count;
    zosRawBlock block;
    block.length = count;
    block.data = buffer.data();
    out << block;
    return out.GetStatus();
}

zpError efReadCountedText(zosStreamProcessor& in, zpString& text)
{
    unsigned short count = 0;
    in >> count;
    zpError status;
    in.GetStatus(status);
    if (status.IsError() && status.GetCode() != 146)
        return status;
    if (count == 0)
        return status;
    if (status.IsError())
        return status;
    std::vector<char> buffer;
    try {
        buffer.resize(count);
    } catch (const std::bad_alloc&) {
        return zpCodedError(3, kThisFile, __LINE__, "no memory for a stored text");
    }
    zosRawBlock block;
    block.length = count;
    block.data = buffer.data();
    in >> block;
    in.GetStatus(status);
    // Error 146, the end of the input, may come up right after the last byte of this block, so the
    // block's length decides whether the text is whole.
    if (status.IsError() && status.GetCode() != 146)
        return status;
    if (block.length != count)
        return zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a stored text is cut short");
    // The first NUL ends the text, so a count of 4 over A, B, C, NUL gives 3 characters.
    const void* nul = std::memchr(buffer.data(), '\0', count);
    const size_t length = nul ? static_cast<const char*>(nul) - buffer.data() : count;
    zpError assigned = text.Assign(buffer.data(), length);
    if (assigned.IsError())
        return assigned;
    // Can still be 146 here, although the text was assigned in full.
    return status;
}

zefOVTReject::zefOVTReject(const zpString& errorID, const zpString& formID, const zpString& copyNumber,
                           const zpString& fieldID, const zpString& formText, const zpString& fieldText,
                           const zpString& errorDescription, const zpString& solution,
                           const zpString& programFieldID, const zpString& programFormID,
                           const zpString& programFieldOccurrence, const zpString& taxDevType)
    : mErrorID(errorID), mFormID(formID), mCopyNumber(copyNumber), mFieldID(fieldID), mFormText(formText),
      mFieldText(fieldText), mErrorDescription(errorDescription), mSolution(solution),
      mProgramFieldID(programFieldID), mProgramFormID(programFormID),
      mProgramFieldOccurrence(programFieldOccurrence), mTaxDevType(taxDevType)
{
}

zefOVTReject::zefOVTReject(const zefOVTReject& other) : zpBase()
{
    *this = other;
}

zefOVTReject& zefOVTReject::operator=(const zefOVTReject& other)
{
    if (this != &other)
        for (int i = 0; i < kFieldCount; ++i)
            Field(i) = other.Field(i);
    return *this;
}

zefOVTReject::~zefOVTReject() = default;

zpString& zefOVTReject::Field(int i)
{
    // The position in this array is the position in the stream. Moving an entry would make stored
    // data load into the wrong members, and a new entry needs kFieldCount raised as well.
    zpString* fields[kFieldCount] = {&mErrorID,          &mFormID,        &mCopyNumber,    &mFieldID,
                                     &mFormText,         &mFieldText,     &mErrorDescription, &mSolution,
                                     &mProgramFieldID,   &mProgramFormID, &mProgramFieldOccurrence,
                                     &mTaxDevType};
    return *fields[i];
}

zpError zefOVTReject::Read(zpError& rError, zosStreamProcessor& in)
{
    rError = zpError(0);
    // The first error ends the loop and leaves the later fields as they were. A field stored with
    // count 0 also keeps its old text.
    for (int i = 0; i < kFieldCount && rError.IsOK(); ++i)
        rError = efReadCountedText(in, Field(i));
    return rError;
}

zpError zefOVTReject::Write(zpError& rError, zosStream& out) const
{
    rError = zpError(0);
    for (int i = 0; i < kFieldCount && rError.IsOK(); ++i)
        rError = efWriteCountedText(out, Field(i));
    return rError;
}
