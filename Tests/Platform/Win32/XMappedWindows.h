// Test support: the top-level windows an X server shows, read through XCB.
#pragma once

#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace fvtest {

struct MappedWindow {
    xcb_window_t window;
    bool overrideRedirect; // a menu or tip window, which the window manager does not frame
};

// The viewable children of the root, in stacking order.
inline std::vector<MappedWindow> MappedRootChildren(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<MappedWindow> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return found;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back({children[i], a->override_redirect != 0});
        std::free(a);
    }
    std::free(tree);
    return found;
}

} // namespace fvtest
