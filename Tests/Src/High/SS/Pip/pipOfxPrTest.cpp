/*
 * Runs stored and assembled OFX responses through zpipOfxParser and checks error codes, the kept
 * status, detail counts, instances and progress. Response wraps a body in the headers, a root
 * element and a signon, and Details supplies a 1099-B transaction to use as that body. The fixture
 * builds one strict parser for each test, and its Parse drops the previous instances and reports
 * first, so a test can parse repeatedly and look at the latest run alone. The last tests feed the
 * same text under both strict settings and compare the outcomes.
 */
#include <gtest/gtest.h>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

// Keeps the reported percentages in order; the fixture empties the list before every parse.
struct Progress : zimParseStatusCallback {
    std::vector<uint16_t> reports;
    void ReportParseProgress(uint16_t percent) override { reports.push_back(percent); }
};

const char kHead[] = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"202\"?>\n";
// A signon the parser accepts: its status code is 0. The envelope tests replace it to make the
// signon missing, failing or without a status.
const char kSignon[] = "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE></STATUS></SONRS></SIGNONMSGSRSV1>";

// The signon goes before the body, inside the root. Another root name or signon gives a faulty
// envelope, and the body is pasted in as it stands, so an unclosed tag there makes the whole text
// malformed.
std::string Response(const std::string& body, const char* signon = kSignon, const char* root = "OFX")
{
    return std::string(kHead) + "<" + root + ">" + signon + body + "</" + root + ">";
}

// A 1099-B transaction with count detail records, with id trnuid.
std::string Details(int count, const char* trnuid = "1")
{
    std::string details;
    for (int i = 0; i < count; ++i)
        details += "<PROCDET_V100><SALESPR>1.00</SALESPR></PROCDET_V100>";
    // The id goes in unescaped, so it must hold no markup characters. The status code is 0, which
    // leaves the id and the number of details as the two things a test varies.
    return std::string("<TAX1099MSGSRSV1><TAX1099TRNRS><TRNUID>") + trnuid +
           "</TRNUID><STATUS><CODE>0</CODE></STATUS><TAX1099RS><TAX1099B_V100>" + details +
           "</TAX1099B_V100></TAX1099RS></TAX1099TRNRS></TAX1099MSGSRSV1>";
}

class OfxParserTest : public imtest::ImportablesTest {
protected:
    void SetUp() override
    {
        imtest::ImportablesTest::SetUp();
        zimImportableFactory& factory = Factory(piptest::OfxFixture("OfxMappings.xml"));
        zpError e(0);
        // The last argument makes the parser strict: a later test gets 1 back from its first
        // SetStrict call.
        mParser = std::make_unique<zpipOfxParser>(e, &factory, 1);
        ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    }
    void TearDown() override
    {
        // Instances go first, then the parser, then what the base holds, the reverse of the order
        // in which they were made.
        Clear();
        mParser.reset();
        imtest::ImportablesTest::TearDown();
    }
    // The fixture owns the instances the parser puts into mOut. Emptying the list after the
    // deletes keeps a second call from deleting them again.
    void Clear()
    {
        for (zimImportableInstance* instance : mOut)
            delete instance;
        mOut.clear();
    }
    // A null expected passes no id at all and so turns the comparison off, while any string passes
    // a pointer to an id and turns it on. A limit of 0 means that the caller sets none.
    zpError Parse(const std::string& text, uint16_t limit = 0, const char* expected = nullptr, zimSource* source = nullptr)
    {
        Clear();
        mProgress.reports.clear();
        zpString id;
        id.Assign(expected != nullptr ? expected : "");
        zpError e(0);
        mParser->Parse(e, text.c_str(), nullptr, nullptr, mOut, limit, expected != nullptr ? &id : nullptr, &mProgress,
                       source);
        return e;
    }

    std::unique_ptr<zpipOfxParser> mParser;
    std::vector<zimImportableInstance*> mOut;
    Progress mProgress;
};

