// The framework's XML tree reader on outside bytes: parse, write the tree
// back, and parse what was written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

namespace {
std::unique_ptr<zpXMLDOMDocument> Parse(zpXMLParserXerces& parser, const std::string& text, uint8_t validate,
                                        zpError& error)
{
    std::istringstream in(text);
    zpXMLDOMInputStream input;
    input.SetStream(in);
    return std::unique_ptr<zpXMLDOMDocument>(parser.Parse(error, validate, input));
}
} // namespace

// The XML library leaks inside itself on some malformed DTDs (the pieces of a
// content model it gives up on). Its frames cannot be unwound during fuzzing,
// so the leak checker is told to pass over whatever the library allocated.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxerces-c\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zpXMLParserXerces parser(1);
    if (size == 0)
        return 0;
    const uint8_t validate = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    zpError error(0);
    std::unique_ptr<zpXMLDOMDocument> doc = Parse(parser, text, validate, error);
    if (doc == nullptr)
        return 0;
    std::ostringstream written;
    {
        zpXMLDOMOutputStream out;
        out.SetLineEnd(error, 0);
        out.SetStream(written);
        zpXMLDOMWriter writer;
        writer.Write(error, *doc, out);
    }
    zpError again(0);
    Parse(parser, written.str(), 0, again);
    return 0;
}
