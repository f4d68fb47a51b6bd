/*
 * Turns complex mapping on for a new request exactly when an export mapping is registered at
 * construction, and treats two requests as equal only when all five compared fields match.
 */
#include "Interface/FormMLRequest.h"

#include "Interface/IExportMapping.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

FormMLRequest::FormMLRequest() : ComplexMapping(ApiBus::TryResolve<ExportMapping::IExportMapping>() != nullptr) {}

bool FormMLRequest::operator==(const FormMLRequest& other) const
{
    return OmitFlaggedValues == other.OmitFlaggedValues && AppSpecific == other.AppSpecific &&
           ComplexMapping == other.ComplexMapping && FormSets == other.FormSets && FormCopies == other.FormCopies;
}

}}}} // namespace Velanor::Osk::Vmo::TaxData
