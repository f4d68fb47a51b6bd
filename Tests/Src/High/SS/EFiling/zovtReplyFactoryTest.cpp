/*
 * Feeds hand-built reply-set texts through the factory's reader, checks the header values and the
 * reply chain that come out, and writes sets back to compare them byte for byte. Read() fills a
 * ReadResult, which keeps the factory next to the chain because the factory that read a set also
 * holds its header values and writes them out again. The last test goes the other way and makes a
 * reply from a request. Chains are released through DeleteReplies, either by ReadResult or by the
 * test itself.
 */
#include "Src/High/SS/EFiling/zovtReplyFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zovtRequest.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Tests/Src/High/SS/EFiling/ovtReplyText.h"
#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"

namespace {

using namespace ovttest;

// Owns the chain it holds. A copy would carry the same pointer and free the chain a second time,
// so results are passed by reference. After a read that returned nothing, the destructor hands
// DeleteReplies a null pointer.
struct ReadResult {
    zovtReply* first = nullptr;
    uint16_t status = 0;
    zovtReplyFactory factory;
    ~ReadResult() { zovtReplyFactory::DeleteReplies(first); }
    int Count() const
    {
        int n = 0;
        for (zovtReply* r = first; r; r = r->GetNext())
            ++n;
        return n;
    }
};

// The string and the buffer end with this function while the tests go on using the chain, so the
// replies must not depend on either of them.
void Read(const std::string& text, ReadResult& out)
{
    zpString s;
    s.Assign(text.c_str(), text.size());
    zefOVTBuf buf(&s);
    out.first = out.factory.ReadReplySet(&buf, &out.status);
}

const std::string kTwo = StatusReplyText(1, "OVT_V12.01") + CSMReplyText(1);

TEST(OvtReplySetTest, ReadsTheHeaderAndTheChain)
{
    ReadResult r;
    // The five header parts are total reply count, more replies left, reply count, CSN and
    // contingency mode. The total (12) is only reported; the reply count (2) decides how many
    // replies are read.
    Read(ReplySetText("12", "NO", "2", "345", "YES", kTwo), r);
    ASSERT_EQ(r.Count(), 2) << r.status;
    EXPECT_EQ(r.first->GetReplyKind(), 0);
    EXPECT_EQ(r.first->GetNext()->GetReplyKind(), 1);
    EXPECT_EQ(r.factory.GetTotalReplyCount(), 12);
    EXPECT_EQ(r.factory.GetCSN(), 345);
    // Room for three characters and the terminator. Both text getters below fill this one buffer,
    // so each result is compared before the next call overwrites it.
    char text[4];
    EXPECT_EQ(r.factory.GetMoreRepliesLeft(), 0);
    EXPECT_STREQ(r.factory.GetMoreRepliesLeftText(text), "NO");
    EXPECT_EQ(r.factory.GetFileBasedContingencyMode(), 1);
    EXPECT_STREQ(r.factory.GetFileBasedContingencyModeText(text), "YES");
}

// Only the exact text NO gives flag 0; lower case, an empty part and unknown words all give 1. The
// text is kept as it came but cut to three characters, so MAYBE reads back as MAY.
TEST(OvtReplySetTest, YesNoValues)
{
    const struct {
        const char* value;
        const char* text;
        uint16_t flag;
    } cases[] = {{"NO", "NO", 0}, {"YES", "YES", 1}, {"no", "no", 1}, {"", "", 1}, {"MAYBE", "MAY", 1}};
    for (const auto& c : cases) {
        ReadResult r;
        Read(ReplySetText("1", c.value, "0", "1", "NO", ""), r);
        char text[4];
        EXPECT_EQ(r.factory.GetMoreRepliesLeft(), c.flag) << c.value;
        EXPECT_STREQ(r.factory.GetMoreRepliesLeftText(text), c.text);
    }
}

// A null chain alone does not mean failure. Zero, negative and unfulfilled counts leave status 0,
// and only the unknown kind gives 2. With three announced and two present, the two good replies
// are dropped too, not returned as a partial set.
TEST(OvtReplySetTest, CountsThatReturnNone)
{
    const struct {
        std::string count;
        std::string replies;
        uint16_t status;
    } cases[] = {
        {"0", kTwo, 0},                                // none even when replies follow
        {"-1", kTwo, 0},
        {"3", kTwo, 0},                                // announced three, two present
        {"99", StatusReplyText(1, "OVT_V12.01"), 0},   // a count far beyond the text
        {"999999999", "", 0},
        {"1", "3|", 2},                                // kind 3
    };
    for (const auto& c : cases) {
        ReadResult r;
        Read(ReplySetText("1", "NO", c.count, "1", "NO", c.replies), r);
        EXPECT_EQ(r.first, nullptr) << c.count;
        EXPECT_EQ(r.status, c.status) << c.count;
    }
}

TEST(OvtReplySetTest, ALetterKindReadsAsAStatusReply)
{
    std::string reply = StatusReplyText(0, "OVT_V12.01");
    // The first character of a reply is its kind. A letter there counts as 0, so the rest parses
    // as a status reply, whereas the digit 3 is rejected in the test above.
    reply[0] = 'x';
    ReadResult r;
    Read(ReplySetText("1", "NO", "1", "1", "NO", reply), r);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.first->GetReplyKind(), 0);
}

