// The whole of zhpTopicView: the topics window, its list, typing and docking.

#include "Src/High/SS/Hlx_Help/hpTopVw.h"

#include <algorithm>
#include <new>
#include <string>

#include "Platform/Win32/Win32WindowIcon.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpPrint.h"
#include "Src/High/SS/Hlx_Help/hpRes.h"
#include "Src/High/SS/Hlx_Help/hpSubDlg.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afListCtl.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Src/Win/Af/AppFrame/afString.h"

namespace {

// Lists the application's and the form set's help topics in one list box, selects among them as
// the user types, and shows or prints the selected one. Each row's item data tells which topic
// list it came from and where it stands there, and GetSelectedTopic decodes it for the display and
// print commands. Those commands go through GetSelectedName, which may first ask for a sub-topic.
// The window floats in its own popup frame or is docked in the main window, and layout, caption
// and closing depend on which.
constexpr LPARAM kApplicationTag = 0x10000;
constexpr Error_t_t kafErrNoRoomToDock = 25005;

// Reads at most 255 characters; a null window gives an empty string.
std::string WindowText(HWND hwnd)
{
    char text[256] = {};
    if (hwnd != nullptr)
        ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(zhpTopicView, zafDialogView)
    ON_EN_CHANGE(khpTopicEdit, OnEditChange)
    ON_LBN_SELCHANGE(khpTopicList, OnSelChange)
    ON_LBN_DBLCLK(khpTopicList, OnDisplay)
    ON_COMMAND(khpTopicDisplay, OnDisplay)
    ON_COMMAND(khpTopicPrint, OnPrintTopic)
    ON_COMMAND(khpTopicClose, OnCloseCommand)
    ON_MESSAGE(khpFormSetActivation, OnFormSetActivation)
    ON_COMMAND(khpTopicDock, OnDock)
    ON_WM_SIZE()
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(khpTopicDisplay, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(khpTopicPrint, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(khpTopicClose, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(khpTopicKeepOpen, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(khpTopicDock, OnUpdateDock)
END_MESSAGE_MAP()

zhpTopicView::zhpTopicView(zpError& rError, zhpTopicView** holder, zhpHelpInformationSource* source,
                           zafDocument* document, uint32_t templateId, uint32_t contextMenuId)
    : zafDialogView(document, templateId, contextMenuId, nullptr, 0, 0), mHolder(holder), mSource(source)
{
    zhpEnsureHelpResources();
    if (rError.IsError())
        return;
    // Lets the holder reach the view from here on; the destructor takes the pointer back.
    if (mHolder != nullptr)
        *mHolder = this;
    mInformation = mSource != nullptr ? mSource->AcquireInformation() : nullptr;
    if (mInformation != nullptr)
        mInformation->GetTopicList(rError, mFormSetTopics);
    // The form set's topics come from the information acquired above, the application's from the
    // shared one; an error in the first keeps the second from being read.
    if (rError.IsOK())
        if (zhhInformation* shared = zhpHelpContentName::GetSharedInformation())
            shared->GetTopicList(rError, mApplicationTopics);
    zafApplication* app = zafGetApplication();
    mListBox.reset(new (std::nothrow) zafListBox(contextMenuId, app != nullptr ? app->GetMainWnd() : nullptr));
    // An earlier error is kept rather than overwritten by 3.
    if (!mListBox && rError.IsOK())
        rError = 3;
}

zhpTopicView::~zhpTopicView()
{
    // Cleared only while it still points here, so that a newer view stored in the same holder is
    // not lost.
    if (mHolder != nullptr && *mHolder == this)
        *mHolder = nullptr;
    // Balances AcquireInformation in the constructor.
    if (mSource != nullptr && mInformation != nullptr)
        mSource->ReleaseInformation(mInformation);
}

BOOL zhpTopicView::DestroyWindow()
{
    CWnd* frame = GetParentFrame();
    // A floating view is closed by destroying its own frame, which takes the child view with it.
    // When the parent frame is the main window, only the view may go, or the whole application
    // would close.
    if (frame != nullptr && frame != AfxGetMainWnd())
        return frame->DestroyWindow();
    return zafDialogView::DestroyWindow();
}

CFrameWnd* zhpTopicView::CreateFrame(uint16_t) { return new zafDlgViewPopupFrame(this, 1); }

BOOL zhpTopicView::CreateControl(zafControlData& data)
{
    // Only the topic list is built here, from the view's own zafListBox; the base class creates
    // the other controls.
    if (data.id != khpTopicList)
        return zafDialogView::CreateControl(data);
    if (!mListBox)
        return FALSE;
    CRect rect(data.x, data.y, data.x + data.width, data.y + data.height);
    if (!mListBox->CreateEx(data.extendedStyle, "LISTBOX", nullptr, data.style | WS_CHILD, rect, this, data.id)) {
        // Dropped on failure, so a later call for this control returns FALSE at the check above.
        mListBox.reset();
        return FALSE;
    }
    // A window made with CreateEx starts with the system font, so it is given the one the other
    // controls use.
    if (CFont* font = GetControlFont())
        mListBox->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
    return TRUE;
}

BOOL zhpTopicView::OnInitialize()
{
    zafDialogView::OnInitialize();
    // The program's own icon marks the topics window's frame.
    if (CWnd* frame = GetParentFrame(); frame != nullptr && frame->m_hWnd != nullptr)
        if (HICON icon = zafModule(AfxGetInstanceHandle()).LoadIcon(1))
            fvplatform::SetWindowIcon(frame->m_hWnd, icon, true);
    zpError error(0);
    // The layout is recorded while the controls still have their template positions; until then
    // OnSize moves nothing.
    RecordLayout(error);
    FillList(error);
    UpdateControls();
    // With no topics there is nothing to pick or search, so both boxes are disabled.
    if (::SendMessageA(Item(khpTopicList), LB_GETCOUNT, 0, 0) <= 0) {
        ::EnableWindow(Item(khpTopicList), FALSE);
        ::EnableWindow(Item(khpTopicEdit), FALSE);
    }
    return TRUE;
}

zpError zhpTopicView::RecordLayout(zpError& rError)
{
    HWND list = Item(khpTopicList);
    if (list == nullptr)
        return rError;
    // The gaps are measured against the preferred size, which OnSize also uses as its reference.
    mListLayout = std::make_unique<zafControlInfo>(*CWnd::FromHandle(list), GetPreferredSize());
    RecordControls();
    return rError;
}

void zhpTopicView::OnSize(UINT type, int cx, int cy)
{
    zafDialogView::OnSize(type, cx, cy);
    CWnd* frame = GetParentFrame();
    // Sizes that arrive before RecordLayout, while minimized, or with an empty client area are
    // ignored, since positions worked out from them would be meaningless.
    if ((frame != nullptr && frame->IsIconic()) || mListLayout == nullptr || mListLayout->window == nullptr ||
        !::IsWindow(mListLayout->window) || cx < 1 || cy < 1)
        return;
    RECT listNow{};
    ::GetWindowRect(mListLayout->window, &listNow);
    // The list's bottom edge in the template's coordinates: a preferred height of 300 with a
    // bottom gap of 40 gives 260. It separates the controls beside the list from those below it.
    const int listBottom = GetPreferredSize().cy - mListLayout->bottomGap;
    for (uint16_t i = 0; i < GetControlInfoCount(); ++i) {
        const zafControlInfo* info = GetControlInfo(i);
        if (info == nullptr || info->window == mListLayout->window || !::IsWindow(info->window))
            continue;
        RECT r{};
        ::GetWindowRect(info->window, &r);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        // The edit box keeps its left edge and height and stretches with the window: cx 500, left
        // 10 and right gap 100 give a width of 390. The max keeps a very narrow window from giving
        // a negative width.
        if (::GetDlgCtrlID(info->window) == static_cast<int>(khpTopicEdit)) {
            ::MoveWindow(info->window, info->left, info->top, std::max(0, cx - info->rightGap - info->left), height,
                         TRUE);
            continue;
        }
        // Controls that start above the list's bottom keep their top; those below follow the
        // window's bottom edge. With cy 400, a bottom gap of 10 and a height of 20, y is 370.
        const int y = info->top < listBottom ? info->top : cy - info->bottomGap - height;
        ::MoveWindow(info->window, cx - info->rightGap - width, y, width, height, TRUE);
    }
    ::MoveWindow(mListLayout->window, mListLayout->left, mListLayout->top,
                 std::max(0, cx - mListLayout->rightGap - mListLayout->left),
                 std::max(0, cy - mListLayout->bottomGap - mListLayout->top), TRUE);
}

void zhpTopicView::OnDock()
{
    // Only the lack of room is signalled, with a beep; other results pass silently.
    if (ToggleDocking(kafDockBottom).GetCode() == kafErrNoRoomToDock)
        ::MessageBeep(MB_ICONASTERISK);
    // The keep-open box and the caption depend on whether the view is docked, so they are
    // refreshed after each toggle.
    UpdateControls();
}

void zhpTopicView::SendToEdit(UINT message)
{
    HWND edit = Item(khpTopicEdit);
    // The clipboard message is sent only while the edit box has the focus, so the command does not
    // change its text when the user is working in another control.
    if (edit != nullptr && ::GetFocus() == edit)
        ::SendMessageA(edit, message, 0, 0);
}

void zhpTopicView::OnUpdateNeedsSelection(CCmdUI* ui)
{
    HWND list = Item(khpTopicList);
    // Display and Print need a selected row; LB_GETCURSEL is negative without one.
    ui->Enable(list != nullptr && ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0 &&
               ::SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0);
}

void zhpTopicView::OnUpdateDock(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(IsActiveView() ? 1 : 0);
}

zpError zhpTopicView::FillList(zpError& rError)
{
    HWND list = Item(khpTopicList);
    if (list == nullptr)
        return rError = zhpHelpContentName::kErrEmptyText;
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Item data is the tag plus the index: application topic 3 is stored as 0x10003, form set
    // topic 3 as 3. A 16-bit index cannot spill into the tag.
    const struct {
        const zhhTopicList* topics;
        LPARAM tag;
    } lists[] = {{&mApplicationTopics, kApplicationTag}, {&mFormSetTopics, 0}};
    for (const auto& part : lists) {
        for (uint16_t i = 0; i < part.topics->GetCount() && rError.IsOK(); ++i) {
            const zhhMainTopic* topic = part.topics->GetAt(i);
            // The index is attached to the row the list box returns, because a sorting list box
            // may put the string elsewhere than at the end.
            const auto at =
                ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(topic->GetName().GetText()));
            if (at < 0)
                rError = 3;
            else
                ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), part.tag + i);
        }
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    if (rError.IsOK() && ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    return rError;
}

void zhpTopicView::UpdateControls()
{
    // The buttons through their update handlers; the edit and list boxes keep their states.
    for (UINT id : {khpTopicDisplay, khpTopicPrint, khpTopicClose, khpTopicKeepOpen}) {
        HWND control = Item(id);
        if (control == nullptr)
            continue;
        CCmdUI state;
        // With m_pOther set, CCmdUI enables or disables this control, so the buttons follow the
        // same rules as menu commands with these ids.
        state.m_pOther = CWnd::FromHandle(control);
        state.m_nID = id;
        state.DoUpdate(this, TRUE);
    }
    const bool docked = IsActiveView() != FALSE;
    if (HWND keep = Item(khpTopicKeepOpen))
        ::ShowWindow(keep, docked ? SW_HIDE : SW_SHOW);
    CWnd* frame = GetParentFrame();
    // A docked view's parent frame is not its own, so its caption is left alone.
    if (docked || frame == nullptr || frame->m_hWnd == nullptr)
        return;
    // The template's caption names the application.
    std::string caption = GetTemplateTitle().GetString();
    const size_t at = caption.find("%s");
    const char* name = AfxGetAppName();
    if (at != std::string::npos)
        caption.replace(at, 2, name != nullptr ? name : "");
    frame->SetWindowText(caption.c_str());
}

zhhMainTopic* zhpTopicView::GetSelectedTopic(uint16_t& tag) const
{
    HWND list = Item(khpTopicList);
    const auto selected = list != nullptr ? ::SendMessageA(list, LB_GETCURSEL, 0, 0) : -1;
    if (selected < 0)
        return nullptr;
    // Splits the value FillList stored: 0x10003 gives tag 1 and index 3 in the application's
    // topics, and 3 gives tag 0 and the form set's.
    const auto data = static_cast<uint32_t>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    tag = static_cast<uint16_t>(data >> 16);
    const zhhTopicList& topics = data >= kApplicationTag ? mApplicationTopics : mFormSetTopics;
    const auto index = static_cast<uint16_t>(data & 0xFFFF);
    // The bounds check turns an index that does not fit the list into no selection.
    return index < topics.GetCount() ? topics.GetAt(index) : nullptr;
}

zpError zhpTopicView::ChooseSubTopic(zpError& rError, zhhMainTopic* topic, uint16_t tag, zhpHelpContentName& name)
{
    zhpSubTopicDlg dialog(topic, this, khpSubTopicDialog);
    // Cancelling comes back as an error, so the callers stop before showing, printing or closing
    // anything.
    if (dialog.DoModal() != IDOK)
        return rError = khpErrSubTopicCancelled;
    name = dialog.GetChosenContent();
    // The dialog hands back a help name without a form set; the tag of the parent topic decides
    // which one it belongs to.
    if (tag == 1)
        name.SetApplicationFormSet();
    else
        name.SetCurrentFormSet();
    return rError;
}

// The caller owns the dialog returned and gets null when memory runs out.
zhpSubTopicDlg* zhpTopicView::CreateSubTopicDialog(zhhMainTopic* topic)
{
    return new (std::nothrow) zhpSubTopicDlg(topic, this, khpSubTopicDialog);
}

// May open a modal dialog: a topic with sub-topics is never used directly, and the user must
// choose one of them. Without a selected row it fails and leaves name untouched.
zpError zhpTopicView::GetSelectedName(zpError& rError, zhpHelpContentName& name)
{
    uint16_t tag = 0;
    zhhMainTopic* topic = GetSelectedTopic(tag);
    if (topic == nullptr)
        return rError = zhpHelpContentName::kErrEmptyText;
    if (topic->GetSubTopicCount() > 0)
        return ChooseSubTopic(rError, topic, tag, name);
    name = zhpHelpContentName(topic->GetHelpName().GetText());
    if (tag == 1)
        name.SetApplicationFormSet();
    else
        name.SetCurrentFormSet();
    return rError;
}

// A missing check box counts as unchecked, so the window then closes after use.
bool zhpTopicView::KeepOpen() const
{
    HWND keep = Item(khpTopicKeepOpen);
    return keep != nullptr && ::SendMessageA(keep, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void zhpTopicView::Display()
{
    zpError error(0);
    zhpHelpContentName name;
    if (GetSelectedName(error, name).IsError())
        return;
    zhpDialog::ShowHelpTopic(error, name, 0, nullptr);
    // The view is used again here, after the topic has been shown, whereas DisplaySelected closes
    // first.
    if (!KeepOpen())
        CloseWindow();
}

void zhpTopicView::DisplaySelected()
{
    zpError error(0);
    zhpHelpContentName name;
    if (GetSelectedName(error, name).IsError())
        return;
    // Closing may end the view's life, so the call after it uses only the local name and error,
    // and the name must be fetched before this.
    if (!KeepOpen())
        CloseWindow();
    zhpDialog::ShowHelpTopic(error, name, 0, nullptr);
}

void zhpTopicView::PrintTopic()
{
    zpError error(0);
    zhpHelpContentName name;
    if (GetSelectedName(error, name).IsError())
        return;
    auto* block = new zhbTextBlock;
    uint16_t anchor = 0;
    name.GetTopicContent(error, mInformation, *block, anchor);
    if (error.IsError()) {
        // Until the printer takes the block over, this method owns it and must free it on the
        // error path.
        delete block;
        return;
    }
    uint16_t tag = 0;
    zhhMainTopic* topic = GetSelectedTopic(tag);
    // The heading for the job is the selected topic's title, even when a sub-topic is printed; the
    // help name stands in if the selection is gone.
    const std::string title = topic != nullptr ? topic->GetName().GetText() : name.GetText();
    zhpPrint printer(block);
    printer.Print(title.c_str(), this, 1);
    if (!KeepOpen())
        CloseWindow();
}

void zhpTopicView::CloseWindow()
{
    // Does nothing without a window; otherwise the DestroyWindow override decides whether the
    // frame goes too.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

zpError zhpTopicView::FindAndDisplay(zpError& rError, const char* text)
{
    if (rError.IsError())
        return rError;
    HWND edit = Item(khpTopicEdit);
    if (edit == nullptr)
        return rError = 3;
    ::SetWindowTextA(edit, text != nullptr ? text : "");
    // A start of -1 searches the whole list for a row beginning with the text. When none does, the
    // user gets a message and rError stays without an error.
    if (::SendMessageA(Item(khpTopicList), LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(text != nullptr ? text : "")) < 0) {
        zpError loaded(0);
        zafAlert alert(zafString(loaded, static_cast<uint16_t>(11277)), MB_OK | MB_ICONINFORMATION);
        alert.DoModal(this);
        return rError;
    }
    // Brings mTypedLength and the selection in line with the new text before the selected topic is
    // shown.
    OnEditChange();
    DisplaySelected();
    return rError;
}

void zhpTopicView::OnEditChange()
{
    HWND list = Item(khpTopicList);
    const std::string typed = WindowText(Item(khpTopicEdit));
    const auto selected = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    const int32_t length = static_cast<int32_t>(typed.size());
    // A longer prefix goes on from just before the selection; a shorter one starts over.
    const WPARAM start = selected < 0 || length < mTypedLength ? static_cast<WPARAM>(-1)
                                                                : static_cast<WPARAM>(selected - 1);
    ::SendMessageA(list, LB_SELECTSTRING, start, reinterpret_cast<LPARAM>(typed.c_str()));
    mTypedLength = length;
}

void zhpTopicView::OnSelChange()
{
    uint16_t tag = 0;
    if (zhhMainTopic* topic = GetSelectedTopic(tag)) {
        // The type-ahead runs on the new text and takes its length.
        ::SetWindowTextA(Item(khpTopicEdit), topic->GetName().GetText());
    }
    UpdateControls();
}

LRESULT zhpTopicView::OnFormSetActivation(WPARAM wParam, LPARAM)
{
    // Only a zero wParam closes the window, whatever the keep-open box says; other values are
    // ignored.
    if (wParam == 0)
        CloseWindow();
    return 0;
}
