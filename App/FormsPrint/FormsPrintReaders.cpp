#include "App/FormsPrint/FormsPrintReaders.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <pugixml.hpp>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFLimMemo.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"
#include "Src/Low/P/Primary/pError.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/XML/src/XmlDepth.h"
#include "System/XML/src/XmlWindow.h"
#include "System/XML/src/XmlWrapper.h"

using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

constexpr uint32_t kMaxListNesting = 32;
Velanor::Osk::Vmo::XML::xml::init gXmlInit;

[[noreturn]] void Raise(const std::string& what, int line)
{
    throw InvalidOperationException(what, __FILE__, line);
}

uint32_t Unsigned(const pugi::xml_node& element, const char* name)
{
    const char* text = element.attribute(name).as_string();
    uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)) || value > 100000000u)
            return 0;
        value = value * 10 + uint32_t(*p - '0');
    }
    return value;
}

// pugixml writes a reference to U+0000 into a value as a NUL, where the value's text then ends:
// copy='1&#0;7' would read as copy 1 and id='W2&#0;X' as W2. No XML holds that character, nor one
// past U+10FFFF (pugixml's number wraps round to 0).
bool RefersToNoCharacter(const std::string& text)
{
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        size_t p = at + 2;
        const bool hex = p < text.size() && text[p] == 'x';
        if (hex)
            ++p;
        uint32_t value = 0;
        size_t digits = 0;
        for (; p < text.size(); ++p, ++digits) {
            const unsigned char c = static_cast<unsigned char>(text[p]);
            if (hex ? !std::isxdigit(c) : !std::isdigit(c))
                break;
            const uint32_t digit = std::isdigit(c) ? uint32_t(c - '0') : uint32_t(std::tolower(c) - 'a' + 10);
            if (value <= 0x10FFFF)
                value = value * (hex ? 16 : 10) + digit;
        }
        if (digits > 0 && p < text.size() && text[p] == ';' && (value == 0 || value > 0x10FFFF))
            return true;
    }
    return false;
}

void AddForms(PrintFormsListedFormSet& formSet, const pugi::xml_node& parent, uint32_t depth)
{
    if (depth > kMaxListNesting)
        Raise("PrintListML forms nest too deep in form set " + formSet.mId, __LINE__);
    for (const pugi::xml_node& element : parent.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (std::strcmp(element.name(), "form") != 0)
            Raise("PrintListML element that is no form in form set " + formSet.mId, __LINE__);
        PrintFormsListedForm form;
        form.mFormId = element.attribute("id").as_string();
        if (form.mFormId.empty() || form.mFormId.size() > 8)
            Raise("PrintListML form without a valid id in form set " + formSet.mId, __LINE__);
        // A copy named must be one the form set can hold: anything else would print another employee.
        if (element.attribute("copy")) {
            const char* copy = element.attribute("copy").as_string();
            uint32_t number = 0;
            if (zccFormAddress::ReadNumber(copy, std::strlen(copy), number) != 0 || number < 1 ||
                number > zccFormAddress::kMaxCopyNumber)
                Raise("PrintListML copy outside 1 to 65535 for form " + form.mFormId, __LINE__);
            form.mCopy = number;
        }
        form.mPageCount = Unsigned(element, "pageCount");
        form.mDepth = depth;
        formSet.mForms.push_back(form);
        AddForms(formSet, element, depth + 1);
    }
}

} // namespace

std::vector<PrintFormsListedFormSet> PrintFormsReadPrintListML(const std::string& text)
{
    if (text.empty())
        Raise("empty PrintListML", __LINE__);
    if (RefersToNoCharacter(text))
        Raise("PrintListML is not well-formed: a character reference to no character", __LINE__);
    pugi::xml_document document;
    // No DOCTYPE is read: pugixml never loads or expands outside entities.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!parsed)
        Raise(std::string("PrintListML is not well-formed: ") + parsed.description(), __LINE__);
    if (XmlNestsTooDeep(document))
        Raise(std::string("PrintListML is not well-formed: ") + kXmlTooDeepText, __LINE__);
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "PrintListML") != 0)
        Raise("PrintListML without its root element", __LINE__);
    std::vector<PrintFormsListedFormSet> out;
    size_t forms = 0;
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (std::strcmp(element.name(), "formset") != 0)
            Raise("PrintListML element that is no form set", __LINE__);
        PrintFormsListedFormSet formSet;
        formSet.mId = element.attribute("id").as_string();
        if (formSet.mId.empty() || formSet.mId.size() > 64)
            Raise("PrintListML form set without a valid id", __LINE__);
        AddForms(formSet, element, 1);
        forms += formSet.mForms.size();
        out.push_back(std::move(formSet));
    }
    if (forms == 0)
        Raise("PrintListML lists no form", __LINE__);
    return out;
}

