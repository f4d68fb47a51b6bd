// The navigation windows' resources, registered once.

#include "Src/High/SS/Navig/nvRes.h"

#include "Platform/Mfc/AfxWin.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"

// Registers the navigation resources on the first call only.
void znvRegisterNavigationResources();

void znvEnsureNavigationResources()
{
    static bool registered = false;
    if (!registered) {
        // Set before the calls, so a nested call returns at once.
        registered = true;
        ztfEnsureFrameResources();
        znvRegisterNavigationResources();
    }
}

HINSTANCE znvNavigationResourceModule()
{
    return AfxGetResourceHandle();
}
