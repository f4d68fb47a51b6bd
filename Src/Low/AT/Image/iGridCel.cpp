// Content cells and formatted cells of the table grids.
#include "Src/Low/AT/Image/iGridCel.h"

#include <stdexcept>

#include "Src/Low/P/Primary/pErrMake.h"

// Stores grid cell values, hands out their wrapped lines and divides a cell when its row is cut.
// Line breaks are offsets into the content text, so GetLine and SplitAt rely on the two staying in
// step. SplitAt passes either the tail of the text or the whole cell to a plain continuation cell,
// which carries no line breaks.
static const char kThisFile[] = "Src/Low/AT/Image/iGridCel";

namespace zifGrid {

Cell::Cell(const Cell& other) : mFieldIndex(other.mFieldIndex), mRow(other.mRow), mText(other.mText) {}

Cell& Cell::operator=(const Cell& other)
{
    if (this != &other) {
        mFieldIndex = other.mFieldIndex;
        mRow = other.mRow;
        mText = other.mText;
        mDisplayFlags = other.mDisplayFlags;
        mExtra = other.mExtra;
    }
    return *this;
}

void Cell::SetAll(uint16_t fieldIndex, uint16_t row, const zpString& text, uint16_t displayFlags, uint8_t extra)
{
    mFieldIndex = fieldIndex;
    mRow = row;
    mText = text;
    mDisplayFlags = displayFlags;
    mExtra = extra;
}

void Cell::SetText(const zpString& text)
{
    mRow = 0;
    mText = text;
}

void Cell::SetTotal(const zpString& text)
{
    mRow = 0;
    mText = text;
    mDisplayFlags = 2;
    mExtra = 0;
}

void Cell::Clear()
{
    mRow = 0;
    mText.Release();
    mDisplayFlags = 0;
}

// A cell without line breaks counts as one line in GetLineCount, yet index 0 throws here. A
// pending error returns before the index is looked at.
zpError FormattedCell::GetLine(zpError& rError, uint32_t index, zpString& text) const
{
    if (rError.IsError())
        return rError;
    if (index >= lineBreaks.size())
        throw std::out_of_range("invalid vector<T> subscript");
    const LineBreak& b = lineBreaks[index];
    return rError = content.GetText().Mid(text, b.start, b.length);
}

void FormattedCell::Reset()
{
    content.Clear();
    lineBreaks.clear();
}

zpError FormattedCell::SplitAt(zpError& rError, Cell& continuation, uint32_t k, uint32_t rowLines)
{
    if (rError.IsError())
        return rError;
    uint32_t n = lineBreaks.empty() ? 1u : uint32_t(lineBreaks.size());
    bool moveAll = false;
    if (format.wrap) {
        if (format.verticalPlacement == 1) {
            if (k == 0)
                moveAll = true;
            else if (rowLines > n) {
                // With placement 1 a short cell has rowLines - n blank lines above it, and k
                // counts row lines. For rowLines 5 and n 3, k 2 moves everything, while k 3
                // becomes 1 and leaves one line behind.
                if (rowLines - n >= k)
                    moveAll = true;
                else
                    k -= rowLines - n;
            }
        }
        if (!moveAll && k == 0)
            moveAll = true;
        if (!moveAll) {
            if (lineBreaks.size() <= k)
                return rError;
            uint32_t s = lineBreaks[k].start;
            uint32_t length = content.GetText().GetLength();
            if (s > length || (s == length && lineBreaks[k].length != 0))
                return rError = zpRaisedError(4, kThisFile, __LINE__);
            zpString tail;
            rError = content.GetText().Mid(tail, s, length - s);
            if (rError.IsError()) {
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "copying the continued lines"));
                return rError;
            }
            continuation.SetText(tail);
            // Cutting after the copy leaves the cell whole if Mid fails. The content keeps its
            // full text, so the offsets of the remaining breaks stay valid.
            lineBreaks.erase(lineBreaks.begin() + k, lineBreaks.end());
            return rError;
        }
    } else if (k != 0 && format.verticalPlacement != 1) {
        return rError;
    }
    // Assignment also carries the row, flags and extra byte; a moved tail gets row 0 instead.
    continuation = content;
    content.Clear();
    lineBreaks.clear();
    return rError;
}

}  // namespace zifGrid
