// Test support for barcode fields: a painter that keeps bitmaps and rectangles,
// a form with a PDF417 field and a bar code field, and zint's own modules.
#pragma once

#include <zint.h>

#include <string>
#include <vector>

#include "Tests/Src/High/SS/Image/printFixture.h"

namespace bartest {

struct KeptBitmap {
    int x = 0, y = 0;
    uint16_t dpi = 0, width = 0, height = 0;
    std::vector<uint8_t> bits;
    // 0 bits are black.
    bool Black(int row, int column) const { return !((bits[size_t(row) * (width / 8) + size_t(column / 8)] >> (7 - column % 8)) & 1); }
};

struct Rect {
    double x1, y1, x2, y2;
};

class KeepingPainter : public fvtest::RecordingPainter {
public:
    std::vector<KeptBitmap> bitmaps;
    std::vector<Rect> rects;
    zpError DrawBitmap(zpError& e, int16_t x, int16_t y, uint16_t dpi, uint16_t w, uint16_t h, const uint8_t* bits) override
    {
        KeptBitmap kept{x, y, dpi, w, h, {}};
        kept.bits.assign(bits, bits + size_t(w / 8) * h);
        bitmaps.push_back(kept);
        return fvtest::RecordingPainter::DrawBitmap(e, x, y, dpi, w, h, bits);
    }
    zpError DrawRectangle(zpError& e, double x1, double y1, double x2, double y2, uint8_t) override
    {
        rects.push_back({x1, y1, x2, y2});
        return e;
    }
};

using Modules = std::vector<std::vector<int>>;

// zint's symbol of the data (the oracle a reader would agree with).
inline Modules ZintModules(int symbology, int columns, int rows, int level, const std::string& data)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->option_1 = level;
    symbol->option_2 = columns;
    symbol->option_3 = rows;
    symbol->input_mode = DATA_MODE;
    Modules out;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) < ZINT_ERROR)
        for (int r = 0; r < symbol->rows; ++r) {
            out.emplace_back();
            for (int c = 0; c < symbol->width; ++c)
                out.back().push_back((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
        }
    ZBarcode_Delete(symbol);
    return out;
}

// The modules of a kept bitmap: one row per ratio bitmap rows, width columns.
inline Modules BitmapModules(const KeptBitmap& bitmap, int ratio, int width)
{
    Modules out;
    for (int r = 0; r + ratio - 1 < bitmap.height; r += ratio) {
        out.emplace_back();
        for (int c = 0; c < width; ++c)
            out.back().push_back(bitmap.Black(r, c) ? 1 : 0);
    }
    return out;
}

// A string list entry of the template builder.
inline std::string Entry(int field, const std::vector<std::string>& strings)
{
    std::string out = "<entry field=\"" + std::to_string(field) + "\">";
    for (const std::string& s : strings)
        out += "<s>" + s + "</s>";
    return out + "</entry>";
}

}  // namespace bartest
