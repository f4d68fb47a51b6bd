// The fixed texts and built-in explanation templates that the output metadata,
// the gist definitions, the gist proxies and the explanation generator fall
// back on. All are read-only for the life of the library and shared without locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qkn {

namespace explanation {
class ExplanationTemplate;

// "<Template> <Text>We can't get any more details right now.</Text> </Template>",
// the text of DefaultExplanationTemplate (ExplanationTemplate.h).
extern const std::string DEFAULT_EXPLANATION_TEMPLATE_TEXT;
} // namespace explanation

// The output XML's namespace declaration when the element types name none.
inline const std::string DEFAULT_NAMESPACE_DECLARATION = "xmlns=\"http://www.irs.gov/efile\"";
// An output element is multi-copy only when its "multiCopy" is exactly this.
inline const std::string TRUE_TEXT = "true";
// The node id of a derived gist's constant value n is this prefix and n in decimal.
inline const std::string DERIVED_GIST_CONSTANT_VALUE_PREFIX = "/DerivedGistConstantValue";
// The two macros of a derived gist's text, each written NAME(argument).
inline const std::string ID_FOR_ROLE_MACRO = "ID_FOR_ROLE";
inline const std::string ID_FOR_CONSTANT_INPUT_MACRO = "ID_FOR_CONSTANT_INPUT";
inline const std::string MACRO_ARGUMENT_OPEN = "(";
inline const std::string MACRO_ARGUMENT_CLOSE = ")";

std::string DerivedGistConstantValueId(uint64_t number);
// Whether a "multiCopy" attribute's text marks a multi-copy element.
inline bool IsMultiCopyFlag(const char* text) { return text != nullptr && TRUE_TEXT == text; }

// The gist proxy's fixed scenario ids.
inline const std::string OVERRIDDEN_TEMPLATE_ID = "OVERRIDDEN";
inline const std::string ERROR_IN_CALCULATION_TEMPLATE_ID = "ERROR_IN_CALCULATION";
inline const std::string EXPLANATION_ONLY_MISMATCH_TEMPLATE_ID = "EXPLANATION_ONLY_MISMATCH";

// The texts of the gist proxy's four built-in templates.
extern const std::string OVERRIDDEN_TEMPLATE_TEXT;
extern const std::string ERROR_IN_CALCULATION_TEMPLATE_TEXT;
extern const std::string EXPLANATION_ONLY_MISMATCH_TEMPLATE_TEXT;
extern const std::string NO_SAMPLE_TEXT_TEMPLATE_TEXT;

// The built-in templates, each parsed once from its text on first use.
const explanation::ExplanationTemplate& OverriddenTemplate();
const explanation::ExplanationTemplate& ErrorInCalculationTemplate();
const explanation::ExplanationTemplate& ExplanationOnlyMismatchTemplate();
const explanation::ExplanationTemplate& NoSampleTextTemplate();

// A template from its text: GistDefinitionException "Cannot create
// ExplanationTemplate with NULL text." for no text; a text that does not
// parse throws ExplanationInvalidConfigurationException.
std::unique_ptr<explanation::ExplanationTemplate> CreateExplanationTemplateFromText(const char* text);

} // namespace qkn
