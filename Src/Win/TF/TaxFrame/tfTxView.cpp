// ztfTaxFormView: the form's image made, refreshed, scrolled and drawn.

#include "Src/Win/TF/TaxFrame/tfTxView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"

namespace {

// Passed with the line number to zpRaisedError, to mark where an error was raised.
const char kThisFile[] = "tfTxView";
constexpr Error_t_t kErrOutOfMemory = 3;
constexpr Error_t_t kErrNoClientArea = 4;
constexpr Error_t_t kErrBadArgument = 6;
constexpr Error_t_t kErrGdiResource = 149;
constexpr UINT kRepaintNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr int kWheelDelta = 120;
// Forms are ruled six lines to the inch: a line step is never less than one
// such line, however fine the image's own unit is.

// A client device context of the view: 3 when it cannot be allocated, 149
// when the window system refuses one.
zpError MakeClientDC(CWnd* wnd, std::unique_ptr<CClientDC>& out)
{
    // The MFC constructor throws CResourceException when it gets no context, so each caller runs
    // this inside a try block that catches it. The handle test below turns a context without a
    // handle into the same error code.
    out.reset(new (std::nothrow) CClientDC(wnd));
    if (!out)
        return zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
    if (!out->m_hDC) {
        out.reset();
        return zpRaisedError(kErrGdiResource, kThisFile, __LINE__, false);
    }
    return kNoError;
}

zpError GdiFailure(zpError& rError, CException* e)
{
    // MFC exceptions caught by pointer must be released with Delete, and only once; a handler that
    // calls this must not touch the exception again.
    e->Delete();
    return rError = zpRaisedError(kErrGdiResource, kThisFile, __LINE__, false);
}

// Runs body with a device context lent to the image's painter: the one
// given, or a client context made for the call. A context or a drawing
// resource that the window system refuses is 149.
template <class Body>
zpError WithImageDC(zpError& rError, CWnd* wnd, ztfTaxFormImage* image, CDC* dc, Body&& body)
{
    // An error already in rError skips the body, so calls can be chained and the first error is
    // the one that survives.
    if (rError.IsError())
        return rError;
    if (!image)
        return rError = zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
    try {
        std::unique_ptr<CClientDC> own;
        if (!dc) {
            if ((rError = MakeClientDC(wnd, own)).IsError())
                return rError;
            dc = own.get();
        }
        // Declared after own, the loan ends first: the painter gives the context back before the
        // client context is destroyed, also when the body throws. When a nested call passes on the
        // same context, the painter keeps it until the outer loan ends.
        ztfPainterLoan loan(image->GetTaxPainter(), dc);
        // The body returns nothing; it reports failure by setting the caller's rError, which it
        // captures by reference.
        body(dc);
    } catch (CResourceException* e) {
        return GdiFailure(rError, e);
    }
    return rError;
}

// When the range is upside down, low wins.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// The step through 32 bits keeps zooms above 32767 in range of the float conversion. For example
// 40000.0 becomes 40000, then -25536 as a signed 16-bit value, and the callers' cast to uint16_t
// makes it 40000 again.
int16_t Truncate16(float value) { return static_cast<int16_t>(static_cast<int32_t>(value)); }

}  // namespace

BEGIN_MESSAGE_MAP(ztfTaxFormView, ztfView)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_RBUTTONUP()
    ON_MESSAGE(ktfFormDataChanged, OnFormChanged)
END_MESSAGE_MAP()

ztfTaxFormView::ztfTaxFormView(zpError& rError, ztfDocument* document, zccForm* form, bool horzScrolling,
                               bool vertScrolling, uint16_t fitWidthPercent, bool fitMode, bool marginsEnabled,
                               RECT margins, bool doubleBuffered, ztfTaxFormImage* image)
    : ztfView(document, form),
      mImage(image),
      mHorzEnabled(horzScrolling ? 1 : 0),
      mVertEnabled(vertScrolling ? 1 : 0),
      mFitWidth(fitWidthPercent),
      mMargins(margins),
      mMarginsEnabled(marginsEnabled ? 1 : 0),
      mFitMode(fitMode ? 1 : 0),
      mDoubleBuffered(doubleBuffered ? 1 : 0)
{
    // An error passed in ends construction before an image is made or the window registered; the
    // destructor copes with both, since it deletes a null image harmlessly and checks mRegistered.
    if (rError.IsError())
        return;
    if (!form) {
        rError = zpRaisedError(kErrBadArgument, kThisFile, __LINE__, false);
        return;
    }
    if (zccFormSet* formSet = form->GetFormSet())
        mFormSetTemplate = formSet->GetFormSetTemplate();
    // An image passed in is kept and deleted by the destructor just like one made here, so the
    // caller must not delete it once the view exists.
    if (!mImage) {
        mImage = CreateImage(document);
        if (!mImage) {
            rError = zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
            return;
        }
    }
    // A failed registration is not an error of the view. The flag only makes sure that the
    // destructor removes the window if it was really added.
    if (zafApplication* app = zafGetApplication())
        mRegistered = app->AddWindow(this).IsOK();
}

ztfTaxFormView::~ztfTaxFormView()
{
    delete mImage;
    mImage = nullptr;
    if (mRegistered)
        if (zafApplication* app = zafGetApplication())
            app->RemoveWindow(this);
}

