// Form fields: numbers and ids, field records, anchors, the current field,
// value copies, element labels, field keys and the field-array operations.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Tests/Src/High/CC/CoreCopy/formFixture.h"

using fvtest::ErrorText;
using fvtest::MemoryForm;

namespace {

// Gives each test a MAIN form at top level. Key and Label wrap the two string-building calls with
// an error object of their own, so an earlier error in the test cannot affect them.
class FormFieldTest : public fvtest::FormFixture {
protected:
    // The base set-up runs first because Top works on what it prepares. A fatal assertion here
    // makes GoogleTest skip the test body, so the tests can use main without checking it.
    void SetUp() override
    {
        fvtest::FormFixture::SetUp();
        zpError err(0);
        main = Top(err, "MAIN");
        ASSERT_NE(main, nullptr) << ErrorText(err);
    }
    // Builds the key of a field on MAIN and returns it as a std::string, copied before the local
    // zpString is destroyed. With label set, an element appears as its row label: field 3, element
    // 2 gives ROW-B, and without it ROW-2.
    std::string Key(uint16_t field, uint16_t element, bool label)
    {
        zpError err(0);
        zpString out;
        main->BuildFieldKey(err, field, element, out, label);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return out.GetText();
    }
    std::string Label(uint16_t field, uint16_t element)
    {
        zpError err(0);
        zpString out;
        // The output starts with a marker text. A field without row labels leaves the output
        // untouched, and the marker makes that visible to the caller.
        out.Assign("unchanged");
        main->GetElementLabel(err, field, element, out);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return out.GetText();
    }
    // Set anew for each test. The class only keeps the pointer and does not delete the form.
    MemoryForm* main = nullptr;
};

TEST_F(FormFieldTest, FieldNumbersAndIds)
{
    zpError err(0);
    EXPECT_EQ(main->GetFieldNumber(err, zctFormID("ROW")), 3);
    EXPECT_EQ(main->GetFieldNumber(err, zctFormID("NOPE")), 0);
    // Filled beforehand so that the first lookup must overwrite it. The lookup of field 99 then
    // leaves ROW in place and sets no error, so a caller cannot tell a miss from the ID alone.
    zctFormID id("KEEP");
    main->GetFieldIDByNumber(err, 3, id);
    EXPECT_EQ(id, zctFormID("ROW"));
    main->GetFieldIDByNumber(err, 99, id);
    EXPECT_EQ(id, zctFormID("ROW"));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);

    // The field records are read while the template is locked, and the lock is released after the
    // last use. The lookups by number and ID above take and release their own lock, as the count
    // of 0 shows.
    main->LockTemplate(err);
    const zctFieldRecord* record = main->GetFieldTemplate(err, 4);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetFieldID(), zctFormID("NUM"));
    EXPECT_EQ(main->GetFieldTemplate(err, 99), nullptr);
    // Compares addresses: the search by ID and the search by number must lead to the same record,
    // not to two equal ones.
    EXPECT_EQ(main->GetFieldTemplateByID(err, zctFormID("TXT")), main->GetFieldTemplate(err, 5));
    EXPECT_EQ(main->GetFieldTemplateByID(err, zctFormID("NOPE")), nullptr);
    main->UnlockTemplate();
}

TEST_F(FormFieldTest, FieldTypeAndSecondByte)
{
    zpError err(0);
    EXPECT_EQ(main->GetFieldType(err, 1), 11);
    EXPECT_EQ(main->GetFieldType(err, 5), 7);
    EXPECT_EQ(main->GetFieldSecondByte(err, 5), 0);
    // Here an unknown field is an error, 213, with 0 as the returned type. GetFieldNumber, in
    // contrast, answers an unknown ID with 0 and no error.
    EXPECT_EQ(main->GetFieldType(err, 99), 0);
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_NE(ErrorText(err).find("Field not found. FormID: F:MAIN:99"), std::string::npos) << ErrorText(err);
    // Cleared first, since the 213 from the previous call would otherwise make the next check pass
    // without proving anything.
    err = zpError(0);
    EXPECT_EQ(main->GetFieldSecondByte(err, 99), 0);
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);
}

