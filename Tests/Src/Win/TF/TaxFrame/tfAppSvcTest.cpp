/*
 * Checks the static application services without an application: suspensions of idle calculations
 * are counted, not switched, and activating a null entity succeeds without calling the installed
 * activation function.
 */
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

#include <gtest/gtest.h>

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override { mSaved = ztfApplicationServices::GetSuspensionCount(); }
    void TearDown() override
    {
        // Count and activation function are static, so both are put back; the function may still
        // refer to a local of the finished test.
        ztfApplicationServices::SetSuspensionCount(mSaved);
        ztfApplicationServices::SetActivation(nullptr);
    }
    int32_t mSaved = 0;
};

TEST_F(Services, TwoSuspensionsAndOneResumeKeepIdleCalculationsOff)
{
    ztfApplicationServices::SetSuspensionCount(0);
    ztfApplicationServices::SuspendIdleCalculations();
    ztfApplicationServices::SuspendIdleCalculations();
    ztfApplicationServices::ResumeIdleCalculations();
    EXPECT_FALSE(ztfApplicationServices::AreIdleCalculationsEnabled());
    ztfApplicationServices::ResumeIdleCalculations();
    EXPECT_TRUE(ztfApplicationServices::AreIdleCalculationsEnabled());
}

TEST_F(Services, ANullEntitySucceedsWithoutTheEngine)
{
    int calls = 0;
    ztfApplicationServices::SetActivation([&](zccFormSetBase*, bool) {
        ++calls;
        // A code the test can recognise when it comes back through SetEntityActive.
        return zpError(77);
    });
    zpError result(0);
    EXPECT_EQ(ztfApplicationServices::SetEntityActive(result, nullptr, true).GetCode(), 0);
    EXPECT_EQ(calls, 0);
    // Any non-null pointer will do, since the lambda ignores it.
    auto* some = reinterpret_cast<zccFormSetBase*>(&calls);
    EXPECT_EQ(ztfApplicationServices::SetEntityActive(result, some, true).GetCode(), 77);
    EXPECT_EQ(calls, 1);
}

}  // namespace
