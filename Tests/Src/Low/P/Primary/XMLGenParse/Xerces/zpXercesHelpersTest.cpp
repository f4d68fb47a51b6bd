// Narrow/wide conversions with the Windows-1252 checks, root-namespace
// conveniences and schema validation.
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"

#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the Xerces helpers against a running library, which the fixture starts before each
// test and ends after it. The conversion tests run first with undefined bytes refused, then with
// StripOption switching to dropping them. The validation tests write a small schema to the
// temporary directory, validate texts and files against it, and read the outcome from the error
// code and from the texts that Messages collects. A SAX handler at the end covers the lookup of
// attribute values.
class XercesTest : public ::testing::Test {
protected:
    // A test body's local objects are destroyed before TearDown runs, so parsers and documents
    // that live there are gone while Xerces is still up.
    void SetUp() override { rdlm::InitializeXercesPlatform(); }
    void TearDown() override { rdlm::TerminateXercesPlatform(); }
};

// Sets option 0 for the length of a scope. The destructor puts the saved map back, so a test that
// ends early does not change the conversions of the tests after it.
class StripOption {
public:
    explicit StripOption(uint8_t value) : mSaved(GetCp1252Options())
    {
        Cp1252OptionMap options = mSaved;
        SetCp1252Option(options, 0, value);
        SetCp1252Options(options);
    }
    ~StripOption() { SetCp1252Options(mSaved); }

private:
    Cp1252OptionMap mSaved;
};

// Runs f, expects it to throw error 1300, and returns the line number that the exception carries.
// The text context must carry the next line number. If nothing is thrown, the test is marked as
// failed and 0 comes back, which matches none of the expected lines.
template <typename F>
uint32_t RefusalLine(F f)
{
    try {
        f();
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 1300);
        auto* c = dynamic_cast<const zpCStringContext*>(e.GetContexts());
        EXPECT_NE(c, nullptr);
        // EXPECT_NE does not end the function, so the pointer is tested again before use.
        if (c != nullptr) {
            EXPECT_EQ(c->GetLine(), e.GetLine() + 1);
        }
        return e.GetLine();
    }
    ADD_FAILURE() << "no 1300";
    return 0;
}

// Walks the linked contexts of the error's exception and keeps those that carry text, in list
// order. An error without an exception gives an empty list, and a null text becomes an empty
// string.
std::vector<std::string> Messages(const zpError& error)
{
    std::vector<std::string> out;
    if (error.GetException() == nullptr)
        return out;
    for (const zpErrorContextBase* c = error.GetException()->GetContexts(); c != nullptr; c = c->GetNext())
        if (auto* text = dynamic_cast<const zpCStringContext*>(c))
            out.push_back(text->GetText() != nullptr ? text->GetText() : "");
    return out;
}

// An order holds one or more integer qty elements and nothing else; the tests below break exactly
// these rules.
const char kSchema[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"order\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"qty\" type=\"xs:integer\" maxOccurs=\"unbounded\"/>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

// The stream closes on return, so the file is complete before a validator opens it. Each test uses
// a schema name of its own and removes the file itself.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

} // namespace

TEST_F(XercesTest, ConversionsRefuseOrStripUndefinedBytes)
{
    // The byte 0x81 has no character in Windows-1252. The line number tells which conversion
    // refused it.
    EXPECT_EQ(RefusalLine([] { zpXercesToXMLCh("a\x81"); }), 135u);
    EXPECT_EQ(RefusalLine([] { zpXercesToStdString(u"a\u0081"); }), 95u);
    EXPECT_EQ(RefusalLine([] { zpXercesToZpString(u"\u0081"); }), 56u);
    // From here to the end of the test undefined bytes are dropped instead of refused, so the
    // refusal checks have to come first.
    StripOption strip(1);
    // The literal is split because "\x81b" would be read as one longer hex escape.
    EXPECT_EQ(zpXercesToXMLCh("a\x81" "b"), zpXercesWideText(u"ab"));
    EXPECT_EQ(zpXercesToStdString(u"a\u0081b"), "ab");
    EXPECT_EQ(zpXercesToZpString(u"\u00E9\u0081"), "\xE9");
}

TEST_F(XercesTest, ConversionsOfOrdinaryAndMissingTexts)
{
    EXPECT_EQ(zpXercesToStdString(nullptr), "");
    EXPECT_TRUE(zpXercesToZpString(nullptr).IsEmpty());
    EXPECT_EQ(zpXercesToXMLCh(nullptr), zpXercesWideText());
    // Windows-1252 maps 0xE9 to U+00E9 but 0x80 to the euro sign U+20AC, so widening bytes one to
    // one would fail here.
    EXPECT_EQ(std::u16string(zpXercesToXMLCh("Caf\xE9 \x80").Get()), u"Caf\u00E9 \u20AC");
    // A character that Windows-1252 lacks becomes a question mark and is not refused like an
    // undefined byte.
    EXPECT_EQ(zpXercesToStdString(u"\u4E2Dx"), "?x");
    zpXercesWideText a = zpXercesToXMLCh("x");
    zpXercesWideText b = a;
    // Copying shares the text, so both objects report two owners.
    EXPECT_EQ(a.GetShareCount(), 2);
    EXPECT_EQ(a, b);
}

