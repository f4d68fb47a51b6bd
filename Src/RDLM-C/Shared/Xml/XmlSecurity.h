// The safe settings every XML parser of the system runs with.
//
// XML reaches the system from outside (scripts, imports, replies). Our own
// documents need no entities, no external DTDs and no network, so the parsers
// resolve none of them, refuse a document whose DOCTYPE declares an entity
// (a few kilobytes of nested entities expand to gigabytes long before any
// count of expansions stops them), read at most 64 MiB of a document and stop
// at the first element nested deeper than kXmlDepthLimit (XmlDepth.h). Only
// the caller names schemas; a document's own schema hints are never followed.
// The parsers' reports quote values from the document: the report texts drop
// the quoted values and mask long numbers.
#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <cstdint>
#include <exception>
#include <string>

#include "System/XML/src/XmlDepth.h"

namespace rdlm {

// Entity expansions allowed per document; a second guard behind the refusal
// of entity declarations.
inline constexpr XMLSize_t kXmlEntityExpansionLimit = 10000;
// The most of one outside document that is read.
inline constexpr uint64_t kXmlDocumentSizeLimit = uint64_t{64} << 20;

inline constexpr char kXmlEntityRefusedText[] =
    "XML document refused: its DOCTYPE declares entities, which outside documents may not use";
inline constexpr char kXmlTooLargeText[] = "XML document refused: it is larger than 64 MiB";

// Thrown from inside a parse that must stop at once; the wrappers turn it into
// their error with the text.
class XmlRefused : public std::exception {
public:
    explicit XmlRefused(const char* text) noexcept : mText(text) {}
    const char* what() const noexcept override { return mText; }

private:
    const char* mText;
};

// A parser report fit for an error text: local code page, long numbers
// (an SSN, EIN or account number the document quoted) masked.
std::string XmlReportText(const XMLCh* message);
std::string XmlReportText(const std::string& message);

// Resolves schema documents named by a local path (or a file: URL), as the
// caller's own schemas import and include them; refuses every other external
// resource. Schema hints of a document never get here: schema loading is off.
class LocalSchemaResolver : public xercesc::XMLEntityResolver {
public:
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
};

// Refuses the first entity declaration of a SAX2 parse.
class EntityDeclRefuser : public xercesc::DeclHandler {
public:
    void elementDecl(const XMLCh* const, const XMLCh* const) override {}
    void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const,
                       const XMLCh* const) override {}
    void internalEntityDecl(const XMLCh* const, const XMLCh* const) override;
    void externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override;
};

// Holds the resolver, the security manager and the size guard a parser
// points to; keep it alive as long as the parser.
struct XmlSafety {
    XmlSafety();
    LocalSchemaResolver resolver;
    xercesc::SecurityManager security;
    EntityDeclRefuser declarations;
    // Set when a capped source stopped at the size limit; the parse that
    // follows fails for want of the rest, and this says why.
    bool tooLarge = false;
};

// The DOM parser the wrappers use: it refuses the first entity declaration.
// Counts the elements open during a parse; the first past kXmlDepthLimit
// throws XmlRefused with kXmlTooDeepText.
class XmlDepthGuard {
public:
    void Reset() noexcept { mDepth = 0; }
    void Enter()
    {
        if (++mDepth > kXmlDepthLimit)
            throw XmlRefused(kXmlTooDeepText);
    }
    void Leave() noexcept
    {
        if (mDepth > 0)
            --mDepth;
    }

private:
    std::size_t mDepth = 0;
};

class SafeDOMParser : public xercesc::XercesDOMParser {
public:
    using xercesc::XercesDOMParser::XercesDOMParser;
    void entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void startDocument() override;
    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const elemPrefix) override;

private:
    XmlDepthGuard mDepth;
};

// An input source that delivers at most kXmlDocumentSizeLimit bytes of
// another (taken over), then ends and sets safety.tooLarge.
class CappedInputSource : public xercesc::InputSource {
public:
    CappedInputSource(xercesc::InputSource* inner, XmlSafety& safety);
    ~CappedInputSource() override;
    xercesc::BinInputStream* makeStream() const override;

private:
    xercesc::InputSource* mInner;
    XmlSafety& mSafety;
};

// Also switches schema loading off: a document does not pick its own schema.
void ApplyXmlSafety(xercesc::XercesDOMParser& parser, XmlSafety& safety);
void ApplyXmlSafety(xercesc::SAX2XMLReader& reader, XmlSafety& safety);

} // namespace rdlm