TEST(OvtReplySetTest, HeaderPartLimits)
{
    std::string nine(9, '1');
    std::string ten(10, '1');
    // One part at a time is made too long while the other four stay valid, so a status of 4 can be
    // put down to that part. For part 2 the nine ones are a reply count of 111111111 with no
    // replies behind it, which still ends with status 0.
    for (int part = 0; part < 5; ++part) {
        std::string values[5] = {"1", "NO", "0", "1", "NO"};
        values[part] = nine;
        ReadResult r;
        Read(ReplySetText(values[0], values[1], values[2], values[3], values[4], ""), r);
        // Reply Count holds nine characters, the others eight.
        EXPECT_EQ(r.status, part == 2 ? 0 : 4) << part;
        values[part] = ten;
        ReadResult r10;
        Read(ReplySetText(values[0], values[1], values[2], values[3], values[4], ""), r10);
        EXPECT_EQ(r10.status, 4) << part;
    }
    // A part without its opening bracket gives 6, while text that ends inside a part gives 4.
    ReadResult noBracket;
    Read("12][NO]", noBracket);
    EXPECT_EQ(noBracket.status, 6);
    ReadResult cut;
    Read("[12][N", cut);
    EXPECT_EQ(cut.status, 4);
    zovtReplyFactory factory;
    uint16_t status = 0;
    EXPECT_EQ(factory.ReadReplySet(nullptr, &status), nullptr);
    EXPECT_EQ(status, 3);
}

TEST(OvtReplySetTest, DamagedReplyInsideASetFreesTheChain)
{
    std::string damaged = StatusReplyText(1, "OVT_V12.01");
    size_t at = damaged.find("0008Accepted");
    // With npos the replace below would throw, so the test stops here if the helper's text no
    // longer contains this field.
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, 4, "9999");
    ReadResult r;
    // The field is a four-digit length followed by its text. It now claims 9999 characters, but
    // the set ends ten characters after the length. The first reply is intact and already read by
    // then, yet the caller must get no chain at all.
    Read(ReplySetText("2", "NO", "2", "1", "NO", StatusReplyText(0, "OVT_V12.01") + damaged.substr(0, at + 14)), r);
    EXPECT_EQ(r.first, nullptr);
    EXPECT_EQ(r.status, 4);
}

TEST(OvtReplySetTest, WritesWhatItReads)
{
    std::string set = ReplySetText("12", "NO", "2", "345", "YES", kTwo);
    ReadResult r;
    Read(set, r);
    ASSERT_EQ(r.Count(), 2);
    SinkIO sink;
    uint16_t status = 0;
    ASSERT_TRUE(r.factory.WriteReplySet(&sink, r.first, false, false, &status));
    EXPECT_EQ(sink.mText, set);
    EXPECT_EQ(r.factory.GetReplySetLength(r.first, false, &status), set.size());

    SinkIO withLines;
    ASSERT_TRUE(r.factory.WriteReplySet(&withLines, r.first, true, false, &status));
    // The first flag puts the two header lines and a blank line in front of the set.
    // Content-length counts the set only, not these lines.
    EXPECT_EQ(withLines.mText,
              "Content-type: text/plain\r\nContent-length: " + std::to_string(set.size()) + "\r\n\r\n" + set);

    SinkIO labelled;
    ASSERT_TRUE(r.factory.WriteReplySet(&labelled, r.first, true, true, &status));
    size_t body = labelled.mText.find("\r\n\r\n") + 4;
    EXPECT_EQ(labelled.mText.substr(body, 24), "\nTotal Reply Count: [12]");
    // The length's digits start at offset 42: 26 characters for the first line with its line end,
    // plus 16 for "Content-length: ". With labels on, the number must cover the labels as well.
    EXPECT_EQ(std::to_string(labelled.mText.size() - body),
              labelled.mText.substr(42, labelled.mText.find("\r\n", 42) - 42));
    EXPECT_NE(labelled.mText.find("\nFile Based Contigency Mode (Yes/No): [YES]"), std::string::npos);

    // This sink refuses the very first write, which is reported as 5; a null chain is reported as
    // 3.
    SinkIO failing(0);
    EXPECT_FALSE(r.factory.WriteReplySet(&failing, r.first, false, false, &status));
    EXPECT_EQ(status, 5);
    EXPECT_FALSE(r.factory.WriteReplySet(&sink, nullptr, false, false, &status));
    EXPECT_EQ(status, 3);
}

