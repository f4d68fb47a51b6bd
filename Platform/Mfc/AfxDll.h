// The start-up and shut-down of a shared library that holds the application object.
//
// A library built on the class library has one static application object.
// Define one CAfxLibraryHooks right after it, in the same translation unit:
// once the object is built the application's InitInstance runs, and its
// ExitInstance runs before the object is destroyed, as the class library's
// own library start-up does on the platform this layer stands in for.
// Everything InitInstance and ExitInstance touch must be built on first use
// (function-local statics), since the order of other files' objects is not
// fixed.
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

private:
    CWinApp* m_app = nullptr;
    BOOL m_initResult = FALSE;
};
