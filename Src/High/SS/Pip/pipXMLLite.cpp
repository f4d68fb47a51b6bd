// The import's own tree of a plain XML document.
#include "Src/High/SS/Pip/pipXMLLite.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <new>

#include <xercesc/dom/DOMException.hpp>

#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"
#include "System/XML/src/XmlDepth.h"
#include "System/XML/src/XmlWindow.h"

namespace {

// Builds a small read-only DOM tree from plain UTF-8 XML in one SAX pass of libxml2, with nodes
// that answer through the Xerces interfaces. Parse gives null for whatever the tree cannot hold,
// such as namespaces, CDATA or a DTD, and so leaves the document to Xerces. In the by-record mode
// the children of the root are kept as byte ranges; Held has ReadRecord parse a range when its
// content is first asked for, and ReleaseRecord drops it again. The text must therefore outlive
// such a tree. mInto selects the storage that Keep and the Builder fill, and DOM calls the tree
// cannot answer throw here.
[[noreturn]] void NotHeld() { throw xercesc::DOMException(xercesc::DOMException::NOT_SUPPORTED_ERR); }

// Shared by the text nodes; being static, it needs no place in the tree's storage.
const XMLCh kTextName[] = {u'#', u't', u'e', u'x', u't', 0};
// xmlParseDocument returns 0 or -1, so this value cannot be mistaken for its result.
constexpr int kNoContext = -100;

// Appends UTF-8 (which libxml2 has checked) as UTF-16, as Xerces holds it.
void AppendUtf16(std::u16string& out, const unsigned char* text, size_t length)
{
    const unsigned char* end = text + length;
    while (text < end) {
        const unsigned char lead = *text;
        if (lead < 0x80) {
            out.push_back(char16_t(lead));
            ++text;
            continue;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t code = lead & (0x3F >> extra);
        // The test against end keeps a sequence that is cut short from reading past the buffer.
        for (int i = 1; i <= extra && text + i < end; ++i)
            code = (code << 6) | (text[i] & 0x3F);
        text += extra + 1;
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
    }
}

// Ignores case for ASCII letters only, whatever the locale: "UTF-8" matches, "UTF8" fails on its
// length.
bool IsUtf8Name(const char* name, size_t length)
{
    static const char kUtf8[] = "utf-8";
    if (length != sizeof kUtf8 - 1)
        return false;
    for (size_t i = 0; i < length; ++i)
        if ((name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i]) != kUtf8[i])
            return false;
    return true;
}

// Whether the XML declaration, if any, leaves the document in UTF-8.
bool DeclaresUtf8OrNothing(const char* text, size_t size)
{
    // The byte order mark may stand before the declaration. UTF-16 text does not match the bytes
    // compared here and passes as undeclared; StartElement looks for an encoder later.
    size_t at = 0;
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    if (size - at < 5 || std::memcmp(text + at, "<?xml", 5) != 0)
        return true;
    const char* begin = text + at;
    const char* close = static_cast<const char*>(std::memchr(begin, '>', size - at));
    if (close == nullptr)
        return true;  // libxml2 finds the fault
    const std::string declaration(begin, close);
    const size_t encoding = declaration.find("encoding");
    if (encoding == std::string::npos)
        return true;
    // Either quote may open the value and the same one must close it. encoding="ISO-8859-1" gives
    // false, and Parse then returns null before libxml2 is started.
    const size_t quote = declaration.find_first_of("\"'", encoding);
    if (quote == std::string::npos)
        return true;
    const size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string::npos)
        return true;
    return IsUtf8Name(declaration.data() + quote + 1, end - quote - 1);
}

}  // namespace

// The state of one SAX pass. It serves three kinds of pass: the whole tree, the by-record pass
// that notes where records lie, and the pass over one record's bytes (into set). The static
// callbacks find it through the parser context's _private.
struct zpipLiteDocument::Builder {
    explicit Builder(zpipLiteDocument& into) : tree(into) {}

