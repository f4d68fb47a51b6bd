// IXSLTDocument: an XML document that also holds a compiled stylesheet.
//
// Parse the stylesheet text with Parse(text), then compile it with Parse();
// the compiled stylesheet serves any number of transformations through IXSLT.
#pragma once

#include "Interface/IXMLDocument.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML {

class IXSLTDocument : public IXMLDocument {
public:
    using IXMLDocument::Parse;
    // Compiles the held document; the document part becomes the empty one.
    virtual void Parse() = 0;
};

}}}} // namespace Velanor::Osk::Vmo::XML
