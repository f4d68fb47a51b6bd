// The whole of ztfFormViewer: one form shown in a child window.

#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Navig/nvViewTg.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

// Shows one form at a time in a child window by hosting a classic form view, which is replaced
// when the form changes. ShowFieldAddress turns an address into a form and field, ShowForm settles
// the field and stores what to show, and UpdateFormView brings the hosted view in line with it. A
// view is deleted directly until its window exists and is ended through DestroyWindow after that.
// The pointer to the view is cleared before its window goes, so handlers that run meanwhile do not
// use it.
static const char kThisFile[] = "tfFrmVwr";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

} // namespace

// One table serves all viewers. The caller gets a writable pointer, so a changed entry applies to
// views made afterwards, and an entry with a null maker is passed over.
ztfViewTargetSlot* ztfGetViewTargetSlots()
{
    static ztfViewTargetSlot slots[ktfViewTargetCount] = {
        {"zfmEditItemization", &znvMakeEditItemization},
        {"zfmCmdSelectField", &znvMakeSelectField},
        {"zfmCmdNextErrorField", &znvMakeNextErrorField},
        {"ztfFieldItemizeTarget", &znvMakeItemizeTarget},
        {"ztfFieldSkarvelTarget", &znvMakeSkarvelTarget},
        {"ztfFieldDynamicLinkTarget", &znvMakeDynamicLinkTarget},
        {"znvFastAccessMultipleCopyForm", &znvMakeMultipleCopyTarget},
    };
    return slots;
}

BEGIN_MESSAGE_MAP(ztfFormViewer, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(ktfEscape, OnEscape)
    ON_MESSAGE(ktfFormRemoved, OnFormRemoved)
    ON_MESSAGE(kafViewGoing, OnViewDestroyed)
END_MESSAGE_MAP()

ztfFormViewer::ztfFormViewer() = default;

ztfFormViewer::~ztfFormViewer()
{
    mView = nullptr;
    // Done while the object is still a ztfFormViewer, so its own message map and PostNcDestroy
    // still apply; in the base destructor they no longer would.
    if (m_hWnd)
        DestroyWindow();
    if (mRegistered)
        if (zafApplication* application = zafGetApplication())
            application->RemoveWindow(this);
}

BOOL ztfFormViewer::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id,
                      nullptr))
        return FALSE;
    // Registered only once the window exists. The flag lets the destructor remove only what was
    // added; without an application the window still counts as created.
    if (zafApplication* application = zafGetApplication()) {
        application->AddWindow(this);
        mRegistered = true;
    }
    return TRUE;
}

void ztfFormViewer::PostNcDestroy()
{
    // Child windows are destroyed before their parent reaches this point, so the view's window is
    // already gone.
    mView = nullptr;
    CWnd::PostNcDestroy();
}

zpError ztfFormViewer::ShowFieldAddress(zpError& rError, zccFormFieldAddress* address)
{
    // A call that comes back while a form is being made returns without an error and changes
    // nothing.
    if (rError.IsError() || mBusy || !address)
        return rError;
    // Making the forms raises events that may come back here.
    mBusy = 1;
    zccForm* form = address->FindOrCreateForm(rError, true);
    // Cleared before the error test, so a failure does not leave the viewer refusing later calls.
    mBusy = 0;
    if (rError.IsError())
        return rError;
    const uint16_t field = address->GetFieldNumber(rError);
    if (rError.IsError())
        return rError;
    return ShowForm(rError, form, field, address->GetIndex());
}

zpError ztfFormViewer::ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t index)
{
    if (rError.IsError() || !form)
        return rError;
    if (zccFormSet* formSet = form->GetFormSet())
        formSet->SetCurrentForm(form);
    uint16_t target = 0;
    // Field 0 means the form without a current field.
    if (field == 0) {
        form->SetCurrentField(0, 0);
    } else {
        const uint8_t type = form->GetFieldType(rError, field);
        if (rError.IsError())
            return rError;
        target = field;
        if (type == 1) {
            // A field of this type points at the field its value counts on from it.
            form->LockValues(rError);
            if (rError.IsError())
                return rError;
            zccFormValue* value = form->GetValue(rError, field, index, false);
            const uint32_t step = rError.IsOK() && value ? value->GetData() : 0;
            // Unlocked before the error is tested, so a failed read does not leave the values
            // locked. The number has been copied out by then.
            form->UnlockValues();
            if (rError.IsError())
                return rError;
            // Field 40 with the value 3 leads to field 43; with the value 0, or no value, it leads
            // to field 41.
            target = static_cast<uint16_t>(field + (step != 0 ? step : 1));
        }
        form->SetCurrentField(target, index);
    }
    // Stored only after the steps that can fail, so an error above leaves the viewer's own form,
    // field and index as they were.
    mForm = form;
    mField = target;
    mIndex = target != 0 ? index : 0;
    return UpdateFormView(rError);
}

