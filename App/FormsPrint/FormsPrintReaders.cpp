#include "App/FormsPrint/FormsPrintReaders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <pugixml.hpp>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"
#include "Src/Low/P/Primary/pError.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/XML/src/XmlDepth.h"

using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

constexpr uint32_t kMaxListNesting = 32;
constexpr uint32_t kMaxFormMLDepth = 256;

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
            const bool digits = *copy != '\0' && std::strlen(copy) <= 5 &&
                                std::all_of(copy, copy + std::strlen(copy),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
            const unsigned long number = digits ? std::strtoul(copy, nullptr, 10) : 0;
            if (number < 1 || number > 65535)
                Raise("PrintListML copy outside 1 to 65535 for form " + form.mFormId, __LINE__);
            form.mCopy = static_cast<uint32_t>(number);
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

bool IsAscii(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// UTF-8 as Windows-1252.
std::string Cp1252(const char* text)
{
    try {
        return zpConvertUtf8ToCp1252(text);
    } catch (const zpExceptionBase&) {
        // The converter's own message quotes the text, which may be a value.
        Raise("Cannot read FormML: a text holds characters Windows-1252 cannot hold.", __LINE__);
    }
}

bool IsBlank(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool IsTextNode(Node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool IsKept(Node node)
{
    if (node.type() == pugi::node_element)
        return true;
    // The indentation between elements is most text nodes: never seen by the read.
    return IsTextNode(node) && !IsBlank(node.value());
}

// Plain ASCII, nearly every name and value, is taken as it is, without a copy on the way.
void Assign(zpString& out, const char* utf8)
{
    if (IsAscii(utf8))
        out.Assign(utf8);
    else
        out.Assign(Cp1252(utf8));
}

// A name without its namespace prefix, as the read matches names.
const char* LocalName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

// Namespace declarations are no attributes of the element's.
bool IsNamespaceDeclaration(const char* name)
{
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

pugi::xml_attribute FindAttribute(Node element, const char* name)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(LocalName(a.name()), name) == 0 && !IsNamespaceDeclaration(a.name()))
            return a;
    return pugi::xml_attribute();
}

void AttributeInto(zpString& out, Node element, const char* name)
{
    out.Clear();
    if (const pugi::xml_attribute attribute = FindAttribute(element, name))
        Assign(out, attribute.value());
}

// The mask of the nearest element at or above this one that carries one. A walk that reaches
// known, whose mask is known already, takes that.
const char* MaskOf(Node element, Node known = Node(), const char* knownMask = "")
{
    for (Node p = element; p && p.type() == pugi::node_element; p = p.parent()) {
        if (p == known)
            return knownMask;
        const pugi::xml_attribute attribute = FindAttribute(p, "piiMaskType");
        if (attribute && *attribute.value() != '\0')
            return attribute.value();
    }
    return "";
}

void TextInto(zpString& out, Node text, Node known = Node(), const char* knownMask = "")
{
    const char* content = text.value();
    const char* mask = MaskOf(text.parent(), known, knownMask);
    if (*mask == '\0' && IsAscii(content)) {
        const char* begin = content;
        const char* end = content + std::strlen(content);
        while (begin < end && zpStringBase::IsSpaceChar(*begin))
            ++begin;
        while (end > begin && zpStringBase::IsSpaceChar(end[-1]))
            --end;
        out.Assign(begin, size_t(end - begin));
        return;
    }
    std::string value = IsAscii(content) ? std::string(content) : Cp1252(content);
    if (*mask != '\0')
        value = PrintFormsMaskValue(mask, value);
    out.Assign(value);
    out.TrimLeft();
    out.TrimRight();
}

// Every text the read may take is one Windows-1252 can hold, and the nesting is bounded: refused
// here, before anything is read into an entity. Counts the forms on the way.
void Check(Node element, uint32_t depth, uint32_t& forms)
{
    if (depth > kMaxFormMLDepth)
        Raise("FormML elements nest too deep", __LINE__);
    const char* name = element.name();
    if (!IsAscii(name))
        Cp1252(name);
    else if (std::strcmp(LocalName(name), "form") == 0)
        ++forms;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (IsNamespaceDeclaration(a.name()))
            continue;
        if (!IsAscii(a.name()))
            Cp1252(a.name());
        if (!IsAscii(a.value()))
            Cp1252(a.value());
    }
    for (Node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            Check(child, depth + 1, forms);
        else if (IsKept(child) && !IsAscii(child.value()))
            Cp1252(child.value());
    }
}

} // namespace

PrintFormsFormML::PrintFormsFormML(const std::string& text)
{
    if (text.empty())
        Raise("empty FormML", __LINE__);
    // pugixml never loads or expands outside entities; a document type declaration, which FormML
    // never has, is refused rather than passed over with its entities left unread.
    const pugi::xml_parse_result parsed =
        mDocument.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed)
        Raise("FormML is not well-formed", __LINE__);
    for (Node child = mDocument.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_doctype)
            Raise("FormML is not well-formed: a document type declaration is not read", __LINE__);
    if (XmlNestsTooDeep(mDocument))
        Raise("FormML elements nest too deep", __LINE__);
    if (!GetRoot())
        Raise("FormML without a root element", __LINE__);
    Check(GetRoot(), 1, mForms);
}

Node PrintFormsFormML::FirstChild(Node element) noexcept
{
    Node child = element.first_child();
    while (child && !IsKept(child))
        child = child.next_sibling();
    return child;
}

Node PrintFormsFormML::NextSibling(Node node) noexcept
{
    Node next = node.next_sibling();
    while (next && !IsKept(next))
        next = next.next_sibling();
    return next;
}