ztfTaxFormImage* ztfTaxFormView::CreateImage(ztfDocument* document)
{
    auto* form = dynamic_cast<zccValueForm*>(GetForm());
    // The image needs a zccValueForm; any other kind of form gives null, which the constructor
    // reports with the out-of-memory code.
    if (!form)
        return nullptr;
    try {
        zpError made(kNoError);
        auto* image = new (std::nothrow) ztfTaxFormImage(made, form, document);
        if (image && made.IsError()) {
            delete image;
            return nullptr;
        }
        return image;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (CMemoryException* e) {
        e->Delete();
        return nullptr;
    }
}

// ---------------------------------------------------------------- overrides

LRESULT ztfTaxFormView::OnActivateView(uint16_t activate)
{
    LRESULT result = zafView::OnActivateView(activate);
    auto* app = dynamic_cast<ztfApplication*>(zafGetApplication());
    auto* document = app ? dynamic_cast<ztfDocument*>(app->GetActiveTaxDocument()) : nullptr;
    auto* formSet = document ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
    if (formSet) {
        // The form set is that of the application's active document. It learns its current form
        // before the broadcast goes out, so a window that asks during the broadcast sees the new
        // state; deactivation clears it.
        formSet->SetCurrentForm(activate ? GetForm() : nullptr);
        app->BroadcastToWindows(ktfFormViewActivated, activate ? 1 : 0, reinterpret_cast<LPARAM>(GetForm()), false);
    }
    return result;
}

void ztfTaxFormView::Refresh(uint8_t flags)
{
    // Bit 2 takes precedence over the other flags: a value of 3 updates the scroll bars and never
    // reaches the base class.
    if (flags & 2) {
        UpdateScrollBars(nullptr);
        return;
    }
    zafView::Refresh(flags);
}

BOOL ztfTaxFormView::CreateView(CWnd* parent, const char* title, DWORD style, const RECT& rect, UINT id,
                                const char* className)
{
    BOOL made = zafView::CreateView(parent, title, style, rect, id, className);
    // The base class's answer alone is not enough; the view counts as made only if it has a window
    // handle.
    return made && m_hWnd != nullptr;
}

// The four arguments are ignored. The whole client area is drawn at once on a client context,
// without waiting for a paint message, and an error is dropped.
void ztfTaxFormView::RefreshView(uint32_t, uint32_t, uint32_t, uint32_t)
{
    if (!m_hWnd)
        return;
    zpError e(kNoError);
    WithImageDC(e, this, mImage, nullptr, [&](CDC* on) { Redraw(e, on); });
}

void ztfTaxFormView::OnFirstSize(UINT type, int cx, int cy)
{
    ztfView::OnFirstSize(type, cx, cy);
    zpError e(kNoError);
    WithImageDC(e, this, mImage, nullptr, [&](CDC* on) {
        // Margins come before the fit, because GetViewSize takes them off the client area and the
        // zoom is worked out from what is left. If they cannot be set, zoom and scroll bars stay
        // untouched.
        if (mMarginsEnabled && ApplyMargins(e, 0, mMargins, on).IsError())
            return;
        bool changed = false;
        // The first size always fits, whether or not the zoom follows the window.
        if (FitZoom(e, changed, on).IsOK())
            UpdateScrollBars(on);
    });
}

// ---------------------------------------------------------------- margins and zoom

zpError ztfTaxFormView::ApplyMargins(zpError& rError, int mode, const RECT& margins, CDC* dc)
{
    return WithImageDC(rError, this, mImage, dc, [&](CDC* on) {
        // Mode 0 applies the stored margins and turns them on, and the margins argument is
        // ignored. Mode 1 gives the image zero margins but leaves mMargins alone, so a later mode
        // 0 brings them back. Mode 2 replaces the stored margins and is refused while margins are
        // off.
        switch (mode) {
        case 0:
            rError = mImage->SetMargins(int16_t(mMargins.left), int16_t(mMargins.top), int16_t(mMargins.right),
                                        int16_t(mMargins.bottom), on);
            mMarginsEnabled = 1;
            break;
        case 1:
            rError = mImage->SetMargins(0, 0, 0, 0, on);
            mMarginsEnabled = 0;
            break;
        case 2:
            if (!mMarginsEnabled) {
                rError = zpRaisedError(kErrBadArgument, kThisFile, __LINE__, false);
                break;
            }
            rError = mImage->SetMargins(int16_t(margins.left), int16_t(margins.top), int16_t(margins.right),
                                        int16_t(margins.bottom), on);
            mMargins = margins;
            break;
        default: rError = zpRaisedError(kErrBadArgument, kThisFile, __LINE__, false);
        }
    });
}

zpError ztfTaxFormView::SetMarginsEnabled(zpError& rError, bool on, bool redraw)
{
    if (rError.IsError() || (mMarginsEnabled != 0) == on)
        return rError;
    ApplyMargins(rError, on ? 0 : 1, mMargins, nullptr);
    return Relayout(rError, redraw);
}

zpError ztfTaxFormView::SetMargins(zpError& rError, RECT margins, bool redraw)
{
    // Margins that arrive while margins are off are dropped without an error and not kept for
    // later.
    if (rError.IsError() || ::EqualRect(&margins, &mMargins) || !mMarginsEnabled)
        return rError;
    ApplyMargins(rError, 2, margins, nullptr);
    return Relayout(rError, redraw);
}

zpError ztfTaxFormView::Relayout(zpError& rError, bool redraw)
{
    bool changed = false;
    // The zoom follows the new margins only in fit mode. The scroll bars are set again even if the
    // zoom stayed the same, since margins alone can change the size of the image.
    if (rError.IsOK() && mFitMode)
        FitZoom(rError, changed, nullptr);
    if (rError.IsOK()) {
        UpdateScrollBars(nullptr);
        if (redraw)
            RepaintNow();
    }
    return rError;
}

zpError ztfTaxFormView::Refit(zpError& rError, bool redraw)
{
    bool changed = false;
    // Fits whether or not fit mode is on, because the callers ask for a particular fit. With an
    // unchanged zoom there is nothing to lay out or repaint.
    if (m_hWnd && FitZoom(rError, changed, nullptr).IsOK() && changed) {
        UpdateScrollBars(nullptr);
        if (redraw)
            RepaintNow();
    }
    return rError;
}

uint32_t ztfTaxFormView::SetFitMode(uint32_t on, bool redraw)
{
    uint32_t previous = uint32_t(mFitMode);
    // Only the mode is stored, and the zoom is not worked out here: the repaint shows the old
    // zoom, and the next OnSize applies the mode. The value returned is the new one, not the
    // previous.
    mFitMode = int32_t(on);
    if (previous != on && redraw && m_hWnd)
        RepaintNow();
    return on;
}

zpError ztfTaxFormView::SetFitWidth(zpError& rError, uint16_t percent, bool redraw)
{
    // The same percentage still means work if a page fit is in force, because the height limit
    // then has to go.
    if (rError.IsError() || (mFitWidth == percent && mFitHeight == 0))
        return rError;
    mFitWidth = percent;
    // Zero switches the height limit off in FitZoom, so only the width decides.
    mFitHeight = 0;
    return Refit(rError, redraw);
}

zpError ztfTaxFormView::SetFitPage(zpError& rError, bool redraw)
{
    if (rError.IsError() || mFitHeight == 100)
        return rError;
    mFitWidth = 100;
    mFitHeight = 100;
    return Refit(rError, redraw);
}

zpError ztfTaxFormView::FitZoom(zpError& rError, bool& changed, CDC* dc)
{
    changed = false;
    if (rError.IsError())
        return rError;
    SIZE view{0, 0};
    GetViewSize(view);
    // Margins can use up a small window entirely. That is no error: the zoom stays as it was and
    // changed stays false.
    if (view.cx < 1 || view.cy < 1)
        return rError;
    return WithImageDC(rError, this, mImage, dc, [&](CDC* on) {
        int16_t w100 = 0, h100 = 0;
        // The size at 100 percent is the base, so the result does not depend on the present zoom.
        // Sizes below 1 are turned away because they are divisors below.
        if ((rError = mImage->GetImageSizeAtZoom(100, on, w100, h100)).IsError() || w100 < 1 || h100 < 1)
            return;
        auto zoom = static_cast<uint16_t>(Truncate16(float(mFitWidth) * float(view.cx) / float(w100)));
        // With both limits the smaller zoom wins, so the whole page fits. For a 900 by 600 view
        // and a form of 600 by 800 at 100 percent, a fit of 100 and 100 gives 150 for the width
        // and 75 for the height, and 75 is used.
        if (mFitHeight != 0) {
            auto zoomH = static_cast<uint16_t>(Truncate16(float(mFitHeight) * float(view.cy) / float(h100)));
            if (zoomH < zoom)
                zoom = zoomH;
        }
        uint16_t previous = mImage->GetZoom(on);
        if (zoom == previous)
            return;
        // A refusal reaches the caller only if the previous zoom cannot be put back either;
        // otherwise rError stays clear and changed stays false.
        zpError set = mImage->SetZoom(zoom, on);
        if (set.IsOK())
            changed = true;
        // A zoom the painter refuses (0 for a tiny window) leaves the old one.
        else if (mImage->SetZoom(previous, on).IsError())
            rError = set;
    });
}

// ---------------------------------------------------------------- extent and scroll bars

void ztfTaxFormView::GetViewSize(SIZE& size)
{
    // The result can be zero or negative when the margins are larger than the client area, so
    // callers test it before dividing.
    size.cx = ClientWidth();
    size.cy = ClientHeight();
    if (mMarginsEnabled) {
        size.cx -= mMargins.left + mMargins.right;
        size.cy -= mMargins.top + mMargins.bottom;
    }
}

int ztfTaxFormView::ClientWidth() const
{
    // Without a window the size is 0, which callers treat as nothing to fit or draw.
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    return client.right - client.left;
}

int ztfTaxFormView::ClientHeight() const
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    return client.bottom - client.top;
}

