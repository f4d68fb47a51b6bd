// zafDialog: the base of every dialog box of the system.
//
// On top of the platform's dialog: modal runs that disable the main window
// and give the focus back afterwards; modeless runs through a pointer the
// caller holds, which the dialog clears when its window goes; reference
// strings in the caption; placement on the main window or the screen; a tip
// manager for its controls; palette handling; small operations on items.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafPopupTip;
class zafView;

class zafDialog : public CDialog {
public:
    explicit zafDialog(uint32_t templateId, CWnd* parent = nullptr);
    ~zafDialog() override;

    BOOL DestroyWindow() override;
    // IDCANCEL at once for a dialog that runs modeless.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    virtual BOOL QueryHook() { return TRUE; }
    // Run on 2033, when the main frame finds the dialog idle.
    virtual void OnIdle() {}

    // Creates the dialog modeless; holder points at the caller's pointer to it,
    // which is cleared when the window goes (and the dialog deletes itself).
    // A dialog already running brings its window to the top instead.
    BOOL RunModeless(zafDialog** holder, CWnd* parent);

    // Placement modes: 0 centred, 1 to 4 corners meet (top-left, top-right,
    // bottom-right, bottom-left), on the main window or, with the flag or
    // without a usable main window, the screen.
    void Position(uint32_t mode, uint32_t useScreen) { ComputePlacement(mode, useScreen); }
    void ComputePlacement(uint32_t mode, uint32_t useScreen);

    // Item operations; a missing control answers as noted and does nothing.
    void SubstituteItemText(int id, bool escapeAmpersands);
    BOOL EnableItem(int id, BOOL enable);      // FALSE
    int GetItemCheck(int id);                  // 0
    int GetComboSelection(int id);             // -1
    int GetListSelection(int id);              // -1
    int SetComboSelection(int id, int index);  // -1
    int InsertComboString(int id, int index, uint16_t stringId); // -1
    int InsertListString(int id, int index, uint16_t stringId);  // -1
    void SetCaption(const char* text) { mCaption = text; }

    void SetOwnerView(zafView* view) { mOwnerView = view; }
    zafView* GetOwnerView() const { return mOwnerView; }
    uint32_t GetTemplateId() const { return mTemplateId; }
    zafPopupTip* GetTipManager() const { return mTips; }
    bool IsModeless() const { return mHolder != nullptr; }

protected:
    LRESULT OnNcDestroyMessage(WPARAM, LPARAM);
    LRESULT OnVKeyToItemMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryNewPaletteMessage(WPARAM, LPARAM);
    LRESULT OnPaletteChangedMessage(WPARAM wParam, LPARAM);
    LRESULT OnIdleMessage(WPARAM, LPARAM);
    LRESULT OnAddTip(WPARAM, LPARAM lParam);
    LRESULT OnRemoveTips(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowTipNow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int SendItem(int id, UINT message, WPARAM wParam, LPARAM lParam, int missing);
    int InsertString(int id, UINT message, int index, uint16_t stringId);

    uint32_t mTemplateId;
    zafDialog** mHolder = nullptr;
    zafView* mOwnerView = nullptr;
    zafString mCaption;
    zafPopupTip* mTips = nullptr;
};

// The palette handling of the frame's top-level windows: realise the
// application's palette for window; when window itself changed it, redraw the
// main window instead.
LRESULT zafQueryNewPalette(CWnd* window);
LRESULT zafPaletteChanged(CWnd* window, HWND changer);
// A key for a list box goes to the list box first: answer -2 when it handled
// it, -1 otherwise; false (answer untouched) when the list has no window object.
bool zafListKeyToItem(WPARAM wParam, LPARAM lParam, LRESULT& answer);
