#include "Src/High/SS/ConvCalc/cvMOFS.h"

namespace {
uint16_t gConversionOption = 0;
} // namespace

zcvMOFSOptimizations::~zcvMOFSOptimizations() = default;

uint16_t zcvMOFSOptimizations::SetEnabled(uint16_t on) noexcept
{
    uint16_t previous = mEnabled;
    mEnabled = on;
    return previous;
}

zcvOverrideOffEventHandler::~zcvOverrideOffEventHandler() = default;

zpError zcvOverrideOffEventHandler::HandleEvent(zccEvent& event)
{
    (void)event;
    return 0;
}

uint16_t zcvConversionOption::Set(uint16_t on) noexcept
{
    uint16_t previous = gConversionOption;
    gConversionOption = on;
    return previous;
}

uint16_t zcvConversionOption::Get() noexcept { return gConversionOption; }
