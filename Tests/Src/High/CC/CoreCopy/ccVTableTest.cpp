// The value table: records rebuilt from the values, rows created, inserted,
// deleted, swapped and sorted with their record events.
#include "Src/High/CC/CoreCopy/ccVTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/P/Primary/pAList.h"
#include "Tests/Src/High/CC/CoreCopy/tableFixture.h"

using tabletest::RecordEvents;
using tabletest::TableTest;

namespace {

using Strings = std::vector<std::string>;

// Orders rows by the text of one column field.
class ByText : public zccFieldArrayComparator {
public:
    ByText(zccValueForm* form, uint16_t field) : mForm(form), mField(field) {}
    int Compare(uint16_t a, uint16_t b) override
    {
        // Counts the comparisons, so that a test can show that none were made.
        ++calls;
        // Returns the three-way result of the whole texts, 0 for equal ones; the stability tests
        // rest on such ties.
        return Text(a).compare(Text(b));
    }
    int calls = 0;

private:
    // Reads one cell under its own lock and unlock. A cell without a value object gives an empty
    // string, which compares below any other text, so empty rows sort to the front. The text is
    // copied into a std::string before the local zpString goes away.
    std::string Text(uint16_t row)
    {
        zpError err(0);
        mForm->LockValues(err);
        zccFormValue* value = mForm->GetValue(err, mField, row, false);
        zpString text;
        if (value != nullptr)
            static_cast<const zccValue*>(value)->GetString(err, text);
        mForm->UnlockValues();
        return text.GetText();
    }
    zccValueForm* mForm;
    uint16_t mField;
};

// Each test here starts on a form already built by SetUp. The tests mostly put values first and
// call MakeTable last, because the table takes its records from the values present when it is
// made.
class ValueTableTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Build();
    }
    // Rows 1..n of table BIG (fields 5 and 6) hold "r1".."rn" and "s1".."sn".
    zccValueTable* BigWithRows(uint16_t n)
    {
        // The cells are filled before MakeTable, so the table comes up with n used records. With n
        // = 4 an insert of 3 rows therefore ends at 7 records.
        for (uint16_t r = 1; r <= n; ++r) {
            Put(5, r, ("r" + std::to_string(r)).c_str());
            Put(6, r, ("s" + std::to_string(r)).c_str());
        }
        return MakeTable(2);
    }
    // Reads rows 1 to rows whatever the table's record count is, so cells vacated by a delete can
    // still be looked at; they read as "".
    Strings Column(uint16_t field, uint16_t rows)
    {
        Strings out;
        for (uint16_t r = 1; r <= rows; ++r)
            out.push_back(At(field, r));
        return out;
    }
    // The result is as long as the record count, so comparing it also checks that count. A row
    // without a record and a row with an unused record both read as false.
    std::vector<bool> Used(zccValueTable* table)
    {
        std::vector<bool> out;
        for (uint16_t r = 1; r <= table->GetRecordCount(); ++r)
            out.push_back(table->GetRecordAt(r) != nullptr && table->GetRecordAt(r)->IsUsed());
        return out;
    }
};

