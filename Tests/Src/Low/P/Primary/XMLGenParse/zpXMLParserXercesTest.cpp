// The framework's XML tree: parsing from byte streams, memory and standard
// streams, writing back with escaping and indentation, and reading the same tree.
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"

#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own parser, built before the test body and destroyed after it. The helpers
// carry a string through the parser and a tree through the writer, so tests can compare text with
// text or tree with tree.
class XMLTreeTest : public ::testing::Test {
protected:
    // The readers build their parser so; the parser holds the platform for its life.
    zpXMLParserXerces mParser{1};

    std::unique_ptr<zpXMLDOMDocument> ParseText(const std::string& text, zpError& error, uint8_t validate = 0)
    {
        std::istringstream in(text);
        zpXMLDOMInputStream input;
        input.SetStream(in);
        return std::unique_ptr<zpXMLDOMDocument>(mParser.Parse(error, validate, input));
    }

    // For input that must parse. The checks are EXPECT, since ASSERT returns without a value and
    // cannot stand in a function that returns a pointer; callers therefore test the result for
    // null before using it.
    std::unique_ptr<zpXMLDOMDocument> ParseOk(const std::string& text)
    {
        zpError error(0);
        auto doc = ParseText(text, error);
        EXPECT_EQ(error.GetCode(), 0) << FirstMessage(error);
        EXPECT_NE(doc, nullptr);
        return doc;
    }

    // Walks the exception's chain of contexts and gives the text of the first one that is a
    // zpCStringContext. No exception, no such context or a null text all give an empty string, so
    // the result can be streamed into a failure message.
    static std::string FirstMessage(const zpError& error)
    {
        if (error.GetException() == nullptr)
            return "";
        for (const zpErrorContextBase* c = error.GetException()->GetContexts(); c; c = c->GetNext())
            if (auto* t = dynamic_cast<const zpCStringContext*>(c))
                return t->GetText() != nullptr ? t->GetText() : "";
        return "";
    }

    // lineEnd goes to SetLineEnd and indent to the writer. The inner block ends the life of the
    // writer and the output stream before the text is taken from the string stream.
    static std::string Written(const zpXMLDOMDocument& doc, uint32_t lineEnd, uint16_t indent)
    {
        std::ostringstream text;
        {
            zpXMLDOMOutputStream out;
            zpError error(0);
            out.SetLineEnd(error, lineEnd);
            EXPECT_EQ(error.GetCode(), 0);
            out.SetStream(text);
            zpXMLDOMWriter writer(indent);
            writer.Write(error, doc, out);
            EXPECT_EQ(error.GetCode(), 0) << FirstMessage(error);
        }
        return text.str();
    }
};

// Same type, name, value, attributes and children, all the way down.
void ExpectSameTree(const zpXMLDOMNode* a, const zpXMLDOMNode* b, const std::string& path = "/")
{
    // ASSERT leaves just this call: a mismatch deep in the tree ends the comparison of that node,
    // while the callers go on with its siblings.
    ASSERT_NE(a, nullptr) << path;
    ASSERT_NE(b, nullptr) << path;
    ASSERT_EQ(a->GetType(), b->GetType()) << path;
    EXPECT_STREQ(a->GetName().GetText(), b->GetName().GetText()) << path;
    // Compared whole, shown cut: some values are tens of kilobytes.
    EXPECT_TRUE(a->GetValue() == b->GetValue())
        << path << ": " << std::string(a->GetValue().GetText()).substr(0, 80) << " | "
        << std::string(b->GetValue().GetText()).substr(0, 80);
    if (a->GetType() != kXMLDOMElement)
        return;
    auto* ea = static_cast<const zpXMLDOMElement*>(a);
    auto* eb = static_cast<const zpXMLDOMElement*>(b);
    ASSERT_EQ(ea->GetAttributes().GetCount(), eb->GetAttributes().GetCount()) << path;
    // The counts were found equal, so one index serves both lists. The path names the enclosing
    // elements: a mismatch in an attribute of box in the sample shows as /forms/employee/@.
    for (uint16_t i = 0; i < ea->GetAttributes().GetCount(); ++i)
        ExpectSameTree(ea->GetAttributes().GetAt(i), eb->GetAttributes().GetAt(i), path + "@");
    ASSERT_EQ(ea->GetChildren().GetCount(), eb->GetChildren().GetCount()) << path;
    for (uint16_t i = 0; i < ea->GetChildren().GetCount(); ++i)
        ExpectSameTree(ea->GetChildren().GetAt(i), eb->GetChildren().GetAt(i),
                       path + ea->GetName().GetText() + "/");
}

