// Outside documents that attack the parsers: entity declarations that expand
// to gigabytes, documents larger than the cap or nested deeper than the limit,
// schema hints that pick a schema or name a FIFO, and reports that would quote
// a value (an SSN) back.
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Support/DeepXml.h"

#include <gtest/gtest.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <streambuf>
#include <string>

using rdlm::XMLDOMParserWrapper;

namespace {

// Counts what the XML library holds, and its peak.
class CountingMemory : public xercesc::MemoryManager {
public:
    // Memory for exceptions goes through the same counters.
    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
    void* allocate(XMLSize_t size) override
    {
        // Two words go in front of the block. The first holds the size for deallocate; with 8-byte
        // words the pair also keeps the returned pointer on a 16-byte boundary.
        auto* block = static_cast<XMLSize_t*>(std::malloc(size + sizeof(XMLSize_t) * 2));
        if (block == nullptr)
            throw std::bad_alloc();
        block[0] = size;
        // Counts the bytes asked for, without the two words in front.
        current += size;
        if (current > peak)
            peak = current;
        return block + 2;
    }
    void deallocate(void* p) override
    {
        if (p == nullptr)
            return;
        // Steps back to the stored size, so only pointers from allocate may come here.
        auto* block = static_cast<XMLSize_t*>(p) - 2;
        current -= block[0];
        std::free(block);
    }
    XMLSize_t current = 0;
    XMLSize_t peak = 0;
};

// The context text of the 7000 that f throws; "" when it throws none.
template <typename F>
std::string RefusalText(F f)
{
    try {
        f();
    } catch (const rdlm::ExceptionBase& e) {
        EXPECT_EQ(e.GetCode(), 7000u);
        std::ostringstream out;
        e.PrintAll(out, "\n");
        return out.str();
    }
    // No failure is recorded here. Callers search the result for a refusal text, and an empty
    // string fails that search.
    return "";
}

// For the roads that fill in a zpError instead of throwing.
std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// Nested entities of 64 KB: 8,190 expansions (below the count cap) make 530 MB.
std::string ExpansionDocument()
{
    // The sum: 90 * 90 * 65,536 = 530,841,600 characters, from a text of about 66 KB.
    std::string doc = "<!DOCTYPE r [<!ENTITY a \"" + std::string(64 * 1024, 'x') + "\">";
    doc += "<!ENTITY b \"";
    for (int i = 0; i < 90; ++i)
        doc += "&a;";
    doc += "\"><!ENTITY c \"";
    for (int i = 0; i < 90; ++i)
        doc += "&b;";
    doc += "\">]><r>&c;</r>";
    return doc;
}

// "<r/>" and then white space for ever.
class EndlessDocument : public std::streambuf {
protected:
    // Called whenever the buffer is used up, and never reports the end, so only a limit in the
    // reader stops the reading.
    int_type underflow() override
    {
        std::fill(std::begin(mBuffer), std::end(mBuffer), ' ');
        // The flag puts the root into the first buffer alone; a second root would make the
        // document malformed.
        if (!mOpened) {
            std::memcpy(mBuffer, "<r/>", 4);
            mOpened = true;
        }
        setg(mBuffer, mBuffer, mBuffer + sizeof mBuffer);
        return traits_type::to_int_type(mBuffer[0]);
    }

private:
    char mBuffer[64 * 1024];
    bool mOpened = false;
};

// A schema file of the given declarations; by default any root "r".
std::string AnySchema(const char* name, const char* declarations = "<xs:element name=\"r\"/>")
{
    // The stream is closed when the function returns, so the caller gets the path of a complete
    // file. The caller also removes it, and each test uses its own name because the directory is
    // shared.
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path);
    out << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">" << declarations << "</xs:schema>";
    return path;
}

// The memory test stands outside this fixture: Xerces takes its memory manager from the first
// Initialize, and a later one would be ignored.
class OutsideXml : public ::testing::Test {
protected:
    void SetUp() override { rdlm::InitializeXercesPlatform(); }
    void TearDown() override { rdlm::TerminateXercesPlatform(); }
};

} // namespace

