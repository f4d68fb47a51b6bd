// ztfTaxFormView: the window that shows one tax form as its drawn image.
//
// It places the image inside optional margins, picks the zoom so that the
// form fills a set share of the window, keeps the scroll bars and the line
// and page steps in step with the zoomed size, scrolls by bar, keys and
// wheel, brings a field into a comfortable part of the window, and paints
// straight onto the window or through a memory bitmap. It tells the other
// windows when it becomes the active view and repaints after its form's
// data changed. Editing is left to the views derived from it.
//
// Coordinates are client pixels; bars are 0 (horizontal), 1 (vertical) or 3
// (both). Operations taking a status fill it and return it.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/TF/TaxFrame/tfView.h"

class zctFormSet;
class ztfTaxFormImage;

// Broadcast (sent) when a tax-form view is activated or deactivated: (1 or 0, the view's form).
inline constexpr UINT ktfFormViewActivated = 2146;

inline constexpr int ktfBarHorz = 0;
inline constexpr int ktfBarVert = 1;
inline constexpr int ktfBarBoth = 3;

class ztfTaxFormView : public ztfView {
public:
    // rError: the caller's status so far; with it clear the view gets its
    // image (made here when none is given: 3 when it cannot be) and joins the
    // application's windows; without a form the status becomes 6. The
    // creator deletes a view whose status is set.
    ztfTaxFormView(zpError& rError, ztfDocument* document, zccForm* form, bool horzScrolling, bool vertScrolling,
                   uint16_t fitWidthPercent, bool fitMode, bool marginsEnabled, RECT margins, bool doubleBuffered,
                   ztfTaxFormImage* image = nullptr);
    ~ztfTaxFormView() override;

    // ---- overridden ----
    LRESULT OnActivateView(uint16_t activate) override;
    // Flag 2: only the scroll bars are brought up to date; else the frame's refresh.
    void Refresh(uint8_t flags) override;
    // The frame's window creation, true only when the window exists.
    BOOL CreateView(CWnd* parent, const char* title, DWORD style, const RECT& rect, UINT id,
                    const char* className) override;
    void RefreshView(uint32_t flags, uint32_t value1, uint32_t value2, uint32_t value3) override;
    void OnFirstSize(UINT type, int cx, int cy) override;

    // ---- introduced here, in slot order ----
    virtual zpError SetMarginsEnabled(zpError& rError, bool on, bool redraw);
    virtual zpError SetMargins(zpError& rError, RECT margins, bool redraw);
    virtual void ReservedHook(uint32_t) {}
    virtual uint32_t SetFitMode(uint32_t on, bool redraw);
    virtual zpError SetFitWidth(zpError& rError, uint16_t percent, bool redraw);
    virtual zpError SetFitPage(zpError& rError, bool redraw);
    // Paints the whole client area again (fields over what is there).
    virtual zpError Redraw(zpError& rError, CDC* dc);
    virtual zpError PaintField(zpError& rError, uint16_t field, uint16_t index, CDC* dc);
    // A field's client rectangle (left, top, right, bottom).
    virtual zpError GetFieldRect(zpError& rError, RECT& rect, uint16_t field, uint16_t index);
    virtual zpError GetImageSize(zpError& rError, SIZE& size);
    virtual zpError FieldFromPoint(zpError& rError, uint16_t& field, uint16_t& index, int x, int y);
    // Scroll positions (0 for a disabled direction) less the left and top margins.
    virtual void GetScrollPosition(POINT& position);
    // Moves the pixels and paints the uncovered strip; the host window hears of every call.
    virtual zpError ScrollTo(zpError& rError, int x, int y, int bars);
    virtual void EnableScrollBars(int bars, bool on);
    virtual bool IsFieldInRect(uint16_t field, uint16_t index, const RECT& rect);
    virtual bool IsFieldVisible(uint16_t field, uint16_t index);
    // Scrolls the field into the zone that leaves the given percentages of
    // the client area free on each side (or, centred, into a band as high as
    // the field in the middle); 4 when the client area is empty.
    virtual zpError EnsureFieldVisible(zpError& rError, uint16_t field, uint16_t index, int32_t leftPercent,
                                       int32_t topPercent, int32_t rightPercent, int32_t bottomPercent, bool centre);
    // The client size, less the margins when they are enabled.
    virtual void GetViewSize(SIZE& size);
    virtual zpError ComputeExtent(zpError& rError, CDC* dc);
    virtual bool OnScrollKey(UINT virtualKey);
    // Paints a client rectangle: refresh draws the fields over what is there,
    // else the rectangle is erased and the whole form drawn in it.
    virtual zpError Draw(zpError& rError, CDC* dc, const RECT& rect, bool refresh);

