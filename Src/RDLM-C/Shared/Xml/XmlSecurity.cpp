#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

namespace rdlm {

namespace {

// True for a system id with a URL scheme other than file: (http:, ftp:, ...).
// A one-letter scheme is a drive letter.
bool NamesRemoteResource(const std::u16string& id)
{
    const size_t colon = id.find(u':');
    if (colon == std::u16string::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char16_t c = id[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
              c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    std::u16string scheme = id.substr(0, colon);
    for (char16_t& c : scheme)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return scheme != u"file";
}

} // namespace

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
        return nullptr;
    }
}

XmlSafety::XmlSafety()
{
    security.setEntityExpansionLimit(kXmlEntityExpansionLimit);
}

void ApplyXmlSafety(xercesc::XercesDOMParser& parser, XmlSafety& safety)
{
    parser.setDisableDefaultEntityResolution(true);
    parser.setLoadExternalDTD(false);
    parser.setXMLEntityResolver(&safety.resolver);
    parser.setSecurityManager(&safety.security);
}

void ApplyXmlSafety(xercesc::SAX2XMLReader& reader, XmlSafety& safety)
{
    reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    // The factory's reader is the implementation class, which takes the
    // resolver that sees the kind of resource asked for.
    if (auto* impl = dynamic_cast<xercesc::SAX2XMLReaderImpl*>(&reader))
        impl->setXMLEntityResolver(&safety.resolver);
    reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &safety.security);
}

} // namespace rdlm
