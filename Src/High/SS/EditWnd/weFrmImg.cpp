// zweFramedImageFieldEditor and its window: layout, painting, keys and mouse.

#include "Src/High/SS/EditWnd/weFrmImg.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afTip.h"

static const char kThisFile[] = "weFrmImg";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

bool Live(CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr; }

std::string WindowText(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return std::string(static_cast<LPCSTR>(text));
}

} // namespace

// ---- zweFramedImageFieldEditor ----

zweFramedImageFieldEditor::~zweFramedImageFieldEditor() = default;

CWnd* zweFramedImageFieldEditor::GetWnd() { return GetFramedWnd(); }

COLORREF zweFramedImageFieldEditor::GetFrameColor() { return ::GetSysColor(COLOR_WINDOWFRAME); }

zpError zweFramedImageFieldEditor::ReadDisplayInfo(zpError& rError)
{
    uint16_t state = 0, justification = 0;
    uint8_t flags = 0;
    uint32_t fieldFlags = 0;
    if (GetFieldDisplayInfo(rError, state, flags, justification, fieldFlags).IsError())
        return rError;
    mStateWord = state;
    mValueFlags = flags;
    mJustification = justification;
    mFieldFlags = fieldFlags;
    return rError;
}

zpError zweFramedImageFieldEditor::Layout(zpError& rError, bool)
{
    if (rError.IsError())
        return rError;
    zweFramedImageFieldWnd* wnd = GetFramedWnd();
    if (!Live(wnd))
        return rError = Coded(4, __LINE__, "no window");
    return wnd->Reposition(rError);
}

zpError zweFramedImageFieldEditor::CheckDisplayChange(zpError& rError, bool& displayChanged, bool& textChanged)
{
    displayChanged = textChanged = false;
    if (rError.IsError())
        return rError;
    zweFramedImageFieldWnd* wnd = GetFramedWnd();
    if (!Live(wnd))
        return rError = Coded(4, __LINE__, "no window");
    uint16_t state = 0, justification = 0;
    uint8_t flags = 0;
    uint32_t fieldFlags = 0;
    if (GetFieldDisplayInfo(rError, state, flags, justification, fieldFlags).IsError())
        return rError;
    zpString text;
    if (GetValueText(rError, text).IsError())
        return rError;
    // The justification follows the field, not the value: it is not compared.
    displayChanged = state != mStateWord || flags != mValueFlags;
    textChanged = WindowText(wnd) != std::string(text.GetText() != nullptr ? text.GetText() : "");
    return rError;
}

zpError zweFramedImageFieldEditor::Refresh(zpError& rError, uint16_t&)
{
    if (rError.IsError())
        return rError;
    zweFramedImageFieldWnd* wnd = GetFramedWnd();
    if (!Live(wnd))
        return rError = Coded(4, __LINE__, "no window");
    bool display = false, text = false;
    if (CheckDisplayChange(rError, display, text).IsError())
        return rError;
    if (display && ReadDisplayInfo(rError).IsError())
        return rError;
    if (text) {
        zpString value;
        if (GetValueText(rError, value).IsError())
            return rError;
        wnd->SetWindowText(value.GetText() != nullptr ? value.GetText() : "");
    }
    if (display || text)
        wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return rError;
}

// ---- zweFramedImageFieldWnd ----

BEGIN_MESSAGE_MAP(zweFramedImageFieldWnd, CWnd)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
ON_MESSAGE(WM_NCPAINT, OnNcPaint)
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_GETDLGCODE()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

zweFramedImageFieldWnd::zweFramedImageFieldWnd(zweFramedImageFieldEditor* editor)
    : mEditor(editor), mBorderWidth(::GetSystemMetrics(SM_CXBORDER)),
      mMargins{3 * mBorderWidth, 3 * mBorderWidth, 3 * mBorderWidth, 3 * mBorderWidth}, mFrame(mMargins)
{
}

zweFramedImageFieldWnd::~zweFramedImageFieldWnd() = default;

zwPainter* zweFramedImageFieldWnd::GetPainter()
{
    zweFormEditor* formEditor = mEditor != nullptr ? mEditor->GetFormEditor() : nullptr;
    zFormWindowImage* image = formEditor != nullptr ? formEditor->GetFormImage() : nullptr;
    return image != nullptr ? dynamic_cast<zwPainter*>(image->GetPainter()) : nullptr;
}

zpError zweFramedImageFieldWnd::Reposition(zpError& rError)
{
    if (rError.IsError() || mEditor == nullptr)
        return rError;
    RECT field{};
    mEditor->GetFieldRect(field);
    RECT framed{field.left - mMargins.left, field.top - mMargins.top, field.right + mMargins.right,
                field.bottom + mMargins.bottom};
    KeepOffPrintedTexts(field, framed);
    // The field keeps its whole rectangle; a side pulled in gets a thinner frame.
    mFrame = RECT{field.left - framed.left, field.top - framed.top, framed.right - field.right,
                  framed.bottom - field.bottom};
    MoveWindow(framed.left, framed.top, framed.right - framed.left, framed.bottom - framed.top, TRUE);
    return rError;
}

