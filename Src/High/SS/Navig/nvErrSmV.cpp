// znvErrorSummaryView: the "Form Errors" window's controls, layout and list.

#include "Src/High/SS/Navig/nvErrSmV.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "Src/High/SS/Navig/nvErrSum.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afPrint.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afWrapList.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"

namespace {

constexpr Error_t_t kOutOfMemory = 3;
constexpr Error_t_t kNoListBox = 10250;
constexpr Error_t_t kNoRoom = 25005;
// What the printing base of the list is given: its progress dialog, animation and frame count.
constexpr uint32_t kPrintProgressTemplate = 8005;
constexpr uint32_t kPrintProgressBitmap = 8000;
constexpr uint32_t kPrintProgressFrames = 6;

} // namespace

// Several inputs share one handler: the button, Enter (IDOK) and a double-click all reach
// OnGoToError, while the close button and Escape (IDCANCEL) reach OnCloseView.
BEGIN_MESSAGE_MAP(znvErrorSummaryView, zafDialogView)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_LBN_DBLCLK(knvSummaryListId, OnGoToError)
    ON_LBN_SELCHANGE(knvSummaryListId, OnSelChange)
    ON_MESSAGE(knvRefreshRequest, OnRefreshRequest)
    ON_COMMAND(knvSummaryPrint, OnPrint)
    ON_UPDATE_COMMAND_UI(knvSummaryPrint, OnUpdatePrint)
    ON_COMMAND(knvSummaryClose, OnCloseView)
    ON_UPDATE_COMMAND_UI(knvSummaryClose, OnUpdateClose)
    ON_COMMAND(knvSummaryGoToError, OnGoToError)
    ON_UPDATE_COMMAND_UI(knvSummaryGoToError, OnUpdateGoToError)
    ON_COMMAND(knvSummaryDockTop, OnDockTop)
    ON_UPDATE_COMMAND_UI(knvSummaryDockTop, OnUpdateDockTop)
    ON_COMMAND(IDOK, OnGoToError)
    ON_COMMAND(IDCANCEL, OnCloseView)
    ON_COMMAND(knvSummaryHelp, OnHelp)
END_MESSAGE_MAP()

znvErrorSummaryView::znvErrorSummaryView(zpError& rResult, znvErrorSummaryView** ownerSlot, zafDocument* document,
                                         znvErrorSummary* summary, uint32_t templateId, uint32_t menuId)
    : zafDialogView(document, templateId, menuId, nullptr, 0, 1), mSummary(summary)
{
    znvEnsureNavigationResources();
    // With an error already in rResult, mOwnerSlot stays null, so neither this constructor nor the
    // destructor writes to the caller's slot.
    if (rResult.IsOK() && ownerSlot != nullptr) {
        mOwnerSlot = ownerSlot;
        *ownerSlot = this;
    }
}

znvErrorSummaryView::~znvErrorSummaryView()
{
    // The slot is cleared only while it still names this view; by now it may hold another view,
    // and after ForgetSummary there is no slot to write to.
    if (mOwnerSlot != nullptr && *mOwnerSlot == this)
        *mOwnerSlot = nullptr;
    // Each window is destroyed while its C++ object still exists, and only then is the object
    // freed.
    if (mListBox && mListBox->m_hWnd)
        mListBox->DestroyWindow();
    mListBox.reset();
    mListLayout.reset();
    if (mMessage && mMessage->m_hWnd)
        mMessage->DestroyWindow();
    mMessage.reset();
    if (mIcon != nullptr)
        ::DestroyIcon(mIcon);
    // WM_SETFONT does not hand the font over to the window, so the view deletes it itself, after
    // the message window that used it is gone.
    if (mMessageFont.m_hObject)
        mMessageFont.DeleteObject();
}

CFrameWnd* znvErrorSummaryView::CreateFrame(uint16_t)
{
    return new (std::nothrow) zafDlgViewPopupFrame(this, 1);
}

int znvErrorSummaryView::ListCount() const
{
    // Zero stands for an empty list as well as a missing one, so the update handlers can call this
    // at any stage of the window's life.
    if (!mListBox || !mListBox->m_hWnd)
        return 0;
    return static_cast<int>(mListBox->SendMessage(LB_GETCOUNT));
}

// ---- controls ----

