// XSLT: compiled stylesheet documents, the four transformations and their
// failures, output rules, parameters, the clock extension, and stylesheets
// that try to reach files.
#include "System/XML/src/libXSLTLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Win32/Win32User.h"
#include "Tests/System/XML/XMLTestSupport.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace {

using TestSupport::InvalidOperationText;
using TestSupport::RuntimeErrorText;

// The declaration as it stands in serialized text, line break included. Tests put it in front of
// the expected text, so a changed encoding name or line ending shows up in their full comparisons.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Copies the input's items into a list, with a title from the parameter.
const char kListStylesheet[] = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" omit-xml-declaration="yes"/>
  <xsl:param name="title" select="'none'"/>
  <xsl:template match="/in">
    <list title="{$title}"><xsl:for-each select="item"><entry><xsl:value-of select="."/></entry></xsl:for-each></list>
  </xsl:template>
</xsl:stylesheet>)";

// Two items, so the list stylesheet makes two entries and count(//item) gives 2.
const char kInput[] = "<in><item>a</item><item>b</item></in>";

// Wraps the body in one template that matches the document root, with no xsl:output, so the
// default output rules apply. Both arguments are pasted in unescaped: namespaces lands directly
// behind an attribute and must begin with a space.
std::string Stylesheet(const std::string& body, const std::string& namespaces = "")
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" + namespaces +
           "><xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
}

// Adds two shortcuts to the library and factories set up by the base. A default-constructed ApiPtr
// asks the bus for its factory, so the helpers work only while those factories are registered.
class XSLTTest : public TestSupport::XmlFactories {
protected:
    // The two Parse overloads do different work and their order matters: the first loads the text
    // as a document, the second compiles the loaded document. Calling the second with nothing
    // loaded throws, as CompilingWithoutADocumentFails shows.
    ApiPtr<IXSLTDocument> Compiled(const std::string& text)
    {
        ApiPtr<IXSLTDocument> stylesheet;
        stylesheet->Parse(text);
        stylesheet->Parse();
        return stylesheet;
    }
    // Runs the overload that takes text on both sides and writes serialized text, so the
    // stylesheet's output rules show in the result. A failure leaves as an exception.
    std::string TransformText(const std::string& stylesheet, const std::string& input)
    {
        std::string output;
        fLibrary.Transform(stylesheet, input, output);
        return output;
    }
};

TEST_F(XSLTTest, CompiledStylesheetServesManyTransformations)
{
    ApiPtr<IXSLTDocument> stylesheet = Compiled(kListStylesheet);
    // After compiling, the holder reads as a blank root and no longer as the stylesheet's source.
    // Code that needs the source text must take it before this step.
    EXPECT_EQ(Text(*stylesheet), std::string(kDeclaration) + "<blank/>\n");
    // A transformation replaces the content of the document it is given, so each round parses the
    // input afresh. The stylesheet is the same object throughout and must not be used up by a run.
    for (int i = 0; i < 3; ++i) {
        ApiPtr<IXMLDocument> document = Parsed(kInput);
        fLibrary.Transform(stylesheet, document);
        // The document holds a plain copy: a declaration, no indentation.
        EXPECT_EQ(Text(*document),
                  std::string(kDeclaration) + "<list title=\"none\">\n<entry>a</entry>\n<entry>b</entry>\n</list>\n");
    }
}

TEST_F(XSLTTest, NewTextKeepsTheCompiledStylesheetAndClonesArePlain)
{
    ApiPtr<IXSLTDocument> stylesheet = Compiled(kListStylesheet);
    // Loading text replaces only the document side. The rules compiled before stay in force until
    // the next Parse() without arguments.
    stylesheet->Parse("<other/>");
    EXPECT_EQ(Text(*stylesheet), std::string(kDeclaration) + "<other/>\n");
    ApiPtr<IXMLDocument> clone = stylesheet->Clone();
    // The clone carries the document's text but not the compiled rules, and its type says so: it
    // is no IXSLTDocument.
    EXPECT_EQ(dynamic_cast<IXSLTDocument*>(clone.Get()), nullptr);
    EXPECT_EQ(Text(*clone), Text(*stylesheet));

    ApiPtr<IXMLDocument> document = Parsed(kInput);
    fLibrary.Transform(stylesheet, document);
    // A root named list proves that the old rules ran, since the text now held is only <other/>.
    EXPECT_EQ(document->RootNode()->GetName(), "list");
}