zpError ztfTaxFormView::ComputeExtent(zpError& rError, CDC* dc)
{
    return WithImageDC(rError, this, mImage, dc, [&](CDC* on) {
        int16_t w = 0, h = 0;
        if ((rError = mImage->GetImageSize(on, w, h)).IsError())
            return;
        // Scroll bar ranges, page steps, EnsureFieldVisible and OnSize all work from these stored
        // values, so they are as fresh as the last successful measurement.
        mExtentWidth = w;
        mExtentHeight = h;
        int16_t unitX = 0, unitY = 0;
        mImage->GetUnitSize(on, unitX, unitY);
        // One image unit; a unit smaller than a pixel still steps by one,
        // or the view could not be scrolled by line, wheel or key at all.
        mLineStepX = std::max<int>(unitX, 1);
        mLineStepY = std::max<int>(unitY, 1);
        int width = ClientWidth(), height = ClientHeight();
        // A page is one line less than the whole lines that fit, so that a line stays in sight. At
        // a width of 600 and a line of 16, 37 lines fit and the step is 36 * 16 = 576. A window
        // narrower than two lines still steps by one line.
        mPageStepX = mLineStepX ? std::max((width / mLineStepX - 1) * mLineStepX, mLineStepX) : 0;
        mPageStepY = mLineStepY ? std::max((height / mLineStepY - 1) * mLineStepY, mLineStepY) : 0;
    });
}

