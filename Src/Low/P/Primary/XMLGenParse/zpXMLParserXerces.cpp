// The whole of zpXMLParserXerces: text parsed and converted into the framework's tree.

#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <exception>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Reads an input object to its end, parses the text with the Xerces wrapper and copies the DOM
// into a document the caller owns. Parse gathers the text under a size cap, holds the platform,
// parses, turns a caught exception into an error and then lets ConvertTree copy what lies below
// the root element. A unique pointer in Parse owns the growing tree, so an early return frees it,
// while ConvertTree works on borrowed pointers. Nodes outside the root element, such as a leading
// comment, are not copied.
static const char kThisFile[] = "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces";

namespace {

constexpr uint32_t kLineWrapperError = 121;

zpString Local(const XMLCh* text)
{
    return zpString(rdlm::XmlToLocal(text));
}

// Copies the DOM subtree below source into target, depth first, with an
// explicit stack (documents can nest deeper than the machine stack).
zpError ConvertTree(const xercesc::DOMElement* source, zpXMLDOMElement* target)
{
    struct Step {
        const xercesc::DOMNode* from;
        zpXMLDOMElement* into;
        uint32_t depth;
    };
    std::vector<Step> stack{{source, target, 0}};
    while (!stack.empty()) {
        // A copy, not a reference: the entry is popped at once and the stack grows again further
        // down.
        const Step step = stack.back();
        stack.pop_back();
        zpError error(0);
        if (const xercesc::DOMNamedNodeMap* attributes = step.from->getAttributes()) {
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
                const xercesc::DOMNode* a = attributes->item(i);
                auto* attribute = new (std::nothrow) zpXMLDOMAttribute(Local(a->getNodeName()), Local(a->getNodeValue()));
                if (attribute == nullptr)
                    return zpError(3);
                step.into->AddAttribute(error, attribute);
                if (error.IsError()) {
                    // An attribute that was not taken still belongs to this function, so it is
                    // freed here; once added, it belongs to the element.
                    delete attribute;
                    return error;
                }
            }
        }
        // Children in order; elements are queued so that their own subtrees
        // follow (reversed, so the stack pops them in document order).
        std::vector<Step> elements;
        for (const xercesc::DOMNode* child = step.from->getFirstChild(); child != nullptr;
             child = child->getNextSibling()) {
            zpXMLDOMNode* node = nullptr;
            switch (child->getNodeType()) {
            case xercesc::DOMNode::ELEMENT_NODE: {
                // The root has depth 0, so an element at depth kMaxDepth is still taken and its
                // child element is refused.
                if (step.depth + 1 > zpXMLParserXerces::kMaxDepth) {
                    zpError deep(6);
                    deep.AddContext(zpCStringContext(kThisFile, __LINE__, "elements nested too deep"));
                    return deep;
                }
                auto* element = new (std::nothrow) zpXMLDOMElement(Local(child->getNodeName()));
                if (element == nullptr)
                    return zpError(3);
                // Only queued here; the element is attached to its parent below, and its
                // attributes and children are filled in when its step is popped.
                elements.push_back({child, element, step.depth + 1});
                node = element;
                break;
            }
            case xercesc::DOMNode::TEXT_NODE: {
                zpString text = Local(child->getNodeValue());
                text.TrimLeft();
                text.TrimRight();
                // Drops the line breaks and blanks that merely indent the markup; continue goes
                // straight to the next sibling, past the null check that stands for a failed
                // allocation.
                if (text.IsEmpty())
                    continue;
                node = new (std::nothrow) zpXMLDOMText(text);
                break;
            }
            case xercesc::DOMNode::COMMENT_NODE:
                node = new (std::nothrow) zpXMLDOMComment(Local(child->getNodeValue()));
                break;
            case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
                node = new (std::nothrow)
                    zpXMLDOMProcInstruction(Local(child->getNodeName()), Local(child->getNodeValue()));
                break;
            default: {
                zpError unhandled(6);
                unhandled.AddContext(zpCStringContext(kThisFile, __LINE__, "XML node type not handled"));
                return unhandled;
            }
            }
            if (node == nullptr)
                return zpError(3);
            step.into->AddChild(error, node);
            if (error.IsError()) {
                // Deleting the node leaves its pointer in the elements list if it was an element,
                // so the function has to return without using that list.
                delete node;
                return error;
            }
        }
        // For children b and c, c is pushed first and b popped first. Both are already attached in
        // order, so this decides only when their contents are filled in.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            stack.push_back(*it);
    }
    return zpError(0);
}

// Holds the XML platform for the length of a parse, so that a parse without
// an initialised platform does not touch freed library state.
class PlatformHold {
public:
    PlatformHold() { rdlm::InitializeXercesPlatform(); }
    ~PlatformHold() { rdlm::TerminateXercesPlatform(); }
};

} // namespace

