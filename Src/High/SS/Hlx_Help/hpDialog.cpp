// zhpDialog's window: pages made and forgotten, history and the help it shows.

#include "Src/High/SS/Hlx_Help/hpDialog.h"

#include <cstring>
#include <strings.h>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpPrint.h"
#include "Src/High/SS/Hlx_Help/hpRes.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// The one registered help window. RunModeless receives the slot's address in Create, and the
// destructor clears it, so code that has let a window run or close must test the slot again before
// using it.
zhpDialog* gWindow = nullptr;

constexpr int kSide = 10;
constexpr int kTabTop = 5;
constexpr int kTabHeight = 20;
// Height kept free below the frame, where CentreButtons places the button row.
constexpr int kBottom = 40;
constexpr int kBorder = 2;

struct TabSpec {
    uint16_t searched; // 0: always added
    uint16_t title;
    int32_t kind;
};
// The order here is the order of the tabs and of mPages. The first three need a form mode; the
// program help page is added in either mode, which ShowHelpText relies on.
constexpr TabSpec kTabs[] = {{11263, 11251, khpTaxHelpPage},
                             {11264, 11252, khpInstructionsPage},
                             {11265, 11253, khpCrossReferencePage},
                             {0, 11254, khpProgramHelpPage}};

// Forwards the views' links to the window's static operations.
class WindowCalls : public zhpHelpWindowCalls {
public:
    void ShowFieldHelp(zccForm* form, const char* fieldId) override
    {
        // A link has nobody to report to, so the error ends here. The null source lets
        // CreateHelpWindow look up the current document's when no window is open.
        zpError error(0);
        zhpDialog::ShowFieldHelp(error, nullptr, khpTaxHelpPage, nullptr, form, fieldId);
    }
    void ShowHelpTopic(const zhpHelpContentName& name) override
    {
        // Kind 0 shows the topic in the current page, or in the first page when none is current.
        zpError error(0);
        zhpDialog::ShowHelpTopic(error, name, 0, nullptr);
    }
    void ShowHelpText(zhbTextBlock* block) override
    {
        zpError error(0);
        zhpDialog::ShowHelpText(error, block, nullptr);
    }
};
WindowCalls gCalls;

} // namespace

// The help target of the current tax document, else of the current document.
static zhpHelpWindowSource* CurrentDocumentSource()
{
    zafDocument* document = ztfApplicationServices::GetActiveTaxDocument();
    if (document == nullptr)
        if (zafApplication* app = zafGetApplication())
            document = app->GetCurrentDocument();
    // The target found under this name need not be a help source; the cast then gives null, which
    // CreateHelpWindow reports as khpErrNoHelpTarget.
    return document != nullptr ? dynamic_cast<zhpHelpWindowSource*>(document->GetCommandTargets().Find("zhpMenu"))
                               : nullptr;
}

// Several of the khp messages carry a pointer to an object on the sender's stack in lParam. They
// must be sent, not posted, or the object is gone when the handler reads it.
BEGIN_MESSAGE_MAP(zhpDialog, zafDialog)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_COMMAND(khpSearchButton, OnSearch)
    ON_COMMAND(khpBackButton, OnBack)
    ON_COMMAND(khpPrintButton, OnPrint)
    ON_MESSAGE(khpFormRemoved, OnFormRemoved)
    ON_MESSAGE(khpSetFormAddress, OnSetFormAddress)
    ON_MESSAGE(khpSelectPageKind, OnSelectPageKind)
    ON_MESSAGE(khpShowTopicInPage, OnShowTopicInPage)
    ON_MESSAGE(khpSetPageItem, OnSetPageItem)
END_MESSAGE_MAP()

zhpDialog::zhpDialog(zhpHelpWindowSource* source, CWnd* parent)
    : zafDialog(khpHelpWindowTemplate, parent), mSource(source),
      mInformation(source != nullptr ? source->AcquireInformation() : nullptr),
      mFormMode(source != nullptr && source->FormMode() != 0 ? 1 : 0),
      mDocument(source != nullptr ? source->GetHelpDocument() : nullptr)
{
    zhpEnsureHelpResources();
    if (zafApplication* app = zafGetApplication())
        app->AddWindow(this);
}

