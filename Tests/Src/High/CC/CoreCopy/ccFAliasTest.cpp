// Form aliases: the form-set alias that is never stored, the alias form's
// mapping onto target forms, its refusals, locks and value list, and the
// value form's side of the registrations.
#include "Tests/Src/High/CC/CoreCopy/aliasFixture.h"

#include <sstream>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace aliastest {
namespace {

// err goes back to 0 before every call whose 554 is checked, so a code left over from an earlier
// refusal cannot make a later check pass.
TEST_F(AliasTest, FormSetAliasIsNeverStored)
{
    zccFormSetAlias* alias = MakeAlias();
    EXPECT_EQ(alias->GetClassID(), 318);
    EXPECT_EQ(zccFormSetAlias::DynamicCast(alias), alias);
    EXPECT_EQ(zccFormSetAlias::DynamicCast(mSet), nullptr);
    EXPECT_EQ(alias->GetTarget(), mSet);
    // Detached: the entity neither lists nor stores it.
    EXPECT_EQ(mEntity->FindFormSetByID(zpString("TA")), nullptr);

    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    alias->Write(err, out, 1, 0, nullptr);
    EXPECT_EQ(err.GetCode(), 554);
    EXPECT_EQ(out.GetPosition(), 0u);

    err = 0;
    alias->WriteText(err, out);
    EXPECT_EQ(err.GetCode(), 554);
    EXPECT_EQ(out.GetPosition(), 0u);

    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    err = 0;
    alias->BindTemplate(err, lc);
    EXPECT_EQ(err.GetCode(), 554);

    // Reading: refused before a byte is taken.
    err = 0;
    zosOMStream record(err, 64, zosStream::kBinary | zosStream::kOutput);
    record << uint8_t(220);
    record.Flush();
    // The record holds one byte, 220, so a position still at 0 after Read shows that the alias
    // refused, not that the input was empty.
    std::unique_ptr<zosIMStream> in(record.CreateInputStream());
    ASSERT_NE(in, nullptr);
    zccProcessStream ps(err, *in, 0);
    alias->Read(err, ps, 0, lc);
    EXPECT_EQ(err.GetCode(), 554);
    EXPECT_EQ(ps.GetPosition(), 0u);

    err = 0;
    EXPECT_EQ(alias->NewForm(err), nullptr);
    EXPECT_EQ(alias->CreateFormFromRecord(err, zccFormBase::Record{}), nullptr);
    // The addresses are compared, not the contents: the alias hands out the target's own list, so
    // an object added through either one is in both.
    EXPECT_EQ(&alias->GetPersistentObjectList(), &mSet->GetPersistentObjectList());
    // The alias made the target's starting form.
    EXPECT_NE(Find(mSet, "S", 0), nullptr);
}

// The alias form refuses with the same 554 as the form-set alias, and the hash and string tables
// come back null as well. AddLink returns its own error object, so it is checked without resetting
// err first.
TEST_F(AliasTest, AliasFormRefusesToHoldData)
{
    MakeAlias();
    zccFormSetAlias* alias = mSet->GetAlias();
    zccForm* aw = Make(alias, "AW", 1);
    ASSERT_NE(aw, nullptr);
    EXPECT_EQ(aw->GetClassID(), 316);

    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    aw->Store(err, out, 0, nullptr);
    EXPECT_EQ(err.GetCode(), 554);
    err = 0;
    aw->WriteDebug(err, out);
    EXPECT_EQ(err.GetCode(), 554);
    EXPECT_EQ(out.GetPosition(), 0u);
    err = 0;
    EXPECT_EQ(aw->GetHashTable(err), nullptr);
    EXPECT_EQ(err.GetCode(), 554);
    err = 0;
    EXPECT_EQ(aw->GetStringTable(err), nullptr);
    EXPECT_EQ(err.GetCode(), 554);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    err = 0;
    aw->SetFormInfo(err, lc);
    EXPECT_EQ(err.GetCode(), 554);
    EXPECT_EQ(aw->AddLink(nullptr).GetCode(), 554);
    EXPECT_EQ(aw->GetPORFieldNumber(), 0);
    EXPECT_FALSE(aw->HasUnmarkedData(err));
}

// A target form is made only when there is something to put in it. Reading AW[2] while W[2] is
// missing gives -1 and leaves it missing; writing 42 to field 1 makes W[2] and stores 42 in its
// field 1.
TEST_F(AliasTest, ReadingAMissingTargetGivesNothingAndWritingCreatesIt)
{
    MakeAlias();
    zccForm* aw = Make(mSet->GetAlias(), "AW", 2);
    ASSERT_NE(aw, nullptr);
    // The rest of the test depends on this start: making the alias form AW[2] must not have made
    // W[2] with it.
    ASSERT_EQ(Find(mSet, "W", 2), nullptr);

    EXPECT_EQ(Get(aw, 1, 0), -1);
    EXPECT_EQ(Find(mSet, "W", 2), nullptr);

    // Only state bit 0 and no value: nothing to create.
    zpError err(0);
    aw->SetValue(err, 1, 0, nullptr, 1, nullptr, 0, 65535, 255);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Find(mSet, "W", 2), nullptr);

