// Value-form lifecycles: links set and renumbered, copies renumbered when one is
// deleted, row forms collected per copy, form UUIDs, attached objects found,
// deleted and moved, and renumbering by element index pairs.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccIdxPair.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Tests/Src/High/CC/CoreCopy/lifeFixture.h"

using lifetest::kAmount;
using lifetest::kLink;
using lifetest::kRowLink;
using lifetest::kText;
using lifetest::LifeTest;
using lifetest::Note;
using lifetest::Text;

namespace {

// Builds small form trees with the LifeTest helpers, changes them, and checks the numbers, links
// and attached objects that have to follow. LinkTest starts with three copies of C under P,
// AttachedTest hangs Note objects on P, and the row form and UUID tests build their own trees on
// LifeTest. The renumbering tests pass an ElementIndexPairList of old and new indexes. They use
// swaps and chains, because those go wrong when a pair is applied to the result of an earlier one.
constexpr uint32_t kField = zccPersistentBase::kKindField;
constexpr uint32_t kRecord = zccPersistentBase::kKindRecord;

// Three copies of C under P.
class LinkTest : public LifeTest {
protected:
    void SetUp() override
    {
        LifeTest::SetUp();
        p = Top("P");
        ASSERT_NE(p, nullptr);
        // Copies are numbered from 1 and the vector from 0, so c[2] is created as copy 3.
        for (int i = 0; i < 3; ++i)
            c.push_back(Child(p, "C"));
        ASSERT_EQ(Copies("C"), (std::vector<uint16_t>{1, 2, 3}));
    }
    // Starts with a fresh error, so a refused link does not affect the next call. A null form is
    // allowed and clears the link.
    Error_t_t Link(uint16_t field, uint16_t index, zccForm* to)
    {
        zpError err(0);
        p->SetLink(err, field, index, to);
        return err.GetCode();
    }
    zccValueForm* p = nullptr;
    // The position in the vector stays fixed while the copy number may change: once copy 2 is
    // deleted, c[2] is still the same form but has copy number 2.
    std::vector<zccValueForm*> c;
};

TEST_F(LinkTest, SetLinkWritesTheCopyNumberAndReplacesTheOldLink)
{
    // A link has two sides: the field of P holds the copy number, here 3, and the target form
    // holds an entry in its link list. The checks below look at both.
    ASSERT_EQ(Link(kLink, 0, c[2]), 0);
    EXPECT_EQ(Data(p, kLink), 3u);
    zpError err(0);
    EXPECT_EQ(p->GetLinkedForm(err, kLink, 0), c[2]);
    EXPECT_EQ(p->GetLinkCopyNumber(err, kLink, 0), 3);
    EXPECT_NE(c[2]->FindLink(p, kLink, 0), nullptr);

    // Linking the same field again has to take the entry out of c[2] as well as write 1. Otherwise
    // c[2] would still list a link that P no longer has.
    ASSERT_EQ(Link(kLink, 0, c[0]), 0);
    EXPECT_EQ(Data(p, kLink), 1u);
    EXPECT_EQ(c[2]->FindLink(p, kLink, 0), nullptr);
    EXPECT_EQ(c[2]->GetLinkList().GetCount(), 0);
    EXPECT_NE(c[0]->FindLink(p, kLink, 0), nullptr);

    // Clearing empties the field and the target's list. Asking for the linked form afterwards
    // gives null without an error.
    ASSERT_EQ(Link(kLink, 0, nullptr), 0);
    EXPECT_FALSE(Present(p, kLink));
    EXPECT_EQ(c[0]->GetLinkList().GetCount(), 0);
    EXPECT_EQ(p->GetLinkedForm(err, kLink, 0), nullptr);
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(LinkTest, SetLinkOnAFieldThatIsNoLinkFieldIs526)
{
    // The refusal comes without a trace on either side: the text field stays empty and the form
    // gets no link entry.
    EXPECT_EQ(Link(kText, 0, c[0]), 526);
    EXPECT_FALSE(Present(p, kText));
    EXPECT_EQ(c[0]->GetLinkList().GetCount(), 0);
}

TEST_F(LinkTest, DeletingACopyRenumbersTheLaterCopiesAndTheirLinkValues)
{
    // Links copy 3 from kLink and copy 2 from row 1 of kRowLink. Deleting copy 2 turns copy 3 into
    // copy 2, so the value in kLink has to drop from 3 to 2 to keep naming the same form.
    ASSERT_EQ(Link(kLink, 0, c[2]), 0);
    ASSERT_EQ(Link(kRowLink, 1, c[1]), 0);
    ASSERT_EQ(Delete(c[1]).GetCode(), 0);
    EXPECT_EQ(Copies("C"), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(c[2]->GetCopyNumber(), 2);
    EXPECT_EQ(Data(p, kLink), 2u);
    zpError err(0);
    EXPECT_EQ(p->GetLinkedForm(err, kLink, 0), c[2]);
    // The deleted copy's own link went with it and emptied its field.
    EXPECT_FALSE(Present(p, kRowLink, 1));
}

TEST_F(LinkTest, DeletingTheLastCopyRenumbersNothing)
{
    // Copy 3 goes and nothing follows it, so copy 2 keeps its number and the link value stays 2.
    ASSERT_EQ(Link(kLink, 0, c[1]), 0);
    ASSERT_EQ(Delete(c[2]).GetCode(), 0);
    EXPECT_EQ(Copies("C"), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(Data(p, kLink), 2u);
}

TEST_F(LinkTest, RenumberItemizationsMovesLinkedFormsAndItemizations)
{
    ASSERT_EQ(Link(kRowLink, 1, c[0]), 0);
    // The two ITEM forms hang at indexes 1 and 2 of the amount field, ready to be swapped.
    zccValueForm* item1 = Child(p, "ITEM", 0, kAmount, 1);
    zccValueForm* item2 = Child(p, "ITEM", 0, kAmount, 2);
    ASSERT_NE(item1, nullptr);
    ASSERT_NE(item2, nullptr);
    zpError err(0);
    ElementIndexPairList pairs(0, 10);
    pairs.Add(err, 1, 2, true);
    pairs.Add(err, 2, 1, true);
    pairs.Add(err, 4, 3, true);  // nothing there
    p->RenumberItemizations(err, kAmount, pairs);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // Collected first, then moved: the two swap places.
    EXPECT_EQ(item1->GetParentFieldIndex(), 2);
    EXPECT_EQ(item2->GetParentFieldIndex(), 1);
    EXPECT_EQ(p->FindItemization(kAmount, 1, err), item2);

    // On a link field the pair gives the linked form a new copy number. Row 1 links c[0], so the
    // pair 1 to 5 makes it copy 5, even though the other copies are 2 and 3.
    ElementIndexPairList rows(0, 1);
    rows.Add(err, 1, 5, false);
    p->RenumberItemizations(err, kRowLink, rows);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(c[0]->GetCopyNumber(), 5);

    // An empty pair list is accepted and changes nothing.
    ElementIndexPairList none(0, 1);
    p->RenumberItemizations(err, kAmount, none);
    EXPECT_EQ(err.GetCode(), 0);
}

// Row forms of M's table: W copies 1 and 2 each hold an M and two R.
TEST_F(LifeTest, CollectTableLinkedFormsKeepsToTheFormsOwnCopy)
{
    zccValueForm* w1 = Top("W");
    zccValueForm* w2 = Top("W");
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(w2, nullptr);
    // The row forms are children of W next to M, not children of M, so collecting them has to stay
    // within the W that M belongs to.
    zccValueForm* m1 = Child(w1, "M");
    zccValueForm* m2 = Child(w2, "M");
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    zccValueForm* r11 = Child(w1, "R");
    zccValueForm* r12 = Child(w1, "R");
    zccValueForm* r21 = Child(w2, "R");
    zccValueForm* r22 = Child(w2, "R");
    ASSERT_TRUE(r11 && r12 && r21 && r22);

    zpError err(0);
    zpMoveableArrayList list(1, 4);
    m1->CollectTableLinkedForms(err, list);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(list.GetCount(), 2);
    // Either order is accepted. What counts is that the forms of w2 are not in the list.
    EXPECT_TRUE((list.GetAt(0) == r11 && list.GetAt(1) == r12) || (list.GetAt(0) == r12 && list.GetAt(1) == r11));

    // Deleting M takes its row forms along: w1 loses all three children, while w2 keeps its M and
    // two R forms.
    ASSERT_EQ(Delete(m1).GetCode(), 0);
    EXPECT_EQ(w1->GetChildCount(), 0);
    EXPECT_EQ(w2->GetChildCount(), 3);
    EXPECT_EQ(Copies("R"), (std::vector<uint16_t>{1, 2}));
}

TEST_F(LifeTest, TableNotMarkedAsRowFormsCollectsNothing)
{
    zccValueForm* w = Top("W");
    // The tree has the same shape as under M, but the table of U is not marked as made of row
    // forms. Nothing is collected, so deleting U leaves both R forms in place.
    zccValueForm* u = Child(w, "U");
    zccValueForm* r1 = Child(w, "R");
    zccValueForm* r2 = Child(w, "R");
    ASSERT_TRUE(u && r1 && r2);
    zpError err(0);
    zpMoveableArrayList list(1, 4);
    u->CollectTableLinkedForms(err, list);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(Delete(u).GetCode(), 0);
    EXPECT_EQ(Copies("R"), (std::vector<uint16_t>{1, 2}));
}

TEST_F(LifeTest, RenumberChildFormsGivesRowFormsTheirNewRows)
{
    zccValueForm* w = Top("W");
    zccValueForm* m = Child(w, "N");
    zccValueForm* r1 = Child(w, "S");
    zccValueForm* r2 = Child(w, "S");
    ASSERT_TRUE(m && r1 && r2);
    zpError err(0);
    // Before the renumbering, row 1 of table 1 resolves to the first S form.
    ASSERT_EQ(m->GetArrayElement(err, 1, 1), r1) << Text(err);
    ElementIndexPairList pairs(0, 10);
    pairs.Add(err, 1, 2, true);
    pairs.Add(err, 2, 1, true);
    pairs.Add(err, 7, 8, true);  // no form at row 7
    // The pairs 1 to 2 and 2 to 1 swap the copy numbers of the two row forms. The pair for row 7
    // finds no form and raises no error.
    m->RenumberChildForms(err, 1, pairs);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(r1->GetCopyNumber(), 2);
    EXPECT_EQ(r2->GetCopyNumber(), 1);
}

TEST_F(LifeTest, AFormMadeFromARecordKeepsTheRecordsUUID)
{
    zccValueForm* p = Top("P");
    zccFormBase::Record record;
    record.formID = zctFormID("C");
    record.copyNumber = 1;
    record.formNumber = 40;
    record.parent = p;
    // Upper-case text is accepted and comes back in lower case, as the check below shows.
    record.uuidText = "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9";
    zpError err(0);
    zccForm* c = p->CreateChildFormFromRecord(err, record);
    ASSERT_NE(c, nullptr) << Text(err);
    EXPECT_EQ(c->GetFormNumber(), 40u);
    EXPECT_EQ(c->GetUUIDText(), "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9");
    EXPECT_NE(c->FindPersistentObject(zccPersistentFormUUID::kClassID), nullptr);

    // Text that is no UUID makes the creation fail with 606 and return null. The copy list
    // afterwards shows that no half-made copy 2 stays under P.
    record.copyNumber = 2;
    record.formNumber = 41;
    record.uuidText = "not a uuid";
    EXPECT_EQ(p->CreateChildFormFromRecord(err, record), nullptr);
    EXPECT_EQ(err.GetCode(), 606);
    EXPECT_EQ(Copies("C"), (std::vector<uint16_t>{1}));
}

TEST_F(LifeTest, MultiCopyFormsCarryAFormUUID)
{
    zccValueForm* p = Top("P");
    zccValueForm* c = Child(p, "C");
    ASSERT_NE(c, nullptr);
    // C has copies and gets a UUID when it is made. P is a single form, so its text is empty and
    // it has no UUID object.
    EXPECT_TRUE(c->NeedsFormUUID());
    EXPECT_FALSE(p->NeedsFormUUID());
    EXPECT_TRUE(p->GetUUIDText().empty());
    EXPECT_EQ(p->FindPersistentObject(zccPersistentFormUUID::kClassID), nullptr);
    ASSERT_EQ(c->GetUUIDText().size(), 36u);
    auto* object = dynamic_cast<zccPersistentFormUUID*>(c->FindPersistentObject(zccPersistentFormUUID::kClassID));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetText(), c->GetUUIDText());

    zpError err(0);
    // The new text goes to the form and to the object it already has. The list count of 1 shows
    // that no second object was added.
    c->SetFormUUID(err, "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(c->GetUUIDText(), "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9");
    EXPECT_EQ(object->GetText(), c->GetUUIDText());
    EXPECT_EQ(c->GetPersistentObjectList().GetCount(), 1);

    // A refused text leaves the stored one as it was.
    c->SetFormUUID(err, "not a uuid");
    EXPECT_EQ(err.GetCode(), 606);
    EXPECT_EQ(object->GetText(), "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9");

    // The stored object wins over the form's text.
    object->SetText("11111111-2222-4333-8444-555555555555");
    // The error still holds 606 from the refused text and is reset before the next call.
    err = zpError(0);
    c->EnsureFormUUID(err);
    EXPECT_EQ(c->GetUUIDText(), "11111111-2222-4333-8444-555555555555");
    // A form without the object gets both.
    p->EnsureFormUUID(err);
    EXPECT_EQ(p->GetUUIDText().size(), 36u);
    ASSERT_NE(p->FindPersistentObject(zccPersistentFormUUID::kClassID), nullptr);
}

// Note objects attached to a single form P. A place is a field and index for kField objects, and a
// table and row for kRecord objects.
class AttachedTest : public LifeTest {
protected:
    void SetUp() override
    {
        LifeTest::SetUp();
        p = Top("P");
        ASSERT_NE(p, nullptr);
    }
    // The new object is tied to P by its constructor, so the result is kept just for comparison.
    // The flag decides whether the object agrees to a deletion that asks first.
    Note* Attach(uint16_t a, uint16_t b, uint32_t kind, uint16_t classId = Note::kClassID, bool flag = true)
    {
        zpError err(0);
        auto* note = new Note(err, p, a, b, kind, classId, flag);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return note;
    }
    // Class ID 0 matches objects of any class. Also checks that the returned count agrees with the
    // list.
    std::vector<zpBase*> FieldObjects(uint16_t classId, uint16_t field, uint16_t index)
    {
        zpError err(0);
        zpMoveableArrayList out(1, 4);
        const uint16_t n = p->FindFieldObjects(err, classId, field, index, out);
        EXPECT_EQ(n, out.GetCount());
        std::vector<zpBase*> objects;
        for (uint16_t i = 0; i < out.GetCount(); ++i)
            objects.push_back(out.GetAt(i));
        return objects;
    }
    zccValueForm* p = nullptr;
};

TEST_F(AttachedTest, FieldObjectsAreFoundByPlaceAndClass)
{
    Note* a = Attach(kAmount, 2, kField);
    Note* b = Attach(kAmount, 2, kField, 9002);
    Note* other = Attach(kAmount, 3, kField);
    std::vector<zpBase*> both = FieldObjects(0, kAmount, 2);
    // Both sides are sorted by address, so the test does not depend on the order in which objects
    // are found.
    std::sort(both.begin(), both.end());
    std::vector<zpBase*> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(both, expected);
    EXPECT_EQ(FieldObjects(9002, kAmount, 2), (std::vector<zpBase*>{b}));
    // Class and place both have to match: index 3 holds a note, but of the other class.
    EXPECT_EQ(FieldObjects(9002, kAmount, 3), (std::vector<zpBase*>{}));
    EXPECT_EQ(p->FindFieldObject(Note::kClassID, kAmount, 3), other);
    EXPECT_EQ(p->FindFieldObject(9002, kAmount, 3), nullptr);
    EXPECT_TRUE(p->HasFieldObjects(kAmount, 2));
    EXPECT_FALSE(p->HasFieldObjects(kAmount, 4));
    EXPECT_FALSE(p->HasFieldObjects(kText, 2));
    EXPECT_TRUE(p->AreAttachmentsStorable());
    zpError err(0);
    // The last argument makes this note one that cannot be stored, and a single such object
    // changes the answer for the whole form. Deleting it takes it off the form, and the answer
    // turns back.
    auto* unstorable = new Note(err, p, kText, 1, kField, Note::kClassID, true, false);
    EXPECT_FALSE(p->AreAttachmentsStorable());
    delete unstorable;
    EXPECT_TRUE(p->AreAttachmentsStorable());
}

TEST_F(AttachedTest, DeleteFieldObjectsWithAFlagKeepsThoseThatRefuse)
{
    Attach(kAmount, 1, kField);
    Note* keeps = Attach(kAmount, 1, kField, 9002, false);
    Note* elsewhere = Attach(kAmount, 2, kField);
    zpError err(0);
    // With 64 the objects are asked first: the note with the flag goes, the one without it stays,
    // and the count is 1. The later call with 0 removes the refusing note too.
    EXPECT_EQ(p->DeleteFieldObjects(err, kAmount, 1, 64), 1);
    EXPECT_EQ(FieldObjects(0, kAmount, 1), (std::vector<zpBase*>{keeps}));
    EXPECT_EQ(p->DeleteFieldObjects(err, kAmount, 1, 0), 1);
    EXPECT_FALSE(p->HasFieldObjects(kAmount, 1));
    EXPECT_EQ(FieldObjects(0, kAmount, 2), (std::vector<zpBase*>{elsewhere}));
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(AttachedTest, RecordObjectsAreFoundMovedAndDeleted)
{
    Note* a = Attach(1, 2, kRecord);
    Note* b = Attach(1, 3, kRecord, 9002);
    Note* c = Attach(2, 2, kRecord);
    EXPECT_EQ(p->FindRecordObject(0, 1, 2), a);
    EXPECT_EQ(p->FindRecordObject(9002, 1, 2), nullptr);
    EXPECT_TRUE(p->HasRecordObjects(2, 2));
    zpError err(0);
    zpMoveableArrayList out(1, 4);
    // The result counts the objects added to the list, here the one note on row 3 of table 1.
    EXPECT_EQ(p->FindRecordObjects(err, 0, 1, 3, out), 1);
    EXPECT_EQ(out.GetAt(0), b);

    // Swapping rows 2 and 3 of table 1; table 2 is not touched.
    EXPECT_EQ(p->MoveRecordObjects(err, 1, 2, 3, true), 2);
    EXPECT_EQ(a->GetRowNumber(), 3);
    EXPECT_EQ(b->GetRowNumber(), 2);
    EXPECT_EQ(p->FindRecordObject(0, 1, 2), b);
    EXPECT_EQ(c->GetRowNumber(), 2);
    // A plain move leaves the target's own objects.
    EXPECT_EQ(p->MoveRecordObjects(err, 1, 2, 3, false), 1);
    EXPECT_FALSE(p->HasRecordObjects(1, 2));
    EXPECT_EQ(p->DeleteRecordObjects(err, 1, 3), 2);
    EXPECT_FALSE(p->HasRecordObjects(1, 3));
    EXPECT_EQ(p->FindRecordObject(0, 2, 2), c);
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(AttachedTest, FieldObjectsMoveAndSwap)
{
    Note* a = Attach(kAmount, 1, kField);
    Note* b = Attach(kText, 1, kField);
    zpError err(0);
    // A swap may run between two fields, and its count covers both directions: one object each way
    // gives 2.
    EXPECT_EQ(p->MoveFieldObjects(err, kAmount, 1, kText, 1, true), 2);
    EXPECT_EQ(a->GetFieldNumber(), kText);
    EXPECT_EQ(b->GetFieldNumber(), kAmount);
    EXPECT_EQ(p->FindFieldObject(0, kAmount, 1), b);
    // After the swap b is the object at index 1 of the amount field, so it is the one that goes to
    // index 4.
    EXPECT_EQ(p->MoveFieldObjects(err, kAmount, 1, kAmount, 4, false), 1);
    EXPECT_EQ(b->GetFieldIndex(), 4);
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(AttachedTest, RenumberFieldObjectsMovesEachObjectByItsOwnPairOnce)
{
    Note* one = Attach(kAmount, 1, kField);
    Note* two = Attach(kAmount, 2, kField);
    Note* otherField = Attach(kText, 1, kField);
    zpError err(0);
    ElementIndexPairList pairs(0, 10);
    pairs.Add(err, 1, 3, true);
    pairs.Add(err, 2, 1, true);
    pairs.Add(err, 4, 2, true);  // nothing attached there
    p->RenumberFieldObjects(err, kAmount, pairs);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(one->GetFieldIndex(), 3);
    EXPECT_EQ(two->GetFieldIndex(), 1);
    EXPECT_EQ(otherField->GetFieldIndex(), 1);
    // A chain: what was at 1 goes to 3 and what was at 3 to 4; nothing moves twice, no two rows merge.
    ElementIndexPairList chain(0, 1);
    // At this point two is at 1 and one is at 3. Applied one after the other, the pairs would
    // carry two from 1 to 3 and on to 4; read together they leave two at 3 and one at 4.
    chain.Add(err, 1, 3, false);
    chain.Add(err, 3, 4, false);
    p->RenumberFieldObjects(err, kAmount, chain);
    EXPECT_EQ(one->GetFieldIndex(), 4);
    EXPECT_EQ(two->GetFieldIndex(), 3);
    // A swap keeps both rows' objects apart.
    ElementIndexPairList swap(0, 1);
    swap.Add(err, 3, 4, false);
    swap.Add(err, 4, 3, false);
    // Here one is at 4 and two is at 3. Going by the indexes before the call, each object takes
    // one step and they change places.
    p->RenumberFieldObjects(err, kAmount, swap);
    EXPECT_EQ(one->GetFieldIndex(), 3);
    EXPECT_EQ(two->GetFieldIndex(), 4);
    ElementIndexPairList none(0, 1);
    p->RenumberFieldObjects(err, kAmount, none);
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(AttachedTest, FieldValuesAndRecordAttachmentsMoveByPairsReadBeforeWritten)
{
    zpError err(0);
    // The amount field takes values of its own type.
    const auto amount = [](uint32_t data) {
        zpError made(0);
        return new zccValue(made, 11, data, 0);
    };
    // The data names its row, 11 for row 1 and so on, so a value found later tells where it came
    // from.
    p->SetValue(err, kAmount, 1, amount(11), 1, nullptr, 0, 0xFFFF, 0xFF);
    p->SetValue(err, kAmount, 3, amount(33), 1, nullptr, 0, 0xFFFF, 0xFF);
    p->SetValue(err, kAmount, 2, amount(22), 1, nullptr, 0, 0xFFFF, 0xFF);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    Note* one = Attach(2, 1, kRecord);
    Note* three = Attach(2, 3, kRecord);
    Note* otherTable = Attach(1, 1, kRecord);
    // A chain: what was at 1 goes to 3 and what was at 3 to 4; row 2 is not named.
    ElementIndexPairList chain(0, 1);
    chain.Add(err, 1, 3, false);
    chain.Add(err, 3, 4, false);
    // Row by row, 11 would overwrite 33 in row 3 and then move on to row 4. Reading first gives 11
    // in row 3 and 33 in row 4. Row 1 ends up empty because no pair names it as a target.
    p->MoveFieldValues(err, kAmount, chain);
    // The same pairs are applied to the notes of table 2; the note on row 1 of table 1 has to
    // stay.
    p->MoveRecordAttachments(err, 2, chain);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(Present(p, kAmount, 1));
    EXPECT_EQ(Data(p, kAmount, 2), 22u);
    EXPECT_EQ(Data(p, kAmount, 3), 11u);
    EXPECT_EQ(Data(p, kAmount, 4), 33u);
    EXPECT_EQ(one->GetRowNumber(), 3);
    EXPECT_EQ(three->GetRowNumber(), 4);
    EXPECT_EQ(otherTable->GetRowNumber(), 1);
    // An empty source row empties its target.
    ElementIndexPairList fromEmpty(0, 1);
    // Row 1 was emptied by the chain, so this pair removes the 22 from row 2 instead of leaving it
    // there.
    fromEmpty.Add(err, 1, 2, false);
    p->MoveFieldValues(err, kAmount, fromEmpty);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(Present(p, kAmount, 2));
}

TEST(ElementIndexPairListTest, UniqueAddDropsAnEqualPair)
{
    zpError err(0);
    ElementIndexPairList pairs(0, 1);
    pairs.Add(err, 1, 2, true);
    pairs.Add(err, 1, 2, true);
    // Two pairs are equal when both indexes match, so 1 to 3 is added although 1 to 2 is present.
    // The last call does not ask for uniqueness and stores 1 to 2 again, so four calls leave three
    // pairs.
    pairs.Add(err, 1, 3, true);
    pairs.Add(err, 1, 2, false);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_EQ(pairs.GetCount(), 3);
    EXPECT_EQ(pairs.GetAt(1)->newIndex, 3);
    EXPECT_EQ(pairs.GetAt(2)->oldIndex, 1);
    EXPECT_EQ(pairs.GetAt(2)->newIndex, 2);
}

} // namespace
