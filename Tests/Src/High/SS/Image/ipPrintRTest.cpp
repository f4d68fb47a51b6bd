// Print options, requests and jobs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Src/High/SS/Image/ipPrintR.h"

namespace {

std::vector<uint16_t> Order(zPrintFormsOptions& options, uint16_t count)
{
    const uint16_t* first = nullptr;
    const uint16_t* end = nullptr;
    options.GetPageOrder(first, count);
    options.GetPageOrderEnd(end);
    return std::vector<uint16_t>(first, end);
}

TEST(PrintOptions, Defaults)
{
    zPrintFormsOptions o;
    EXPECT_EQ(o.GetClassID(), 2016);
    EXPECT_EQ(o.IsFilledIn(), 1);
    EXPECT_EQ(o.GetPrintForms(), 1);
    EXPECT_EQ(o.IsForwardOrder(), 1);
    EXPECT_EQ(o.GetNoPageShift(), 1);
    EXPECT_EQ(o.GetStatementsAllowed(), 1);
    EXPECT_EQ(o.GetCopies(), 1);
    EXPECT_EQ(o.GetTitleMode(), 1u);
    EXPECT_EQ(o.GetSelectedPages(), nullptr);
    uint16_t work = 0;
    o.HasWork(work);
    EXPECT_EQ(work, 1);
    o.SetCopies(0);
    o.HasWork(work);
    EXPECT_EQ(work, 0);
    EXPECT_EQ(zPrintFormsOptions(0).IsFilledIn(), 0);
}

TEST(PrintOptions, PageOrder)
{
    struct Case {
        std::vector<uint16_t> selected;  // empty: none
        uint16_t forward;
        uint16_t count;
        std::vector<uint16_t> order;
    } cases[] = {
        {{}, 1, 3, {1, 2, 3}},
        {{}, 0, 3, {3, 2, 1}},
        {{}, 1, 0, {}},
        {{}, 0, 0, {}},
        {{2, 5}, 0, 3, {5, 2}},
        {{2, 5}, 1, 1, {2, 5}},
    };
    for (const Case& c : cases) {
        zPrintFormsOptions o;
        o.SetForwardOrder(c.forward);
        if (!c.selected.empty())
            o.SetSelectedPages(std::make_unique<zPrintFormsOptions::PageList>(c.selected));
        EXPECT_EQ(Order(o, c.count), c.order) << c.forward << " " << c.count;
        EXPECT_EQ(Order(o, c.count), c.order) << "rebuilt";
    }
}

TEST(PrintOptions, SelectPage)
{
    struct Case {
        uint16_t page, fieldsOnly;
        uint16_t expectFieldsOnly, expectStatements, expectAlignment;
    } cases[] = {
        {0, 1, 0, 1, 0},
        {2, 1, 1, 0, 1},
        {2, 0, 0, 1, 0},  // only the list changes
    };
    for (const Case& c : cases) {
        zPrintFormsOptions o;
        o.SelectPage(7, 0);
        o.SelectPage(c.page, c.fieldsOnly);
        ASSERT_NE(o.GetSelectedPages(), nullptr);
        EXPECT_EQ(*o.GetSelectedPages(), std::vector<uint16_t>{c.page});
        EXPECT_EQ(o.GetFieldsOnly(), c.expectFieldsOnly) << c.page;
        EXPECT_EQ(o.GetStatementsAllowed(), c.expectStatements) << c.page;
        EXPECT_EQ(o.GetUseAlignment(), c.expectAlignment) << c.page;
    }
}

TEST(PrintOptions, FilledInGatesMembersSevenToFourteen)
{
    zPrintFormsOptions o;
    o.SetSkipEmptyLaterPages(1);
    o.SetCheckWorksheets(1);
    o.SetAlignmentPrint(1);
    o.SetNoPageShift(1);
    o.SetBlankFilingOnlyFields(1);
    o.SelectPage(2, 1);
    o.SelectPage(0, 0);
    o.SetSkipAlignmentPages(1);
    o.SetPrintOverflow(1);
    o.SetForceWatermark(1);
    auto gated = [&] {
        return std::vector<uint16_t>{o.GetSkipEmptyLaterPages(), o.GetCheckWorksheets(),    o.GetUseAlignment(),
                                     o.GetNoPageShift(),         o.GetBlankFilingOnlyFields(), o.GetFieldsOnly(),
                                     o.GetSkipAlignmentPages()};
    };
    EXPECT_EQ(gated(), std::vector<uint16_t>(7, 1));
    o.SetFilledIn(0);
    EXPECT_EQ(gated(), std::vector<uint16_t>(7, 0));
    EXPECT_EQ(o.GetStatementsAllowed(), 0);
    EXPECT_EQ(o.GetPrintOverflow(), 1);
    EXPECT_EQ(o.GetForceWatermark(), 1);
}

TEST(PrintOptions, Alignment)
{
    zPrintFormsOptions o;
    o.SetSkipAlignmentPages(1);
    o.SetAlignmentPrint(1);
    EXPECT_EQ(o.GetUseAlignment(), 1);
    EXPECT_EQ(o.GetSkipAlignmentPages(), 0);
    o.SetAlignmentPrint(0);
    EXPECT_EQ(o.GetUseAlignment(), 0);
    EXPECT_EQ(o.GetSkipAlignmentPages(), 1);
    o.SetAlignmentOffsets(zPrintAdjustment{3, -4, 5}, 1);
    EXPECT_EQ(o.GetUseAlignment(), 1);
    EXPECT_EQ(o.GetAlignmentOffsets().offsetY, -4);
    EXPECT_EQ(o.GetAlignmentOffsets().zoomDelta, 5);
}

TEST(PrintOptions, TitleModeNames)
{
    EXPECT_EQ(zPrintFormsOptions::TitleModeFromName("Short"), 1u);
    EXPECT_EQ(zPrintFormsOptions::TitleModeFromName("Long"), 2u);
    EXPECT_EQ(zPrintFormsOptions::TitleModeFromName("Description"), 3u);
    for (const char* other : {"short", "Shor", "Shortest", "", "Unknown"})
        EXPECT_EQ(zPrintFormsOptions::TitleModeFromName(other), 0u) << other;
    EXPECT_EQ(zPrintFormsOptions::TitleModeFromName(nullptr), 0u);
    EXPECT_STREQ(zPrintFormsOptions::TitleModeName(0), "Unknown");
    EXPECT_STREQ(zPrintFormsOptions::TitleModeName(2), "Long");
    EXPECT_STREQ(zPrintFormsOptions::TitleModeName(4), "Unknown");
    EXPECT_STREQ(zPrintFormsOptions::TitleModeName(65537), "Unknown");
}

TEST(PrintRequest, FormListIsSetOnce)
{
    zPrintJobRequest request;
    EXPECT_EQ(request.GetClassID(), 2017);
    EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), 10262);
    EXPECT_EQ(request.GetOutcome().GetTextOffPage(), 0);
    uint16_t work = 1;
    request.HasWork(work);
    EXPECT_EQ(work, 0);
    zpMoveableArrayList first, second;
    zpError err(0);
    ASSERT_TRUE(request.SetBlankFormList(err, &first).IsOK());
    EXPECT_EQ(request.IsFilledIn(), 0);
    EXPECT_EQ(request.SetFormList(err, &second).GetCode(), 10250);
    EXPECT_EQ(request.GetFormList(), &first);
    EXPECT_EQ(request.IsFilledIn(), 0);
    err = 0;
    EXPECT_EQ(request.SetBlankFormList(err, &second).GetCode(), 10250);
    request.HasWork(work);
    EXPECT_EQ(work, 1);
}

