// The navigation windows' resources: the error summary's and the error
// alert's dialogs, menus, icon and strings.
#pragma once

#include "Platform/Win32/Win32Types.h"

// Registers them once (also the tax frame's, which they sit on).
void znvEnsureNavigationResources();
// The module the icon and templates are looked up in.
HINSTANCE znvNavigationResourceModule();
