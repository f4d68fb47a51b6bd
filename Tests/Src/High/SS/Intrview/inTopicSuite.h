// A FormML world for a test suite whose interviews' topic trees are cached
// for the whole suite, as the engine expects them at run time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace intest {

class TopicTreeSuite : public fvtest::FormMLSuite {
protected:
    static void StartTopicWorld(const std::vector<std::string>& templates)
    {
        StartWorld(templates);
        zpError e(0);
        BuildTopicTreeCache(e, world->GetList()->GetFormSetTemplateList());
        std::ostringstream printed;
        e.Print(printed, "\n");
        ASSERT_TRUE(e.IsOK()) << printed.str();
    }
    static void TearDownTestSuite()
    {
        ClearTopicTreeCache();
        FormMLSuite::TearDownTestSuite();
    }
};

// A topic world with one form set run by an item manager under a process control.
class TopicProcessSuite : public TopicTreeSuite {
protected:
    // The manager and the process control over `set`, once its forms are made.
    void StartProcess()
    {
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        std::ostringstream printed;
        e.Print(printed, "\n");
        ASSERT_TRUE(e.IsOK()) << printed.str();
        pcm = std::make_unique<zinProcessControl>(e, set);
        pcm->AddItemManager(manager.get());
    }
    // Runs the topic's item to its dialog.
    void StartAt(zinInterviewItem* item, const char* tag)
    {
        ASSERT_NE(item, nullptr);
        zpError e(0);
        auto* sequence = new zinQASequence;
        sequence->AddStage(new zinTopicStage(e, set, manager->MakeAddress(e, item), 1));
        ASSERT_TRUE(pcm->StartQASequence(sequence).IsOK());
        uint32_t type = 0;
        uint16_t finished = 0;
        e = pcm->DoNext(type, finished);
        std::ostringstream printed;
        e.Print(printed, "\n");
        ASSERT_TRUE(e.IsOK()) << printed.str();
        ASSERT_EQ(type, uint32_t(zinProcessControl::kStepDialog));
        zpString shown;
        pcm->CurrentDialog()->GetTag(shown);
        ASSERT_STREQ(shown.GetText(), tag);
    }
    void TearDown() override
    {
        pcm.reset();
        manager.reset();
        FormMLSuite::TearDown();
    }

    zccValueFormSet* set = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
    std::unique_ptr<zinProcessControl> pcm;
};

} // namespace intest
