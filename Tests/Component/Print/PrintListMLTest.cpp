// Print lists read from and written as PrintListML, split by attachment, and
// turned into form-copy vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "Component/Print/src/PrintComponentHelper.h"
#include "System/XML/src/XmlDepth.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/Component/Print/PrintEngineFixture.h"

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;

namespace {

// As the form engine's print helper writes it: single quotes, tabs and line feeds.
const char kHelperList[] =
    "<PrintListML leafFormsOnly='true'>\n"
    "\t<formset id='MAPA' description='Writer &amp; co'>\n"
    "\t\t<form id='A1' copy='2' description='parent' pageCount='5' appLocation='before'>\n"
    "\t\t\t<form id='CH' description='child one' pageCount='1'/>\n"
    "\t\t\t<form id='CH' copy='3' description='child &lt;two&gt;' pageCount='0x1A'/>\n"
    "\t\t</form>\n"
    "\t\t<form id='A1' copy='1' description='a &quot;quoted&quot; one'/>\n"
    "\t</formset>\n"
    "\t<formset id='PLAIN'>\n"
    "\t\t<form attach='FWA' id='P1'/>\n"
    "\t</formset>\n"
    "</PrintListML>";

// Flattens a form set to its leaf addresses in stored order, so one comparison checks count, order
// and spelling together.
std::vector<std::string> Addresses(const Print::PrintListFormSet& formSet)
{
    std::vector<std::string> out;
    for (const Print::PrintListForm& form : formSet.fForms)
        out.push_back(form.fAddress);
    return out;
}

// Runs the call and hands back a copy of what it raised, so a test can look at message and
// properties after the handler has ended. The caller names the exception type, while the call's
// type is deduced. An exception of an unrelated type passes through and fails the test in gtest
// itself.
template <typename Exception, typename Call>
Exception Raised(Call call)
{
    try {
        call();
    } catch (const Exception& error) {
        return error;
    }
    ADD_FAILURE() << "nothing was raised";
    // ADD_FAILURE records the failure but does not leave the function, so some value must still be
    // returned. Exception types used here therefore need a constructor that takes two texts and a
    // number.
    return Exception("", "", 0);
}

// Adds nothing to the fixture; it gives the tests that need the engine a suite name of their own.
// Tests written with plain TEST further down run without that set-up.
class PrintListMLTest : public fvtest::PrintEngine {};

TEST_F(PrintListMLTest, ReadsFormSetsLeavesAddressesAndAttributeChains)
{
    Print::PrintList list;
    // Set beforehand because the text says nothing about the print type: the reader must leave
    // this field as the caller had it.
    list.fPrintType = Print::kCustom;
    Print::ConvertPrintListMLToPrintList(list, kHelperList, false);
    EXPECT_EQ(list.fPrintType, Print::kCustom);
    // Attribute text is kept in a normalised form: double quotes whatever the source used, and one
    // space after each attribute, the last included. The writer's output below shows the same
    // trailing space before the closing bracket.
    EXPECT_EQ(list.fAttributes, "leafFormsOnly=\"true\" ");
    ASSERT_EQ(list.fFormSets.size(), 2u);

    const Print::PrintListFormSet& writer = list.fFormSets[0];
    EXPECT_EQ(writer.fId, "MAPA");
    // The text names the form set by its mapped id MAPA. The reader keeps that in fId and stores
    // the id it resolves to, FWA, separately.
    EXPECT_EQ(writer.fVkrId, "FWA");
    EXPECT_EQ(writer.fDescription, "Writer & co");
    EXPECT_EQ(writer.fAttributes, "id=\"MAPA\" description=\"Writer &amp; co\" ");
    // Leaves alone become entries. The first A1 has children, so it shows up just as the prefix
    // "A1[2]:" of both of them, while the second A1 is a leaf itself. A form without a copy
    // attribute gets no bracket, hence plain "CH" for the first child.
    EXPECT_EQ(Addresses(writer), (std::vector<std::string>{"A1[2]:CH", "A1[2]:CH[3]", "A1[1]"}));
    EXPECT_EQ(writer.fForms[0].fDescription, "child one");
    EXPECT_EQ(writer.fForms[0].fPageCount, 1);
    EXPECT_EQ(writer.fForms[1].fDescription, "child <two>");
    EXPECT_EQ(writer.fForms[1].fPageCount, 26);  // hexadecimal, as the XML library reads it
    EXPECT_EQ(writer.fForms[2].fDescription, "a \"quoted\" one");
    // The last form has no pageCount attribute, which reads as 0. The parent's pageCount of 5 is
    // likewise not handed down: the first child reports its own 1.
    EXPECT_EQ(writer.fForms[2].fPageCount, 0);
    // One entry per nesting level, outermost first. Values stay as text with markup characters
    // escaped, so "0x1A" is kept here although fPageCount holds 26. The writer needs this chain to
    // rebuild the elements around a leaf.
    EXPECT_EQ(writer.fForms[1].fAttributes,
              (std::vector<std::string>{
                  "id=\"A1\" copy=\"2\" description=\"parent\" pageCount=\"5\" appLocation=\"before\" ",
                  "id=\"CH\" copy=\"3\" description=\"child &lt;two&gt;\" pageCount=\"0x1A\" "}));

    // Not split: the attached form stays where it was listed.
    const Print::PrintListFormSet& plain = list.fFormSets[1];
    EXPECT_EQ(plain.fVkrId, "PLAIN");
    EXPECT_EQ(plain.fDescription, "");
    EXPECT_EQ(Addresses(plain), (std::vector<std::string>{"P1"}));
    EXPECT_EQ(plain.fForms[0].fAttributes, (std::vector<std::string>{"attach=\"FWA\" id=\"P1\" "}));
}

TEST_F(PrintListMLTest, WritesOneLineWithNestingRebuiltPerLeaf)
{
    Print::PrintList list;
    Print::ConvertPrintListMLToPrintList(list,
                                         "<PrintListML><formset id='FWA'><form id='A' copy='2'>"
                                         "<form id='B'/><form id='C'/></form></formset></PrintListML>",
                                         false);
    // Starts with old content to show that a successful write replaces the text and does not
    // append to it.
    std::string text = "old";
    Print::ConvertPrintListToPrintListML(text, list);
    // The source has one A around B and C, the output has two. Each leaf is written with its full
    // chain of parents, so A is opened and closed once for B and once for C. Read again, this
    // still yields the leaves A[2]:B and A[2]:C.
    EXPECT_EQ(text,
              "<PrintListML ><formset id=\"FWA\" >"
              "<form id=\"A\" copy=\"2\" ><form id=\"B\" ></form></form>"
              "<form id=\"A\" copy=\"2\" ><form id=\"C\" ></form></form>"
              "</formset></PrintListML>");
}

TEST_F(PrintListMLTest, WrittenAndReadAgainTheListIsTheSame)
{
    Print::PrintList first;
    Print::ConvertPrintListMLToPrintList(first, kHelperList, false);
    std::string text;
    Print::ConvertPrintListToPrintListML(text, first);
    // The source text is spread over several lines, so this shows that its white space between
    // elements is not carried into the list or the output.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    Print::PrintList second;
    Print::ConvertPrintListMLToPrintList(second, text, false);
    // Equality can hold because the first read has already normalised quotes and spacing.
    // Comparing the second text with kHelperList instead would fail on layout alone.
    EXPECT_EQ(second, first);
    // Escaped on the way out, the texts arrive unchanged.
    EXPECT_EQ(second.fFormSets[0].fForms[1].fDescription, "child <two>");
    EXPECT_EQ(second.fFormSets[0].fForms[2].fDescription, "a \"quoted\" one");
    EXPECT_EQ(second.fFormSets[0].fDescription, "Writer & co");
}

TEST_F(PrintListMLTest, AttributeValueWithMarkupCharactersSurvivesTheRoundTrip)
{
    // Holds all five characters that EscapeXml replaces, both kinds of quote among them, so no
    // choice of attribute quotes avoids the need for escaping.
    const std::string value = "x < y & \"z\" > 'w'";
    // The input is built through the library rather than typed, so its escaping does not depend on
    // the code under test.
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("PrintListML");
    pugi::xml_node formSet = root.append_child("formset");
    formSet.append_attribute("id") = "FWA";
    pugi::xml_node form = formSet.append_child("form");
    form.append_attribute("id") = "A1";
    form.append_attribute("description") = value.c_str();
    form.append_attribute("note") = value.c_str();
    std::ostringstream xml;
    document.save(xml);

    Print::PrintList list;
    Print::ConvertPrintListMLToPrintList(list, xml.str(), false);
    // The stored text has all five characters as entities, the apostrophe too, although it would
    // be legal as it stands between double quotes.
    EXPECT_EQ(list.fFormSets[0].fForms[0].fAttributes[0],
              "id=\"A1\" description=\"x &lt; y &amp; &quot;z&quot; &gt; &apos;w&apos;\" "
              "note=\"x &lt; y &amp; &quot;z&quot; &gt; &apos;w&apos;\" ");
    std::string text;
    Print::ConvertPrintListToPrintListML(text, list);
    Print::PrintList again;
    Print::ConvertPrintListMLToPrintList(again, text, false);
    EXPECT_EQ(again.fFormSets[0].fForms[0].fDescription, value);
    // The description can be checked through its own field, but note is seen here just inside the
    // attribute text. Parsing the written XML with the library shows that it still decodes to the
    // starting value.
    pugi::xml_document reread;
    ASSERT_TRUE(reread.load_string(text.c_str()));
    EXPECT_EQ(std::string(reread.child("PrintListML").child("formset").child("form").attribute("note").value()),
              value);
}

TEST_F(PrintListMLTest, CopyAndPageCountAreReadAsTheXmlLibraryReadsIntegers)
{
    struct Case {
        const char* attributes;
        const char* address;
        int32_t pageCount;
    };
    // A bracket needs a copy above zero, so 0, -2, unreadable text and an empty value all give
    // plain "W2". A page count has no such rule and keeps its -3. Leading blanks are skipped,
    // reading stops at the first character that does not fit, as in "12abc" for 12, and a 0x or 0X
    // prefix switches to base 16, so 0X0b is 11.
    const Case cases[] = {
        {"copy='0'", "W2", 0},
        {"copy='-2' pageCount='-3'", "W2", -3},
        {"copy='two' pageCount='many'", "W2", 0},
        {"copy='  7' pageCount=' 4'", "W2[7]", 4},
        {"copy='0x10' pageCount='0X0b'", "W2[16]", 11},
        {"copy='12abc' pageCount='3 pages'", "W2[12]", 3},
        {"copy=''", "W2", 0},
    };
    for (const Case& c : cases) {
        Print::PrintList list;
        Print::ConvertPrintListMLToPrintList(
            list, std::string("<PrintListML><formset id='FWA'><form id='W2' ") + c.attributes + "/></formset></PrintListML>",
            false);
        SCOPED_TRACE(c.attributes);
        // A failed assertion here leaves the whole test, not just this round of the loop, which
        // protects the indexing below. at(0) raises if there is no form set, where plain indexing
        // would be undefined.
        ASSERT_EQ(list.fFormSets.at(0).fForms.size(), 1u);
        EXPECT_EQ(list.fFormSets[0].fForms[0].fAddress, c.address);
        EXPECT_EQ(list.fFormSets[0].fForms[0].fPageCount, c.pageCount);
    }
}

TEST_F(PrintListMLTest, DocumentElementWithoutChildrenGivesNoFormSetsAndCannotBeWritten)
{
    Print::PrintList list;
    // Two form sets left from earlier use must be gone afterwards, although the text has none to
    // put in their place.
    list.fFormSets.resize(2);
    // The declaration and the comment stand before the document element, so the reader has to find
    // the element rather than take the first node.
    Print::ConvertPrintListMLToPrintList(list, "<?xml version='1.0'?><!-- none --><PrintListML leafFormsOnly='true'/>",
                                         false);
    EXPECT_TRUE(list.fFormSets.empty());
    EXPECT_EQ(list.fAttributes, "leafFormsOnly=\"true\" ");
    std::string text = "untouched";
    // The refusal comes before the output is touched, so the old text survives. The two refusals
    // for missing meta data tested below differ: they leave a partly written text.
    auto error = Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListToPrintListML(text, list); });
    EXPECT_EQ(error.GetMessage(), "Cannot convert empty PrintList.\n");
    EXPECT_EQ(text, "untouched");
}

