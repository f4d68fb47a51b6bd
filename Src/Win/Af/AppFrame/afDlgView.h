// zafDialogView: a form-like view built from a dialog template, docked as a
// pane along an edge of the main window or floating in its own popup frame.
//
// The view reads its template itself (zafDialogResource), makes each control
// with the template's geometry and one font, and then behaves like a dialog
// for the keyboard (after the frames' accelerators) while the commands of
// its controls go through the application's command routing. A dockable view
// is dragged between docked and floating; the outline of the drag is
// inverted on the screen. zafDlgViewBarFrame and zafDlgViewPopupFrame host
// it and never let their frame get smaller than the template.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afBarFrm.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/Af/AppFrame/afView.h"

// Docking styles: an edge and the border on its inner side.
inline constexpr uint32_t kafDockLeft = 0x1400;
inline constexpr uint32_t kafDockTop = 0x2800;
inline constexpr uint32_t kafDockRight = 0x4100;
inline constexpr uint32_t kafDockBottom = 0x8200;

class zafDlgViewBarFrame;
class zafDlgViewPopupFrame;

class zafDialogView : public zafView {
public:
    zafDialogView(zafDocument* document, uint32_t templateId, uint32_t contextMenuId, CFont* controlFont,
                  uint32_t templateInPixels, uint32_t dockable);
    ~zafDialogView() override;

    // ---- the platform's and the view's operations ----
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CSize GetPreferredSize() override { return CSize(mWidth, mHeight); }

    // ---- own operations ----
    // The default push button, else the first tab stop (within area when it
    // is not empty), takes the focus; false when none does.
    virtual BOOL SetFirstFocus(RECT area);
    virtual BOOL InitControls() { return TRUE; }
    // Moves the view between a docked bar and a floating popup frame; 25005
    // when the main window has no room on that side, 3 without a frame object.
    virtual zpError ToggleDocking(uint32_t dockStyle);
    virtual zafBarFrame* CreateBarFrame();
    virtual zafPopupFrame* CreatePopupFrame();
    virtual zpError CreateControls();
    virtual zpError ApplyTemplate(zafDialogResource& resource);
    virtual BOOL CreateButton(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateStatic(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateListBox(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateEdit(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateComboBox(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateScrollBar(zafControlData& data) { return CreateControl(data); }
    virtual BOOL CreateControl(zafControlData& data);
    virtual BOOL RecordControls();
    // The hook's answer is not passed on: the first focus is set after it in any case.
    virtual BOOL OnInitialize()
    {
        InitControls();
        return TRUE;
    }
    virtual void OnOK() {}
    virtual void OnCancel() {}

    BOOL IsDocked() const;
    BOOL IsActiveView() const { return IsDocked(); }
    // Docks a floating view on that side (nothing when it is docked already).
    zpError Dock(zpError& rError, uint32_t dockStyle)
    {
        if (!rError.IsError() && !IsDocked())
            rError = ToggleDocking(dockStyle);
        return rError;
    }
    BOOL SetControlFont(CFont* font);
    uint32_t GetDockStyle() const { return mDockStyle; }
    RECT GetTrackingRect() const { return mTracking; }
    const CString& GetTemplateTitle() const { return mTitle; }
    CFont* GetControlFont() const { return mControlFont; }
    uint16_t GetControlInfoCount() const { return mControls.GetCount(); }
    zafControlInfo* GetControlInfo(uint16_t index) const { return mControls.GetAt(index); }

    // ---- handlers ----
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* old);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnWindowPosChanging(WINDOWPOS* pos);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    void OnEditClear();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditUndo();
    void OnUpdateEditClear(CCmdUI* ui);
    void OnUpdateEditCopyCut(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditSelectAll(CCmdUI* ui);
    void OnUpdateEditUndo(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The main window's free client area (its bars left out), screen coordinates when asked.
    bool FreeArea(RECT& area, bool screen) const;
    void DrawOutline() const;
    // Makes this the document's active view; the view that was active before.
    CWnd* ActivateForCommand();
    void RestoreActiveView(CWnd* before);

    uint32_t mTemplateId;
    CFont* mControlFont;
    CFont mOwnFont;
    uint32_t mInPixels;
    uint32_t mDockable;
    RECT mTracking{0, 0, 0, 0};
    uint32_t mDockStyle = kafDockBottom;
    int32_t mWidth = 0, mHeight = 0;
    CString mTitle;
    uint32_t mContextMenuId;
    zpTArrayList<zafControlInfo> mControls;
};

// Whether a window is an edit control (its class name "Edit", any case).
BOOL zafIsEditControl(CWnd* window);

class zafDlgViewPopupFrame : public zafPopupFrame {
public:
    zafDlgViewPopupFrame(zafDialogView* view, uint32_t centre);
    ~zafDlgViewPopupFrame() override;
    zafDialogView* GetDialogView() const { return dynamic_cast<zafDialogView*>(GetClient()); }
    int OnCreate(LPCREATESTRUCTA cs);
    void OnGetMinMaxInfo(MINMAXINFO* info);

protected:
    DECLARE_MESSAGE_MAP()

private:
    uint32_t mCentre;
};

class zafDlgViewBarFrame : public zafBarFrame {
public:
    explicit zafDlgViewBarFrame(zafDialogView* view);
    ~zafDlgViewBarFrame() override;
    zafDialogView* GetDialogView() const { return dynamic_cast<zafDialogView*>(GetClientView()); }
    int OnCreate(LPCREATESTRUCTA cs);
    void OnGetMinMaxInfo(MINMAXINFO* info);

protected:
    DECLARE_MESSAGE_MAP()
};

// The window size a frame needs around a client area of the view's preferred size.
CSize zafFrameSizeForView(CWnd& frame, zafView* view);