TEST_F(FormFieldTest, AnchorFields)
{
    // Field 7 leads to anchor 6, and 6 is its own anchor. Field 5 has none, and field 0 is
    // accepted as no field at all. Only the unknown 99 sets an error.
    struct Case {
        uint16_t field;
        uint16_t anchor;
        uint8_t kind;
        Error_t_t code;
    } cases[] = {{7, 6, 1, 0}, {6, 6, 1, 0}, {5, 0, 0, 0}, {0, 0, 0, 0}, {99, 0, 0, 213}};
    for (const Case& c : cases) {
        zpError err(0);
        uint8_t kind = 0;
        // Starts at 42, a value no case expects, so an anchor of 0 shows that the call cleared it.
        uint16_t anchor = 42;
        uint16_t element = 0;
        main->FindAnchorField(err, c.field, 3, kind, anchor, element);
        EXPECT_EQ(err.GetCode(), c.code) << c.field;
        EXPECT_EQ(anchor, c.anchor) << c.field;
        EXPECT_EQ(kind, c.kind) << c.field;
        // The element 3 passed in comes back in every case, including the failed lookup of field
        // 99.
        EXPECT_EQ(element, 3);
    }
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);
}

TEST_F(FormFieldTest, CurrentFieldAndPosition)
{
    zpError err(0);
    uint16_t field = 9;
    uint16_t element = 9;
    // Without a current field the call reports 500 and also resets the output from 9 to 0, so a
    // caller that ignores the error does not go on with an old field number.
    main->GetCurrentField(err, field, element);
    EXPECT_EQ(err.GetCode(), 500);
    EXPECT_NE(ErrorText(err).find("Error: no current field in form."), std::string::npos);
    EXPECT_EQ(field, 0);

    err = zpError(0);
    // Starts at a real form so that the null expected afterwards proves the form set cleared it.
    zccForm* form = main;
    mSet->GetCurrentPosition(err, &form, &field, nullptr);
    EXPECT_EQ(err.GetCode(), 500);
    EXPECT_EQ(form, nullptr);

    err = zpError(0);
    // A position has two halves: the form keeps its current field and row, and the form set keeps
    // its current form. Both must be set before the form set can answer 3 and 2.
    main->SetCurrentField(3, 2);
    mSet->SetCurrentForm(main);
    uint16_t row = 0;
    mSet->GetCurrentPosition(err, &form, &field, &row);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(form, main);
    EXPECT_EQ(field, 3);
    EXPECT_EQ(row, 2);
    // Each output may be left out by passing null, even all of them at once.
    mSet->GetCurrentPosition(err, nullptr, nullptr, nullptr);
    EXPECT_EQ(err.GetCode(), 0);
}

// The entity passes the question on to its current form set. Its call takes no error object, so a
// missing level shows as null and 0 instead of code 500.
TEST_F(FormFieldTest, TheEntityAnswersItsCurrentFormSetsPosition)
{
    // All four outputs start with something other than the expected answer, so the nulls and zeros
    // below must have been written by the call.
    zccFormSetBase* formSet = mSet.get();
    zccFormBase* form = main;
    uint16_t field = 9;
    uint16_t row = 9;
    mEntity->SetCurrentFormSet(nullptr);
    mEntity->GetCurrentPosition(&formSet, &form, &field, &row);
    EXPECT_EQ(formSet, nullptr);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(row, 0);

    // A current form set without a current form.
    mEntity->SetCurrentFormSet(mSet.get());
    mEntity->GetCurrentPosition(&formSet, &form, &field, &row);
    EXPECT_EQ(formSet, mSet.get());
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(field, 0);

    main->SetCurrentField(3, 2);
    mSet->SetCurrentForm(main);
    mEntity->GetCurrentPosition(&formSet, &form, &field, &row);
    EXPECT_EQ(formSet, mSet.get());
    EXPECT_EQ(form, main);
    EXPECT_EQ(field, 3);
    EXPECT_EQ(row, 2);
    mEntity->GetCurrentPosition(nullptr, nullptr, nullptr, nullptr);
    // Leaves the entity without a pointer to the form set when the test ends.
    mEntity->SetCurrentFormSet(nullptr);
}

