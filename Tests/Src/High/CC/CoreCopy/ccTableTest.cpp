// Tables and records: the table record in the entity stream, binding to the
// template table, record UUIDs, record titles and row queries.
#include "Src/High/CC/CoreCopy/ccTable.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tests/Src/High/CC/CoreCopy/tableFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

using tabletest::TableTest;

namespace {

// A load pass over an entity file of the given format level.
struct Pass {
    // Members are built in the order they are declared, so lc, which takes the addresses of header
    // and errors, must stay last. The format level is set afterwards and reaches the load through
    // the header pointer.
    explicit Pass(uint8_t level, uint32_t purpose = zccLoadContext::kPurposeLoad)
        : lc(&header, 0, &errors, purpose, 0, nullptr, nullptr)
    {
        header.SetFormatLevel(level);
    }
    ~Pass()
    {
        // The list holds untyped pointers, so each error is cast back to its type to be deleted.
        // Counting down with i - 1 as the index lets the unsigned counter stop at 0.
        for (uint16_t i = errors.GetCount(); i > 0; --i)
            delete static_cast<zccLoadError*>(errors.GetAt(static_cast<uint16_t>(i - 1)));
        errors.RemoveAll();
    }
    zccEntityHeader header;
    zpArrayList errors{false, 4, 4};
    zccLoadContext lc;
};

Bytes Stored(zccValueTable& table)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    table.Store(err, out);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    return BytesOf(out);
}

class TableRecordTest : public TableTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before Build makes the form that the tests use as
        // mForm.
        TableTest::SetUp();
        Build();
    }
    // Loads bytes into a new table of the form.
    std::unique_ptr<zccValueTable> Load(const Bytes& bytes, Pass& pass, zpError& err)
    {
        // The table is returned even when the load fails, so that tests can look at what was read
        // up to then; err and pass.errors tell the outcome.
        auto table = std::make_unique<zccValueTable>(mForm);
        InStream in(bytes);
        zccProcessStream ps(err, in.stream, 0);
        table->Load(err, ps, mForm, 0, pass.lc);
        return table;
    }
};

TEST_F(TableRecordTest, StoresIdUpToItsFirstBlankAndTheLastUsedRow)
{
    zccValueTable* table = MakeTable(1);
    // Put takes the field before the row, so this fills field 2 of row 3.
    Put(2, 3, "x");
    zpError err(0);
    table->InitializeRecords(err, false);
    ASSERT_TRUE(err.IsOK());
    // After the opening 225 come the ID length 4 and "TAB1", then fields 2 to 4 and the last used
    // row 3. The numbers are two bytes each, high byte first.
    EXPECT_EQ(Stored(*table), (Bytes{225, 0, 4, 'T', 'A', 'B', '1', 0, 2, 0, 4, 0, 3}));
}

TEST_F(TableRecordTest, ReadsTheRecordBackBlankPaddedAndBindsIt)
{
    struct Case {
        uint8_t level;
        uint16_t storedRows;
    } cases[] = {{12, 0}, {13, 7}, {14, 7}};
    for (const Case& c : cases) {
        Bytes bytes{225, 0, 3, 'B', 'I', 'G', 0, 5, 0, 6};
        // The row count is in the record only from format level 13 on. At level 12 the record ends
        // after the last field and the count has to read as 0, not be taken from bytes that
        // follow.
        if (c.level >= 13)
            bytes.insert(bytes.end(), {0, 7});
        Pass pass(c.level);
        zpError err(0);
        auto table = Load(bytes, pass, err);
        ASSERT_TRUE(err.IsOK()) << int(c.level) << " " << err.GetCode();
        EXPECT_EQ(std::string(table->GetTableID().GetChars(), 8), "BIG     ");
        EXPECT_EQ(table->GetFirstField(), 5);
        EXPECT_EQ(table->GetLastField(), 6);
        EXPECT_EQ(table->GetStoredRowCount(), c.storedRows) << int(c.level);
        EXPECT_EQ(table->GetTemplateTable(), TemplateTable(2));
        EXPECT_EQ(table->GetTableNumber(), 2);
    }
}

TEST_F(TableRecordTest, AnEightCharacterIdRoundTrips)
{
    Pass pass(14);
    zpError err(0);
    auto table = Load(Bytes{225, 0, 8, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 1, 0, 2, 0, 0}, pass, err);
    // The template has no such table: refused, but the record was read.
    EXPECT_EQ(err.GetCode(), kccErrTableRefused);
    EXPECT_EQ(std::string(table->GetTableID().GetChars(), 8), "ABCDEFGH");
    // With no blank in the ID, all eight characters are written, and storing the refused table
    // gives back exactly the bytes that were read.
    EXPECT_EQ(Stored(*table), (Bytes{225, 0, 8, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 1, 0, 2, 0, 0}));
    // A refused table is returned through err only; unlike a malformed record, it adds no entry to
    // the error list.
    EXPECT_EQ(pass.errors.GetCount(), 0);
}

