// The payload transactions: the tax-return transaction with its file,
// wrappers, header and attachments; the bank-product and order-placement
// transactions with their header and body records.
#include "Src/High/SS/EFiling/efTrnInf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Src/High/SS/EFConv/efBnkRec.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Four bytes close a record. The header tests rely on that length: the order-placement body
// already ends with this mark, and its header length leaves the four bytes out.
const std::string kEnd = "[]\r\n";

// Collects a stream's output in memory so that a test can compare it byte for byte. The error
// member is declared before the stream because members are built in declaration order and the
// stream's constructor takes the error.
class Sink {
public:
    Sink() : mStream(mMade, 65536, zosStream::kBinary | zosStream::kOutput) {}
    zosOMStream& operator*() { return mStream; }
    std::string Text()
    {
        // Flushing comes first so that bytes the stream may still hold reach the target buffer
        // before it is read. A missing target or one without data counts as empty output.
        mStream.Flush();
        const zosExpandableBuffer* target = mStream.GetTarget();
        return target == nullptr || target->GetData() == nullptr
                   ? std::string()
                   : std::string(reinterpret_cast<const char*>(target->GetData()), target->GetLength());
    }

private:
    zpError mMade{0};
    zosOMStream mStream;
};

// Copies by length rather than up to the first zero byte, so a stray zero inside a text would show
// up in a comparison.
std::string Str(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

// Uses EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
// yields a value. After a failed decompression the text produced so far still goes back to the
// caller.
std::string Inflate(zosStream& packed)
{
    Sink plain;
    EXPECT_TRUE(zosDecompressStream(packed, *plain).IsOK());
    return plain.Text();
}

// Returns a new item that the caller must place in a list or free. With bytes given, the item has
// memory content as well as its path, which is how the walk tests set one source against the
// other.
zefAttachmentItem* Item(const std::string& path, const std::string& bytes = {})
{
    auto* item = new zefAttachmentItem(zpString(path.c_str()), zpString(), zpString(), zpString(), 0);
    item->mBytes.assign(bytes.begin(), bytes.end());
    return item;
}

// A bank record that writes a short mark of its own.
class MarkRecord : public zefBankRecord {
public:
    MarkRecord(char type, char subtype, uint16_t length = kStandardLength) : zefBankRecord(type, subtype, length) {}
    zpError Write(zpError, zosStream& out, uint32_t kind) override
    {
        // Puts the kind it was called with into the output as one digit, so kind 7 gives "REC7".
        // This works for kinds 0 to 9 and lets a test see which kind the transaction passed on.
        out << "REC" << static_cast<char>('0' + kind);
        return out.GetStatus();
    }
    zpError Read(zpError rError, zosStream&, uint32_t) override { return rError; }
};

// ---- tax-return transaction ----

TEST(TaxReturnTransaction, GroupedKindsCompressOnlyOnceTheFormatIsSix)
{
    ScratchDir dir;
    const std::string content(5000, 'r');
    dir.Write("return.dat", content);
    const zpString path(dir.Name("return.dat").c_str());

    zefTaxReturnTransactionInfo info(7, 1);
    EXPECT_EQ(info.GetFormatByte(), 5);
    uint32_t size = 0;
    // A refusal must also leave the transaction without a content stream, or a later write could
    // take stale content.
    EXPECT_FALSE(info.CompressFile(path, size));
    EXPECT_EQ(info.GetContentStream(), nullptr);

    info.SetFormatByte(6);
    ASSERT_TRUE(info.CompressFile(path, size));
    EXPECT_EQ(size, info.GetContentSize());
    EXPECT_GT(size, 0u);
    // 5000 equal letters pack well, so a size below 5000 shows that the packed length is reported
    // and not the file's length.
    EXPECT_LT(size, content.size());
    EXPECT_TRUE(info.OwnsContentStream());
    EXPECT_EQ(Inflate(*info.GetContentStream()), content);
    // The packed bytes stay in the stream the transaction owns; no file with this name may be left
    // beside the source.
    EXPECT_FALSE(dir.Exists("return.dat.cmp"));

    // Other kinds start at format 6 but never compress.
    zefTaxReturnTransactionInfo other(3, 1);
    EXPECT_EQ(other.GetFormatByte(), 6);
    EXPECT_FALSE(other.CompressFile(path, size));
}

TEST(TaxReturnTransaction, AddFileByPathByStreamAndCompressed)
{
    ScratchDir dir;
    dir.Write("return.dat", std::string(1234, 'x'));
    const zpString path(dir.Name("return.dat").c_str());

    zefTaxReturnTransactionInfo byPath(3, 1);
    // With a path and no stream, an uncompressed kind keeps the path and takes the size from the
    // file itself, here 1234 bytes, although the size argument is 0.
    ASSERT_TRUE(byPath.AddFile(zpError(0), zpString("label"), zpString("record"), path, nullptr, 0, nullptr, nullptr, 0).IsOK());
    EXPECT_EQ(Str(byPath.GetFilePath()), Str(path));
    EXPECT_EQ(byPath.GetContentSize(), 1234u);
    ASSERT_EQ(byPath.GetWrapperCount(), 1);
    EXPECT_EQ(Str(byPath.GetWrapper(0)->GetLabel()), "label");
    EXPECT_EQ(Str(byPath.GetWrapper(0)->GetRecord()), "record");

    std::string bytes = "stream content";
    auto* stream = new zosIMStream(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    // The transaction borrows the stream, so the test has to free it. Locals are destroyed in
    // reverse order, so this holder, declared before the transaction, keeps the stream alive until
    // the transaction is gone.
    std::unique_ptr<zosIMStream> keep(stream);
    zefTaxReturnTransactionInfo byStream(3, 1);
    ASSERT_TRUE(byStream.AddFile(zpError(0), zpString(), zpString("r"), zpString(), stream, 99, nullptr, nullptr, 0).IsOK());
    EXPECT_EQ(byStream.GetContentStream(), stream);
    EXPECT_FALSE(byStream.OwnsContentStream());
    // The caller's size is taken as given: the stream holds 14 bytes, yet the transaction reports
    // 99.
    EXPECT_EQ(byStream.GetContentSize(), 99u);

    zefTaxReturnTransactionInfo packed(12, 1);
    packed.SetFormatByte(6);
    ASSERT_TRUE(packed.AddFile(zpError(0), zpString(), zpString("r"), path, nullptr, 0, nullptr, nullptr, 0).IsOK());
    // For kind 12 at format 6, AddFile compresses the file at once. The path is then left empty
    // and the packed stream becomes the content.
    EXPECT_TRUE(packed.GetFilePath().IsEmpty());
    ASSERT_NE(packed.GetContentStream(), nullptr);
    EXPECT_EQ(Inflate(*packed.GetContentStream()), std::string(1234, 'x'));
}

// The path must name a regular file itself. The link is refused even though its target "real.dat"
// is a readable file.
TEST(TaxReturnTransaction, AddFileRefusesLinksFoldersAndMissingFiles)
{
    ScratchDir dir;
    dir.Write("real.dat", "abc");
    ASSERT_EQ(::symlink(dir.HostName("real.dat").c_str(), dir.HostName("link.dat").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.HostName("folder").c_str(), 0700), 0);
    for (const char* leaf : {"link.dat", "folder", "missing.dat"}) {
        SCOPED_TRACE(leaf);
        zefTaxReturnTransactionInfo info(3, 1);
        const zpError result = info.AddFile(zpError(0), zpString(), zpString("r"), zpString(dir.Name(leaf).c_str()),
                                            nullptr, 0, nullptr, nullptr, 0);
        EXPECT_TRUE(result.IsError());
        // A refused file must leave no wrapper behind, since the wrapper count and the record
        // lengths go into the header.
        EXPECT_EQ(info.GetWrapperCount(), 0);
        // Compressing one is refused the same way.
        zefTaxReturnTransactionInfo packed(7, 1);
        packed.SetFormatByte(6);
        EXPECT_TRUE(packed.AddFile(zpError(0), zpString(), zpString("r"), zpString(dir.Name(leaf).c_str()), nullptr, 0,
                                   nullptr, nullptr, 0)
                        .IsError());
        EXPECT_EQ(packed.GetContentStream(), nullptr);
    }
}

TEST(TaxReturnTransaction, AFileThatCannotBeOpenedGivesTheOpenError)
{
    ScratchDir dir;
    dir.Write("closed.dat", "abc");
    ASSERT_EQ(::chmod(dir.HostName("closed.dat").c_str(), 0), 0);
    // A privileged user can read a file with mode 0, so the open would succeed and the expected
    // error would not arise. The test is skipped in that case.
    if (::access(dir.HostName("closed.dat").c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads any file";
    zefTaxReturnTransactionInfo info(3, 1);
    const zpError result = info.AddFile(zpError(0), zpString(), zpString("r"), zpString(dir.Name("closed.dat").c_str()),
                                        nullptr, 0, nullptr, nullptr, 0);
    // The code is pinned to 113, which tells a failed open apart from other refusals; here too no
    // wrapper is added.
    EXPECT_EQ(result.GetCode(), 113);
    EXPECT_EQ(info.GetWrapperCount(), 0);
}

// The fields run: header number, the second constructor argument, format, wrapper count, record
// lengths joined by commas, content size. "3|1|6|1|12|1000" is header 3 with one wrapper whose
// record has 12 characters and 1000 bytes of content.
TEST(TaxReturnTransaction, HeaderLine)
{
    std::string bytes(1000, 'c');
    zosIMStream stream(bytes.data(), 1000, zosStream::kBinary | zosStream::kInput);
    zefTaxReturnTransactionInfo info(3, 1);
    info.SetHeaderNumber(3);
    ASSERT_TRUE(info.AddFile(zpError(0), zpString("L"), zpString("123456789012"), zpString(), &stream, 1000, nullptr,
                             nullptr, 0)
                    .IsOK());
    ASSERT_TRUE(info.BuildHeader(zpError(0)).IsOK());
    EXPECT_EQ(Str(info.GetHeader()), "3|1|6|1|12|1000" + kEnd);

    // With neither path nor stream, the last argument supplies the size. It replaces the earlier
    // 1000 instead of adding to it, while the second record's length joins the list: "12,3" and
    // then 77.
    ASSERT_TRUE(info.AddFile(zpError(0), zpString(), zpString("abc"), zpString(), nullptr, 0, nullptr, nullptr, 77).IsOK());
    ASSERT_TRUE(info.BuildHeader(zpError(0)).IsOK());
    EXPECT_EQ(Str(info.GetHeader()), "3|1|6|2|12,3|77" + kEnd);

    // Omitting the data changes just the size field to 0; the wrapper count and the record lengths
    // stay.
    info.SetOmitData(1);
    ASSERT_TRUE(info.BuildHeader(zpError(0)).IsOK());
    EXPECT_EQ(Str(info.GetHeader()), "3|1|6|2|12,3|0" + kEnd);

    zefTaxReturnTransactionInfo bare(10, 2);
    ASSERT_TRUE(bare.BuildHeader(zpError(0)).IsOK());
    // Without wrappers the length list is a single 0, not an empty field. Kind 10 shows the
    // starting format 5.
    EXPECT_EQ(Str(bare.GetHeader()), "0|2|5|0|0|0" + kEnd);
}

TEST(TaxReturnTransaction, CopyStream)
{
    std::string none;
    zosIMStream empty(none.data(), 0, zosStream::kBinary | zosStream::kInput);
    Sink plain;
    EXPECT_TRUE(zefCopyStream(zpError(0), empty, *plain, 0).IsOK());
    EXPECT_EQ(plain.Text(), "");

    // A fresh source is used because the first one has already been read. The last argument, 1,
    // asks for the record end, which is written even when there is nothing to copy.
    zosIMStream empty2(none.data(), 0, zosStream::kBinary | zosStream::kInput);
    Sink ended;
    EXPECT_TRUE(zefCopyStream(zpError(0), empty2, *ended, 1).IsOK());
    EXPECT_EQ(ended.Text(), kEnd);

    // More than two blocks of 65534 bytes arrive whole and in order.
    std::string big;
    // 140000 bytes make two full blocks of 65534 and a rest of 8932. A block length is not a
    // multiple of 26, so a lost or swapped block would break the run of letters.
    for (int i = 0; i < 140000; ++i)
        big += static_cast<char>('a' + i % 26);
    zosIMStream source(big.data(), static_cast<uint32_t>(big.size()), zosStream::kBinary | zosStream::kInput);
    Sink copy;
    EXPECT_TRUE(zefCopyStream(zpError(0), source, *copy, 1).IsOK());
    EXPECT_EQ(copy.Text(), big + kEnd);

    Sink nothing;
    // An empty path is not an error: nothing is copied, and just the record end appears.
    EXPECT_TRUE(zefWriteFileToStream(zpError(0), zpString(), *nothing, 1).IsOK());
    EXPECT_EQ(nothing.Text(), kEnd);
}

TEST(TaxReturnTransaction, WriteWithAndWithoutAttachmentLists)
{
    ScratchDir dir;
    dir.Write("return.dat", "RETURN");
    dir.Write("att.pdf", "%PDF-1");
    const zpString path(dir.Name("return.dat").c_str());

    zefTaxReturnTransactionInfo plain(3, 1);
    ASSERT_TRUE(plain.AddFile(zpError(0), zpString(), zpString("W1"), path, nullptr, 0, nullptr, nullptr, 0).IsOK());
    Sink out;
    ASSERT_TRUE(plain.Write(zpError(0), *out).IsOK());
    // Three records follow each other: the header, the wrapper text and the content. The last two
    // header fields are the length of "W1", 2, and of "RETURN", 6.
    EXPECT_EQ(out.Text(), "0|1|6|1|2|6" + kEnd + "W1" + kEnd + "RETURN" + kEnd);

    auto* first = new zefTaxReturnTransactionInfo::ItemList(true);
    first->Add(Item(dir.Name("att.pdf")));
    auto* second = new zefTaxReturnTransactionInfo::ItemList(true);
    second->Add(Item("", "MEM"));
    zefTaxReturnTransactionInfo listed(3, 1);
    ASSERT_TRUE(listed.AddFile(zpError(0), zpString(), zpString("W1"), path, nullptr, 0, first, second, 0).IsOK());
    Sink out2;
    ASSERT_TRUE(listed.Write(zpError(0), *out2).IsOK());
    // The first list's file and the second list's memory bytes follow the return directly, with
    // one record end after them all. The header still says 6, so the size field does not count
    // attachments.
    EXPECT_EQ(out2.Text(), "0|1|6|1|2|6" + kEnd + "W1" + kEnd + "RETURN" + "%PDF-1" + "MEM" + kEnd);

    zefTaxReturnTransactionInfo omitted(3, 1);
    ASSERT_TRUE(omitted.AddFile(zpError(0), zpString(), zpString("W1"), path, nullptr, 0, nullptr, nullptr, 0).IsOK());
    omitted.SetOmitData(1);
    Sink out3;
    ASSERT_TRUE(omitted.Write(zpError(0), *out3).IsOK());
    // The omitted content still leaves its closing record end, so a reader finds the same number
    // of records as before.
    EXPECT_EQ(out3.Text(), "0|1|6|1|2|0" + kEnd + "W1" + kEnd + kEnd);
}

// AddFile accepts the regular file, and the path is then made to point elsewhere through a link.
// Write has to check the path again when it opens it, because the earlier check no longer
// describes what is there.
TEST(TaxReturnTransaction, WriteFailsOnAReturnFileReplacedByALink)
{
    ScratchDir dir;
    dir.Write("return.dat", "RETURN");
    dir.Write("other.dat", "SECRET");
    zefTaxReturnTransactionInfo info(3, 1);
    ASSERT_TRUE(info.AddFile(zpError(0), zpString(), zpString("W"), zpString(dir.Name("return.dat").c_str()), nullptr, 0,
                             nullptr, nullptr, 0)
                    .IsOK());
    ASSERT_EQ(::unlink(dir.HostName("return.dat").c_str()), 0);
    ASSERT_EQ(::symlink(dir.HostName("other.dat").c_str(), dir.HostName("return.dat").c_str()), 0);
    Sink out;
    EXPECT_TRUE(info.Write(zpError(0), *out).IsError());
    // An error code alone is not enough: the bytes of the link's target must not have reached the
    // output before the failure.
    EXPECT_EQ(out.Text().find("SECRET"), std::string::npos);
}

// ---- attachment walk ----

TEST(AttachmentWalk, MemoryFirstEmptyAndMissingFilesAddNothing)
{
    ScratchDir dir;
    dir.Write("file.txt", "FILE");
    dir.Write("empty.txt", "");
    zefTaxReturnTransactionInfo::ItemList items(true);
    // This item has both bytes and an existing file. The bytes win and the file is not added,
    // otherwise "FILE" would appear twice in the result.
    items.Add(Item(dir.Name("file.txt"), "MEMORY"));
    items.Add(Item(dir.Name("file.txt")));
    items.Add(Item(dir.Name("empty.txt")));
    items.Add(Item(dir.Name("missing.txt")));
    items.Add(Item(""));
    Sink out;
    EXPECT_NO_THROW(zefWriteAttachments(items, *out));
    EXPECT_EQ(out.Text(), "MEMORYFILE");
    // This list lives on the stack and was filled with new items, so the test releases them itself
    // at the end.
    items.DeleteAll();
}

TEST(AttachmentWalk, LinkOrFolderInPlaceOfAFileIsACodedError)
{
    ScratchDir dir;
    dir.Write("real.txt", "REAL");
    ASSERT_EQ(::symlink(dir.HostName("real.txt").c_str(), dir.HostName("link.txt").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.HostName("folder").c_str(), 0700), 0);
    for (const char* leaf : {"link.txt", "folder"}) {
        SCOPED_TRACE(leaf);
        auto* list = new zefTaxReturnTransactionInfo::ItemList(true);
        list->Add(Item(dir.Name(leaf)));
        zefTaxReturnTransactionInfo info(3, 1);
        // AddFile accepts the list without looking at its items. The bad path is found later, when
        // WriteExtraLists walks the list.
        ASSERT_TRUE(info.AddFile(zpError(0), zpString(), zpString("W"), zpString(), nullptr, 0, list, nullptr, 0).IsOK());
        Sink out;
        const zpError result = info.WriteExtraLists(zpError(0), *out);
        EXPECT_TRUE(result.IsError());
        // The failure has to carry some code other than 146, so it cannot merge with whatever else
        // reports that number.
        EXPECT_NE(result.GetCode(), 146);
        EXPECT_EQ(out.Text().find("REAL"), std::string::npos);
    }
}

// The test looks at the leading bytes and not at the file's extension: "%PD" is one character
// short and "%pdf" has the wrong case. A link to a proper document, an empty path and a folder are
// all answered with false rather than an error.
TEST(PdfTest, OnlyRegularFilesStartingWithUpperCasePdf)
{
    ScratchDir dir;
    dir.Write("doc.pdf", "%PDF-1.7 ...");
    dir.Write("short.pdf", "%PD");
    dir.Write("lower.pdf", "%pdf-1.7");
    ASSERT_EQ(::symlink(dir.HostName("doc.pdf").c_str(), dir.HostName("link.pdf").c_str()), 0);
    EXPECT_TRUE(zefIsPdfFile(zpString(dir.Name("doc.pdf").c_str())));
    for (const char* leaf : {"short.pdf", "lower.pdf", "link.pdf", "missing.pdf"})
        EXPECT_FALSE(zefIsPdfFile(zpString(dir.Name(leaf).c_str()))) << leaf;
    EXPECT_FALSE(zefIsPdfFile(zpString()));
    EXPECT_FALSE(zefIsPdfFile(zpString(dir.Path().c_str())));
}

// ---- bank-product transaction ----

void SetTexts(zefBankProdTransInfo& info, zefBankRecord* record, uint16_t omit, const std::string& text7 = "NAME",
              const std::string& text8 = "NEVER")
{
    info.Set(zpError(0), zpString("T1"), zpString("T2X"), zpString("T3"), zpString("T4"), zpString("T5"), zpString("T6"),
             zpString(text7.c_str()), zpString(text8.c_str()), zpString("T9X"), record, omit);
}

TEST(BankProductTransaction, SectionWithoutABankRecord)
{
    zefBankProdTransInfo info(3, 6);
    SetTexts(info, nullptr, 0);
    Sink out;
    ASSERT_TRUE(info.Write(zpError(0), *out).IsOK());
    // The body does not follow the argument order: texts 3 to 7 come first, then an empty field,
    // the program code "SB", and texts 1, 9 and 2. That makes 29 characters.
    const std::string body = "T3|T4|T5|T6|NAME||SB|T1|T9|T2";
    EXPECT_EQ(Str(info.GetBody()), body);
    // Without a bank record the product code is -1, which prints as an unsigned 32-bit number:
    // 4294967295. The record length in the last field is then 512.
    const std::string header = "200|6|4294967295|1|" + std::to_string(body.size()) + "|512";
    EXPECT_EQ(Str(info.GetHeader()), header);
    // The last record end closes the bank record's place, which stays in the output even when it
    // is empty.
    EXPECT_EQ(out.Text(), header + kEnd + body + kEnd + kEnd);
}

TEST(BankProductTransaction, TextsAreSharedAndLaterEditsOfTheSourceStayOut)
{
    zefBankProdTransInfo info(3, 6);
    zpString name("NAME");
    info.Set(zpError(0), zpString("T1"), zpString("T2"), zpString("T3"), zpString("T4"), zpString("T5"), zpString("T6"),
             name, zpString(), zpString("T9"), nullptr, 0);
    // The count of 2 is the caller's text and the transaction's sharing one buffer. Appending must
    // give the caller a buffer of its own; if it wrote into the shared one, the body would read
    // "NAMEX".
    EXPECT_EQ(name.GetShareCount(), 2u);
    ASSERT_TRUE(name.Append("X").IsOK());
    ASSERT_TRUE(info.BuildBody(zpError(0)).IsOK());
    EXPECT_EQ(Str(info.GetBody()), "T3|T4|T5|T6|NAME||SB|T1|T9|T2");
}

// The wrapper keeps a share of each text rather than a separate copy, so each count rises from 1
// to 2.
TEST(OVTWrapper, TextsAreShared)
{
    zpString label("L"), record("R");
    zefOVTWrapper wrapper;
    wrapper.SetLabel(label);
    wrapper.SetRecord(record);
    EXPECT_EQ(label.GetShareCount(), 2u);
    EXPECT_EQ(record.GetShareCount(), 2u);
}

TEST(BankProductTransaction, BankRecordAndTheOmitFlag)
{
    zefBankProdTransInfo with(7, 7);
    SetTexts(with, new MarkRecord('S', ' ', 300), 0);
    // The program code is cut to two characters, so "PX9" replaces the default "SB" with "PX".
    with.SetProgramCode("PX9");
    Sink out;
    ASSERT_TRUE(with.Write(zpError(0), *out).IsOK());
    const std::string body = "T3|T4|T5|T6|NAME||PX|T1|T9|T2";
    const std::string header = "200|7|25|1|" + std::to_string(body.size()) + "|300";
    EXPECT_EQ(out.Text(), header + kEnd + body + kEnd + "REC7" + kEnd);

    zefBankProdTransInfo omitted(7, 7);
    SetTexts(omitted, new MarkRecord('S', ' ', 300), 1);
    Sink out2;
    ASSERT_TRUE(omitted.Write(zpError(0), *out2).IsOK());
    // The omit flag drops "REC7" and sets the length field to 0, but the product code 25 still
    // comes from the record. The body length can be reused because "PX" and "SB" are equally long.
    EXPECT_EQ(out2.Text(), "200|7|25|1|" + std::to_string(body.size()) + "|0" + kEnd +
                               "T3|T4|T5|T6|NAME||SB|T1|T9|T2" + kEnd + kEnd);

    // The record was kept while omitted, so clearing the flag brings its length of 300 back. The
    // body is rebuilt before the header because the header states the body's length.
    omitted.SetOmitData(0);
    ASSERT_TRUE(omitted.BuildBody(zpError(0)).IsOK());
    ASSERT_TRUE(omitted.BuildHeader(zpError(0)).IsOK());
    EXPECT_EQ(Str(omitted.GetHeader()).substr(Str(omitted.GetHeader()).rfind('|')), "|300");
}

TEST(BankProductTransaction, NameLimitFollowsTheLatestKind)
{
    const std::string longName(200, 'n');
    zefBankProdTransInfo grouped(11, 7);
    EXPECT_EQ(zefBankProdTransInfo::GetNameLimit(), 33);
    SetTexts(grouped, nullptr, 0, longName, "TEXT8");
    // The cut happens while the body is built, not in Set: the full 200 letters stay stored, which
    // is why a later build under a limit of 128 can yield more than these 33.
    ASSERT_TRUE(grouped.BuildBody(zpError(0)).IsOK());
    EXPECT_EQ(Str(grouped.GetBody()), "T3|T4|T5|T6|" + std::string(33, 'n') + "||SB|T1|T9|T2");

    zefBankProdTransInfo other(2, 6);
    EXPECT_EQ(zefBankProdTransInfo::GetNameLimit(), 128);
    // The limit is the class's: the earlier transaction now cuts at 128 too.
    ASSERT_TRUE(grouped.BuildBody(zpError(0)).IsOK());
    EXPECT_EQ(Str(grouped.GetBody()), "T3|T4|T5|T6|" + std::string(128, 'n') + "||SB|T1|T9|T2");
    EXPECT_EQ(Str(grouped.GetBody()).find("TEXT8"), std::string::npos);
}

// A code of -1 means that the type, or the type with its subtype, has none. For 'R' the subtype
// decides: C, L and T give 21, 22 and 23, and Q gives -1. Types are case-sensitive, so 'M' with
// 'A' gives 81 and 'm' gives -1.
TEST(BankProductTransaction, ProductCodes)
{
    const struct {
        char type, sub;
        int16_t code;
    } cases[] = {
        {'M', 'A', 81}, {'N', ' ', 82}, {'O', 'x', 45}, {'P', 'R', 52}, {'P', 'Q', 24}, {'R', 'C', 21}, {'R', 'L', 22},
        {'R', 'T', 23}, {'R', 'Q', -1}, {'S', 'C', 25}, {'W', ' ', 46}, {'X', ' ', 80}, {'Y', ' ', 63}, {'Z', ' ', 20},
        {'Q', ' ', -1}, {'T', ' ', -1}, {'U', ' ', -1}, {'V', ' ', -1}, {'A', ' ', -1}, {'m', ' ', -1},
    };
    for (const auto& c : cases) {
        zefBankProdTransInfo info(3, 6);
        SetTexts(info, new MarkRecord(c.type, c.sub), 0);
        EXPECT_EQ(info.GetProductCode(), c.code) << c.type << c.sub;
        EXPECT_EQ(info.GetTransactionCode(), c.code);
    }
    zefBankProdTransInfo none(3, 6);
    EXPECT_EQ(none.GetProductCode(), -1);
}

TEST(BankProductWrapperRequest, FirstTextKeepsDigitsAndTheRecordIsOwned)
{
    zefBankProdWrapperRequest request;
    // Just the text at index 0 is filtered in this test: "12-34 a5" loses the dash, blank and
    // letter, while the text at index 3 keeps its dash.
    request.SetText(0, zpString("12-34 a5"));
    request.SetText(3, zpString("12-34"));
    EXPECT_EQ(Str(request.GetText(0)), "12345");
    EXPECT_EQ(Str(request.GetText(3)), "12-34");
    request.SetRecord(new MarkRecord('R', 'C'));
    // A second record takes the place of the first. The request owns what it is given, so the test
    // deletes neither.
    request.SetRecord(new MarkRecord('S', 'C'));
    EXPECT_EQ(request.GetRecord()->GetRecordType(), 'S');
    EXPECT_EQ(request.GetBankRecord(), request.GetRecord());
}

// ---- order-placement transaction ----

struct Order {
    zpError made{0};
    zefOrderPlacementRequest opr{made, 7, -250, zpString("PRODUCT"), zpString("Description"), nullptr, nullptr};
};

// Grouped kinds get format 7 and the others 6. The request goes in by address, so the caller
// should keep it alive until the last build. The texts array ends with this function, so the
// transaction cannot lean on the array itself.
zefOrderPlacementTransInfo MakeOrderInfo(uint32_t kind, const zefOrderPlacementRequest& opr)
{
    const zpString texts[8] = {zpString("123456789XX"), zpString("A2"), zpString("A3"), zpString("A4"),
                               zpString("A5"), zpString("NAME6"), zpString("NEVER7"), zpString("A8X")};
    return zefOrderPlacementTransInfo(kind, zefIsGroupedReturnKind(kind) ? 7 : 6, texts, &opr);
}

TEST(OrderPlacementTransaction, BodyWithoutShippingOrRegistration)
{
    Order order;
    order.opr.mOrderCode.Assign("OCX");
    order.opr.mText7.Assign("T7");
    order.opr.mText11.Assign("ELEVEN");
    zefOrderPlacementTransInfo info = MakeOrderInfo(12, order.opr);
    info.SetText9(zpString("NINE"));
    Sink out;
    ASSERT_TRUE(info.Write(zpError(0), *out).IsOK());
    // Several fields are cut: "123456789XX" to 9 characters, "A8X" to 2, "Description" to 10 and
    // "OCX" to 2. "ELEVEN" is missing because no extra amount was set. The 22 closing bars stand
    // for 12 shipping and 10 registration fields, all empty.
    const std::string body = "A2|A3|A4|A5|NAME6||MC|123456789|A8|NINE|7|-250|PRODUCT|1|Descriptio|21|OC|T7||||" +
                             std::string(22, '|') + kEnd;
    EXPECT_EQ(Str(info.GetBody()), body);
    const std::string header = "210|7|70|1|" + std::to_string(body.size() - 4) + "|0" + kEnd;
    EXPECT_EQ(Str(info.GetHeader()), header);
    // The body already ends with a record end, so the one added here closes an empty record after
    // it.
    EXPECT_EQ(out.Text(), header + body + kEnd);

    // Building again gives the same texts.
    ASSERT_TRUE(info.BuildRecords(zpError(0)).IsOK());
    // Building starts from empty texts; if it appended to the earlier result, the body would come
    // out doubled.
    EXPECT_EQ(Str(info.GetBody()), body);
    EXPECT_EQ(Str(info.GetHeader()), header);

    zefOrderPlacementTransInfo kind3 = MakeOrderInfo(3, order.opr);
    ASSERT_TRUE(kind3.BuildRecords(zpError(0)).IsOK());
    EXPECT_EQ(Str(kind3.GetHeader()).substr(0, 6), "210|6|");
}

TEST(OrderPlacementTransaction, AmountsJoinedDescriptionAndPhoneDigits)
{
    Order order;
    order.opr.mProductDescription.Assign(std::string(30, 'd'));
    order.opr.mText5.Assign("Z");
    // An extra amount of 0 is a real value and prints as "0", while a negative one leaves its
    // field empty. So 5, -1 and 0 give "5||0", followed by field 11.
    order.opr.mExtraAmount1 = 5;
    order.opr.mExtraAmount2 = -1;
    order.opr.mExtraAmount3 = 0;
    order.opr.mText11.Assign("ELEVEN");
    order.opr.SetClassID(4);
    zefOPRShippingInfo shipping;
    // The phone number stands before the mail address here but after it in the body, and is
    // reduced to digits: "(555) 123-4567" becomes "5551234567".
    const char* ship[12] = {"First", "M", "Last", "Ad1", "Ad2", "Ad3", "Ad4", "CA", "90210", "Ad5",
                            "(555) 123-4567", "ship@example.test"};
    for (int i = 0; i < 12; ++i)
        shipping.mTexts[i].Assign(ship[i]);
    zefOPRRegistrationInfo registration;
    const char* reg[10] = {"RFirst", "R", "RLast", "Street", "City", "NY", "10001", "reg@example.test",
                           "(555) 123-4567", "555.987.6543"};
    for (int i = 0; i < 10; ++i)
        registration.mTexts[i].Assign(reg[i]);
    order.opr.mShipping = &shipping;
    order.opr.mRegistration = &registration;
    zefOrderPlacementTransInfo info = MakeOrderInfo(3, order.opr);
    ASSERT_TRUE(info.BuildRecords(zpError(0)).IsOK());
    const std::string body = Str(info.GetBody());
    EXPECT_NE(body.find("|" + std::string(21, 'd') + "|4|"), std::string::npos) << body;
    EXPECT_NE(body.find("|5||0|ELEVEN|First|M|Last|Ad1|Ad2|Ad3|Ad4|CA|90210|Ad5|ship@example.test|5551234567|"
                        "RFirst|R|RLast|Street|City|NY|10001|reg@example.test|5551234567|5559876543" + kEnd),
              std::string::npos)
        << body;
    // Shipping and registration are locals declared after the order, so they are destroyed before
    // it. Clearing the pointers keeps the order from being left with dangling ones.
    order.opr.mShipping = nullptr;
    order.opr.mRegistration = nullptr;

    // Negative extra amounts leave 19 to 22 empty whatever field 11 holds.
    Order negative;
    negative.opr.mText11.Assign("ELEVEN");
    zefOrderPlacementTransInfo empty = MakeOrderInfo(3, negative.opr);
    ASSERT_TRUE(empty.BuildRecords(zpError(0)).IsOK());
    EXPECT_EQ(Str(empty.GetBody()).find("ELEVEN"), std::string::npos);
    EXPECT_NE(Str(empty.GetBody()).find("|21|||||||"), std::string::npos);
}

TEST(OrderPlacementTransaction, NameLimitFollowsTheLatestKindAndTextSevenNeverShows)
{
    Order order;
    const zpString texts[8] = {zpString(), zpString("A2"), zpString(), zpString(), zpString(),
                               zpString(std::string(200, 'n').c_str()), zpString("SEVEN"), zpString()};
    zefOrderPlacementTransInfo grouped(10, 7, texts, &order.opr);
    // The name is cut to 33 letters while a grouped kind was the last one created. Creating the
    // kind 1 transaction raises the limit for both, so the same object later gives 128.
    ASSERT_TRUE(grouped.BuildRecords(zpError(0)).IsOK());
    EXPECT_NE(Str(grouped.GetBody()).find("|" + std::string(33, 'n') + "||MC|"), std::string::npos);
    EXPECT_EQ(Str(grouped.GetBody()).find("SEVEN"), std::string::npos);
    zefOrderPlacementTransInfo other(1, 6, texts, &order.opr);
    EXPECT_EQ(zefOrderPlacementTransInfo::GetNameLimit(), 128);
    ASSERT_TRUE(grouped.BuildRecords(zpError(0)).IsOK());
    EXPECT_NE(Str(grouped.GetBody()).find("|" + std::string(128, 'n') + "||MC|"), std::string::npos);
}

}  // namespace