TEST_F(OfxParserTest, Envelope)
{
    // The context is a piece of the printed error, so the wording around it may change without
    // breaking a case.
    struct Case {
        std::string text;
        Error_t_t code;
        const char* context;
    } cases[] = {
        {Response("", kSignon, "ofx"), kpipErrNotOfx, "File is not an OFX file (missing the <OFX> tag)."},
        {Response(Details(1), ""), kpipErrNotOfx, "SignOn Message Element is missing."},
        {Response("", "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500</CODE><MESSAGE>Bad password</MESSAGE></STATUS>"
                      "</SONRS></SIGNONMSGSRSV1>"),
         kpipErrOfxStatus, "Status Code = 15500 Status Message = Bad password"},
        {Response("", "<SIGNONMSGSRSV1><SONRS/></SIGNONMSGSRSV1>"), kpipErrOfxStatus, "required STATUS tag is missing."},
        {Response("<TAXW2MSGSRSV1><TAXW2TRNRS><STATUS><CODE>2000</CODE></STATUS></TAXW2TRNRS></TAXW2MSGSRSV1>"),
         kpipErrOfxStatus, "Status Code = 2000 Status Message = "},
        {"<?xml version=\"1.0\"?><OFX>" + std::string(kSignon) + "</OFX>", kpipErrOfxVersion, "version=x.x"},
        {"<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"205\"?><OFX>" + std::string(kSignon) + "</OFX>",
         202, ""},
        {Response("<A>"), kpipErrXml, ""},
        {piptest::OfxFixture("DoctypeResponse.xml"), kpipErrXml, "document type declaration"},
    };
    for (const Case& c : cases) {
        const zpError e = Parse(c.text);
        EXPECT_EQ(e.GetCode(), c.code) << c.text;
        EXPECT_NE(fvtest::Printed(e).find(c.context), std::string::npos) << fvtest::Printed(e);
    }
    zpString message;
    // After the last case, a status code other than 0 must come with a message.
    EXPECT_TRUE(mParser->GetStatusMessage(message) || mParser->GetStatusCode() == 0);
}

TEST_F(OfxParserTest, FailingStatusIsKept)
{
    EXPECT_EQ(Parse(Response("", "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500</CODE><MESSAGE>Bad password</MESSAGE>"
                                 "</STATUS></SONRS></SIGNONMSGSRSV1>"))
                  .GetCode(),
              kpipErrOfxStatus);
    // The parse fails with its own code, and the status code and message from the response are
    // kept apart on the parser for the caller to ask for.
    EXPECT_EQ(mParser->GetStatusCode(), 15500u);
    zpString message;
    ASSERT_TRUE(mParser->GetStatusMessage(message));
    EXPECT_EQ(S(message), "Bad password");
    // The next parse starts clean.
    EXPECT_TRUE(Parse(Response("")).IsOK());
    EXPECT_EQ(mParser->GetStatusCode(), 0u);
    EXPECT_FALSE(mParser->GetStatusMessage(message));
}

TEST_F(OfxParserTest, OnlyASuccessfulSignonGivesNothing)
{
    EXPECT_TRUE(Parse(Response("")).IsOK());
    EXPECT_TRUE(mOut.empty());
    // Must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(mProgress.reports.empty());
    EXPECT_EQ(mProgress.reports.back(), 100);
    EXPECT_EQ(mParser->GetDetailCount(), 0u);
}

TEST_F(OfxParserTest, TransactionIdsAreComparedOnlyWhenExpected)
{
    EXPECT_TRUE(Parse(Response(Details(1, "A1"))).IsOK());
    // An id given empty is still compared.
    EXPECT_EQ(Parse(Response(Details(1, "A1")), 0, "").GetCode(), kpipErrOfxTransaction);
    EXPECT_TRUE(Parse(Response(Details(1, "")), 0, "").IsOK());
    EXPECT_TRUE(Parse(Response(Details(1, "A1")), 0, "A1").IsOK());
    // The comparison minds case: a1 does not match A1. The failure also leaves its own text as the
    // status message.
    EXPECT_EQ(Parse(Response(Details(1, "A1")), 0, "a1").GetCode(), kpipErrOfxTransaction);
    zpString message;
    ASSERT_TRUE(mParser->GetStatusMessage(message));
    EXPECT_EQ(S(message), "Invalid Transaction ID");
}

TEST_F(OfxParserTest, DetailCountAgainstTheLimits)
{
    // The limit is inclusive: three details pass a limit of 3, and the fourth fails with the
    // caller's code.
    EXPECT_TRUE(Parse(Response(Details(3)), 3).IsOK());
    EXPECT_EQ(mParser->GetDetailCount(), 3u);
    EXPECT_EQ(Parse(Response(Details(4)), 3).GetCode(), kpipErrOfxCallerLimit);
    // Without a caller's limit only the form set's applies.
    EXPECT_TRUE(Parse(Response(Details(4)), 0).IsOK());
    // One detail above the default limit. The form set's limit has a code of its own, so a caller
    // can tell which of the two was exceeded.
    EXPECT_EQ(Parse(Response(Details(int(zimFormatParser::kDefaultImportLimit) + 1)), 0).GetCode(),
              kpipErrOfxFormSetLimit);
}

