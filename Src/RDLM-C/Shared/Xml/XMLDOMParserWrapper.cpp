// XMLDOMParserWrapper and its error handler: one error for every parse failure, and the platform's start.

#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"
#include "Src/RDLM-C/Shared/Xml/omInputSource.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdlib>
#include <exception>
#include <string>

namespace rdlm {

// Parses XML through one shared routine and reads the resulting DOM. ParseBuffer and ParseStream
// each wrap their input in a step and hand it to Parse, which installs a new error handler, runs
// the step and turns each failure it catches into a call of Raise. The failed flag and the
// document pointer set there decide what GetDocument and GetDocumentElement answer afterwards. The
// static helpers need no parser state and work on nodes of a document that is still alive, so they
// must be used before the next parse or the wrapper's end.
static const char kThisFile[] = "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper";

namespace {

// System id for a text in memory and for a stream that comes without a name.
const XMLCh kMemoryBufferId[] = u"DOMXMLMemoryBuffer";

// Where each failure is reported; a stream parse reports 70 lines further on.
constexpr uint32_t kLineXmlException = 103;
constexpr uint32_t kLineDomException = 117;
constexpr uint32_t kLineParseException = 126;
constexpr uint32_t kLineUnexpected = 130;
constexpr uint32_t kLineHandlerErrors = 135;
// Added to the five parse lines above: a parse exception is reported at 126 for a buffer or file
// and at 126 + 70 = 196 for a stream.
constexpr uint32_t kStreamLineOffset = 70;
// The two getters use their lines without the offset, whichever way the document was parsed.
constexpr uint32_t kLineGetDocument = 573;
constexpr uint32_t kLineGetDocumentElement = 590;

// Puts the same file and line into the exception and into its context; only the context carries
// the readable text.
[[noreturn]] void Raise(uint32_t line, const std::string& text)
{
    ExceptionBase error(kXmlParseError, kThisFile, line);
    error.AddContext(CStringContext(kThisFile, line, text.c_str()));
    throw error;
}

// The leading blank and the closing semicolon let error() append report after report without a
// separator of its own.
std::string FormatReport(const xercesc::SAXParseException& e)
{
    return " (L:" + std::to_string(e.getLineNumber()) + ",C:" + std::to_string(e.getColumnNumber()) +
           ") = \"" + XmlReportText(e.getMessage()) + "\";";
}

// Searches the whole subtree below the element, not just its direct children, and does not
// consider the element itself. Null arguments and no match both give null.
xercesc::DOMNode* FirstDescendant(const xercesc::DOMElement* element, const char* tagName)
{
    if (element == nullptr || tagName == nullptr)
        return nullptr;
    const std::u16string tag = LocalToXml(std::string(tagName));
    xercesc::DOMNodeList* list = element->getElementsByTagName(tag.c_str());
    if (list == nullptr || list->getLength() == 0)
        return nullptr;
    return list->item(0);
}

} // namespace

// ---- platform ----

void InitializeXercesPlatform()
{
    // Has to run before the first wrapper is built, because the constructor passes on
    // fgMemoryManager, which Initialize sets up.
    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException&) {
    }
}

// Parsers and their documents must be gone by now, since their memory comes from the platform's
// memory manager.
void TerminateXercesPlatform()
{
    try {
        xercesc::XMLPlatformUtils::Terminate();
    } catch (const xercesc::XMLException&) {
    }
}

// ---- error handler ----

DOMParserErrorHandler::~DOMParserErrorHandler() = default;

// Warnings are dropped: they neither fail the parse nor appear in the error text.
void DOMParserErrorHandler::warning(const xercesc::SAXParseException&)
{
}

// Returns normally so that the parser goes on; one failed parse can therefore list several
// validation errors.
void DOMParserErrorHandler::error(const xercesc::SAXParseException& exception)
{
    mHasErrors = true;
    mText += FormatReport(exception);
}

void DOMParserErrorHandler::fatalError(const xercesc::SAXParseException& exception)
{
    // Recorded like any other error, then thrown to end the parse. Parse catches it as a
    // SAXParseException and reports the message of that exception, not the collected text.
    error(exception);
    throw xercesc::SAXParseException(exception);
}

void DOMParserErrorHandler::resetErrors()
{
    mHasErrors = false;
}

std::string DOMParserErrorHandler::GetErrorText() const
{
    return "Parsing Errors: " + mText;
}

// ---- stream ----

omInputStream::omInputStream(std::istream& stream) : mStream(stream)
{
    // A stream that can't tell its position answers -1, and counting then starts at 0. With a
    // start of 10 and 5 bytes delivered, curPos gives 15.
    const std::streampos at = mStream.tellg();
    if (at != std::streampos(-1))
        mStart = static_cast<XMLFilePos>(at);
}

omInputStream::~omInputStream() = default;

// The stream's read position.
XMLFilePos omInputStream::curPos() const
{
    return mStart + mPos;
}

