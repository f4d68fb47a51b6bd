// The display the window system is presented on.
//
// Headless is the default: windows live only in memory and time is the
// virtual clock (Win32User.h). With a display backend installed, every
// visible top-level window is shown on a real display, input from it arrives
// as the window system's messages, GetMessage waits on the display and the
// queue together, and timers follow the real monotonic clock. The window
// system stays ours: the backend only presents it and feeds it.
#pragma once

#include <memory>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32User.h"

namespace fvplatform {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // Brings the display up to date with the window tree: windows shown,
    // hidden, moved, retitled or gone, and what was painted since.
    virtual void Sync() = 0;
    // Waits up to timeoutMs (negative: without end) for input, turning what
    // arrives into messages; true when something arrived.
    virtual bool Wait(int timeoutMs) = 0;
    // Takes the input already there without waiting and presents what was
    // painted, now and then: what PeekMessage does, so that loops that only
    // peek (progress and abort loops) still see the person and are seen.
    virtual void Poll() {}
    // Called when the clipboard is opened: text another program holds comes in.
    virtual void ImportClipboard() {}
};

// Installs the backend the window system uses (null: headless again) and
// answers the previous one; the caller keeps ownership.
DisplayBackend* SetDisplayBackend(DisplayBackend* backend);
DisplayBackend* CurrentDisplayBackend();

// The real monotonic clock in milliseconds, as GetTickCount gives it with a display.
DWORD MonotonicMilliseconds();

enum class DisplayKind { Headless, X11 };

// The display the environment asks for: FV_DISPLAY=headless or x11 decides,
// else X11 when DISPLAY is set, else headless.
DisplayKind RequestedDisplay();

// Opens the X display (empty name: $DISPLAY) and installs it as the backend;
// false with a reason when it cannot be opened (the window system stays headless).
bool StartX11Display(const std::string& name, std::string* error = nullptr);
// Starts what RequestedDisplay asks for; answers what runs.
DisplayKind StartRequestedDisplay(std::string* error = nullptr);
// Closes the display backend, if any: the window system is headless again.
void StopDisplay();
DisplayKind CurrentDisplay();

// The X window of a top-level window (0 when it has none, or headless).
uint32_t X11WindowOf(HWND hwnd);

// Counts the changes of what menu bars show (their items, the item selected).
unsigned MenuBarSerial();
// The picture of a top-level window's menu bar, width pixels wide (the
// kMenuBarHeight band above its client area); false when it has none.
bool MenuBarImage(HWND hwnd, int width, gdi::Image& image);

// The caret as the window system keeps it: false when there is none or it is hidden.
bool CaretShown(HWND& owner, RECT& rect);
// Counts every change of the clipboard's contents.
DWORD ClipboardSequence();
// Puts text in the clipboard as CF_TEXT without counting a change (what another program holds).
void ImportClipboardText(const std::string& text);
// The clipboard's CF_TEXT, if any.
bool ClipboardText(std::string& text);

} // namespace fvplatform
