// zafPropertySheet and zafPropertyPage: the frame's property sheets.
//
// A sheet runs modally or as a modeless window; a modeless one has no buttons
// of the platform's, so it makes its own OK, Cancel and Help in the
// bottom-right corner and deletes itself when its window goes. The sheet owns
// its pages, closes on Escape, routes Help and the idle refresh (2033) to the
// active page and realises the application's palette like the other
// top-level windows.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxColl.h"
#include "Platform/Mfc/AfxDlg.h"

class zafPropertySheet;

// The ids of the buttons a modeless sheet makes.
inline constexpr UINT kafSheetOK = 8005;
inline constexpr UINT kafSheetCancel = 8006;
inline constexpr UINT kafSheetHelp = 8007;

class zafPropertyPage : public CPropertyPage {
public:
    zafPropertyPage(zafPropertySheet* sheet, uint32_t templateId, uint32_t captionId = 0);
    ~zafPropertyPage() override;

    virtual BOOL QueryHook() { return FALSE; }
    virtual void PageHook() {}
    // Whether the page may be left: its OnKillActive.
    virtual BOOL Validate() { return OnKillActive(); }
    // Run on the idle refresh.
    virtual void Refresh() {}

    uint32_t GetTemplateId() const { return mTemplateId; }
    zafPropertySheet* GetOwnerSheet() const { return mOwner; }
    uint32_t GetWizardButtons() const { return mWizardButtons; }

protected:
    LRESULT OnRefreshMessage(WPARAM, LPARAM);
    LRESULT OnVKeyToItemMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    uint32_t mTemplateId;
    zafPropertySheet* mOwner;
    // PSWIZB_ flags of a wizard page; no buttons until a wizard page sets them.
    uint32_t mWizardButtons = 0;
};

class zafPropertySheet : public CPropertySheet {
public:
    zafPropertySheet(uint32_t captionId, uint32_t selectPage = 0, bool help = false);
    zafPropertySheet(const char* caption, uint32_t selectPage = 0, bool help = false);
    ~zafPropertySheet() override;

    // Appends page to the sheet (which then owns it); FALSE for a null page.
    BOOL AddPage(zafPropertyPage* page);

    INT_PTR DoModal() override;
    // A null parent is the application's main window.
    BOOL CreateModeless(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    // Selects the page by its index; 0 when out of range or refused.
    virtual BOOL SetActivePageByIndex(int index);
    virtual int RemoveTabStrip() { return 0; }
    // The OK, Cancel (and Help) buttons of a modeless sheet: 0 when made, -1 when one failed.
    virtual int AddButtons();
    virtual void SheetHook() {}
    virtual void FocusFirstControl();
    // Modal: the active page's OnCancel and IDCANCEL; modeless: the window goes.
    virtual void Cancel();
    virtual void RefreshActivePage();

    // A button measured from the client's bottom-right corner (a null rect:
    // 84 x 24, 6 pixels in); the buttons already made move left to make room.
    CButton* AddButton(const char* text, UINT id, DWORD style, const RECT* rect = nullptr);
    BOOL EnableItem(int id, BOOL enable);
    BOOL ShowItem(int id, BOOL hide);
    // The item's rectangle in the sheet's client coordinates (empty when missing).
    CRect GetItemRect(int id);
    void MoveItem(int id, int dx, int dy);
    void SetButtonStyle(int id, UINT style, BOOL redraw);
    CTabCtrl* GetSheetTabControl() { return GetTabControl(); }
    int GetLastPageIndex() const { return GetPageCount() - 1; }
    void SetResizable(bool resizable) { mResizable = resizable; }
    void ShowApply() { m_psh.dwFlags &= ~PSH_NOAPPLYNOW; }

    bool IsModeless() const { return mModeless; }
    bool HasHelp() const { return mHelp; }
    bool ButtonsMade() const { return mButtonsMade; }

protected:
    void OnSheetOK();
    void OnSheetCancel() { Cancel(); }
    void OnSheetHelp();
    LRESULT OnRefreshMessage(WPARAM, LPARAM);
    LRESULT OnQueryNewPaletteMessage(WPARAM, LPARAM);
    LRESULT OnPaletteChangedMessage(WPARAM wParam, LPARAM);
    int OnCreate(LPCREATESTRUCTA cs);
    DECLARE_MESSAGE_MAP()

    bool mModeless = false;
    CPtrArray mPages;
    CPtrArray mButtons;
    bool mButtonsMade = false;
    bool mResizable = false;
    bool mHelp = false;

private:
    void Init(bool help);
};
