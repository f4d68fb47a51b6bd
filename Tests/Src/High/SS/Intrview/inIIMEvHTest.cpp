// The item manager's event handler: items that come and go with forms and
// table records, the interview's pending records and their purge, and the
// trace records of its traced operations; and one item's own event handler.
#include "Src/High/SS/Intrview/inIIMEvH.h"
#include "Src/High/SS/Intrview/inIIEvH.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// W2 (multi copy): SSN and the table T1 over ROWA and ROWB (5 rows, titled by ROWA); W3: EIN.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026EVH" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/><field id="ROWA" kind="7" flags="0x40"/>
      <field id="ROWB" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="2" last="3" rows="5" label="1"/></tables>
    <words id="1510">1 2</words>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026EVH" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="DEP" set="S2026EVH" number="3" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="NAME" kind="7"/></fields>
  </home>)";

// The bodies name fixed rows, and the tests have to fit them: Opener opens row 4 of T1 in W2 copy
// 1 twice with a dialog after each, and Rows shows a dialog, then deletes row 2 of copy 1. A test
// that runs Rows therefore fills row 2 of copy 1 first. Employees repeats over the W2 copies and
// Rows over the records of T1, while Dependants has no repeat, so one item stands for all DEP
// copies.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Employees"/><child name="Totals"/><child name="Summary"/><child name="Opener"/><child name="Dependants"/></topic>
    <topic name="Dependants" parent="Main"><handles form="DEP" fields="NAME"/></topic>
    <topic name="Opener" parent="Main"><body>
      openrecord table name "T1" row const 4 of {W2 copy const 1}
      dialog "Opened" title lit 2 "Opened"
      openrecord table name "T1" row const 4 of {W2 copy const 1}
      dialog "Again" title lit 2 "Again"
      done 0</body></topic>
    <topic name="Summary" parent="Main">
      <title if="field {W3}.EIN"><part text="With EIN"/></title><title><part text="No EIN"/></title></topic>
    <topic name="Totals" parent="Main"><handles form="W3" fields="EIN"/></topic>
    <topic name="Employees" parent="Main"><child name="Rows"/>
      <title><part text="Employee "/><part level="0"/></title>
      <handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat></topic>
    <topic name="Rows" parent="Employees"><handles form="W2" fields="ROWA ROWB"/>
      <title><part text="Row "/><part level="0"/></title>
      <repeat>table name "T1" of {W2}</repeat><body>
      dialog "Row" title lit 2 "Row"
      deleterecord 0 table name "T1" row const 2 of {W2 copy const 1}
      dialog "After" title lit 2 "After"
      done 0</body></topic>
    <multiCopy form="W2" topics="Employees"/>
    <multiCopy form="W2" table="T1" topics="Rows"/>
  </interview>)";

// Group 1 carries the form set and the interview, and kForms adds the forms as groups 2 to 4. The
// set name here has to match the one written in each form of kForms and the one SetUp asks for.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026EVH\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

// Goes into the assertion messages, so that a failed step shows the error's own text.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// Puts a 32-bit number together from its low byte up, so neither the alignment of the address nor
// the machine's byte order matters. Bytes 2, 1, 0, 0 give 2 + 256 = 258.
uint32_t Word(const unsigned char* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

class ItemEventTest : public intest::TopicTreeSuite {
protected:
    // The template is loaded once for the suite; what a test changes lives in the entity and form
    // set that SetUp makes anew.
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        // The set holds no form yet when the manager is built over it. Items for W2 copies can
        // thus come only through events, and items that need W3 or DEP start with that form
        // missing. A test that wants items made together with the tree adds its forms and then
        // builds a second manager.
        set = world->AddFormSet(*entity, "S2026EVH");
        zpError e(0);
        // The 1 is the number under which a process control later knows this manager. The first
        // null is the place of the outline: this manager shows its items in none.
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        handler = manager->GetEventHandler();
        ASSERT_NE(handler, nullptr) << "the manager makes its own handler";
    }
    // A process control over the manager, started at the topic's first item and run to its first stop.
    std::unique_ptr<zinProcessControl> RunTopic(const char* topic, uint32_t& type);
    // The manager goes before the base takes its world down, because its items and handlers are
    // registered with forms of that world.
    void TearDown() override
    {
        manager.reset();
        FormMLSuite::TearDown();
    }
    // Collects afresh on each call, so two counts around a deletion show what the events did in
    // between. The item pointers are dropped and only their number is returned.
    size_t Count(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, out);
        return out.size();
    }
    // Writes through the ordinary value path, so the form raises its events. Row 0 is for fields
    // outside a table, such as SSN or EIN; a row above 0 of ROWA or ROWB makes the record in T1
    // when there is none. The 7 is the field kind given in kForms.
    static void SetRow(zccForm* form, const char* field, uint16_t row, const char* text)
    {
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        fvtest::FormMLWorld::Set(form, number, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
    // A record of the form's table T1 (made when missing), its used byte set as asked.
    static zccRecord* Record(zccForm* form, uint16_t row, uint8_t used)
    {
        zpError e(0);
        // T1 is the first and only table of W2, hence array number 1 here and in the calls that
        // delete rows.
        zccTable* table = form->GetTableOfArray(e, 1);
        EXPECT_NE(table, nullptr);
        zccRecord* record = table ? table->GetRecordAt(row) : nullptr;
        if (!record && table)
            record = table->CreateRecord(e, row, used, nullptr);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        // A record that was there already gets the wanted byte as well, so the caller can rely on
        // it in both cases. The byte is set without writing a field value, which lets a test mark
        // a record as used while its row is blank.
        if (record)
            record->SetUsed(used);
        return record;
    }

    zccValueFormSet* set = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
    // Borrowed from the manager and valid only as long as that one lives. The tests that replace
    // or reset the manager do not touch it afterwards.
    zinInterviewItemManagerEventHandler* handler = nullptr;
};

// Nothing calls the handler directly here: adding the form, writing a row, deleting the row and
// deleting the form each raise an event, and the item counts show its effect. The second row is
// written so that the form is deleted while a record item still hangs below its own item.
TEST_F(ItemEventTest, ANewCopyAndANewRecordGetTheirItemsAndLoseThemWhenDeleted)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Count("Employees"), 1u) << "the new form event";
    SetRow(copy, "ROWA", 2, "Dana");
    EXPECT_EQ(Count("Rows"), 1u) << "the new record event";
    zpError e(0);
    copy->DeleteRow(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Rows"), 0u) << "the deleted record event";
    SetRow(copy, "ROWA", 3, "Lee");
    ASSERT_EQ(Count("Rows"), 1u);
    copy->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Employees"), 0u);
    EXPECT_EQ(Count("Rows"), 0u) << "the deleted form takes its records' items along";
}

