/*
 * Generates fragments that depend on several copies of an input, on a count, on pertinent data or
 * on a node's friendly name, and checks the XML or plain text that results. CopyTemplatesTest
 * reads a fragment template from XML, builds a wording context for the recorded explanation and
 * writes the generated fragment; its shared W-3 explanation holds inputs whose copies are matched
 * by key. The later tests need no fixture: they flatten fragments into plain text, or run a
 * complete template from recorded inputs to the finished sentence.
 */
#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/NodeFragments.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>

using namespace qkn::explanation;
using qkn::test::Number;
using qkn::test::Text;

namespace {

// Returns the general value pointer that the builder's Input accepts, so a test can write the
// copies as a plain list of keys and values.
qkn::ValuePtr Copies(const qkn::MultiCopyValue::Copies& copies)
{
    return std::make_shared<qkn::MultiCopyValue>(copies);
}

// Built from text with two decimals, so amounts such as 1000.00 and 0.50 are given exactly and not
// through a floating-point number.
qkn::ValuePtr Amount(const char* text)
{
    return std::make_shared<qkn::NumericValue>(std::string(text), 2);
}

// The W-3 total over three W-2 copies, each with its employee's name.
class CopyTemplatesTest : public ::testing::Test {
protected:
    // Each test has its own generator with the fixture's templates loaded before any fragment is
    // generated.
    CopyTemplatesTest() { generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml")); }

    // The caller owns the template, which outlives the XML document it was read from.
    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }
    // The context is made for the explanation passed in and has no phrases, so a test that needs
    // worded names or a copy key must build its own context.
    std::string Generate(const qkn::NodeExplanation& recorded, const std::string& xml)
    {
        qkn::test::WordingContext wording(&generator, recorded);
        return qkn::test::WriteFragment(Read(xml)->GenerateFragment(recorded, wording));
    }
    // Takes the fragment element itself, without a Template around it. The template that is read
    // successfully is discarded at once, since only the reading matters; other exception types are
    // not caught.
    std::string LoadFailure(const std::string& xml)
    {
        try {
            Read(xml);
        } catch (const qkn::ExplanationInvalidConfigurationException& e) {
            return e.what();
        }
        return "loaded";
    }

