// Statements: the list's identifying number, numbering and limits, explanation and overflow statements.
#include "Src/High/SS/EFConv/efStmtLs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

using Lines = std::vector<std::string>;

// Builds statements for an e-file and checks their numbering, layout and limits. An explanation or
// an overflowing table goes into a zefStatementList, which writes a reference into the record's
// stream and keeps the lines; Write later puts these lines into a second stream. The helpers make
// values, empty a stream into a string and cut it at the terminators. The fixture's info holds the
// widths and limits, so tests change it before they make the list that is to follow it.
std::string Taken(zefOFStream& out)
{
    out.Flush();
    std::unique_ptr<zosExpandableBuffer> buffer(out.DetachMemoryBuffer());
    if (!buffer || buffer->GetData() == nullptr)
        return "";
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

std::unique_ptr<zccValue> Text(const std::string& text)
{
    zpError err(0);
    return std::make_unique<zccValue>(err, zccValue::kText, text.c_str(), 0);
}

// Amounts are given in cents: 12345 stands for 123.45.
std::unique_ptr<zccValue> Money(uint32_t cents)
{
    zpError err(0);
    return std::make_unique<zccValue>(err, zccValue::kMoney, cents, 0);
}

// The values have a single owner, so the list comes in by value and its elements are moved on, not
// copied.
zefValueArray Values(std::vector<std::unique_ptr<zccValue>> list)
{
    zefValueArray out;
    for (auto& v : list)
        out.push_back(std::move(v));
    return out;
}

// Each statement line ends with the terminator "#".
Lines Split(const std::string& text)
{
    Lines out;
    std::string line;
    for (char c : text) {
        line += c;
        if (c == '#') {
            out.push_back(line);
            line.clear();
        }
    }
    // Text left without a terminator is kept as a line of its own, so a missing "#" shows up in
    // the line count.
    if (!line.empty())
        out.push_back(line);
    return out;
}

class Statements : public eftest::EFileWorld {
protected:
    void SetUp() override
    {
        eftest::EFileWorld::SetUp();
        Build("");
        // The list takes its identifying number from this field when it is constructed, so the
        // form has to be filled before List is called.
        Put("SUM", "PIN", "123-45-6789");
        info.SetIDForm(zctFormID("SUM"));
        info.SetIDField(zctFormID("PIN"));
        info.SetLineWidth(20);
        info.SetLinesPerPage(10);
        info.SetMaxStatementLines(50);
        info.SetMaxStatements(10);
        info.SetMaxTotalLines(200);
    }
    std::unique_ptr<zefStatementList> List(zpError& err, uint8_t mode = zefOutputOption::kAll)
    {
        return std::make_unique<zefStatementList>(err, mSet, info, zefOutputOption(mode));
    }
    void Explain(zefStatementList& list, zefOFStream& out, const std::string& text, uint16_t record = 1)
    {
        zpError err(0);
        std::vector<std::unique_ptr<zccValue>> parts;
        parts.push_back(Text(text));
        // The values made by Text live until the end of this statement, which is long enough for
        // the call that gets their bare pointers.
        list.AddExplanation(err, out, Text("EXPL").get(), Values(std::move(parts)), Text("Title").get(), record);
        // Kept for the test to check, since err ends with this method.
        last = err.GetCode();
    }
    zefStatementInfo info;
    Error_t_t last = 0;
};

TEST_F(Statements, TheIdentifyingNumberKeepsItsNineLettersAndDigits)
{
    zpError err(0);
    auto list = List(err);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_STREQ(list->GetIdNumber(), "123456789");
    // Without the hyphen just eight characters are left, which is refused with 11655. A form that
    // does not exist gives 11654 instead.
    Put("SUM", "PIN", "12-345678");
    zpError eight(0);
    (void)List(eight);
    EXPECT_EQ(eight.GetCode(), 11655);
    info.SetIDForm(zctFormID("NONE"));
    zpError none(0);
    (void)List(none);
    EXPECT_EQ(none.GetCode(), 11654);
}

TEST_F(Statements, NumbersStartAtTheFirstAndFollowASetNumber)
{
    zpError err(0);
    auto list = List(err);
    EXPECT_EQ(list->NextNumber(), 1);
    EXPECT_EQ(list->NextNumber(), 2);
    EXPECT_EQ(list->NextNumber(), 3);
    // The set number is the next one handed out, not the last one used: 7 comes first, then 8.
    list->SetNumber(7);
    EXPECT_EQ(list->NextNumber(), 7);
    EXPECT_EQ(list->NextNumber(), 8);
}

TEST_F(Statements, AnExplanationIsCutIntoNumberedLines)
{
    zpError err(0);
    auto list = List(err);
    zefOFStream out(err);
    // 45 characters at a width of 20 make three lines of text. The title and a blank line come
    // before them, which gives the five lines expected below.
    Explain(*list, out, std::string(20, 'a') + std::string(20, 'b') + "ccccc");
    ASSERT_EQ(last, 0);
    ASSERT_EQ(list->GetStatementCount(), 1u);
    EXPECT_EQ(list->GetTotalLines(), 5);
    // The record gets the reference.
    EXPECT_EQ(Taken(out), "[EXPL]STM 01");
    zefOFStream statements(err);
    uint32_t written = 0;
    // An empty filter lets the statements of all records through.
    list->Write(err, written, statements, {});
    ASSERT_EQ(err.GetCode(), 0);
    const Lines lines = Split(Taken(statements));
    ASSERT_EQ(lines.size(), 5u);
    // The first four digits are the length of the whole line: 35 characters of this head, 7 for
    // the line number, 20 of text and the terminator make 63.
    const std::string head = "0063****STM 01      PG01 123456789 ";
    // Title and text are put in capitals and filled with blanks to the line width.
    EXPECT_EQ(lines[0], head + "LN01   " + "TITLE               #");
    EXPECT_EQ(lines[1], head + "LN02   " + std::string(20, ' ') + "#");
    EXPECT_EQ(lines[2], head + "LN03   " + std::string(20, 'A') + "#");
    EXPECT_EQ(lines[4], head + "LN05   " + "CCCCC" + std::string(15, ' ') + "#");
    EXPECT_EQ(written, lines[0].size() * 5);
}

TEST_F(Statements, PagesFollowTheLinesPerPage)
{
    info.SetLinesPerPage(3);
    zpError err(0);
    auto list = List(err);
    zefOFStream out(err);
    // Title, blank line and two lines of text make four. Page 1 holds three, so the fourth opens
    // page 2 and its line number starts again at 1.
    Explain(*list, out, std::string(40, 'x'));
    zefOFStream statements(err);
    uint32_t written = 0;
    list->Write(err, written, statements, {});
    const Lines lines = Split(Taken(statements));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("PG01 123456789 LN03"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("PG02 123456789 LN01"), std::string::npos) << lines[3];
}

TEST_F(Statements, EmptyTextsMakeNoStatementAndLimitsRefuseMore)
{
    zpError err(0);
    auto list = List(err);
    zefOFStream out(err);
    // Blanks alone count as no text: there is no error, no statement and no reference in the
    // record.
    Explain(*list, out, "   ");
    EXPECT_EQ(last, 0);
    EXPECT_EQ(list->GetStatementCount(), 0u);
    EXPECT_EQ(Taken(out), "");

    info.SetMaxStatements(2);
    auto limited = List(err);
    zefOFStream record(err);
    Explain(*limited, record, "one");
    Explain(*limited, record, "two");
    Explain(*limited, record, "three");
    // The third statement is refused, but the two before it stay in the list and can still be
    // written.
    EXPECT_EQ(last, 11657);
    EXPECT_EQ(limited->GetStatementCount(), 2u);
    zefOFStream statements(err);
    uint32_t written = 0;
    zpError writing(0);
    limited->Write(writing, written, statements, {});
    // Each statement has a title, a blank line and one line of text: 2 * 3 = 6.
    EXPECT_EQ(Split(Taken(statements)).size(), 6u);

    info.SetMaxStatements(10);
    info.SetMaxStatementLines(4);
    auto shortLines = List(err);
    // 60 characters fill three lines; with the title and the blank line that makes five, one more
    // than the limit of 4.
    Explain(*shortLines, record, std::string(60, 'z'));
    EXPECT_EQ(last, 11651);
}

TEST_F(Statements, RecordsOnlyWritesNoStatementsAndAFilterPicksRecords)
{
    zpError err(0);
    auto records = List(err, zefOutputOption::kRecordsOnly);
    zefOFStream out(err);
    Explain(*records, out, "text");
    zefOFStream none(err);
    // Starts at 7 to show that Write sets the count to 0 even when it puts nothing out.
    uint32_t written = 7;
    records->Write(err, written, none, {});
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Taken(none), "");

    auto all = List(err);
    Explain(*all, out, "first", 5);
    Explain(*all, out, "second", 6);
    zefOFStream picked(err);
    // Picks by the record number given to Explain: 6 was passed with "second", so the statement of
    // record 5 is left out.
    all->Write(err, written, picked, {6});
    const std::string text = Taken(picked);
    EXPECT_EQ(text.find("FIRST"), std::string::npos);
    EXPECT_NE(text.find("SECOND"), std::string::npos);
}