TEST_F(ItemEventTest, ARecordOfATableTheFormLacksOrOfNoTableMakesNoRecordItem)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zpError e(0);
    // W2 has one table, so number 9 finds nothing. That is no error: the call succeeds and leaves
    // the items as they are.
    handler->CreateItemsForForm(e, copy, 9, 1);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Rows"), 0u);
    // The form's item already exists from the event that AddForm raised, so this call must find it
    // instead of making another.
    handler->CreateItemsForForm(e, copy, 0, 0);
    EXPECT_EQ(Count("Employees"), 1u) << "table 0 is the form itself: never a second item";
    EXPECT_EQ(Count("Rows"), 0u);
}

TEST_F(ItemEventTest, APendingRecordGetsItsItemAndTheDeleteStatementDropsTheEmptyOnes)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    // Row 3 is empty and row 4 is marked as used. The difference decides which of the two the
    // delete statement drops below.
    zccRecord* empty = Record(copy, 3, 0);
    zccRecord* kept = Record(copy, 4, 1);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(handler->AddPendingRecord(empty).IsOK());
    ASSERT_TRUE(handler->AddPendingRecord(kept).IsOK());
    EXPECT_EQ(handler->GetPendingRecords().size(), 2u);
    EXPECT_EQ(Count("Rows"), 2u) << "each pending record's row gets its item";
    // A null record is refused with an error and does not enter the list.
    EXPECT_FALSE(handler->AddPendingRecord(nullptr).IsOK());

    zpError e(0);
    zccTable* table = copy->GetTableOfArray(e, 1);
    ASSERT_NE(table, nullptr);
    // Row 4 is the row the statement is about, so its record stays listed even though the call
    // clears out pending ones. The empty record in row 3 loses its listing, its row and its item,
    // and the kept record moves from row 4 to row 3.
    e = handler->HandleDeleteOfRecord(table, 4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(handler->GetPendingRecords().size(), 1u) << "the record of the row itself stays";
    EXPECT_EQ(handler->GetPendingRecords()[0], kept);
    EXPECT_EQ(table->GetRecordAt(3), kept) << "the empty record's row is gone: the next one moved up";
    EXPECT_EQ(kept->GetRow(), 3);
    EXPECT_EQ(Count("Rows"), 1u);

    // The row asked for is 3, not 4, since rows are compared as they stand now and the kept record
    // has moved up.
    handler->RemovePendingRecordOfRow(e, copy, 1, 3);
    EXPECT_TRUE(handler->GetPendingRecords().empty());
    handler->RemovePendingRecord(kept);
    EXPECT_TRUE(handler->GetPendingRecords().empty()) << "removing one not listed changes nothing";
}

// The running interview as the manager sees it: its current item and its engine's item pending deletion.
class RunningInterview : public zinItemManagerListener {
public:
    // The three empty overrides are calls these tests draw nothing from; the state they look at is
    // in the current item, the item pending deletion and the address to load.
    void OnItemDeleted(zpError&, zinInterviewItem*, zinInterviewItem*, uint32_t) override {}
    void SetActive(uint16_t) override {}
    void OnManagerGone(zinInterviewItemManager*) override {}
    zinInterviewItem* GetActiveCurrentItem() override { return current; }
    zinInterviewItem* GetItemPendingDeletion() override { return pending; }
    // The answer tells the manager who deletes the item. True means the interview has taken it and
    // it has to stay alive; false means nobody holds it and the manager removes it at once. A null
    // item withdraws an earlier request.
    bool SetItemPendingDeletion(zinInterviewItem* item) override
    {
        if (!topicStage)
            return false;
        pending = item;
        return true;
    }
    // Takes over the address: a second one frees the first, and the last is freed with this
    // object.
    void SetTopicToLoadAfterMovingRecords(zpError&, zinTopicAddress* address) override { toLoad.reset(address); }
    zinInterviewItem* current = nullptr;
    zinInterviewItem* pending = nullptr;
    // Switched off to play an interview that has no topic stage to hand a waiting item to.
    bool topicStage = true;
    std::unique_ptr<zinTopicAddress> toLoad;
};

