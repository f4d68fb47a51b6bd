// The safe settings every XML parser of the system runs with.
//
// XML reaches the system from outside (scripts, imports, replies). Our own
// documents need no external entities, no external DTDs and no network, so
// the parsers resolve none of them and cap entity expansion; only XML Schema
// documents on the local file system may be loaded, for validation.
#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

namespace rdlm {

// Entity expansions allowed per document (a "billion laughs" stops here).
inline constexpr XMLSize_t kXmlEntityExpansionLimit = 10000;

// Resolves schema documents named by a local path (or a file: URL); refuses
// every other external resource.
class LocalSchemaResolver : public xercesc::XMLEntityResolver {
public:
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
};

// Holds the resolver and the security manager a parser points to; keep it
// alive as long as the parser.
struct XmlSafety {
    XmlSafety();
    LocalSchemaResolver resolver;
    xercesc::SecurityManager security;
};

void ApplyXmlSafety(xercesc::XercesDOMParser& parser, XmlSafety& safety);
void ApplyXmlSafety(xercesc::SAX2XMLReader& reader, XmlSafety& safety);

} // namespace rdlm