void ztfTaxFormView::UpdateScrollBars(CDC* dc)
{
    if (!m_hWnd)
        return;
    // Showing or hiding a bar makes Windows send a size message at once, and OnSize calls back
    // into this method. The nested call only leaves a note, so the pass under way is not
    // disturbed.
    if (mScrollBusy) {
        mResizedWhileBusy = true;
        return;
    }
    UpdateScrollBarsOnce(dc);
    // A bar shown or hidden resized the window (and in fit mode rezoomed
    // the form) while the bars were set: set them once more for that size.
    if (mResizedWhileBusy) {
        mResizedWhileBusy = false;
        UpdateScrollBarsOnce(dc);
        // Cleared again without a third pass. Two passes are the limit, so bars that keep resizing
        // the window cannot make this loop.
        mResizedWhileBusy = false;
    }
}

void ztfTaxFormView::UpdateScrollBarsOnce(CDC* dc)
{
    // With both bars disabled the method ends before ComputeExtent, so the stored extents and
    // steps keep their former values.
    if (!mHorzEnabled && !mVertEnabled) {
        ShowScrollBar(SB_BOTH, FALSE);
        return;
    }
    std::unique_ptr<CClientDC> own;
    // Every way out must set this back to 0, including the failed context and the caught
    // exception; if it stayed set, later updates would only be noted and never done.
    mScrollBusy = 1;
    try {
        if (!dc) {
            if (MakeClientDC(this, own).IsError()) {
                mScrollBusy = 0;
                return;
            }
            dc = own.get();
        }
        ztfPainterLoan loan(mImage ? mImage->GetTaxPainter() : nullptr, dc);
        // Positions, ranges and extents are read before anything is changed: ComputeExtent
        // overwrites the extents, and the positions are set to 0 below. A disabled bar counts as
        // standing at 0.
        int oldX = mHorzEnabled ? GetScrollPos(SB_HORZ) : 0;
        int oldY = mVertEnabled ? GetScrollPos(SB_VERT) : 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        GetScrollRange(SB_HORZ, &minX, &maxX);
        GetScrollRange(SB_VERT, &minY, &maxY);
        int oldWidth = mExtentWidth, oldHeight = mExtentHeight;
        zpError measured(kNoError);
        ComputeExtent(measured, dc);
        bool needX = mHorzEnabled && mExtentWidth > ClientWidth();
        bool needY = mVertEnabled && mExtentHeight > ClientHeight();
        SetScrollPos(SB_HORZ, 0, FALSE);
        SetScrollPos(SB_VERT, 0, FALSE);
        ShowScrollBar(SB_HORZ, needX);
        ShowScrollBar(SB_VERT, needY);
        // The range is measured with the page step and not the client width, which leaves a little
        // room past the end. An extent of 1000 with a page of 576 gives 424, so a client of 600
        // can scroll 24 units beyond the form.
        int rangeX = std::max(0, mExtentWidth - mPageStepX);
        int rangeY = std::max(0, mExtentHeight - mPageStepY);
        // A bar that is not needed keeps no range, so that End and Home cannot leave the form.
        SetScrollRange(SB_HORZ, 0, needX ? rangeX : 0, FALSE);
        SetScrollRange(SB_VERT, 0, needY ? rangeY : 0, FALSE);
        // The bars keep their relative positions.
        int newX = 0, newY = 0;
        // A bar at 100 in an old range of 0 to 400 stood at a quarter, so a new range of 200 puts
        // it at 50. The test of maxX against minX keeps the division from hitting an empty range.
        if (needX && oldX > 0 && oldWidth > 0 && maxX > minX)
            newX = int(float(rangeX) * (float(oldX) / float(maxX - minX)));
        if (needY && oldY > 0 && oldHeight > 0 && maxY > minY)
            newY = int(float(rangeY) * (float(oldY) / float(maxY - minY)));
        SetScrollPos(SB_HORZ, newX, FALSE);
        SetScrollPos(SB_VERT, newY, FALSE);
        // Read back, because the window system limits a position to the range just set.
        newX = GetScrollPos(SB_HORZ);
        newY = GetScrollPos(SB_VERT);
        // Bar position and image origin must move by the same amount, or the form is drawn where
        // the bars do not point. A bar that went from 100 to 50 takes 50 off the origin.
        if (mImage && (newX != oldX || newY != oldY)) {
            int16_t ox = 0, oy = 0;
            mImage->GetOrigin(dc, ox, oy);
            mImage->SetOrigin(int16_t(ox + newX - oldX), int16_t(oy + newY - oldY), dc);
        }
    } catch (CResourceException* e) {
        e->Delete();
    }
    mScrollBusy = 0;
}

