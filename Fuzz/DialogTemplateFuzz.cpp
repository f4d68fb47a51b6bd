// Feeds the bytes to the reader of dialog templates (the plain and the
// extended layout) and makes the dialog it accepts, controls and all, so that
// a template that passes the checks also builds without reading past its end.
#include <cstddef>
#include <cstdint>

#include "Platform/Gdi/GdiInternal.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A template may ask for many windows as large as 16 bits allow; small pixel stores keep
    // the run within its memory while every control is still made and drawn.
    static const LONG kept = fvplatform::gdi::SetMaxWindowPixels(512);
    (void)kept;
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(1), data, size);
    fvplatform::DialogTemplateHeader header;
    fvplatform::ReadDialogTemplateHeader(data, size, header);
    // Child templates need a parent; everything else is made top-level.
    HWND parent = CreateWindowExA(0, WC_DIALOG, "Parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1), parent, nullptr, 0);
    if (dialog)
        DestroyWindow(dialog);
    fvplatform::ResetDesktop();
    fvplatform::ClearResources(nullptr);
    return 0;
}
