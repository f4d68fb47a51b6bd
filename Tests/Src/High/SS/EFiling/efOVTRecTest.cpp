/*
 * Checks how e-file replies and form-set filing statuses are stored, by writing records to a
 * memory stream and reading the bytes back. Written turns a record into bytes and ReadBytes hands
 * bytes to a record's Read, so a test can compare, cut or alter the bytes in between. SampleReply
 * supplies a reply with code descriptions, rejects and a nested reply, and ExpectSame compares two
 * replies by fields and then by their stored bytes. The tests on damaged, too deeply nested or
 * differently versioned data expect an error code instead of a record.
 */
#include "Src/High/SS/EFiling/efOVTRec.h"

#include <gtest/gtest.h>

#include <vector>

#include "Src/High/SS/EFiling/efStaFS.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

namespace {

using Bytes = std::vector<uint8_t>;

zpString S(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// Returns the bytes that record.Write puts out. The code Write leaves must equal expect, so a test
// for a refused record passes the error code and ignores the bytes. A stream without a target or
// data gives an empty vector.
template <class Record>
Bytes Written(const Record& record, Error_t_t expect = 0)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    // Write gets an error object of its own, so the comparison with expect is not mixed with what
    // creating the stream reported.
    zpError e(0);
    record.Write(e, out);
    EXPECT_EQ(e.GetCode(), expect);
    out.Flush();
    const uint8_t* data = out.GetTarget() ? out.GetTarget()->GetData() : nullptr;
    return data ? Bytes(data, data + out.GetTarget()->GetLength()) : Bytes();
}

// Reads bytes into record with read(e, processor).
template <class ReadOne>
Error_t_t ReadBytes(Bytes bytes, ReadOne read)
{
    // The stream gets a pointer into the by-value parameter, which lives until the function
    // returns and so outlasts both the stream and the processor.
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zosStreamByteSwapper p(e, in, false);
    // The result is what the record's read reports in r; e serves only to set up the processor.
    zpError r(0);
    read(r, p);
    return r.GetCode();
}

zefOVTReply SampleReply()
{
    zefOVTReply r;
    zpError e(0);
    r.mReplyKind = zefOVTReply::kStatus;
    r.SetServerDate(S("20261229"));
    r.SetCardAuthorization(S("AUTH1"));
    r.SetOrderNumber(S("ORD7"));
    r.SetERO(S("ERO"));
    r.SetStateName(S("Ohio"));
    r.SetStateAbbreviation(S("OH"));
    zpDate d;
    d.Set(4, 15, 2026);
    r.SetAuthorityDate(d);
    r.SetPostmark(S("PM"));
    r.SetSSN(S("123456789"));
    r.SetFormSet(S("W2"));
    r.mReplyID = 42;
    r.SetDCN(S("DCN9"));
    r.SetCSMText(S("hello"));
    // The first description has 4 as its second number, which makes this reply an acceptance. The
    // later description with 1 does not change that.
    r.AddCodeDescription(e, 7, 4, S("accepted"));
    r.AddCodeDescription(e, 8, 1, S("note"));
    r.AddReject(e, S("E1"), S("F1"), S("1"), S("FLD"), S("W-2"), S("Box 1"), S("bad"), S("fix"), S("PF"), S("PFo"),
                S("7"), S("2"));
    r.AddReject(e, S("E2"), S(""), S(""), S(""), S(""), S(""), S("worse"), S(""), S(""), S(""), S("0"), S("1"));
    // The count is set by hand and has to match the two AddReject calls, because Write goes by the
    // count and not by the length of the list.
    r.SetRejectCount(2);
    r.SetReplyCount(1);
    // The nested reply is handed over to r and is not deleted here.
    auto* nested = new zefOVTReply();
    nested->SetSSN(S("987654321"));
    nested->AddCodeDescription(e, 1, 1, S("inner"));
    r.AddNestedReply(e, nested);
    EXPECT_TRUE(e.IsOK());
    return r;
}

// The final byte comparison covers the stored parts that are not compared by name, such as rejects
// and nested replies. A member that Write does not put out needs a check of its own, as mTaxYear
// gets in the copy test.
void ExpectSame(const zefOVTReply& a, const zefOVTReply& b)
{
    EXPECT_EQ(a.mReplyKind, b.mReplyKind);
    EXPECT_EQ(a.GetServerDate(), b.GetServerDate());
    EXPECT_EQ(a.GetStateName(), b.GetStateName());
    EXPECT_EQ(a.GetPostmark(), b.GetPostmark());
    EXPECT_EQ(a.GetAuthorityDate().GetJulianDay(), b.GetAuthorityDate().GetJulianDay());
    EXPECT_EQ(a.GetSSN(), b.GetSSN());
    EXPECT_EQ(a.GetDCN(), b.GetDCN());
    EXPECT_EQ(a.mReplyID, b.mReplyID);
    EXPECT_EQ(a.GetRejectCount(), b.GetRejectCount());
    EXPECT_EQ(a.GetReplyCount(), b.GetReplyCount());
    EXPECT_EQ(Written(a), Written(b));
}

// Numbers are stored high byte first. A text is a two-byte count that includes the NUL, then the
// characters and the NUL: "abc" gives 0, 4, 'a', 'b', 'c', 0. An empty text is the count 0 with no
// NUL, so the empty description takes 2 + 2 + 2 = 6 bytes.
TEST(OvtRecordTest, CountedTextsAreCountPlusOneThenTextAndNul)
{
    zefOVTReplyCodeDesc empty(0, 0, S(""));
    EXPECT_EQ(Written(empty), (Bytes{0, 0, 0, 0, 0, 0}));
    // 0x10004 does not fit in two bytes; its low half, 0x0004, is what reaches the record.
    zefOVTReplyCodeDesc abc(1, 0x10004, S("abc"));
    EXPECT_EQ(Written(abc), (Bytes{0, 1, 0, 4, 0, 4, 'a', 'b', 'c', 0}));
}

// Read is told the record version as its last argument, since the reply's bytes begin with the
// kind and not with a version.
TEST(OvtRecordTest, ReplyWrittenAndReadBackEqualsTheOriginal)
{
    const zefOVTReply original = SampleReply();
    const Bytes bytes = Written(original);
    zefOVTReply back;
    ASSERT_EQ(ReadBytes(bytes, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p, 6); }), 0);
    ExpectSame(original, back);
    ASSERT_NE(back.GetRejects(), nullptr);
    EXPECT_EQ(back.GetRejects()->GetAt(0)->mProgramFieldOccurrence, S("7"));
    ASSERT_NE(back.GetNestedReplies(), nullptr);
    EXPECT_EQ(back.GetNestedReplies()->GetAt(0)->GetSSN(), S("987654321"));
    EXPECT_EQ(back.mTaxYear, 0);
    EXPECT_TRUE(back.IsAcceptance());

    // Lists that were never filled come back as null pointers, not as empty lists, so callers must
    // test the pointer before they use a list.
    zefOVTReply bare;
    zefOVTReply bareBack;
    ASSERT_EQ(ReadBytes(Written(bare), [&](zpError& e, zosStreamProcessor& p) { bareBack.Read(e, p, 6); }), 0);
    EXPECT_EQ(bareBack.GetCodeDescriptions(), nullptr);
    EXPECT_EQ(bareBack.GetRejects(), nullptr);
    EXPECT_EQ(bareBack.GetNestedReplies(), nullptr);
}

