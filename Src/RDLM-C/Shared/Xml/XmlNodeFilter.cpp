// The whole of the element filter and the node iterator that walks with it.

#include "Src/RDLM-C/Shared/Xml/XmlNodeFilter.h"

#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentTraversal.hpp>
#include <xercesc/util/XMLString.hpp>

namespace rdlm {

// Walks a subtree with the DOM's own iterator and hands out only nodes whose name equals one tag.
// The filter carries tag, node type mask and expansion flag; the iterator wrapper passes them to
// the root's document, and nodes the mask lets through are then put to acceptNode.
NewXercesDomNodeFilterWrapper::NewXercesDomNodeFilterWrapper(const char* tagName, bool expandEntityReferences,
                                                             uint32_t whatToShow)
    : mWhatToShow(whatToShow), mExpand(expandEntityReferences ? 1 : 0),
      mTag(LocalToXml(std::string(tagName != nullptr ? tagName : "")))
{
}

NewXercesDomNodeFilterWrapper::~NewXercesDomNodeFilterWrapper() = default;

// For a node iterator, reject means the same as skip: the children of a rejected node are still
// visited.
xercesc::DOMNodeFilter::FilterAction NewXercesDomNodeFilterWrapper::acceptNode(const xercesc::DOMNode* node) const
{
    if (node == nullptr)
        return FILTER_REJECT;
    // Nodes made without namespace support have no local name. With it r:Table matches the tag
    // Table; without it only r:Table does.
    const XMLCh* name = node->getLocalName();
    if (name == nullptr)
        name = node->getNodeName();
    return name != nullptr && xercesc::XMLString::equals(name, mTag.c_str()) ? FILTER_ACCEPT : FILTER_REJECT;
}

NewXercesDomNodeIteratorWrapper::NewXercesDomNodeIteratorWrapper(xercesc::DOMNode* root,
                                                                 NewXercesDomNodeFilterWrapper& filter)
{
    // Without a root or document mIterator stays null, and NextNode returns null from the first
    // call.
    if (root == nullptr)
        return;
    // A document node has no owner document, so it stands for itself.
    xercesc::DOMDocument* document = root->getNodeType() == xercesc::DOMNode::DOCUMENT_NODE
                                         ? static_cast<xercesc::DOMDocument*>(root)
                                         : root->getOwnerDocument();
    if (document == nullptr)
        return;
    mIterator = document->createNodeIterator(root, filter.GetWhatToShow(), &filter, filter.ExpandsEntityReferences());
}

// The document must still be alive here, since it owns the iterator's memory.
NewXercesDomNodeIteratorWrapper::~NewXercesDomNodeIteratorWrapper()
{
    if (mIterator != nullptr)
        mIterator->release();
}

xercesc::DOMNode* NewXercesDomNodeIteratorWrapper::NextNode()
{
    return mIterator != nullptr ? mIterator->nextNode() : nullptr;
}

} // namespace rdlm