TEST(OutsideXmlMemory, EntityExpansionIsRefusedAtOnceInLittleMemory)
{
    CountingMemory memory;
    // The manager is declared before this call and outlives Terminate, which still frees blocks
    // through it. The inner block likewise ends the parsers before Terminate.
    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, &memory);
    const std::string doc = ExpansionDocument();
    {
        for (bool validate : {false, true}) {
            XMLDOMParserWrapper parser(validate);
            const XMLSize_t before = memory.current;
            // The peak restarts at what is held now, so peak - before is the growth of this parse
            // alone and cannot go below zero. The bound, 8 << 20, is 8,388,608 bytes, about a
            // sixty-third of the expansion.
            memory.peak = before;
            const std::string text = RefusalText([&] { parser.ParseBuffer(doc, true); });
            EXPECT_NE(text.find(rdlm::kXmlEntityRefusedText), std::string::npos) << text;
            // The document itself is 0.2 MB; its expansion would be 530 MB.
            EXPECT_LT(memory.peak - before, XMLSize_t{8} << 20) << validate;
        }
        const std::string schema = AnySchema("outside_expansion.xsd");
        const XMLSize_t before = memory.current;
        memory.peak = before;
        zpError error(0);
        // The validator fills in the error instead of throwing, and has to stay within the same 8
        // MB, measured afresh.
        zpXercesValidateText(error, doc, schema.c_str());
        EXPECT_EQ(error.GetCode(), kXercesValidationError);
        EXPECT_LT(memory.peak - before, XMLSize_t{8} << 20);
        std::remove(schema.c_str());
    }
    xercesc::XMLPlatformUtils::Terminate();
}

TEST_F(OutsideXml, EntityDeclarationsAreRefusedEverywhere)
{
    const std::string schema = AnySchema("outside_any.xsd");
    const char* docs[] = {
        "<!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e \"v\">]><r/>",               // declared, never used
        "<!DOCTYPE r [<!ENTITY % p \"<!ELEMENT r ANY>\">]><r/>", // a parameter entity
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r/>",
    };
    for (const char* doc : docs) {
        XMLDOMParserWrapper parser(false);
        EXPECT_NE(RefusalText([&] { parser.ParseBuffer(doc, true); }).find(rdlm::kXmlEntityRefusedText),
                  std::string::npos)
            << doc;
        // The same parser takes the stream right after refusing the buffer, so a refusal must not
        // block the next parse.
        std::istringstream in(doc);
        EXPECT_NE(RefusalText([&] { parser.ParseStream(in, nullptr); }).find(rdlm::kXmlEntityRefusedText),
                  std::string::npos)
            << doc;
        // Validation refuses any internal subset (its grammar is the caller's).
        zpError error(0);
        zpXercesValidateText(error, doc, schema.c_str());
        // Only the code is compared here, as the refusal may name the subset and not the entity.
        EXPECT_EQ(error.GetCode(), kXercesValidationError) << doc;
    }
    // A DOCTYPE that declares no entity still parses (and validates against itself).
    XMLDOMParserWrapper parser(true);
    parser.ParseBuffer("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", true);
    xercesc::DOMDocument* document = nullptr;
    EXPECT_TRUE(parser.GetDocument(document));
    std::remove(schema.c_str());
}

