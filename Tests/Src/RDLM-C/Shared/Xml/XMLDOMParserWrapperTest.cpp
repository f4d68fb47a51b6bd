// The shared DOM parser wrapper: one 7000 for every failure, the refusal after
// a failure, the DOM helpers, and what the parser refuses to fetch.
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using rdlm::XMLDOMParserWrapper;

namespace {

// Drives the wrapper with text from memory, a stream and a file, and pins the code, source name,
// line number and text of what it throws. FailureText turns a throw into its context text, so a
// test can compare it and, through the optional out parameter, learn which throw it was. The
// fixture starts Xerces before a test body and ends it afterwards; parsers are locals of the body,
// so they are gone by then. The stream test at the end needs no parser and uses no fixture.
class XMLDOMParserWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { rdlm::InitializeXercesPlatform(); }
    void TearDown() override { rdlm::TerminateXercesPlatform(); }
};

// The context text of the 7000 that f throws; fails the test when f does not throw.
template <typename F>
std::string FailureText(F f, uint32_t* line = nullptr)
{
    try {
        f();
    } catch (const rdlm::ExceptionBase& e) {
        EXPECT_EQ(e.GetCode(), 7000u);
        EXPECT_STREQ(e.GetSourceFile(), "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper");
        // Written only when f throws. A caller that passes the same variable twice keeps the older
        // number if the second call does not throw.
        if (line != nullptr)
            *line = e.GetLine();
        // The cast is unchecked: it holds as long as the first context of these exceptions is a
        // CStringContext. The text is copied into the returned string before the exception goes
        // away.
        auto* c = static_cast<const rdlm::CStringContext*>(e.GetContexts());
        return c != nullptr && c->GetText() != nullptr ? c->GetText() : "";
    }
    // ADD_FAILURE lets the function go on to return a string; the ASSERT macros return void and
    // would not compile here.
    ADD_FAILURE() << "no exception";
    return "";
}

const char kTwoInvalid[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE r [<!ELEMENT r (a*)><!ELEMENT a EMPTY><!ATTLIST a x CDATA #REQUIRED>]>\n"
    "<r><a/>\n<a/></r>";

} // namespace

TEST_F(XMLDOMParserWrapperTest, ParsesFromMemoryAndReadsTheRoot)
{
    XMLDOMParserWrapper parser(false);
    parser.ParseBuffer("<root a=\"1\"><x>hello</x></root>", true);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeName(root), "root");
    std::string text = "unchanged";
    XMLDOMParserWrapper::GetChildElementText("x", root, text);
    EXPECT_EQ(text, "hello");
    // No such element, so the out parameter must still hold "hello" from the lookup before it.
    XMLDOMParserWrapper::GetChildElementText("missing", root, text);
    EXPECT_EQ(text, "hello");
}

TEST_F(XMLDOMParserWrapperTest, TwoRecoverableErrorsGiveOneFailureWithBothReports)
{
    XMLDOMParserWrapper parser(true);
    uint32_t line = 0;
    const std::string text = FailureText([&] { parser.ParseBuffer(kTwoInvalid, true); }, &line);
    // The number is the one the exception carries, not a line of this test; it tells the collected
    // errors (135) from the fatal error (126).
    EXPECT_EQ(line, 135u);
    // Each report starts with a blank: two after the colon.
    EXPECT_EQ(text.rfind("Parsing Errors:  (L:3,C:", 0), 0u) << text;
    // The match begins at the quote that closes the first message. Four characters on is the L of
    // "(L:4", past its bracket, so the next search skips the second report and could only find a
    // third.
    const size_t second = text.find("\"; (L:4,C:");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("(L:", second + 4), std::string::npos) << text;  // exactly two
    EXPECT_EQ(text.back(), ';');
    // After the failure the document is refused, then a good parse clears it.
    xercesc::DOMDocument* doc = nullptr;
    // After a failed parse the getters throw instead of returning false, and the two carry
    // different line numbers.
    EXPECT_EQ(FailureText([&] { parser.GetDocument(doc); }, &line), "XML Parse Failed");
    EXPECT_EQ(line, 573u);
    FailureText([&] {
        xercesc::DOMElement* root = nullptr;
        parser.GetDocumentElement(root);
    }, &line);
    EXPECT_EQ(line, 590u);
    // This text has no DOCTYPE, yet the validating parser must accept it.
    parser.ParseBuffer("<r><a/></r>", true);
    EXPECT_TRUE(parser.GetDocument(doc));
}

