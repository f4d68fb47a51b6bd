// Instance counts of a loaded form set and the states of its tree entries.
#include <gtest/gtest.h>

#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

// Checks the state number that a form's tree entry shows as its copies are filled, marked and
// unmarked. SetUp builds the loaded form set from the template once; after that State refreshes
// the counts from the live form set on each call, so every change made through Put shows in the
// next reading. Here AMT is field 1 and __POR__, the mark, is field 2.
const char kFields[] = R"(<fields id="1900"><field id="AMT" kind="10"/><field id="__POR__" kind="10"/></fields>)";

class DisplayCountTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "A", "V", 1, 1, kFields + fvtest::Display("A", "1"),
                                                         "copyType=\"2\"") +
                                        fvtest::FormHome(3, "H", "V", 2, 1, kFields + fvtest::Display("H", "2"),
                                                         "copyType=\"2\" flags=\"4\"")));
        Open("V");
        zpError err(0);
        mLoaded = std::make_unique<zfdLoadedFormSet>(mSet->GetFormSetTemplate());
        mLoaded->Build(err, mSet->GetFormSetTemplate());
        ASSERT_EQ(err.GetCode(), 0);
    }
    void Put(zccValueForm* form, uint16_t field, zccValue* value)
    {
        zpError err(0);
        form->SetValue(err, field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0);
    }
    // Reads only the first tree entry, which belongs to form A. The refresh must come first, since
    // the entry's state follows the counts.
    uint16_t State()
    {
        zpError err(0);
        mLoaded->RefreshCounts(err, mSet.get());
        EXPECT_EQ(err.GetCode(), 0);
        return mLoaded->GetUIViews()[0]->GetState();
    }
    std::unique_ptr<zfdLoadedFormSet> mLoaded;
};

TEST_F(DisplayCountTest, StatesFollowTheCountsOfMarkedCleanAndDataCopies)
{
    EXPECT_EQ(State(), 0);
    zccValueForm* first = Top("A", 1);
    zccValueForm* second = Top("A", 2);
    Top("H", 1);
    EXPECT_EQ(State(), 0);  // empty copies are not counted
    Put(first, 2, Number(1));
    Put(second, 2, Number(1));
    // Both copies are marked and neither has an amount: two copies, two marked clean, state 3.
    EXPECT_EQ(State(), 3);
    const zfdFormInfo* info = mLoaded->FindFormInfo(zctFormID("A"));
    EXPECT_EQ(info->GetCopyCount(), 2);
    EXPECT_EQ(info->GetMarkedCleanCount(), 2);
    Put(first, 1, Number(7, 16));
    EXPECT_EQ(State(), 2);
    // Clearing the second copy's mark and giving it an amount moves the entry from 2 to 1,
    // although the first copy is still marked.
    Put(second, 2, Number(0));
    Put(second, 1, Number(3));
    EXPECT_EQ(State(), 1);
    // H has a copy in the form set, yet its flags keep it out of the form infos.
    EXPECT_EQ(mLoaded->FindFormInfo(zctFormID("H")), nullptr);
}

}  // namespace