TEST_F(FormFieldTest, ValueCopies)
{
    zpError err(0);
    main->Put(1, 0, zccValue::kMoney, "12.50", 1, zccValue::kFlagEstimated);
    // An empty text with state 0 and the override flag. It is treated as no value unless the last
    // argument asks for it, which the copies below show from both sides.
    main->Put(5, 0, zccValue::kText, "", 0, zccValue::kFlagOverride);
    // The copy belongs to the caller, so it goes straight into a unique_ptr. It must equal the
    // value on the form in content.
    std::unique_ptr<zccValue> whole(main->CreateValueCopy(err, 1, 0, false));
    ASSERT_NE(whole, nullptr) << ErrorText(err);
    EXPECT_EQ(whole->GetType(), zccValue::kMoney);
    EXPECT_TRUE(whole->Equals(*main->GetValue(err, 1, 0, false), 0));
    // With true as the last argument the empty text is copied along with its type and flags. With
    // false the same field gives null, and neither call sets an error.
    std::unique_ptr<zccValue> empty(main->CreateValueCopyByID(err, zctFormID("TXT"), 0, true));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetType(), zccValue::kText);
    EXPECT_EQ(empty->GetFlags(), zccValue::kFlagOverride);
    zpString text;
    empty->GetText(err, text, 1);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(main->CreateValueCopy(err, 5, 0, false), nullptr);
    EXPECT_EQ(main->CreateValueCopyByID(err, zctFormID("NOPE"), 0, true), nullptr);
    // Compares addresses: both calls hand out the form's own value object, reached by field ID in
    // one and by number in the other.
    EXPECT_EQ(main->GetFieldValue(err, zctFormID("AMT"), 0, false), main->GetValue(err, 1, 0, false));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_FALSE(main->IsLocked());
}

