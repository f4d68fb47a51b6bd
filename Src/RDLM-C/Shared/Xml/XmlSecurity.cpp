// The safe parser settings: entity declarations refused, input capped and reports cleaned.

#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include "Src/Low/P/Primary/pMaskText.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <string>

namespace rdlm {

namespace {

// True for a system id with a URL scheme other than file: (http:, ftp:, ...).
// A one-letter scheme is a drive letter.
bool NamesRemoteResource(const std::u16string& id)
{
    // Positions 0 and 1 are both ruled out: an id that starts with a colon has no scheme, and
    // C:/a.xsd is a path.
    const size_t colon = id.find(u':');
    if (colon == std::u16string::npos || colon < 2)
        return false;
    // A character that can't be part of a scheme makes the whole id a path: in dir/a:b.xsd the
    // slash comes before the colon.
    for (size_t i = 0; i < colon; ++i) {
        const char16_t c = id[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
              c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    // Schemes are compared without regard to case, so HTTP: counts as remote just like http:.
    std::u16string scheme = id.substr(0, colon);
    for (char16_t& c : scheme)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return scheme != u"file";
}

// Delivers the bytes of another stream (owned) up to the size limit; then
// ends, as if the document stopped there, and says so through the flag.
class CappedStream : public xercesc::BinInputStream {
public:
    // The flag is a reference to the one in XmlSafety, so it can still be read after the parser
    // has deleted this stream.
    CappedStream(xercesc::BinInputStream* inner, bool& tooLarge) : mInner(inner), mTooLarge(tooLarge) {}
    ~CappedStream() override { delete mInner; }

    XMLFilePos curPos() const override { return mPos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        // Once over the limit the stream stays at its end, however often it is read.
        if (mTooLarge)
            return 0;
        // One byte beyond the limit tells a document of exactly the limit from a larger one.
        const uint64_t room = kXmlDocumentSizeLimit + 1 - mPos;
        // The room is at least 1 here, because a position beyond the limit has already set the
        // flag. At exactly the limit one more byte is asked for: getting none is a normal end,
        // getting one means too large.
        const XMLSize_t ask = maxToRead < room ? maxToRead : static_cast<XMLSize_t>(room);
        const XMLSize_t got = mInner->readBytes(toFill, ask);
        mPos += got;
        if (mPos > kXmlDocumentSizeLimit) {
            // The whole last chunk is withheld, not just the byte beyond the limit, and 0 tells
            // the parser that the input is over.
            mTooLarge = true;
            return 0;
        }
        return got;
    }
    // Type and encoding come from the wrapped stream, so that the cap doesn't hide what that
    // stream knows about its content.
    const XMLCh* getContentType() const override { return mInner->getContentType(); }
    const XMLCh* getEncoding() const override { return mInner->getEncoding(); }

private:
    xercesc::BinInputStream* mInner;
    bool& mTooLarge;
    uint64_t mPos = 0;
};

} // namespace

std::string XmlReportText(const std::string& message)
{
    return zpMaskedText(message);
}

// Converts to the local code page first, as the masking works on narrow text.
std::string XmlReportText(const XMLCh* message)
{
    return XmlReportText(XmlToLocal(message));
}

// Thrown at the declaration itself, before any reference to the entity could be expanded.
void EntityDeclRefuser::internalEntityDecl(const XMLCh* const, const XMLCh* const)
{
    throw XmlRefused(kXmlEntityRefusedText);
}

void EntityDeclRefuser::externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    throw XmlRefused(kXmlEntityRefusedText);
}

// The counterpart of EntityDeclRefuser for the DOM parser. The arguments are ignored, so general
// and parameter entities are refused alike; XMLDOMParserWrapper::Parse turns the exception into
// its own error.
void SafeDOMParser::entityDecl(const xercesc::DTDEntityDecl&, const bool, const bool)
{
    throw XmlRefused(kXmlEntityRefusedText);
}

// A parse that ended in an exception leaves elements open in the count, and the same parser may be
// used again, so counting restarts with each document.
void SafeDOMParser::startDocument()
{
    mDepth.Reset();
    xercesc::XercesDOMParser::startDocument();
}

void SafeDOMParser::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                 const XMLCh* const elemPrefix, const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                                 const XMLSize_t attrCount, const bool isEmpty, const bool isRoot)
{
    // An empty element gets no endElement: it counts while it is checked only.
    mDepth.Enter();
    if (isEmpty)
        mDepth.Leave();
    xercesc::XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void SafeDOMParser::endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                               const XMLCh* const elemPrefix)
{
    mDepth.Leave();
    xercesc::XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

// Takes ownership of inner, which must not be null. The parser only sees this outer source, so
// ids, encoding and the not-found setting are carried over from the inner one.
CappedInputSource::CappedInputSource(xercesc::InputSource* inner, XmlSafety& safety)
    : xercesc::InputSource(inner->getSystemId(), xercesc::XMLPlatformUtils::fgMemoryManager),
      mInner(inner),
      mSafety(safety)
{
    if (inner->getPublicId() != nullptr)
        setPublicId(inner->getPublicId());
    if (inner->getEncoding() != nullptr)
        setEncoding(inner->getEncoding());
    // Decides whether the parser treats a null from makeStream as a fatal error.
    setIssueFatalErrorIfNotFound(inner->getIssueFatalErrorIfNotFound());
}

CappedInputSource::~CappedInputSource()
{
    delete mInner;
}

xercesc::BinInputStream* CappedInputSource::makeStream() const
{
    // Null means the inner source could not be opened, and it is passed on as such.
    std::unique_ptr<xercesc::BinInputStream> inner(mInner->makeStream());
    if (inner == nullptr)
        return nullptr;
    try {
        auto* capped = new (getMemoryManager()) CappedStream(inner.get(), mSafety.tooLarge);
        // Ownership moves only after the capped stream exists; if creating it throws, the
        // unique_ptr still deletes the inner stream.
        inner.release();
        return capped;
    } catch (...) {
        return nullptr;
    }
}

// Answers requests for schema documents with a local file and everything else with null. The
// parser takes ownership of the source returned.
xercesc::InputSource* LocalSchemaResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource)
{
    if (resource == nullptr)
        return nullptr;
    switch (resource->getResourceIdentifierType()) {
    case xercesc::XMLResourceIdentifier::SchemaGrammar:
    case xercesc::XMLResourceIdentifier::SchemaImport:
    case xercesc::XMLResourceIdentifier::SchemaInclude:
    case xercesc::XMLResourceIdentifier::SchemaRedefine:
        break;
    default:
        return nullptr;  // with default resolution off: not loaded
    }
    const XMLCh* system = resource->getSystemId();
    if (system == nullptr || *system == 0)
        return nullptr;
    std::u16string id(system);
    // A remote id is turned down before any source is created for it.
    if (NamesRemoteResource(id))
        return nullptr;
    if (id.compare(0, 7, u"file://") == 0)
        id.erase(0, 7);
    try {
        const XMLCh* base = resource->getBaseURI();
        std::u16string basePath = base != nullptr ? std::u16string(base) : std::u16string();
        if (basePath.compare(0, 7, u"file://") == 0)
            basePath.erase(0, 7);
        if (!id.empty() && id[0] != u'/' && !basePath.empty() && !NamesRemoteResource(basePath))
            return new xercesc::LocalFileInputSource(basePath.c_str(), id.c_str());
        return new xercesc::LocalFileInputSource(id.c_str());
    } catch (...) {
        // A source that can't be built counts as not found rather than ending the parse with an
        // exception from here.
        return nullptr;
    }
}

XmlSafety::XmlSafety()
{
    // A bound on entity expansion in addition to the refusal of declarations.
    security.setEntityExpansionLimit(kXmlEntityExpansionLimit);
}

// The parser keeps the addresses of the resolver and the security manager, so safety must outlive
// it. Refusing entity declarations is not among these settings; that comes from SafeDOMParser's
// override.
void ApplyXmlSafety(xercesc::XercesDOMParser& parser, XmlSafety& safety)
{
    // Makes a null from the resolver final; otherwise the parser would go on to open the system id
    // itself.
    parser.setDisableDefaultEntityResolution(true);
    parser.setLoadExternalDTD(false);
    parser.setLoadSchema(false);
    parser.setXMLEntityResolver(&safety.resolver);
    parser.setSecurityManager(&safety.security);
}

void ApplyXmlSafety(xercesc::SAX2XMLReader& reader, XmlSafety& safety)
{
    reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    // A SAX reader reports entity declarations to this handler, which does here what SafeDOMParser
    // does for the DOM. Setting another declaration handler later would end the refusal.
    reader.setDeclarationHandler(&safety.declarations);
    // The factory's reader is the implementation class, which takes the
    // resolver that sees the kind of resource asked for.
    if (auto* impl = dynamic_cast<xercesc::SAX2XMLReaderImpl*>(&reader))
        impl->setXMLEntityResolver(&safety.resolver);
    // The property is passed as an untyped pointer and not copied, so here too safety has to live
    // as long as the reader.
    reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &safety.security);
}

} // namespace rdlm
