// Test support for the grid engine: a painter that wraps at "|", a content
// server over a fixed list of rows, a visitor that logs what it is handed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Src/Low/AT/Image/zifGrid.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"

namespace gridtest {

// The code of the framework exception f throws; 0 when it throws none.
inline Error_t_t CodeOf(const std::function<void()>& f)
{
    // Catches only the framework's exceptions; others pass through and fail the test that called
    // this.
    try {
        f();
    } catch (const zpExceptionBase& e) {
        return e.GetErrorCode();
    }
    return 0;
}

// Breaks a text at each "|" (the bar stays on the line before it).
class BarWrapPainter : public fvtest::RecordingPainter {
public:
    uint32_t wraps = 0;
    // Ignores the width, so line breaks depend on the text alone. "ab|c" gives {0, 3} and {3, 1}.
    // There is always a last line, even an empty one: "a|" gives {0, 2} and {2, 0}, and an empty
    // text gives {0, 0}.
    void WrapText(LineList& lines, const zpString& text, uint32_t, int16_t) override
    {
        ++wraps;
        lines.clear();
        const std::string s = text.GetText();
        uint32_t start = 0;
        for (uint32_t i = 0; i < s.size(); ++i)
            if (s[i] == '|') {
                lines.push_back({start, i + 1 - start});
                start = i + 1;
            }
        lines.push_back({start, uint32_t(s.size()) - start});
    }
    void SetClipRect(int16_t top, int16_t left, int16_t bottom, int16_t right) override
    {
        log.push_back("Clip " + std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(bottom) + " " +
                      std::to_string(right));
    }
    void ResetClip() override { log.push_back("ResetClip"); }
};

// Numbers the fields from 1 in the order of the texts and gives the cells the same row number.
inline zifGrid::Row MakeRow(std::initializer_list<const char*> texts, uint16_t row = 0)
{
    zifGrid::Row r;
    uint16_t field = 1;
    for (const char* t : texts) {
        zifGrid::Cell c;
        c.SetAll(field++, row, zpString(t), 0, 0);
        r.push_back(c);
    }
    return r;
}

class ListServer : public zifGrid::ContentServer {
public:
    explicit ListServer(std::vector<zifGrid::Row> rows) : mRows(std::move(rows)) {}
    uint32_t produced = 0;
    bool HasMoreOwnRows() override { return produced < mRows.size(); }
    // Copies the row and moves on without checking the index, so HasMoreOwnRows must have returned
    // true just before.
    void ProduceRow(zifGrid::Row& row) override { row = mRows[produced++]; }

private:
    std::vector<zifGrid::Row> mRows;
};

class LogVisitor : public zifGrid::CompletionVisitor {
public:
    std::vector<std::string> log;
    uint32_t stopAfter = 0;  // 0: never stops
    void VisitRow(zifGrid::FormattedRow& row) override
    {
        std::string line = "row@" + std::to_string(row.position) + " lines " + std::to_string(row.GetLineCount());
        for (const zifGrid::FormattedCell& c : row.cells)
            line += std::string(" [") + c.content.GetText().GetText() + "]";
        log.push_back(line);
    }
    void PageComplete() override { log.push_back("page"); }
    // Counts log lines, not rows. With stopAfter at 3, two rows and one page end the run.
    bool ShouldContinue() override { return stopAfter == 0 || log.size() < stopAfter; }
};

inline std::vector<zifGrid::ColumnFormat> Formats(uint32_t count, uint16_t wrap = 0, uint16_t placement = 0,
                                                  int16_t width = 50)
{
    std::vector<zifGrid::ColumnFormat> f(count);
    for (uint32_t i = 0; i < count; ++i) {
        f[i].wrap = wrap;
        f[i].verticalPlacement = placement;
        // Places the columns side by side without gaps: width 50 gives left edges 0, 50 and 100.
        // The product has to fit in 16 bits, which limits count times width.
        f[i].left = int16_t(i * width);
        f[i].width = width;
    }
    return f;
}

}  // namespace gridtest
