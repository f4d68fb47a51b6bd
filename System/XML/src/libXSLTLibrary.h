// libXSLTLibrary: the stateless IXSLT; one registered object serves every caller.
#pragma once

#include <map>
#include <string>

#include "Interface/IXSLT.h"
#include "System/XML/src/XsltWrapper.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class libXSLTLibrary : public IXSLT {
public:
    ~libXSLTLibrary() override;

    void Transform(ApiPtr<IXSLTDocument>& stylesheet, ApiPtr<IXMLDocument>& document) override;
    void Transform(ApiPtr<IXMLDocument>& stylesheet, ApiPtr<IXMLDocument>& document) override;
    void Transform(const std::string& stylesheet, ApiPtr<IXMLDocument>& document) override;
    void Transform(const std::string& stylesheet, const std::string& input, std::string& output) override;

    // Parses input, transforms it (parameters are XPath expressions) and
    // writes the result through the stylesheet's output rules. The
    // stylesheet is only used.
    virtual void ApplyStylesheet(xslt::stylesheet* stylesheet, const std::map<std::string, std::string>& parameters,
                                 const std::string& input, std::string& output);
    virtual void ApplyStylesheet(xslt::stylesheet* stylesheet, const std::string& input, std::string& output);
    // The caller owns what is stored in out; out is unchanged on failure.
    virtual void CompileStylesheet(const std::string& text, xslt::stylesheet*& out);
};

}}}} // namespace Velanor::Osk::Vmo::XML
