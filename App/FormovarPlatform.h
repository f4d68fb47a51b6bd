// FormovarPlatform.h: the message loop of a Linux host.
//
// A host on Windows runs its message loop with the system's functions; on
// Linux the library's windows live in the library's own window system, so a
// host that shows the viewer takes the same few functions from
// libformovar.so. They keep the Windows names, arguments and meaning, with C
// linkage. Like FormovarHost.h this header includes nothing of the library.
//
// The loop a host writes around IEditableViewer::ShowForms, until the
// viewer says it closes (IEditableViewerCallback::OnViewerClosing):
//
//     viewer->ShowForms(&error, "W2      ", 1, 1, 0, 0);
//     MSG msg;
//     bool idle = true;
//     int32_t count = 0;
//     while (!closing) {
//         while (idle && !PeekMessageA(&msg, nullptr, 0, 0, kFormovarPeekNoRemove))
//             idle = viewer->OnIdle(count++);         // idle work while the queue is empty
//         if (!GetMessageA(&msg, nullptr, 0, 0))      // waits for input, paints and timers
//             break;                                  // WM_QUIT
//         if (!viewer->PreTranslateMessage(&msg)) {   // the viewer's accelerators and dialogs
//             TranslateMessage(&msg);
//             DispatchMessageA(&msg);
//         }
//         idle = true;
//         count = 0;
//     }
//
// WaitMessage sleeps until something arrives, for a host that waits on its own.
#pragma once

#include <cstddef>
#include <cstdint>

struct HWND__;

// The message record, laid out as the library's own.
struct MSG {
    HWND__* hwnd;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    struct {
        int32_t x;
        int32_t y;
    } pt;
};
static_assert(sizeof(MSG) == 48 && offsetof(MSG, wParam) == 16 && offsetof(MSG, time) == 32 && offsetof(MSG, pt) == 36);

inline constexpr uint32_t kFormovarPeekNoRemove = 0x0000; // PM_NOREMOVE
inline constexpr uint32_t kFormovarPeekRemove = 0x0001;   // PM_REMOVE
inline constexpr uint32_t kFormovarMessageQuit = 0x0012;  // WM_QUIT

#define FORMOVAR_PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))

// The next message for the window (null: any), waiting for one; 0 for WM_QUIT.
FORMOVAR_PLATFORM_EXPORT int GetMessageA(MSG* msg, HWND__* hwnd, uint32_t filterMin, uint32_t filterMax);
// A message if one is there, without waiting; removed with kFormovarPeekRemove.
FORMOVAR_PLATFORM_EXPORT int PeekMessageA(MSG* msg, HWND__* hwnd, uint32_t filterMin, uint32_t filterMax,
                                          uint32_t removeFlags);
// Key presses that type a character add the character message.
FORMOVAR_PLATFORM_EXPORT int TranslateMessage(const MSG* msg);
FORMOVAR_PLATFORM_EXPORT intptr_t DispatchMessageA(const MSG* msg);
// GetMessageA answers 0 once the queue is empty.
FORMOVAR_PLATFORM_EXPORT void PostQuitMessage(int exitCode);
// Sleeps until a message, input from the display or a timer is due.
FORMOVAR_PLATFORM_EXPORT int WaitMessage();