TEST_F(PrintListMLTest, SplittingMovesAttachedFormsIntoFormSetsOfTheirOwn)
{
    const std::string text = "<PrintListML><formset id='FWA' description='F'>"
                             "<form id='X' attach='S'><form id='X1'/><form id='X2'/></form>"
                             "<form id='Y' copy='1'/>"
                             "<form id='Z' attach='S'/>"
                             "</formset></PrintListML>";
    Print::PrintList list;
    // The flag turns splitting on. X and Z carry an attach value and leave FWA, Y stays, so one
    // form set becomes three: FWA with Y, S with the two leaves of X, and S with Z.
    Print::ConvertPrintListMLToPrintList(list, text, true);
    ASSERT_EQ(list.fFormSets.size(), 3u);
    EXPECT_EQ(list.fFormSets[0].fId, "FWA");
    EXPECT_EQ(Addresses(list.fFormSets[0]), (std::vector<std::string>{"Y[1]"}));
    // One form set per attached form, in document order, not merged.
    for (size_t i : {1u, 2u}) {
        // A split form set knows just the attach value. No formset element stands behind it, so
        // description and attribute text are empty, and fVkrId stays empty too, which shows that S
        // is not resolved as the id of a listed form set would be.
        const Print::PrintListFormSet& own = list.fFormSets[i];
        EXPECT_EQ(own.fId, "S");
        EXPECT_EQ(own.fDescription, "");
        EXPECT_EQ(own.fAttributes, "");
        EXPECT_EQ(own.fVkrId, "");
    }
    // The attached form remains the first step of its leaves' addresses; attaching changes the
    // form set, not the path below it.
    EXPECT_EQ(Addresses(list.fFormSets[1]), (std::vector<std::string>{"X:X1", "X:X2"}));
    EXPECT_EQ(Addresses(list.fFormSets[2]), (std::vector<std::string>{"Z"}));

    // Without meta data the split form sets cannot be written back; what came
    // before them stays written.
    std::string out;
    // Form sets are checked one at a time while writing. FWA passes and is written in full, then
    // the first S stops the call for want of attribute text, so the closing PrintListML tag is
    // absent from the output.
    auto error = Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListToPrintListML(out, list); });
    EXPECT_EQ(error.GetMessage(), "Cannot convert PrintList due to lack of formset meta data.\n");
    EXPECT_EQ(out, "<PrintListML ><formset id=\"FWA\" description=\"F\" ><form id=\"Y\" copy=\"1\" ></form></formset>");
}

