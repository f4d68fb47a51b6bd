// The class library's device-context and GDI object classes.
#include "Platform/Mfc/AfxGdi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Mfc/AfxWin.h"

namespace {

// Temporary wrappers of handles that no object owns; they never delete the handle.
template <class T, class H> T* Temporary(H handle)
{
    if (!handle)
        return nullptr;
    // Allocated with new and left alive on purpose: destroying the map at exit would run
    // ~CGdiObject on each wrapper, and that calls DeleteObject on handles these wrappers don't
    // own.
    static auto* map = new std::map<H, std::unique_ptr<T>>;
    auto& slot = (*map)[handle];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->m_hObject = handle;
    }
    return slot.get();
}

// Constructors have no return value, so the creating constructors pass the BOOL of their Create
// method through here and turn FALSE into a resource exception.
void CheckCreated(BOOL ok)
{
    if (!ok)
        AfxThrowResourceException();
}

} // namespace

// ---- CGdiObject ----

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CGdiObject::~CGdiObject() { DeleteObject(); }

// Takes ownership: from here on the destructor deletes the handle. It refuses null, so a failed
// GDI create call passed straight in comes out as FALSE. It also refuses when a handle is already
// held, so an object must be emptied with DeleteObject or Detach before any Create method is used
// on it again.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

// Hands ownership to the caller. The object is empty afterwards and may be attached again; its
// destructor then has nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// Detaches before deleting, so the member is already null when GDI gets the handle. A second call,
// or the destructor after an explicit call, finds null and returns FALSE without deleting twice.
// The object is empty afterwards even if GDI reports failure.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// Asks GDI for the handle's type and picks the matching class, so the result can be cast to that
// class. Types without a case, such as extended pens, get a plain CGdiObject wrapper. A null
// handle has no type, reaches the default too and comes back as null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    switch (::GetObjectType(object)) {
    case OBJ_PEN: return CPen::FromHandle(static_cast<HPEN>(object));
    case OBJ_BRUSH: return CBrush::FromHandle(static_cast<HBRUSH>(object));
    case OBJ_FONT: return CFont::FromHandle(static_cast<HFONT>(object));
    case OBJ_BITMAP: return CBitmap::FromHandle(static_cast<HBITMAP>(object));
    case OBJ_PAL: return CPalette::FromHandle(static_cast<HPALETTE>(object));
    case OBJ_REGION: return CRgn::FromHandle(static_cast<HRGN>(object));
    default: return Temporary<CGdiObject>(object);
    }
}

// Temporary objects must not delete what they wrap: detach them at exit instead of
// letting the destructor run (they live in never-freed maps).

// ---- CPen ----