TEST_F(ItemEventTest, TheCurrentRecordsItemWaitsForTheEngineAndANewRecordOfItCancelsThat)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    std::vector<zinInterviewItem*> rows;
    zpError e(0);
    manager->CollectItemsByTopicAddress(e, "Rows", rows);
    ASSERT_EQ(rows.size(), 1u);
    RunningInterview running;
    // From here on the manager asks this object which item the interview stands in before it
    // deletes one.
    manager->SetPCM(&running);
    running.current = rows[0];

    // The record is gone from the table, but its item is the current one, so it is parked as
    // pending and still counts under its topic.
    copy->DeleteRow(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Rows"), 1u) << "the interview stands in it";
    EXPECT_EQ(running.pending, rows[0]);

    // The row is written again and makes a new record in the same place. The manager takes the
    // waiting item back for it, which is why the count stays at 1 instead of going to 2.
    SetRow(copy, "ROWA", 2, "Dana");
    EXPECT_EQ(running.pending, nullptr) << "the same record came back";
    EXPECT_EQ(Count("Rows"), 1u) << "and no second item";

    // Not the current item, or no topic stage to hand it to: it goes at once.
    SetRow(copy, "ROWA", 3, "Lee");
    ASSERT_EQ(Count("Rows"), 2u);
    copy->DeleteRow(e, 1, 3);
    EXPECT_EQ(Count("Rows"), 1u);
    // The item of row 2 is still the current one, so what decides now is only that the listener
    // refuses to hold it.
    running.topicStage = false;
    copy->DeleteRow(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Rows"), 0u);
    EXPECT_EQ(running.pending, nullptr);
    // The listener is a local of this test, while the manager lives on until TearDown. It must be
    // unhooked here, or the manager would keep a pointer to an object that has gone out of scope.
    manager->SetPCM(nullptr);
}

TEST_F(ItemEventTest, DeletingAFormPurgesItsPendingRecordsButThoseHoldingDataWhileItDoes)
{
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zccForm* second = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    // Row 1 gives the form real data without being in the pending list. Without it the form would
    // hold no value, and the condition under which the marked record is spared would not be met.
    SetRow(first, "ROWB", 1, "data");
    zccRecord* withData = Record(first, 2, 1);
    zccRecord* without = Record(first, 3, 0);
    zccRecord* other = Record(second, 1, 0);
    for (zccRecord* record : {withData, without, other})
        ASSERT_TRUE(handler->AddPendingRecord(record).IsOK());
    // Three records are listed and one goes: row 3 of the first form, which is empty. Row 2 stays
    // because of its used mark, and the second form's record stays although it is empty, because
    // the purge is limited to the form it is given.
    handler->PurgePendingRecords(first);
    ASSERT_EQ(handler->GetPendingRecords().size(), 2u);
    EXPECT_EQ(handler->GetPendingRecords()[0], withData) << "marked as holding data while the form holds data";
    EXPECT_EQ(handler->GetPendingRecords()[1], other) << "another form's record stays";

    // The form's own deletion leaves none of its records listed: they go with it.
    zpError e(0);
    // Neither the used mark nor the data in row 1 protects a record now, since the records cease
    // to exist with the form.
    first->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(handler->GetPendingRecords().size(), 1u);
    EXPECT_EQ(handler->GetPendingRecords()[0], other);
}

TEST_F(ItemEventTest, APendingRecordWhoseRowWentUnannouncedIsDroppedUnread)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zccRecord* first = Record(copy, 2, 0);
    zccRecord* second = Record(copy, 3, 0);
    ASSERT_TRUE(handler->AddPendingRecord(first).IsOK());
    ASSERT_TRUE(handler->AddPendingRecord(second).IsOK());
    zpError e(0);
    zccTable* table = copy->GetTableOfArray(e, 1);
    ASSERT_NE(table, nullptr);
    // The rows go through the table itself and not through the form's DeleteRow. The arguments are
    // the first and last row, so 2, 2 takes one row and the record of row 3 moves up into it.
    table->DeleteRecords(e, 2, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The list was made before the rows moved. The purge has to drop the record that no longer
    // exists without reading it, and then still finds the other one, which is empty and goes too.
    handler->PurgePendingRecords(copy);
    ASSERT_EQ(handler->GetPendingRecords().size(), 0u) << "the gone record and the empty one";
}

TEST_F(ItemEventTest, ADeletedRowDropsItsOwnPendingRecordNotTheOneMovedIntoIt)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    // Both records are marked as used, so neither could leave the list merely for being empty.
    // What goes here goes because of the deletion alone.
    zccRecord* first = Record(copy, 2, 1);
    zccRecord* second = Record(copy, 3, 1);
    ASSERT_TRUE(handler->AddPendingRecord(first).IsOK());
    ASSERT_TRUE(handler->AddPendingRecord(second).IsOK());
    zpError e(0);
    zccTable* table = copy->GetTableOfArray(e, 1);
    ASSERT_NE(table, nullptr);
    // After this call the second record sits in row 2, the very number that was deleted. Matching
    // the list by row number after the move would hit the wrong record; the one to drop is the one
    // that stood there before.
    table->DeleteRecords(e, 2, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(table->GetRecordAt(2), second) << "the next row moved up";
    ASSERT_EQ(handler->GetPendingRecords().size(), 1u);
    EXPECT_EQ(handler->GetPendingRecords()[0], second);
}

// A trace record is read here as raw bytes. Byte 0 is an S, bytes 1 to 15 finish the opening mark
// with its ending zero, the name starts at 16, the number of entries is at 32 and the present
// depth at 36, and the closing mark starts at 270. The names are 15 characters long, so with their
// zero they fill bytes 16 to 31 exactly.
TEST_F(ItemEventTest, EachTracedOperationMarksItsRecordAndLeavesItsDepth)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zpError e(0);
    zccTable* table = copy->GetTableOfArray(e, 1);
    ASSERT_NE(table, nullptr);
    // The purge, the delete statement and the form's deletion are run once each before any trace
    // is read. The form goes last because the other two still need it.
    handler->PurgePendingRecords(copy);
    ASSERT_TRUE(handler->HandleDeleteOfRecord(table, 0).IsOK());
    copy->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    for (const char* name : {"delete_empty_rc", "handle_dlet_o_r", "on_delete_form_"}) {
        const unsigned char* trace = zinItemEventTrace(name);
        ASSERT_NE(trace, nullptr) << name;
        EXPECT_EQ(trace[0], 'S') << name;
        EXPECT_EQ(trace[270], 'S') << name;
        EXPECT_EQ(std::memcmp(trace + 1, "herlock<<<<<<<", 15), 0) << name;
        EXPECT_EQ(std::memcmp(trace + 271, "herlock>>>>>>>", 15), 0) << name;
        EXPECT_STREQ(reinterpret_cast<const char*>(trace + 16), name);
        // The trace is looked up by name alone, not through a handler, so other tests in the same
        // process may have added to the count. That is why it is at least 1 and not exactly 1,
        // while the depth has to be back at 0 in any case.
        EXPECT_GE(Word(trace + 32), 1u) << name << ": entered";
        EXPECT_EQ(Word(trace + 36), 0u) << name << ": the depth came back";
    }
    // The deleted form's id is in the form trace's first text slot, eight characters long.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(zinItemEventTrace("on_delete_form_") + 72), 8), "W2      ");
    // An unknown name gives null and not an empty record.
    EXPECT_EQ(zinItemEventTrace("other"), nullptr);
}

TEST_F(ItemEventTest, AHandlerOfAnotherManagerMakesNoSecondItem)
{
    zpError e(0);
    // Both handlers belong to the same manager and both are there when the new form is announced.
    // Whichever comes second has to notice that the copy's item exists already.
    zinInterviewItemManagerEventHandler second(e, manager.get());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    EXPECT_EQ(Count("Employees"), 1u);
}

// ---------------------------------------------------------------- one item's handler

zinInterviewItem* FirstItem(zinInterviewItemManager& manager, const char* topic)
{
    // Gives null when the topic has no item, so callers check the result before they use it. The
    // pointer is borrowed and ends with the item.
    std::vector<zinInterviewItem*> out;
    zpError e(0);
    manager.CollectItemsByTopicAddress(e, topic, out);
    return out.empty() ? nullptr : out[0];
}

// The topic must have an item already, because the address to start at is made from its first one.
// For Rows that means a written row; Opener has an item without any. On return the type tells what
// the interview stopped at, and for the dialogs of this set it is 1.
std::unique_ptr<zinProcessControl> ItemEventTest::RunTopic(const char* topic, uint32_t& type)
{
    zpError e(0);
    auto pcm = std::make_unique<zinProcessControl>(e, set);
    // This ties the two together in both directions: the interview finds its items through the
    // manager, and the manager asks the interview about its current item when records are deleted.
    pcm->AddItemManager(manager.get());
    zinTopicAddress* address = manager->MakeAddress(e, FirstItem(*manager, topic));
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    // The sequence and its stage are handed over by the calls that take them, so nothing here
    // deletes them.
    auto* sequence = new zinQASequence;
    sequence->AddStage(new zinTopicStage(e, set, address, 1));
    EXPECT_TRUE(pcm->StartQASequence(sequence).IsOK());
    uint16_t finished = 0;
    e = pcm->DoNext(type, finished);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    return pcm;
}

