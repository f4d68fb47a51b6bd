#include "System/XML/src/libXMLDocument.h"

#include "System/XML/src/libXMLNode.h"
#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

static const char kThisFile[] = "System/XML/src/libXMLDocument";

namespace {
const xml::init kXmlInit;
}

libXMLDocument::libXMLDocument() = default;

libXMLDocument::~libXMLDocument() = default;

void libXMLDocument::Parse(const std::string& xml)
{
    // Throws before anything here changes.
    auto parser = std::make_unique<xml::tree_parser>(xml.data(), xml.size(), true);
    fParser = std::move(parser);
    fXMLDocument = &fParser->get_document();
    fOwnedDocument.reset();
    fXMLDocument->set_encoding("UTF-8");
}

ApiPtr<IXMLDocument> libXMLDocument::Clone()
{
    if (fXMLDocument == nullptr)
        throw InvalidOperationException("Error: Clone(): No parsed source xml available. You must call Parse() first.",
                                        kThisFile, __LINE__);
    auto clone = std::make_unique<libXMLDocument>();
    clone->SetXMLDocument(*fXMLDocument);
    return ApiPtr<IXMLDocument>(clone.release());
}

ApiPtr<IXMLNode> libXMLDocument::RootNode()
{
    if (fXMLDocument == nullptr)
        throw InvalidOperationException("Error: RootNode(): No parsed xml available. You must call Parse() first.",
                                        kThisFile, __LINE__);
    xmlNodePtr root = fXMLDocument->get_root_node();
    if (root == nullptr)
        return ApiPtr<IXMLNode>(new libXMLNode);
    return libXMLNode::MakeCopy(root);
}

void libXMLDocument::SetRootNode(ApiPtr<IXMLNode>& node)
{
    // From here on the wrapper owns its document, whether or not the node is usable.
    if (fXMLDocument == nullptr || !fOwnedDocument)
        SetXMLDocument(xml::document());
    auto* source = dynamic_cast<libXMLNode*>(node.Get());
    if (source == nullptr || source->GetXMLNode() == nullptr)
        throw InvalidOperationException("Error: SetRootNode(): Could not cast IXMLNode to libXMLNode.", kThisFile,
                                        __LINE__);
    fOwnedDocument->set_root_node(*source->GetXMLNode());
}

void libXMLDocument::ApplyTransform()
{
    throw NotImplementedException("libXMLDocument::ApplyTransform", kThisFile, __LINE__);
}

void libXMLDocument::ToString(std::string& out)
{
    if (fXMLDocument == nullptr)
        throw InvalidOperationException("Error: ToString(): No parsed xml available. You must call Parse() first.",
                                        kThisFile, __LINE__);
    if (fOwnedDocument)
        fOwnedDocument->set_encoding("UTF-8");
    fXMLDocument->save_to_string(out);
}

xml::document libXMLDocument::GetXMLDocument()
{
    if (fXMLDocument == nullptr)
        throw InvalidOperationException("Error: GetXMLDocument(): No parsed xml available. You must call Parse() first.",
                                        kThisFile, __LINE__);
    return *fXMLDocument;
}

void libXMLDocument::SetXMLDocument(const xml::document& document)
{
    auto copy = std::make_unique<xml::document>(document);
    fOwnedDocument = std::move(copy);
    fXMLDocument = fOwnedDocument.get();
    fParser.reset();
}

IXMLDocument* libXMLDocument_Factory::Create() { return new libXMLDocument; }

void libXMLDocument_Factory::Destroy(IXMLDocument* object) { delete object; }

}}}} // namespace Velanor::Osk::Vmo::XML
