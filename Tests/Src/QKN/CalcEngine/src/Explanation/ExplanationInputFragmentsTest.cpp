#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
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
    InputFragmentsTest()
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        context.phrases = {{"/W2/Wages", "wages, tips and other pay"}, {"/W2/Status", "filing status|, as entered"}};
        context.baseNames = {{"/W2/Wages", "Wages"}};
        context.names = {{"/W2/Wages", "wages"}};
    }

    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }

    std::string Generate(const std::string& xml) { return qkn::test::WriteFragment(Fragment(xml)); }
    FragmentPtr Fragment(const std::string& xml) { return Read(xml)->GenerateFragment(*explanation, context); }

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
    EXPECT_NE(LoadFailure<qkn::ExplanationInvalidConfigurationException>(
                  "<InputLink><Role>Addend</Role><PertinentDataNodeID>WagesNode</PertinentDataNodeID>"
                  "<LinkText><Text>w</Text></LinkText></InputLink>"),
              "loaded");
    EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>(
                  "<InputLink><LinkText><Text>w</Text></LinkText></InputLink>"),
              "Missing input Role for InputLink.");
    EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>("<InputLink><Role>Addend</Role></InputLink>"),
              "Missing link text for InputLink.");
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>(
                  "<InputLink><Role>Addend</Role><LinkText><BulletedList/></LinkText></InputLink>"),
              "Cannot recognize the explanation template by name : BulletedList");
}

TEST_F(InputFragmentsTest, ALinkByRoleOrByPertinentData)
{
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
    context.unexplainable.insert("/W2/Wages");
    const auto link = Fragment("<InputLink id='L'><Role>Addend</Role><LinkText><Text>the wages</Text>"
                               "<NewLine/></LinkText></InputLink>");
    EXPECT_EQ(qkn::test::WriteFragment(link), "<Text>the wages</Text><NewLine/>");
    EXPECT_TRUE(link->GetLinkedInputIDs().empty());
}

TEST_F(InputFragmentsTest, InputNameAsLinkGivesItsNameAChildId)
{
    EXPECT_EQ(Generate("<InputNameAsLink id='t'>Addend</InputNameAsLink>"),
              "<InputLink id=\"t\"><Ref>/W2/Wages</Ref><LinkText><InputName id=\"t.InputName\">"
              "<Text>wages, tips and other pay</Text></InputName></LinkText></InputLink>");
    EXPECT_EQ(Generate("<InputNameAsLink>Addend</InputNameAsLink>"),
              "<InputLink><Ref>/W2/Wages</Ref><LinkText><InputName><Text>wages, tips and other pay</Text>"
              "</InputName></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, OnlyTheExactNameTypeAsksForTheBaseName)
{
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
    EXPECT_EQ(Generate("<InputName capitalize='true'>Status</InputName>"),
              "<InputName><Text>Filing status</Text><Text>, as entered</Text></InputName>");
    EXPECT_EQ(Generate("<InputNameAsLink capitalize='true'>Addend</InputNameAsLink>"),
              "<InputLink><Ref>/W2/Wages</Ref><LinkText><InputName><Text>Wages, tips and other pay</Text>"
              "</InputName></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, AMissingFriendlyNameStopsTheExplanation)
{
    try {
        Generate("<InputName>Tips</InputName>");
        FAIL() << "no phrase for the tips";
    } catch (const qkn::CannotGetFriendlyText& e) {
        EXPECT_STREQ(e.what(), "Unable to get friendly Phrase for id: /W2/Tips");
    }
    pugi::xml_document document;
    document.load_string("<Template><Text>A</Text><InputNameAsLink>Tips</InputNameAsLink></Template>");
    const ExplanationTemplate whole(document.document_element());
    try {
        whole.GenerateExplanationText(*explanation, context);
        FAIL() << "the text stops";
    } catch (const qkn::CannotGetFriendlyText& e) {
        EXPECT_STREQ(e.what(), "Unable to get friendly text for node id: /W2/Tips");
    }
}

TEST_F(InputFragmentsTest, NameAndValueShowTheProcessedValue)
{
    EXPECT_EQ(Generate("<InputNameAndValue capitalize='true'>Addend</InputNameAndValue>"),
              "<InputNameAndValue><InputName><Text>Wages</Text></InputName><InputValue><Number>5.00</Number>"
              "</InputValue></InputNameAndValue>");
    EXPECT_EQ(Generate("<InputNameAndValueAsLink id='v' mapping='FilingStatusNames'>Status</InputNameAndValueAsLink>"),
              "<InputLink id=\"v\"><Ref>/W2/Status</Ref><LinkText><InputNameAndValue id=\"v.InputNameAndValue\">"
              "<InputName><Text>/W2/Status</Text></InputName><InputValue><String>single</String></InputValue>"
              "</InputNameAndValue></LinkText></InputLink>");
}

TEST_F(InputFragmentsTest, TheValueProcessorMapsBlanksAndCapitalises)
{
    const auto processor = [](const std::string& attributes) {
        pugi::xml_document document;
        document.load_string(("<InputValue " + attributes + "/>").c_str());
        return ValueProcessor(document.document_element());
    };
    const auto shown = [&](const std::string& attributes, qkn::ValuePtr value) {
        const auto result = processor(attributes).ProcessValue(value, context);
        return (result->IsBlank() ? "blank:" : "") + result->ToString();
    };
    EXPECT_EQ(shown("mapping='FilingStatusNames'", Text("7")), "");
    EXPECT_EQ(shown("mapping='FilingStatusNames' blankText='not given'", Text("7")), "not given");
    EXPECT_EQ(shown("mapping='FilingStatusNames' capitalize='true'", Text("1")), "Single");
    EXPECT_EQ(shown("capitalize='true'", Text("yes")), "Yes");
    EXPECT_EQ(shown("capitalize='true'", Number(5)), "5.00");
    EXPECT_EQ(shown("blankText='none'", std::make_shared<qkn::NumericValue>()), "none");

    const qkn::ValuePtr blankNumber = std::make_shared<qkn::NumericValue>();
    EXPECT_EQ(processor("").ProcessValue(blankNumber, context), blankNumber);
    const qkn::ValuePtr blankText = std::make_shared<qkn::StringValue>();
    const auto fresh = processor("").ProcessValue(blankText, context);
    EXPECT_NE(fresh, blankText);
    EXPECT_FALSE(fresh->IsBlank());
}

} // namespace
