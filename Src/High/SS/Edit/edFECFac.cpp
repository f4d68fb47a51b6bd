// The whole of the field edit control facade: limits, length and type.

#include "Src/High/SS/Edit/edFECFac.h"

#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"

namespace Facade {

zedFieldEditControlFacade::~zedFieldEditControlFacade() = default;
zedFieldEditControlFacadeImpl::~zedFieldEditControlFacadeImpl() = default;

bool zedFieldEditControlFacadeImpl::HasMaxLength() const { return mControl->HasMaxLength(); }
uint16_t zedFieldEditControlFacadeImpl::GetMaxLength() const { return mControl->GetMaxLength(); }
uint8_t zedFieldEditControlFacadeImpl::HasLowLimit() const { return mControl->HasLowLimit() ? 1 : 0; }
const zccValue& zedFieldEditControlFacadeImpl::GetLowLimit() const { return mControl->GetLowLimit(); }
uint8_t zedFieldEditControlFacadeImpl::HasHighLimit() const { return mControl->HasHighLimit() ? 1 : 0; }
const zccValue& zedFieldEditControlFacadeImpl::GetHighLimit() const { return mControl->GetHighLimit(); }
uint8_t zedFieldEditControlFacadeImpl::GetType() const { return mControl->GetType(); }
uint8_t zedFieldEditControlFacadeImpl::GetFormat() const { return mControl->GetFormat(); }

bool zedFieldEditControlFacadeImpl::IsValidFormat() const
{
    // Through the virtual answers, so a derived facade is judged by its own.
    return zctIsValidFieldFormat(GetType(), GetFormat());
}

}  // namespace Facade
