// Test output: PNG files of windows, bitmaps and pages.
#include "Platform/Gdi/GdiRender.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "Platform/Gdi/GdiInternal.h"

namespace fvplatform::gdi {

// The pixels of a window's client area. The result may be null: Compose then goes on to the
// children, and GetWindowImage fails.
std::shared_ptr<Pixels> WindowBacking(HWND hwnd);

namespace {

// Copies the pixels and forces the top byte to opaque, so that images compare equal whatever
// drawing left in that byte.
Image FromPixels(const Pixels& p)
{
    Image img;
    img.width = p.width;
    img.height = p.height;
    img.pixels = p.data;
    for (uint32_t& v : img.pixels)
        v |= 0xFF000000u;
    return img;
}

// A COLORREF keeps red in its low byte, while image pixels keep blue there, so the channels are
// swapped: 0x00C0D0E0 becomes 0xFFE0D0C0.
uint32_t Pixel(int colorIndex)
{
    const COLORREF c = GetSysColor(colorIndex);
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Right and bottom are exclusive. The loops clip to the image, so callers may pass rectangles that
// hang over its edge, and an empty or inverted one draws nothing.
void Fill(Image& into, int left, int top, int right, int bottom, uint32_t pixel)
{
    for (int y = std::max(top, 0); y < std::min(bottom, into.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, into.width); ++x)
            into.pixels[static_cast<size_t>(y) * into.width + x] = pixel;
}

// A one-pixel ring inside r: its top and left in one colour, its bottom and right in another.
void Ring(Image& into, const RECT& r, uint32_t topLeft, uint32_t bottomRight)
{
    Fill(into, r.left, r.top, r.right, r.top + 1, topLeft);
    Fill(into, r.left, r.top, r.left + 1, r.bottom, topLeft);
    // Drawn after the top and left, so the top right and bottom left corners take the second
    // colour.
    Fill(into, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    Fill(into, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// A standard scroll bar in r: two arrow buttons, the track between and, when the range
// exceeds a page, the thumb.
void ScrollBand(HWND hwnd, Image& into, RECT r, bool vertical)
{
    Fill(into, r.left, r.top, r.right, r.bottom, Pixel(COLOR_SCROLLBAR));
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int breadth = vertical ? r.right - r.left : r.bottom - r.top;
    // Capped at half the length so that the buttons of a short bar do not overlap: 16 wide and 20
    // long gives two of 10.
    const int arrow = std::min(breadth, length / 2);
    // Draws a raised box spanning from..to along the bar and its full breadth across. The two
    // buttons and the thumb share it.
    auto box = [&](int from, int to) {
        RECT b = vertical ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
        Fill(into, b.left, b.top, b.right, b.bottom, Pixel(COLOR_BTNFACE));
        Ring(into, b, Pixel(COLOR_BTNHIGHLIGHT), Pixel(COLOR_BTNSHADOW));
        return b;
    };
    const int start = vertical ? r.top : r.left, end = vertical ? r.bottom : r.right;
    const RECT first = box(start, start + arrow), second = box(end - arrow, end);
    // The arrows: small triangles pointing away from the track.
    const uint32_t ink = Pixel(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Each step draws one line of the triangle, 1, 3 and then 5 pixels wide. The first arrow grows
    // from its tip towards the track, and the second is its mirror image.
    for (int i = 0; i < 3; ++i) {
        const int cx1 = (first.left + first.right) / 2, cy1 = (first.top + first.bottom) / 2;
        const int cx2 = (second.left + second.right) / 2, cy2 = (second.top + second.bottom) / 2;
        if (vertical) {
            Fill(into, cx1 - i, cy1 - 1 + i, cx1 + i + 1, cy1 + i, ink);
            Fill(into, cx2 - i, cy2 + 1 - i, cx2 + i + 1, cy2 + 2 - i, ink);
        } else {
            Fill(into, cx1 - 1 + i, cy1 - i, cx1 + i, cy1 + i + 1, ink);
            Fill(into, cx2 + 1 - i, cy2 - i, cx2 + 2 - i, cy2 + i + 1, ink);
        }
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // With no scroll data or a page size of zero the bar keeps its buttons and track but gets no
    // thumb.
    if (!GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info) || info.nPage == 0)
        return;
    // nMax is inclusive, so 0..99 is a range of 100.
    const int range = info.nMax - info.nMin + 1;
    const int track = length - 2 * arrow;
    if (range <= static_cast<int>(info.nPage) || track <= 4)
        return;
    // The thumb takes the page's share of the track, but at least 8 pixels. A bar 200 long and 16
    // broad has a track of 168, so a page of 10 in 100 gives 16. The product is taken in 64 bits
    // because large ranges would overflow an int.
    const int thumb = std::max(8, static_cast<int>(static_cast<long long>(track) * info.nPage / range));
    const int room = range - static_cast<int>(info.nPage);
    // The highest position is range minus page, and there the thumb touches the second button. In
    // the same example position 45 of 90 moves it (168 - 16) * 45 / 90 = 76 pixels past the first
    // button.
    const int at = start + arrow +
                   (room > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (info.nPos - info.nMin) / room)
                             : 0);
    box(at, std::min(at + thumb, end - arrow));
}

// The frame a child's style gives it (border, edges, scroll bars), round its client area at
// cx, cy: the window system keeps pixels for client areas only, so the frame is drawn here.
void ComposeFrame(HWND hwnd, Image& into, int cx, int cy)
{
    RECT outer{}, client{};
    POINT origin{0, 0};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    ClientToScreen(hwnd, &origin);
    // The distance from the window's corner to its client origin is the same on screen and in the
    // image, so it locates the outer rectangle: a window at 100 with its client at 104, drawn at
    // cx 50, starts at 46.
    RECT r{cx - (origin.x - outer.left), cy - (origin.y - outer.top), 0, 0};
    r.right = r.left + (outer.right - outer.left);
    r.bottom = r.top + (outer.bottom - outer.top);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    // r shrinks as each layer is drawn, so every later ring lies inside the one before. The scroll
    // bars rely on what is left of it at the end.
    auto inset = [&r](int n) { InflateRect(&r, -n, -n); };
    // The face goes around the client area, which is drawn already (with its children).
    auto face = [&] {
        const RECT inner{cx, cy, cx + client.right, cy + client.bottom};
        const uint32_t p = Pixel(COLOR_BTNFACE);
        Fill(into, r.left, r.top, r.right, inner.top, p);
        Fill(into, r.left, inner.bottom, r.right, r.bottom, p);
        Fill(into, r.left, inner.top, inner.left, inner.bottom, p);
        Fill(into, inner.right, inner.top, r.right, inner.bottom, p);
    };
    // The first matching style wins, from thickest to thinnest. WS_CAPTION contains both WS_BORDER
    // and WS_DLGFRAME, so the dialog frame has to be tested before the plain border.
    if (style & WS_THICKFRAME) {
        face();
        Ring(into, r, Pixel(COLOR_3DLIGHT), Pixel(COLOR_3DDKSHADOW));
        inset(4);
    } else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
        face();
        Ring(into, r, Pixel(COLOR_3DLIGHT), Pixel(COLOR_3DDKSHADOW));
        inset(3);
    } else if (style & WS_BORDER) {
        Ring(into, r, Pixel(COLOR_WINDOWFRAME), Pixel(COLOR_WINDOWFRAME));
        inset(1);
    }
    if (ex & WS_EX_CLIENTEDGE) {
        // Shadow at the top left and highlight at the bottom right make the edge look sunken, the
        // reverse of the raised boxes in ScrollBand.
        Ring(into, r, Pixel(COLOR_BTNSHADOW), Pixel(COLOR_BTNHIGHLIGHT));
        inset(1);
        Ring(into, r, Pixel(COLOR_3DDKSHADOW), Pixel(COLOR_3DLIGHT));
        inset(1);
    } else if (ex & WS_EX_STATICEDGE) {
        Ring(into, r, Pixel(COLOR_BTNSHADOW), Pixel(COLOR_BTNHIGHLIGHT));
        inset(1);
    }
    // The scroll bars lie between the edges and the client area, the vertical one on the right;
    // a combo box's style bar is its list's.
    char cls[16] = {};
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (strcasecmp(cls, "ComboBox") == 0)
        return;
    const int right = cx + client.right, bottom = cy + client.bottom;
    // The gap between the edges and the client area decides whether a bar is drawn: under 8 pixels
    // there is none. A bar is at most 16 wide and never starts inside the client area, so a gap of
    // 10 gives a bar of 10.
    if ((style & WS_VSCROLL) && r.right - right >= 8)
        ScrollBand(hwnd, into, RECT{r.right - 16 >= right ? r.right - 16 : right, r.top, r.right, bottom}, true);
    if ((style & WS_HSCROLL) && r.bottom - bottom >= 8)
        ScrollBand(hwnd, into, RECT{r.left, r.bottom - 16 >= bottom ? r.bottom - 16 : bottom, right, r.bottom}, false);
    // Each bar stops where the client area ends, which leaves the corner between them to fill.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL))
        Fill(into, right, bottom, r.right, r.bottom, Pixel(COLOR_BTNFACE));
}

// Paints a window's client pixels at ox, oy, then its children recursively on top. Pixels outside
// the image are skipped, so a child may lie partly or wholly off it.
void Compose(HWND hwnd, Image& into, int ox, int oy, bool withChildren)
{
    std::shared_ptr<Pixels> b = WindowBacking(hwnd);
    if (b) {
        for (int y = 0; y < b->height; ++y) {
            int ty = oy + y;
            if (ty < 0 || ty >= into.height)
                continue;
            for (int x = 0; x < b->width; ++x) {
                int tx = ox + x;
                if (tx >= 0 && tx < into.width)
                    into.pixels[static_cast<size_t>(ty) * into.width + tx] = b->Row(y)[x] | 0xFF000000u;
            }
        }
    }
    if (!withChildren)
        return;
    // Children from the bottom of the z-order up, each at its client origin.
    std::vector<HWND> kids;
    // GetWindow walks from the top of the z-order down, so the list is collected first and drawn
    // in reverse; the topmost child then lands last.
    for (HWND c = GetWindow(hwnd, 5 /* GW_CHILD */); c; c = GetWindow(c, 2 /* GW_HWNDNEXT */))
        kids.push_back(c);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Skipping a hidden child skips everything below it too.
        if (!IsWindowVisible(*it))
            continue;
        POINT p{0, 0};
        MapWindowPoints(*it, hwnd, &p, 1);
        Compose(*it, into, ox + p.x, oy + p.y, true);
        // After the client: a child drawing with its parent's clipping reaches over its frame.
        ComposeFrame(*it, into, ox + p.x, oy + p.y);
    }
}

} // namespace

// Expects pixels to hold at least width * height entries. Returns false for an empty image and for
// any failure to write or rename.
bool WriteImagePng(const Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Copied row by row because cairo chooses its own stride, which need not equal width * 4.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, image.pixels.data() + static_cast<size_t>(y) * image.width,
                    static_cast<size_t>(image.width) * 4);
    // Tells cairo that its pixels were changed behind its back; this is required after direct
    // writes.
    cairo_surface_mark_dirty(s);
    // Through a temporary file, so that a failed write leaves no half image.
    std::string tmp = path + ".tmp";
    bool ok = cairo_surface_write_to_png(s, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    // The rename replaces an existing file in one step, so a reader sees either the old image or
    // the complete new one.
    if (ok)
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(tmp.c_str());
    return ok;
}

bool WritePixelsPng(const Pixels& pixels, const std::string& path) { return WriteImagePng(FromPixels(pixels), path); }

namespace {
// A write may take fewer bytes than asked, so it loops until all are out. An interrupted call is
// retried, and a result of zero counts as an error so that the loop cannot spin.
cairo_status_t WriteToFd(void* fd, const unsigned char* data, unsigned int length)
{
    int f = *static_cast<int*>(fd);
    while (length > 0) {
        ssize_t n = ::write(f, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

// Takes ownership of fd: it is closed on success and on failure alike, so the caller must not use
// it again. A negative descriptor is refused, which lets EndPage pass on the result of CreatePage
// unchecked.
bool WritePixelsPngTo(const Pixels& pixels, int fd)
{
    if (fd < 0)
        return false;
    bool ok = pixels.width > 0 && pixels.height > 0;
    if (ok) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
        uint8_t* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride, pixels.Row(y), static_cast<size_t>(pixels.width) * 4);
        cairo_surface_mark_dirty(s);
        ok = cairo_surface_write_to_png_stream(s, WriteToFd, &fd) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        // Synced before success is reported, so that a disk error surfaces here and not after the
        // page has been counted.
        ok = ok && fsync(fd) == 0;
    }
    // close comes first in the expression, so it runs even when ok is already false, and its own
    // failure counts too.
    return close(fd) == 0 && ok;
}

// Leaves image untouched if the file cannot be read.
bool ReadImagePng(const std::string& path, Image& image)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo still returns a surface object, carrying the error, and it is released
        // like any other.
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        // Alpha is dropped, as in FromPixels. Cairo's colours are premultiplied, so a fully
        // transparent pixel comes out as opaque black.
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] | 0xFF000000u;
    }
    cairo_surface_destroy(s);
    return true;
}

// Copies what the context draws into. Fails if the handle is no context or the context has no
// pixel target at the moment.
bool GetDCImage(HDC dc, Image& image)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return false;
    if (Bitmap* b = d->SelectedBitmap())
        SyncDibIn(b);
    Pixels* p = d->Target();
    if (!p)
        return false;
    image = FromPixels(*p);
    return true;
}

bool GetBitmapImage(HBITMAP bitmap, Image& image)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b)
        return false;
    // Comes before the copy, as in GetDCImage, so that the image is taken from the synced pixels.
    SyncDibIn(b);
    image = FromPixels(b->px);
    return true;
}

// The image is the size of hwnd's client area. Frames are drawn for the children only, so the
// window's own border and scroll bars do not appear.
bool GetWindowImage(HWND hwnd, Image& image, bool withChildren)
{
    std::shared_ptr<Pixels> b = WindowBacking(hwnd);
    if (!b)
        return false;
    image = Image{};
    image.width = b->width;
    image.height = b->height;
    image.pixels.assign(static_cast<size_t>(b->width) * b->height, 0xFFFFFFFFu);
    Compose(hwnd, image, 0, 0, withChildren);
    return true;
}

// Nothing is written to path when the window has no image to give.
bool RenderWindowToPng(HWND hwnd, const std::string& path, bool withChildren)
{
    Image img;
    return GetWindowImage(hwnd, img, withChildren) && WriteImagePng(img, path);
}

} // namespace fvplatform::gdi
