// The framework's own XML tree: nodes, node lists, elements and the document.
//
// Parsed XML is kept in this small tree, independent of the XML library: the
// tax-script readers and the e-file facade walk it, the form data's XML value
// writer builds it and writes it with zpXMLDOMWriter. Every node has a name, a
// value and a type code; an element owns its children and attributes, a
// document owns its root. Texts are Windows-1252 (zpString).
#pragma once

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <cstdint>

// Node type codes.
enum : uint32_t {
    kXMLDOMNode = 0,  // plain node, document
    kXMLDOMText = 1,
    kXMLDOMComment = 2,
    kXMLDOMProcInstruction = 3,
    kXMLDOMElement = 4,
    kXMLDOMAttribute = 5,
};

class zpXMLDOMNode : public zpBase {
public:
    zpXMLDOMNode() : mType(kXMLDOMNode) {}
    zpXMLDOMNode(const zpString& name, uint32_t type) : mName(name), mType(type) {}
    zpXMLDOMNode(const zpString& name, const zpString& value, uint32_t type)
        : mName(name), mValue(value), mType(type)
    {
    }
    ~zpXMLDOMNode() override;

    uint32_t GetType() const noexcept { return mType; }
    void SetType(uint32_t type) noexcept { mType = type; }
    zpString& GetName() noexcept { return mName; }
    const zpString& GetName() const noexcept { return mName; }
    zpString& GetValue() noexcept { return mValue; }
    const zpString& GetValue() const noexcept { return mValue; }

private:
    zpString mName;
    zpString mValue;
    uint32_t mType;
};

class zpXMLDOMText : public zpXMLDOMNode {
public:
    zpXMLDOMText() : zpXMLDOMNode(zpString(), kXMLDOMText) {}
    explicit zpXMLDOMText(const zpString& text) : zpXMLDOMNode(zpString(), text, kXMLDOMText) {}
    ~zpXMLDOMText() override;
};

class zpXMLDOMComment : public zpXMLDOMNode {
public:
    zpXMLDOMComment() : zpXMLDOMNode(zpString(), kXMLDOMComment) {}
    explicit zpXMLDOMComment(const zpString& text) : zpXMLDOMNode(zpString(), text, kXMLDOMComment) {}
    ~zpXMLDOMComment() override;
    // "<!--", the value, "-->" (nothing escaped).
    zpString GetText() const;
};

class zpXMLDOMProcInstruction : public zpXMLDOMNode {
public:
    zpXMLDOMProcInstruction() : zpXMLDOMNode(zpString(), kXMLDOMProcInstruction) {}
    zpXMLDOMProcInstruction(const zpString& target, const zpString& data)
        : zpXMLDOMNode(target, data, kXMLDOMProcInstruction)
    {
    }
    ~zpXMLDOMProcInstruction() override;
    // "<?", the target, a blank, the data, "?>" (nothing escaped).
    zpString GetText() const;
};

class zpXMLDOMAttribute : public zpXMLDOMNode {
public:
    zpXMLDOMAttribute() : zpXMLDOMNode(zpString(), kXMLDOMAttribute) {}
    zpXMLDOMAttribute(const zpString& name, const zpString& value)
        : zpXMLDOMNode(name, value, kXMLDOMAttribute)
    {
    }
    ~zpXMLDOMAttribute() override;
    // A blank, the name, '=' and the value in double quotes (nothing escaped).
    zpString GetText() const;
};

// Up to 65,535 nodes. An owning list (the default) deletes its nodes.
class zpXMLDOMNodeList {
public:
    zpXMLDOMNodeList() : zpXMLDOMNodeList(1) {}
    explicit zpXMLDOMNodeList(uint8_t owns);
    zpXMLDOMNodeList(const zpXMLDOMNodeList&) = delete;
    zpXMLDOMNodeList& operator=(const zpXMLDOMNodeList&) = delete;
    virtual ~zpXMLDOMNodeList();

    // At the end; a full list (2) or no memory (3) goes to rError.
    void Append(zpError& rError, zpXMLDOMNode* node);
    zpXMLDOMNode* GetAt(uint32_t index) const;
    uint16_t GetCount() const noexcept { return mNodes.GetCount(); }
    // The node taken out (not deleted), null when it is not in the list; rError = 0.
    zpXMLDOMNode* Remove(zpError& rError, zpXMLDOMNode* node);
    bool OwnsNodes() const noexcept { return mOwns != 0; }

protected:
    zpArrayList mNodes;
    uint8_t mOwns;
};

