// The sample host's interview on the display: the first dialog comes up in the
// interview window on the suite's own Xvfb, and without a display the run refuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include "Tests/Platform/Win32/XServerFixture.h"
#include "Tests/Support/TempFolder.h"

extern char** environ;

namespace {

using fvtest::ReadAll;

class SampleInterviewShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvshow");
        char* pattern = patternText.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        if (host > 0) {
            ::kill(host, SIGKILL);
            ::waitpid(host, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Starts the host's interview with --show; its output goes to host.log.
    bool Spawn(const std::vector<std::string>& environment)
    {
        std::vector<std::string> args = {FV_SAMPLE_HOST, FV_FORMOVAR_LIBRARY, FV_SAMPLE_TEMPLATES_DIR, folder + "/out",
                                         "--interview", "/dev/null", "--show"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "FV_DISPLAY=", 11) != 0)
                env.emplace_back(*e);
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder + "/host.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawn(&host, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }
    std::string folder;
    pid_t host = 0;
};

// The mapped top-level window with this name, else 0.
xcb_window_t FindMapped(xcb_connection_t* c, xcb_window_t root, const char* name)
{
    xcb_window_t found = 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (!mapped)
            continue;
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (p) {
            const std::string title(static_cast<const char*>(xcb_get_property_value(p)),
                                    size_t(xcb_get_property_value_length(p)));
            if (title == name)
                found = children[i];
        }
        std::free(p);
    }
    std::free(tree);
    return found;
}

// The window system's button face, window and frame colours, as the server holds them.
constexpr uint32_t kFace = 0xC0C0C0, kField = 0xFFFFFF, kFrame = 0x000000;

// The distinct colours of a window's pixels on the server, and as kFrame a frame's line above
// the button band: a run of 50 frame pixels in a row (no letter of a label is that wide).
std::set<uint32_t> ColoursOf(xcb_connection_t* c, xcb_window_t window, uint16_t width, uint16_t height)
{
    std::set<uint32_t> colours;
    bool line = false;
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (r != nullptr && xcb_get_image_data_length(r) >= int(width) * height * 4) {
        const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
        for (int y = 0; y < height; ++y)
            for (int x = 0, run = 0; x < width; ++x) {
                const uint32_t colour = px[y * width + x] & 0xFFFFFFu;
                colours.insert(colour);
                run = colour == kFrame ? run + 1 : 0;
                line = line || (run >= 50 && y < height / 2);
            }
    }
    std::free(r);
    colours.erase(kFrame);
    if (line)
        colours.insert(kFrame);
    return colours;
}

TEST_F(SampleInterviewShow, TheFirstDialogComesUpInTheInterviewWindowAtASizeClass)
{
    fvtest::XServer server;
    ASSERT_TRUE(server.Start()) << server.error();
    // Connected before the host starts: the server ends with its last client, and the host's
    // is not to be the first to go.
    xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    ASSERT_TRUE(Spawn({"DISPLAY=" + server.display(), "FV_DISPLAY=x11"}));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto sizeClass = [](uint16_t height) { return height == 400 || height == 520 || height == 640 || height == 760; };
    // Up to a minute for a slow machine: mapped, named and laid out.
    xcb_window_t window = 0;
    uint16_t width = 0, height = 0;
    for (int i = 0; i < 1200; ++i) {
        window = FindMapped(c, root, "Employer");
        if (window != 0) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            if (g != nullptr) {
                width = g->width;
                height = g->height;
            }
            std::free(g);
            if (width == 560 && sizeClass(height))
                break;
        }
        int status = 0;
        if (::waitpid(host, &status, WNOHANG) == host) {
            host = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On the dialog's face, the edit fields stand white in their frames.
    bool face = false, field = false, frame = false;
    for (int i = 0; window != 0 && i < 200 && !(face && field && frame); ++i) {
        const std::set<uint32_t> seen = ColoursOf(c, window, width, height);
        face = seen.count(kFace) != 0, field = seen.count(kField) != 0, frame = seen.count(kFrame) != 0;
        if (!(face && field && frame))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_disconnect(c);
    ASSERT_NE(window, 0u) << ReadAll(folder + "/host.log");
    EXPECT_EQ(width, 560) << ReadAll(folder + "/host.log");
    EXPECT_TRUE(sizeClass(height)) << height;
    EXPECT_TRUE(face) << "no dialog face";
    EXPECT_TRUE(frame) << "no edit field shows its frame";
    EXPECT_TRUE(field) << "no white edit field";
    EXPECT_NE(host, 0) << "the window waits for its user\n" << ReadAll(folder + "/host.log");
}

TEST_F(SampleInterviewShow, WithoutADisplayTheRunRefuses)
{
    ASSERT_TRUE(Spawn({"FV_DISPLAY=headless"}));
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    host = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadAll(folder + "/host.log").find("--show needs a display"), std::string::npos);
}

} // namespace
