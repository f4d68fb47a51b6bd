// The frames' own control-bar list, the toolbars with a tip per button, the
// status bar with its command targets, and the frame menu record.
//
// Frames lay out and route commands through a zafControlBarList instead of
// the platform's docking. A zafMenu pairs a menu with a toolbar and an
// accelerator table for a document or a view; the MDI frame shows them while
// that document or view is active, and the record's toolbar waits hidden and
// without a parent until then.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxBars.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

// The command that shows or hides the primary toolbar.
inline constexpr UINT kafToggleToolBarCommand = 8003;
// Toolbars: child, visible, aligned and bordered at the top; their window id.
inline constexpr DWORD kafToolBarStyle = 0x50002800;
inline constexpr UINT kafToolBarId = 59392;
inline constexpr uint16_t kafNoAccelerators = 65535;

class zafControlBarList : public CCmdTarget {
public:
    zafControlBarList();
    ~zafControlBarList() override;
    void Add(CWnd* bar);
    CWnd* Remove(CWnd* bar);
    uint16_t GetCount() const { return mBars.GetCount(); }
    CWnd* GetAt(uint16_t index) const { return mBars.GetAt(index); }
    bool Contains(const CWnd* bar) const { return mBars.Contains(bar); }
    // Asks each bar in order; 1 for the first that handles the command.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Shrinks rect (the frame's client area) by the bars along its edges;
    // what remains is the place of the frame's view. Hidden bars take no room.
    void LayoutClient(RECT& rect) const;

private:
    zpTArrayList<CWnd> mBars;
};

class zafToolBar : public CToolBar {
public:
    zafToolBar() = default;
    ~zafToolBar() override;
    // Creates the bar under parent, loads the toolbar resource, sets the
    // buttons and registers their tips; false when creation or loading fails,
    // else the outcome of setting the buttons.
    virtual BOOL Create(CWnd* parent, uint16_t toolBarId, const UINT* buttonIds, int buttonCount, DWORD style,
                        UINT windowId);
    // Drops the toolbar's earlier tips, then one tip per button with an id and
    // a non-empty rectangle, sent to the parent frame.
    void RegisterButtonTips(const UINT* buttonIds, int buttonCount);
    // The previous visibility; a change re-lays the parent frame out.
    BOOL Show(BOOL show);
    BOOL IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }
    BOOL LoadBitmap(uint16_t bitmapId) { return CToolBar::LoadBitmap(bitmapId); }
    void Toggle() { Show(!IsVisible()); }
    void UpdateToggle(CCmdUI* ui) { ui->SetCheck(IsVisible() ? 1 : 0); }
    // Removes the toolbar's tips at the main window first.
    BOOL DestroyWindow() override;
};

// The application's own toolbar, shown when no document or view brings one;
// it answers the show-or-hide command.
class zafPrimaryToolBar : public zafToolBar {
public:
    zafPrimaryToolBar() = default;
    ~zafPrimaryToolBar() override;
    void OnToggle() { Toggle(); }
    void OnUpdateToggle(CCmdUI* ui) { UpdateToggle(ui); }

protected:
    DECLARE_MESSAGE_MAP()
};

class zafStatusBar : public CStatusBar {
public:
    zafStatusBar() = default;
    // Creates the bar with count panes without indicator ids.
    zafStatusBar(CWnd* parent, int paneCount, DWORD style, UINT windowId);
    ~zafStatusBar() override;
    BOOL Create(CWnd* parent, const UINT* indicatorIds, int indicatorCount, DWORD style, UINT windowId);
    // The previous visibility; a change re-lays the parent frame out.
    BOOL Show(BOOL show);
    void RaiseMinHeight(int height);
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Pane 0 shows the text up to its first line break; 0 when it was set, -1 otherwise.
    LRESULT OnSetText(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    zafCommandTargetList mTargets;
};

class zafMenu : public CMenu {
public:
    // An empty record: no menu, no toolbar, no accelerators.
    zafMenu() = default;
    // The menu resource of the current resource module.
    explicit zafMenu(uint16_t menuId);
    ~zafMenu() override;
    zafMenu(const zafMenu&) = delete;
    zafMenu& operator=(const zafMenu&) = delete;

    void SetAcceleratorId(uint16_t id) { mAcceleratorId = id; }
    uint16_t GetAcceleratorId() const { return mAcceleratorId; }
    zafToolBar* GetToolBar() const { return mToolBar; }
    // Makes the record's toolbar under the main window, hidden and detached;
    // 3 without memory, 25011 when it cannot be created (the record keeps none).
    zpError CreateToolBar(zpError& rError, uint16_t toolBarId, const UINT* buttonIds, int buttonCount);

private:
    zafToolBar* mToolBar = nullptr;
    uint16_t mAcceleratorId = kafNoAccelerators;
};

// Shows or hides a bar, re-laying its frame out when that changes; the previous visibility.
BOOL zafShowBar(CWnd* bar, BOOL show);
// Hides a bar when it is visible, takes it off its parent and out of list.
void zafDetachBar(CWnd* bar, zafControlBarList& list);
