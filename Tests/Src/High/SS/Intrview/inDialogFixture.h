// What the dialog-control tests share: a process control that records what
// the controls hand it, and an engine over a fresh form set that runs a topic
// to one of its dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace intest {

// Inline, because several test sources may include this header and would otherwise each define the
// function.
inline std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// Answers the engine and the controls from plain members that a test can set, and keeps what it is
// handed in vectors that a test can compare. The pointers among its members are borrowed, not
// owned.
class DialogPCM : public zinPCM {
public:
    // Kind 1 is the one kind answered. Other kinds give null, and so does kind 1 until StartEngine
    // has set the manager.
    zinInterviewItemManager* FindItemManager(uint32_t kind) override { return kind == 1 ? manager : nullptr; }
    void SetKeyValueText(const zpString&) override {}
    void SetUpgradeCode(uint16_t) override {}
    bool Terminate(bool) override { return true; }
    bool MarkAutoCreatedForm(zpError&, zccForm*, uint16_t) override { return false; }
    void AddAutoCreatedForm(zpError&, const zccFormAddress& address) override
    {
        // The text is kept and not the address, so the entry stays readable after the caller's
        // address is gone.
        created.push_back(address.GetText().GetText());
    }
    zinDialogInfo* CurrentDialog() override { return dialog; }
    // Records the deletion question as "<kind>:<list asked about>" and stands for its dialog shown.
    uint32_t RunNestedSequence(zpError& rError, zinQASequence* sequence, uint32_t) override
    {
        // Ownership is taken first, so the sequence is freed on each way out, the early return
        // included.
        std::unique_ptr<zinQASequence> owned(sequence);
        auto* stage = owned ? dynamic_cast<zinStarterStage*>(owned->GetStage(0)) : nullptr;
        // The texts are read from records 0 and 2. A stage with fewer than three records, or
        // without a block in either, counts as not shown and answers 0.
        if (!stage || stage->GetRecordCount() < 3 || !stage->GetRecord(0)->block || !stage->GetRecord(2)->block)
            return 0;
        zpString question, list;
        stage->GetRecord(0)->block->GetPlainText(rError, question);
        stage->GetRecord(2)->block->GetPlainText(rError, list);
        const std::string text = question.GetText();
        // The kind is told from the wording, with "record(s)" tested before "form(s)" and 62 for
        // the rest. A question with "form(s)" and the list text "a", "b", each ended by a newline,
        // is kept as "60:a", newline, "b".
        const char* kind = text.find("record(s)") != std::string::npos ? "59"
                           : text.find("form(s)") != std::string::npos ? "60"
                                                                       : "62";
        std::string shown = list.GetText();
        if (!shown.empty() && shown.back() == '\n')
            shown.pop_back();  // the plain text ends its last line too
        asked.push_back(std::string(kind) + ":" + shown);
        return 1;
    }
    void SetUserAnswer(zpError&, const zpString& answer) override { answers.push_back(answer.GetText()); }
    zinInterviewItem* GetStageContext() override { return stage; }
    // As a topic stage does: the engine's top frame holds the references.
    zinTopicAddress* GetTopicRefVar(zpError& rError, uint16_t number, uint16_t) override
    {
        // Without an engine, without a frame or with an error already set the answer is null.
        zinActivationFrame* top = engine ? engine->TopFrame() : nullptr;
        return top && rError.IsOK() ? top->GetTopicRefOfLocal(rError, uint8_t(number)) : nullptr;
    }
    void SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t) override
    {
        // The reference belongs to this call from here on: release() passes it to the top frame,
        // and without a frame or after an error it is deleted on return. The counter below goes up
        // in both cases.
        std::unique_ptr<zinTopicAddress> owned(reference);
        if (zinActivationFrame* top = engine ? engine->TopFrame() : nullptr; top && rError.IsOK())
            top->SetTopicRef(rError, uint8_t(number), owned.release());
        ++topicRefWrites;
    }

    zinInterviewItemManager* manager = nullptr;
    zinDialogInfo* dialog = nullptr;
    zinInterviewItem* stage = nullptr;
    zinEngine* engine = nullptr;
    int topicRefWrites = 0;
    std::vector<std::string> created;
    std::vector<std::string> asked;
    std::vector<std::string> answers;
};

// Gives each test an engine and an item manager over a fresh form set, both wired to the recording
// process control.
class DialogSuite : public TopicTreeSuite {
protected:
    // The suite's template text holds the interview and its forms.
    static void StartDialogWorld(const std::string& templates) { StartTopicWorld({templates}); }
    void StartEngine(const char* formSetID)
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, formSetID);
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // The process control must know the manager and the engine before a topic runs, since the
        // engine calls back into it.
        pcm.manager = manager.get();
        engine = std::make_unique<zinEngine>();
        engine->SetPCM(&pcm);
        pcm.engine = engine.get();
        engine->SetFormSet(set);
        engine->SetItemManager(manager.get());
        // Points into the engine, so it is good only as long as that engine lives.
        pcm.dialog = &engine->GetDialogInfo();
    }
    void TearDown() override
    {
        // The engine goes first because it was given the manager, and the manager before the base
        // tears down, because it was built over the form set.
        engine.reset();
        manager.reset();
        FormMLSuite::TearDown();
    }
    virtual void BeforeEachRun() {}
    // Runs the topic to its n-th dialog (1-based).
    zpError RunToDialog(int n, const char* topic = "Dlg")
    {
        // The topic is called anew each time, so the dialogs before the n-th are run again: n = 3
        // means three calls of Run. The first error ends the loop and is returned.
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, topic, items);
        EXPECT_EQ(items.size(), 1u);
        if (items.empty())
            return e;
        engine->CallTopicItem(e, items[0], false);
        for (int i = 0; i < n && e.IsOK(); ++i) {
            // Called before each Run, so a derived fixture that clears its records here keeps
            // those of the last dialog reached.
            BeforeEachRun();
            uint8_t kind = 0;
            engine->Run(e, kind);
        }
        return e;
    }

    zccValueFormSet* set = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
    DialogPCM pcm;
    // Declared last and so destroyed first, before the manager and the process control it points
    // to.
    std::unique_ptr<zinEngine> engine;
};

}  // namespace intest
