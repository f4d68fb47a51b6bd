// The check-box model.
#include "Src/High/SS/Edit/edChkBx.h"

#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
const char kThisFile[] = "edChkBx";
}  // namespace

zedCheckBox::zedCheckBox(const zccValue* value, uint8_t type, uint8_t format, uint16_t& checked)
{
    Reset(value, type, format, checked);
}

void zedCheckBox::Reset(const zccValue* value, uint8_t type, uint8_t format, uint16_t& checked)
{
    mValueAttributes.Set(type, format, value != nullptr ? value->GetFlags() : 0);
    checked = value != nullptr ? 1 : 0;
}

bool zedCheckBox::SetEstimated(bool on)
{
    return mValueAttributes.SetEstimated(on);
}

zpError zedCheckBox::MakeValue(bool checked, zccValue*& value)
{
    value = nullptr;
    if (!checked)
        return zpError(0);
    zpError error(0);
    try {
        value = new zccValue(error, mValueAttributes.GetType(), uint32_t(1), mValueAttributes.GetFlags());
    } catch (const std::bad_alloc&) {
        value = nullptr;
    }
    if (value == nullptr)
        return zpError(zpExceptionBase(3, kThisFile, 76, false));
    return zpError(0);
}
