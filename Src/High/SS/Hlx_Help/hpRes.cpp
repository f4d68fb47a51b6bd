// The help windows' resources, registered once.

#include "Src/High/SS/Hlx_Help/hpRes.h"

#include <mutex>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

// Registers the frame's resources and then the help windows' own, at most once, even when several
// threads make the first call together.
void zhpRegisterHelpResources();

void zhpEnsureHelpResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        zafEnsureFrameResources();
        zhpRegisterHelpResources();
    });
}

HINSTANCE zhpHelpResourceModule() { return AfxGetResourceHandle(); }
