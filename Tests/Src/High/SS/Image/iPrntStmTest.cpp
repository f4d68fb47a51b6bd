// Continuation statements: the overflowing tables of a form list stacked as
// blocks on statement pages, judged by the painter's call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;

// Numbers run through the whole field list, not per table: T1 covers fields 1 and 2, so T2's first
// field is 3.
enum : uint16_t { kDesc = 1, kAmt = 2, kNote = 3 };

// T1: description and a totalled amount; T2: a note. Rows of 1 unit under headings of 2.
std::string Fields(const char* oneRow1 = "0", const char* flags2 = "0x40")
{
    // The entry numbers in the heading strings select a table, not a field: entry 2, "Notes",
    // heads T2, while field 2 is T1's amount. Setting oneRow1 to "1" lists T1 to go over to the
    // statement with all its rows; T2 keeps "0".
    return std::string(R"(<fields id="1900"><field id="DESC" kind="7" flags="0x40"/>
  <field id="AMT" kind="10" flags="0x840"/><field id="NOTE" kind="7" flags=")") +
           flags2 + R"("/></fields>
  <tables id="2000"><table id="T1" first="1" last="2" rows="60" label="1"/><table id="T2" first="3" last="3" rows="60" label="1"/></tables>
  <fieldStrings id="2101" kind="1"><entry field="1">Wages</entry><entry field="2">Notes</entry></fieldStrings>
  <statementTables id="4210"><table label="" link="" third="" oneRow=")" +
           oneRow1 + R"("/><table label="" link="" third="" oneRow="0"/></statementTables>)";
}

// T1's block (4 rows) lies below T2's (3 rows) although the sub-page lists it first.
std::string Body(int header = 2)
{
    // With a row height of 1, the block heights are row counts: T1 shows rows 1 to 4 and T2 rows 1
    // to 3. The header argument changes T1's heading height alone; T2's stays 2.
    return R"(<fieldImage field="DESC" x="0" y="0" width="200" height="1" style="1"/>
  <fieldImage field="AMT" x="250" y="0" width="100" height="1" style="1"/>
  <fieldImage field="NOTE" x="0" y="0" width="300" height="1" style="1"/>
  <block table="T1" x="20" y="300" width="400" height="4" first="1" last="4" stacked="1" dynamic="1"/>
  <dynTable table="T1" x="20" y="300" width="400" rowHeight="1" header=")" +
           std::to_string(header) + R"("/>
  <block table="T2" x="20" y="100" width="400" height="3" first="1" last="3" stacked="1" dynamic="1"/>
  <dynTable table="T2" x="20" y="100" width="400" rowHeight="1" header="2"/>)";
}

