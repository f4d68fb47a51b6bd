// The shared DOM parser wrapper on outside bytes, with and without
// validation, and its DOM helpers on what it parsed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

// The XML library leaks inside itself on some malformed DTDs (the pieces of a
// content model it gives up on). Its frames cannot be unwound during fuzzing,
// so the leak checker is told to pass over whatever the library allocated.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxerces-c\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = (rdlm::InitializeXercesPlatform(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    const bool validate = (data[0] & 1) != 0;
    const bool fromStream = (data[0] & 2) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    rdlm::XMLDOMParserWrapper parser(validate);
    try {
        if (fromStream) {
            std::istringstream in(text);
            parser.ParseStream(in, nullptr);
        } else {
            parser.ParseBuffer(text, true);
        }
        xercesc::DOMElement* root = nullptr;
        if (parser.GetDocumentElement(root)) {
            std::string out;
            int n = 0;
            rdlm::XMLDOMParserWrapper::GetNodeName(root);
            rdlm::XMLDOMParserWrapper::GetElementText(root, out);
            rdlm::XMLDOMParserWrapper::GetChildElementInt("n", root, n);
            rdlm::XMLDOMParserWrapper::GetChildElementText("t", root, out);
            xercesc::DOMElement* found = nullptr;
            rdlm::XMLDOMParserWrapper::FindElementWithAttribute(root, "item", "id", "a", found);
        }
    } catch (const rdlm::ExceptionBase& e) {
        if (e.GetCode() != rdlm::kXmlParseError)
            __builtin_trap();
    }
    return 0;
}