BOOL znvErrorSummaryView::CreateStatic(zafControlData& data)
{
    if (data.id != knvSummaryMessageId)
        return zafDialogView::CreateStatic(data);
    auto message = std::make_unique<zafTransparentTextWnd>();
    RECT rect{data.x, data.y, data.x + data.width, data.y + data.height};
    // If the window cannot be made, the local unique_ptr frees the object and mMessage keeps its
    // earlier value; the other methods test mMessage before using it.
    if (!message->Create(data.title.GetString(), data.style, rect, this, data.id))
        return FALSE;
    mMessage = std::move(message);
    return TRUE;
}

// The caller owns the returned list box. It is deleted here only when its window could not be
// created.
zafWrappedTextListBox* znvErrorSummaryView::CreateListBox(const zafControlData& data)
{
    zafApplication* app = zafGetApplication();
    auto* list = new (std::nothrow)
        zafWrappedTextListBox(knvSummaryListMenu, 0, app != nullptr ? app->GetMainWnd() : nullptr, TRUE);
    if (list == nullptr)
        return nullptr;
    CRect rect(data.x, data.y, data.x + data.width, data.y + data.height);
    if (!list->CreateEx(data.extendedStyle, "LISTBOX", nullptr, data.style | WS_CHILD, rect, this, data.id)) {
        delete list;
        return nullptr;
    }
    return list;
}

BOOL znvErrorSummaryView::CreateControl(zafControlData& data)
{
    if (data.id == knvSummaryListId) {
        // Through the const overload: the base's step would come back here.
        mListBox.reset(CreateListBox(std::as_const(data)));
        if (!mListBox)
            return FALSE;
        if (CFont* font = GetControlFont())
            mListBox->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
        return TRUE;
    }
    // The icon gets no child window. Its handle and corner are kept for OnPaint to draw, and a
    // failed load still counts as success because OnPaint skips a null icon.
    if (data.id == knvSummaryIconId) {
        mIcon = ::LoadIconA(znvNavigationResourceModule(), MAKEINTRESOURCEA(knvSummaryIcon));
        mIconX = data.x;
        mIconY = data.y;
        return TRUE;
    }
    return zafDialogView::CreateControl(data);
}

zpError znvErrorSummaryView::InitLayout(zpError& rResult)
{
    if (!mListBox || !mListBox->m_hWnd)
        return rResult = kNoListBox;
    // The list's margins are taken against the preferred size, the same extent OnSize uses to work
    // out where the list ended in the template. Until mListLayout is set, OnSize moves nothing.
    CSize extent = GetPreferredSize();
    mListLayout.reset(new (std::nothrow) zafControlInfo(*mListBox, extent));
    RecordControls();
    return rResult = 0;
}

BOOL znvErrorSummaryView::OnInitialize()
{
    // The base step comes first, since InitLayout needs the list box to exist. Layout and refresh
    // errors stay local: the return value is the base's answer alone.
    BOOL answer = zafDialogView::OnInitialize();
    zpError laidOut(0);
    InitLayout(laidOut);
    if (mMessage && mMessage->m_hWnd) {
        RECT client;
        mMessage->GetClientRect(&client);
        // The font height is 11/30 of the message control's client height: a control 60 pixels
        // high gives 60 * 11 / 30 = 22. Being positive, it is taken as the cell height.
        const int height = (client.bottom - client.top) * 11 / 30;
        zpError loaded(0);
        zafString face(loaded, knvIdsMessageFace);
        // A CFont must let go of its present font before it can create another, so this keeps a
        // repeated initialization working.
        if (mMessageFont.m_hObject)
            mMessageFont.DeleteObject();
        if (mMessageFont.CreateFont(height, 0, 0, 0, 699, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.GetText()))
            mMessage->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(mMessageFont.m_hObject), FALSE);
    }
    zpError refreshed(0);
    Refresh(refreshed);
    UpdateControls();
    return answer;
}

// ---- contents ----

zpError znvErrorSummaryView::Refresh(zpError& rResult)
{
    rResult = 0;
    if (mSummary == nullptr)
        return rResult;
    // This check has to run before Rebuild: it compares the snapshot's text with the live list,
    // and after a rebuild the two would match whatever had changed. With nothing selected, -1
    // becomes 65535, which is past any 16-bit count, so the selection stays -1.
    if (!mSummary->IsEntryCurrent(static_cast<uint16_t>(mSelected)))
        mSelected = -1;
    rResult = mSummary->Rebuild();
    if (rResult.IsOK()) {
        UpdateMessage(rResult);
        FillList(rResult);
        UpdateControls();
    }
    return rResult;
}