TEST_F(XercesTest, RootNamespaceElementsAndAttributes)
{
    rdlm::XMLDOMParserWrapper parser(false);
    parser.ParseBuffer("<f:doc xmlns:f=\"urn:forms\"/>", true);
    xercesc::DOMDocument* doc = nullptr;
    ASSERT_TRUE(parser.GetDocument(doc));
    // Namespaces are only processed by the validating parser; set them here.
    xercesc::DOMElement* root = zpXercesCreateElementNS(doc, "f:doc", "urn:forms");
    // A document can have only one root element, so the new one replaces the parsed one instead of
    // being appended.
    doc->replaceChild(root, doc->getDocumentElement());
    EXPECT_EQ(zpXercesGetRootNamespaceURI(doc), "urn:forms");
    EXPECT_EQ(zpXercesGetRootPrefix(doc), "f");
    // The name is given without a prefix; "f" and the namespace come from the current root.
    xercesc::DOMElement* child = zpXercesCreateRootNSElement(doc, "line");
    EXPECT_EQ(rdlm::XMLDOMParserWrapper::GetNodeName(child), "f:line");
    EXPECT_EQ(std::u16string(child->getNamespaceURI()), u"urn:forms");
    // An empty value adds no attribute at all, so the count stays 0.
    zpXercesSetRootNSAttribute(child, "f:empty", "");
    EXPECT_EQ(child->getAttributes()->getLength(), 0u);
    zpXercesSetRootNSAttribute(child, "f:n", "1");
    EXPECT_EQ(std::u16string(child->getAttributeNS(u"urn:forms", u"n")), u"1");
    EXPECT_EQ(zpXercesGetRootNamespaceURI(nullptr), "");
}

TEST_F(XercesTest, ValidationAcceptsAValidDocument)
{
    const std::string schema = WriteFile("order.xsd", kSchema);
    zpError error;
    zpXercesValidateText(error, "<order><qty>1</qty><qty>2</qty></order>", schema.c_str());
    EXPECT_EQ(error.GetCode(), 0) << (Messages(error).empty() ? "" : Messages(error)[0]);
    const std::string doc = WriteFile("order.xml", "<order><qty>3</qty></order>");
    zpXercesValidateFile(error, doc.c_str(), schema.c_str());
    EXPECT_EQ(error.GetCode(), 0);
    std::remove(doc.c_str());
    std::remove(schema.c_str());
}

TEST_F(XercesTest, ADocumentThatBreaksItsSchemaFailsWithTheErrors)
{
    const std::string schema = WriteFile("order2.xsd", kSchema);
    zpError error;
    // Two separate violations: "one" is not an integer, and price is not declared. Hence at least
    // two messages.
    zpXercesValidateText(error, "<order><qty>one</qty><price/></order>", schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    const std::vector<std::string> messages = Messages(error);
    ASSERT_GE(messages.size(), 2u);
    for (const std::string& m : messages)
        EXPECT_EQ(m.rfind("msg -  (L:1,C:", 0), 0u) << m;
    std::remove(schema.c_str());
}

TEST_F(XercesTest, MalformedDocumentsAndMissingSchemasFail)
{
    const std::string schema = WriteFile("order3.xsd", kSchema);
    zpError error;
    // The order element is never closed, which breaks the XML syntax and not just the schema.
    zpXercesValidateText(error, "<order><qty>1</qty>", schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    const std::vector<std::string> messages = Messages(error);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("msg -  ", 0), 0u);
    ASSERT_NE(error.GetException(), nullptr);
    zpXercesValidateText(error, "<order/>", (::testing::TempDir() + "no-such.xsd").c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    zpXercesValidateFile(error, (::testing::TempDir() + "no-such.xml").c_str(), schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    std::remove(schema.c_str());
}

namespace {
// Reads the attributes of the first element it sees.
class FirstElementAttributes : public xercesc::DefaultHandler {
public:
    void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xercesc::Attributes& attributes) override
    {
        // The parser calls this for every element; only the first may set the values.
        if (seen)
            return;
        seen = true;
        id = zpXercesGetAttributeValue(attributes, "id");
        missing = zpXercesGetAttributeValue(attributes, "none");
    }
    bool seen = false;
    zpString id;
    // The start value is not empty, so an empty result proves that the lookup of the absent
    // attribute really ran.
    zpString missing = "unset";
};
} // namespace

TEST_F(XercesTest, AttributeValueFromASaxList)
{
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    FirstElementAttributes handler;
    reader->setContentHandler(&handler);
    // Without an XML declaration the bytes count as UTF-8, so C3 A9 is one character, which comes
    // back as the single Windows-1252 byte E9.
    const std::string xml = "<e id=\"Caf\xC3\xA9\"/>";
    // The last argument leaves the buffer with the caller, so xml has to outlive the parse.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), u"t", false);
    reader->parse(source);
    ASSERT_TRUE(handler.seen);
    EXPECT_STREQ(handler.id.GetText(), "Caf\xE9");
    EXPECT_TRUE(handler.missing.IsEmpty());
}
