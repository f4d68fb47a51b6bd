// zinTopicDialogState: a dialog a topic stage showed, with enough of its
// engine to show it again: the engine's saved state, its script position and
// the dialog-definition stack text at the time.
#pragma once

#include <string>

#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inDlgSt.h"
#include "Src/High/SS/Outline/ouMemFil.h"

class zinInterviewItem;
class zinTopicStage;

class zinTopicDialogState : public zinDialogState {
public:
    static constexpr uint16_t kClassID = 1405;

    zinTopicDialogState(zpError& rError, const zinTopicItemResolver* manager);
    uint16_t GetClassID() const override { return kClassID; }
    void Reset() override { mImage.Reset(); }
    bool Read(zpError& rError, zosStream& stream) override;
    void Write(zpError& rError, zosStream& stream) const override;

    void Capture(zpError& rError, zinTopicStage& stage);
    // 1106 when the engine refuses the image; the state stays as it was.
    void Restore(zpError& rError, zinTopicStage& stage);
    void GetRoutinePosition(zinRoutineIP& out) const { out = mPosition; }
    const zinRoutineIP& RoutinePosition() const { return mPosition; }
    std::string GetPositionText() const { return mPositionText; }
    // The state's topic is item or lies below it; same-named topics on other copy paths differ.
    bool IsTopicWithin(zpError& rError, const zinInterviewItem* item) const;

private:
    mutable zouMemFile mImage;
    zinRoutineIP mPosition;
    std::string mPositionText;
};