// Tests go through Build, Rows, Print and Summary in that order; those needing another template
// write and open it themselves and then set mForm. Page size and cancel point are painter settings
// and are put in place before printing.
class StatementTest : public PrintWorld {
protected:
    void SetUp() override
    {
        // The base class goes first, and the painter is then adjusted for this suite.
        PrintWorld::SetUp();
        // This equals the images' own resolution of 100 100, so a printable height of 30 also
        // gives 30 lines on a statement page.
        mPainter.resX = mPainter.resY = 100;
    }
    void Build(const std::string& fields = Fields(), const std::string& setStrings = "", int header = 2,
               const char* flags = "0", const char* idCopyType = "1")
    {
        const std::string image =
            Image({{792, 0, R"(<fieldArray ref="T1"/><fieldArray ref="T2"/>)"}}, {{}}, Body(header));
        // Entry 1 is the statement label of T1 and entry 2 that of T2. The expected logs show %t
        // replaced by "Untitled".
        std::string all = fvtest::HeaderHome(1, "V", 1,
                                             SetStrings() + R"(<fieldStrings id="4121" kind="1"><entry field="1">More wages of %t</entry>
                                               <entry field="2">More notes</entry></fieldStrings>)" + setStrings);
        all += Form(2, "F", 1, fields + image, std::string("sname=\"Form F\" flags=\"") + flags + "\"");
        // The form ID exists to supply the identifying value for the statement header. It is not
        // in the list that Print passes on. A copy type of "2" lets a test ask for a second copy
        // of it.
        all += fvtest::FormHome(3, "ID", "V", 2, 1,
                                R"(<fields id="1900"><field id="EIN" kind="7"/></fields>)" + Image({{792, 0, ""}}, {{}}),
                                std::string("copyType=\"") + idCopyType + "\" sname=\"Id\"");
        // The order is fixed: the file has to be there before Open reads it, and Top needs the
        // opened set.
        Write("v.tpl", fvtest::Template(all));
        Open("V");
        mForm = Top("F");
    }
    void Rows(uint16_t table, uint16_t n)
    {
        // Amounts equal their row numbers, so the total of rows 1 to n is n(n+1)/2, for example 15
        // for five rows. A failing ASSERT leaves this helper but not the test that called it.
        for (uint16_t r = 1; r <= n; ++r) {
            if (table == 1) {
                ASSERT_EQ(Set(mForm, kDesc, r, Text(("d" + std::to_string(r)).c_str())), 0);
                ASSERT_EQ(Set(mForm, kAmt, r, Number(r)), 0);
            } else {
                ASSERT_EQ(Set(mForm, kNote, r, Text(("n" + std::to_string(r)).c_str())), 0);
            }
        }
    }
    // Prints the statements of the form alone (the statements-pass run over the list).
    Error_t_t Print(uint16_t forward = 1)
    {
        zpMoveableArrayList list;
        list.Add(mForm);
        zPrintFormsOptions options;
        // Turning the ordinary pages off and the overflow on leaves statement pages as the whole
        // output, so a run without overflow logs no page at all.
        options.SetPrintForms(0);
        options.SetPrintOverflow(1);
        options.SetForwardOrder(forward);
        zPrintOutcome outcome;
        // Clearing here means Summary describes the latest Print, and a test may print several
        // times in a row.
        mPainter.log.clear();
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        return outcome.GetStatus().GetCode();
    }
    // Pages as "page" lines, labels as their text, rows as "row <first text>" per distinct device y.
    std::vector<std::string> Summary() const
    {
        std::vector<std::string> out;
        // The first word of a line decides what happens to it; kinds other than these three, such
        // as EndPage or HGrid, are skipped.
        for (const std::string& line : mPainter.log) {
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            if (kind == "StartPage") {
                out.push_back("page");
            } else if (kind == "FieldText") {
                // Reads past the four coordinates and takes the rest of the line, so labels of
                // several words and their trailing blanks survive. The substr removes the one
                // separating blank.
                std::string x, y, w, h, text;
                in >> x >> y >> w >> h;
                std::getline(in, text);
                out.push_back(text.size() > 1 ? text.substr(1) : "");
            } else if (kind == "Text") {
                // The text starts after the blank that follows the "a0" word. Row texts get two
                // leading blanks, which sets them apart from labels and page numbers; empty cells
                // are dropped.
                const size_t at = line.find(' ', line.find(" a") + 1);
                const std::string text = at == std::string::npos ? "" : line.substr(at + 1);
                if (!text.empty())
                    out.push_back("  " + text);
            }
        }
        return out;
    }
    uint16_t PageLines()
    {
        // The size is read with the form's image attached, so mForm must be set before this is
        // called.
        auto image = Attach(mForm);
        int16_t w = 0, h = 0;
        zpError err(0);
        mPainter.GetPrintableImageSize(err, w, h);
        return uint16_t(h);
    }

    // Null until a world has been built. Closing the world and opening another means fetching it
    // again with Top.
    zccValueForm* mForm = nullptr;
};

using Log = std::vector<std::string>;

