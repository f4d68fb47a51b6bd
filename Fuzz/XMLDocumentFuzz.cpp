// Parses the bytes as an XML document: either a document that writes itself
// back as text and parses again, or the parser's runtime error (bad_alloc
// only for empty input). External entities and DTDs are never read.
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "System/XML/src/libXMLDocument.h"
#include "System/XML/src/libXMLNode.h"

using namespace Velanor::Osk::Vmo::XML;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    libXMLDocument document;
    try {
        document.Parse(text);
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const std::bad_alloc&) {
        if (size != 0)
            __builtin_trap();
        return 0;
    }

    std::string out;
    document.ToString(out);
    if (out.empty())
        __builtin_trap();
    Velanor::Osk::Vmo::ApiPtr<IXMLNode> root = document.RootNode();
    if (!root || root->GetName().empty())
        __builtin_trap();
    (void)root->OuterXml(false);

    // What we wrote is a document we can read back.
    libXMLDocument again;
    try {
        again.Parse(out);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    return 0;
}
