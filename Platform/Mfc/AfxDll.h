// The start-up and shut-down of a shared library that holds the application object.
//
// A library built on the class library has one static application object.
// Define one CAfxLibraryHooks right after it, in the same translation unit:
// once the object is built the display the environment asks for starts
// (Win32Display.h) and the application's InitInstance runs, and its
// ExitInstance runs when the library ends (unloaded, or the program exits or
// returns from main with it loaded), before any of the library's static
// objects is destroyed, as the class library's own library start-up does on
// the platform this layer stands in for. The library must link with
// -Wl,--wrap=__cxa_atexit: its objects' destructors then wait for the
// library's own end instead of the run-time's exit handlers. What InitInstance
// touches must be built on first use (function-local statics), since the
// order in which other files' objects are built is not fixed.
#pragma once

#include "Platform/Mfc/AfxWin.h"

class CAfxLibraryHooks {
public:
    CAfxLibraryHooks();
    ~CAfxLibraryHooks();
    CAfxLibraryHooks(const CAfxLibraryHooks&) = delete;
    CAfxLibraryHooks& operator=(const CAfxLibraryHooks&) = delete;

    // What InitInstance answered (FALSE without an application object).
    BOOL GetInitResult() const { return m_initResult; }
    // The application's ExitInstance, once.
    void RunExit();

private:
    CWinApp* m_app = nullptr;
    BOOL m_initResult = FALSE;
    bool m_exited = false;
    bool m_display = false; // the display started here
};