bool ztfTaxFormView::HasHorzScrollBar() const
{
    // A bar may be a separate control or part of the window. ShowScrollBar changes the style bit
    // of the window's own bar, so a hidden bar counts as absent and OnScroll ignores it.
    return m_hWnd && (GetScrollBarCtrl(SB_HORZ) != nullptr || (GetStyle() & WS_HSCROLL) != 0);
}

bool ztfTaxFormView::HasVertScrollBar() const
{
    return m_hWnd && (GetScrollBarCtrl(SB_VERT) != nullptr || (GetStyle() & WS_VSCROLL) != 0);
}

void ztfTaxFormView::EnableScrollBars(int bars, bool on)
{
    bool horz = bars == ktfBarHorz || bars == ktfBarBoth;
    bool vert = bars == ktfBarVert || bars == ktfBarBoth;
    // Scroll back first, so that the image's origin does not keep the old offset.
    if (!on && m_hWnd) {
        zpError ignored(kNoError);
        // This has to run while the enabled flags are still set, because ScrollTo skips a disabled
        // bar.
        ScrollTo(ignored, 0, 0, bars);
    }
    if (horz)
        mHorzEnabled = on ? 1 : 0;
    if (vert)
        mVertEnabled = on ? 1 : 0;
    UpdateScrollBars(nullptr);
}

// ---------------------------------------------------------------- scrolling

void ztfTaxFormView::GetScrollPosition(POINT& position)
{
    position.x = mHorzEnabled && m_hWnd ? GetScrollPos(SB_HORZ) : 0;
    position.y = mVertEnabled && m_hWnd ? GetScrollPos(SB_VERT) : 0;
    // Positions count from the form's edge inside the margin, so an unscrolled view with a left
    // margin of 5 reports -5.
    if (mMarginsEnabled) {
        position.x -= mMargins.left;
        position.y -= mMargins.top;
    }
}

zpError ztfTaxFormView::ScrollTo(zpError& rError, int x, int y, int bars)
{
    if (rError.IsError() || !m_hWnd)
        return rError;
    try {
        int dx = 0, dy = 0;
        // A coordinate counts only if its bar is enabled and named in bars; the other is ignored,
        // which lets callers pass any value for it.
        if (mHorzEnabled && (bars == ktfBarHorz || bars == ktfBarBoth)) {
            int previous = GetScrollPos(SB_HORZ);
            SetScrollPos(SB_HORZ, x, TRUE);
            // The bar's own clamp decides where it went.
            dx = int16_t(previous - GetScrollPos(SB_HORZ));
        }
        if (mVertEnabled && (bars == ktfBarVert || bars == ktfBarBoth)) {
            int previous = GetScrollPos(SB_VERT);
            SetScrollPos(SB_VERT, y, TRUE);
            dy = int16_t(previous - GetScrollPos(SB_VERT));
        }
        if (dx != 0 || dy != 0) {
            // Areas still waiting for paint are drawn now with the old origin. Otherwise
            // ScrollWindow would shift stale pixels along with the good ones.
            UpdateWindow();
            std::unique_ptr<CClientDC> dc;
            if ((rError = MakeClientDC(this, dc)).IsError())
                return rError;
            ztfPainterLoan loan(mImage ? mImage->GetTaxPainter() : nullptr, dc.get());
            if (mImage) {
                int16_t ox = 0, oy = 0;
                mImage->GetOrigin(dc.get(), ox, oy);
                // The offsets have opposite signs. A bar moving from 100 to 150 gives dx = -50:
                // the pixels go 50 to the left while the origin grows by 50. The origin is set
                // before ScrollWindow, so that the strip it uncovers is painted in the new place.
                mImage->SetOrigin(int16_t(ox - dx), int16_t(oy - dy), dc.get());
            }
            ScrollWindow(dx, dy);
        }
    } catch (CResourceException* e) {
        return GdiFailure(rError, e);
    }
    // The host is notified even if the position did not change.
    zafNotifyHostWindow(this, 0xFFFF);
    return rError;
}

void ztfTaxFormView::OnScroll(int bar, UINT code, int thumb)
{
    // One bar at a time: any value other than the horizontal or vertical bar returns here, as does
    // a bar that is not showing.
    if (bar == ktfBarHorz ? !HasHorzScrollBar() : bar == ktfBarVert ? !HasVertScrollBar() : true)
        return;
    int which = bar == ktfBarHorz ? SB_HORZ : SB_VERT;
    int line = bar == ktfBarHorz ? mLineStepX : mLineStepY;
    int page = bar == ktfBarHorz ? mPageStepX : mPageStepY;
    int position = GetScrollPos(which);
    int low = 0, high = 0;
    GetScrollRange(which, &low, &high);
    int next = position;
    switch (code) {
    case SB_LINEUP: next = position - line; break;
    case SB_LINEDOWN: next = position + line; break;
    case SB_PAGEUP: next = position - page; break;
    case SB_PAGEDOWN: next = position + page; break;
    case SB_THUMBTRACK: next = thumb; break;
    case SB_TOP: next = low; break;
    case SB_BOTTOM: next = high; break;
    default: return;  // the thumb's release and anything else
    }
    // Steps can run past either end, so the target is limited first; a step that goes nowhere then
    // ends without scrolling or repainting.
    next = std::max(std::min(next, high), low);
    if (next == position)
        return;
    zpError ignored(kNoError);
    // The same value is passed for both coordinates, and bar decides which of them is used.
    ScrollTo(ignored, next, next, bar);
    UpdateWindow();
}

