// zouMemFile: a growable byte store in pages of 128 bytes, and its stream faces.
//
// Outline, diagnostics and interview states are many small serialised blobs
// per entity. Each lives in a memory file whose pages come from one
// process-wide pool of fixed blocks, so they cost no heap fragmentation; a
// file is written once from its start, read from its start, and kept in
// another stream as one length-prefixed block.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zpPool;
class zosStreamProcessor;

inline constexpr uint16_t kouNoPage = 65535;

class zouMemFilePage : public zpBase {
public:
    static constexpr uint16_t kPageSize = 128;

    zouMemFilePage() noexcept;
    ~zouMemFilePage() override;

    // Pages live in the shared page pool.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    uint16_t GetUsed() const noexcept { return mUsed; }
    uint16_t GetFree() const noexcept { return static_cast<uint16_t>(kPageSize - mUsed); }
    // Appends at most the free space; answers the count taken.
    uint16_t Append(const uint8_t* bytes, uint32_t count) noexcept;
    // Copies up to count bytes from offset; answers the count copied.
    uint16_t CopyOut(uint16_t offset, uint8_t* buffer, uint32_t count) const noexcept;
    uint8_t GetByte(uint16_t offset) const noexcept { return offset < kPageSize ? mData[offset] : 0; }
    void SetByte(uint16_t offset, uint8_t value) noexcept
    {
        if (offset < kPageSize)
            mData[offset] = value;
    }

private:
    uint16_t mUsed = 0;
    uint8_t mData[kPageSize];
};

// The process-wide pool of page blocks, made when the library loads.
zpPool& zouMemFilePagePool();

class zouMemFile : public zpBase {
public:
    zouMemFile();
    ~zouMemFile() override;
    zouMemFile(const zouMemFile&) = delete;
    zouMemFile& operator=(const zouMemFile&) = delete;

    void Reset();
    void Rewind();
    uint32_t GetLength() const;
    uint16_t GetPageCount() const { return mPages.GetCount(); }
    zouMemFilePage* GetPage(uint16_t index) const { return mPages.GetAt(index); }
    uint16_t GetCurrentPage() const noexcept { return mCurrentPage; }
    uint16_t GetOffset() const noexcept { return mOffset; }

    // A new zeroed page at the end, made current (error 3).
    void AddPage(zpError& rError);
    // Appends at the used end of the current page, adding pages as they fill.
    void Write(zpError& rError, const void* bytes, uint32_t count);
    // From the current position; 146 when the data ends first. Answers the count read.
    uint32_t Read(zpError& rError, void* buffer, uint32_t count);

    // The length (unsigned 32-bit), a line feed, then the bytes.
    void SaveToStream(zpError& rError, zosStream& stream);
    // The block SaveToStream writes; a block that ends before its length is
    // 120 and leaves the file empty.
    void LoadFromStream(zpError& rError, zosStream& stream);
    void LoadFromStream(zpError& rError, zosStreamProcessor& processor);

private:
    void NextPage() noexcept;

    zpTArrayList<zouMemFilePage> mPages;
    uint16_t mCurrentPage = kouNoPage;
    uint16_t mOffset = 0;
};

// Writes into a memory file, which it empties when it opens.
class zouMemFileOStream : public zosStream {
public:
    zouMemFileOStream(zpError& rError, zouMemFile& file, uint32_t mode);
    ~zouMemFileOStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

private:
    zouMemFile* mFile;
};

// Reads a memory file from its start; every failure reads as the end of the data.
class zouMemFileIStream : public zosStream {
public:
    zouMemFileIStream(zpError& rError, zouMemFile& file, uint32_t mode);
    ~zouMemFileIStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

private:
    zouMemFile* mFile;
};

// Writes an image into file as text through write(rError, stream), as the
// saved states keep what they save; any error leaves the file empty. True
// when the image is whole.
template <class Write>
bool zouWriteTextImage(zpError& rError, zouMemFile& file, Write&& write)
{
    {
        zouMemFileOStream out(rError, file, zosStream::kText);
        write(rError, out);
        out.Flush();
        if (rError.IsOK() && out.GetStatus().IsError())
            rError = out.GetStatus();
    }
    if (rError.IsOK())
        return true;
    file.Reset();
    return false;
}

// A saved state's record: tag, version, key and a has-image byte, then the
// image when the byte is set. The wrong-tag error is the record kind's own.
struct zouImageRecordTagError {
    Error_t_t code;
    const char* file;
    uint32_t line;
    const char* text;
};
void zouStoreImageRecord(zpError& rError, zosStream& out, uint16_t tag, uint16_t version, uint16_t key,
                         bool hasImage, zouMemFile& image);
// False (rError set) at a stream error or a wrong tag; key is set once read.
// A record of another version is read through and comes back without image;
// an image that cannot be read leaves the file empty. With onlyOneIsSet, a
// has-image byte other than 1 means no image follows. With cutTagIsWrong, a
// stream that ends before the tag gives the wrong-tag error, not the stream's.
bool zouLoadImageRecord(zpError& rError, zosStream& in, uint16_t tag, uint16_t version,
                        const zouImageRecordTagError& wrongTag, uint16_t& key, bool& hasImage, zouMemFile& image,
                        bool onlyOneIsSet = false, bool cutTagIsWrong = false);