XMLSize_t omInputStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead)
{
    // read() rather than readsome(): a stream whose buffer is still empty
    // would deliver nothing through readsome and end the document at once.
    if (maxToRead == 0 || !mStream.good())
        return 0;
    mStream.read(reinterpret_cast<char*>(toFill), static_cast<std::streamsize>(maxToRead));
    // A read that hits the end sets the stream's fail state but may still have delivered bytes, so
    // the count decides and not the state. If 100 bytes are asked for and 30 are left, this call
    // returns 30 and the next one returns 0 at the good() test.
    const std::streamsize got = mStream.gcount();
    if (got <= 0)
        return 0;
    mPos += static_cast<XMLFilePos>(got);
    return static_cast<XMLSize_t>(got);
}

const XMLCh* omInputStream::getContentType() const
{
    return nullptr;
}

// ---- wrapper ----

XMLDOMParserWrapper::XMLDOMParserWrapper(bool validate)
    : mParser(new SafeDOMParser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, nullptr))
{
    // Val_Auto validates only when the document brings a grammar; a document without one is merely
    // checked for being well formed.
    if (validate) {
        mParser->setValidationScheme(xercesc::XercesDOMParser::Val_Auto);
        mParser->setDoNamespaces(true);
        mParser->setDoSchema(true);
        mParser->setValidationSchemaFullChecking(true);
    } else {
        mParser->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    }
    // Comes after the validation settings so that its own settings, such as not loading schemas,
    // have the last word. The parser keeps pointers into mSafety, which is declared before mParser
    // and so is destroyed after it.
    ApplyXmlSafety(*mParser, mSafety);
}

// Members are destroyed in reverse order of declaration, which would take mHandler before mParser;
// the explicit reset turns that round.
XMLDOMParserWrapper::~XMLDOMParserWrapper()
{
    mParser.reset();  // the documents go with it, before the handler they point to
}

// Runs one parse from a clean state. The step builds the input source and calls the parser inside
// the try block, so failures while opening or converting the input are reported the same way as
// syntax errors.
template <typename ParseStep>
void XMLDOMParserWrapper::Parse(ParseStep step, uint32_t offset)
{
    // Assume failure until the last line: each Raise below leaves the flag set, and the getters
    // then throw instead of handing out a partial document.
    mParseFailed = 1;
    mDocument = nullptr;
    // A new handler for each parse, because resetErrors keeps the text and old reports would
    // otherwise show up again. The parser is pointed at the new handler before the move into
    // mHandler deletes the previous one.
    std::unique_ptr<DOMParserErrorHandler> handler(new DOMParserErrorHandler());
    mParser->setErrorHandler(handler.get());
    mHandler = std::move(handler);
    // Frees the documents of earlier parses; node pointers a caller still holds from them are
    // invalid from here on.
    mParser->resetDocumentPool();
    // CappedStream delivers nothing while this flag is set, so a leftover from an oversized
    // document would make the next one look empty.
    mSafety.tooLarge = false;

    try {
        step();
        mDocument = mParser->getDocument();
    } catch (const XmlRefused& e) {
        Raise(kLineParseException + offset, e.what());
    } catch (const xercesc::XMLException& e) {
        Raise(kLineXmlException + offset, XmlReportText(e.getMessage()));
    } catch (const xercesc::DOMException& e) {
        // The load is limited to 2047 characters, which leaves the last element of the zeroed
        // array as terminator.
        XMLCh message[2048] = {0};
        xercesc::DOMImplementation::loadDOMExceptionMsg(e.code, message, 2047);
        Raise(kLineDomException + offset,
              XmlReportText(message) + "DOMException code is: " + std::to_string(e.code));
    } catch (const xercesc::SAXParseException& e) {
        // Input cut at the limit usually ends in the middle of an element, and the parser
        // complains about that. The size is the real cause, so it replaces the parser's message.
        if (mSafety.tooLarge)
            Raise(kLineParseException + offset, kXmlTooLargeText);
        Raise(kLineParseException + offset, XmlReportText(e.getMessage()));
    } catch (...) {
        // Takes whatever has no handler above, for example std::bad_alloc, so that callers still
        // see only ExceptionBase.
        Raise(kLineUnexpected + offset, "Unexpected exception during parsing");
    }
    // The cut can also fall behind the root element, say in trailing blanks; the parse then
    // succeeds and only the flag shows that input was dropped.
    if (mSafety.tooLarge)
        Raise(kLineParseException + offset, kXmlTooLargeText);
    // Recoverable errors did not stop the parser, so a document exists at this point, but the
    // failed flag keeps it out of reach.
    if (mHandler->HasErrors())
        Raise(kLineHandlerErrors + offset, mHandler->GetErrorText());
    mParseFailed = 0;
}

