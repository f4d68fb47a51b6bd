// rdlm::NewXercesDomNodeFilterWrapper and rdlm::NewXercesDomNodeIteratorWrapper:
// a DOM node filter that accepts elements by name, and the iterator that walks with it.
//
// The import's element searches walk a subtree in document order with the
// DOM's traversal interface; the filter compares the local name (the
// qualified name for a node without one) with its tag and rejects every
// other node.
#pragma once

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeFilter.hpp>
#include <xercesc/dom/DOMNodeIterator.hpp>

#include <cstdint>
#include <string>

namespace rdlm {

class NewXercesDomNodeFilterWrapper : public xercesc::DOMNodeFilter {
public:
    // tagName in the local code page.
    NewXercesDomNodeFilterWrapper(const char* tagName, bool expandEntityReferences, uint32_t whatToShow);
    ~NewXercesDomNodeFilterWrapper() override;
    NewXercesDomNodeFilterWrapper(const NewXercesDomNodeFilterWrapper&) = delete;
    NewXercesDomNodeFilterWrapper& operator=(const NewXercesDomNodeFilterWrapper&) = delete;

    FilterAction acceptNode(const xercesc::DOMNode* node) const override;

    uint32_t GetWhatToShow() const { return mWhatToShow; }
    bool ExpandsEntityReferences() const { return mExpand != 0; }

private:
    uint32_t mWhatToShow;
    uint8_t mExpand;
    std::u16string mTag;
};

// Holds one iterator; the document owns it and frees it with itself, so
// this only detaches it.
class NewXercesDomNodeIteratorWrapper {
public:
    // An iterator rooted at root with the filter's mask and expansion (root and filter outlive it).
    NewXercesDomNodeIteratorWrapper(xercesc::DOMNode* root, NewXercesDomNodeFilterWrapper& filter);
    ~NewXercesDomNodeIteratorWrapper();
    NewXercesDomNodeIteratorWrapper(const NewXercesDomNodeIteratorWrapper&) = delete;
    NewXercesDomNodeIteratorWrapper& operator=(const NewXercesDomNodeIteratorWrapper&) = delete;

    // The next accepted node in document order (root first), null past the last.
    xercesc::DOMNode* NextNode();

private:
    xercesc::DOMNodeIterator* mIterator = nullptr;
};

} // namespace rdlm
