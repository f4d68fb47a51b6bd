// zweIconButton: the small owner-drawn button a field editor puts beside a
// field window.
//
// It shows a bitmap of the library's resources on a 3-D face, registers a
// tip, tracks the mouse itself and, when clicked, posts its control id as a
// command to its parent (the form view).
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"

// A tip string id that means no tip.
inline constexpr uint16_t kweNoTip = 65535;
// A resource exception of the platform ended the drawing.
inline constexpr Error_t_t kweErrDrawing = 149;

// Draws a picture into a rectangle: centred when it fits, else shrunk from
// a copy on the button-face colour (4 when the stretch fails).
zpError zweDrawButtonPicture(zpError& rError, zafBitmap& picture, CDC* dc, int left, int top, int right, int bottom);

class zweIconButton : public CButton {
public:
    // Loads the bitmap from the current resource module; rError reports a failure.
    zweIconButton(zpError& rError, uint16_t bitmapId, uint16_t tipStringId);
    ~zweIconButton() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // A black outline round the item, then the face inside it.
    void DrawOutlinedItem(LPDRAWITEMSTRUCT item);
    virtual zpError DrawFace(zpError& rError, CDC* dc, int x, int y, int w, int h, UINT state);
    // The bitmap centred in the rectangle, or shrunk onto the face colour when larger.
    virtual zpError DrawBitmap(zpError& rError, CDC* dc, int left, int top, int right, int bottom);

    uint16_t GetTipStringId() const noexcept { return mTipStringId; }
    zafBitmap& GetBitmap() noexcept { return mBitmap; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();
    zafBitmap mBitmap;
    uint16_t mTipStringId;
};