TEST_F(PrintListMLTest, SplitAttachedFormSetsGoesThroughTheText)
{
    Print::PrintList in;
    // Read without splitting, so O1 still sits inside FWA and the attribute text is there. That
    // gives the call below something to split.
    Print::ConvertPrintListMLToPrintList(
        in, "<PrintListML><formset id='FWA'><form id='A1'/><form attach='OTHER' id='O1'/></formset></PrintListML>",
        false);
    Print::PrintList out;
    // The print type already in the output must survive, as with the reader, which takes none from
    // the text.
    out.fPrintType = Print::kBlankForms;
    Print::SplitAttachedFormSets(out, in);
    EXPECT_EQ(out.fPrintType, Print::kBlankForms);
    ASSERT_EQ(out.fFormSets.size(), 2u);
    EXPECT_EQ(Addresses(out.fFormSets[0]), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(out.fFormSets[1].fId, "OTHER");
    EXPECT_EQ(Addresses(out.fFormSets[1]), (std::vector<std::string>{"O1"}));
}

TEST_F(PrintListMLTest, FormWithoutAttributeChainCannotBeWritten)
{
    Print::PrintList list;
    // The form set has attribute text, so its own check passes and its start tag is written. The
    // form's chain is the last, empty member, and that stops the writer before any form element
    // appears.
    list.fFormSets.push_back({"FWA", "", "id=\"FWA\" ", "FWA", {Print::PrintListForm{"A1", "", 0, {}}}});
    std::string out;
    auto error = Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListToPrintListML(out, list); });
    EXPECT_EQ(error.GetMessage(), "Cannot convert PrintList due to lack of form meta data.\n");
    EXPECT_EQ(out, "<PrintListML ><formset id=\"FWA\" >");
}