bool ztfTaxFormView::OnScrollKey(UINT virtualKey)
{
    // A negative key state means that the key is down.
    bool control = ::GetKeyState(VK_CONTROL) < 0;
    zpError ignored(kNoError);
    auto range = [this](int which, int& low, int& high) {
        low = high = 0;
        GetScrollRange(which, &low, &high);
    };
    // Moves one bar by a signed distance, kept within its range. An absent bar or a position
    // already at the limit does nothing, yet the key still counts as handled.
    auto step = [&](int which, bool has, int delta) {
        if (!has)
            return;
        int low = 0, high = 0;
        range(which, low, high);
        int position = GetScrollPos(which);
        int next = Clamp(position + delta, low, high);
        if (next != position)
            ScrollTo(ignored, next, next, which == SB_HORZ ? ktfBarHorz : ktfBarVert);
    };
    int hLow = 0, hHigh = 0, vLow = 0, vHigh = 0;
    switch (virtualKey) {
    case VK_PRIOR: step(SB_VERT, HasVertScrollBar(), -mPageStepY); break;
    case VK_NEXT: step(SB_VERT, HasVertScrollBar(), mPageStepY); break;
    case VK_END:
        range(SB_HORZ, hLow, hHigh);
        range(SB_VERT, vLow, vHigh);
        // With Control, End goes to the lower right corner; alone it moves only to the right edge
        // and leaves the vertical position. Home below works the same way towards the upper left.
        if (control)
            ScrollTo(ignored, hHigh, vHigh, ktfBarBoth);
        else
            ScrollTo(ignored, hHigh, 0, ktfBarHorz);
        break;
    case VK_HOME:
        range(SB_HORZ, hLow, hHigh);
        range(SB_VERT, vLow, vHigh);
        if (control)
            ScrollTo(ignored, hLow, vLow, ktfBarBoth);
        else
            ScrollTo(ignored, hLow, 0, ktfBarHorz);
        break;
    case VK_LEFT: step(SB_HORZ, HasHorzScrollBar(), -mLineStepX); break;
    case VK_UP: step(SB_VERT, HasVertScrollBar(), -mLineStepY); break;
    case VK_RIGHT: step(SB_HORZ, HasHorzScrollBar(), mLineStepX); break;
    case VK_DOWN: OnScroll(ktfBarVert, SB_LINEDOWN, 0); break;
    default: return false;
    }
    // Paints the uncovered strip at once instead of leaving it for a later paint message.
    if (m_hWnd)
        UpdateWindow();
    return true;
}

// ---------------------------------------------------------------- fields

zpError ztfTaxFormView::GetFieldRect(zpError& rError, RECT& rect, uint16_t field, uint16_t index)
{
    return WithImageDC(rError, this, mImage, nullptr, [&](CDC* on) {
        int16_t x = 0, y = 0, w = 0, h = 0;
        // The rectangle is written only on success, so on an error the caller still has its old
        // value. Right and bottom are the corner plus the size.
        if ((rError = mImage->GetFieldRect(field, index, on, x, y, w, h)).IsOK())
            rect = RECT{x, y, x + w, y + h};  // already in client coordinates
    });
}

zpError ztfTaxFormView::GetImageSize(zpError& rError, SIZE& size)
{
    return WithImageDC(rError, this, mImage, nullptr, [&](CDC* on) {
        int16_t w = 0, h = 0;
        if ((rError = mImage->GetImageSize(on, w, h)).IsOK())
            size = SIZE{w, h};
    });
}

zpError ztfTaxFormView::FieldFromPoint(zpError& rError, uint16_t& field, uint16_t& index, int x, int y)
{
    return WithImageDC(rError, this, mImage, nullptr, [&](CDC* on) {
        // Coordinates are narrowed to 16 bits, the width the image works with, so they must be
        // client coordinates within that range.
        rError = mImage->FieldAtPoint(int16_t(x), int16_t(y), on, field, index);
    });
}

bool ztfTaxFormView::IsFieldInRect(uint16_t field, uint16_t index, const RECT& rect)
{
    zpError e(kNoError);
    int16_t x = 0, y = 0, w = 0, h = 0;
    WithImageDC(e, this, mImage, nullptr, [&](CDC* on) { e = mImage->GetFieldRect(field, index, on, x, y, w, h); });
    // The whole field must lie inside, and right and bottom are tested strictly: a field 10 wide
    // at x = 90 is not inside a rectangle that ends at 100. A field whose place cannot be found
    // counts as outside.
    return e.IsOK() && x >= rect.left && y >= rect.top && x + w < rect.right && y + h < rect.bottom;
}

bool ztfTaxFormView::IsFieldVisible(uint16_t field, uint16_t index)
{
    RECT client{0, 0, ClientWidth(), ClientHeight()};
    return IsFieldInRect(field, index, client);
}

