#include "System/XML/src/XmlWrapper.h"

#include "System/XML/src/XmlDepth.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace xml {

namespace {

// Zero before any dynamic initialisation, so guards of any file may count.
int gInitCount = 0;

const xmlChar kBlank[] = "blank";

// The library's messages go nowhere; a parse reports through its own handler.
void NoMessage(void*, const char*, ...) {}

// What the error handler saw during one parse.
struct ParseErrors {
    xmlParserCtxtPtr outer = nullptr;
    bool failed = false;
    bool warned = false;
    std::string message;
};

// Longer messages are not recorded; one trailing line break is removed.
bool RecordableMessage(std::string& out, const char* text, size_t length)
{
    constexpr size_t kMaxMessage = 511;
    if (length > kMaxMessage)
        return false;
    out.assign(text, length);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return true;
}

// Structured, so that a handler the host installed for libxml2 neither
// takes our messages nor sees them.
void OnParseMessage(void* context, xmlErrorPtr error)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* errors = parser != nullptr ? static_cast<ParseErrors*>(parser->_private) : nullptr;
    if (errors == nullptr || error == nullptr)
        return;
    if (error->level == XML_ERR_WARNING) {
        errors->warned = true;
        return;
    }
    errors->failed = true;
    std::string text;
    if (error->message != nullptr && RecordableMessage(text, error->message, std::strlen(error->message)) &&
        errors->message.empty())
        errors->message = std::move(text);
    // Entity content is parsed by contexts of its own, whose error code tells
    // the outer parse to halt (an expansion loop); stopping them would replace it.
    if (parser == errors->outer)
        xmlStopParser(parser);
}

bool IsExternal(xmlEntityPtr entity)
{
    return entity != nullptr &&
           (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
            entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY ||
            entity->etype == XML_EXTERNAL_PARAMETER_ENTITY);
}

// An external entity is treated as undeclared, so that its reference is an
// error; SAX2's own lookup would fetch it to expand it.
xmlEntityPtr SafeGetEntity(void* context, const xmlChar* name)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (IsExternal(xmlGetDocEntity(parser->myDoc, name)))
        return nullptr;
    return xmlSAX2GetEntity(context, name);
}

// External entities are not even declared, so a reference to one is an
// undeclared entity; the parser would otherwise load them to expand them.
void SafeEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                           const xmlChar* systemId, xmlChar* content)
{
    if (type == XML_EXTERNAL_GENERAL_PARSED_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY)
        return;
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

xmlEntityPtr SafeGetParameterEntity(void* context, const xmlChar* name)
{
    xmlEntityPtr entity = xmlSAX2GetParameterEntity(context, name);
    return IsExternal(entity) ? nullptr : entity;
}

// The entity loader of our parses answers nothing.
xmlParserInputPtr NoEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void NoExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

// Stops the parse at the first element nested past the shared limit: one comparison an element.
void DepthCheckedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                              int namespaceCount, const xmlChar** namespaces, int attributeCount,
                              int defaultedCount, const xmlChar** attributes)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (parser->nodeNr >= 0 && static_cast<size_t>(parser->nodeNr) >= kXmlDepthLimit) {
        if (auto* errors = static_cast<ParseErrors*>(parser->_private)) {
            errors->failed = true;
            errors->message = kXmlTooDeepText;
        }
        xmlStopParser(parser);
        return;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
}

constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NOBLANKS | XML_PARSE_NONET;

// Formatted output follows the thread's indentation switch; ours is always off.
class NoIndentation {
public:
    NoIndentation() : fSaved(xmlIndentTreeOutput) { xmlIndentTreeOutput = 0; }
    ~NoIndentation() { xmlIndentTreeOutput = fSaved; }
    NoIndentation(const NoIndentation&) = delete;
    NoIndentation& operator=(const NoIndentation&) = delete;

private:
    int fSaved;
};

xmlDocPtr CopyDocument(xmlDocPtr source)
{
    xmlDocPtr copy = xmlCopyDoc(source, 1);
    if (copy == nullptr)
        throw std::bad_alloc();
    if (xmlDocGetRootElement(copy) == nullptr) {
        xmlNodePtr blank = xmlNewDocNode(copy, nullptr, kBlank, nullptr);
        if (blank == nullptr || xmlAddChild(reinterpret_cast<xmlNodePtr>(copy), blank) == nullptr) {
            xmlFreeNode(blank);
            xmlFreeDoc(copy);
            throw std::bad_alloc();
        }
    }
    return copy;
}

} // namespace

bool FormatLibraryMessage(std::string& out, const char* format, va_list args)
{
    char buffer[512];
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        return false;
    return RecordableMessage(out, buffer, static_cast<size_t>(length));
}

// ---- init ---------------------------------------------------------------------------

init::init()
{
    if (gInitCount++ == 0) {
        // The process's start-up values, whatever the library's own defaults: formatted
        // output is not indented, blank text between elements is dropped, nothing is
        // validated, no message is printed. Entities and outside DTD subsets stay off: no
        // reader loads anything from outside the text it is given.
        xmlThrDefIndentTreeOutput(0);
        xmlIndentTreeOutput = 0;
        xmlThrDefKeepBlanksDefaultValue(0);
        xmlKeepBlanksDefaultValue = 0;
        xmlThrDefDoValidityCheckingDefaultValue(0);
        xmlDoValidityCheckingDefaultValue = 0;
        xmlThrDefSetGenericErrorFunc(nullptr, NoMessage);
        xmlSetGenericErrorFunc(nullptr, NoMessage);
        xmlInitParser();
    }
}

init::~init()
{
    if (--gInitCount == 0)
        xmlCleanupParser();
}

namespace {
const init kInit;
}

// ---- document -----------------------------------------------------------------------

