// Printed grids: a table laid out over its band on the form and the bands of
// its statement form, with the totals rows of each page, and the driver
// printing the statement form once for every page of rows after the first.
#include <gtest/gtest.h>

#include <list>
#include <set>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/zifgPrintGrid.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/Image/printGridFixture.h"
#include "Tests/Src/Low/AT/Image/Support/GridSupport.h"

namespace {

using namespace pgridtest;
using Entry = zifgPrintCollections::Entry;

using gridtest::CodeOf;

// Goes through at(), so a row with fewer cells than expected throws and fails the test instead of
// reading past the end.
std::string CellText(const zifGrid::FormattedRow& row, size_t cell = 0)
{
    return row.cells.at(cell).content.GetText().GetText();
}

// Counts the pages that a region end closed before the run's end.
class CountingAction : public zifGrid::FormPrintCompletionAction {
public:
    using FormPrintCompletionAction::FormPrintCompletionAction;
    // The count is taken on top of the base class's work, which still has to run for the page to
    // be completed.
    void PageComplete() override
    {
        ++completed;
        FormPrintCompletionAction::PageComplete();
    }
    int completed = 0;
};

class PrintGridTest : public PrintGridWorld {
protected:
    // Lays out table 1 of the form and checks the code this ends with. When a failure is expected,
    // the assignment is never reached and the entry comes back as it was constructed, without
    // pages.
    Entry Layout(zccValueForm* form, Error_t_t expected = 0)
    {
        auto image = Attach(form);
        Entry entry;
        EXPECT_EQ(CodeOf([&] { entry = zifGrid::LayOutPrintedTable(*image, 1, &mWrap); }), expected);
        return entry;
    }
    // The pages closed inside the run, before FinishPages.
    int ClosedInRun(zccValueForm* form)
    {
        // Puts the parts of a layout together by hand, because the count must be read between Run
        // and FinishPages.
        auto image = Attach(form);
        zifGrid::FormPrintImageDataServer server(*image, 1);
        server.BuildPrintRegions();
        zifGrid::AutoTotalingCoreCopyContentServer content(*image, 1);
        zifGrid::PageFormatter pages;
        zifGrid::RecordFormatter records;
        zifGrid::CellFormatter cells(&mPainter);
        CountingAction action(server, content);
        zifGrid::GridEngine(server, content, pages, records, cells, action).Run();
        // Read before FinishPages, which completes the page that the run left open.
        const int inRun = action.completed;
        EXPECT_EQ(action.FinishPages().GetPages().size(), 1u);
        return inRun;
    }

    gridtest::BarWrapPainter mWrap;  // breaks cell texts after each "|"
};

TEST_F(PrintGridTest, RowsThatFitMakeOnePageWithEmptyTotals)
{
    Build();
    Entry entry = Layout(Records(3));
    ASSERT_EQ(entry.GetPages().size(), 1u);
    const auto& page = entry.GetPages()[0];
    // Three rows and the totals row. The rows are 12 apart, at 100, 112 and 124.
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0].position, 100);
    EXPECT_EQ(page[2].position, 124);
    EXPECT_EQ(CellText(page[2]), "r3");
    // The form's totals field, 4 above its top, with nothing left to total.
    EXPECT_EQ(page[3].position, 196);
    ASSERT_EQ(page[3].cells.size(), 1u);
    EXPECT_EQ(CellText(page[3]), "");
    // The statement's template is entered even though these rows need no statement page.
    EXPECT_EQ(entry.GetStatementTemplate(), Tmpl("STMT"));
}

// The printed cells keep the formats their images make: no form field's kind, format,
// flags or image flag is laid over them (the window's grid takes those, the print does not).
TEST_F(PrintGridTest, PrintedCellsKeepTheFormatsTheirImagesMake)
{
    Build();
    auto image = Attach(Records(3));
    zifGrid::FormPrintImageDataServer server(*image, 1);
    server.BuildPrintRegions();
    // A copy is kept, because the same call answers for the statement once NextRegion has moved
    // the server on.
    const std::vector<zifGrid::ColumnFormat> form = server.GetColumnFormats();
    server.NextRegion();
    const std::vector<zifGrid::ColumnFormat> statement = server.GetColumnFormats();
    ASSERT_EQ(form.size(), 3u);
    ASSERT_EQ(statement.size(), 3u);
    for (const auto* formats : {&form, &statement})
        for (size_t i = 0; i < formats->size(); ++i) {
            EXPECT_EQ((*formats)[i].fieldKind, 7) << i;
            EXPECT_EQ((*formats)[i].fieldFormat, 0) << i;
            EXPECT_EQ((*formats)[i].fieldFlags, 0u) << i;
        }
}

