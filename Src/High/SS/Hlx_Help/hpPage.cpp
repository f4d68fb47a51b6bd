// The whole of zhpPage: one help tab, its content and scrolling.

#include "Src/High/SS/Hlx_Help/hpPage.h"

#include <cstring>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afString.h"

namespace {

// Runs one tab of the help window: a help view inside a chiseled border, with a form and field
// header and a contents button where the dialog has them. SetContentName and SetFormAddress only
// note what to show and empty the view; the lookup waits for ShowContent, which Activate calls
// while nothing is loaded. Deactivate records the content and scroll position in the window's
// history, and a page shown from such an entry gets its scroll back after loading. Much of the
// code allows for a missing window or view, since either can be null.
constexpr uint32_t kNoContextMenu = 65535;
// Added to the page's kind to give its child window ID, so a page of kind 2 gets 1006.
constexpr UINT kPageIdBase = 1004;
constexpr int kGap = 5;

} // namespace

// Leaves eight characters padded with blanks, plus a terminator: "A12" gets five blanks, null
// gives eight, and anything past the eighth character is cut. The two buffers must differ, because
// out is blanked before fieldId is read.
void zhpCopyFieldId(char out[9], const char* fieldId)
{
    std::memset(out, ' ', 8);
    out[8] = '\0';
    if (fieldId != nullptr)
        for (size_t i = 0; i < 8 && fieldId[i] != '\0'; ++i)
            out[i] = fieldId[i];
}

BEGIN_MESSAGE_MAP(zhpPage, zafDialogView)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_COMMAND(khpContentsButton, OnContents)
    ON_MESSAGE(khpDataChanged, OnDataChanged)
END_MESSAGE_MAP()

zhpPage::zhpPage(zhpDialog* window, uint32_t templateId, int32_t kind, uint16_t titleId)
    : zafDialogView(window != nullptr ? window->GetDocument() : nullptr, templateId, kNoContextMenu, nullptr, 0, 0),
      mWindow(window), mView(nullptr), mContentName(khpStartPageName), mKind(kind)
{
    zhpCopyFieldId(mFieldId, nullptr);
    zpError error(0);
    zafString title(error, titleId);
    mTitle = title;
    // Only the object is made here. Its window follows in OnInitialize, and until then the page
    // has to delete the view itself.
    mView = new zhpGenericHelp(window != nullptr ? window->GetDocument() : nullptr,
                               window != nullptr && window->GetFormMode() != 0 ? 1 : 0);
}

zhpPage::~zhpPage()
{
    // The same kind that OnDataChanged reloads for; the other kinds have nothing to take off the
    // application's list.
    if (mKind == khpCrossReferencePage)
        if (zafApplication* app = zafGetApplication())
            app->RemoveWindow(this);
    // A view whose window never existed is still ours.
    if (mView != nullptr && mView->m_hWnd == nullptr)
        delete mView;
}

void zhpPage::PostNcDestroy()
{
    // Both went with their windows.
    mView = nullptr;
    mDecorator = nullptr;
    // Must come before the base call, which may delete this object; the window would otherwise
    // keep a pointer to a page that is gone.
    if (mWindow != nullptr)
        mWindow->ForgetPage(this);
    zafDialogView::PostNcDestroy();
}

BOOL zhpPage::CreatePageWindow(const RECT& rect, uint8_t tabIndex)
{
    mTabIndex = tabIndex;
    // Created without WS_VISIBLE, so the page stays hidden until Activate shows it.
    return CreateView(mWindow, mTitle.GetText(), WS_CHILD, rect, static_cast<UINT>(mKind) + kPageIdBase, nullptr);
}

BOOL zhpPage::OnInitialize()
{
    zafDialogView::OnInitialize();
    zpError error(0);
    if (mView != nullptr) {
        mView->EnsureImage(error);
        // The empty rectangle is enough for now, as OnSize places the decorator around the view
        // later. If creation fails, mView becomes null and the page lives on without content.
        if (!mView->CreateView(this, "", WS_CHILD, CRect(0, 0, 0, 0), khpViewId, nullptr)) {
            delete mView;
            mView = nullptr;
        }
    }
    // The button is optional, and mTabOrder takes no more than ten IDs.
    if (GetDlgItem(khpContentsButton) != nullptr && mTabOrderCount < 10)
        mTabOrder[mTabOrderCount++] = khpContentsButton;
    if (mView != nullptr) {
        mDecorator = new zafChiseledDecorator(mView, FALSE);
        if (!mDecorator->Create(this, WS_CHILD, CRect(0, 0, 0, 0), static_cast<UINT>(-1))) {
            delete mDecorator;
            mDecorator = nullptr;
        }
    }
    return TRUE;
}

