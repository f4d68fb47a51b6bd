// The load policy: what each level does, code 3, the first fatal error, 699.
#include "Src/High/CC/CoreIO/ccLoadCx.h"

#include <gtest/gtest.h>

namespace {

// lc is built with the address of errors, so the list is declared first and outlives it; the
// recorded entries are freed by hand at the end.
struct Pass {
    zpArrayList errors{true};
    zccLoadContext lc{nullptr, 0, &errors, 0, 0, nullptr, nullptr};
    ~Pass() { errors.DeleteAll(); }
    // The cast is unchecked: call it only for an index below GetCount(), hence the ASSERT on the
    // count in most tests.
    const zccLoadError* At(uint16_t i) const
    {
        return static_cast<const zccLoadError*>(static_cast<zpBase*>(errors.GetAt(i)));
    }
};

} // namespace

TEST(LoadContextTest, LevelsTable)
{
    // The result is true in every row, so it cannot tell a caller whether to stop. What is left in
    // the error does: 0 at levels 0 and 1, still 512 at 2 and 3.
    struct Case {
        uint16_t level;
        bool result;
        Error_t_t left;
        uint16_t recorded;
        bool fatal;
    } cases[] = {
        {0, true, 0, 0, false},
        {1, true, 0, 1, false},
        {2, true, 512, 1, true},
        {3, true, 512, 1, true},
    };
    for (const Case& c : cases) {
        // A fatal error stays in its context, so each row needs a fresh one.
        Pass p;
        zpString name;
        name.Assign("W2FS");
        p.lc.SetContextText(name);
        zpError e(512);
        EXPECT_EQ(p.lc.ReportError(e, c.level, "W2      ", "text", 9), c.result) << c.level;
        EXPECT_EQ(e.GetCode(), c.left) << c.level;
        ASSERT_EQ(p.errors.GetCount(), c.recorded) << c.level;
        EXPECT_EQ(p.lc.HasFatalError(), c.fatal) << c.level;
        if (c.recorded != 0) {
            // The entry keeps 512 even at level 1, where the caller's error has been cleared.
            EXPECT_EQ(p.At(0)->GetError().GetCode(), 512);
            EXPECT_EQ(p.At(0)->GetLevel(), c.level);
            EXPECT_STREQ(p.At(0)->GetContextText().GetText(), "W2FS");
            EXPECT_EQ(std::string(p.At(0)->GetID(), 8), "W2      ");
            EXPECT_STREQ(p.At(0)->GetText().GetText(), "text");
            EXPECT_EQ(p.At(0)->GetDetailCode(), 9);
        }
    }
}

// Readers pass a form id as the text it prints as: what lies behind its end is no part of it.
TEST(LoadContextTest, AShortIdIsBlankPadded)
{
    Pass p;
    const char id[9] = {'W', '2', '\0', 'x', 'x', 'x', 'x', 'x', '\0'};
    zpError e(501);
    p.lc.ReportError(e, 1, id);
    ASSERT_EQ(p.errors.GetCount(), 1);
    EXPECT_EQ(std::string(p.At(0)->GetID(), 8), "W2      ");
    // The first report cleared e, so it needs a code again to be recorded a second time.
    e = 501;
    p.lc.ReportError(e, 1, nullptr);
    EXPECT_EQ(std::string(p.At(1)->GetID(), 8), "        ");
}

TEST(LoadContextTest, WithoutAListRecoverableLeavesNoTraceFatalStillEnds)
{
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    zpError e(20);
    EXPECT_TRUE(lc.ReportError(e, 1));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_FALSE(lc.HasFatalError());
    zpError f(21);
    EXPECT_TRUE(lc.ReportError(f, 2));
    // The context itself holds the fatal error, so it is kept even with no list to record it in.
    EXPECT_EQ(lc.GetFatalError().GetCode(), 21);
}

TEST(LoadContextTest, OutOfMemoryIsNeverSwallowed)
{
    Pass p;
    zpError e(3);
    // Level 0 clears other codes, but 3 stays in the error, becomes the fatal one and adds no
    // entry.
    EXPECT_FALSE(p.lc.ReportError(e, 0));
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(p.lc.GetFatalError().GetCode(), 3);
    EXPECT_EQ(p.errors.GetCount(), 0);
}

TEST(LoadContextTest, FirstFatalErrorWins)
{
    Pass p;
    zpError first(511);
    p.lc.ReportError(first, 3);
    zpError second(512);
    // The later error still gets true but is not recorded: the list stays at the one entry for
    // 511.
    EXPECT_TRUE(p.lc.ReportError(second, 2));
    EXPECT_EQ(p.errors.GetCount(), 1);
    EXPECT_EQ(p.lc.GetFatalError().GetCode(), 511);
    // A report without an error hands the fatal one back.
    zpError none(0);
    EXPECT_TRUE(p.lc.ReportError(none, 0));
    EXPECT_EQ(none.GetCode(), 511);
}

TEST(LoadContextTest, CleanReportWithoutFatalSaysGoOn)
{
    Pass p;
    zpError none(0);
    EXPECT_FALSE(p.lc.ReportError(none, 3));
    EXPECT_EQ(none.GetCode(), 0);
}

TEST(LoadContextTest, ReportAndAbortLeaves699)
{
    Pass p;
    zpError e(530);
    // The error becomes 699 instead of 0, so the caller drops the current item, while the context
    // stays free of a fatal error and the load can go on. TestForm::Load does this for marker 197.
    EXPECT_TRUE(p.lc.ReportAndAbort(e, 1));
    EXPECT_EQ(e.GetCode(), 699);
    ASSERT_EQ(p.errors.GetCount(), 1);
    EXPECT_EQ(p.At(0)->GetError().GetCode(), 530);
    EXPECT_FALSE(p.lc.HasFatalError());
}

TEST(LoadContextTest, PurposesAndDefaults)
{
    zpString source;
    source.Assign("W2FS");
    zccLoadContext scan(nullptr, 2, nullptr, zccLoadContext::kPurposeFieldObjects, 1505, nullptr, &source);
    EXPECT_TRUE(scan.IsQuiet());
    EXPECT_TRUE(scan.IsScan());
    EXPECT_TRUE(scan.IsPurposeFieldObjects());
    EXPECT_FALSE(scan.IsPurposeFormObjects());
    EXPECT_EQ(scan.GetClassIdFilter(), 1505);
    EXPECT_STREQ(scan.GetSourceName().GetText(), "W2FS");
    EXPECT_EQ(scan.GetModifiedOnLoad(), 1);
    EXPECT_EQ(scan.GetSectionFlags(), 0);
    // The second argument is 0 here, so the quiet answer comes from the purpose bits 0x3, which do
    // not make a scan.
    zccLoadContext quiet(nullptr, 0, nullptr, 0x3, 0, nullptr, nullptr);
    EXPECT_TRUE(quiet.IsQuiet());
    EXPECT_FALSE(quiet.IsScan());
}
