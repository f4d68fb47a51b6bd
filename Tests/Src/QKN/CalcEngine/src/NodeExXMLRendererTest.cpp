#include "Src/QKN/CalcEngine/src/NodeExXMLRenderer.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace qkn;
using qkn::test::Number;
using qkn::test::RecordedExplanation;

namespace {

class RendererTest : public ::testing::Test {
protected:
    RendererTest() { generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml")); }

    std::vector<std::string> ChildNames(const pugi::xml_node& element)
    {
        std::vector<std::string> names;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            names.emplace_back(child.name());
        return names;
    }

    std::shared_ptr<NodeExplanationImpl> Total()
    {
        return RecordedExplanation(&generator)
            .Id("/R/Total")
            .Gist("Sum")
            .Scenario("SUM_OF_INPUTS")
            .Input("/R/Calc", "Addends", Number(1), CALCULATED_NODE_KIND)
            .Input("/R/Constant", "Addends", Number(2), CONSTANT_NODE_KIND)
            .Input("/R/In", "Addends", Number(3), INPUT_NODE_KIND)
            .Input("/R/Manip", "Addends", Number(4), MANIPULATED_NODE_KIND)
            .Input("/R/Check", "Addends", Number(5), ERROR_CHECK_NODE_KIND)
            .Pertinent("Rate", "6.2%")
            .Value(Number(15))
            .Build();
    }

    qkn::test::CapturingLogger logger;
    CalcTracer tracer{&logger, CalcRequestProperties(), "test"};
    explanation::ExplanationGenerator generator;
};

// A phrase whose generation fails.
class FailingPhrase : public NodeExplanationImpl {
public:
    using NodeExplanationImpl::NodeExplanationImpl;
    bool GetPhraseOrQuestion(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context,
                             bool phrase) const override
    {
        if (phrase)
            throw std::runtime_error("no wording");
        return NodeExplanationImpl::GetPhraseOrQuestion(text, context, phrase);
    }
};

} // namespace

TEST_F(RendererTest, WithoutTextsTheElementHoldsTheHeaderAndTheDetails)
{
    const auto total = Total();
    qkn::test::WordingContext context(&generator, *total);
    NodeExXMLRenderer renderer(total.get(), &context, &tracer);
    pugi::xml_document document;
    EXPECT_EQ(renderer.BuildNodeExplanationElement(document, false), nullptr);
    std::ostringstream out;
    document.print(out, "\t", pugi::format_indent);
    EXPECT_EQ(out.str(), R"(<NodeExplanation>
	<ID>/R/Total</ID>
	<SkippedToIDForExplanationData>/R/Total</SkippedToIDForExplanationData>
	<Value>15.00</Value>
	<Gist>Sum</Gist>
	<Scenario>SUM_OF_INPUTS</Scenario>
	<Title>Total</Title>
	<PertinentData>
		<PertinentDataEntry>
			<Name>Rate</Name>
			<Value>6.2%</Value>
		</PertinentDataEntry>
	</PertinentData>
	<InputNodes>
		<InputNodeEntry>
			<ID>/R/Calc</ID>
			<Role>Addends</Role>
			<Value>1.00</Value>
			<Type>CALCULATED_NODE</Type>
			<HasSubExplanations>false</HasSubExplanations>
		</InputNodeEntry>
		<InputNodeEntry>
			<ID>/R/Constant</ID>
			<Role>Addends</Role>
			<Value>2.00</Value>
			<Type>CONSTANT_NODE</Type>
			<HasSubExplanations>false</HasSubExplanations>
		</InputNodeEntry>
		<InputNodeEntry>
			<ID>/R/In</ID>
			<Role>Addends</Role>
			<Value>3.00</Value>
			<Type>INPUT_NODE</Type>
			<HasSubExplanations>false</HasSubExplanations>
		</InputNodeEntry>
		<InputNodeEntry>
			<ID>/R/Manip</ID>
			<Role>Addends</Role>
			<Value>4.00</Value>
			<Type>Manipulated</Type>
			<HasSubExplanations>false</HasSubExplanations>
		</InputNodeEntry>
		<InputNodeEntry>
			<ID>/R/Check</ID>
			<Role>Addends</Role>
			<Value>5.00</Value>
			<Type>ERROR_CHECK_NODE</Type>
			<HasSubExplanations>false</HasSubExplanations>
		</InputNodeEntry>
	</InputNodes>
	<Children>
		<ID>/R/Calc</ID>
		<ID>/R/Check</ID>
	</Children>
</NodeExplanation>
)");
}

TEST_F(RendererTest, AnExplanationWithoutDetailsHasOnlyTheHeaderAndTexts)
{
    const auto bare = RecordedExplanation(&generator).Id("/R/T").Gist("Sum").Scenario("SUM_OF_INPUTS").Value(Number(0)).Build();
    qkn::test::WordingContext context(&generator, *bare);
    NodeExXMLRenderer renderer(bare.get(), &context, &tracer);
    pugi::xml_document document;
    EXPECT_NE(renderer.BuildNodeExplanationElement(document, true), nullptr);
    EXPECT_EQ(ChildNames(document.child("NodeExplanation")),
              (std::vector<std::string>{"ID", "SkippedToIDForExplanationData", "Value", "Gist", "Scenario", "Title",
                                        "Phrase", "Question", "ExplanationText"}));
    // Without friendly names the phrase falls back to the title.
    EXPECT_STREQ(document.child("NodeExplanation").child("Phrase").child_value("Text"), "T");
    EXPECT_TRUE(logger.records.empty());
}

TEST_F(RendererTest, RenderPrintsTheElementIndentedByTabsWithItsTexts)
{
    const auto total = Total();
    qkn::test::WordingContext context(&generator, *total);
    NodeExXMLRenderer renderer(total.get(), &context, &tracer);
    const std::string text = renderer.Render();
    EXPECT_EQ(text.rfind("<NodeExplanation>\n\t<ID>/R/Total</ID>\n", 0), 0u) << text;
    EXPECT_NE(text.find("The total adds up its amounts."), std::string::npos) << text;
    EXPECT_NE(text.find("\t<Phrase>\n\t\t<Text>Total</Text>\n\t</Phrase>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 19), "</NodeExplanation>\n");
}

TEST_F(RendererTest, AFailingPhraseIsWrittenEmptyWithAWarning)
{
    auto failing = std::make_shared<FailingPhrase>(&generator, false);
    failing->SetID("/R/T");
    failing->SetGistName("Sum");
    failing->SetScenario("SUM_OF_INPUTS");
    failing->SetValue(Number(1));
    qkn::test::WordingContext context(&generator, *failing);
    NodeExXMLRenderer renderer(failing.get(), &context, &tracer);
    pugi::xml_document document;
    renderer.BuildNodeExplanationElement(document, true);
    const pugi::xml_node phrase = document.child("NodeExplanation").child("Phrase");
    ASSERT_TRUE(phrase);
    EXPECT_FALSE(phrase.first_child());
    ASSERT_EQ(logger.records.size(), 1u);
    EXPECT_EQ(logger.records[0].level, 3);
    EXPECT_NE(logger.records[0].text.find("generating-explanation-Phrase"), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("no wording"), std::string::npos);
}

TEST(NodeExXMLRenderer, KindNames)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "CALCULATED_NODE"}, {1, "CONSTANT_NODE"}, {2, "INPUT_NODE"},         {3, "Manipulated"},
        {4, "ERROR_CHECK_NODE"}, {5, "UNDEFINED"},    {7, "UNKNOWN_NODE_TYPE"}, {-1, "UNKNOWN_NODE_TYPE"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(NodeExXMLRenderer::NodeTypeName(kind), name) << kind;
}

TEST_F(RendererTest, AnInputOfAnUnknownKindIsWrittenAsSuch)
{
    const auto odd = RecordedExplanation(&generator).Id("/R/T").Input("/R/X", "R", Number(1), 7).Value(Number(1)).Build();
    qkn::test::WordingContext context(&generator, *odd);
    NodeExXMLRenderer renderer(odd.get(), &context, &tracer);
    pugi::xml_document document;
    renderer.BuildNodeExplanationElement(document, false);
    const pugi::xml_node element = document.child("NodeExplanation");
    EXPECT_STREQ(element.child("InputNodes").child("InputNodeEntry").child_value("Type"), "UNKNOWN_NODE_TYPE");
    EXPECT_FALSE(element.child("Children"));
}
