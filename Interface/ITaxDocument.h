// The tax-data component's package readers, as the calculation facade finds them on the bus.
//
// A return delivered as a package (a zip file or a TaxReturns XML document)
// is read by the tax document through the document container of the
// package's kind (instance name "zip" or "xml") into a new entity of the
// form engine's entity list. Failures are thrown as ComponentFrameworkException.
#pragma once

#include <string>
#include <vector>

#include "Interface/IData.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

// What a read tells about the package; texts[0] is the new entity's name.
struct DocumentRecord {
    std::vector<std::string> texts;
};

class IDocumentContainer {
public:
    virtual ~IDocumentContainer() = default;
    // "zip" or "xml".
    virtual std::string GetKind() const = 0;
};

class ITaxDocument {
public:
    virtual ~ITaxDocument() = default;
    virtual void ReadPackage(IDocumentContainer& container, const IData& data, bool flag, DocumentRecord& record) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::TaxData