zpXMLParserBase::~zpXMLParserBase() = default;

zpXMLParserXerces::zpXMLParserXerces(uint8_t initialisePlatform) : mInitialisedPlatform(initialisePlatform)
{
    // The flag is kept so that the destructor terminates the platform exactly when this
    // constructor initialised it.
    if (mInitialisedPlatform)
        rdlm::InitializeXercesPlatform();
}

zpXMLParserXerces::~zpXMLParserXerces()
{
    if (mInitialisedPlatform)
        rdlm::TerminateXercesPlatform();
}

zpXMLDOMDocument* zpXMLParserXerces::Parse(zpError& rError, uint8_t validate, zpXMLDOMInputBase& input)
{
    rError = 0;
    std::string text;
    // An input already at its end gives an empty text, which goes on to the parser like any other.
    while (!input.AtEnd()) {
        zpError error(0);
        zpString line;
        input.ReadLine(error, line);
        if (error.IsError()) {
            rError = error;
            return nullptr;
        }
        // Outside XML is capped before it is parsed.
        if (line.GetLength() > rdlm::kXmlDocumentSizeLimit - text.size()) {
            // The text never grows past the limit, so the subtraction cannot wrap. If the limit
            // were 100 and 60 bytes were held, a line of 40 would fit and one of 41 would be
            // refused.
            rError = 7000;
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, rdlm::kXmlTooLargeText));
            return nullptr;
        }
        try {
            text.append(line.GetText(), line.GetLength());
        } catch (const std::bad_alloc&) {
            rError = 3;
            return nullptr;
        }
    }

    // Declared before the wrapper and the failure, so it is destroyed after them: the platform
    // must outlive the parser objects that use it.
    PlatformHold platform;
    std::unique_ptr<rdlm::XMLDOMParserWrapper> wrapper;
    std::unique_ptr<rdlm::ExceptionBase> failure;
    // Both start as null, so when parsing throws and no failure object can be made, the null check
    // further down still ends in an error.
    xercesc::DOMDocument* dom = nullptr;
    xercesc::DOMElement* root = nullptr;
    try {
        wrapper.reset(new rdlm::XMLDOMParserWrapper(validate != 0));
        wrapper->ParseBuffer(text, true);
        wrapper->GetDocument(dom);
        wrapper->GetDocumentElement(root);
    } catch (const rdlm::ExceptionBase& e) {
        // The caught exception is gone after its handler, so a clone is kept for the reporting
        // below.
        failure.reset(e.Clone());
        if (failure)
            failure->AddContext(rdlm::ErrorContextBase(kThisFile, kLineWrapperError));
    } catch (const std::exception& e) {
        failure.reset(new (std::nothrow) rdlm::StdException(e, kThisFile, kLineWrapperError));
    } catch (...) {
        failure.reset(new (std::nothrow) rdlm::ExceptionBase(10, kThisFile, kLineWrapperError));
    }
    // The wrapper's own code becomes the error code, and its whole printed chain the context,
    // under the file and line the failure names.
    if (failure != nullptr) {
        rError = static_cast<Error_t_t>(failure->GetCode());
        std::ostringstream printed;
        failure->PrintAll(printed, "\n");
        rError.AddContext(zpCStringContext(failure->GetSourceFile(), failure->GetLine(), printed.str().c_str()));
        return nullptr;
    }
    if (dom == nullptr || root == nullptr) {
        rError = 7000;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "XML document without root element"));
        return nullptr;
    }

    std::unique_ptr<zpXMLDOMElement> tree(new (std::nothrow) zpXMLDOMElement(Local(root->getTagName())));
    if (tree == nullptr) {
        rError = 3;
        return nullptr;
    }
    // Needs the wrapper still alive, as the copy reads the parsed DOM through raw pointers.
    zpError converted = ConvertTree(root, tree.get());
    if (converted.IsError()) {
        rError = converted;
        return nullptr;
    }
    zpXMLDOMDocument* document = nullptr;
    const XMLCh* version = dom->getXmlVersion();
    if (version != nullptr && *version != 0)
        document = new (std::nothrow)
            zpXMLDOMDocument(Local(version), Local(dom->getXmlEncoding()), dom->getXmlStandalone() ? 1 : 0);
    else
        document = new (std::nothrow) zpXMLDOMDocument();
    if (document == nullptr) {
        rError = 3;
        return nullptr;
    }
    // From here the document holds the tree. It is released only now, after the last early return,
    // so that a failed allocation of the document still frees it.
    document->SetRoot(tree.release());
    return document;
}