    Set(aw, 1, 0, 42);
    zccForm* w2 = Find(mSet, "W", 2);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(Get(w2, 1, 0), 42);
    EXPECT_EQ(Get(aw, 1, 0), 42);
    EXPECT_EQ(Get(aw, 3, 0), 42);  // R shows the same target field
    // Alias and target are different objects, so sameness is judged by the form the alias stands
    // for: true for W[2], false for S.
    EXPECT_TRUE(aw->IsSameForm(w2));
    EXPECT_FALSE(aw->IsSameForm(Find(mSet, "S", 0)));
}

// Field 4 of AW has no target field. Reading it passes quietly as "no value", while writing it
// must report 556, or the caller would believe that the value was kept.
TEST_F(AliasTest, FieldWithoutAlias)
{
    MakeAlias();
    zccForm* aw = Make(mSet->GetAlias(), "AW", 1);
    EXPECT_EQ(Get(aw, 4, 0), -1);  // reading clears 556
    zpError err(0);
    aw->SetValue(err, 4, 0, Number(1), 1, nullptr, 0, 65535, 255);
    EXPECT_EQ(err.GetCode(), 556);
    // The outputs start with values that MapToTarget must replace: 9 for the field and aw for the
    // target. Had they started as 0 and null, the checks below would pass even if nothing were
    // written.
    uint16_t field = 9, element = 9;
    zccForm* target = aw;
    err = 0;
    // Field 0 is not treated like field 4: it is no error and comes back as field 0 with no target
    // form.
    static_cast<zccFormAlias*>(aw)->MapToTarget(err, 0, 0, field, element, target, 0);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(target, nullptr);
}

// This is the opposite direction to writing through the alias: W[3] gets its value directly, and
// the alias forms that show it must appear without being asked for.
TEST_F(AliasTest, ValuesSetOnTheTargetReachTheAlias)
{
    MakeAlias();
    zccForm* w3 = Make(mSet, "W", 3);
    ASSERT_NE(w3, nullptr);
    Set(w3, 1, 0, 7);
    // The value made the alias forms it shows in.
    zccForm* aw3 = Find(mSet->GetAlias(), "AW", 3);
    ASSERT_NE(aw3, nullptr);
    EXPECT_EQ(Get(aw3, 1, 0), 7);
    zccForm* at = Find(mSet->GetAlias(), "AT", 0);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(Get(at, 2, 3), 7);  // row 3 of AT is W[3]
    // W[3] reaches row 3 alone. Row 2 stands for another copy of W, which was given no value.
    EXPECT_EQ(Get(at, 2, 2), -1);
    // Setting the same element again makes no second alias form (copies 1 and 2
    // came with copy 3, as for any multi-copy form).
    const size_t made = mSet->GetAlias()->GetFormsByFormID(zctFormID("AW")).size();
    EXPECT_EQ(made, 3u);
    Set(w3, 1, 0, 8);
    EXPECT_EQ(mSet->GetAlias()->GetFormsByFormID(zctFormID("AW")).size(), made);
    // aw3 is the pointer taken before the second write, so reading 8 through it shows that the
    // existing alias form is still the connected one.
    EXPECT_EQ(Get(aw3, 1, 0), 8);
}