TEST(OvtRecordTest, VersionFiveRecordReadsWithoutStateFieldsAndPostmark)
{
    zefOVTReply r;
    r.SetServerDate(S("d"));
    r.SetSSN(S("111"));
    r.SetDCN(S("X"));
    Bytes v6 = Written(r);
    // The kind and four texts take 12 bytes; the three empty texts of version 6 the next 6.
    Bytes v5(v6.begin(), v6.begin() + 12);
    // The first 12 bytes are the kind (2), "d" with its count and NUL (4) and three empty texts
    // (6). Skipping bytes 12 to 17 drops three empty texts of 2 bytes each, which gives the older
    // layout.
    v5.insert(v5.end(), v6.begin() + 18, v6.end());
    zefOVTReply back;
    ASSERT_EQ(ReadBytes(v5, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p, 5); }), 0);
    EXPECT_TRUE(back.GetStateName().IsEmpty());
    EXPECT_TRUE(back.GetPostmark().IsEmpty());
    EXPECT_EQ(back.GetSSN(), S("111"));
    EXPECT_EQ(back.GetDCN(), S("X"));
    EXPECT_EQ(Written(back), v6);
}

// The sample's count stays 2 when a third reject is added, so two are stored. A count of 4 with
// three rejects in the list asks for one that does not exist, and Write reports error 3.
TEST(OvtRecordTest, RejectCountDecidesHowManyRejectsAreStored)
{
    zefOVTReply r = SampleReply();
    zpError e(0);
    r.AddReject(e, S("E3"), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S(""));
    ASSERT_EQ(r.GetRejects()->GetCount(), 3);
    zefOVTReply back;
    ASSERT_EQ(ReadBytes(Written(r), [&](zpError& er, zosStreamProcessor& p) { back.Read(er, p, 6); }), 0);
    EXPECT_EQ(back.GetRejects()->GetCount(), 2);

    r.SetRejectCount(4);
    Written(r, 3);
}

