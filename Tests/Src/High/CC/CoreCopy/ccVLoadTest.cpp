// The value loader, the table-row accessor and the value paths.
#include "Src/High/CC/CoreCopy/ccVLoad.h"

#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

class ValueLoaderTest : public AddrTest {
protected:
    zccForm* Find(const char* id, uint16_t copy)
    {
        return static_cast<zccForm*>(mSet->FindForm(zctFormID(id).GetChars(), copy));
    }
};

TEST_F(ValueLoaderTest, MissingFormIs501WithItsMessage)
{
    zccValueLoader loader(mSet.get());
    zpError err(0);
    zpString out;
    loader.GetFieldText(err, zctFormID("S"), zctFormID("NAME"), 0, out);
    EXPECT_EQ(err.GetCode(), 501);
    EXPECT_NE(Text(err).find("Error 501: Form NOT found. ID=A:S.\n"), std::string::npos) << Text(err);
    EXPECT_EQ(loader.GetCurrentForm(), nullptr);
    // GetFieldState lets the look-up's exception through.
    uint16_t state = 0;
    zpError stateErr(0);
    EXPECT_THROW(loader.GetFieldState(stateErr, zctFormID("S"), zctFormID("NAME"), state, 0), zpExceptionBase);

    // A setter creates the form.
    err = zpError(0);
    loader.SetFieldText(err, zctFormID("S"), zctFormID("NAME"), zpString("Ann"), 0, 0x20, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* s = Find("S", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(loader.GetCurrentForm(), s);
    EXPECT_TRUE(s->IsLocked());
    loader.GetFieldText(err, zctFormID("S"), zctFormID("NAME"), 0, out);
    EXPECT_STREQ(out.GetText(), "Ann");
    loader.GetFieldState(err, zctFormID("S"), zctFormID("NAME"), state, 0);
    EXPECT_EQ(state & 0x20, 0x20);
    bool has = false;
    loader.HasField(err, zctFormID("S"), zctFormID("AMT"), 0, has);
    EXPECT_FALSE(has);
    zccValue value;
    loader.GetFieldValue(err, zctFormID("S"), zctFormID("AMT"), 0, value);
    EXPECT_EQ(err.GetCode(), 503);
    err = zpError(0);
    loader.SetFieldFromLong(err, zctFormID("S"), zctFormID("AMT"), 42, 0, 0, 0);
    loader.GetFieldValue(err, zctFormID("S"), zctFormID("AMT"), 0, value);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(value.GetData(), 42u);
    loader.SetFieldState(err, zctFormID("S"), zctFormID("AMT"), 0x40, 0);
    loader.GetFieldState(err, zctFormID("S"), zctFormID("AMT"), state, 0);
    EXPECT_EQ(state & 0xFFFE, 0x40);  // bit 0 tells that a value is held
    loader.ClearFieldValue(err, zctFormID("S"), zctFormID("AMT"), 0);
    loader.HasField(err, zctFormID("S"), zctFormID("AMT"), 0, has);
    EXPECT_FALSE(has);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
}

TEST_F(ValueLoaderTest, OneLockPerCurrentFormAndCopiesKeptApart)
{
    zccValueLoader loader(mSet.get());
    zpError err(0);
    loader.SetFieldTextForCopy(err, zctFormID("M"), 1, zctFormID("A"), zpString("1"), 0, 0, 0);
    loader.SetFieldTextForCopy(err, zctFormID("M"), 2, zctFormID("A"), zpString("2"), 0, 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* m1 = Find("M", 1);
    zccForm* m2 = Find("M", 2);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    // The write for copy 2 went to copy 2, and moving on released copy 1.
    EXPECT_FALSE(m1->IsLocked());
    EXPECT_TRUE(m2->IsLocked());
    m1->LockValues(err);
    EXPECT_EQ(m1->GetFieldValue(err, zctFormID("A"), 0, false)->GetData(), 1u);
    m1->UnlockValues();
    EXPECT_EQ(m2->GetFieldValue(err, zctFormID("A"), 0, false)->GetData(), 2u);
    loader.SetFieldTextForCopy(err, zctFormID("M"), 2, zctFormID("A"), zpString("3"), 0, 0, 0);
    EXPECT_TRUE(m2->IsLocked());
    loader.SetCurrentForm(nullptr);
    EXPECT_FALSE(m2->IsLocked());
}

class RowAccessorTest : public AddrTest {};

TEST_F(RowAccessorTest, KeysIgnoreCaseAndRowCountsFollowWrites)
{
    zccValueForm* s = Top("S");
    std::unique_ptr<zccTableRowAccessor> rows;
    try {
        rows = std::make_unique<zccTableRowAccessor>(s, zctFormID("T1"));
    } catch (const zpExceptionBase& e) {
        FAIL() << e.Describe();
    } catch (const std::exception& e) {
        FAIL() << "std " << e.what();
    } catch (...) {
        FAIL() << "other";
    }
    EXPECT_EQ(rows->GetTableNumber(), 1);
    EXPECT_EQ(rows->GetKeyFieldID(), zctFormID("KEY"));
    EXPECT_EQ(rows->GetRowLimit(), 4);
    EXPECT_EQ(rows->GetColumnCount(), 2);  // fields 3 and 4
    EXPECT_EQ(rows->GetRowCount(), 0);
    zpError err(0);
    rows->SetKeyCell(err, 1, zpString("ABC"));
    rows->SetKeyCell(err, 3, zpString("def"));
    rows->SetCellInRow(err, 3, zctFormID("ARR"), zpString("7"));
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(rows->GetRowCount(), 3);
    EXPECT_EQ(rows->FindRowByValue(zctFormID("KEY"), zpString("abc")), 1);
    EXPECT_EQ(rows->FindRowByValue(zctFormID("KEY"), zpString("DEF")), 3);
    EXPECT_EQ(rows->FindRowByValue(zctFormID("KEY"), zpString("xyz")), 0);
    EXPECT_TRUE(rows->FindRowByKey(zpString("Def")));
    EXPECT_EQ(rows->GetCurrentRow(), 3);
    zpString out;
    rows->GetCellText(err, zctFormID("ARR"), out);
    EXPECT_STREQ(out.GetText(), "7");
    rows->GetCellTextByRowKey(err, zpString("nope"), zctFormID("ARR"), out);
    EXPECT_EQ(err.GetCode(), 503);
    err = zpError(0);
    rows->SetCellInRow(err, 5, zctFormID("ARR"), zpString("1"));
    EXPECT_EQ(err.GetCode(), 6);
    err = zpError(0);
    rows->GetCellTextInRow(err, 0, zctFormID("ARR"), out);
    EXPECT_EQ(err.GetCode(), 6);

    std::vector<std::string> keys;
    for (auto it = rows->begin(); it != rows->end(); ++it)
        keys.emplace_back((*it).GetText());
    EXPECT_EQ(keys, (std::vector<std::string>{"ABC", "", "def"}));

    err = zpError(0);
    rows->ClearCellInRow(err, 3, zctFormID("ARR"));
    rows->ClearKeyCell(err, 3);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(rows->GetRowCount(), 1);  // the last row was cleared: recounted
    EXPECT_EQ(zccTableRowAccessor::GetLastUsedRowOfField(s, zctFormID("KEY")), 1);
}

TEST_F(RowAccessorTest, ConstructorsThrow)
{
    EXPECT_THROW(zccTableRowAccessor(nullptr, zctFormID("T1")), zpExceptionBase);
    zccValueForm* m = Top("M", 1);
    try {
        zccTableRowAccessor rows(m, zctFormID("NONE"));
        ADD_FAILURE() << "no table, no record-title field";
    } catch (const zpExceptionBase& e) {
        EXPECT_NE(e.GetErrorCode(), 0);
    }
    // Over a form set: copy 0 is made from its template.
    zccTableRowAccessor byField(mSet.get(), zctFormID("S"), zccTableRowAccessor::FieldID{zctFormID("ARR")});
    EXPECT_EQ(byField.GetTableNumber(), 1);
    EXPECT_NE(mSet->FindForm(zctFormID("S").GetChars(), 0), nullptr);
    try {
        zccTableRowAccessor none(mSet.get(), zctFormID("NOPE"), zctFormID("T1"));
        ADD_FAILURE();
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 501);
    }
    zccTableRowAccessor::RowIterator detached;
    EXPECT_THROW(*detached, zpExceptionBase);
}

class ValuePathTest : public AddrTest {};

TEST_F(ValuePathTest, FormAndFieldPaths)
{
    zccValueForm* a = Top("M", 1);
    zccValueForm* b = Child(a, "C", 3);
    ASSERT_NE(b, nullptr);
    a->SetUUIDText("u1");
    b->SetUUIDText("u2");
    zpError err(0);
    new zccPersistentRecordUUID(err, std::string("r7"), b, 1, 2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    const zpString prefix("P");
    EXPECT_EQ(FieldPathText(b, prefix, 2, 2), "P$M[u1]:C[u2].F1[r7]");
    EXPECT_EQ(FieldPathText(b, prefix, 2, 0), "P$M[u1]:C[u2].F1");
    EXPECT_EQ(FieldPathText(b, prefix, 2, 3), "P$M[u1]:C[u2].F1");  // no record UUID there
    EXPECT_EQ(FormPathText(b, prefix, true), "P$M[1]:C[3]");
    a->SetUUIDText("");
    EXPECT_EQ(FormPathText(b, prefix, false), "P$M:C[u2]");
    EXPECT_EQ(IdPathText(prefix, {zctFormID("M"), zctFormID("C")}), "P$M:C");
    EXPECT_EQ(FieldPathTextFromIds(prefix, {zctFormID("M"), zctFormID("C")}, Tmpl("C"), 1), "P$M:C.B");
    EXPECT_EQ(FieldPathTextFromIds(prefix, {zctFormID("M")}, Tmpl("C"), 9), "P$M");
}

TEST_F(RowAccessorTest, AMissingKeyIsNeverQuoted)
{
    zccValueForm* s = Top("S");
    zccTableRowAccessor rows(s, zctFormID("T1"));
    zpError err(0);
    zpString out;
    rows.GetCellTextByRowKey(err, zpString("123-45-6789"), zctFormID("ARR"), out);
    EXPECT_EQ(err.GetCode(), 503);
    const std::string text = Text(err);
    EXPECT_NE(text.find("no row has the key"), std::string::npos) << text;
    EXPECT_EQ(text.find("45-6789"), std::string::npos) << text;
}
