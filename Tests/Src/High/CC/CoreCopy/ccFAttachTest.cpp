// Form attachments: objects attached to the form, record UUIDs found by row and
// rows found by record UUID, and the null-safe value comparison.
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/lifeFixture.h"

using lifetest::LifeTest;
using lifetest::Note;
using lifetest::Text;

namespace {

const char kUUID1[] = "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9";
const char kUUID2[] = "11111111-2222-4333-8444-555555555555";

class AttachTest : public LifeTest {
protected:
    // The base SetUp runs first because Top needs what it prepares. A failed assertion here keeps
    // the test body from running with a null p.
    void SetUp() override
    {
        LifeTest::SetUp();
        p = Top("P");
        ASSERT_NE(p, nullptr);
    }
    zccPersistentRecordUUID* RecordUUID(const char* text, uint16_t table, uint16_t row)
    {
        zpError err(0);
        // The constructor attaches the object to p at this table and row, so a caller may ignore
        // the returned pointer.
        auto* object = new zccPersistentRecordUUID(err, text, p, table, row);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return object;
    }
    zccValueForm* p = nullptr;
};

TEST_F(AttachTest, FormObjectsAreFoundByClass)
{
    zpError err(0);
    auto* first = new Note(err, p);
    auto* second = new Note(err, p, 9002);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(p->GetPersistentObjectList().GetCount(), 2);
    EXPECT_EQ(p->FindPersistentObject(Note::kClassID), first);
    EXPECT_EQ(p->FindPersistentObject(9002), second);
    EXPECT_EQ(p->FindPersistentObject(9003), nullptr);
    delete first;
    // Deleting an object also takes it out of the form's list; otherwise the search would run into
    // a dangling pointer.
    EXPECT_EQ(p->FindPersistentObject(Note::kClassID), nullptr);
}

TEST_F(AttachTest, RecordUUIDsByRowAndByText)
{
    zccPersistentRecordUUID* a = RecordUUID(kUUID1, 1, 2);
    zccPersistentRecordUUID* b = RecordUUID(kUUID1, 1, 3);
    zccPersistentRecordUUID* c = RecordUUID(kUUID2, 2, 1);
    zpError err(0);
    EXPECT_EQ(p->GetRecordUUID(err, 1, 2), kUUID1);
    EXPECT_EQ(p->GetRecordUUID(err, 2, 1), kUUID2);
    EXPECT_EQ(err.GetCode(), 0);
    // A row without a UUID gives an empty text and 607, so the two signs agree.
    EXPECT_EQ(p->GetRecordUUID(err, 1, 4), "");
    EXPECT_EQ(err.GetCode(), 607);

    // The same UUID twice in a table: the later one in list order.
    EXPECT_EQ(p->FindRecordUUIDObject(zccUUIDTableKey{kUUID1, 1}), b);
    // The key is the pair of text and table: kUUID1 is present in table 1, but that does not count
    // for table 2.
    EXPECT_EQ(p->FindRecordUUIDObject(zccUUIDTableKey{kUUID1, 2}), nullptr);
    EXPECT_EQ(p->FindRecordUUIDObjectByUUID(kUUID2), c);
    EXPECT_EQ(p->FindRecordUUIDObjectByUUID("none"), nullptr);
    delete b;
    // With the later duplicate gone, the earlier one is found, so the lookup does not hold on to
    // its old answer.
    EXPECT_EQ(p->FindRecordUUIDObject(zccUUIDTableKey{kUUID1, 1}), a);
}

TEST_F(AttachTest, AnotherClassAtTheRowIsNoRecordUUID)
{
    zpError err(0);
    // The row does have a record attachment, but of another class. The search must check the class
    // and not take whatever sits at the row.
    new Note(err, p, 1, 2, zccPersistentBase::kKindRecord);
    EXPECT_EQ(p->GetRecordUUID(err, 1, 2), "");
    EXPECT_EQ(err.GetCode(), 607);
}

TEST_F(AttachTest, FindRecordByUUIDWalksTheTableRows)
{
    zpError err(0);
    zccTable* table = p->GetTableOfArray(err, 1);
    ASSERT_NE(table, nullptr) << Text(err);
    ASSERT_NE(table->CreateRecord(err, 3, 1, nullptr), nullptr) << Text(err);
    RecordUUID(kUUID2, 1, 3);
    // The record was made before its UUID was attached, so its name is refreshed before the search
    // by UUID.
    table->GetRecord(err, 3)->RefreshName();
    uint16_t row = 0;
    p->FindRecordByUUID(err, kUUID2, 1, row);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(row, 3);

    struct Case {
        const char* uuid;
        uint16_t table;
        Error_t_t code;
    };
    // The table number is checked before the text: an empty UUID gives 6 with table 0 but 607 with
    // table 1. A known UUID in the wrong table is also 607.
    for (const Case& c : {Case{kUUID2, 0, 6}, Case{"", 0, 6}, Case{"", 1, 607}, Case{kUUID1, 1, 607},
                          Case{kUUID2, 2, 607}, Case{kUUID2, 9, 607}}) {
        zpError e(0);
        row = 0;
        p->FindRecordByUUID(e, c.uuid, c.table, row);
        EXPECT_EQ(e.GetCode(), c.code) << c.uuid << " " << c.table;
        EXPECT_EQ(row, 0);
        EXPECT_NE(Text(e).find("ccForm3"), std::string::npos) << Text(e);
        const zpExceptionBase* raised = e.GetException();
        ASSERT_NE(raised, nullptr);
        ASSERT_NE(raised->GetContexts(), nullptr);
        // The failure must carry its context along, so that the source name can be read from the
        // exception as well as from the message.
        EXPECT_STREQ(raised->GetContexts()->GetSourceFile(), "ccForm3");
    }
}

TEST(FormValuesDifferTest, NullSafe)
{
    zpError err(0);
    zccValue one(err, 10, 1, 0);
    // A separate object with equal contents, so that a comparison of addresses alone would fail
    // the test.
    zccValue sameAsOne(err, 10, 1, 0);
    zccValue two(err, 10, 2, 0);
    EXPECT_FALSE(zccForm::ValuesDiffer(nullptr, nullptr));
    EXPECT_TRUE(zccForm::ValuesDiffer(&one, nullptr));
    EXPECT_TRUE(zccForm::ValuesDiffer(nullptr, &one));
    EXPECT_FALSE(zccForm::ValuesDiffer(&one, &sameAsOne));
    EXPECT_TRUE(zccForm::ValuesDiffer(&one, &two));
}

} // namespace
