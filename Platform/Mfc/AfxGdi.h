// The class library's drawing classes: device contexts and GDI objects over the drawing layer.
//
// The frame, the painters and the printer device context hold devices and
// drawing objects in these classes: a CDC wraps an output context and an
// attribute context (the same one, except for print previews), the object
// classes own their handle and delete it when they go. FromHandle answers a
// temporary object for a handle that no object owns; it lives to the end of
// the run (there is no idle time here to drop it earlier).
#pragma once

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxCore.h"

// Gives GDI handles C++ types and lifetimes. Code makes a pen, brush, font, bitmap, palette or
// region, selects it into a CDC and draws through that CDC, whose state the inline getters read
// from the attribute handle. Overloads that take a POINT, SIZE, RECT or CString unpack it and call
// the overload with plain arguments, often a virtual one that a derived context can replace. The
// three window contexts at the end tie a borrowed device context to a C++ scope and keep the
// window handle needed to give it back.
class CWnd;
class CBitmap;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Copying is off because the destructor deletes the handle: two objects with the same handle
    // would delete it twice.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means no GDI object is held. The typed conversions in the derived classes cast this
    // value without a run-time check, and Attach accepts a handle of whatever kind, so the caller
    // has to match handle and class.
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject();
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    // Starts with a null handle, for two-step use: construct, call CreatePen, test its BOOL. A
    // constructor has no result to test, which is why the next one reports failure by throwing.
    CPen() = default;
    CPen(int style, int width, COLORREF color); // throws a resource exception on failure
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    int GetLogPen(LOGPEN* pen) const;
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so that a plain color number cannot turn silently into a temporary brush that
    // deletes its handle at the end of the expression.
    explicit CBrush(COLORREF color);
    // Both arguments are integers, so swapping them still compiles: the hatch style comes first,
    // then the color.
    CBrush(int hatch, COLORREF color);
    explicit CBrush(CBitmap* bitmap);
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* brush) const;
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

