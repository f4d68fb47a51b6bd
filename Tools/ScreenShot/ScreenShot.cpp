// ScreenShot: keeps the picture of a window on the X display as a PNG file.
//
//   ScreenShot TITLE OUT.png [--click X Y] [--timeout SECONDS]
//
// Waits (30 s unless told) for a mapped top-level window whose title is TITLE
// on the server named by DISPLAY, lets its drawing settle, writes its picture
// to OUT.png (a private file, 0600) and then, when asked, clicks the point X, Y of
// the window through XTEST. Exits 0 with the picture written, 1 when the window
// never came or its picture is blank (one colour), 2 on a usage error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Title(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string name;
    if (p != nullptr)
        name.assign(static_cast<const char*>(xcb_get_property_value(p)),
                    static_cast<size_t>(xcb_get_property_value_length(p)));
    std::free(p);
    return name;
}

xcb_window_t FindMapped(xcb_connection_t* c, xcb_window_t root, const std::string& title)
{
    xcb_window_t found = 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (tree == nullptr)
        return 0;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool mapped = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (mapped && Title(c, children[i]) == title)
            found = children[i];
    }
    std::free(tree);
    return found;
}

// The window's picture, 0xRRGGBB row by row; empty when it cannot be read.
std::vector<uint32_t> Picture(xcb_connection_t* c, xcb_window_t w, int& width, int& height)
{
    std::vector<uint32_t> px;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (g == nullptr)
        return px;
    width = g->width;
    height = g->height;
    std::free(g);
    xcb_get_image_reply_t* r =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<uint16_t>(width),
                                          static_cast<uint16_t>(height), ~0u),
                            nullptr);
    if (r != nullptr && height > 0 && xcb_get_image_data_length(r) >= width * height * 4) {
        const int stride = xcb_get_image_data_length(r) / height;
        const uint8_t* data = xcb_get_image_data(r);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t p = 0;
                std::memcpy(&p, data + y * stride + x * 4, 4);
                px.push_back(p & 0xFFFFFFu);
            }
    }
    std::free(r);
    return px;
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& px, int width, int height)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &px[static_cast<size_t>(y) * width], static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(s);
    // A private file (the picture shows an employee's data), written beside the target and
    // renamed over it, so that no half-written picture is left under its name.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool ok = fd >= 0;
    if (ok) {
        ::close(fd);
        ok = cairo_surface_write_to_png(s, temporary.c_str()) == CAIRO_STATUS_SUCCESS &&
             ::rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok)
            ::unlink(temporary.c_str());
    }
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ScreenShot TITLE OUT.png [--click X Y] [--timeout SECONDS]\n");
        return 2;
    }
    const std::string title = argv[1], out = argv[2];
    bool click = false;
    int clickX = 0, clickY = 0, timeout = 30;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--click") == 0 && i + 2 < argc) {
            click = true;
            clickX = std::atoi(argv[++i]);
            clickY = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "ScreenShot: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "ScreenShot: no X display (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    xcb_window_t w = 0;
    std::vector<uint32_t> px, last;
    int width = 0, height = 0;
    // The picture once it is the same twice in a row: the window has drawn
    // itself.
    while (std::chrono::steady_clock::now() < until) {
        if (w == 0)
            w = FindMapped(c, root, title);
        if (w != 0) {
            px = Picture(c, w, width, height);
            if (!px.empty() && px == last && std::set<uint32_t>(px.begin(), px.end()).size() > 1)
                break;
            last = px;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    if (w == 0) {
        std::fprintf(stderr, "ScreenShot: no window \"%s\" came\n", title.c_str());
        xcb_disconnect(c);
        return 1;
    }
    const size_t colours = std::set<uint32_t>(px.begin(), px.end()).size();
    if (px.empty() || colours < 2) {
        std::fprintf(stderr, "ScreenShot: the window \"%s\" is blank\n", title.c_str());
        xcb_disconnect(c);
        return 1;
    }
    if (!WritePng(out, px, width, height)) {
        std::fprintf(stderr, "ScreenShot: cannot write %s\n", out.c_str());
        xcb_disconnect(c);
        return 1;
    }
    std::printf("ScreenShot: \"%s\" %dx%d, %zu colours, in %s\n", title.c_str(), width, height, colours, out.c_str());
    if (click) {
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        const int x = (t != nullptr ? t->dst_x : 0) + clickX, y = (t != nullptr ? t->dst_y : 0) + clickY;
        std::free(t);
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        // A round trip: the server has taken the click before the connection goes.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_disconnect(c);
    return 0;
}