TEST_F(ItemEventTest, TheRecordItemsHandlerTakesItsOwnRowAndTableZeroOnly)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    zinInterviewItem* row = FirstItem(*manager, "Rows");
    ASSERT_NE(row, nullptr);
    zpError e(0);
    // A second handler is attached to an item that has its own already. It keeps its own count of
    // events, so the numbers below are not mixed with those of the item.
    zinInterviewItemEventHandler item;
    item.Attach(e, row);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(item.GetHandledForm(), copy);
    EXPECT_EQ(item.GetHandledTable(), 1);
    EXPECT_TRUE(item.IsRegistered(copy, kccEventMoveRecordBegin));
    EXPECT_FALSE(item.IsRegistered(copy, kccEventFormCopyNumChange)) << "a record item follows its record";

    struct Case {
        uint16_t table, row;
        bool taken;
    };
    // The item stands on table 1, row 2. A change in row 3 is another record's and is passed over;
    // row 2 is its own; row 0 of table 1 names no single record and is taken; table 0 is the form
    // itself and is taken whatever the row says, even 3.
    const Case cases[] = {{1, 3, false}, {1, 2, true}, {1, 0, true}, {0, 3, true}};
    for (const Case& c : cases) {
        // The count only grows, so each case is judged by the difference. The event is given
        // straight to this handler and not dispatched by the form, which keeps other receivers out
        // of it.
        const uint32_t before = item.GetEventsTaken();
        zccFormValueChangeEvent change(nullptr, copy, c.table, 2, c.row, nullptr, 1);
        EXPECT_TRUE(item.HandleEvent(change).IsOK());
        EXPECT_EQ(item.GetEventsTaken() - before, c.taken ? 1u : 0u) << "table " << c.table << " row " << c.row;
    }
    // The handler lets go of the form while both are alive, and afterwards it has neither item nor
    // registration.
    item.Detach(e);
    EXPECT_EQ(item.GetItem(), nullptr);
    EXPECT_FALSE(item.IsRegistered(copy, kccEventMoveRecordBegin));
}

TEST_F(ItemEventTest, AnItemThatDoesNotFollowNewFormsNotesADeletedFormOnly)
{
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    ASSERT_NE(w3, nullptr);
    zpError e(0);
    // W3 is in the set before this manager is built, so its item finds the form at once. That is
    // the difference from the manager of SetUp, whose Totals item starts with W3 missing and waits
    // for it.
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    zinInterviewItem* totals = FirstItem(*manager, "Totals");
    ASSERT_NE(totals, nullptr);
    ASSERT_EQ(totals->HandledFormCount(), 1u);
    EXPECT_FALSE(totals->FollowsNewForms()) << "a form of one copy";
    // This is the item's own handler, borrowed, so what is read from it later shows the state
    // after each event.
    const zinInterviewItemEventHandler& item = totals->GetEventHandler();
    ASSERT_EQ(item.GetItem(), totals) << "every item follows its data from its making";
    EXPECT_TRUE(item.IsRegistered(w3, kccEventFormValueChange));
    EXPECT_FALSE(item.IsWaitingForNewForms());

    w3->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(totals->HandledFormCount(), 0u);
    EXPECT_EQ(totals->UnmatchedFormIdCount(), 1u) << "the missing form is noted";
    EXPECT_FALSE(item.IsWaitingForNewForms()) << "but not listened for";
    // A new W3 arrives after the old one was deleted, and the item ignores it: the unmatched id
    // was recorded but no listening was started.
    ASSERT_NE(fvtest::FormMLWorld::AddForm(set, "W3", 0), nullptr);
    EXPECT_EQ(totals->HandledFormCount(), 0u);
}

TEST_F(ItemEventTest, AnItemMissingItsFormWhenMadeTakesItWhenItComes)
{
    // SetUp built the manager over an empty set, so the item noted W3 as unmatched when it was
    // made, and it listens for it.
    zinInterviewItem* totals = FirstItem(*manager, "Totals");
    ASSERT_NE(totals, nullptr);
    const zinInterviewItemEventHandler& item = totals->GetEventHandler();
    EXPECT_EQ(totals->UnmatchedFormIdCount(), 1u);
    EXPECT_TRUE(item.IsWaitingForNewForms());
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    ASSERT_NE(w3, nullptr);
    EXPECT_EQ(totals->HandledFormCount(), 1u) << "the new form of that id is followed";
    EXPECT_EQ(totals->UnmatchedFormIdCount(), 0u);
    EXPECT_FALSE(item.IsWaitingForNewForms()) << "nothing missing, nothing more to wait for";
    EXPECT_TRUE(item.IsRegistered(w3, kccEventFormValueChange));
}

TEST_F(ItemEventTest, AnItemThatFollowsNewFormsTakesEveryLaterCopy)
{
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "DEP", 1);
    ASSERT_NE(first, nullptr);
    zpError e(0);
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    // A single item stands for the topic, however many copies of DEP there are, so later copies
    // raise its number of handled forms and not the number of items.
    zinInterviewItem* deps = FirstItem(*manager, "Dependants");
    ASSERT_NE(deps, nullptr);
    EXPECT_TRUE(deps->FollowsNewForms()) << "its address leaves the copies of DEP open";
    ASSERT_EQ(deps->HandledFormCount(), 1u);
    const zinInterviewItemEventHandler& item = deps->GetEventHandler();
    EXPECT_TRUE(item.IsWaitingForNewForms());

    zccForm* second = fvtest::FormMLWorld::AddForm(set, "DEP", 2);
    zccForm* third = fvtest::FormMLWorld::AddForm(set, "DEP", 3);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(deps->HandledFormCount(), 3u) << "each later copy is taken";
    EXPECT_TRUE(item.IsRegistered(third, kccEventFormValueChange));
    EXPECT_TRUE(item.IsWaitingForNewForms()) << "and it goes on listening";

    // The newest and the oldest copy go first, leaving the middle one. The item must drop exactly
    // the deleted form from its list, whatever its place in it.
    third->Delete(e);
    first->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(deps->HandledFormCount(), 1u);
    EXPECT_TRUE(item.IsWaitingForNewForms());
    second->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(deps->HandledFormCount(), 0u);
    EXPECT_TRUE(item.IsWaitingForNewForms()) << "the last copy gone, it listens still";
    ASSERT_NE(fvtest::FormMLWorld::AddForm(set, "DEP", 1), nullptr);
    EXPECT_EQ(deps->HandledFormCount(), 1u);
}

