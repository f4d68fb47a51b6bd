// The layout of an Interview grid: each control's placement code says where it
// goes relative to the control before it; afterwards every row is made
// equally wide in columns.
#pragma once

#include <cstdint>
#include <map>

namespace Interview {

class Grid;

class ComputeControlPositionStrategy {
public:
    virtual void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) = 0;
    virtual ~ComputeControlPositionStrategy();
};

// 1: the first cell.
class ComputeFirstControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// 2: to the right in the same cell.
class ComputeToRightControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// 3: a new row after the last.
class ComputeNewRowControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// 4: a new column of row 0.
class ComputeNewColControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// 5: one row down, same column.
class ComputeNextRowControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// 6: past the previous control's columns.
class ComputeNextColControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};
// Any other code: the first cell.
class ComputeDefaultControlPosition : public ComputeControlPositionStrategy {
public:
    void ComputePosition(Grid& grid, int32_t previousSpan, int32_t& row, int32_t& column) override;
};

class DialogLayoutAlgorithm {
public:
    virtual ~DialogLayoutAlgorithm();
    // Fills a grid that has no rows yet from its control list.
    virtual void Layout(Grid& grid) = 0;
};

class DialogLayoutAlgorithmImpl : public DialogLayoutAlgorithm {
public:
    DialogLayoutAlgorithmImpl();
    ~DialogLayoutAlgorithmImpl() override;
    DialogLayoutAlgorithmImpl(const DialogLayoutAlgorithmImpl&) = delete;
    DialogLayoutAlgorithmImpl& operator=(const DialogLayoutAlgorithmImpl&) = delete;
    void Layout(Grid& grid) override;

private:
    std::map<int32_t, ComputeControlPositionStrategy*> mStrategies;
    ComputeDefaultControlPosition* mDefault;
};

}  // namespace Interview