TEST_F(OutsideXml, DocumentsLargerThanTheCapAreRefused)
{
    // White space after the root: the parser keeps none of it.
    const std::string big = "<r/>" + std::string(rdlm::kXmlDocumentSizeLimit, ' ');
    // The text is the root's four bytes plus the cap, so four bytes too many. This one parser goes
    // through all the refusals below and must still read the document of exact size at the end.
    XMLDOMParserWrapper parser(false);
    EXPECT_NE(RefusalText([&] { parser.ParseBuffer(big, true); }).find(rdlm::kXmlTooLargeText),
              std::string::npos);
    const std::string schema = AnySchema("outside_big.xsd");
    zpError error(0);
    zpXercesValidateText(error, big, schema.c_str());
    EXPECT_NE(Printed(error).find(rdlm::kXmlTooLargeText), std::string::npos) << Printed(error);
    const std::string bigFile = ::testing::TempDir() + "outside_big.xml";
    {
        std::ofstream out(bigFile, std::ios::binary);
        out << big;
    }
    // The file road has to apply the cap too, here in the validator and then in the wrapper.
    zpXercesValidateFile(error, bigFile.c_str(), schema.c_str());
    EXPECT_NE(Printed(error).find(rdlm::kXmlTooLargeText), std::string::npos) << Printed(error);
    EXPECT_NE(RefusalText([&] { parser.ParseBuffer(bigFile, false); }).find(rdlm::kXmlTooLargeText),
              std::string::npos);
    std::remove(bigFile.c_str());
    std::remove(schema.c_str());

    // A stream that never ends stops at the cap.
    EndlessDocument endless;
    std::istream in(&endless);
    // Passing also shows that the stream is not read to its end before the size is checked, since
    // it has none.
    EXPECT_NE(RefusalText([&] { parser.ParseStream(in, nullptr); }).find(rdlm::kXmlTooLargeText),
              std::string::npos);
    // A second source is needed: the first has already given out its "<r/>" and would now yield
    // blanks alone.
    EndlessDocument endlessTree;
    std::istream treeIn(&endlessTree);
    zpXMLDOMInputStream input;
    input.SetStream(treeIn);
    zpXMLParserXerces tree(0);
    // Cleared so that the code and text checked below come from the tree parser and not from the
    // validator calls above.
    error = zpError(0);
    // This road returns null and puts the 7000 into the error, where the wrapper throws it.
    EXPECT_EQ(tree.Parse(error, 0, input), nullptr);
    EXPECT_EQ(error.GetCode(), 7000);
    EXPECT_NE(Printed(error).find(rdlm::kXmlTooLargeText), std::string::npos);

    // A document of exactly the cap is read.
    const std::string exact = "<r/>" + std::string(rdlm::kXmlDocumentSizeLimit - 4, ' ');
    // 4 + (cap - 4) is the cap itself: the limit is inclusive, and only a larger document is
    // refused.
    ASSERT_EQ(exact.size(), rdlm::kXmlDocumentSizeLimit);
    std::istringstream exactIn(exact);
    parser.ParseStream(exactIn, nullptr);
    xercesc::DOMDocument* document = nullptr;
    EXPECT_TRUE(parser.GetDocument(document));
}

TEST_F(OutsideXml, DocumentsNestedPastTheLimitAreRefusedByTheDomParser)
{
    // One level too many pins the boundary; 100,000 shows that nesting far beyond it ends in the
    // same refusal and not in an exhausted stack.
    for (size_t depth : {kXmlDepthLimit + 1, size_t(100000)}) {
        const std::string doc = fvtest::NestedXml(depth);
        for (bool validate : {false, true}) {
            XMLDOMParserWrapper parser(validate);
            EXPECT_NE(RefusalText([&] { parser.ParseBuffer(doc, true); }).find(kXmlTooDeepText), std::string::npos)
                << depth << " " << validate;
            std::istringstream in(doc);
            EXPECT_NE(RefusalText([&] { parser.ParseStream(in, nullptr); }).find(kXmlTooDeepText), std::string::npos)
                << depth;
        }
    }
    // At the limit, and with empty elements as deep as it allows, the document is read; the same
    // parser refuses nothing left over from the refusals before.
    XMLDOMParserWrapper parser(false);
    EXPECT_FALSE(RefusalText([&] { parser.ParseBuffer(fvtest::NestedXml(kXmlDepthLimit + 1), true); }).empty());
    // The second document has three empty elements at the deepest level allowed. A depth count
    // that did not fall again after each of them would pass the limit at the second one.
    for (const std::string& doc : {fvtest::NestedXml(kXmlDepthLimit),
                                   fvtest::NestedXml(kXmlDepthLimit - 1, "r", "e", "<x/><x/><x/>")}) {
        parser.ParseBuffer(doc, true);
        xercesc::DOMDocument* document = nullptr;
        EXPECT_TRUE(parser.GetDocument(document));
    }
}

