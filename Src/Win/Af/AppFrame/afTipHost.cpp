// The makers and senders through which frames and toolbars reach a tip manager.

#include "Src/Win/Af/AppFrame/afTipHost.h"

#include "Src/Win/Af/AppFrame/afTip.h"

namespace {
// Both hooks are null until their setters run. Without them no manager is made and no button tip
// is sent.
zafTipManagerMaker gMaker = nullptr;
zafButtonTipSender gSender = nullptr;
} // namespace

zafTipManagerMaker zafSetTipManagerMaker(zafTipManagerMaker maker)
{
    // The previous hook is answered so that a caller can put it back later.
    zafTipManagerMaker old = gMaker;
    gMaker = maker;
    return old;
}

zafButtonTipSender zafSetButtonTipSender(zafButtonTipSender sender)
{
    zafButtonTipSender old = gSender;
    gSender = sender;
    return old;
}

// The result is null without a maker and also when the maker itself answers null, so callers must
// test it.
zafTipManager* zafMakeTipManager(CWnd* owner) { return gMaker ? gMaker(owner) : nullptr; }

void zafSendButtonTip(CWnd* host, HWND toolBar, UINT tipId, const RECT& hotArea)
{
    // A toolbar without a host has nobody to take the record, so the sender is not called at all.
    if (gSender && host)
        gSender(host, toolBar, tipId, hotArea);
}

LRESULT zafHandleTipMessage(zafTipManager* tips, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!tips) {
        // Nobody would own the record.
        if (message == kafHostAddTip)
            delete reinterpret_cast<zafTipRecord*>(lParam);
        return 0;
    }
    switch (message) {
    case kafHostAddTip: tips->AddTip(lParam); break; // the record is the manager's now
    case kafHostRemoveTips: tips->RemoveTips(reinterpret_cast<HWND>(lParam), static_cast<UINT>(wParam)); break;
    case kafHostShowTip: tips->ShowNow(reinterpret_cast<HWND>(lParam), static_cast<UINT>(wParam)); break;
    default: break;
    }
    return 0;
}