// The set answers whether a copy is still listed, wherever it stood; items let go of the
// copies that stay without touching those that went.
TEST_F(ItemEventTest, ItemsLetGoOfTheirLiveCopiesAfterOthersWereDeleted)
{
    std::vector<zccForm*> copies;
    for (uint16_t c = 1; c <= 6; ++c) {
        copies.push_back(fvtest::FormMLWorld::AddForm(set, "W2", c));
        ASSERT_NE(copies.back(), nullptr);
    }
    zpError e(0);
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(Count("Employees"), 6u);
    // The pointers are kept to ask about copies after their deletion. IsFormListed may therefore
    // only compare the pointer it is given and must not read through it.
    const std::vector<const zccFormBase*> listed(copies.begin(), copies.end());
    for (const zccFormBase* form : listed)
        EXPECT_TRUE(set->IsFormListed(form));

    // The first, two middle and the last copy go.
    for (size_t gone : {0u, 2u, 3u, 5u}) {
        copies[gone]->Delete(e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    EXPECT_EQ(Count("Employees"), 2u);
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(set->IsFormListed(listed[i]), i == 1 || i == 4) << "copy " << i + 1;
    EXPECT_FALSE(set->IsFormListed(nullptr));

    manager.reset();  // every item detaches
    // The live copies no longer know the items that went: their changes reach no freed handler.
    for (size_t live : {1u, 4u}) {
        const uint16_t ssn = copies[live]->GetFieldNumber(e, zctFormID("SSN"));
        fvtest::FormMLWorld::Set(copies[live], ssn, 0, fvtest::FormMLWorld::Text(7, "123456789"), 1);
    }
    // The set still takes and lists a new copy after deletions and after the tree has gone.
    zccForm* fresh = fvtest::FormMLWorld::AddForm(set, "W2", 7);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(set->IsFormListed(fresh));
}

// Past a handful of copies the form set's receivers and the handled-form index are looked up
// rather than walked: copies deleted in a scattered order take their items along while the
// deletion is dispatched, every copy left is still listed, indexed and heard, a deleted one is
// neither, and the tree going leaves the form set's receivers as they were before it.
TEST_F(ItemEventTest, ManyCopiesDeletedInAnyOrderLeaveTheOthersIndexedAndHeard)
{
    constexpr uint16_t kCopies = 60;
    std::vector<zccForm*> copies;
    for (uint16_t c = 1; c <= kCopies; ++c) {
        copies.push_back(fvtest::FormMLWorld::AddForm(set, "W2", c));
        ASSERT_NE(copies.back(), nullptr);
    }
    // Adds up the entries over the whole range of event types in the set's own dispatcher. A type
    // nobody has registered for may have no group, and the null is skipped.
    auto receivers = [&] {
        size_t entries = 0;
        for (uint16_t type = kccEventFirstType; type <= kccEventLastType; ++type)
            if (const zccEventReceiverGroup* group = set->GetDispatcher().GetGroup(type))
                entries += group->GetEntryCount();
        return entries;
    };
    zpError e(0);
    // The manager from SetUp has to go before the first count, or its entries would be part of the
    // number the set is expected to return to.
    manager.reset();
    const size_t before = receivers();
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(Count("Employees"), size_t(kCopies));
    const std::vector<const zccFormBase*> listed(copies.begin(), copies.end());
    std::vector<bool> gone(kCopies, false);
    size_t left = kCopies;
    for (uint16_t step = 0; step < 45; ++step) {
        // Since 37 and 60 share no factor, 45 steps hit 45 different indices, in scattered order:
        // 11, 48, 25, 2 and so on. The test for an index already gone would matter only if these
        // numbers were changed.
        const uint16_t at = uint16_t((step * 37 + 11) % kCopies);
        if (gone[at])
            continue;
        copies[at]->Delete(e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        gone[at] = true;
        --left;
        // The full check over 60 copies runs at steps 0, 9, 18, 27 and 36 only, with 59, 50, 41,
        // 32 and 23 copies left.
        if (step % 9 != 0)
            continue;
        ASSERT_EQ(Count("Employees"), left);
        for (uint16_t i = 0; i < kCopies; ++i) {
            EXPECT_EQ(set->IsFormListed(listed[i]), !gone[i]) << "copy " << i + 1;
            // The index is asked about deleted copies too and has to answer with an empty list,
            // again from the pointer value alone.
            const std::vector<zinInterviewItem*> items = manager->ItemsHandling(copies[i]);
            EXPECT_EQ(items.empty(), gone[i]) << "copy " << i + 1;
            if (gone[i])
                continue;
            for (zinInterviewItem* item : items) {
                const uint32_t heard = item->GetEventHandler().GetEventsTaken();
                // The value differs for each step and copy, so the write is a real change and
                // raises its event. Step 9 with index 5 gives 100000905, and as the index stays
                // below 100 no two pairs meet.
                SetRow(copies[i], "SSN", 0, std::to_string(100000000 + step * 100 + i).c_str());
                EXPECT_GT(item->GetEventHandler().GetEventsTaken(), heard) << "copy " << i + 1;
            }
        }
    }
    manager.reset();
    // Items deleted while the loop ran and items that went with the manager must both have taken
    // their entries out again; one left behind would make this number larger.
    EXPECT_EQ(receivers(), before);
    // The tree is gone, and the remaining forms are written once more. A registration left on a
    // form would now call into a handler that no longer exists.
    for (uint16_t i = 0; i < kCopies; ++i)
        if (!gone[i])
            SetRow(copies[i], "SSN", 0, "987654321");
}

// The items of one topic read one text for its name: made with the tree or for a new copy
// later, it stays whole while items of it go, and a topic seen first after the tree was built
// gets its own.
TEST_F(ItemEventTest, ItemsOfATopicShareOneNameThatOutlivesAnyOfThem)
{
    std::vector<zccForm*> copies;
    for (uint16_t c = 1; c <= 3; ++c)
        copies.push_back(fvtest::FormMLWorld::AddForm(set, "W2", c));
    zpError e(0);
    manager.reset();
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto items = [&](const char* topic) {
        std::vector<zinInterviewItem*> out;
        zpError collected(0);
        manager->CollectItemsByTopicAddress(collected, topic, out);
        EXPECT_TRUE(collected.IsOK()) << Printed(collected);
        return out;
    };
    std::vector<zinInterviewItem*> employees = items("Employees");
    ASSERT_EQ(employees.size(), 3u);
    // The text's address is kept, not a copy of it. The comparisons that follow are between
    // pointers, so equal words stored twice would fail them.
    const char* shared = employees.front()->GetTopicAddress().GetText();
    for (zinInterviewItem* item : employees)
        EXPECT_EQ(item->GetTopicAddress().GetText(), shared);
    // The item of copy 1 goes, and the address taken before is still used afterwards. The text
    // must therefore belong to something that outlives single items.
    copies[0]->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(items("Employees").size(), 2u);
    copies.push_back(fvtest::FormMLWorld::AddForm(set, "W2", 4));
    employees = items("Employees");
    bool newCopysItem = false;
    for (zinInterviewItem* item : employees) {
        EXPECT_STREQ(item->GetTopicAddress().GetText(), "Employees");
        EXPECT_EQ(item->GetTopicAddress().GetText(), shared) << "the new copy's item too";
        // Makes sure that the item of copy 4 was among those compared. Otherwise the check could
        // pass on the two old items alone.
        newCopysItem = newCopysItem || item->GetForm(e) == copies.back();
    }
    EXPECT_TRUE(newCopysItem);
    // No record exists yet, so no Rows item has been made by this manager. The write that follows
    // makes the first one, and its topic's name has to be added after the tree was built without
    // disturbing the name of Employees.
    ASSERT_TRUE(items("Rows").empty());
    SetRow(copies[1], "ROWA", 2, "Dana");
    const std::vector<zinInterviewItem*> rows = items("Rows");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows.front()->GetTopicAddress().GetText(), "Rows");
    EXPECT_STREQ(employees.back()->GetTopicAddress().GetText(), "Employees");
}

TEST_F(ItemEventTest, ATitleChangeOfAFormTheItemDoesNotTakeItsTitleFromNeverArrives)
{
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    zpError e(0);
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    zinInterviewItem* totals = FirstItem(*manager, "Totals");
    ASSERT_NE(totals, nullptr);
    // Totals has no title in the interview text, so nothing in it reads a form. The handler then
    // does not register for title changes, which saves it a call it could do nothing with.
    ASSERT_EQ(totals->GetHasFieldTitle(), 0);
    const zinInterviewItemEventHandler& item = totals->GetEventHandler();
    ASSERT_EQ(item.GetItem(), totals);
    EXPECT_FALSE(item.IsRegistered(w3, kccEventFormTitleChange));
    zccFormTitleChangeEvent title(nullptr, w3);
    // Dispatched by the form the item does handle. The count stays at 0 because the handler was
    // not called, not because it looked at the event and passed it over.
    w3->DispatchEvent(e, title);
    EXPECT_EQ(item.GetEventsTaken(), 0u);
}

TEST_F(ItemEventTest, AnItemWaitingForDeletionHearsNothingUntilItsRecordComesBack)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    zinInterviewItem* employees = FirstItem(*manager, "Employees");
    zinInterviewItem* row = FirstItem(*manager, "Rows");
    ASSERT_NE(employees, nullptr);
    ASSERT_NE(row, nullptr);
    // What an item listens for depends on what it stands on: the form's item needs the change of
    // copy number, the record's item the moves of records and the title of its record.
    EXPECT_TRUE(employees->GetEventHandler().IsRegistered(copy, kccEventFormCopyNumChange));
    EXPECT_TRUE(employees->GetEventHandler().IsRegistered(copy, kccEventFormTitleChange)) << "its title reads the form";
    EXPECT_TRUE(row->GetEventHandler().IsRegistered(copy, kccEventMoveRecordBegin));
    EXPECT_TRUE(row->GetEventHandler().IsRegistered(copy, kccEventRecordTitleChange));

    RunningInterview running;
    manager->SetPCM(&running);
    running.current = row;
    zpError e(0);
    copy->DeleteRow(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(running.pending, row);
    // While it waits, the item has no record to follow, so its handler is detached completely. The
    // interview can still stand in it, as the item itself is alive.
    EXPECT_FALSE(row->GetEventHandler().IsAttached());
    EXPECT_EQ(row->GetEventHandler().GetRegistrationCount(), 0u);
    EXPECT_TRUE(employees->GetEventHandler().IsAttached()) << "only the waiting item and those below it";

    SetRow(copy, "ROWA", 2, "Dana");
    ASSERT_EQ(running.pending, nullptr);
    // Taking the item back has to attach its handler again. Dropping the pending mark alone would
    // leave an item that shows the record but hears no change of it.
    EXPECT_EQ(row->GetEventHandler().GetItem(), row) << "its record came back: it follows it again";
    EXPECT_TRUE(row->GetEventHandler().IsRegistered(copy, kccEventMoveRecordBegin));
    manager->SetPCM(nullptr);
}

TEST_F(ItemEventTest, ANewCopyNumberRenumbersTheItemAndTheItemsBelowIt)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    zinInterviewItem* employees = FirstItem(*manager, "Employees");
    zinInterviewItem* row = FirstItem(*manager, "Rows");
    ASSERT_NE(employees, nullptr);
    ASSERT_NE(row, nullptr);
    zpError e(0);
    copy->SetCopyNumber(e, 4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(copy->GetCopyNumber(), 4);
    // The address is made after the change, so it carries copy number 4 and is what both items
    // must show now.
    const zccFormAddress fresh(e, copy);
    // The record's item stands below the form's item, and its address names the copy too. Renewing
    // only the upper one would leave the lower one pointing at copy 1, which no longer exists.
    for (zinInterviewItem* item : {employees, row}) {
        ASSERT_NE(item->GetContextAddress(), nullptr);
        EXPECT_STREQ(item->GetContextAddress()->GetText().GetText(), fresh.GetText().GetText())
            << item->GetTopicAddress().GetText();
        EXPECT_EQ(item->GetForm(e), copy) << item->GetTopicAddress().GetText();
    }
    EXPECT_EQ(row->GetRecordNumber(), 2) << "the record keeps its row";
}

TEST_F(ItemEventTest, TitleEventsRetitleTheItemsThatTakeTheirTitleFromTheData)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    zinInterviewItem* row = FirstItem(*manager, "Rows");
    zinInterviewItem* employees = FirstItem(*manager, "Employees");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(employees, nullptr);
    // T1 is titled by ROWA, so the level part of the title becomes the text in that row: "Row "
    // and "Dana".
    EXPECT_STREQ(row->GetTitle().GetText(), "Row Dana");
    SetRow(copy, "ROWA", 2, "Lee");
    EXPECT_STREQ(row->GetTitle().GetText(), "Row Lee") << "the record's title changed";

    const std::string title = employees->GetTitle().GetText();
    ASSERT_EQ(title.rfind("Employee ", 0), 0u) << title;
    // The form's title has not really changed, so a retitled item would look like one that was
    // left alone. The false title, set without a notice, makes the difference visible: only a
    // fresh computation brings the old text back.
    employees->SetTitleQuiet(zpString("stale"));
    zpError e(0);
    zccFormTitleChangeEvent changed(nullptr, copy);
    copy->DispatchEvent(e, changed);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(employees->GetTitle().GetText(), title) << "the form's title changed";
}

TEST_F(ItemEventTest, TheRecordTheInterviewStandsInIsStartedAgainWhereItMoves)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    for (uint16_t r = 2; r <= 4; ++r)
        SetRow(copy, "ROWA", r, ("Name" + std::to_string(r)).c_str());
    std::vector<zinInterviewItem*> rows;
    zpError e(0);
    manager->CollectItemsByTopicAddress(e, "Rows", rows);
    ASSERT_EQ(rows.size(), 3u);
    zinInterviewItem* third = nullptr;
    // The item is picked by its record number, so the order in which the items were collected does
    // not matter.
    for (zinInterviewItem* item : rows)
        if (item->GetRecordNumber() == 3)
            third = item;
    ASSERT_NE(third, nullptr);

    struct Case {
        uint16_t from, to, count;
        bool standsInThird;
        int expected;  // the row started again; -1 none
    };
    // Expected is the row after the move, 3 + to - from, if row 3 lies among the moved rows. From
    // 3 to 2 with two rows moves rows 3 and 4, so 3 becomes 2; from 2 to 4 with three rows moves
    // rows 2 to 4, so 3 becomes 5; from 4 with one row leaves row 3 out.
    const Case cases[] = {
        {3, 2, 2, true, 2},   // rows up after a deletion above it
        {2, 4, 3, true, 5},   // rows down after an insertion above it
        {4, 3, 1, true, -1},  // only rows below it move
        {3, 2, 2, false, -1}, // the interview stands elsewhere
    };
    RunningInterview running;
    manager->SetPCM(&running);
    for (const Case& c : cases) {
        running.current = c.standsInThird ? third : nullptr;
        // The address of the case before is cleared, so one that stays null really means that
        // nothing was asked for in this case.
        running.toLoad.reset();
        // The event takes the target row before the source row, the reverse of the order in the
        // table above. It only announces a move and no record is shifted, so the item is in row 3
        // again for the next case.
        zccMoveRecordBeginEvent move(nullptr, copy, 1, c.to, c.from, c.count);
        copy->DispatchEvent(e, move);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        if (c.expected < 0) {
            EXPECT_EQ(running.toLoad, nullptr) << c.from << " to " << c.to;
            continue;
        }
        ASSERT_NE(running.toLoad, nullptr) << c.from << " to " << c.to;
        EXPECT_STREQ(running.toLoad->GetName().GetText(), "Rows");
        ASSERT_GT(running.toLoad->GetPathCount(), 0);
        // The path leads from the copy down to the record, so its last number is the row.
        EXPECT_EQ(running.toLoad->GetPathNumber(uint16_t(running.toLoad->GetPathCount() - 1)), c.expected)
            << c.from << " to " << c.to;
    }
    manager->SetPCM(nullptr);
}