TEST_F(PrintGridTest, APageIsClosedByItsLastLineOrByTheEnd)
{
    Build();
    // The form's band takes four lines. Three rows leave one free, so no region end is reached in
    // the run and the page is closed afterwards.
    EXPECT_EQ(ClosedInRun(Records(3)), 0);
    // Forms and painter are set up afresh, so that the second count does not build on the first.
    CloseWorld();
    Build();
    // The fourth row fills the band, so the page is already closed inside the run.
    EXPECT_EQ(ClosedInRun(Records(4)), 1);
}

// Row n carries the amount 10 n, which gives the totals below. The form takes rows 1 to 4, the
// first statement page the next 23 and the second the remaining 13.
TEST_F(PrintGridTest, FortyRowsRunOverTwoStatementPagesWithTheirOwnTotals)
{
    Build();
    Entry entry = Layout(Records(40));
    ASSERT_EQ(entry.GetPages().size(), 3u);
    const auto& form = entry.GetPages()[0];
    const auto& second = entry.GetPages()[1];
    const auto& third = entry.GetPages()[2];
    ASSERT_EQ(form.size(), 5u);
    // The form's totals row sums what goes on to the statement and not the rows printed on the
    // form: 36 rows averaging 225 make 8,100.
    EXPECT_EQ(CellText(form[4]), "8,100");  // rows 5 to 40
    // The statement's band is where both column bands overlap: 112 to 388, 23 lines.
    ASSERT_EQ(second.size(), 24u);
    EXPECT_EQ(second[0].position, 112);
    EXPECT_EQ(CellText(second[0]), "r5");
    // The 23rd line starts at 376 and ends at 388, exactly at the lower edge of the band.
    EXPECT_EQ(second[22].position, 112 + 22 * 12);
    EXPECT_EQ(CellText(second[22]), "r27");
    EXPECT_EQ(second[23].position, 496);
    // A statement page totals its own rows: 23 rows averaging 160 make 3,680.
    EXPECT_EQ(CellText(second[23]), "3,680");  // rows 5 to 27
    // Thirteen rows and the totals row.
    ASSERT_EQ(third.size(), 14u);
    EXPECT_EQ(CellText(third[0]), "r28");
    EXPECT_EQ(CellText(third[13]), "4,420");  // rows 28 to 40
}

TEST_F(PrintGridTest, AStatementTotalTheStatementDoesNotShowGetsNoRow)
{
    Build(GridForm(), Statement("0"));
    Entry entry = Layout(Records(10));
    ASSERT_EQ(entry.GetPages().size(), 2u);
    EXPECT_EQ(entry.GetPages()[0].size(), 5u);  // the form's totals stay
    // Rows 5 to 10 and no totals row after them, so the last row is a record.
    ASSERT_EQ(entry.GetPages()[1].size(), 6u);
    EXPECT_EQ(CellText(entry.GetPages()[1].back()), "r10");
}

TEST_F(PrintGridTest, ARowSplitAtTheFormsBandIsInNeitherPagesTotals)
{
    Build();
    zccValueForm* form = Records(5);
    // The painter breaks the note after the bar, so row 4 needs two lines. It starts on the fourth
    // and last line of the form's band, and its second line moves to the statement.
    ASSERT_EQ(Set(form, kNote, 4, Text("a|b")), 0);
    Entry entry = Layout(form);
    ASSERT_EQ(entry.GetPages().size(), 2u);
    const auto& first = entry.GetPages()[0];
    const auto& second = entry.GetPages()[1];
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(CellText(first[3]), "r4");
    // The form's total is row 5 alone. Row 4 would add 40, but it has begun on the form and so
    // does not count as carried over.
    EXPECT_EQ(CellText(first[4]), "50");
    // The rest of row 4, then row 5, then the totals row.
    ASSERT_EQ(second.size(), 3u);
    // The cells of a continued line have row number 0, which sets them apart from the line that
    // began the record.
    for (const auto& cell : second[0].cells)
        EXPECT_EQ(cell.content.GetRowNumber(), 0);
    EXPECT_EQ(CellText(second[0], 2), "b");
    EXPECT_EQ(CellText(second[1]), "r5");
    // Row 4's 40 is missing here as well, so it appears in no total.
    EXPECT_EQ(CellText(second[2]), "50");
}