    zpipLiteDocument& tree;
    xmlParserCtxtPtr context = nullptr;
    // The innermost element kept in the tree, to which new nodes are added; null before and after
    // the root element.
    zpipLiteNode* open = nullptr;
    // Counts kept and unkept elements alike: the root is 1, a record in the by-record pass is 2.
    size_t depth = 0;
    // libxml2 may deliver one run of text in several calls, so the pieces are gathered here until
    // the next tag.
    std::u16string pending;
    // Once set, Guard ignores further callbacks and the pass counts as failed.
    bool refused = false;
    // Reading a record at a time: the records keep nothing below them in this pass.
    bool byRecord = false;
    // True from a record's start tag to its end tag in the by-record pass; elements and text in
    // between are passed over.
    bool inRecord = false;
    size_t skipped = 0;     // the depth of unkept elements open
    bool unplaced = false;  // a record's bytes could not be told apart: read the whole tree
    // The limit for At, which runs in the by-record pass alone; ReadRecord leaves it 0.
    size_t size = 0;
    // Reading one record's bytes: its element is the record itself, the children go to it.
    zpipLiteNode* into = nullptr;

    // One SAX pass of libxml2 over the bytes into the tree; kNoContext when none could be made.
    int Run(const char* bytes, size_t length, bool& wellFormed)
    {
        XmlTextWindow window{bytes, length};
        context = XmlCreateWindowContext(window);
        if (context == nullptr)
            return kNoContext;
        xmlCtxtUseOptions(context, XML_PARSE_NONET);
        xmlSAXHandler& sax = *context->sax;
        // Clears the default handlers, so libxml2 builds no tree of its own and just the callbacks
        // set below run.
        std::memset(&sax, 0, sizeof sax);
        // Without this mark libxml2 would use neither the namespace-aware element callbacks nor
        // serror.
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &StartElement;
        sax.endElementNs = &EndElement;
        sax.characters = &Characters;
        // Blank text between elements is kept as text nodes, like any other text.
        sax.ignorableWhitespace = &Characters;
        sax.cdataBlock = &UnheldText;
        sax.comment = &Comment;
        sax.processingInstruction = &Instruction;
        sax.internalSubset = &UnheldSubset;
        sax.externalSubset = &UnheldSubset;
        sax.reference = &UnheldReference;
        sax.resolveEntity = &NoEntity;
        sax.serror = &Diagnostic;
        context->_private = this;
        context->vctxt.error = nullptr;
        context->vctxt.warning = nullptr;
        const int status = xmlParseDocument(context);
        // Read here because the context is freed just below. Namespace faults are counted apart
        // from wellFormed, hence both flags.
        wellFormed = context->wellFormed != 0 && context->nsWellFormed != 0;
        context->_private = nullptr;
        xmlFreeParserCtxt(context);
        // Refuse tests this pointer, so it must not keep pointing at the freed context.
        context = nullptr;
        return status;
    }

    // Where the parser stands in the text (libxml2 reads it through a window).
    bool At(size_t& out)
    {
        // xmlByteConsumed gives a negative number when it cannot tell. An offset past the text is
        // no use either, so both mark the pass as unplaced, which makes Parse read the whole tree
        // instead.
        const long consumed = xmlByteConsumed(context);
        if (consumed <= 0 || size_t(consumed) > size) {
            unplaced = true;
            return false;
        }
        out = size_t(consumed);
        return true;
    }

    void Refuse()
    {
        // The flag is needed besides xmlStopParser, since callbacks may still arrive while the
        // parser winds down.
        refused = true;
        if (context != nullptr)
            xmlStopParser(context);
    }

    // The characters since the last tag become one text node, as Xerces joins them.
    void Flush()
    {
        if (pending.empty())
            return;
        // Nodes are linked by address, so the nodes container must not move its elements as it
        // grows.
        if (open != nullptr && !inRecord) {
            zpipLiteNode& text =
                tree.mInto->nodes.emplace_back(xercesc::DOMNode::TEXT_NODE, kTextName, tree.Keep(pending), open);
            open->Append(&text);
        }
        pending.clear();
    }