zhpDialog::~zhpDialog()
{
    // Pairs with AcquireInformation in the constructor, so the source has to outlive the window.
    if (mSource != nullptr && mInformation != nullptr)
        mSource->ReleaseInformation(mInformation);
    if (gWindow == this)
        gWindow = nullptr;
    if (zafApplication* app = zafGetApplication())
        app->RemoveWindow(this);
    // Pages with a window went with it (ForgetPage); the others are still ours.
    std::vector<zhpPage*> pages;
    // Swapped into a local vector first: a ForgetPage call made while a page is being deleted then
    // edits the empty mPages and not the vector this loop walks.
    pages.swap(mPages);
    for (zhpPage* page : pages)
        delete page;
}

void zhpDialog::ForgetPage(zhpPage* page)
{
    // Drops both references to the page without deleting it. Later loops over mPages and uses of
    // mCurrent would otherwise reach a page that is going away.
    std::erase(mPages, page);
    if (mCurrent == page)
        mCurrent = nullptr;
}

zhpPage* zhpDialog::CreatePage(uint32_t templateId, int32_t kind, uint16_t titleId)
{
    return new zhpPage(this, templateId, kind, titleId);
}

zpError zhpDialog::AddPages(zpError& rError, uint32_t pageTemplate, uint32_t crossReferenceTemplate,
                            uint32_t programHelpTemplate)
{
    if (rError.IsError())
        return rError;
    for (const TabSpec& tab : kTabs) {
        if (tab.searched != 0 && mFormMode == 0)
            continue;
        // A separate error, so a failed item search does not stop the pages from being made: the
        // page is still added, just without a menu item. Without a source the search stays OK and
        // the item is null.
        zpError search(0);
        zhhMenuItemBase* item = nullptr;
        if (tab.searched != 0 && mSource != nullptr)
            item = mSource->FindItem(search, tab.searched);
        const uint32_t templateId = tab.kind == khpCrossReferencePage ? crossReferenceTemplate
                                    : tab.kind == khpProgramHelpPage  ? programHelpTemplate
                                                                      : pageTemplate;
        // The command encodes the kind: kind 3 becomes khpFirstTabCommand + 2, and OnCmdMsg adds
        // the 1 back. Kinds must therefore stay within 1 to 4.
        mTabs.AddTab(tab.title, static_cast<uint16_t>(khpFirstTabCommand + tab.kind - 1));
        zhpPage* page = CreatePage(templateId, tab.kind, tab.title);
        if (page == nullptr)
            return rError = 3;
        if (tab.kind != khpProgramHelpPage && search.IsOK())
            page->SetMenuItem(item);
        mPages.push_back(page);
        if (tab.kind == khpCrossReferencePage)
            if (zafApplication* app = zafGetApplication())
                app->AddWindow(page);
    }
    return rError;
}

CRect zhpDialog::PagesRect() const
{
    CRect r = mFrame;
    // Four pixels on each side keep the pages off the drawn edge: a frame from 10 to 420 gives
    // pages from 14 to 416.
    r.DeflateRect(2 * kBorder, 2 * kBorder);
    return r;
}

BOOL zhpDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    // Makes the Close button the default, so Enter closes the window.
    SendMessage(DM_SETDEFID, IDCANCEL, 0);
    EnableItem(khpSearchButton, mFormMode != 0);
    // Stays off until EnableBack finds a history entry to return to.
    EnableItem(khpBackButton, FALSE);
    CRect client;
    GetClientRect(&client);
    // Tabs that do not fit go to further rows rather than behind scroll arrows.
    mTabs.Create(WS_CHILD | WS_GROUP | WS_TABSTOP | zafTabControl::kMultiRow,
                 CRect(client.left + kSide, client.top + kTabTop, client.right - kSide, client.top + kTabTop + kTabHeight),
                 this, this, khpTabStrip, 0);
    mTabs.ShowWindow(SW_SHOW);
    CRect tabClient;
    mTabs.GetClientRect(&tabClient);
    // Uses the measured height of the strip, not kTabHeight, because the strip may have several
    // rows. A strip 20 high puts the frame at 24, one 40 high at 44.
    mFrame = CRect(client.left + kSide, client.top + 4 + tabClient.Height(), client.right - kSide, client.bottom - kBottom);
    const CRect pages = PagesRect();
    // AddPages adds one tab and one page per pass, so the position in mPages is also the position
    // of the page's tab.
    for (size_t i = 0; i < mPages.size(); ++i)
        mPages[i]->CreatePageWindow(pages, static_cast<uint8_t>(i));
    // Set once strip, frame and pages exist. Size messages that arrive earlier, while the dialog
    // is being created, are left to the base class by OnSize.
    mInitialized = 1;
    CentreButtons(mFrame);
    return TRUE;
}

