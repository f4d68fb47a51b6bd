// The compressed text element and list.
#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"

#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns stored elements into text and text into stored bytes, running both directions through
// memory streams and an expandable buffer. SetData only points a part at bytes it does not own, so
// those bytes must outlive the part. Decompress checks the stored length against the bound bytes
// before it copies any. The list's methods fetch a part and hand it to Decompress.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/zctAttCompressedStringPart";

uint32_t zctAttCompressedStringPart::StoredLength() const
{
    return uint32_t(mData[0]) | (uint32_t(mData[1]) << 8) | (uint32_t(mData[2]) << 16) |
           (uint32_t(mData[3]) << 24);
}

uint32_t zctAttCompressedStringPart::GetSize() const
{
    if (!mData)
        return 1;
    if (mAvail < 4)
        return kAttElemUnreadable;
    // Added in 64 bits: a stored length of 0xFFFFFFFC plus 4 would wrap to 0 in 32 bits. The bytes
    // 10 27 00 00 give 10000, so that element takes 10004.
    uint64_t size = uint64_t(StoredLength()) + 4;
    return size >= kAttElemUnreadable ? kAttElemUnreadable : uint32_t(size);
}

void zctAttCompressedStringPart::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

zpError zctAttCompressedStringPart::Decompress(std::string& text) const
{
    if (!mData)
        return 0;
    if (mAvail < 4)
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    uint32_t n = StoredLength();
    if (n > 4000000000u)
        return zpError(zpExceptionBase(149, kThisFile, 127, true));
    // Refused before the copy below would read past the bound bytes: a stored length of 100 needs
    // 104 of them.
    if (uint64_t(n) + 4 > mAvail)
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    if (n == 0) {
        // An empty text compresses to no bytes at all.
        text.clear();
        return 0;
    }
    std::vector<uint8_t> bytes(mData + 4, mData + 4 + n);
    zosIMStream input(bytes.empty() ? nullptr : bytes.data(), n, zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    zosExpandableBuffer expanded(error, 65536, 0);
    if (error.IsError())
        return error;
    zosOMStream output(error, &expanded, zosStream::kBinary | zosStream::kOutput);
    if (error.IsError())
        return error;
    error = zosDecompressStream(input, output);
    if (error.IsError())
        return error;
    // The caller's text is replaced only here, after every step has succeeded, so a failed
    // expansion leaves it as it was.
    text.assign(reinterpret_cast<const char*>(expanded.GetData()), expanded.GetLength());
    return 0;
}

zpError zctAttCompressedStringPart::Compress(const std::string& text, std::vector<uint8_t>& out) const
{
    std::vector<char> bytes(text.begin(), text.end());
    zosIMStream input(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()),
                      zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    zosExpandableBuffer compressed(error, 65536, 0);
    if (error.IsError())
        return error;
    {
        // The inner scope ends the stream before the buffer's pointer and length are read below.
        // An error return leaves out unchanged.
        zosOMStream output(error, &compressed, zosStream::kBinary | zosStream::kOutput);
        if (error.IsError())
            return error;
        error = zosCompressStreamToBuffer(input, output);
        if (error.IsError())
            return error;
    }
    const uint8_t* p = compressed.GetData();
    out.insert(out.end(), p, p + compressed.GetLength());
    return 0;
}

bool zctAttCompressedStringList::GetNextText(std::string& text)
{
    zctAttCompressedStringPart part;
    if (!GetNext(part))
        return false;
    // The reason for a failure is lost in the bool; GetTextAt hands the error on.
    return part.Decompress(text).IsOK();
}

zpError zctAttCompressedStringList::GetTextAt(uint16_t index, std::string& text) const
{
    if (index > GetCount())
        return 0;
    zctAttCompressedStringPart part;
    zpError error = GetAt(index, part);
    if (error.IsError())
        return error;
    return part.Decompress(text);
}
