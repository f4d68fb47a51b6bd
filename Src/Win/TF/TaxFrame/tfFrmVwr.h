// ztfFormViewer: a child window that shows one form in a classic form view.
//
// A host window (a dialog, a frame, the form control) places the viewer
// where a form is to be shown. The viewer remembers which form, field and
// array index are asked for, builds the view for that form with the
// standard settings and the field and form commands, replaces the view when
// another form is asked for, closes it when its form is removed, and sends
// its commands to the view first.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pError.h"

class zafCommandTarget;
class zccForm;
class zccFormFieldAddress;
class ztfClassicFormView;
class ztfDocument;

// The form context menu of the views a viewer builds.
inline constexpr uint32_t ktfViewerContextMenu = 10001;
// The dialog the supporting-details command opens.
inline constexpr uint32_t ktfSupportingDetailsTemplate = 12210;
// The control id of a hosted view's window.
inline constexpr UINT ktfHostedViewId = 65535;

// One of the field and form command targets every hosted view carries, in
// registration order. make is null while that command is not part of the
// library; otherwise it answers the new target, or null without memory.
struct ztfViewTargetSlot {
    const char* name;
    zafCommandTarget* (*make)(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
};
inline constexpr uint16_t ktfViewTargetCount = 7;
// The seven slots: "zfmEditItemization", "zfmCmdSelectField",
// "zfmCmdNextErrorField", "ztfFieldItemizeTarget", "ztfFieldSkarvelTarget",
// "ztfFieldDynamicLinkTarget", "znvFastAccessMultipleCopyForm".
ztfViewTargetSlot* ztfGetViewTargetSlots();

class ztfFormViewer : public CWnd {
public:
    ztfFormViewer();
    ~ztfFormViewer() override;

    // ---- introduced here, in slot order ----
    using CWnd::Create;
    virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    virtual zpError ShowFieldAddress(zpError& rError, zccFormFieldAddress* address);
    virtual zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t index);
    virtual zpError UpdateFormView(zpError& rError);
    virtual ztfClassicFormView* CreateFormView(zpError& rError, ztfDocument* document, zccForm* form);
    virtual int32_t GetEditMode() { return 2; }

    // ---- overridden ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    ztfClassicFormView* GetHostedView() const noexcept { return mView; }
    zccForm* GetRequestedForm() const noexcept { return mForm; }
    void GetRequestedField(uint16_t& field, uint16_t& index) const noexcept { field = mField, index = mIndex; }

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    LRESULT OnEscape(WPARAM, LPARAM) { return 1; }
    LRESULT OnFormRemoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewDestroyed(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    ztfClassicFormView* mView = nullptr;
    zccForm* mForm = nullptr;
    uint16_t mField = 0;
    uint16_t mIndex = 0;
    uint16_t mBusy = 0;
    bool mRegistered = false;
};
