// Events: what each level's context carries, the extra members, and the deferred-change records.
#include "Src/High/CC/CoreCopy/ccEvent.h"

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

// Builds event objects directly and reads back their type code, context and extra members, without
// sending them to a listener. An event is given the lowest object it concerns, and its context
// works out the levels above from that object and leaves the levels below null. Pseudo value
// changes are plain records that carry a sequence number; a list sorts them with one of two
// comparison functions.
TEST(EventTest, ContextOfEachLevel)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity entity(err, &list, nullptr);
    TestFormSet* fs = new TestFormSet(err, &entity, "AB");

    // Only the entity is passed in, so the list in the context has to come from the entity, which
    // was built with &list.
    zccEntityStoreStartEvent e(nullptr, &entity);
    EXPECT_EQ(e.GetType(), 28);
    EXPECT_EQ(e.GetContext().GetEntityList(), &list);
    EXPECT_EQ(e.GetContext().GetEntity(), &entity);
    EXPECT_EQ(e.GetContext().GetFormSet(), nullptr);
    EXPECT_EQ(e.GetContext().GetForm(), nullptr);
    // One sum covers all three numbers: as none of them is negative, it is 0 only if each of them
    // is 0.
    EXPECT_EQ(e.GetContext().GetTableNumber() + e.GetContext().GetFieldNumber() + e.GetContext().GetRowNumber(), 0);

    // One level further down: the entity is now reached through the form set, while the form stays
    // null.
    zccFormSetUpdateEndEvent s(nullptr, fs);
    EXPECT_EQ(s.GetType(), 35);
    EXPECT_EQ(s.GetContext().GetEntity(), &entity);
    EXPECT_EQ(s.GetContext().GetFormSet(), fs);
    EXPECT_EQ(s.GetContext().GetForm(), nullptr);

    // Without a form there is no form set to take the rest from.
    zccFormValueOverrideOffEvent v(nullptr, nullptr, 2, 7, 4);
    // Table 2, field 7 and row 4 come straight from the constructor arguments, so they survive the
    // null form.
    EXPECT_EQ(v.GetContext().GetEntityList(), nullptr);
    EXPECT_EQ(v.GetContext().GetFormSet(), nullptr);
    EXPECT_EQ(v.GetContext().GetTableNumber(), 2);
    EXPECT_EQ(v.GetContext().GetFieldNumber(), 7);
    EXPECT_EQ(v.GetContext().GetRowNumber(), 4);

    zccEntityLoadEndEvent none(nullptr, &entity, nullptr);
    EXPECT_EQ(none.GetFirstFormSet(), nullptr);
}