// The summary cut into pages.
std::vector<Log> Pages(const Log& all)
{
    // A "page" line opens a new entry and is not stored itself, and lines ahead of the first one
    // are dropped. A label reading exactly "page" would be taken for a page start.
    std::vector<Log> pages;
    for (const std::string& line : all) {
        if (line == "page")
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back(line);
    }
    return pages;
}

// Both ends are included and the two blanks match Summary's row format: (4, 6, 'd') gives "  d4",
// "  d5", "  d6". A first above last gives an empty list.
Log RowTexts(uint16_t first, uint16_t last, char prefix)
{
    Log out;
    for (uint16_t r = first; r <= last; ++r)
        out.push_back(std::string("  ") + prefix + std::to_string(r));
    return out;
}

Log Concat(std::initializer_list<Log> parts)
{
    Log out;
    for (const Log& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(StatementTest, TablesThatFitTheirBlocksGiveNoStatement)
{
    Build();
    // Four and three rows fill the blocks exactly. Full is not overflowing, so no page is started,
    // and the run still succeeds.
    Rows(1, 4);
    Rows(2, 3);
    EXPECT_EQ(Print(), 0);
    EXPECT_TRUE(Summary().empty());
}

TEST_F(StatementTest, TheUpperTableComesFirstWhateverTheFormsOrder)
{
    Build();
    // Six rows in a block of four and five rows in a block of three: the last line of each block
    // gives way to the overflow, so T1 sends rows 4 to 6 and T2 rows 3 to 5.
    Rows(1, 6);
    Rows(2, 5);
    EXPECT_EQ(Print(), 0);
    // Each table from the last row on its block (the form's overflow line) to its last used row;
    // the totals add the statement rows; the label is the form set's statement text; page number last.
    EXPECT_EQ(Summary(), Concat({{"page", "More notes", "Notes"}, RowTexts(3, 5, 'n'),
                                 {"More wages of Untitled", "Wages"}, RowTexts(4, 6, 'd'),
                                 {"  4", "  5", "  6", "  15", "8", "1"}}));
}

TEST_F(StatementTest, AListedTableGoesWholeToTheStatement)
{
    Build(Fields("1"));
    // Being listed is not enough to get a page: without rows the table is passed over.
    EXPECT_EQ(Print(), 0);
    EXPECT_TRUE(Summary().empty());
    Rows(1, 5);
    EXPECT_EQ(Print(), 0);
    // Rows 1 to 3 come along too, unlike with an unlisted table, which would start at row 4. The
    // total is therefore that of all five rows, again 15.
    EXPECT_EQ(Summary(), Concat({{"page", "More wages of Untitled", "Wages"}, RowTexts(1, 5, 'd'),
                                 {"  1", "  2", "  3", "  4", "  5", "  15", "8", "1"}}));
}

// On a page of L lines with H = 2 and h = 1 the first block takes L - 9 rows.
TEST_F(StatementTest, RowsThatDoNotFitRunOnToContinuationBlocks)
{
    // The small page makes the rows run over: 30 - 9 = 21 fit on the first page, and rows 22 to 40
    // go to the second.
    mPainter.printH = 30;
    Build(Fields("1", "0x40"));
    Rows(1, 40);
    const uint16_t L = PageLines();
    // The row counts below are derived from L, so the test stops here if the page does not have
    // the expected height.
    ASSERT_EQ(L, 30);
    EXPECT_EQ(Print(), 0);
    const std::vector<Log> pages = Pages(Summary());
    ASSERT_EQ(pages.size(), 2u);
    const uint16_t k = uint16_t(L - 9);
    Log first = Concat({{"More wages of Untitled", "Wages"}, RowTexts(1, k, 'd')});
    for (uint16_t r = 1; r <= k; ++r)
        first.push_back("  " + std::to_string(r));
    // The page number follows the last amount directly: a block that is continued carries no
    // total.
    first.insert(first.end(), {"1"});
    EXPECT_EQ(pages[0], first);
    EXPECT_EQ(pages[1].at(0), "More wages of Untitled");
    EXPECT_EQ(pages[1].at(1), "Wages");
    // The trailing blanks belong to the printed text and have to match.
    EXPECT_EQ(pages[1].at(2), "Continued    ");
    EXPECT_EQ(pages[1].at(3), "  d" + std::to_string(k + 1));
    EXPECT_EQ(pages[1].back(), "2");
    // Counted from the end, since the lines before it depend on how many rows the page took: the
    // total is followed by one more text and the page number. 40 * 41 / 2 = 820.
    EXPECT_EQ(pages[1].at(pages[1].size() - 3), "  820");  // the totals of rows 1 to 40
}

TEST_F(StatementTest, ALastBlockThatFillsItsPageLeavesTheTotalsToANewBlock)
{
    mPainter.printH = 30;
    Build(Fields("1"));
    Rows(1, 42);  // 21 rows on each of two pages fill them
    EXPECT_EQ(Print(), 0);
    const std::vector<Log> pages = Pages(Summary());
    ASSERT_EQ(pages.size(), 3u);
    // No rows are left for the third page, yet it repeats label, heading and continuation text so
    // that the total does not stand alone. 42 * 43 / 2 = 903.
    EXPECT_EQ(pages[2], (Log{"More wages of Untitled", "Wages", "Continued    ", "  903", "8", "3"}));
}

TEST_F(StatementTest, ReverseOrderPrintsTheSamePagesLastFirst)
{
    mPainter.printH = 30;
    Build(Fields("1"));
    // The same 42 rows as above give three pages, enough for a wrong order to show.
    Rows(1, 42);
    ASSERT_EQ(Print(1), 0);
    const std::vector<Log> forward = Pages(Summary());
    ASSERT_EQ(Print(0), 0);
    const std::vector<Log> reverse = Pages(Summary());
    ASSERT_EQ(reverse.size(), 3u);
    // The page numbers are part of the compared texts, so a page keeps its number when the order
    // is reversed and number 3 comes out first.
    EXPECT_EQ(reverse, std::vector<Log>(forward.rbegin(), forward.rend()));
}

TEST_F(StatementTest, TheHeaderShowsTheIdentifyingValue)
{
    // The first string names the form and the second the field in which the header value is looked
    // up.
    Build(Fields(), R"(<strings id="4110"><s>ID</s><s>EIN</s><s>Sheet</s><s>Footer</s></strings>)");
    Rows(1, 6);
    zccValueForm* id = Top("ID");
    ASSERT_EQ(Set(id, 1, 0, Text("ACME")), 0);
    EXPECT_EQ(Print(), 0);
    const Log all = Summary();
    // Guards the iterator arithmetic below, which would be undefined on a list of fewer than two
    // texts.
    ASSERT_GE(all.size(), 2u);
    // The value stands just ahead of the page number at the end of the page.
    EXPECT_EQ(Log(all.end() - 2, all.end()), (Log{"ACME", "1"}));
}

TEST_F(StatementTest, TheHeaderTakesOnlyCopyZerosValue)
{
    Build(Fields(), R"(<strings id="4110"><s>ID</s><s>EIN</s><s>Sheet</s><s>Footer</s></strings>)", 2, "0", "2");
    Rows(1, 6);
    // The value goes into the second copy alone and the first stays empty, so any "OTHER" in the
    // log would have come from the wrong copy.
    zccValueForm* other = Top("ID", 2);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Set(other, 1, 0, Text("OTHER")), 0);
    EXPECT_EQ(Print(), 0);
    for (const std::string& text : Summary())
        EXPECT_EQ(text.find("OTHER"), std::string::npos);
}

TEST_F(StatementTest, AHeadingOfHeightZeroCopiesOnlyTheTopBorder)
{
    for (int header : {2, 0}) {
        // The caption lies at 299, just above T1's top edge at 300, and the line lies on the edge
        // itself. A heading of height 2 reaches up over the caption; one of height 0 takes in the
        // line but not the caption.
        const std::string caption = R"(<text x="20" y="299" width="100" height="1" style="7">Heading</text>
          <hline x="20" y="300" length="400" grid="1"/>)";
        std::string image = Image({{792, 0, caption + R"(<fieldArray ref="T1"/><fieldArray ref="T2"/>)"}}, {{}},
                                  Body(header));
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, SetStrings()) +
                                        Form(2, "F", 1, Fields() + image, "sname=\"Form F\"")));
        // On the second pass the world of the first is still open and has to be closed before Open
        // can load the rewritten template.
        if (mSet)
            CloseWorld();
        Open("V");
        mForm = Top("F");
        Rows(1, 6);
        EXPECT_EQ(Print(), 0);
        const Log all = Summary();
        EXPECT_EQ(std::count(all.begin(), all.end(), "Heading"), header ? 1 : 0) << header;
        // The table's top border once, and the double rule under the total.
        EXPECT_EQ(Lines("HGrid").size(), 3u) << header;
    }
}