zpError znvErrorSummaryView::UpdateMessage(zpError& rResult)
{
    rResult = 0;
    if (!mMessage || !mMessage->m_hWnd)
        return rResult;
    const int32_t count = mSummary != nullptr ? mSummary->GetCount() : 0;
    // None and one have fixed texts of their own; from two errors on, the text is a format that
    // takes the count.
    const uint16_t id = count == 0 ? knvIdsNoErrors : count == 1 ? knvIdsOneError : knvIdsSomeErrors;
    zafString text(rResult, id);
    std::string shown = text.GetText();
    if (id == knvIdsSomeErrors && rResult.IsOK()) {
        // The text holds one "%d"; the buffer is sized for it and any count.
        std::string formatted(shown.size() + 16, '\0');
        int n = std::snprintf(formatted.data(), formatted.size(), shown.c_str(), static_cast<int>(count));
        // snprintf returns the length without the terminator, and that becomes the string's size.
        // For a text such as "%d errors" the buffer is 9 + 16 = 25 characters; a count of 12
        // writes 9, so the string shrinks to 9. The min keeps the size inside the buffer, and a
        // negative result leaves the unformatted text.
        if (n >= 0) {
            formatted.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(formatted.size()) - 1)));
            shown = formatted;
        }
    }
    mMessage->SetWindowText(shown.c_str());
    return rResult;
}

zpError znvErrorSummaryView::FillList(zpError& rResult)
{
    rResult = 0;
    if (!mListBox || !mListBox->m_hWnd)
        return rResult;
    // Drawing is off while the items are replaced, so the list does not flicker. Nothing is
    // painted meanwhile, which is why the explicit RedrawWindow must follow once drawing is on
    // again.
    mListBox->SendMessage(WM_SETREDRAW, FALSE);
    mListBox->SendMessage(LB_RESETCONTENT);
    const int32_t count = mSummary != nullptr ? mSummary->GetCount() : 0;
    for (int32_t i = 0; i < count && rResult.IsOK(); ++i) {
        // A missing text still adds an empty item. Row numbers must equal snapshot indexes,
        // because the selected row is what GoToError receives.
        const zafString* text = mSummary->GetText(i);
        if (mListBox->AddItem(text != nullptr ? text->GetText() : "", 0) < 0)
            rResult = kOutOfMemory;
    }
    mListBox->SendMessage(WM_SETREDRAW, TRUE);
    mListBox->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Resetting the content dropped the list's selection, so it is set again from mSelected. The
    // cast through intptr_t keeps -1 as -1 at pointer width, which tells the list box to select
    // nothing. LB_SETCURSEL sends no LBN_SELCHANGE, so OnSelChange does not run.
    if (rResult.IsOK() && count > 0)
        mListBox->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(mSelected)));
    return rResult;
}

void znvErrorSummaryView::UpdateControls()
{
    if (!m_hWnd)
        return;
    UpdateDialogControls(this, FALSE);
    // IsActiveView tells docked from floating here. Only a floating view sets the title, since the
    // parent frame is then its own popup; docked, it is the main window, whose title must stay.
    if (!IsActiveView()) {
        if (CFrameWnd* frame = GetParentFrame()) {
            zpString title;
            GetTitle(title);
            frame->SetWindowText(title.GetText());
        }
    }
}

// ---- layout ----

