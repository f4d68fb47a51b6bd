// ztfView: the base of every view that shows one form of a tax document.
//
// Beside the application frame's view it keeps the form it shows, lets a
// view-specific command target see commands before the view's own list,
// makes the tax frame's form-window frames, titles itself from the form,
// runs a hook once when the window first gets a real size, and closes itself
// when its form set is switched away (2137) or its form is removed (2130).
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afView.h"

class zccForm;
class ztfDocument;

class ztfView : public zafView {
public:
    ztfView(ztfDocument* document, zccForm* form);
    ~ztfView() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // 0 the tax frame's form-window frame, 1 a popup frame; null for any other kind.
    CFrameWnd* CreateFrame(uint16_t kind) override;
    // The form's title (with its ancestors' for multi-copy and associated forms,
    // else with its description); the document's name without a form.
    zpString& GetTitle(zpString& title) override;

    // ---- introduced here, in slot order ----
    // Hands the flags to the frame's refresh; the other values are for derived views.
    virtual void RefreshView(uint32_t flags, uint32_t value1, uint32_t value2, uint32_t value3);
    // A target that sees the view's commands first; none here.
    virtual CCmdTarget* GetCommandTarget() { return nullptr; }
    virtual zccForm* SetForm(zccForm* form);
    // Runs once, at the first WM_SIZE with a positive width and height.
    virtual void OnFirstSize(UINT type, int cx, int cy);

    zccForm* GetForm() const noexcept { return mForm; }
    // The framework document the view was made for, as the tax document it is.
    ztfDocument* GetTaxDocument() const noexcept;
    bool IsFirstSizePending() const noexcept { return mFirstSizePending != 0; }

    void OnSize(UINT type, int cx, int cy);
    LRESULT OnCloseViews(WPARAM wParam, LPARAM lParam);
    LRESULT OnFormRemoved(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    zccForm* mForm;
    int32_t mFirstSizePending = 1;
};
