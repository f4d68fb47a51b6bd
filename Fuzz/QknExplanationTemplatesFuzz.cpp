// Feeds the bytes to the explanation generator as an explanation-template
// document, then asks it for what the document may hold. Bad input must end
// in the engine's coded exceptions, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qkn::explanation::ExplanationGenerator generator;
    try {
        generator.LoadExplanationTemplates(text);
        generator.LookupString("ExplanationInfrastructureStrings", "INLINE_SEPARATOR_EXACTLY_TWO_ITEMS");
        generator.LookupText("ExplanationInfrastructureStrings", "INLINE_SEPARATOR_EXACTLY_TWO_ITEMS");
    } catch (const qkn::CalcException&) {
    }
    return 0;
}