void zhpPage::SetContentName(const zhpHelpContentName& name)
{
    mContentName = name;
    // Without a form ShowContent goes by the name, even on a page that has an item.
    mForm = nullptr;
    zpError error(0);
    if (mView != nullptr)
        mView->ResetContent(error);
    mLoaded = 0;
    mRequested = 1;
}

void zhpPage::SetFormAddress(zccForm* form, const char* fieldId)
{
    // Program help shows by name whatever form is current.
    // Only the text goes: the form-set name stays for the title and the history.
    if (mKind != khpProgramHelpPage)
        static_cast<zpString&>(mContentName).Clear();
    mForm = form;
    zhpCopyFieldId(mFieldId, fieldId);
    zpError error(0);
    if (mView != nullptr)
        mView->ResetContent(error);
    // Requested but not loaded: the lookup is left to the next Activate, so a hidden tab costs
    // nothing until it is opened.
    mLoaded = 0;
    mRequested = 1;
}

// Both values are taken relative to the lower limit: a bar from 10 to 110 standing at 35 gives
// position 25 and range 100. Without a view window or scroll data both are 0.
void zhpPage::ScrollRange(int32_t& position, int32_t& range) const
{
    position = range = 0;
    if (mView == nullptr || mView->m_hWnd == nullptr)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(mView->m_hWnd, SB_VERT, &info))
        return;
    position = info.nPos - info.nMin;
    range = info.nMax - info.nMin;
}

// A range other than the saved one means the text now has a different length, where the old
// position would show another passage, so the scroll is then left alone.
void zhpPage::RestoreScroll(int32_t position, int32_t range)
{
    int32_t now = 0, currentRange = 0;
    ScrollRange(now, currentRange);
    if (mView != nullptr && mView->m_hWnd != nullptr && currentRange == range)
        mView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
}

void zhpPage::GetFormAndFieldNames(zpString& formName, zpString& fieldName) const
{
    if (mForm == nullptr || mForm->GetFormTemplate() == nullptr)
        return;
    zctForm* form = mForm->GetFormTemplate();
    (void)form->GetLongName(formName);
    (void)form->GetFieldNameOfID(zctFormID(mFieldId), fieldName);
}

// Pages without the form name control have no header. Without a form the names stay empty, which
// clears whatever the header showed before.
void zhpPage::UpdateHeader()
{
    if (m_hWnd == nullptr || GetDlgItem(khpFormNameStatic) == nullptr)
        return;
    zpString formName, fieldName;
    GetFormAndFieldNames(formName, fieldName);
    SetDlgItemText(khpFormNameStatic, formName.GetText());
    SetDlgItemText(khpFieldNameStatic, fieldName.GetText());
}

int32_t zhpPage::GetMinWidth()
{
    if (mMinWidth == 0)
        mMinWidth = 100;
    return mMinWidth;
}

// Kept after the first nonzero result. Without a view it returns 0 and tries again on the next
// call.
int32_t zhpPage::GetMinViewHeight()
{
    if (mMinViewHeight == 0 && mView != nullptr)
        mMinViewHeight = mView->GetLinesExtent(0, 3).cy;
    return mMinViewHeight;
}

BOOL zhpPage::Activate()
{
    // With index 0 the page has no history entry yet. The value from EnableBack is kept so that
    // Deactivate can pass it on when it adds one.
    if (mHistoryIndex == 0 && mWindow != nullptr)
        mPreviousIndex = mWindow->EnableBack();
    if (mLoaded == 0) {
        zpError error(0);
        ShowContent(error);
    }
    if (m_hWnd != nullptr)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL zhpPage::Deactivate()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
    if (mWindow == nullptr)
        return TRUE;
    // The entry is added on leaving, when the scroll position to be saved with it is final. A
    // result of 0 means none was added, so there is nothing to attach a position to.
    if (mHistoryIndex == 0) {
        mHistoryIndex = mWindow->AddBackInfo(mKind, mContentName, mPreviousIndex, mForm, mFieldId);
        if (mHistoryIndex == 0) {
            mPreviousIndex = 0;
            return TRUE;
        }
    }
    int32_t position = 0, range = 0;
    ScrollRange(position, range);
    mWindow->SaveScroll(mHistoryIndex, position, range);
    // Both indexes are cleared, so the next activation counts as a new visit with an entry of its
    // own.
    mHistoryIndex = 0;
    mPreviousIndex = 0;
    return TRUE;
}

