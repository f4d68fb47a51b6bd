/*
 * Runs short sequences of calls on the XML generator context and compares the bytes it writes with
 * an exact text. Each row of a table holds a name, the calls and the expected output, and one
 * parameterized test runs them all through a helper that writes to a memory stream. The context
 * holds start tags and comments back until content needs them, so many rows turn on what is
 * written late or not at all. Two separate tests cover the character classes and the error taken
 * over from the output stream.
 */
#include "Src/High/SS/XMLConv/zxmlconvXMLGeneratorContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

using Gen = zxmlconvXMLGeneratorContext;

// What a sequence of calls writes, the context destroyed (and so finished) at the end.
std::string Written(const std::function<void(Gen&)>& calls)
{
    zpError e(0);
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(e.IsOK());
    {
        // The inner scope ends the context before the stream is read. Its destructor closes open
        // elements, and that output would otherwise be missing from the result.
        Gen gen(&out);
        calls(gen);
    }
    // Moves what the stream still buffers into the target, which is read directly below.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

// One row of the table; name also becomes part of the test's name.
struct Case {
    const char* name;
    std::function<void(Gen&)> calls;
    const char* expected;
};

class XMLGeneratorCases : public ::testing::TestWithParam<Case> {};

TEST_P(XMLGeneratorCases, WritesExactly)
{
    EXPECT_EQ(Written(GetParam().calls), GetParam().expected);
}

const Case kCases[] = {
    {"EmptyNestedElementsVanish",
     [](Gen& g) {
         // Start tags wait for content. None comes, so b disappears at its end and a, left without
         // content, does too.
         g.StartElement("a");
         g.StartElement("b");
         g.EndElement();
         g.EndElement();
     },
     ""},
    {"WriteEmptyKeepsEmptyElements",
     [](Gen& g) {
         g.SetWriteEmpty(1);
         g.StartElement("a");
         g.StartElement("b");
         g.EndElement();
         g.EndElement();
     },
     "<a><b></b></a>"},
    {"OpenStartTagClosesWithTheElement",
     [](Gen& g) {
         // The second argument leaves the start tag open for attributes. An attribute counts as
         // content, so the element is kept and its end has to write the missing ">" first.
         g.StartElement("a", true);
         g.WriteAttribute("x", "1");
         g.EndElement();
     },
     "<a x=\"1\"></a>"},
    {"OpenStartTagClosesWhenContentFollows",
     [](Gen& g) {
         g.StartElement("a", true);
         g.WriteAttribute("x", "1");
         g.WriteAttribute("y", "2");
         g.WriteText("t");
         g.EndElement();
     },
     "<a x=\"1\" y=\"2\">t</a>"},
    {"OpenStartTagClosesBeforeAChild",
     [](Gen& g) {
         g.StartElement("a", true);
         g.WriteAttribute("x", "1");
         g.WriteElement("b", "v");
         g.EndElement();
     },
     "<a x=\"1\"><b>v</b></a>"},
    {"EmptyChildOfAttributedElementLeavesNoTrace",
     [](Gen& g) {
         // The attribute has already caused a to be written. The start of b is still waiting when
         // b ends and is dropped, without closing anything in a's place.
         g.StartElement("a", true);
         g.WriteAttribute("x", "1");
         g.StartElement("b");
         g.EndElement();
         g.EndElement();
     },
     "<a x=\"1\"></a>"},
    {"QueuedCommentFollowsTheStartTag",
     [](Gen& g) {
         // a is not written yet, so the comment is queued with it. The value of b then brings out
         // a, the comment and b, in that order.
         g.StartElement("a");
         g.WriteComment("note");
         g.WriteElement("b", "1");
         g.EndElement();
     },
     "<a><!-- note --><b>1</b></a>"},
    {"QueuedCommentWaitsForAnOpenStartTag",
     [](Gen& g) {
         // The comment must not land inside the unfinished tag. It waits until the text closes
         // that tag, so the attribute set after it still comes first.
         g.StartElement("a", true);
         g.WriteComment("note");
         g.WriteAttribute("x", "1");
         g.WriteText("t");
         g.EndElement();
     },
     "<a x=\"1\"><!-- note -->t</a>"},
    {"QueuedCommentVanishesWithItsElement",
     [](Gen& g) {
         // The empty text forces r out at once. The comment alone does not count as content for a,
         // so both disappear together.
         g.StartElement("r");
         g.WriteText("");
         g.StartElement("a");
         g.WriteComment("note");
         g.EndElement();
         g.EndElement();
     },
     "<r></r>"},
    {"CommentInWrittenElementAtOnce",
     [](Gen& g) {
         g.StartElement("a");
         g.WriteText("x");
         g.WriteComment("c");
         g.EndElement();
     },
     "<a>x<!-- c --></a>"},
    {"CommentOutsideAnyElementAtOnce", [](Gen& g) { g.WriteComment("top"); }, "<!-- top -->"},
    // A text that would close the comment early stays inside it, at once or queued.
    {"CommentCannotCloseItselfEarly", [](Gen& g) { g.WriteComment("a-->b<x/>--"); },
     "<!-- a- ->b<x/>- - -->"},
    {"QueuedCommentCannotCloseItselfEarly",
     [](Gen& g) {
         // Two hyphens may not meet inside a comment, so a space goes between them: "x--y-"
         // becomes "x- -y-". The space written before "-->" keeps the last hyphen apart.
         g.StartElement("a");
         g.WriteComment("x--y-");
         g.WriteText("t");
         g.EndElement();
     },
     "<a><!-- x- -y- -->t</a>"},
    {"NameKeepsNameCharacters", [](Gen& g) { g.WriteElement("1abc-d?e", "v"); }, "<abc-de>v</abc-de>"},
    {"ContentEscapesAmpersandAndLessThan", [](Gen& g) { g.WriteElement("a", "a<b&c>d"); },
     "<a>a&#0060;b&#0038;c>d</a>"},
    {"AttributeEscapesQuoteToo",
     [](Gen& g) {
         // Values stand in double quotes, so the double quote is escaped as well. The apostrophe
         // and ">" stay as they are.
         g.StartElement("a", true);
         g.WriteAttribute("x", "say \"<&>\" 'q'");
         g.EndElement();
     },
     "<a x=\"say &#0034;&#0060;&#0038;>&#0034; 'q'\"></a>"},
    {"EmptyValuesWriteNothing",
     [](Gen& g) {
         // An empty attribute is left out and does not count as content, so not even a is written.
         g.StartElement("a", true);
         g.WriteAttribute("x", "");
         g.WriteElement("b", "");
         g.EndElement();
     },
     ""},
    {"EmptyValuesWrittenWithWriteEmpty",
     [](Gen& g) {
         g.SetWriteEmpty(1);
         g.StartElement("a", true);
         g.WriteAttribute("x", "");
         // A null value is treated like an empty one.
         g.WriteElement("b", nullptr);
         g.EndElement();
     },
     "<a x=\"\"><b></b></a>"},
    {"EmptyTextWritesTheEnclosingElements",
     [](Gen& g) {
         g.StartElement("a");
         g.StartElement("b");
         // Unlike an empty element value, an empty text writes the waiting start tags, here both
         // of them.
         g.WriteText("");
         g.EndElement();
         g.EndElement();
     },
     "<a><b></b></a>"},
    {"RawLineBreakRule",
     [](Gen& g) {
         g.StartElement("a");
         // The argument is four characters, backslash, r, backslash, n. Only a text that is
         // exactly this becomes a real line break; at the end of a longer text, as in the next
         // call, it is copied unchanged.
         g.WriteRaw("\\r\\n", true);
         g.WriteRaw("<x/>\\r\\n", true);
         g.EndElement();
     },
     "<a>\r\n<x/>\\r\\n</a>"},
    {"RawWithoutClosingStaysInTheStartTag",
     [](Gen& g) {
         g.StartElement("a", true);
         // With false the open start tag is not closed first, so the raw text can add an
         // attribute.
         g.WriteRaw(" k=\"v\"", false);
         g.EndElement();
     },
     "<a k=\"v\"></a>"},
    {"DeclarationWithTheValuesGiven",
     [](Gen& g) {
         // The third value is null and its part is left out of the declaration.
         g.WriteDeclaration("1.0", "UTF-8", nullptr);
         g.WriteElement("r", "1");
     },
     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r>1</r>"},
    {"ProcessingInstructionWritesPending",
     [](Gen& g) {
         g.StartElement("a");
         g.WriteProcessingInstruction("pi data");
         g.EndElement();
     },
     "<a><?pi data?></a>"},
    {"FinishClosesWhatIsOpen",
     [](Gen& g) {
         // Neither element is ended by a call. Destroying the context closes them from the inside
         // out.
         g.StartElement("a");
         g.StartElement("b");
         g.WriteText("1");
     },
     "<a><b>1</b></a>"},
};

// googletest needs unique names made of letters, digits or underscores here, which the name of
// each row has to respect.
INSTANTIATE_TEST_SUITE_P(Sequences, XMLGeneratorCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A name-start character may stand anywhere in a name, a kClassName one only after the first. That
// is why "1abc" loses its digit in the table above. The classes run past ASCII, with 215 as a gap
// among the letters.
TEST(XMLGeneratorCharClasses, Table)
{
    EXPECT_EQ(Gen::GetCharClass('A'), Gen::kClassNameStart);
    EXPECT_EQ(Gen::GetCharClass(':'), Gen::kClassNameStart);
    EXPECT_EQ(Gen::GetCharClass(200), Gen::kClassNameStart);
    EXPECT_EQ(Gen::GetCharClass(215), Gen::kClassOther);
    EXPECT_EQ(Gen::GetCharClass('7'), Gen::kClassName);
    EXPECT_EQ(Gen::GetCharClass(183), Gen::kClassName);
    EXPECT_EQ(Gen::GetCharClass(255), Gen::kClassName);
    EXPECT_EQ(Gen::GetCharClass('&'), Gen::kClassSpecial);
    EXPECT_EQ(Gen::GetCharClass(' '), Gen::kClassOther);
    EXPECT_EQ(Gen::GetCharClass(0), Gen::kClassOther);
}

TEST(XMLGeneratorStatus, TakesTheOutputsError)
{
    // A memory stream limited to 8 bytes fails once the document outgrows it.
    zpError e(0);
    zosOMStream out(e, 8, 8, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(e.IsOK());
    Gen gen(&out);
    // 5000 characters are far beyond the 8 bytes the stream may grow to.
    gen.WriteElement("element", std::string(5000, 'x').c_str());
    // Pushes out anything still buffered, so the stream's error has occurred before the status is
    // read.
    gen.FlushOutput();
    EXPECT_TRUE(gen.GetStatus().IsError());
    // The element counts as closed even though its output failed.
    EXPECT_TRUE(gen.AllClosed());
}

} // namespace
