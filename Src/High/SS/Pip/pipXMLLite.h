// zpipLiteDocument: a read-only tree of elements and texts, built by one
// libxml2 SAX pass, whose nodes answer the few DOM reads the payroll import
// makes (type, names, value, first child, next sibling, parent).
//
// A Xerces DOM build costs a virtual allocation and a dynamic cast per node;
// a payroll file is thousands of plain records. The tree is taken only for a
// document it holds exactly as Xerces would: every other document (a DOCTYPE,
// comments, CDATA or processing instructions inside the document element, namespaces, an encoding other
// than UTF-8, nesting past the depth limit, past the size limit, or any
// diagnostic of libxml2) gives null, and the caller parses it with Xerces,
// which then reports what it reports. Every DOM call the tree does not hold
// throws NOT_SUPPORTED_ERR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

class zpipLiteDocument;

class zpipLiteNode final : public xercesc::DOMElement {
public:
    zpipLiteNode(NodeType type, const XMLCh* name, const XMLCh* value, zpipLiteNode* parent)
        : mType(type), mName(name), mValue(value), mParent(parent)
    {
    }
    ~zpipLiteNode() override = default;
    zpipLiteNode(const zpipLiteNode&) = delete;
    zpipLiteNode& operator=(const zpipLiteNode&) = delete;

    // What the tree holds.
    const XMLCh* getNodeName() const override { return mName; }
    const XMLCh* getNodeValue() const override { return mValue; }
    NodeType getNodeType() const override { return mType; }
    xercesc::DOMNode* getParentNode() const override { return mParent; }
    xercesc::DOMNode* getFirstChild() const override { return Held()->mFirst; }
    xercesc::DOMNode* getLastChild() const override { return Held()->mLast; }
    xercesc::DOMNode* getPreviousSibling() const override { return mPrevious; }
    xercesc::DOMNode* getNextSibling() const override { return mNext; }
    bool hasChildNodes() const override { return Held()->mFirst != nullptr; }
    const XMLCh* getLocalName() const override { return mType == ELEMENT_NODE ? mName : nullptr; }
    const XMLCh* getTagName() const override { return mName; }
    const XMLCh* getNamespaceURI() const override { return nullptr; }
    const XMLCh* getPrefix() const override { return nullptr; }
    bool hasAttributes() const override { return false; }
    bool isSameNode(const xercesc::DOMNode* other) const override { return other == this; }
    xercesc::DOMElement* getFirstElementChild() const override;
    xercesc::DOMElement* getLastElementChild() const override;
    xercesc::DOMElement* getPreviousElementSibling() const override;
    xercesc::DOMElement* getNextElementSibling() const override;
    XMLSize_t getChildElementCount() const override;
    // The tree's nodes go with the tree.
    void release() override {}

    // Not held: each throws NOT_SUPPORTED_ERR.
    xercesc::DOMNodeList* getChildNodes() const override;
    xercesc::DOMNamedNodeMap* getAttributes() const override;
    xercesc::DOMDocument* getOwnerDocument() const override;
    xercesc::DOMNode* cloneNode(bool deep) const override;
    xercesc::DOMNode* insertBefore(xercesc::DOMNode* newChild, xercesc::DOMNode* refChild) override;
    xercesc::DOMNode* replaceChild(xercesc::DOMNode* newChild, xercesc::DOMNode* oldChild) override;
    xercesc::DOMNode* removeChild(xercesc::DOMNode* oldChild) override;
    xercesc::DOMNode* appendChild(xercesc::DOMNode* newChild) override;
    void setNodeValue(const XMLCh* nodeValue) override;
    void normalize() override;
    bool isSupported(const XMLCh* feature, const XMLCh* version) const override;
    void setPrefix(const XMLCh* prefix) override;
    bool isEqualNode(const xercesc::DOMNode* arg) const override;
    void* setUserData(const XMLCh* key, void* data, xercesc::DOMUserDataHandler* handler) override;
    void* getUserData(const XMLCh* key) const override;
    const XMLCh* getBaseURI() const override;
    short compareDocumentPosition(const xercesc::DOMNode* other) const override;
    const XMLCh* getTextContent() const override;
    void setTextContent(const XMLCh* textContent) override;
    const XMLCh* lookupPrefix(const XMLCh* namespaceURI) const override;
    bool isDefaultNamespace(const XMLCh* namespaceURI) const override;
    const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override;
    void* getFeature(const XMLCh* feature, const XMLCh* version) const override;
    const XMLCh* getAttribute(const XMLCh* name) const override;
    xercesc::DOMAttr* getAttributeNode(const XMLCh* name) const override;
    xercesc::DOMNodeList* getElementsByTagName(const XMLCh* name) const override;
    void setAttribute(const XMLCh* name, const XMLCh* value) override;
    xercesc::DOMAttr* setAttributeNode(xercesc::DOMAttr* newAttr) override;
    xercesc::DOMAttr* removeAttributeNode(xercesc::DOMAttr* oldAttr) override;
    void removeAttribute(const XMLCh* name) override;
    const XMLCh* getAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    void setAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, const XMLCh* value) override;
    void removeAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) override;
    xercesc::DOMAttr* getAttributeNodeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    xercesc::DOMAttr* setAttributeNodeNS(xercesc::DOMAttr* newAttr) override;
    xercesc::DOMNodeList* getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    bool hasAttribute(const XMLCh* name) const override;
    bool hasAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    void setIdAttribute(const XMLCh* name, bool isId) override;
    void setIdAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName, bool isId) override;
    void setIdAttributeNode(const xercesc::DOMAttr* idAttr, bool isId) override;
    const xercesc::DOMTypeInfo* getSchemaTypeInfo() const override;