    template <class Step>
    static void Guard(void* context, Step step)
    {
        // Finds the Builder from the parser context that libxml2 hands to the callback.
        auto* builder = context != nullptr ? static_cast<Builder*>(static_cast<xmlParserCtxtPtr>(context)->_private) : nullptr;
        if (builder == nullptr || builder->refused)
            return;
        Builder& self = *builder;
        // An exception must not unwind through libxml2's C frames, so a shortage of memory becomes
        // a refusal.
        try {
            step(self);
        } catch (const std::bad_alloc&) {
            self.Refuse();  // Xerces then meets the shortage and reports it
        }
    }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar**, int attributeCount, int, const xmlChar** attributes)
    {
        Guard(context, [&](Builder& self) {
            // Namespaces and their schema attributes are Xerces' to read.
            if (prefix != nullptr || uri != nullptr || namespaceCount != 0) {
                self.Refuse();
                return;
            }
            // libxml2 passes five pointers per attribute: local name, prefix, URI, start and end
            // of the value. Attributes without a prefix are let through but not stored.
            for (int i = 0; i < attributeCount; ++i)
                if (attributes[i * 5 + 1] != nullptr || attributes[i * 5 + 2] != nullptr) {
                    self.Refuse();
                    return;
                }
            // Counts the element before the checks below, which rely on the root being 1.
            if (++self.depth > kXmlDepthLimit) {
                self.Refuse();
                return;
            }
            // Done while open is still the parent, so that the text lands before the new element:
            // a<b/>c becomes text, element, text.
            self.Flush();
            // The root of a record's bytes is the record node already in the tree; reusing it
            // hangs the children onto that node.
            if (self.into != nullptr && self.depth == 1) {
                self.open = self.into;
                return;
            }
            if (self.inRecord) {
                ++self.skipped;
                return;
            }
            // With an encoder at work libxml2 parses converted bytes, whose offsets need not match
            // those of the original text.
            if (self.byRecord && self.depth == 1 && self.context->input != nullptr &&
                self.context->input->buf != nullptr && self.context->input->buf->encoder != nullptr)
                self.unplaced = true;
            zpipLiteNode& element = self.tree.mInto->nodes.emplace_back(
                xercesc::DOMNode::ELEMENT_NODE, self.tree.Name(reinterpret_cast<const char*>(localName)), nullptr,
                self.open);
            if (self.open != nullptr)
                self.open->Append(&element);
            else
                self.tree.mRoot = &element;
            self.open = &element;
            if (self.byRecord && self.depth == 2) {
                // At the start tag's ">": the record begins at the "<" before it.
                size_t at = 0;
                const char* text = self.tree.mText;
                Record record;
                if (self.At(at) && at < self.size && (text[at] == '>' || text[at] == '/')) {
                    // A well-formed tag holds no other "<", not even in an attribute value, so the
                    // nearest one backwards is its own. In <r><a x="1"> the parser stands at 11
                    // and the record begins at 3.
                    const void* open = at == 0 ? nullptr : ::memrchr(text, '<', at);
                    if (open == nullptr)
                        self.unplaced = true;
                    else
                        record.begin = size_t(static_cast<const char*>(open) - text);
                } else {
                    self.unplaced = true;
                }
                // A set mOwner is what marks a node as a record; Held and ReleaseRecord go by it.
                // The index is taken before the push, so it is that of the new entry.
                element.mOwner = &self.tree;
                element.mRecord = uint32_t(self.tree.mRecords.size());
                self.tree.mRecords.push_back(std::move(record));
                self.inRecord = true;
            }
        });
    }

    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Guard(context, [&](Builder& self) {
            // First of all, while open is still the element whose text this is.
            self.Flush();
            if (self.skipped > 0) {
                --self.skipped;
                --self.depth;
                return;
            }
            if (self.inRecord && self.depth == 2) {
                // Just past the record's end tag.
                size_t at = 0;
                // The end is exclusive: in <r><a>hi</a></r> the record covers 3 to 12. At never
                // yields 0, so at - 1 stays inside the text.
                if (self.At(at) && self.tree.mText[at - 1] == '>')
                    self.tree.mRecords.back().end = at;
                else
                    self.unplaced = true;
                self.inRecord = false;
            }
            --self.depth;
            // A record's parent is the document element, which is not part of this pass, so open
            // is closed here instead of climbing to it.
            if (self.into != nullptr && self.depth == 0)
                self.open = nullptr;
            else if (self.open != nullptr)
                self.open = self.open->mParent;
        });
    }

    static void Characters(void* context, const xmlChar* text, int length)
    {
        Guard(context, [&](Builder& self) {
            // A record's texts wait for its own read: Flush keeps none of them in this pass.
            if (self.open != nullptr && length > 0 && !self.inRecord)
                AppendUtf16(self.pending, text, size_t(length));
        });
    }

    static void Unheld(void* context) { Guard(context, [](Builder& self) { self.Refuse(); }); }
    static void UnheldText(void* context, const xmlChar*, int) { Unheld(context); }
    // Outside the document element they are the document's children, which the tree does not hold.
    static void OutsideOnly(void* context)
    {
        // open is null only outside the root, so a comment or instruction within any element
        // refuses the document.
        Guard(context, [](Builder& self) {
            if (self.open != nullptr)
                self.Refuse();
        });
    }
    static void Comment(void* context, const xmlChar*) { OutsideOnly(context); }
    static void Instruction(void* context, const xmlChar*, const xmlChar*) { OutsideOnly(context); }
    static void UnheldSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { Unheld(context); }
    static void UnheldReference(void* context, const xmlChar*) { Unheld(context); }
    static xmlParserInputPtr NoEntity(void* context, const xmlChar*, const xmlChar*)
    {
        // Refuses the document, and the null return gives the parser no external entity to read.
        Unheld(context);
        return nullptr;
    }

    // Any diagnostic at all: Xerces reads the document and says what it says.
    static void Diagnostic(void* data, xmlErrorPtr) { Unheld(data); }
};

