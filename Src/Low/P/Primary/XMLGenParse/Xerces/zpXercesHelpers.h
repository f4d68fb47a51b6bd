// DOM conveniences in the namespace of a document's root, and XML Schema validation of a text or file.
//
// The FormML writers create every element and attribute in the namespace and
// with the prefix of the document's root; these do it with narrow texts
// (checked and converted by zpXercesStringConv). The validators check an XML
// text or file against a schema with the library's SAX2 reader; unlike a bare
// parse they report every schema error, as failure 7000 with one message per
// error. External entities, DTDs and network resources are never fetched.
#pragma once

#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax2/Attributes.hpp>

#include <string>

// The code of a document that fails its schema or does not parse.
inline constexpr Error_t_t kXercesValidationError = 7000;

// The namespace URI (or prefix) of the document's first child; empty when any is missing.
std::string zpXercesGetRootNamespaceURI(const xercesc::DOMDocument* document);
std::string zpXercesGetRootPrefix(const xercesc::DOMDocument* document);

xercesc::DOMElement* zpXercesCreateElementNS(xercesc::DOMDocument* document, const char* qualifiedName,
                                             const char* namespaceURI);
// In the root's namespace, with the root's prefix when it has one.
xercesc::DOMElement* zpXercesCreateRootNSElement(xercesc::DOMDocument* document, const char* localName);
void zpXercesSetAttributeNS(xercesc::DOMElement* element, const char* namespaceURI,
                            const char* qualifiedName, const char* value);
void zpXercesSetAttributeNS(xercesc::DOMElement* element, const XMLCh* namespaceURI,
                            const char* qualifiedName, const char* value);
// Nothing when value is empty; otherwise in the root namespace of the element's document.
void zpXercesSetRootNSAttribute(xercesc::DOMElement* element, const char* name, const char* value);
// Empty when the list has no attribute of that name.
zpString zpXercesGetAttributeValue(const xercesc::Attributes& attributes, const char* name);

// rError = 0 when the document is valid against the schema; otherwise 7000
// with a "msg -  ..." context per error found. The XML platform must be
// initialised.
void zpXercesValidateText(zpError& rError, const std::string& xml, const char* schemaFile);
void zpXercesValidateFile(zpError& rError, const char* xmlFile, const char* schemaFile);
