// Feeds the bytes to the gist definition reader and registers what it reads.
// Bad input must end in the engine's coded exceptions or the reader's XML
// error, never a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qkn::GistDefinitionRegistry registry;
    try {
        qkn::LoadBaseGistDefinition(text, qkn::GistDefinitionParser::GetInstance(), registry);
    } catch (const qkn::CalcException&) {
    } catch (const std::runtime_error&) {
    }
    try {
        qkn::LoadDerivedGistDefinition(text, qkn::GistDefinitionParser::GetInstance(), registry);
    } catch (const qkn::CalcException&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