TEST_F(PrintGridTest, BadStatementsAndBandsAreRefused)
{
    struct Case {
        const char* what;
        std::string form, statement;
        Error_t_t code;
    };
    std::string setOne = GridForm();
    // The count must match the length of the searched text, 7 here and 16 below. If the fixture's
    // wording changes and find misses, replace throws instead of leaving the form as it was.
    setOne.replace(setOne.find("set=\"0\""), 7, "set=\"1\"");
    std::string missing = GridForm();
    missing.replace(missing.find("statement=\"STMT\""), 16, "statement=\"NONE\"");
    // The short band is 11 high while a line takes 12. In the next case one band ends at 148 and
    // another starts at 200, which leaves no common lines. A fault of the form's own image gives
    // 10273, the others 10274.
    const Case cases[] = {
        {"a statement of two printed pages", GridForm(), Statement("1", 2), 10274},
        {"a band shorter than a line",
         GridForm(R"(<entry field="1" top="100" bottom="111"/><entry field="2" top="100" bottom="148"/>
           <entry field="3" top="100" bottom="148"/>)"),
         Statement(), 10274},
        {"bands that do not overlap",
         GridForm(R"(<entry field="1" top="100" bottom="148"/><entry field="2" top="200" bottom="248"/>
           <entry field="3" top="100" bottom="148"/>)"),
         Statement(), 10274},
        {"a form image of set 1", setOne, Statement(), 10273},
        {"a statement form the set lacks", missing, Statement(), 10274},
    };
    for (const Case& c : cases) {
        Build(c.form, c.statement);
        // Two records would fit on the form, so the refusal does not wait until a statement page
        // is needed.
        Layout(Records(2), c.code);
        CloseWorld();
    }
}

// Tables with the same top come left first, at the same place the lower number first;
// a table on the second page counts the height of the first.
TEST_F(PrintGridTest, GridTablesComeInReadingOrder)
{
    std::string fields = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7"/><field id="C" kind="7"/>
      <field id="D" kind="7"/><field id="E" kind="7"/></fields>
      <tables id="2000"><table id="T1" first="1" last="1" rows="9" label="1"/><table id="T2" first="2" last="2" rows="9" label="1"/>
      <table id="T3" first="3" last="3" rows="9" label="1"/><table id="T4" first="4" last="4" rows="9" label="1"/>
      <table id="T5" first="5" last="5" rows="9" label="1"/></tables>)";
    // T2 and T3 share one place, T1 stands to their right at the same height, and T4 is on the
    // second page. T5 is the topmost block but, unlike the others, has no grid mark.
    std::string image = R"(<image set="0" valueWidth="2" resolution="100 100" width="850">
      <subPage height="792"><fieldArray ref="T1"/><fieldArray ref="T3"/><fieldArray ref="T2"/><fieldArray ref="T5"/></subPage>
      <subPage height="792"><fieldArray ref="T4"/></subPage>
      <printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>
      <printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>
      <fieldImage field="A" x="0" y="0" width="10" height="1"/><fieldImage field="B" x="0" y="0" width="10" height="1"/>
      <fieldImage field="C" x="0" y="0" width="10" height="1"/><fieldImage field="D" x="0" y="0" width="10" height="1"/>
      <fieldImage field="E" x="0" y="0" width="10" height="1"/>
      <block table="T1" x="300" y="100" width="50" height="2" first="1" last="2" grid="1"/>
      <block table="T3" x="20" y="100" width="50" height="2" first="1" last="2" grid="1"/>
      <block table="T2" x="20" y="100" width="50" height="2" first="1" last="2" grid="1"/>
      <block table="T5" x="20" y="50" width="50" height="2" first="1" last="2"/>
      <block table="T4" x="0" y="10" width="50" height="2" first="1" last="2" grid="1" subPage="1"/>
    </image>)";
    WriteForms({Form(2, "F", 1, fields + image)});
    auto printed = Attach(Top("F"));
    std::list<uint16_t> tables;
    zifgGetIndices(*printed).GetPrintedTableIndices(tables);
    // Tables 2 and 3 tie and come by number, then 1 at x 300. T4's top counts as 792 + 10 = 802,
    // so it is last although its own y is the smallest. Table 5 is left out.
    EXPECT_EQ(tables, (std::list<uint16_t>{2, 3, 1, 4}));
    std::set<uint16_t> fields2;
    // Asking this image for its printed fields is refused with the code that a statement of two
    // printed pages gets.
    EXPECT_EQ(CodeOf([&] { zifgGetIndices(*printed).GetPrintedFieldIndices(fields2); }), 10274);
}

