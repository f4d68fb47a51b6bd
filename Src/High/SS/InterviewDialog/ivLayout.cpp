// The grid layout: each control placed by its placement code, then the rows made even.

#include "Src/High/SS/InterviewDialog/ivLayout.h"

#include "Src/High/SS/InterviewDialog/ivDialog.h"

namespace Interview {

ComputeControlPositionStrategy::~ComputeControlPositionStrategy() = default;
DialogLayoutAlgorithm::~DialogLayoutAlgorithm() = default;

void ComputeFirstControlPosition::ComputePosition(Grid&, int32_t, int32_t& row, int32_t& column)
{
    row = 0;
    column = 0;
}

void ComputeToRightControlPosition::ComputePosition(Grid&, int32_t, int32_t& row, int32_t&)
{
    if (row == -1)
        row = 0;
}

void ComputeNewRowControlPosition::ComputePosition(Grid& grid, int32_t, int32_t& row, int32_t& column)
{
    row = int32_t(grid.GetRowCount());
    column = 0;
}

void ComputeNewColControlPosition::ComputePosition(Grid& grid, int32_t, int32_t& row, int32_t& column)
{
    row = 0;
    column = grid.GetRowCount() > 0 ? grid.GetRow(0)->GetColumnCount() : 0;
}

void ComputeNextRowControlPosition::ComputePosition(Grid&, int32_t, int32_t& row, int32_t&) { row = row + 1; }

void ComputeNextColControlPosition::ComputePosition(Grid&, int32_t previousSpan, int32_t& row, int32_t& column)
{
    column += previousSpan;
    if (row == -1)
        row = 0;
}

void ComputeDefaultControlPosition::ComputePosition(Grid&, int32_t, int32_t& row, int32_t& column)
{
    row = 0;
    column = 0;
}

DialogLayoutAlgorithmImpl::DialogLayoutAlgorithmImpl() : mDefault(new ComputeDefaultControlPosition)
{
    mStrategies[1] = new ComputeFirstControlPosition;
    mStrategies[2] = new ComputeToRightControlPosition;
    mStrategies[3] = new ComputeNewRowControlPosition;
    mStrategies[5] = new ComputeNextRowControlPosition;
    mStrategies[4] = new ComputeNewColControlPosition;
    mStrategies[6] = new ComputeNextColControlPosition;
}

DialogLayoutAlgorithmImpl::~DialogLayoutAlgorithmImpl()
{
    for (auto& entry : mStrategies)
        delete entry.second;
    delete mDefault;
}

void DialogLayoutAlgorithmImpl::Layout(Grid& grid)
{
    int32_t row = -1, column = 0, previousSpan = 0;
    for (Control* control : grid.GetControls()) {
        if (control == nullptr)
            continue;
        auto found = mStrategies.find(control->GetPlacement());
        ComputeControlPositionStrategy* strategy =
            found != mStrategies.end() && found->second != nullptr ? found->second : mDefault;
        strategy->ComputePosition(grid, previousSpan, row, column);
        if (row < 0)
            row = 0;
        if (column < 0)
            column = 0;
        while (int32_t(grid.GetRowCount()) <= row)
            grid.AddRow();
        Row* r = grid.GetRow(size_t(row));
        int32_t n = r->GetColumnCount();
        while (n < column) {
            r->AddCell();
            ++n;
        }
        if (n == column)
            r->AddCell();
        const int32_t index = r->GetCellIndex(*control, column);
        r->GetCell(size_t(index))->AddControl(control);
        previousSpan = control->GetColSpan();
    }

    // A row's last cell counts one column, however wide it is.
    int32_t width = 0;
    for (size_t i = 0; i < grid.GetRowCount(); ++i) {
        Row* r = grid.GetRow(i);
        if (r->GetCellCount() == 0)
            continue;
        const int32_t v = r->GetSpanTotal() - r->GetLastCell()->GetColumnSpan() + 1;
        if (v > width)
            width = v;
    }
    for (size_t i = 0; i < grid.GetRowCount(); ++i) {
        Row* r = grid.GetRow(i);
        const int32_t total = r->GetSpanTotal();
        if (total > width && r->GetLastCell() != nullptr) {
            Cell* last = r->GetLastCell();
            last->SetColumnSpan(last->GetColumnSpan() - (total - width));
        } else {
            for (int32_t t = total; t < width; ++t)
                r->AddCell();
        }
    }
}

}  // namespace Interview
