// The DOM helpers in the root's namespace and the XML Schema validation of texts and files.

#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"

#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <memory>
#include <vector>

// Creates DOM elements and attributes in the namespace of a document's root, and checks XML
// against a schema. The DOM helpers look the namespace up in the document on each call and hold no
// state of their own. Both validators go through Validate, which sets up the reader, loads the
// schema and then calls the given parse step. Errors gather in a ValidationHandler and reach
// rError through Fail, one context per message.
static const char kThisFile[] = "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers";

namespace {

// These two go into the error context as its line, which tells a failed text from a failed file.
constexpr uint32_t kLineTextFatal = 191;
constexpr uint32_t kLineFileFatal = 216;

const xercesc::DOMNode* RootNode(const xercesc::DOMDocument* document)
{
    // Takes the first child whatever its node type: a comment ahead of the root element is
    // returned instead, and as it has no namespace, the URI and prefix come out empty.
    return document != nullptr ? document->getFirstChild() : nullptr;
}

// A report as the string conversion gives it (1300 for a byte Windows-1252 leaves
// undefined), long numbers masked.
std::string ReportText(const XMLCh* message) { return zpMaskedText(zpXercesToStdString(message)); }

// Ignores warnings, keeps every error with its place, throws on a fatal one.
class ValidationHandler : public xercesc::DefaultHandler {
public:
    void warning(const xercesc::SAXParseException&) override {}
    // Returning normally lets the parse go on, so one run can gather many schema errors.
    void error(const xercesc::SAXParseException& e) override { mErrors.push_back(Describe(e)); }
    // Leaves the parse at once and ends in the SAXParseException catch of Validate.
    void fatalError(const xercesc::SAXParseException& e) override { throw e; }
    void startDocument() override { mDepth.Reset(); }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const xercesc::Attributes&) override
    {
        // SAX reports a start and an end even for an empty element, so Enter and Leave stay
        // paired.
        mDepth.Enter();
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { mDepth.Leave(); }

    static std::string Describe(const xercesc::SAXParseException& e)
    {
        return "(L:" + std::to_string(e.getLineNumber()) + ",C:" + std::to_string(e.getColumnNumber()) +
               ") " + ReportText(e.getMessage());
    }
    const std::vector<std::string>& Errors() const { return mErrors; }

private:
    std::vector<std::string> mErrors;
    rdlm::XmlDepthGuard mDepth;
};

// The first call sets the code and later ones only add contexts, so an error already in rError
// keeps its code. The message goes in as an argument of "%s", so a percent sign in it stays
// literal.
void Fail(zpError& rError, uint32_t line, const std::string& message)
{
    if (rError.IsOK())
        rError = kXercesValidationError;
    rError.AddContext(zpCStringContext(kThisFile, line, "msg -  %s", message.c_str()));
}

// Shared frame of both validators: parse receives the prepared reader and feeds it the document.
// rError stays 0 only if the schema loads, the parse ends without an exception, no error was
// gathered and the size flag is clear.
template <typename ParseStep>
void Validate(zpError& rError, const char* schemaFile, uint32_t line, ParseStep parse)
{
    rError = 0;
    if (schemaFile == nullptr || *schemaFile == '\0') {
        Fail(rError, line, "no schema file given");
        return;
    }
    // Declared outside the try block because the reader keeps a pointer to the handler, and the
    // catch blocks read both objects after the reader is gone.
    ValidationHandler handler;
    rdlm::XmlSafety safety;
    try {
        std::unique_ptr<xercesc::SAX2XMLReader> reader(
            xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr));
        reader->setContentHandler(&handler);
        reader->setErrorHandler(&handler);
        reader->setEntityResolver(&handler);
        // The reader's default scanner: the schema-only one finds no cached
        // grammar for a schema without target namespace.
        reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpacePrefixes, true);
        reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, true);
        // With dynamic validation on, a document that names no grammar would pass unchecked; off,
        // it is validated regardless.
        reader->setFeature(xercesc::XMLUni::fgXercesDynamic, false);
        reader->setFeature(xercesc::XMLUni::fgXercesSchema, true);
        reader->setFeature(xercesc::XMLUni::fgXercesSchemaFullChecking, true);
        reader->setFeature(xercesc::XMLUni::fgXercesCacheGrammarFromParse, true);
        // Makes the parse use the schema that loadGrammar puts in the cache below. Without it the
        // elements would have no declarations to be checked against.
        reader->setFeature(xercesc::XMLUni::fgXercesUseCachedGrammarInParse, true);
        // The schema is ours; the document's own schema hints are not followed.
        reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        // Has to come before loadGrammar and parse so that both run under these settings, and
        // after the features above so that whatever it sets stands.
        rdlm::ApplyXmlSafety(*reader, safety);

        const std::u16string schemaPath = rdlm::LocalToXml(std::string(schemaFile));
        xercesc::LocalFileInputSource schema(schemaPath.c_str());
        // loadGrammar can return a grammar and still have reported errors, so both are tested.
        // Going on with a broken schema would bury the cause under errors about the document.
        if (reader->loadGrammar(schema, xercesc::Grammar::SchemaGrammarType, true) == nullptr ||
            !handler.Errors().empty()) {
            Fail(rError, line, "schema could not be loaded: " + std::string(schemaFile));
            for (const std::string& e : handler.Errors())
                Fail(rError, line, e);
            return;
        }
        parse(*reader, safety);
    } catch (const rdlm::XmlRefused& e) {
        // Reached, for example, when zpXercesValidateText finds its text over the size limit.
        Fail(rError, line, e.what());
        return;
    } catch (const xercesc::SAXParseException& e) {
        // The errors gathered before the fatal one come first, which keeps the contexts in the
        // order they were found.
        for (const std::string& err : handler.Errors())
            Fail(rError, line, err);
        // When the size flag is set, the size message replaces the parser's own complaint, which
        // would hide the real cause.
        Fail(rError, line, safety.tooLarge ? rdlm::kXmlTooLargeText : ReportText(e.getMessage()));
        return;
    }
    // Any other failure of the library (and a refused text, 1300) passes through unchanged.
    for (const std::string& e : handler.Errors())
        Fail(rError, line, e);
    // A parse can end without a fatal error although the flag is set; the document must not count
    // as valid then.
    if (safety.tooLarge)
        Fail(rError, line, rdlm::kXmlTooLargeText);
}

} // namespace

