// IXSLT: XSLT transformations of documents (in place) and of texts.
#pragma once

#include <string>

#include "Interface/IXMLDocument.h"
#include "Interface/IXSLTDocument.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class IXSLT {
public:
    virtual ~IXSLT() = default;

    // With a compiled stylesheet; the document then holds the result.
    virtual void Transform(ApiPtr<IXSLTDocument>& stylesheet, ApiPtr<IXMLDocument>& document) = 0;
    // Compiles the stylesheet document for this call only.
    virtual void Transform(ApiPtr<IXMLDocument>& stylesheet, ApiPtr<IXMLDocument>& document) = 0;
    virtual void Transform(const std::string& stylesheet, ApiPtr<IXMLDocument>& document) = 0;
    // Text to text; the output follows the stylesheet's xsl:output.
    virtual void Transform(const std::string& stylesheet, const std::string& input, std::string& output) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::XML
