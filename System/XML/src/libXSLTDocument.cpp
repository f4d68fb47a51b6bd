#include "System/XML/src/libXSLTDocument.h"

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

static const char kThisFile[] = "System/XML/src/libXSLTDocument";

namespace {
const xslt::init kXsltInit;
}

libXSLTDocument::libXSLTDocument() = default;

libXSLTDocument::~libXSLTDocument() { fStylesheet.reset(); }

ApiPtr<IXMLDocument> libXSLTDocument::Clone() { return libXMLDocument::Clone(); }
void libXSLTDocument::Parse(const std::string& xml) { libXMLDocument::Parse(xml); }
ApiPtr<IXMLNode> libXSLTDocument::RootNode() { return libXMLDocument::RootNode(); }
void libXSLTDocument::SetRootNode(ApiPtr<IXMLNode>& node) { libXMLDocument::SetRootNode(node); }
void libXSLTDocument::ApplyTransform() { libXMLDocument::ApplyTransform(); }
void libXSLTDocument::ToString(std::string& out) { libXMLDocument::ToString(out); }

void libXSLTDocument::Parse()
{
    if (CurrentDocument() == nullptr) {
        const int line = __LINE__ + 2;
        throw InvalidOperationException(std::string("Error: libXSLTDocument::Parse() fXMLDocument is NULL: in file: ") +
                                            kThisFile + ", line: " + std::to_string(line),
                                        kThisFile, line);
    }
    xml::document copy = GetXMLDocument();
    auto compiled = std::make_unique<xslt::stylesheet>(copy);
    fStylesheet = std::move(compiled);
    SetXMLDocument(xml::document());
}

IXSLTDocument* libXSLTDocument_Factory::Create() { return new libXSLTDocument; }

void libXSLTDocument_Factory::Destroy(IXSLTDocument* object) { delete object; }

}}}} // namespace Velanor::Osk::Vmo::XML
