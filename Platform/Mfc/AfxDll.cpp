#include "Platform/Mfc/AfxDll.h"

CAfxLibraryHooks::CAfxLibraryHooks()
{
    m_app = AfxGetApp();
    if (m_app == nullptr)
        return;
    // No exception may leave a library's start-up.
    try {
        m_initResult = m_app->InitInstance();
    } catch (...) {
        m_initResult = FALSE;
    }
}

CAfxLibraryHooks::~CAfxLibraryHooks()
{
    if (m_app == nullptr || AfxGetApp() != m_app)
        return;
    try {
        (void)m_app->ExitInstance();
    } catch (...) {
    }
}
