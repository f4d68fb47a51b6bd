// The table assignment between two value form sets of one entity: columns
// carried, values of another type through their text, and carried rows kept
// lined up with their source rows between runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/ConvCalc/cvAssTbl.h"
#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvPElem.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace {

using cvtest::Number;
using cvtest::Text;
using cvtest::TextOf;

const char kSourceFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="C1" kind="7" arrayed="1"/><field id="C2" kind="10" arrayed="1"/>
    <field id="C3" kind="7" arrayed="1"/></fields>
  <tables id="2000"><table id="ROWS" first="2" last="4" rows="8" label="1"/></tables>)";

const char kTargetFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="D1" kind="7" arrayed="1"/><field id="D2" kind="10" arrayed="1"/>
    <field id="D3" kind="7" arrayed="1"/></fields>
  <tables id="2000"><table id="R1" first="2" last="4" rows="8" label="1"/></tables>)";

class AssignTable : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        cvtest::RegisterValueTable();
        zcvRegisterRecordOrderClasses();
        Write("src.tpl", fvtest::Template(fvtest::HeaderHome(1, "S2026SRC", 1) +
                                          fvtest::FormHome(2, "S1", "S2026SRC", 1, 1, kSourceFields,
                                                           "copyType=\"1\"")));
        Write("tgt.tpl", fvtest::Template(fvtest::HeaderHome(1, "S2026TGT", 2) +
                                          fvtest::FormHome(2, "T", "S2026TGT", 1, 2, kTargetFields,
                                                           "copyType=\"1\"")));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        auto* templates = mEntities->GetFormSetTemplateList();
        mSourceSet = new zccValueFormSet(err, mEntity.get(), templates->FindFormSet("S2026SRC"));
        mTargetSet = new zccValueFormSet(err, mEntity.get(), templates->FindFormSet("S2026TGT"));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mS = Form(mSourceSet, "S1");
        mT = Form(mTargetSet, "T");
        ASSERT_NE(mS, nullptr);
        ASSERT_NE(mT, nullptr);
        mSection = std::make_unique<zcvConversionCodeSection>(nullptr, mSourceSet, mTargetSet, 0, 4, nullptr);
        mSection->SetMessageList(&mMessages);
    }
    void TearDown() override
    {
        mSection.reset();
        fvtest::EntityFixture::TearDown();
    }
    static zccForm* Form(zccValueFormSet* set, const char* id)
    {
        zpError err(0);
        return set->CreateForm(err, zctFormID(id), 0, 0, set->GetFormSetTemplate()->FindForm(zctFormID(id)));
    }
    void Put(zccForm* form, uint16_t field, uint16_t row, zccValue* value, uint16_t state = 1)
    {
        std::unique_ptr<zccValue> owned(value);
        zpError err(0);
        form->LockValues(err);
        zccFormValue* entry =
            form->GetHashTable(err)->SetValue(err, field, row, owned.get(), 0, nullptr, form->GetStringTableNumber());
        ASSERT_NE(entry, nullptr);
        entry->SetStateWord(state);
        form->UnlockValues();
    }
    void Clear(zccForm* form, uint16_t field, uint16_t row)
    {
        zpError err(0);
        form->SetValue(err, field, row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    std::string At(zccForm* form, uint16_t field, uint16_t row, uint16_t* state = nullptr)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, row, true);
        std::string text = v && (v->GetStateFlags() & 1) ? TextOf(v) : "<none>";
        if (state)
            *state = v ? v->GetStateFlags() : 0;
        form->UnlockValues();
        return text;
    }
    // The D1 column of rows 1..8, "." for an empty cell.
    std::string Column(uint16_t field = 2)
    {
        std::string out;
        for (uint16_t r = 1; r <= 8; ++r) {
            std::string v = At(mT, field, r);
            out += (v == "<none>" ? "." : v) + (r < 8 ? " " : "");
        }
        return out;
    }
    template <class T>
    uint16_t CountRecords(zccForm* form)
    {
        uint16_t n = 0;
        zpMoveableArrayList& list = form->GetRecordAttachmentList();
        for (uint16_t i = 0; i < list.GetCount(); ++i)
            n = uint16_t(n + (dynamic_cast<T*>(list.GetAt(i)) ? 1 : 0));
        return n;
    }
    // One run of the table code: C1 into D1 (and C2 into D2). As a conversion run does, the values an
    // earlier run wrote (marked 4) are cleared first.
    void RunColumns(bool both = false)
    {
        zpError err(0);
        for (uint16_t field = 2; field <= 4; ++field)
            for (uint16_t row = 1; row <= 8; ++row) {
                uint16_t state = 0;
                At(mT, field, row, &state);
                if (state & 4)
                    Clear(mT, field, row);
            }
        mSection->SetPrimaryForm(mS, true);
        mSection->SetSecondaryForm(mT);
        mSection->CreateAssignTable(err, zctFormID("R1"), zctFormID("ROWS"));
        mSection->AddAssignment(err, zctFormID("C1"), zctFormID("D1"));
        if (both)
            mSection->AddAssignment(err, zctFormID("C2"), zctFormID("D2"));
        mSection->ApplyAssignTable(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }

    zccValueFormSet* mSourceSet = nullptr;  // the entity owns both
    zccValueFormSet* mTargetSet = nullptr;
    zccForm* mS = nullptr;
    zccForm* mT = nullptr;
    std::unique_ptr<zcvConversionCodeSection> mSection;
    std::vector<std::string> mMessages;
};

