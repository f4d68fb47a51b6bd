// XML documents: the preconditions, parsing and its failures, the text form,
// root nodes written back, clones, and the safe handling of entities.
#include "System/XML/src/libXMLDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include <libxml/xmlerror.h>
#include <unistd.h>

#include "System/XML/src/XmlDepth.h"
#include "Tests/Support/DeepXml.h"
#include "Tests/System/XML/XMLTestSupport.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace {

using TestSupport::InvalidOperationText;
using TestSupport::RuntimeErrorText;

// Exercises XML documents through the interface, from parsing to the serialized text. Most tests
// parse a short string, act on the document or on a root node taken from it, and compare the whole
// text form, so a stray change anywhere shows up. The later tests feed entities, external files
// and oversized input, and check that the parse fails with a known message or leaves the outside
// content out. The last one shares a process-level libxml2 error handler with the parser and must
// put it back.
class XMLDocumentTest : public TestSupport::XmlFactories {};

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST_F(XMLDocumentTest, FreshDocumentAsksForParseFirst)
{
    ApiPtr<IXMLDocument> document;
    // The preset value shows that a refused ToString leaves the caller's string alone.
    std::string out = "kept";
    EXPECT_EQ(InvalidOperationText([&] { document->ToString(out); }),
              "Error: ToString(): No parsed xml available. You must call Parse() first.");
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(InvalidOperationText([&] { document->Clone(); }),
              "Error: Clone(): No parsed source xml available. You must call Parse() first.");
    EXPECT_EQ(InvalidOperationText([&] { document->RootNode(); }),
              "Error: RootNode(): No parsed xml available. You must call Parse() first.");
}

TEST_F(XMLDocumentTest, ApplyTransformIsNotImplemented)
{
    ApiPtr<IXMLDocument> document = Parsed("<a/>");
    try {
        document->ApplyTransform();
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_EQ(e.GetMessage(), "libXMLDocument::ApplyTransform");
    }
}

TEST_F(XMLDocumentTest, FailedParseKeepsThePreviousDocument)
{
    ApiPtr<IXMLDocument> document = Parsed("<first/>");
    const std::string before = Text(*document);
    EXPECT_EQ(before, std::string(kDeclaration) + "<first/>\n");

    // A second root element makes the text malformed after a complete first one, so a partial
    // result exists when the parse fails. It must not replace the earlier document.
    const std::string message = RuntimeErrorText([&] { document->Parse("<a/><b/>"); });
    EXPECT_EQ(message, "Extra content at the end of the document");
    EXPECT_EQ(Text(*document), before);

    // Empty text is reported as std::bad_alloc and not as a runtime_error, so RuntimeErrorText
    // would not catch it.
    EXPECT_THROW(document->Parse(""), std::bad_alloc);
    try {
        // EXPECT_THROW above already proves that the call throws; this repeat only reads the
        // message, which must be this exact wording.
        document->Parse("");
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_EQ(Text(*document), before);
}

TEST_F(XMLDocumentTest, ParseErrorsCarryTheParserMessage)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<a>", "Premature end of data in tag a line 1"},
        {"<a></b>", "Opening and ending tag mismatch: a line 1 and b"},
        {"not xml", "Start tag expected, '<' not found"},
    };
    for (const Case& c : cases) {
        ApiPtr<IXMLDocument> document;
        EXPECT_EQ(RuntimeErrorText([&] { document->Parse(c.text); }), c.message) << c.text;
    }
}

// Nesting past the shared limit ends the parse there; at the limit the document is read.
TEST_F(XMLDocumentTest, NestingPastTheLimitIsRefused)
{
    // The first depth pins the boundary one level past the limit, the second shows that far deeper
    // input ends with the same message.
    for (size_t depth : {kXmlDepthLimit + 1, size_t(100000)}) {
        ApiPtr<IXMLDocument> document;
        EXPECT_EQ(RuntimeErrorText([&] { document->Parse(fvtest::NestedXml(depth)); }), kXmlTooDeepText) << depth;
    }
    ApiPtr<IXMLDocument> document;
    document->Parse(fvtest::NestedXml(kXmlDepthLimit));
    std::string out;
    document->ToString(out);
    // The innermost element with its text is still there, so a document at the limit is not cut
    // short.
    EXPECT_NE(out.find("<e>x</e>"), std::string::npos);
}

TEST_F(XMLDocumentTest, TextFormDropsBlanksBreaksLinesWithoutIndentation)
{
    ApiPtr<IXMLDocument> document = Parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                           "<root>\n   <a x=\"1\">\n      <b>text</b>\n   </a>\n"
                                           "   <c>mixed <d/> content</c>\n</root>\n");
    // Whitespace between elements is gone and each element starts a line, but the content of c
    // stays on one line because it mixes text with an element. The declaration names UTF-8 in
    // place of the input's encoding.
    EXPECT_EQ(Text(*document), std::string(kDeclaration) +
                                   "<root>\n<a x=\"1\">\n<b>text</b>\n</a>\n<c>mixed <d/> content</c>\n</root>\n");
}