TEST_F(Statements, AnOverflowTableFitsTheRecordOrBecomesAStatement)
{
    // Makes a new table for each call, because the values are handed over to AddOverflow and
    // cannot be used twice. The outer vector holds the columns, the inner arrays their cells from
    // top to bottom.
    const auto columns = [] {
        std::vector<zefValueArray> table(2);
        table[0].push_back(Text("Ohio"));
        table[0].push_back(Text("Utah"));
        table[0].push_back(Text(""));
        table[1].push_back(Money(12345));
        table[1].push_back(Money(600));
        table[1].push_back(Money(0)); // a trailing row of nothing is dropped
        return table;
    };
    const auto labels = [](int n) {
        zefValueArray out;
        for (int i = 0; i < n; ++i)
            out.push_back(Text("L" + std::to_string(i)));
        return out;
    };
    // Column widths come as amounts too: 800 is 8.00 and means 8 characters, 1000 means 10.
    // Together they need 18 of the 20 available.
    const auto widths = [] {
        zefValueArray out;
        out.push_back(Money(800));
        out.push_back(Money(1000));
        return out;
    };
    zpError err(0);
    auto list = List(err);
    zefOFStream record(err);
    // Once the empty last row is dropped, two rows of two cells fit the four labels exactly, so no
    // statement is needed. Cells are taken row by row: L0 and L1 hold Ohio, L2 and L3 Utah.
    list->AddOverflow(err, 0, record, labels(4), widths(), columns(), Text("States").get(), Text("Name Amount").get(), 1);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(list->GetStatementCount(), 0u);
    // Cells go in as tagged fields, amounts in the e-file form of whole dollars.
    EXPECT_EQ(Taken(record), "[L0]OHIO[L1]123[L2]UTAH[L3]6");

    zefOFStream forced(err);
    // The 1 forces a statement although the table would fit. The first label then carries the
    // reference and the others are not written.
    list->AddOverflow(err, 1, forced, labels(4), widths(), columns(), Text("States").get(), Text("Name Amount").get(), 1);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_EQ(list->GetStatementCount(), 1u);
    EXPECT_EQ(Taken(forced), "[L0]STM 01");
    zefOFStream statements(err);
    uint32_t written = 0;
    list->Write(err, written, statements, {});
    ASSERT_EQ(err.GetCode(), 0);
    const Lines lines = Split(Taken(statements));
    // The title, the heading and two rows; here the heading takes the second line, which is blank
    // in an explanation.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("NAME AMOUNT"), std::string::npos) << lines[1];
    // OHIO is filled to the 8 characters of its column.
    EXPECT_NE(lines[2].find("LN03   OHIO    "), std::string::npos) << lines[2];

    zefValueArray wide;
    wide.push_back(Money(1500));
    wide.push_back(Money(1000));
    zpError tooWide(0);
    // 15 + 10 = 25 characters do not fit a line of 20, so the table is refused with 11658.
    list->AddOverflow(tooWide, 1, forced, labels(2), std::move(wide), columns(), Text("T").get(), Text("H").get(), 1);
    EXPECT_EQ(tooWide.GetCode(), 11658);
}

TEST_F(Statements, TheShortReferenceStyleAndTheLongHeader)
{
    info.SetReferenceStyle(1);
    zpError err(0);
    auto list = List(err);
    zefOFStream out(err);
    Explain(*list, out, "x");
    // The short style changes the reference in the record and in the statement lines alike, so the
    // two still match.
    EXPECT_EQ(Taken(out), "[EXPL]S01");
    zefOFStream statements(err);
    uint32_t written = 0;
    list->Write(err, written, statements, {});
    EXPECT_EQ(Split(Taken(statements))[0].substr(0, 39), "0063****S01      PG01 123456789 LN01   ");

    info.SetReferenceStyle(0);
    info.SetLongHeader(1);
    auto longer = List(err);
    Explain(*longer, out, "x");
    zefOFStream lines(err);
    longer->Write(err, written, lines, {});
    // The longer header takes 55 characters; with 20 of text and the terminator the line length
    // becomes 76.
    EXPECT_EQ(Split(Taken(lines))[0].substr(0, 55), "0076****STM 01      PG01 123456789        LN01 0000000 ");
}

} // namespace
