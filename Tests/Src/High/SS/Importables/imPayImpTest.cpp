/*
 * Checks how a payroll import picks a version for a period, what its source reports about itself,
 * and how a run without input ends. The choice is driven by a table: each row gives a period, the
 * entries on offer and either the chosen text or an error code. The other two tests call the
 * factory and the run directly. Errors travel in a zpError that the caller starts at 0, and one
 * that already holds a code stops the factory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/High/SS/Importables/imSource.h"

namespace {

// One row of the table. The error counts only when chosen is null; rows with a chosen text carry 0
// there.
struct PeriodCase {
    const char* period;
    std::vector<const char*> entries;
    const char* chosen;  // null: the error below
    Error_t_t error;
};

class PeriodChoice : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodChoice, TheNearestEntryOfThePeriodsBlockWins)
{
    const PeriodCase& c = GetParam();
    std::vector<zpString> entries;
    for (const char* text : c.entries) {
        zpString s;
        s.Assign(text);
        entries.push_back(s);
    }
    zpError e(0);
    // The result is the entry's own text, not a number made from it: period 2026 with the entry
    // 2026b gives back 2026b.
    const zpString chosen = SelectPayrollImportVersion(e, entries, c.period);
    if (c.chosen != nullptr) {
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        EXPECT_STREQ(chosen.GetText(), c.chosen);
    } else {
        EXPECT_EQ(e.GetCode(), c.error);
        // A failed choice also returns an empty text, so a caller that overlooks the error gets no
        // version.
        EXPECT_EQ(chosen.GetLength(), 0u);
    }
}

// In the second row 2010 and 2024 both lie 7 years from 2017, and 2010, the earlier and first
// listed, is expected. 1999 is no candidate for 2017 although it is just 18 years off: it counts
// as an earlier block, as 2101 counts as a later one. A period may have a leading blank and
// trailing words, but not a leading letter.
INSTANTIATE_TEST_SUITE_P(
    Table, PeriodChoice,
    ::testing::Values(PeriodCase{"2017", {"2016", "2017", "2018"}, "2017", 0},
                      PeriodCase{"2017", {"2010", "2024"}, "2010", 0},
                      PeriodCase{"2017", {"2101", "2150"}, nullptr, kimErrOnlyLaterVersions},
                      PeriodCase{"2017", {"1999"}, nullptr, kimErrOnlyEarlierVersions},
                      PeriodCase{"2017", {"abc"}, nullptr, kimErrNoVersion},
                      PeriodCase{"2017", {}, nullptr, kimErrNoVersion},
                      PeriodCase{"x2017", {"2017"}, nullptr, kimErrPeriodText},
                      PeriodCase{"", {"2017"}, nullptr, kimErrPeriodText},
                      PeriodCase{" 2026 rev", {"2026"}, "2026", 0},
                      PeriodCase{"2026", {"abc", "2031", "2026b"}, "2026b", 0},
                      // Later and earlier blocks together: the later one is named.
                      PeriodCase{"2017", {"1999", "2101"}, nullptr, kimErrOnlyLaterVersions},
                      // Digits past any period do not wrap around.
                      PeriodCase{"99999999999999999999999", {"2017"}, nullptr, kimErrOnlyEarlierVersions}));

TEST(PayrollImportSource, NamesItselfAndSuppliesAnything)
{
    zpError e(0);
    std::unique_ptr<zimSource> source(CreatePayrollImportSource(e));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(source->GetKind(), 8);
    EXPECT_STREQ(source->GetName().GetText(), "ZMPayrollImport");
    EXPECT_STREQ(source->GetDisplayName().GetText(), "ZMPayrollImport");
    EXPECT_STREQ(source->GetFormatName().GetText(), "OFX");
    EXPECT_EQ(source->GetIdentificationFieldCount(), 0);
    ASSERT_EQ(source->GetSupportedImportableCount(), 1);
    EXPECT_STREQ(source->GetSupportedImportable(0)->GetName().GetText(), "ANYTHING");
    EXPECT_EQ(source->GetSupportedImportable(0)->GetReplaceFlag(), 1);
    EXPECT_EQ(source->GetSecondValue(), 1);
    EXPECT_FALSE(source->IsInDatabase());

    // An error already held builds nothing.
    zpError held(7);
    EXPECT_EQ(CreatePayrollImportSource(held), nullptr);
    // The code from before must survive, so that the first failure is the one reported.
    EXPECT_EQ(held.GetCode(), 7);
}

TEST(PayrollImportRun, WithoutDataOrTemplatesItIs103AndTheCallbacksGo)
{
    zimPayrollImportRequest request;
    std::string text = "old";
    // The request holds just a pointer, so the text has to outlive the run.
    request.messages = &text;
    zpError e(0);
    zimRunPayrollImport(e, request);
    EXPECT_EQ(e.GetCode(), 103);
    // The old text is cleared although the run fails, so no message of an earlier run is left to
    // be taken for a new one.
    EXPECT_TRUE(text.empty());
}

}  // namespace