TEST(OvtRecordTest, CopiesAreDeepAndEmptyListsAreNotCopied)
{
    zefOVTReply original = SampleReply();
    original.mTaxYear = 26;
    zefOVTReply copy(original);
    EXPECT_EQ(copy.mTaxYear, 26);
    ExpectSame(original, copy);
    EXPECT_NE(copy.GetRejects(), original.GetRejects());
    EXPECT_NE(copy.GetNestedReplies()->GetAt(0), original.GetNestedReplies()->GetAt(0));

    zefOVTReply assigned;
    zpError e(0);
    // The entry put in before the assignment must be gone afterwards: the count is the 2 of the
    // original, not 3.
    assigned.AddCodeDescription(e, 99, 1, S("old"));
    assigned = original;
    ExpectSame(original, assigned);
    EXPECT_EQ(assigned.GetCodeDescriptions()->GetCount(), 2);

    zefOVTReply emptied;
    emptied.AddCodeDescription(e, 1, 4, S("x"));
    // Clearing keeps the list object, now empty, while a copy of such a reply gets no list at all.
    emptied.ClearCodeDescriptions();
    ASSERT_NE(emptied.GetCodeDescriptions(), nullptr);
    EXPECT_FALSE(emptied.IsAcceptance());
    zefOVTReply copyOfEmptied(emptied);
    EXPECT_EQ(copyOfEmptied.GetCodeDescriptions(), nullptr);
}

TEST(OvtRecordTest, AcceptanceLooksAtTheFirstCodeAndAnEmptySsnMatchesAll)
{
    zefOVTReply r;
    EXPECT_FALSE(r.IsAcceptance());
    EXPECT_EQ(r.mReplyKind, zefOVTReply::kNoKind);
    zpError e(0);
    r.AddCodeDescription(e, 1, 1, S("a"));
    r.AddCodeDescription(e, 2, 4, S("b"));
    EXPECT_FALSE(r.IsAcceptance());
    // A reply without an SSN matches whatever number is asked for. Once one is set the whole text
    // must agree, so "123" does not match "1234".
    EXPECT_TRUE(r.MatchesSSN(S("anything")));
    r.SetSSN(S("123"));
    EXPECT_TRUE(r.MatchesSSN(S("123")));
    EXPECT_FALSE(r.MatchesSSN(S("1234")));
}

