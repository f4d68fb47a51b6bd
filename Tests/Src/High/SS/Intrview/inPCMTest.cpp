// The interview's history limit: at least 3.
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inPCMSt.h"

#include <gtest/gtest.h>

TEST(InterviewHistoryLimitTest, ValuesBelowThreeBecomeThree)
{
    // The limit is static and outlives this test, so the former value, which the setter returns,
    // is kept.
    const uint16_t original = zinPCM::SetHistoryLimit(50);
    const struct {
        uint16_t asked, kept;
    } cases[] = {{0, 3}, {2, 3}, {3, 3}, {4, 4}, {50, 50}, {65535, 65535}};
    for (const auto& c : cases) {
        zinPCM::SetHistoryLimit(c.asked);
        EXPECT_EQ(zinPCM::GetHistoryLimit(), c.kept) << c.asked;
        EXPECT_EQ(zinProcessControl::GetMaxDialogStates(), c.kept) << "one limit trims the dialog states";
    }
    // The loop uses EXPECT, not ASSERT, so a failed case still reaches this restore.
    zinPCM::SetHistoryLimit(original);
}
