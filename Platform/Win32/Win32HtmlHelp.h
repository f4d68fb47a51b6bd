// HtmlHelpA over a replaceable help viewer.
//
// There is no help viewer on this platform yet: without an installed viewer
// every call answers null, and a topic that was asked to be shown is written
// to the debug output instead. Tests install a viewer that records the calls.
#pragma once

#include <functional>

#include "Platform/Win32/Win32Types.h"

#define HH_DISPLAY_TOPIC 0x0000u
#define HH_CLOSE_ALL 0x0012u
#define HH_INITIALIZE 0x001Cu
#define HH_UNINITIALIZE 0x001Du

namespace fvplatform {

// Answers what HtmlHelpA answers: the help window, or null.
using HelpViewer = std::function<HWND(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)>;

// Installs a viewer and returns the one it replaces; an empty one restores "none".
HelpViewer SetHelpViewer(HelpViewer viewer);

} // namespace fvplatform

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