// A request that counts its runs and can hold a status already.
class CountingRequest : public zPrintJobRequest {
public:
    int after = 0;
    void AfterPrint() override { ++after; }
};

TEST(PrintJob, NoWorkAndEmptyLists)
{
    struct Case {
        int16_t copies;
        bool list;
        Error_t_t before;
        Error_t_t after;
    } cases[] = {
        {0, true, 10262, 10263},
        {0, true, 0, 10263},
        {0, true, 77, 77},
        {1, false, 10262, 10263},
        {1, true, 10262, 10264},
    };
    for (const Case& c : cases) {
        CountingRequest request;
        zpMoveableArrayList empty;
        zpError err(0);
        if (c.list)
            request.SetFormList(err, &empty);
        request.SetCopies(c.copies);
        request.SetStatus(zpError(c.before));
        zPrintJob job;
        job.Run(&request, nullptr, nullptr);
        EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), c.after) << c.copies << " " << c.before;
        EXPECT_EQ(request.after, 1);
    }
}

// A job that records which requests it ran and ends each with a scripted status.
class ScriptedJob : public zPrintJob {
public:
    std::vector<zPrintJobRequest*> ran;
    std::vector<Error_t_t> statuses;
    void Run(zPrintJobRequest* request, zPainterBase*, zFormPrintImage*) override
    {
        request->SetStatus(zpError(statuses[ran.size()]));
        ran.push_back(request);
    }
};

TEST(PrintJob, RunListStopsAfterACancel)
{
    zPrintJobRequest a, b, c;
    zpTArrayList<zPrintJobRequest> list(false);
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&b);
    list.Add(&c);
    ScriptedJob job;
    job.statuses = {0, 10261, 0};
    job.RunList(list, nullptr, nullptr);
    EXPECT_EQ(job.ran, (std::vector<zPrintJobRequest*>{&a, &b}));
}

}  // namespace