void zhpDialog::OnSize(UINT type, int cx, int cy)
{
    zafDialog::OnSize(type, cx, cy);
    if (!mInitialized)
        return;
    CRect client;
    GetClientRect(&client);
    mTabs.MoveWindow(client.left + kSide, client.top + kTabTop, client.Width() - 2 * kSide, kTabHeight);
    CRect tabClient;
    mTabs.GetClientRect(&tabClient);
    // Must follow the strip's move: a new width can change its number of rows, and the frame
    // starts below them.
    mFrame = CRect(client.left + kSide, client.top + 4 + tabClient.Height(), client.right - kSide, client.bottom - kBottom);
    const CRect pages = PagesRect();
    // Pages that are not current get the new size without a repaint, so they fit when they are
    // next activated.
    for (zhpPage* page : mPages)
        if (page->m_hWnd != nullptr)
            page->MoveWindow(pages.left, pages.top, pages.Width(), pages.Height(), page == mCurrent);
    CentreButtons(mFrame);
    Invalidate();
}

void zhpDialog::CentreButtons(const CRect& frame)
{
    std::vector<HWND> buttons;
    // Looks at direct children alone, so buttons inside a page stay where they are. The first and
    // last button found are taken as the left and right ends of the row.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char name[16] = {};
        ::GetClassNameA(c, name, sizeof name);
        if (strcasecmp(name, "Button") == 0)
            buttons.push_back(c);
    }
    if (buttons.empty())
        return;
    CRect area = frame;
    area.InflateRect(4 * kBorder, 4 * kBorder);
    CRect first, last, own;
    ::GetWindowRect(buttons.front(), &first);
    ::GetWindowRect(buttons.back(), &last);
    ScreenToClient(&first);
    ScreenToClient(&last);
    GetWindowRect(&own);
    ScreenToClient(&own);
    // All buttons move by one common offset, which keeps their spacing. With the area from 2 to
    // 428 and a row from 50 to 290, dx is 2 + (426 - 240) / 2 - 50 = 45, and the row ends at 95 to
    // 335. A second call gives 0, so repeated calls do not drift.
    const int dx = area.left + (area.Width() - (last.right - first.left)) / 2 - first.left;
    // Centres the row between the area's bottom and the window's lower edge. With 368 and 403, a
    // height of 23 and a top of 370, dy is 368 + 6 - 370 = 4.
    const int dy = area.bottom + (own.bottom - area.bottom - first.Height()) / 2 - first.top;
    for (HWND b : buttons) {
        CRect r;
        ::GetWindowRect(b, &r);
        ScreenToClient(&r);
        ::MoveWindow(b, r.left + dx, r.top + dy, r.Width(), r.Height(), TRUE);
    }
}

int32_t zhpDialog::GetMinClientWidth()
{
    // The limit and the margin meet without a jump: 409 gives 430, 410 gives 430 and 500 gives
    // 520. The added 20 is kSide on both sides.
    if (mCurrent == nullptr || mCurrent->GetMinWidth() < 410)
        return 430;
    return mCurrent->GetMinWidth() + 20;
}

int32_t zhpDialog::GetMinClientHeight()
{
    const int32_t view = mCurrent != nullptr ? mCurrent->GetMinViewHeight() : 0;
    return view + mTabs.GetStripHeight() + 54;
}

void zhpDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The minimum is worked out for the client area, while Windows expects the size of the whole
    // window, so borders and caption are added for the current styles. FALSE stands for no menu.
    RECT r{0, 0, GetMinClientWidth(), GetMinClientHeight()};
    ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
    info->ptMinTrackSize.x = r.right - r.left;
    info->ptMinTrackSize.y = r.bottom - r.top;
}

// Once initialized, it claims the background as erased, which avoids flicker; OnPaint must
// therefore fill the whole client area itself.
BOOL zhpDialog::OnEraseBkgnd(CDC*) { return mInitialized; }

void zhpDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    CRect frame = mFrame;
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT);
}

