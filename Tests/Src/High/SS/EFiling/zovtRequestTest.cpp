/*
 * Checks the two outward forms of the request classes, the name=value query and the fixed-width
 * text, and reads the fixed-width form back into an object. Query() and Fixed() render a request
 * for the tests to compare as a whole or by offset. The fixed form begins with a two-digit request
 * type that Read does not expect, so whoever reads a form must take those two characters off
 * first.
 */
#include "Src/High/SS/EFiling/zovtRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"

namespace {

std::string Query(const zovtRequest& r)
{
    char buffer[512];
    size_t n = r.BuildQuery(buffer, sizeof buffer);
    // The returned length leaves out the terminator. A query too long for the buffer comes back as
    // 0 and an empty string, which passes here and fails in the caller's comparison.
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
}

// The sink's string keeps NUL bytes, which the fixed form uses as padding, so its size is the true
// length of the form.
std::string Fixed(zovtRequest& r)
{
    ovttest::SinkIO sink;
    uint16_t status = 0;
    EXPECT_EQ(r.Write(&sink, &status), 1);
    return sink.mText;
}

// The expected text is the whole query, so a pair that is missing, added or out of place fails the
// case.
struct QueryCase {
    std::shared_ptr<zovtRequest> request;
    const char* expected;
};

TEST(OvtRequestTest, QueriesNameTheirPairsInOrder)
{
    // The last argument of zovtPerStatusRequest picks the app_family value: 0 and 4 give
    // HestrelFamily and 5 gives FfffFamily. For -1 and 7, which have no name, the pair is still
    // written, with an empty value.
    const QueryCase cases[] = {
        {std::make_shared<zovtProStatusRequest>("E1", "F1", 5, 9),
         "version=OVT_V12.01&request_type=3&ero=E1&filer=F1&caller=5&csn=0&filing_period=9"},
        {std::make_shared<zovtPerStatusRequest>("F1", 2, "12345", 9, 7),
         "version=OVT_V12.01&request_type=1&filer=F1&caller=2&auth=12345&filing_period=9&app_family="},
        {std::make_shared<zovtPerStatusRequest>("F1", 2, "12345", 9, -1),
         "version=OVT_V12.01&request_type=1&filer=F1&caller=2&auth=12345&filing_period=9&app_family="},
        {std::make_shared<zovtPerStatusRequest>("F1", 2, "12345", 9, 0),
         "version=OVT_V12.01&request_type=1&filer=F1&caller=2&auth=12345&filing_period=9&app_family=HestrelFamily"},
        {std::make_shared<zovtPerStatusRequest>("F1", 2, "12345", 9, 4),
         "version=OVT_V12.01&request_type=1&filer=F1&caller=2&auth=12345&filing_period=9&app_family=HestrelFamily"},
        {std::make_shared<zovtPerStatusRequest>("F1", 2, "12345", 9, 5),
         "version=OVT_V12.01&request_type=1&filer=F1&caller=2&auth=12345&filing_period=9&app_family=FfffFamily"},
        {std::make_shared<zovtProCSMRequest>("E1", 5), "version=OVT_V12.01&request_type=4&ero=E1&caller=5&csn=0"},
        {std::make_shared<zovtProBatchNewStatusRequest>("E1", 5),
         "version=OVT_V12.01&request_type=6&ero=E1&caller=5&all=0&csn=0"},
        {std::make_shared<zovtPerStatusHistoryRequest>("F1", 5, "00000"),
         "version=OVT_V12.01&request_type=7&filer=F1&caller=5&auth=00000&all=1"},
        {std::make_shared<zovtProNewBankProductStatusRequest>("E1", 5),
         "version=OVT_V12.01&request_type=9&ero=E1&caller=5&all=0&bank=501&csn=0"},
        {std::make_shared<zovtProBankProductStatusRequest>("E1", "F1", 5, 9),
         "version=OVT_V12.01&request_type=10&ero=E1&filer=F1&caller=5&bank=501&csn=0&filing_period=9"},
        {std::make_shared<zovtPerTrackingNumberRequest>("T1", 5, 9),
         "version=OVT_V12.01&request_type=11&tracking_number=T1&filing_period=9"},
        {std::make_shared<zovtProReAckRequest>("E1", "F1", "AG", "DP", 5, 9),
         "version=OVT_V12.01&request_type=14&class=0&ero=E1&filer=F1&agency=AG&dcnplan=DP&caller=5&csn=0&filing_period=9"},
        {std::make_shared<zovtProHTMLRequest>("P1", "20260101", "20260131", 3, "1234", 5),
         "version=OVT_V12.01&request_type=15&part_ero_id=P1&startingDate=20260101&endingDate=20260131&status=3&partialSSN=1234&caller=5"},
        {std::make_shared<zovtIVRUsageRequest>("E1", "F1", 5, 9),
         "version=OVT_V12.01&request_type=16&ero=E1&filer=F1&caller=5&csn=0&filing_period=9"},
        // The period is carried by the fixed-width form only.
        {std::make_shared<zovtIVRUsageBatchNewStatusRequest>("E1", 5, 9),
         "version=OVT_V12.01&request_type=17&ero=E1&caller=5&all=0&csn=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Query(*c.request), c.expected) << c.request->GetRequestType();
}

TEST(OvtRequestTest, LongEroIsCutTo22AndValuesAreEncoded)
{
    // The ampersand and the equals sign inside the filer must come out as %26 and %3D. Unencoded,
    // this value would read as a filer F followed by a pair x=1.
    zovtProStatusRequest r(std::string(30, 'E').c_str(), "F&x=1", 5, 9);
    std::string q = Query(r);
    EXPECT_NE(q.find("ero=" + std::string(22, 'E') + "&"), std::string::npos);
    // A value can never add a pair.
    EXPECT_NE(q.find("filer=F%26x%3D1&"), std::string::npos);
}

TEST(OvtRequestTest, QueryThatDoesNotFitWritesOnlyATerminator)
{
    zovtProStatusRequest r("E1", "F1", 5, 9);
    char buffer[20];
    // The fill makes stray writes visible: after the failed call only the first byte may have
    // changed, so no half-built query is left behind. With a null buffer of size 0 not even the
    // terminator is written.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(r.BuildQuery(buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(r.BuildQuery(nullptr, 0), 0u);
}

TEST(OvtRequestTest, FixedFormLengthsByClass)
{
    zovtPerStatusRequest per("F1", 5, "00000", 9, 0);
    zovtProCSMRequest csm("E1", 5);
    zovtProStatusRequest status("E1", "F1", 5, 9);
    zovtProReAckRequest reack("E1", "F1", "AG", "DP", 5, 9);
    zovtPerTrackingNumberRequest tracking("T1", 5, 9);
    zovtProHTMLRequest html("P1", "20260101", "20260131", 3, "1234", 5);
    // The sizes add up from 17 leading characters, 22 for the ERO and 9 for the filer: 17 + 9 = 26
    // for per, 17 + 22 = 39 for csm and 17 + 22 + 9 = 48 for status.
    EXPECT_EQ(Fixed(per).size(), 26u);
    EXPECT_EQ(Fixed(csm).size(), 39u);
    EXPECT_EQ(Fixed(status).size(), 48u);
    EXPECT_EQ(Fixed(reack).size(), 67u);
    EXPECT_EQ(Fixed(tracking).size(), 49u);
    EXPECT_EQ(Fixed(html).size(), 66u);
}

TEST(OvtRequestTest, FixedFormPadsTextsWithNulAndNumbersWithZeros)
{
    zovtProStatusRequest r("EEEEE", "F1", 5, 9);
    std::string form = Fixed(r);
    // The form opens with type 03 and caller 05, and the filing period 09 stands at offset 14. The
    // ERO begins at offset 17.
    EXPECT_EQ(form.substr(0, 17), std::string("0305000000000009") + "0");
    EXPECT_EQ(form.substr(17, 22), std::string("EEEEE") + std::string(17, '\0'));

    zovtProReAckRequest reack("E1", "F1", "AG", "DP", 5, 9);
    // The class is the last field, three digits from offset 64 of the 67. It is padded to 042
    // here, while the query carries the plain number 42.
    EXPECT_EQ(Fixed(reack).substr(64), "000");
    reack.SetClass(42);
    EXPECT_EQ(Fixed(reack).substr(64), "042");
    EXPECT_NE(Query(reack).find("class=42&"), std::string::npos);

    zovtIVRUsageBatchNewStatusRequest batch("E1", 5, 9);
    EXPECT_EQ(Fixed(batch).substr(14, 2), "09");
}

TEST(OvtRequestTest, ReadStartsAfterTheTypeAndTakesNumbersLikeAtoi)
{
    zovtProStatusRequest source("E1", "F1", 7, 9);
    source.SetCSN(321);
    std::string form = Fixed(source);
    ovttest::SinkIO in;
    // Drops the two type digits, leaving the caller as the first field.
    in.mText = form.substr(2);
    zovtProStatusRequest back;
    uint16_t status = 0;
    ASSERT_EQ(back.Read(&in, &status), 1);
    char ero[23], filer[10];
    EXPECT_EQ(back.GetCaller(), 7);
    EXPECT_EQ(back.GetCSN(), 321);
    EXPECT_STREQ(back.GetERO(ero), "E1");
    EXPECT_STREQ(back.GetFiler(filer), "F1");
    EXPECT_EQ(back.GetFilingPeriod(), 9);

    ovttest::SinkIO letters;
    // Letters take the place of the two caller digits. Read still succeeds and stores 0; as the
    // same object held 7 from the read before, the 0 shows that the field really was overwritten.
    letters.mText = "AB" + form.substr(4);
    ASSERT_EQ(back.Read(&letters, &status), 1);
    EXPECT_EQ(back.GetCaller(), 0);
}

TEST(OvtRequestTest, ChannelFailingAtTheThirdFieldStopsThere)
{
    zovtProStatusRequest r("E1", "F1", 5, 9);
    // The sink takes two calls and refuses the third. Type and caller, two characters each, are
    // already out by then, which makes the four characters below.
    ovttest::SinkIO failing(2);
    uint16_t status = 0;
    EXPECT_EQ(r.Write(&failing, &status), 0);
    EXPECT_EQ(failing.mText.size(), 4u);

    ovttest::SinkIO failingRead(2);
    failingRead.mText = std::string(60, '1');
    // A failed read is not rolled back: the caller changes from 3 to 11, while fields after the
    // failure keep what the constructor gave them. An object whose Read returned 0 may therefore
    // hold a mixture.
    zovtProStatusRequest back("E9", "F9", 3, 4);
    EXPECT_EQ(back.Read(&failingRead, &status), 0);
    EXPECT_EQ(back.GetCaller(), 11);  // read before the failure
    char auth[6];
    EXPECT_STREQ(back.GetAuth(auth), "00000");
}

} // namespace
