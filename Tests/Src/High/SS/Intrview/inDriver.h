// A small host for interview tests: steps a process control until it is
// finished, answers dialogs from a script and notes the host steps.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inPCMSt.h"

namespace intest {

struct HostStep {
    uint32_t type;
    std::string what; // the dialog's tag, or what the host did
    bool operator==(const HostStep& other) const { return type == other.type && what == other.what; }
};

class Driver {
public:
    explicit Driver(zinProcessControl& pcm) : mPCM(pcm) {}

    // Answers for the dialogs in order; a dialog without one is answered "".
    void Answers(std::deque<std::string> answers) { mAnswers = std::move(answers); }

    // Steps until finished (or limit steps); false at the first error, which error keeps.
    bool Run(zpError& error, size_t limit = 50)
    {
        for (size_t i = 0; i < limit; ++i) {
            uint32_t type = 0;
            uint16_t finished = 0;
            error = mPCM.DoNext(type, finished);
            if (error.IsError())
                return false;
            steps.push_back({type, Describe(type)});
            if (finished)
                return true;
            if (type == zinProcessControl::kStepDialog) {
                zpString answer;
                answer.Assign(mAnswers.empty() ? std::string() : mAnswers.front());
                if (!mAnswers.empty())
                    mAnswers.pop_front();
                mPCM.SetUserAnswer(error, answer);
                if (error.IsError())
                    return false;
            }
        }
        return false;
    }

    std::vector<HostStep> steps;
    std::vector<std::string> keyValues;
    std::vector<uint16_t> upgrades;

private:
    std::string Describe(uint32_t type)
    {
        switch (type) {
        case zinProcessControl::kStepDialog: {
            zpString tag;
            if (zinDialogInfo* dialog = mPCM.CurrentDialog())
                dialog->GetTag(tag);
            return tag.GetText();
        }
        case zinProcessControl::kStepSave: return "saved";
        case zinProcessControl::kStepFinishCalcs: return "calculated";
        case zinProcessControl::kStepImport: return "imported";
        case zinProcessControl::kStepUpgrade:
            upgrades.push_back(mPCM.GetUpgradeCode());
            return "upgrade " + std::to_string(mPCM.GetUpgradeCode());
        case zinProcessControl::kStepKeyValues:
            keyValues.push_back(mPCM.GetKeyValueText());
            return "pairs";
        case zinProcessControl::kStepFinished: return "finished";
        default: return "";
        }
    }

    zinProcessControl& mPCM;
    std::deque<std::string> mAnswers;
};

} // namespace intest
