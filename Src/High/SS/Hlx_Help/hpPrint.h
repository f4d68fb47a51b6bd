// hpPrint: help text printed through the frame's printer. The text is a copy
// taken when the printer is made; at the start of the job it is laid out for
// the printable width with a print image (an optional heading first), the
// page count follows from the layout's height, and each page draws its band
// of the layout inside one-inch margins.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afPrint.h"

class zhbTextBlock;
class zhpPrintImage;
class zhpView;
class zwPrintDeviceContext;
class zpString;

// The progress dialog, its animation and frame count both help printers pass.
inline constexpr uint32_t khpPrintAbortTemplate = 8005;
inline constexpr uint32_t khpPrintAbortBitmap = 8000;
inline constexpr uint32_t khpPrintAbortFrames = 6;

class zhpPrint : public zafPrint {
public:
    static constexpr Error_t_t kErrNothingToPrint = 10250;
    static constexpr Error_t_t kErrViewShowsNothing = 25450;

    // Prints a copy of shown, the block a help view shows: 25450 when it
    // shows none, 3 when the copy cannot be made.
    zhpPrint(zpError& rError, const zhbTextBlock* shown, uint32_t abortTemplateId = khpPrintAbortTemplate,
             uint32_t abortBitmapId = khpPrintAbortBitmap, uint32_t abortFrameCount = khpPrintAbortFrames);
    // Prints a copy of what view shows (25450 for no view or nothing shown).
    zhpPrint(zpError& rError, zhpView* view, uint32_t abortTemplateId = khpPrintAbortTemplate,
             uint32_t abortBitmapId = khpPrintAbortBitmap, uint32_t abortFrameCount = khpPrintAbortFrames);
    // Prints block, which it owns.
    explicit zhpPrint(zhbTextBlock* block, uint32_t abortTemplateId = khpPrintAbortTemplate,
                      uint32_t abortBitmapId = khpPrintAbortBitmap, uint32_t abortFrameCount = khpPrintAbortFrames);
    ~zhpPrint() override;
    zhpPrint(const zhpPrint&) = delete;
    zhpPrint& operator=(const zhpPrint&) = delete;

    // The caller keeps heading alive until printing has ended.
    void SetHeading(const zpString* heading) noexcept { mHeading = heading; }

    // The help printer's own context for the default printer, kept until it is destroyed.
    CDC* GetPrinterContext() override;
    zpError BeginPrinting(CDC* dc, CPrintInfo* info) override;
    zpError PrintPage(CDC* dc, CPrintInfo* info) override;
    zpError EndPrinting(CDC* dc, CPrintInfo* info) override;
    virtual zhpPrintImage* CreatePrintImage(zpError& rError, CDC* dc);

    // The pages the last job began with.
    uint32_t GetPageCount() const noexcept { return mPages; }

private:
    zhbTextBlock* mBlock = nullptr;
    zhpPrintImage* mImage = nullptr;
    const zpString* mHeading = nullptr;
    int32_t mMarginX = 0;
    int32_t mMarginY = 0;
    uint32_t mPages = 0;
    std::unique_ptr<zwPrintDeviceContext> mContext;
};