std::string PrintFormsMaskValue(const std::string& maskType, const std::string& text)
{
    return zctMaskValueText(maskType, text);
}

namespace {

using Node = PrintFormsFormML::Node;
using Item = PrintFormsFormML::Item;
using Attr = PrintFormsFormML::Attr;

const char kNotWellFormed[] = "FormML is not well-formed";

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

bool IsAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

bool IsBlank(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

const Attr* FindAttribute(Node element, const char* name)
{
    for (uint32_t i = 0; i < element->mAttributeCount; ++i)
        if (std::strcmp(element->mAttributes[i].mName, name) == 0)
            return &element->mAttributes[i];
    return nullptr;
}

// The same by a name the tree holds (PrintFormsFormML::Names): one pointer compared a name.
const Attr* FindKnownAttribute(Node element, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < element->mAttributeCount; ++i)
        if (element->mAttributes[i].mName == name)
            return &element->mAttributes[i];
    return nullptr;
}

bool IsKnownElement(Node node, const char* name) noexcept
{
    return node != nullptr && name != nullptr && node->mName == name;
}

void AttributeInto(zpString& out, Node element, const char* knownName)
{
    out.Clear();
    if (const Attr* attribute = FindKnownAttribute(element, knownName))
        out.Assign(attribute->mValue);
}

// The mask of the nearest element at or above this one that carries one. A walk that reaches
// known, whose mask is known already, takes that.
const char* MaskOf(Node element, const char* maskName, Node known = nullptr, const char* knownMask = "")
{
    for (Node p = element; p != nullptr; p = p->mParent) {
        if (p == known)
            return knownMask;
        const Attr* attribute = FindKnownAttribute(p, maskName);
        if (attribute != nullptr && *attribute->mValue != '\0')
            return attribute->mValue;
    }
    return "";
}

void TextInto(zpString& out, Node text, const char* maskName, Node known = nullptr, const char* knownMask = "")
{
    const char* mask = MaskOf(text->mParent, maskName, known, knownMask);
    if (*mask != '\0') {
        out.Assign(PrintFormsMaskValue(mask, text->mValue));
        out.TrimLeft();
        out.TrimRight();
        return;
    }
    const char* begin = text->mValue;
    const char* end = begin + std::strlen(begin);
    while (begin < end && zpStringBase::IsSpaceChar(*begin))
        ++begin;
    while (end > begin && zpStringBase::IsSpaceChar(end[-1]))
        --end;
    out.Assign(begin, size_t(end - begin));
}

} // namespace

// One SAX pass of libxml2 into the tree. libxml2 checks the text as it does for a document of its
// own; the first error it reports stops the pass, and so do a document type declaration (before
// its subset is read) and nesting past the limit. Nothing throws through libxml2: a callback
// keeps what it met, stops the pass, and the constructor raises once libxml2 has returned.
struct PrintFormsFormML::Builder {
    Builder(PrintFormsFormML& into, xmlParserCtxtPtr parser) : tree(into), context(parser) {}

    PrintFormsFormML& tree;
    xmlParserCtxtPtr context;
    Item* open = nullptr;
    size_t depth = 0;
    // Noting where the top-level forms lie: the text and what is known of it so far.
    const std::string* text = nullptr;
    PrintFormsFormMLIndex* index = nullptr;
    bool keepForms = true;
    size_t skipped = 0;            // the depth of unkept elements open
    bool inFormSet = false;        // the element open at depth 2 is a form set
    bool inForm = false;           // a top-level form is open
    size_t position = 0;           // the last byte position read from the parser
    std::string pending;  // the characters since the last tag, comment or CDATA section: one text
    bool failed = false;
    bool doctype = false;
    bool deep = false;
    bool repeated = false;
    bool unholdable = false;
    std::exception_ptr thrown;
    const char* formName = nullptr;  // "form" in the parse's dictionary, where every name lies

    bool IsForm(const char* name) const
    {
        return formName != nullptr ? name == formName : std::strcmp(name, "form") == 0;
    }

