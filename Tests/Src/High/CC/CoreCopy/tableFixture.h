// Test support for tables: form set "TB" with form T (table TAB1 over fields
// 2-4 with 5 rows and record titles from field 3, table BIG over fields 5-6
// whose rows follow the data, table LNK over field 8 whose rows are copies of
// form L, table LKS over link field 9, table AMT over the itemizable field
// 10 and field 11), form G to link to, itemization form ITEM, a value form of T,
// record-event counting and raw value access.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreCopy/ccVTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace tabletest {

inline std::string Fields()
{
    // Fields are numbered by their place here: NAME is 1, C1 to C3 are 2 to 4, D1 and D2 are 5 and
    // 6, TAIL 7, L1 8, LK 9, AM 10 and AN 11. The tables and field records below refer to these
    // numbers, so a field added in the middle means changing them all.
    return R"(<fields id="1900">
        <field id="NAME" kind="7"/>
        <field id="C1" kind="7" arrayed="1"/><field id="C2" kind="7" arrayed="1"/><field id="C3" kind="7" arrayed="1"/>
        <field id="D1" kind="7" arrayed="1"/><field id="D2" kind="7" arrayed="1"/>
        <field id="TAIL" kind="7"/><field id="L1" kind="7" arrayed="1"/>
        <field id="LK" kind="22" arrayed="1"/>
        <field id="AM" kind="11" arrayed="1" itemize="1"/><field id="AN" kind="7" arrayed="1"/></fields>
      <tables id="2000"><table id="TAB1" first="2" last="4" rows="5" label="1"/>
        <table id="BIG" first="5" last="6" rows="65520" label="A"/>
        <table id="LNK" first="8" last="8" rows="65520" label="1"/>
        <table id="LKS" first="9" last="9" rows="5" label="1"/>
        <table id="AMT" first="10" last="11" rows="5" label="A"/></tables>
      <words id="1510">5 3 0 0 0 0</words>
      <fieldRecords id="2150"><entry field="9">47 20 20 20 20 20 20 20 59 20 20 20 20 20 20 20</entry></fieldRecords>
      <fieldRecords id="2155"><entry field="3">4c 20 20 20 20 20 20 20</entry></fieldRecords>)";
}

using fvtest::FormListHooks;

// Counts the record events of one form, in order.
class RecordEvents : public zccEventTargetBase {
public:
    // Turns a record event into a short text, so that a test can compare the whole sequence. A
    // move of one row from 4 to 2 is kept as "begin to 2 from 4 count 1", followed by "end".
    zpError HandleEvent(zccEvent& event) override
    {
        const zccEventContext& c = event.GetContext();
        std::string text;
        switch (event.GetType()) {
        case kccEventNewRecord: text = "new " + std::to_string(c.GetRowNumber()); break;
        case kccEventDeleteRecord: text = "delete " + std::to_string(c.GetRowNumber()); break;
        case kccEventRecordTitleChange: text = "title " + std::to_string(c.GetRowNumber()); break;
        case kccEventMoveRecordBegin: {
            // The cast relies on the event type just matched; the row numbers of a move come from
            // the event itself, not from its context.
            auto& begin = static_cast<zccMoveRecordBeginEvent&>(event);
            text = "begin to " + std::to_string(begin.GetToRow()) + " from " + std::to_string(begin.GetFromRow()) +
                   " count " + std::to_string(begin.GetRowCount());
            break;
        }
        case kccEventMoveRecordEnd: text = "end"; break;
        // Other event types leave here, so they are neither recorded nor answered with failWith.
        default: return zpError(0);
        }
        // Recorded before the answer is given, so an event refused through failWith still shows in
        // the list.
        seen.push_back(text);
        return zpError(failWith);
    }
    std::vector<std::string> seen;
    // Any other value is returned for each recorded event, which lets a test play a receiver that
    // objects.
    Error_t_t failWith = 0;
};

class TableTest : public fvtest::EntityFixture {
protected:
    // lFlags: the template flags of form L (8 = copies numbered by the owner's table rows).
    void Build(const std::string& lFlags = "8")
    {
        // A failed ASSERT returns from Build alone. The calling test goes on, possibly with mForm
        // still null, unless it checks for a fatal failure itself.
        zpError registered(0);
        // Registered before there are any values, because Put builds its values in the default
        // table.
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        zpError err(0);
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        // The template must be on disk before the entity list is opened on the folder. Form L
        // names T and the table LNK in its attributes, so renaming either one in Fields or here
        // means changing both places.
        Write("tb.tpl", fvtest::Template(HeaderHome(1, "TB", 1) +
                                         FormHome(2, "T", "TB", 1, 1, Fields(), "copyType=\"1\"") +
                                         FormHome(3, "L", "TB", 2, 1,
                                                  R"(<fields id="1900"><field id="X" kind="7"/></fields>)",
                                                  "copyType=\"4\" string11=\"T\" string14=\"T\" string15=\"LNK\" flags=\"" +
                                                      lFlags + "\"") +
                                         FormHome(4, "G", "TB", 3, 1,
                                                  R"(<fields id="1900"><field id="Y" kind="7"/></fields>)",
                                                  "copyType=\"1\"") +
                                         FormHome(5, "ITEM", "TB", 4, 1,
                                                  R"(<fields id="1900"><field id="TTL" kind="7"/></fields>)",
                                                  "copyType=\"8\"")));
        mEntities = fvtest::OpenEntityList(err, mFolder);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // The entity takes a pointer to the list, so the list is opened first and has to outlive
        // it.
        mEntity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
        mTemplates = mEntities->GetFormSetTemplateList()->FindFormSet("TB");
        ASSERT_NE(mTemplates, nullptr);
        // The form set joins the entity, which deletes it.
        mSet = new zccValueFormSet(err, mEntity.get(), mTemplates);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // The cast is not checked; it relies on a value form set creating value forms. A null
        // result survives the cast and is caught by the assertion below.
        mForm = static_cast<zccValueForm*>(
            mSet->CreateForm(err, zctFormID("T"), 0, 0, mTemplates->FindForm(zctFormID("T"))));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        ASSERT_NE(mForm, nullptr);
    }
    void Release()
    {
        // Closing the entity deletes the form set and its forms, so both pointers are cleared at
        // once. TearDown comes through here again when a test has already released early.
        CloseEntity();
        mSet = nullptr;
        mForm = nullptr;
    }
    void TearDown() override
    {
        // The entity is closed before the folder fixture's own teardown runs.
        Release();
        fvtest::FormSetFolders::TearDown();
    }