TEST_F(PrintListMLTest, UnknownFormSetRaisesAndKeepsTheFormSetsReadBefore)
{
    Print::PrintList list;
    // Form sets are resolved and stored one after another. FWA is complete when NOPE fails to
    // resolve, and it is not taken back, so a caller that catches this holds a partial list.
    auto error = Raised<Vmo::InvalidOperationException>([&] {
        Print::ConvertPrintListMLToPrintList(
            list, "<PrintListML><formset id='FWA'><form id='A1'/></formset><formset id='NOPE'/></PrintListML>", false);
    });
    EXPECT_EQ(error.GetMessage(), "Could not find get any zctFormSets that match CID: NOPE\n");
    EXPECT_EQ(error.GetProperty("input").ToString(), "NOPE");
    ASSERT_EQ(list.fFormSets.size(), 1u);
    EXPECT_EQ(list.fFormSets[0].fVkrId, "FWA");
}

// Form elements nested depth levels, the innermost one a leaf.
std::string Nested(int depth)
{
    // Depth must be at least 1: with 0 the character replaced below would belong to the formset
    // tag.
    std::string text = "<PrintListML><formset id='FWA'>";
    for (int i = 0; i < depth; ++i)
        text += "<form id='F'>";
    // Turns the last start tag into a self-closing one, so one end tag fewer is due and the next
    // loop starts at 1. For depth 2 the result is an outer form around one empty form, closed
    // once.
    text.replace(text.size() - 1, 1, "/>");
    for (int i = 1; i < depth; ++i)
        text += "</form>";
    return text + "</formset></PrintListML>";
}

