// The whole of znvErrorSummary and zqyErrorSummary: the errors' snapshot, its view and going to one.

#include "Src/High/SS/Navig/nvErrSum.h"

#include <new>

#include "Src/High/SS/Navig/nvErrSmV.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

constexpr Error_t_t kOutOfMemory = 3;
// Tells the main window that its docked bars were laid out again.
constexpr UINT kBarsLaidOut = 0x07EF;

// An error's identity is its form, field and index. Its position in the list is left out, so an
// error that has moved is still recognized.
bool SameAddress(const zCalcErrorInfo& a, const zCalcErrorInfo& b)
{
    return a.form == b.form && a.field == b.field && a.index == b.index;
}

} // namespace

ztfErrorList* znvGetApplicationErrorList()
{
    ztfApplication* app = ztfGetApplication();
    return app != nullptr ? app->GetErrorList() : nullptr;
}

// ---- znvErrorSummary ----

BEGIN_MESSAGE_MAP(znvErrorSummary, zafCommandTarget)
    ON_COMMAND(knvShowErrorSummary, OnErrorSummary)
END_MESSAGE_MAP()

znvErrorSummary::znvErrorSummary(zafDocument* document) : zafCommandTarget("znvErrorSummary"), mDocument(document) {}

znvErrorSummary::~znvErrorSummary()
{
    ClearSnapshot();
    // A view that outlives its summary must not write back into it.
    if (mView != nullptr)
        mView->ForgetSummary();
}

// mCount is left as it is, so whoever reads the records must test mEntries too, as GetEntry and
// GoToError do. Rebuild sets the count again right after this call.
void znvErrorSummary::ClearSnapshot()
{
    mTexts.DeleteAll();
    mEntries.reset();
}

const zafString* znvErrorSummary::GetText(int32_t index) const
{
    // The bound is the number of texts held, not mCount, and it is checked before the index is
    // narrowed to 16 bits; otherwise 65536 would turn into 0.
    if (index < 0 || index >= static_cast<int32_t>(mTexts.GetCount()))
        return nullptr;
    return mTexts.GetAt(static_cast<uint16_t>(index));
}

const zCalcErrorInfo* znvErrorSummary::GetEntry(int32_t index) const
{
    if (index < 0 || index >= mCount || !mEntries)
        return nullptr;
    return &mEntries[index];
}

zpError znvErrorSummary::Rebuild()
{
    zpError result(0);
    ClearSnapshot();
    ztfErrorList* list = znvGetApplicationErrorList();
    mCount = list != nullptr ? list->GetCount() : 0;
    if (mCount == 0)
        return result;
    mEntries.reset(new (std::nothrow) zCalcErrorInfo[static_cast<size_t>(mCount)]);
    if (!mEntries) {
        // With no records the count must be 0 too, so that the view lists nothing.
        mCount = 0;
        return result = kOutOfMemory;
    }
    for (int32_t i = 0; i < mCount && result.IsOK(); ++i) {
        auto* text = new (std::nothrow) zafString;
        // If memory runs out at i = 3, the count becomes 3 and the entries 0 to 2 remain usable.
        if (text == nullptr) {
            // The positions after this one would not match their texts.
            mCount = i;
            return result = kOutOfMemory;
        }
        const auto at = static_cast<uint16_t>(i);
        // Each fetch's own result becomes the result: a text that failed
        // does not stop the walk, a record that failed does.
        zpError fetched(0);
        list->GetErrorText(fetched, *text, at, 1);
        result = fetched;
        zCalcErrorInfo info;
        fetched = 0;
        list->GetErrorInfo(fetched, at, info);
        result = fetched;
        // A text that was inserted belongs to mTexts and goes with ClearSnapshot; a refused one is
        // still owned here and must be deleted.
        if (mTexts.Insert(at, text).IsError())
            delete text;
        mEntries[i].form = info.form;
        mEntries[i].field = info.field;
        mEntries[i].index = info.index;
    }
    return result;
}

uint16_t znvErrorSummary::IsEntryCurrent(uint16_t index)
{
    // The index must lie within both the snapshot and the live list, which may have grown or
    // shrunk since the snapshot was taken. Anything outside either counts as not current.
    if (mTexts.GetCount() == 0)
        return 0;
    ztfErrorList* list = znvGetApplicationErrorList();
    const uint16_t n = list != nullptr ? list->GetCount() : 0;
    if (n == 0 || index >= n || index >= mTexts.GetCount())
        return 0;
    zpError fetched(0);
    zpString text;
    // Fetched with the same last argument as in Rebuild, so that both texts are made the same way
    // and can be compared. The comparison is by text alone, not by form and field.
    list->GetErrorText(fetched, text, index, 1);
    return fetched.IsOK() && text == *mTexts.GetAt(index) ? 1 : 0;
}

zpError znvErrorSummary::GoToError(int index)
{
    zpError result(0);
    if (index < 0 || index >= mCount || !mEntries)
        return result;
    // The snapshot index is not used on the live list, whose order may have changed. The record's
    // address is searched for instead: an error chosen as row 4 is still found if it is now at
    // position 2.
    const zCalcErrorInfo& wanted = mEntries[index];
    ztfErrorList* list = znvGetApplicationErrorList();
    const uint16_t n = list != nullptr ? list->GetCount() : 0;
    bool found = false;
    zCalcErrorInfo info;
    for (uint16_t i = 0; i < n && result.IsOK(); ++i) {
        list->GetErrorInfo(result, i, info);
        if (result.IsOK() && SameAddress(info, wanted)) {
            found = true;
            break;
        }
    }
    // The list has answered at this point, so the method reports success even if the document is
    // no tax document or the form could not be shown; the result of ShowForm stays local.
    if (found) {
        if (auto* document = dynamic_cast<ztfDocument*>(mDocument)) {
            zpError shown(0);
            document->ShowForm(shown, info.form, info.field, info.index);
        }
        return result;
    }
    // The error went away since the snapshot, or could not be read: show the list as it is now.
    if (mView != nullptr) {
        // A failed read is dropped here and the refresh's result takes its place. The refresh
        // rebuilds mEntries, so the reference "wanted" must not be used after it.
        result = 0;
        mView->Refresh(result);
    }
    return result;
}