// Typed null pointers stand in for every target, entity, form set and form, so each constructor
// must also cope with null. The codes run from 11 to 35 without a gap.
TEST(EventTest, TypeCodes)
{
    zccEventTargetBase* s = nullptr;
    zccEntity* en = nullptr;
    zccFormSetBase* fs = nullptr;
    zccForm* f = nullptr;
    struct Case {
        uint16_t got, want;
    } cases[] = {
        {zccNewEntityEvent(s, en).GetType(), 11},        {zccDeleteEntityEvent(s, en).GetType(), 12},
        {zccNewFormSetEvent(s, fs).GetType(), 13},       {zccDeleteFormSetEvent(s, fs).GetType(), 14},
        {zccNewFormEvent(s, f).GetType(), 15},       {zccDeleteFormEvent(s, f).GetType(), 16},
        {zccFormCopyNumChangeEvent(s, f).GetType(), 17}, {zccFormTitleChangeEvent(s, f).GetType(), 18},
        {zccNewRecordEvent(s, f, 1, 2).GetType(), 19}, {zccDeleteRecordEvent(s, f, 1, 2).GetType(), 20},
        {zccRecordTitleChangeEvent(s, f, 1, 2).GetType(), 21},
        {zccMoveRecordBeginEvent(s, f, 1, 3, 5, 5).GetType(), 22},
        {zccMoveRecordEndEvent(s, f, 1).GetType(), 23},
        {zccFormValueChangeEvent(s, f, 0, 1, 0, nullptr, 0).GetType(), 24},
        {zccFormValueOverrideOffEvent(s, f, 0, 1, 0).GetType(), 25},
        {zccEntityLoadStartEvent(s, en).GetType(), 26}, {zccEntityLoadEndEvent(s, en, fs).GetType(), 27},
        {zccEntityStoreStartEvent(s, en).GetType(), 28}, {zccEntityStoreEndEvent(s, en).GetType(), 29},
        {zccFormSetLoadEvent(s, fs).GetType(), 30},      {zccFormSetStoreEvent(s, fs).GetType(), 31},
        {zccFormLoadEvent(s, f).GetType(), 32},      {zccFormStoreEvent(s, f).GetType(), 33},
        {zccFormSetUpdateBeginEvent(s, fs).GetType(), 34}, {zccFormSetUpdateEndEvent(s, fs).GetType(), 35},
    };
    // A failure shows only the two numbers, and the wanted code leads back to its entry in the
    // table.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(EventTest, MoveRecordBeginCarriesItsRows)
{
    // Rows 5..9 moved to row 3.
    zccMoveRecordBeginEvent e(nullptr, nullptr, 4, 3, 5, 5);
    // The context takes just the table. Its row stays 0 because this event keeps its rows in
    // members of its own.
    EXPECT_EQ(e.GetContext().GetTableNumber(), 4);
    EXPECT_EQ(e.GetContext().GetRowNumber(), 0);
    EXPECT_EQ(e.GetToRow(), 3);
    EXPECT_EQ(e.GetFromRow(), 5);
    EXPECT_EQ(e.GetRowCount(), 5);
}

TEST(EventTest, PseudoChangeFlagsPackTheBooleans)
{
    // The seven booleans alternate, starting with true, so neighbours that change places are
    // noticed. The four numbers before them all differ for the same reason: the second reads back
    // as the old state flags, the third as the new value flags.
    zccPseudoValueChangeEvent p(7, nullptr, 3, 2, 1, 0x11, 0x2222, 0x33, 0x4444, true, false, true, false, true,
                                false, true);
    // Four of the seven booleans are true, so exactly four bits are set: 0x0225.
    EXPECT_EQ(p.GetFlags(), 0x0001 | 0x0004 | 0x0020 | 0x0200);
    EXPECT_TRUE(p.HadValue());
    EXPECT_FALSE(p.HasValue());
    EXPECT_TRUE(p.IsValueUnchanged());
    EXPECT_FALSE(p.IsFormTitleField());
    EXPECT_TRUE(p.IsRecordTitleField());
    EXPECT_FALSE(p.RecordExisted());
    EXPECT_TRUE(p.RecordExists());
    EXPECT_EQ(p.GetOldStateFlags(), 0x2222);
    EXPECT_EQ(p.GetNewValueFlags(), 0x33);
}

TEST(EventTest, PseudoChangeOrderings)
{
    auto make = [](uint32_t seq, uint16_t field, uint16_t row, uint16_t table) {
        return new zccPseudoValueChangeEvent(seq, nullptr, field, row, table, 0, 0, 0, 0, false, false, false,
                                             false, false, false, false);
    };
    zpTArrayList<zccPseudoValueChangeEvent> list(true, 0, 1,
                                                 &zccPseudoValueChangeEvent::CompareByFieldAndSequence);
    list.Append(make(0, 9, 1, 1));
    list.Append(make(1, 2, 1, 1));
    list.Append(make(2, 9, 1, 1));
    list.Append(make(3, 1, 0, 2));
    list.Append(make(4, 1, 5, 0));
    list.Sort();
    std::vector<uint32_t> order;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetAt(i)->GetSequence());
    // The table decides first: sequence 4 is in table 0 and 3 in table 2, although both have field
    // 1. Within table 1 field 2 comes before field 9, and the two entries for field 9 keep
    // sequence order, 0 before 2.
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 0, 2, 3}));
    list.SetCompareFunction(&zccPseudoValueChangeEvent::CompareByRowAndSequence);
    list.Sort();
    order.clear();
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetAt(i)->GetSequence());
    // The table still leads, so sequence 4 stays first despite its row 5. The three entries of
    // table 1 share row 1, so their sequence decides, and field 2 no longer moves ahead.
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 0, 1, 2, 3}));
    list.DeleteAll();
}