TEST_F(OfxParserTest, W2ResponseGivesTwoInstancesAndTheSessionCookie)
{
    zimSourceDatabase sources;
    zpError made(0);
    zimSource source(made, 1, "Harbor Bank", "Harbor Bank", 0);
    ASSERT_TRUE(made.IsOK());
    // The database is attached before the parse that fills in the session cookie and detached
    // again once the cookie has been read.
    source.SetDatabase(&sources);
    // The expected id is part of the check: the parse succeeds only if the stored response carries
    // 1001.
    ASSERT_TRUE(Parse(piptest::OfxFixture("W2Response.xml"), 0, "1001", &source).IsOK());
    ASSERT_EQ(mOut.size(), 2u);
    EXPECT_EQ(S(mOut[0]->GetName()), "W2");
    EXPECT_EQ(S(source.GetSessionCookie()), "cookie-7");
    source.SetDatabase(nullptr);
    // The same response again gives the same instances.
    ASSERT_TRUE(Parse(piptest::OfxFixture("W2Response.xml")).IsOK());
    EXPECT_EQ(mOut.size(), 2u);
}

TEST_F(OfxParserTest, ConvertedSgmlParses)
{
    zpError e(0);
    std::string xml;
    // The conversion takes SGML text and gives XML, which then goes through the ordinary parse.
    // The expected id shows that the transaction's own id came through it.
    zpipOFXUtils::ConvertTextToXML(e, piptest::OfxFixture("SgmlResponse.ofx"), xml);
    ASSERT_TRUE(e.IsOK());
    // The second Parse runs only when the first one failed, since the message after an assertion
    // is evaluated only then.
    EXPECT_TRUE(Parse(xml, 0, "2002").IsOK()) << fvtest::Printed(Parse(xml, 0, "2002"));
}

}  // namespace

namespace {

TEST_F(OfxParserTest, StrictParsingFailsOnAFlaggedValue)
{
    // The amount is too large for the value layer to take. A strict parse turns that into its own
    // XML error; otherwise the parse succeeds and still gives the W2 instance.
    const std::string response = Response(
        "<TAXW2MSGSRSV1><TAXW2TRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE></STATUS><TAXW2RS>"
        "<TAXW2_V100><WAGES>99999999999.99</WAGES></TAXW2_V100></TAXW2RS></TAXW2TRNRS></TAXW2MSGSRSV1>");
    EXPECT_EQ(Parse(response).GetCode(), kpipErrXml);
    // Returns the earlier setting, so this also shows that the fixture's parser began strict.
    EXPECT_EQ(mParser->SetStrict(0), 1);
    EXPECT_TRUE(Parse(response).IsOK());
    EXPECT_EQ(mOut.size(), 1u);
}

// Markup where a value belongs is a value problem: with every other tag in place a strict
// parse fails on it alone.
TEST_F(OfxParserTest, StrictParsingFailsOnMarkupWhereAValueBelongs)
{
    // The first amount is the control: the text around both is identical, so a failure of the
    // second can come only from the element inside WAGES.
    for (const char* wages : {"12.00", "12<X>5</X>"}) {
        SCOPED_TRACE(wages);
        const std::string response = Response(
            std::string("<TAXW2MSGSRSV1><TAXW2TRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE></STATUS><TAXW2RS>"
                        "<TAXW2_V100><EMPLOYER><NAME1>Acme</NAME1><FEDIDNUMBER>12-3456789</FEDIDNUMBER></EMPLOYER>"
                        "<WAGES>") +
            wages + "</WAGES><FEDTAXWH>5.00</FEDTAXWH></TAXW2_V100></TAXW2RS></TAXW2TRNRS></TAXW2MSGSRSV1>");
        const bool markup = std::string(wages).find('<') != std::string::npos;
        // Set on every pass, because the end of the previous one left the parser not strict.
        mParser->SetStrict(1);
        const zpError strict = Parse(response);
        EXPECT_EQ(strict.GetCode(), markup ? kpipErrXml : 0) << fvtest::Printed(strict);
        mParser->SetStrict(0);
        EXPECT_TRUE(Parse(response).IsOK());
        EXPECT_EQ(mOut.size(), 1u);
    }
}

// An amount the value layer cannot read is the parse's error, strict or not, naming its tag.
TEST_F(OfxParserTest, AnAmountThatIsNoNumberFailsTheParse)
{
    const std::string response = Response(
        "<TAXW2MSGSRSV1><TAXW2TRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE></STATUS><TAXW2RS>"
        "<TAXW2_V100><WAGES>lots</WAGES></TAXW2_V100></TAXW2RS></TAXW2TRNRS></TAXW2MSGSRSV1>");
    for (uint8_t strict : {uint8_t(1), uint8_t(0)}) {
        mParser->SetStrict(strict);
        const zpError e = Parse(response);
        ASSERT_TRUE(e.IsError()) << int(strict);
        // Differs from the code a flagged value gets under strict parsing, which keeps the two
        // kinds of failure apart.
        EXPECT_NE(e.GetCode(), kpipErrXml) << int(strict);
        EXPECT_NE(fvtest::Printed(e).find("\"WAGES\""), std::string::npos) << fvtest::Printed(e);
    }
}

}  // namespace