std::string zpXercesGetRootNamespaceURI(const xercesc::DOMDocument* document)
{
    const xercesc::DOMNode* root = RootNode(document);
    const XMLCh* uri = root != nullptr ? root->getNamespaceURI() : nullptr;
    return uri != nullptr ? zpXercesToStdString(uri) : std::string();
}

std::string zpXercesGetRootPrefix(const xercesc::DOMDocument* document)
{
    const xercesc::DOMNode* root = RootNode(document);
    const XMLCh* prefix = root != nullptr ? root->getPrefix() : nullptr;
    return prefix != nullptr ? zpXercesToStdString(prefix) : std::string();
}

xercesc::DOMElement* zpXercesCreateElementNS(xercesc::DOMDocument* document, const char* qualifiedName,
                                             const char* namespaceURI)
{
    if (document == nullptr)
        return nullptr;
    // The wide texts are named locals because the raw pointers passed to the library point into
    // them.
    const zpXercesWideText uri = zpXercesToXMLCh(namespaceURI);
    const zpXercesWideText name = zpXercesToXMLCh(qualifiedName);
    // In the DOM a null URI means no namespace, so an empty one is turned into null. The new
    // element belongs to the document but is not in its tree until the caller inserts it.
    return document->createElementNS(uri.GetLength() != 0 ? uri.Get() : nullptr, name);
}

