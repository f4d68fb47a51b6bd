// The fixed texts and built-in explanation templates of the engine.

#include "Src/QKN/CalcEngine/src/CalcStatics.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

namespace qkn {

namespace explanation {

// Holds the fixed explanation texts as XML strings and turns them into templates on demand. Each
// of the four accessors hands its text to CreateExplanationTemplateFromText on the first call and
// keeps the result in a function-local static that later calls return by reference. The texts are
// built during static initialisation, so an accessor called from another source file's static
// initialiser could run before its text exists.
const std::string DEFAULT_EXPLANATION_TEMPLATE_TEXT = std::string("<") + "Template" + ">" + " <" + "Text" + ">" +
                                                      "We can't get any more details right now." + "</" + "Text" +
                                                      "> " + "</" + "Template" + ">";

} // namespace explanation

// The blanks between elements vanish on parsing, as pugixml drops white-space-only text by
// default. The blanks inside the Text elements stay and are what keeps the words apart from the
// name and the value.
const std::string OVERRIDDEN_TEMPLATE_TEXT = "<Template>   <Text>The </Text>   <NodeName/>   "
                                             "<Text> has been overridden to be </Text>   <NodeValue/>   "
                                             "<Text>.</Text>   </Template>";
const std::string ERROR_IN_CALCULATION_TEMPLATE_TEXT =
    "<Template>   <Text>The Gist encountered an error during calculation. Please refer to the logs for more "
    "details.</Text>   </Template>";
const std::string EXPLANATION_ONLY_MISMATCH_TEMPLATE_TEXT =
    "<Template>   <Text>Unable to provide further explanation.</Text>   </Template>";
const std::string NO_SAMPLE_TEXT_TEMPLATE_TEXT =
    "<Template>   <Text>There is no sample text template for this scenario.</Text>   </Template>";

// Number 12 gives "/DerivedGistConstantValue12"; different numbers give different ids.
std::string DerivedGistConstantValueId(uint64_t number)
{
    return DERIVED_GIST_CONSTANT_VALUE_PREFIX + std::to_string(number);
}

// The null test must come first, as load_string measures the text. The parsed document lives until
// this function returns, while the caller owns the template.
std::unique_ptr<explanation::ExplanationTemplate> CreateExplanationTemplateFromText(const char* text)
{
    if (text == nullptr)
        throw GistDefinitionException("Cannot create ExplanationTemplate with NULL text.");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text);
    if (!parsed)
        throw ExplanationInvalidConfigurationException(
            explanation::DescribeParseFailure("Cannot parse explanation template XML\n", parsed, text));
    if (XmlNestsTooDeep(document))
        throw ExplanationInvalidConfigurationException(std::string("Cannot parse explanation template XML\n") +
                                                       kXmlTooDeepText + "\n");
    return std::make_unique<explanation::ExplanationTemplate>(document.document_element());
}

const explanation::ExplanationTemplate& OverriddenTemplate()
{
    // C++ runs this initialiser once, even with several threads calling. If it throws, nothing is
    // kept and the next call tries again.
    static const auto instance = CreateExplanationTemplateFromText(OVERRIDDEN_TEMPLATE_TEXT.c_str());
    return *instance;
}

const explanation::ExplanationTemplate& ErrorInCalculationTemplate()
{
    static const auto instance = CreateExplanationTemplateFromText(ERROR_IN_CALCULATION_TEMPLATE_TEXT.c_str());
    return *instance;
}

const explanation::ExplanationTemplate& ExplanationOnlyMismatchTemplate()
{
    static const auto instance = CreateExplanationTemplateFromText(EXPLANATION_ONLY_MISMATCH_TEMPLATE_TEXT.c_str());
    return *instance;
}

const explanation::ExplanationTemplate& NoSampleTextTemplate()
{
    static const auto instance = CreateExplanationTemplateFromText(NO_SAMPLE_TEXT_TEMPLATE_TEXT.c_str());
    return *instance;
}

} // namespace qkn
