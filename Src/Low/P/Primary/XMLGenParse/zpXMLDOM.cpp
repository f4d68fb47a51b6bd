// The framework's XML tree: its nodes, elements and document.

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"

// Builds, searches and writes out an XML tree whose nodes are told apart by their type code.
// Elements hold children and attributes in owning lists, so deleting a document deletes its root
// and, through those lists, everything below. Searches put plain pointers into a separate target
// list, which must not own them or they would be deleted twice. The text functions give one tag or
// piece each and do not descend, so writing a whole tree is up to the caller's walk.
zpXMLDOMNode::~zpXMLDOMNode() = default;
zpXMLDOMText::~zpXMLDOMText() = default;
zpXMLDOMComment::~zpXMLDOMComment() = default;
zpXMLDOMProcInstruction::~zpXMLDOMProcInstruction() = default;
zpXMLDOMAttribute::~zpXMLDOMAttribute() = default;

zpString zpXMLDOMComment::GetText() const
{
    zpString text("<!--");
    text.Append(GetValue());
    text.Append("-->");
    return text;
}

zpString zpXMLDOMProcInstruction::GetText() const
{
    zpString text("<?");
    text.Append(GetName());
    text.Append(" ");
    text.Append(GetValue());
    text.Append("?>");
    return text;
}

zpString zpXMLDOMAttribute::GetText() const
{
    zpString text(" ");
    text.Append(GetName());
    text.Append("=\"");
    text.Append(GetValue());
    text.Append("\"");
    return text;
}

// ---- lists ----

zpXMLDOMNodeList::zpXMLDOMNodeList(uint8_t owns) : mNodes(true, 0, 1), mOwns(owns)
{
}

zpXMLDOMNodeList::~zpXMLDOMNodeList()
{
    if (mOwns)
        mNodes.DeleteAll();
}

void zpXMLDOMNodeList::Append(zpError& rError, zpXMLDOMNode* node)
{
    // rError is written only on failure, so a success does not clear an older error; callers that
    // need a clean result reset it first, as AddChild does.
    const zpError result = mNodes.Append(node);
    if (result.IsError())
        rError = result;
}

zpXMLDOMNode* zpXMLDOMNodeList::GetAt(uint32_t index) const
{
    // Tested before the narrowing cast: index 65536 would otherwise wrap to 0 and return the first
    // node.
    if (index >= mNodes.GetCount())
        return nullptr;
    return static_cast<zpXMLDOMNode*>(static_cast<zpBase*>(mNodes.GetAt(static_cast<uint16_t>(index))));
}

zpXMLDOMNode* zpXMLDOMNodeList::Remove(zpError& rError, zpXMLDOMNode* node)
{
    rError = 0;
    for (uint16_t i = 0; i < mNodes.GetCount(); ++i) {
        // Compares pointers, not names, and stops at the first match, so the shifted positions
        // after RemoveAt do not matter.
        if (GetAt(i) == node) {
            mNodes.RemoveAt(i);
            return node;
        }
    }
    return nullptr;
}

zpXMLDOMElementList::~zpXMLDOMElementList() = default;

zpXMLDOMNode* zpXMLDOMElementList::Find(const zpString& name) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zpXMLDOMNode* node = GetAt(i);
        if (node != nullptr && node->GetName() == name)
            return node;
    }
    return nullptr;
}

// Runs before the base destructor and tests the opposite flag, so DeleteAll runs once whichever
// way the list was built.
zpXMLDOMAttributeList::~zpXMLDOMAttributeList()
{
    if (!mOwns)
        mNodes.DeleteAll();  // the base deletes them when it owns them
}

zpXMLDOMAttribute* zpXMLDOMAttributeList::Find(const zpString& name) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zpXMLDOMNode* node = GetAt(i);
        if (node != nullptr && node->GetName() == name)
            return static_cast<zpXMLDOMAttribute*>(node);
    }
    return nullptr;
}