TEST(OvtReplySetTest, GoldenSetsPerLayout)
{
    // Each layout's set as that server version writes it, read back through the newest reader
    // only for the newest; the older ones are compared byte for byte as written.
    for (const char* version : {"OVT_V05.01", "OVT_V06.07", "OVT_V07.08", "OVT_V12.01"}) {
        ReadResult r;
        Read(ReplySetText("1", "NO", "1", "7", "NO", StatusReplyText(2, "OVT_V12.01")), r);
        ASSERT_EQ(r.Count(), 1);
        // The reply and its extended records hold their version settings separately, so the loop
        // below repeats them for each record. The set header has the same form in all four
        // layouts.
        r.first->SetVersionAware(1);
        r.first->SetVersionText(version);
        for (zovtExtendedInfo* e = r.first->GetExtendedInfo(); e; e = e->GetNext()) {
            e->SetVersionAware(1);
            e->SetVersionText(version);
        }
        SinkIO sink;
        uint16_t status = 0;
        ASSERT_TRUE(r.factory.WriteReplySet(&sink, r.first, false, false, &status));
        EXPECT_EQ(sink.mText, ReplySetText("1", "NO", "1", "7", "NO", StatusReplyText(2, version))) << version;
        EXPECT_EQ(r.factory.GetReplySetLength(r.first, false, &status), sink.mText.size());
    }
}

TEST(OvtReplySetTest, CreateReplyForRequest)
{
    uint16_t status = 0;
    // The reply takes over the request's type and its filing period as tax year, and the ERO
    // padded with blanks to 22 characters.
    zovtProCSMRequest csm("E1", 5);
    csm.SetFilingPeriod(26);
    zovtReply* reply = zovtReplyFactory::CreateReplyForRequest(&csm, &status);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->GetReplyKind(), 1);
    char ero[23];
    EXPECT_STREQ(reply->GetERO(ero), ("E1" + std::string(20, ' ')).c_str());
    EXPECT_EQ(reply->GetRequestType(), 4);
    EXPECT_EQ(reply->GetTaxYear(), 26);
    zovtReplyFactory::DeleteReplies(reply);
    // DeleteReplies takes the pointer by reference and clears it.
    EXPECT_EQ(reply, nullptr);

    // The two bank product requests give kind 2 and the others here kind 0. The filer becomes the
    // SSN, padded to nine characters; a request without a filer, such as the tracking number one,
    // leaves nine blanks.
    const struct {
        std::shared_ptr<zovtRequest> request;
        uint16_t kind;
        const char* ssn;
    } cases[] = {
        {std::make_shared<zovtPerStatusRequest>("F1", 5, "00000", 9, 0), 0, "F1       "},
        {std::make_shared<zovtProStatusRequest>("E1", "F2", 5, 9), 0, "F2       "},
        {std::make_shared<zovtProReAckRequest>("E1", "F3", "AG", "DP", 5, 9), 0, "F3       "},
        {std::make_shared<zovtProNewBankProductStatusRequest>("E1", 5), 2, "         "},
        {std::make_shared<zovtProBankProductStatusRequest>("E1", "F4", 5, 9), 2, "F4       "},
        {std::make_shared<zovtPerTrackingNumberRequest>("T", 5, 9), 0, "         "},
    };
    for (const auto& c : cases) {
        zovtReply* made = zovtReplyFactory::CreateReplyForRequest(c.request.get(), &status);
        ASSERT_NE(made, nullptr);
        char ssn[10];
        EXPECT_EQ(made->GetReplyKind(), c.kind);
        EXPECT_STREQ(made->GetSSN(ssn), c.ssn);
        zovtReplyFactory::DeleteReplies(made);
    }
}

} // namespace