zpError ztfTaxFormView::EnsureFieldVisible(zpError& rError, uint16_t field, uint16_t index, int32_t leftPercent,
                                           int32_t topPercent, int32_t rightPercent, int32_t bottomPercent,
                                           bool centre)
{
    if (rError.IsError())
        return rError;
    if (!mImage)
        return rError = zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
    try {
        const int W = ClientWidth(), H = ClientHeight();
        // These compare the extents of the last measurement with the present client size; an axis
        // where the form fits is not given a scroll target.
        const bool overflowX = mExtentWidth > W;
        const bool overflowY = mExtentHeight > H;
        int16_t x = 0, y = 0, w = 0, h = 0;
        {
            // The block releases this context before any scrolling, since ScrollTo makes one of
            // its own.
            std::unique_ptr<CClientDC> dc;
            if ((rError = MakeClientDC(this, dc)).IsError())
                return rError;
            if ((rError = mImage->GetFieldRect(field, index, dc.get(), x, y, w, h)).IsError())
                return rError;
        }
        if (W <= 0 || H <= 0)
            return rError = zpRaisedError(kErrNoClientArea, kThisFile, __LINE__, false);
        int zoneLeft, zoneTop, zoneRight, zoneBottom;
        // Centring concerns the vertical axis only and takes the full width as its horizontal
        // zone. A field as tall as the window or taller cannot be centred and falls back to the
        // percentages.
        if (centre && H > h) {
            zoneLeft = 0;
            zoneRight = W;
            zoneTop = (H - h) / 2;
            // The extra 1 answers the strict test below. With H = 400 and h = 20 the zone runs
            // from 190 to 211, so a field at exactly 190 ends at 210 and passes.
            zoneBottom = zoneTop + h + 1;
        } else {
            // Each percentage is a border kept free on its side. With W = 600 and 10 percent left
            // and right, the field must lie between 60 and 540.
            zoneLeft = W * leftPercent / 100;
            zoneRight = W - W * rightPercent / 100;
            zoneTop = H * topPercent / 100;
            zoneBottom = H - H * bottomPercent / 100;
        }
        const bool inX = x >= zoneLeft && x + w < zoneRight;
        const bool inY = y >= zoneTop && y + h < zoneBottom;
        if (inX && inY)
            return rError;
        int bars = ktfBarBoth, newX = 0, newY = 0;
        if (overflowX && !inX) {
            bars = ktfBarHorz;
            int low = 0, high = 0, p = GetScrollPos(SB_HORZ);
            GetScrollRange(SB_HORZ, &low, &high);
            // A field past the right end is brought one line inside it, limited by the range. With
            // the bar at 100, x = 560, w = 50, a line of 16 and the zone ending at 540, the target
            // is 186, and the field then ends at 524. A field left of the zone is treated the same
            // way from the other side: x = 20 with the zone starting at 60 gives 44 and puts it at
            // 76.
            newX = x >= zoneLeft ? std::min(high, p + x + w + mLineStepX - zoneRight)
                                 : std::max(low, p + x - mLineStepX - zoneLeft);
        }
        if (overflowY && !inY) {
            // Both bars still selected here means that the horizontal step chose nothing, so only
            // the vertical bar moves. If the horizontal bar was chosen, the two are combined.
            bars = bars == ktfBarBoth ? ktfBarVert : ktfBarBoth;
            int low = 0, high = 0, p = GetScrollPos(SB_VERT);
            GetScrollRange(SB_VERT, &low, &high);
            newY = y >= zoneTop ? std::min(high, p + y + h + mLineStepY - zoneBottom)
                                : std::max(low, p + y - mLineStepY - zoneTop);
        }
        ScrollTo(rError, newX, newY, bars);
        UpdateWindow();
    } catch (CResourceException* e) {
        return GdiFailure(rError, e);
    }
    return rError;
}

// ---------------------------------------------------------------- painting

BOOL ztfTaxFormView::OnEraseBkgnd(CDC*) { return TRUE; }

void ztfTaxFormView::OnPaint()
{
    try {
        // The paint context must be made even if nothing is drawn: it marks the invalid area as
        // done, and without it Windows would keep sending paint messages.
        CPaintDC dc(this);
        const RECT& area = dc.m_ps.rcPaint;
        if (area.right > area.left && area.bottom > area.top) {
            zpError ignored(kNoError);
            // Drawn with refresh off, so the image gets PaintRect for the invalid area only.
            Draw(ignored, &dc, area, false);
        }
    } catch (CResourceException* e) {
        // The exception ends here and does not leave the message handler.
        e->Delete();
    }
}

zpError ztfTaxFormView::Redraw(zpError& rError, CDC* dc)
{
    if (rError.IsError())
        return rError;
    RECT client{0, 0, ClientWidth(), ClientHeight()};
    // An empty client area is a success with nothing drawn.
    if (client.right <= 0 || client.bottom <= 0)
        return rError;
    return Draw(rError, dc, client, true);
}

zpError ztfTaxFormView::PaintField(zpError& rError, uint16_t field, uint16_t index, CDC* dc)
{
    if (rError.IsError())
        return rError;
    if (!mImage)
        return rError = zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
    // Goes straight to the image, past Draw and its memory bitmap, so the field appears directly
    // on the given context.
    return rError = mImage->RedrawField(field, index, dc);
}