// Brings together the cases checked below: escaped text, a comment, an instruction, blank-only
// text between tags, and text with blanks around it. The bytes C3 A9 are one letter in UTF-8,
// which the tree holds as the single byte E9.
const char kSample[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<forms year=\"2026\" kind=\"W-2\">\n"
    "  <!-- employer block -->\n"
    "  <employer id=\"12-3456789\">Acme &amp; Sons</employer>\n"
    "  <?fv keep?>\n"
    "  <employee>\n"
    "     Caf\xC3\xA9   owner  \n"
    "    <box n=\"1\"/>\n"
    "  </employee>\n"
    "</forms>\n";

void CheckSample(const zpXMLDOMDocument& doc)
{
    EXPECT_STREQ(doc.GetVersion().GetText(), "1.0");
    EXPECT_STREQ(doc.GetEncoding().GetText(), "UTF-8");
    const zpXMLDOMElement* root = doc.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().GetText(), "forms");
    ASSERT_EQ(root->GetAttributes().GetCount(), 2);
    // The XML library keeps attributes by name, not in document order.
    EXPECT_STREQ(root->GetAttributes().GetAt(0)->GetName().GetText(), "kind");
    EXPECT_STREQ(root->GetAttributes().Find("kind")->GetValue().GetText(), "W-2");
    // The four are the comment, employer, the fv instruction and employee; the indexes below count
    // on that order.
    ASSERT_EQ(root->GetChildren().GetCount(), 4);  // whitespace-only texts dropped
    EXPECT_EQ(root->GetChildren().GetAt(0)->GetType(), kXMLDOMComment);
    EXPECT_STREQ(root->GetChildren().GetAt(0)->GetValue().GetText(), " employer block ");
    const zpXMLDOMNode* employer = root->GetChildren().Find("employer");
    ASSERT_NE(employer, nullptr);
    auto* employerElement = static_cast<const zpXMLDOMElement*>(employer);
    EXPECT_EQ(employerElement->GetParent(), root);
    EXPECT_STREQ(employerElement->GetChildren().GetAt(0)->GetValue().GetText(), "Acme & Sons");
    const zpXMLDOMNode* pi = root->GetChildren().GetAt(2);
    EXPECT_EQ(pi->GetType(), kXMLDOMProcInstruction);
    EXPECT_STREQ(pi->GetName().GetText(), "fv");
    EXPECT_STREQ(pi->GetValue().GetText(), "keep");
    auto* employee = static_cast<const zpXMLDOMElement*>(root->GetChildren().GetAt(3));
    // Trimmed at both ends, the blanks between words kept, in Windows-1252.
    EXPECT_STREQ(employee->GetChildren().GetAt(0)->GetValue().GetText(), "Caf\xE9   owner");
}

} // namespace