TEST_F(PrintListMLTest, FormsNestAtMostThirtyTwoLevels)
{
    Print::PrintList list;
    Print::ConvertPrintListMLToPrintList(list, Nested(32), false);
    ASSERT_EQ(list.fFormSets.at(0).fForms.size(), 1u);
    // One attribute text per level, so the chain is exactly as long as the permitted depth.
    EXPECT_EQ(list.fFormSets[0].fForms[0].fAttributes.size(), 32u);
    Print::FormCopyVector copies;
    Print::ConvertPrintListMLToFormCopyVector(copies, Nested(32), false);
    ASSERT_EQ(copies.size(), 1u);
    // Thirty-two steps are joined by 31 colons. The id before them is set off by a dollar sign and
    // adds none.
    EXPECT_EQ(std::count(copies[0].fFormCopyAddress.begin(), copies[0].fFormCopyAddress.end(), ':'), 31);

    // Deeper text is refused: past 32 forms by the converter, past the XML nesting limit (a
    // depth that would exhaust the stack of a plain walk) by the parse already.
    for (int depth : {33, 200000}) {
        SCOPED_TRACE(depth);
        const std::string text = Nested(depth);
        // Depth 33 is the first one refused. With PrintListML and formset it makes 35 nested
        // elements, which the parse still accepts, so the converter's own message shows. At 200000
        // the parse gives up first, with its message behind "Error: ".
        const std::string refusal = depth == 33 ? "Cannot convert PrintListML: forms nest deeper than 32 levels.\n"
                                                : std::string("Error: ") + kXmlTooDeepText;
        auto error = Raised<Vmo::InvalidOperationException>(
            [&] { Print::ConvertPrintListMLToPrintList(list, text, false); });
        EXPECT_EQ(error.GetMessage(), refusal);
        // The list still held the 32-level form from above, so being empty proves that a refused
        // text clears earlier results.
        EXPECT_TRUE(list.fFormSets.empty());
        error = Raised<Vmo::InvalidOperationException>(
            [&] { Print::ConvertPrintListMLToFormCopyVector(copies, text, true); });
        EXPECT_EQ(error.GetMessage(), refusal);
    }
}

