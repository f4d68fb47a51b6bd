#include "System/XML/src/ZvkrsltFunctions.h"

#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

void zvkrsltInit() { xsltInit(); }
void zvkrsltCleanupGlobals() { xsltCleanupGlobals(); }
int zvkrsltRegisterExtModuleFunction(const xmlChar* name, const xmlChar* uri, xmlXPathFunction function)
{
    return xsltRegisterExtModuleFunction(name, uri, function);
}
xsltStylesheetPtr zvkrsltParseStylesheetDoc(xmlDocPtr doc) { return xsltParseStylesheetDoc(doc); }
void zvkrsltFreeStylesheet(xsltStylesheetPtr style) { xsltFreeStylesheet(style); }
xsltTransformContextPtr zvkrsltNewTransformContext(xsltStylesheetPtr style, xmlDocPtr doc)
{
    return xsltNewTransformContext(style, doc);
}
void zvkrsltFreeTransformContext(xsltTransformContextPtr context) { xsltFreeTransformContext(context); }
xmlDocPtr zvkrsltApplyStylesheetUser(xsltStylesheetPtr style, xmlDocPtr doc, const char** params, const char* output,
                                     FILE* profile, xsltTransformContextPtr context)
{
    return xsltApplyStylesheetUser(style, doc, params, output, profile, context);
}
int zvkrsltSaveResultToString(xmlChar** text, int* length, xmlDocPtr result, xsltStylesheetPtr style)
{
    return xsltSaveResultToString(text, length, result, style);
}

}}}} // namespace Velanor::Osk::Vmo::XML
