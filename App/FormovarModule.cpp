// The library's one application object and its start-up and shut-down.
//
// Only libformovar.so holds these: the tests make applications of their own.
#include "App/Payroll/QsfApp.h"
#include "Platform/Mfc/AfxDll.h"

namespace {

// Built in this order and destroyed in the reverse: the application's
// InitInstance runs once it exists, its ExitInstance before it goes.
zQsfApp theApp;
CAfxLibraryHooks theHooks;

} // namespace
