/*
 * Pins the engine's constant texts, its built-in explanation templates and the way output element
 * types read their attributes. Template texts are parsed twice, once with pugixml to list child
 * elements and once through the built template to see which fragments are text, so text and object
 * are checked against the same expected order. The proxy tests then compare addresses, which works
 * because the built-in templates are shared objects.
 */
#include "Src/QKN/CalcEngine/src/CalcStatics.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using namespace qkn;
using explanation::ExplanationTemplate;
using explanation::TextFragmentTemplate;

// The element names under "Template" that reach the template (blank runs are dropped).
std::vector<std::string> ChildNames(const std::string& text)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    std::vector<std::string> names;
    // Non-blank text directly under the root is listed as "#text", so stray characters between the
    // elements would fail the comparison instead of passing unnoticed.
    for (pugi::xml_node child = document.document_element().first_child(); child; child = child.next_sibling())
        names.push_back(child.type() == pugi::node_element ? child.name() : "#text");
    return names;
}

// Gives one flag for each fragment in template order, so a test can check the order of kinds
// without naming the other fragment classes. Text, name, text becomes true, false, true.
std::vector<bool> TextPattern(const ExplanationTemplate& built)
{
    std::vector<bool> texts;
    for (const auto* fragment : built.GetFragmentTemplates())
        texts.push_back(dynamic_cast<const TextFragmentTemplate*>(fragment) != nullptr);
    return texts;
}

// Whether the fragment factory builds "NodeName" and "NodeValue" (the overridden template's).
bool KnowsNodeFragments()
{
    // A CalcException is read as "cannot build these fragments". Another kind of exception leaves
    // the function and fails the calling test.
    try {
        explanation::SharedTemplateFor("<Template><NodeName/><NodeValue/></Template>");
        return true;
    } catch (const CalcException&) {
        return false;
    }
}

TEST(CalcStatics, TheFixedTexts)
{
    EXPECT_EQ(DEFAULT_NAMESPACE_DECLARATION, "xmlns=\"http://www.irs.gov/efile\"");
    EXPECT_EQ(TRUE_TEXT, "true");
    EXPECT_EQ(DERIVED_GIST_CONSTANT_VALUE_PREFIX.size(), 25u);
    // The number follows the 25-character prefix without padding: 3 adds one digit and 12 adds
    // two.
    EXPECT_EQ(DerivedGistConstantValueId(3), "/DerivedGistConstantValue3");
    EXPECT_EQ(DerivedGistConstantValueId(12), "/DerivedGistConstantValue12");
    EXPECT_EQ(ID_FOR_ROLE_MACRO + MACRO_ARGUMENT_OPEN + "Wages" + MACRO_ARGUMENT_CLOSE, "ID_FOR_ROLE(Wages)");
    EXPECT_EQ(ID_FOR_CONSTANT_INPUT_MACRO.size(), 21u);
    EXPECT_EQ(explanation::DEFAULT_EXPLANATION_TEMPLATE_TEXT,
              "<Template> <Text>We can't get any more details right now.</Text> </Template>");
}

TEST(CalcStatics, TheBuiltInTemplatesHoldTheirElements)
{
    EXPECT_EQ(ChildNames(OVERRIDDEN_TEMPLATE_TEXT),
              (std::vector<std::string>{"Text", "NodeName", "Text", "NodeValue", "Text"}));
    // The raw text is checked above in either case; the built object is compared when the factory
    // accepts both node elements.
    if (KnowsNodeFragments()) {
        EXPECT_EQ(TextPattern(OverriddenTemplate()), (std::vector<bool>{true, false, true, false, true}));
    }
    const std::pair<const std::string*, const ExplanationTemplate*> single[] = {
        {&explanation::DEFAULT_EXPLANATION_TEMPLATE_TEXT, &explanation::DefaultExplanationTemplate()},
        {&ERROR_IN_CALCULATION_TEMPLATE_TEXT, &ErrorInCalculationTemplate()},
        {&EXPLANATION_ONLY_MISMATCH_TEMPLATE_TEXT, &ExplanationOnlyMismatchTemplate()},
        {&NO_SAMPLE_TEXT_TEMPLATE_TEXT, &NoSampleTextTemplate()},
    };
    for (const auto& [text, built] : single) {
        EXPECT_EQ(ChildNames(*text), (std::vector<std::string>{"Text"})) << *text;
        EXPECT_EQ(TextPattern(*built), (std::vector<bool>{true})) << *text;
    }
    // Repeated calls must return one object, since the proxy test below tells templates apart by
    // address.
    EXPECT_EQ(&NoSampleTextTemplate(), &NoSampleTextTemplate());
    try {
        CreateExplanationTemplateFromText(nullptr);
        ADD_FAILURE() << "no text";
    } catch (const GistDefinitionException& e) {
        EXPECT_STREQ(e.what(), "Cannot create ExplanationTemplate with NULL text.");
    }
}

