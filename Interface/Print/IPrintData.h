// IPrintData: print-list questions about the form engine's current entity.
#pragma once

#include <string>
#include <vector>

#include "Interface/Print/PrintTypes.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class IPrintData {
public:
    virtual ~IPrintData() = default;
    virtual std::string GetPrintListML(const PrintOptions& options) = 0;
    // The mapped ids of the form sets the options name.
    virtual std::vector<std::string> GetMappedFormSetIds(const PrintOptions& options) = 0;
    // True when the PDF print service is to print the options.
    virtual bool UsePdfPrint(const PrintOptions& options) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Print