CPen::CPen(int style, int width, COLORREF color) { CheckCreated(CreatePen(style, width, color)); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
// Like the other GetLog methods, returns the byte count from GetObject, with 0 meaning failure,
// not a BOOL.
int CPen::GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
CPen* CPen::FromHandle(HPEN pen) { return Temporary<CPen>(static_cast<HGDIOBJ>(pen)); }

// ---- CBrush ----

CBrush::CBrush(COLORREF color) { CheckCreated(CreateSolidBrush(color)); }
CBrush::CBrush(int hatch, COLORREF color) { CheckCreated(CreateHatchBrush(hatch, color)); }
CBrush::CBrush(CBitmap* bitmap) { CheckCreated(CreatePatternBrush(bitmap)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
// The null check comes first because the bitmap's handle is read here; FALSE then makes the
// constructor taking a bitmap throw.
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
// Makes a new solid brush from the colour as it is now, so this object owns a brush it may delete.
// A later change of the system colour doesn't alter the brush.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
int CBrush::GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return Temporary<CBrush>(static_cast<HGDIOBJ>(brush)); }

// ---- CFont ----

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR face)
{
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

// pointSize is in tenths of a point, so 12 points is passed as 120. It travels in lfHeight only as
// far as CreatePointFontIndirect, which converts it. A null face leaves the name empty.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc)
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the last
    // byte stays zero and a long name is cut but still terminated.
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// Reads lfHeight as tenths of a point and creates the font with a logical height for the given
// context, or for the screen when there is no context or it has no attribute handle. The font fits
// the mapping mode in force during this call; changing the mode later doesn't rescale it.
BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc)
{
    if (!font)
        return FALSE;
    // The height is in tenths of a point: turn it into logical units of the context.
    HDC h = dc && dc->m_hAttribDC ? dc->m_hAttribDC : ::GetDC(nullptr);
    // Works on a copy, since the caller's structure is const and must keep its height in tenths of
    // a point.
    LOGFONTA lf = *font;
    // A point is 1/72 inch, so tenths of a point divide by 720. At 96 pixels per inch a height of
    // 120 gives 96 * 120 / 720 = 16 device pixels.
    POINT pt{0, static_cast<LONG>(std::lround(::GetDeviceCaps(h, LOGPIXELSY) * lf.lfHeight / 720.0))};
    // The origin is converted as well, so that subtracting it cancels any window or viewport
    // offset. With a window origin of y = 100 in MM_TEXT, 16 becomes 116 and 0 becomes 100, and
    // the difference is still 16.
    POINT org{0, 0};
    ::DPtoLP(h, &pt, 1);
    ::DPtoLP(h, &org, 1);
    // A negative lfHeight asks for character height rather than cell height, which is what a point
    // size means. The absolute value is taken first because in mapping modes whose y axis points
    // up the difference is already negative.
    lf.lfHeight = -std::abs(static_cast<int>(pt.y - org.y));
    // Only the screen context borrowed above is released; the caller's context stays untouched.
    // The test must mirror the one that chose h.
    if (!(dc && dc->m_hAttribDC))
        ::ReleaseDC(nullptr, h);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
CFont* CFont::FromHandle(HFONT font) { return Temporary<CFont>(static_cast<HGDIOBJ>(font)); }

// ---- CBitmap ----

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }
// Wraps the numeric id as a resource name and goes through the overload above, so both forms load
// from the module given by AfxGetResourceHandle.
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
// The format follows what the context currently holds. A new memory context holds a monochrome
// bitmap, so passing one gives a monochrome result; pass the window or screen context to get a
// colour bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}
DWORD CBitmap::GetBitmapBits(DWORD bytes, LPVOID bits) const
{
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(bytes), bits));
}
DWORD CBitmap::SetBitmapBits(DWORD bytes, const void* bits)
{
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), bytes, bits));
}
// Returns the dimensions stored with the bitmap by SetBitmapDimensionEx, not its width and height
// in pixels. They stay 0, 0 if none were set or the call fails.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return Temporary<CBitmap>(static_cast<HGDIOBJ>(bitmap)); }

// ---- CPalette ----

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
// For a palette GetObject writes a single WORD, the number of entries. A failed call returns 0
// bytes and is reported as 0 entries.
int CPalette::GetEntryCount() const
{
    WORD n = 0;
    return GetObject(sizeof n, &n) ? n : 0;
}
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries)
{
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF color) const
{
    return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), color);
}
CPalette* CPalette::FromHandle(HPALETTE palette) { return Temporary<CPalette>(static_cast<HGDIOBJ>(palette)); }

// ---- CRgn ----

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}
// Changes the region already held instead of creating one, so a Create method must have succeeded
// first.
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
void CRgn::SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
// Stores the result in this object's region, which must already exist, for instance as an empty
// rectangle from CreateRectRgn(0, 0, 0, 0). The result is the region's kind (NULLREGION,
// SIMPLEREGION or COMPLEXREGION), or ERROR on failure, so NULLREGION means an empty result and not
// an error.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
// RGN_COPY uses just the first source, so the second can be null. The destination must exist here
// too.
int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
BOOL CRgn::EqualRgn(const CRgn* other) const
{
    return other ? ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject)) : FALSE;
}
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), rect); }
CRgn* CRgn::FromHandle(HRGN region) { return Temporary<CRgn>(static_cast<HGDIOBJ>(region)); }

// ---- CDC ----

CDC::~CDC()
{
    // An object that made its context deletes it; an attached one lets it go.
    if (m_hDC && m_owned)
        ::DeleteDC(m_hDC);
}

// Keeps one wrapper per context handle, in a map that is never freed, so these wrappers are not
// destroyed at exit. Null gives null.
CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    static auto* map = new std::map<HDC, std::unique_ptr<CDC>>;
    auto& slot = (*map)[dc];
    if (!slot)
        slot = std::make_unique<CDC>(dc);
    return slot.get();
}

// Points the output handle and the attribute handle at the same context. It refuses null and
// refuses to replace a context already held, so the create methods below return FALSE when GDI
// fails.
BOOL CDC::Attach(HDC dc)
{
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    // A caller that attaches a context it merely borrowed must call Detach before this object goes
    // away, or the destructor deletes the context.
    m_owned = true; // as in the class library, an attached context is deleted with the object
    return TRUE;
}