// A label is the first row's character moved on by the row number minus one. Rows of field 3 start
// at A, so row 3 is C, and rows of field 4 start at 1, so row 3 is 3.
TEST_F(FormFieldTest, ElementLabelsCountFromTheRowCharacter)
{
    EXPECT_EQ(Label(3, 1), "A");
    EXPECT_EQ(Label(3, 3), "C");
    EXPECT_EQ(Label(4, 3), "3");
    EXPECT_EQ(Label(1, 2), "unchanged");
    zpError err(0);
    // The way back subtracts the first row's character and adds one: C minus A is 2, which gives
    // row 3.
    EXPECT_EQ(main->ElementIndexFromLabel(err, 3, "C"), 3);
    EXPECT_EQ(main->ElementIndexFromLabel(err, 4, "3"), 3);
    EXPECT_EQ(main->ElementIndexFromLabel(err, 1, "C"), 0);
    // The character 0 comes right before 1, the first row of field 4, so the sum is 0, which means
    // no element.
    EXPECT_EQ(main->ElementIndexFromLabel(err, 4, "0"), 0);
    EXPECT_EQ(main->ElementIndexFromLabel(err, 3, " "), 0);  // before the first row: no element
    zpString out;
    // The field's own label and the element's label are joined by a hyphen. Field 1 with element 0
    // has no second part, and field 0 gives an empty text without an error.
    main->GetFieldLabel(err, out, 3, 2);
    EXPECT_STREQ(out.GetText(), "Row-B");
    main->GetFieldLabel(err, out, 1, 0);
    EXPECT_STREQ(out.GetText(), "Line 1");
    main->GetFieldLabel(err, out, 0, 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(FormFieldTest, ElementLabelWithoutTemplateIs118)
{
    zpError err(0);
    // Built directly, not through Top, and given an ID that leads to no template. The form exists
    // but cannot be locked for reading its fields.
    MemoryForm bare(err, mSet.get());
    bare.SetFormID(zctFormID("GONE"));
    zpString out;
    bare.GetElementLabel(err, 3, 2, out);
    EXPECT_EQ(err.GetCode(), 118);
    EXPECT_NE(ErrorText(err).find("Failed to lock form when converting field to string. in the data file. "
                                  "FormID: F:GONE with type 0 on field index(3,2)"),
              std::string::npos)
        << ErrorText(err);
    // The field label asks for the element's label and passes its error on.
    zpError labelError(0);
    bare.GetFieldLabel(labelError, out, 3, 2);
    EXPECT_EQ(labelError.GetCode(), 118);
    EXPECT_TRUE(out.IsEmpty());
    // Element 0 needs no element label, so the template is not asked for one and the missing
    // template causes no error here.
    zpError noElement(0);
    bare.GetFieldLabel(noElement, out, 3, 0);
    EXPECT_EQ(noElement.GetCode(), 0);
}

TEST_F(FormFieldTest, FieldKeys)
{
    // The form number is given out at run time, so the expected start of the key is read from the
    // form.
    const std::string head = "MAIN-" + std::to_string(main->GetFormNumber());
    EXPECT_EQ(Key(0, 0, true), head);
    // Without a field the element is ignored, and the key names only the form.
    EXPECT_EQ(Key(0, 2, false), head);
    // An arrayed field keeps its suffix even for element 0, while AMT, which has no elements, gets
    // none.
    EXPECT_EQ(Key(3, 0, false), head + ":ROW-0");
    EXPECT_EQ(Key(3, 2, false), head + ":ROW-2");
    EXPECT_EQ(Key(3, 2, true), head + ":ROW-B");
    EXPECT_EQ(Key(1, 0, true), head + ":AMT");
}

TEST_F(FormFieldTest, FieldArrayNumbersAndIds)
{
    zpError err(0);
    uint16_t number = 0;
    // Arrays are numbered from 1, so T1 is 1 and T2 is 2. GetFieldArrayID below goes the other way
    // with the same numbers.
    main->FindFieldArrayNumber(err, zctFormID("T2"), number);
    EXPECT_EQ(number, 2);
    main->FindFieldArrayNumber(err, zctFormID("TX"), number);
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_NE(ErrorText(err).find("Field Array with ID: TX was not found in template on the form F:MAIN"),
              std::string::npos)
        << ErrorText(err);
    err = zpError(0);
    zctFormID id;
    main->GetFieldArrayID(err, 1, id);
    EXPECT_EQ(id, zctFormID("T1"));
    main->GetFieldArrayID(err, 9, id);
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_NE(ErrorText(err).find("Field Array not found. FormID: F:MAIN for index 9"), std::string::npos)
        << ErrorText(err);
    EXPECT_EQ(main->FindTemplateTableByID(zctFormID("T2")), main->GetTemplateTable(2));
    // Asking for an unknown array through this call gives a plain null, unlike the two calls above
    // that set 213.
    EXPECT_EQ(main->GetTemplateTable(9), nullptr);
    err = zpError(0);
    EXPECT_EQ(main->GetTableRowCountOfField(err, 3), 3);
    // Field 1 belongs to no table. That is an ordinary answer of 0 rows, not an error.
    EXPECT_EQ(main->GetTableRowCountOfField(err, 1), 0);
    EXPECT_EQ(main->GetTableRowCountOfFieldByID(err, zctFormID("NUM")), 4);
    EXPECT_EQ(err.GetCode(), 0);
}

// Calls that take an array number treat an unknown one as nothing to do. One error object runs
// through the whole series, and its code is checked at the end.
TEST_F(FormFieldTest, RowOperationsOnAnUnknownArrayDoNothing)
{
    zpError err(0);
    EXPECT_EQ(main->GetTableOfArray(err, 9), nullptr);
    EXPECT_EQ(main->GetLastUsedRowOfArray(err, 9), 0);
    EXPECT_EQ(main->GetFirstFreeRowOfArray(err, 9), 0);
    EXPECT_EQ(main->GetUsedRowCountOfArray(err, 9), 0);
    EXPECT_FALSE(main->IsRowUsed(err, 9, 1));
    EXPECT_EQ(main->GetArrayElement(err, 9, 1), nullptr);
    main->DeleteRows(err, 9, 1, 2);
    main->DeleteRow(err, 9, 1);
    main->InsertArrayRows(err, 9, 1, 2);
    main->CheckArrayInsert(err, 9, 1, 2);
    zpMoveableArrayList list(1, 1);
    main->CollectRowItemizations(err, 9, 1, list);
    EXPECT_FALSE(main->RowHasValueWithState(err, 9, 1, 1));
    main->ReinitializeTables(err);
    EXPECT_EQ(err.GetCode(), 0);
    // None of the calls may have created a table as a side effect of looking for one.
    EXPECT_EQ(main->GetTableCount(), 0);
    // By id, an unknown array is an error.
    EXPECT_EQ(main->GetLastUsedRow(err, zctFormID("TX")), 0);
    EXPECT_EQ(err.GetCode(), 213);
    err = zpError(0);
    main->DeleteRowByArrayID(err, zctFormID("TX"), 1);
    EXPECT_EQ(err.GetCode(), 213);
}

// Checks the whole text of a dump: a header with the form's key, one entry for each value put,
// then the children in blocks of their own.
TEST_F(FormFieldTest, DebugDumpWritesHeaderValuesAndChildren)
{
    zpError err(0);
    main->Put(1, 0, zccValue::kMoney, "1234.56", 1);
    main->Put(3, 2, zccValue::kMoney, "3", 1 | 2);
    // Although empty, this value is written because of its state. It appears with type 0 and the
    // letters co for state 2 | 8, while ROW with state 1 | 2 gets only c.
    main->Put(5, 0, zccValue::kText, "", 2 | 8);
    MemoryForm* item = Child(err, main, "ITEM", 0, 3, 2);
    ASSERT_NE(item, nullptr) << ErrorText(err);
    item->Put(1, 0, zccValue::kText, "x", 1);
    zosOMStream out(err, 256, zosStream::kText | zosStream::kOutput);
    main->WriteDebug(err, out);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    // Form numbers differ from run to run, so the expected text is put together from the actual
    // ones.
    const std::string m = std::to_string(main->GetFormNumber());
    const std::string i = std::to_string(item->GetFormNumber());
    // The value texts are the file value's (a '~' closes each, then the state letters);
    // a record without a value has type 0.
    EXPECT_EQ(fvtest::StreamText(out), "**\nMAIN-" + m + "\n*\nAMT/1:11=1,234.56~\nROW/3-B/2:11=3.00~c\n" +
                                           "TXT/5:0=~co\n**\n**\nITEM-" + i + "\nMAIN-" + m + ":ROW-B\n*\n" +
                                           "TTL/1:7=x~\n**\n");
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);
    EXPECT_FALSE(main->IsLocked());
}

TEST_F(FormFieldTest, DebugDumpSkipsFormsWithoutContent)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kText | zosStream::kOutput);
    EXPECT_FALSE(main->HasContentToWrite(err));
    main->WriteDebug(err, out);
    EXPECT_EQ(fvtest::StreamText(out), "");
    // An empty copy is written when a higher copy follows it.
    MemoryForm* first = Top(err, "EMP", 1);
    ASSERT_NE(first, nullptr) << ErrorText(err);
    // Copy 1 is empty and at this point the last one, so there is nothing to write. Creating copy
    // 2 changes the answer for copy 1 but not for copy 2, which now is the last.
    EXPECT_FALSE(first->HasContentToWrite(err));
    MemoryForm* second = Top(err, "EMP", 2);
    EXPECT_TRUE(first->HasContentToWrite(err));
    EXPECT_FALSE(second->HasContentToWrite(err));
    MemoryForm* dep1 = Child(err, first, "DEP", 1);
    ASSERT_NE(Child(err, first, "DEP", 2), nullptr) << ErrorText(err);
    EXPECT_TRUE(dep1->HasContentToWrite(err));
    first->WriteDebug(err, out);
    // The dump of MAIN wrote nothing, so the stream is still empty and its first seven characters,
    // line break included, are the start of the EMP block.
    EXPECT_EQ(fvtest::StreamText(out).substr(0, 7), "**\nEMP-");
    // Nothing stands between the single star and the closing stars, because the form is written
    // without any values. The DEP block follows directly.
    EXPECT_NE(fvtest::StreamText(out).find(":1\n*\n**\n**\nDEP-"), std::string::npos) << fvtest::StreamText(out);
    EXPECT_EQ(err.GetCode(), 0);
}

