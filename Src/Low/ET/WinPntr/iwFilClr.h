// zFillColorTable: the 43 colours that form images name by index, as RGB for
// the screen and printer painters and as grey levels for PDF pages.
#pragma once

#include <cstdint>

struct zFillRGB {
    uint8_t r, g, b;
};

class zFillColorTable {
public:
    zFillColorTable() = default;
    uint8_t GetCount() const { return uint8_t(mCount & 0xFF); }
    // An index not below the count selects entry 0 (black).
    void GetColor(uint8_t index, zFillRGB& rgb) const;
    // (11 r + 16 g + 5 b) / 32 / 255 of the selected entry.
    float GetGrayLevel(uint8_t index) const;

private:
    uint16_t mCount = 43;
};