TEST_F(XSLTTest, TextTransformationFollowsTheOutputRules)
{
    // indent="yes" breaks the lines, and the process's start-up values indent none of them.
    EXPECT_EQ(TransformText(kListStylesheet, kInput),
              "<list title=\"none\">\n<entry>a</entry>\n<entry>b</entry>\n</list>\n");
    // Without xsl:output: a declaration in the result's encoding.
    EXPECT_EQ(TransformText(Stylesheet("<o><xsl:value-of select=\"count(//item)\"/></o>"), kInput),
              std::string(kDeclaration) + "<o>2</o>\n");
    // The text method writes neither a declaration nor a closing line break, so the expected
    // string is compared to its last character: "items: " followed by the count of 2.
    const std::string text =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">items: <xsl:value-of select=\"count(//item)\"/>"
        "</xsl:template></xsl:stylesheet>";
    EXPECT_EQ(TransformText(text, kInput), "items: 2");
}

TEST_F(XSLTTest, TextOutputStoredInADocumentGainsTheBlankRoot)
{
    const std::string text =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">plain</xsl:template></xsl:stylesheet>";
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    fLibrary.Transform(text, document);
    // The result is character data without any element. A document still has to answer with a
    // root, so it gets the one named blank.
    EXPECT_EQ(document->RootNode()->GetName(), "blank");
}

TEST_F(XSLTTest, StylesheetAsDocumentOrTextIsCompiledPerCall)
{
    ApiPtr<IXMLDocument> stylesheet = Parsed(kListStylesheet);
    // Compiling in place would leave the blank root seen in the first test. Equal text before and
    // after proves that the caller's document was not consumed.
    const std::string before = Text(*stylesheet);
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    fLibrary.Transform(stylesheet, document);
    EXPECT_EQ(Text(*stylesheet), before);
    // Two items give two entry elements, and nothing else counts as a child of the list.
    EXPECT_EQ(document->RootNode()->ChildCount(), 2u);

    ApiPtr<IXMLDocument> other = Parsed(kInput);
    // The same stylesheet as text must lead to the same document as its parsed form.
    fLibrary.Transform(std::string(kListStylesheet), other);
    EXPECT_EQ(Text(*other), Text(*document));
}

TEST_F(XSLTTest, ParametersAreXPathExpressions)
{
    ApiPtr<IXSLTDocument> stylesheet = Compiled(kListStylesheet);
    // The compiled rules are reached through the concrete class, because this test calls the
    // lower-level ApplyStylesheet, which takes parameters.
    auto* compiled = dynamic_cast<libXSLTDocument*>(stylesheet.Get());
    ASSERT_NE(compiled, nullptr);
    std::string output;
    // A value is evaluated as XPath, so a literal string needs quotes of its own. Without the
    // inner quotes W-2 would be an element name, which selects nothing in this input.
    fLibrary.ApplyStylesheet(compiled->GetStylesheet(), {{"title", "'W-2'"}}, kInput, output);
    EXPECT_NE(output.find("<list title=\"W-2\">"), std::string::npos) << output;
    // Here the expression is computed: the title becomes 3, not the text "1 + 2". The same
    // compiled rules accept new parameters with the next call.
    fLibrary.ApplyStylesheet(compiled->GetStylesheet(), {{"title", "1 + 2"}}, kInput, output);
    EXPECT_NE(output.find("<list title=\"3\">"), std::string::npos) << output;
}

