// Feeds the bytes to the frame's own reader of dialog templates (with the
// conversion to pixels) and to the toolbar resource reader, so that a
// template or toolbar that passes their checks never reads past its end.
#include <cstddef>
#include <cstdint>

#include "Platform/Mfc/AfxBars.h"
#include "Platform/Win32/Win32Resource.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(1), data, size);
    fvplatform::RegisterResource(nullptr, RT_TOOLBAR, MAKEINTRESOURCEA(1), data, size);
    {
        zafDialogResource resource;
        if (!resource.Load(1, false, nullptr).IsError()) {
            zpError e = 0;
            resource.ToPixels(e, nullptr);
            resource.FindControl(1);
        }
        CToolBar bar;
        bar.LoadToolBar(1);
    }
    fvplatform::ClearResources(nullptr);
    return 0;
}
