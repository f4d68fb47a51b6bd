/*
 * Checks the template parts that write about a node's inputs and the node itself: links, names,
 * values and lists of them. An XML snippet goes to the factory, the resulting template generates a
 * fragment for a recorded explanation, and the fragment is compared in its XML form. The wording
 * comes from maps in a test context, so a missing map entry stands for a missing friendly name.
 * The first fixture covers single inputs, the second covers several inputs of one role and values
 * that hold more than one copy.
 */
#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>

using namespace qkn::explanation;
using qkn::test::Number;
using qkn::test::Text;

namespace {

// A W-3 box that adds up the wages of the W-2 copies, with the wording of its inputs.
class InputFragmentsTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the generator already has its address in the
    // explanation and the context when the templates are loaded into it.
    InputFragmentsTest()
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        // A bar in a phrase separates two text fragments, so the status phrase comes out in two
        // parts. Tips is given no wording here, and the test for a missing friendly name depends
        // on that.
        context.phrases = {{"/W2/Wages", "wages, tips and other pay"}, {"/W2/Status", "filing status|, as entered"}};
        context.baseNames = {{"/W2/Wages", "Wages"}};
        context.names = {{"/W2/Wages", "wages"}};
    }

    // The parsed document ends with this function while the template lives on, so a template must
    // take what it needs from the XML when it is created. The caller owns the result.
    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }

    std::string Generate(const std::string& xml) { return qkn::test::WriteFragment(Fragment(xml)); }
    // The template is a temporary that is gone once the fragment is returned, so a fragment must
    // not refer back to it.
    FragmentPtr Fragment(const std::string& xml) { return Read(xml)->GenerateFragment(*explanation, context); }

    // The caller names the exact exception to expect. Another type is not caught and fails the
    // test, so both the type and the message are checked.
    template <typename Exception>
    std::string LoadFailure(const std::string& xml)
    {
        try {
            Read(xml);
        } catch (const Exception& e) {
            return e.what();
        }
        return "loaded";
    }

    // The order of these members matters: the explanation takes the generator's address, and the
    // context takes both the generator and the finished explanation.
    ExplanationGenerator generator;
    std::shared_ptr<qkn::NodeExplanationImpl> explanation = qkn::test::RecordedExplanation(&generator)
                                                                .Id("/W3/Wages")
                                                                .Input("/W2/Wages", "Addend", Number(5))
                                                                .Input("/W2/Status", "Status", Text("1"))
                                                                .Input("/W2/Tips", "Tips", Number(0))
                                                                .Pertinent("WagesNode", "/W2/Wages")
                                                                .Build();
    qkn::test::WordingContext context{&generator, *explanation};
};

TEST_F(InputFragmentsTest, LinkConfigurationErrors)
{
    // A link names its input by role or by pertinent data, not by both. The test requires a
    // failure but leaves its wording open.
    EXPECT_NE(LoadFailure<qkn::ExplanationInvalidConfigurationException>(
                  "<InputLink><Role>Addend</Role><PertinentDataNodeID>WagesNode</PertinentDataNodeID>"
                  "<LinkText><Text>w</Text></LinkText></InputLink>"),
              "loaded");
    EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>(
                  "<InputLink><LinkText><Text>w</Text></LinkText></InputLink>"),
              "Missing input Role for InputLink.");
    EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>("<InputLink><Role>Addend</Role></InputLink>"),
              "Missing link text for InputLink.");
    // A list is not allowed inside a link's text, and it is reported as an unknown template rather
    // than as a faulty link.
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>(
                  "<InputLink><Role>Addend</Role><LinkText><BulletedList/></LinkText></InputLink>"),
              "Cannot recognize the explanation template by name : BulletedList");
}

