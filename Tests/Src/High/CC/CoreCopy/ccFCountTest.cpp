// The form's tests behind the display counts: no estimates, and exemption from counting.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Tests/Src/High/CC/CoreCopy/vformFixture.h"

using namespace vformtest;

TEST_F(ValueFormTest, NoEstimatesUntilAValueIsEstimatedOrOverridden)
{
    // Flag 16 or flag 128 on a single value is enough to end the clean state, while flag 1 has no
    // effect. An answer that looked for any flag at all would fail the last case.
    struct Case {
        const char* name;
        uint8_t flags;
        bool clean;
    } cases[] = {{"plain", 0, true}, {"estimated", 16, false}, {"overridden", 128, false}, {"other flag", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zccValueForm* form = Make("M", 0);
        ASSERT_EQ(Set(form, 1, 0, Number(5, c.flags)), 0);
        zpError err(0);
        EXPECT_EQ(form->HasNoEstimates(err), c.clean);
        EXPECT_EQ(err.GetCode(), 0);
        // Each case uses M with copy number 0 again, so the form is deleted to keep one case's
        // value out of the next.
        form->Delete(err);
    }
}

TEST_F(ValueFormTest, AFormWithoutDataOrMarkIsExemptFromCounting)
{
    zpError err(0);
    zccValueForm* form = Make();
    EXPECT_TRUE(form->IsCountExempt(err));
    // A value in the kPor field alone ends the exemption, without any other data.
    ASSERT_EQ(Set(form, kPor, 0, Number(1)), 0);
    EXPECT_FALSE(form->IsCountExempt(err));
    zccValueForm* entered = Make("M", 1);
    ASSERT_EQ(Set(entered, 1, 0, Number(5)), 0);
    EXPECT_FALSE(entered->IsCountExempt(err));
    zccValueForm* computed = Make("M", 2);
    // The same value as in copy 1, but with state 2: it does not count as data, so the form stays
    // exempt.
    ASSERT_EQ(Set(computed, 1, 0, Number(5), 2), 0);
    EXPECT_TRUE(computed->IsCountExempt(err));
    EXPECT_EQ(err.GetCode(), 0);
}