// Content comes from one of three places: the topic name when the page has no item, the item's
// content for the form when it has both, or, with an item but no form, a topic the view shows
// itself while block stays null. rError gets this call's own outcome.
zpError zhpPage::ShowContent(zpError& rError)
{
    zpError status(0);
    // A page nobody has requested anything for is treated as having no help, so it shows the
    // unavailable text and doesn't stay blank.
    if (mRequested == 0)
        status = khhErrNoHelp;
    // The wait cursor for the length of the lookup, whichever way it ends.
    struct Waiting {
        explicit Waiting(CCmdTarget& target) : target(target) { target.BeginWaitCursor(); }
        ~Waiting() { target.EndWaitCursor(); }
        CCmdTarget& target;
    } waiting(*this);
    UpdateHeader();
    zhhInformation* information = mWindow != nullptr ? mWindow->GetInformation() : nullptr;
    zhbTextBlock* block = nullptr;
    uint16_t anchor = 0;
    if (mItem == nullptr || mForm != nullptr) {
        block = new (std::nothrow) zhbTextBlock;
        if (block == nullptr)
            return rError = 3;
        if (mItem == nullptr) {
            if (status.IsOK())
                mContentName.GetTopicContent(status, information, *block, anchor);
        } else {
            if (auto* formSetInfo = dynamic_cast<zhhFormSetInformation*>(information))
                block->SetFormSet(formSetInfo->GetContext());
            if (status.IsOK())
                mItem->AppendContent(status, mForm, mFieldId, *block, anchor);
        }
    }
    // Missing help isn't reported as an error. The block, which may be partly filled, is replaced
    // by the unavailable text, and once that is shown the page counts as loaded.
    if (status.GetCode() == khhErrNoHelp) {
        status = 0;
        delete block;
        block = zhpCreateUnavailableBlock(status);
    }
    if (status.IsOK() && mView != nullptr) {
        if (block != nullptr) {
            mView->SetContentName(mContentName);
            mView->SetContent(status, block, anchor);
            // The view has taken over the block, so the pointer is cleared to keep the delete at
            // the end from freeing it.
            block = nullptr;
        } else {
            mView->ShowTopic(status, mContentName);
        }
        if (status.IsOK()) {
            mLoaded = 1;
            // Only now, because the scroll range depends on the content just set.
            if (mHistoryIndex != 0 && mWindow != nullptr)
                mWindow->RestorePageScroll(this);
        }
    }
    if (status.IsError() && mView != nullptr && mView->m_hWnd != nullptr)
        mView->Invalidate();
    // Frees a block that never reached the view, as after an error or without a view.
    delete block;
    rError = status;
    return rError;
}

// Lays the page out from the top: header lines, bordered view, contents button. A part the dialog
// lacks adds no height, and the view gets that room.
void zhpPage::OnSize(UINT type, int cx, int cy)
{
    zafDialogView::OnSize(type, cx, cy);
    int header = 0, buttons = 0;
    if (CWnd* form = GetDlgItem(khpFormNameStatic)) {
        for (UINT id : {khpFormNameStatic, khpFieldNameStatic}) {
            CWnd* control = GetDlgItem(id);
            if (control == nullptr)
                continue;
            CRect r;
            control->GetWindowRect(&r);
            ScreenToClient(&r);
            // Each line keeps its left edge and stretches to leave the same margin plus kGap on
            // the right.
            control->MoveWindow(r.left, r.top, cx - kGap - 2 * r.left, r.Height());
            header += r.Height();
        }
        (void)form;
        header += kGap;
    }
    if (CWnd* button = GetDlgItem(khpContentsButton)) {
        CRect r;
        // Left in screen coordinates, since only the width and height are used.
        button->GetWindowRect(&r);
        button->MoveWindow(cx / 2 - r.Width() / 2, cy - kGap - r.Height(), r.Width(), r.Height());
        buttons = r.Height() + kGap;
    }
    // With a header of 45 and a button share of 30, a page of 400 by 300 puts the decorator at 5,
    // 50 with a size of 390 by 215.
    if (mDecorator != nullptr && mDecorator->m_hWnd != nullptr)
        mDecorator->MoveWindow(kGap, header + kGap, cx - 2 * kGap, cy - buttons - header - 2 * kGap);
}

