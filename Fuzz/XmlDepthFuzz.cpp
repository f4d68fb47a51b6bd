// Feeds the bytes to each kind of XML reader the system has (Xerces-C's DOM
// through the shared safe parser, libxml2 through its wrapper, pugixml with
// the nesting check). Whatever a reader accepts nests no deeper than the
// shared limit; the rest must end in the readers' own errors, never a crash
// or a deep recursion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <libxml/tree.h>
#include <pugixml.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "Src/RDLM-C/Shared/Xml/RdlmError.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "System/XML/src/XmlDepth.h"
#include "System/XML/src/XmlWrapper.h"

namespace xml = Velanor::Osk::Vmo::XML::xml;

namespace {

// The deepest element below node, counted without recursion (node's children at 1).
template <typename Node, typename First, typename Next, typename IsElement>
size_t Deepest(Node top, First first, Next next, IsElement isElement)
{
    size_t deepest = 0;
    std::vector<Node> up;
    Node node = first(top);
    while (node) {
        if (isElement(node) && up.size() + 1 > deepest)
            deepest = up.size() + 1;
        if (Node child = first(node)) {
            up.push_back(node);
            node = child;
            continue;
        }
        while (node && !next(node)) {
            if (up.empty())
                return deepest;
            node = up.back();
            up.pop_back();
        }
        node = node ? next(node) : node;
    }
    return deepest;
}

void Check(bool held)
{
    if (!held)
        std::abort();
}

xml::init gLibxml;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    static const bool started = (rdlm::InitializeXercesPlatform(), true);
    (void)started;
    try {
        rdlm::XMLDOMParserWrapper parser(false);
        parser.ParseBuffer(text, true);
        xercesc::DOMDocument* document = nullptr;
        if (parser.GetDocument(document) && document != nullptr)
            Check(Deepest<xercesc::DOMNode*>(
                      document, [](xercesc::DOMNode* n) { return n->getFirstChild(); },
                      [](xercesc::DOMNode* n) { return n->getNextSibling(); },
                      [](xercesc::DOMNode* n) { return n->getNodeType() == xercesc::DOMNode::ELEMENT_NODE; }) <=
                  kXmlDepthLimit);
    } catch (const rdlm::ExceptionBase&) {
    }

    if (size > 0) {
        try {
            xml::tree_parser parsed(text.data(), text.size());
            xmlNodePtr root = parsed.get_document().get_root_node();
            if (root != nullptr)
                Check(1 + Deepest<xmlNodePtr>(
                              root, [](xmlNodePtr n) { return n->children; }, [](xmlNodePtr n) { return n->next; },
                              [](xmlNodePtr n) { return n->type == XML_ELEMENT_NODE; }) <=
                      kXmlDepthLimit);
        } catch (const std::exception&) {
        }
    }

    pugi::xml_document document;
    if (document.load_buffer(text.data(), text.size()))
        Check(XmlNestsTooDeep(document) ==
              (Deepest<pugi::xml_node>(
                   document, [](pugi::xml_node n) { return n.first_child(); },
                   [](pugi::xml_node n) { return n.next_sibling(); },
                   [](pugi::xml_node n) { return n.type() == pugi::node_element; }) > kXmlDepthLimit));
    return 0;
}