TEST(OvtRecordTest, DamagedReplyRecordsAreCodedErrors)
{
    const Bytes good = Written(SampleReply());
    // Every cut of a good record fails, never reads past the bytes.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Bytes part(good.begin(), good.begin() + cut);
        zefOVTReply back;
        EXPECT_NE(ReadBytes(part, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p, 6); }), 0) << cut;
    }
    // A text count far larger than the bytes left.
    Bytes big = {0, 5, 0xFF, 0xFF, 'a'};
    // After the kind, 0xFF 0xFF claims 65535 bytes of text while one byte is left, which is error
    // 120.
    zefOVTReply back;
    EXPECT_EQ(ReadBytes(big, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p, 6); }), 120);
    // Month 13 is refused by the date.
    zefOVTReply r;
    Bytes month = Written(r);
    // Index 17 is reached past the kind (2 bytes) and seven empty texts (14 bytes), plus one for
    // the low byte of the month.
    month[2 + 2 * 7 + 1] = 13;
    zefOVTReply back2;
    EXPECT_NE(ReadBytes(month, [&](zpError& e, zosStreamProcessor& p) { back2.Read(e, p, 6); }), 0);
    // A text block without a NUL ends with the block.
    Bytes noNul = Written(r);
    // Index 3 is the low byte of the first text's count. Count 2 with just 'h' and 'i' leaves no
    // room for a NUL, and the text still reads as "hi".
    noNul[3] = 2;
    noNul.insert(noNul.begin() + 4, {'h', 'i'});
    zefOVTReply back3;
    ASSERT_EQ(ReadBytes(noNul, [&](zpError& e, zosStreamProcessor& p) { back3.Read(e, p, 6); }), 0);
    EXPECT_EQ(back3.GetServerDate(), S("hi"));
}

TEST(OvtRecordTest, DeeplyNestedRepliesAreRefused)
{
    zefOVTReply r;
    zefOVTReply* inner = &r;
    zpError e(0);
    // Each new reply goes into the one before it, so r heads a chain of kMaxNesting + 2 levels.
    // Writing it is refused with error 120.
    for (int i = 0; i < zefOVTReply::kMaxNesting + 2; ++i) {
        auto* next = new zefOVTReply();
        inner->AddNestedReply(e, next);
        inner = next;
    }
    Written(r, 120);
}

TEST(FormSetFilingStatusTest, DefaultRecordIs22BytesAndReadsBack)
{
    zefFSTStatus status;
    const Bytes bytes = Written(status);
    EXPECT_EQ(bytes.size(), 22u);
    zefFSTStatus back;
    ASSERT_EQ(ReadBytes(bytes, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p); }), 0);
    EXPECT_EQ(back.GetStatus(), 0u);
    EXPECT_EQ(back.GetAcceptedDate().GetJulianDay(), 0u);
    EXPECT_TRUE(back.GetName().IsEmpty());
}

TEST(FormSetFilingStatusTest, FieldsAndReservedTextSurviveAndOtherVersionsAreRefused)
{
    zefFSTStatus status(S("W2"), zefFSTStatus::kAccepted);
    status.SetDCN(S("12345"));
    status.SetAcceptedDate(zpDate(2461000));
    status.SetReservedText(S("keep"));
    status.SetClassID(21);
    status.SetBalanceDueVendor(-2);
    status.SetConvenienceFee(1995);
    const Bytes bytes = Written(status);
    zefFSTStatus back;
    ASSERT_EQ(ReadBytes(bytes, [&](zpError& e, zosStreamProcessor& p) { back.Read(e, p); }), 0);
    EXPECT_EQ(back.GetName(), S("W2"));
    EXPECT_EQ(back.GetStatus(), 2u);
    EXPECT_EQ(back.GetReservedText(), S("keep"));
    EXPECT_EQ(back.mBalanceDueVendor, -2);
    EXPECT_EQ(Written(back), bytes);

    for (uint8_t version : {3, 5}) {
        // The version stands in the first two bytes, so changing index 1 turns a good record into
        // one of version 3 or 5. Both give error 523.
        Bytes other = bytes;
        other[1] = version;
        zefFSTStatus refused;
        EXPECT_EQ(ReadBytes(other, [&](zpError& e, zosStreamProcessor& p) { refused.Read(e, p); }), 523);
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        zefFSTStatus part;
        EXPECT_NE(ReadBytes(Bytes(bytes.begin(), bytes.begin() + cut),
                            [&](zpError& e, zosStreamProcessor& p) { part.Read(e, p); }),
                  0)
            << cut;
    }
}

} // namespace
