// Table cells as the grid formatters hand them to the painter.
//
// A column format says how a column's cells are laid out; a content cell is
// one cell's value; a formatted cell is the two with the line breaks of the
// wrapped text, and can be split across pages when a row is cut.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

namespace zifGrid {

struct ColumnFormat {
    ColumnFormat() = default;
    ColumnFormat(uint16_t wrapFlag, uint32_t style, uint32_t align, uint16_t placement)
        : wrap(wrapFlag), textStyle(style), alignment(align), verticalPlacement(placement)
    {
    }
    uint16_t wrap = 0;
    uint32_t textStyle = 51;
    uint32_t alignment = 0;
    uint16_t verticalPlacement = 1;  // 1: the last line sits on the row's last line
    int16_t left = 0;
    int16_t width = 0;
    uint16_t imageFlag = 0;
    uint8_t fieldKind = 7;
    uint8_t fieldFormat = 0;
    uint32_t fieldFlags = 0;
};

class Cell {
public:
    Cell() = default;
    // Field index, row and text; display flags and extra byte start at 0.
    Cell(const Cell& other);
    Cell& operator=(const Cell& other);

    void SetAll(uint16_t fieldIndex, uint16_t row, const zpString& text, uint16_t displayFlags, uint8_t extra);
    void SetText(const zpString& text);
    void SetTotal(const zpString& text);
    void Clear();

    uint16_t GetFieldIndex() const { return mFieldIndex; }
    uint16_t GetRowNumber() const { return mRow; }
    const zpString& GetText() const { return mText; }
    uint16_t GetDisplayFlags() const { return mDisplayFlags; }
    uint8_t GetExtra() const { return mExtra; }

private:
    uint16_t mFieldIndex = 0;
    uint16_t mRow = 0;
    zpString mText;
    uint16_t mDisplayFlags = 0;
    uint8_t mExtra = 0;
};

struct LineBreak {
    uint32_t start;
    uint32_t length;
};

class FormattedCell {
public:
    ColumnFormat format;
    Cell content;
    std::vector<LineBreak> lineBreaks;

    // The number of line breaks, at least 1.
    uint32_t GetLineCount() const { return lineBreaks.empty() ? 1u : uint32_t(lineBreaks.size()); }
    // The text of line break i; an index past them is a programming fault (thrown).
    zpError GetLine(zpError& rError, uint32_t index, zpString& text) const;
    void Reset();
    // Moves the lines from k onward into continuation (rowLines: the row's line count).
    zpError SplitAt(zpError& rError, Cell& continuation, uint32_t k, uint32_t rowLines);
};

// One placed row: its position on the page and one formatted cell per column.
struct FormattedRow {
    uint16_t position = 0;
    std::vector<FormattedCell> cells;

    // The largest line count of the cells; 0 for a row without cells.
    uint32_t GetLineCount() const
    {
        uint32_t count = 0;
        for (const FormattedCell& cell : cells)
            if (cell.GetLineCount() > count)
                count = cell.GetLineCount();
        return count;
    }
};

}  // namespace zifGrid