// A form flagged to print its statements right after itself keeps them out of the collected pass.
TEST_F(StatementTest, StatementsPrintAfterTheirFormOrAfterAllForms)
{
    for (const char* flags : {"256", "0"}) {
        if (mSet)
            CloseWorld();
        Build(Fields(), "", 2, flags);
        Rows(1, 6);
        zpMoveableArrayList list;
        list.Add(mForm);
        list.Add(Top("ID"));
        zPrintFormsOptions options;
        // The ordinary pages stay switched on here, since the test is about where the statement
        // falls among them.
        options.SetPrintOverflow(1);
        zPrintOutcome outcome;
        mPainter.log.clear();
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        // A statement page has no title, so the bare "StartPage" marks it. With flag 256 it comes
        // between F and Id, otherwise after the last form.
        const Log after = {"StartPage Form F", "StartPage", "StartPage Id"};
        const Log collected = {"StartPage Form F", "StartPage Id", "StartPage"};
        EXPECT_EQ(Lines("StartPage"), std::string(flags) == "256" ? after : collected) << flags;
    }
}

// A table on a worksheet overflows past the rows the worksheet shows; its statement follows the
// worksheet sheets and carries the form set's footer on its last line.
TEST_F(StatementTest, WorksheetTablesPrintOnWorksheetStatementsWithAFooter)
{
    // The second sub-page is the worksheet and holds T1; the first is empty.
    const std::string image = Image({{792, 0, ""}, {50, 1, R"(<fieldArray ref="T1"/>)"}}, {{}}, Body());
    Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1,
                                                       SetStrings() + R"(<strings id="4110"><s></s><s></s><s>Sheet</s><s>Foot</s></strings>)") +
                                    Form(2, "F", 1, Fields("1") + image, "sname=\"Form F\"")));
    Open("V");
    mForm = Top("F");
    Rows(1, 6);
    zpMoveableArrayList list;
    list.Add(mForm);
    zPrintFormsOptions options;
    options.SetPrintForms(0);
    // The worksheet option is enough to bring out the statements of worksheet tables; the overflow
    // option is not set here.
    options.SetPrintWorksheetSheets(1);
    zPrintOutcome outcome;
    mPainter.log.clear();
    zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
    ASSERT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
    const std::vector<Log> pages = Pages(Summary());
    ASSERT_EQ(pages.size(), 2u);  // the worksheet sheet, then the statement
    // The heading of the sheet is the set's third string followed by the form's short name.
    EXPECT_NE(std::find(pages[0].begin(), pages[0].end(), "Sheet Form F"), pages[0].end());
    // A worksheet table counts the rows its table holds; this one is listed, so all its rows go over.
    EXPECT_EQ(pages[1], Concat({{"Wages"}, RowTexts(1, 6, 'd'), {"  1", "  2", "  3", "  4", "  5", "  6", "  21", "8", "1", "Foot"}}));
}