    static Builder& Of(void* context)
    {
        return *static_cast<Builder*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    template <class Step>
    static void Guard(void* context, Step step)
    {
        Builder& self = Of(context);
        if (self.failed || self.doctype || self.deep || self.thrown)
            return;
        try {
            step(self);
        } catch (...) {
            self.thrown = std::current_exception();
            xmlStopParser(self.context);
        }
    }

    void Stop(bool& why)
    {
        why = true;
        xmlStopParser(context);
    }

    Item* Add(Item* parent)
    {
        Item* item = new (tree.Allocate(sizeof(Item), alignof(Item))) Item();
        item->mParent = parent;
        if (parent != nullptr) {
            if (parent->mLast != nullptr)
                parent->mLast->mNext = item;
            else
                parent->mFirst = item;
            parent->mLast = item;
        }
        return item;
    }

    // UTF-8 as the read takes it, in Windows-1252; plain ASCII, nearly every text, as it is.
    const char* Hold(const char* utf8, size_t length)
    {
        if (IsAscii(utf8, length))
            return tree.Keep(utf8, length);
        try {
            const std::string text = zpConvertUtf8ToCp1252(std::string(utf8, length).c_str());
            return tree.Keep(text.data(), text.size());
        } catch (const zpExceptionBase&) {
            // Refused once the whole text is known to be well-formed; the converter's message
            // would quote the text, which may be a value.
            unholdable = true;
            return "";
        }
    }

    // ASCII names stay in the parse's dictionary, which the tree keeps. A name is one entry of
    // it throughout the parse, so the few a text uses are checked once each.
    const char* Name(const xmlChar* name)
    {
        const char* text = Chars(name);
        const xmlChar*& seen = asciiNames[(reinterpret_cast<uintptr_t>(name) >> 3) % std::size(asciiNames)];
        if (seen == name)
            return text;
        const size_t length = std::strlen(text);
        if (!IsAscii(text, length))
            return Hold(text, length);
        seen = name;
        return text;
    }
    const xmlChar* asciiNames[64] = {};

    // The indentation between elements is most text: dropped before anything is made of it.
    void AddText(const char* text, size_t length)
    {
        if (open == nullptr || IsBlank(text, length))
            return;
        if (skipped > 0) {
            Check(text, length);
            return;
        }
        const char* value = Hold(text, length);
        Add(open)->mValue = value;
    }

    // What is not kept is still refused where the kept text would be.
    void Check(const char* utf8, size_t length)
    {
        if (IsAscii(utf8, length))
            return;
        try {
            (void)zpConvertUtf8ToCp1252(std::string(utf8, length).c_str());
        } catch (const zpExceptionBase&) {
            unholdable = true;
        }
    }

    // Where the parser stands in the text: at a start tag's ">" (or "/>") in a start callback,
    // just past the tag in an end callback. Positions that break that make the index unusable.
    bool At(size_t& out)
    {
        const long consumed = xmlByteConsumed(context);
        if (consumed < 0 || size_t(consumed) > text->size()) {
            index->mUsable = false;
            return false;
        }
        out = position = size_t(consumed);
        return true;
    }
    // The "<" that opens the tag ending before the position.
    bool TagBegin(size_t at, size_t& out)
    {
        const size_t found = at == 0 ? std::string::npos : text->rfind('<', at - 1);
        if (found == std::string::npos) {
            index->mUsable = false;
            return false;
        }
        out = found;
        return true;
    }
    PrintFormsFormMLIndex::Range StartTag()
    {
        PrintFormsFormMLIndex::Range range;
        size_t at = 0;
        if (!At(at) || !TagBegin(at + 1, range.mBegin))
            return range;
        const std::string& t = *text;
        if (at < t.size() && t[at] == '>')
            range.mEnd = at + 1;
        else if (at + 1 < t.size() && t[at] == '/' && t[at + 1] == '>')
            range.mEnd = at + 2;
        else
            index->mUsable = false;
        return range;
    }
    PrintFormsFormMLIndex::Range EndTag()
    {
        PrintFormsFormMLIndex::Range range;
        size_t at = 0;
        if (!At(at) || at == 0 || (*text)[at - 1] != '>' || !TagBegin(at, range.mBegin))
            index->mUsable = false;
        range.mEnd = at;
        return range;
    }

    // The form address's own reading of the number: a text it refuses is read whole, where the
    // read refuses it as it would in a small FormML, and never stands for another copy.
    void NoteCopy(PrintFormsFormMLIndex::Form& form, const std::string& value)
    {
        uint32_t number = 0;
        if (zccFormAddress::ReadNumber(value.data(), value.size(), number) != 0 ||
            number > zccFormAddress::kMaxCopyNumber) {
            index->mUsable = false;
            index->mCopyRefused = true;
            number = 0;
        }
        form.mCopy = number;
    }

    // An id or copy holding a form address's own characters: the read refuses it, so the text is
    // read whole, where it is refused as in a small FormML.
    void NoteAddressPart(const std::string& value)
    {
        if (!zuccFormMLScriptReader::IsPlainAddressPart(value.data(), value.size())) {
            index->mUsable = false;
            index->mIdRefused = true;
        }
    }

    void NoteStart(const char* name, int attributeCount, const xmlChar** attributes)
    {
        if (depth == 1) {
            // The positions are bytes of the text only where libxml2 reads it as it is.
            if (context->input == nullptr || context->input->buf == nullptr ||
                context->input->buf->encoder != nullptr)
                index->mUsable = false;
            index->mRootStart = StartTag();
            index->mRootStart.mBegin = 0;
        } else if (depth == 2) {
            inFormSet = std::strcmp(name, "formset") == 0;
            if (inFormSet)
                index->mFormSets.push_back({StartTag(), {}});
        } else if (depth == 3 && inFormSet && std::strcmp(name, "form") == 0) {
            PrintFormsFormMLIndex::Form form;
            form.mFormSet = uint32_t(index->mFormSets.size() - 1);
            form.mForms = 1;
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar* const* a = attributes + size_t(i) * 5;
                const std::string value(Chars(a[3]), size_t(a[4] - a[3]));
                if (std::strcmp(Chars(a[0]), "id") == 0) {
                    form.mId = value;
                    NoteAddressPart(value);
                } else if (std::strcmp(Chars(a[0]), "copy") == 0) {
                    NoteCopy(form, value);
                    NoteAddressPart(value);
                }
            }
            form.mText = StartTag();
            index->mForms.push_back(std::move(form));
            inForm = true;
        } else if (inForm && IsForm(name)) {
            ++index->mForms.back().mForms;
            // The forms below come along with their top-level form, but one the read refuses
            // refuses the whole text, listed or not.
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar* const* a = attributes + size_t(i) * 5;
                if (std::strcmp(Chars(a[0]), "id") == 0 || std::strcmp(Chars(a[0]), "copy") == 0)
                    NoteAddressPart(std::string(Chars(a[3]), size_t(a[4] - a[3])));
            }
        }
    }

    void NoteEnd()
    {
        if (depth == 3 && inForm) {
            index->mForms.back().mText.mEnd = EndTag().mEnd;
            inForm = false;
        } else if (depth == 2 && inFormSet) {
            index->mFormSets.back().mEnd = EndTag();
            inFormSet = false;
        } else if (depth == 1) {
            index->mRootEnd = EndTag();
        }
    }

    void Flush()
    {
        if (pending.empty())
            return;
        AddText(pending.data(), pending.size());
        pending.clear();
    }

    // Two attributes of one local name in two namespaces: the tree keeps names without their
    // prefix, so a form's id or copy would be whichever one a read happened to look at.
    static bool RepeatsALocalName(int count, const xmlChar** attributes)
    {
        for (int i = 1; i < count; ++i)
            for (int j = 0; j < i; ++j)
                if (std::strcmp(Chars(attributes[size_t(i) * 5]), Chars(attributes[size_t(j) * 5])) == 0)
                    return true;
        return false;
    }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                             const xmlChar**, int attributeCount, int, const xmlChar** attributes)
    {
        Guard(context, [&](Builder& self) {
            if (++self.depth > kXmlDepthLimit) {
                self.Stop(self.deep);
                return;
            }
            self.Flush();
            const bool isForm = self.IsForm(Chars(localName));
            if (isForm && RepeatsALocalName(attributeCount, attributes)) {
                self.Stop(self.repeated);
                return;
            }
            if (self.index != nullptr)
                self.NoteStart(Chars(localName), attributeCount, attributes);
            if (self.skipped > 0 || (!self.keepForms && self.depth > 2)) {
                ++self.skipped;
                self.Check(Chars(localName), std::strlen(Chars(localName)));
                for (int i = 0; i < attributeCount; ++i) {
                    const xmlChar* const* a = attributes + size_t(i) * 5;
                    self.Check(Chars(a[0]), std::strlen(Chars(a[0])));
                    self.Check(Chars(a[3]), size_t(a[4] - a[3]));
                }
                if (isForm)
                    ++self.tree.mForms;
                return;
            }
            Item* element = self.Add(self.open);
            element->mName = self.Name(localName);
            if (attributeCount > 0) {
                auto* kept = static_cast<Attr*>(self.tree.Allocate(sizeof(Attr) * size_t(attributeCount), alignof(Attr)));
                for (int i = 0; i < attributeCount; ++i) {
                    const xmlChar* const* a = attributes + size_t(i) * 5;  // name, prefix, URI, value, its end
                    kept[i].mName = self.Name(a[0]);
                    kept[i].mValue = self.Hold(Chars(a[3]), size_t(a[4] - a[3]));
                }
                element->mAttributes = kept;
                element->mAttributeCount = uint32_t(attributeCount);
            }
            if (isForm)
                ++self.tree.mForms;
            if (self.open == nullptr)
                self.tree.mRoot = element;
            self.open = element;
        });
    }

    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Guard(context, [](Builder& self) {
            self.Flush();
            if (self.index != nullptr)
                self.NoteEnd();
            --self.depth;
            if (self.skipped > 0)
                --self.skipped;
            else
                self.open = self.open->mParent;
        });
    }

    static void Characters(void* context, const xmlChar* text, int length)
    {
        Guard(context, [&](Builder& self) {
            if (self.open == nullptr || length <= 0)
                return;
            // libxml2's own tree refuses a text this long unless told the document is huge.
            if (self.pending.size() + size_t(length) > XML_MAX_TEXT_LENGTH) {
                self.Stop(self.failed);
                return;
            }
            self.pending.append(Chars(text), size_t(length));
        });
    }

    // A CDATA section is a text of its own, as in libxml2's tree.
    static void CData(void* context, const xmlChar* text, int length)
    {
        Guard(context, [&](Builder& self) {
            self.Flush();
            self.AddText(Chars(text), size_t(length));
        });
    }

    // Comments and processing instructions are not kept, but they end the text before them.
    static void Comment(void* context, const xmlChar*)
    {
        Guard(context, [](Builder& self) { self.Flush(); });
    }
    static void Instruction(void* context, const xmlChar*, const xmlChar*) { Comment(context, nullptr); }

    // FormML never has one; its subset is not even read.
    static void Subset(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Guard(context, [](Builder& self) { self.Stop(self.doctype); });
    }

    // Only the predefined entities are known; nothing is loaded.
    static xmlEntityPtr Entity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }
    static xmlParserInputPtr NoInput(void*, const xmlChar*, const xmlChar*) { return nullptr; }

    // Structured, so that a handler the host installed for libxml2 neither takes our messages
    // nor sees them. Any error, not only a fatal one, refuses the text.
    static void Message(void* context, xmlErrorPtr error)
    {
        if (context == nullptr || error == nullptr || error->level == XML_ERR_WARNING)
            return;
        Builder& self = Of(context);
        if (!self.failed)
            self.Stop(self.failed);
    }
};

