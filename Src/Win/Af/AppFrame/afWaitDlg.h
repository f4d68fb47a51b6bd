// zafWaitDlg, the small dialog shown while a long operation runs, and
// zafPrintAbortDlg, the one printing shows.
//
// The wait dialog cannot be closed from its system menu and plays a strip of
// images, on a 300 ms timer or stepped by its caller. The print-abort dialog
// tells which page is printing; its Cancel sets the process-wide user-abort
// flag that the printing loops watch, and the dialog stays until printing
// destroys it.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"

class zafMemoryDC;
class zafSprite;

// Controls of a wait template: the animation's place and the decorated panel.
inline constexpr int kafWaitAnimationId = 1000;
inline constexpr int kafWaitPanelId = 1001;
inline constexpr int kafPrintPageTextId = 1002;
inline constexpr UINT kafWaitTimerId = 1;
inline constexpr UINT kafWaitTimerPeriod = 300;
// Texts of the print-abort dialog are cut at this many characters (with the end mark).
inline constexpr int kafWaitTextBuffer = 292;

class zafWaitDlg : public zafDialog {
public:
    zafWaitDlg(uint32_t templateId, uint32_t bitmapId, uint8_t frameCount, CWnd* parent, uint32_t timerFlag);
    ~zafWaitDlg() override;

    BOOL OnInitDialog() override;

    virtual void NextFrame(BOOL pingPong);
    virtual void Animate(uint32_t delay, BOOL pingPong);

    zafSprite* GetSprite() const { return mSprite; }
    uint32_t GetTimerFlag() const { return mTimerFlag; }
    uint32_t GetDirection() const { return mDirection; }

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void InvalidateSprite();

    uint32_t mBitmapId;
    uint8_t mFrameCount;
    zafSprite* mSprite = nullptr;
    zafMemoryDC* mSurface = nullptr;
    uint32_t mTimerFlag;
    uint32_t mDirection = 0;
};

class zafPrintAbortDlg : public zafWaitDlg {
public:
    zafPrintAbortDlg(uint32_t templateId, uint32_t bitmapId, uint8_t frameCount, CWnd* parent, uint32_t timerFlag);
    ~zafPrintAbortDlg() override;

    void OnCancel() override;

    // The string resource is a format: with the text as its argument, or with
    // the page and the page count as its two; the result becomes the control's text.
    virtual void SetDocumentText(const char* text, uint16_t stringId, int controlId);
    virtual void SetPageText(int page, int pageCount, uint16_t stringId, int controlId);
};

// Formats with the conversions %d, %u, %s and %% only, into a buffer of size
// characters (the end mark included): a longer result is cut. The integers
// fill the numeric conversions in order, the text the %s ones; a conversion
// without an argument left prints nothing.
void zafFormatBounded(char* buffer, int size, const char* format, const int* numbers, int numberCount,
                      const char* text);