TEST_F(XMLTreeTest, ParsesFromStandardStreamMemoryAndFile)
{
    auto fromStd = ParseOk(kSample);
    ASSERT_NE(fromStd, nullptr);
    CheckSample(*fromStd);

    std::string bytes(kSample);
    // The length is given apart and leaves out the closing zero, which would otherwise reach the
    // parser as a byte of the document; ParseFailures has a zero byte refused.
    zosIMStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpXMLDOMInputStream memoryInput;
    memoryInput.SetStream(memory);
    zpError error(0);
    std::unique_ptr<zpXMLDOMDocument> fromMemory(mParser.Parse(error, 0, memoryInput));
    ASSERT_EQ(error.GetCode(), 0) << FirstMessage(error);
    ExpectSameTree(fromStd->GetRoot(), fromMemory->GetRoot());

    const std::string path = ::testing::TempDir() + "xmltree_sample.xml";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the next line opens it for reading.
    std::ofstream(path, std::ios::binary) << kSample;
    zosIFStream file(error, path.c_str(), zosStream::kText | zosStream::kInput, zosFile::kShareDenyNone);
    ASSERT_EQ(error.GetCode(), 0) << FirstMessage(error);
    zpXMLDOMInputStream fileInput;
    fileInput.SetStream(file);
    std::unique_ptr<zpXMLDOMDocument> fromFile(mParser.Parse(error, 0, fileInput));
    ASSERT_EQ(error.GetCode(), 0) << FirstMessage(error);
    ExpectSameTree(fromStd->GetRoot(), fromFile->GetRoot());
    std::remove(path.c_str());
}

TEST_F(XMLTreeTest, WritesIndentedAndEscaped)
{
    zpXMLDOMDocument doc("1.0", "UTF-8", 0);
    auto* root = new zpXMLDOMElement("r");
    doc.SetRoot(root);
    zpError error(0);
    root->AddAttribute(error, new zpXMLDOMAttribute("a", "x<\"y\">&'z'"));
    auto* empty = new zpXMLDOMElement("empty");
    empty->AddAttribute(error, new zpXMLDOMAttribute("one", "1"));
    empty->AddAttribute(error, new zpXMLDOMAttribute("two", "2"));
    root->AddChild(error, empty);
    auto* t = new zpXMLDOMElement("t");
    root->AddChild(error, t);
    t->AddChild(error, new zpXMLDOMText("bare & typed &amp;"));
    root->AddChild(error, new zpXMLDOMComment("a--b-"));
    root->AddChild(error, new zpXMLDOMProcInstruction("pi", "x?>y"));
    // Line end 0 writes a newline and indent 3 puts three blanks per level, so the text in t
    // stands at six. The bare & is escaped, while an &amp; already in the text is left as it is.
    // In the comment a blank parts the two hyphens, and another follows the last hyphen; in the
    // instruction a blank parts ?>. XML forbids -- inside a comment and ends an instruction at ?>.
    EXPECT_EQ(Written(doc, 0, 3),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<r a=\"x&lt;&quot;y&quot;&gt;&amp;&apos;z&apos;\">\n"
              "   <empty one=\"1\" two=\"2\"></empty>\n"
              "   <t>\n"
              "      bare &amp; typed &amp;\n"
              "   </t>\n"
              "   <!--a- -b- -->\n"
              "   <?pi x? >y?>\n"
              "</r>\n");
    // The default line end (none) puts everything on one line.
    zpXMLDOMDocument bare;
    bare.SetRoot(new zpXMLDOMElement("a"));
    bare.GetRoot()->AddChild(error, new zpXMLDOMElement("b"));
    // Line end 4 leaves out the newlines but not the indentation, hence the two blanks before b.
    EXPECT_EQ(Written(bare, 4, 2), "<a>  <b></b></a>");  // no declaration without a version
}