TEST_F(ItemEventTest, AValueChangeCountsTheHandledDataOfItsForm)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zinInterviewItem* employees = FirstItem(*manager, "Employees");
    ASSERT_NE(employees, nullptr);
    // Gives the place of the form in the item's list, or kNone when the item does not handle it.
    // The count is read by that place.
    const uint16_t at = employees->FindHandledForm(copy);
    ASSERT_NE(at, zinInterviewItem::kNone);
    EXPECT_EQ(employees->GetHandledFormCountAt(at), 0);
    // Employees handles SSN alone of W2, so its count can only be 0 or 1 here. It counts fields
    // that hold a value and not changes: the first write takes it to 1, and overwriting leaves it
    // there.
    SetRow(copy, "SSN", 0, "123-45-6789");
    EXPECT_EQ(employees->GetHandledFormCountAt(at), 1);
    SetRow(copy, "SSN", 0, "987-65-4321");
    EXPECT_EQ(employees->GetHandledFormCountAt(at), 1) << "a new value of a field that had one";
    zpError e(0);
    // A null value of length 0 empties the field, and the count has to go down with it.
    copy->SetValue(e, copy->GetFieldNumber(e, zctFormID("SSN")), 0, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(employees->GetHandledFormCountAt(at), 0);
}

TEST_F(ItemEventTest, TheOutlineHearsOfEachItemTheHandlerAdds)
{
    std::vector<std::pair<uint32_t, zouOutlineItem*>> heard;
    class Recorder : public zouOutlineEventInfoBase {
    public:
        explicit Recorder(std::vector<std::pair<uint32_t, zouOutlineItem*>>* out) : mOut(out) {}
        // Copies kind and item out at once, as the same observer object brings one notice after
        // another.
        void Notify(zpError&) override { mOut->emplace_back(GetKind(), GetItem()); }

    private:
        std::vector<std::pair<uint32_t, zouOutlineItem*>>* mOut;
    };
    zpError e(0);
    zouOutline outline(e, entity.get());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    outline.SetObserver(new Recorder(&heard));
    outline.EnableNotifications();
    // A second manager over the same set, the only one given the outline. The one from SetUp also
    // makes an item for the new copy, but it has no outline to tell.
    auto shown = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, &outline, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Building the tree has already sent notices; only those caused by the new form are of
    // interest.
    heard.clear();
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zinInterviewItem* employees = FirstItem(*shown, "Employees");
    ASSERT_NE(employees, nullptr);
    size_t inserted = 0;
    for (const auto& [kind, item] : heard)
        if (kind == zouOutlineEventInfoBase::kInserted) {
            ++inserted;
            EXPECT_EQ(item, employees);
        }
    EXPECT_EQ(inserted, 1u);
    // A handler that switches the notices off while it adds an item has to switch them on again,
    // or the outline would stay silent from then on.
    EXPECT_TRUE(outline.IsNotifying()) << "notices are on again";
    // The manager goes while the outline it was given is still there.
    shown.reset();
}

