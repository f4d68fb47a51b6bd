/*
 * Checks the OFX helpers in three groups: reading values from a parsed response, writing a
 * download request, and converting SGML or loose XML text into XML. Reading goes from text through
 * ParseResponse to a parser, whose nodes then set the scope of each lookup. Writing fills a
 * request, lets a writer collect the text and compares that text. Conversion output is fed back
 * into the same parser, which ties the groups together. Errors travel in a zpError passed by
 * reference, so several tests also check what a failed call leaves in its outputs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "Platform/Win32/Win32Random.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

using piptest::OfxFixture;
// A failed parse records a test failure but does not stop the test, and the pointer may then be
// null, so check it before use.
std::unique_ptr<zpipXMLParser> Parse(const std::string& text)
{
    zpError e(0);
    auto parser = zpipOFXUtils::ParseResponse(e, text);
    EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
    return parser;
}

// Puts the processing instruction between the XML declaration and the body. An empty pi just
// leaves a blank line there.
std::string Document(const std::string& pi, const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n" + pi + "\n" + body;
}

TEST(OFXReadingTest, VersionComesFromTheOfxInstructionOnly)
{
    // The instruction's name is accepted in all capitals or all lower case, but not as "Ofx". The
    // other null rows lack a VERSION attribute, lack its closing quote, or have no instruction at
    // all; the XML declaration's own version="1.0" must not be used instead.
    struct Case {
        const char* pi;
        const char* version;  // null: 10517
    } cases[] = {
        {"<?OFX OFXHEADER=\"200\" VERSION=\"202\" SECURITY=\"NONE\"?>", "202"},
        {"<?ofx OFXHEADER=\"200\" VERSION=\"211\"?>", "211"},
        {"<?Ofx OFXHEADER=\"200\" VERSION=\"202\"?>", nullptr},
        {"<?OFX OFXHEADER=\"200\" SECURITY=\"NONE\"?>", nullptr},
        {"<?OFX VERSION=\"202?>", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto parser = Parse(Document(c.pi, "<OFX/>"));
        ASSERT_NE(parser, nullptr) << c.pi;
        zpError e(0);
        zpString version;
        bool thrown = false;
        // On failure GetOFXVersion both sets the error and throws, so the two effects are checked
        // separately. A caller that only tests the zpError still has to handle the exception.
        try {
            version = zpipOFXUtils::GetOFXVersion(e, *parser);
        } catch (...) {
            thrown = true;
        }
        if (c.version != nullptr) {
            EXPECT_FALSE(thrown) << c.pi;
            EXPECT_EQ(S(version), c.version);
        } else {
            EXPECT_TRUE(thrown) << c.pi;
            EXPECT_EQ(e.GetCode(), kpipErrOfxVersion) << c.pi;
            EXPECT_NE(fvtest::Printed(e).find("Could not find a 'version=x.x' attribute"), std::string::npos);
        }
    }
}

TEST(OFXReadingTest, StatusCodeAndMessage)
{
    auto parser = Parse("<OFX><X><STATUS><CODE>2000</CODE><SEVERITY>ERROR</SEVERITY></STATUS></X>"
                        "<Y><STATUS><CODE>15500</CODE><MESSAGE>Signon invalid</MESSAGE></STATUS></Y><Z/></OFX>");
    ASSERT_NE(parser, nullptr);
    xercesc::DOMNode* root = parser->GetDocumentElement();
    zpError e(0);
    // 7 does not occur in the document, so a result of 2000 must have been written by the call.
    uint16_t code = 7;
    zpString message;
    // Starting at the root, the search takes the first STATUS in document order, the one under X.
    // That one has no MESSAGE, which gives an empty text and no error.
    zpipOFXUtils::ReadStatus(e, *parser, root, code, message);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(code, 2000);
    EXPECT_EQ(S(message), "");
    zpipOFXUtils::ReadStatus(e, *parser, zpipOFXUtils::FindFirstElement(root, "Y"), code, message);
    EXPECT_EQ(code, 15500);
    EXPECT_EQ(S(message), "Signon invalid");
    // Z has no STATUS. The call must then leave its outputs alone, so code keeps the 9 set here
    // and message keeps the text read from Y.
    code = 9;
    zpipOFXUtils::ReadStatus(e, *parser, zpipOFXUtils::FindFirstElement(root, "Z"), code, message);
    EXPECT_EQ(e.GetCode(), kpipErrOfxStatus);
    EXPECT_NE(fvtest::Printed(e).find("required STATUS tag is missing."), std::string::npos);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(S(message), "Signon invalid");
}

TEST(OFXReadingTest, ResponseParts)
{
    auto parser = Parse(OfxFixture("W2Response.xml"));
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    EXPECT_EQ(S(zpipOFXUtils::GetOFXVersion(e, *parser)), "202");
    EXPECT_EQ(S(zpipOFXUtils::GetRootElementName(e, *parser)), "OFX");
    EXPECT_EQ(S(zpipOFXUtils::GetSessionCookie(e, *parser)), "cookie-7");
    EXPECT_NE(zpipOFXUtils::GetSignonResponse(*parser), nullptr);
    // Each found node becomes the scope of the next search, so the transaction is looked up inside
    // this message set and not in the whole document.
    xercesc::DOMNode* set = zpipOFXUtils::FindFirstElement(parser->GetDocumentElement(), "TAXW2MSGSRSV1");
    xercesc::DOMNode* transaction = zpipOFXUtils::FindFirstElement(set, "TAXW2TRNRS");
    EXPECT_EQ(S(zpipOFXUtils::GetTransactionUID(e, *parser, transaction)), "1001");
    EXPECT_EQ(zpipOFXUtils::CountTransactionRecords(e, *parser, transaction), 2u);
    EXPECT_EQ(zpipOFXUtils::CountMessageSetRecords(e, *parser, set), 2u);
    EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
}

TEST(OFXReadingTest, RecordCountsSkipTransactionIdAndStatus)
{
    // The first TRN counts 3: the children of TRNUID and STATUS are ignored, even the A inside
    // TRNUID, and RS holds three R. The second TRN counts 1 from RS plus 2 from MORE, so the whole
    // set gives 3 + 3 = 6.
    auto parser = Parse("<OFX><SET><TRN><TRNUID>1<A/></TRNUID><STATUS><CODE>0</CODE></STATUS>"
                        "<RS><R/><R/><R/></RS></TRN><TRN><RS><R/></RS><MORE><R/><R/></MORE></TRN></SET></OFX>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    xercesc::DOMNode* set = zpipOFXUtils::FindFirstElement(parser->GetDocumentElement(), "SET");
    EXPECT_EQ(zpipOFXUtils::CountTransactionRecords(e, *parser, zpipOFXUtils::FindFirstElement(set, "TRN")), 3u);
    EXPECT_EQ(zpipOFXUtils::CountMessageSetRecords(e, *parser, set), 6u);
}

TEST(OFXReadingTest, SessionCookieIsTheFirstAnywhereBelowTheRoot)
{
    // The cookie under A comes first in document order and wins over the one in the sign-on
    // response. A document with no cookie yields an empty string, and one with no sign-on response
    // yields a null node.
    auto parser = Parse("<OFX><A><B><SESSCOOKIE>deep</SESSCOOKIE></B></A>"
                        "<SIGNONMSGSRSV1><SONRS><SESSCOOKIE>signon</SESSCOOKIE></SONRS></SIGNONMSGSRSV1></OFX>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    EXPECT_EQ(S(zpipOFXUtils::GetSessionCookie(e, *parser)), "deep");
    auto none = Parse("<OFX><A/></OFX>");
    EXPECT_EQ(S(zpipOFXUtils::GetSessionCookie(e, *none)), "");
    EXPECT_EQ(zpipOFXUtils::GetSignonResponse(*none), nullptr);
}

TEST(OFXReadingTest, DoctypeIsRefusedBeforeParsing)
{
    // Both spellings, capital and lower case, must end in a null parser and kpipErrXml. The
    // printed error is also checked so that "passwd" does not show up in it.
    for (const std::string& text : {OfxFixture("DoctypeResponse.xml"), std::string("<!doctype OFX><OFX/>")}) {
        zpError e(0);
        auto parser = zpipOFXUtils::ParseResponse(e, text);
        EXPECT_EQ(parser, nullptr);
        EXPECT_EQ(e.GetCode(), kpipErrXml);
        EXPECT_EQ(fvtest::Printed(e).find("passwd"), std::string::npos);
    }
    zpError e(0);
    // Mismatched tags give the same code as a document type declaration, so the code alone does
    // not tell the two cases apart.
    EXPECT_EQ(zpipOFXUtils::ParseResponse(e, "<OFX><A></OFX>"), nullptr);
    EXPECT_EQ(e.GetCode(), kpipErrXml);
}

// ---- writing ----

TEST(OFXWritingTest, EscapingFollowsTheMode)
{
    // With escapeAll set, every ampersand is escaped, so text that is already escaped gets escaped
    // twice. Without it, an ampersand that begins an entity stays as it is, while one before a
    // space or at the end of the value becomes &amp;. The byte E9 is written as its decimal value,
    // 233.
    struct Case {
        const char* value;
        bool escapeAll;
        const char* written;
    } cases[] = {
        {"A&B", true, "A&amp;B"},
        {"A&amp;B", true, "A&amp;amp;B"},
        {"A&amp;B", false, "A&amp;B"},
        {"A& B", false, "A&amp; B"},
        {"A&", false, "A&amp;"},
        {"<'\">", true, "&lt;&apos;&quot;&gt;"},
        {"caf\xE9", true, "caf&#233;"},
    };
    for (const Case& c : cases) {
        std::string out;
        zpipOFXUtils::AppendEscaped(out, c.value, std::strlen(c.value), c.escapeAll);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

TEST(OFXWritingTest, W2RequestInBothForms)
{
    // The same request is written in both forms. XML starts with version 202 and closes each
    // element; SGML starts with version 102 and leaves simple elements such as TAXYEAR open, while
    // aggregates such as TAXW2RQ keep their end tags.
    for (bool xml : {true, false}) {
        zpipOFXRequestWriter writer;
        zpipOFXDownloadRequest request;
        request.xml = xml;
        request.kind = zpipOFXDownloadRequest::kW2;
        request.taxYear = "2017";
        request.ssn = "123456789";
        request.userId = "ada";
        request.password = "pw&1";
        request.appId = "FVW";
        request.appVersion = "0100";
        zpError e(0);
        zpipOFXUtils::WriteTaxFormDownload(e, writer, request);
        ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
        const std::string& text = writer.Text();
        // A depth of 0 means that every aggregate the writer opened was closed again.
        EXPECT_EQ(writer.Depth(), 0u);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the text begins with this header.
        if (xml) {
            EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<?OFX OFXHEADER=\"200\" "
                                 "VERSION=\"202\"",
                                 0),
                      0u);
            EXPECT_NE(text.find("\n<SSN>123456789</SSN>\n<TAXYEAR>2017</TAXYEAR>\n</TAXW2RQ>\n"), std::string::npos);
            EXPECT_NE(text.find("\n<USERPASS>pw&amp;1</USERPASS>\n"), std::string::npos);
            EXPECT_NE(text.find("NEWFILEUID=\"NONE\" ?>\n\n<OFX>\n<SIGNONMSGSRQV1>\n<SONRQ>\n<DTCLIENT>"),
                      std::string::npos);
        } else {
            EXPECT_EQ(text.rfind("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n", 0), 0u);
            EXPECT_NE(text.find("\n<TAXYEAR>2017\n</TAXW2RQ>\n</TAXW2TRNRQ>\n</TAXW2MSGSRQV1>\n</OFX>\n"),
                      std::string::npos);
            EXPECT_EQ(text.find("</TAXYEAR>"), std::string::npos);
        }
        // The request had no transaction id, so the call generated one and stored it in the
        // request. The caller can match the response by it. Its 36 characters are 32 hexadecimal
        // digits and 4 hyphens.
        EXPECT_NE(text.find("<TAXW2TRNRQ>\n<TRNUID>" + request.transactionId), std::string::npos);
        EXPECT_EQ(request.transactionId.size(), 36u);
        // The sign-on elements form a fixed sequence, so their positions are compared pairwise and
        // not just looked up.
        const size_t order[] = {text.find("<DTCLIENT>"), text.find("<USERID>"), text.find("<USERPASS>"),
                                text.find("<LANGUAGE>ENG"), text.find("<APPID>FVW"), text.find("<APPVER>0100")};
        for (size_t i = 1; i < std::size(order); ++i)
            EXPECT_LT(order[i - 1], order[i]);
        // Without a session cookie in the request, the element is left out entirely and not
        // written empty.
        EXPECT_EQ(text.find("<SESSCOOKIE>"), std::string::npos);
    }
}

TEST(OFXWritingTest, ADownloadWithUserCredentialsSignsOnWithThem)
{
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    request.userId = "ada";
    request.password = "pw";
    request.taxYear = "2018";
    request.ssn = "123456789";
    zpError e(0);
    // Passing the two credentials stores them in the request and switches authKind to 4, which
    // makes the sign-on part end with USERCRED1 and USERCRED2. The form is not set here, and the
    // end tags expected below show that XML is the default.
    zpipOFXUtils::WriteTaxFormDownload(e, writer, request, "cred1", "cred&2");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(request.authKind, 4);
    const std::string& text = writer.Text();
    EXPECT_NE(text.find("<USERCRED1>cred1</USERCRED1>\n<USERCRED2>cred&amp;2</USERCRED2>\n</SONRQ>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<SSN>123456789</SSN>\n<TAXYEAR>2018</TAXYEAR>\n"), std::string::npos);
    EXPECT_EQ(writer.Depth(), 0u);

    zpipOFXRequestWriter none;
    // An error that is already set on entry turns the call into a no-op: no text is written, and
    // the request keeps "cred1" instead of taking "x".
    zpError held(5);
    zpipOFXUtils::WriteTaxFormDownload(held, none, request, "x", "y");
    EXPECT_TRUE(none.Text().empty());
    EXPECT_EQ(request.credential1, "cred1");
}

TEST(OFXWritingTest, SignonDetails)
{
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    // User id and password stay empty, so the anonymous placeholder is written for both. An empty
    // APPID is still written as an element, whereas an empty first credential is left out even
    // with authKind 4.
    request.sessionCookie = "c1";
    request.authKind = 4;
    request.credential2 = "cred2";
    zpError e(0);
    zpipOFXUtils::WriteSignonRequest(e, writer, request, "20180101120000");
    const std::string& text = writer.Text();
    EXPECT_NE(text.find("<USERID>anonymous00000000000000000000000</USERID>\n"
                        "<USERPASS>anonymous00000000000000000000000</USERPASS>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<SESSCOOKIE>c1</SESSCOOKIE>\n<APPID></APPID>"), std::string::npos);
    EXPECT_EQ(text.find("USERCRED1"), std::string::npos);
    EXPECT_NE(text.find("<USERCRED2>cred2</USERCRED2>\n</SONRQ>\n"), std::string::npos);
}

TEST(OFXWritingTest, MessageSetsByKind)
{
    // The kind decides both the aggregate names and the keys. Kind 1 sends account number and SSN,
    // kind 2 sends account number and RECID, and kind 4 sends only the SSN. Kind 5 writes nothing
    // and still reports no error, so a caller has to look at the text to notice it.
    struct Case {
        uint8_t kind;
        const char* expected;  // empty: nothing written
    } cases[] = {
        {1, "<TAX1098MSGSRQV1>\n<TAX1098TRNRQ>\n<TRNUID>T1</TRNUID>\n<TAX1098RQ>\n<ACCTNUM>77</ACCTNUM>\n"
            "<SSN>111</SSN>\n<TAXYEAR>2018</TAXYEAR>\n</TAX1098RQ>\n</TAX1098TRNRQ>\n</TAX1098MSGSRQV1>\n"},
        {2, "<TAX1099MSGSRQV1>\n<TAX1099TRNRQ>\n<TRNUID>T1</TRNUID>\n<TAX1099RQ>\n<ACCTNUM>77</ACCTNUM>\n"
            "<RECID>R9</RECID>\n<TAXYEAR>2018</TAXYEAR>\n</TAX1099RQ>\n</TAX1099TRNRQ>\n</TAX1099MSGSRQV1>\n"},
        {4, "<TAXW2MSGSRQV1>\n<TAXW2TRNRQ>\n<TRNUID>T1</TRNUID>\n<TAXW2RQ>\n<SSN>111</SSN>\n"
            "<TAXYEAR>2018</TAXYEAR>\n</TAXW2RQ>\n</TAXW2TRNRQ>\n</TAXW2MSGSRQV1>\n"},
        {5, ""},
    };
    for (const Case& c : cases) {
        zpipOFXRequestWriter writer;
        zpipOFXDownloadRequest request;
        request.kind = c.kind;
        request.taxYear = "2018";
        request.ssn = "111";
        request.recId = "R9";
        request.accountNumber = "77";
        // An id that is already present is kept, which makes the expected text predictable.
        request.transactionId = "T1";
        zpError e(0);
        zpipOFXUtils::WriteTaxFormRequest(e, writer, request);
        EXPECT_TRUE(e.IsOK());
        EXPECT_EQ(writer.Text(), c.expected) << int(c.kind);
    }
}

TEST(OFXWritingTest, IndentedAggregates)
{
    // Indentation is one space per open aggregate, so C at depth 2 gets two spaces. The third
    // close finds nothing open and adds only a line end, hence the blank line at the end of the
    // expected text.
    zpipOFXRequestWriter writer(true);
    zpipOFXUtils::OpenAggregate(writer, "A");
    zpipOFXUtils::OpenAggregate(writer, "B");
    zpipOFXUtils::WriteElement(writer, true, "C", "v");
    zpipOFXUtils::CloseAggregate(writer);
    zpipOFXUtils::CloseAggregate(writer);
    zpipOFXUtils::CloseAggregate(writer);
    EXPECT_EQ(writer.Text(), "<A>\n <B>\n  <C>v</C>\n </B>\n</A>\n\n");
}

TEST(OFXWritingTest, TransactionIdsAreRandomUuids)
{
    // The fixed 4 and the 8, 9, A or B that starts the fourth group are the version and variant
    // marks of a random UUID. Letters must be capitals.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string id = zpipOFXUtils::NewTransactionUID();
        ASSERT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10000u);

    // Two processes started together draw different first ids.
    std::string first[2];
    for (std::string& id : first) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        // Both children are forked from the same parent state. A generator that kept its state in
        // process memory would hand each of them the same next id.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string made = zpipOFXUtils::NewTransactionUID();
            const ssize_t n = write(pipeEnds[1], made.data(), made.size());
            // _exit ends the child at once, without running the parent's exit handlers or the rest
            // of the test run a second time.
            _exit(n == ssize_t(made.size()) ? 0 : 1);
        }
        // The parent must close its write end before reading. Otherwise a child that died without
        // writing would leave the read blocked forever.
        close(pipeEnds[1]);
        char buffer[64] = {0};
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer - 1);
        close(pipeEnds[0]);
        int status = 0;
        // Collects the child so that it does not remain as a zombie. The length check below is
        // what detects a failed write.
        waitpid(child, &status, 0);
        ASSERT_EQ(n, 36);
        id.assign(buffer, size_t(n));
    }
    EXPECT_NE(first[0], first[1]);
}

TEST(OFXWritingTest, FailedRandomSourceIsAnError)
{
    // The replacement source always fails. The request has no id, so one must be drawn, and the
    // failure has to surface before any text is written.
    auto previous = fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    zpError e(0);
    zpipOFXUtils::WriteTaxFormRequest(e, writer, request);
    // Restored before the checks, because the source is shared by the whole process and later
    // tests need working ids.
    fvplatform::SetStrongRandomSource(previous);
    EXPECT_TRUE(e.IsError());
    EXPECT_EQ(writer.Text(), "");
}

// ---- conversion ----

TEST(OFXConversionTest, SgmlGetsEndTagsAndAnXmlHeader)
{
    zpError e(0);
    std::string xml;
    zpipOFXUtils::ConvertTextToXML(e, OfxFixture("SgmlResponse.ofx"), xml);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    // The header is rebuilt in the 2.x style but keeps the version of the SGML input, 102.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<?OFX OFXHEADER=\"200\" "
                        "VERSION=\"102\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\" ?>\n\n<OFX>\n",
                        0),
              0u);
    EXPECT_NE(xml.find("<STATUS>\n<CODE>0</CODE>\n<SEVERITY>INFO</SEVERITY>\n</STATUS>"), std::string::npos);
    EXPECT_NE(xml.find("<PAYERNAME1>Tide &amp; Co</PAYERNAME1></PAYERADDR>"), std::string::npos);
    // The converted text reads like any OFX 2.x response.
    auto parser = Parse(xml);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(S(zpipOFXUtils::GetOFXVersion(e, *parser)), "102");
    xercesc::DOMNode* set = zpipOFXUtils::FindFirstElement(parser->GetDocumentElement(), "TAX1099MSGSRSV1");
    EXPECT_EQ(zpipOFXUtils::CountMessageSetRecords(e, *parser, set), 1u);
    // The message set is passed here instead of a transaction; the id is found below whichever
    // node is given.
    EXPECT_EQ(S(zpipOFXUtils::GetTransactionUID(e, *parser, set)), "2002");
}

TEST(OFXConversionTest, Table)
{
    // A simple element gets its end tag right after its value, before the line break. SGML input
    // without an OFX element, or whose last value has no tag after it, is refused. XML input loses
    // anything before its declaration and gets bare ampersands escaped outside comments. Text with
    // no tags gives an empty result without an error.
    struct Case {
        const char* in;
        const char* out;  // null: 10501
    } cases[] = {
        {"OFXHEADER:100\n\n<OFX>\n<STATUS>\n<CODE>0\n</STATUS>\n</OFX>",
         "<OFX>\n<STATUS>\n<CODE>0</CODE>\n</STATUS>\n</OFX>\n"},
        {"OFXHEADER:100\n<OFX><A>x<B>y</B></A></OFX>", "<OFX><A>x</A><B>y</B></A></OFX>\n"},
        {"OFXHEADER:100\n<STATUS>\n</STATUS>", nullptr},
        {"OFXHEADER:100\n<OFX><CODE>0", nullptr},
        {"junk <?xml version=\"1.0\"?><OFX><N>A&B &amp; C&</N><!-- a&b --></OFX>",
         // "&B" is taken as an entity's start and left for the XML parser to judge.
         "<?xml version=\"1.0\"?><OFX><N>A&B &amp; C&amp;</N><!-- a&b --></OFX>"},
        {"no tags at all", ""},
        {"<OFX", "<OFX"},
    };
    for (const Case& c : cases) {
        zpError e(0);
        std::string out;
        zpipOFXUtils::ConvertTextToXML(e, c.in, out);
        if (c.out == nullptr) {
            EXPECT_EQ(e.GetCode(), kpipErrNotOfx) << c.in;
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_TRUE(e.IsOK()) << c.in;
        // Generated output has a header, a blank line and then the body. Skipping the two line
        // breaks leaves the part that starts with <OFX>; output without that header is compared
        // whole.
        const size_t body = out.find("\n\n<OFX>");
        EXPECT_EQ(body != std::string::npos ? out.substr(body + 2) : out, c.out) << c.in;
    }
}

TEST(OFXConversionTest, FileErrors)
{
    zpError e(0);
    // The old content must be gone after a failed open, so a caller cannot mistake it for
    // converted text.
    std::string out = "stale";
    zpipOFXUtils::ConvertToXML(e, "/nonexistent/dir/file.ofx", out);
    EXPECT_EQ(e.GetCode(), kpipErrOfxOpen);
    EXPECT_EQ(out, "");
    zpError ok(0);
    zpipOFXUtils::ConvertToXML(ok, (std::string(FV_FIXTURES_DIR) + "/Ofx/SgmlResponse.ofx").c_str(), out);
    EXPECT_TRUE(ok.IsOK());
    EXPECT_NE(out.find("<INTINCOME>12.34</INTINCOME>"), std::string::npos);
}

}  // namespace

namespace {

// Every cut of the fixtures converts and reads without harm: an error or a text.
TEST(OFXConversionTest, TruncatedInputIsACodedErrorOrAText)
{
    for (const char* name : {"SgmlResponse.ofx", "W2Response.xml"}) {
        const std::string whole = OfxFixture(name);
        // Cuts are seven bytes apart and begin with the empty text, so they fall inside tags,
        // values and headers alike.
        for (size_t cut = 0; cut <= whole.size(); cut += 7) {
            zpError e(0);
            std::string out;
            zpipOFXUtils::ConvertTextToXML(e, whole.substr(0, cut), out);
            if (e.IsError()) {
                EXPECT_EQ(e.GetCode(), kpipErrNotOfx) << cut;
                continue;
            }
            auto parser = zpipOFXUtils::ParseResponse(e, out);
            if (parser == nullptr) {
                EXPECT_TRUE(e.IsError());
                continue;
            }
            // A cut text that still parses may lack a STATUS, so an error here is acceptable and
            // the results are not checked. What counts is that the calls return.
            zpError read(0);
            uint16_t code = 0;
            zpString message;
            zpipOFXUtils::ReadStatus(read, *parser, parser->GetDocumentElement(), code, message);
            zpipOFXUtils::CountMessageSetRecords(read, *parser, parser->GetDocumentElement());
        }
    }
}

}  // namespace

namespace {

// An XML file keeps its UTF-8 text; an SGML file's code-page bytes become references.
TEST(OFXConversionTest, HighBytesByForm)
{
    zpError e(0);
    std::string out;
    // C5 A0 is a single letter in UTF-8, and both bytes must come through unchanged. In the SGML
    // case below, the lone byte E9 would not be valid UTF-8, so it becomes the plain ASCII
    // reference &#233;, which parses under a UTF-8 header.
    zpipOFXUtils::ConvertTextToXML(e, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OFX><N>\xC5\xA0imon</N></OFX>", out);
    EXPECT_NE(out.find("<N>\xC5\xA0imon</N>"), std::string::npos);
    zpipOFXUtils::ConvertTextToXML(e, "OFXHEADER:100\n<OFX><N>caf\xE9\n</OFX>", out);
    EXPECT_NE(out.find("<N>caf&#233;</N>"), std::string::npos) << out;
    auto parser = piptest::ParseText(out);
    ASSERT_NE(parser, nullptr);
}

}  // namespace
