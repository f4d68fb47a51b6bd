// zafPopupTip, the tip manager of a host window, and the operations with
// which controls reach it.
//
// A popup tip is a small borderless window with a short text beside a
// control: after the pointer rested over the control (a hover tip) or at
// once for a few seconds (a message tip, such as an editor's error balloon).
// Dialogs and frames each keep one manager and answer the add, remove and
// show messages below; controls find their host (zafFindHostWindow) and send
// it those messages, so a control works in any host that has a manager.
// Time is the tick count; hovering steps through a tick message the manager
// posts to itself, waiting on a timer when nothing else is to be done.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxColl.h"
#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"

// The private messages of the tips and of idle dialogs (WM_USER + n).
inline constexpr UINT kafAddTip = WM_USER + 2034;
inline constexpr UINT kafRemoveTips = WM_USER + 2035;
inline constexpr UINT kafShowTipNow = WM_USER + 2036;
inline constexpr UINT kafTipShowing = WM_USER + 2037;
inline constexpr UINT kafTipTick = WM_USER + 2038;

// Tip ids and flags.
inline constexpr uint32_t kafAllTips = 0xFFFF;
inline constexpr uint16_t kafMessageTipId = 8008;
inline constexpr uint16_t kafTipWrap = 0x0001;
inline constexpr uint16_t kafTipFixedFont = 0x0002;
inline constexpr uint16_t kafTipOnce = 0x0004;
inline constexpr uint16_t kafTipNoPrefix = 0x0008;

// One tip of one control; owned by the tip manager once registered.
struct zafTipRecord {
    zafTipRecord() = default;
    zafTipRecord(const zafTipRecord&) = delete;
    zafTipRecord& operator=(const zafTipRecord&) = delete;
    ~zafTipRecord() { delete text; }

    HWND control = nullptr;
    uint32_t tipId = 0xFFFFFFFFu;
    RECT hot{}; // client coordinates of the control; empty = its whole client area
    POINT position{-1, -1}; // screen; (-1, -1) = placed automatically
    uint16_t stringId = 0xFFFF; // 0xFFFF when the record carries its own text
    HINSTANCE module = nullptr;
    zpString* text = nullptr; // owned
    uint16_t flags = kafTipWrap;
    uint16_t delay = 500; // milliseconds of hovering
    LOGFONT font{}; // an empty face name: no font given
};

class zafPopupTip : public CWnd {
public:
    // Creates the (hidden) tip window; the owner's state governs the tips
    // (the thread's main window when null).
    explicit zafPopupTip(CWnd* owner = nullptr);
    ~zafPopupTip() override;
    BOOL PreCreateWindow(CREATESTRUCTA&) override { return TRUE; }

    // Stores the show duration of message tips (0 = 5000 ms) and answers it.
    virtual uint16_t SetDuration(uint16_t milliseconds);

    // Registers a tip of a control with its host: earlier tips of the control
    // with that id (all of them for 0xFFFF) go first; a tip id of 0xFFFF or
    // more stands for the control's dialog id. The text's ownership passes
    // with the record.
    static void RegisterTip(CWnd* control, uint16_t stringId, HINSTANCE module, uint16_t tipId, uint16_t flags,
                            zpString* text, uint16_t delay, const POINT* position = nullptr,
                            const LOGFONT* font = nullptr, const RECT* hot = nullptr);

    // What a host does with 2034, 2035, 2036 and its relayed input.
    void AddTip(zafTipRecord* record);
    void RemoveTips(HWND control, uint32_t tipId);
    int ShowNow(HWND control, uint32_t tipId);
    // Mouse messages (0x200-0x20D), keys (0x100-0x109) and WM_NCMOUSEMOVE.
    void RelayEvent(const MSG* msg);
    static bool IsRelayedMessage(UINT message);

    // Hides the tip on screen; without force a message tip stays until its deadline.
    void Hide(bool force);

    // ---- state, for the hosts and tests ----
    const zafTipRecord* GetShownRecord() const { return mShown; }
    const zafTipRecord* GetPendingRecord() const { return mPending; }
    int GetTipCount() const { return mTips.GetCount(); }
    const zafTipRecord* GetTip(int index) const;
    const zpString* GetCurrentText() const { return mCurrentText; }
    POINT GetShowPoint() const { return mShowPoint; }
    CWnd* GetOwnerWindow() const { return mOwner; }
    static constexpr int kMaxWidth = 150;

protected:
    LRESULT OnTick(WPARAM, LPARAM);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    int Show(zafTipRecord* record, const POINT* position);
    void AdjustPosition(const zafTipRecord& record, int& x, int& y, int cx, int cy) const;
    zafTipRecord* Find(HWND control, uint32_t tipId) const;
    bool Contains(const zafTipRecord* record) const;
    void Destroy(zafTipRecord* record);
    void ScheduleTick();
    HGDIOBJ SelectTipFont(HDC dc, const zafTipRecord& record, class zwdFont*& made) const;
    UINT TextFormat(const zafTipRecord& record) const;
    static RECT HotRect(const zafTipRecord& record);

    CWnd* mOwner = nullptr;
    CPtrList mTips{10};
    zpString* mCurrentText = nullptr;
    zafTipRecord* mShown = nullptr;
    zafTipRecord* mPending = nullptr;
    POINT mShowPoint{0, 0};
    DWORD mHoverStart = 0;
    DWORD mHideDeadline = 0;
    bool mMoved = false;
    int mMaxWidth = kMaxWidth;
    uint16_t mDuration = 0;
};

// The host of a control: its parent when that is a dialog, else the first
// frame above it that is not an MDI child frame; null without one.
CWnd* zafFindHostWindow(CWnd* control);
// Sends the host 2035 (remove the control's tips with that id).
void zafNotifyHostWindow(CWnd* control, uint16_t code);
// Posts the host 2036 (show that tip of the control now).
void zafPostNotifyHostWindow(CWnd* control, uint16_t code);

// ---- The popup tips behind the frames' and buttons' tip seams ----

// The tip manager of a frame: a popup tip owned for the frame's life.
class zafPopupTipManager : public zafTipManager {
public:
    explicit zafPopupTipManager(CWnd* owner) : mTip(new zafPopupTip(owner)) {}
    ~zafPopupTipManager() override;
    zafPopupTipManager(const zafPopupTipManager&) = delete;
    zafPopupTipManager& operator=(const zafPopupTipManager&) = delete;
    void AddTip(LPARAM record) override { mTip->AddTip(reinterpret_cast<zafTipRecord*>(record)); }
    void RemoveTips(HWND control, UINT tipId) override { mTip->RemoveTips(control, tipId); }
    LRESULT ShowNow(HWND control, UINT tipId) override { return mTip->ShowNow(control, tipId); }
    void RelayEvent(MSG* message) override { mTip->RelayEvent(message); }
    zafPopupTip* GetTip() const { return mTip; }

private:
    zafPopupTip* mTip;
};
zafTipManager* zafMakePopupTipManager(CWnd* owner);
// A toolbar button's tip: the string of its command id, wrapped, after 500 ms
// of hovering over its hot area.
void zafSendPopupButtonTip(CWnd* host, HWND toolBar, UINT tipId, const RECT& hotArea);
// Installs both with the frames and the bitmap buttons' tip hook (which
// registers every tip of the button with flags 1 and a 500 ms delay). The
// library does it when it loads; tests that replaced them call it again.
void zafInstallPopupTips();