TEST_F(ValueTableTest, RecordsAreRebuiltFromTheValues)
{
    // The two values sit in different columns: one value in any column is enough to make its row
    // used. Row 2 holds nothing but lies below row 3, so it gets an unused record.
    Put(2, 1, "a");
    Put(4, 3, "c");
    zccValueTable* table = MakeTable(1);
    EXPECT_EQ(table->GetRecordCount(), 3);
    EXPECT_EQ(Used(table), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(table->GetLastUsedRow(false), 3);
    EXPECT_EQ(table->GetFirstFreeRow(false), 2);
    // With false the gap counts as free, giving row 2. With true only the rows behind the last
    // used one count, giving 3 + 1 = 4. CountUsedRecords differs in the same way: 2 without the
    // gap, 3 with it.
    EXPECT_EQ(table->GetFirstFreeRow(true), 4);
    EXPECT_EQ(table->CountUsedRecords(false), 2);
    EXPECT_EQ(table->CountUsedRecords(true), 3);
    zpError err(0);
    EXPECT_TRUE(table->IsRecordUsed(err, 3));
    EXPECT_FALSE(table->IsRecordUsed(err, 2));
    // Row 9 lies past the three records and simply counts as not used.
    EXPECT_FALSE(table->IsRecordUsed(err, 9));
}

TEST_F(ValueTableTest, EmptyValueObjectsCountOnlyWhenAsked)
{
    Put(2, 2, "", 0);
    zccValueTable* table = MakeTable(1);
    EXPECT_EQ(table->GetRecordCount(), 0);
    zpError err(0);
    // Passing true lets the bare value object in row 2 extend the table. That gives two records
    // where the first build gave none, yet neither becomes used, since no cell holds a value.
    table->InitializeRecords(err, true);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(table->GetRecordCount(), 2);
    EXPECT_EQ(Used(table), (std::vector<bool>{false, false}));
    uint8_t objects = 0;
    // Two separate answers: the return value says whether the row holds values, the out parameter
    // whether it has value objects. Row 2 has an object but no value.
    EXPECT_FALSE(table->RowHasValues(err, 2, &objects));
    EXPECT_EQ(objects, 1);
}

TEST_F(ValueTableTest, TheRebuildPassesOverEmptyRowsBelowTheStoredCount)
{
    Put(5, 1, "a");
    Put(5, 4, "d");
    zccValueTable* table = MakeTable(2);
    EXPECT_EQ(table->GetRecordCount(), 4);
    // Row 4 emptied behind the table's back: the old count still carries the scan past row 2.
    zpError err(0);
    mForm->LockValues(err);
    mForm->GetValue(err, 5, 4, true)->SetStateWord(0);
    mForm->UnlockValues();
    Put(5, 3, "c");
    table->InitializeRecords(err, false);
    ASSERT_TRUE(err.IsOK());
    // The rebuild leaves the stored count at 4, while the record count drops to the last row in
    // use, which is now 3. Row 2 is still empty, so a scan that stopped at the first empty row
    // would have ended at 1.
    EXPECT_EQ(table->GetStoredRowCount(), 4);
    EXPECT_EQ(table->GetRecordCount(), 3);
}

TEST_F(ValueTableTest, CreateRecordFillsTheRowsBelow)
{
    zccValueTable* table = MakeTable(2);
    zpError err(0);
    // The 1 makes the new record used; the swap tests pass 0 to get an unused one. Rows 1 to 4
    // receive unused records on the way, so that no row below the last is without one.
    zccRecord* fifth = table->CreateRecord(err, 5, 1, nullptr);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->GetRow(), 5);
    EXPECT_EQ(Used(table), (std::vector<bool>{false, false, false, false, true}));
    // Row 5 already has a record, so a second creation is refused with null and code 6 and does
    // not hand back the existing record.
    EXPECT_EQ(table->CreateRecord(err, 5, 1, nullptr), nullptr);
    EXPECT_EQ(err.GetCode(), 6);
    // The error is reset so that the next code comes from the call for row 0 and is not left over
    // from the duplicate. Rows count from 1, which makes 0 invalid.
    err = zpError(0);
    EXPECT_EQ(table->CreateRecord(err, 0, 1, nullptr), nullptr);
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(ValueTableTest, RowErrors)
{
    zccValueTable* table = MakeTable(1);
    struct Case {
        const char* what;
        Error_t_t code;
    } cases[] = {{"GetRecord 0", 5}, {"CheckInsert 0", 5}, {"RowHasValues 0", 6}, {"RowHasValues 6", 6},
                 {"CheckInsert past the limit", kccErrRowLimit}, {"DeleteRecords 0", 5}};
    // The text in what selects the call, and the final else serves the case past the limit. Table
    // 1 takes five rows, so inserting 6 at row 1 exceeds it, and row 6 is out of range for
    // RowHasValues. Every case starts with a fresh error.
    for (const Case& c : cases) {
        zpError err(0);
        const std::string what = c.what;
        if (what == "GetRecord 0")
            EXPECT_EQ(table->GetRecord(err, 0), nullptr);
        else if (what == "CheckInsert 0")
            table->CheckInsert(err, 0, 1);
        else if (what == "RowHasValues 0")
            table->RowHasValues(err, 0, nullptr);
        else if (what == "RowHasValues 6")
            table->RowHasValues(err, 6, nullptr);
        else if (what == "DeleteRecords 0")
            table->DeleteRecords(err, 0, 2);
        else
            table->CheckInsert(err, 1, 6);
        EXPECT_EQ(err.GetCode(), c.code) << c.what;
    }
}

TEST_F(ValueTableTest, AFullTableRefusesInserts)
{
    for (uint16_t r = 1; r <= 5; ++r)
        Put(2, r, "x");
    zccValueTable* table = MakeTable(1);
    ASSERT_EQ(table->GetRecordCount(), 5);
    // 0 stands for "no free row", which is unambiguous because rows start at 1.
    EXPECT_EQ(table->GetFirstFreeRow(false), 0);
    zpError err(0);
    table->CheckInsert(err, 1, 1);
    EXPECT_EQ(err.GetCode(), kccErrRowLimit);
    err = zpError(0);
    // InsertRecords refuses with the same code as CheckInsert, and the refusal must leave the five
    // records as they were.
    table->InsertRecords(err, 2, 1, nullptr);
    EXPECT_EQ(err.GetCode(), kccErrRowLimit);
    EXPECT_EQ(table->GetRecordCount(), 5);
}

TEST_F(ValueTableTest, InsertingOpensAGapAndMovesTheRowsDown)
{
    zccValueTable* table = BigWithRows(4);
    RecordEvents events;
    Listen(events);
    zpArrayList made(false, 1, 1);
    zpError err(0);
    // Opens three rows at row 2: the old rows 2 to 4 move to 5 to 7, and rows 2 to 4 are left
    // empty.
    table->InsertRecords(err, 2, 3, &made);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(table->GetRecordCount(), 7);
    ASSERT_FALSE(events.seen.empty());
    // Row 2 moves to 5. Three rows are inserted and three are moved, so the count in this text
    // fits both. Only the first and last events are compared; those in between are left open.
    EXPECT_EQ(events.seen.front(), "begin to 5 from 2 count 3");
    EXPECT_EQ(events.seen.back(), "end");
    EXPECT_EQ(Column(5, 7), (Strings{"r1", "", "", "", "r2", "r3", "r4"}));
    EXPECT_EQ(Column(6, 7), (Strings{"s1", "", "", "", "s2", "s3", "s4"}));
    EXPECT_EQ(Used(table), (std::vector<bool>{true, false, false, false, true, true, true}));
    ASSERT_EQ(made.GetCount(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        auto* record = static_cast<zccRecord*>(made.GetAt(i));
        // The list receives the table's own record objects for the new rows, in row order from row
        // 2.
        EXPECT_EQ(record, table->GetRecordAt(static_cast<uint16_t>(2 + i)));
        EXPECT_EQ(record->GetRow(), 2 + i);
    }
    // A moved record has to carry its new row number, so that its slot in the table and GetRow
    // agree.
    for (uint16_t r = 1; r <= 7; ++r)
        EXPECT_EQ(table->GetRecordAt(r)->GetRow(), r);
    StopListening(events);
}

TEST_F(ValueTableTest, DeletingClosesTheGap)
{
    // The cases run on four filled rows. The range 2 to 9 is cut at the last record and leaves one
    // row; 5 to 6 starts behind it, deletes nothing and gives no error; 1 to 3 brings "r4" up to
    // row 1. Vacated cells read as "".
    struct Case {
        uint16_t from, to;
        uint16_t count;
        Strings column;
    } cases[] = {
        {2, 9, 1, {"r1", "", "", ""}},
        {5, 6, 4, {"r1", "r2", "r3", "r4"}},
        {2, 2, 3, {"r1", "r3", "r4", ""}},
        {1, 3, 1, {"r4", "", "", ""}},
    };
    for (const Case& c : cases) {
        // Every case changes the cells, so the form that SetUp or the last pass built is released
        // and built anew before the rows are filled again.
        Release();
        Build();
        zpError err(0);
        zccValueTable* table = BigWithRows(4);
        table->DeleteRecords(err, c.from, c.to);
        ASSERT_TRUE(err.IsOK()) << c.from << "-" << c.to << " " << err.GetCode();
        EXPECT_EQ(table->GetRecordCount(), c.count) << c.from << "-" << c.to;
        EXPECT_EQ(Column(5, 4), c.column) << c.from << "-" << c.to;
    }
}

TEST_F(ValueTableTest, SwappingAUsedRowWithAnEmptyOneRaisesOneDeleteAndOneNew)
{
    zccValueTable* table = BigWithRows(3);
    zpError err(0);
    // Adds an unused record in row 5, so the swap has an empty partner inside the table; row 4
    // becomes an unused record too.
    table->CreateRecord(err, 5, 0, nullptr);
    RecordEvents events;
    Listen(events);
    table->SwapRecords(err, 2, 5);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(Column(5, 5), (Strings{"r1", "", "r3", "", "r2"}));
    // Row 2 stops being used and row 5 starts, hence exactly these two events, the delete first.
    EXPECT_EQ(events.seen, (Strings{"delete 2", "new 5"}));
    events.seen.clear();
    // Both rows are used before and after this swap, so no record appears or goes and no event is
    // raised. Field 6 moves along with field 5: a swap takes the whole row.
    table->SwapRecords(err, 1, 3);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Column(5, 5), (Strings{"r3", "", "r1", "", "r2"}));
    EXPECT_EQ(Column(6, 5), (Strings{"s3", "", "s1", "", "s2"}));
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(table->GetRecordAt(1)->GetRow(), 1);
    EXPECT_EQ(table->GetRecordAt(3)->GetRow(), 3);
    StopListening(events);
}

TEST_F(ValueTableTest, RecordsKeepTheirNamesWhenTheyMove)
{
    // Sets up the look-up of a form's attachment lists, unless one is already there, and restores
    // the earlier hooks when the test ends. A record's name is found below as the text of a UUID
    // object.
    tabletest::FormListHooks hooks;
    zccValueTable* table = BigWithRows(3);
    const std::string second = table->GetRecordAt(2)->GetName();
    ASSERT_FALSE(second.empty());
    zpError err(0);
    table->SwapRecords(err, 2, 3);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(table->GetRecordAt(3)->GetName(), second);
    // The named record began in row 2, went to 3 by the swap and is pushed to 4 by the row
    // inserted in front.
    table->InsertRecords(err, 1, 1, nullptr);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(table->GetRecordAt(4)->GetName(), second);
    auto* object = zccRecord::FindUUIDObject(table, 4);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<zccPersistentUUIDBase*>(object)->GetText(), second);
    // Rebuilding must bring the same name back for row 4 and not give the record a new one.
    table->InitializeRecords(err, false);
    EXPECT_EQ(table->GetRecordAt(4)->GetName(), second);
}

