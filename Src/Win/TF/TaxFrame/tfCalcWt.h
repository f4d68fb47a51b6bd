// Waiting for queued calculations: the calculations-done condition, one calculation step and the wait.
//
// Before a document is stored, printed, exported or closed the calculations
// that its data changes queued must have run. A step runs the queue once and
// tells every window what changed; the wait runs steps until nothing is
// queued, under a progress box when much is queued, kept up long enough not
// to flash. A process-wide flag refuses a step or a wait that a window's
// handler starts while a step runs.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

// A calculation step starts (0, 0); broadcast.
inline constexpr UINT ktfCalculationStepStarts = 2145;
// Calculated data changed (0, the form or 0 when the queue became empty); broadcast.
inline constexpr UINT ktfFormDataChanged = 2125;
// A step or a wait entered while a step runs.
inline constexpr Error_t_t ktfErrCalculating = 25208;
// What every caller waits with.
inline constexpr uint16_t ktfWaitThreshold = 25;
inline constexpr uint32_t ktfWaitMinimumDisplay = 500;
// The progress box of the wait.
inline constexpr uint16_t ktfWaitBoxFlags = 13;
inline constexpr uint16_t ktfFirstAnimationFrame = 10001;
inline constexpr uint16_t ktfLastAnimationFrame = 10006;

class ztfCalculationsDone : public zafPreCondition {
public:
    ztfCalculationsDone() = default;
    ~ztfCalculationsDone() override;
    // Nothing is queued in the application's calculation queue.
    bool IsMet() override;
};

// Runs the queue once (at most maximum entries, 0 all); true when more remain and all went well.
bool ztfRunCalculationStep(zpError& rError, uint32_t maximum);
// Runs steps until nothing is queued; see the file comment.
void ztfWaitForPreCondition(zafPreCondition& condition, zpError& rError, uint16_t threshold, uint16_t messageId,
                            uint32_t minimumDisplay);
// Sets the interrupt-allowed flag; returns the value given.
uint16_t ztfSetCalculationInterruptAllowed(uint16_t allowed);
uint16_t ztfIsCalculationInterruptAllowed();
// Whether a calculation step is running.
bool ztfIsCalculating();
// While interrupts are allowed: whether a key, left-button or non-client
// mouse message waits in the queue (left there).
bool znvUserInputPending();