TEST_F(AssignTable, AnEmptyDestinationSavesNothingAndGetsOnlyTheRecords)
{
    zpError err(0);
    zcvAssignTable empty(err, mSection.get(), mT, mS, zctFormID("R1"), zctFormID("ROWS"));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    empty.Prepare(err);
    EXPECT_EQ(empty.GetSavedCount(), 0);
    empty.Apply(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(CountRecords<zcvPersistentRecordOrder>(mS), 0);
    EXPECT_EQ(CountRecords<zcvPersistentElement>(mT), 0);
    EXPECT_EQ(mT->GetValueCount(), 0);

    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 2, Text("b"));
    RunColumns();
    EXPECT_EQ(Column(), "a b . . . . . .");
    EXPECT_EQ(mSection->GetWrittenCount(), 2u);
    EXPECT_EQ(CountRecords<zcvPersistentRecordOrder>(mS), 2);
    EXPECT_EQ(CountRecords<zcvPersistentElement>(mT), 2);
    uint16_t state = 0;
    At(mT, 2, 1, &state);
    EXPECT_EQ(state & 5, 5);
}

TEST_F(AssignTable, ASecondColumnIntoOneColumnPutsBothAndMarksOnce)
{
    Put(mS, 2, 1, Text("text"));
    Put(mS, 3, 2, Number(10, 42));
    zpError err(0);
    zcvAssignTable table(err, mSection.get(), mT, mS, zctFormID("R1"), zctFormID("ROWS"));
    table.Prepare(err);
    table.AssignColumn(err, zctFormID("D1"), zctFormID("C1"), 4);
    table.AssignColumn(err, zctFormID("D1"), zctFormID("C2"), 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(table.GetCarriedCount(), 2u);
    EXPECT_EQ(table.GetMappings().GetCount(), 1);
    ASSERT_NE(table.GetMappings().Find(2), nullptr);
    EXPECT_TRUE(table.GetMappings().Find(2)->IsAssigned());
    table.Apply(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(At(mT, 2, 1), "text");
    EXPECT_EQ(At(mT, 2, 2), "42");  // an integer carried as text
}

TEST_F(AssignTable, AValueOfAnotherTypeIsParsedAsTheDestinationType)
{
    Put(mS, 4, 1, Text("17"));
    Put(mS, 4, 2, Text("not a number"));
    Put(mS, 4, 3, Text("5"));
    zpError err(0);
    zcvAssignTable table(err, mSection.get(), mT, mS, zctFormID("R1"), zctFormID("ROWS"));
    table.Prepare(err);
    table.AssignColumn(err, zctFormID("D2"), zctFormID("C3"), 4);
    table.Apply(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zpError read(0);
    mT->LockValues(read);
    zccFormValue* v = mT->GetValue(read, 3, 1, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), 10);
    EXPECT_EQ(int32_t(v->GetData()), 17);
    mT->UnlockValues();
    EXPECT_EQ(At(mT, 3, 3), "5");
    // The refused text is reported without itself, and the rows after it are carried.
    EXPECT_EQ(At(mT, 3, 2), "<none>");
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages[0].find("form T field D2"), std::string::npos) << mMessages[0];
    EXPECT_EQ(mMessages[0].find("not a number"), std::string::npos);
}

TEST_F(AssignTable, MissingRecordOrdersAreAddedAndTheOthersKeepTheirPlace)
{
    zpError err(0);
    auto* order5 = new zcvPersistentRecordOrder(err, mS, 1, 5);
    for (uint16_t row : {1, 2}) {
        auto* order = new zcvPersistentRecordOrder(err, mS, 1, row);
        order->SetTarget(mTargetSet->GetFormSetID(), zctFormID("D1"), row);
    }
    order5->SetTarget(mTargetSet->GetFormSetID(), zctFormID("D1"), 5);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    for (uint16_t row = 1; row <= 6; ++row)
        Put(mS, 2, row, Text(std::string(1, char('a' + row - 1)).c_str()));
    zcvAssignTable table(err, mSection.get(), mT, mS, zctFormID("R1"), zctFormID("ROWS"));
    table.Prepare(err);
    table.AssignColumn(err, zctFormID("D1"), zctFormID("C1"), 4);
    EXPECT_EQ(table.GetHighestRow(), 6);
    table.Apply(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(CountRecords<zcvPersistentRecordOrder>(mS), 6);
    for (uint16_t row = 1; row <= 6; ++row) {
        auto* order = static_cast<zcvPersistentRecordOrder*>(mS->FindRecordObject(zcvPersistentRecordOrder::kClassID, 1, row));
        ASSERT_NE(order, nullptr) << row;
        EXPECT_EQ(order->GetOrder(), row);
    }
    EXPECT_EQ(mS->FindRecordObject(zcvPersistentRecordOrder::kClassID, 1, 5), order5);
    EXPECT_EQ(Column(), "a b c d e f . .");
}

// The destination rows mirror the source rows: a value goes to its source value's row. A user's
// entry in a carried row stays with that row, over the carried value.
TEST_F(AssignTable, CarriedValuesGoToTheirSourceRowsAndAUsersEntryInTheRowWins)
{
    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 2, Text("b"));
    Put(mS, 2, 3, Text("c"));
    RunColumns();
    ASSERT_EQ(Column(), "a b c . . . . .");
    // The user inserts a row of their own at 2 and moves the carried "c" row to 6.
    zpError err(0);
    mT->InsertArrayRows(err, 1, 2, 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    Put(mT, 2, 2, Text("mine"));
    Put(mT, 4, 2, Text("note"));
    ASSERT_EQ(Column(), "a mine b c . . . .");
    uint16_t state = 0;
    At(mT, 2, 4, &state);
    Clear(mT, 2, 4);
    Put(mT, 2, 6, Text("c"), state);
    static_cast<zccValueForm*>(mT)->MoveRecordObjects(err, 1, 4, 6, false);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The source changes and grows.
    Put(mS, 2, 2, Text("B"));
    Put(mS, 2, 3, Text("C"));
    Put(mS, 2, 4, Text("d"));
    RunColumns();
    EXPECT_EQ(Column(), "a mine C d . . . .");
    EXPECT_EQ(At(mT, 4, 2), "note");
    // A third run gives the same rows.
    RunColumns();
    EXPECT_EQ(Column(), "a mine C d . . . .");
    EXPECT_EQ(At(mT, 4, 2), "note");
}

// When the user reorders the source rows, the carried values follow their new source rows and the
// user's entries follow the source row they stood beside, with the row's records.
TEST_F(AssignTable, AfterTheSourceRowsAreReorderedTheUsersEntriesFollowTheirSourceRow)
{
    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 2, Text("b"));
    RunColumns();
    ASSERT_EQ(Column(), "a b . . . . . .");
    Put(mT, 4, 1, Text("mine"));  // beside "a"
    zpError err(0);
    auto* beside = new zcvPersistentRecordOrder(err, mT, 1, 1);  // a record of the user's row goes along
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The source rows change places, their records with them.
    Put(mS, 2, 1, Text("b"));
    Put(mS, 2, 2, Text("a"));
    auto* source = static_cast<zccValueForm*>(mS);
    source->MoveRecordObjects(err, 1, 1, 2, true);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    RunColumns();
    EXPECT_EQ(Column(), "b a . . . . . .");
    EXPECT_EQ(At(mT, 4, 1), "<none>");
    EXPECT_EQ(At(mT, 4, 2), "mine");
    EXPECT_EQ(beside->GetRowNumber(), 2);
    // Each destination row's element names its own row again.
    for (uint16_t row : {1, 2}) {
        auto* element = static_cast<zcvPersistentElement*>(mT->FindRecordObject(zcvPersistentElement::kClassID, 1, row));
        ASSERT_NE(element, nullptr) << row;
        EXPECT_EQ(element->GetRowValue(), row);
    }
}

// Every record of the source column is carried, also one that holds state flags without a value.
TEST_F(AssignTable, ARecordWithoutAValueIsCarriedAndCounted)
{
    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 3, Text("s"), 0x0040);
    zpError err(0);
    zcvAssignTable table(err, mSection.get(), mT, mS, zctFormID("R1"), zctFormID("ROWS"));
    table.Prepare(err);
    table.AssignColumn(err, zctFormID("D1"), zctFormID("C1"), 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(table.GetCarriedCount(), 2u);
    EXPECT_EQ(table.GetHighestRow(), 3);
    table.Apply(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(CountRecords<zcvPersistentElement>(mT), 3);
}

TEST_F(AssignTable, ATypedValueInACarriedRowStaysAndAStaleOneGoes)
{
    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 2, Text("b"));
    Put(mS, 3, 2, Number(10, 7));
    RunColumns(true);
    ASSERT_EQ(Column(), "a b . . . . . .");
    ASSERT_EQ(At(mT, 3, 2), "7");
    Put(mT, 2, 1, Text("typed"));  // the user's own entry over a carried cell
    Clear(mS, 3, 2);               // the source loses a cell
    RunColumns(true);
    EXPECT_EQ(Column(), "typed b . . . . . .");
    EXPECT_EQ(At(mT, 3, 2), "<none>");
}

// A saved value whose row has no element and no record order goes to the first free row, the
// values of one row together, and the row's records with them.
TEST_F(AssignTable, AUserRowWithoutRecordsMovesToTheFirstFreeRow)
{
    Put(mT, 2, 1, Text("old"));
    Put(mT, 4, 1, Text("old note"));
    zpError err(0);
    auto* rowRecord = new zcvPersistentRecordOrder(err, mT, 1, 1);  // the row's own record goes with it
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    Put(mS, 2, 1, Text("a"));
    Put(mS, 2, 2, Text("b"));
    RunColumns();
    EXPECT_EQ(Column(), "a b old . . . . .");
    EXPECT_EQ(At(mT, 4, 3), "old note");
    EXPECT_EQ(rowRecord->GetRowNumber(), 3);
}

}  // namespace
