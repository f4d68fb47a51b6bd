// The trial-balance readers: ASCII layouts, dBase tables, the net-income
// account, and files that must be refused.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/TBImp/tbDecml.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/High/SS/TBImp/tbStream.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/TBImp/tbTestFiles.h"

namespace {

using namespace tbtest;

// Holds the outcome of one read. The error starts at 0, which counts as OK, and sits beside the
// chart so that a test can still inspect the chart after a refusal. Tests that read several files
// make a new one per file, so no error or account carries over to the next.
struct Read {
    zpError error{0};
    ztbChartOfAccounts chart;
};

class TrialBalanceReader : public ::testing::Test {
protected:
    // Writes the text to the scratch folder and returns its full path, ready to pass to Ascii.
    // WriteFile opens in binary mode, so "\n" and "\r\n" reach the reader exactly as the test
    // spells them. A second call with the same name replaces the earlier file.
    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = mDir.dir + name;
        WriteFile(path, text);
        return path;
    }
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = mDir.dir + name;
        WriteFile(path, bytes);
        return path;
    }
    // Opening and reading share r.error: if the constructor fails, ReadChart is not called and the
    // first code stays for the test to check. Layout 0 is the short form with 12-character account
    // numbers, 2 the long form with 30.
    static void Ascii(Read& r, const std::string& path, uint32_t layout = 0)
    {
        ztbIAsciiStream in(r.error, PathOf(path), layout);
        if (r.error.IsOK())
            in.ReadChart(r.error, r.chart);
    }
    // Follows the same two steps as Ascii. Whichever of them refuses the table, its code ends up
    // in r.error, so the tests need not know which one found the problem.
    static void Dbase(Read& r, const std::string& path)
    {
        ztbIDbaseStream in(r.error, PathOf(path));
        if (r.error.IsOK())
            in.ReadChart(r.error, r.chart);
    }
    // Lists the account numbers in chart order, so comparing the result checks order, count and
    // absence of extra accounts in one go.
    static std::vector<std::string> Numbers(const ztbChartOfAccounts& chart)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < chart.GetAccountCount(); ++i)
            out.push_back(chart.GetAccount(i)->GetNumber());
        return out;
    }
    // Returns the first account whose number matches exactly, or nullptr. Check the result before
    // calling through it when the account might be absent; Balance accepts nullptr.
    static const ztbAccount* Find(const ztbChartOfAccounts& chart, const std::string& number)
    {
        for (size_t i = 0; i < chart.GetAccountCount(); ++i)
            if (chart.GetAccount(i)->GetNumber() == number)
                return chart.GetAccount(i);
        return nullptr;
    }
    static std::string Balance(const ztbAccount* a, uint32_t column)
    {
        std::string text = "<none>";
        if (a != nullptr)
            a->GetBalance(column, text);
        return text;
    }

    // GoogleTest builds a new fixture object for every test, so each test gets its own folder
    // object. Put appends the file name directly to dir, which therefore has to end in a
    // separator.
    fvtest::ScratchFolder mDir{"tbread"};
};

TEST_F(TrialBalanceReader, ShortLayoutFixtureGivesItsAccountsWithTheirColumns)
{
    Read r;
    Ascii(r, FixturePath("short.txt"));
    ASSERT_TRUE(r.error.IsOK()) << fvtest::ErrorText(r.error);
    // The heading and the empty line are shorter than 90 characters: skipped.
    EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"1000", "4000", "5000", "6000", "3900"}));
    const ztbAccount* sales = Find(r.chart, "4000");
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->GetType(), ztbAccount::kIncome);
    EXPECT_EQ(sales->GetDescription(), "Sales");
    EXPECT_EQ(sales->GetDisplayAccount(), "4000");
    // Balances come back as the text in the file: the trailing zero of "100.10" would be lost if
    // the value went through a number.
    EXPECT_EQ(Balance(sales, 0), "100.10");
    EXPECT_EQ(Balance(sales, 3), "3.00");
    EXPECT_EQ(sales->GetLinkID(), 0u);
    EXPECT_EQ(Find(r.chart, "1000")->GetType(), ztbAccount::kBalanceSheet);
    EXPECT_EQ(Find(r.chart, "3900")->GetType(), ztbAccount::kNetIncome);
}