// Needed ahead of its definition because CFont and CBitmap take CDC pointers, while CDC in turn
// takes pointers to them.
class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONTA* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR face);
    // pointSize in tenths of a point, on dc (the screen when null).
    BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
    // There is no size argument, so the size in tenths of a point travels in the structure's
    // lfHeight. For example, 120 is 12 points, which at 96 dots per inch gives 120 * 96 / 720 = 16
    // pixels.
    BOOL CreatePointFontIndirect(const LOGFONTA* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* font) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    BOOL LoadBitmap(LPCSTR name); // from the current resource module
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // No separate discardable kind exists here: the result is an ordinary compatible bitmap, with
    // the same ownership and the same failure result.
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    // The result is GetObject's int, a byte count rather than a plain TRUE.
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    DWORD GetBitmapBits(DWORD bytes, LPVOID bits) const;
    DWORD SetBitmapBits(DWORD bytes, const void* bits);
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    BOOL CreatePalette(const LOGPALETTE* palette);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    UINT GetNearestPaletteIndex(COLORREF color) const;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE palette);
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(LPCRECT rect);
    // The result goes into this region, while a and b are only read. As in GDI, this object should
    // already hold a region to receive it, for example an empty one from CreateRectRgn(0, 0, 0,
    // 0).
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    // Uses one handle for both roles and leaves m_owned false, so wrapping a handle this way does
    // not take it over. Use Attach when the object should delete it.
    explicit CDC(HDC dc) : m_hDC(dc), m_hAttribDC(dc) {}
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    // The inline getters and the coordinate conversions ask this handle, not m_hDC. When the two
    // differ, state set on the output handle alone does not show up in them.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    // Only swaps the handle. The previous one is not deleted and m_owned does not change, so
    // whoever supplied the old handle still has to look after it.
    virtual void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
    virtual void SetOutputDC(HDC dc) { m_hDC = dc; }
    // Forgets the handle without deleting it. Until another is set, the getters pass null to the
    // drawing layer.
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    virtual void ReleaseOutputDC() { m_hDC = nullptr; }
    BOOL IsPrinting() const { return m_bPrinting; }

    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
    BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL ResetDC(const DEVMODEA* devMode);

    int SaveDC();
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;

    // Objects.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Virtual, unlike the pen, brush and bitmap overloads, so a derived context can step in when a
    // font is chosen. An override hides the other SelectObject overloads in that class unless a
    // using-declaration brings them back.
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Answers a region complexity code, not the previously selected object, so there is nothing
    // here to select back afterwards.
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    // Works on raw handles and answers the previous one. A bare nullptr argument does not compile,
    // since it fits several of these overloads equally well.
    HGDIOBJ SelectObject(HGDIOBJ object);
    virtual CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    // Attributes.
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    virtual COLORREF SetBkColor(COLORREF color);
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetBkMode(int mode);
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    virtual COLORREF SetTextColor(COLORREF color);
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int SetROP2(int mode);
    int SetStretchBltMode(int mode);
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    UINT SetTextAlign(UINT align);
    int SetTextJustification(int extra, int breaks);
    int SetTextCharacterExtra(int extra);
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    COLORREF GetNearestColor(COLORREF color) const { return ::GetNearestColor(m_hAttribDC, color); }

    // Mapping.
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    virtual int SetMapMode(int mode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    // Goes through the virtual overload, so a derived context that overrides the two-integer form
    // also catches calls made with a POINT.
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
    // Reads the RECT as two POINTs, which works because its four fields lie in the order left,
    // top, right, bottom: {10, 20, 30, 40} converts as (10, 20) and (30, 40), in place.
    void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }
    // The corners are converted separately and not reordered. In a mapping mode whose y axis
    // points up, a device rectangle comes back with top greater than bottom, so normalize it
    // before code that expects top to be the smaller.
    void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

    // Clipping.
    virtual int GetClipBox(LPRECT rect) const;
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    // The rectangle is read right here, so it must not be null. The same holds for the other
    // inline overloads that split a RECT.
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int OffsetClipRgn(int dx, int dy);
    virtual BOOL PtVisible(int x, int y) const;
    virtual BOOL RectVisible(LPCRECT rect) const;

    // Drawing.
    CPoint GetCurrentPosition() const;
    // Sets the point the next LineTo starts from, so the order of the two calls matters. The old
    // position is the result, for callers that want to restore it.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    // The polygons lie end to end in points, and counts says where each one stops: counts {4, 3}
    // with polygons 2 reads seven points, the first four for the first shape.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    BOOL Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void DrawFocusRect(LPCRECT rect);
    // The rectangle is not const, unlike in the calls around it: with BF_ADJUST in flags it is
    // shrunk to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    // Takes a size, not a far corner, unlike Rectangle: (10, 20, 30, 40) covers the RECT {10, 20,
    // 40, 60}.
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);
    BOOL InvertRgn(CRgn* region);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    // Has no source context, so rop must be an operation that needs only the brush and the
    // destination.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    DWORD rop);
    // The mask is a reference and so cannot be left out. rop4 packs two raster operations, and the
    // mask's bits choose between them pixel by pixel.
    BOOL MaskBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, CBitmap& mask, int xMask,
                 int yMask, DWORD rop4);

    // Text.
    virtual BOOL TextOut(int x, int y, LPCSTR text, int length);
    // Passes the stored length, so a zero character inside the string does not cut the text short.
    // The call ends in the virtual overload, the one a derived context overrides.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, LPINT dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx)
    {
        // The length is passed along with dx, so a non-null dx needs a spacing entry for each
        // character of the string.
        return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // The rectangle is writable because DT_CALCRECT makes the call measure the text and store the
    // needed size there instead of drawing.
    virtual int DrawText(LPCSTR text, int length, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
    CSize GetTextExtent(LPCSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // Measures on the output handle, where GetTextExtent uses the attribute handle. The answers
    // can differ only when the two handles do, as in a preview.
    CSize GetOutputTextExtent(LPCSTR text, int length) const;
    CSize GetOutputTextExtent(const CString& text) const { return GetOutputTextExtent(text, text.GetLength()); }
    CSize GetTabbedTextExtent(LPCSTR text, int length, int tabs, LPINT stops) const;
    // Tab stops count from origin, not from x, so a line drawn in pieces keeps its columns: with
    // origin 0 and a stop at 100, a short piece starting at x = 60 tabs to 100, not to 160.
    virtual CSize TabbedTextOut(int x, int y, LPCSTR text, int length, int tabs, LPINT stops, int origin);
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const;
    BOOL GetOutputTextMetrics(TEXTMETRICA* metrics) const;
    int GetTextFace(int size, LPSTR face) const;
    int GetTextFace(CString& face) const;
    // The range includes both ends, so widths needs last - first + 1 entries: 26 for 'A' to 'Z'.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const;

    // Printing.
    int StartDoc(LPCSTR docName);
    int StartDoc(DOCINFOA* doc);
    // Pages go between StartDoc and EndDoc, each closed by EndPage before the next StartPage.
    // AbortDoc ends the job in place of EndDoc.
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int SetAbortProc(ABORTPROC proc);
    virtual int Escape(int escape, int inSize, LPCSTR in, LPVOID out);
    int ExtEscape(int escape, int inSize, LPCSTR in, int outSize, LPSTR out);

protected:
    bool m_owned = false; // made or attached by this object: deleted with it
};

// Paints a window between BeginPaint and EndPaint.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled when painting begins and needed again to end it, so leave it unchanged in between.
    // Its rcPaint tells which part needs drawing.
    PAINTSTRUCT m_ps{};

protected:
    // Kept as a handle rather than a CWnd pointer, so ending the paint does not depend on the
    // window object still being there.
    HWND m_hWnd = nullptr;
};

// A window's client area between GetDC and ReleaseDC.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* wnd);
    // Runs before the CDC destructor. A context from GetDC is released, not deleted, so m_owned
    // has to be false when the base destructor gets its turn.
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

// The whole window (the client area here: windows draw no frames of their own).
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    // Remembered because ReleaseDC takes the window as well as the device context.
    HWND m_hWnd = nullptr;
};