// Blocks of two forms share a statement page only when the forms' images have the same geometry.
TEST_F(StatementTest, FormsOfDifferentImageGeometryTakeSeparatePages)
{
    for (const char* resolution : {"100 100", "200 200"}) {
        if (mSet)
            CloseWorld();
        std::string image = Image({{792, 0, R"(<fieldArray ref="T1"/><fieldArray ref="T2"/>)"}}, {{}}, Body());
        std::string other = image;
        // The 20 characters are the length of the attribute with its quotes. The first pass puts
        // back the same text, so both forms match. If the attribute were not found, replace would
        // throw instead of leaving the geometry unchanged.
        other.replace(other.find("resolution=\"100 100\""), 20, std::string("resolution=\"") + resolution + "\"");
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, SetStrings()) +
                                        Form(2, "F", 1, Fields() + image, "sname=\"Form F\"") +
                                        Form(3, "G", 2, Fields() + other, "sname=\"Form G\"")));
        Open("V");
        mForm = Top("F");
        Rows(1, 6);
        zccValueForm* g = Top("G");
        // G gets descriptions without amounts; six of them in a block of four are enough to
        // overflow.
        for (uint16_t r = 1; r <= 6; ++r)
            ASSERT_EQ(Set(g, kDesc, r, Text(("g" + std::to_string(r)).c_str())), 0);
        zpMoveableArrayList list;
        list.Add(mForm);
        list.Add(g);
        zPrintFormsOptions options;
        options.SetPrintForms(0);
        options.SetPrintOverflow(1);
        zPrintOutcome outcome;
        mPainter.log.clear();
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        ASSERT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        // Both forms need a statement in either pass. With equal resolutions their blocks stack on
        // one page, and with 200 200 the second form starts a page of its own.
        EXPECT_EQ(Pages(Summary()).size(), std::string(resolution) == "100 100" ? 1u : 2u) << resolution;
    }
}

