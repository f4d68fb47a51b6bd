// libXMLNode: the IXMLNode over its own copy of an element, and its factory.
#pragma once

#include <memory>

#include "Interface/IXMLNode.h"
#include "System/XML/src/XmlWrapper.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class libXMLNode : public IXMLNode {
public:
    // No node: every operation fails until SetXMLNode.
    libXMLNode();
    explicit libXMLNode(const xml::node& node);
    ~libXMLNode() override;

    ApiPtr<IXMLNode> Clone() override;
    bool HasChildNodes() override;
    uint32_t ChildCount() override;
    ApiPtr<IXMLNode> FirstChild() override;
    ApiPtr<IXMLNode> NthChild(uint32_t index) override;
    void RemoveFirstChild() override;
    void RemoveNthChild(uint32_t index) override;
    void GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out) override;
    void GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out, const std::string& name) override;
    ApiPtr<IXMLNode> SelectSingleNode(const std::string& xpath) override;
    void SelectNodes(std::vector<ApiPtr<IXMLNode>>& out, const std::string& xpath) override;
    std::string GetContent() override;
    std::string GetName() override;
    std::string GetAttribute(const std::string& name) override;
    bool HasAttribute(const std::string& name) override;
    std::string OuterXml(bool withChildren) override;
    void AppendChild(ApiPtr<IXMLNode> node) override;

    // A copy of node replaces the held one.
    virtual void SetXMLNode(const xml::node& node);

    // A new node, held by pointer, with one copy of element.
    static ApiPtr<IXMLNode> MakeCopy(xmlNodePtr element);

    // The held copy, or null.
    const xml::node* GetXMLNode() const noexcept { return fNode.get(); }

private:
    // The n-th element child, or null.
    xmlNodePtr ElementChild(uint32_t index) const;
    uint32_t CountElements() const;

    std::unique_ptr<xml::node> fNode;
};

class libXMLNode_Factory : public IApiFactory<IXMLNode> {
public:
    IXMLNode* Create() override;
    void Destroy(IXMLNode* object) override;
};

}}}} // namespace Velanor::Osk::Vmo::XML