TEST_F(TrialBalanceReader, LongLayoutReadsThirtyCharacterNumbers)
{
    // The account number looked up below has 24 characters, which fits the 30 of layout 2 but not
    // the 12 of the short layout.
    Read r;
    Ascii(r, FixturePath("long.txt"), 2);
    ASSERT_TRUE(r.error.IsOK()) << fvtest::ErrorText(r.error);
    ASSERT_EQ(r.chart.GetAccountCount(), 5u);
    const ztbAccount* rent = Find(r.chart, "5000-LONG-ACCOUNT-NUMBER");
    ASSERT_NE(rent, nullptr);
    EXPECT_EQ(rent->GetDescription(), "Rent");
    EXPECT_EQ(Balance(rent, 1), "-1.00");
    EXPECT_EQ(Balance(rent, 3), "0");
}

TEST_F(TrialBalanceReader, LastLineWithOrWithoutLineBreakAndShortLinesAnywhere)
{
    const std::string a = AsciiLine('N', "1", "One", {"1"});
    const std::string b = AsciiLine('N', "2", "Two", {"2"});
    // A short record is 1 + 12 + 25 + 4 * 13 = 90 characters, so 89 is the longest line that must
    // still be skipped.
    const std::string tail = std::string(89, 'x');
    // The four texts cover a final line break, none, "\r\n" with an empty line between the
    // records, and too-short lines before, between and after them. The last one also ends without
    // a break.
    for (const std::string& text : {a + "\n" + b + "\n", a + "\n" + b, a + "\r\n\r\n" + b + "\r\n",
                                    "\n" + tail + "\n" + a + "\n\n" + b + "\n" + tail}) {
        Read r;
        Ascii(r, Put("t.txt", text));
        ASSERT_TRUE(r.error.IsOK()) << fvtest::ErrorText(r.error);
        // Two accounts and the net-income account.
        EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"1", "2", "XXXX"}));
    }
}

TEST_F(TrialBalanceReader, ShortLayoutIgnoresColumnsPastNinety)
{
    Read r;
    // The record fills exactly 90 characters and its last balance ends at column 90, directly
    // before the added digits. A reader that took the rest of the line would return a balance
    // starting "499999" instead of "4".
    Ascii(r, Put("t.txt", AsciiLine('N', "1", "One", {"1", "2", "3", "4"}) + "99999 trailing\n"));
    ASSERT_TRUE(r.error.IsOK());
    EXPECT_EQ(Balance(Find(r.chart, "1"), 3), "4");
}

TEST_F(TrialBalanceReader, NetIncomeAccountSumsTheIncomeAccountsWithoutDecimals)
{
    {
        // Type Y accounts are summed per column and the N account stays out. Column 0 is 100.10 +
        // 200.20 = 300.30, shown as 300. Column 1 is 1.50 + 1.00 = 2.50, rounded up to 3. In
        // column 2 "x" counts as 0, and in column 3 the empty text does, so -7.25 gives -7.
        Read r;
        Ascii(r, Put("t.txt", AsciiLine('Y', "4", "Sales", {"100.10", "1.50", "x", ""}) + "\n" +
                                  AsciiLine('Y', "5", "Rent", {"200.20", "1.00", "2", "-7.25"}) + "\n" +
                                  AsciiLine('N', "1", "Cash", {"1000", "1000", "1000", "1000"}) + "\n"));
        ASSERT_TRUE(r.error.IsOK());
        const ztbAccount* net = Find(r.chart, "XXXX");
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->GetType(), ztbAccount::kNetIncome);
        EXPECT_EQ(net->GetDescription(), "Net Income");
        EXPECT_EQ(net->GetDisplayAccount(), "XXXX");
        EXPECT_EQ(Balance(net, 0), "300");
        EXPECT_EQ(Balance(net, 1), "3");
        EXPECT_EQ(Balance(net, 2), "2");
        EXPECT_EQ(Balance(net, 3), "-7");
    }
    {
        Read r;
        Ascii(r, FixturePath("short.txt"));
        EXPECT_EQ(Find(r.chart, "XXXX"), nullptr) << "a * account is the net income";
    }
    {
        // The single line is too short to be a record. With no accounts read, no net-income
        // account is added either, so the chart stays empty.
        Read r;
        Ascii(r, Put("empty.txt", std::string("short\n")));
        ASSERT_TRUE(r.error.IsOK());
        EXPECT_EQ(r.chart.GetAccountCount(), 0u);
    }
}

