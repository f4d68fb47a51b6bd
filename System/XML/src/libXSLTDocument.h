// libXSLTDocument: an IXSLTDocument that is privately a libXMLDocument and
// holds the compiled stylesheet; and its factory.
#pragma once

#include <memory>

#include "Interface/IXSLTDocument.h"
#include "System/XML/src/XsltWrapper.h"
#include "System/XML/src/libXMLDocument.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class libXSLTDocument : public IXSLTDocument, private libXMLDocument {
public:
    libXSLTDocument();
    ~libXSLTDocument() override;

    // The document operations of the base part; Clone gives a plain
    // libXMLDocument without the stylesheet.
    ApiPtr<IXMLDocument> Clone() override;
    void Parse(const std::string& xml) override;
    ApiPtr<IXMLNode> RootNode() override;
    void SetRootNode(ApiPtr<IXMLNode>& node) override;
    void ApplyTransform() override;
    void ToString(std::string& out) override;
    // Compiles the held document; the document part becomes the empty one.
    // Parsing new text later keeps the stylesheet until the next compile.
    void Parse() override;

    // Null until compiled.
    xslt::stylesheet* GetStylesheet() const noexcept { return fStylesheet.get(); }

private:
    std::unique_ptr<xslt::stylesheet> fStylesheet;
};

class libXSLTDocument_Factory : public IApiFactory<IXSLTDocument> {
public:
    IXSLTDocument* Create() override;
    void Destroy(IXSLTDocument* object) override;
};

}}}} // namespace Velanor::Osk::Vmo::XML