zpError znvErrorSummary::Refresh()
{
    zpError result(0);
    // A closed view needs no refresh: a new one fills itself in OnInitialize.
    if (IsViewOpen())
        mView->Refresh(result);
    return result;
}

bool znvErrorSummary::IsViewOpen() const
{
    return mView != nullptr && mView->m_hWnd != nullptr;
}

znvErrorSummaryView* znvErrorSummary::CreateView(znvErrorSummaryView** viewSlot)
{
    zpError result(0);
    auto* view = new (std::nothrow)
        znvErrorSummaryView(result, viewSlot, mDocument, this, knvErrorSummaryTemplate, knvErrorSummaryMenu);
    if (view != nullptr && result.IsError()) {
        delete view;
        return nullptr;
    }
    return view;
}

zpError znvErrorSummary::ShowErrorSummary(zpError& rResult)
{
    rResult = 0;
    if (IsViewOpen()) {
        // Docked, the nearest frame is the main window; floating, the view's own popup.
        if (CWnd* frame = mView->GetParentFrame())
            frame->BringWindowToTop();
        return rResult;
    }
    // Making the view may move the focus, so the current window is noted first. Its handle is kept
    // rather than the CWnd pointer, because a handle can be tested with IsWindow later even if the
    // object has gone.
    CWnd* before = mDocument != nullptr ? mDocument->GetCurrentWindow() : nullptr;
    HWND beforeWindow = before != nullptr ? before->m_hWnd : nullptr;
    // The view gets the address of mView as its slot. Its destructor clears the slot, and that is
    // how this object learns that the user closed the window.
    mView = CreateView(&mView);
    if (mView == nullptr)
        return rResult = kOutOfMemory;
    zafBarFrame* bar = mView->CreateBarFrame();
    CWnd* main = AfxGetMainWnd();
    if (bar == nullptr || main == nullptr || main->m_hWnd == nullptr) {
        if (bar != nullptr) {
            // The bar lets go of the view first, since the two are deleted separately here and the
            // view must still exist for the delete below.
            bar->ForgetView();
            delete bar;
        }
        delete mView;
        mView = nullptr;
        return rResult = kOutOfMemory;
    }
    if (!bar->CreateBar(0, 0, knvSummaryDockStyle, knvSummaryBarId)) {
        // The bar's window failed and took the bar with it; a view deleted
        // on the way has cleared mView already.
        delete mView;
        mView = nullptr;
        return rResult = kOutOfMemory;
    }
    if (beforeWindow != nullptr && ::IsWindow(beforeWindow))
        ::SetFocus(beforeWindow);
    return rResult;
}

void znvErrorSummary::OnErrorSummary()
{
    zpError ignored(0);
    ShowErrorSummary(ignored);
}

// ---- zqyErrorSummary ----

BEGIN_MESSAGE_MAP(zqyErrorSummary, znvErrorSummary)
    ON_COMMAND(knvShowErrorSummary, OnErrorSummary)
    ON_UPDATE_COMMAND_UI(knvShowErrorSummary, OnUpdateErrorSummary)
END_MESSAGE_MAP()

zqyErrorSummary::zqyErrorSummary(zafDocument* document) : znvErrorSummary(document) {}

zqyErrorSummary::~zqyErrorSummary() = default;

znvErrorSummaryView* zqyErrorSummary::CreateView(znvErrorSummaryView** viewSlot)
{
    return znvErrorSummary::CreateView(viewSlot);
}

void zqyErrorSummary::OnUpdateErrorSummary(CCmdUI* ui)
{
    if (ui != nullptr)
        ui->Enable(TRUE);
}

void zqyErrorSummary::SetShown(bool show)
{
    znvErrorSummaryView* view = GetView();
    CWnd* bar = view != nullptr ? view->GetParent() : nullptr;
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return;
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // A floating view is finished once its popup is shown or hidden. A docked one changes the
    // space in the main window, which has to be laid out again.
    if (!view->IsActiveView())
        return;
    CFrameWnd* main = bar->GetParentFrame();
    if (main == nullptr)
        return;
    // Drawing stays off until the layout is done and the main window has been told of it, so the
    // steps between are not seen; the whole window is then repainted at once.
    main->SendMessage(WM_SETREDRAW, FALSE);
    main->RecalcLayout(TRUE);
    main->SendMessage(kBarsLaidOut);
    main->SendMessage(WM_SETREDRAW, TRUE);
    main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

void zqyErrorSummary::HideSummary()
{
    // mHidden pairs the two calls: a second hide does nothing, and ShowSummary brings back only
    // what was hidden here. Without a view the flag is left alone.
    if (GetView() == nullptr || mHidden != 0)
        return;
    SetShown(false);
    mHidden = 1;
}

void zqyErrorSummary::ShowSummary()
{
    if (GetView() == nullptr || mHidden != 1)
        return;
    SetShown(true);
    mHidden = 0;
}
