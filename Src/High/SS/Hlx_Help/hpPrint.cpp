// The whole of zhpPrint: help text laid out and printed page by page.

#include "Src/High/SS/Hlx_Help/hpPrint.h"

#include <cstdint>
#include <new>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"

// Turns one help text block into a paged print job. The constructors take a copy of the shown
// block or adopt the caller's, and the job then calls BeginPrinting, PrintPage for each page, and
// EndPrinting. BeginPrinting hands the block on to the print image and EndPrinting deletes that
// image, so a printer object serves one job: a second BeginPrinting finds no block and returns
// kErrNothingToPrint.
zhpPrint::zhpPrint(zpError& rError, const zhbTextBlock* shown, uint32_t abortTemplateId, uint32_t abortBitmapId,
                   uint32_t abortFrameCount)
    : zafPrint(abortTemplateId, abortBitmapId, abortFrameCount)
{
    if (rError.IsError())
        return;
    if (shown == nullptr) {
        rError = kErrViewShowsNothing;
        return;
    }
    mBlock = shown->Clone();
    if (mBlock == nullptr)
        rError = 3;
}

// A null view is passed on as a null block, so both cases end in the same check of the delegated
// constructor.
zhpPrint::zhpPrint(zpError& rError, zhpView* view, uint32_t abortTemplateId, uint32_t abortBitmapId,
                   uint32_t abortFrameCount)
    : zhpPrint(rError, view != nullptr ? static_cast<const zhbTextBlock*>(view->GetTextBlock()) : nullptr,
               abortTemplateId, abortBitmapId, abortFrameCount)
{
}

// There is no error argument here, so a null block goes unreported until BeginPrinting.
zhpPrint::zhpPrint(zhbTextBlock* block, uint32_t abortTemplateId, uint32_t abortBitmapId, uint32_t abortFrameCount)
    : zafPrint(abortTemplateId, abortBitmapId, abortFrameCount), mBlock(block)
{
}

zhpPrint::~zhpPrint()
{
    // The block sits in mBlock before the job and with the image during it; the member not in use
    // is null, so both deletes can run at any stage.
    delete mImage;
    delete mBlock;
}

CDC* zhpPrint::GetPrinterContext()
{
    if (mContext == nullptr) {
        auto context = std::make_unique<zwPrintDeviceContext>();
        context->SetSetting(zwPrintDeviceContext::kForceLowRes, 1);
        if (context->CreateForPrinter(1, nullptr, nullptr) == 0)
            return nullptr;
        // Stored only once creation has succeeded, so after a failure mContext stays null and the
        // next call tries again.
        mContext = std::move(context);
    }
    return mContext.get();
}

zhpPrintImage* zhpPrint::CreatePrintImage(zpError& rError, CDC* dc)
{
    auto* image = new (std::nothrow) zhpPrintImage(dc);
    if (image == nullptr)
        rError = 3;
    return image;
}

zpError zhpPrint::BeginPrinting(CDC* dc, CPrintInfo* info)
{
    zpError status = zafPrint::BeginPrinting(dc, info);
    if (status.IsError())
        return status;
    if (mBlock == nullptr)
        return zpError(kErrNothingToPrint);
    // LOGPIXELSX is the dots per inch, hence a one-inch margin: at 300 dpi, a 2400-dot page keeps
    // 2400 - 600 = 1800 dots for text.
    mMarginX = dc->GetDeviceCaps(LOGPIXELSX);
    mMarginY = dc->GetDeviceCaps(LOGPIXELSY);
    delete mImage;
    mImage = CreatePrintImage(status, dc);
    if (mImage == nullptr)
        return status.IsError() ? status : zpError(3);
    if (mHeading != nullptr) {
        auto* heading = new (std::nothrow) zhbTextRun(*mHeading, 0, 1);
        if (heading == nullptr)
            return zpError(3);
        heading->SetLineEnd(1);
        mBlock->InsertContentUnitFirst(status, heading);
        if (status.IsError())
            return status;
    }
    // From here the image owns the block.
    zhbTextBlock* block = mBlock;
    // Cleared before the hand-over so that the destructor cannot delete the block a second time.
    mBlock = nullptr;
    POINT printable{dc->GetDeviceCaps(HORZRES) - 2 * mMarginX, dc->GetDeviceCaps(VERTRES) - 2 * mMarginY};
    dc->DPtoLP(&printable);
    mImage->SetWidth(status, printable.x);
    mImage->SetTextBlock(status, block);
    if (status.IsError())
        return status;
    const int64_t height = printable.y;
    const int64_t total = mImage->GetElementCount() == 0 ? 0 : mImage->GetHeight();
    if (height <= 0 || total <= 0)
        return zpError(kErrNothingToPrint);
    // Rounds up so that a partly filled last page counts: a total of 2500 at height 1000 gives
    // 3499 / 1000 = 3 pages.
    const int64_t pages = (total + height - 1) / height;
    if (pages < 1 || pages > 0xFFFF)
        return zpError(kErrNothingToPrint);
    mPages = static_cast<uint32_t>(pages);
    info->SetMaxPage(static_cast<UINT>(pages));
    info->m_bContinuePrinting = TRUE;
    return zpError(0);
}

zpError zhpPrint::PrintPage(CDC* dc, CPrintInfo* info)
{
    if (mImage == nullptr)
        return zpError(kErrNothingToPrint);
    const int32_t width = dc->GetDeviceCaps(HORZRES) - 2 * mMarginX;
    const int32_t height = dc->GetDeviceCaps(VERTRES) - 2 * mMarginY;
    // m_nCurPage counts from 1: with a height of 1000, page 3 starts at 2000 and draws the band
    // 2000 to 2999.
    const int32_t top = static_cast<int32_t>(info->m_nCurPage - 1) * height;
    mImage->SetPageTop(top);
    const CPoint previous = dc->OffsetViewportOrg(mMarginX, mMarginY);
    mImage->Draw(dc, top, top + height - 1, 0, width);
    // Puts the old origin back, or the margins would add up from page to page.
    dc->SetViewportOrg(previous.x, previous.y);
    return zpError(0);
}

zpError zhpPrint::EndPrinting(CDC* dc, CPrintInfo* info)
{
    delete mImage;
    mImage = nullptr;
    return zafPrint::EndPrinting(dc, info);
}