// The tables of a value form: made on first use and kept in table-id order.
class FormTableTest : public fvtest::FormFixture {};

TEST_F(FormTableTest, TablesAreMadeOnceAndUnknownIdsAreRefused)
{
    zpError err(0);
    // The form set is built on this entity and is declared after it, so it is destroyed first and
    // does not outlive the entity it was given.
    zccEntity entity(err, mEntities.get(), nullptr);
    zpString id;
    id.Assign("F");
    zccValueFormSet set(err, &entity, id, "");
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    zccForm* form = set.CreateForm(err, zctFormID("MAIN"), 0, 0, nullptr);
    ASSERT_NE(form, nullptr) << ErrorText(err);
    // T2 is asked for before T1 on purpose. T1 must still end up at index 0, which shows that the
    // list is ordered by ID and not by creation.
    zccTable* t2 = form->GetTableOfArray(err, 2);
    ASSERT_NE(t2, nullptr) << ErrorText(err);
    EXPECT_EQ(t2->GetTableID(), zctFormID("T2"));
    zccTable* t1 = form->GetTable(err, zctFormID("T1"));
    ASSERT_NE(t1, nullptr) << ErrorText(err);
    EXPECT_EQ(form->GetTable(err, zctFormID("T1")), t1);
    EXPECT_EQ(form->GetTableOfArrayByID(err, zctFormID("T2")), t2);
    ASSERT_EQ(form->GetTableCount(), 2);
    EXPECT_EQ(form->GetTableAt(0), t1);
    EXPECT_EQ(form->GetTable(err, zctFormID("TX")), nullptr);
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_NE(ErrorText(err).find("Field not found. FormID: F:MAIN:TX"), std::string::npos) << ErrorText(err);
    // The refused TX must not leave an empty table behind, so the count stays at 2.
    EXPECT_EQ(form->GetTableCount(), 2);
    err = zpError(0);
    // Works on the two tables that now exist. Afterwards array 1 must have no used row.
    form->ReinitializeTables(err);
    EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(form->GetLastUsedRowOfArray(err, 1), 0);
    EXPECT_FALSE(form->IsRowUsed(err, 1, 1));
    // A form whose copies are numbered by the rows of MAIN's T1 reaches that table.
    zccForm* row = set.CreateForm(err, zctFormID("ROWF"), 0, 0, nullptr);
    ASSERT_NE(row, nullptr) << ErrorText(err);
    // Compares with the pointer taken before the tables were reinitialized, so the table object
    // has to survive that step. MAIN is not numbered by rows, and for it the answer is null
    // without an error.
    EXPECT_EQ(row->GetOwningArrayTable(err), t1);
    EXPECT_EQ(form->GetOwningArrayTable(err), nullptr);
    EXPECT_EQ(err.GetCode(), 0);
}

