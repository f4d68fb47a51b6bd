// The class-library file over a framework stream: short reads at the end,
// seeking, the exceptions, and an archive written and read back through it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleArchF.h"

namespace {

// Each byte equals its offset, up to 255, so a value read back tells the position it came from.
std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i);
    return b;
}

// The cause of the file exception f raises, -1 for none, -2 for not supported.
template <class F>
int Raised(F f)
{
    // The exceptions are thrown as pointers, so each one must be freed with Delete, and the cause
    // has to be copied out first. CFileException::none is 0 and so differs from the -1 returned
    // when nothing was raised.
    try {
        f();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CNotSupportedException* e) {
        e->Delete();
        return -2;
    }
    return -1;
}

TEST(OleArchiveFile, ReadsGiveWhatIsLeftAndSeeksFromTheStartOrTheCurrentPosition)
{
    std::vector<uint8_t> data = Bytes(100);
    zosIMStream in(data.data(), 100, zosStream::kBinary | zosStream::kInput);
    zoleArchiveFile file(in);
    uint8_t buffer[100] = {};
    EXPECT_EQ(file.Read(buffer, 60), 60u);
    // Asks for 100 with 40 left and gets 40. Running into the end is a short count, not an
    // exception.
    EXPECT_EQ(file.Read(buffer, 100), 40u);
    EXPECT_EQ(buffer[0], 60);
    EXPECT_EQ(buffer[39], 99);
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    EXPECT_EQ(file.Seek(0, CFile::current), 10u);
    // 10 + 5 gives 15, and the byte read there is 15, which leaves the position at 16 for the
    // failing seeks below.
    EXPECT_EQ(file.Seek(5, CFile::current), 15u);
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 15);
    EXPECT_EQ(Raised([&] { file.Seek(0, CFile::end); }), -2);
    // Targets outside the 32-bit range raise a file exception: -1, then 0x100000000, which is one
    // past the largest 32-bit value, then 16 - 17 = -1.
    EXPECT_EQ(Raised([&] { file.Seek(-1, CFile::begin); }), CFileException::none);
    EXPECT_EQ(Raised([&] { file.Seek(0x100000000LL, CFile::begin); }), CFileException::none);
    EXPECT_EQ(Raised([&] { file.Seek(-17, CFile::current); }), CFileException::none);
    // The refused seeks have left the position where it was.
    EXPECT_EQ(file.Seek(0, CFile::current), 16u);
    EXPECT_EQ(Raised([&] { file.GetLength(); }), -2);
    EXPECT_EQ(Raised([&] { file.Duplicate(); }), -2);
    EXPECT_EQ(Raised([&] { file.LockRange(0, 1); }), -2);
    // The path is handed back as it was given, although the bytes come from memory and not from a
    // file of that name.
    file.SetFilePath("C:\\Returns\\w2.tax");
    EXPECT_EQ(file.GetFilePath(), "C:\\Returns\\w2.tax");
}

TEST(OleArchiveFile, AStreamAlreadyInErrorRaisesTheFileException)
{
    zpError e(0);
    zosOMStream broken(e, 64, 10, zosStream::kBinary | zosStream::kOutput); // takes at most 10 bytes
    zoleArchiveFile file(broken);
    std::vector<uint8_t> big = Bytes(4096);
    // 4096 bytes go far past the limit of 10. Write and Flush share one lambda because the
    // exception may come from either of them.
    int cause = Raised([&] {
        file.Write(big.data(), static_cast<UINT>(big.size()));
        file.Flush();
    });
    EXPECT_EQ(cause, CFileException::none);
    ASSERT_TRUE(broken.GetStatus().IsError());
    uint8_t buffer[4];
    // The error stays in the stream, so a later call of another kind raises the exception too.
    EXPECT_EQ(Raised([&] { file.Read(buffer, 4); }), CFileException::none);
}

TEST(OleArchiveFile, AnArchiveStoredThroughItLoadsBack)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    {
        zoleArchiveFile file(out);
        // The 16-byte buffer is far smaller than the data. Each record takes 7 bytes, so the third
        // one, at bytes 14 to 20, already crosses the buffer's end.
        CArchive ar(&file, CArchive::store, 16);
        for (DWORD i = 0; i < 40; ++i)
            ar << i << static_cast<WORD>(i * 3) << static_cast<BYTE>(i);
        ar << static_cast<LONG>(-200);
        // Close first moves what the archive still buffers into the file, and only then can Flush
        // bring all of it to the stream's target.
        ar.Close();
        file.Flush();
    }
    zosExpandableBuffer* target = out.GetTarget();
    ASSERT_NE(target, nullptr);
    // Each of the 40 records takes 4 + 2 + 1 bytes and the final LONG takes 4, which makes 284.
    ASSERT_EQ(target->GetLength(), 40u * 7u + 4u);
    zosIMStream in(target->GetData(), target->GetLength(), zosStream::kBinary | zosStream::kInput);
    zoleArchiveFile file(in);
    CArchive ar(&file, CArchive::load, 16);
    for (DWORD i = 0; i < 40; ++i) {
        DWORD d = 0;
        WORD w = 0;
        BYTE b = 0;
        ar >> d >> w >> b;
        ASSERT_EQ(d, i);
        ASSERT_EQ(w, i * 3);
        ASSERT_EQ(b, i);
    }
    LONG l = 0;
    ar >> l;
    EXPECT_EQ(l, -200);
    // A value cut short by the end is the archive's end-of-file error.
    int cause = -1;
    try {
        DWORD more = 0;
        ar >> more;
    } catch (CArchiveException* x) {
        cause = x->m_cause;
        x->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

} // namespace

#include "Src/Win/Af/OLE/oleItemIt.h"

namespace {

TEST(OleItemIterator, WalksTheClientItemsInTheDocumentsOrder)
{
    // A document without items is no error: the status stays OK and First gives null at once.
    COleDocument empty;
    zpError status(0);
    zoleContainerItemIterator none(status, &empty);
    EXPECT_TRUE(status.IsOK());
    EXPECT_EQ(none.First(), nullptr);

    COleDocument document;
    auto* a = new COleClientItem;
    auto* other = new CDocItem; // not a client item: skipped
    auto* b = new COleClientItem;
    document.AddItem(a);
    document.AddItem(other);
    document.AddItem(b);
    // The status is still OK from the iterator over the empty document, which matters because an
    // iterator given an error collects nothing.
    zoleContainerItemIterator items(status, &document);
    EXPECT_EQ(items.GetCount(), 2);
    EXPECT_EQ(items.First(), a);
    EXPECT_EQ(items.Next(), b);
    EXPECT_EQ(items.Next(), nullptr);

    zpError failed(3); // an error already held: nothing is collected
    zoleContainerItemIterator skipped(failed, &document);
    EXPECT_EQ(skipped.First(), nullptr);
    EXPECT_EQ(failed.GetCode(), 3);
}

} // namespace