TEST_F(ValueTableTest, SortingIsStable)
{
    // Keys in field 5, the original row number in field 6.
    const char* keys[] = {"b", "a", "c", "a", "b", "a", "d", "c", "a"};
    for (uint16_t r = 1; r <= 9; ++r) {
        Put(5, r, keys[r - 1]);
        Put(6, r, std::to_string(r).c_str());
    }
    zccValueTable* table = MakeTable(2);
    ByText comparer(mForm, 5);
    zpError err(0);
    table->SortRecords(err, comparer);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(Column(5, 9), (Strings{"a", "a", "a", "a", "b", "b", "c", "c", "d"}));
    // The "a" rows were 2, 4, 6 and 9 and stay in that order, then 1 and 5 for "b", 3 and 8 for
    // "c", 7 for "d". Field 6 also shows that whole rows were moved and not only the keys.
    EXPECT_EQ(Column(6, 9), (Strings{"2", "4", "6", "9", "1", "5", "3", "8", "7"}));
}

TEST_F(ValueTableTest, SortingLargerTablesMatchesAStableSort)
{
    // A pseudo-random table with many ties.
    const uint16_t n = 60;
    std::vector<std::pair<std::string, int>> expected;
    uint32_t seed = 12345;
    for (uint16_t r = 1; r <= n; ++r) {
        // The fixed seed gives the same table on every run, and the unsigned product wraps by
        // definition. The shift drops the low bits, which vary poorly in such a generator. The
        // remainder by 7 yields keys "a" to "g", so 60 rows are bound to have ties.
        seed = seed * 1103515245u + 12345u;
        const std::string key(1, static_cast<char>('a' + (seed >> 16) % 7));
        Put(5, r, key.c_str());
        Put(6, r, std::to_string(r).c_str());
        expected.emplace_back(key, r);
    }
    // Only the keys are compared, never the row numbers in second; otherwise ties would be settled
    // by the comparison and stability would not be tested.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    zccValueTable* table = MakeTable(2);
    ByText comparer(mForm, 5);
    zpError err(0);
    table->SortRecords(err, comparer);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    for (uint16_t r = 1; r <= n; ++r)
        EXPECT_EQ(At(6, r), std::to_string(expected[r - 1].second)) << r;
}

