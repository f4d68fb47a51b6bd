// zQsfFontsInstalledTarget: the form-font target with the payroll wording of its missing-fonts message.
#pragma once

#include <cstdint>

#include "Src/Win/TF/TaxFrame/tfFonts.h"

class zQsfFontsInstalledTarget : public ztfFontsInstalledTarget {
public:
    zQsfFontsInstalledTarget(uint16_t spare, uint16_t install) : ztfFontsInstalledTarget(spare, install) {}
    ~zQsfFontsInstalledTarget() override;

    // String 30051, references left for the alert to substitute.
    void GetMissingFontsMessage(zafString& text) override;
};