TEST_F(InputFragmentsTest, ALinkByRoleOrByPertinentData)
{
    // Addend is the role of /W2/Wages, and the datum WagesNode holds that same path, so both ways
    // of naming the input must lead to the same output.
    const char* const byRole = "<InputLink id='L'><Role>Addend</Role><LinkText><Text>the wages</Text></LinkText></InputLink>";
    const char* const golden =
        "<InputLink id=\"L\"><Ref>/W2/Wages</Ref><LinkText><Text>the wages</Text></LinkText></InputLink>";
    EXPECT_EQ(Generate(byRole), golden);
    EXPECT_EQ(Generate("<InputLink id='L'><PertinentDataNodeID>WagesNode</PertinentDataNodeID>"
                       "<LinkText><Text>the wages</Text></LinkText></InputLink>"),
              golden);
    EXPECT_EQ(Fragment(byRole)->GetLinkedInputIDs(), std::set<std::string>{"/W2/Wages"});
}

TEST_F(InputFragmentsTest, AnUnexplainableInputLeavesItsLinkTextInline)
{
    // Marks the target as one that cannot be explained before the fragment is made, because the
    // choice between link and plain text falls during generation.
    context.unexplainable.insert("/W2/Wages");
    const auto link = Fragment("<InputLink id='L'><Role>Addend</Role><LinkText><Text>the wages</Text>"
                               "<NewLine/></LinkText></InputLink>");
    // The parts of the link text stay in their order, while the surrounding link disappears with
    // its ID and its reference. The input is then not counted as linked either.
    EXPECT_EQ(qkn::test::WriteFragment(link), "<Text>the wages</Text><NewLine/>");
    EXPECT_TRUE(link->GetLinkedInputIDs().empty());
}

