// A thin RAII layer over libxslt and libexslt: a start-up guard and a
// compiled stylesheet that transforms documents.
//
// Stylesheets run under security preferences that forbid reading and
// writing files, creating folders and any network access, and without
// XInclude; libxslt's and libxml2's messages during our calls are collected
// or dropped, never printed, and the host's handlers are put back afterwards.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <libxslt/xsltInternals.h>

#include "System/XML/src/XmlWrapper.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace xslt {

// The namespace of the extension function clock (decimal milliseconds of the
// platform's tick count); stylesheets bind a prefix to it.
inline constexpr const char kExtensionNamespace[] = "http://www.velanor.com/Hestrel";

// One per source file that uses the layer; starts the XML guard first, then
// libxslt once, and cleans libxslt up with the last one.
class init {
public:
    init();
    ~init();
    init(const init&) = delete;
    init& operator=(const init&) = delete;

private:
    xml::init fXml;
};

// A transformation result: saved through the output rules of the stylesheet
// that made it (which must outlive it); a copy as xml::document keeps only the tree.
class result : public xml::document {
public:
    result(xmlDocPtr doc, xsltStylesheetPtr style) : xml::document(doc), fStyle(style) {}
    void save_to_string(std::string& out) const;

private:
    xsltStylesheetPtr fStyle;
};

class stylesheet {
public:
    using param_type = std::map<std::string, std::string>;

    // Takes over doc and compiles it; std::runtime_error "unknown XSLT parser
    // error" when it does not compile (doc is then freed as well).
    explicit stylesheet(xml::document& doc);
    ~stylesheet();
    stylesheet(const stylesheet&) = delete;
    stylesheet& operator=(const stylesheet&) = delete;

    // A new document that keeps this stylesheet's output rules; parameters
    // are XPath expressions passed in key order. Throws std::runtime_error
    // with the collected messages (or "unknown XSLT transformation error")
    // when there is no result or an error was reported.
    std::unique_ptr<result> apply(const xml::document& doc);
    std::unique_ptr<result> apply(const xml::document& doc, const param_type& parameters);

    xsltStylesheetPtr get_stylesheet_data() const noexcept { return fStylesheet; }

private:
    xsltStylesheetPtr fStylesheet = nullptr;
    bool fProfile = false;
};

}}}}} // namespace Velanor::Osk::Vmo::XML::xslt