// Clears both handles and the ownership flag together, so the destructor does nothing and a new
// Attach is accepted. The window contexts below depend on this in their destructors.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData)
{
    return Attach(::CreateDCA(driver, device, port, static_cast<const DEVMODEA*>(initData)));
}

BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData)
{
    return Attach(::CreateICA(driver, device, port, static_cast<const DEVMODEA*>(initData)));
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

// Deletes the context whether or not the object is marked as its owner. Detaching first keeps the
// destructor from deleting it again.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::ResetDC(const DEVMODEA* devMode) { return ::ResetDCA(m_hAttribDC, devMode) != nullptr; }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes a number returned by SaveDC, or a negative value relative to the current state: -1
// restores the most recent save. Both calls act on the output context alone.
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// The typed overloads return a temporary wrapper of the previous handle, not the object the
// program first selected. Keep it to select the old object back, but don't delete through it. A
// null argument selects nothing and returns null.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(SelectObject(pen ? pen->m_hObject : nullptr))); }
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(SelectObject(font ? font->m_hObject : nullptr))); }
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap ? bitmap->m_hObject : nullptr)));
}
// Regions go to the clipping call, so the result is a region kind and not a previous object, and
// null removes the clipping instead of being ignored.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(SelectObject(object ? object->m_hObject : nullptr));
}

// The other overloads for pens, brushes, fonts and bitmaps end up here. With separate handles the
// object goes into both contexts, so that measuring and drawing use the same font, and the old
// object returned is the attribute context's, because that call comes last. With one shared handle
// only the second call runs.
HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    HGDIOBJ old = nullptr;
    if (m_hDC && m_hDC != m_hAttribDC)
        old = ::SelectObject(m_hDC, object);
    if (m_hAttribDC)
        old = ::SelectObject(m_hAttribDC, object);
    return old;
}

CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(SelectObject(::GetStockObject(index))); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr, forceBackground));
}

// Maps the palette chosen by SelectPalette to the system palette, so it belongs after that call.
// The result is the number of entries remapped.
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const
{
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

// Attribute setters go to both contexts when they differ, the answer from the attribute one.
#define FV_BOTH(call)                                                                                               \
    do {                                                                                                            \
        if (m_hDC && m_hDC != m_hAttribDC)                                                                          \
            (void)::call;                                                                                           \
    } while (0)

COLORREF CDC::SetBkColor(COLORREF color)
{
    // The handles must differ for this extra call. If the colour were set twice on one context,
    // the second call would return the new colour as the previous one, and a caller restoring it
    // later would restore the wrong value. The setters below follow the same pattern for the same
    // reason.
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetBkColor(m_hDC, color);
    return ::SetBkColor(m_hAttribDC ? m_hAttribDC : m_hDC, color);
}

int CDC::SetBkMode(int mode)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetBkMode(m_hDC, mode);
    return ::SetBkMode(m_hAttribDC ? m_hAttribDC : m_hDC, mode);
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetTextColor(m_hDC, color);
    return ::SetTextColor(m_hAttribDC ? m_hAttribDC : m_hDC, color);
}

int CDC::SetROP2(int mode)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetROP2(m_hDC, mode);
    return ::SetROP2(m_hAttribDC ? m_hAttribDC : m_hDC, mode);
}

int CDC::SetStretchBltMode(int mode)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetStretchBltMode(m_hDC, mode);
    return ::SetStretchBltMode(m_hAttribDC ? m_hAttribDC : m_hDC, mode);
}

UINT CDC::SetTextAlign(UINT align)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetTextAlign(m_hDC, align);
    return ::SetTextAlign(m_hAttribDC ? m_hAttribDC : m_hDC, align);
}

// Text is drawn through the output context but GetTextExtent measures on the attribute context, so
// the extra spacing has to reach both or the measured widths would not match the drawn ones.
int CDC::SetTextJustification(int extra, int breaks)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetTextJustification(m_hDC, extra, breaks);
    return ::SetTextJustification(m_hAttribDC ? m_hAttribDC : m_hDC, extra, breaks);
}

int CDC::SetTextCharacterExtra(int extra)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetTextCharacterExtra(m_hDC, extra);
    return ::SetTextCharacterExtra(m_hAttribDC ? m_hAttribDC : m_hDC, extra);
}
#undef FV_BOTH

// Set on the output context alone, since brushes only matter where something is painted.
CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

