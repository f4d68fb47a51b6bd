// zafPrint's setup, printer choice and run, and the wrapped list box's printing.

#include "Src/Win/Af/AppFrame/afPrint.h"

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Src/Win/Af/AppFrame/afWrapList.h"

// Runs a print job from choosing the printer to closing the document, and adapts that run to a
// list box. Print calls the virtual steps in a fixed order: SelectPrinter, BeginPrinting, then
// PrepareDC, StartPage, PrintPage and EndPage for each page, and last EndPrinting, which runs even
// when BeginPrinting failed. The list box printer measures and paginates in BeginPrinting, and
// PrintPage reads the arrays left there. A cancel travels through gPrintUserAbort: the abort
// procedure pumps messages so that it can be set, and Print reads it to choose its answer.
BOOL zafPrintAbortProc(HDC, int)
{
    if (gPrintUserAbort)
        return FALSE;
    MSG msg;
    // The peek leaves the message in the queue because PumpMessage fetches it itself; pumping only
    // when one is waiting keeps the print job from blocking.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        CWinApp* app = AfxGetApp();
        // PumpMessage answers FALSE on WM_QUIT, which ends the job too but leaves the cancel flag
        // clear.
        if (!app || !app->PumpMessage())
            return FALSE;
        // The message just dispatched may have set the flag, so the rest of the queue is left
        // alone.
        if (gPrintUserAbort)
            break;
    }
    return gPrintUserAbort ? FALSE : TRUE;
}

zafPrint::zafPrint(uint32_t abortTemplateId, uint32_t abortBitmapId, uint32_t abortFrameCount)
    : mAbortTemplateId(abortTemplateId), mAbortBitmapId(abortBitmapId), mAbortFrameCount(abortFrameCount)
{
}

zafPrint::~zafPrint() = default;

// The dialog's answer is not looked at: a cancelled setup also gives kNoError, and without an
// application no dialog appears.
zpError zafPrint::PrinterSetup()
{
    CPrintDialog dialog(TRUE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE, nullptr);
    if (CWinApp* app = AfxGetApp())
        app->DoPrintDialog(&dialog);
    // The blocks are the application's now.
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
    return zpError(kNoError);
}

// Answers null when the template id is kafNoAbortDialog. The frame count is narrowed to 8 bits, so
// only 0 to 255 pass unchanged.
zafPrintAbortDlg* zafPrint::CreateAbortDialog(CWnd* parent)
{
    if (mAbortTemplateId == kafNoAbortDialog)
        return nullptr;
    return new zafPrintAbortDlg(mAbortTemplateId, mAbortBitmapId, static_cast<uint8_t>(mAbortFrameCount), parent, 1);
}

zpError zafPrint::SelectPrinter(CPrintInfo* info)
{
    PRINTDLGA& pd = info->m_pPD->m_pd;
    // Print attaches this handle and deletes it at the end of the run, so a context handed out by
    // a derived class does not outlive the run.
    if (CDC* dc = GetPrinterContext())
        pd.hDC = dc->m_hDC;
    if (!pd.hDC) {
        CWinApp* app = AfxGetApp();
        if (!app)
            return zpError(kafPrintFailed);
        // The dialog appears only when the application has no default printer to offer.
        if (!app->GetPrinterDeviceDefaults(&pd) && app->DoPrintDialog(info->m_pPD) != IDOK)
            return zpError(kafPrintFailed);
        if (!pd.hDC && !info->m_pPD->CreatePrinterDC())
            return zpError(kafPrintFailed);
    }
    // The range is reset to the whole document, whatever pages the dialog held. BeginPrinting may
    // still change the maximum afterwards, which is why Print clamps the range again.
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    return zpError(kNoError);
}

// Runs before StartPage, so clearing the flag ends the run without an extra blank page. With a
// maximum of 0xFFFF page 1 goes on and page 2 stops; with a maximum of 3 the flag stays set
// throughout.
zpError zafPrint::PrepareDC(CDC*, CPrintInfo* info)
{
    // An open-ended count prints one page unless a derived class goes on.
    info->m_bContinuePrinting = !(info->GetMaxPage() == 0xFFFF && info->m_nCurPage != 1);
    return zpError(kNoError);
}