void zweFramedImageFieldWnd::KeepOffPrintedTexts(const RECT& field, RECT& framed)
{
    // The frame lies in the margins around the field; where printed text (a
    // neighbour's caption under a tightly drawn box) lies in them, that side
    // of the frame stops short of it.
    zweFormEditor* formEditor = mEditor != nullptr ? mEditor->GetFormEditor() : nullptr;
    zFormWindowImage* image = formEditor != nullptr ? formEditor->GetFormImage() : nullptr;
    std::vector<zFormWindowImage::Box> texts;
    zpError found(kNoError);
    if (image == nullptr ||
        image->GetTextBoxesIn(found, {framed.left, framed.top, framed.right, framed.bottom}, texts).IsError())
        return;
    for (const auto& text : texts) {
        if (text.top >= field.bottom)
            framed.bottom = std::max(field.bottom, std::min(framed.bottom, text.top));
        else if (text.bottom <= field.top)
            framed.top = std::min(field.top, std::max(framed.top, text.bottom));
        else if (text.left >= field.right)
            framed.right = std::max(field.right, std::min(framed.right, text.left));
        else if (text.right <= field.left)
            framed.left = std::min(field.left, std::max(framed.left, text.right));
    }
}

void zweFramedImageFieldWnd::OnPaint()
{
    CPaintDC dc(this);
    if (mEditor == nullptr)
        return;
    RECT client{};
    GetClientRect(&client);
    RECT inner{client.left + mFrame.left, client.top + mFrame.top, client.right - mFrame.right,
               client.bottom - mFrame.bottom};
    zwPainter* painter = GetPainter();
    if (painter == nullptr)
        return;
    // The frame first, in the margins round the field (as wide as the margin
    // on each side): the text stays inside, and the painter's own drawing may
    // leave the context's pen and brush changed.
    if (HBRUSH frame = ::CreateSolidBrush(mEditor->GetFrameColor())) {
        const RECT sides[4]{{client.left, client.top, client.right, inner.top},
                            {client.left, inner.bottom, client.right, client.bottom},
                            {client.left, inner.top, inner.left, inner.bottom},
                            {inner.right, inner.top, client.right, inner.bottom}};
        for (const RECT& side : sides)
            if (side.left < side.right && side.top < side.bottom)
                ::FillRect(dc.GetSafeHdc(), &side, frame);
        ::DeleteObject(frame);
    }
    try {
        CDC* previous = painter->GetDC();
        int16_t originX = 0, originY = 0;
        painter->GetOrigin(originX, originY);
        painter->AttachDC(&dc);
        zpError ignored(0);
        // The window's own coordinates, whatever the view has scrolled to.
        painter->SetOrigin(ignored, 0, 0);
        zTextStyleIndex style;
        mEditor->ApplyFieldTextStyle(style);
        ::FillRect(dc.GetSafeHdc(), &inner, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        const std::string text = WindowText(this);
        ignored = zpError(0);
        {
            zwBoxEraseScope unerased(painter, false);
            painter->DrawText(ignored, static_cast<int16_t>(inner.left), static_cast<int16_t>(inner.top),
                              static_cast<int16_t>(inner.right - inner.left),
                              static_cast<int16_t>(inner.bottom - inner.top), 0, 0, style, 0, 0,
                              mEditor->GetStateWord(), static_cast<int8_t>(mEditor->GetValueFlags()), 0,
                              mEditor->GetJustification(), text.c_str(), 1);
        }
        ignored = zpError(0);
        painter->SetOrigin(ignored, originX, originY);
        painter->AttachDC(previous);
    } catch (CResourceException* e) {
        e->Delete();
        return;
    }
}

void zweFramedImageFieldWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd* parent = GetParent();
    if (parent != nullptr &&
        parent->SendMessage(ZWM_FIELDKEY, key, MAKELONG(static_cast<WORD>(repeat), static_cast<WORD>(flags))) != 0)
        return;
    Default();
}

void zweFramedImageFieldWnd::OnLButtonDown(UINT, CPoint) { SetCapture(); }

void zweFramedImageFieldWnd::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void zweFramedImageFieldWnd::OnLButtonDblClk(UINT, CPoint) { zweFieldWndDoubleClick(*this, mEditor); }

void zweFramedImageFieldWnd::OnRButtonDown(UINT, CPoint point) { zweFieldWndContextMenu(*this, mEditor, point); }

UINT zweFramedImageFieldWnd::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS; }

void zweFramedImageFieldWnd::OnEditCopy()
{
    zpError err(0);
    const std::string text = WindowText(this);
    CopyTextToClipboard(zpString(err, text.c_str()));
}

void zweFramedImageFieldWnd::OnSetFocus(CWnd*)
{
    Default();
    if (mEditor == nullptr || gShowFieldTips == 0 || !(mEditor->GetValueFlags() & 0x80))
        return;
    uint16_t field = 0, row = 0;
    mEditor->GetFieldAddress(field, row);
    zpError error(0);
    zpString errors;
    zweFieldServices::GetErrorList()->GetFieldErrors(error, mEditor->GetForm(), field, row, errors);
    if (error.IsOK() && !errors.IsEmpty())
        ShowFieldTip(0, errors.GetText());
}

void zweFramedImageFieldWnd::OnKillFocus(CWnd*)
{
    zafNotifyHostWindow(this, static_cast<uint16_t>(kafAllTips));
    Default();
}

void zweFramedImageFieldWnd::ShowFieldTip(uint16_t stringId, const char* text)
{
    zweEnsureWindowResources();
    zpString* own = nullptr;
    if (text != nullptr) {
        zpError err(0);
        own = new (std::nothrow) zpString(err, text);
        if (own == nullptr)
            return;
    }
    zafPopupTip::RegisterTip(this, own != nullptr ? 0xFFFF : stringId, nullptr, kweFieldTipId, 5, own, 15000);
    zafPostNotifyHostWindow(this, kweFieldTipId);
}

// ---- zweFramedImageIconButton ----

zweFramedImageIconButton::~zweFramedImageIconButton() = default;

void zweFramedImageIconButton::DrawItem(LPDRAWITEMSTRUCT item) { DrawOutlinedItem(item); }