TEST_F(OutsideXml, DocumentsNestedPastTheLimitAreRefusedByTheTreeAndTheValidator)
{
    const std::string doc = fvtest::NestedXml(100000);
    std::istringstream in(doc);
    zpXMLDOMInputStream input;
    input.SetStream(in);
    zpXMLParserXerces tree(0);
    zpError error(0);
    // The tree parser returns null and reports through the error; the text is checked as well
    // because 7000 also stands for other failures.
    EXPECT_EQ(tree.Parse(error, 0, input), nullptr);
    EXPECT_EQ(error.GetCode(), 7000);
    EXPECT_NE(Printed(error).find(kXmlTooDeepText), std::string::npos) << Printed(error);

    const std::string schema = ::testing::TempDir() + "deep_any.xsd";
    {
        std::ofstream out(schema);
        // An element declared without a type accepts any content, so the nested elements are not
        // invalid in themselves and the depth is what the validator must report.
        out << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"r\"/></xs:schema>";
    }
    error = zpError(0);
    zpXercesValidateText(error, doc, schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    EXPECT_NE(Printed(error).find(kXmlTooDeepText), std::string::npos) << Printed(error);
    std::remove(schema.c_str());
}

TEST_F(OutsideXml, ADocumentPicksNoSchemaOfItsOwn)
{
    // The hint's schema would add a default attribute.
    const std::string schema = AnySchema("outside_hint.xsd",
                                         "<xs:element name=\"r\"><xs:complexType>"
                                         "<xs:attribute name=\"planted\" type=\"xs:string\" default=\"yes\"/>"
                                         "</xs:complexType></xs:element>");
    // The hint names a file that exists and can be loaded, so a parser that followed it would give
    // the root the attribute.
    const std::string doc = "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\"" + schema + "\"/>";
    // Validation is on, and the parse must still succeed: the hint is passed over, not treated as
    // an error.
    XMLDOMParserWrapper parser(true);
    parser.ParseBuffer(doc, true);
    xercesc::DOMElement* root = nullptr;
    ASSERT_TRUE(parser.GetDocumentElement(root));
    EXPECT_FALSE(root->hasAttribute(u"planted"));
    std::remove(schema.c_str());
}

TEST_F(OutsideXml, AFifoSchemaHintParsesAtOnce)
{
    const std::string fifo = ::testing::TempDir() + "outside_hint.fifo";
    // mkfifo fails when the path exists, so one left by an earlier run is removed first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string hints[] = {
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" + fifo + "\"/>",
        "<r xmlns=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:x " +
            fifo + "\"/>",
    };
    for (const std::string& doc : hints) {
        // Run aside so that a parse that opens the FIFO fails the test instead of hanging it.
        auto parse = std::async(std::launch::async, [doc] {
            bool parsed = false;
            try {
                XMLDOMParserWrapper parser(true);
                parser.ParseBuffer(doc, true);
                xercesc::DOMDocument* document = nullptr;
                parsed = parser.GetDocument(document);
            } catch (const rdlm::ExceptionBase&) {
            }
            return parsed;
        });
        // Opening a FIFO for reading blocks until a writer opens it, and nobody writes here.
        // Twenty seconds without a result is therefore taken as an opened FIFO.
        if (parse.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the parse opened the FIFO: " << doc;
            // Opening and closing the write end frees the blocked reader, which then sees the end
            // of input. Without this get() below would wait for ever, as would the future's
            // destructor. With O_NONBLOCK the open fails at once if there is no reader, hence the
            // check of fd.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        // EXPECT and not ASSERT, so that the loop goes on and the FIFO is removed at the end.
        EXPECT_TRUE(parse.get()) << doc;
    }
    std::remove(fifo.c_str());
}

TEST_F(OutsideXml, ReportsQuoteTheDocumentButNoWholeNumber)
{
    const std::string schema = AnySchema("outside_name.xsd",
                                         "<xs:element name=\"name\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                                         "<xs:pattern value=\"[A-Z]+\"/></xs:restriction></xs:simpleType>"
                                         "</xs:element>");
    zpError error(0);
    // The pattern takes capital letters only, so the digits are invalid and the report has a value
    // to quote.
    zpXercesValidateText(error, "<name>123-45-6789</name>", schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    std::string text = Printed(error);
    // The first five digits must be gone, while the last four stay so that the value can still be
    // recognized.
    EXPECT_EQ(text.find("123-45"), std::string::npos) << text;
    EXPECT_NE(text.find("XXX-XX-6789"), std::string::npos) << text;

    // The same through the DOM wrapper, with the value in an attribute its DTD limits.
    XMLDOMParserWrapper parser(true);
    // The DTD allows a or b, so this is a validity error and needs the validating parser. The nine
    // digits have no hyphens, which covers the second form of the number.
    text = RefusalText([&] {
        parser.ParseBuffer("<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (a|b) #REQUIRED>]><r k=\"123456789\"/>", true);
    });
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("12345"), std::string::npos) << text;

    // The report text itself keeps what the parser quoted; long numbers are masked.
    EXPECT_EQ(rdlm::XmlReportText(std::string("value '123-45-6789' is not a \"decimal\" in 987654321")),
              "value 'XXX-XX-6789' is not a \"decimal\" in XXXXX4321");
    // Without a long number the text comes back unchanged, quotes included.
    EXPECT_EQ(rdlm::XmlReportText(std::string("expected end of tag 'qty'")), "expected end of tag 'qty'");
    std::remove(schema.c_str());
}
