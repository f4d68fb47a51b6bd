// Download progress over a list of updates and the time-left text.
#include <gtest/gtest.h>

#include "Src/High/SS/Update/upUpdateProgress.h"

namespace {

// Whole minutes are rounded down and raised by one: 61000 ms gives 1 + 1 = 2, and 150 minutes
// become 151, shown as 2 hr 31 min. At 60 minutes the sum is 61, but a remainder of one minute
// isn't shown. The largest value, which is -1 as uint32_t, gives an empty text.
TEST(UpProgressTest, TimeLeftTexts)
{
    struct Case {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {0, " 1 min"},
        {30000, " 1 min"},
        {61000, " 2 min "},
        {59 * 60000, " 1 hr "},
        {60 * 60000, " 1 hr "},
        {65 * 60000, " 1 hr  6 min "},
        {150 * 60000, " 2 hr 31 min "},
        {4294967295u, ""},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        zafUpdateProgress::FormatTimeLeft(c.ms, text);
        EXPECT_EQ(text, c.text) << c.ms;
    }
}

TEST(UpProgressTest, TheFirstItemCountsTheRun)
{
    upUpdateList updates;
    for (uint32_t bytes : {100u, 200u, 300u}) {
        updates.push_back(std::make_unique<zafUpdate>());
        updates.back()->SetBytes(bytes);
        // Must not show in the totals, as the tracker below is made with false.
        updates.back()->SetAdditionalBytes(416);
    }
    updates[1]->SetUpdated(1);
    zafUpdateProgress progress(&updates, false);
    progress.BeginItem(0, 0);
    EXPECT_EQ(progress.GetTotalBytes(), 400u);
    EXPECT_EQ(progress.GetBytesAlreadyDone(), 200u);
    EXPECT_EQ(progress.GetExpectedPauses(), 6u);
    progress.SetItemBytesDone(150);
    EXPECT_EQ(progress.GetItemPercent(), 100u);
    // The item's percentage stops at 100, but the total uses the 150 as reported: 150 of 400 is
    // 37.5, cut to 37.
    EXPECT_EQ(progress.GetTotalPercent(), 37u);
    progress.EndItem();
    EXPECT_EQ(progress.GetExpectedPauses(), 5u);
    // Ending the item counts its real size, 100, not the 150 reported.
    EXPECT_EQ(progress.GetTotalBytesDone(), 100u);
    // The current update stays, so the next item does not count again.
    progress.BeginItem(2, 1);
    EXPECT_EQ(progress.GetTotalBytes(), 400u);
    EXPECT_EQ(progress.GetItemBytesLeft(), 300u);
    progress.EndItem();
    EXPECT_EQ(progress.GetExpectedPauses(), 5u);
    EXPECT_EQ(progress.GetTotalPercent(), 100u);
}

TEST(UpProgressTest, CountingModeAddsTheAdditionalBytesAndCountsDownloads)
{
    upUpdateList updates;
    updates.push_back(std::make_unique<zafUpdate>());
    updates.back()->SetBytes(100);
    updates.back()->SetAdditionalBytes(416);
    updates.back()->SetDownloaded(1);
    updates.push_back(std::make_unique<zafUpdate>());
    updates.back()->SetBytes(50);
    zafUpdateProgress progress(&updates, true);
    progress.BeginItem(1, 0);
    EXPECT_EQ(progress.GetTotalBytes(), 50u);
    // With true, a downloaded record counts as done with its additional bytes: 100 + 416 = 516.
    EXPECT_EQ(progress.GetBytesAlreadyDone(), 516u);
    EXPECT_EQ(progress.GetItemPercent(), 0u);
    // No byte has arrived yet, so there is no speed to reckon with and -1 stands for unknown.
    EXPECT_EQ(progress.GetItemTimeLeft(), -1);
}

} // namespace