TEST_F(PrintGridTest, OnlyFieldsFlaggedPrintedCount)
{
    Build(GridForm(), Statement("0"));
    auto statement = Attach(Top("STMT"));
    std::set<uint16_t> fields;
    zifgGetIndices(*statement).GetPrintedFieldIndices(fields);
    // The totals field is not among them; the three column fields remain.
    EXPECT_EQ(fields, (std::set<uint16_t>{1, 2, 3}));
}

class PrintGridDriverTest : public PrintGridWorld {
protected:
    // The form as the product's templates have it: a screen image (set 1) beside the print image,
    // which the statement and worksheet passes read.
    void Build()
    {
        // Hides the base class's Build, so the tests of this fixture call it without arguments and
        // get the form with both images.
        PrintGridWorld::Build(GridForm() + R"(
<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="792"><field ref="TOT"/></subPage>
  <printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>
  <fieldImage field="TOT" x="120" y="200" width="60" height="10" style="2" align="1"/>
</image>)");
    }
    // Prints one form with overflow switched on and returns the pages that were started, in order.
    // The run is expected to succeed; a failing one has to be driven by hand, as the last test
    // does.
    std::vector<std::string> Pages(zccValueForm* form)
    {
        // Set on the class and not on one form, so it has to be in place before the run starts.
        zFormImage::SetGridTableSwitch(1);
        zpMoveableArrayList list;
        list.Add(form);
        zPrintFormsOptions options;
        options.SetPrintOverflow(1);
        zPrintOutcome outcome;
        // The log is emptied so that the lines returned come from this run alone.
        mPainter.log.clear();
        // The constructor does the whole run; the outcome and the log are complete once it
        // returns.
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        return Lines("StartPage");
    }
};

TEST_F(PrintGridDriverTest, TheStatementFormPrintsOnceForEveryFurtherPageOfRows)
{
    Build();
    // The statement form must exist in the set before printing.
    Top("STMT");
    // One form page and two statement pages, matching the three pages of the layout for 40 rows.
    EXPECT_EQ(Pages(Records(40)), (std::vector<std::string>{"StartPage Form F", "StartPage Stmt", "StartPage Stmt"}));
    // Rows of the second statement page are drawn on the second copy.
    const std::vector<std::string> texts = Lines("Text ");
    // Compares line ends, since other things precede the text in a log line. The size test comes
    // first because the subtraction would wrap around for a line shorter than the tail.
    auto has = [&](const std::string& tail) {
        for (const std::string& line : texts)
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has(" r27"));
    // Row 40 and the total 4,420 belong to the second statement page, so they would be missing if
    // the first page were drawn twice.
    EXPECT_TRUE(has(" r40"));
    EXPECT_TRUE(has(" 4,420"));
}

TEST_F(PrintGridDriverTest, OnePageOfRowsPrintsNoStatementForm)
{
    Build();
    Top("STMT");
    // The statement form exists here too, but three rows fit on the form and leave it nothing to
    // print.
    EXPECT_EQ(Pages(Records(3)), (std::vector<std::string>{"StartPage Form F"}));
}

TEST_F(PrintGridDriverTest, AStatementFormNotInTheSetFails)
{
    Build();
    zFormImage::SetGridTableSwitch(1);
    zpMoveableArrayList list;
    // Forty rows need the statement, and no STMT form has been added to the set this time.
    list.Add(Records(40));
    zPrintFormsOptions options;
    options.SetPrintOverflow(1);
    zPrintOutcome outcome;
    zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 6);
    // The failed run must also abort the document at the painter, and do so exactly once.
    EXPECT_EQ(Lines("AbortDocument").size(), 1u);
}

}  // namespace
