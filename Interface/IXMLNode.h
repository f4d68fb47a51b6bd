// IXMLNode: an element of an XML document as components see it.
//
// A node is a value: it holds its own copy of the element, so changing it
// changes nothing else until it is written back (IXMLDocument::SetRootNode,
// AppendChild). Children are element children only; text, comments and
// processing instructions are content, not children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class IXMLNode {
public:
    virtual ~IXMLNode() = default;

    virtual ApiPtr<IXMLNode> Clone() = 0;
    virtual bool HasChildNodes() = 0;
    virtual uint32_t ChildCount() = 0;
    virtual ApiPtr<IXMLNode> FirstChild() = 0;
    // Empty past the last element child.
    virtual ApiPtr<IXMLNode> NthChild(uint32_t index) = 0;
    virtual void RemoveFirstChild() = 0;
    virtual void RemoveNthChild(uint32_t index) = 0;
    // Append to out, which is not cleared; with a name, only children of that name.
    virtual void GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out) = 0;
    virtual void GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out, const std::string& name) = 0;
    // No XPath behind this interface: both always throw NotImplementedException.
    virtual ApiPtr<IXMLNode> SelectSingleNode(const std::string& xpath) = 0;
    virtual void SelectNodes(std::vector<ApiPtr<IXMLNode>>& out, const std::string& xpath) = 0;
    // The text of all descendant text and CDATA nodes.
    virtual std::string GetContent() = 0;
    // Without a namespace prefix.
    virtual std::string GetName() = 0;
    // Matched on the attribute's local name: "type" finds xsi:type. Empty when missing.
    virtual std::string GetAttribute(const std::string& name) = 0;
    virtual bool HasAttribute(const std::string& name) = 0;
    // The element as a document of its own; without children it keeps its attributes.
    virtual std::string OuterXml(bool withChildren) = 0;
    // Appends a copy of node's element as the last child.
    virtual void AppendChild(ApiPtr<IXMLNode> node) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::XML
