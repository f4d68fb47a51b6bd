#include "Platform/Win32/Win32HtmlHelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32Debug.h"

namespace {

TEST(HtmlHelp, WithoutAViewerTopicsGoToTheDebugOutputAndNothingOpens)
{
    std::vector<std::string> lines;
    auto previous = fvplatform::SetDebugOutputSink([&](const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_INITIALIZE, 0), nullptr);
    EXPECT_EQ(HtmlHelpA(nullptr, "C:\\help\\ZMFormhelp.chm::/w2.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    fvplatform::SetDebugOutputSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ZMFormhelp.chm::/w2.htm"), std::string::npos);
}

TEST(HtmlHelp, AnInstalledViewerGetsEveryCallUntilItIsRemoved)
{
    std::vector<UINT> commands;
    HWND window = reinterpret_cast<HWND>(0x10);
    auto previous = fvplatform::SetHelpViewer([&](HWND, LPCSTR, UINT command, DWORD_PTR) -> HWND {
        commands.push_back(command);
        return window;
    });
    EXPECT_EQ(HtmlHelpA(nullptr, "x.chm", HH_DISPLAY_TOPIC, 0), window);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, 0), window);
    fvplatform::SetHelpViewer(previous);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_EQ(commands, (std::vector<UINT>{HH_DISPLAY_TOPIC, HH_UNINITIALIZE}));
}

} // namespace