TEST_F(StatementTest, CancellingAStatementPageAbortsTheDocument)
{
    Build();
    Rows(1, 6);
    // The first check already falls within the statement page, so the page is left without EndPage
    // and the document is aborted once. The status is the one a cancelled form page gives.
    mPainter.abortAtCheck = 1;
    EXPECT_EQ(Print(), 10261);
    EXPECT_EQ(Lines("AbortDocument").size(), 1u);
    EXPECT_TRUE(Lines("EndPage").empty());
}

TEST_F(StatementTest, AStatementPageThatCannotHoldARowIsRefused)
{
    mPainter.printH = 8;
    Build(Fields("1"));
    Rows(1, 5);
    EXPECT_EQ(Print(), 10274);
    EXPECT_TRUE(Lines("StartPage").empty());
}

TEST_F(StatementTest, AFormWithoutAScreenImageEndsTheStatements)
{
    // Statement tables are read from the screen image (set 1): a form with only a print image fails the pass.
    const std::string fields = Fields();
    std::string all = fvtest::HeaderHome(1, "V", 1, SetStrings());
    std::string image = Image({{792, 0, ""}}, {{}});
    // The 7 characters are the attribute with its quotes. Changing the set from 1 to 0 leaves the
    // form with no image in the set that the statements are read from.
    image.replace(image.find("set=\"1\""), 7, "set=\"0\"");
    all += Form(2, "F", 1, fields + image, "sname=\"Form F\"");
    Write("v.tpl", fvtest::Template(all));
    Open("V");
    mForm = Top("F");
    // No rows were filled in, so the failure does not depend on there being an overflow.
    EXPECT_EQ(Print(), 202);
    // The document was already open when the lookup failed, so it is ended by an abort.
    EXPECT_EQ(Lines("AbortDocument").size(), 1u);
}

}  // namespace
