// IXMLDocument: an XML document that components parse, walk, change and write
// back as text, without seeing the XML library.
#pragma once

#include <string>

#include "Interface/IXMLNode.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class IXMLDocument {
public:
    virtual ~IXMLDocument() = default;

    // An independent copy.
    virtual ApiPtr<IXMLDocument> Clone() = 0;
    // Replaces the content; a failed parse leaves the previous one.
    virtual void Parse(const std::string& xml) = 0;
    // A copy of the root element.
    virtual ApiPtr<IXMLNode> RootNode() = 0;
    // Replaces the root element by a copy of node's.
    virtual void SetRootNode(ApiPtr<IXMLNode>& node) = 0;
    // Always fails: transformations go through IXSLT.
    virtual void ApplyTransform() = 0;
    // The document's text, in UTF-8.
    virtual void ToString(std::string& out) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::XML
