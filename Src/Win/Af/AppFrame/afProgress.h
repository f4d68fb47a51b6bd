// zafProgressBar, a block progress bar inside a sunken chiselled edge;
// zafProgressBoxDialog, the modeless window that shows a message, an icon
// and a bar while a long operation runs; and zafProgressBox, its controller,
// which builds the window from string resources and owns it.
//
// The bar draws off screen and only adds the new blocks while the position
// moves forward; the dialog lays itself out from its message when built from
// the generic template.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafMemoryDC;
class zafProgressBox;

class zafProgressBar : public zafChiseledDecorator {
public:
    zafProgressBar();
    ~zafProgressBar() override;

    // The bar lives inside its dialog: its window's end does not delete it.
    void PostNcDestroy() override {}

    void SetPos(int16_t position);
    void SetRange(uint16_t maximum, COLORREF background, COLORREF block);

    int GetPos() const { return mPosition; }
    int GetMaximum() const { return mMaximum; }
    // Where the drawn blocks end (x); 1 when none is drawn.
    int GetDrawnEnd() const { return mDrawnEnd; }
    bool IsIncremental() const { return mIncremental; }
    zafMemoryDC* GetSurface() const { return mSurface; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc);

    int mMaximum = 100;
    COLORREF mBackground;
    COLORREF mBlock;
    int mPosition = 0;
    zafMemoryDC* mSurface = nullptr;
    int mSurfaceWidth = 0;
    int mSurfaceHeight = 0;
    int mDrawnEnd = 0;
    bool mIncremental = false;
};

class zafProgressBoxDialog : public zafDialog {
public:
    zafProgressBoxDialog(zafProgressBox* controller, uint16_t minimumWidth, uint16_t minimumHeight);
    ~zafProgressBoxDialog() override;

    // Creates the window modeless from the controller's template, without a parent.
    virtual BOOL CreateDialogWindow();
    BOOL OnInitDialog() override;

    void SetPos(int16_t position);
    void SetRange(uint16_t maximum, COLORREF background, COLORREF block);
    void SetIcon(uint16_t iconId);
    void SetTitle();

    zafProgressBar& GetBar() { return mBar; }
    CStatic& GetMessageControl() { return mMessage; }
    CStatic& GetIconControl() { return mIcon; }

    // The text width limit of a laid-out box.
    static constexpr int kTextWidthLimit = 591;

private:
    void PlaceIcon(int margin, int lineHeight);

    int mLineHeight = 0;
    int mMarginX = 0;
    int mMarginY = 0;
    int mTextLimit = kTextWidthLimit;
    int mMinimumTextWidth = 0;
    uint16_t mMinimumWidth;
    uint16_t mMinimumHeight;
    zafProgressBox* mController;
    zafProgressBar mBar;
    CStatic mMessage;
    CStatic mIcon;
    HICON mIconHandle = nullptr;
};

class zafProgressBox {
public:
    enum : uint32_t { kFromString = 0x1, kOwnTemplate = 0x2, kShowBar = 0x4, kShowIcon = 0x8 };
    // The generic template the box lays out itself, and the icon it shows then.
    static constexpr uint16_t kGenericTemplate = 8000;
    static constexpr uint16_t kGenericIcon = 1007;

    // Builds, shows and updates the window at once, before the caller's task starts.
    zafProgressBox(uint16_t messageId, uint32_t flags, uint16_t captionId, uint16_t iconId, uint16_t minimumWidth,
                   uint16_t minimumHeight);
    ~zafProgressBox();
    zafProgressBox(const zafProgressBox&) = delete;
    zafProgressBox& operator=(const zafProgressBox&) = delete;

    zafProgressBoxDialog* GetWindow() const { return mWindow; }
    uint16_t GetIconId() const { return static_cast<uint16_t>(mIconId); }
    uint32_t GetFlags() const { return mFlags; }
    const zafString& GetMessage() const { return mMessage; }
    const zafString& GetCaption() const { return mCaption; }
    uint16_t GetTemplateId() const { return static_cast<uint16_t>(mTemplateId); }
    bool ShowsBar() const { return mBarShown != 0; }
    bool ShowsIcon() const { return mIconShown != 0; }
    zafProgressBar& GetBar() { return mBar; }

private:
    zafProgressBoxDialog* mWindow = nullptr;
    uint32_t mIconId;
    uint32_t mFlags;
    zafString mMessage;
    zafString mCaption;
    uint32_t mTemplateId = 65535;
    uint16_t mBarShown = 0;
    uint16_t mIconShown = 0;
    zafProgressBar mBar;
};
