// The companion of IExportMapping: which form sets it maps and what they depend on.
#pragma once

#include <map>
#include <string>

#include "Interface/IXSLTDocument.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace ExportMapping {

class IMappingContent {
public:
    virtual ~IMappingContent() = default;
    // Form-set id to a form id or form address text its mapping depends on.
    virtual void GetComplexDependencies(std::map<std::string, std::string>& dependencies) = 0;
    // Empty when the form set is not mapped.
    virtual ApiPtr<XML::IXSLTDocument> GetMappingStylesheet(const std::string& formSetId) = 0;
    // True when every form of the form set belongs in the filing FormML.
    virtual bool IsWholeFormSetMapped(const std::string& formSetId) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::ExportMapping
