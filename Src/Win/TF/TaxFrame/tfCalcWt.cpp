// The calculations-done condition, one calculation step and the wait for it.

#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

#include <algorithm>

#include "Platform/Win32/Win32User.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"

namespace {

// Set while a step announces its start and runs the queue, and cleared before the data-changed
// broadcasts. A handler that starts a step too early therefore gets 25208, while one reacting to
// changed data may start a new step.
uint16_t gCalculating = 0;
uint16_t gInterruptAllowed = 1;

zCalcQueue* Queue()
{
    ztfApplication* app = ztfGetApplication();
    return app != nullptr ? app->GetCalcQueue() : nullptr;
}

// A missing application or queue counts as nothing queued, so IsMet answers true then and a wait
// has nothing to step through.
uint32_t QueuedCount()
{
    zCalcQueue* queue = Queue();
    return queue != nullptr ? queue->GetQueuedCount(nullptr) : 0;
}

void Broadcast(UINT message, LPARAM form)
{
    if (zafApplication* app = zafGetApplication())
        app->BroadcastMessage(message, 0, form, false);
}

void RedrawMainWindow()
{
    zafApplication* app = zafGetApplication();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr)
        ::RedrawWindow(app->m_pMainWnd->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Cycles through the frames: 10005 gives 10006, and 10006 gives 10001 again.
uint16_t NextFrame(uint16_t frame)
{
    return frame >= ktfLastAnimationFrame ? ktfFirstAnimationFrame : static_cast<uint16_t>(frame + 1);
}

} // namespace

ztfCalculationsDone::~ztfCalculationsDone() = default;

bool ztfCalculationsDone::IsMet()
{
    return QueuedCount() == 0;
}

uint16_t ztfSetCalculationInterruptAllowed(uint16_t allowed)
{
    gInterruptAllowed = allowed;
    return allowed;
}

uint16_t ztfIsCalculationInterruptAllowed()
{
    return gInterruptAllowed;
}

bool ztfIsCalculating()
{
    return gCalculating != 0;
}

// The three peeks cover keys, then mouse move and left press in the client area, then the same two
// outside it. A button release or a right click does not count as input here. PM_NOREMOVE leaves
// the message for the normal loop.
bool znvUserInputPending()
{
    if (gInterruptAllowed == 0)
        return false;
    MSG msg;
    return ::PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD) ||
           ::PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_LBUTTONDOWN, PM_NOREMOVE | PM_NOYIELD) ||
           ::PeekMessageA(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, PM_NOREMOVE | PM_NOYIELD);
}

bool ztfRunCalculationStep(zpError& rError, uint32_t maximum)
{
    ztfSetCalculationInterruptAllowed(1);
    // The re-entry error is stored before the general check, so one test refuses both a nested
    // step and a caller that arrives with an error.
    if (gCalculating != 0)
        rError = zpError(ktfErrCalculating);
    if (rError.IsError())
        return false;
    zCalcQueue* queue = Queue();
    if (queue == nullptr)
        return false;

    gCalculating = 1;
    Broadcast(ktfCalculationStepStarts, 0);
    zccForm* form = nullptr;
    // One run of the queue a step; the maximum goes to the queue as it is.
    const uint32_t before = queue->GetQueuedCount(nullptr);
    const uint32_t copiesBefore = queue->GetQueuedCopyCount();
    queue->CalculateAll(rError, form, 0, static_cast<uint16_t>(maximum));
    // No copy to run and nothing moved: what is left no step takes (an engine's announcement),
    // and a caller stepping while work is queued would never end.
    const bool stuck = rError.IsOK() && copiesBefore == 0 && queue->GetQueuedCopyCount() == 0 &&
                       queue->GetQueuedCount(nullptr) == before;
    gCalculating = 0;

    // Views compare the announced pointer with their own form and ignore others, so an itemization
    // needs a second broadcast for its parent, or a view on the parent would keep showing old
    // values.
    if (form != nullptr) {
        Broadcast(ktfFormDataChanged, reinterpret_cast<LPARAM>(form));
        if (form->GetFormType() == zccForm::kTypeItemization)
            Broadcast(ktfFormDataChanged, reinterpret_cast<LPARAM>(form->GetParentForm()));
    }
    // True asks the caller for another step. With entries left but an error set the answer is
    // false, and the closing broadcast with form 0 is not sent; that one marks an empty or a stuck
    // queue.
    if (!stuck && queue->GetQueuedCount(nullptr) != 0) {
        ztfSetCalculationInterruptAllowed(1);
        return rError.IsOK();
    }
    Broadcast(ktfFormDataChanged, 0);
    return false;
}