TEST_F(TrialBalanceReader, AnUnknownAccountTypeIsRefusedAndLeavesNoAccounts)
{
    // The valid first line is read before the Q line is reached, so the count of 0 shows that
    // accounts already read are dropped on failure.
    Read r;
    Ascii(r, Put("t.txt", AsciiLine('N', "1", "One", {"1"}) + "\n" + AsciiLine('Q', "2", "Two", {"2"}) + "\n"));
    EXPECT_EQ(r.error.GetCode(), ktbErrBadAccountType);
    EXPECT_EQ(r.chart.GetAccountCount(), 0u);
}

TEST_F(TrialBalanceReader, AccountsSortBalanceSheetThenNetIncomeThenIncomeByDisplayAccount)
{
    // The file order is 9, 8, 1, 2, which matches neither the type order nor the order within a
    // type. XXXX is the added net-income account, and it must land between the two groups.
    Read r;
    Ascii(r, Put("t.txt", AsciiLine('Y', "9", "a", {}) + "\n" + AsciiLine('N', "8", "b", {}) + "\n" +
                              AsciiLine('Y', "1", "c", {}) + "\n" + AsciiLine('N', "2", "d", {}) + "\n"));
    ASSERT_TRUE(r.error.IsOK());
    r.chart.SortAccounts();
    EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"2", "8", "XXXX", "1", "9"}));
}

TEST_F(TrialBalanceReader, DbaseTableWithEveryColumnDeletedRecordAndEndMarker)
{
    // The deleted record carries type Q, which would be refused if it were read, so the read
    // succeeds only when the deletion mark is honoured first. The blanks around " 3900 " must be
    // trimmed. Because that record has type *, no XXXX account is added.
    const Bytes file =
        DbaseFile(AllColumns(), {{false, {"Y", "4000", "S-4000", "Sales", "100.10", "1", "2", "3", "", "0"}},
                                 {true, {"Q", "9999", "", "Gone", "1", "1", "1", "1", "", "0"}},
                                 {false, {"N", "1000", "", "Cash", "50", "", "", "", "", "7"}},
                                 {false, {"*", " 3900 ", "R", "Retained", "-1", "", "", "", "", ""}}});
    Read r;
    Dbase(r, Put("t.dbf", file));
    ASSERT_TRUE(r.error.IsOK()) << fvtest::ErrorText(r.error);
    EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"4000", "1000", "3900"}));
    const ztbAccount* cash = Find(r.chart, "1000");
    EXPECT_EQ(cash->GetDisplayAccount(), "") << "a blank DISP_ACCT stays empty";
    EXPECT_EQ(cash->GetLinkID(), 7u);
    EXPECT_TRUE(cash->IsLinked());
    EXPECT_EQ(Find(r.chart, "4000")->GetDisplayAccount(), "S-4000");
    EXPECT_EQ(Balance(Find(r.chart, "4000"), 0), "100.10");
    EXPECT_EQ(Find(r.chart, "3900")->GetType(), ztbAccount::kNetIncome);
}

TEST_F(TrialBalanceReader, DbaseEmptyDisplayAccountSortsFirstInItsType)
{
    // The display accounts are B, empty and A for numbers 2, 1 and 3. Sorting by them gives 1, 3,
    // 2, whereas sorting by number would give 1, 2, 3.
    const Bytes file = DbaseFile(AllColumns(), {{false, {"N", "2", "B", "x", "", "", "", "", "", ""}},
                                                {false, {"N", "1", "", "y", "", "", "", "", "", ""}},
                                                {false, {"N", "3", "A", "z", "", "", "", "", "", ""}}});
    Read r;
    Dbase(r, Put("t.dbf", file));
    ASSERT_TRUE(r.error.IsOK());
    r.chart.SortAccounts();
    EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"1", "3", "2", "XXXX"}));
}

