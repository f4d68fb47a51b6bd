/*
 * Parses single replies from text, writes them back and measures them, in the plain, the labelled
 * and the older version layouts. Parsed() makes a reply of the class a test names and Written()
 * renders one; since Written also holds the output against GetLength, tests that write through it
 * check the length as well. The other tests cover the copy constructor, the pieces of the reply
 * string, the date text and the failure codes.
 */
#include "Src/High/SS/EFiling/zovtReply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Tests/Src/High/SS/EFiling/ovtReplyText.h"
#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"

namespace {

using namespace ovttest;

std::string Written(zovtReply& reply, bool labels)
{
    SinkIO sink;
    uint16_t status = 0;
    // These are EXPECT checks because the ASSERT forms return without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(reply.Write(&sink, labels, &status)) << status;
    EXPECT_EQ(reply.GetLength(&status, labels), sink.mText.size());
    return sink.mText;
}

// The caller picks the class, so the kind in the text is not looked at. Returns null when Parse
// fails and leaves the reason in status, which is reset first so that no code from an earlier call
// remains.
template <class Reply>
std::unique_ptr<Reply> Parsed(const std::string& text, uint16_t& status)
{
    zpString s;
    s.Assign(text.c_str(), text.size());
    zefOVTBuf buf(&s);
    auto reply = std::make_unique<Reply>();
    status = 0;
    char kind = 0;
    // Parse starts after the kind character. Left in the buffer, it would be taken for the start
    // of the first field.
    buf.Read(&kind, 1, &status);
    if (!reply->Parse(&buf, &status))
        return nullptr;
    return reply;
}

TEST(OvtReplyTest, ReadsTheRecordsOfItsKindAndWritesTheSameBytes)
{
    uint16_t status = 0;
    std::string bank = BankProductReplyText(2);
    auto b = Parsed<zovtBankProductReply>(bank, status);
    ASSERT_TRUE(b) << status;
    ASSERT_EQ(b->GetExtendedInfoCount(), 2);
    // The reply class decides the kind of its extended records: 1 under a bank product reply, 0
    // under a status reply.
    EXPECT_EQ(b->GetExtendedInfo()->GetInfoKind(), 1);
    EXPECT_EQ(b->GetExtendedInfo()->GetNext()->GetInfoKind(), 1);
    EXPECT_EQ(b->GetExtendedInfo()->GetTaxYear(), 26);
    EXPECT_EQ(Written(*b, false), bank);

    std::string csm = CSMReplyText(0);
    auto c = Parsed<zovtCSMReply>(csm, status);
    ASSERT_TRUE(c) << status;
    std::unique_ptr<char[]> text;
    ASSERT_TRUE(c->GetCSM(&text, &status));
    EXPECT_STREQ(text.get(), "Office closed Friday");
    EXPECT_EQ(Written(*c, false), csm);

    std::string st = StatusReplyText(2, "OVT_V12.01");
    auto s = Parsed<zovtStatusReply>(st, status);
    ASSERT_TRUE(s) << status;
    EXPECT_EQ(s->GetExtendedInfo()->GetInfoKind(), 0);
    EXPECT_EQ(s->GetConvenienceFee(), 1250);
    EXPECT_EQ(Written(*s, false), st);
}

TEST(OvtReplyTest, VersionLayoutsOfTheStatusReply)
{
    uint16_t status = 0;
    // One reply, parsed once from the newest layout, is rewritten in each older one, so a field
    // left out for one version must still be held for the next.
    auto s = Parsed<zovtStatusReply>(StatusReplyText(1, "OVT_V12.01"), status);
    ASSERT_TRUE(s);
    s->SetVersionAware(1);
    for (const char* version : {"OVT_V05.01", "OVT_V06.07", "OVT_V07.08", "OVT_V08.09", "OVT_V09.06"}) {
        s->SetVersionText(version);
        for (zovtExtendedInfo* e = s->GetExtendedInfo(); e; e = e->GetNext()) {
            e->SetVersionAware(1);
            e->SetVersionText(version);
        }
        EXPECT_EQ(Written(*s, false), StatusReplyText(1, version, 3)) << version;
        // The returned text is not needed; the call is made for the length check inside Written,
        // here for the labelled form.
        Written(*s, true);
    }
    // The HTML report keeps its fields in every version but Status Time.
    s->SetRequestType(15);
    s->SetVersionText("OVT_V06.07");
    std::string html = Written(*s, false);
    EXPECT_NE(html.find("|" + std::string(60, 'S') + "|"), std::string::npos);
    EXPECT_EQ(html, StatusReplyText(1, "OVT_V06.07", 15));
}

TEST(OvtReplyTest, VersionRulesOfTheCommonFields)
{
    zovtCSMReply reply;
    reply.SetReplyCode(1234);
    reply.SetReplyCodeApp(12);
    reply.SetERO(std::string(22, 'E').c_str());
    std::string plain = Written(reply, false);
    // The reply code has three places, so 1234 is written as 123.
    EXPECT_EQ(plain.substr(0, 13), "1|00|07|123|0");
    reply.SetVersionAware(1);
    reply.SetVersionText("OVT_V07.08");
    std::string v708 = Written(reply, false);
    // No Attached Reply Note and no User Defined Data.
    EXPECT_EQ(v708.size(), plain.size() - 10);
    reply.SetVersionText("OVT_V06.07");
    reply.SetRequestType(4);
    // At this version the application reply code 12 is cut to its first digit for request type 4,
    // and written whole for type 15 below.
    EXPECT_NE(Written(reply, false).find("|05|1|0000|"), std::string::npos);
    reply.SetRequestType(15);
    EXPECT_NE(Written(reply, false).find("|05|12|0000|"), std::string::npos);
    // Version number 400 keeps 18 characters of the ERO.
    reply.SetVersionText("OVT_V04.00");
    // The ERO was set to 22 characters. The bars on both sides of the match prove the field is
    // exactly 18 wide and not just a part of a longer one.
    EXPECT_NE(Written(reply, false).find("|" + std::string(18, 'E') + "|"), std::string::npos);
}

TEST(OvtReplyTest, LabelledFormAndDefaults)
{
    zovtStatusReply reply;
    std::string labelled = Written(reply, true);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test.
    EXPECT_EQ(labelled.rfind("\n" + std::string(24, '*') + "\nReply Type: 0|", 0), 0u);
    EXPECT_NE(labelled.find("\nMethod Of Payment: 99|"), std::string::npos);
    zovtCSMReply csm;
    uint16_t status = 0;
    // Labels add 280 characters to a default CSM reply. Changing a label's wording changes this
    // sum.
    EXPECT_EQ(csm.GetLength(&status, true) - csm.GetLength(&status, false), 209u + 42u + 29u);
    reply.SetConvenienceFee(1250);
    std::string plain = Written(reply, false);
    EXPECT_NE(plain.find("|0000001250|"), std::string::npos);
    // The fee is the last field of the plain form, padded with zeros to ten digits: 1250 becomes
    // 0000001250.
    EXPECT_EQ(plain.substr(plain.size() - 13), "0|0000001250|");
}

TEST(OvtReplyTest, CopyConstructorTakesTheIdentifyingFields)
{
    zovtStatusReply source;
    source.SetRequestType(3);
    source.SetReplyCode(12);
    source.SetTaxYear(26);
    source.SetSSN("123");
    source.SetERO("E1");
    // The source may be a reply of another class. Type, code, SSN and ERO come across, but the tax
    // year does not: the copy reads 5 and not the source's 26. A null source is accepted and
    // leaves the defaults.
    zovtCSMReply copy(&source);
    char ssn[10], ero[23];
    EXPECT_EQ(copy.GetRequestType(), 3);
    EXPECT_EQ(copy.GetReplyCode(), 12);
    EXPECT_EQ(copy.GetTaxYear(), 5);
    EXPECT_STREQ(copy.GetSSN(ssn), "123      ");
    EXPECT_STREQ(copy.GetERO(ero), ("E1" + std::string(20, ' ')).c_str());
    zovtBankProductReply fromNone(nullptr);
    EXPECT_EQ(fromNone.GetReplyCodeType(), 7);
}

TEST(OvtReplyTest, ReplyStringPiecesAndTheCurrentDate)
{
    zovtStatusReply reply;
    uint16_t status = 0;
    ASSERT_TRUE(reply.SetReplyString("Accepted by the authority", 100, &status));
    std::unique_ptr<char[]> two;
    ASSERT_TRUE(reply.GetReplyStringPrefix2(&two, &status));
    EXPECT_STREQ(two.get(), "Ac");
    char part[8];
    // Positions count from 1, so five characters from position 4 of "Accepted" are "epted".
    // Position 0 is refused with status 3.
    ASSERT_TRUE(reply.GetReplyStringPart(part, 4, 5, &status));
    EXPECT_STREQ(part, "epted");
    EXPECT_FALSE(reply.GetReplyStringPart(part, 0, 5, &status));
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(reply.GetReplyStringPart(part, 510, 5, &status));
    ASSERT_TRUE(reply.SetOVTDateNow(&status));
    std::unique_ptr<char[]> date;
    ASSERT_TRUE(reply.GetOVTDate(&date, &status));
    std::string d = date.get();
    // The text depends on the clock, so only its separators and the AM or PM mark can be checked.
    EXPECT_NE(d.find(", "), std::string::npos);
    EXPECT_NE(d.find("   "), std::string::npos);
    EXPECT_TRUE(d.find(" AM ") != std::string::npos || d.find(" PM ") != std::string::npos) << d;
}

TEST(OvtReplyTest, DamagedRepliesFailWithACode)
{
    uint16_t status = 0;
    // The cuts start at one character, where only the kind is left and Parse meets an empty
    // buffer, and grow by seven.
    std::string text = StatusReplyText(1, "OVT_V12.01");
    // Each cut ends in a false result with status 0 and no leak.
    for (size_t cut = 1; cut < text.size(); cut += 7)
        EXPECT_FALSE(Parsed<zovtStatusReply>(text.substr(0, cut), status)) << cut;
    std::string badLead = text;
    // Replaces the bar that must follow the kind.
    badLead[1] = '#';
    EXPECT_FALSE(Parsed<zovtStatusReply>(badLead, status));
    EXPECT_EQ(status, 4);
    zovtStatusReply reply;
    EXPECT_FALSE(reply.Parse(nullptr, &status));
    EXPECT_EQ(status, 3);
    // With no status to fill in, the failure must still come back as false and nothing may be
    // written through the null pointer.
    EXPECT_FALSE(reply.Parse(nullptr, nullptr));
}

} // namespace
