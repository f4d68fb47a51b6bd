// A thin RAII layer over libxml2: a start-up guard, a document, a node copy
// and a tree parser, with the behaviours the XML wrappers rely on.
//
// Everything that may come from outside is parsed with per-call options: no
// external entities (the parser's entity resolver answers nothing and
// external declarations are never expanded), no external DTD, no network,
// whitespace-only text dropped, internal entities replaced by their text.
// No global setting of libxml2 is changed, so a host process that uses the
// library itself keeps its own defaults; messages reach callers only through
// the parser's own handlers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <new>
#include <string>

#include <libxml/tree.h>

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace xml {

// One per source file that uses the layer, made during static initialisation;
// the first starts libxml2, the last cleans it up.
class init {
public:
    init();
    ~init();
    init(const init&) = delete;
    init& operator=(const init&) = delete;
};

// The parser could not be created: always so for an empty text.
class parse_alloc_error : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

class node;

class document {
public:
    // Version "1.0", no encoding, an empty root element "blank".
    document();
    // Takes over doc (not null).
    explicit document(xmlDocPtr doc);
    // A deep copy; a copy without a root element gains "blank" after its
    // other top-level nodes.
    document(const document& other);
    document& operator=(const document& other);
    ~document();

    xmlDocPtr get_doc_data() const noexcept { return fDoc; }
    // The caller owns the document afterwards; this object becomes unusable.
    xmlDocPtr release_doc_data() noexcept;

    // Sets both the encoding kept here for saving and the document's own field.
    void set_encoding(const char* encoding);
    const std::string& get_encoding() const noexcept { return fEncoding; }

    // Null when the document has no root element.
    xmlNodePtr get_root_node() const noexcept;
    // Copies the node in as the root element and frees the old one.
    void set_root_node(const node& root);

    // Formatted, without indentation, in the encoding kept here (the
    // document's own when none). out is assigned only when bytes came out.
    void save_to_string(std::string& out) const;

private:
    xmlDocPtr fDoc = nullptr;
    std::string fEncoding;
};

// An element copied recursively, belonging to no document.
class node {
public:
    // Copies source (not null) with its attributes, namespaces and descendants.
    explicit node(xmlNodePtr source);
    node(const node& other);
    node& operator=(const node& other);
    ~node();

    xmlNodePtr get_node_data() const noexcept { return fNode; }

    // Appends a copy of child; the copy is made before anything is linked,
    // so a node may be appended to itself.
    void push_back(const node& child);

private:
    xmlNodePtr fNode = nullptr;
};

// Parses a whole text from memory with the safe options; owns the document.
class tree_parser {
public:
    // Throws std::runtime_error with the parser's message (or "unknown XML
    // parsing error"), or parse_alloc_error when no parser can be made.
    tree_parser(const char* data, size_t size, bool allowExceptions = true);
    tree_parser(const tree_parser&) = delete;
    tree_parser& operator=(const tree_parser&) = delete;

    document& get_document() noexcept { return fDocument; }

private:
    document fDocument;
};

// The parse of tree_parser: a new document owned by the caller.
xmlDocPtr ParseSafely(const char* data, size_t size);

// The XML declaration, a line break, the element and a line break, from a
// temporary document with version "1.0" and no encoding; without children
// the element keeps its attributes.
std::string WriteElement(xmlNodePtr element, bool withChildren);

// A library message as text, one trailing line break removed; false when it
// is longer than 511 characters (such messages are not recorded).
bool FormatLibraryMessage(std::string& out, const char* format, va_list args);

// Saves a document formatted, without indentation, whatever the host's setting.
bool SaveFormatted(xmlDocPtr doc, const char* encoding, std::string& out);

}}}}} // namespace Velanor::Osk::Vmo::XML::xml