TEST_F(InputFragmentsTest, InputNameAsLinkGivesItsNameAChildId)
{
    // The inner name derives its ID from the link's: t becomes t.InputName. Without an ID on the
    // link the name gets none, rather than a bare suffix.
    EXPECT_EQ(Generate("<InputNameAsLink id='t'>Addend</InputNameAsLink>"),
              "<InputLink id=\"t\"><Ref>/W2/Wages</Ref><LinkText><InputName id=\"t.InputName\">"
              "<Text>wages, tips and other pay</Text></InputName></LinkText></InputLink>");
    EXPECT_EQ(Generate("<InputNameAsLink>Addend</InputNameAsLink>"),
              "<InputLink><Ref>/W2/Wages</Ref><LinkText><InputName><Text>wages, tips and other pay</Text>"
              "</InputName></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, OnlyTheExactNameTypeAsksForTheBaseName)
{
    // The attribute is compared exactly, including the case of letters and blanks at the end.
    // Other spellings are not reported and give the longer phrase.
    const struct {
        const char* attribute;
        const char* shown;
    } cases[] = {
        {" nameType='baseName'", "Wages"},
        {" nameType='BaseName'", "wages, tips and other pay"},
        {" nameType='baseName '", "wages, tips and other pay"},
        {"", "wages, tips and other pay"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Generate(std::string("<InputName") + c.attribute + ">Addend</InputName>"),
                  std::string("<InputName><Text>") + c.shown + "</Text></InputName>")
            << c.attribute;
    }
}

TEST_F(InputFragmentsTest, CapitaliseTouchesTheFirstCharacterOfTheFirstNameFragment)
{
    context.phrases["/W2/Status"] = "filing status|, as entered";
    // The phrase has two fragments, and the capital goes to "filing status" alone. The second
    // begins with a comma and stays as it is.
    EXPECT_EQ(Generate("<InputName capitalize='true'>Status</InputName>"),
              "<InputName><Text>Filing status</Text><Text>, as entered</Text></InputName>");
    // The link passes the request for a capital on to the name inside it.
    EXPECT_EQ(Generate("<InputNameAsLink capitalize='true'>Addend</InputNameAsLink>"),
              "<InputLink><Ref>/W2/Wages</Ref><LinkText><InputName><Text>Wages, tips and other pay</Text>"
              "</InputName></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, AMissingFriendlyNameStopsTheExplanation)
{
    try {
        // Tips is a recorded input with a value, so the role is found and the failure comes from
        // the missing phrase.
        Generate("<InputName>Tips</InputName>");
        FAIL() << "no phrase for the tips";
    } catch (const qkn::CannotGetFriendlyText& e) {
        EXPECT_STREQ(e.what(), "Unable to get friendly Phrase for id: /W2/Tips");
    }
    pugi::xml_document document;
    document.load_string("<Template><Text>A</Text><InputNameAsLink>Tips</InputNameAsLink></Template>");
    const ExplanationTemplate whole(document.document_element());
    try {
        // One failing part stops the whole text: the exception passes through, and the A generated
        // before it is not returned. The message also differs from the one for a plain input name
        // above.
        whole.GenerateExplanationText(*explanation, context);
        FAIL() << "the text stops";
    } catch (const qkn::CannotGetFriendlyText& e) {
        EXPECT_STREQ(e.what(), "Unable to get friendly text for node id: /W2/Tips");
    }
}

TEST_F(InputFragmentsTest, NameAndValueShowTheProcessedValue)
{
    // A name shown with its value uses the short wording and not the phrase "wages, tips and other
    // pay". The 5 is written with two decimals.
    EXPECT_EQ(Generate("<InputNameAndValue capitalize='true'>Addend</InputNameAndValue>"),
              "<InputNameAndValue><InputName><Text>Wages</Text></InputName><InputValue><Number>5.00</Number>"
              "</InputValue></InputNameAndValue>");
    // Status has a phrase but no short name, and its path is shown instead of an exception. The
    // mapping turns the recorded 1 into single, and the ID is extended for the part directly
    // inside the link.
    EXPECT_EQ(Generate("<InputNameAndValueAsLink id='v' mapping='FilingStatusNames'>Status</InputNameAndValueAsLink>"),
              "<InputLink id=\"v\"><Ref>/W2/Status</Ref><LinkText><InputNameAndValue id=\"v.InputNameAndValue\">"
              "<InputName><Text>/W2/Status</Text></InputName><InputValue><String>single</String></InputValue>"
              "</InputNameAndValue></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, TheValueProcessorMapsBlanksAndCapitalises)
{
    // Makes a processor from the attributes of a throwaway element. The document is gone when the
    // processor is used, so the settings must have been read on construction.
    const auto processor = [](const std::string& attributes) {
        pugi::xml_document document;
        document.load_string(("<InputValue " + attributes + "/>").c_str());
        return ValueProcessor(document.document_element());
    };
    const auto shown = [&](const std::string& attributes, qkn::ValuePtr value) {
        const auto result = processor(attributes).ProcessValue(value, context);
        // The prefix tells a blank value from an empty text that is not blank, which would look
        // the same once written out.
        return (result->IsBlank() ? "blank:" : "") + result->ToString();
    };
    // An unknown key maps to an empty text, and the missing prefix shows that it is not a blank
    // value. With blankText, as in the next line, the same result is replaced.
    EXPECT_EQ(shown("mapping='FilingStatusNames'", Text("7")), "");
    EXPECT_EQ(shown("mapping='FilingStatusNames' blankText='not given'", Text("7")), "not given");
    // The mapping comes before the capital: 1 becomes single, then Single. The other order would
    // have nothing to capitalise.
    EXPECT_EQ(shown("mapping='FilingStatusNames' capitalize='true'", Text("1")), "Single");
    EXPECT_EQ(shown("capitalize='true'", Text("yes")), "Yes");
    // A number has no first letter to change and keeps its usual form.
    EXPECT_EQ(shown("capitalize='true'", Number(5)), "5.00");
    EXPECT_EQ(shown("blankText='none'", std::make_shared<qkn::NumericValue>()), "none");

    const qkn::ValuePtr blankNumber = std::make_shared<qkn::NumericValue>();
    // Compares the pointers: with nothing to do, the processor hands back the very value it was
    // given.
    EXPECT_EQ(processor("").ProcessValue(blankNumber, context), blankNumber);
    const qkn::ValuePtr blankText = std::make_shared<qkn::StringValue>();
    const auto fresh = processor("").ProcessValue(blankText, context);
    // A blank string is treated differently from a blank number. It is replaced by a new value
    // that no longer counts as blank, even without any attributes.
    EXPECT_NE(fresh, blankText);
    EXPECT_FALSE(fresh->IsBlank());
}

} // namespace

namespace {

// Three W-2 copies added up on the W-3.
class InputTemplatesTest : public ::testing::Test {
protected:
    InputTemplatesTest()
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        // The phrases reach up to the third copy, which limits how many inputs the list tests can
        // name. The total has a phrase of two fragments.
        context.phrases = {{"/W2[1]/Wages", "wages of Ann"}, {"/W2[2]/Wages", "wages of Bo"},
                           {"/W2[3]/Wages", "wages of Cy"}, {"/W3/Wages", "total wages|, box 1"}};
        // The second copy has no question, which makes it the one that the question list leaves
        // out.
        context.questions = {{"/W2[1]/Wages", "what did Ann earn?"}, {"/W2[3]/Wages", "what did Cy earn?"}};
    }

    // Tests pass in explanations of their own, and a wording context is tied to one explanation,
    // so a new one is built for each call. Phrases and questions are copied over from the fixture,
    // short names are not. The key selects one copy of a value that has several.
    std::string Generate(const qkn::NodeExplanation& recorded, const std::string& xml,
                         const std::string& key = std::string())
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        const std::unique_ptr<ExplanationFragmentTemplate> read(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
        qkn::test::WordingContext wording(&generator, recorded);
        wording.phrases = context.phrases;
        wording.questions = context.questions;
        return qkn::test::WriteFragment(read->GenerateFragment(recorded, wording, key));
    }

    // Records n inputs numbered from 1 that share the role Addend, with their number as value. The
    // node's own value is a blank number, which the tests of NodeValue need.
    std::shared_ptr<qkn::NodeExplanationImpl> Copies(int n)
    {
        qkn::test::RecordedExplanation recorded(&generator);
        recorded.Id("/W3/Wages").Value(std::make_shared<qkn::NumericValue>());
        for (int i = 1; i <= n; ++i) {
            recorded.Input("/W2[" + std::to_string(i) + "]/Wages", "Addend", Number(i));
        }
        return recorded.Pertinent("Empty", "").Build();
    }

    // Must come before the explanation, since Copies uses the generator while the members are
    // still being initialised.
    ExplanationGenerator generator;
    std::shared_ptr<qkn::NodeExplanationImpl> explanation = Copies(3);
    qkn::test::WordingContext context{&generator, *explanation};
};

TEST_F(InputTemplatesTest, AnInlineNameListJoinsItsItems)
{
    // The joining words depend on the number of items: none for one, " and " for two, and for
    // three a comma followed by ", and ". The capital goes to the first item alone.
    const struct {
        int inputs;
        const char* written;
    } cases[] = {
        {1, "<ListOfExplanationFragments><InputName><Text>Wages of Ann</Text></InputName></ListOfExplanationFragments>"},
        {2, "<ListOfExplanationFragments><InputName><Text>Wages of Ann</Text></InputName><Text> and </Text>"
            "<InputName><Text>wages of Bo</Text></InputName></ListOfExplanationFragments>"},
        {3, "<ListOfExplanationFragments><InputName><Text>Wages of Ann</Text></InputName><Text>, </Text>"
            "<InputName><Text>wages of Bo</Text></InputName><Text>, and </Text><InputName><Text>wages of Cy</Text>"
            "</InputName></ListOfExplanationFragments>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Generate(*Copies(c.inputs), "<InputNameListInline capitalize='true'>Addend</InputNameListInline>"),
                  c.written);
    }
    // The ID of an item is the list's ID with the suffix InputNameAndValue, although the element
    // itself is an InputName.
    EXPECT_EQ(Generate(*Copies(1), "<InputNameListInline id='T'>Addend</InputNameListInline>"),
              "<ListOfExplanationFragments id=\"T\"><InputName id=\"T.InputNameAndValue\"><Text>wages of Ann</Text>"
              "</InputName></ListOfExplanationFragments>");
}

TEST_F(InputTemplatesTest, AQuestionListCapitalisesEachEntryAndLeavesOutTheUnasked)
{
    // The IDs are made from the list's ID, the input's path and a suffix, so T and /W2[1]/Wages
    // give T./W2[1]/Wages.ListEntry. In contrast to the inline list, every entry gets its capital.
    // The second copy has no question and leaves neither an entry nor a gap.
    EXPECT_EQ(Generate(*explanation, "<InputNameQuestionList id='T' capitalize='true'>Addend</InputNameQuestionList>"),
              "<BulletedList id=\"T\"><ListEntry id=\"T./W2[1]/Wages.ListEntry\"><InputLink id=\"T./W2[1]/Wages.InputLink\">"
              "<Ref>/W2[1]/Wages</Ref><LinkText><Text>What did Ann earn?</Text></LinkText></InputLink></ListEntry>"
              "<ListEntry id=\"T./W2[3]/Wages.ListEntry\"><InputLink id=\"T./W2[3]/Wages.InputLink\"><Ref>/W2[3]/Wages"
              "</Ref><LinkText><Text>What did Cy earn?</Text></LinkText></InputLink></ListEntry></BulletedList>");
}

TEST_F(InputTemplatesTest, AValueForOneCopyOrTheWhole)
{
    // One input holds two copies under the keys K1 and K2, unlike the numbered inputs of the
    // fixture.
    qkn::MultiCopyValue::Copies copies{{"K1", Number(7)}, {"K2", Number(9)}};
    const auto recorded = qkn::test::RecordedExplanation(&generator)
                              .Id("/W3/Wages")
                              .Input("/W2/Wages", "Wages", std::make_shared<qkn::MultiCopyValue>(copies))
                              .Build();
    EXPECT_EQ(Generate(*recorded, "<InputValue>Wages</InputValue>", "K2"), "<InputValue><Number>9.00</Number></InputValue>");
    // No copy has the key K5, so the value is written as a whole with both its entries instead of
    // being left empty.
    EXPECT_EQ(Generate(*recorded, "<InputValue>Wages</InputValue>", "K5"),
              "<InputValue><MultiCopy><Entry><ID>K1</ID><Value><Number>7.00</Number></Value></Entry><Entry><ID>K2</ID>"
              "<Value><Number>9.00</Number></Value></Entry></MultiCopy></InputValue>");
    // When a copy is chosen, the reference points to that copy as well: the key is added to
    // /W2/Wages as [@uuid='K1'].
    EXPECT_EQ(Generate(*recorded, "<InputValueAsLink id='v'>Wages</InputValueAsLink>", "K1"),
              "<InputLink id=\"v\"><Ref>/W2/Wages[@uuid='K1']</Ref><LinkText><InputValue id=\"v.InputValue\">"
              "<Number>7.00</Number></InputValue></LinkText></InputLink>");
}

TEST_F(InputTemplatesTest, NodeFragments)
{
    // The node's value is a blank number, and the replacement text turns it into a string. Without
    // that attribute, as in the next check, an empty number is written.
    EXPECT_EQ(Generate(*explanation, "<NodeValue blankText='nothing yet'/>"),
              "<NodeValue><String>nothing yet</String></NodeValue>");
    EXPECT_EQ(Generate(*explanation, "<NodeValue id='n'/>"), "<NodeValue id=\"n\"><Number></Number></NodeValue>");
    EXPECT_EQ(Generate(*explanation, "<PertinentData>Empty</PertinentData>"), "<PertinentData><String></String></PertinentData>");
    // A name list without a role matches no input and gives a line break, not an empty list.
    EXPECT_EQ(Generate(*explanation, "<InputNameList/>"), "<NewLine/>");
    // The node is worded by its own phrase, and the capital touches the first of the two
    // fragments.
    EXPECT_EQ(Generate(*explanation, "<NodeName capitalize='true'/>"),
              "<NodeName><Text>Total wages</Text><Text>, box 1</Text></NodeName>");
    const auto unnamed = qkn::test::RecordedExplanation(&generator).Id("/W3/Tips").Build();
    try {
        // A missing phrase for the node itself raises a different exception from a missing phrase
        // for one of its inputs.
        Generate(*unnamed, "<NodeName/>");
        FAIL() << "no phrase for the tips";
    } catch (const qkn::CannotExplainNodeException& e) {
        EXPECT_STREQ(e.what(), "Unable to get friendly phrase for the node id : /W3/Tips");
    }
}

} // namespace