TEST_F(XSLTTest, UncompiledStylesheetAndBadHoldersFail)
{
    ApiPtr<IXSLTDocument> uncompiled;
    // Text is loaded but never compiled, so the holder is valid and only the rules are lacking.
    uncompiled->Parse(kListStylesheet);
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(uncompiled, document); }),
              "can not get stylesheet from libXSLTDocument");

    // Two kinds of unusable holders follow: those built from a null pointer, and default ones
    // whose object exists but has had no text parsed. Each call below pairs one of them with a
    // good partner, so the message belongs to the bad argument.
    ApiPtr<IXSLTDocument> noStylesheet(nullptr);
    ApiPtr<IXMLDocument> noDocument(nullptr);
    ApiPtr<IXMLDocument> noText(nullptr);
    ApiPtr<IXSLTDocument> compiled = Compiled(kListStylesheet);
    ApiPtr<IXMLDocument> unparsed;
    ApiPtr<IXMLDocument> plain = Parsed(kListStylesheet);
    ApiPtr<IXMLDocument> unparsedStylesheet;
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(noStylesheet, document); }),
              "stylesheet document not parsed libXSLTLibrary::Transform");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(compiled, noDocument); }),
              "input document not parsed libXSLTLibrary::Transform");
    // An input object without content gets another message than a null holder does. For
    // stylesheets passed as IXMLDocument, both cases below share one message.
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(compiled, unparsed); }), "source document not parsed");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(noText, document); }),
              "stylesheet document not parsed libXSLTLibrary::Transform");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(unparsedStylesheet, document); }),
              "stylesheet document not parsed libXSLTLibrary::Transform");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(plain, unparsed); }), "source document not parsed");
}

// Another implementation of the interfaces, which the library cannot use.
class ForeignDocument : public IXSLTDocument {
public:
    // The stubs return null holders or do nothing. The class fits wherever either interface is
    // asked for, so only the library's cast to its own class can tell it apart.
    ApiPtr<IXMLDocument> Clone() override { return ApiPtr<IXMLDocument>(nullptr); }
    void Parse(const std::string&) override {}
    ApiPtr<IXMLNode> RootNode() override { return ApiPtr<IXMLNode>(nullptr); }
    void SetRootNode(ApiPtr<IXMLNode>&) override {}
    void ApplyTransform() override {}
    void ToString(std::string&) override {}
    void Parse() override {}
};

TEST_F(XSLTTest, ForeignDocumentsAreRefused)
{
    ApiPtr<IXSLTDocument> foreignStylesheet(new ForeignDocument);
    ApiPtr<IXMLDocument> foreignDocument(new ForeignDocument);
    ApiPtr<IXSLTDocument> compiled = Compiled(kListStylesheet);
    ApiPtr<IXMLDocument> plain = Parsed(kListStylesheet);
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    // Each call has exactly one foreign argument, and the message names its role and the class
    // wanted. A compiled stylesheet must be a libXSLTDocument; a plain stylesheet or an input must
    // be a libXMLDocument.
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(foreignStylesheet, document); }),
              "can not cast input stylesheet document to a libXSLTDocument");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(foreignDocument, document); }),
              "can not cast input stylesheet document to a libXMLDocument");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(compiled, foreignDocument); }),
              "can not cast input document to a libXMLDocument");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(plain, foreignDocument); }),
              "can not cast input document to a libXMLDocument");
}

TEST_F(XSLTTest, CompilingWithoutADocumentFails)
{
    ApiPtr<IXSLTDocument> stylesheet;
    const std::string message = InvalidOperationText([&] { stylesheet->Parse(); });
    // rfind with position 0 tests for a prefix. The text goes on with a line number, which moves
    // with edits to that source and is therefore left out.
    EXPECT_EQ(message.rfind("Error: libXSLTDocument::Parse() fXMLDocument is NULL: in file: "
                            "System/XML/src/libXSLTDocument, line: ",
                            0),
              0u)
        << message;

    ApiPtr<IXSLTDocument> notXslt;
    // Well-formed XML, so loading succeeds and the failure comes from compiling alone.
    notXslt->Parse("<not-a-stylesheet/>");
    EXPECT_EQ(RuntimeErrorText([&] { notXslt->Parse(); }), "unknown XSLT parser error");
    // A failed compilation leaves the loaded text in place, whereas a successful one leaves the
    // blank root.
    EXPECT_EQ(Text(*notXslt), std::string(kDeclaration) + "<not-a-stylesheet/>\n");
}

