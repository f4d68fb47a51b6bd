// The form engine's part in event dispatch: its form-set deletion handler.
#include "Src/High/FE/FormEng/feFEng.h"

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"

TEST(FormEngineTest, DeletionHandlerLivesFromInitializeToTerminate)
{
    zfeFormEngine engine;
    zpError err(0);
    engine.Initialize(err);
    EXPECT_EQ(err.GetCode(), 6);  // no entity list yet
    err = 0;
    engine.SetEntityList(new zccEntityList(err, nullptr, nullptr));
    engine.Initialize(err);
    ASSERT_EQ(err.GetCode(), 0);
    zccEventReceiverGroup* group = engine.GetEntityList()->GetDispatcher().GetGroup(14);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetEntryCount(), 1u);
    engine.Initialize(err);  // once only
    EXPECT_EQ(group->GetEntryCount(), 1u);
    engine.Terminate(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(group->GetEntryCount(), 0u);
}
