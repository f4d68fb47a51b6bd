// The whole of the allocation buttons: pictures, the allocation menu and the target found.

#include "Src/High/SS/EditWnd/weAlcBtn.h"

#include "Src/High/SS/EditWnd/weNonEd.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

// Finds a document's allocation target and runs the two buttons that lead to it. Both buttons look
// the target up once, when they are built, and keep the bare pointer. A mouse release goes through
// one shared helper that resets the pressed state and the capture before anything opens. The
// editable button then opens a menu below itself and repaints on a change notice; the non-editable
// one sends its command straight to the target.
zafCommandTarget* zweFindAllocationTarget(zafDocument* document)
{
    if (document == nullptr) {
        zafApplication* app = zafGetApplication();
        document = app != nullptr ? app->GetCurrentDocument() : nullptr;
    }
    return document != nullptr ? document->GetCommandTargets().Find("ztfAllocationCmdTarget") : nullptr;
}

bool zweReleaseAllocationButton(CButton* button, CPoint point)
{
    // The pressed state is read before SetState(FALSE) clears it, as only a button that was drawn
    // pressed needs the redraw.
    const bool pushed = (button->GetState() & BST_PUSHED) != 0;
    RECT client{};
    button->GetClientRect(&client);
    const bool inside = ::PtInRect(&client, point) != FALSE;
    button->SetState(FALSE);
    if (pushed)
        button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    ::ReleaseCapture();
    // PtInRect leaves out the right and bottom edges: in a 16 by 16 client area (15, 15) counts as
    // a click and (16, 15) does not.
    return inside && button->GetParent() != nullptr;
}

// ---- zweEditableAllocationButton ----

BEGIN_MESSAGE_MAP(zweEditableAllocationButton, zweEditableIconButton)
ON_WM_LBUTTONUP()
ON_MESSAGE(kweAllocationChanged, OnAllocationChanged)
END_MESSAGE_MAP()

zweEditableAllocationButton::zweEditableAllocationButton(zpError& rError, uint16_t bitmapId,
                                                         zweEditableFieldEditor* editor, uint16_t tipStringId,
                                                         ztfDocument* document)
    : zweEditableIconButton(rError, bitmapId, tipStringId, editor), mEditor(editor)
{
    // The order is the index ChoosePicture uses: 0 taxpayer, 1 spouse, 2 joint, 3 split. Change
    // both together.
    const uint16_t ids[4] = {kweTaxpayerBitmap, kweSpouseBitmap, kweJointBitmap, kweSplitPictureBitmap};
    for (int i = 0; i < 4; ++i) {
        // A picture that does not load is left out: that allocation draws nothing.
        zpError loaded(0);
        mPictures[i].reset(new (std::nothrow) zafBitmap(loaded, ids[i], AfxGetResourceHandle()));
        if (mPictures[i] && loaded.IsError())
            mPictures[i].reset();
    }
    mTarget = zweFindAllocationTarget(document);
    if (zafApplication* app = zafGetApplication())
        mListed = app->AddWindow(this).IsOK();
}

zweEditableAllocationButton::~zweEditableAllocationButton()
{
    // mListed is set only when AddWindow succeeded, so the destructor takes off the list only what
    // was put on it.
    if (mListed)
        if (zafApplication* app = zafGetApplication())
            app->RemoveWindow(this);
}

zafBitmap* zweEditableAllocationButton::ChoosePicture()
{
    zedFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (mTarget == nullptr || control == nullptr)
        return nullptr;
    // The split test comes first, so a split value shows the split picture whatever the later
    // tests would say.
    if (control->IsSplit())
        return mPictures[3].get();
    if (control->IsItemized())
        return nullptr;
    if (control->IsSpouse())
        return mPictures[1].get();
    if (control->IsJoint())
        return mPictures[2].get();
    // The taxpayer's picture is the fallback when no other test holds.
    return mPictures[0].get();
}

zpError zweEditableAllocationButton::DrawBitmap(zpError& rError, CDC* dc, int left, int top, int right, int bottom)
{
    if (rError.IsError())
        return rError;
    zafBitmap* picture = ChoosePicture();
    // Having no picture is not an error: nothing is drawn and rError goes back unchanged.
    if (picture == nullptr)
        return rError;
    return zweDrawButtonPicture(rError, *picture, dc, left, top, right, bottom);
}

void zweEditableAllocationButton::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    if (zweReleaseAllocationButton(this, point))
        OpenMenu();
}

void zweEditableAllocationButton::OpenMenu()
{
    if (mTarget == nullptr)
        return;
    // The target was found by name, so its type is checked here; the menu opens even when the cast
    // fails.
    if (auto* allocation = dynamic_cast<ztfAllocation*>(mTarget))
        allocation->ShowTipIfDue();
    RECT client{};
    GetClientRect(&client);
    zafFloatingMenu menu(kweAllocationMenu, 0, false);
    menu.Track(this, client.left, client.bottom, 2, AfxGetMainWnd());
}

LRESULT zweEditableAllocationButton::OnAllocationChanged(WPARAM, LPARAM)
{
    // The background is erased too, or the old picture would stay when the new allocation has
    // none.
    Invalidate(TRUE);
    return 1;
}

// ---- zweNonEditableAllocationButton ----

BEGIN_MESSAGE_MAP(zweNonEditableAllocationButton, zweFramedImageIconButton)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

zweNonEditableAllocationButton::zweNonEditableAllocationButton(zpError& rError, uint16_t bitmapId,
                                                               zweFramedImageFieldEditor* editor,
                                                               uint16_t tipStringId, ztfDocument* document)
    : zweFramedImageIconButton(rError, bitmapId, tipStringId, editor), mTarget(zweFindAllocationTarget(document))
{
}

zweNonEditableAllocationButton::~zweNonEditableAllocationButton() = default;

void zweNonEditableAllocationButton::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    // The helper must stand first in the condition: it resets the look and the capture even when
    // there is no target.
    if (zweReleaseAllocationButton(this, point) && mTarget != nullptr)
        mTarget->OnCmdMsg(kweSplitStatementCommand, CN_COMMAND, nullptr, nullptr);
}