// With a root f:form in namespace urn:x, "line" becomes f:line in urn:x; with an unprefixed root
// it stays "line". A null document gives empty texts here and a null result from
// zpXercesCreateElementNS.
xercesc::DOMElement* zpXercesCreateRootNSElement(xercesc::DOMDocument* document, const char* localName)
{
    const std::string uri = zpXercesGetRootNamespaceURI(document);
    const std::string prefix = zpXercesGetRootPrefix(document);
    std::string qualified = localName != nullptr ? localName : "";
    if (!prefix.empty())
        qualified = prefix + ":" + qualified;
    return zpXercesCreateElementNS(document, qualified.c_str(), uri.c_str());
}

void zpXercesSetAttributeNS(xercesc::DOMElement* element, const XMLCh* namespaceURI,
                            const char* qualifiedName, const char* value)
{
    if (element == nullptr)
        return;
    const zpXercesWideText name = zpXercesToXMLCh(qualifiedName);
    const zpXercesWideText text = zpXercesToXMLCh(value);
    // An attribute with the same namespace and local name gets the new value instead of a second
    // entry. A null value is stored as an empty attribute.
    element->setAttributeNS(namespaceURI != nullptr && *namespaceURI != 0 ? namespaceURI : nullptr, name, text);
}

void zpXercesSetAttributeNS(xercesc::DOMElement* element, const char* namespaceURI,
                            const char* qualifiedName, const char* value)
{
    const zpXercesWideText uri = zpXercesToXMLCh(namespaceURI);
    // Get never returns null, so a missing URI arrives as an empty text, which the wide overload
    // maps to no namespace.
    zpXercesSetAttributeNS(element, uri.Get(), qualifiedName, value);
}

// The name is used as given: unlike zpXercesCreateRootNSElement, this adds no prefix, so the
// caller supplies it.
void zpXercesSetRootNSAttribute(xercesc::DOMElement* element, const char* name, const char* value)
{
    if (element == nullptr || value == nullptr || *value == '\0')
        return;
    const std::string uri = zpXercesGetRootNamespaceURI(element->getOwnerDocument());
    zpXercesSetAttributeNS(element, uri.c_str(), name, value);
}

zpString zpXercesGetAttributeValue(const xercesc::Attributes& attributes, const char* name)
{
    const zpXercesWideText wide = zpXercesToXMLCh(name);
    // This lookup goes by qualified name, so a prefix must be spelled as in the document. A
    // missing attribute and an empty one look the same to the caller.
    const XMLCh* value = attributes.getValue(wide.Get());
    return value != nullptr ? zpXercesToZpString(value) : zpString();
}

void zpXercesValidateText(zpError& rError, const std::string& xml, const char* schemaFile)
{
    Validate(rError, schemaFile, kLineTextFatal, [&](xercesc::SAX2XMLReader& reader, rdlm::XmlSafety&) {
        // Runs inside the parse step so that the throw lands in the XmlRefused catch of Validate.
        // A text of exactly the limit is still accepted.
        if (xml.size() > rdlm::kXmlDocumentSizeLimit)
            throw rdlm::XmlRefused(rdlm::kXmlTooLargeText);
        // The final false leaves the buffer with xml, which outlives the parse; nothing is copied
        // or freed here.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                          u"xmlbuffer", false);
        reader.parse(source);
    });
}

void zpXercesValidateFile(zpError& rError, const char* xmlFile, const char* schemaFile)
{
    Validate(rError, schemaFile, kLineFileFatal, [&](xercesc::SAX2XMLReader& reader, rdlm::XmlSafety& safety) {
        // A null file name is read as an empty path, because std::string must not be built from
        // null.
        const std::u16string path = rdlm::LocalToXml(std::string(xmlFile != nullptr ? xmlFile : ""));
        // Gets the same safety object whose tooLarge flag Validate reads after the parse.
        rdlm::CappedInputSource source(new xercesc::LocalFileInputSource(path.c_str()), safety);
        reader.parse(source);
    });
}
