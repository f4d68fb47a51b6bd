// The whole of zafWrappedTextListBox: word-wrapped items measured and drawn.

#include "Src/Win/Af/AppFrame/afWrapList.h"

#include <cstdio>
#include <cstring>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

COLORREF Colour(int index) { return zafSysInfo::GetColor(index); }

// A context of the list's client area with its font selected, for the scope.
class ListContext {
public:
    explicit ListContext(CWnd* list) : mDc(list)
    {
        // Null means the list uses the system font; the context then keeps its own font and there
        // is nothing to restore.
        mFont = reinterpret_cast<HFONT>(list->SendMessage(WM_GETFONT));
        if (mFont)
            mOld = ::SelectObject(mDc.m_hDC, mFont);
    }
    // The old font goes back before mDc, destroyed after this body, releases the context.
    ~ListContext()
    {
        if (mOld)
            ::SelectObject(mDc.m_hDC, mOld);
    }
    CDC* Get() { return &mDc; }

private:
    CClientDC mDc;
    HFONT mFont = nullptr;
    HGDIOBJ mOld = nullptr;
};

} // namespace

BEGIN_MESSAGE_MAP(zafWrappedTextListBox, zafListBox)
    ON_WM_PAINT()
END_MESSAGE_MAP()

zafWrappedTextListBox::zafWrappedTextListBox(uint32_t menuId, uint32_t shading, CWnd* owner, BOOL bullets)
    : zafListBox(menuId, owner), mShading(shading), mBulletMode(bullets ? kBulletUndecided : kBulletNone)
{
}

zafWrappedTextListBox::~zafWrappedTextListBox() = default;

// Either sign is enough: a context that is printing, or a device that is a raster printer. Null
// counts as no printer.
bool zafWrappedTextListBox::IsPrinter(CDC* context) const
{
    return context && (context->IsPrinting() || context->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER);
}

void zafWrappedTextListBox::MeasureBullet(uint16_t bitmapId)
{
    if (mBulletMode == kBulletBitmaps) {
        CBitmap bitmap;
        BITMAP info{};
        if (bitmapId && bitmap.LoadBitmap(bitmapId) && bitmap.GetBitmap(&info)) {
            // The margins are added on both sides: a bitmap 16 wide with a margin of 3 takes 22.
            // PaintItem subtracts them again to get the picture's size.
            mBulletWidth = info.bmWidth + 2 * mMarginX;
            mBulletHeight = info.bmHeight + 2 * mMarginY;
        } else {
            mBulletWidth = mBulletHeight = 0;
        }
        return;
    }
    // Without bullets, or before the mode is decided, the size stays as it is.
    if (mBulletMode != kBulletNumbers)
        return;
    CSize extent(0, 0);
    // Numbers are measured by the sample text, on the measuring context if one is set and
    // otherwise in the list's own font. With neither context nor window the size is 0.
    if (mMeasure) {
        extent = mMeasure->GetTextExtent(mSample, static_cast<int>(std::strlen(mSample)));
    } else if (m_hWnd) {
        ListContext dc(this);
        extent = dc.Get()->GetTextExtent(mSample, static_cast<int>(std::strlen(mSample)));
    }
    mBulletWidth = mMarginX < 0 ? 0 : extent.cx;
    mBulletHeight = mMarginY < 0 ? 0 : extent.cy;
}

// The first item settles the mode for the whole list: with a bitmap id all rows are bitmap rows,
// without one they are numbered. A list made without bullets never gets past the test.
void zafWrappedTextListBox::DecideMode(uint16_t bitmapId)
{
    if (mBulletMode != kBulletUndecided)
        return;
    if (bitmapId) {
        mBulletMode = kBulletBitmaps;
    } else {
        mBulletMode = kBulletNumbers;
        mMeasure = nullptr;
    }
    MeasureBullet(bitmapId);
}

int zafWrappedTextListBox::AddItem(const char* text, uint16_t bitmapId) { return InsertItem(-2, text, bitmapId); }

// Index -2 adds through AddString, which follows the list's sorting; other values go to
// InsertString, where -1 appends.
int zafWrappedTextListBox::InsertItem(int index, const char* text, uint16_t bitmapId)
{
    // Comes before the insertion, because adding a row can make the list ask for its height at
    // once, and that depends on the bullet's size.
    DecideMode(bitmapId);
    int at = index == -2 ? AddString(text ? text : "") : InsertString(index, text ? text : "");
    // A negative result is an error from the list box. The bitmap id is kept as item data, where
    // the painting code finds it.
    if (at >= 0)
        SetItemData(at, bitmapId);
    return at;
}

// The bullet is measured again at once, as its size is in the units of the context. The previous
// context is returned so the caller can put it back.
CDC* zafWrappedTextListBox::SetMeasureContext(CDC* context, uint16_t bitmapId)
{
    CDC* previous = mMeasure;
    mMeasure = context;
    MeasureBullet(bitmapId);
    return previous;
}

// Each row counts as its height plus 1. With three rows of 20 and an offset of 30, the sums are 21
// and 42, so the answer is row 1. An offset past the end gives the last row.
int zafWrappedTextListBox::ItemAtOffset(int first, int count, int offset) const
{
    if (first >= count - 1)
        return first;
    int sum = 0, index = first;
    for (; index < count - 1; ++index) {
        sum += GetItemHeight(index) + 1;
        if (sum >= offset)
            break;
    }
    return index;
}

