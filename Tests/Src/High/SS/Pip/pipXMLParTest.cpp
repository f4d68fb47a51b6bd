/*
 * Checks how XML text or a file becomes a tree, and how the parser answers for child elements,
 * texts, names, numbers and records. The parser can build its own plain tree or use Xerces, and
 * many checks run the same document through both and demand the same answers and errors.
 * ImportView supports this by writing the nodes, the parser's reads and the final error into one
 * string that can be compared whole. Bad text is reported by an exception as well as a code in the
 * zpError, while a file that cannot be opened leaves only the code and a null root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"
#include "System/XML/src/XmlDepth.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::ParseText;
using piptest::S;

TEST(XMLParserTest, ElementTextIsTheFirstChildsValue)
{
    // The comment is the first child of c, so its text is what c answers. For a number the leading
    // digits count, so 12AB gives 12, and x is found although it lies a level deeper, inside n.
    auto parser = ParseText("<r><c><!--note--></c><e/><t>12AB</t><n><x>7</x></n></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    xercesc::DOMNode* root = parser->GetRootElement();
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(root, 0))), "note");
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(root, 1))), "");
    EXPECT_EQ(S(parser->GetNodeName(e, root)), "r");
    // A null node and a missing name are ordinary answers, an empty text or 0, and leave the error
    // untouched.
    EXPECT_EQ(S(parser->GetNodeName(e, nullptr)), "");
    EXPECT_EQ(parser->GetDescendantNumber(e, "t", root), 12);
    EXPECT_EQ(parser->GetDescendantNumber(e, "x", root), 7);
    EXPECT_EQ(parser->GetDescendantNumber(e, "missing", root), 0);
    EXPECT_EQ(S(parser->GetDescendantText(e, "missing", root)), "");
    EXPECT_TRUE(e.IsOK());
}

// Issue #234: an ASCII value is copied as it is, any other goes through the code page's
// conversion; every element text must be what the conversion alone gives. Generated texts of
// ASCII (control characters, the last ASCII unit), code-page letters, letters outside the code
// page, characters past the 16-bit range, and mixes, in both trees.
TEST(XMLParserTest, AnAsciiElementTextIsTheCodePagesConversionOfIt)
{
    // The first nine pieces give ASCII characters only, and the draw below depends on that by
    // taking the remainder of 9. A further ASCII piece has to go among them and the 9 be raised
    // with it; put at the end, it would be drawn for mixed texts only.
    const char* const pieces[] = {"a", "Z", "0", " ", "\t", "~", "\x7F", "&amp;", "&#x9;", "\xC3\xA9", "\xE2\x82\xAC",
                                  "\xC5\x81", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "&#x80;", "&#xFF;"};
    // A fixed start value makes the same 40 documents in every run, so a failure can be repeated.
    // The unsigned multiplication wraps around, which is well defined.
    uint32_t state = 7;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int document = 0; document < 40; ++document) {
        std::string xml = "<r>";
        for (int element = 0; element < 12; ++element) {
            xml += "<v>";
            // Lengths run from 0 to 8, so some elements have no text at all.
            const int length = int(next() % 9);
            const bool ascii = next() % 2 == 0;
            for (int i = 0; i < length; ++i)
                xml += pieces[next() % (ascii ? 9 : std::size(pieces))];
            xml += "</v>";
        }
        // One element without a child is in every document, whatever the draws give.
        xml += "<e/></r>";
        for (const bool plain : {true, false}) {
            zpError e(0);
            std::unique_ptr<zpipXMLParser> made;
            try {
                made = std::make_unique<zpipXMLParser>(e, xml.c_str(), plain);
            } catch (...) {
                // FAIL returns from the test here, so the pointer is not used below when the
                // constructor has thrown.
                FAIL() << "the XML did not parse: " << xml;
            }
            ASSERT_TRUE(e.IsOK()) << xml;
            zpipXMLParser& parser = *made;
            xercesc::DOMNode* root = parser.GetRootElement();
            for (uint16_t i = 0; i < parser.CountChildElements(root); ++i) {
                const xercesc::DOMNode* node = parser.GetChildElement(root, i);
                // The expected text comes from the conversion alone, past the parser's shortcut
                // for ASCII. An empty element has no first child, so the null case is compared as
                // well.
                const std::string converted = rdlm::XMLDOMParserWrapper::GetNodeValue(node->getFirstChild());
                EXPECT_EQ(S(parser.GetElementText(e, node)), converted) << xml << " element " << i;
            }
            EXPECT_TRUE(e.IsOK());
        }
    }
    // The string starts out filled so that the null source has to clear it, not just leave it
    // alone.
    std::string out = "x";
    EXPECT_TRUE(zpipXMLParser::CopyAscii(nullptr, out));
    EXPECT_EQ(out, "");
    // 0x80 is the first unit past ASCII. The a before it does not help: one such unit makes the
    // whole copy answer false.
    const XMLCh wide[] = {u'a', 0x80, 0};
    EXPECT_FALSE(zpipXMLParser::CopyAscii(wide, out));
}

TEST(XMLParserTest, CountsAndFetchesElementChildrenOnly)
{
    // The root has six child nodes but three elements. Indexes run over the elements alone, so 2
    // is c, past the text, the comment and the processing instruction, and 3 gives null instead of
    // an error.
    auto parser = ParseText("<r><a/>text<b/><!--c--><?pi x?><c/></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    xercesc::DOMNode* root = parser->GetRootElement();
    EXPECT_EQ(parser->CountChildElements(root), 3);
    EXPECT_EQ(S(parser->GetNodeName(e, parser->GetChildElement(root, 2))), "c");
    EXPECT_EQ(parser->GetChildElement(root, 3), nullptr);
    // Records are counted in the same way: record 1 is b, although a text node stands before it.
    parser->SelectRecord(1);
    EXPECT_EQ(S(parser->GetNodeName(e, parser->GetCurrentRecord())), "b");
}

// The parser caches the children of one parent at a time, and a parent whose children are still
// being read must not lose its place to another. The order of the calls is what is tested here, so
// a call added in between can change who holds the cache.
TEST(XMLParserTest, ACacheStillBeingReadIsKeptAndAnotherParentWalkedDirectly)
{
    auto parser = ParseText("<r><rec><x/><y/><z/></rec><rec><p/><q/></rec></r>");
    ASSERT_NE(parser, nullptr);
    xercesc::DOMNode* root = parser->GetRootElement();
    xercesc::DOMNode* first = parser->GetChildElement(root, 0);
    xercesc::DOMNode* second = parser->GetChildElement(root, 1);
    // The root's cache was read to its end; record 0's now takes its place.
    EXPECT_EQ(parser->CountChildElements(first), 3);
    // Fetching child 0 of 3 leaves the first record's cache partly read, which is what protects it
    // in the next checks.
    ASSERT_NE(parser->GetChildElement(first, 0), nullptr);
    EXPECT_EQ(parser->GetCacheParent(), first);
    EXPECT_EQ(parser->CountChildElements(second), 2);
    // The second record is answered correctly although the cache stays with the first.
    EXPECT_NE(parser->GetChildElement(second, 1), nullptr);
    EXPECT_EQ(parser->GetCacheParent(), first);
    // Once record 0's last child was fetched, record 1 may take the cache.
    ASSERT_NE(parser->GetChildElement(first, 2), nullptr);
    // The cache does not move when the first record is finished but with this next question about
    // another parent.
    EXPECT_EQ(parser->CountChildElements(second), 2);
    EXPECT_EQ(parser->GetCacheParent(), second);
}

TEST(XMLParserTest, NamesAreConvertedToTheCodePage)
{
    // Each of the three letters outside ASCII takes two bytes in the UTF-8 text and one in the
    // answer; the last, U+00E9, becomes the byte E9.
    auto parser = ParseText("<r><n>\xC5\xA0imon \xC5\x81uk \xC3\xA9</n></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    // U+0160 is 0x8A in the code page; U+0141 is not in it.
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(parser->GetRootElement(), 0))),
              "\x8A" "imon ?uk \xE9");
}

TEST(XMLParserTest, BadTextsAreCodedErrors)
{
    // An empty text, an unclosed element, a wrong end tag, no element at all and a repeated
    // attribute: five different faults with one and the same code.
    for (const char* text : {"", "<r>", "<r></s>", "not xml", "<r a='1' a='2'/>"}) {
        // Declared outside the try block so that the code can still be read once the constructor
        // has thrown.
        zpError e(0);
        bool thrown = false;
        try {
            zpipXMLParser parser(e, text);
        } catch (const zpExceptionBase&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << text;
        EXPECT_EQ(e.GetCode(), kpipErrXml) << text;
    }
}

// Everything the import reads of a document: each node's type, names and value, in document order,
// and the parser's own reads of each element; or the error the parse ended with.
std::string ImportView(const char* text, bool plainTree, bool byRecord = false)
{
    // Both live outside the try block: after an exception the nodes written so far and the error
    // are still returned.
    zpError e(0);
    std::string view;
    try {
        zpipXMLParser parser(e, text, plainTree, byRecord);
        // A std::function, since the lambda has to call itself for the children.
        std::function<void(xercesc::DOMNode*, int)> walk = [&](xercesc::DOMNode* node, int depth) {
            // One line for each node, indented by its depth. The text x in <r><a>x</a></r> gives
            // two spaces and then 3 #text local=- value=[x]; the dash keeps a null name or value
            // apart from an empty one.
            view += std::string(size_t(depth), ' ') + std::to_string(node->getNodeType()) + " " +
                    rdlm::XmlToLocal(node->getNodeName()) + " local=" +
                    (node->getLocalName() != nullptr ? rdlm::XmlToLocal(node->getLocalName()) : "-") + " value=" +
                    (node->getNodeValue() != nullptr ? "[" + rdlm::XmlToLocal(node->getNodeValue()) + "]" : "-");
            if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
                view += " name=" + S(parser.GetNodeName(e, node)) + " text=[" + S(parser.GetElementText(e, node)) +
                        "] elements=" + std::to_string(parser.CountAllChildElements(node));
            view += "\n";
            for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
                // The parent links are checked on the way, as they do not show in the text.
                EXPECT_EQ(child->getParentNode(), node);
                walk(child, depth + 1);
            }
        };
        walk(parser.GetRootElement(), 0);
        EXPECT_EQ(parser.GetDocumentElement(), parser.GetRootElement());
        // A record let go reads again as it read first.
        if (byRecord && parser.GetRootElement() != nullptr) {
            // The root's direct children are each released in turn, text and comments included.
            // The loop asks a released node for its next sibling, so a release may drop what is
            // below the node but not the node or its link.
            for (xercesc::DOMNode* record = parser.GetRootElement()->getFirstChild(); record != nullptr;
                 record = record->getNextSibling()) {
                const std::string before = view;
                walk(record, 1);
                const std::string first = view.substr(before.size());
                parser.ReleaseRecord(record);
                walk(record, 1);
                EXPECT_EQ(view.substr(before.size() + first.size()), first);
                // The extra walks are cut off again, so that the result can equal the view of a
                // parser that does not work by record.
                view = before;
            }
        }
    } catch (const zpExceptionBase&) {
    }
    // The error's texts without the stack it was raised on.
    std::string printed = fvtest::Printed(e);
    // Nothing is cut unless both marks are found in this order. A search that starts at npos finds
    // nothing, so a text without a stack stays whole.
    const size_t stack = printed.find("\"BackTrace\"");
    const size_t after = printed.find("\"ErrorCode\"", stack);
    if (stack != std::string::npos && after != std::string::npos)
        printed.erase(stack, after - stack);
    // The code is written even when it is 0, so a parse that failed halfway cannot equal one that
    // ended well with the same nodes.
    return view + "error " + std::to_string(e.GetCode()) + " " + printed;
}

// The payroll reader's own tree of a plain document, and Xerces for every other, read the same
// and fail the same.
TEST(XMLParserTest, ThePlainTreeReadsAndFailsAsTheXercesTree)
{
    // The first three places are fixed: the loop after the comparison expects documents 0 and 1 to
    // be plain and document 2 not to be. New documents belong after them.
    const char* const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made up -->\n<PayrollData version=\"2026\">\n"
        "  <Employee>\n    <SSN>123-45-6789</SSN>\n    <Name>A &amp; B &#x160;imon &#x1F600; \xC3\xA9</Name>\n"
        "    <Empty/><Also></Also>\r\n  </Employee>\n</PayrollData>\n<?after this?>",
        "\xEF\xBB\xBF<r><a>x</a>text<b/></r>",
        "<r><c><!--note--></c><t>12AB</t></r>",
        "<r><c><![CDATA[<raw>]]></c></r>",
        "<r><?pi x?><c/></r>",
        "<!DOCTYPE r [<!ENTITY e \"entity\">]><r><c>&e;</c></r>",
        "<r xmlns=\"urn:x\"><c>1</c></r>",
        "<p:r xmlns:p=\"urn:x\"><p:c>1</p:c></p:r>",
        "<r><p:c>1</p:c></r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><c>\xE9</c></r>",
        "<?xml version=\"1.1\"?><r/>",
        "<r><c>&undefined;</c></r>",
        "",
        "<r>",
        "<r></s>",
        "not xml",
        "<r a='1' a='2'/>",
        "<r>\xC3</r>",
        "<r/><s/>",
    };
    for (const char* text : documents) {
        EXPECT_EQ(ImportView(text, true), ImportView(text, false)) << text;
        // Read a record at a time, each record's children read from its bytes when asked for.
        EXPECT_EQ(ImportView(text, true, true), ImportView(text, false)) << text;
    }
    // The first two are plain: no Xerces document is made for them; a comment inside is Xerces' again.
    for (size_t i = 0; i < 3; ++i) {
        zpError e(0);
        zpipXMLParser parser(e, documents[i], true);
        EXPECT_EQ(parser.GetDocument() == nullptr, i < 2) << documents[i];
    }
    // Both loops include the limit itself, which nests the elements one level deeper than
    // kXmlDepthLimit.
    std::string deep;
    for (size_t i = 0; i <= kXmlDepthLimit; ++i)
        deep += "<d>";
    for (size_t i = 0; i <= kXmlDepthLimit; ++i)
        deep += "</d>";
    // Equal views alone would also hold if both trees accepted the depth, so the message is looked
    // for too.
    const std::string view = ImportView(deep.c_str(), true);
    EXPECT_EQ(view, ImportView(deep.c_str(), false));
    EXPECT_NE(view.find(kXmlTooDeepText), std::string::npos) << view.substr(view.size() - 300);
}

// Gives each test a folder of its own on disk. The process id in its name keeps test programs that
// run at the same time apart, and the folder goes with its contents after the test.
class XMLFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("pipxml" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }
    // Turns a native path into the backslash form that zosPath is given here: /tmp/p.xml becomes
    // \tmp\p.xml. The argument is taken by value, so the caller's text stays as it is.
    static std::string Framework(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    std::filesystem::path mFolder;
};

TEST_F(XMLFileTest, AFileIsParsedAndAMissingFileOrAFolderIs141)
{
    // The stream is a temporary and closes at the end of this statement, so the text is in the
    // file before the parser opens it.
    std::ofstream(mFolder / "p.xml") << "<Payroll><Employee/></Payroll>";
    zpError e(0);
    zosPath path(e, Framework((mFolder / "p.xml").string()).c_str());
    zpipXMLParser parser(e, path);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(piptest::S(parser.GetNodeName(e, parser.GetRootElement())), "Payroll");
    EXPECT_EQ(parser.CountChildElements(parser.GetRootElement()), 1);

    // The folder exists but is no file, and it must give the same code as a name that does not
    // exist. This constructor does not throw, so the failed parser can still be asked for its
    // root, which is null.
    for (const std::string& name : {(mFolder / "none.xml").string(), mFolder.string()}) {
        zpError missing(0);
        zosPath other(missing, Framework(name).c_str());
        zpipXMLParser failed(missing, other);
        EXPECT_EQ(missing.GetCode(), kpipErrNoFile) << name;
        EXPECT_EQ(failed.GetRootElement(), nullptr);
    }
}

}  // namespace