zpError ztfTaxFormView::Draw(zpError& rError, CDC* dc, const RECT& rect, bool refresh)
{
    if (rError.IsError())
        return rError;
    if (!mImage || !dc)
        return rError = zpRaisedError(kErrOutOfMemory, kThisFile, __LINE__, false);
    CDC* target = dc;
    RECT paint = rect;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    zafMemoryDC memory;
    bool buffered = false;
    int16_t ox = 0, oy = 0;
    // Without a memory bitmap the form is painted straight onto the window.
    if (mDoubleBuffered && width > 0 && height > 0 && memory.Create(dc, width, height).IsOK()) {
        // From here the image paints into a bitmap just as large as the rectangle, whose corner is
        // at 0, 0. Target and paint must change together.
        target = &memory;
        paint = RECT{0, 0, width, height};
        buffered = true;
    }
    // One loan for every image call of the paint.
    ztfPainterLoan loan(mImage ? mImage->GetTaxPainter() : nullptr, target);
    if (buffered) {
        mImage->GetOrigin(&memory, ox, oy);
        // Moving the origin by the rectangle's corner puts the right part of the form into the
        // bitmap. With an origin of 0, 100 and a rectangle starting at 40, 60 it becomes 40, 160.
        mImage->SetOrigin(int16_t(ox + rect.left), int16_t(oy + rect.top), &memory);
        // A refresh starts from the pixels now in the window, so that whatever RefreshRect leaves
        // alone comes back unchanged when the bitmap is copied out.
        if (refresh)
            memory.CopyFrom(dc, CRect(rect), CRect(paint));
    }
    zpError drawn = refresh ? mImage->RefreshRect(int16_t(paint.left), int16_t(paint.top), int16_t(paint.right),
                                                  int16_t(paint.bottom), target)
                            : mImage->PaintRect(int16_t(paint.left), int16_t(paint.top), int16_t(paint.right),
                                                int16_t(paint.bottom), target);
    if (buffered) {
        // Copying out and restoring the origin happen even if drawing failed. With the shifted
        // origin left in place, the next paint would be displaced.
        memory.CopyTo(dc, CRect(rect), CRect(paint));
        mImage->SetOrigin(ox, oy, &memory);
    }
    return rError = drawn;
}

void ztfTaxFormView::RepaintNow()
{
    // No rectangle and no region means the whole client area.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, kRepaintNow);
}

// ---------------------------------------------------------------- messages

void ztfTaxFormView::OnSize(UINT type, int cx, int cy)
{
    ztfView::OnSize(type, cx, cy);
    zafApplication* app = zafGetApplication();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    // While the main window or the parent is minimised, the sizes say nothing about the layout,
    // and a fit to them would lose the user's zoom.
    if (main && main->m_hWnd && main->IsIconic())
        return;
    if (HWND parent = ::GetParent(m_hWnd); parent && ::IsIconic(parent))
        return;
    if (cx <= 0 || cy <= 0)
        return;
    zpError e(kNoError);
    WithImageDC(e, this, mImage, nullptr, [&](CDC* on) {
        // The changed flag is not needed here, because the bars depend on the client size and are
        // updated in either case.
        if (mFitMode) {
            bool changed = false;
            FitZoom(e, changed, on);
        } else {
            // A later fit keeps the form's present share of the window.
            SIZE view{0, 0};
            GetViewSize(view);
            // An extent of 450 in a view 600 wide stores 75 percent, with any fraction cut off.
            if (view.cx > 0)
                mFitWidth = static_cast<uint16_t>(Truncate16(float(mExtentWidth) / float(view.cx) * 100.0f));
        }
        // If this size message came from a bar being shown or hidden, the call only notes it, and
        // the outer UpdateScrollBars makes the second pass.
        UpdateScrollBars(on);
    });
}

BOOL ztfTaxFormView::OnMouseWheel(UINT flags, short delta, CPoint)
{
    // With Shift or Control held the wheel is reported as not handled, and nothing scrolls.
    if (flags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    // One line for each full 120 of movement: 240 scrolls two lines up, -120 one line down, and 60
    // none. Each line goes through OnScroll, which stops at the ends of the range.
    int lines = std::abs(delta / kWheelDelta);
    for (int i = 0; i < lines; ++i)
        OnScroll(ktfBarVert, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    return TRUE;
}

// The cast through short keeps the position as a signed 16-bit value before OnScroll limits it to
// the range.
void ztfTaxFormView::OnHScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(ktfBarHorz, code, int(short(pos))); }

void ztfTaxFormView::OnVScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(ktfBarVert, code, int(short(pos))); }

// Calls CWnd's handler directly, whose default processing turns the button release into a context
// menu message.
void ztfTaxFormView::OnRButtonUp(UINT flags, CPoint point) { CWnd::OnRButtonUp(flags, point); }

LRESULT ztfTaxFormView::OnFormChanged(WPARAM, LPARAM lParam)
{
    // The message carries the form as a pointer and it is followed here before it is compared with
    // the view's own, so the sender must pass a form that is still alive.
    auto* form = reinterpret_cast<zccForm*>(lParam);
    if (!form)
        return 0;
    zccFormSet* formSet = form->GetFormSet();
    // Only the view of this very form, under the form set template remembered at construction,
    // reacts. The answer is 1 if it redrew itself and 0 if the message was not for it.
    if ((formSet ? formSet->GetFormSetTemplate() : nullptr) != mFormSetTemplate || form != GetForm())
        return 0;
    RefreshView(1, 0, 0, 0);
    return 1;
}