TEST_F(XSLTTest, TextStylesheetFailures)
{
    // Parsed before the factory is removed, because making a document needs it.
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    // Fails before any factory is resolved.
    ApiBus::Unregister<IApiFactory<IXMLDocument>>();
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(std::string(), document); }),
              "stylesheet empty in libXSLTLibrary::Transform");
    // The factory must be back before the calls below, and also for the document above, which can
    // be handed back only to a registered factory.
    ApiBus::Register<IApiFactory<IXMLDocument>>(&fDocuments);

    // The marker must survive every failing call: output is written only when the whole
    // transformation succeeds.
    std::string output = "kept";
    // The overload with text output words an empty stylesheet differently from the document
    // overload above.
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform("", kInput, output); }),
              "failure to compile styleheet with libxml error: bad allocation");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform("<x", kInput, output); }),
              "failure to compile styleheet with libxml error: Couldn't find end of Start Tag x line 1");
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform("<x/>", kInput, output); }),
              "failure to compile styleheet with libxml error: unknown XSLT parser error");
    // Here the stylesheet is good and the input is broken, so the exception comes from the other
    // argument.
    EXPECT_THROW(fLibrary.Transform(kListStylesheet, "<in>", output), std::runtime_error);
    EXPECT_EQ(output, "kept");
}

TEST_F(XSLTTest, TerminatingMessageFailsAndKeepsTheInput)
{
    // The out element is produced before the message stops the run, so a partial result exists at
    // that point and has to be dropped.
    ApiPtr<IXSLTDocument> stylesheet =
        Compiled(Stylesheet("<out/><xsl:message terminate=\"yes\">stopped here</xsl:message>"));
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    const std::string before = Text(*document);
    const std::string message = RuntimeErrorText([&] { fLibrary.Transform(stylesheet, document); });
    EXPECT_NE(message.find("\nstopped here"), std::string::npos) << message;
    // The document is replaced only after success, so its text is the same as before.
    EXPECT_EQ(Text(*document), before);
}

TEST_F(XSLTTest, ClockAnswersTheVirtualTickCount)
{
    // Reads the clock twice in one run, so the order of the two answers can be checked as well.
    const std::string clock = Stylesheet("<t><a><xsl:value-of select=\"h:clock()\"/></a>"
                                         "<b><xsl:value-of select=\"h:clock()\"/></b></t>",
                                         std::string(" xmlns:h=\"") + xslt::kExtensionNamespace + "\"");
    ApiPtr<IXSLTDocument> stylesheet = Compiled(clock);
    // Transforms a fresh input with the same compiled rules and returns one of the two readings.
    // The digit check comes before std::stoull, which stops at the first foreign character and
    // would read "1e+06" as 1.
    auto ticks = [&](const char* which) {
        ApiPtr<IXMLDocument> document = Parsed(kInput);
        fLibrary.Transform(stylesheet, document);
        ApiPtr<IXMLNode> node = document->RootNode();
        const std::string a = node->NthChild(0)->GetContent(), b = node->NthChild(1)->GetContent();
        EXPECT_EQ(a.find_first_not_of("0123456789"), std::string::npos) << a;
        EXPECT_LE(std::stoull(a), std::stoull(b));
        return std::stoull(std::string(which) == "a" ? a : b);
    };
    const auto first = ticks("a");
    // Exact equality needs a clock that stands still between the two reads, which the virtual one
    // does until it is advanced.
    EXPECT_EQ(first, ::GetTickCount());
    fvplatform::AdvanceVirtualClock(1500);
    // The start value is not fixed, so the difference is compared: 1500 advanced gives 1500 more.
    EXPECT_EQ(ticks("a") - first, 1500u);
}