// The interview deleting on its own: the current record's item goes at once, nothing waits.
TEST_F(ItemEventTest, TheInterviewsOwnDeletionTakesTheCurrentRecordsItemAtOnce)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    ASSERT_EQ(Count("Rows"), 1u);
    uint32_t type = 0;
    uint16_t finished = 0;
    auto pcm = RunTopic("Rows", type);
    ASSERT_EQ(type, 1u) << "the row's dialog";
    EXPECT_EQ(pcm->GetActive(), 1);
    // Goes on from the dialog to the delete statement, which removes the row the interview itself
    // stands in, and stops at the dialog after it.
    const zpError step = pcm->DoNext(type, finished);
    EXPECT_TRUE(step.IsOK()) << Printed(step);
    // The same deletion from outside would leave the item waiting, as the current one. Here the
    // interview is the one deleting and has no need to have its item kept for it.
    EXPECT_EQ(Count("Rows"), 0u) << "deleted while the interview deleted, not left waiting";
    EXPECT_EQ(pcm->GetItemPendingDeletion(), nullptr);
    EXPECT_EQ(pcm->GetActive(), 1) << "set again after the deletion";
    // The interview holds a pointer to the manager, so it goes first; the manager follows in
    // TearDown.
    pcm.reset();
}

// A record the interview opens while it is empty is listed as pending with the manager, once.
TEST_F(ItemEventTest, AnEmptyRecordTheInterviewOpensIsPendingWithTheManager)
{
    // The copy has no rows. The open statement itself makes the record in row 4, which is empty
    // and therefore pending.
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    uint32_t type = 0;
    uint16_t finished = 0;
    auto pcm = RunTopic("Opener", type);
    ASSERT_EQ(type, 1u) << "the dialog after the opening";
    ASSERT_EQ(handler->GetPendingRecords().size(), 1u);
    EXPECT_EQ(handler->GetPendingRecords()[0]->GetRow(), 4);
    // The second open statement finds the record of row 4 in place and adds the same one again,
    // which the list has to notice.
    const zpError again = pcm->DoNext(type, finished);
    ASSERT_TRUE(again.IsOK()) << Printed(again);
    EXPECT_EQ(handler->GetPendingRecords().size(), 1u) << "opened again, listed once";
    pcm.reset();
}

