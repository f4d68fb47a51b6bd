// Test output: PNG files of windows, bitmaps and pages.
#include "Platform/Gdi/GdiRender.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Platform/Gdi/GdiInternal.h"

namespace fvplatform::gdi {

std::shared_ptr<Pixels> WindowBacking(HWND hwnd);

namespace {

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
    for (HWND c = GetWindow(hwnd, 5 /* GW_CHILD */); c; c = GetWindow(c, 2 /* GW_HWNDNEXT */))
        kids.push_back(c);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!IsWindowVisible(*it))
            continue;
        POINT p{0, 0};
        MapWindowPoints(*it, hwnd, &p, 1);
        Compose(*it, into, ox + p.x, oy + p.y, true);
    }
}

} // namespace

bool WriteImagePng(const Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, image.pixels.data() + static_cast<size_t>(y) * image.width,
                    static_cast<size_t>(image.width) * 4);
    cairo_surface_mark_dirty(s);
    // Through a temporary file, so that a failed write leaves no half image.
    std::string tmp = path + ".tmp";
    bool ok = cairo_surface_write_to_png(s, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (ok)
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(tmp.c_str());
    return ok;
}

bool WritePixelsPng(const Pixels& pixels, const std::string& path) { return WriteImagePng(FromPixels(pixels), path); }

namespace {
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
        ok = ok && fsync(fd) == 0;
    }
    return close(fd) == 0 && ok;
}

bool ReadImagePng(const std::string& path, Image& image)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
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
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] | 0xFF000000u;
    }
    cairo_surface_destroy(s);
    return true;
}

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
    SyncDibIn(b);
    image = FromPixels(b->px);
    return true;
}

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

bool RenderWindowToPng(HWND hwnd, const std::string& path, bool withChildren)
{
    Image img;
    return GetWindowImage(hwnd, img, withChildren) && WriteImagePng(img, path);
}

} // namespace fvplatform::gdi
