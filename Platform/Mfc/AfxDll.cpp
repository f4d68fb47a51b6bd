// The library hooks that start and stop a shared library holding the application object.

#include "Platform/Mfc/AfxDll.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Win32/Win32Display.h"

namespace {

CAfxLibraryHooks* g_hooks = nullptr;

// The destructors of the library's static objects, in the order they were
// registered: the library links with --wrap=__cxa_atexit, so they come here
// instead of to the run-time, which would run them at exit() ahead of the
// library's finalisation (a dlopen'ed library registers after the run-time's
// own exit handler) and in an order nobody controls. Plain storage only, so
// that nothing here is itself destroyed.
struct StaticDestructor {
    void (*function)(void*);
    void* argument;
};
StaticDestructor* g_destructors = nullptr;
size_t g_destructorCount = 0;
size_t g_destructorCapacity = 0;
pthread_mutex_t g_destructorLock = PTHREAD_MUTEX_INITIALIZER;

// Last registered runs first; a destructor may register another static.
void RunStaticDestructors()
{
    for (;;) {
        pthread_mutex_lock(&g_destructorLock);
        if (g_destructorCount == 0) {
            std::free(g_destructors);
            g_destructors = nullptr;
            g_destructorCapacity = 0;
            pthread_mutex_unlock(&g_destructorLock);
            return;
        }
        const StaticDestructor last = g_destructors[--g_destructorCount];
        pthread_mutex_unlock(&g_destructorLock);
        last.function(last.argument);
    }
}

// The one place the library ends, whether the host unloads it, calls exit()
// or returns from main: the application's ExitInstance while every object of
// the library is alive, then the objects, newest first.
__attribute__((destructor)) void RunLibraryExit()
{
    if (g_hooks != nullptr)
        g_hooks->RunExit();
    RunStaticDestructors();
}

} // namespace

extern "C" __attribute__((visibility("hidden"))) int __wrap___cxa_atexit(void (*function)(void*), void* argument,
                                                                          void* /*library*/)
{
    pthread_mutex_lock(&g_destructorLock);
    if (g_destructorCount == g_destructorCapacity) {
        const size_t capacity = g_destructorCapacity == 0 ? 256 : g_destructorCapacity * 2;
        void* grown = std::realloc(g_destructors, capacity * sizeof(StaticDestructor));
        if (grown == nullptr) {
            pthread_mutex_unlock(&g_destructorLock);
            return -1;
        }
        g_destructors = static_cast<StaticDestructor*>(grown);
        g_destructorCapacity = capacity;
    }
    g_destructors[g_destructorCount++] = StaticDestructor{function, argument};
    pthread_mutex_unlock(&g_destructorLock);
    return 0;
}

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