TEST_F(XMLDOMParserWrapperTest, WithoutValidationTheSameTextParses)
{
    XMLDOMParserWrapper parser(false);
    // A missing required attribute is a validity error, so with validation off nothing is
    // reported.
    parser.ParseBuffer(kTwoInvalid, true);
    xercesc::DOMDocument* doc = nullptr;
    EXPECT_TRUE(parser.GetDocument(doc));
}

TEST_F(XMLDOMParserWrapperTest, AFatalErrorGivesOnlyItsMessage)
{
    XMLDOMParserWrapper parser(false);
    uint32_t line = 0;
    // The crossed end tag breaks well-formedness, which is fatal even without validation. The text
    // then has neither the heading nor a position.
    const std::string text = FailureText([&] { parser.ParseBuffer("<a><b></a>", true); }, &line);
    EXPECT_EQ(line, 126u);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("Parsing Errors"), std::string::npos);
    EXPECT_EQ(text.find("(L:"), std::string::npos);
}

TEST_F(XMLDOMParserWrapperTest, StreamFailuresReportSeventyLinesOn)
{
    XMLDOMParserWrapper parser(false);
    std::istringstream good("<s><t>1</t></s>");
    parser.ParseStream(good, nullptr);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeName(root), "s");
    std::istringstream bad("<s>");
    uint32_t line = 0;
    FailureText([&] { parser.ParseStream(bad, "named"); }, &line);
    // The fatal error from memory carries 126; the stream road carries 126 + 70 = 196.
    EXPECT_EQ(line, 196u);
}

TEST_F(XMLDOMParserWrapperTest, ParsesAFileAndReportsAMissingOne)
{
    const std::string path = ::testing::TempDir() + "wrapper_test.xml";
    {
        // The inner block closes the file, so its bytes are on disk before the parser opens it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><f>Caf\xC3\xA9</f>";
    }
    XMLDOMParserWrapper parser(false);
    // With false as the second argument the first is a path, not the document text.
    parser.ParseBuffer(path, false);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    std::string text;
    ASSERT_TRUE(XMLDOMParserWrapper::GetElementText(root, text));
    // The UTF-8 pair C3 A9 is U+00E9, which comes back as the single byte E9.
    EXPECT_EQ(text, "Caf\xE9");
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeValue(root->getFirstChild()), "Caf\xE9");
    std::remove(path.c_str());
    uint32_t line = 0;
    FailureText([&] { parser.ParseBuffer(path, false); }, &line);
    // Either of two throws may report the missing file, so both numbers are accepted.
    EXPECT_TRUE(line == 103u || line == 126u) << line;
}

TEST_F(XMLDOMParserWrapperTest, NodeTextsInTheLocalCodePage)
{
    XMLDOMParserWrapper parser(false);
    // U+4E2D has no Windows-1252 byte; U+0141 cut to its low byte is 0x41.
    parser.ParseBuffer("<r>\xE4\xB8\xAD\xC5\x81</r>", true);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    // One question mark for each character, not for each byte: five UTF-8 bytes give two.
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeValue(root->getFirstChild()), "??");
    // The narrow form keeps the low byte: 0x4E2D gives 0x2D and 0x0141 gives 0x41.
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeValueNarrow(root->getFirstChild()), "\x2D\x41");
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeName(nullptr), "");
    std::string out = "kept";
    // A text node is not an element: the call returns false and leaves the out parameter alone.
    EXPECT_FALSE(XMLDOMParserWrapper::GetElementText(root->getFirstChild(), out));
    EXPECT_EQ(out, "kept");
}