TEST_F(XMLDocumentTest, TextIsWrittenInUtf8WhateverTheDeclaredEncoding)
{
    // "é" in Latin-1 comes out as its two UTF-8 bytes.
    ApiPtr<IXMLDocument> document = Parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>");
    EXPECT_EQ(Text(*document), std::string(kDeclaration) + "<a>caf\xC3\xA9</a>\n");
}

TEST_F(XMLDocumentTest, SetRootNodeDropsTheParsedPrologue)
{
    ApiPtr<IXMLDocument> document = Parsed("<!-- header --><old><x/></old>");
    ApiPtr<IXMLDocument> other = Parsed("<new a=\"1\"><y/></new>");
    ApiPtr<IXMLNode> root = other->RootNode();
    document->SetRootNode(root);
    // The comment before the old root is gone as well: on a parsed document the new root goes into
    // a fresh document. A clone behaves differently, as CloneIsIndependentAndKeepsThePrologue
    // shows.
    EXPECT_EQ(Text(*document), std::string(kDeclaration) + "<new a=\"1\">\n<y/>\n</new>\n");
}

TEST_F(XMLDocumentTest, SetRootNodeWithAnEmptyHolderLeavesTheBlankDocument)
{
    ApiPtr<IXMLDocument> document = Parsed("<!-- header --><old/>");
    // A holder built from nullptr stays empty, whereas the default-constructed one below gets a
    // node from the factory.
    ApiPtr<IXMLNode> empty(nullptr);
    EXPECT_EQ(InvalidOperationText([&] { document->SetRootNode(empty); }),
              "Error: SetRootNode(): Could not cast IXMLNode to libXMLNode.");
    // The old content is already gone when the cast fails, so the caller is left with a
    // placeholder root. This differs from a failed Parse, which keeps the document.
    EXPECT_EQ(Text(*document), std::string(kDeclaration) + "<blank/>\n");

    // A node without an element is refused the same way.
    ApiPtr<IXMLNode> fresh;
    EXPECT_EQ(InvalidOperationText([&] { document->SetRootNode(fresh); }),
              "Error: SetRootNode(): Could not cast IXMLNode to libXMLNode.");
}

TEST_F(XMLDocumentTest, RootNodeIsACopyUntilWrittenBack)
{
    ApiPtr<IXMLDocument> document = Parsed("<root><a/></root>");
    const std::string before = Text(*document);
    ApiPtr<IXMLNode> root = document->RootNode();
    root->AppendChild(Parsed("<b/>")->RootNode());
    // The copy held a, then a and b; removing the first child leaves b alone, which is what the
    // document shows once the root is written back.
    root->RemoveFirstChild();
    EXPECT_EQ(Text(*document), before);

    document->SetRootNode(root);
    EXPECT_EQ(Text(*document), std::string(kDeclaration) + "<root>\n<b/>\n</root>\n");
}

TEST_F(XMLDocumentTest, CloneIsIndependentAndKeepsThePrologue)
{
    ApiPtr<IXMLDocument> document = Parsed("<?pi data?><!-- note --><root><a/></root>");
    ApiPtr<IXMLDocument> clone = document->Clone();
    // Clone hands over an object it made itself, so the holder does not count it as coming from
    // the factory.
    EXPECT_FALSE(clone.IsFromFactory());
    EXPECT_EQ(Text(*clone), Text(*document));
    EXPECT_EQ(Text(*clone), std::string(kDeclaration) + "<?pi data?>\n<!-- note -->\n<root>\n<a/>\n</root>\n");

    // The temporary document is destroyed at the end of this statement, so the node has to live on
    // without it.
    ApiPtr<IXMLNode> node = Parsed("<other/>")->RootNode();
    clone->SetRootNode(node);
    EXPECT_EQ(Text(*document), std::string(kDeclaration) + "<?pi data?>\n<!-- note -->\n<root>\n<a/>\n</root>\n");
    // The clone owns its document, so its prologue stays.
    EXPECT_EQ(Text(*clone), std::string(kDeclaration) + "<?pi data?>\n<!-- note -->\n<other/>\n");
}

TEST_F(XMLDocumentTest, InternalEntitiesAreReplacedByTheirText)
{
    ApiPtr<IXMLDocument> document = Parsed("<!DOCTYPE a [<!ENTITY who \"world\">]><a>hello &who;</a>");
    // The entity's text stands inside the document itself, so replacing it reads nothing from
    // outside.
    EXPECT_EQ(document->RootNode()->GetContent(), "hello world");
}