TEST_F(XMLTreeTest, WrittenTreesReadBackTheSame)
{
    zpXMLDOMDocument doc("1.0", "UTF-8", 1);
    auto* root = new zpXMLDOMElement("r");
    doc.SetRoot(root);
    zpError error(0);
    // Attributes in name order, the order the reader gives them back in.
    root->AddAttribute(error, new zpXMLDOMAttribute("latin", "Caf\xE9 \x80"));
    // An XML reader turns a raw tab or line break in an attribute value into a blank, so this
    // value can come back unchanged just when the writer puts such characters out as references.
    root->AddAttribute(error, new zpXMLDOMAttribute("tricky", "tab\there\nnew\rline <&>\"'"));
    auto* t = new zpXMLDOMElement("t");
    root->AddChild(error, t);
    // A raw carriage return in text would be read back as a newline, by XML's rule for line ends,
    // so it too must be written in escaped form.
    t->AddChild(error, new zpXMLDOMText("bare & stays, cr\rkept, <tags> too"));
    root->AddChild(error, new zpXMLDOMComment(" note "));
    root->AddChild(error, new zpXMLDOMProcInstruction("app", "data"));
    // Over 20 KB on one line: a long text and a long attribute.
    const std::string longText(25000, 'x');
    auto* big = new zpXMLDOMElement("big");
    big->AddAttribute(error, new zpXMLDOMAttribute("v", longText.c_str()));
    big->AddChild(error, new zpXMLDOMText(zpString(longText + "END")));
    root->AddChild(error, big);
    ASSERT_EQ(error.GetCode(), 0);
    for (uint32_t lineEnd : {0u, 1u, 3u, 4u}) {
        const std::string text = Written(doc, lineEnd, 3);
        auto back = ParseOk(text);
        ASSERT_NE(back, nullptr) << lineEnd;
        EXPECT_TRUE(back->IsStandalone());
        ExpectSameTree(doc.GetRoot(), back->GetRoot());
        // And a second round gives the same text.
        EXPECT_TRUE(Written(*back, lineEnd, 3) == text) << lineEnd;
    }
}

TEST_F(XMLTreeTest, ParsedDocumentsReadBackTheSame)
{
    auto doc = ParseOk(kSample);
    ASSERT_NE(doc, nullptr);
    // The indentation the writer adds around text must be trimmed again on reading, or the text
    // nodes would differ.
    auto back = ParseOk(Written(*doc, 0, 3));
    ASSERT_NE(back, nullptr);
    ExpectSameTree(doc->GetRoot(), back->GetRoot());
    // A long line read from a byte stream is not cut.
    const std::string line = "<a v=\"" + std::string(30000, 'q') + "\">" + std::string(30000, 'w') + "</a>";
    zosIMStream memory(const_cast<char*>(line.data()), static_cast<uint32_t>(line.size()),
                       zosStream::kText | zosStream::kInput);
    zpXMLDOMInputStream input;
    input.SetStream(memory);
    zpError error(0);
    std::unique_ptr<zpXMLDOMDocument> big(mParser.Parse(error, 0, input));
    ASSERT_EQ(error.GetCode(), 0) << FirstMessage(error);
    EXPECT_EQ(big->GetRoot()->GetAttributes().GetAt(0)->GetValue().GetLength(), 30000u);
    EXPECT_EQ(big->GetRoot()->GetChildren().GetAt(0)->GetValue().GetLength(), 30000u);
}

TEST_F(XMLTreeTest, ParseFailures)
{
    struct Case {
        const char* what;
        std::string text;
        Error_t_t code;
    };
    // Code 7000 goes with input the parser rejects, 6 with a CDATA section, which is well-formed
    // but not taken into the tree. The NUL case gives its length of 10, since a plain literal
    // would end the string at the zero byte.
    const std::vector<Case> cases = {
        {"malformed", "<a><b></a>", 7000},
        {"empty input", "", 7000},
        {"CDATA section", "<a><![CDATA[x]]></a>", 6},
        {"entity declaration refused", "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", 7000},
        {"NUL byte", std::string("<a>x\0y</a>", 10), 7000},
        {"nested too deep", std::string(2000 * 3, ' '), 7000},
    };
    for (Case c : cases) {
        // The table row holds mere blanks; here they give way to 2000 start tags and 2000 end
        // tags. The result is well-formed, so its depth is what gets it refused. The loop works on
        // a copy of the case, so the table is not changed.
        if (std::string(c.what) == "nested too deep") {
            c.text.clear();
            for (int i = 0; i < 2000; ++i)
                c.text += "<e>";
            for (int i = 0; i < 2000; ++i)
                c.text += "</e>";
        }
        zpError error(0);
        auto doc = ParseText(c.text, error);
        EXPECT_EQ(doc, nullptr) << c.what;
        EXPECT_EQ(error.GetCode(), c.code) << c.what;
    }
    zpError error(0);
    ParseText("<a><b></a>", error);
    const std::string message = FirstMessage(error);
    EXPECT_NE(message.find("ExceptionBase: error code =  7000"), std::string::npos) << message;
    EXPECT_NE(message.find("Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces, line 121"), std::string::npos)
        << message;

    // An input with no stream set. The error still holds 7000 from the parse above, so the 4 shows
    // that ReadLine replaces an earlier code.
    zpXMLDOMInputStream nothing;
    zpString line;
    nothing.ReadLine(error, line);
    EXPECT_EQ(error.GetCode(), 4);
    std::unique_ptr<zpXMLDOMDocument> none(mParser.Parse(error, 0, nothing));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(error.GetCode(), 4);
}