// A record's item waiting for deletion goes with its parent's item: nothing keeps it.
TEST_F(ItemEventTest, AnItemWaitingForDeletionGoesWithTheItemAboveIt)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    zinInterviewItem* row = FirstItem(*manager, "Rows");
    uint32_t type = 0;
    auto pcm = RunTopic("Rows", type);
    ASSERT_EQ(type, 1u);
    zpError e(0);
    // This deletion does not come from the interview's own statement, so the current item is
    // handed to the interview to wait.
    copy->DeleteRow(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(pcm->GetItemPendingDeletion(), row) << "deleted from outside while the interview stands in it";
    // The waiting item hangs below the form's item. When that one goes, the lower item goes as
    // well, and the interview must forget its pointer to it.
    copy->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Count("Employees"), 0u);
    EXPECT_EQ(pcm->GetItemPendingDeletion(), nullptr);
    pcm.reset();
}

// Summary's title reads the EIN of W3, a form it does not handle.
TEST_F(ItemEventTest, AnItemWhoseTitleReadsAFormFollowsThatFormAndItsValue)
{
    zinInterviewItem* summary = FirstItem(*manager, "Summary");
    ASSERT_NE(summary, nullptr);
    // With no W3 the condition of the first title does not hold, so the second one, which has no
    // condition, is used.
    EXPECT_STREQ(summary->GetTitle().GetText(), "No EIN");
    // The item keeps a list of what its title reads, apart from the forms it handles. W3 appears
    // only there, and that is enough to make it listen for the form.
    ASSERT_GT(summary->TitleDependencyCount(), 0u);
    EXPECT_TRUE(summary->GetEventHandler().IsWaitingForNewForms()) << "the form its title reads is missing";

    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    ASSERT_NE(w3, nullptr);
    EXPECT_FALSE(summary->GetEventHandler().IsWaitingForNewForms());
    EXPECT_TRUE(summary->GetEventHandler().IsRegistered(w3, kccEventFormValueChange));
    // The new form alone does not change the title; the condition asks for a value in EIN.
    SetRow(w3, "EIN", 0, "12-3456789");
    EXPECT_STREQ(summary->GetTitle().GetText(), "With EIN") << "a value its title reads changed";

    zpError e(0);
    // The registration on the form goes with it, and the item returns to waiting, unlike Totals
    // above, which only notes a deleted form it had handled.
    w3->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(summary->GetEventHandler().IsRegistered(w3, kccEventFormValueChange));
    EXPECT_TRUE(summary->GetEventHandler().IsWaitingForNewForms()) << "it waits for the form again";
}

// One item per W2 copy, each handling its own copy and the W3.
const char kPerCopyInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Employees"/></topic>
    <topic name="Employees" parent="Main"><handles form="W2" fields="SSN"/><handles form="W3" fields="EIN"/>
      <repeat>table of {W2}</repeat></topic>
    <multiCopy form="W2" topics="Employees"/>
  </interview>)";

// Has a form set with a name of its own, since its interview differs from that of the other tests
// while the forms are the same.
class PerCopyItemTest : public intest::TopicTreeSuite {
protected:
    static void SetUpTestSuite()
    {
        std::string forms = kForms;
        // Renames the set in each of the three forms. Old and new name are both eight characters
        // long, and the new one does not match the search, so looking again from the same place
        // moves on to the next form and the loop ends.
        for (size_t at = forms.find("S2026EVH"); at != std::string::npos; at = forms.find("S2026EVH", at))
            forms.replace(at, 8, "S2026EVC");
        StartTopicWorld({std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" "
                                     "set=\"S2026EVC\" number=\"6\" flags=\"0\"/><strings id=\"7000\"><s></s>"
                                     "</strings>") +
                         kPerCopyInterview + "</home>" + forms + "</template>"});
    }
    void TearDown() override
    {
        manager.reset();
        FormMLSuite::TearDown();
    }
    std::unique_ptr<zinInterviewItemManager> manager;
};

// The item of copy 1 listens for new forms while its W3 is missing; a new W2 copy is another
// item's form, never taken into the copy-1 item (its answered state would count that copy).
TEST_F(PerCopyItemTest, AnItemListeningForAMissingFormTakesNoOtherCopyOfItsOwnForm)
{
    auto entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026EVC");
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    ASSERT_NE(first, nullptr);
    zpError e(0);
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinInterviewItem* item = FirstItem(*manager, "Employees");
    ASSERT_NE(item, nullptr);
    // Of the two forms in its topic only W2 copy 1 exists. The handler listens for new forms
    // because of W3 alone.
    ASSERT_EQ(item->HandledFormCount(), 1u);
    EXPECT_FALSE(item->FollowsNewForms()) << "its address names its copy";
    EXPECT_TRUE(item->GetEventHandler().IsWaitingForNewForms()) << "the W3 is missing";

    // The announcement of this form reaches the waiting item too. It has to compare the form with
    // the id it misses, not with the forms its topic handles in general, for W2 is among those as
    // well.
    zccForm* second = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(item->HandledFormCount(), 1u);
    EXPECT_FALSE(item->GetEventHandler().IsRegistered(second, kccEventFormValueChange));
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Employees", items);
    EXPECT_EQ(items.size(), 2u) << "the new copy has its own item";
    // The value is written to copy 2 so that a wrongly taken form would show in the count of the
    // first item.
    fvtest::FormMLWorld::Set(second, second->GetFieldNumber(e, zctFormID("SSN")), 0,
                             fvtest::FormMLWorld::Text(7, "123-45-6789"), 1);
    EXPECT_EQ(item->SumHandledFormCounts(), 0u) << "copy 2's answer is not copy 1's (issue #235)";

    ASSERT_NE(fvtest::FormMLWorld::AddForm(set, "W3", 0), nullptr);
    EXPECT_EQ(item->HandledFormCount(), 2u) << "the missing form is taken when it comes";
    // The manager is a member and would outlive the entity, which is local to this test, so it is
    // let go here.
    manager.reset();
}

} // namespace

// The interview over a manager ends with it: its stages go, nothing is left pointing at the items.
TEST_F(ItemEventTest, DestroyingTheManagerResetsItsInterview)
{
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(copy, "ROWA", 2, "Dana");
    uint32_t type = 0;
    auto pcm = RunTopic("Rows", type);
    ASSERT_EQ(type, 1u);
    // The interview is in the middle of its dialog and holds stages that refer to the manager's
    // items, which is what makes the next step matter.
    ASSERT_TRUE(pcm->HasStages());
    // The other order than in the tests above: the manager goes first while the interview lives
    // on. The manager has to tell it, so that the stages are dropped before the items they point
    // at are gone.
    manager.reset();
    EXPECT_FALSE(pcm->HasStages());
    EXPECT_EQ(pcm->GetActive(), 0);
    // The interview no longer finds a manager under number 1, the one given when it was built, so
    // it cannot reach the freed object that way.
    EXPECT_EQ(pcm->FindItemManager(1), nullptr);
    pcm.reset();
}
