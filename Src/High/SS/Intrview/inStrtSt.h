// zinStarterStage: a stage that shows one prepared dialog (a question with
// buttons such as a deletion confirmation) and is finished once answered.
#pragma once

#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inStage.h"

class zinStarterStage : public zinStage {
public:
    static constexpr uint16_t kClassID = 1401;

    zinStarterStage() = default;
    uint16_t GetClassID() const override { return kClassID; }
    void SetTitle(const zpString& title) { mDialog.SetTitle(title); }
    void SetSkipNext(bool skip) { mSkipNext = skip; }

    uint32_t Step(zpError& rError, zpString answer, uint8_t& status) override;
    zinDialogInfo* CurrentDialog() override { return &mDialog; }
    bool SkipNextStage() override { return mSkipNext; }
    bool RebuildCurrentDialog(zpError& rError, bool keepKind) override;
    zpError GetIPString(zpString& text) override;
    zccValue* GetLocal(zpError&, uint16_t, uint16_t& type, uint16_t) override
    {
        type = 0;
        return nullptr;
    }
    void SetLocal(zpError&, uint16_t, const zpcGenericValue&, uint16_t) override {}
    zinTopicAddress* GetTopicRefVar(zpError&, uint16_t, uint16_t) override { return nullptr; }
    void SetTopicRefVar(zpError&, uint16_t, zinTopicAddress* reference, uint16_t) override;
    zinInterviewItem* GetCurrentItem() override { return nullptr; }
    zinDialogState* CreateDialogState(zpError& rError, bool fromCurrentDialog) override;
    // The stage has one dialog: every starter state is it.
    bool MatchesCurrentDialog(const zinDialogState* state) override;
    bool IsSameDialog(const zinDialogState* earlier, const zinDialogState* later) override;
    void RestoreDialogState(zpError& rError, zinDialogState* state) override;

private:
    zinDialogInfo mDialog;
    bool mSkipNext = false;
};