TEST_F(TableRecordTest, BadRecordsAre512AtLevelThree)
{
    // The first record opens with 224 instead of 225. The second gives an ID length of 9, one more
    // than an ID can hold.
    const Bytes cases[] = {
        {224, 0, 2, 'A', 'B', 0, 1, 0, 2},
        {225, 0, 9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0, 1, 0, 2},
    };
    for (const Bytes& bytes : cases) {
        Pass pass(14);
        zpError err(0);
        auto table = Load(bytes, pass, err);
        EXPECT_EQ(err.GetCode(), kccErrBadTableRecord);
        // Fatal on a mismatch, because the next line reads entry 0 of the list.
        ASSERT_EQ(pass.errors.GetCount(), 1);
        EXPECT_EQ(static_cast<zccLoadError*>(pass.errors.GetAt(0))->GetLevel(), 3u);
        EXPECT_EQ(table->GetTemplateTable(), nullptr);
    }
}

TEST_F(TableRecordTest, ACutRecordFailsAndIsReported)
{
    Pass pass(14);
    zpError err(0);
    // The length promises four characters but only two follow, so the stream ends inside the ID.
    Load(Bytes{225, 0, 4, 'T', 'A'}, pass, err);
    EXPECT_TRUE(err.IsError());
    EXPECT_EQ(pass.errors.GetCount(), 1);
}

TEST_F(TableRecordTest, AQuietLoadLeavesTheTableUnbound)
{
    // The record itself is good and matches table 1 of the template; the purpose alone keeps the
    // load from binding it. Without a template table the row limit is kRowsFollowData.
    Pass pass(14, zccLoadContext::kPurposeFormSet);
    zpError err(0);
    auto table = Load(Bytes{225, 0, 4, 'T', 'A', 'B', '1', 0, 2, 0, 4, 0, 0}, pass, err);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(table->GetTemplateTable(), nullptr);
    EXPECT_EQ(table->GetRowLimit(), zccTable::kRowsFollowData);
}

TEST_F(TableRecordTest, TablesOrderByIdAndCompareWithBareIds)
{
    zccValueTable* big = MakeTable(2);
    zccValueTable* tab = MakeTable(1);
    EXPECT_LT(big->Compare(*tab), 0);
    EXPECT_GT(tab->Compare(*big), 0);
    EXPECT_EQ(tab->CompareToID("TAB1    "), 0);
    EXPECT_LT(big->CompareToID("C       "), 0);
}

// ---------------------------------------------------------------- records

class RecordTest : public TableRecordTest {
protected:
    // A fixture's members are built before SetUp runs, so the hooks are already in place when
    // Build makes the form.
    tabletest::FormListHooks mHooks;
};

TEST_F(RecordTest, RecordsGetTheirOwnUUIDAttachedToTheirRow)
{
    zccValueTable* table = MakeTable(1);
    zpError err(0);
    // Asking for row 3 also creates rows 1 and 2, and the record returned is that of row 3.
    zccRecord* third = table->CreateRecord(err, 3, 1, nullptr);
    ASSERT_NE(third, nullptr);
    std::set<std::string> names;
    for (uint16_t row = 1; row <= 3; ++row) {
        zccRecord* record = table->GetRecordAt(row);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetName().size(), 36u);
        names.insert(record->GetName());
        auto* object = zccRecord::FindUUIDObject(table, row);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetTableNumber(), 1);
        EXPECT_EQ(object->GetRowNumber(), row);
        EXPECT_EQ(static_cast<zccPersistentUUIDBase*>(object)->GetText(), record->GetName());
    }
    // The set drops duplicates, so three entries mean three different UUIDs.
    EXPECT_EQ(names.size(), 3u);
    // A rebuilt record takes the UUID already attached to its row.
    const std::string name = third->GetName();
    // This discards the records, so the name was copied first and third must not be used from here
    // on. The UUID object belongs to the form's attachment list and survives, which is where the
    // new record for row 3 finds its name.
    table->InitializeRecords(err, false);
    ASSERT_TRUE(err.IsOK());
    table->CreateRecord(err, 3, 0, nullptr);
    EXPECT_EQ(table->GetRecordAt(3)->GetName(), name);
}

