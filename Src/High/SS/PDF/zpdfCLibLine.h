// zpdfClibLineManager: a page's lines and boxes, collected while the page is
// drawn and written at its end sorted by style, width and grey, so that the
// dash, width and colour operators are written only when they change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Coordinates in tenths of a point; for the two rectangle styles x2 and y2
// are the width and height.
class zpdfCLibLine : public zpBase {
public:
    enum Style : int32_t { kFilledBox = 0, kStrokedBox = 1, kSolid = 2, kDashed = 3, kDotted = 4, kArrow = 5 };
    zpdfCLibLine() = default;
    zpdfCLibLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t widthCode, int32_t style, uint8_t grey,
                 uint16_t horizontal, int16_t length)
        : x1(x1), y1(y1), x2(x2), y2(y2), widthCode(widthCode), style(style), grey(grey), horizontal(horizontal),
          length(length)
    {
    }
    ~zpdfCLibLine() override;
    // Orders by style, then width code, then grey.
    int Compare(const zpBase& other) const override;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t widthCode = 0;
    int32_t style = 0;
    uint8_t grey = 0;
    uint16_t horizontal = 0;
    int16_t length = 0;
};

class zpdfClibLineManager {
public:
    zpdfClibLineManager();
    virtual ~zpdfClibLineManager();
    // Takes the line over (kept or deleted).
    zpError AddLine(zpError& rError, zpdfCLibLine* line);
    // The same for a line the caller keeps: a copy is kept.
    zpError AddLine(zpError& rError, const zpdfCLibLine& line);
    zpError WriteLines(zpError& rError);
    size_t Count() const { return mLines.size(); }
    const zpdfCLibLine& At(size_t i) const { return mLines[i]; }

private:
    // Held by value: a page draws a hundred lines or more, and one allocation each made the
    // allocator's time grow with the heap on long prints.
    std::vector<zpdfCLibLine> mLines;  // sorted, stable for equal keys
};

// The text of a line width code: "0.2 w ", "0.5 w ", "<code - 1> w ".
const char* zpdfWidthText(int32_t widthCode, char (&buffer)[24]);