TEST_F(ValueTableTest, SortingEqualKeysLeavesEveryRowWhereItWas)
{
    for (uint16_t r = 1; r <= 7; ++r) {
        Put(5, r, "same");
        Put(6, r, std::to_string(r).c_str());
    }
    zccValueTable* table = MakeTable(2);
    ByText comparer(mForm, 5);
    zpError err(0);
    table->SortRecords(err, comparer);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Column(6, 7), (Strings{"1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(ValueTableTest, SortingStopsAtTheFirstFailingSwap)
{
    // Rows 1 and 3 empty, so that swaps move used rows onto empty ones and raise events.
    Put(5, 2, "b");
    Put(5, 4, "a");
    Put(5, 5, "c");
    zccValueTable* table = MakeTable(2);
    ASSERT_EQ(table->GetRecordCount(), 5);
    RecordEvents events;
    // The listener answers with this code, and SortRecords has to hand it on unchanged. Swapping a
    // used row with an empty one normally raises two events, a delete and a new, so a single event
    // shows that the swap broke off in the middle.
    events.failWith = 10004;
    Listen(events);
    ByText comparer(mForm, 5);
    zpError err(0);
    table->SortRecords(err, comparer);
    EXPECT_EQ(err.GetCode(), 10004);
    // The failing swap raised its delete event and nothing ran after it.
    EXPECT_EQ(events.seen.size(), 1u);
    StopListening(events);
}

TEST_F(ValueTableTest, ASortOfOneRowDoesNothing)
{
    Put(5, 1, "z");
    zccValueTable* table = MakeTable(2);
    ByText comparer(mForm, 5);
    zpError err(0);
    table->SortRecords(err, comparer);
    EXPECT_TRUE(err.IsOK());
    // With a single row there is no pair to compare, so the comparer must not be called at all.
    EXPECT_EQ(comparer.calls, 0);
}

TEST_F(ValueTableTest, CellChangesKeepRecordsAndRaiseRecordEvents)
{
    zccValueTable* table = MakeTable(1);
    RecordEvents events;
    Listen(events);
    zpError err(0);
    // Starts at neither 0 nor 1, so the checks show that the call really writes it.
    uint8_t existed = 9;
    // A value arrives in row 2 of the title field.
    zccFormValueChangeEvent valueEvent(nullptr, mForm, 1, 3, 2, nullptr, 0);
    EXPECT_EQ(table->OnCellValueChange(err, 2, 1, &existed, &valueEvent), 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(existed, 0);
    // The new record comes first and then its title, because the changed cell belongs to the title
    // field. Row 1 is filled up with an unused record without an event, which makes the count 2.
    EXPECT_EQ(events.seen, (Strings{"new 2", "title 2"}));
    EXPECT_EQ(table->GetRecordCount(), 2);
    // The row empties (no value left in it).
    events.seen.clear();
    // The 0 says that the row has no value left. The record had been in use, so existed becomes 1.
    // No value event is passed here, and no record event follows.
    EXPECT_EQ(table->OnCellValueChange(err, 2, 0, &existed, nullptr), 0);
    EXPECT_EQ(existed, 1);
    EXPECT_FALSE(table->IsRecordUsed(err, 2));
    EXPECT_TRUE(events.seen.empty());
    StopListening(events);
}

TEST_F(ValueTableTest, OverrideFlagsAreClearedInEveryCell)
{
    Put(5, 1, "a");
    Put(6, 2, "b");
    zpError err(0);
    mForm->LockValues(err);
    // The two cells differ in row and column, so clearing only the first row or first field would
    // be noticed. The second also carries 16, which must survive: 128 | 16 becomes 16.
    mForm->GetValue(err, 5, 1, true)->SetFlags(128);
    mForm->GetValue(err, 6, 2, true)->SetFlags(128 | 16);
    mForm->UnlockValues();
    zccValueTable* table = MakeTable(2);
    table->ClearOverrideFlags(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    mForm->LockValues(err);
    EXPECT_EQ(mForm->GetValue(err, 5, 1, true)->GetFlags() & 128, 0);
    EXPECT_EQ(mForm->GetValue(err, 6, 2, true)->GetFlags(), 16);
    mForm->UnlockValues();
}

}  // namespace

namespace {

using Copies = std::vector<uint16_t>;

// No form is built in advance, because the tests choose between Build() and Build("0"). With the
// first, copy numbers follow the rows and may have gaps; with the second, the row forms are
// independent and an inserted row gets a form of its own.
class LinkedRowsTest : public TableTest {
protected:
    std::vector<bool> Used(zccValueTable* table)
    {
        std::vector<bool> out;
        for (uint16_t r = 1; r <= table->GetRecordCount(); ++r)
            out.push_back(table->GetRecordAt(r) != nullptr && table->GetRecordAt(r)->IsUsed());
        return out;
    }
    // Each row form of the table, by row (null where none).
    std::vector<zccForm*> Linked(zccValueTable* table)
    {
        std::vector<zccForm*> out;
        for (uint16_t r = 1; r <= table->GetRecordCount(); ++r) {
            zpError err(0);
            out.push_back(table->GetRecordLinkedForm(err, r));
        }
        return out;
    }
};

TEST_F(LinkedRowsTest, RowFormsBecomeRecordsAsTheyAreMade)
{
    Build();
    // The table has to exist before the row forms, since it takes up each one as it is created.
    // Form 3 also brings an unused record for row 2, but no event for it.
    zccValueTable* table = MakeTable(3);
    RecordEvents events;
    Listen(events);
    zccForm* first = MakeL(1);
    zccForm* third = MakeL(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(events.seen, (Strings{"new 1", "new 3"}));
    EXPECT_EQ(Linked(table), (std::vector<zccForm*>{first, nullptr, third}));
    EXPECT_EQ(Used(table), (std::vector<bool>{true, false, true}));
    // A rebuild finds them again.
    zpError err(0);
    table->InitializeRecords(err, false);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Linked(table), (std::vector<zccForm*>{first, nullptr, third}));
    // Going away, a row form takes its record's use with it.
    events.seen.clear();
    third->Delete(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(events.seen, (Strings{"delete 3"}));
    EXPECT_FALSE(table->IsRecordUsed(err, 3));
    StopListening(events);
}

TEST_F(LinkedRowsTest, RowFormsFollowTheirRowsAndGoWithThem)
{
    Build();
    zccValueTable* table = MakeTable(3);
    MakeL(1);
    zccForm* second = MakeL(2);
    zccForm* third = MakeL(3);
    zpError err(0);
    // The new row 2 pushes the forms of rows 2 and 3 to copies 3 and 4.
    table->InsertRecords(err, 2, 1, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(second->GetCopyNumber(), 3);
    EXPECT_EQ(third->GetCopyNumber(), 4);
    EXPECT_EQ(Linked(table)[2], second);
    // Copies numbered by the rows: no form is made for the new row.
    EXPECT_EQ(Linked(table)[1], nullptr);
    EXPECT_EQ(LCopies(), (Copies{1, 3, 4}));
    // Row 3 now belongs to second, whose form goes with the row; the pointer is not used after
    // this. The third form closes up from copy 4 to 3.
    table->DeleteRecords(err, 3, 3);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(LCopies(), (Copies{1, 3}));
    EXPECT_EQ(third->GetCopyNumber(), 3);
    EXPECT_EQ(table->GetRecordCount(), 3);
    EXPECT_EQ(Linked(table)[2], third);
}

TEST_F(LinkedRowsTest, SwappedRowsRenumberTheirForms)
{
    Build();
    zccValueTable* table = MakeTable(3);
    zccForm* first = MakeL(1);
    zpError err(0);
    // Gives the swap an unused partner in row 3. Afterwards the form stands in row 3 under copy
    // number 3, and row 1 has none.
    table->CreateRecord(err, 3, 0, nullptr);
    table->SwapRecords(err, 1, 3);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(first->GetCopyNumber(), 3);
    EXPECT_EQ(Linked(table), (std::vector<zccForm*>{nullptr, nullptr, first}));
}

TEST_F(LinkedRowsTest, SetRowKeepingEqualCopyNumbersRenumbersNothing)
{
    Build();
    zccValueTable* table = MakeTable(3);
    zccForm* second = MakeL(2);
    zccRecord* record = table->GetRecordAt(2);
    ASSERT_NE(record, nullptr);
    zpError err(0);
    ASSERT_EQ(record->GetLinkedForm(err), second);
    // The third argument keeps the form when its copy number already equals the row. Copy 2
    // matches row 2, so nothing is renumbered and the result is false, but the record's link to
    // the form goes back to unresolved.
    EXPECT_FALSE(record->SetRow(err, 2, 1, 0));
    EXPECT_FALSE(record->IsLinkedFormResolved());
    EXPECT_EQ(second->GetCopyNumber(), 2);
    // Without keep-when-equal the form follows the record.
    EXPECT_TRUE(record->SetRow(err, 4, 0, 0));
    EXPECT_EQ(second->GetCopyNumber(), 4);
    ASSERT_TRUE(err.IsOK());
    // The form took copy number 4 in the call before, so keeping equal numbers again leaves
    // nothing to do.
    EXPECT_FALSE(record->SetRow(err, 4, 1, 0));
}

TEST_F(LinkedRowsTest, InsertingRowsOfIndependentFormsMakesTheirForms)
{
    Build("0");
    zccValueTable* table = MakeTable(3);
    zccForm* first = MakeL(1);
    zccForm* second = MakeL(2);
    zpArrayList made(false, 1, 1);
    zpError err(0);
    // Copies 1 and 2 move up to 3 and 4, and two new forms take copies 1 and 2 under the same
    // parent.
    table->InsertRecords(err, 1, 2, &made);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(first->GetCopyNumber(), 3);
    EXPECT_EQ(second->GetCopyNumber(), 4);
    EXPECT_EQ(LCopies(), (Copies{1, 2, 3, 4}));
    std::vector<zccForm*> linked = Linked(table);
    ASSERT_EQ(linked.size(), 4u);
    ASSERT_NE(linked[0], nullptr);
    EXPECT_EQ(linked[0]->GetCopyNumber(), 1);
    EXPECT_EQ(linked[0]->GetParentForm(), mForm);
    EXPECT_EQ(linked[1]->GetCopyNumber(), 2);
    EXPECT_EQ(made.GetCount(), 2);
}

TEST_F(LinkedRowsTest, ExistingRowFormsAreAttachedToANewTable)
{
    Build();
    MakeL(2);
    zccValueTable* table = MakeTable(3);
    // A fresh table knows nothing until the forms are attached.
    zpError err(0);
    auto* fresh = new zccValueTable(mForm);
    fresh->SetTemplateRecord(TemplateTable(3));
    fresh->AttachExistingLinkedForms(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The only form has copy number 2, so row 1 is filled with an unused record and the count
    // becomes 2.
    EXPECT_EQ(fresh->GetRecordCount(), 2);
    EXPECT_TRUE(fresh->IsRecordUsed(err, 2));
    EXPECT_EQ(fresh->FindLastLinkedRecord(), fresh->GetRecordAt(2));
    // The test made this second table itself and deletes it here, while the form is still there.
    // The first table must keep its own last linked record.
    delete fresh;
    EXPECT_EQ(table->FindLastLinkedRecord(), table->GetRecordAt(2));
}

}  // namespace

namespace {

// A field-attached test object.
class FieldTag : public zccPersistentBase {
public:
    FieldTag(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
        : zccPersistentBase(rError, form, field, index, kKindField)
    {
    }
    uint16_t GetClassID() const override { return 4199; }
};

// A link is kept at both ends: in field 9 of the row and in the link list of the target form. The
// tests check both, because a move that updated only one of them would leave the two disagreeing.
class MovingCellsTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Build();
        zpError err(0);
        mTarget = mSet->CreateForm(err, zctFormID("G"), 0, 0, mTemplates->FindForm(zctFormID("G")));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    // The rows of table LKS whose link points at G, and the rows G's links name.
    std::vector<uint16_t> LinkedRows()
    {
        std::vector<uint16_t> out;
        for (uint16_t r = 1; r <= 5; ++r) {
            zpError err(0);
            if (mForm->GetLinkedForm(err, 9, r) == mTarget)
                out.push_back(r);
        }
        return out;
    }
    std::vector<uint16_t> LinkIndexes()
    {
        std::vector<uint16_t> out;
        zpMoveableArrayList& links = mTarget->GetLinkList();
        for (uint16_t i = 0; i < links.GetCount(); ++i)
            out.push_back(static_cast<zccFormLinkBase*>(links.GetAt(i))->GetIndex());
        // Moving rows may change the order of the target's list, so the indexes are sorted and
        // only their values count.
        std::sort(out.begin(), out.end());
        return out;
    }
    zccForm* mTarget = nullptr;
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the hooks
    // cover the whole life of the forms.
    tabletest::FormListHooks mHooks;
};

TEST_F(MovingCellsTest, LinksAreReindexedWhenTheirRowsMove)
{
    zpError err(0);
    mForm->SetLink(err, 9, 2, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccValueTable* table = MakeTable(4);
    // Two rows in front take the link from row 2 to 4; deleting row 1 then brings it back to 3.
    table->InsertRecords(err, 1, 2, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(LinkedRows(), (std::vector<uint16_t>{4}));
    EXPECT_EQ(LinkIndexes(), (std::vector<uint16_t>{4}));
    table->DeleteRecords(err, 1, 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(LinkedRows(), (std::vector<uint16_t>{3}));
    EXPECT_EQ(LinkIndexes(), (std::vector<uint16_t>{3}));
}

TEST_F(MovingCellsTest, SwappingTwoLinksToOneFormKeepsBoth)
{
    zpError err(0);
    mForm->SetLink(err, 9, 1, mTarget);
    mForm->SetLink(err, 9, 2, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccValueTable* table = MakeTable(4);
    // Both links lead to the same form, so only their indexes tell them apart. If the first were
    // set to 2 before the second was told apart, one could be reindexed twice, which would show as
    // a repeated index here.
    table->SwapRecords(err, 1, 2);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(LinkedRows(), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(LinkIndexes(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(MovingCellsTest, SwappingALinkWithAnEmptyRowMovesIt)
{
    zpError err(0);
    mForm->SetLink(err, 9, 1, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccValueTable* table = MakeTable(4);
    table->CreateRecord(err, 3, 0, nullptr);
    table->SwapRecords(err, 1, 3);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(LinkedRows(), (std::vector<uint16_t>{3}));
    EXPECT_EQ(LinkIndexes(), (std::vector<uint16_t>{3}));
}

TEST_F(MovingCellsTest, FieldObjectsFollowTheirCells)
{
    Put(5, 1, "a");
    Put(5, 2, "b");
    zpError err(0);
    auto* tag = new FieldTag(err, mForm, 5, 2);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccValueTable* table = MakeTable(2);
    // The tag goes with the cell of "b": from index 2 to 3 by the insert, then to 1 by the swap.
    table->InsertRecords(err, 1, 1, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(tag->GetFieldNumber(), 5);
    EXPECT_EQ(tag->GetFieldIndex(), 3);
    table->SwapRecords(err, 3, 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(tag->GetFieldIndex(), 1);
    EXPECT_EQ(At(5, 1), "b");
}

}  // namespace

namespace {

class ItemizedRowsTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Build();
    }
};

TEST_F(ItemizedRowsTest, ItemizationsFollowTheirRowsAndAreRetitled)
{
    Put(11, 2, "two");
    zpError err(0);
    // The itemization hangs on field 10, element 2, while the text put above is in field 11 of the
    // same row. Both have to reach row 3 together after the insert.
    zccForm* item = mForm->CreateChildForm(err, zctFormID("ITEM"), 0, 10, 2,
                                           mTemplates->FindForm(zctFormID("ITEM")), 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(item, nullptr);
    zccValueTable* table = MakeTable(5);
    zpMoveableArrayList found(1, 1);
    table->CollectRowItemizations(err, 2, found);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetAt(0), item);
    table->InsertRecords(err, 1, 1, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(item->GetParentFieldIndex(), 3);
    EXPECT_EQ(mForm->FindItemization(10, 3, err), item);
    EXPECT_EQ(At(11, 3), "two");
    // The title names the new row's label ("C": rows are lettered from "A").
    auto* values = zccValueForm::DynamicCast(item);
    ASSERT_NE(values, nullptr);
    values->LockValues(err);
    zccFormValue* ttl = values->GetValue(err, 1, 0, false);
    zpString title;
    if (ttl != nullptr)
        static_cast<const zccValue*>(ttl)->GetString(err, title);
    values->UnlockValues();
    // Row 1 is A, so the move from row 2 to row 3 changes the letter from B to C. Had the title
    // not been found, the text would be empty and this check would fail.
    EXPECT_NE(std::string(title.GetText()).find("-C"), std::string::npos) << title.GetText();
}

}  // namespace

namespace {

class IndependentRowsTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Build("0");
    }
};

TEST_F(IndependentRowsTest, ADeletedRowFormFreesTheLastLinkedRow)
{
    zccValueTable* table = MakeTable(3);
    MakeL(1);
    zccForm* second = MakeL(2);
    zccForm* third = MakeL(3);
    RecordEvents events;
    Listen(events);
    zpError err(0);
    // Deleting copy 2 renumbers the third form from 3 to 2. Row 2 therefore stays in use with
    // another form, and row 3 loses its form, leaving two used records.
    second->Delete(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The copies close up, so the last row is the one that empties.
    EXPECT_EQ(events.seen, (Strings{"delete 3"}));
    EXPECT_EQ(third->GetCopyNumber(), 2);
    EXPECT_EQ(table->GetRecordLinkedForm(err, 2), third);
    EXPECT_EQ(table->GetRecordLinkedForm(err, 3), nullptr);
    EXPECT_EQ(table->CountUsedRecords(false), 2);
    StopListening(events);
}

}  // namespace
