// The alias value walk and its match step, alias values, and the binding of alias tables.
#include "Tests/Src/High/CC/CoreCopy/aliasFixture.h"

#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"

namespace aliastest {
namespace {

// Runs the alias layer against its target form set from both sides: target values are looked up
// through alias entries, and tables of alias forms are bound to rows of the target. Each test that
// needs the alias calls MakeAlias first, because mSet->GetAlias() and the alias map cache are used
// after it. A test then writes on one side with Set and looks for the effect on the other with
// Find, which gives null for a form that does not exist. Error code 6 is what a refused mapping or
// an out-of-range row is expected to give.
class AliasWalk : public AliasTest {
protected:
    zctAliasedFieldMap* MapOf(const char* id)
    {
        // EXPECT is used because the ASSERT macros need a function that returns void. A failed
        // look-up therefore still returns, and callers check the pointer themselves.
        zpError err(0);
        zctAliasedFieldMap* map = mSet->GetAliasCache()->FindAliasedFieldMap(err, zctFormID(id));
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return map;
    }
};

TEST_F(AliasWalk, MatchStep)
{
    MakeAlias();
    zccForm* w4 = Make(mSet, "W", 4);
    ASSERT_NE(w4, nullptr);
    zctAliasedFieldMap* map = MapOf("W");
    ASSERT_NE(map, nullptr);
    // Load is paired with the Unload at the end. The checks in between are EXPECTs, which do not
    // leave the test early, so a failed case cannot skip the Unload.
    ASSERT_TRUE(map->Load().IsOK());
    // Field A of W is shown by AW.P and AW.R (in force) and by AT.TA (in force, copy-limited to 5 rows);
    // field C by AW.O (not in force).
    const struct {
        const char* alias;
        // With 1 the match is limited to entries in force; with 0 all entries count. Field 3 shows
        // the difference: no match with 1, alias field 5 with 0.
        uint16_t inForce;
        // Compared with row when row is not 0 and the entry has no copy limit. For AW with 2
        // wanted, row 2 matches and row 3 does not.
        uint16_t wanted;
        uint16_t field;
        uint16_t row;
        bool match;
        uint16_t outField;
        uint16_t outElement;
    } cases[] = {
        {"AW", 1, 2, 1, 0, true, 3, 0},   // row 0 always applies; the last entry wins
        {"AW", 1, 2, 1, 2, true, 3, 2},   // not copy-limited: the wanted row
        {"AW", 1, 2, 1, 3, false, 0, 0},
        {"AT", 1, 0, 1, 0, true, 2, 4},   // one level higher: the target's copy number
        {"AT", 1, 0, 1, 5, true, 2, 4},   // within the 5 rows
        {"AT", 1, 0, 1, 6, false, 0, 0},  // beyond them
        {"AS", 1, 0, 1, 0, false, 0, 0},  // no entry names that form
        {"AW", 1, 2, 3, 0, false, 0, 0},  // not in force
        {"AW", 0, 2, 3, 0, true, 5, 0},   // all entries
        {"AW", 1, 2, 2, 0, true, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " field " + std::to_string(c.field) + " row " + std::to_string(c.row));
        // Reset for every case, so a result left by an earlier match cannot satisfy the checks of
        // a later one.
        uint16_t field = 0, element = 0;
        EXPECT_EQ(zccAliasValueIterator::Match(*map, c.inForce, zctFormID(c.alias), c.wanted, *w4, c.field, c.row,
                                               field, element),
                  c.match);
        // The two outputs are checked for a match alone; the test fixes nothing about them after a
        // failed one.
        if (c.match) {
            EXPECT_EQ(field, c.outField);
            EXPECT_EQ(element, c.outElement);
        }
    }
    map->Unload();
}

TEST_F(AliasWalk, WalkVisitsEveryTargetAndUnlocksIt)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    // Row 2 is written before row 1, yet the walk is expected to give 1 and then 2. The order thus
    // cannot come from the order of writing.
    Set(at, 2, 2, 20);
    Set(at, 2, 1, 10);
    auto* alias = static_cast<zccFormAlias*>(at);
    std::vector<std::pair<uint16_t, uint32_t>> seen;
    {
        zpError err(0);
        // The walk lives in its own block so that it is destroyed before the lock checks further
        // down. Those checks hold whether the last Next or the destructor releases the last
        // target.
        zccAliasValueIterator walk(err, alias, 1);
        while (zccFormValue* v = walk.Next(err)) {
            // The target of the current step stays locked while its value is in use, so v is read
            // here and its data copied into seen, not the pointer.
            EXPECT_TRUE(walk.GetTarget()->IsLocked());
            EXPECT_EQ(walk.GetAliasField(), 2);
            seen.emplace_back(walk.GetAliasElement(), v->GetData());
        }
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(uint16_t(1), uint32_t(10)));
    EXPECT_EQ(seen[1], std::make_pair(uint16_t(2), uint32_t(20)));
    // Both writes to AT created a target form behind it: row 1 lives in W copy 1 and row 2 in W
    // copy 2.
    EXPECT_FALSE(Find(mSet, "W", 1)->IsLocked());
    EXPECT_FALSE(Find(mSet, "W", 2)->IsLocked());
}

TEST_F(AliasWalk, WalkNeedsAFieldAliasMap)
{
    MakeAlias();
    zpError made(0);
    // Built directly on the alias set, without going through Make, so it has no field alias map to
    // walk.
    zccFormAlias bare(made, mSet->GetAlias());
    zpError err(0);
    zccAliasValueIterator walk(err, &bare, 1);
    EXPECT_EQ(err.GetCode(), 6);
    // Cleared so that the null from Next cannot be put down to an error still standing in err. A
    // walk whose construction failed can still be called and simply ends.
    err = 0;
    EXPECT_EQ(walk.Next(err), nullptr);
}

TEST_F(AliasWalk, PropagationStopsAtTheCopyLimit)
{
    MakeAlias();
    zccForm* w6 = Make(mSet, "W", 6);
    Set(w6, 1, 0, 3);
    // The entries of W.A come in aliased-form order, AT before AW. AT shows five
    // rows only: copy 6 ends the walk there, and AW is not looked at either.
    EXPECT_EQ(Find(mSet->GetAlias(), "AT", 0), nullptr);
    EXPECT_EQ(Find(mSet->GetAlias(), "AW", 6), nullptr);
    // Copy 5 is not made by name: the test relies on Make for copy 6 having brought the lower
    // copies along. It lies inside the five rows of AT, so the walk passes AT and goes on to AW.
    Set(Find(mSet, "W", 5), 1, 0, 2);
    EXPECT_NE(Find(mSet->GetAlias(), "AT", 0), nullptr);
    EXPECT_NE(Find(mSet->GetAlias(), "AW", 5), nullptr);
}

TEST_F(AliasWalk, AliasValueCopiesTheTargetUnderTheAliasPlace)
{
    MakeAlias();
    zccForm* w1 = Make(mSet, "W", 1);
    Set(w1, 2, 0, 77);
    zpError err(0);
    // The values stay locked until both alias values are gone, because target points into them all
    // that time.
    w1->LockValues(err);
    zccFormValue* target = w1->GetValue(err, 2, 0, false);
    ASSERT_NE(target, nullptr);
    zctForm* aliasTemplate = mSet->GetAlias()->GetFormSetTemplate()->FindForm(zctFormID("AW"));
    {
        // The place comes from the arguments (field 4, element 3), while data and state flags come
        // from the target, which sits at field 2, element 0.
        zccFormValueAlias value(err, target, 4, 3, aliasTemplate);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(value.GetFieldNumber(), 4);
        EXPECT_EQ(value.GetElementIndex(), 3);
        EXPECT_EQ(value.GetData(), 77u);
        EXPECT_EQ(value.GetStateFlags(), target->GetStateFlags());
        EXPECT_NE(value.GetFlags() & 32, 0);
    }
    // The same class is also created and deleted on the heap, still under the lock of the target.
    auto* heap = new zccFormValueAlias(err, target, 2, 0, aliasTemplate);
    ASSERT_NE(heap, nullptr);
    delete heap;
    w1->UnlockValues();
}

TEST_F(AliasWalk, TableBindsThroughItsFirstAliasedField)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    auto* alias = static_cast<zccFormAlias*>(at);
    zpError err(0);
    // The outputs start with values that differ from the expected ones (9 against 0, a form
    // against null, 0 against 5), so a call that leaves them untouched fails the checks.
    uint16_t targetTable = 9, rowLimit = 0;
    zccForm* targetForm = at;
    zctFormID formID;
    alias->MapTableToTarget(err, 1, targetTable, targetForm, formID, rowLimit);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(targetTable, 0);  // rows are forms
    EXPECT_EQ(targetForm, nullptr);
    EXPECT_EQ(formID, zctFormID("W"));
    EXPECT_EQ(rowLimit, 5);
    // The form-alias record of AW has no table at all.
    alias->MapTableToTarget(err, 2, targetTable, targetForm, formID, rowLimit);
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(AliasWalk, AttachingATargetMakesTablesBindAgain)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    zpError err(0);
    auto* table = dynamic_cast<zccAliasTable*>(at->GetTableOfArray(err, 1));
    ASSERT_NE(table, nullptr);
    // Asking for the last row binds the table as a side effect. AT has no target yet, so the
    // answer is 0.
    EXPECT_EQ(table->GetLastUsedRow(false), 0);
    EXPECT_TRUE(table->IsBound());
    Set(Make(mSet, "W", 1), 1, 0, 1);  // a new target registers with AT
    EXPECT_FALSE(table->IsBound());
    // The attached target dropped the binding; this call binds again and sees the new row. A table
    // that had kept its old binding would still answer 0.
    EXPECT_EQ(table->GetLastUsedRow(false), 1);
}