// Set the mode before the window and viewport extents: GDI ignores extents unless the mode is
// MM_ISOTROPIC or MM_ANISOTROPIC.
int CDC::SetMapMode(int mode)
{
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetMapMode(m_hDC, mode);
    return ::SetMapMode(m_hAttribDC ? m_hAttribDC : m_hDC, mode);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}

// Both calls write the old origin into p; the attribute context runs last, so its answer wins when
// the handles differ. With no context at all the result is 0, 0. The other origin and extent
// setters work the same way.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetViewportOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    return CPoint(p);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT p{0, 0};
    // An offset adds to the current origin, so it must run once per context. If a shared handle
    // passed this test, an offset of 10 would move the origin by 20.
    if (m_hDC && m_hDC != m_hAttribDC)
        ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
    if (m_hAttribDC)
        ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &p);
    return CPoint(p);
}

CSize CDC::GetViewportExt() const
{
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC)
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    return CSize(s);
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetWindowOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::SetWindowOrgEx(m_hAttribDC, x, y, &p);
    return CPoint(p);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT p{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::OffsetWindowOrgEx(m_hDC, dx, dy, &p);
    if (m_hAttribDC)
        ::OffsetWindowOrgEx(m_hAttribDC, dx, dy, &p);
    return CPoint(p);
}

CSize CDC::GetWindowExt() const
{
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s);
}

// In MM_ISOTROPIC set the window extent before the viewport extent, because GDI adjusts the
// viewport to keep both axes at the same scale.
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC)
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    return CSize(s);
}

int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
// GDI clips with a copy of the region, so the CRgn may be changed or deleted afterwards without
// affecting the clipping. Null removes the clip region. Clipping is kept on the output context
// only.
int CDC::SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
// Combines the region with the current clipping by mode. A null region is valid only with
// RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* region, int mode)
{
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr, mode);
}
int CDC::IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
int CDC::ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
int CDC::OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return CPoint(p);
}

// Moves the position in both contexts, since LineTo draws from the output one and
// GetCurrentPosition reads the attribute one.
CPoint CDC::MoveTo(int x, int y)
{
    POINT p{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC)
        ::MoveToEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::MoveToEx(m_hAttribDC, x, y, &p);
    return CPoint(p);
}

BOOL CDC::LineTo(int x, int y)
{
    // The attribute context isn't drawn on, but its position has to follow the line's end; without
    // this GetCurrentPosition would still report the point before the line.
    if (m_hAttribDC && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

// Polyline neither uses nor moves the current position, unlike LineTo.
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygons)
{
    return ::PolyPolygon(m_hDC, points, counts, polygons);
}
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ::Arc(m_hDC, l, t, r, b, xs, ys, xe, ye); }
BOOL CDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ::Pie(m_hDC, l, t, r, b, xs, ys, xe, ye); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
// Drawn by XOR, so a second call with the same rectangle erases the first. Callers must pair the
// calls with identical coordinates.
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // As in the class library: the background colour paints an opaque empty text.
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color)
{
    // RECT holds edges, not sizes, so width and height become right and bottom. Negative sizes
    // give reversed edges, which Draw3dRect makes use of. The background colour set by the fill
    // stays set on the output context afterwards.
    RECT r{x, y, x + width, y + height};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// Draws a frame one pixel thick from four fills, inside the given rectangle. For x = 10, y = 20,
// width = 100 and height = 50 the top strip covers columns 10 to 108 and the left strip rows 20 to
// 68, each one pixel short of the far corner.
void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    // A width of -1 reaches back from the outer edge: with the numbers above the rectangle runs
    // from 110 to 109, meaning column 109. The bottom strip does the same for row 69. These two
    // run full length, so the top right and bottom left corners take the bottomRight colour. Both
    // rely on the fill accepting reversed edges.
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return region && brush ? ::FillRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject))
                           : FALSE;
}
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    return region && brush ? ::FrameRgn(m_hDC, static_cast<HRGN>(region->m_hObject),
                                        static_cast<HBRUSH>(brush->m_hObject), width, height)
                           : FALSE;
}
BOOL CDC::PaintRgn(CRgn* region) { return region ? ::PaintRgn(m_hDC, static_cast<HRGN>(region->m_hObject)) : FALSE; }
BOOL CDC::InvertRgn(CRgn* region) { return region ? ::InvertRgn(m_hDC, static_cast<HRGN>(region->m_hObject)) : FALSE; }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