TEST_F(TrialBalanceReader, DbaseRecordCountBoundsTheLoopOnlyFromBelow)
{
    const std::vector<DbfRecord> records{{false, {"N", "1", "", "a", "", "", "", "", "", ""}},
                                         {false, {"N", "2", "", "b", "", "", "", "", "", ""}}};
    // The table holds two records whatever the header claims. A count of 0 must not hide them, and
    // 1000000 must not turn the end of the data into an error, with or without the end marker
    // byte.
    for (uint32_t count : {0u, 2u, 1000000u}) {
        DbfShape shape;
        shape.recordCount = count;
        for (bool marker : {true, false}) {
            shape.endMarker = marker;
            Read r;
            Dbase(r, Put("t.dbf", DbaseFile(AllColumns(), records, shape)));
            ASSERT_TRUE(r.error.IsOK()) << count << " " << fvtest::ErrorText(r.error);
            EXPECT_EQ(Numbers(r.chart), (std::vector<std::string>{"1", "2", "XXXX"})) << count;
        }
    }
}

TEST_F(TrialBalanceReader, BadDbaseFilesAreRefusedWithTheirCode)
{
    const std::vector<DbfRecord> one{{false, {"N", "1", "", "a", "", "", "", "", "", ""}}};
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<DbfColumn> foo = AllColumns();
    // Column 3 is ACCTDESC. The new name begins with no column name the reader knows.
    foo[3].name = "FOO";
    std::vector<DbfColumn> logical = AllColumns();
    logical[1].type = 'L';
    DbfShape zero;
    // Any value from 0 up overrides the computed length in DbaseFile, so 0 really is written to
    // the header; -1 would mean the default.
    zero.recordLength = 0;
    DbfShape overrun;
    // The deletion mark, PLCODE, ACCTNO2 and DISP_ACCT take 1 + 1 + 10 + 8 = 20 bytes, so ACCTDESC
    // is the first column that lies outside the record.
    overrun.recordLength = 20;
    DbfShape earlyHeader;
    // The first descriptor occupies bytes 32 to 63, so a header ending at 40 would cut through it.
    earlyHeader.headerLength = 40;
    DbfShape lateHeader;
    lateHeader.headerLength = 60000;
    Bytes truncated = DbaseFile(AllColumns(), one);
    // The fixed header is 32 bytes long, so 20 ends inside it.
    truncated.resize(20);
    Bytes noTerminator = DbaseFile(AllColumns(), {});
    // Keeps the fixed header and two whole descriptors, 96 bytes. The reader finds the data gone
    // where it expects a third descriptor or the terminator.
    noTerminator.resize(32 + 32 * 2);
    const std::vector<Case> cases{
        {"unknown column name", DbaseFile(foo, one)},
        {"column type other than C and N", DbaseFile(logical, one)},
        {"record length 0", DbaseFile(AllColumns(), one, zero)},
        {"columns beyond the record", DbaseFile(AllColumns(), one, overrun)},
        {"header length inside the descriptors", DbaseFile(AllColumns(), one, earlyHeader)},
        {"header length past the file", DbaseFile(AllColumns(), one, lateHeader)},
        {"no descriptors", DbaseFile({}, one)},
    };
    for (const Case& c : cases) {
        Read r;
        Dbase(r, Put("bad.dbf", c.file));
        EXPECT_EQ(r.error.GetCode(), ktbErrBadDbaseFile) << c.what << ": " << fvtest::ErrorText(r.error);
        EXPECT_EQ(r.chart.GetAccountCount(), 0u) << c.what;
    }
    // A file cut inside its header or its column list ends with the stream's end.
    const std::vector<Case> cut{{"header cut short", truncated}, {"descriptors without terminator", noTerminator}};
    for (const Case& c : cut) {
        Read r;
        Dbase(r, Put("bad.dbf", c.file));
        EXPECT_EQ(r.error.GetCode(), ktbErrEndOfStream) << c.what << ": " << fvtest::ErrorText(r.error);
        EXPECT_EQ(r.chart.GetAccountCount(), 0u) << c.what;
    }
}