BOOL zhpDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RIGHT || msg->wParam == VK_LEFT) && mTabs.m_hWnd != nullptr &&
        msg->hwnd != mTabs.m_hWnd) {
        // Left and right arrows go to the tab strip first, even when the focus is elsewhere. A
        // result of zero or less ends the key here with the focus on the strip; a positive one
        // lets the page and then the dialog see it.
        if (mTabs.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam) <= 0) {
            mTabs.SetFocus();
            return TRUE;
        }
    }
    if (mCurrent != nullptr && mCurrent->PreTranslateMessage(msg))
        return TRUE;
    return zafDialog::PreTranslateMessage(msg);
}

BOOL zhpDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Takes plain commands alone: another code, or a call with handler info, is a query about the
    // command and goes to the base class. A tab command counts as handled even when its page does
    // not exist.
    if (nCode == 0 && pHandlerInfo == nullptr && nID >= khpFirstTabCommand && nID < khpFirstTabCommand + 4) {
        if (zhpPage* page = FindPage(static_cast<int32_t>(nID - khpFirstTabCommand) + 1))
            SetCurrentPage(page);
        return TRUE;
    }
    return zafDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void zhpDialog::OnCancel()
{
    // Read before the base call, because that call may delete this object. Afterwards the pointer
    // is just compared and no member is touched.
    const bool registered = gWindow == this;
    zafDialog::OnCancel();
    // A modeless window is gone by now and cleared the slot with it.
    if (registered && gWindow == this)
        gWindow = nullptr;
}

// ---- pages and history ----

zhpPage* zhpDialog::FindPage(int32_t kind) const
{
    // Kind 0 means the current page, else the first one, and null when there are no pages.
    if (kind == 0)
        return mCurrent != nullptr ? mCurrent : (mPages.empty() ? nullptr : mPages.front());
    for (zhpPage* page : mPages)
        if (page->GetKind() == kind)
            return page;
    return nullptr;
}

void zhpDialog::SetCurrentPage(zhpPage* page)
{
    if (mCurrent != nullptr)
        mCurrent->Deactivate();
    // Changed between the two calls, so code that runs during Activate already finds the new page
    // as current.
    mCurrent = page;
    if (page != nullptr)
        page->Activate();
}

void zhpDialog::SelectPage(int32_t kind)
{
    if (zhpPage* page = FindPage(kind))
        SetCurrentPage(page);
}

void zhpDialog::SetFormAddress(zccForm* form, const char* fieldId)
{
    for (zhpPage* page : mPages)
        page->SetFormAddress(form, fieldId);
}

uint16_t zhpDialog::AddBackInfo(int32_t kind, const zhpHelpContentName& name, uint16_t previous, zccForm* form,
                                const char* fieldId)
{
    // While Back is running nothing is recorded, or going back would add new history. The limit
    // keeps the index in 16 bits: entry 65,536 would wrap to 0, which stands for no entry.
    if (mNavigating != 0 || mHistory.size() >= 0xFFFF)
        return 0;
    auto entry = std::make_unique<zHelpBackInfo>();
    entry->mKind = kind;
    entry->mContentName = name;
    entry->mForm = form;
    zhpCopyFieldId(entry->mFieldId, fieldId);
    entry->mPrevious = previous;
    // Indexes start at 1: the first entry is stored at position 0 with index 1, and SaveScroll
    // subtracts the 1 again.
    entry->mIndex = static_cast<uint16_t>(mHistory.size() + 1);
    mHistory.push_back(std::move(entry));
    return mHistory.back()->mIndex;
}

void zhpDialog::SaveScroll(uint16_t index, int32_t position, int32_t range)
{
    if (index < 1 || index > mHistory.size())
        return;
    mHistory[index - 1]->mScrollPosition = position;
    mHistory[index - 1]->mScrollRange = range;
    // The entry whose scroll position was saved last is the one EnableBack reports. An index of 0,
    // from a page without history, leaves it unchanged.
    mLastIndex = index;
}

void zhpDialog::RestorePageScroll(zhpPage* page)
{
    const zHelpBackInfo* entry = page != nullptr ? GetHistory(page->GetHistoryIndex()) : nullptr;
    if (entry != nullptr)
        page->RestoreScroll(entry->mScrollPosition, entry->mScrollRange);
}

uint16_t zhpDialog::EnableBack()
{
    // Without a saved entry mLastIndex is 0 and the button stays as it is.
    if (m_hWnd != nullptr && mLastIndex != 0)
        EnableItem(khpBackButton, TRUE);
    return mLastIndex;
}

