// zccValueFormSet: creating value forms, the duplicate-number check, copy renumbering and the UUID.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/vformFixture.h"

using namespace vformtest;

namespace {

// Puts an exception into an error object to get its message as text, so a test can search the
// message and also print it on failure.
std::string Described(const zpExceptionBase& e)
{
    zpError err(e);
    return Text(err);
}

}  // namespace

TEST_F(ValueFormTest, FormSetMakesValueForms)
{
    EXPECT_EQ(mSet->GetClassID(), 317);
    EXPECT_EQ(zccValueFormSet::DynamicCast(mSet.get()), mSet.get());
    zccValueForm* form = Make("M", 1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormType(), 2);
    EXPECT_EQ(mSet->FindForm(zctFormID("M").GetChars(), 1), form);
    zpError err(0);
    // A form from NewForm is not handed over to the set here: the test deletes it itself, while
    // forms from Make are left to the set.
    zccFormBase* fresh = mSet->NewForm(err);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetClassID(), 315);
    delete fresh;
}

TEST_F(ValueFormTest, FailedCreationLeavesNoForm)
{
    zpError err(0);
    EXPECT_EQ(mSet->CreateForm(err, zctFormID("NOPE"), 0, 0, nullptr), nullptr);
    EXPECT_TRUE(err.IsError());
    // A failed creation must not leave a half-made form in the set's list.
    EXPECT_EQ(mSet->GetFormCount(), 0);
    // An error already held creates nothing.
    EXPECT_EQ(mSet->CreateForm(err, zctFormID("F"), 0, 0, Tmpl("F")), nullptr);
    EXPECT_EQ(mSet->GetFormCount(), 0);
}

TEST_F(ValueFormTest, RecordWithATakenFormNumberIsRefused)
{
    zccValueForm* first = Make("M", 1);
    ASSERT_NE(first, nullptr);
    zccFormBase::Record record;
    record.formID = zctFormID("F");
    // The record claims the form number that copy 1 of M already has. Form numbers must be unique
    // in the whole set, even between forms with different IDs.
    record.formNumber = first->GetFormNumber();
    zpError err(0);
    try {
        mSet->CreateFormFromRecord(err, record);
        // The refusal comes as an exception, not through err, so getting to this line means that
        // the duplicate was accepted.
        FAIL() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 6);
        const std::string expected = "F not created. Form M duplicate fileCopyNum " +
                                     std::to_string(first->GetFormNumber()) + ".";
        EXPECT_NE(Described(e).find(expected), std::string::npos) << Described(e);
    }
    EXPECT_EQ(mSet->GetFormCount(), 1);
}

TEST_F(ValueFormTest, FormFromARecord)
{
    zccFormBase::Record record;
    record.formID = zctFormID("M");
    record.copyNumber = 3;
    record.formNumber = 40;
    zpError err(0);
    zccForm* form = mSet->CreateFormFromRecord(err, record);
    ASSERT_NE(form, nullptr) << Text(err);
    EXPECT_EQ(form->GetClassID(), 315);
    EXPECT_EQ(form->GetCopyNumber(), 3);
    // Copy number and form number are taken from the record as they are: copy 3 is accepted
    // although no copies 1 and 2 exist, and 40 is kept.
    EXPECT_EQ(form->GetFormNumber(), 40u);
}

TEST_F(ValueFormTest, DeletingACopyClosesTheGap)
{
    std::vector<zccValueForm*> forms;
    for (uint16_t copy = 1; copy <= 4; ++copy)
        forms.push_back(Make("M", copy));
    ASSERT_EQ(Copies("M"), (std::vector<uint16_t>{1, 2, 3, 4}));
    Listen(forms[2]);
    zpError err(0);
    // Copy 2 goes, so 3 becomes 2 and 4 becomes 3, while copy 1 stays. The forms themselves are
    // not replaced: the old pointers stay good and only their numbers change.
    forms[1]->Delete(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Copies("M"), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(forms[2]->GetCopyNumber(), 2);
    EXPECT_EQ(forms[3]->GetCopyNumber(), 3);
    EXPECT_EQ(forms[0]->GetCopyNumber(), 1);
    EXPECT_EQ(mSet->FindForm(zctFormID("M").GetChars(), 2), forms[2]);
    // Only forms[2] is listened to, and it moves once, from 3 to 2, so exactly one event is
    // expected.
    EXPECT_EQ(mRec.Count(kccEventFormCopyNumChange), 1u);
    // Deleting the last copy moves nothing.
    forms[3]->Delete(err);
    EXPECT_EQ(Copies("M"), (std::vector<uint16_t>{1, 2}));
}

TEST_F(ValueFormTest, FormSetUUIDFromTheConstructorAndFromTheStoredObject)
{
    zpError err(0);
    zpString id;
    id.Assign("V");
    const std::string given = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    zccValueFormSet set(err, mEntity.get(), id, given);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    std::string upper = set.GetUUIDText();
    // The set may return the UUID in another letter case than it was given, so the text is raised
    // to upper case before comparing. The cast to unsigned char is needed because toupper is
    // undefined for negative values.
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper, given);
    // The UUID is held twice, in the set and in a persistent object attached to it, and both must
    // agree after construction.
    auto* object = static_cast<zccPersistentFormSetUUID*>(set.FindPersistentObject(zccPersistentFormSetUUID::kClassID));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetText(), set.GetUUIDText());
    // What was read wins.
    object->SetText("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    // The copying goes from the object to the set. Until this call a text read into the object is
    // not yet the set's own.
    set.SyncUUID();
    EXPECT_EQ(set.GetUUIDText(), "7c9e6679-7425-40de-944b-e07fc1f90ae7");
    // Two sets made without a text differ.
    EXPECT_NE(mSet->GetUUIDText(), set.GetUUIDText());
    EXPECT_FALSE(mSet->GetUUIDText().empty());
}

TEST_F(ValueFormTest, StartPositionNeedsTheAlias)
{
    zpError err(0);
    zccForm* form = nullptr;
    // The 7 is a value the call would not give by chance, so finding it afterwards shows that a
    // refused call leaves field untouched.
    uint16_t field = 7, row = 7;
    mSet->GetStartPosition(err, form, field, row, nullptr, 0, 0);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_EQ(field, 7);
    EXPECT_FALSE(mSet->HasAlias());
}