void XMLDOMParserWrapper::ParseBuffer(const std::string& text, bool inMemory)
{
    Parse(
        [&]() {
            if (inMemory) {
                // A text in memory is not read through CappedInputSource, so its size is checked
                // here. The throw happens inside the step and ends up in Parse's XmlRefused
                // handler.
                if (text.size() > kXmlDocumentSizeLimit)
                    throw XmlRefused(kXmlTooLargeText);
                // The false leaves the buffer with the caller; no copy is needed because the parse
                // is over before text can go away.
                xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
                                                  text.size(), kMemoryBufferId, false);
                mParser->parse(source);
            } else {
                const std::u16string path = LocalToXml(text);
                // The capped source takes ownership of the file source and deletes it.
                CappedInputSource source(new xercesc::LocalFileInputSource(path.c_str()), mSafety);
                mParser->parse(source);
            }
        },
        0);
}

void XMLDOMParserWrapper::ParseStream(std::istream& stream, const char* name)
{
    Parse(
        [&]() {
            const std::u16string id = name != nullptr ? LocalToXml(std::string(name)) : std::u16string();
            CappedInputSource source(new omInputSource(stream, name != nullptr ? id.c_str() : kMemoryBufferId),
                                     mSafety);
            mParser->parse(source);
        },
        kStreamLineOffset);
}

bool XMLDOMParserWrapper::GetDocument(xercesc::DOMDocument*& out) const
{
    // Before the first parse the flag is 0 and the document null, so the result is false rather
    // than an exception.
    if (mParseFailed)
        Raise(kLineGetDocument, "XML Parse Failed");
    out = mDocument;
    return out != nullptr;
}

bool XMLDOMParserWrapper::GetDocumentElement(xercesc::DOMElement*& out) const
{
    if (mParseFailed)
        Raise(kLineGetDocumentElement, "XML Parse Failed");
    out = mDocument != nullptr ? mDocument->getDocumentElement() : nullptr;
    return out != nullptr;
}

std::string XMLDOMParserWrapper::GetNodeName(const xercesc::DOMNode* node)
{
    return node != nullptr ? XmlToLocal(node->getNodeName()) : std::string();
}

std::string XMLDOMParserWrapper::GetNodeValue(const xercesc::DOMNode* node)
{
    return node != nullptr ? XmlToLocal(node->getNodeValue()) : std::string();
}

std::string XMLDOMParserWrapper::GetNodeValueNarrow(const xercesc::DOMNode* node)
{
    return node != nullptr ? XmlToNarrowBytes(node->getNodeValue()) : std::string();
}

bool XMLDOMParserWrapper::GetElementText(const xercesc::DOMNode* node, std::string& out)
{
    // Only the first child is read: for an element holding a<b/>c the result is a.
    const xercesc::DOMNode* child = node != nullptr ? node->getFirstChild() : nullptr;
    if (child == nullptr)
        return false;
    out = GetNodeValueNarrow(child);
    return true;
}

bool XMLDOMParserWrapper::FindElementWithAttribute(const xercesc::DOMElement* parent,
                                                   const char* tagName, const char* attributeName,
                                                   const char* attributeValue,
                                                   xercesc::DOMElement*& out)
{
    if (parent == nullptr || tagName == nullptr)
        return false;
    const std::u16string tag = LocalToXml(std::string(tagName));
    xercesc::DOMNodeList* list = parent->getElementsByTagName(tag.c_str());
    if (list == nullptr)
        return false;
    const bool anyAttribute = attributeName == nullptr || *attributeName == '\0';
    const std::u16string attribute = anyAttribute ? std::u16string() : LocalToXml(std::string(attributeName));
    // A null value is searched for as an empty one. It matches an attribute that is present and
    // empty, not a missing attribute.
    const std::string wanted = attributeValue != nullptr ? attributeValue : "";
    for (XMLSize_t i = 0; i < list->getLength(); ++i) {
        auto* element = static_cast<xercesc::DOMElement*>(list->item(i));
        if (anyAttribute) {
            out = element;
            return true;
        }
        const xercesc::DOMAttr* node = element->getAttributeNode(attribute.c_str());
        // The comparison is made in the local code page, on the converted value; out keeps its old
        // content if nothing matches.
        if (node != nullptr && XmlToLocal(node->getValue()) == wanted) {
            out = element;
            return true;
        }
    }
    return false;
}

bool XMLDOMParserWrapper::GetChildElementInt(const char* tagName, const xercesc::DOMElement* element,
                                             int& out)
{
    out = 0;
    const xercesc::DOMNode* found = FirstDescendant(element, tagName);
    if (found == nullptr)
        return false;
    // An element without children yields an empty string and so 0, still with true. The text 12abc
    // gives 12, abc gives 0; the return value tells a missing element from a zero.
    out = std::atoi(GetNodeValue(found->getFirstChild()).c_str());
    return true;
}

void XMLDOMParserWrapper::GetChildElementText(const char* tagName, const xercesc::DOMElement* element,
                                              std::string& out)
{
    // Without a matching element out stays as it was, while a match without children sets it to an
    // empty string.
    const xercesc::DOMNode* found = FirstDescendant(element, tagName);
    if (found != nullptr)
        out = GetNodeValue(found->getFirstChild());
}

} // namespace rdlm