std::unique_ptr<char[]> PrintFormsFormMLBlocks::Take()
{
    if (mKept.empty())
        return std::unique_ptr<char[]>(new char[kBlockSize]);
    std::unique_ptr<char[]> block = std::move(mKept.back());
    mKept.pop_back();
    return block;
}

void PrintFormsFormMLBlocks::Give(std::unique_ptr<char[]> block)
{
    if (block == nullptr || mKept.size() >= kMaxKept)
        return;
    try {
        mKept.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        // Not kept: it goes with its tree.
    }
}

PrintFormsFormML::Blocks::~Blocks()
{
    if (mSource == nullptr)
        return;
    for (std::unique_ptr<char[]>& block : mHeld)
        mSource->Give(std::move(block));
}

PrintFormsFormML::PrintFormsFormML(const std::string& text) : PrintFormsFormML(text, nullptr, true, nullptr) {}

PrintFormsFormML::PrintFormsFormML(const std::string& text, PrintFormsFormMLIndex& index, bool keepForms,
                                   PrintFormsFormMLBlocks* blocks)
    : PrintFormsFormML(text, &index, keepForms, blocks)
{
}

PrintFormsFormML::PrintFormsFormML(const std::string& text, PrintFormsFormMLIndex* index, bool keepForms,
                                   PrintFormsFormMLBlocks* blocks)
{
    mBlocks.mSource = blocks;
    if (text.empty())
        Raise("empty FormML", __LINE__);
    if (text.size() > size_t(INT_MAX))
        Raise(kNotWellFormed, __LINE__);
    XmlTextWindow source{text.data(), text.size()};
    xmlParserCtxtPtr context = XmlCreateWindowContext(source);
    if (context == nullptr)
        throw std::bad_alloc();
    Builder builder(*this, context);
    builder.text = &text;
    builder.index = index;
    builder.keepForms = keepForms;
    builder.formName = Chars(xmlDictLookup(context->dict, reinterpret_cast<const xmlChar*>("form"), 4));
    if (index != nullptr)
        *index = PrintFormsFormMLIndex();
    // Entities are replaced so that references in attribute values arrive as their characters;
    // with no document type declaration read, only the predefined ones and character references exist.
    xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_NONET);
    xmlSAXHandler& sax = *context->sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Builder::StartElement;
    sax.endElementNs = &Builder::EndElement;
    sax.characters = &Builder::Characters;
    sax.ignorableWhitespace = &Builder::Characters;
    sax.cdataBlock = &Builder::CData;
    sax.comment = &Builder::Comment;
    sax.processingInstruction = &Builder::Instruction;
    sax.internalSubset = &Builder::Subset;
    sax.getEntity = &Builder::Entity;
    sax.resolveEntity = &Builder::NoInput;
    sax.serror = &Builder::Message;
    context->_private = &builder;
    context->vctxt.error = nullptr;
    context->vctxt.warning = nullptr;
    const int status = xmlParseDocument(context);
    const bool wellFormed = context->wellFormed != 0;
    mNames = context->dict;
    xmlDictReference(mNames);
    context->_private = nullptr;
    xmlFreeParserCtxt(context);
    // The constructor's raise runs no destructor: the dictionary goes here.
    struct Names {
        PrintFormsFormML& tree;
        bool keep = false;
        ~Names()
        {
            if (!keep) {
                xmlDictFree(tree.mNames);
                tree.mNames = nullptr;
            }
        }
    } names{*this};
    if (builder.thrown)
        std::rethrow_exception(builder.thrown);
    if (builder.doctype)
        Raise("FormML is not well-formed: a document type declaration is not read", __LINE__);
    if (builder.deep)
        Raise("FormML elements nest too deep", __LINE__);
    if (builder.repeated)
        Raise("FormML form with two attributes of one name", __LINE__);
    if (status != 0 || !wellFormed || builder.failed || builder.depth != 0)
        Raise(kNotWellFormed, __LINE__);
    if (builder.unholdable)
        Raise("Cannot read FormML: a text holds characters Windows-1252 cannot hold.", __LINE__);
    if (mRoot == nullptr)
        Raise("FormML without a root element", __LINE__);
    auto known = [this](const char* name) {
        return Chars(xmlDictExists(mNames, reinterpret_cast<const xmlChar*>(name), -1));
    };
    mKnown.mFormSet = known("formset");
    mKnown.mForm = known("form");
    mKnown.mField = known("field");
    mKnown.mValue = known("value");
    mKnown.mTable = known("table");
    mKnown.mRow = known("row");
    mKnown.mId = known("id");
    mKnown.mVkrid = known("vkrid");
    mKnown.mCopy = known("copy");
    mKnown.mMask = known("piiMaskType");
    mKnown.mSource = known("source");
    mKnown.mRounded = known("rounded");
    mKnown.mStatus = known("status");
    names.keep = true;
}