TEST_F(AliasWalk, AFailedBindingLeavesABoundTableUnbound)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    zpError err(0);
    auto* table = dynamic_cast<zccAliasTable*>(at->GetTableOfArray(err, 1));
    ASSERT_NE(table, nullptr);
    table->InitializeRecords(err, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_TRUE(table->IsBound());
    // Kept so that the template can be put back after the forced failure.
    zctTable* first = table->GetTemplateTable();
    table->SetTemplateRecord(nullptr);  // no template table: the mapping fails
    table->InitializeRecords(err, false);
    EXPECT_EQ(err.GetCode(), 6);
    // A failed binding must not leave the earlier one standing, or row operations would go on
    // working with a mapping that no longer holds.
    EXPECT_FALSE(table->IsBound());
    // The next row operation binds again.
    table->SetTemplateRecord(first);
    EXPECT_EQ(table->GetLastUsedRow(false), 0);
    EXPECT_TRUE(table->IsBound());
}

TEST_F(AliasWalk, FormKindTableCountsRowFormsAndDeletesARange)
{
    MakeAlias();
    zccForm* at = Make(mSet->GetAlias(), "AT", 0);
    for (uint16_t copy = 1; copy <= 3; ++copy)
        Set(Make(mSet, "W", copy), 1, 0, copy);
    zpError err(0);
    auto* table = dynamic_cast<zccAliasTable*>(at->GetTableOfArray(err, 1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetLastUsedRow(false), 3);
    EXPECT_EQ(table->CountUsedRecords(false), 3);
    // Rows 1 to 3 are taken, so the first free one is 4, still within the limit of 5.
    EXPECT_EQ(table->GetFirstFreeRow(false), 4);
    EXPECT_TRUE(table->IsRecordUsed(err, 2));
    // Row 4 is inside the limit but has no form: that is a plain "no" without an error, unlike row
    // 6 below.
    EXPECT_FALSE(table->IsRecordUsed(err, 4));
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(table->IsRecordUsed(err, 6));  // the row limit is 5
    EXPECT_EQ(err.GetCode(), 6);
    err = zpError(0);
    // Row 1 is in use, but the rows of this table are forms, so there is no record to hand out and
    // the call reports 554.
    EXPECT_EQ(table->GetRecord(err, 1), nullptr);
    EXPECT_EQ(err.GetCode(), 554);
    err = zpError(0);
    // Deleting rows deletes the target forms themselves. It also drops the binding, so the count
    // that follows is taken afresh: 1 instead of 3.
    table->DeleteRecords(err, 2, 3);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(table->IsBound());
    EXPECT_NE(Find(mSet, "W", 1), nullptr);
    EXPECT_EQ(Find(mSet, "W", 2), nullptr);
    EXPECT_EQ(table->CountUsedRecords(false), 1);
    // Row forms beyond the row limit are not counted.
    Set(Make(mSet, "W", 6), 1, 0, 6);
    EXPECT_EQ(Find(mSet, "W", 6) != nullptr, true);
    EXPECT_EQ(table->GetLastUsedRow(false), 5);
    EXPECT_EQ(table->CountUsedRecords(false), 5);
    // All five permitted rows are taken by now, and 0 means that no row is free.
    EXPECT_EQ(table->GetFirstFreeRow(false), 0);
}

TEST_F(AliasWalk, MarkedValueCountThroughTheBaseIsTheTargets)
{
    zccFormSetAlias* alias = MakeAlias();
    mSet->SetMarkedValueCount(7);
    // Read through the base class on purpose: the count set on the target must be reached from
    // there too, not just through the alias type.
    const zccFormSetBase* base = alias;
    EXPECT_EQ(base->GetMarkedValueCount(), 7u);
}

TEST_F(AliasWalk, StartPositionOfTheAliasMapsToTheTarget)
{
    zccFormSetAlias* alias = MakeAlias();
    zccForm* aw = Make(alias, "AW", 2);
    // Writing AW field 2 creates W copy 2 behind it, which is the form the start position must
    // come back with.
    Set(aw, 2, 0, 1);
    zpError err(0);
    zccForm* form = nullptr;
    uint16_t field = 0, row = 0;
    alias->GetStartPosition(err, form, field, row, aw, 2, 0);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(form, Find(mSet, "W", 2));
    EXPECT_EQ(field, 2);
    // A field without an alias: the target's starting field.
    alias->GetStartPosition(err, form, field, row, aw, 4, 0);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(form, Find(mSet, "S", 0));
    EXPECT_EQ(field, 1);
}

}  // namespace
}  // namespace aliastest