void zpXMLDOMAttributeList::CollectByName(zpError& rError, const zpString& name,
                                          zpXMLDOMNodeList& target) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zpXMLDOMNode* node = GetAt(i);
        if (node == nullptr || node->GetName() != name)
            continue;
        // A fresh error per node keeps an older one in rError from being mistaken for a failure of
        // this append.
        zpError error(0);
        target.Append(error, node);
        if (error.IsError()) {
            rError = error;
            return;
        }
    }
}

// ---- element ----

zpXMLDOMElement::~zpXMLDOMElement() = default;

void zpXMLDOMElement::AddAttribute(zpError& rError, zpXMLDOMAttribute* attribute)
{
    rError = 0;
    mAttributes.Append(rError, attribute);
}

void zpXMLDOMElement::AddChild(zpError& rError, zpXMLDOMNode* node)
{
    rError = 0;
    if (node != nullptr && node->GetType() == kXMLDOMElement)
        static_cast<zpXMLDOMElement*>(node)->SetParent(this);
    mChildren.Append(rError, node);
}

zpXMLDOMNode* zpXMLDOMElement::RemoveChild(zpError& rError, zpXMLDOMNode* node)
{
    return mChildren.Remove(rError, node);
}

// Walks depth first, so results come in document order. For <a><b x="1"/><c><b x="2"/></c></a>, a
// search on a for attribute x finds 1 and then 2, but only 1 with directOnly. The element's own
// attributes are not searched, only those of elements below it.
void zpXMLDOMElement::CollectDescendants(zpError& rError, const zpString& name, uint32_t type,
                                         zpXMLDOMNodeList& target, uint8_t directOnly) const
{
    for (uint16_t i = 0; i < mChildren.GetCount(); ++i) {
        zpXMLDOMNode* child = mChildren.GetAt(i);
        if (child == nullptr)
            continue;
        zpError error(0);
        if (child->GetType() == kXMLDOMElement) {
            // The type code alone decides this cast, so kXMLDOMElement must be set only on real
            // zpXMLDOMElement objects.
            auto* element = static_cast<zpXMLDOMElement*>(child);
            if (type == kXMLDOMAttribute)
                element->GetAttributes().CollectByName(error, name, target);
            else if (type == kXMLDOMElement && element->GetName() == name)
                target.Append(error, element);
            if (error.IsOK() && !directOnly)
                element->CollectDescendants(error, name, type, target, 0);
        } else if (child->GetType() == type) {
            // The name plays no part here: a search for type 1 collects text nodes whatever name
            // was asked for.
            target.Append(error, child);
        }
        if (error.IsError()) {
            rError = error;
            return;
        }
    }
}

// Each attribute text brings its own leading blank, so no separator is added: name a with x of 1
// gives <a x="1">. The tag always ends in a plain ">", so even an empty element needs GetCloseTag
// after it.
zpString zpXMLDOMElement::GetOpenTag() const
{
    zpString tag("<");
    tag.Append(GetName());
    for (uint16_t i = 0; i < mAttributes.GetCount(); ++i)
        tag.Append(static_cast<zpXMLDOMAttribute*>(mAttributes.GetAt(i))->GetText());
    tag.Append(">");
    return tag;
}

zpString zpXMLDOMElement::GetCloseTag() const
{
    zpString tag("</");
    tag.Append(GetName());
    tag.Append(">");
    return tag;
}

// ---- document ----

zpXMLDOMDocument::~zpXMLDOMDocument()
{
    // Deletes whichever root was set last; a null root is fine for delete.
    delete mRoot;
}

// XML fixes the order version, encoding, standalone. Version 1.0 with no encoding and mStandalone
// 0 gives <?xml version="1.0" standalone="no"?>.
zpString zpXMLDOMDocument::GetDeclaration() const
{
    zpString text("<?xml version=\"");
    text.Append(mVersion);
    text.Append("\"");
    if (!mEncoding.IsEmpty()) {
        text.Append(" encoding=\"");
        text.Append(mEncoding);
        text.Append("\"");
    }
    text.Append(" standalone=\"");
    text.Append(mStandalone ? "yes" : "no");
    text.Append("\"?>");
    return text;
}
