// The help windows' resources: the face-name string and the sub-topic dialog.
#pragma once

#include "Platform/Win32/Win32Types.h"

void zhpEnsureHelpResources();
HINSTANCE zhpHelpResourceModule();