TEST_F(RecordTest, ClearDeletesTheUUIDObjectAndRefreshNameFollowsTheObject)
{
    zccValueTable* table = MakeTable(1);
    zpError err(0);
    zccRecord* record = table->CreateRecord(err, 1, 1, nullptr);
    ASSERT_NE(record, nullptr);
    record->Clear();
    EXPECT_TRUE(record->HasNoName());
    EXPECT_EQ(zccRecord::FindUUIDObject(table, 1), nullptr);
    EXPECT_EQ(mForm->GetRecordAttachmentList().GetCount(), 0);
    // The object attaches itself to mForm under table 1, row 1, so the pointer is not kept;
    // RefreshName then finds it by those two numbers.
    new zccPersistentRecordUUID(err, std::string("0c6f8a9e-3b0e-4a58-9b1e-2d3f4a5b6c7d"), mForm, 1, 1);
    ASSERT_TRUE(err.IsOK());
    record->RefreshName();
    EXPECT_EQ(record->GetName(), "0c6f8a9e-3b0e-4a58-9b1e-2d3f4a5b6c7d");
}

TEST_F(RecordTest, AFullAttachmentListGivesNamelessRecords)
{
    zccValueTable* table = MakeTable(1);
    zpError err(0);
    // Objects of another table fill the list.
    for (uint32_t i = 0; i < zccRecord::kMaxRecordAttachments && err.IsOK(); ++i)
        new zccPersistentRecordUUID(err, std::string("x"), mForm, 9, static_cast<uint16_t>(i + 1));
    ASSERT_TRUE(err.IsOK());
    // The fillers carry table number 9, so none matches row 1 of table 1, and there is no room to
    // attach a new UUID. The record is still created, only without a name, and the list does not
    // grow past its limit.
    zccRecord* record = table->CreateRecord(err, 1, 1, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->HasNoName());
    EXPECT_EQ(mForm->GetRecordAttachmentList().GetCount(), zccRecord::kMaxRecordAttachments);
}

TEST_F(RecordTest, RecordTitlesComeFromTheTitleFieldTrimmed)
{
    zccValueTable* table = MakeTable(1);
    // Field 3 is the title field of this table. Row 4 has a value in field 2 only and row 5 has
    // none, so both fall back to "Untitled".
    Put(3, 2, "Smith   ");
    Put(2, 4, "no title here");
    struct Case {
        uint16_t row;
        const char* title;
    } cases[] = {{2, "Smith"}, {4, "Untitled"}, {5, "Untitled"}};
    for (const Case& c : cases) {
        zpError err(0);
        zpString title;
        table->GetRecordTitle(err, title, c.row);
        EXPECT_TRUE(err.IsOK());
        EXPECT_STREQ(title.GetText(), c.title) << c.row;
    }
    // A table without a title field titles every row "Untitled".
    zccValueTable* big = MakeTable(2);
    Put(5, 1, "A");
    zpError err(0);
    zpString title;
    big->GetRecordTitle(err, title, 1);
    EXPECT_STREQ(title.GetText(), "Untitled");
}

TEST_F(RecordTest, RowStateQueriesLookOnlyAtRowsInUse)
{
    zccValueTable* table = MakeTable(1);
    Put(4, 2, "a", zccFormValue::kStateHasValue | 0x40);
    zpError err(0);
    EXPECT_FALSE(table->RowHasValueWithState(err, 2, 0x40));  // no record yet
    // The query goes through the records, so the value put in row 2 is not seen until they have
    // been built from the form's values.
    table->InitializeRecords(err, false);
    EXPECT_TRUE(table->RowHasValueWithState(err, 2, 0x40));
    EXPECT_FALSE(table->RowHasValueWithState(err, 2, 0x80));
    EXPECT_FALSE(table->RowHasValueWithState(err, 1, 0x40));
    zccRecord* record = table->GetRecordAt(2);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->HasValueWithState(err, 0x41));
    EXPECT_TRUE(err.IsOK());
    zpMoveableArrayList itemizations(1, 1);
    table->CollectRowItemizations(err, 2, itemizations);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(itemizations.GetCount(), 0);
}

TEST_F(RecordTest, TheFieldTypeComesFromTheForm)
{
    zccValueTable* table = MakeTable(1);
    zpError err(0);
    EXPECT_EQ(table->GetFieldType(err, 3), 7);
    zctFormID linked;
    // The return value says whether the table has a linked form. Having none is not an error, so
    // err stays OK for both tables.
    EXPECT_FALSE(table->GetLinkedFormID(err, linked));
    zccValueTable* links = MakeTable(3);
    EXPECT_TRUE(links->GetLinkedFormID(err, linked));
    // The ID is a fixed field of eight characters padded with blanks, so the length is passed
    // explicitly.
    EXPECT_EQ(std::string(linked.GetChars(), 8), "L       ");
    EXPECT_TRUE(err.IsOK());
}

}  // namespace