    ExplanationGenerator generator;
    // Wages and Name have the same keys c1, c2 and c3, so they can be walked together. Tips also
    // has three copies but c4 in place of c2, which makes it fail by its keys and not by its size.
    // WagesNode leads to the Wages input through its id.
    std::shared_ptr<qkn::NodeExplanationImpl> w3 =
        qkn::test::RecordedExplanation(&generator)
            .Id("/W3/Wages")
            .Input("/W2/Wages", "Wages", Copies({{"c1", Amount("1000.00")}, {"c2", Amount("0.00")}, {"c3", Amount("250.50")}}))
            .Input("/W2/Name", "Name", Copies({{"c1", Text("Ann")}, {"c2", Text("Bo")}, {"c3", Text("Cy")}}))
            .Input("/W2/Tips", "Tips", Copies({{"c1", Number(1)}, {"c4", Number(2)}, {"c3", Number(3)}}))
            .Pertinent("WagesNode", "/W2/Wages")
            .Build();
};

// For each key the Template is generated once, and both InputValue elements take the copy of that
// key, which is how Ann is paired with 1000.00 and Cy with 250.50.
TEST_F(CopyTemplatesTest, ACopyListShowsEveryEmployeesWages)
{
    // The same wages are listed twice, by Role and by PertinentDataNodeID, to show that both kinds
    // of source can be mixed without repeating the output. The second copy is 0.00 and still
    // appears, since zero is not blank. The separator is a comma, with ", and " before the last
    // copy.
    EXPECT_EQ(Generate(*w3, "<MultiCopyListInline><List><Role>Wages</Role></List><List><PertinentDataNodeID>WagesNode"
                            "</PertinentDataNodeID></List><List><Role>Name</Role></List><Template><InputValue>Name"
                            "</InputValue><Text> earned </Text><InputValue>Wages</InputValue></Template>"
                            "</MultiCopyListInline>"),
              "<ListOfExplanationFragments><InputValue><String>Ann</String></InputValue><Text> earned </Text>"
              "<InputValue><Number>1000.00</Number></InputValue><Text>, </Text><InputValue><String>Bo</String>"
              "</InputValue><Text> earned </Text><InputValue><Number>0.00</Number></InputValue><Text>, and </Text>"
              "<InputValue><String>Cy</String></InputValue><Text> earned </Text><InputValue><Number>250.50</Number>"
              "</InputValue></ListOfExplanationFragments>");
}

// A copy whose Template generates nothing gets no entry, and entry numbers are given only to the
// copies that remain.
TEST_F(CopyTemplatesTest, BlankCopiesDropOutAndTheNumberingHasNoGaps)
{
    const auto recorded =
        qkn::test::RecordedExplanation(&generator)
            .Input("/W2/Wages", "Wages",
                   Copies({{"a", Number(1)}, {"b", Number(0)}, {"c", Number(3)}, {"d", Number(4)}}))
            .Build();
    // The condition asks for more than 0 and there is no Default, so copy b, with the value 0,
    // yields no fragment. Copies a, c and d become T.1, T.2 and T.3; numbering by position would
    // have left out T.2.
    EXPECT_EQ(Generate(*recorded, "<MultiCopyBulletedList id='T'><List><Role>Wages</Role></List><Template>"
                                  "<ConditionalText><Case><Condition><GreaterThan><Left><Input><Role>Wages</Role>"
                                  "</Input></Left><Right><Constant type='numeric'>0</Constant></Right></GreaterThan>"
                                  "</Condition><Template><InputValue>Wages</InputValue></Template></Case>"
                                  "</ConditionalText></Template></MultiCopyBulletedList>"),
              "<BulletedList id=\"T\"><ListEntry id=\"T.1\"><ListOfExplanationFragments><InputValue><Number>1.00</Number>"
              "</InputValue></ListOfExplanationFragments></ListEntry><ListEntry id=\"T.2\"><ListOfExplanationFragments>"
              "<InputValue><Number>3.00</Number></InputValue></ListOfExplanationFragments></ListEntry>"
              "<ListEntry id=\"T.3\"><ListOfExplanationFragments><InputValue><Number>4.00</Number></InputValue>"
              "</ListOfExplanationFragments></ListEntry></BulletedList>");
    // An input with no copies is not an error: the list element is still written, without entries.
    const auto none = qkn::test::RecordedExplanation(&generator).Input("/W2/Wages", "Wages", Copies({})).Build();
    EXPECT_EQ(Generate(*none, "<MultiCopyBulletedList><List><Role>Wages</Role></List><Template><Text>x</Text>"
                              "</Template></MultiCopyBulletedList>"),
              "<BulletedList/>");
}

// Keys are ordered as text, so "10" comes before "2". Lists correspond when they have the same
// keys, regardless of the order in which the copies were given.
TEST_F(CopyTemplatesTest, CopiesAreVisitedInKeyOrderAndMustCorrespond)
{
    const auto recorded =
        qkn::test::RecordedExplanation(&generator)
            .Input("/W2/Wages", "Wages", Copies({{"2", Number(2)}, {"10", Number(10)}}))
            .Input("/W2/Other", "Other", Copies({{"10", Number(0)}, {"2", Number(0)}}))
            .Input("/W2/Third", "Third", Copies({{"10", Number(0)}, {"3", Number(0)}}))
            .Build();
    // Filled by CollectIterationKeys with the id of the input behind each source, in the order of
    // the sources.
    std::vector<std::string> ids;
    EXPECT_EQ(CollectIterationKeys(*recorded, {{"Wages", ListSourceKind::Role}, {"Other", ListSourceKind::Role}}, ids),
              (std::vector<std::string>{"10", "2"}));
    EXPECT_EQ(ids, (std::vector<std::string>{"/W2/Wages", "/W2/Other"}));
    try {
        // Both inputs have two copies and share the key 10, but one has 2 where the other has 3.
        // Equal sizes are therefore not enough.
        CollectIterationKeys(*recorded, {{"Wages", ListSourceKind::Role}, {"Third", ListSourceKind::Role}});
        FAIL() << "the keys differ";
    } catch (const qkn::MismatchMultiCopyException& e) {
        EXPECT_STREQ(e.what(), "Cannot iterate over non-corresponding lists");
    }
    // The same rule seen through a whole template. The mismatch can only show up during
    // generation, because the keys belong to the recorded values and not to the XML.
    EXPECT_THROW(Generate(*w3, "<MultiCopyListInline><List><Role>Wages</Role></List><List><Role>Tips</Role></List>"
                               "<Template><Text>x</Text></Template></MultiCopyListInline>"),
                 qkn::MismatchMultiCopyException);
}

// A copy list needs at least one List, a source inside it, and a Template. These are checked while
// reading, and the inline and bulleted forms share the same messages.
TEST_F(CopyTemplatesTest, CopyListConfigurationErrors)
{
    EXPECT_EQ(LoadFailure("<MultiCopyBulletedList><Template/></MultiCopyBulletedList>"),
              "Missing List elements for MultiCopy list fragment");
    EXPECT_EQ(LoadFailure("<MultiCopyBulletedList><List/><Template/></MultiCopyBulletedList>"),
              "List element in MultiCopy list fragment is missing Role or PertinentDataNodeID child");
    EXPECT_EQ(LoadFailure("<MultiCopyListInline><List><Role>Wages</Role></List></MultiCopyListInline>"),
              "Missing Template element for MultiCopy list fragment");
}

// Zero and One are used for exactly 0 and 1, Blank for a value without content, and Many for the
// other numbers, including fractions and negative ones.
TEST_F(CopyTemplatesTest, VariableTextChoosesByCount)
{
    const char* const wording = "<VariableText><Role>Count</Role><Zero><Text>none</Text></Zero><One><Text>one</Text>"
                                "</One><Many><Text>many</Text></Many><Blank><Text>blank</Text></Blank></VariableText>";
    // 0.50 is neither rounded to 1 nor cut to 0, and -1 is not treated as 1: both are "many". The
    // default-constructed NumericValue is blank, which must not be mistaken for zero.
    const struct {
        qkn::ValuePtr count;
        const char* chosen;
    } cases[] = {
        {Number(1), "one"},   {Amount("0.50"), "many"}, {Number(-1), "many"},
        {Number(0), "none"},  {Number(2), "many"},      {std::make_shared<qkn::NumericValue>(), "blank"},
    };
    for (const auto& c : cases) {
        const auto recorded = qkn::test::RecordedExplanation(&generator).Input("/W2/Count", "Count", c.count).Build();
        EXPECT_EQ(Generate(*recorded, wording),
                  std::string("<ListOfExplanationFragments><Text>") + c.chosen + "</Text></ListOfExplanationFragments>")
            << c.count->ToString();
    }
    // Here the number is the count of ids in a pertinent entry, so the single id A selects One. A
    // count with no element of its own falls back to Default.
    const auto listed = [&](const std::string& text) {
        const auto recorded = qkn::test::RecordedExplanation(&generator).Pertinent("Ids", text).Build();
        return Generate(*recorded, "<VariableText><PertinentDataNodeIDListSize>Ids</PertinentDataNodeIDListSize>"
                                   "<One><Text>one</Text></One><Default><Text>other</Text></Default></VariableText>");
    };
    EXPECT_EQ(listed("A"), "<ListOfExplanationFragments><Text>one</Text></ListOfExplanationFragments>");
    EXPECT_EQ(listed(""), "<ListOfExplanationFragments><Text>other</Text></ListOfExplanationFragments>");
    // An entry that was never recorded is blank, and the specific Blank text is preferred to the
    // Default. The id of the VariableText goes to the generated list.
    EXPECT_EQ(Generate(*w3, "<VariableText id='v'><PertinentDataNodeIDListSize>Absent</PertinentDataNodeIDListSize>"
                            "<Blank><NewLine/></Blank><Default><Text>other</Text></Default></VariableText>"),
              "<ListOfExplanationFragments id=\"v\"><NewLine/></ListOfExplanationFragments>");
}

// Either a Default or all of Zero, One, Many and Blank must be present, so that no count is left
// without a text. Exactly one source for the value is required; having two and having none are
// separate errors.
TEST_F(CopyTemplatesTest, VariableTextConfigurationErrors)
{
    EXPECT_EQ(LoadFailure("<VariableText><NodeValue/><Zero/><One/><Many/></VariableText>"),
              "VariableText fragment is missing Blank text and has no Default text");
    EXPECT_EQ(LoadFailure("<VariableText><Role>A</Role><NodeValue/><Default/></VariableText>"),
              "VariableText can only have one of Role, PertinentDataNodeID, PertinentDataNodeIDListSize, or NodeValue "
              "defined");
    EXPECT_EQ(LoadFailure("<VariableText><Default/></VariableText>"),
              "No value node found for VariableText fragment. Expected one of: Role, PertinentDataNodeID, "
              "PertinentDataNodeIDListSize, NodeValue");
}

// A friendly name is a list of templates in document order, so index 0 is the Name and index 1 the
// Value.
TEST_F(CopyTemplatesTest, FriendlyNameTemplates)
{
    pugi::xml_document phrase;
    phrase.load_string("<Phrase><Name capitalize='true' id='n'/><Value id='v'/></Phrase>");
    auto templates = ExplanationFragmentTemplateFactory::Instance().CreateFriendlyNameTemplates(phrase.document_element());
    // With no phrase to use, the name comes from the last part of the id: /W3/Box1Wages gives
    // Box1Wages. It already starts with a capital, so capitalize changes nothing.
    const auto box = qkn::test::RecordedExplanation(&generator).Id("/W3/Box1Wages").Value(Number(5)).Build();
    qkn::test::WordingContext wording(&generator, *box);
    EXPECT_EQ(qkn::test::WriteFragment(templates[0]->GenerateFragment(*box, wording)), "<Text id=\"n\">Box1Wages</Text>");
    EXPECT_EQ(qkn::test::WriteFragment(templates[1]->GenerateFragment(*box, wording)),
              "<NodeValue id=\"v\"><Number>5.00</Number></NodeValue>");
    // The context, not the template, decides which element wraps the value: the same Value
    // template wrote NodeValue a moment ago and now writes InputValue.
    wording.valueFragmentKind = 2;
    EXPECT_EQ(qkn::test::WriteFragment(templates[1]->GenerateFragment(*box, wording)),
              "<InputValue id=\"v\"><Number>5.00</Number></InputValue>");
    wording.valueFragmentKind = 0;
    try {
        templates[1]->GenerateFragment(*box, wording);
        // ADD_FAILURE records the failure and goes on, so the rest of the test and the release of
        // the templates at the end still run.
        ADD_FAILURE() << "no value fragment of kind 0";
    } catch (const qkn::UnknownNodeValueFragmentType& e) {
        EXPECT_STREQ(e.what(), "Could not recognize node value type: 0");
    }
    // A node that skips to the box is shown through a linked copy: the name stays the box's.
    const auto skipping = qkn::test::RecordedExplanation(&generator).Id("/W3/Skipping").Value(Number(5)).Build();
    // The copy reports the id /W3/Skipping, which is checked first. Without that, the unchanged
    // name below could simply mean that the id had not changed either.
    const auto linked = box->CreateLinkedCopy(skipping);
    ASSERT_EQ(linked->GetID(), "/W3/Skipping");
    qkn::test::WordingContext linkedWording(&generator, *linked);
    EXPECT_EQ(qkn::test::WriteFragment(templates[0]->GenerateFragment(*linked, linkedWording)),
              "<Text id=\"n\">Box1Wages</Text>");
    // The caller has to release the templates it got from CreateFriendlyNameTemplates, and only
    // after the last fragment has been generated from them.
    DeleteTemplates(templates);
}

// A pertinent entry holds the id of an input, and the fragment then uses the input found by that
// id. A and B share the role R, so the role alone could not tell them apart.
TEST_F(CopyTemplatesTest, PertinentDataInputs)
{
    const auto recorded = qkn::test::RecordedExplanation(&generator)
                              .Input("A", "R", Number(1))
                              .Input("B", "R", Copies({{"k", Number(7)}}))
                              .Pertinent("One", "B")
                              .Pertinent("Both", "A, B")
                              .Build();
    qkn::test::WordingContext wording(&generator, *recorded);
    wording.phrases = {{"A", "amount a"}, {"B", "amount b"}};
    // Passes the copy key on, because input B holds its value per copy: with the key k its value
    // is 7.
    const auto generate = [&](const std::string& xml, const std::string& key = std::string()) {
        return qkn::test::WriteFragment(Read(xml)->GenerateFragment(*recorded, wording, key));
    };
    // One leads to B, whose phrase "amount b" gets a capital first letter.
    EXPECT_EQ(generate("<PertinentDataInputNodeName capitalize='true'>One</PertinentDataInputNodeName>"),
              "<InputName><Text>Amount b</Text></InputName>");
    EXPECT_EQ(generate("<PertinentDataInputNodeValue>One</PertinentDataInputNodeValue>", "k"),
              "<InputValue><Number>7.00</Number></InputValue>");
    // The ids of the nested elements are made from the id of the list, the id of the input and the
    // element name, as in T.A.ListEntry. The input id keeps them distinct from entry to entry.
    const std::string head = "<BulletedList id=\"T\"><ListEntry id=\"T.A.ListEntry\"><InputLink id=\"T.A.InputLink\">"
                             "<Ref>A</Ref><LinkText><InputNameAndValue id=\"T.A.InputNameAndValue\"><InputName><Text>"
                             "amount a</Text></InputName><InputValue><Number>1.00</Number></InputValue>";
    // Both names two inputs, separated by a comma and a space, and A is written first. Only the
    // part up to A's value is compared, so the test does not fix how the entry for B looks.
    EXPECT_EQ(generate("<PertinentDataInputNodeNameAndValueList id='T'>Both</PertinentDataInputNodeNameAndValueList>")
                  .substr(0, head.size()),
              head);
}

// Each listed id names the input recorded under exactly that id, not a copy of it.
TEST_F(CopyTemplatesTest, NameAndValueListTakesTheInputOfTheExactId)
{
    // The indexed id is recorded first and has the same path once its index is removed, so a
    // lookup that ignored the index would find the value 1. Expecting 5 shows that the ids are
    // compared in full.
    const auto recorded = qkn::test::RecordedExplanation(&generator)
                              .Input("/W2[@uuid='a']/Amt", "R", Number(1))
                              .Input("/W2/Amt", "R", Number(5))
                              .Pertinent("Listed", "/W2/Amt")
                              .Pertinent("Unknown", "/W2/Other")
                              .Build();
    qkn::test::WordingContext wording(&generator, *recorded);
    wording.phrases = {{"/W2/Amt", "amount"}, {"/W2/Other", "other"}};
    const auto list = [&](const std::string& key) {
        return qkn::test::WriteFragment(
            Read("<PertinentDataInputNodeNameAndValueList>" + key + "</PertinentDataInputNodeNameAndValueList>")
                ->GenerateFragment(*recorded, wording));
    };
    EXPECT_NE(list("Listed").find("<InputValue><Number>5.00</Number></InputValue>"), std::string::npos) << list("Listed");
    // /W2/Other has a phrase but no recorded input, so the exception is about the missing input
    // and not about a missing name.
    EXPECT_THROW(list("Unknown"), qkn::UnknownInputException);
}

// Plain text keeps only the text itself: fragment ids are dropped and a new line adds no
// character, not even a space. "Total " and "5" therefore join using the space already in the
// first text.
TEST(ExplanationPlainText, TextsRunTogether)
{
    const FragmentList fragments{std::make_shared<TextFragment>("a", "Total "), std::make_shared<NewLineFragment>("n"),
                                 std::make_shared<TextFragment>("", "5")};
    EXPECT_EQ(GetExplanationPlainText(fragments), "Total 5");
    EXPECT_EQ(GetExplanationPlainText({}), "");
}

TEST(ExplanationPlainText, AmountsAreJoinedAsWritten)
{
    const auto number = [](const std::string& text) {
        return GetExplanationPlainText(
            {std::make_shared<InputValueFragment>("", std::make_shared<qkn::NumericValue>(text, 2))});
    };
    EXPECT_EQ(number("2596.34"), "2596.34");
    EXPECT_EQ(number("1234567.50"), "1234567.50");
    EXPECT_EQ(number("-184500.00"), "-184500.00");
    // A string value made of digits stays a string and gets no decimals, so 12345 does not become
    // 12345.00.
    EXPECT_EQ(GetExplanationPlainText(
                  {std::make_shared<InputValueFragment>("", std::make_shared<qkn::StringValue>(std::string("12345")))}),
              "12345");
}

// A pertinent-data entry is a text, joined as it was recorded.
TEST(ExplanationPlainText, PertinentDataIsJoinedAsRecorded)
{
    // Pairs the entry with its expected text, so that a row could state a difference, although the
    // rule is that there is none.
    struct Case {
        const char* recorded;
        const char* plain;
    };
    // Many entries look like numbers but must not be parsed: "12345." keeps its bare point, ".50"
    // gains no leading zero, "2026" gains no decimals and "12,345.00" keeps its comma. The type is
    // spelled out for each row because the loop could not deduce it from nested braces.
    for (const Case& c : {Case{"52345.00", "52345.00"}, Case{"-184500.5", "-184500.5"}, Case{"6.2", "6.2"},
                          Case{"1234567.89", "1234567.89"}, Case{"2026", "2026"}, Case{"12345.", "12345."},
                          Case{".50", ".50"}, Case{"1.234.5", "1.234.5"}, Case{"12,345.00", "12,345.00"},
                          Case{"/Return/ReturnData/IRSW2/WagesAmt", "/Return/ReturnData/IRSW2/WagesAmt"},
                          Case{"", ""}}) {
        EXPECT_EQ(GetExplanationPlainText({std::make_shared<PertinentDataFragment>("p", c.recorded)}), c.plain)
            << c.recorded;
    }
    // The explanation XML keeps the entry as recorded.
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("ExplanationText");
    // In the XML the entry is written under a String element even though it looks like an amount,
    // in line with its being text.
    WriteFragmentsXML({std::make_shared<PertinentDataFragment>("p", "52345.00")}, root);
    EXPECT_STREQ(root.child("PertinentData").child("String").text().get(), "52345.00");
}

} // namespace