void zhpDialog::Back()
{
    if (mCurrent == nullptr)
        return;
    const uint16_t p = mCurrent->GetPreviousIndex();
    const zHelpBackInfo* entry = GetHistory(p);
    if (entry == nullptr)
        return;
    // An entry without a predecessor is the oldest of its chain. With entries 1, 2 and 3 linked to
    // 0, 1 and 2, going back from 3 shows 2 and leaves the button on; going back again shows 1 and
    // turns it off. The focus moves to Close, since a disabled button would keep it and ignore the
    // keyboard.
    if (entry->mPrevious == 0 && m_hWnd != nullptr) {
        EnableItem(khpBackButton, FALSE);
        if (CWnd* close = GetDlgItem(IDCANCEL))
            close->SetFocus();
    }
    // Has to stay set until the page has been selected below, so that AddBackInfo answers 0 for
    // whatever the page asks to record meanwhile.
    mNavigating = 1;
    zhpPage* page = FindPage(entry->mKind);
    mCurrent->Deactivate();
    // Cleared so that SetCurrentPage does not deactivate the old page a second time.
    mCurrent = nullptr;
    if (page != nullptr) {
        // An entry holds either a topic name or a form position; an empty name marks the second.
        if (!entry->mContentName.IsEmpty())
            page->SetContentName(entry->mContentName);
        else
            page->SetFormAddress(entry->mForm, entry->mFieldId);
        // Gives the page the restored entry's own index and predecessor, from which the next Back
        // continues.
        page->SetBackIndex(p, entry->mPrevious);
        if (mTabs.m_hWnd != nullptr)
            mTabs.Select(page->GetTabIndex());
        else
            SetCurrentPage(page);
    }
    mNavigating = 0;
}

void zhpDialog::PrintPage()
{
    if (mCurrent == nullptr || mCurrent->GetView() == nullptr)
        return;
    // Close is disabled while the printer works on the page's view, and enabled again below
    // whether or not printing succeeded.
    EnableItem(IDCANCEL, FALSE);
    zpError error(0);
    zhpPrint printer(error, mCurrent->GetView());
    if (error.IsOK()) {
        CString caption;
        if (m_hWnd != nullptr)
            GetWindowText(caption);
        std::string title = caption.GetString();
        // Declared outside the cross-reference block because the printer is handed its address,
        // which must stay valid until Print returns.
        zpString headingText;
        if (mCurrent->GetKind() == khpCrossReferencePage) {
            zpString formName, fieldName;
            mCurrent->GetFormAndFieldNames(formName, fieldName);
            std::string heading = formName.GetText();
            // Form and field name share one line with five blanks between them.
            heading.append(5, ' ');
            heading += fieldName.GetText();
            headingText = zpString(heading.c_str());
            printer.SetHeading(&headingText);
        }
        error = printer.Print(title.c_str(), this, 1);
    }
    EnableItem(IDCANCEL, TRUE);
}

void zhpDialog::OnSearch()
{
    zpError error(0);
    if (mSource != nullptr)
        mSource->ShowTopicsWindow(error, this);
}

// ---- messages ----

LRESULT zhpDialog::OnFormRemoved(WPARAM, LPARAM lParam)
{
    auto* form = reinterpret_cast<zccForm*>(lParam);
    if (mCurrent == nullptr || form == nullptr)
        return 0;
    bool shown = false;
    for (zhpPage* page : mPages)
        shown = shown || page->GetForm() == form;
    // History entries keep bare form pointers, so a form that appears just in an old entry counts
    // too: Back would otherwise hand a removed form to a page.
    for (const auto& entry : mHistory)
        shown = shown || entry->mForm == form;
    // Closing the whole window drops every page and entry that refers to the form. The window may
    // be deleted by the close, so nothing of this object is used after it.
    if (shown) {
        if (gWindow == this)
            CloseHelpWindow();
        else
            SendMessage(WM_CLOSE, 0, 0);
    }
    return 0;
}

LRESULT zhpDialog::OnSetFormAddress(WPARAM, LPARAM lParam)
{
    if (const auto* address = reinterpret_cast<const zhpFormAddress*>(lParam))
        SetFormAddress(address->form, address->fieldId);
    return 0;
}

LRESULT zhpDialog::OnSelectPageKind(WPARAM wParam, LPARAM)
{
    zhpPage* page = FindPage(static_cast<int32_t>(wParam));
    // Kind 0 selects nothing here, although FindPage would answer with a page.
    if (page != nullptr && wParam != 0) {
        if (mTabs.m_hWnd != nullptr)
            mTabs.Select(page->GetTabIndex());
        else
            SetCurrentPage(page);
    }
    return 0;
}