TEST_F(XMLDOMParserWrapperTest, FindElementWithAttributeAndChildInts)
{
    XMLDOMParserWrapper parser(false);
    parser.ParseBuffer("<r><g><item id=\"a\"/></g><item id=\"b\"><n>42abc</n></item>"
                       "<m>abc</m></r>",
                       true);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    xercesc::DOMElement* found = nullptr;
    // With no value to match, the first item in document order wins. "a" lies inside g, ahead of
    // "b", so the search goes down before it goes across.
    ASSERT_TRUE(XMLDOMParserWrapper::FindElementWithAttribute(root, "item", "", nullptr, found));
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeValue(found->getAttributeNode(u"id")), "a");
    ASSERT_TRUE(XMLDOMParserWrapper::FindElementWithAttribute(root, "item", "id", "b", found));
    EXPECT_EQ(XMLDOMParserWrapper::GetNodeValue(found->getAttributeNode(u"id")), "b");
    EXPECT_FALSE(XMLDOMParserWrapper::FindElementWithAttribute(root, "item", "id", "c", found));
    int n = -1;
    // n sits inside the second item, so the lookup reaches below the direct children. Leading
    // digits count and the rest is dropped: "42abc" gives 42, and "abc" gives 0 but still true.
    EXPECT_TRUE(XMLDOMParserWrapper::GetChildElementInt("n", root, n));
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(XMLDOMParserWrapper::GetChildElementInt("m", root, n));
    EXPECT_EQ(n, 0);
    // Set to 5 so that the 0 below proves a missing element overwrites the number, unlike the text
    // lookup, which keeps the old value.
    n = 5;
    EXPECT_FALSE(XMLDOMParserWrapper::GetChildElementInt("none", root, n));
    EXPECT_EQ(n, 0);
}

TEST_F(XMLDOMParserWrapperTest, ExternalEntitiesAreNotFetched)
{
    // The files really exist, so a parser that did fetch them would show the marker.
    const std::string secret = ::testing::TempDir() + "wrapper_secret.txt";
    {
        std::ofstream out(secret);
        out << "SECRET";
    }
    const std::string dtd = ::testing::TempDir() + "wrapper_secret.dtd";
    {
        std::ofstream out(dtd);
        out << "<!ENTITY e \"SECRET\">";
    }
    const std::vector<std::string> docs = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret + "\">]><r>&e;</r>",  // external entity
        "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>&e;</r>",                    // external DTD
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]><r>&e;</r>", // parameter entity
    };
    // Three documents, each with validation off and on. A refusal and a parse without the marker
    // both pass.
    for (const std::string& doc : docs)
    for (bool validate : {false, true}) {
        XMLDOMParserWrapper parser(validate);
        std::string seen;
        try {
            parser.ParseBuffer(doc, true);
            xercesc::DOMElement* root = nullptr;
            if (parser.GetDocumentElement(root)) {
                for (const XMLCh* p = root->getTextContent(); p != nullptr && *p != 0; ++p)
                    seen.push_back(static_cast<char>(*p));
            }
        } catch (const rdlm::ExceptionBase& e) {
            EXPECT_EQ(e.GetCode(), 7000u);
        }
        EXPECT_EQ(seen.find("SECRET"), std::string::npos) << validate << " " << doc;
    }
    std::remove(secret.c_str());
    std::remove(dtd.c_str());
}

TEST_F(XMLDOMParserWrapperTest, EntityExpansionIsCapped)
{
    // Ten characters, then seven levels of ten references each: &h; would expand to 10 * 10^7 =
    // 100,000,000 characters.
    std::string doc = "<!DOCTYPE r [<!ENTITY a \"xxxxxxxxxx\">";
    const char* prev = "a";
    const char* names[] = {"b", "c", "d", "e", "f", "g", "h"};
    for (const char* n : names) {
        doc += std::string("<!ENTITY ") + n + " \"";
        for (int i = 0; i < 10; ++i)
            doc += std::string("&") + prev + ";";
        doc += "\">";
        prev = n;
    }
    doc += "]><r>&h;</r>";
    XMLDOMParserWrapper parser(false);
    FailureText([&] { parser.ParseBuffer(doc, true); });
}

namespace {

// The stream's position is the stream's own: a stream taken part-way reports from there.
TEST(OmInputStreamTest, TheCurrentPositionIsTheStreamsReadPosition)
{
    std::istringstream in("skip<r/>");
    in.seekg(4);
    rdlm::omInputStream stream(in);
    // Counted from the start of the stream, so 4 and not 0.
    EXPECT_EQ(stream.curPos(), 4u);
    XMLByte buffer[16];
    EXPECT_EQ(stream.readBytes(buffer, 2), 2u);
    EXPECT_EQ(stream.curPos(), 6u);
    // Sixteen bytes are asked for and two are left. A short read sets the fail bit, after which
    // tellg gives -1, yet the position must still be 8.
    EXPECT_EQ(stream.readBytes(buffer, sizeof buffer), 2u);
    EXPECT_EQ(stream.curPos(), 8u);
}

} // namespace