std::string PrintFormsFormMLIndex::Excerpt(const std::string& text, const std::vector<uint32_t>& forms) const
{
    auto add = [&text](std::string& out, const Range& range) { out.append(text, range.mBegin, range.mEnd - range.mBegin); };
    std::string out;
    add(out, mRootStart);
    for (size_t i = 0; i < forms.size(); ++i) {
        const Form& form = mForms.at(forms[i]);
        const FormSet& formSet = mFormSets.at(form.mFormSet);
        if (i == 0 || mForms.at(forms[i - 1]).mFormSet != form.mFormSet)
            add(out, formSet.mStart);
        add(out, form.mText);
        if (i + 1 == forms.size() || mForms.at(forms[i + 1]).mFormSet != form.mFormSet)
            add(out, formSet.mEnd);
    }
    add(out, mRootEnd);
    return out;
}

PrintFormsFormML::~PrintFormsFormML()
{
    if (mNames != nullptr)
        xmlDictFree(mNames);
}

void* PrintFormsFormML::AllocateBlock(size_t size)
{
    constexpr size_t kBlock = PrintFormsFormMLBlocks::kBlockSize;
    const size_t blockSize = size > kBlock ? size : kBlock;
    if (blockSize == kBlock) {
        mBlocks.mHeld.push_back(mBlocks.mSource != nullptr ? mBlocks.mSource->Take()
                                                           : std::unique_ptr<char[]>(new char[blockSize]));
        mBlock = mBlocks.mHeld.back().get();
    } else {
        mBlocks.mLarger.emplace_back(new char[blockSize]);
        mBlock = mBlocks.mLarger.back().get();
    }
    mBlockSize = blockSize;
    mUsed = size;
    return mBlock;
}

