#include "System/XML/src/libXMLNode.h"

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

static const char kThisFile[] = "System/XML/src/libXMLNode";

namespace {

const xml::init kXmlInit;

#define FV_NEED_NODE(text)                                                   \
    do {                                                                     \
        if (!fNode)                                                          \
            throw InvalidOperationException("Error: " text, kThisFile, __LINE__); \
    } while (false)

std::string TakeText(xmlChar* text)
{
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name)
{
    for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next)
        if (attribute->name != nullptr && name == reinterpret_cast<const char*>(attribute->name))
            return attribute;
    return nullptr;
}

} // namespace

libXMLNode::libXMLNode() = default;

ApiPtr<IXMLNode> libXMLNode::MakeCopy(xmlNodePtr element)
{
    auto copy = std::make_unique<xml::node>(element);
    auto* node = new libXMLNode;
    ApiPtr<IXMLNode> holder(node);
    node->fNode = std::move(copy);
    return holder;
}

libXMLNode::libXMLNode(const xml::node& node) : fNode(std::make_unique<xml::node>(node)) {}

libXMLNode::~libXMLNode() = default;

void libXMLNode::SetXMLNode(const xml::node& node) { fNode = std::make_unique<xml::node>(node); }

uint32_t libXMLNode::CountElements() const
{
    uint32_t count = 0;
    for (xmlNodePtr child = fNode->get_node_data()->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            ++count;
    return count;
}

xmlNodePtr libXMLNode::ElementChild(uint32_t index) const
{
    for (xmlNodePtr child = fNode->get_node_data()->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && index-- == 0)
            return child;
    return nullptr;
}

ApiPtr<IXMLNode> libXMLNode::Clone()
{
    FV_NEED_NODE("Clone(): Node is NULL.");
    return MakeCopy(fNode->get_node_data());
}

bool libXMLNode::HasChildNodes()
{
    FV_NEED_NODE("HasChildNodes(): Node is NULL.");
    return CountElements() != 0;
}

uint32_t libXMLNode::ChildCount()
{
    FV_NEED_NODE("ChildCount(): Node is NULL.");
    return CountElements();
}

ApiPtr<IXMLNode> libXMLNode::FirstChild() { return NthChild(0); }

ApiPtr<IXMLNode> libXMLNode::NthChild(uint32_t index)
{
    FV_NEED_NODE("NthChild(): Node is NULL.");
    if (index >= CountElements())
        return ApiPtr<IXMLNode>(nullptr);
    return MakeCopy(ElementChild(index));
}

void libXMLNode::RemoveFirstChild() { RemoveNthChild(0); }

void libXMLNode::RemoveNthChild(uint32_t index)
{
    FV_NEED_NODE("RemoveNthChild(): Node is NULL.");
    const uint32_t count = CountElements();
    if (index >= count)
        throw InvalidOperationException("Error: RemoveNthChild(): index out of bounds: " + std::to_string(index) +
                                            " number of children: " + std::to_string(count) + ".",
                                        kThisFile, __LINE__);
    // Exactly the n-th element child, even when an earlier one looks the same.
    xmlNodePtr child = ElementChild(index);
    xmlUnlinkNode(child);
    xmlFreeNode(child);
}

void libXMLNode::GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out) { GetChildNodes(out, std::string()); }

void libXMLNode::GetChildNodes(std::vector<ApiPtr<IXMLNode>>& out, const std::string& name)
{
    FV_NEED_NODE("GetChildNodes(): Node is NULL.");
    // Built aside so that a failed copy leaves out as it was.
    std::vector<ApiPtr<IXMLNode>> found;
    for (xmlNodePtr child = fNode->get_node_data()->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            (name.empty() || name == reinterpret_cast<const char*>(child->name)))
            found.push_back(MakeCopy(child));
    out.insert(out.end(), found.begin(), found.end());
}

ApiPtr<IXMLNode> libXMLNode::SelectSingleNode(const std::string&)
{
    throw NotImplementedException("libXMLNode::SelectSingleNode", kThisFile, __LINE__);
}

void libXMLNode::SelectNodes(std::vector<ApiPtr<IXMLNode>>&, const std::string&)
{
    throw NotImplementedException("libXMLNode::SelectNodes", kThisFile, __LINE__);
}

std::string libXMLNode::GetContent()
{
    FV_NEED_NODE("GetContent(): Node is NULL.");
    return TakeText(xmlNodeGetContent(fNode->get_node_data()));
}

std::string libXMLNode::GetName()
{
    FV_NEED_NODE("GetName(): Node is NULL.");
    const xmlChar* name = fNode->get_node_data()->name;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

std::string libXMLNode::GetAttribute(const std::string& name)
{
    FV_NEED_NODE("GetAttribute(): Node is NULL.");
    xmlAttrPtr attribute = FindAttribute(fNode->get_node_data(), name);
    return attribute != nullptr ? TakeText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute))) : "";
}

bool libXMLNode::HasAttribute(const std::string& name)
{
    FV_NEED_NODE("HasAttribute(): Node is NULL.");
    return FindAttribute(fNode->get_node_data(), name) != nullptr;
}

std::string libXMLNode::OuterXml(bool withChildren)
{
    FV_NEED_NODE("OuterXml(): Node is NULL.");
    return xml::WriteElement(fNode->get_node_data(), withChildren);
}

void libXMLNode::AppendChild(ApiPtr<IXMLNode> node)
{
    FV_NEED_NODE("AppendChild(): Node is NULL.");
    auto* other = dynamic_cast<libXMLNode*>(node.Get());
    if (other == nullptr || !other->fNode)
        throw InvalidOperationException("Error: AppendChild(): inNode Node is NULL.", kThisFile, __LINE__);
    fNode->push_back(*other->fNode);
}

IXMLNode* libXMLNode_Factory::Create() { return new libXMLNode; }

void libXMLNode_Factory::Destroy(IXMLNode* object) { delete object; }

}}}} // namespace Velanor::Osk::Vmo::XML