// Locks are counted. The first lock takes the targets' locks and builds the value list; only the
// unlock that brings the count back to 0 releases both. With two locks, the first unlock changes
// neither.
TEST_F(AliasTest, NestedLocksKeepTargetsLockedAndTheList)
{
    MakeAlias();
    auto* aw = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AW", 1));
    // The value makes W[1] exist before the lock. That gives the lock a target to hold and the
    // list its one entry.
    Set(aw, 2, 0, 5);
    zccForm* w1 = Find(mSet, "W", 1);
    ASSERT_NE(w1, nullptr);
    ASSERT_FALSE(w1->IsLocked());

    zpError err(0);
    aw->LockValues(err);
    aw->LockValues(err);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_TRUE(w1->IsLocked());
    EXPECT_EQ(aw->GetValueCount(), 1);
    ASSERT_NE(aw->GetValueList(), nullptr);

    aw->UnlockValues();
    EXPECT_TRUE(w1->IsLocked());
    EXPECT_NE(aw->GetValueList(), nullptr);
    aw->UnlockValues();
    EXPECT_FALSE(w1->IsLocked());
    EXPECT_EQ(aw->GetValueList(), nullptr);
    // One unlock too many leaves the count at 0. If it went to -1, the next lock would only bring
    // it back to 0 and the pairing of locks and unlocks would be lost.
    aw->UnlockValues();  // not below 0
    EXPECT_EQ(aw->GetValueLockCount(), 0);
}

// The list is sorted by field and then by element, whatever order the targets were made in. Rows
// written as 3, 1, 2 with 30, 10, 20 are listed as rows 1, 2, 3 with 10, 20, 30.
TEST_F(AliasTest, ValueListIsOrderedByFieldThenElement)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    // Targets made in a mixed order: rows 3, 1, 2.
    Set(at, 2, 3, 30);
    Set(at, 2, 1, 10);
    Set(at, 2, 2, 20);
    auto* alias = static_cast<zccFormAlias*>(at);
    zpError err(0);
    alias->LockValues(err);
    ASSERT_EQ(alias->GetValueCount(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        // List positions count from 0 but table rows from 1, so position 2 holds row 3 with data
        // 30, the value that was written first.
        zccFormValue* v = alias->GetValueAt(err, i);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetFieldNumber(), 2);
        EXPECT_EQ(v->GetElementIndex(), i + 1);
        EXPECT_EQ(v->GetData(), uint32_t(10 * (i + 1)));
    }
    alias->UnlockValues();
}

// A value list that exists while the form is locked must follow the writes made during the lock.
// One write to W.A adds two entries, because both P and R show that field.
TEST_F(AliasTest, WriteThroughTheAliasWrapsEveryFieldOfTheSameTarget)
{
    MakeAlias();
    auto* aw = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AW", 1));
    Set(aw, 2, 0, 1);  // the target exists
    zpError err(0);
    // The list is built here with Q as its only value, so the two entries found later can only
    // come from the write below.
    aw->LockValues(err);
    EXPECT_EQ(aw->GetValueCount(), 1);  // Q only
    Set(aw, 1, 0, 9);                   // P, and R shows W.A too
    ASSERT_NE(aw->GetValueList(), nullptr);
    EXPECT_EQ(aw->GetValueList()->GetCount(), 3);
    EXPECT_NE(aw->GetValueList()->Find(1, 0), nullptr);
    EXPECT_NE(aw->GetValueList()->Find(3, 0), nullptr);
    // P is field 1, Q field 2 and R field 3. The new entries go on either side of Q, so they are
    // put in at their sorted place and not added at the end.
    EXPECT_EQ(aw->GetValueList()->GetEntry(0)->GetFieldNumber(), 1);
    EXPECT_EQ(aw->GetValueList()->GetEntry(2)->GetFieldNumber(), 3);
    aw->UnlockValues();
}