// src may be null for raster operations that need no source, such as PATCOPY or BLACKNESS. The
// pixels are read from the source's output context.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}

// rop4 packs two raster operations: the foreground one applies where the mask has 1 bits, the
// background one where it has 0 bits. The mask must be monochrome.
BOOL CDC::MaskBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, CBitmap& mask, int xm, int ym, DWORD rop4)
{
    return ::MaskBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, static_cast<HBITMAP>(mask.m_hObject), xm,
                     ym, rop4);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, LPINT dx)
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, length, dx);
}

int CDC::DrawText(LPCSTR text, int length, LPRECT rect, UINT format) { return ::DrawTextA(m_hDC, text, length, rect, format); }

// Measures with the font of the attribute context; GetOutputTextExtent does so with the output
// context. They can differ only when the two handles differ. A failed call leaves 0, 0.
CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, text, length, &s);
    return CSize(s);
}

CSize CDC::GetOutputTextExtent(LPCSTR text, int length) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &s);
    return CSize(s);
}

CSize CDC::GetTabbedTextExtent(LPCSTR text, int length, int tabs, LPINT stops) const
{
    // The size comes packed in one DWORD, width in the low word and height in the high word:
    // 0x00100050 is 80 wide and 16 high. Each part is therefore limited to 16 bits.
    DWORD v = ::GetTabbedTextExtentA(m_hAttribDC, text, length, tabs, stops);
    return CSize(LOWORD(v), HIWORD(v));
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int length, int tabs, LPINT stops, int origin)
{
    LONG v = ::TabbedTextOutA(m_hDC, x, y, text, length, tabs, stops, origin);
    return CSize(LOWORD(static_cast<DWORD>(v)), HIWORD(static_cast<DWORD>(v)));
}

BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hAttribDC, metrics); }
BOOL CDC::GetOutputTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
int CDC::GetTextFace(int size, LPSTR face) const { return ::GetTextFaceA(m_hDC, size, face); }

// The zeroed buffer holds the longest face name GDI allows for a LOGFONT, so if the call writes
// nothing, face becomes an empty string.
int CDC::GetTextFace(CString& face) const
{
    char buf[LF_FACESIZE] = {};
    int n = ::GetTextFaceA(m_hDC, sizeof buf, buf);
    face = CString(buf);
    return n;
}

// widths needs room for last - first + 1 values, both ends included: 'A' to 'Z' takes 26.
BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const { return ::GetCharWidth32A(m_hAttribDC, first, last, widths); }

// Leaves the output name null, so the job goes to the device of the context. Pages follow in the
// order StartPage, drawing, EndPage, and EndDoc closes the job. An abort procedure has to be set
// before StartDoc.
int CDC::StartDoc(LPCSTR docName)
{
    DOCINFOA di{static_cast<int>(sizeof(DOCINFOA)), docName, nullptr, nullptr, 0};
    return StartDoc(&di);
}

int CDC::StartDoc(DOCINFOA* doc) { return ::StartDocA(m_hDC, doc); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }
int CDC::Escape(int escape, int inSize, LPCSTR in, LPVOID out) { return ::Escape(m_hDC, escape, inSize, in, out); }
int CDC::ExtEscape(int escape, int inSize, LPCSTR in, int outSize, LPSTR out)
{
    return ::ExtEscape(m_hDC, escape, inSize, in, outSize, out);
}

// ---- Window contexts ----

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // BeginPaint fills m_ps, which both the next call and EndPaint in the destructor need, so the
    // structure lives as long as the object. Create this object only while handling WM_PAINT.
    m_hDC = m_hAttribDC = ::BeginPaint(m_hWnd, &m_ps);
    // Drawing is limited to what needs painting, as the update region limits it.
    fvplatform::gdi::FreshWindowDC(m_hDC, &m_ps.rcPaint);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the context back, so the handles are cleared before ~CDC runs and
    // it finds nothing to delete.
    Detach();
}

// A null window makes GetDC return a context for the whole screen. The window handle is kept
// because ReleaseDC needs the same one.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = m_hAttribDC = ::GetDC(m_hWnd);
    fvplatform::gdi::FreshWindowDC(m_hDC, nullptr);
}

// Detach hands over the context and empties the object in one step: the context is released once
// here, and ~CDC, which runs next, has nothing to delete. A context from GetDC must be released,
// not deleted.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = m_hAttribDC = ::GetDC(m_hWnd);
    fvplatform::gdi::FreshWindowDC(m_hDC, nullptr);
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
