// Texts between Windows-1252 strings and the XML library's 16-bit characters.

#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"

#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

// Converts texts in both directions and checks the narrow form each time, before the conversion on
// the way to XML and after it on the way back. Each function passes its own line pair to the
// check, so a refusal shows which one raised it.
static const char kThisFile[] = "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv";

namespace {
// Where each conversion raises its refusal (the exception, then its message).
constexpr unsigned kLineToZpString = 56;
constexpr unsigned kLineToStdString = 95;
constexpr unsigned kLineToXMLCh = 135;
} // namespace

zpXercesWideText zpXercesToXMLCh(const char* text)
{
    if (text == nullptr)
        return zpXercesWideText(std::u16string());
    // The check works on narrow bytes, so it precedes the conversion, and its returned text is the
    // one converted.
    const std::string checked = zpCheckCp1252Text(text, kThisFile, kLineToXMLCh, kLineToXMLCh + 1);
    return zpXercesWideText(rdlm::LocalToXml(checked));
}

std::string zpXercesToStdString(const XMLCh* text)
{
    const std::string local = rdlm::XmlToLocal(text);
    return zpCheckCp1252Text(local.c_str(), kThisFile, kLineToStdString, kLineToStdString + 1);
}

zpString zpXercesToZpString(const XMLCh* text)
{
    const std::string local = rdlm::XmlToLocal(text);
    return zpString(zpCheckCp1252Text(local.c_str(), kThisFile, kLineToZpString, kLineToZpString + 1));
}