// The table a form found last is kept until its list changes: generated runs of look-ups by id
// and by array, removals and remakes over a few forms, each look-up beside a plain walk of the
// form's list (the table there of that id, else a new one the list then holds).
TEST_F(FormTableTest, AKeptTableIsTheOneThePlainWalkFinds)
{
    zpError err(0);
    // A form of each of three entities, each with its own tables.
    std::vector<std::unique_ptr<zccEntity>> entities;
    // Declared after the entities, so the form sets are destroyed before the entities they were
    // built on.
    std::vector<std::unique_ptr<zccValueFormSet>> sets;
    std::vector<zccForm*> forms;
    for (int i = 0; i < 3; ++i) {
        // Each entity sits in its own allocation, so the address given to its form set stays valid
        // when the vector grows.
        entities.push_back(std::make_unique<zccEntity>(err, mEntities.get(), nullptr));
        zpString id;
        id.Assign("F");
        sets.push_back(std::make_unique<zccValueFormSet>(err, entities.back().get(), id, ""));
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
        forms.push_back(sets.back()->CreateForm(err, zctFormID("MAIN"), 0, 0, nullptr));
        ASSERT_NE(forms.back(), nullptr) << ErrorText(err);
    }
    // Walks the list directly and creates nothing. It also bypasses whatever table the form keeps
    // from its last lookup, which makes it an independent check.
    auto plain = [](zccForm* form, const zctFormID& tableID) -> zccTable* {
        zpMoveableArrayList& tables = form->GetTableList();
        for (uint16_t i = 0; i < tables.GetCount(); ++i) {
            auto* table = dynamic_cast<zccTable*>(tables.GetAt(i));
            if (table != nullptr && table->GetTableID() == tableID)
                return table;
        }
        return nullptr;
    };
    auto inList = [](zccForm* form, const zccTable* table) {
        for (uint16_t i = 0; i < form->GetTableCount(); ++i)
            if (form->GetTableAt(i) == table)
                return true;
        return false;
    };
    // The fixed seed makes each run repeat the same steps, because the standard defines the output
    // of mt19937. A failing step number can therefore be reached again.
    std::mt19937 random(234);
    const zctFormID ids[] = {zctFormID("T1"), zctFormID("T2")};
    for (int step = 0; step < 3000; ++step) {
        zccForm* form = forms[random() % forms.size()];
        const uint16_t which = uint16_t(random() % 2);
        // Two of the four outcomes look up a table, one removes a table and one asks for an
        // unknown ID, so lookups often follow a change to the list.
        switch (random() % 4) {
        case 0:
        case 1: {
            // Taken before the lookup, because the lookup itself adds the table when it is absent.
            zccTable* expected = plain(form, ids[which]);
            err = zpError(0);
            // Both routes must agree: index 0 is T1 or array 1, and index 1 is T2 or array 2.
            zccTable* got = random() % 2 == 0 ? form->GetTable(err, ids[which])
                                              : form->GetTableOfArray(err, uint16_t(which + 1));
            ASSERT_EQ(err.GetCode(), 0) << step << ErrorText(err);
            ASSERT_NE(got, nullptr) << step;
            // If the walk found nothing, the new table's address cannot be known in advance. The
            // checks on the list and the ID below then decide whether the answer is right.
            if (expected != nullptr) {
                ASSERT_EQ(got, expected) << step;
            }
            ASSERT_TRUE(inList(form, got)) << step;
            ASSERT_EQ(got->GetTableID(), ids[which]) << step;
            break;
        }
        case 2:
            if (zccTable* table = plain(form, ids[which])) {
                // Removing only takes the table out of the list, and the caller then owns and
                // deletes it. A form that still kept this pointer would hand out a deleted table
                // at a later step.
                ASSERT_TRUE(form->RemoveTable(table));
                delete table;
            }
            break;
        default: {
            // Reset first so that 213 must come from this lookup. The failed search is mixed in
            // among the others to show that it does not disturb which table later lookups find.
            err = zpError(0);
            EXPECT_EQ(form->GetTable(err, zctFormID("TX")), nullptr);
            EXPECT_EQ(err.GetCode(), 213);
            break;
        }
        }
    }
}

TEST_F(FormTableTest, ItemizationTitleOfAValueForm)
{
    zpError err(0);
    zccEntity entity(err, mEntities.get(), nullptr);
    zpString id;
    id.Assign("F");
    zccValueFormSet set(err, &entity, id, "");
    zccForm* form = set.CreateForm(err, zctFormID("MAIN"), 0, 0, nullptr);
    ASSERT_NE(form, nullptr) << ErrorText(err);
    // The itemization hangs from field 3, row 2, whose label is Row-B. That label becomes the
    // second half of the title.
    zccForm* item = form->CreateChildForm(err, zctFormID("ITEM"), 0, 3, 2, nullptr, 0);
    ASSERT_NE(item, nullptr) << ErrorText(err);
    item->UpdateItemizationTitle(err, form);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    // The value is read while the form's values are locked. Its text is copied into a local string
    // before the unlock, so the comparison afterwards no longer needs the value.
    item->LockValues(err);
    zccFormValue* title = item->GetValue(err, 1, 0, false);
    ASSERT_NE(title, nullptr);
    zpString text;
    static_cast<const zccValue*>(title)->GetText(err, text, 1);
    item->UnlockValues();
    EXPECT_STREQ(text.GetText(), "Main Form/Row-B");
}

}  // namespace