namespace {

// Runs a whole template, from the recorded inputs through the wording to a single plain sentence.
TEST(ExplanationSumTemplate, TheTotalNamesItsAddendsInOneSentence)
{
    ExplanationGenerator generator;
    generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
    // The three addends share one role, so a single InputNameListInline reaches them all. The
    // value 1290 is recorded by hand as 1000 + 250 + 40; the template only reports it and does no
    // adding.
    const auto total = qkn::test::RecordedExplanation(&generator)
                           .Id("/W3/WagesAmt")
                           .Gist("Sum")
                           .Input("/W2[@uuid='a']/WagesAmt", "Addends", Number(1000))
                           .Input("/W2[@uuid='b']/WagesAmt", "Addends", Number(250))
                           .Input("/W2[@uuid='c']/WagesAmt", "Addends", Number(40))
                           .Value(Number(1290))
                           .Build();
    qkn::test::WordingContext wording(&generator, *total);
    // Each phrase is stored under the full id, index included, since the three W-2 inputs differ
    // only in that index.
    wording.phrases = {{"/W3/WagesAmt", "total wages"},
                       {"/W2[@uuid='a']/WagesAmt", "Ann's wages"},
                       {"/W2[@uuid='b']/WagesAmt", "Bo's wages"},
                       {"/W2[@uuid='c']/WagesAmt", "Cy's wages"}};
    pugi::xml_document document;
    document.load_string("<Template><NodeName capitalize='true'/><Text> is the sum of </Text>"
                         "<InputNameListInline>Addends</InputNameListInline><Text>, </Text><NodeValue/>"
                         "<Text>.</Text></Template>");
    // The template comes from the XML above and is called directly, so the wording does not depend
    // on the templates loaded into the generator.
    const ExplanationTemplate sum(document.document_element());
    const auto text = sum.GenerateExplanationText(*total, wording);
    // The inline list joins the three names with commas and ", and ", the node's phrase is
    // capitalized because it opens the sentence, and the value is written with two decimals.
    EXPECT_EQ(GetExplanationPlainText(text->GetFragments()),
              "Total wages is the sum of Ann's wages, Bo's wages, and Cy's wages, 1290.00.");
}

// No template file is loaded here: the template is supplied by GistProxy, so the sentence is
// available with an otherwise empty generator.
TEST(ExplanationSumTemplate, TheFixedOverriddenTemplateNowLoads)
{
    ExplanationGenerator generator;
    const auto box = qkn::test::RecordedExplanation(&generator).Id("/W3/WagesAmt").Value(Number(12)).Build();
    qkn::test::WordingContext wording(&generator, *box);
    wording.phrases = {{"/W3/WagesAmt", "total wages"}};
    // Only the phrase and the value come from the test. The value 12 appears as 12.00, and the
    // phrase keeps its small letter because it follows "The".
    const auto text =
        SharedTemplateFor(qkn::GistProxy::OverriddenTemplate()).GenerateExplanationText(*box, wording);
    EXPECT_EQ(GetExplanationPlainText(text->GetFragments()), "The total wages has been overridden to be 12.00.");
}

} // namespace
