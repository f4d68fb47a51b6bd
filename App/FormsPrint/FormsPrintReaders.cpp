#include "App/FormsPrint/FormsPrintReaders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <libxml/tree.h>
#include <pugixml.hpp>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "System/XML/src/XmlWrapper.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/XML/src/XmlDepth.h"

using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

Velanor::Osk::Vmo::XML::xml::init gXmlInit;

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

const char* Chars(const xmlChar* utf8) { return reinterpret_cast<const char*>(utf8 ? utf8 : BAD_CAST ""); }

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

// Plain ASCII, nearly every name and value, is taken as it is, without a copy on the way.
zpString Local(const xmlChar* utf8)
{
    const char* text = Chars(utf8);
    zpString out;
    if (IsAscii(text))
        out.Assign(text);
    else
        out.Assign(Cp1252(text));
    return out;
}

bool IsBlank(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

void Copy(zpXMLDOMElement& into, xmlNodePtr from, uint32_t depth, const std::string& mask)
{
    if (depth > kMaxFormMLDepth)
        Raise("FormML elements nest too deep", __LINE__);
    zpError error(0);
    std::string elementMask;
    for (xmlAttrPtr a = from->properties; a != nullptr; a = a->next) {
        // Freed also when the text cannot be read.
        struct XmlFree {
            void operator()(xmlChar* p) const { xmlFree(p); }
        };
        // An attribute's value is nearly always one text: read in place, not joined into a copy.
        const bool single = a->children == nullptr ||
                            (a->children->next == nullptr && a->children->type == XML_TEXT_NODE);
        std::unique_ptr<xmlChar, XmlFree> joined(single ? nullptr
                                                        : xmlNodeListGetString(from->doc, a->children, 1));
        const xmlChar* value = single ? (a->children ? a->children->content : nullptr) : joined.get();
        if (std::strcmp(Chars(a->name), "piiMaskType") == 0)
            elementMask = Chars(value);
        auto* attribute = new zpXMLDOMAttribute(Local(a->name), Local(value));
        into.AddAttribute(error, attribute);
        if (error.IsError()) {
            delete attribute;
            Raise("FormML attribute could not be kept", __LINE__);
        }
    }
    const std::string& ownMask = elementMask.empty() ? mask : elementMask;
    for (xmlNodePtr child = from->children; child != nullptr; child = child->next) {
        zpXMLDOMNode* node = nullptr;
        std::unique_ptr<zpXMLDOMElement> element;
        if (child->type == XML_ELEMENT_NODE) {
            element = std::make_unique<zpXMLDOMElement>(Local(child->name));
            Copy(*element, child, depth + 1, ownMask);
            node = element.get();
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // The indentation between elements is most text nodes: dropped before anything is made of it.
            const char* content = Chars(child->content);
            if (IsBlank(content))
                continue;
            zpString value;
            if (ownMask.empty() && IsAscii(content)) {
                value.Assign(content);
            } else {
                std::string text = IsAscii(content) ? std::string(content) : Cp1252(content);
                if (!ownMask.empty())
                    text = PrintFormsMaskValue(ownMask, text);
                value.Assign(text.c_str());
            }
            value.TrimLeft();
            value.TrimRight();
            if (value.IsEmpty())
                continue;
            node = new zpXMLDOMText(value);
        } else {
            continue;
        }
        into.AddChild(error, node);
        if (error.IsError()) {
            if (!element)
                delete node;
            Raise("FormML node could not be kept", __LINE__);
        }
        element.release();
    }
}

struct XmlDocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

} // namespace

std::unique_ptr<zpXMLDOMDocument> PrintFormsReadFormML(const std::string& text)
{
    if (text.empty())
        Raise("empty FormML", __LINE__);
    std::unique_ptr<xmlDoc, XmlDocFree> parsed;
    try {
        parsed.reset(Velanor::Osk::Vmo::XML::xml::ParseSafely(text.data(), text.size()));
    } catch (const std::exception&) {
        Raise("FormML is not well-formed", __LINE__);
    }
    if (!parsed)
        Raise("FormML is not well-formed", __LINE__);
    xmlNodePtr root = xmlDocGetRootElement(parsed.get());
    if (root == nullptr)
        Raise("FormML without a root element", __LINE__);
    auto document = std::make_unique<zpXMLDOMDocument>();
    auto element = std::make_unique<zpXMLDOMElement>(Local(root->name));
    Copy(*element, root, 1, std::string());
    document->SetRoot(element.release());
    return document;
}
