// rdlm::XMLDOMParserWrapper: the shared library's DOM parser, with one error for every failure.
//
// Users parse a text in memory, a file or a standard stream and read the DOM
// that results; whatever goes wrong (malformed text, validation errors, a
// library exception) leaves as one rdlm::ExceptionBase with code 7000 and a
// readable context text. The parser resolves no external entities or DTDs,
// touches no network, refuses entity declarations, reads at most 64 MiB and
// loads no schema a document names (see XmlSecurity.h). The static
// helpers read names, values and child texts as narrow strings in the local
// code page.
#pragma once

#include "Src/RDLM-C/Shared/Xml/RdlmError.h"
#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace rdlm {

// The code of every failure of the wrapper.
inline constexpr uint32_t kXmlParseError = 7000;

// Pair these around all parsing of the process; XML exceptions are swallowed.
void InitializeXercesPlatform();
void TerminateXercesPlatform();

// Collects the parser's recoverable errors; a fatal one is thrown on.
class DOMParserErrorHandler : public xercesc::ErrorHandler {
public:
    DOMParserErrorHandler() = default;
    ~DOMParserErrorHandler() override;

    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void resetErrors() override;  // the collected text stays

    bool HasErrors() const { return mHasErrors; }
    // "Parsing Errors: " and each report as ' (L:1,C:2) = "message";'.
    std::string GetErrorText() const;

private:
    bool mHasErrors = false;
    std::string mText;
};

// The parser's input over a standard stream (not owned).
class omInputStream : public xercesc::BinInputStream {
public:
    explicit omInputStream(std::istream& stream);
    ~omInputStream() override;

    XMLFilePos curPos() const override;
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override;

private:
    std::istream& mStream;
    // Where the stream stood when the parse took it; the read position after that is the
    // start plus what was delivered, also once the stream's end left it unable to tell.
    XMLFilePos mStart = 0;
    XMLFilePos mPos = 0;
};

class XMLDOMParserWrapper {
public:
    // validate: validate against the document's own DTD, with namespaces and
    // full schema checking; otherwise never validate. Schemas the document
    // names are not loaded.
    explicit XMLDOMParserWrapper(bool validate);
    ~XMLDOMParserWrapper();
    XMLDOMParserWrapper(const XMLDOMParserWrapper&) = delete;
    XMLDOMParserWrapper& operator=(const XMLDOMParserWrapper&) = delete;

    // inMemory: text is the document; otherwise it is a file path. Throws
    // ExceptionBase 7000 on failure.
    void ParseBuffer(const std::string& text, bool inMemory);
    // name is the system id (null: "DOMXMLMemoryBuffer").
    void ParseStream(std::istream& stream, const char* name);

    // The last parse's document; after a failed parse, 7000 "XML Parse Failed".
    bool GetDocument(xercesc::DOMDocument*& out) const;
    bool GetDocumentElement(xercesc::DOMElement*& out) const;

    static std::string GetNodeName(const xercesc::DOMNode* node);
    static std::string GetNodeValue(const xercesc::DOMNode* node);
    // Each character cut to its low byte.
    static std::string GetNodeValueNarrow(const xercesc::DOMNode* node);
    // out unchanged and false when the node has no first child.
    static bool GetElementText(const xercesc::DOMNode* node, std::string& out);
    // The first descendant with the tag whose attribute has exactly the value;
    // with an empty attribute name the first descendant with the tag.
    static bool FindElementWithAttribute(const xercesc::DOMElement* parent, const char* tagName,
                                         const char* attributeName, const char* attributeValue,
                                         xercesc::DOMElement*& out);
    // out = the leading decimal number of the first descendant's text (0 without).
    static bool GetChildElementInt(const char* tagName, const xercesc::DOMElement* element, int& out);
    static void GetChildElementText(const char* tagName, const xercesc::DOMElement* element,
                                    std::string& out);

private:
    template <typename ParseStep>
    void Parse(ParseStep step, uint32_t lineBase);

    xercesc::DOMDocument* mDocument = nullptr;
    XmlSafety mSafety;
    std::unique_ptr<xercesc::XercesDOMParser> mParser;
    std::unique_ptr<DOMParserErrorHandler> mHandler;
    uint8_t mParseFailed = 0;
};

} // namespace rdlm
