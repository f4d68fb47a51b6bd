// zinQASequence: the stages a process control is handed to run, in order.
//
// It only assembles them: the process control takes the stages over and
// deletes the sequence.
#pragma once

#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inStage.h"

class zinQASequence {
public:
    zinQASequence() = default;
    zinQASequence(const zinQASequence&) = delete;
    zinQASequence& operator=(const zinQASequence&) = delete;

    // Takes stage over (null is ignored).
    void AddStage(zinStage* stage)
    {
        if (stage)
            mStages.emplace_back(stage);
    }
    uint16_t GetStageCount() const { return uint16_t(mStages.size()); }
    zinStage* GetStage(uint16_t index) const { return index < mStages.size() ? mStages[index].get() : nullptr; }
    // Hands every stage over; the sequence is empty afterwards.
    std::vector<std::unique_ptr<zinStage>> TakeStages() { return std::move(mStages); }

private:
    std::vector<std::unique_ptr<zinStage>> mStages;
};
