#include "Platform/Mfc/AfxDll.h"

#include <cstdio>
#include <string>

#include "Platform/Win32/Win32Display.h"

namespace {

CAfxLibraryHooks* g_hooks = nullptr;

// Runs from the library's fini array ahead of its objects' destructors (which
// run later, from the run-time's finalisation), so that ExitInstance still
// finds every object of the library alive, whichever file defined it.
__attribute__((destructor)) void RunLibraryExit()
{
    if (g_hooks != nullptr)
        g_hooks->RunExit();
}

} // namespace

CAfxLibraryHooks::CAfxLibraryHooks()
{
    m_app = AfxGetApp();
    if (m_app == nullptr)
        return;
    g_hooks = this;
    // No exception may leave a library's start-up.
    try {
        // The library's windows go on the display the environment asks for, as the
        // system's display is there for a library on Windows (headless without one).
        if (!fvplatform::CurrentDisplayBackend()) {
            std::string why;
            m_display = fvplatform::StartRequestedDisplay(&why) != fvplatform::DisplayKind::Headless;
            if (!m_display && !why.empty())
                std::fprintf(stderr, "%s; the windows stay headless\n", why.c_str());
        }
        m_initResult = m_app->InitInstance();
    } catch (...) {
        m_initResult = FALSE;
    }
}

CAfxLibraryHooks::~CAfxLibraryHooks()
{
    RunExit();
    if (g_hooks == this)
        g_hooks = nullptr;
}

void CAfxLibraryHooks::RunExit()
{
    if (m_exited || m_app == nullptr || AfxGetApp() != m_app)
        return;
    m_exited = true;
    try {
        (void)m_app->ExitInstance();
    } catch (...) {
    }
    if (m_display)
        fvplatform::StopDisplay();
    m_display = false;
}