LRESULT zhpDialog::OnShowTopicInPage(WPARAM wParam, LPARAM lParam)
{
    zhpPage* page = FindPage(static_cast<int32_t>(wParam));
    const auto* name = reinterpret_cast<const zhpHelpContentName*>(lParam);
    if (page == nullptr || name == nullptr)
        return 0;
    if (mCurrent != nullptr)
        mCurrent->Deactivate();
    // The old page is already deactivated. With no current page, the target receives its new name
    // before it is activated, even when it is the same page.
    mCurrent = nullptr;
    page->SetContentName(*name);
    if (mTabs.m_hWnd != nullptr)
        mTabs.Select(page->GetTabIndex());
    else
        SetCurrentPage(page);
    return 0;
}

LRESULT zhpDialog::OnSetPageItem(WPARAM wParam, LPARAM lParam)
{
    // Kind 0 is ignored rather than taken as the current page, so an item is set just on a page
    // named by its kind.
    if (zhpPage* page = wParam != 0 ? FindPage(static_cast<int32_t>(wParam)) : nullptr)
        page->SetMenuItem(reinterpret_cast<zhhMenuItemBase*>(lParam));
    return 0;
}

// ---- opening help ----

zhpDialog* zhpDialog::GetHelpWindow() { return gWindow; }

void zhpDialog::InstallLinkCalls()
{
    // The setter returns what was installed before. If that belongs to someone else it is put
    // back, so these calls take effect when the place was free or already theirs.
    zhpHelpWindowCalls* before = zhpSetHelpWindowCalls(&gCalls);
    if (before != nullptr && before != &gCalls)
        zhpSetHelpWindowCalls(before);
}

void zhpDialog::BringForward()
{
    CWnd* main = AfxGetMainWnd();
    // Needs a registered window; callers test gWindow first. A window in a frame of its own is
    // raised through that frame, which may have to be restored from an icon.
    CWnd* frame = gWindow->GetParentFrame();
    if (frame == nullptr || frame == main)
        gWindow->BringWindowToTop();
    else if (frame->IsIconic())
        frame->ShowWindow(SW_RESTORE);
    else
        frame->BringWindowToTop();
}

zpError zhpDialog::Create(zpError& rError, zhpHelpWindowSource* source, CWnd* owner)
{
    if (rError.IsError())
        return rError;
    // An open window is reused as it is: source and owner are ignored, and its pages stay those of
    // the source it was opened with.
    if (gWindow != nullptr) {
        BringForward();
        return rError;
    }
    auto* window = new zhpDialog(source, owner);
    window->AddPages(rError, khpPageTemplate, khpCrossReferenceTemplate, khpProgramHelpTemplate);
    if (rError.IsError()) {
        // The slot has not been filled yet, so this window is still owned here.
        delete window;
        return rError;
    }
    if (!window->RunModeless(reinterpret_cast<zafDialog**>(&gWindow), owner)) {
        // Without a window nothing deleted it.
        if (gWindow == window) {
            gWindow = nullptr;
            delete window;
        }
        return rError = khpErrNoHelpWindow;
    }
    // A window that was closed while it opened has cleared the slot, even though RunModeless
    // succeeded.
    if (gWindow == nullptr)
        return rError = khpErrNoHelpWindow;
    InstallLinkCalls();
    return rError;
}

zpError zhpDialog::CreateHelpWindow(zpError& rError, zhpHelpWindowSource* source)
{
    if (rError.IsError())
        return rError;
    if (source == nullptr)
        source = CurrentDocumentSource();
    if (source == nullptr)
        return rError = khpErrNoHelpTarget;
    source->CreateHelpWindow(rError, AfxGetMainWnd());
    // The source creates the window in its own way, so success is judged by the slot as well as by
    // the error.
    if (rError.IsOK() && gWindow == nullptr)
        rError = khpErrNoHelpWindow;
    return rError;
}