class zpXMLDOMElementList : public zpXMLDOMNodeList {
public:
    zpXMLDOMElementList() = default;
    explicit zpXMLDOMElementList(uint8_t owns) : zpXMLDOMNodeList(owns) {}
    ~zpXMLDOMElementList() override;
    // The first node with exactly that name, or null.
    zpXMLDOMNode* Find(const zpString& name) const;
};

// Always deletes its attributes.
class zpXMLDOMAttributeList : public zpXMLDOMNodeList {
public:
    zpXMLDOMAttributeList() = default;
    explicit zpXMLDOMAttributeList(uint8_t owns) : zpXMLDOMNodeList(owns) {}
    ~zpXMLDOMAttributeList() override;
    zpXMLDOMAttribute* Find(const zpString& name) const;
    // Appends every attribute of that name to target, stopping at the first failure.
    void CollectByName(zpError& rError, const zpString& name, zpXMLDOMNodeList& target) const;
};

class zpXMLDOMElement : public zpXMLDOMNode {
public:
    zpXMLDOMElement() : zpXMLDOMNode(zpString(), kXMLDOMElement) {}
    explicit zpXMLDOMElement(const zpString& name) : zpXMLDOMNode(name, kXMLDOMElement) {}
    zpXMLDOMElement(const zpString& name, uint32_t type) : zpXMLDOMNode(name, type) {}
    ~zpXMLDOMElement() override;

    // These take the node over once it is added; on an error it stays the caller's.
    void AddAttribute(zpError& rError, zpXMLDOMAttribute* attribute);
    void AddChild(zpError& rError, zpXMLDOMNode* node);
    // Taken out, not deleted; its parent is left as it was.
    zpXMLDOMNode* RemoveChild(zpError& rError, zpXMLDOMNode* node);

    void SetParent(zpXMLDOMElement* parent) noexcept { mParent = parent; }
    zpXMLDOMElement* GetParent() const noexcept { return mParent; }
    zpXMLDOMAttributeList& GetAttributes() noexcept { return mAttributes; }
    const zpXMLDOMAttributeList& GetAttributes() const noexcept { return mAttributes; }
    zpXMLDOMElementList& GetChildren() noexcept { return mChildren; }
    const zpXMLDOMElementList& GetChildren() const noexcept { return mChildren; }

    // Appends to target (which should not own): with type 5 the attributes
    // named name of the child elements, with type 4 the child elements named
    // name, and any other child whose type is type; below the direct children
    // too unless directOnly.
    void CollectDescendants(zpError& rError, const zpString& name, uint32_t type,
                            zpXMLDOMNodeList& target, uint8_t directOnly) const;

    // "<name attr="value"...>" and "</name>" (nothing escaped).
    zpString GetOpenTag() const;
    zpString GetCloseTag() const;

private:
    zpXMLDOMElementList mChildren;
    zpXMLDOMAttributeList mAttributes;
    zpXMLDOMElement* mParent = nullptr;
};

class zpXMLDOMDocument : public zpXMLDOMNode {
public:
    zpXMLDOMDocument() = default;
    zpXMLDOMDocument(const zpString& version, const zpString& encoding, uint8_t standalone)
        : mVersion(version), mEncoding(encoding), mStandalone(standalone)
    {
    }
    ~zpXMLDOMDocument() override;
    zpXMLDOMDocument(const zpXMLDOMDocument&) = delete;
    zpXMLDOMDocument& operator=(const zpXMLDOMDocument&) = delete;

    // Takes ownership; an earlier root is not deleted (its holder keeps it).
    void SetRoot(zpXMLDOMElement* root) noexcept { mRoot = root; }
    zpXMLDOMElement* GetRoot() const noexcept { return mRoot; }
    const zpString& GetVersion() const noexcept { return mVersion; }
    const zpString& GetEncoding() const noexcept { return mEncoding; }
    bool IsStandalone() const noexcept { return mStandalone != 0; }

    // <?xml version="..." encoding="..." standalone="yes|no"?> (no encoding when empty).
    zpString GetDeclaration() const;

private:
    zpXMLDOMElement* mRoot = nullptr;
    zpString mVersion;
    zpString mEncoding;
    uint8_t mStandalone = 0;
};