// A path in the test's temporary folder that stylesheets try to read or write.
std::string TempPath(const std::string& name)
{
    // The process id keeps test programs that run at the same time out of each other's files.
    return ::testing::TempDir() + "xslt-" + std::to_string(::getpid()) + "-" + name;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

TEST_F(XSLTTest, StylesheetsCannotReadFiles)
{
    const std::string path = TempPath("secret.xml");
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // stylesheet asks for it.
    std::ofstream(path) << "<secret>SECRET-CONTENT</secret>";
    // The same file is addressed as a bare path and as a file URI, since both forms must be
    // refused.
    for (const std::string& uri : {path, "file://" + path}) {
        ApiPtr<IXMLDocument> document = Parsed(kInput);
        const std::string message = RuntimeErrorText([&] {
            fLibrary.Transform(Stylesheet("<o><xsl:copy-of select=\"document('" + uri + "')\"/></o>"), document);
        });
        // The file does exist, so the wording must show a refusal and not a failed search. The
        // marker text may appear neither in the message nor in the document.
        EXPECT_NE(message.find("denied"), std::string::npos) << message;
        EXPECT_EQ(message.find("SECRET-CONTENT"), std::string::npos);
        EXPECT_EQ(Text(*document).find("SECRET"), std::string::npos);
    }
    // Nor through an import at compile time.
    std::ofstream(TempPath("imported.xsl"))
        << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>";
    // The imported stylesheet is valid, though empty. Compiling fails because the import is not
    // loaded, not because of its content.
    const std::string importing = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                  "<xsl:import href=\"" + TempPath("imported.xsl") + "\"/></xsl:stylesheet>";
    std::string output;
    EXPECT_EQ(RuntimeErrorText([&] { fLibrary.Transform(importing, kInput, output); }),
              "failure to compile styleheet with libxml error: unknown XSLT parser error");
    std::remove(TempPath("imported.xsl").c_str());
    std::remove(path.c_str());
}

TEST_F(XSLTTest, StylesheetsCannotWriteFiles)
{
    const std::string path = TempPath("written.xml");
    const std::string folder = TempPath("made");
    // The extension-element-prefixes attribute makes exsl:document an instruction to carry out.
    // Without it the element would be copied into the result and no write would be tried.
    const std::string written = Stylesheet("<exsl:document href=\"" + path + "\"><w/></exsl:document><o/>",
                                           " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"");
    // The second target lies in a folder that does not exist, to cover the creation of folders on
    // the way to a file.
    const std::string inFolder =
        Stylesheet("<exsl:document href=\"" + folder + "/x.xml\"><w/></exsl:document><o/>",
                   " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"");
    for (const std::string& text : {written, inFolder}) {
        ApiPtr<IXMLDocument> document = Parsed(kInput);
        const std::string message = RuntimeErrorText([&] { fLibrary.Transform(text, document); });
        EXPECT_NE(message.find("denied"), std::string::npos) << message;
    }
    // The message alone would not prove that the disk was left untouched, so both targets are
    // looked up.
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(folder));
}

TEST_F(XSLTTest, ExsltFunctionsAreAvailable)
{
    const std::string text = Stylesheet("<o><xsl:value-of select=\"str:padding(3, '-')\"/>"
                                        "<xsl:value-of select=\"count(exsl:node-set($v)/*)\"/></o>",
                                        " xmlns:str=\"http://exslt.org/strings\" xmlns:exsl=\"http://exslt.org/common\"");
    // Stylesheet() has no place for a global variable, so the head is written anew and the
    // template, with the closing tags after it, is cut from text. The variable holds two elements,
    // which node-set makes countable: three dashes and 2 give "---2".
    const std::string withVariable =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
        " xmlns:str=\"http://exslt.org/strings\" xmlns:exsl=\"http://exslt.org/common\">"
        "<xsl:variable name=\"v\"><a/><b/></xsl:variable>" +
        text.substr(text.find("<xsl:template"));
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    fLibrary.Transform(withVariable, document);
    EXPECT_EQ(document->RootNode()->GetContent(), "---2");
}

TEST_F(XSLTTest, ProfileSwitchWritesToStandardErrorOnly)
{
    ::setenv("PROFILE_XSLT_STDERR", "1", 1);
    // The variable is set only while the stylesheet is created and compiled. The switch must be
    // taken then and kept with the stylesheet, as the environment is clear again when the
    // transformation runs.
    ApiPtr<IXSLTDocument> profiled = Compiled(kListStylesheet);
    ::unsetenv("PROFILE_XSLT_STDERR");
    ApiPtr<IXMLDocument> document = Parsed(kInput);
    ::testing::internal::CaptureStderr();
    fLibrary.Transform(profiled, document);
    const std::string profile = ::testing::internal::GetCapturedStderr();
    // Only one word is looked for, because the timings in a profile differ from run to run.
    EXPECT_NE(profile.find("number"), std::string::npos) << profile;

    ApiPtr<IXMLDocument> plain = Parsed(kInput);
    ApiPtr<IXSLTDocument> quiet = Compiled(kListStylesheet);
    ::testing::internal::CaptureStderr();
    fLibrary.Transform(quiet, plain);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Profiling must not change the result itself.
    EXPECT_EQ(Text(*plain), Text(*document));
}

}}}}} // namespace Velanor::Osk::Vmo::XML
