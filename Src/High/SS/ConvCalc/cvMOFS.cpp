#include "Src/High/SS/ConvCalc/cvMOFS.h"

#include "Src/Low/P/Primary/pExcept.h"

namespace {
uint16_t gConversionOption = 0;
} // namespace

zcvMOFSOptimizations::~zcvMOFSOptimizations() { SetCalcQueue(nullptr); }

void zcvMOFSOptimizations::SetCalcQueue(zCalcQueue* queue) noexcept
{
    if (mQueue != nullptr && mQueue->GetDoneWithFormsetCallback() == this)
        mQueue->SetDoneWithFormsetCallback(nullptr);
    mQueue = queue;
    if (mQueue != nullptr)
        mQueue->SetDoneWithFormsetCallback(this);
}

zpError zcvMOFSOptimizations::DoneWithFormSet(zccFormSet* formSet)
{
    (void)formSet;
    if (mQueue == nullptr) {
        zpError error(zpExceptionBase(6, "cvMOFS", __LINE__, false));
        error.AddContext(zpCStringContext("cvMOFS", __LINE__, "Calc Q is null"));
        return error;
    }
    return 0;
}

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