document::document()
{
    fDoc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (fDoc == nullptr)
        throw std::bad_alloc();
    xmlNodePtr blank = xmlNewDocNode(fDoc, nullptr, kBlank, nullptr);
    if (blank == nullptr) {
        xmlFreeDoc(fDoc);
        throw std::bad_alloc();
    }
    xmlDocSetRootElement(fDoc, blank);
}

document::document(xmlDocPtr doc) : fDoc(doc)
{
    if (fDoc == nullptr)
        throw std::bad_alloc();
}

document::document(const document& other) : fDoc(CopyDocument(other.fDoc)), fEncoding(other.fEncoding) {}

document& document::operator=(const document& other)
{
    if (this != &other) {
        xmlDocPtr copy = CopyDocument(other.fDoc);
        xmlFreeDoc(fDoc);
        fDoc = copy;
        fEncoding = other.fEncoding;
    }
    return *this;
}

document::~document() { xmlFreeDoc(fDoc); }

xmlDocPtr document::release_doc_data() noexcept
{
    xmlDocPtr doc = fDoc;
    fDoc = nullptr;
    return doc;
}

void document::set_encoding(const char* encoding)
{
    fEncoding = encoding != nullptr ? encoding : "";
    if (fDoc->encoding != nullptr)
        xmlFree(const_cast<xmlChar*>(fDoc->encoding));
    fDoc->encoding = encoding != nullptr ? xmlStrdup(reinterpret_cast<const xmlChar*>(encoding)) : nullptr;
}

xmlNodePtr document::get_root_node() const noexcept { return xmlDocGetRootElement(fDoc); }

void document::set_root_node(const node& root)
{
    xmlNodePtr copy = xmlDocCopyNode(root.get_node_data(), fDoc, 1);
    if (copy == nullptr)
        throw std::bad_alloc();
    xmlNodePtr old = xmlDocSetRootElement(fDoc, copy);
    if (old != nullptr)
        xmlFreeNode(old);
}

void document::save_to_string(std::string& out) const
{
    SaveFormatted(fDoc, fEncoding.empty() ? nullptr : fEncoding.c_str(), out);
}

bool SaveFormatted(xmlDocPtr doc, const char* encoding, std::string& out)
{
    xmlChar* bytes = nullptr;
    int size = 0;
    {
        NoIndentation noIndentation;
        xmlDocDumpFormatMemoryEnc(doc, &bytes, &size, encoding, 1);
    }
    bool any = bytes != nullptr && size > 0;
    if (any)
        out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    xmlFree(bytes);
    return any;
}

// ---- node ---------------------------------------------------------------------------

node::node(xmlNodePtr source) : fNode(xmlCopyNode(source, 1))
{
    if (fNode == nullptr)
        throw std::bad_alloc();
}

node::node(const node& other) : node(other.fNode) {}

node& node::operator=(const node& other)
{
    if (this != &other) {
        xmlNodePtr copy = xmlCopyNode(other.fNode, 1);
        if (copy == nullptr)
            throw std::bad_alloc();
        xmlFreeNode(fNode);
        fNode = copy;
    }
    return *this;
}

node::~node() { xmlFreeNode(fNode); }

void node::push_back(const node& child)
{
    xmlNodePtr copy = xmlCopyNode(child.fNode, 1);
    if (copy == nullptr)
        throw std::bad_alloc();
    if (xmlAddChild(fNode, copy) == nullptr) {
        xmlFreeNode(copy);
        throw std::runtime_error("failed to insert xml::node; xmlAddChild failed");
    }
}

// ---- tree_parser --------------------------------------------------------------------

xmlDocPtr ParseSafely(const char* data, size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX))
        throw parse_alloc_error();
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data, static_cast<int>(size));
    if (parser == nullptr)
        throw parse_alloc_error();

    ParseErrors errors;
    errors.outer = parser;
    xmlCtxtUseOptions(parser, kParseOptions);
    parser->_private = &errors;
    xmlSAXHandlerPtr sax = parser->sax;
    sax->serror = OnParseMessage;
    sax->entityDecl = SafeEntityDeclaration;
    sax->getEntity = SafeGetEntity;
    sax->getParameterEntity = SafeGetParameterEntity;
    sax->resolveEntity = NoEntity;
    sax->externalSubset = NoExternalSubset;
    sax->startElementNs = DepthCheckedStartElement;
    parser->vctxt.error = nullptr;
    parser->vctxt.warning = nullptr;

    int status = xmlParseDocument(parser);
    xmlDocPtr doc = parser->myDoc;
    parser->myDoc = nullptr;
    bool wellFormed = parser->wellFormed != 0;
    parser->_private = nullptr;
    xmlFreeParserCtxt(parser);

    if (status != 0 || !wellFormed || errors.failed || doc == nullptr) {
        xmlFreeDoc(doc);
        throw std::runtime_error(errors.message.empty() ? "unknown XML parsing error" : errors.message);
    }
    return doc;
}

tree_parser::tree_parser(const char* data, size_t size, bool) : fDocument(ParseSafely(data, size)) {}

// ---- writing one element ------------------------------------------------------------

std::string WriteElement(xmlNodePtr element, bool withChildren)
{
    xmlDocPtr temporary = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (temporary == nullptr)
        throw std::bad_alloc();
    // 2 copies the attributes and namespace declarations but not the children.
    xmlNodePtr copy = xmlDocCopyNode(element, temporary, withChildren ? 1 : 2);
    if (copy == nullptr) {
        xmlFreeDoc(temporary);
        throw std::bad_alloc();
    }
    xmlDocSetRootElement(temporary, copy);
    std::string text;
    SaveFormatted(temporary, nullptr, text);
    xmlFreeDoc(temporary);
    return text;
}

}}}}} // namespace Velanor::Osk::Vmo::XML::xml