TEST_F(XMLTreeTest, WriterAndLineEndErrors)
{
    zpXMLDOMOutputStream out;
    zpError error(0);
    out.SetLineEnd(error, 5);
    EXPECT_EQ(error.GetCode(), 6);
    zpXMLDOMDocument doc;
    zpXMLDOMWriter writer;
    writer.Write(error, doc, out);
    EXPECT_EQ(error.GetCode(), 6);  // no root
    doc.SetRoot(new zpXMLDOMElement("r"));
    // A bare node of type kXMLDOMNode is not an element, text, comment or instruction, and the
    // write ends with code 6.
    doc.GetRoot()->AddChild(error, new zpXMLDOMNode("odd", kXMLDOMNode));
    writer.Write(error, doc, out);
    EXPECT_EQ(error.GetCode(), 6);
}

TEST_F(XMLTreeTest, CollectFindAndRemove)
{
    auto doc = ParseOk("<r><a k=\"1\"><b k=\"2\"/><!--c--></a><b k=\"3\">t</b><!--d--></r>");
    ASSERT_NE(doc, nullptr);
    zpXMLDOMElement* root = doc->GetRoot();
    zpError error(0);
    zpXMLDOMNodeList all(0);
    // The last argument 0 searches the whole subtree and 1 stops at the direct children: b occurs
    // once inside a and once under the root, so the counts are 2 and 1.
    root->CollectDescendants(error, "b", kXMLDOMElement, all, 0);
    EXPECT_EQ(all.GetCount(), 2);
    zpXMLDOMNodeList direct(0);
    root->CollectDescendants(error, "b", kXMLDOMElement, direct, 1);
    EXPECT_EQ(direct.GetCount(), 1);
    zpXMLDOMNodeList keys(0);
    root->CollectDescendants(error, "k", kXMLDOMAttribute, keys, 0);
    // The keys come in document order: 1 from a, 2 from the b inside it, 3 from the later b.
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_STREQ(keys.GetAt(1)->GetValue().GetText(), "2");
    zpXMLDOMNodeList comments(0);
    root->CollectDescendants(error, "", kXMLDOMComment, comments, 0);
    EXPECT_EQ(comments.GetCount(), 2);
    EXPECT_EQ(root->GetChildren().GetAt(7), nullptr);

    zpXMLDOMNode* b = root->GetChildren().Find("b");
    ASSERT_NE(b, nullptr);
    // RemoveChild hands the node back without deleting it, so the test has to delete b itself. A
    // second removal finds nothing and gives null without setting an error.
    EXPECT_EQ(root->RemoveChild(error, b), b);
    EXPECT_EQ(root->RemoveChild(error, b), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(root->GetChildren().GetCount(), 2);
    delete b;
    EXPECT_STREQ(static_cast<zpXMLDOMElement*>(root->GetChildren().GetAt(0))->GetOpenTag().GetText(),
                 "<a k=\"1\">");
    // Without a declaration the document has no version, and is written without one.
    EXPECT_TRUE(doc->GetVersion().IsEmpty());
    // An empty encoding is left out of the declaration, not written as an empty value.
    zpXMLDOMDocument declared("1.0", "", 1);
    EXPECT_STREQ(declared.GetDeclaration().GetText(), "<?xml version=\"1.0\" standalone=\"yes\"?>");
}