void ztfWaitForPreCondition(zafPreCondition& condition, zpError& rError, uint16_t threshold, uint16_t messageId,
                            uint32_t minimumDisplay)
{
    (void)condition;  // names what is waited for; the steps decide when it ends
    if (gCalculating != 0)
        rError = zpError(ktfErrCalculating);
    if (rError.IsError())
        return;
    RedrawMainWindow();

    // A short queue is worked off without a box. With the usual threshold of 25, 24 entries take
    // this path and 25 entries get the progress box.
    if (static_cast<uint16_t>(QueuedCount()) < threshold) {
        while (ztfRunCalculationStep(rError, 1) && rError.IsOK()) {
        }
        RedrawMainWindow();
        return;
    }

    std::unique_ptr<ztfProgressBox> box;
    {
        // The context is held just for this block, while the box is being made.
        zafResourceContext library;
        box = ztfMakeProgressBox(messageId, ktfWaitBoxFlags);
    }
    const DWORD start = ::GetTickCount();
    // The end of the minimum display is compared through a signed difference, which stays right
    // when the tick counter wraps. With 500 ms wanted and 120 ms used, the difference is -380 and
    // the box stays up.
    const DWORD deadline = start + minimumDisplay;
    uint16_t position = 0;
    const uint16_t queued = static_cast<uint16_t>(QueuedCount());
    // With 40 entries queued the range is 43 and last is 39. If the first step leaves 41, the
    // range grows by 2 to 45 and the box is given 48.
    uint16_t range = static_cast<uint16_t>(queued + 3);
    uint16_t last = static_cast<uint16_t>(queued - 1);
    uint16_t frame = ktfFirstAnimationFrame;
    const COLORREF bar = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF background = ::GetSysColor(COLOR_ACTIVECAPTION);
    if (box) {
        box->SetRange(range, bar, background);
        box->SetAnimationFrame(frame);
    }

    while (ztfRunCalculationStep(rError, 1) && rError.IsOK()) {
        const uint16_t now = static_cast<uint16_t>(QueuedCount());
        if (now > last) {
            // Entries queued by the run widen the range instead of overflowing it.
            range = static_cast<uint16_t>(range + (now - last));
            if (box)
                box->SetRange(static_cast<uint16_t>(std::max(position, range) + 3), bar, background);
        }
        // The animation moves on once in 15 steps, while the bar moves with each step.
        if (position % 15 == 0) {
            frame = NextFrame(frame);
            if (box)
                box->SetAnimationFrame(frame);
        }
        if (box)
            box->SetPosition(position);
        ++position;
        last = now;
    }

    if (static_cast<int32_t>(::GetTickCount() - deadline) < 0) {
        // The position no longer changes in the loop below, so this is decided once: the animation
        // either runs through the whole remaining time or stands still.
        const bool phase = position % 15 == 0;
        while (static_cast<int32_t>(::GetTickCount() - deadline) < 0) {
            if (box) {
                // The bar now counts milliseconds instead of entries: for a minimum of 500 the
                // range is 503 and the position is the time since the start.
                box->SetRange(static_cast<uint16_t>(deadline - start + 3), bar, background);
                box->SetPosition(static_cast<uint16_t>(::GetTickCount() - start));
            }
            if (phase) {
                frame = NextFrame(frame);
                if (box)
                    box->SetAnimationFrame(frame);
            }
            // Yield between polls: on the virtual clock this is what moves time on.
            ::Sleep(std::min<DWORD>(10, deadline - ::GetTickCount()));
        }
    }
    frame = NextFrame(frame);
    if (box) {
        box->SetAnimationFrame(frame);
        box->SetRange(100, bar, background);
        box->SetPosition(100);
    }
    // The box is destroyed before the redraw, so the main window also repaints the area the box
    // covered.
    box.reset();
    RedrawMainWindow();
}
