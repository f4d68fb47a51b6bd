// ztfView: frames, titles, the form shown and its refresh.

#include "Src/Win/TF/TaxFrame/tfView.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

// Ties a window to one form and ends the window when that form goes away. Commands go to an
// optional target before the base view, while sizing and the two form messages arrive through this
// map. Both message handlers end in DestroyWindow, one for a zero wParam and the other for a
// matching form pointer.
BEGIN_MESSAGE_MAP(ztfView, zafView)
    ON_WM_SIZE()
    ON_MESSAGE(ktfFormSetActivation, OnCloseViews)
    ON_MESSAGE(ktfFormRemoved, OnFormRemoved)
END_MESSAGE_MAP()

ztfView::ztfView(ztfDocument* document, zccForm* form) : zafView(document), mForm(form) {}

ztfDocument* ztfView::GetTaxDocument() const noexcept { return static_cast<ztfDocument*>(GetFrameworkDocument()); }

ztfView::~ztfView() = default;

BOOL ztfView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget* target = GetCommandTarget())
        if (target->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return zafView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* ztfView::CreateFrame(uint16_t kind)
{
    switch (kind) {
    // The nothrow form makes a failed allocation come back as null, just like an unknown kind.
    case kafMDIChildFrame: return new (std::nothrow) ztfMDIChildFrame(this);
    case kafPopupFrame: return new (std::nothrow) zafPopupFrame(this);
    default: return nullptr;
    }
}

zpString& ztfView::GetTitle(zpString& title)
{
    if (!mForm)
        return zafView::GetTitle(title);
    title.Clear();
    zpError ignored(kNoError);
    zctForm* formTemplate = mForm->GetFormTemplate();
    // A form without a template counts as kind 0 and so takes the title with description.
    uint16_t kind = formTemplate ? formTemplate->GetCopyType() : 0;
    // Copies of one form are told apart by their parents' titles.
    if (kind == 2 || kind == 4)
        mForm->GetFullTitle(ignored, title, false, true);
    else
        mForm->GetTitleWithDescription(ignored, title, false);
    return title;
}

void ztfView::RefreshView(uint32_t flags, uint32_t, uint32_t, uint32_t) { Refresh(static_cast<uint8_t>(flags)); }

zccForm* ztfView::SetForm(zccForm* form)
{
    mForm = form;
    return mForm;
}

// Clearing the flag here is what makes the hook run once; an override that neither calls this nor
// clears it is run again at each later non-empty size.
void ztfView::OnFirstSize(UINT, int, int) { mFirstSizePending = 0; }

void ztfView::OnSize(UINT type, int cx, int cy)
{
    if (mFirstSizePending && cx > 0 && cy > 0)
        OnFirstSize(type, cx, cy);
    CWnd::OnSize(type, cx, cy);
}

LRESULT ztfView::OnCloseViews(WPARAM wParam, LPARAM)
{
    if (wParam == 0)
        DestroyWindow();
    return 0;
}

LRESULT ztfView::OnFormRemoved(WPARAM, LPARAM lParam)
{
    auto* form = reinterpret_cast<zccForm*>(lParam);
    // The pointer is only compared, not dereferenced. The null test keeps a view without a form
    // from matching a null lParam.
    if (form && form == mForm)
        DestroyWindow();
    return 0;
}
