// taxKernelMDIFrame: the tax-kernel main frame, whose form windows open maximised.
#pragma once

#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"

class taxKernelMDIFrame : public ztfMDIFrame {
public:
    taxKernelMDIFrame();
    ~taxKernelMDIFrame() override;

    // Without a default menu yet the whole menu bar is the window menu; with
    // one, the client has no window menu.
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
};
