// zafPrint, the frame's own print driver for what is not a form, and
// zafPrintWrappedListBox, which prints a wrapped-text list box.
//
// zafPrint asks for a printer, starts a document with an abort procedure
// that keeps the windows alive, shows the print-abort dialog with the page
// on its way and drives a page loop through operations a derived class
// fills in. The list-box printer paginates by the items' wrapped heights,
// with an optional centred header line on every page.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxColl.h"
#include "Platform/Mfc/AfxDlg.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"

class zafPrintAbortDlg;
class zafWrappedTextListBox;

// The abort template id that means "no abort dialog".
inline constexpr uint32_t kafNoAbortDialog = 32752;
// The page text of the abort dialog and its control.
inline constexpr uint16_t kafPrintingPageString = 9041;
// 10250: no printer, no context, the document or a page failed; 25001: the user cancelled.
inline constexpr int kafPrintFailed = 10250;
inline constexpr int kafPrintCancelled = 25001;

// The abort procedure of every print run: keeps the user interface alive
// while printing and answers FALSE once the user cancelled.
BOOL zafPrintAbortProc(HDC dc, int code);

class zafPrint {
public:
    zafPrint(uint32_t abortTemplateId, uint32_t abortBitmapId, uint32_t abortFrameCount);
    virtual ~zafPrint() = 0;

    virtual zpError PrinterSetup();
    virtual zpError Print(const char* documentName, CWnd* parent, uint16_t disableParent);
    virtual zafPrintAbortDlg* CreateAbortDialog(CWnd* parent);
    virtual CDC* GetPrinterContext() { return nullptr; }
    virtual zpError SelectPrinter(CPrintInfo* info);
    virtual zpError BeginPrinting(CDC*, CPrintInfo*) { return zpError(kNoError); }
    virtual zpError PrepareDC(CDC* dc, CPrintInfo* info);
    virtual zpError PrintPage(CDC* dc, CPrintInfo* info) = 0;
    virtual zpError EndPrinting(CDC*, CPrintInfo*) { return zpError(kNoError); }
    virtual int StartPage(CDC* dc) { return dc->StartPage(); }
    virtual int EndPage(CDC* dc) { return dc->EndPage(); }

    uint32_t GetAbortTemplateId() const { return mAbortTemplateId; }

private:
    CWnd* WindowToDisable(CWnd* parent) const;

    uint32_t mAbortTemplateId;
    uint32_t mAbortBitmapId;
    uint32_t mAbortFrameCount;
};

class zafPrintWrappedListBox : public zafPrint {
public:
    zafPrintWrappedListBox(zafWrappedTextListBox* list, uint32_t headerStringId, uint32_t abortTemplateId,
                           uint32_t abortBitmapId, uint32_t abortFrameCount);
    ~zafPrintWrappedListBox() override;

    zpError BeginPrinting(CDC* dc, CPrintInfo* info) override;
    zpError PrintPage(CDC* dc, CPrintInfo* info) override;
    zpError EndPrinting(CDC* dc, CPrintInfo* info) override;

    // The pagination BeginPrinting made: items on each page.
    const CUIntArray& GetItemsPerPage() const { return mItemsPerPage; }
    const CUIntArray& GetItemHeights() const { return mItemHeights; }
    // The height the items of a page may take (less the header).
    int GetPageBudget() const { return mPageBudget; }

    // Puts items of the given heights on pages of the budget: each page
    // holds at least one item, so an item taller than a page has one alone.
    static void Paginate(const CUIntArray& heights, int budget, CUIntArray& itemsPerPage);

private:
    zafWrappedTextListBox* mList;
    uint32_t mHeaderStringId;
    CUIntArray mItemsPerPage;
    CUIntArray mItemHeights;
    int mMarginX = 0;
    int mMarginY = 0;
    int mUsableWidth = 0;
    int mTextHeight = 0;
    int mPageBudget = 0;
};
