/*
 * Checks how XML templates are compiled into fragment templates and how these then produce
 * explanation text. The fixture holds a generator, a recorded explanation and a generation
 * context, and its two helpers turn a result or a failure into a string that a test can compare.
 * The later tests need no fixture: they call the fragment factory directly, then look at the
 * built-in default template and at the templates shared by their text.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace qkn::explanation;

namespace {

// The order of the fields matters: members are initialised as declared, and both the explanation
// and the context take the address of the generator, while the context also takes the raw pointer
// of the explanation.
class ExplanationTemplateTest : public ::testing::Test {
protected:
    // Flattens a generated text into one string, so a single comparison covers kind, order and
    // words. A text fragment gives its element name with the words in brackets, another kind gives
    // the bare name, as in "Text(one);NewLine;".
    std::string Generate(const ExplanationTemplate& compiled)
    {
        const auto text = compiled.GenerateExplanationText(*explanation, context);
        std::string out;
        for (const auto& fragment : text->GetFragments()) {
            out += fragment->GetElementName();
            if (const auto* words = dynamic_cast<const TextFragment*>(fragment.get())) {
                out += "(" + words->GetText() + ")";
            }
            out += ";";
        }
        return out;
    }

    // Returns the message of an unknown template name, or "loaded" when the constructor finishes.
    // An exception of another type is not caught here and fails the calling test.
    std::string Failure(const std::string& xml)
    {
        pugi::xml_document document;
        document.load_string(xml.c_str());
        try {
            ExplanationTemplate compiled(document.document_element());
        } catch (const qkn::UnknownExplanationTemplate& e) {
            return e.what();
        }
        return "loaded";
    }

    ExplanationGenerator generator;
    std::shared_ptr<qkn::NodeExplanationImpl> explanation =
        qkn::test::RecordedExplanation(&generator).Id("/R/T").Build();
    ExplanationGenerationContextImpl context{&generator, explanation.get(), nullptr, nullptr, "/R/T",
                                             qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr),
                                                             qkn::CalcRequestProperties(), "test")};
};

TEST_F(ExplanationTemplateTest, AnEmptyTemplateGivesAnEmptyText)
{
    pugi::xml_document document;
    document.load_string("<Template/>");
    const ExplanationTemplate compiled(document.document_element());
    EXPECT_TRUE(compiled.GetFragmentTemplates().empty());
    EXPECT_EQ(Generate(compiled), "");
}

TEST_F(ExplanationTemplateTest, FragmentsKeepTheOrderOfTheElements)
{
    pugi::xml_document document;
    document.load_string("<Template><Text>one</Text><NewLine/><Text>two</Text><InputNameList/></Template>");
    const ExplanationTemplate compiled(document.document_element());
    // The recorded explanation was built without inputs, and the input name list then leaves just
    // a line break, which is the last "NewLine;" here.
    EXPECT_EQ(Generate(compiled), "Text(one);NewLine;Text(two);NewLine;");
}

TEST_F(ExplanationTemplateTest, TwoGenerationsGiveTwoEqualTexts)
{
    pugi::xml_document document;
    document.load_string("<Template><Text>same</Text></Template>");
    const ExplanationTemplate compiled(document.document_element());
    const auto first = compiled.GenerateExplanationText(*explanation, context);
    const auto second = compiled.GenerateExplanationText(*explanation, context);
    // These are pointers, so the comparison is of identity: a compiled template can be used
    // repeatedly, and two generations share neither the text object nor its first fragment.
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetFragments()[0], second->GetFragments()[0]);
    EXPECT_EQ(Generate(compiled), "Text(same);");
}

TEST_F(ExplanationTemplateTest, UnknownNamesFailWithTheLevelsMessage)
{
    // A text node has no name in pugixml, so for stray words the message ends right after the
    // colon and space.
    EXPECT_EQ(Failure("<Template><Text>a</Text>stray words<Text>b</Text></Template>"),
              "Cannot recognize the explanation template by name : ");
    // Names are case-sensitive: "text" is refused where "Text" is accepted.
    EXPECT_EQ(Failure("<Template><text>a</text></Template>"), "Cannot recognize the explanation template by name : text");
    EXPECT_EQ(Failure("<Template><Nonsense/></Template>"), "Cannot recognize the explanation template by name : Nonsense");
}

TEST(ExplanationFragmentTemplateFactory, LevelsAcceptTheirNames)
{
    const auto& factory = ExplanationFragmentTemplateFactory::Instance();
    pugi::xml_document document;
    document.load_string("<Root><Text>x</Text><NewLine/></Root>");
    const pugi::xml_node text = document.document_element().first_child();
    const pugi::xml_node newLine = text.next_sibling();
    // The unary plus turns each lambda into a plain function pointer. Without it the three lambdas
    // have three different types and the braced list has no common element type. The conversion
    // needs lambdas without captures, so they fetch the factory themselves instead of using the
    // local reference.
    for (const auto& create : {+[](const pugi::xml_node& n) -> ExplanationFragmentTemplate* {
                                   return ExplanationFragmentTemplateFactory::Instance().CreateTemplate(n);
                               },
                               +[](const pugi::xml_node& n) -> ExplanationFragmentTemplate* {
                                   return ExplanationFragmentTemplateFactory::Instance().CreateTextWithLinksTemplate(n);
                               },
                               +[](const pugi::xml_node& n) -> ExplanationFragmentTemplate* {
                                   return ExplanationFragmentTemplateFactory::Instance().CreateSimpleTextTemplate(n);
                               }}) {
        // The factory returns raw pointers that the caller owns. Passing here means that neither
        // element makes any of the three levels throw.
        delete create(text);
        delete create(newLine);
    }
    delete factory.CreateFriendlyNameTemplate(text);
    try {
        factory.CreateFriendlyNameTemplate(newLine);
        FAIL() << "no new line in a friendly name";
    } catch (const qkn::UnknownExplanationTemplate& e) {
        EXPECT_STREQ(e.what(), "Cannot recognize the Friendly Name template by name : NewLine");
    }
    // This level reports a name it does not take with a null pointer, unlike the friendly name
    // level above, which throws.
    EXPECT_EQ(factory.CreateCommonTextTemplate(newLine), nullptr);
}

TEST(ExplanationFragmentTemplateFactory, ABulletedListTakesOnlyEntries)
{
    pugi::xml_document document;
    document.load_string("<BulletedList><Text>x</Text></BulletedList>");
    try {
        // The list element itself is passed, and the check applies to its children.
        ExplanationFragmentTemplateFactory::Instance().CreateListEntryTemplates(document.document_element());
        FAIL() << "a text is no list entry";
    } catch (const qkn::UnknownExplanationTemplate& e) {
        EXPECT_STREQ(e.what(), "Cannot recognize the explanation template by name : Textinside a bulleted list");
    }
}

TEST(ExplanationFragmentTemplateFactory, ExpressionWrappersNeedAnElementFirst)
{
    const auto& factory = ExplanationFragmentTemplateFactory::Instance();
    struct Case {
        const char* xml;
        bool conditional;
        const char* message;
    };
    // In the first row an element does follow the words, yet the node counts as missing, because
    // the first child has to be the element. An element that is there but has an unknown name gets
    // the "Unknown" message instead.
    const Case cases[] = {
        {"<Condition>words<Equals/></Condition>", true, "Missing conditional expression node inside condition"},
        {"<Condition/>", true, "Missing conditional expression node inside condition"},
        {"<Condition><Greater/></Condition>", true, "Unknown conditional expression type: Greater"},
        {"<Left/>", false, "Missing value expression node inside value"},
        {"<Left><Sideways/></Left>", false, "Unknown value expression type: Sideways"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        document.load_string(c.xml);
        try {
            if (c.conditional) {
                factory.CreateConditionalExpression(document.document_element());
            } else {
                factory.CreateValueExpression(document.document_element());
            }
            // This records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.xml;
        } catch (const qkn::ExplanationInvalidConfigurationException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.xml;
        }
    }
}

TEST(ExplanationTemplate, TheBuiltInDefaultSaysItCannotTellMore)
{
    const auto& templates = DefaultExplanationTemplate().GetFragmentTemplates();
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_NE(dynamic_cast<const TextFragmentTemplate*>(templates[0]), nullptr);
    // Two calls give the same address, so the default template is one shared object.
    EXPECT_EQ(&DefaultExplanationTemplate(), &DefaultExplanationTemplate());
}

TEST(ExplanationTemplate, ATemplateTextIsParsedOncePerProcess)
{
    const std::string text = "<Template><Text>Shared words.</Text></Template>";
    // The copied string has its own buffer, so equal addresses show that the lookup goes by
    // content.
    EXPECT_EQ(&SharedTemplateFor(text), &SharedTemplateFor(std::string(text)));
    EXPECT_NE(&SharedTemplateFor(text), &SharedTemplateFor("<Template><Text>Other words.</Text></Template>"));
    try {
        SharedTemplateFor("<Template><Text>cut");
        FAIL() << "a damaged text";
    } catch (const qkn::ExplanationInvalidConfigurationException& e) {
        // A search from the end limited to position 0 tests for a prefix. The parser's description
        // that follows is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot parse explanation template XML\nError description: ", 0), 0u);
    }
    // This text is well-formed XML, so it gets past parsing and fails on the element name with a
    // different exception type.
    EXPECT_THROW(SharedTemplateFor("<Template><NodeWords/></Template>"), qkn::UnknownExplanationTemplate);
}

} // namespace