// A file of our own that an external entity or DTD names.
class LocalFile {
public:
    // The process id keeps test programs running at the same time apart. Two objects alive in one
    // process would share the same path, so a test holds one at a time.
    explicit LocalFile(const std::string& content)
        : fPath(::testing::TempDir() + "xml-entity-" + std::to_string(::getpid()) + ".txt")
    {
        // The stream is a temporary that closes at the end of the statement, so the content is in
        // the file before a parse starts.
        std::ofstream(fPath) << content;
    }
    ~LocalFile() { std::remove(fPath.c_str()); }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

TEST_F(XMLDocumentTest, ExternalEntitiesAreNeverRead)
{
    LocalFile secret("SECRET-CONTENT");
    // The same file is named in three ways: as a file URL, as a plain path, and as a parameter
    // entity whose content would be taken in as declarations.
    const std::string texts[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.Path() + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret.Path() + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + secret.Path() + "\"> %p;]><a/>",
    };
    for (const std::string& text : texts) {
        ApiPtr<IXMLDocument> document;
        // A parse may succeed without the content or fail; both are accepted as long as neither
        // the text nor the error message shows what the file holds.
        try {
            document->Parse(text);
            std::string out;
            document->ToString(out);
            EXPECT_EQ(out.find("SECRET"), std::string::npos) << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << text;
        }
    }
    ApiPtr<IXMLDocument> document;
    // With the external entity left unread, a reference to it counts as undefined.
    EXPECT_EQ(RuntimeErrorText([&] { document->Parse(texts[0]); }), "Entity 'x' not defined");
}

TEST_F(XMLDocumentTest, ExternalDtdIsNotLoaded)
{
    // The DTD would give the attribute a default and declare the entity.
    LocalFile dtd("<!ATTLIST a leaked CDATA \"yes\"><!ENTITY e \"LEAKED\">");
    ApiPtr<IXMLDocument> document =
        Parsed("<!DOCTYPE a SYSTEM \"" + dtd.Path() + "\"><a/>");
    // The parse succeeds although the DTD exists and is readable; the absent attribute shows that
    // its default was not applied.
    EXPECT_FALSE(document->RootNode()->HasAttribute("leaked"));
    // Only an external DTD could declare this entity, so the reference fails. The address is the
    // local machine, so the test needs no outside network.
    EXPECT_THROW(document->Parse("<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/none.dtd\"><a>&e;</a>"),
                 std::runtime_error);
}

TEST_F(XMLDocumentTest, NestedEntityExpansionFailsPromptly)
{
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    text += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level repeats the one before ten times. The first level holds 10 copies, the second
    // 100, and the ninth 1,000,000,000 copies of three characters, about 3 GB if it were expanded.
    for (int i = 2; i <= 9; ++i) {
        const std::string previous = "&lol" + std::to_string(i - 1) + ";";
        text += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            text += previous;
        text += "\">";
    }
    text += "]><lolz>&lol9;</lolz>";

    ApiPtr<IXMLDocument> document;
    // Only the fact of a failure is checked, not the parser's wording.
    EXPECT_FALSE(RuntimeErrorText([&] { document->Parse(text); }).empty());
}

TEST_F(XMLDocumentTest, LongMessagesAreNotRecorded)
{
    // The mismatch message quotes both names: over 511 characters with long ones.
    const std::string name(600, 'n');
    ApiPtr<IXMLDocument> document;
    // An overlong message is dropped whole, not shortened, and the general text takes its place.
    // The parse still fails.
    EXPECT_EQ(RuntimeErrorText([&] { document->Parse("<" + name + "></x>"); }), "unknown XML parsing error");
}

}}}}} // namespace Velanor::Osk::Vmo::XML

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace {

// The handler is a plain function without access to the fixture, so the count is kept at namespace
// level.
int gHostMessages = 0;
void HostHandler(void*, xmlErrorPtr) { ++gHostMessages; }

TEST_F(XMLDocumentTest, HostErrorHandlerNeitherTakesNorSeesOurMessages)
{
    // Plays the part of a host program that has its own libxml2 error handler installed before our
    // parser runs.
    xmlSetStructuredErrorFunc(nullptr, HostHandler);
    gHostMessages = 0;
    ApiPtr<IXMLDocument> document;
    const std::string message = RuntimeErrorText([&] { document->Parse("<a/><b/>"); });
    // Removed before the checks, so the handler is not left behind for later tests.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    EXPECT_EQ(message, "Extra content at the end of the document");
    EXPECT_EQ(gHostMessages, 0);
}

}}}}} // namespace Velanor::Osk::Vmo::XML
