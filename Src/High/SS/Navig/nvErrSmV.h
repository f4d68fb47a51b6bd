// znvErrorSummaryView: the "Form Errors" window of the error summary.
//
// A dialog view that says how many errors the return has, shows an icon and
// lists the summary's error texts word-wrapped. The user selects an error and
// goes to its field ("&Go To Error", Enter or a double-click), prints the
// list, closes the window or asks for help. The summary docks it in a bar at
// the top of the main window; dragged out it floats in a popup frame. It
// lists again when the summary asks, when a form set is activated and when
// its size changes (the texts wrap to the new width).
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afDlgView.h"

class CCmdUI;
class zafControlInfo;
class zafTransparentTextWnd;
class zafWrappedTextListBox;
class znvErrorSummary;

// Controls of template 11302.
inline constexpr int knvSummaryListId = 11708;
inline constexpr UINT knvSummaryPrint = 11709;
inline constexpr UINT knvSummaryClose = 11710;
inline constexpr UINT knvSummaryGoToError = 11711;
inline constexpr int knvSummaryMessageId = 11713;
inline constexpr UINT knvSummaryDockTop = 11714;
inline constexpr int knvSummaryIconId = 11715;
inline constexpr UINT knvSummaryHelp = 11716;
inline constexpr int knvSummaryWideId = 11717;
// Resources of the view.
inline constexpr uint16_t knvSummaryIcon = 11301;
inline constexpr uint32_t knvSummaryListMenu = 11302;
inline constexpr uint16_t knvIdsNoErrors = 11750;
inline constexpr uint16_t knvIdsOneError = 11751;
inline constexpr uint16_t knvIdsSomeErrors = 11752;
inline constexpr uint16_t knvIdsReportTitle = 11755;
inline constexpr uint16_t knvIdsMessageFace = 11756;
// The summary view's help topic.
inline constexpr const char knvSummaryHelpTopic[] = "Scr8663";
// Sent to the document's views when a form set is activated (the flag, the form set).
inline constexpr UINT knvRefreshRequest = 0x0859;

class znvErrorSummaryView : public zafDialogView {
public:
    // Registers itself in ownerSlot unless rResult already holds an error.
    znvErrorSummaryView(zpError& rResult, znvErrorSummaryView** ownerSlot, zafDocument* document,
                        znvErrorSummary* summary, uint32_t templateId, uint32_t menuId);
    ~znvErrorSummaryView() override;

    // ---- the dialog view's operations ----
    CFrameWnd* CreateFrame(uint16_t kind) override;
    BOOL CreateStatic(zafControlData& data) override;
    BOOL CreateControl(zafControlData& data) override;
    BOOL OnInitialize() override;
    // Docks like the base; no room on that side beeps and changes nothing.
    zpError Dock(zpError& rError, uint32_t dockStyle);

    // ---- own operations ----
    virtual void UpdateControls();
    // The list box for the template's control; null when it cannot be made.
    // The base's list-box step stays visible: it hands the control to CreateControl.
    using zafDialogView::CreateListBox;
    virtual zafWrappedTextListBox* CreateListBox(const zafControlData& data);
    virtual zpError InitLayout(zpError& rResult);
    virtual zpError UpdateMessage(zpError& rResult);
    virtual zpError FillList(zpError& rResult);
    // Rebuilds the summary's snapshot and shows it, keeping the selection
    // only while the selected error is unchanged.
    using zafView::Refresh;
    zpError Refresh(zpError& rResult);

    // The summary went before its view.
    void ForgetSummary() noexcept
    {
        mSummary = nullptr;
        mOwnerSlot = nullptr;
    }
    znvErrorSummary* GetSummary() const noexcept { return mSummary; }
    zafWrappedTextListBox* GetListBox() const noexcept { return mListBox.get(); }
    zafTransparentTextWnd* GetMessageWindow() const noexcept { return mMessage.get(); }
    int32_t GetSelectedIndex() const noexcept { return mSelected; }
    HICON GetIcon() const noexcept { return mIcon; }
    POINT GetIconPosition() const noexcept { return POINT{mIconX, mIconY}; }
    CFont& GetMessageFont() noexcept { return mMessageFont; }

    // ---- handlers ----
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnSelChange();
    void OnGoToError();
    LRESULT OnRefreshRequest(WPARAM wParam, LPARAM lParam);
    using zafDialogView::OnPrint;
    void OnPrint();
    void OnUpdatePrint(CCmdUI* ui);
    void OnCloseView();
    void OnUpdateClose(CCmdUI* ui);
    void OnUpdateGoToError(CCmdUI* ui);
    void OnDockTop();
    void OnUpdateDockTop(CCmdUI* ui);
    void OnHelp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    int ListCount() const;

    znvErrorSummary* mSummary;
    std::unique_ptr<zafWrappedTextListBox> mListBox;
    std::unique_ptr<zafControlInfo> mListLayout;
    int32_t mSelected = -1;
    znvErrorSummaryView** mOwnerSlot = nullptr;
    HICON mIcon = nullptr;
    int32_t mIconX = 0;
    int32_t mIconY = 0;
    std::unique_ptr<zafTransparentTextWnd> mMessage;
    CFont mMessageFont;
};
