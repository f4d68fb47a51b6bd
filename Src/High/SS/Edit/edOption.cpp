// zedEditOption's setter and getter.

#include "Src/High/SS/Edit/edOption.h"

namespace {
uint8_t gEditOption = 0;
} // namespace

uint8_t zedEditOption::Set(uint8_t on) noexcept
{
    uint8_t previous = gEditOption;
    gEditOption = on;
    return previous;
}

uint8_t zedEditOption::Get() noexcept { return gEditOption; }
