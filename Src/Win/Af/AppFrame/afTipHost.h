// How frames and toolbars reach a tip manager without depending on it.
//
// Frames answer the three tip messages of their controls (add, remove, show
// now) through the tip manager they make when their window is created, and
// relay mouse and keyboard input to it; toolbars register one tip per button
// with their frame. The tip manager itself lives elsewhere: it installs its
// maker and its button-tip sender here. Without them frames keep no tip
// manager and toolbar buttons register no tips.
#pragma once

#include "Platform/Mfc/AfxWin.h"

// Sent to a dialog the main frame finds idle (WM_USER + n).
inline constexpr UINT kafDialogIdle = WM_USER + 2033;

// Tip messages a host window answers (WM_USER + n).
inline constexpr UINT kafHostAddTip = WM_USER + 2034; // lParam: the tip record, owned by the host from now on
inline constexpr UINT kafHostRemoveTips = WM_USER + 2035; // wParam: tip id (0xFFFF = all); lParam: control
inline constexpr UINT kafHostShowTip = WM_USER + 2036; // posted; wParam: tip id; lParam: control

class zafTipManager {
public:
    virtual ~zafTipManager() = default;
    virtual void AddTip(LPARAM record) = 0;
    virtual void RemoveTips(HWND control, UINT tipId) = 0;
    virtual LRESULT ShowNow(HWND control, UINT tipId) = 0;
    virtual void RelayEvent(MSG* message) = 0;
};

// Makes the tip manager of a host window; null when there is none.
using zafTipManagerMaker = zafTipManager* (*)(CWnd* owner);
// Builds a tip record for a toolbar button (hot area in the toolbar's client
// coordinates) and sends it to the host with kafHostAddTip.
using zafButtonTipSender = void (*)(CWnd* host, HWND toolBar, UINT tipId, const RECT& hotArea);

// Each answers the previous one.
zafTipManagerMaker zafSetTipManagerMaker(zafTipManagerMaker maker);
zafButtonTipSender zafSetButtonTipSender(zafButtonTipSender sender);

zafTipManager* zafMakeTipManager(CWnd* owner);
void zafSendButtonTip(CWnd* host, HWND toolBar, UINT tipId, const RECT& hotArea);

// Whether a message goes to the tip manager's RelayEvent: mouse messages,
// keyboard messages and non-client mouse moves.
inline bool zafIsTipRelayMessage(UINT message)
{
    return (message >= 0x200 && message <= 0x20D) || (message >= 0x100 && message <= 0x109) || message == 0xA0;
}

// The answer of a host to the three tip messages: 1 when a manager took an
// added record (else the sender keeps it), 0 otherwise.
LRESULT zafHandleTipMessage(zafTipManager* tips, UINT message, WPARAM wParam, LPARAM lParam);
