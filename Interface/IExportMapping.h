// An outside export-mapping component: rewrites a filing FormML into its mapped form.
// Nothing in this system implements it; when one is registered on the API bus the
// tax-data component makes complex-mapped FormML.
#pragma once

#include <string>

namespace Velanor { namespace Osk { namespace Vmo { namespace ExportMapping {

class IExportMapping {
public:
    virtual ~IExportMapping() = default;
    // Rewrites the text in place; may throw std::runtime_error.
    virtual void MapFormML(std::string& formML) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::ExportMapping
