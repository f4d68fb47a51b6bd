// The check of the custom print options a client registers.

#include "Interface/Print/ICustomPrintOptions.h"

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

namespace {
// The lines log readers know these two failures by.
constexpr int32_t kLineInconsistent = 81;
constexpr int32_t kLineUnsupported = 96;
}  // namespace

void CheckCustomPrintOptions(ICustomPrintOptions& options)
{
    const PrintType printType = options.GetPrintOptions().fPrintType;
    const PrintType listType = options.GetPrintListOptions().fPrintType;
    if (printType != listType)
        throw InvalidOperationException("ICustomPrintOptions must have consistent fPrintType values", __FILE__,
                                        kLineInconsistent);
    switch (printType) {
    case kFiling:
    case kClient:
    case kSelectedForms:
    case kPreparer:
        return;
    default:
        throw InvalidOperationException("Invalid pdf print type for kCustom", __FILE__, kLineUnsupported);
    }
}

}}}} // namespace Velanor::Osk::Vmo::Print
