// HtmlHelpA over a replaceable help viewer.
//
// The production viewer serves a help "file" name.chm from a folder of HTML
// pages name/ beside where the file is named (a bare name: beside this
// library); the part after "::" is the page inside that folder, with an
// optional "#anchor". The page opens in the user's browser as a file:// URL
// through the shell launcher. A compiled help file is never read. Tests
// install a viewer that records the calls, or a recording launcher.
#pragma once

#include <functional>
#include <string>

#include "Platform/Win32/Win32Types.h"

#define HH_DISPLAY_TOPIC 0x0000u
#define HH_CLOSE_ALL 0x0012u
#define HH_INITIALIZE 0x001Cu
#define HH_UNINITIALIZE 0x001Du

namespace fvplatform {

// Answers what HtmlHelpA answers: the help window, or null.
using HelpViewer = std::function<HWND(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)>;

// Installs a viewer and returns the one it replaces; an empty one restores
// the production viewer.
HelpViewer SetHelpViewer(HelpViewer viewer);

enum class HelpTopicStatus { Found, Refused, Missing };

struct HelpTopic {
    HelpTopicStatus status = HelpTopicStatus::Refused;
    std::string page; // the host path of the page (for Missing: as far as it was matched)
    std::string anchor; // without its '#'
    std::string reason; // why it was refused
};

// Finds the page of "folder\name.chm::/dir/page.html#anchor". Path parts are
// matched without regard to case; "..", ".", empty parts, backslashes inside
// the page and escapes that decode to any of them are refused, and so is a
// page whose real path (symbolic links followed) leaves the help folder. The
// page must be an existing regular file.
HelpTopic ResolveHelpTopic(const char* file);

// "file://" and the percent-encoded path, then "#" and the encoded anchor.
std::string FileUrlOf(const std::string& hostPath, const std::string& anchor);

// The handle HtmlHelpA answers when the browser was started: the browser is
// not a window of ours, so this stands for it and is never a real window.
HWND OpenedHelpHandle();

} // namespace fvplatform

// HH_DISPLAY_TOPIC opens the page in the browser and answers a non-null
// handle when the launcher started; a missing page shows a message box and
// answers null. Headless (no display, or FV_DISPLAY=headless) nothing is
// launched and the page is written to the debug output. HH_INITIALIZE,
// HH_UNINITIALIZE and HH_CLOSE_ALL succeed and do nothing.
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
