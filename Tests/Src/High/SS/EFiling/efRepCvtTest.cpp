/*
 * Checks that server replies become e-file reply records, one at a time through zefReplyConverter
 * and as whole files through zOVTStatusParser. Parsed makes a typed reply from a sample text, and
 * Convert then returns a new record that the caller has to delete, or null with an error code.
 * StatusFileTest writes a reply set to a temporary file, parses it and keeps the parser alive
 * while the test looks at the returned list. A failure inside a file leaves the records converted
 * before it in that list.
 */
#include "Src/High/SS/EFiling/efRepCvt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/EFiling/zOVTStatusParser.h"
#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/SS/EFiling/ovtReplyText.h"

namespace {

using namespace ovttest;

// Reads a sample text into a reply of the given type. The one-character kind in front is taken off
// the buffer first, because Parse continues behind it. The buffer is given the address of s, so s
// has to stay alive until Parse is done.
template <class Reply>
std::unique_ptr<Reply> Parsed(const std::string& text)
{
    zpString s;
    s.Assign(text.c_str(), text.size());
    zefOVTBuf buf(&s);
    auto reply = std::make_unique<Reply>();
    uint16_t status = 0;
    char kind = 0;
    buf.Read(&kind, 1, &status);
    EXPECT_TRUE(reply->Parse(&buf, &status)) << status;
    return reply;
}

TEST(ReplyConverterTest, StatusReplyWithTwoRejects)
{
    auto reply = Parsed<zovtStatusReply>(StatusReplyText(2, "OVT_V12.01"));
    zpError e(0);
    std::unique_ptr<zefOVTReply> record(zefReplyConverter().Convert(e, reply.get()));
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mReplyKind, zefOVTReply::kStatus);
    EXPECT_EQ(record->GetRejectCount(), 2);
    ASSERT_NE(record->GetRejects(), nullptr);
    ASSERT_EQ(record->GetRejects()->GetCount(), 2);
    const zefOVTReject* j = record->GetRejects()->GetAt(0);
    EXPECT_EQ(j->mProgramFieldOccurrence, "2");
    EXPECT_EQ(j->mTaxDevType, "3");
    EXPECT_EQ(j->GetSolution(), "Fix\nit");
    // The error id keeps its fixed width: 4 characters and 16 blanks make 20.
    EXPECT_EQ(j->mErrorID, ("E100" + std::string(16, ' ')).c_str());
    EXPECT_EQ(record->GetFormSet(), "US1040");
    EXPECT_EQ(record->GetDCN(), "DCN00000000001");
    EXPECT_EQ(record->GetSSN(), "123456789");
    EXPECT_EQ(record->GetStateAbbreviation(), "CA");
    EXPECT_EQ(record->GetAuthorityDate().GetDay(), 15);
    ASSERT_NE(record->GetCodeDescriptions(), nullptr);
    EXPECT_EQ(record->GetCodeDescriptions()->GetAt(0)->mReplyString, "Accepted");
}

// A fixed field that begins with a blank counts as empty even when text follows, so " 123" and "
// x" give empty texts. The occurrence number 7 becomes the text "7".
TEST(ReplyConverterTest, BlankFixedFieldsAndOccurrenceText)
{
    zovtStatusReply reply;
    reply.SetStateName("   ");
    reply.SetDCNDLN(" 123");
    reply.SetERO(" x");
    auto* info = new zovtTaxAuthInfo("F1", "1", "E1");
    info->SetVelanorFieldOccurrence(7);
    zpError e(0);
    zefOVTReply record;
    ASSERT_TRUE(zefReplyConverter().AddRejectFromTaxAuthInfo(info, &record).IsOK());
    EXPECT_EQ(record.GetRejects()->GetAt(0)->mProgramFieldOccurrence, "7");
    // The converter does not take over the info, so the test deletes it; the record's reject was
    // checked before that.
    delete info;
    std::unique_ptr<zefOVTReply> converted(zefReplyConverter().Convert(e, &reply));
    ASSERT_TRUE(converted) << e.GetCode();
    EXPECT_TRUE(converted->GetStateName().IsEmpty());
    EXPECT_TRUE(converted->GetDCN().IsEmpty());
    EXPECT_TRUE(converted->GetERO().IsEmpty());
    EXPECT_EQ(zefReplyConverter().AddRejectFromTaxAuthInfo(nullptr, &record).GetCode(), 6);
}

