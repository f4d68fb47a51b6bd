/*
 * Checks how explanation fragments, their templates and calculated values turn into XML, and how
 * inline lists are joined into a sentence. Most XML tests append to a scratch Root element and
 * compare its printed children as one string, so order, attributes and empty elements all count.
 * Template tests parse a small element first and build the template from it. Joining depends on a
 * generator that has loaded the fixture templates beforehand.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

using namespace qkn::explanation;
using qkn::test::Number;

namespace {

// Prints the children only, leaving out the node itself. The raw format adds no indentation or
// line breaks, which lets the tests compare exact strings.
std::string Print(const pugi::xml_node& node)
{
    std::ostringstream out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        child.print(out, "", pugi::format_raw);
    }
    return out.str();
}

// Returns the document, not its root element, because pugixml nodes are handles into the document
// that owns them. Callers keep it in a variable for as long as they use the element.
pugi::xml_document Element(const std::string& xml)
{
    pugi::xml_document document;
    document.load_string(xml.c_str());
    return document;
}

TEST(ExplanationFragment, TheIdAttributeIsWrittenOnlyWhenThereIsAnId)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    // An empty ID stands for no ID, so the attribute is left out instead of being written as
    // id="".
    TextFragment("", "plain").WriteXML(root);
    TextFragment("a", "marked").WriteXML(root);
    EXPECT_EQ(Print(root), "<Text>plain</Text><Text id=\"a\">marked</Text>");
}

TEST(ExplanationFragment, ABlankFragmentWritesNothing)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    // The blank adds no element at all, whereas the new line, also without an ID, still writes its
    // own.
    const FragmentList list{std::make_shared<BlankExplanationFragment>(), std::make_shared<NewLineFragment>("")};
    WriteFragmentsXML(list, root);
    EXPECT_EQ(Print(root), "<NewLine/>");
    EXPECT_TRUE(list[0]->IsBlank());
    EXPECT_FALSE(list[1]->IsBlank());
    EXPECT_NE(dynamic_cast<const SimpleTextFragment*>(list[0].get()), nullptr) << "a blank may stand in plain text";
}

TEST(ExplanationFragment, AnElementThatCannotBeAppendedIsACodedError)
{
    pugi::xml_document out;
    // In pugixml a character data node can't have children, so appending the Text element fails.
    // The error names the element and, in brackets, the fragment's ID.
    pugi::xml_node text = out.append_child(pugi::node_pcdata);
    try {
        TextFragment("t1", "x").WriteXML(text);
        FAIL() << "a text node takes no element";
    } catch (const qkn::ErrorGeneratingExplanationTextException& e) {
        EXPECT_STREQ(e.what(), "Unable to create explanation node for Text[t1]");
    }
}

// A child ID is the template's ID followed by the given parts, joined with dots: "t" with "X" and
// "ListEntry" gives "t.X.ListEntry". An empty or absent ID gives an empty child ID, not one that
// starts with a dot.
TEST(ExplanationFragmentTemplate, ChildIdsAreEmptyWithoutAnId)
{
    const auto withId = Element("<Text id='t'>x</Text>");
    const auto emptyId = Element("<Text id=''>x</Text>");
    const auto noId = Element("<Text>x</Text>");
    const TextFragmentTemplate marked(withId.document_element());
    const TextFragmentTemplate blank(emptyId.document_element());
    const TextFragmentTemplate none(noId.document_element());
    EXPECT_EQ(marked.MakeChildID("InputName"), "t.InputName");
    EXPECT_EQ(marked.MakeChildID("X", "ListEntry"), "t.X.ListEntry");
    EXPECT_EQ(blank.GetID(), "");
    EXPECT_EQ(blank.MakeChildID("InputName"), "");
    EXPECT_EQ(none.MakeChildID("X", "ListEntry"), "");
}

TEST(ExplanationFragmentTemplate, TheKeyedFormGivesThePlainFragment)
{
    ExplanationGenerator generator;
    const auto explanation = qkn::test::RecordedExplanation(&generator).Id("/R/T").Build();
    ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T",
                                             qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr),
                                                             qkn::CalcRequestProperties(), "test"));
    const auto element = Element("<Text id='k'>words</Text>");
    const TextFragmentTemplate words(element.document_element());
    // The copy key changes nothing for a plain text: the ID stays "k" and the words are the same.
    const auto keyed = words.GenerateFragment(*explanation, context, "copy-1");
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    keyed->WriteXML(root);
    EXPECT_EQ(Print(root), "<Text id=\"k\">words</Text>");
}

TEST(ExplanationFragment, CapitalisingTouchesOnlyTheFirstFragment)
{
    const auto element = Element("<InputName capitalize='true'/>");
    const TextProcessor capitalise(element.document_element());
    // Only the lower-case 'true' turns capitalizing on.
    const auto other = Element("<InputName capitalize='TRUE'/>");
    EXPECT_FALSE(TextProcessor(other.document_element()).Capitalizes());
    const FragmentList list{std::make_shared<TextFragment>("", "wages"), std::make_shared<TextFragment>("", "tips")};
    // The list is const but the fragments it points to are not, so the first one is changed in
    // place.
    ProcessFirstFragment(capitalise, list);
    EXPECT_EQ(static_cast<TextFragment&>(*list[0]).GetText(), "Wages");
    EXPECT_EQ(static_cast<TextFragment&>(*list[1]).GetText(), "tips");
    // An empty text has no first letter to change and must come back empty.
    EXPECT_EQ(capitalise.Process(""), "");
}

TEST(ExplanationTextXML, ValuesAreWrittenByTheirType)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    auto currency = std::make_shared<qkn::NumericValue>(std::string("12.50"), 2);
    // With its units set to 1 the amount is written as Currency; the value from Number(3) below
    // becomes a Number element.
    currency->SetUnits(1);
    WriteValueXML(currency, root);
    WriteValueXML(Number(3), root);
    WriteValueXML(qkn::test::Text("Ann"), root);
    WriteValueXML(std::make_shared<qkn::MultiCopyValue>(), root);
    EXPECT_EQ(Print(root), "<Currency>12.50</Currency><Number>3.00</Number><String>Ann</String><MultiCopy/>");
}

TEST(ExplanationTextXML, CopiesOfCopiesNest)
{
    // Each Value element holds whatever its copy holds. The outer copy o1 contains another
    // multi-copy value, so a whole MultiCopy element with entry i1 appears inside it.
    qkn::MultiCopyValue::Copies inner{{"i1", Number(1)}};
    qkn::MultiCopyValue::Copies outer{{"o1", std::make_shared<qkn::MultiCopyValue>(inner)}};
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    WriteValueXML(std::make_shared<qkn::MultiCopyValue>(outer), root);
    EXPECT_EQ(Print(root), "<MultiCopy><Entry><ID>o1</ID><Value><MultiCopy><Entry><ID>i1</ID><Value><Number>1.00</Number>"
                           "</Value></Entry></MultiCopy></Value></Entry></MultiCopy>");
}

TEST(ExplanationTextXML, AValueOfNoKindIsRefusedBeforeAnythingIsWritten)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    try {
        WriteValueXML(std::make_shared<qkn::BlankValueForOptionalIteration>(), root);
        FAIL() << "no element for this kind";
    } catch (const qkn::ErrorGeneratingExplanationTextException& e) {
        EXPECT_STREQ(e.what(), "Unable to add value node.  Unknown type.");
    }
    // The kind has to be checked before any element is appended, or a refused value would leave a
    // partial element behind.
    EXPECT_FALSE(root.first_child());
}

TEST(ExplanationTextXML, AnEmptyTextStillGetsItsCharacterData)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    AddTextElement(root, "ID", "");
    // Even an empty string must produce a character data child, so readers of the element find a
    // text node.
    ASSERT_TRUE(root.child("ID").first_child());
    EXPECT_EQ(root.child("ID").first_child().type(), pugi::node_pcdata);
}

class JoinInlineTest : public ::testing::Test {
protected:
    // JoinInline takes its separators from these templates, so they have to be loaded before Join
    // is called.
    void SetUp() override { generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml")); }

    // Builds n items of one letter each, starting at 'A', joins them and returns the resulting
    // text.
    std::string Join(size_t n)
    {
        std::vector<FragmentList> items;
        for (size_t i = 0; i < n; ++i) {
            items.push_back({std::make_shared<TextFragment>("", std::string(1, char('A' + i)))});
        }
        const auto explanation = qkn::test::RecordedExplanation(&generator).Id("/R/T").Build();
        ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T",
                                                 qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr),
                                                                 qkn::CalcRequestProperties(), "test"));
        FragmentList joined;
        JoinInline(joined, *explanation, context, items);
        std::string text;
        for (const auto& fragment : joined) {
            // The cast is unchecked, so it relies on separators being TextFragments just like the
            // items.
            text += static_cast<TextFragment&>(*fragment).GetText();
        }
        return text;
    }

    ExplanationGenerator generator;
};

// Two items use a separator of their own. From three on, ", " stands between items and ", and "
// before the last: four give A, B, C, and D. No items give an empty text.
TEST_F(JoinInlineTest, SeparatorsComeFromTheInfrastructureTable)
{
    EXPECT_EQ(Join(0), "");
    EXPECT_EQ(Join(1), "A");
    EXPECT_EQ(Join(2), "A and B");
    EXPECT_EQ(Join(3), "A, B, and C");
    EXPECT_EQ(Join(4), "A, B, C, and D");
}

} // namespace