// --- both readers: empty and broken texts ---

TEST(PrintListMLReaders, EmptyTextRaisesAndLeavesTheOutputAlone)
{
    Print::PrintList list;
    list.fFormSets.resize(1);
    list.fAttributes = "kept";
    // The empty text is turned away before the outputs are cleared. Text that is present but
    // broken is handled in another order, as the next test shows.
    auto error =
        Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListMLToPrintList(list, "", false); });
    EXPECT_EQ(error.GetMessage(), "Can not convert empty PrintListML.\n");
    EXPECT_EQ(list.fFormSets.size(), 1u);
    EXPECT_EQ(list.fAttributes, "kept");

    Print::FormCopyVector copies{{"FS$W2", "kept"}};
    error = Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListMLToFormCopyVector(copies, "", true); });
    EXPECT_EQ(error.GetMessage(), "Can not convert empty PrintListML.\n");
    EXPECT_EQ(copies.size(), 1u);
}

TEST(PrintListMLReaders, TextThatDoesNotParseRaisesTheParserStatus)
{
    // In the last entry the unknown entity is not the cause: pugixml leaves such a reference as it
    // is. The lone bracket at the end makes the parse fail.
    const char* broken[] = {
        "<PrintListML><formset id='A'></PrintListML>",  // end tag of the wrong element
        "<PrintListML><formset id='A>",                 // attribute never closed
        "no markup at all",
        "<PrintListML><form id='&bogus;'/></PrintListML><",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // The library parses the same text on its own to supply the expected status and
        // description, so the test is not tied to the wording of one library release.
        pugi::xml_document reference;
        const pugi::xml_parse_result expected = reference.load_string(text);
        // Without this guard a text that the library accepts would lead to a comparison with a
        // message that means nothing.
        ASSERT_FALSE(expected);
        const std::string message = "Error: pugixml status: " + std::to_string(int(expected.status)) + ": " +
                                    expected.description();

        Print::PrintList list;
        list.fFormSets.resize(3);
        list.fAttributes = "old=\"1\" ";
        auto error =
            Raised<Vmo::InvalidOperationException>([&] { Print::ConvertPrintListMLToPrintList(list, text, false); });
        EXPECT_EQ(error.GetMessage(), message);
        EXPECT_EQ(error.GetProperty("status").Get<int32_t>(), int32_t(expected.status));
        EXPECT_EQ(error.GetProperty("description").ToString(), expected.description());
        // Form sets are emptied before the parse, but the attribute text is replaced after it has
        // succeeded. A failed read thus leaves no form sets beside the old attributes.
        EXPECT_TRUE(list.fFormSets.empty());
        EXPECT_EQ(list.fAttributes, "old=\"1\" ");

        Print::FormCopyVector copies{{"FS$W2", ""}};
        error = Raised<Vmo::InvalidOperationException>(
            [&] { Print::ConvertPrintListMLToFormCopyVector(copies, text, false); });
        EXPECT_EQ(error.GetMessage(), message);
        EXPECT_EQ(error.GetProperty("status").Get<int32_t>(), int32_t(expected.status));
        EXPECT_TRUE(copies.empty());
    }
}