TEST(ReplyConverterTest, BankProductReplyAndCSMReply)
{
    auto bank = Parsed<zovtBankProductReply>(BankProductReplyText(1));
    zpError e(0);
    // A bank product reply has no matching record: the result is null with error 4, the same code
    // as for a null reply.
    EXPECT_EQ(zefReplyConverter().Convert(e, bank.get()), nullptr);
    EXPECT_EQ(e.GetCode(), 4);
    zpError none(0);
    EXPECT_EQ(zefReplyConverter().Convert(none, nullptr), nullptr);
    EXPECT_EQ(none.GetCode(), 4);

    auto csm = Parsed<zovtCSMReply>(CSMReplyText(0));
    zpError c(0);
    std::unique_ptr<zefOVTReply> record(zefReplyConverter().Convert(c, csm.get()));
    ASSERT_TRUE(record) << c.GetCode();
    EXPECT_EQ(record->mReplyKind, zefOVTReply::kCSM);
    EXPECT_EQ(record->GetCSMText(), "Office closed Friday");
    EXPECT_EQ(record->GetAuthorityDate().GetMonth(), 1);
    EXPECT_EQ(record->GetAuthorityDate().GetDay(), 2);
}

// Parse returns a reference to a list, so the parser is held in the fixture and not in ParseFile,
// where it would be destroyed on return.
class StatusFileTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(mName.c_str()); }
    zpArrayList& ParseFile(const std::string& content, zpError& e)
    {
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the parser opens it.
        std::ofstream(mName, std::ios::binary) << content;
        zpError made(0);
        zosPath path(made, fvplatform::ToFrameworkPath(mName).c_str());
        mParser = std::make_unique<zOVTStatusParser>(made, path);
        return mParser->Parse(e);
    }
    // One file per test and process: ctest runs the tests of this fixture side by side.
    std::string mName = ::testing::TempDir() + "ovt-status-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                        std::to_string(::getpid()) + ".txt";
    std::unique_ptr<zOVTStatusParser> mParser;
};

TEST_F(StatusFileTest, ContingencyModeMarksEveryRecord)
{
    const std::string replies = StatusReplyText(0, "OVT_V12.01") + CSMReplyText(0);
    zpError e(0);
    zpArrayList& list = ParseFile(ReplySetText("2", "NO", "2", "7", "YES", replies), e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_EQ(list.GetCount(), 2);
    // The item is cast to zpBase first and from there to the record, which lets the compiler apply
    // the offset between the two types.
    EXPECT_EQ(static_cast<zefOVTReply*>(static_cast<zpBase*>(list.GetAt(0)))->mContingencyFlag, 1);
    EXPECT_EQ(static_cast<zefOVTReply*>(static_cast<zpBase*>(list.GetAt(1)))->mReplyKind, zefOVTReply::kCSM);
}

TEST_F(StatusFileTest, DamagedHeaderAndMissingFile)
{
    zpError e(0);
    // The last header field lacks its closing bracket, which gives error 120 and no records. A
    // file that does not exist, tested below, is no error and just gives an empty list.
    zpArrayList& list = ParseFile("[1][NO][1][7][NO" + StatusReplyText(0, "OVT_V12.01"), e);
    EXPECT_EQ(e.GetCode(), 120);
    EXPECT_EQ(list.GetCount(), 0);

    zpError made(0);
    zosPath missing(made, fvplatform::ToFrameworkPath(mName + ".none").c_str());
    zOVTStatusParser parser(made, missing);
    zpError m(0);
    EXPECT_EQ(parser.Parse(m).GetCount(), 0);
    EXPECT_TRUE(m.IsOK());
}

TEST_F(StatusFileTest, BadAuthorityDateKeepsTheRecordsBefore)
{
    std::string bad = StatusReplyText(0, "OVT_V12.01");
    const size_t at = bad.find("01/15/2026");
    ASSERT_NE(at, std::string::npos);
    // Month 13 makes the date invalid. The CSM reply stands before the bad one in the file, so
    // exactly one record remains in the list.
    bad.replace(at, 2, "13");
    zpError e(0);
    zpArrayList& list = ParseFile(ReplySetText("2", "NO", "2", "7", "NO", CSMReplyText(0) + bad), e);
    EXPECT_TRUE(e.IsError());
    EXPECT_EQ(list.GetCount(), 1);
}

} // namespace
