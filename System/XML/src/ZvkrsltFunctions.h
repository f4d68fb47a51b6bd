// The XSLT library's functions under this system's own prefix, forwarding
// to libxslt, as the framework's own code calls them. The library the host
// loads exports every libxslt function under this prefix (made by the build).
#pragma once

#include <cstdio>

#include <libxslt/extensions.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#define FV_XSLT_INTERNAL __attribute__((visibility("hidden")))

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

FV_XSLT_INTERNAL void zvkrsltInit();
FV_XSLT_INTERNAL void zvkrsltCleanupGlobals();
FV_XSLT_INTERNAL int zvkrsltRegisterExtModuleFunction(const xmlChar* name, const xmlChar* uri,
                                                      xmlXPathFunction function);
FV_XSLT_INTERNAL xsltStylesheetPtr zvkrsltParseStylesheetDoc(xmlDocPtr doc);
FV_XSLT_INTERNAL void zvkrsltFreeStylesheet(xsltStylesheetPtr style);
FV_XSLT_INTERNAL xsltTransformContextPtr zvkrsltNewTransformContext(xsltStylesheetPtr style, xmlDocPtr doc);
FV_XSLT_INTERNAL void zvkrsltFreeTransformContext(xsltTransformContextPtr context);
FV_XSLT_INTERNAL xmlDocPtr zvkrsltApplyStylesheetUser(xsltStylesheetPtr style, xmlDocPtr doc, const char** params,
                                                      const char* output, FILE* profile,
                                                      xsltTransformContextPtr context);
FV_XSLT_INTERNAL int zvkrsltSaveResultToString(xmlChar** text, int* length, xmlDocPtr result,
                                               xsltStylesheetPtr style);

}}}} // namespace Velanor::Osk::Vmo::XML