zpError zhpDialog::ShowHelpTopic(zpError& rError, const zhpHelpContentName& name, int32_t kind,
                                 zhpHelpWindowSource* source)
{
    if (gWindow != nullptr) {
        BringForward();
    } else {
        zhpFormAddress address{nullptr, "        "};
        // Read before the window is created, because opening it can change what is current in the
        // document. Without a source passed in, no position is sent.
        const bool found = source != nullptr && source->GetCurrentPosition(address.form, address.fieldId);
        CreateHelpWindow(rError, source);
        // The position goes to all pages before the topic is sent, so the topic decides what the
        // target page shows and the other pages still know the form.
        if (gWindow != nullptr && found)
            gWindow->SendMessage(khpSetFormAddress, 0, reinterpret_cast<LPARAM>(&address));
    }
    if (rError.IsOK() && gWindow != nullptr)
        gWindow->SendMessage(khpShowTopicInPage, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&name));
    return rError;
}

zpError zhpDialog::ShowFieldHelp(zpError& rError, zhpHelpWindowSource* source, int32_t kind,
                                 zhhMenuItemBase* item, zccForm* form, const char* fieldId)
{
    if (gWindow != nullptr)
        BringForward();
    else
        CreateHelpWindow(rError, source);
    if (rError.IsOK() && gWindow != nullptr) {
        zhpFormAddress address{form, "        "};
        zhpCopyFieldId(address.fieldId, fieldId);
        // Address and item are sent before the selection, so the page is activated with both in
        // place. With kind 0 just the address takes effect.
        gWindow->SendMessage(khpSetFormAddress, 0, reinterpret_cast<LPARAM>(&address));
        if (item != nullptr)
            gWindow->SendMessage(khpSetPageItem, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(item));
        gWindow->SendMessage(khpSelectPageKind, static_cast<WPARAM>(kind), 0);
    }
    return rError;
}

zpError zhpDialog::ShowHelpText(zpError& rError, zhbTextBlock* block, zhpHelpWindowSource* source)
{
    if (block == nullptr)
        return rError = 3;
    if (gWindow != nullptr)
        BringForward();
    else
        CreateHelpWindow(rError, source);
    zhpDialog* window = gWindow;
    zhpPage* page = window != nullptr ? window->FindPage(0) : nullptr;
    // A new window has no current page yet, and FindPage(0) would give the first tab; free text
    // belongs in the program help page instead.
    if (window != nullptr && window->mCurrent == nullptr)
        page = window->FindPage(khpProgramHelpPage);
    if (rError.IsError() || page == nullptr || page->GetView() == nullptr) {
        // This function takes over block: it is deleted when there is no view to show it, and
        // otherwise handed to SetContent.
        delete block;
        return rError;
    }
    if (window->mCurrent != page) {
        if (window->mTabs.m_hWnd != nullptr)
            window->mTabs.Select(page->GetTabIndex());
        else
            window->SetCurrentPage(page);
    }
    // Comes after the page is selected, so the text replaces whatever activation has put into the
    // view.
    page->GetView()->SetContent(rError, block, 0);
    return rError;
}

zpError zhpDialog::ShowHelpTopicByText(zpError& rError, zhpHelpWindowSource* source, const char* text)
{
    // A null text becomes an empty name, which SelectInformation turns into the start page.
    zhpHelpContentName name(text != nullptr ? text : "");
    name.SetApplicationFormSet();
    return ShowHelpTopic(rError, name, khpProgramHelpPage, source);
}

void zhpDialog::CloseHelpWindow()
{
    if (gWindow == nullptr)
        return;
    CWnd* frame = gWindow->GetParentFrame();
    // A frame of the window's own is closed as a whole. When the parent frame is the main window,
    // just the help window gets the message, or the program would close.
    if (frame != nullptr && frame != AfxGetMainWnd())
        frame->SendMessage(WM_CLOSE, 0, 0);
    else
        gWindow->SendMessage(WM_CLOSE, 0, 0);
}

void zhpDialog::ShowHelpWindows(bool show)
{
    // Nothing happens when the help window already is in the wanted state, and the topics window
    // is then left alone too.
    if (gWindow == nullptr || gWindow->m_hWnd == nullptr || (gWindow->IsWindowVisible() != FALSE) == show)
        return;
    // The topics window is hidden and shown together with the help window; a source may have none
    // open.
    CWnd* topics = gWindow->mSource != nullptr ? gWindow->mSource->GetTopicsFrame() : nullptr;
    gWindow->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (topics != nullptr && topics->m_hWnd != nullptr)
        topics->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (show) {
        gWindow->UpdateWindow();
        if (topics != nullptr && topics->m_hWnd != nullptr)
            topics->UpdateWindow();
    }
}