private:
    friend class zpipLiteDocument;
    void Append(zpipLiteNode* child);
    // This node with its children read: a record of a document read a record at a time reads its
    // own from the text when they are first asked for.
    const zpipLiteNode* Held() const;
    // node, or the first element after it following step; null when none.
    static zpipLiteNode* ElementFrom(zpipLiteNode* node, zpipLiteNode* zpipLiteNode::*step);

    NodeType mType;
    const XMLCh* mName;
    const XMLCh* mValue;
    zpipLiteNode* mParent;
    zpipLiteNode* mFirst = nullptr;
    zpipLiteNode* mLast = nullptr;
    zpipLiteNode* mPrevious = nullptr;
    zpipLiteNode* mNext = nullptr;
    zpipLiteDocument* mOwner = nullptr;  // a record whose children are read when asked for
    uint32_t mRecord = 0;                // its place among the records
};

class zpipLiteDocument {
public:
    // The tree of text (size bytes), or null when Xerces must read it. With byRecord, the
    // document element's element children (the records) keep no children of their own until
    // they are asked for: each is read then from its bytes of the text, which must outlive the
    // tree, and ReleaseRecord lets them go again. The whole text is still checked first.
    static std::unique_ptr<zpipLiteDocument> Parse(const char* text, size_t size, bool byRecord = false);

    zpipLiteDocument() = default;
    zpipLiteDocument(const zpipLiteDocument&) = delete;
    zpipLiteDocument& operator=(const zpipLiteDocument&) = delete;

    zpipLiteNode* GetRoot() const { return mRoot; }
    // Lets a record's children go (nodes of them held elsewhere go with them); they are read
    // again when next asked for. Any other node is left as it is.
    void ReleaseRecord(const xercesc::DOMNode* record);

private:
    struct Builder;
    friend struct Builder;
    friend class zpipLiteNode;

    // Nodes and texts that go together.
    struct Storage {
        std::deque<zpipLiteNode> nodes;
        std::vector<std::unique_ptr<XMLCh[]>> blocks;
        size_t used = 0;
        size_t size = 0;
    };
    struct Record {
        size_t begin = 0;  // the record element's bytes in the text
        size_t end = 0;
        std::unique_ptr<Storage> held;
    };

    // A copy of text (null-terminated) in the storage being filled.
    const XMLCh* Keep(const std::u16string& text);
    // One copy per distinct name.
    const XMLCh* Name(const char* utf8);
    // Reads the record's children from its bytes.
    void ReadRecord(zpipLiteNode& record);

    Storage mMain;
    Storage* mInto = &mMain;
    // Found by the parser's text without a string made for each element.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::u16string, NameHash, std::equal_to<>> mNames;
    zpipLiteNode* mRoot = nullptr;
    const char* mText = nullptr;
    std::vector<Record> mRecords;
};
