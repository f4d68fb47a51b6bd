// zQsfPainter: the screen painter of the payroll form views.
//
// The tax-form screen painter with one change: a field whose attribute
// flags carry 8 is drawn dark green, where the framework would draw it red.
#pragma once

#include <cstdint>

#include "Src/Win/TF/TaxFrame/tfPaintr.h"

inline constexpr int32_t kQsfGreenFieldFlag = 0x0008;
inline constexpr COLORREF kQsfGreenFieldColor = 0x00008000;

class zQsfPainter : public ztfPainter {
public:
    zQsfPainter(uint16_t deviceKind, zafDocument* document) : ztfPainter(deviceKind, document) {}
    ~zQsfPainter() override;

    COLORREF GetFieldColor(int32_t flags, int8_t attribute) override;
};