// --- form-copy vectors ---

TEST(PrintListMLToFormCopies, AttachedFormsAreSkippedOrFiledUnderTheirAttachValue)
{
    const std::string text = "<PrintListML><formset id='FS'>"
                             "<form id='W2' copy='1' description='first'/>"
                             "<form id='W3' attach='ATT' description='attached'/>"
                             "<form id='W2' copy='0' description='zero'/>"
                             "</formset></PrintListML>";
    // The stale entry must disappear, and the second conversion below reuses the filled vector, so
    // both calls show that results replace and do not append.
    Print::FormCopyVector copies{{"stale", ""}};
    Print::ConvertPrintListMLToFormCopyVector(copies, text, false);
    EXPECT_EQ(copies, (Print::FormCopyVector{{"FS$W2[1]", "first"}, {"FS$W2", "zero"}}));
    Print::ConvertPrintListMLToFormCopyVector(copies, text, true);
    // The attach value takes the place of FS before the dollar sign, and the form keeps its
    // position in the document instead of moving to the end.
    EXPECT_EQ(copies, (Print::FormCopyVector{{"FS$W2[1]", "first"}, {"ATT$W3", "attached"}, {"FS$W2", "zero"}}));
}

TEST(PrintListMLToFormCopies, EachTopLevelElementGivesTheLastLeafOfItsSubtree)
{
    const std::string text = "<PrintListML><formset id='FS'>"
                             "<form id='P' copy='2' description='parent'>"
                             "<form id='C' copy='1' description='one'/>"
                             "<form id='C' copy='2' description='two'><form id='G' description='grand'/></form>"
                             "</form></formset></PrintListML>";
    Print::FormCopyVector copies;
    Print::ConvertPrintListMLToFormCopyVector(copies, text, true);
    // P is the one element directly below the form set, so there is one entry. Its leaves are C[1]
    // with "one" and then G with "grand", and the later one wins. Going through a PrintList gives
    // an entry per leaf instead, as the next test shows.
    EXPECT_EQ(copies, (Print::FormCopyVector{{"FS$P[2]:C[2]:G", "grand"}}));
}

TEST_F(PrintListMLTest, PrintListGivesOneFormCopyPerLeafInListOrder)
{
    Print::PrintList list;
    Print::ConvertPrintListMLToPrintList(list, kHelperList, false);
    Print::FormCopyVector copies;
    Print::ConvertPrintListToFormCopyVector(copies, list);
    // The id before the dollar sign is the one listed, MAPA, not the FWA it resolves to. P1 is
    // listed under PLAIN but attached to FWA, and the attach value decides, even though the list
    // was read without splitting.
    EXPECT_EQ(copies, (Print::FormCopyVector{{"MAPA$A1[2]:CH", "child one"},
                                             {"MAPA$A1[2]:CH[3]", "child <two>"},
                                             {"MAPA$A1[1]", "a \"quoted\" one"},
                                             {"FWA$P1", ""}}));
}

TEST(PrintListMLWriter, EscapesTheFiveCharactersAndCopiesEveryOtherByte)
{
    // The ampersands brought in by a replacement must not be escaped again: "<" ends as "&lt;",
    // not as "&amp;lt;".
    EXPECT_EQ(Print::EscapeXml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // The explicit length fixes the string at six bytes, control bytes and bytes above 127 among
    // them. They must come back unchanged, as the function neither checks nor converts an
    // encoding.
    const std::string bytes("\x01\xC3\xA9\t\n\xFF", 6);
    EXPECT_EQ(Print::EscapeXml(bytes), bytes);
    EXPECT_EQ(Print::EscapeXml(""), "");
}

}  // namespace