zpError ztfFormViewer::UpdateFormView(zpError& rError)
{
    if (rError.IsError())
        return rError;
    if (mView && mView->GetForm() != mForm) {
        // Sent while the old view is still alive, and SendMessage returns only when it has been
        // handled, so a pending edit is dealt with before the window goes. When the form is
        // unchanged the view is kept and only its field moves.
        mView->SendMessage(ktfCommitEdit, 0, 0);
        ztfClassicFormView* old = mView;
        mView = nullptr;
        old->DestroyWindow();
    }
    if (!mView) {
        ztfApplication* application = ztfGetApplication();
        auto* document = application ? dynamic_cast<ztfDocument*>(application->GetActiveTaxDocument()) : nullptr;
        if (!document)
            return rError = Coded(4, __LINE__, "no tax document");
        zpError status(kNoError);
        ztfClassicFormView* view = CreateFormView(status, document, mForm);
        if (!view)
            return rError = status.IsError() ? status : Coded(3, __LINE__, "no view");
        // A view can come back together with an error, for instance from setting its edit mode,
        // and is then deleted here.
        if (status.IsError()) {
            delete view;
            return rError = status;
        }
        zpString title;
        view->GetTitle(title);
        CRect client;
        GetClientRect(&client);
        if (!view->CreateView(this, title.GetText(), WS_CHILD | WS_VISIBLE, client, ktfHostedViewId, nullptr)) {
            delete view;
            return rError = Coded(4, __LINE__, "the view's window cannot be made");
        }
        // Set only when the window exists, so after a failure the next call tries again with a new
        // view.
        mView = view;
    }
    if (mField != 0)
        mView->SetCurrentField(rError, mField, mIndex, true, 0);
    return rError;
}

// Returns a view that has no window yet and belongs to the caller, or null with the error set.
ztfClassicFormView* ztfFormViewer::CreateFormView(zpError& rError, ztfDocument* document, zccForm* form)
{
    static const int32_t kZone[4] = {0, 15, 0, 15};
    auto* view = new (std::nothrow) ztfClassicFormView(rError, document, form, false, true, ktfViewerContextMenu, 100,
                                                       true, true, RECT{9, 5, 9, 5}, false, true, 1, false, kZone);
    if (!view) {
        rError = Coded(3, __LINE__, "no memory for the view");
        return nullptr;
    }
    // The constructor reports failure through rError, so the object exists and has to be deleted.
    if (rError.IsError()) {
        delete view;
        return nullptr;
    }
    view->SetEditMode(rError, GetEditMode());
    ztfViewTargetSlot* slots = ztfGetViewTargetSlots();
    for (uint16_t i = 0; i < ktfViewTargetCount; ++i) {
        if (!slots[i].make)
            continue;
        // A target that cannot be made is left out.
        if (zafCommandTarget* target = slots[i].make(view, document, form)) {
            zpError ignored(kNoError);
            view->GetCommandTargets().Add(ignored, target);
        }
    }
    return view;
}

BOOL ztfFormViewer::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view gets a command first, but only in edit mode. In another mode, or when the view does
    // not handle it, the command takes the normal window route.
    if (mView && mView->GetEditMode() == ktfEditMode && mView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void ztfFormViewer::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (mView && mView->m_hWnd)
        mView->MoveWindow(0, 0, cx, cy, FALSE);
}

// Constructing CPaintDC validates the update region; without it Windows would keep sending
// WM_PAINT.
void ztfFormViewer::OnPaint() { CPaintDC dc(this); }

LRESULT ztfFormViewer::OnFormRemoved(WPARAM, LPARAM lParam)
{
    auto* form = reinterpret_cast<zccForm*>(lParam);
    // Removal of a form that is not on show is ignored. For the shown one the view goes first and
    // then the form pointer, so neither is used again.
    if (form && form == mForm && mView) {
        ztfClassicFormView* view = mView;
        mView = nullptr;
        view->DestroyWindow();
        mForm = nullptr;
    }
    return 0;
}

LRESULT ztfFormViewer::OnViewDestroyed(WPARAM, LPARAM lParam)
{
    // The message carries a zafView pointer, so both sides are compared as that type, since a base
    // class may lie at another address. The received pointer is only compared, never followed.
    if (mView && reinterpret_cast<zafView*>(lParam) == static_cast<zafView*>(mView))
        mView = nullptr;
    return 0;
}