void znvErrorSummaryView::OnSize(UINT type, int cx, int cy)
{
    zafDialogView::OnSize(type, cx, cy);
    CFrameWnd* frame = GetParentFrame();
    // WM_SIZE can come while the window is still being built, before the list and its layout
    // exist, and a minimized frame has no useful size to lay out for.
    if ((frame != nullptr && frame->IsIconic()) || !mListBox || !mListBox->m_hWnd || !mListLayout)
        return;
    // The new client size, as the message gives it.
    const int width = cx;
    const int height = cy;
    if (width <= 0 || height <= 0)
        return;
    // The list's bottom edge in the template decides how the other controls move. With a preferred
    // height of 300 and a bottom gap of 40 it is 260: a control whose top is 10 keeps that top,
    // while one at 270 keeps its distance from the window's bottom.
    const int listBottom = static_cast<int>(GetPreferredSize().cy) - mListLayout->bottomGap;
    for (uint16_t i = 0; i < GetControlInfoCount(); ++i) {
        zafControlInfo* info = GetControlInfo(i);
        if (info == nullptr || info->window == nullptr || info->window == mListBox->m_hWnd ||
            !::IsWindow(info->window))
            continue;
        RECT r;
        ::GetWindowRect(info->window, &r);
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        const int id = ::GetDlgCtrlID(info->window);
        // These two controls keep their left edge and stretch: in a client width of 400, with left
        // 50 and right gap 10, the new width is 340. The height stays as it was.
        if (id == knvSummaryMessageId || id == knvSummaryWideId) {
            ::SetWindowPos(info->window, nullptr, 0, 0, std::max(0, width - info->rightGap - info->left), h,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (id != knvSummaryIconId) {
            // The remaining controls keep their size and their distance from the right edge. One
            // below the list, 20 high with a bottom gap of 10, lands at y = 500 - 10 - 20 = 470 in
            // a client height of 500.
            const int x = width - info->rightGap - w;
            const int y = info->top < listBottom ? info->top : height - info->bottomGap - h;
            ::SetWindowPos(info->window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    const int listWidth = std::max(0, width - mListLayout->rightGap - mListLayout->left);
    const int listHeight = std::max(0, height - mListLayout->bottomGap - mListLayout->top);
    mListBox->SetWindowPos(nullptr, 0, 0, listWidth, listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    zpError filled(0);
    // The rows are filled again from the existing snapshot, without asking the error list, so
    // indexes and selection keep their meaning.
    FillList(filled);
}

void znvErrorSummaryView::OnPaint()
{
    // The paint DC is made even without an icon: its BeginPaint validates the update region, and
    // without that Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (mIcon != nullptr)
        ::DrawIcon(dc.m_hDC, mIconX, mIconY, mIcon);
}

// ---- commands ----

void znvErrorSummaryView::OnSelChange()
{
    // LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected; that is also the "none"
    // value of mSelected.
    if (mListBox && mListBox->m_hWnd)
        mSelected = static_cast<int32_t>(mListBox->SendMessage(LB_GETCURSEL));
    zafApplication* app = zafGetApplication();
    CWnd* main = app != nullptr ? app->GetMainWnd() : nullptr;
    // The button states are asked of the main window when there is one, and of this view
    // otherwise.
    UpdateDialogControls(main != nullptr ? static_cast<CCmdTarget*>(main) : this, FALSE);
}

void znvErrorSummaryView::OnGoToError()
{
    // mSelected may be -1 here, for instance on Enter with nothing selected; GoToError ignores an
    // index out of range.
    if (mSummary != nullptr)
        (void)mSummary->GoToError(mSelected);
}

LRESULT znvErrorSummaryView::OnRefreshRequest(WPARAM wParam, LPARAM)
{
    // The low word of wParam is the activation flag; zero asks for no refresh.
    if (LOWORD(wParam) != 0) {
        zpError refreshed(0);
        Refresh(refreshed);
    }
    return 0;
}

void znvErrorSummaryView::OnPrint()
{
    if (!mListBox || !mListBox->m_hWnd)
        return;
    zafPrintWrappedListBox printer(mListBox.get(), knvIdsReportTitle, kPrintProgressTemplate, kPrintProgressBitmap,
                                   kPrintProgressFrames);
    zpString title;
    GetTitle(title);
    (void)printer.Print(title.GetText(), this, 1);
}

void znvErrorSummaryView::OnUpdatePrint(CCmdUI* ui)
{
    ui->Enable(ListCount() > 0);
}

void znvErrorSummaryView::OnCloseView()
{
    // Destroying the parent takes this child window with it, whether the parent is the bar or the
    // popup frame. The view may be gone afterwards, so no member may be used after this call.
    if (CWnd* frame = GetParent(); frame != nullptr && frame->m_hWnd)
        frame->DestroyWindow();
}

void znvErrorSummaryView::OnUpdateClose(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

void znvErrorSummaryView::OnUpdateGoToError(CCmdUI* ui)
{
    // The command needs a selected row as well as a filled list, because FillList can leave the
    // list with nothing selected.
    bool selected = mListBox && mListBox->m_hWnd && mListBox->SendMessage(LB_GETCURSEL) != LB_ERR;
    ui->Enable(ListCount() > 0 && selected);
}

zpError znvErrorSummaryView::Dock(zpError& rError, uint32_t dockStyle)
{
    zafDialogView::Dock(rError, dockStyle);
    if (rError.GetCode() == kNoRoom)
        ::MessageBeep(MB_ICONASTERISK);
    // Runs after success and failure alike, as the dock button's check mark and the floating
    // frame's title both depend on where the view ended up.
    UpdateControls();
    return rError;
}

void znvErrorSummaryView::OnDockTop()
{
    zpError docked(0);
    Dock(docked, kafDockTop);
}

void znvErrorSummaryView::OnUpdateDockTop(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(IsActiveView() ? 1 : 0);
}

void znvErrorSummaryView::OnHelp()
{
    if (ztfApplication* app = ztfGetApplication())
        app->ShowScreenHelp(knvSummaryHelpTopic);
}