    // ---- plain ----
    void UpdateScrollBars(CDC* dc);
    zpError FitZoom(zpError& rError, bool& changed, CDC* dc);
    // Mode 0 the stored margins (enabling them), 1 none (disabling them),
    // 2 new margins while they are enabled; 6 otherwise.
    zpError ApplyMargins(zpError& rError, int mode, const RECT& margins, CDC* dc);
    void OnScroll(int bar, UINT code, int thumb);
    ztfTaxFormImage* CreateImage(ztfDocument* document);
    bool HasHorzScrollBar() const;
    bool HasVertScrollBar() const;
    void GetMargins(RECT& margins) const { margins = mMargins; }

    ztfTaxFormImage* GetImage() const noexcept { return mImage; }
    zctFormSet* GetFormSetTemplate() const noexcept { return mFormSetTemplate; }
    uint16_t GetFitWidthPercent() const noexcept { return mFitWidth; }
    uint16_t GetFitHeightPercent() const noexcept { return mFitHeight; }
    bool IsFitMode() const noexcept { return mFitMode != 0; }
    bool AreMarginsEnabled() const noexcept { return mMarginsEnabled != 0; }
    bool IsDoubleBuffered() const noexcept { return mDoubleBuffered != 0; }
    void SetDoubleBuffered(bool on) noexcept { mDoubleBuffered = on ? 1 : 0; }
    SIZE GetExtent() const noexcept { return SIZE{mExtentWidth, mExtentHeight}; }
    SIZE GetLineStep() const noexcept { return SIZE{mLineStepX, mLineStepY}; }
    SIZE GetPageStep() const noexcept { return SIZE{mPageStepX, mPageStepY}; }
    bool IsDialogHost() const noexcept { return mDialogHost != 0; }
    void SetDialogHost(bool on) noexcept { mDialogHost = on ? 1 : 0; }

    // ---- messages ----
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnRButtonUp(UINT flags, CPoint point);
    LRESULT OnFormChanged(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void UpdateScrollBarsOnce(CDC* dc);
    // After new margins: refit in fit mode, then the bars and the repaint asked for.
    zpError Relayout(zpError& rError, bool redraw);
    // After a new fit: when the zoom changed, the bars and the repaint asked for.
    zpError Refit(zpError& rError, bool redraw);
    void RepaintNow();
    int ClientWidth() const;
    int ClientHeight() const;

    ztfTaxFormImage* mImage = nullptr;
    zctFormSet* mFormSetTemplate = nullptr;
    int32_t mHorzEnabled;
    int32_t mVertEnabled;
    uint16_t mFitWidth;
    uint16_t mFitHeight = 0;
    RECT mMargins;
    int32_t mMarginsEnabled;
    int32_t mFitMode;
    int32_t mDoubleBuffered;
    int32_t mExtentWidth = 0;
    int32_t mExtentHeight = 0;
    int32_t mPageStepX = 0;
    int32_t mPageStepY = 0;
    int32_t mLineStepX = 0;
    int32_t mLineStepY = 0;
    int32_t mScrollBusy = 0;
    int32_t mDialogHost = 0;
    bool mRegistered = false;
    bool mResizedWhileBusy = false;
};