// While an alias form is locked, the forms it stands for are locked too, and a change of target
// must keep that true on both sides.
TEST_F(AliasTest, ReplacingATargetWhileLockedMovesTheLock)
{
    MakeAlias();
    auto* aw = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AW", 1));
    Set(aw, 1, 0, 1);
    auto* w1 = zccValueForm::DynamicCast(Find(mSet, "W", 1));
    auto* w2 = zccValueForm::DynamicCast(Make(mSet, "W", 2));
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(w2, nullptr);
    zpError err(0);
    aw->LockValues(err);
    ASSERT_TRUE(w1->IsLocked());
    // W[2] takes the place that W[1] held. The lock on W[1] has to be given back now: once
    // replaced, W[1] is no longer reached by the alias form's UnlockValues and would stay locked.
    aw->AttachTarget(err, w2, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(w1->IsLocked());
    EXPECT_TRUE(w2->IsLocked());
    aw->UnlockValues();
    EXPECT_FALSE(w2->IsLocked());
}

// The alias form holds no values, so each test is answered from the target. Before the first write
// there is no data; after it there is entered data with no marked value, and both answers hold at
// once.
TEST_F(AliasTest, ValueTestsAndClearing)
{
    MakeAlias();
    auto* aw = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AW", 1));
    zpError err(0);
    EXPECT_FALSE(aw->HasData(err, true));
    Set(aw, 1, 0, 4);
    EXPECT_TRUE(aw->HasData(err, true));
    EXPECT_TRUE(aw->HasEnteredData(err));
    EXPECT_TRUE(aw->HasNoMarkedValues(err));
    aw->ClearAllValues(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    // Clearing through the alias removes the value from W[1] itself, so both sides read as empty.
    EXPECT_EQ(Get(Find(mSet, "W", 1), 1, 0), -1);
    EXPECT_FALSE(aw->HasData(err, true));
}

// Deleting one alias form empties the fields it stood for, but W[1] itself stays and can be
// written again.
TEST_F(AliasTest, DeletingAnAliasFormClearsItsTargetsValues)
{
    MakeAlias();
    zccForm* aw = Make(mSet->GetAlias(), "AW", 1);
    Set(aw, 1, 0, 4);
    // w1 is fetched before the deletion, and aw is not touched after it.
    zccForm* w1 = Find(mSet, "W", 1);
    zpError err(0);
    aw->Delete(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Get(w1, 1, 0), -1);
    // The target forgot the alias: setting again makes a new one.
    Set(w1, 1, 0, 5);
    EXPECT_NE(Find(mSet->GetAlias(), "AW", 1), nullptr);
}

// Deletion the other way round: the alias form outlives its target and must drop its reference to
// it, or the next read would go through a form that is gone.
TEST_F(AliasTest, DeletingATargetLeavesTheAliasWithoutIt)
{
    MakeAlias();
    zccForm* aw = Make(mSet->GetAlias(), "AW", 1);
    Set(aw, 1, 0, 4);
    zccForm* w1 = Find(mSet, "W", 1);
    ASSERT_NE(w1, nullptr);
    zpError err(0);
    w1->Delete(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(aw->IsSameForm(w1));
    EXPECT_EQ(Get(aw, 1, 0), -1);
    // With its reference dropped, the alias form is back where it was before its first write, so
    // this one makes a new W[1] holding 5.
    Set(aw, 1, 0, 5);  // made again
    EXPECT_EQ(Get(Find(mSet, "W", 1), 1, 0), 5);
}

// Unlike the deletion of a single alias form, which clears the target's values, removing the whole
// form-set alias leaves them: W[1] still reads 4.
TEST_F(AliasTest, DeletingTheFormSetAliasLeavesTheTargetValues)
{
    zccFormSetAlias* alias = MakeAlias();
    zccForm* aw = Make(alias, "AW", 1);
    Set(aw, 1, 0, 4);
    delete alias;
    // The target set refers to its alias in two places, and both must be cleared, or later writes
    // to the target would follow a dangling pointer.
    EXPECT_EQ(mSet->GetAlias(), nullptr);
    EXPECT_EQ(mSet->GetAliasCache(), nullptr);
    zccForm* w1 = Find(mSet, "W", 1);
    EXPECT_EQ(Get(w1, 1, 0), 4);
    Set(w1, 1, 0, 6);  // no alias any more: nothing to reach
    EXPECT_EQ(Get(w1, 1, 0), 6);
}

TEST_F(AliasTest, Registrations)
{
    MakeAlias();
    auto* w1 = zccValueForm::DynamicCast(Make(mSet, "W", 1));
    auto* s = zccValueForm::DynamicCast(Find(mSet, "S", 0));
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(w1->HasAliasedForms());
    auto* as = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AS", 0));
    ASSERT_NE(as, nullptr);
    // An alias form of another form is not one of W's.
    zpError err(0);
    // RemoveAliasForm looks for the place that belongs to this kind of alias form. W[1] has none
    // for AS, which stands for another form, so the answer is 517.
    w1->RemoveAliasForm(err, as);
    EXPECT_EQ(err.GetCode(), 517);
    auto* aw7 = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AW", 7));
    err = 0;
    w1->RemoveAliasForm(err, aw7);  // W[1]'s single AW slot is cleared, whoever it held
    EXPECT_EQ(err.GetCode(), 0) << Text(err);

    zccAliasReference single;
    err = 0;
    // The first Set decides what the reference is. Index 0 makes it hold one alias form, an index
    // from 1 up makes it a list, and a later Set of the other kind is refused with 6.
    single.Set(err, aw7, 0);
    single.Set(err, aw7, 2);
    EXPECT_EQ(err.GetCode(), 6);
    zccAliasReference list;
    err = 0;
    // Setting index 3 in an empty reference makes a list of three, with places 1 and 2 empty.
    // Indexes count from 1, and asking past the end gives null and no entry.
    list.Set(err, aw7, 3);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(list.GetMode(), 1u);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(3), aw7);
    EXPECT_EQ(list.GetAt(4), nullptr);
    list.Set(err, aw7, 0);
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(AliasTest, AliasTableDeletesTargetFormsOfItsRows)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    for (uint16_t row = 1; row <= 4; ++row)
        Set(at, 2, row, row);
    zpError err(0);
    zccTable* table = at->GetTableOfArray(err, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    auto* aliasTable = dynamic_cast<zccAliasTable*>(table);
    ASSERT_NE(aliasTable, nullptr);
    EXPECT_EQ(aliasTable->GetLastUsedRow(false), 4);
    EXPECT_EQ(aliasTable->CountUsedRecords(false), 4);
    // Rows 1 to 4 are in use, so the first free one is the row after the last used.
    EXPECT_EQ(aliasTable->GetFirstFreeRow(false), 5);
    EXPECT_TRUE(aliasTable->IsBound());
    EXPECT_FALSE(aliasTable->IsMapped());
    EXPECT_TRUE(aliasTable->IsRecordUsed(err, 2));
    EXPECT_FALSE(aliasTable->IsRecordUsed(err, 5));
    // Row 5 is free but may be asked about; row 6 is out of range. The answer is ignored here
    // because the refusal arrives through err.
    aliasTable->IsRecordUsed(err, 6);
    EXPECT_EQ(err.GetCode(), 6);

    err = 0;
    // The two numbers are the first and the last row, not a row and a count: 2 to 3 takes two of
    // the four forms. The form with value 4 then becomes W[2].
    aliasTable->DeleteRecords(err, 2, 3);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    // The rows now stand for different forms than when the table was bound, so the old binding is
    // dropped and the next query makes a new one.
    EXPECT_FALSE(aliasTable->IsBound());
    // Rows 2 and 3 went with their forms; the copies above closed the gap.
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W")).size(), 2u);
    EXPECT_EQ(Get(Find(mSet, "W", 1), 1, 0), 1);
    EXPECT_EQ(Get(Find(mSet, "W", 2), 1, 0), 4);
    EXPECT_EQ(Get(at, 2, 2), 4);
    EXPECT_EQ(aliasTable->GetLastUsedRow(false), 2);  // binds again
    EXPECT_TRUE(aliasTable->IsBound());

    // Operations that an alias table does not offer. The lambdas capture nothing, so they convert
    // to plain function pointers and one loop can check them all.
    const struct {
        void (*call)(zccAliasTable&, zpError&);
    } refused[] = {
        {[](zccAliasTable& t, zpError& e) { t.InsertRecords(e, 1, 1, nullptr); }},
        {[](zccAliasTable& t, zpError& e) { t.CheckInsert(e, 1, 1); }},
        {[](zccAliasTable& t, zpError& e) { t.SwapRecords(e, 1, 2); }},
        {[](zccAliasTable& t, zpError& e) { t.ClearOverrideFlags(e); }},
        {[](zccAliasTable& t, zpError& e) { t.CreateRecord(e, 1, 1, nullptr); }},
        {[](zccAliasTable& t, zpError& e) { t.GetRecord(e, 1); }},
    };
    for (const auto& r : refused) {
        err = 0;
        r.call(*aliasTable, err);
        EXPECT_EQ(err.GetCode(), 554);
    }
}

// A row tests true when its target value has state bit 1, whose value is 2. Row 1 has a value and
// still tests false, so a value alone is not enough.
TEST_F(AliasTest, TableRowTestReadsTheTargetStateBit1)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    auto* alias = static_cast<zccFormAlias*>(at);
    Set(at, 2, 1, 10);
    zpError err(0);
    // State 3 sets bits 0 and 1 together (1 + 2), which makes row 2 the one that passes.
    at->SetValue(err, 2, 2, Number(20), 3, nullptr, 0, 65535, 255);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(alias->TestTableRow(err, 1, 1));
    EXPECT_TRUE(alias->TestTableRow(err, 1, 2));
    // Nothing was written to row 3. That gives false and no error, so callers can test rows
    // freely.
    EXPECT_FALSE(alias->TestTableRow(err, 1, 3));
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
}

// ---------------------------------------------------------------- objects and stores through aliases

// How often the list holds the object.
int Count(zpMoveableArrayList& list, const zpBase* object)
{
    // The whole list is walked without stopping at the first match, so an object entered twice
    // gives 2 and fails a check for 1.
    int n = 0;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        n += list.GetAt(i) == object ? 1 : 0;
    return n;
}

// An alias refuses to be written, so a store limited to it has to go to the target instead.
// Reading the stream back must give one form set named T, not TA.
TEST_F(AliasTest, AStoreLimitedToTheAliasStoresItsTarget)
{
    zccFormSetAlias* alias = MakeAlias();
    Set(Make(alias, "AW", 1), 1, 0, 3);
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mEntity->Store(err, out, alias, 1, 0, nullptr, nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The buffered output is flushed before the input stream is made from it.
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    ASSERT_NE(in, nullptr);
    zccFormSetInfoList stored;
    mEntity->ReadFormSetInfoListFromStream(err, *in, stored);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_STREQ(stored.GetAt(0)->GetName().GetText(), "T");
}

// The target goes with its alias first and its objects after: the object must
// never have held the alias.
TEST_F(AliasTest, AFormSetObjectGivenTheAliasLivesWithTheTarget)
{
    zccFormSetAlias* alias = MakeAlias();
    zpError err(0);
    // The alias is replaced by its target during construction, so the object reports mSet as its
    // form set and is in its list from the start.
    auto* object = new zccPersistentBase(err, static_cast<zccFormSetBase*>(alias));
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(object->GetFormSet(), mSet);
    EXPECT_EQ(object->GetEntity(), mEntity.get());
    EXPECT_TRUE(object->IsFormSetAttachment());
    EXPECT_EQ(Count(mSet->GetPersistentObjectList(), object), 1);
    // Moved to the alias, it stays where it is, once.
    auto* moved = new zccPersistentBase(err, static_cast<zccFormSetBase*>(mSet));
    // The object is already in mSet's list, and the alias leads to that same list. A count of 1
    // shows that it was not entered a second time.
    EXPECT_TRUE(moved->Reattach(err, nullptr, alias, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(moved->GetFormSet(), mSet);
    EXPECT_EQ(Count(mSet->GetPersistentObjectList(), moved), 1);
    // Neither object is deleted by the test, because they go with the set. mSet is a fixture
    // member and is set to null so that it does not dangle.
    delete mSet;
    mSet = nullptr;
}

TEST_F(AliasTest, FieldAndRecordObjectsOnAnAliasFormGoToTheTarget)
{
    MakeAlias();
    zccForm* aw = Make(mSet->GetAlias(), "AW", 2);
    ASSERT_EQ(Find(mSet, "W", 2), nullptr);
    zpError err(0);
    // Q stands for W.B: the target is made for the object.
    auto* field = new zccPersistentBase(err, aw, 2, 0, zccPersistentBase::kKindField);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* w2 = Find(mSet, "W", 2);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(field->GetForm(), w2);
    EXPECT_EQ(field->GetFormSet(), mSet);
    EXPECT_EQ(field->GetFieldNumber(), 2);
    EXPECT_EQ(field->GetFieldIndex(), 0);
    EXPECT_EQ(Count(w2->GetFieldAttachmentList(), field), 1);
    // The alias form keeps no attachment of its own; a second entry here would give the object two
    // holders.
    EXPECT_EQ(aw->GetFieldAttachmentList().GetCount(), 0);

    // A record's numbers go through the same mapping.
    auto* record = new zccPersistentBase(err, aw, 3, 0, zccPersistentBase::kKindRecord);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(record->GetForm(), w2);
    EXPECT_EQ(record->GetTableNumber(), 1);  // R stands for W.A
    EXPECT_EQ(Count(w2->GetRecordAttachmentList(), record), 1);

    // Moved onto the alias form's R, it lands on the target's A.
    EXPECT_TRUE(field->Reattach(err, nullptr, nullptr, aw, 3, 0, 0, 0));
    EXPECT_EQ(field->GetForm(), w2);
    EXPECT_EQ(field->GetFieldNumber(), 1);
    EXPECT_EQ(Count(w2->GetFieldAttachmentList(), field), 1);

    // A field without an alias has nowhere to go.
    auto* lost = new zccPersistentBase(err, aw, 4, 0, zccPersistentBase::kKindField);
    EXPECT_EQ(err.GetCode(), 556);
    EXPECT_EQ(lost->GetForm(), nullptr);
    // No form took this object, so the test still owns it and has to delete it.
    delete lost;
    // The target's objects go with it.
    err = 0;
    w2->Delete(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
}


// TA with AE besides: a multi-copy alias form, one per element of W's field A.
class PerElementAliasTest : public AliasTest {
protected:
    std::string AliasTemplate() const override
    {
        std::string text = kAlias;
        // The new home goes in before the last closing tag, so it becomes the last one in the
        // template. If the tag were missing, rfind would give npos and insert would throw.
        text.insert(text.rfind("</template>"),
                    R"(  <home group="5"><form id="18000" form="AE" set="TA" number="4" setNumber="1" copyType="2" maxCopies="9"/>
    <fields id="1900"><field id="E" kind="10"/></fields>
    <aliasMap id="1500"><form id="W" flags="4"/><field form="0" field="1" flags="1"/></aliasMap></home>
)");
        return text;
    }
};

TEST_F(PerElementAliasTest, ANewFormRegistersTheAliasFormsItsAddressNames)
{
    MakeAlias();
    // Both AE copies are made before W[1], so registering them is left to the creation of W[1].
    auto* ae2 = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AE", 2));
    auto* ae3 = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AE", 3));
    ASSERT_NE(ae2, nullptr);
    ASSERT_NE(ae3, nullptr);
    // AE stands alone in TA, so its address under W[1] is empty: every AE is one
    // of W[1]'s, each at its own copy number.
    auto* w1 = zccValueForm::DynamicCast(Make(mSet, "W", 1));
    ASSERT_NE(w1, nullptr);
    zpError err(0);
    for (zccFormAlias* ae : {ae2, ae3}) {
        err = 0;
        // Removal serves as the probe: it succeeds only if the alias form was registered, and the
        // second call gives 517 because the first emptied the place.
        w1->RemoveAliasForm(err, ae);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        err = 0;
        w1->RemoveAliasForm(err, ae);  // its place is empty now
        EXPECT_EQ(err.GetCode(), 517);
    }
    // A rebuild finds them again.
    err = 0;
    // The loop removed both registrations, so the successful removal after this call shows that
    // the refresh entered AE[3] again.
    w1->RefreshAliases(err, true, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    w1->RemoveAliasForm(err, ae3);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
}

// T with U besides: a value form no alias form stands for.
class UnaliasedFormTest : public AliasTest {
protected:
    std::string TargetTemplate() const override
    {
        std::string text = kTarget;
        // Only the target template gains U. The alias template stays as it is and has no map that
        // names U.
        text.insert(text.rfind("</template>"),
                    R"(  <home group="4"><form id="18000" form="U" set="T" number="3" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="X" kind="10"/></fields></home>
)");
        return text;
    }
};

TEST_F(UnaliasedFormTest, AnAliasFormOfAFormWithoutAMapIsNotOneOfItsAliases)
{
    MakeAlias();
    auto* u = zccValueForm::DynamicCast(Make(mSet, "U", 0));
    auto* as = static_cast<zccFormAlias*>(Make(mSet->GetAlias(), "AS", 0));
    ASSERT_NE(u, nullptr);
    ASSERT_NE(as, nullptr);
    EXPECT_FALSE(u->HasAliasedForms());
    zpError err(0);
    // Adding is refused with the same 517 as removing an alias form that has no place here.
    u->AddAliasForm(err, as);
    EXPECT_EQ(err.GetCode(), 517) << Text(err);
}

TEST_F(AliasTest, RefreshingAliasesRebuildsTheCopyPathFirst)
{
    MakeAlias();
    auto* w1 = zccValueForm::DynamicCast(Make(mSet, "W", 1));
    ASSERT_NE(w1, nullptr);
    ASSERT_EQ(w1->GetCopyPath().GetCount(), 1);
    // A number stored without the path (as an ancestor's renumbering leaves its children).
    w1->zccFormBase::SetCopyNumber(5);
    // The qualified call above bypasses any override in the derived class, so the number is now 5
    // while the path still says 1.
    EXPECT_EQ(w1->GetCopyPath().GetAt(0), 1);
    zpError err(0);
    // The alias forms of a copy are found through its path, so the path has to be brought up to
    // date from the stored number first: 1 becomes 5.
    w1->RefreshAliases(err, false, false);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(w1->GetCopyPath().GetCount(), 1);
    EXPECT_EQ(w1->GetCopyPath().GetAt(0), 5);
    w1->zccFormBase::SetCopyNumber(1);
    w1->RefreshAliases(err, false, false);
    EXPECT_EQ(w1->GetCopyPath().GetAt(0), 1);
}

}  // namespace
}  // namespace aliastest