TEST_F(TrialBalanceReader, BrokenFixtureWhoseFieldsOverrunTheRecordIsRefused)
{
    // Written by the same helper: the descriptors say 103 bytes, the header 12.
    DbfShape shape;
    // 12 bytes hold the deletion mark, PLCODE and ACCTNO2 (1 + 1 + 10), so the columns overrun
    // from DISP_ACCT on.
    shape.recordLength = 12;
    Read r;
    Dbase(r, Put("broken.dbf", DbaseFile(AllColumns(), {{false, {"N", "1", "", "a", "", "", "", "", "", ""}}},
                                         shape)));
    EXPECT_EQ(r.error.GetCode(), ktbErrBadDbaseFile);
}

TEST_F(TrialBalanceReader, EveryCutAndEveryChangedHeaderByteEndsCleanly)
{
    const Bytes table = DbaseFile(AllColumns(), {{false, {"Y", "4000", "S", "Sales", "1", "2", "3", "4", "", "3"}},
                                                 {true, {"N", "1", "", "x", "", "", "", "", "", ""}}});
    std::vector<Bytes> files;
    // Takes every proper prefix of the table, from the empty file up to one byte short of the
    // whole.
    for (size_t cut = 0; cut < table.size(); ++cut)
        files.emplace_back(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(cut));
    // Covers the fixed header and the first two descriptors, one changed byte per file: 96
    // positions with 4 values make 384 files. 13 is the byte that ends the descriptor list.
    for (size_t at = 0; at < 32 + 32 * 2; ++at)
        for (uint8_t value : {uint8_t(0), uint8_t(0xFF), uint8_t(13), uint8_t(200)}) {
            Bytes changed = table;
            changed[at] = value;
            files.push_back(changed);
        }
    for (const Bytes& file : files) {
        Read r;
        Dbase(r, Put("f.dbf", file));
        const Error_t_t code = r.error.GetCode();
        // A damaged file may still be readable, so code 0 is accepted. What matters is that a
        // refusal uses one of these three codes and leaves the chart empty.
        EXPECT_TRUE(code == 0 || code == ktbErrBadDbaseFile || code == ktbErrBadAccountType ||
                    code == ktbErrEndOfStream)
            << code;
        if (code != 0) {
            EXPECT_EQ(r.chart.GetAccountCount(), 0u);
        }
    }
}

TEST(TrialBalanceDecimal, SumsTheLeadingNumberOfEachTextExactly)
{
    struct Case {
        std::vector<std::string> texts;
        unsigned places;
        std::string sum;
    };
    // Text without a leading number counts as 0, and "1e5" stops at the e and gives 1. Halves
    // round away from zero: 2.5 gives 3 and -2.5 gives -3. 1.005 must give 1.01, though a binary
    // double lies just below it and would give 1.00. -0.004 keeps its sign as "-0.00". The last
    // sum has more digits than a double or a 64-bit integer can hold.
    const std::vector<Case> cases{
        {{"100.10", "200.20", "abc"}, 2, "300.30"},
        {{"0.1", "0.2"}, 2, "0.30"},
        {{"12.5abc", "-2.25", "+1"}, 2, "11.25"},
        {{"1.005"}, 2, "1.01"},
        {{"-0.004"}, 2, "-0.00"},
        {{"2.5"}, 0, "3"},
        {{"-2.5"}, 0, "-3"},
        {{"", "-", ".", "1e5"}, 2, "1.00"},
        {{"99999999999999999999.99", "0.01"}, 2, "100000000000000000000.00"},
    };
    for (const Case& c : cases) {
        // The sum starts anew for each case, and rounding happens once, in Format, after all texts
        // are added. The failure message uses the first text, so a case needs at least one.
        ztbDecimal sum;
        for (const std::string& t : c.texts)
            sum.Add(ztbDecimal::FromText(t));
        EXPECT_EQ(sum.Format(c.places), c.sum) << c.texts.front();
    }
}

}  // namespace