// Without a parent this is the main window. A parent framed by the main window, or without a
// frame, gives null and nothing is disabled. Print asks twice, once to disable and once to enable,
// so both calls must find the same window.
CWnd* zafPrint::WindowToDisable(CWnd* parent) const
{
    CWnd* main = AfxGetMainWnd();
    if (!parent)
        return main;
    CFrameWnd* frame = parent->GetParentFrame();
    if (!frame || frame == main)
        return nullptr;
    return parent;
}

zpError zafPrint::Print(const char* documentName, CWnd* parent, uint16_t disableParent)
{
    CPrintInfo info;
    CWinApp* app = AfxGetApp();
    if (app)
        app->DoWaitCursor(1);
    // A failure here returns before BeginPrinting, so EndPrinting is not called either; only the
    // wait cursor has to be undone.
    zpError status = SelectPrinter(&info);
    if (status.IsError()) {
        if (app)
            app->DoWaitCursor(-1);
        return status;
    }
    PRINTDLGA& pd = info.m_pPD->m_pd;
    CDC dc;
    dc.Attach(pd.hDC);
    // The context is this run's now; the dialog must not delete it again.
    pd.hDC = nullptr;
    dc.m_bPrinting = TRUE;
    zafPrintAbortDlg* abortDialog = nullptr;
    zafDialog* abortHolder = nullptr;
    // Remembers that the DoWaitCursor(1) above still needs its -1, so that the cursor count is not
    // lowered twice after StartDoc fails.
    bool waitCursorOn = app != nullptr;
    status = BeginPrinting(&dc, &info);
    if (status.IsOK()) {
        if (disableParent)
            if (CWnd* window = WindowToDisable(parent))
                window->EnableWindow(FALSE);
        // Cleared before the document starts, or a cancel from an earlier run would stop this one
        // at once.
        gPrintUserAbort = 0;
        dc.SetAbortProc(zafPrintAbortProc);
        DOCINFOA doc{};
        doc.cbSize = 20;
        doc.lpszDocName = documentName;
        doc.lpszOutput = nullptr;
        doc.lpszDatatype = "TAX";
        doc.fwType = 0;
        if (dc.StartDoc(&doc) == SP_ERROR) {
            if (app)
                app->DoWaitCursor(-1);
            waitCursorOn = false;
            status = zpError(kafPrintFailed);
        } else {
            // Read only now because BeginPrinting may have set the maximum. With a minimum of 1, a
            // to-page of 65535 and a maximum of 3, last becomes 3, first 1 and endMark 4. A
            // maximum of 0, as from an empty list box, makes first and last 0, so a single page is
            // run and PrintPage draws nothing on it.
            const int minPage = pd.nMinPage, maxPage = pd.nMaxPage;
            int last = pd.nToPage < minPage ? minPage : pd.nToPage;
            if (last > maxPage)
                last = maxPage;
            int first = pd.nFromPage < minPage ? minPage : pd.nFromPage;
            if (first > last)
                first = last;
            const int step = last < first ? -1 : 1;
            const int endMark = last == 0xFFFF ? last : last + step;
            if (mAbortTemplateId != kafNoAbortDialog) {
                abortDialog = CreateAbortDialog(parent);
                if (abortDialog) {
                    if (abortDialog->RunModeless(&abortHolder, parent))
                        abortDialog->SetPageText(first, maxPage, kafPrintingPageString, kafPrintPageTextId);
                    else {
                        // A window that failed after it was made took the dialog with
                        // it; one never made leaves the dialog to us.
                        if (abortHolder)
                            delete abortDialog;
                        abortHolder = nullptr;
                        abortDialog = nullptr;
                    }
                }
            }
            bool normalEnd = false, brokeOff = false;
            for (info.m_nCurPage = static_cast<UINT>(first); status.IsOK();) {
                if (static_cast<int>(info.m_nCurPage) == endMark) {
                    normalEnd = true;
                    break;
                }
                status = PrepareDC(&dc, &info);
                if (status.IsError())
                    break;
                if (!info.m_bContinuePrinting) {
                    normalEnd = true;
                    break;
                }
                // The page size in device units is converted through the mapping PrepareDC may
                // have set, so this has to follow it.
                CRect draw(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
                dc.DPtoLP(&draw);
                info.m_rectDraw = draw;
                if (StartPage(&dc) < 0) {
                    brokeOff = true;
                    break;
                }
                if (abortHolder && abortDialog)
                    abortDialog->SetPageText(static_cast<int>(info.m_nCurPage), maxPage, kafPrintingPageString,
                                             kafPrintPageTextId);
                status = PrintPage(&dc, &info);
                if (status.IsError())
                    break;
                if (EndPage(&dc) < 0) {
                    brokeOff = true;
                    break;
                }
                info.m_nCurPage = static_cast<UINT>(static_cast<int>(info.m_nCurPage) + step);
            }
            // A negative answer from StartPage or EndPage does not say why, so the flag decides
            // between 25001 for a cancel and 10250 for a failure.
            if (brokeOff)
                status = zpError(gPrintUserAbort ? kafPrintCancelled : kafPrintFailed);
            // After an error or a break-off the document goes with the context.
            if (normalEnd && status.IsOK())
                dc.EndDoc();
        }
        // The window is enabled before the abort dialog is destroyed below; otherwise Windows
        // could not activate it and might bring another application forward.
        if (disableParent)
            if (CWnd* window = WindowToDisable(parent))
                window->EnableWindow(TRUE);
    }
    zpError ended = EndPrinting(&dc, &info);
    // An error from the pages outranks one from EndPrinting.
    if (status.IsOK())
        status = ended;
    // EndPrinting is given this context, so it is deleted only afterwards.
    dc.DeleteDC();
    if (abortHolder && abortHolder->m_hWnd)
        abortHolder->DestroyWindow();
    if (waitCursorOn)
        app->DoWaitCursor(-1);
    // A cancel overrides whatever status the run reached, even success.
    if (gPrintUserAbort)
        return zpError(kafPrintCancelled);
    return status;
}

// ---- zafPrintWrappedListBox ----

zafPrintWrappedListBox::zafPrintWrappedListBox(zafWrappedTextListBox* list, uint32_t headerStringId,
                                               uint32_t abortTemplateId, uint32_t abortBitmapId,
                                               uint32_t abortFrameCount)
    : zafPrint(abortTemplateId, abortBitmapId, abortFrameCount), mList(list), mHeaderStringId(headerStringId)
{
    if (mList && mList->m_hWnd)
        mItemHeights.SetSize(mList->GetCount());
}

zafPrintWrappedListBox::~zafPrintWrappedListBox() = default;

// With a budget of 100, heights 40, 50, 30, 200 and 10 give pages of 2, 1, 1 and 1 items. The 200
// starts its own page and leaves -100, which pushes the 10 to the next one. No heights give no
// pages.
void zafPrintWrappedListBox::Paginate(const CUIntArray& heights, int budget, CUIntArray& itemsPerPage)
{
    itemsPerPage.RemoveAll();
    int remaining = budget;
    UINT onPage = 0;
    for (int i = 0; i < heights.GetSize(); ++i) {
        const int h = static_cast<int>(heights[i]);
        if (onPage > 0 && h > remaining) {
            itemsPerPage.Add(onPage);
            onPage = 0;
            remaining = budget;
        }
        ++onPage;
        remaining -= h;
    }
    if (onPage > 0)
        itemsPerPage.Add(onPage);
}

zpError zafPrintWrappedListBox::BeginPrinting(CDC* dc, CPrintInfo* info)
{
    zpError status = zafPrint::BeginPrinting(dc, info);
    if (status.IsError())
        return status;
    // Margins are a quarter inch in device pixels: 150 at 600 dots per inch.
    mMarginX = dc->GetDeviceCaps(LOGPIXELSX) / 4;
    mMarginY = dc->GetDeviceCaps(LOGPIXELSY) / 4;
    mUsableWidth = dc->GetDeviceCaps(HORZRES) - 2 * mMarginX;
    TEXTMETRICA metrics{};
    dc->GetTextMetrics(&metrics);
    mTextHeight = metrics.tmHeight;
    mPageBudget = dc->GetDeviceCaps(VERTRES) - 2 * mMarginY;
    // The header takes its own line and a blank one. PrintPage starts the items at the same 2 *
    // mTextHeight, so the two must change together.
    if (mHeaderStringId)
        mPageBudget -= 2 * mTextHeight;
    const int count = mList && mList->m_hWnd ? mList->GetCount() : 0;
    if (mList) {
        const uint16_t bitmap = static_cast<uint16_t>(count > 0 ? mList->GetItemData(0) : 0);
        // The list measures against the printer from here until EndPrinting takes the context away
        // again.
        mList->SetMeasureContext(dc, bitmap);
    }
    mItemHeights.SetSize(count);
    for (int i = 0; i < count; ++i)
        mItemHeights[i] = static_cast<UINT>(mList->MeasureItemHeight(dc, mUsableWidth, i));
    Paginate(mItemHeights, mPageBudget, mItemsPerPage);
    // This maximum is what bounds the page loop in Print.
    info->SetMaxPage(static_cast<UINT>(mItemsPerPage.GetSize()));
    info->m_nCurPage = 1;
    return zpError(kNoError);
}

zpError zafPrintWrappedListBox::PrintPage(CDC* dc, CPrintInfo* info)
{
    const int page = static_cast<int>(info->m_nCurPage);
    // A page outside the pagination draws nothing and still counts as success.
    if (!mList || page < 1 || page > mItemsPerPage.GetSize())
        return zpError(kNoError);
    int first = 0;
    // Skips the items of earlier pages: with 2, 1 and 1 items per page, page 3 starts at item 3.
    for (int p = 0; p < page - 1; ++p)
        first += static_cast<int>(mItemsPerPage[p]);
    // Moving the origin by the margins lets header and rows be placed from 0; the old origin is
    // put back at the end.
    const CPoint oldOrigin = dc->SetViewportOrg(mMarginX, mMarginY);
    int y = 0;
    if (mHeaderStringId) {
        zpError status = 0;
        zafString header(status, static_cast<uint16_t>(mHeaderStringId));
        zafSubstituteReferenceStrings(header);
        CRect band(0, 0, mUsableWidth, mTextHeight);
        dc->DrawText(header.GetText(), static_cast<int>(header.GetLength()), &band, DT_CENTER | DT_NOPREFIX);
        y = 2 * mTextHeight;
    }
    const int end = first + static_cast<int>(mItemsPerPage[page - 1]);
    for (int i = first; i < end && i < mItemHeights.GetSize(); ++i) {
        const int h = static_cast<int>(mItemHeights[i]);
        RECT row{0, y, mUsableWidth, y + h};
        mList->PaintItem(dc, row, i, 0);
        y += h;
    }
    dc->SetViewportOrg(oldOrigin.x, oldOrigin.y);
    return zpError(kNoError);
}

zpError zafPrintWrappedListBox::EndPrinting(CDC* dc, CPrintInfo* info)
{
    zpError status = zafPrint::EndPrinting(dc, info);
    // The context is taken back even after a failed BeginPrinting, since Print deletes it right
    // after this call and the list would keep a dead pointer.
    if (mList) {
        const uint16_t bitmap = static_cast<uint16_t>(mList->m_hWnd && mList->GetCount() > 0 ? mList->GetItemData(0) : 0);
        mList->SetMeasureContext(nullptr, bitmap);
    }
    return status;
}