bool PrintFormsFormML::IsElement(Node node, const char* name) noexcept
{
    return node && node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), name) == 0;
}

bool PrintFormsFormML::IsText(Node node) noexcept { return node && IsTextNode(node); }

std::string PrintFormsFormML::Attribute(Node element, const char* name)
{
    zpString out;
    AttributeInto(out, element, name);
    return std::string(out.GetText(), out.GetLength());
}

std::string PrintFormsFormML::Text(Node text)
{
    zpString out;
    TextInto(out, text);
    return std::string(out.GetText(), out.GetLength());
}

uint32_t PrintFormsFormML::FormsIn(Node element) noexcept
{
    uint32_t count = IsElement(element, "form") ? 1 : 0;
    for (Node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            count += FormsIn(child);
    return count;
}

namespace {

using Tree = PrintFormsFormML;

// The FormML script reader's walk over pugixml's tree: the same elements, the same order, the same
// reports, without a framework document in between.
class TreeReader : public zuccFormMLScriptReader {
public:
    explicit TreeReader(zuccScriptLogger* log) : zuccFormMLScriptReader(log) {}

    void Read(zpError& rError, zccEntity* entity, const PrintFormsFormML& formML, const PrintFormsFormMLPart* part)
    {
        rError = 0;
        mEntity = entity;
        mPart = part;
        ReadRoot(rError, formML.GetRoot());
        mEntity = nullptr;
        mPart = nullptr;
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
                if (Tree::IsElement(child, "formset"))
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
        if (element.type() != pugi::node_element)
            return;
        zccForm* previous = mCurrentForm;
        AttributeInto(mId, element, "id");
        std::string copy;
        const auto renumbered = mPart != nullptr ? mPart->mCopies.find(element.internal_object())
                                                 : decltype(mPart->mCopies.end()){};
        if (mPart != nullptr && renumbered != mPart->mCopies.end()) {
            copy = std::to_string(renumbered->second);
        } else {
            AttributeInto(mCopy, element, "copy");
            copy.assign(mCopy.GetText(), mCopy.GetLength());
        }
        const std::string address = FormAddress(parentAddress, mId, copy);
        const zpString addressText(address);
        zpError locked(0);
        if (!OpenHeldForm(rError, addressText, previous, locked))
            return;
        zccForm* held = mCurrentForm;
        // The form's mask, found once for all its values' texts.
        const Node outerForm = mForm;
        const char* outerMask = mFormMask;
        mFormMask = MaskOf(element, mForm, mFormMask);
        mForm = element;
        if (!Tree::FirstChild(element))
            ReportFormWithoutChildren(rError, addressText);
        bool sawField = false;
        for (Node child = Tree::FirstChild(element); child && rError.IsOK(); child = Tree::NextSibling(child)) {
            if (Tree::IsElement(child, "field")) {
                sawField = true;
                ReadFieldValue(rError, child);
                if (rError.IsError())
                    ReportErrorOnForm(rError, addressText);
            } else if (Tree::IsElement(child, "form")) {
                ReadForm(rError, child, address + ":");
            } else if (Tree::IsElement(child, "table")) {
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
            if (Tree::IsElement(child, "value") && TakeValue(rError, child, mText, mBits))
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
        TextInto(mRaw, first, mForm, mFormMask);
        GetValueText(rError, mRaw, text);
        if (rError.IsError())
            return false;
        bits = ReadFlagAttribute(rError, node, "source");
        if (rError.IsError()) {
            bits = 0;
            rError = 0;
        }
        const uint32_t rounded = ReadFlagAttribute(rError, node, "rounded");
        if (rError.IsOK())
            bits |= rounded;
        rError = 0;
        const uint32_t status = ReadFlagAttribute(rError, node, "status");
        if (rError.IsError())
            return false;
        bits |= status;
        return true;
    }

    uint32_t ReadFlagAttribute(zpError& rError, Node value, const char* name)
    {
        zpString text;
        AttributeInto(text, value, name);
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
        std::vector<zuccFormMLCell> cells;
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child))
            if (Tree::IsElement(child, "row"))
                ReadRow(rError, child, cells);
        StoreCells(rError, cells);
    }

    void ReadRow(zpError& rError, Node node, std::vector<zuccFormMLCell>& cells)
    {
        zpString key;
        AttributeInto(key, node, "copy");
        if (key.IsEmpty()) {
            ++mRowCounter;
            key = zpString(std::to_string(mRowCounter));
            rError = 0;
        }
        for (Node child = Tree::FirstChild(node); child && rError.IsOK(); child = Tree::NextSibling(child)) {
            if (Tree::IsElement(child, "field")) {
                zuccFormMLCell cell;
                ReadCellField(rError, child, cell);
                cell.mRowKey = key;
                cells.push_back(cell);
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
            if (Tree::IsElement(child, "value") && TakeValue(rError, child, mText, mBits)) {
                cell.mText = mText;
                cell.mNamedBits = mBits;
            }
    }

    // "vkrid" when the element carries one, else "id".
    static void GetInternalID(zpString& out, Node element)
    {
        AttributeInto(out, element, "vkrid");
        if (out.IsEmpty())
            AttributeInto(out, element, "id");
    }

    const PrintFormsFormMLPart* mPart = nullptr;
    uint32_t mRowCounter = 0;
    // The form being read and the mask it and its elements above carry.
    Node mForm;
    const char* mFormMask = "";
    // Kept between values, so that their buffers are reused.
    zpString mId, mCopy, mRaw, mText;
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
