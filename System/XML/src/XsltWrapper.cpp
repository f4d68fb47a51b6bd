/*
 * Compiles XSLT stylesheets and runs them over XML documents with libxslt, reporting failures as
 * exceptions. The first init object registers the extension functions and builds the shared
 * security preferences, which compilation and transformation both use. A stylesheet takes over the
 * tree of the document it is given; apply then transforms a copy of its input and hands back a
 * result, which needs the same compiled stylesheet again when it is saved. The library's global
 * message handlers are silenced during these calls, and a transformation gathers its messages
 * through a handler of its own.
 */
#include "System/XML/src/XsltWrapper.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <libexslt/exslt.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>
#include <libxslt/security.h>
#include <libxslt/xsltutils.h>

#include "Platform/Win32/Win32User.h"
#include "System/XML/src/ZvkrsltFunctions.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace xslt {

namespace {

// Zero before any dynamic initialisation, so init objects of several files can count themselves in
// whatever order they start.
int gInitCount = 0;
// Every transformation and compilation runs under these.
xsltSecurityPrefsPtr gSecurity = nullptr;

// Documents that a stylesheet might load (document() is refused anyway).
constexpr int kLoadOptions = XML_PARSE_NOENT | XML_PARSE_NONET;

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

// Drops libxml2's and libxslt's generic messages for the length of one call
// and puts the host's handlers back afterwards.
class Quiet {
public:
    // The member initialisers save the host's handlers before the body replaces them.
    Quiet()
        : fXmlError(xmlGenericError), fXmlErrorContext(xmlGenericErrorContext),
          fStructured(xmlStructuredError), fStructuredContext(xmlStructuredErrorContext),
          fXsltError(xsltGenericError), fXsltErrorContext(xsltGenericErrorContext),
          fXsltDebug(xsltGenericDebug), fXsltDebugContext(xsltGenericDebugContext)
    {
        xmlSetGenericErrorFunc(nullptr, Silent);
        // libxml2 prefers a structured handler to the generic one, so replacing only the generic
        // one would still let messages reach the host.
        xmlSetStructuredErrorFunc(nullptr, SilentStructured);
        xsltSetGenericErrorFunc(nullptr, Silent);
        xsltSetGenericDebugFunc(nullptr, Silent);
    }
    ~Quiet()
    {
        xmlSetGenericErrorFunc(fXmlErrorContext, fXmlError);
        xmlSetStructuredErrorFunc(fStructuredContext, fStructured);
        xsltSetGenericErrorFunc(fXsltErrorContext, fXsltError);
        xsltSetGenericDebugFunc(fXsltDebugContext, fXsltDebug);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    xmlGenericErrorFunc fXmlError;
    void* fXmlErrorContext;
    xmlStructuredErrorFunc fStructured;
    void* fStructuredContext;
    xmlGenericErrorFunc fXsltError;
    void* fXsltErrorContext;
    xmlGenericErrorFunc fXsltDebug;
    void* fXsltDebugContext;
};

// xsl:import and xsl:include are checked against the default preferences.
class DefaultSecurity {
public:
    // libxslt keeps one default for the whole process, so ours stands in only while this object
    // lives.
    DefaultSecurity() : fSaved(xsltGetDefaultSecurityPrefs()) { xsltSetDefaultSecurityPrefs(gSecurity); }
    ~DefaultSecurity() { xsltSetDefaultSecurityPrefs(fSaved); }
    DefaultSecurity(const DefaultSecurity&) = delete;
    DefaultSecurity& operator=(const DefaultSecurity&) = delete;

private:
    xsltSecurityPrefsPtr fSaved;
};

// Null when out of memory; the stylesheet constructor then refuses to compile.
xsltSecurityPrefsPtr MakeSecurity()
{
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    if (prefs == nullptr)
        return nullptr;
    // libxslt allows an operation that has no check set, so each one has to be forbidden by name.
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
    return prefs;
}

// clock(): the platform's tick count in decimal digits.
void Clock(xmlXPathParserContextPtr context, int argumentCount)
{
    // An XPath function must take its arguments off the stack and leave one result, so surplus
    // arguments are popped and freed.
    for (int i = 0; i < argumentCount; ++i)
        xmlXPathFreeObject(valuePop(context));
    const std::string digits = std::to_string(static_cast<unsigned long>(::GetTickCount()));
    valuePush(context, xmlXPathNewString(reinterpret_cast<const xmlChar*>(digits.c_str())));
}

struct TransformErrors {
    xsltTransformContextPtr context = nullptr;
    bool failed = false;
    std::string text;
};

// Every message is an error that stops the transformation.
void OnTransformError(void* user, const char* format, ...)
{
    auto* errors = static_cast<TransformErrors*>(user);
    errors->failed = true;
    // libxslt looks at this state between instructions, so the run ends early instead of carrying
    // on after the error.
    if (errors->context != nullptr)
        errors->context->state = XSLT_STATE_STOPPED;
    std::string message;
    va_list args;
    va_start(args, format);
    const bool recorded = xml::FormatLibraryMessage(message, format, args);
    va_end(args);
    // A message that is too long adds no text, but failed is already set, so apply still throws.
    if (recorded) {
        // The break goes in front of each message: "a" and then "b" give "\na\nb".
        errors->text += '\n';
        errors->text += message;
    }
}

} // namespace

// ---- init ---------------------------------------------------------------------------

init::init()
{
    if (gInitCount++ == 0) {
        zvkrsltInit();
        exsltRegisterAll();
        zvkrsltRegisterExtModuleFunction(reinterpret_cast<const xmlChar*>("clock"),
                                         reinterpret_cast<const xmlChar*>(kExtensionNamespace), Clock);
        gSecurity = MakeSecurity();
    }
}

init::~init()
{
    if (--gInitCount == 0) {
        xsltFreeSecurityPrefs(gSecurity);
        gSecurity = nullptr;
        zvkrsltCleanupGlobals();
    }
}

namespace {
const init kInit;
}

// ---- result -------------------------------------------------------------------------

void result::save_to_string(std::string& out) const
{
    Quiet quiet;
    xmlChar* bytes = nullptr;
    int length = 0;
    // The stylesheet's output settings decide the form of the text, so the stylesheet must still
    // exist when its result is saved.
    if (zvkrsltSaveResultToString(&bytes, &length, get_doc_data(), fStyle) != 0) {
        xmlFree(bytes);
        throw std::bad_alloc();
    }
    // An empty result may come back as null bytes; out then becomes empty.
    out.assign(bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "",
               bytes != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
    xmlFree(bytes);
}

// ---- stylesheet ---------------------------------------------------------------------

stylesheet::stylesheet(xml::document& doc)
{
    if (gSecurity == nullptr)
        throw std::bad_alloc();
    Quiet quiet;
    DefaultSecurity security;
    // From here on the caller's document object is unusable, even when compilation fails and the
    // tree is freed below.
    xmlDocPtr raw = doc.release_doc_data();
    fStylesheet = zvkrsltParseStylesheetDoc(raw);
    if (fStylesheet == nullptr) {
        xmlFreeDoc(raw);
        throw std::runtime_error("unknown XSLT parser error");
    }
    // Only the variable's presence counts, not its value; apply then sends profiling output to
    // stderr.
    fProfile = std::getenv("PROFILE_XSLT_STDERR") != nullptr;
}

stylesheet::~stylesheet() { zvkrsltFreeStylesheet(fStylesheet); }

std::unique_ptr<result> stylesheet::apply(const xml::document& doc) { return apply(doc, param_type()); }

std::unique_ptr<result> stylesheet::apply(const xml::document& doc, const param_type& parameters)
{
    std::vector<const char*> params;
    // A name and a value for each parameter and a closing null: two parameters take five slots.
    // The pointers refer to the caller's strings, which must stay unchanged during the run.
    params.reserve(parameters.size() * 2 + 1);
    for (const auto& [name, value] : parameters) {
        params.push_back(name.c_str());
        params.push_back(value.c_str());
    }
    params.push_back(nullptr);

    Quiet quiet;
    // Stripping space would change the caller's document: transform a copy.
    xmlDocPtr source = xmlCopyDoc(doc.get_doc_data(), 1);
    if (source == nullptr)
        throw std::bad_alloc();
    xsltTransformContextPtr context = zvkrsltNewTransformContext(fStylesheet, source);
    if (context == nullptr) {
        xmlFreeDoc(source);
        throw std::bad_alloc();
    }
    TransformErrors errors;
    errors.context = context;
    // The handler and the preferences must be on the context before the run starts, since the run
    // is given this same context.
    xsltSetTransformErrorFunc(context, &errors, OnTransformError);
    xsltSetCtxtSecurityPrefs(gSecurity, context);
    context->xinclude = 0;
    context->parserOptions = kLoadOptions;

    xmlDocPtr output = zvkrsltApplyStylesheetUser(fStylesheet, source, params.data(), nullptr,
                                                  fProfile ? stderr : nullptr, context);
    // The context refers to the source tree, so it goes first.
    zvkrsltFreeTransformContext(context);
    xmlFreeDoc(source);

    // A stopped run can still return a partial tree, so failed is checked as well and that tree is
    // dropped.
    if (output == nullptr || errors.failed) {
        xmlFreeDoc(output);
        throw std::runtime_error(errors.text.empty() ? "unknown XSLT transformation error" : errors.text);
    }
    return std::make_unique<result>(output, fStylesheet);
}

}}}}} // namespace Velanor::Osk::Vmo::XML::xslt
