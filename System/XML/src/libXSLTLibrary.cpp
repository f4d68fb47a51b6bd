#include "System/XML/src/libXSLTLibrary.h"

#include <memory>
#include <stdexcept>

#include "System/XML/src/libXMLDocument.h"
#include "System/XML/src/libXSLTDocument.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

namespace {

const xslt::init kXsltInit;

template <typename Stylesheet>
void CheckHolders(const ApiPtr<Stylesheet>& stylesheet, const ApiPtr<IXMLDocument>& document)
{
    if (!stylesheet)
        throw std::runtime_error("stylesheet document not parsed libXSLTLibrary::Transform");
    if (!document)
        throw std::runtime_error("input document not parsed libXSLTLibrary::Transform");
}

// The input is changed only once the transformation has succeeded.
void TransformInto(xslt::stylesheet& stylesheet, ApiPtr<IXMLDocument>& document)
{
    auto* input = dynamic_cast<libXMLDocument*>(document.Get());
    if (input == nullptr)
        throw std::runtime_error("can not cast input document to a libXMLDocument");
    if (input->CurrentDocument() == nullptr)
        throw std::runtime_error("source document not parsed");
    std::unique_ptr<xslt::result> result = stylesheet.apply(*input->CurrentDocument());
    input->SetXMLDocument(*result);
    input->CurrentDocument()->set_encoding("UTF-8");
}

} // namespace

libXSLTLibrary::~libXSLTLibrary() = default;

void libXSLTLibrary::Transform(ApiPtr<IXSLTDocument>& stylesheet, ApiPtr<IXMLDocument>& document)
{
    CheckHolders(stylesheet, document);
    auto* compiled = dynamic_cast<libXSLTDocument*>(stylesheet.Get());
    if (compiled == nullptr)
        throw std::runtime_error("can not cast input stylesheet document to a libXSLTDocument");
    if (compiled->GetStylesheet() == nullptr)
        throw std::runtime_error("can not get stylesheet from libXSLTDocument");
    TransformInto(*compiled->GetStylesheet(), document);
}

void libXSLTLibrary::Transform(ApiPtr<IXMLDocument>& stylesheet, ApiPtr<IXMLDocument>& document)
{
    CheckHolders(stylesheet, document);
    auto* source = dynamic_cast<libXMLDocument*>(stylesheet.Get());
    if (source == nullptr)
        throw std::runtime_error("can not cast input stylesheet document to a libXMLDocument");
    if (source->CurrentDocument() == nullptr)
        throw std::runtime_error("stylesheet document not parsed libXSLTLibrary::Transform");
    xml::document copy = source->GetXMLDocument();
    xslt::stylesheet temporary(copy);
    TransformInto(temporary, document);
}

void libXSLTLibrary::Transform(const std::string& stylesheet, ApiPtr<IXMLDocument>& document)
{
    if (stylesheet.empty())
        throw std::runtime_error("stylesheet empty in libXSLTLibrary::Transform");
    ApiPtr<IXMLDocument> parsed;
    parsed->Parse(stylesheet);
    Transform(parsed, document);
}

void libXSLTLibrary::Transform(const std::string& stylesheet, const std::string& input, std::string& output)
{
    xslt::stylesheet* compiled = nullptr;
    CompileStylesheet(stylesheet, compiled);
    std::unique_ptr<xslt::stylesheet> owner(compiled);
    ApplyStylesheet(compiled, input, output);
}

void libXSLTLibrary::ApplyStylesheet(xslt::stylesheet* stylesheet, const std::map<std::string, std::string>& parameters,
                                     const std::string& input, std::string& output)
{
    xml::tree_parser parser(input.data(), input.size(), true);
    parser.get_document().set_encoding("UTF-8");
    std::unique_ptr<xslt::result> result = stylesheet->apply(parser.get_document(), parameters);
    result->set_encoding("UTF-8");
    std::string text;
    result->save_to_string(text);
    output = std::move(text);
}

void libXSLTLibrary::ApplyStylesheet(xslt::stylesheet* stylesheet, const std::string& input, std::string& output)
{
    ApplyStylesheet(stylesheet, std::map<std::string, std::string>(), input, output);
}

void libXSLTLibrary::CompileStylesheet(const std::string& text, xslt::stylesheet*& out)
{
    try {
        xml::tree_parser parser(text.data(), text.size(), true);
        parser.get_document().set_encoding("UTF-8");
        xml::document copy = parser.get_document();
        out = new xslt::stylesheet(copy);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("failure to compile styleheet with libxml error: ") + e.what());
    }
}

}}}} // namespace Velanor::Osk::Vmo::XML