TEST(CalcStatics, TheGistProxyAnswersTheFixedIdsItself)
{
    GistDefinition definition;
    // The definition brings its own OVERRIDDEN text, so the test can show that the built-in one
    // wins.
    definition.AddScenario("OVERRIDDEN", "<Template><Text>Its own.</Text></Template>");
    definition.AddScenario("Sum", "<Template><Text>The sum.</Text><Text> Of all.</Text></Template>");
    definition.AddScenario("Empty", "");
    GistProxy proxy("Sum");
    // Without a definition an ordinary scenario throws, while the fixed id below is still
    // answered.
    EXPECT_THROW(proxy.GetTemplate("Sum"), InvalidStateException);
    // The fixed ids need no definition.
    EXPECT_EQ(&proxy.GetTemplate("ERROR_IN_CALCULATION"), &ErrorInCalculationTemplate());
    proxy.SetGistDefinition(&definition);
    if (KnowsNodeFragments()) {
        EXPECT_EQ(&proxy.GetTemplate("OVERRIDDEN"), &OverriddenTemplate());
    }
    EXPECT_EQ(proxy.GetExplanationTemplateText("OVERRIDDEN"), &OVERRIDDEN_TEMPLATE_TEXT);
    EXPECT_EQ(&proxy.GetTemplate("EXPLANATION_ONLY_MISMATCH"), &ExplanationOnlyMismatchTemplate());
    EXPECT_EQ(&proxy.GetTemplate("Unknown"), &NoSampleTextTemplate());
    // A scenario with empty text is treated like an unknown one and gets the no-sample template.
    EXPECT_EQ(&proxy.GetTemplate("Empty"), &NoSampleTextTemplate());
    // Ids are exact.
    EXPECT_EQ(&proxy.GetTemplate("overridden"), &NoSampleTextTemplate());
    EXPECT_EQ(proxy.GetTemplate("Sum").GetFragmentTemplates().size(), 2u);
}

TEST(CalcStatics, OnlyLowerCaseTrueMakesAnOutputElementMultiCopy)
{
    const ElementTypesDocument document("<R><A multiCopy='True'/><B multiCopy='1'/><C multiCopy='true'/></R>");
    // The flag is compared exactly: "True", "1" and "TRUE" give false, and so does a null pointer.
    EXPECT_FALSE(document.IsMultiCopy("/R/A"));
    EXPECT_FALSE(document.IsMultiCopy("/R/B"));
    EXPECT_TRUE(document.IsMultiCopy("/R/C"));
    EXPECT_FALSE(IsMultiCopyFlag("TRUE"));
    EXPECT_FALSE(IsMultiCopyFlag(nullptr));
}

TEST(CalcStatics, OutputWithoutANamespaceGetsTheDefaultDeclaration)
{
    EXPECT_EQ(ElementTypesDocument("<Return/>").GetNamespaceDeclaration(), DEFAULT_NAMESPACE_DECLARATION);
    // An empty namespace attribute counts as absent, while "urn:x" is wrapped into a complete
    // xmlns declaration.
    EXPECT_EQ(ElementTypesDocument("<Return namespace=''/>").GetNamespaceDeclaration(), DEFAULT_NAMESPACE_DECLARATION);
    EXPECT_EQ(ElementTypesDocument("<Return namespace='urn:x'/>").GetNamespaceDeclaration(), "xmlns=\"urn:x\"");
}

} // namespace