// The view and its border were created without WS_VISIBLE, so they have to be shown along with the
// page.
void zhpPage::OnShowWindow(BOOL show, UINT)
{
    const int how = show ? SW_SHOW : SW_HIDE;
    if (mDecorator != nullptr && mDecorator->m_hWnd != nullptr)
        mDecorator->ShowWindow(how);
    if (mView != nullptr && mView->m_hWnd != nullptr)
        mView->ShowWindow(how);
}

void zhpPage::OnContents()
{
    zhpHelpContentName name(khpStartPageName);
    zpError error(0);
    // In the shared help window the start page goes through zhpDialog; a page hosted elsewhere
    // shows it in its own view.
    if (mWindow != nullptr && mWindow == zhpDialog::GetHelpWindow())
        zhpDialog::ShowHelpTopic(error, name, khpProgramHelpPage, nullptr);
    else if (mView != nullptr)
        mView->ShowTopic(error, name);
}

LRESULT zhpPage::OnDataChanged(WPARAM, LPARAM lParam)
{
    if (mView != nullptr && mKind == khpCrossReferencePage && lParam == 0) {
        // Cleared first, so that if the reload fails the next Activate tries again.
        mLoaded = 0;
        zpError error(0);
        ShowContent(error);
    }
    return 0;
}

bool zhpPage::ControlUsable(UINT id) const
{
    CWnd* control = m_hWnd != nullptr ? GetDlgItem(id) : nullptr;
    return control != nullptr && control->IsWindowEnabled();
}

BOOL zhpPage::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || mWindow == nullptr)
        return zafDialogView::PreTranslateMessage(msg);
    // First and last usable controls of the page. Both stay 0 when there are none, and they are
    // equal when only one is enabled.
    UINT first = 0, last = 0;
    for (uint16_t i = 0; i < mTabOrderCount; ++i)
        if (ControlUsable(mTabOrder[i])) {
            if (first == 0)
                first = mTabOrder[i];
            last = mTabOrder[i];
        }
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND focus = ::GetFocus();
    zafTabControl& tabs = mWindow->GetTabStrip();
    // Moves the default-button look along with the focus, so that the marked button is the one in
    // use.
    auto setDefault = [this](UINT id, bool on) {
        if (CWnd* c = GetDlgItem(id))
            c->SendMessage(BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    };
    const bool onTabs = tabs.m_hWnd != nullptr && focus == tabs.m_hWnd;
    if (msg->wParam == VK_TAB) {
        if (shift && first != 0 && focus == GetDlgItem(first)->m_hWnd) {
            tabs.SetFocus();
            setDefault(first, false);
            return TRUE;
        }
        // Backwards onto the tab strip passes through the page's last control first.
        if (shift && last != 0 && focus != GetDlgItem(last)->m_hWnd && tabs.m_hWnd != nullptr &&
            mWindow->m_hWnd != nullptr && ::GetNextDlgTabItem(mWindow->m_hWnd, focus, TRUE) == tabs.m_hWnd) {
            GetDlgItem(last)->SetFocus();
            setDefault(last, true);
            return TRUE;
        }
        if (!shift && last != 0 && focus == GetDlgItem(last)->m_hWnd) {
            // With lParam 0, WM_NEXTDLGCTL takes wParam as a direction: 0 for the next control, 1
            // for the previous one.
            mWindow->SendMessage(WM_NEXTDLGCTL, 0, 0);
            setDefault(last, false);
            return TRUE;
        }
        if (shift && onTabs) {
            mWindow->SendMessage(WM_NEXTDLGCTL, 1, 0);
            return TRUE;
        }
        if (!shift && onTabs && first != 0) {
            GetDlgItem(first)->SetFocus();
            setDefault(first, true);
            return TRUE;
        }
        return zafDialogView::PreTranslateMessage(msg);
    }
    if (msg->wParam == VK_RIGHT || msg->wParam == VK_LEFT) {
        // Left and right go to the tab strip wherever the focus is. A result of 0 means the strip
        // used the key, and it then takes the focus.
        if (tabs.m_hWnd != nullptr && tabs.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam) == 0) {
            tabs.SetFocus();
            return TRUE;
        }
        return zafDialogView::PreTranslateMessage(msg);
    }
    // Other keys are offered to the view first, so the text can be scrolled while a button has the
    // focus. Return is held back for the dialog's default button.
    if (msg->wParam != VK_RETURN && mView != nullptr && mView->m_hWnd != nullptr)
        if (mView->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam) == 0)
            return TRUE;
    return zafDialogView::PreTranslateMessage(msg);
}