const char* PrintFormsFormML::Keep(const char* text, size_t length)
{
    char* copy = static_cast<char*>(Allocate(length + 1, 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

Node PrintFormsFormML::FirstChild(Node element) noexcept { return element != nullptr ? element->mFirst : nullptr; }

Node PrintFormsFormML::NextSibling(Node node) noexcept { return node != nullptr ? node->mNext : nullptr; }

bool PrintFormsFormML::IsElement(Node node, const char* name) noexcept
{
    return node != nullptr && node->mName != nullptr && std::strcmp(node->mName, name) == 0;
}

bool PrintFormsFormML::IsText(Node node) noexcept { return node != nullptr && node->mName == nullptr; }

std::string PrintFormsFormML::Attribute(Node element, const char* name)
{
    const Attr* attribute = FindAttribute(element, name);
    return attribute != nullptr ? std::string(attribute->mValue) : std::string();
}

std::string PrintFormsFormML::Text(Node text)
{
    // Any name from the same tree: the root's ancestors hold the mask's name only if it was met.
    const char* maskName = nullptr;
    for (Node p = text->mParent; p != nullptr && maskName == nullptr; p = p->mParent)
        for (uint32_t i = 0; i < p->mAttributeCount && maskName == nullptr; ++i)
            if (std::strcmp(p->mAttributes[i].mName, "piiMaskType") == 0)
                maskName = p->mAttributes[i].mName;
    zpString out;
    TextInto(out, text, maskName);
    return std::string(out.GetText(), out.GetLength());
}

uint32_t PrintFormsFormML::FormsIn(Node element) noexcept
{
    uint32_t count = IsElement(element, "form") ? 1 : 0;
    for (Node child = element->mFirst; child != nullptr; child = child->mNext)
        if (child->mName != nullptr)
            count += FormsIn(child);
    return count;
}

namespace {

using Tree = PrintFormsFormML;

// The FormML script reader's walk over the light tree: the same elements, the same order, the same
// reports, without a framework document in between.
class TreeReader : public zuccFormMLScriptReader {
public:
    explicit TreeReader(zuccScriptLogger* log) : zuccFormMLScriptReader(log) {}

    void Read(zpError& rError, zccEntity* entity, const PrintFormsFormML& formML, const PrintFormsFormMLPart* part)
    {
        rError = 0;
        mEntity = entity;
        mPart = part;
        mNames = &formML.GetNames();
        // Kept for this read alone: it neither edits nor unloads a template.
        const zccFieldLimitsMemo limits;
        FieldNumberMemo numbers;
        struct Open {
            TreeReader& reader;
            ~Open()
            {
                reader.mFieldNumbers = nullptr;
                reader.mEntity = nullptr;
                reader.mPart = nullptr;
                reader.mNames = nullptr;
            }
        } open{*this};
        mFieldNumbers = &numbers;
        ReadRoot(rError, formML.GetRoot());
    }

private:
    void ReadRoot(zpError& rError, Node root)
    {
        if (!Tree::FirstChild(root)) {
            ReportRootWithoutChildren(rError);
            return;
        }
        BeginDynamicLinks();
        if (mPart == nullptr) {
            for (Node child = Tree::FirstChild(root); child && rError.IsOK(); child = Tree::NextSibling(child))
                if (IsKnownElement(child, mNames->mFormSet))
                    ReadFormSet(rError, child, nullptr);
        } else if (mPart->mFormSets.empty()) {
            ReportRootWithoutChildren(rError);
            return;
        } else {
            for (const PrintFormsFormMLPart::FormSet& formSet : mPart->mFormSets) {
                if (rError.IsError())
                    break;
                ReadFormSet(rError, formSet.mElement, &formSet.mForms);
            }
        }
        if (rError.IsOK())
            InstantiateDynamicLinks(rError);
    }

    void ReadFormSet(zpError& rError, Node node, const std::vector<Node>* forms)
    {
        zpString id;
        GetInternalID(id, node);
        ReadFormSetElement(rError, id, [&](zpError& error) {
            if (forms == nullptr) {
                for (Node child = Tree::FirstChild(node); child && error.IsOK(); child = Tree::NextSibling(child))
                    ReadForm(error, child, std::string());
            } else {
                for (size_t i = 0; i < forms->size() && error.IsOK(); ++i)
                    ReadForm(error, (*forms)[i], std::string());
            }
        });
    }

    void ReadForm(zpError& rError, Node element, const std::string& parentAddress)
    {
        if (Tree::IsText(element))
            return;
        zccForm* previous = mCurrentForm;
        AttributeInto(mId, element, mNames->mId);
        std::string copy;
        const auto renumbered = mPart != nullptr ? mPart->mCopies.find(element)
                                                 : decltype(mPart->mCopies.end()){};
        if (mPart != nullptr && renumbered != mPart->mCopies.end()) {
            copy = std::to_string(renumbered->second);
        } else {
            AttributeInto(mCopy, element, mNames->mCopy);
            copy.assign(mCopy.GetText(), mCopy.GetLength());
        }
        if (!CheckFormAddressParts(rError, mId, copy))
            return;
        const std::string address = FormAddress(parentAddress, mId, copy);
        const zpString addressText(address);
        zpError locked(0);
        if (!OpenHeldForm(rError, addressText, previous, locked))
            return;
        zccForm* held = mCurrentForm;
        // The form's mask, found once for all its values' texts.
        const Node outerForm = mForm;
        const char* outerMask = mFormMask;
        mFormMask = MaskOf(element, mNames->mMask, mForm, mFormMask);
        mForm = element;
        if (!Tree::FirstChild(element))
            ReportFormWithoutChildren(rError, addressText);
        bool sawField = false;
        for (Node child = Tree::FirstChild(element); child && rError.IsOK(); child = Tree::NextSibling(child)) {
            if (IsKnownElement(child, mNames->mField)) {
                sawField = true;
                ReadFieldValue(rError, child);
                if (rError.IsError())
                    ReportErrorOnForm(rError, addressText);
            } else if (IsKnownElement(child, mNames->mForm)) {
                ReadForm(rError, child, address + ":");
            } else if (IsKnownElement(child, mNames->mTable)) {
                ReadTable(rError, child);
            } else {
                ReportInvalidChild(rError);
            }
        }
        if (rError.IsOK() && !sawField)
            ReportInvalidChild(rError);
        CloseHeldForm(held, previous, locked);
        mForm = outerForm;
        mFormMask = outerMask;
    }

    void ReadFieldValue(zpError& rError, Node node)
    {
        rError = 0;
        GetInternalID(mFieldID, node);
        mRowKey.Clear();
        if (!Tree::FirstChild(node)) {
            Report(rError, "No value node for field", 4, __LINE__, "No value node for field.");
            return;
        }
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child))
            if (IsKnownElement(child, mNames->mValue) && TakeValue(rError, child, mText, mBits))
                StoreFieldText(rError, mText, mBits);
    }

    bool TakeValue(zpError& rError, Node node, zpString& text, uint32_t& bits)
    {
        text.Clear();
        bits = 0;
        Node first = Tree::FirstChild(node);
        if (!first)
            return true;
        if (!Tree::IsText(first))
            return false;
        // A text without a quote to take off or an escape reads as it stands: nearly every one.
        TextInto(text, first, mNames->mMask, mForm, mFormMask);
        const char* chars = text.GetText();
        if ((text.GetLength() != 0 && chars[0] == '"') || std::memchr(chars, '\\', text.GetLength()) != nullptr ||
            std::strlen(chars) != text.GetLength()) {
            mRaw.Assign(text);
            GetValueText(rError, mRaw, text);
        }
        if (rError.IsError())
            return false;
        bits = ReadFlagAttribute(rError, node, mNames->mSource, "source");
        if (rError.IsError()) {
            bits = 0;
            rError = 0;
        }
        const uint32_t rounded = ReadFlagAttribute(rError, node, mNames->mRounded, "rounded");
        if (rError.IsOK())
            bits |= rounded;
        rError = 0;
        const uint32_t status = ReadFlagAttribute(rError, node, mNames->mStatus, "status");
        if (rError.IsError())
            return false;
        bits |= status;
        return true;
    }

    uint32_t ReadFlagAttribute(zpError& rError, Node value, const char* knownName, const char* name)
    {
        const Attr* attribute = FindKnownAttribute(value, knownName);
        if (attribute == nullptr || *attribute->mValue == '\0')
            return 0;
        zpString text;
        text.Assign(attribute->mValue);
        if (text.IsEmpty())
            return 0;
        return ReadFlagWords(rError, text, name);
    }

    void ReadTable(zpError& rError, Node node)
    {
        mRowCounter = 0;
        if (!Tree::FirstChild(node)) {
            Report(rError, "No row node for table", 4, __LINE__, "No row node for table.");
            return;
        }
        rError = 0;
        // A table holds no table: one list serves them all, its room kept.
        mCells.clear();
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child))
            if (IsKnownElement(child, mNames->mRow))
                ReadRow(rError, child, mCells);
        StoreCells(rError, mCells);
    }

    void ReadRow(zpError& rError, Node node, std::vector<zuccFormMLCell>& cells)
    {
        zpString key;
        AttributeInto(key, node, mNames->mCopy);
        if (key.IsEmpty()) {
            ++mRowCounter;
            key = zpString(std::to_string(mRowCounter));
            rError = 0;
        }
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child)) {
            if (IsKnownElement(child, mNames->mField)) {
                zuccFormMLCell cell;
                ReadCellField(rError, child, cell);
                cell.mRowKey = key;
                cells.push_back(std::move(cell));
            } else {
                ReportInvalidChild(rError);
            }
        }
    }

    void ReadCellField(zpError& rError, Node node, zuccFormMLCell& cell)
    {
        rError = 0;
        GetInternalID(cell.mFieldID, node);
        if (!Tree::FirstChild(node)) {
            Report(rError, "No value node for field", 4, __LINE__, "No value node for field.");
            return;
        }
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child))
            if (IsKnownElement(child, mNames->mValue) && TakeValue(rError, child, mText, mBits)) {
                cell.mText = mText;
                cell.mNamedBits = mBits;
            }
    }

    // "vkrid" when the element carries one, else "id".
    void GetInternalID(zpString& out, Node element) const
    {
        AttributeInto(out, element, mNames->mVkrid);
        if (out.IsEmpty())
            AttributeInto(out, element, mNames->mId);
    }

    const PrintFormsFormMLPart* mPart = nullptr;
    const PrintFormsFormML::Names* mNames = nullptr;
    uint32_t mRowCounter = 0;
    // The form being read and the mask it and its elements above carry.
    Node mForm = nullptr;
    const char* mFormMask = "";
    // Kept between values, so that their buffers are reused.
    zpString mId, mCopy, mRaw, mText;
    std::vector<zuccFormMLCell> mCells;
    uint32_t mBits = 0;
};

} // namespace

void PrintFormsReadFormMLInto(zpError& rError, zccEntity* entity, const PrintFormsFormML& formML,
                              const PrintFormsFormMLPart* part)
{
    zuccScriptLogger log(nullptr);
    TreeReader reader(&log);
    // Every value the FormML carries is printed, overridden or not.
    zuccScriptReadOptions readOptions;
    readOptions.SetKeepAllFlags();
    reader.SetOptions(readOptions);
    reader.Read(rError, entity, formML, part);
}