// The text's width must match the area PaintItem draws in: a width of 200 with margins of 3 and a
// bullet of 22 leaves 172. A bad index or a null context gives 0.
int zafWrappedTextListBox::MeasureItemHeight(CDC* context, int width, int index)
{
    if (!context || index < 0 || index >= GetCount())
        return 0;
    CString text;
    GetText(index, text);
    // The extra characters lengthen only the measured text, so a row can come out taller than its
    // text needs but not shorter.
    if (mBulletMode != kBulletBitmaps)
        text += mSample;
    CRect rect(0, 0, width - 2 * mMarginX - mBulletWidth, 0);
    // DT_CALCRECT draws nothing; it only sets the rectangle to the wrapped text's height.
    context->DrawText(text, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int height = rect.Height() + 2 * mMarginY;
    // A short text still gets a row high enough for its bullet.
    return height > mBulletHeight ? height : mBulletHeight;
}

void zafWrappedTextListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    // Kept for PaintItem, which uses it to recognise a row as wide as the client area.
    mClientWidth = client.right - client.left;
    const int width = mClientWidth - ::GetSystemMetrics(SM_CXVSCROLL);
    if (width <= 0) {
        item->itemHeight = 0;
        return;
    }
    ListContext dc(this);
    item->itemHeight = static_cast<UINT>(MeasureItemHeight(dc.Get(), width, static_cast<int>(item->itemID)));
}

void zafWrappedTextListBox::PaintItem(CDC* context, const RECT& rect, int index, UINT state)
{
    if (!context || index < 0 || index >= GetCount())
        return;
    const bool printer = IsPrinter(context);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A selected screen row is drawn off screen and shown inverted.
    zafMemoryDC surface;
    CDC* dc = context;
    CRect r(rect);
    // Printed rows ignore the selection. If the surface cannot be made, the row is drawn directly
    // and not inverted.
    if (!printer && (state & ODS_SELECTED) && w > 0 && h > 0 && surface.Create(context, w, h).IsOK()) {
        dc = &surface;
        r = CRect(0, 0, w, h);
    }
    // Indexes start at 0, so the second, fourth and sixth rows are shaded.
    const bool shaded = mShading && (index % 2) == 1;
    dc->FillSolidRect(&r, Colour(shaded ? COLOR_BTNFACE : COLOR_WINDOW));
    const COLORREF oldText = dc->SetTextColor(Colour(shaded ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = nullptr;
    // A fresh surface does not carry the list's font, so it is selected here. On a printer the
    // caller's font stays.
    if (!printer && m_hWnd)
        if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
            oldFont = ::SelectObject(dc->m_hDC, font);
    if (mBulletMode == kBulletBitmaps) {
        CBitmap bitmap;
        const auto id = static_cast<uint16_t>(GetItemData(index));
        if (id && bitmap.LoadBitmap(id)) {
            CDC picture;
            if (picture.CreateCompatibleDC(dc)) {
                CBitmap* old = picture.SelectObject(&bitmap);
                dc->BitBlt(r.left + mMarginX, r.top + mMarginY, mBulletWidth - 2 * mMarginX,
                           mBulletHeight - 2 * mMarginY, &picture, 0, 0, SRCCOPY);
                // The bitmap must be out of the context before either is destroyed.
                picture.SelectObject(old);
            }
        }
    } else if (mBulletMode == kBulletNumbers && mNumbering) {
        char number[24];
        std::snprintf(number, sizeof number, "%d. ", index + 1);
        // Cuts the number to the sample's length, the width the bullet was measured for. With a
        // four-character sample, "10. " stays whole and "100. " becomes "100.".
        number[std::strlen(mSample)] = '\0';
        CRect bullet(r.left, r.top + mMarginY, r.left + mBulletWidth, r.bottom);
        dc->DrawText(number, static_cast<int>(std::strlen(number)), &bullet, DT_RIGHT | DT_NOPREFIX);
    }
    CString text;
    GetText(index, text);
    CRect area(r.left + mBulletWidth + mMarginX, r.top + mMarginY, r.right - mMarginX, r.bottom);
    // Leaves out the scroll bar's width as MeasureItem did, so the lines break in the same places.
    // Rectangles of another width keep their full area.
    if (w == mClientWidth)
        area.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    dc->DrawText(text, &area, DT_WORDBREAK | DT_NOPREFIX);
    if (state & ODS_FOCUS)
        dc->DrawFocusRect(&r);
    // The context may belong to the caller, so font, mode and colour are put back.
    if (oldFont)
        ::SelectObject(dc->m_hDC, oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    if (dc == &surface) {
        // Inverted only now, when background, bullet, text and focus frame are all drawn, then
        // copied to the screen in one step.
        dc->InvertRect(&r);
        surface.CopyTo(context, CRect(rect), r);
    }
}

void zafWrappedTextListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item)
        return;
    // The bitmap's size is taken from the first row drawn if none is known yet.
    if (mBulletMode == kBulletBitmaps && !HasBulletSize())
        MeasureBullet(static_cast<uint16_t>(item->itemData));
    CDC* dc = CDC::FromHandle(item->hDC);
    // For an empty list the item id is -1, which PaintItem turns away.
    PaintItem(dc, item->rcItem, static_cast<int>(item->itemID), item->itemState);
}

void zafWrappedTextListBox::OnPaint()
{
    if (!mMeasure) {
        Default();
        return;
    }
    // A print is measuring on its printer: paint with the screen's bullet.
    CDC* printer = mMeasure;
    // With the context cleared, MeasureBullet uses the list's window. Default then has the rows
    // drawn with a bullet in screen units.
    mMeasure = nullptr;
    MeasureBullet(static_cast<uint16_t>(GetCount() > 0 ? GetItemData(0) : 0));
    Default();
    mMeasure = printer;
    // The printer must be back in place first, so that the print goes on with a bullet in its own
    // units. The first item's bitmap stands for the whole list, and an empty list passes 0.
    MeasureBullet(static_cast<uint16_t>(GetCount() > 0 ? GetItemData(0) : 0));
}
