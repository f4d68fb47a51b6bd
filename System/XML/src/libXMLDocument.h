// libXMLDocument: the IXMLDocument over libxml2, and its factory.
//
// The current document is either the one of the last parse (owned by the
// parser) or one the wrapper owns itself (after SetXMLDocument, SetRootNode,
// a transformation or as a clone); never both. Every node handed out is a copy.
#pragma once

#include <memory>

#include "Interface/IXMLDocument.h"
#include "System/XML/src/XmlWrapper.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class libXMLDocument : public IXMLDocument {
public:
    libXMLDocument();
    ~libXMLDocument() override;

    ApiPtr<IXMLDocument> Clone() override;
    void Parse(const std::string& xml) override;
    ApiPtr<IXMLNode> RootNode() override;
    void SetRootNode(ApiPtr<IXMLNode>& node) override;
    void ApplyTransform() override;
    void ToString(std::string& out) override;

    // A deep copy of the current document (which must exist).
    virtual xml::document GetXMLDocument();
    // A deep copy of document becomes the owned, current document.
    virtual void SetXMLDocument(const xml::document& document);

    // The current document, or null.
    xml::document* CurrentDocument() const noexcept { return fXMLDocument; }

private:
    std::unique_ptr<xml::tree_parser> fParser;
    xml::document* fXMLDocument = nullptr;
    std::unique_ptr<xml::document> fOwnedDocument;
};

class libXMLDocument_Factory : public IApiFactory<IXMLDocument> {
public:
    IXMLDocument* Create() override;
    void Destroy(IXMLDocument* object) override;
};

}}}} // namespace Velanor::Osk::Vmo::XML
