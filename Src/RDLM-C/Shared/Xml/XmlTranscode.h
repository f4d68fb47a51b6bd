// Conversions between the XML library's 16-bit characters and narrow texts in the local code page.
//
// The local (ANSI) code page of the framework is Windows-1252 whatever the
// process locale says, so these go through the platform's code-page functions
// rather than the XML library's locale-dependent transcoder: the same document
// gives the same bytes on every machine. A character the code page lacks
// becomes "?".
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

namespace rdlm {

// Null gives "".
std::string XmlToLocal(const XMLCh* text);
// Each 16-bit character cut to its low byte; null gives "".
std::string XmlToNarrowBytes(const XMLCh* text);
// length is a byte count; the result has no terminator inside its size.
std::u16string LocalToXml(const char* text, size_t length);
std::u16string LocalToXml(const std::string& text);

} // namespace rdlm