    // Needs a form from Build, and the callers here use the result unchecked, so number must be
    // that of a table in Fields.
    zctTable* TemplateTable(uint16_t number) { return mForm->GetFormTemplate()->GetTable(number); }

    // The form's own table of template table number, its records rebuilt from the values.
    zccValueTable* MakeTable(uint16_t number)
    {
        zpError err(0);
        // The table is looked up by its ID and not by its number. The cast gives null when there
        // is no table or it is of another class; the rebuild is then skipped and the caller gets
        // the null.
        auto* table = dynamic_cast<zccValueTable*>(mForm->GetTable(err, TemplateTable(number)->GetTableID()));
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        if (table != nullptr)
            table->InitializeRecords(err, false);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return table;
    }

    // A new copy of L under T; null on error.
    zccForm* MakeL(uint16_t copy)
    {
        zpError err(0);
        zccForm* form = mForm->CreateChildForm(err, zctFormID("L"), copy, 0, 0,
                                               mTemplates->FindForm(zctFormID("L")), 0);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        // Goes by the error and not by the pointer, so a form handed back together with an error
        // is not passed on.
        return err.IsOK() ? form : nullptr;
    }
    // The copy numbers of L in the form set, for comparing with the rows of table LNK.
    std::vector<uint16_t> LCopies() { return fvtest::CopiesOf(mSet, "L"); }

    void Listen(RecordEvents& events)
    {
        zpError err(0);
        // The form is given the address of events, so the listener must live until StopListening
        // or until the form is gone. Both loops have to name the same types, or a receiver stays
        // behind.
        for (uint16_t type : {kccEventNewRecord, kccEventDeleteRecord, kccEventRecordTitleChange,
                              kccEventMoveRecordBegin, kccEventMoveRecordEnd})
            mForm->AddEventReceiver(err, type, &events);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    void StopListening(RecordEvents& events)
    {
        // The outcome is not looked at, so this may be called when some of the types were not
        // being listened to.
        zpError err(0);
        for (uint16_t type : {kccEventNewRecord, kccEventDeleteRecord, kccEventRecordTitleChange,
                              kccEventMoveRecordBegin, kccEventMoveRecordEnd})
            mForm->RemoveEventReceiver(err, type, &events);
    }

    // Puts a text value straight into the value store (no checks, no events).
    void Put(uint16_t field, uint16_t row, const char* text, uint16_t state = zccFormValue::kStateHasValue)
    {
        zpError err(0);
        zccValue value;
        // The value is first made in the default table; the call that stores it names the string
        // table of the form.
        value.Set(err, zccValue::kText, text, 0, zccValue::kDefaultTable);
        ASSERT_TRUE(err.IsOK()) << "set " << err.GetCode();
        // The lock is taken before the hash table is fetched and is held while the returned entry
        // is still in use.
        mForm->LockValues(err);
        zccFormValue* entry = mForm->GetHashTable(err)->SetValue(err, field, row, &value, 0, nullptr,
                                                                 mForm->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // The state word is written straight over whatever the store set, so a test can give a
        // cell any state; there may be no entry to write it to.
        if (entry != nullptr)
            entry->SetStateWord(state);
        mForm->UnlockValues();
    }
    // The text at a cell, "" for none.
    std::string At(uint16_t field, uint16_t row)
    {
        zpError err(0);
        mForm->LockValues(err);
        zccFormValue* value = mForm->GetValue(err, field, row, false);
        std::string out;
        if (value != nullptr) {
            zpString text;
            static_cast<const zccValue*>(value)->GetString(err, text);
            // The text is copied out before the unlock, because the entry may be used only under
            // the lock.
            out = text.GetText();
        }
        mForm->UnlockValues();
        return out;
    }

    // None of the three is owned here: the template belongs to the entity list, and the form set
    // and form go with the entity.
    zctFormSet* mTemplates = nullptr;
    zccValueFormSet* mSet = nullptr;
    zccValueForm* mForm = nullptr;
};

}  // namespace tabletest