// Returns the finished tree, or null when the input is empty, too large, not UTF-8 by its
// declaration, malformed or beyond what the tree holds. With byRecord the tree keeps the text
// pointer, so the caller must leave the bytes in place and unchanged while the tree is in use.
std::unique_ptr<zpipLiteDocument> zpipLiteDocument::Parse(const char* text, size_t size, bool byRecord)
{
    if (text == nullptr || size == 0 || size > rdlm::kXmlDocumentSizeLimit || size > size_t(INT_MAX) ||
        !DeclaresUtf8OrNothing(text, size))
        return nullptr;
    std::unique_ptr<zpipLiteDocument> tree;
    try {
        tree = std::make_unique<zpipLiteDocument>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    Builder builder(*tree);
    builder.byRecord = byRecord;
    builder.size = size;
    tree->mText = text;
    bool wellFormed = false;
    const int status = builder.Run(text, size, wellFormed);
    if (status == kNoContext)
        return nullptr;
    // Comes before the unplaced test, so a refused document is not read a second time.
    if (status != 0 || !wellFormed || builder.refused || builder.depth != 0 || tree->mRoot == nullptr)
        return nullptr;
    // The repeat cannot go on: unplaced is set only in a by-record pass, and this call asks for
    // the whole tree.
    if (builder.unplaced)
        return Parse(text, size, false);
    // A whole tree has copied what it needs and does not go back to the text.
    if (!byRecord)
        tree->mText = nullptr;
    return tree;
}

// Parses the record's byte range as a document of its own and hangs the children onto the record
// node. New nodes and texts go to a storage of the record's own, so ReleaseRecord can free them
// together.
void zpipLiteDocument::ReadRecord(zpipLiteNode& record)
{
    Record& bytes = mRecords.at(record.mRecord);
    auto held = std::make_unique<Storage>();
    Builder builder(*this);
    builder.into = &record;
    mInto = held.get();
    bool wellFormed = false;
    const int status = builder.Run(mText + bytes.begin, bytes.end - bytes.begin, wellFormed);
    if (status == kNoContext) {
        // mInto must return to the main storage on each way out, as held is about to be freed or
        // handed over.
        mInto = &mMain;
        throw std::bad_alloc();
    }
    mInto = &mMain;
    // The whole text was read once already: bytes that no longer read alike are a broken tree.
    if (status != 0 || !wellFormed || builder.refused || builder.depth != 0) {
        // The children live in held, which the throw frees, so the links to them must go first.
        record.mFirst = record.mLast = nullptr;
        throw xercesc::DOMException(xercesc::DOMException::INVALID_STATE_ERR);
    }
    // Set only after success: until then Held sees no content and tries the read again.
    bytes.held = std::move(held);
}

void zpipLiteDocument::ReleaseRecord(const xercesc::DOMNode* node)
{
    // Nodes of another tree, and nodes that are not records, are left alone.
    const auto* record = dynamic_cast<const zpipLiteNode*>(node);
    if (record == nullptr || record->mOwner != this)
        return;
    auto* held = const_cast<zpipLiteNode*>(record);
    // The record node itself stays and can be read again later. Pointers to nodes or text below
    // it, taken before the release, are no longer valid.
    held->mFirst = held->mLast = nullptr;
    mRecords.at(record->mRecord).held.reset();
}

const zpipLiteNode* zpipLiteNode::Held() const
{
    // Reads a record's content when it is first needed. A const getter can therefore change the
    // tree and throw; nodes without an owner pass straight through.
    if (mOwner != nullptr && mOwner->mRecords[mRecord].held == nullptr)
        mOwner->ReadRecord(*const_cast<zpipLiteNode*>(this));
    return this;
}

const XMLCh* zpipLiteDocument::Keep(const std::u16string& text)
{
    // Sizes count XMLCh units, with one for the closing 0. A full block is never enlarged, a new
    // one is added, so strings handed out earlier keep their address.
    const size_t need = text.size() + 1;
    Storage& into = *mInto;
    if (into.blocks.empty() || into.size - into.used < need) {
        // A record's own storage starts small: most are a few hundred characters.
        const size_t block = mInto == &mMain ? 64 * 1024 : 2 * 1024;
        // A record's text of 5000 units gets a block of exactly 5001; shorter ones share blocks of
        // 2048.
        const size_t size = need > block ? need : block;
        into.blocks.push_back(std::make_unique<XMLCh[]>(size));
        into.size = size;
        into.used = 0;
    }
    XMLCh* copy = into.blocks.back().get() + into.used;
    std::memcpy(copy, text.data(), text.size() * sizeof(XMLCh));
    copy[text.size()] = 0;
    into.used += need;
    return copy;
}

const XMLCh* zpipLiteDocument::Name(const char* utf8)
{
    // Each distinct name is converted once and its elements share the string. It belongs to the
    // document's map and not to mInto, so it survives the release of a record.
    auto at = mNames.find(std::string_view(utf8));
    if (at == mNames.end()) {
        std::u16string wide;
        AppendUtf16(wide, reinterpret_cast<const unsigned char*>(utf8), std::strlen(utf8));
        at = mNames.emplace(utf8, std::move(wide)).first;
    }
    return at->second.c_str();
}

void zpipLiteNode::Append(zpipLiteNode* child)
{
    // Works on the links directly: going through Held while a record is being read would start the
    // same read again.
    child->mPrevious = mLast;
    if (mLast != nullptr)
        mLast->mNext = child;
    else
        mFirst = child;
    mLast = child;
}

zpipLiteNode* zpipLiteNode::ElementFrom(zpipLiteNode* node, zpipLiteNode* zpipLiteNode::*step)
{
    // Tests the given node first, then follows the chosen link past text nodes; null when no
    // element is left.
    while (node != nullptr && node->mType != ELEMENT_NODE)
        node = node->*step;
    return node;
}

xercesc::DOMElement* zpipLiteNode::getFirstElementChild() const
{
    return ElementFrom(Held()->mFirst, &zpipLiteNode::mNext);
}
xercesc::DOMElement* zpipLiteNode::getLastElementChild() const
{
    return ElementFrom(Held()->mLast, &zpipLiteNode::mPrevious);
}

xercesc::DOMElement* zpipLiteNode::getPreviousElementSibling() const
{
    // Sibling links need no Held: they were set when the parent was filled, so stepping from
    // record to record reads none of them.
    return ElementFrom(mPrevious, &zpipLiteNode::mPrevious);
}

xercesc::DOMElement* zpipLiteNode::getNextElementSibling() const { return ElementFrom(mNext, &zpipLiteNode::mNext); }

XMLSize_t zpipLiteNode::getChildElementCount() const
{
    // Counted anew by a walk on each call; text nodes, blank ones included, do not count.
    XMLSize_t count = 0;
    for (zpipLiteNode* child = Held()->mFirst; child != nullptr; child = child->mNext)
        count += child->mType == ELEMENT_NODE ? 1 : 0;
    return count;
}

// From here down the calls throw NOT_SUPPORTED_ERR, so code that works on this tree must keep to
// the members that have an answer.
xercesc::DOMNodeList* zpipLiteNode::getChildNodes() const { NotHeld(); }
xercesc::DOMNamedNodeMap* zpipLiteNode::getAttributes() const { NotHeld(); }
xercesc::DOMDocument* zpipLiteNode::getOwnerDocument() const { NotHeld(); }
xercesc::DOMNode* zpipLiteNode::cloneNode(bool) const { NotHeld(); }
// The tree cannot be changed through the DOM interface; nodes are linked only while it is being
// read.
xercesc::DOMNode* zpipLiteNode::insertBefore(xercesc::DOMNode*, xercesc::DOMNode*) { NotHeld(); }
xercesc::DOMNode* zpipLiteNode::replaceChild(xercesc::DOMNode*, xercesc::DOMNode*) { NotHeld(); }
xercesc::DOMNode* zpipLiteNode::removeChild(xercesc::DOMNode*) { NotHeld(); }
xercesc::DOMNode* zpipLiteNode::appendChild(xercesc::DOMNode*) { NotHeld(); }
void zpipLiteNode::setNodeValue(const XMLCh*) { NotHeld(); }
void zpipLiteNode::normalize() { NotHeld(); }
bool zpipLiteNode::isSupported(const XMLCh*, const XMLCh*) const { NotHeld(); }
void zpipLiteNode::setPrefix(const XMLCh*) { NotHeld(); }
bool zpipLiteNode::isEqualNode(const xercesc::DOMNode*) const { NotHeld(); }
void* zpipLiteNode::setUserData(const XMLCh*, void*, xercesc::DOMUserDataHandler*) { NotHeld(); }
void* zpipLiteNode::getUserData(const XMLCh*) const { NotHeld(); }
const XMLCh* zpipLiteNode::getBaseURI() const { NotHeld(); }
short zpipLiteNode::compareDocumentPosition(const xercesc::DOMNode*) const { NotHeld(); }
// The text of an element has to be gathered from its text nodes.
const XMLCh* zpipLiteNode::getTextContent() const { NotHeld(); }
void zpipLiteNode::setTextContent(const XMLCh*) { NotHeld(); }
const XMLCh* zpipLiteNode::lookupPrefix(const XMLCh*) const { NotHeld(); }
bool zpipLiteNode::isDefaultNamespace(const XMLCh*) const { NotHeld(); }
const XMLCh* zpipLiteNode::lookupNamespaceURI(const XMLCh*) const { NotHeld(); }
void* zpipLiteNode::getFeature(const XMLCh*, const XMLCh*) const { NotHeld(); }
// Attributes were dropped while reading, so the attribute calls throw; an empty answer would look
// like an attribute that is absent.
const XMLCh* zpipLiteNode::getAttribute(const XMLCh*) const { NotHeld(); }
xercesc::DOMAttr* zpipLiteNode::getAttributeNode(const XMLCh*) const { NotHeld(); }
xercesc::DOMNodeList* zpipLiteNode::getElementsByTagName(const XMLCh*) const { NotHeld(); }
void zpipLiteNode::setAttribute(const XMLCh*, const XMLCh*) { NotHeld(); }
xercesc::DOMAttr* zpipLiteNode::setAttributeNode(xercesc::DOMAttr*) { NotHeld(); }
xercesc::DOMAttr* zpipLiteNode::removeAttributeNode(xercesc::DOMAttr*) { NotHeld(); }
void zpipLiteNode::removeAttribute(const XMLCh*) { NotHeld(); }
const XMLCh* zpipLiteNode::getAttributeNS(const XMLCh*, const XMLCh*) const { NotHeld(); }
void zpipLiteNode::setAttributeNS(const XMLCh*, const XMLCh*, const XMLCh*) { NotHeld(); }
void zpipLiteNode::removeAttributeNS(const XMLCh*, const XMLCh*) { NotHeld(); }
xercesc::DOMAttr* zpipLiteNode::getAttributeNodeNS(const XMLCh*, const XMLCh*) const { NotHeld(); }
xercesc::DOMAttr* zpipLiteNode::setAttributeNodeNS(xercesc::DOMAttr*) { NotHeld(); }
xercesc::DOMNodeList* zpipLiteNode::getElementsByTagNameNS(const XMLCh*, const XMLCh*) const { NotHeld(); }
bool zpipLiteNode::hasAttribute(const XMLCh*) const { NotHeld(); }
bool zpipLiteNode::hasAttributeNS(const XMLCh*, const XMLCh*) const { NotHeld(); }
void zpipLiteNode::setIdAttribute(const XMLCh*, bool) { NotHeld(); }
void zpipLiteNode::setIdAttributeNS(const XMLCh*, const XMLCh*, bool) { NotHeld(); }
void zpipLiteNode::setIdAttributeNode(const xercesc::DOMAttr*, bool) { NotHeld(); }
const xercesc::DOMTypeInfo* zpipLiteNode::getSchemaTypeInfo() const { NotHeld(); }
