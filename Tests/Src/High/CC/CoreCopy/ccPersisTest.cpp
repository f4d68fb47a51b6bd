// Persistent objects: attachment to each level, the ordered lists, re-attachment,
// the registry and creation by name, and the stored block head.
#include "Src/High/CC/CoreCopy/ccPersis.h"

#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Tests/Src/High/CC/CoreCopy/ccPersisFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Class used for creation by name. It is attached to a field and has its own ID, 2200, which must
// agree with the one in its record.
class FieldNote : public zccPersistentBase {
public:
    using zccPersistentBase::zccPersistentBase;
    uint16_t GetClassID() const override { return 2200; }
};

// Maker for the field level. With nothrow, a failed allocation returns null instead of throwing.
zccPersistentBase* NoteAtField(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    return new (std::nothrow) FieldNote(rError, form, field, index, zccPersistentBase::kKindField);
}

zccPersistentBase* NoteEmpty()
{
    return new (std::nothrow) FieldNote();
}

using R = zccPersistentClassRecord;
// After the empty maker come the slots for entity, form set, form, record and field, then the link
// to the next record. Only the field slot is filled, to match kField.
R gNoteRecord = {"znFieldNote", 2200, R::kField, NoteEmpty, nullptr, nullptr, nullptr, nullptr, NoteAtField, nullptr};
// Classes whose level's factory is missing.
R gBareRecord = {"TestBareRecordClass", 4001, R::kRecord, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr};
R gBareField = {"TestBareFieldClass", 4002, R::kField, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// An entity holding one form set with one form, W2, with the test classes registered. The tests
// attach their objects to these three owners.
struct World {
    World()
    {
        zccPersistentBase::RegisterClassRecord(gNoteRecord);
        zccPersistentBase::RegisterClassRecord(gBareRecord);
        zccPersistentBase::RegisterClassRecord(gBareField);
        entity.reset(new zccEntity(err, &list, nullptr));
        formSet = new ListFormSet(err, entity.get(), "FS1");
        form = new ListForm(formSet);
        form->SetFormID(zctFormID("W2"));
        form->SetFormNumber(formSet->NewFormNumber());
        formSet->AddForm(err, form);
    }
    ~World()
    {
        // The entity goes first, while the entity list, the error and the hooks still exist. The
        // form set and form are plain pointers and are not deleted here.
        entity.reset();
    }
    // Declared first so that it is built first and destroyed last. Objects that leave their lists
    // during teardown still find them through the hooks.
    PersistHooks hooks;
    zpError err{0};
    zccEntityList list{err, nullptr, nullptr};
    std::unique_ptr<zccEntity> entity;
    ListFormSet* formSet = nullptr;
    ListForm* form = nullptr;
};

TEST(PersistentBaseTest, EachConstructorJoinsItsOwnersList)
{
    World w;
    ASSERT_TRUE(w.err.IsOK());
    // The entity already holds objects of its own, such as its UUID carrier, so the test compares
    // against this count and not against 0.
    const uint16_t before = w.entity->GetPersistentObjectList().GetCount();
    auto* atEntity = new zccPersistentBase(w.err, w.entity.get());
    auto* atSet = new zccPersistentBase(w.err, static_cast<zccFormSetBase*>(w.formSet));
    auto* atForm = new zccPersistentBase(w.err, static_cast<zccFormBase*>(w.form));
    // The two numbers change meaning with the kind: table 3 and row 4 for a record, but field 12
    // and index 2 for a field on the next line.
    auto* atRecord = new zccPersistentBase(w.err, w.form, 3, 4, zccPersistentBase::kKindRecord);
    auto* atField = new zccPersistentBase(w.err, w.form, 12, 2, zccPersistentBase::kKindField);
    ASSERT_TRUE(w.err.IsOK());
    EXPECT_EQ(w.entity->GetPersistentObjectList().GetCount(), before + 1);
    EXPECT_TRUE(atEntity->IsEntityAttachment());
    EXPECT_TRUE(atSet->IsFormSetAttachment());
    EXPECT_EQ(atSet->GetEntity(), w.entity.get());
    EXPECT_TRUE(atForm->IsFormAttachment());
    EXPECT_EQ(atForm->GetFormSet(), w.formSet);
    EXPECT_TRUE(atRecord->IsRecordAttachment());
    EXPECT_EQ(atRecord->GetTableNumber(), 3);
    // The table number must not leak into the field number, which stays 0 for a record attachment.
    EXPECT_EQ(atRecord->GetFieldNumber(), 0);
    EXPECT_TRUE(atField->IsFieldAttachment());
    EXPECT_EQ(atField->GetFieldIndex(), 2);
    EXPECT_EQ(w.formSet->list.GetCount(), 1);
    EXPECT_EQ(w.form->lists[0].GetCount(), 1);
    EXPECT_EQ(w.form->lists[1].GetCount(), 1);
    EXPECT_EQ(w.form->lists[2].GetCount(), 1);
    // Each leaves its list when deleted.
    delete atField;
    // Deleting the object is enough: its destructor takes it off the owner's list. Otherwise the
    // owner would later delete it a second time.
    delete atSet;
    EXPECT_EQ(w.form->lists[2].GetCount(), 0);
    EXPECT_EQ(w.formSet->list.GetCount(), 0);
    zccPersistentBase unattached;
    EXPECT_FALSE(unattached.IsEntityAttachment() || unattached.IsFormAttachment());
}

TEST(PersistentBaseTest, AnUnknownKindAttachesToNothing)
{
    World w;
    // Kind 7 is none of the known kinds. It is no error, but the object joins no list and gets no
    // form, so it can live on the stack.
    zccPersistentBase object(w.err, w.form, 3, 4, 7);
    EXPECT_TRUE(w.err.IsOK());
    EXPECT_EQ(object.GetForm(), nullptr);
    EXPECT_EQ(w.form->lists[1].GetCount() + w.form->lists[2].GetCount(), 0);
}

TEST(PersistentBaseTest, AFormAliasRefusesFormObjects)
{
    World w;
    // Class ID 316 instead of the default 315 marks this form as an alias. Attaching to it is
    // refused with 6 and its list stays empty.
    ListForm alias(w.formSet, 1, 316);
    zccPersistentBase object(w.err, static_cast<zccFormBase*>(&alias));
    EXPECT_EQ(w.err.GetCode(), 6);
    EXPECT_EQ(alias.lists[0].GetCount(), 0);
}

TEST(PersistentBaseTest, AnErrorAlreadySetLeavesTheObjectUnattached)
{
    World w;
    zpError err(9);
    zccPersistentBase object(err, w.entity.get());
    // The constructor checks the error before it attaches, so the entity stays null and code 9 is
    // kept.
    EXPECT_EQ(object.GetEntity(), nullptr);
    EXPECT_EQ(err.GetCode(), 9);
}

TEST(PersistentBaseTest, AZeroInAKeyMatchesAWholeRange)
{
    World w;
    // Added in descending order, so finding 5 first and 20 last shows that the list sorts on
    // insertion.
    for (uint16_t field : {20, 12, 5})
        new zccPersistentBase(w.err, w.form, field, 2, zccPersistentBase::kKindField);
    // Sorted by field number.
    auto& fields = w.form->lists[2];
    ASSERT_EQ(fields.GetCount(), 3);
    EXPECT_EQ(static_cast<zccPersistentBase*>(fields.GetAt(0))->GetFieldNumber(), 5);
    EXPECT_EQ(static_cast<zccPersistentBase*>(fields.GetAt(2))->GetFieldNumber(), 20);
    zccPersistentBase key;
    key.SetFieldNumber(12);
    // Index 0 in a key matches any index. The key 12 with 0 finds the object stored as 12 with 2.
    key.SetFieldIndex(0);
    auto* found = static_cast<zccPersistentBase*>(fields.Find(static_cast<const zpBase*>(&key)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFieldNumber(), 12);
    EXPECT_EQ(found->GetFieldIndex(), 2);
    // A row of 0 makes the key stand for table 3 as a whole.
    zccPersistentBase::RecordMatcher rows(3, 0, 330);
    EXPECT_EQ(rows.GetClassID(), 330);
    EXPECT_EQ(rows.GetTableNumber(), 3);
}

TEST(PersistentBaseTest, ReattachingAFieldObjectResortsIt)
{
    World w;
    auto* a = new zccPersistentBase(w.err, w.form, 5, 0, zccPersistentBase::kKindField);
    auto* b = new zccPersistentBase(w.err, w.form, 9, 0, zccPersistentBase::kKindField);
    // The list starts as a (5), b (9). Moving b to field 3 must give b, a; moving a to 7 then
    // leaves the order alone. If the number changed without a move, the list would be out of order
    // and searches could miss.
    EXPECT_TRUE(b->Reattach(w.err, nullptr, nullptr, w.form, 3, 1, 0, 0));
    EXPECT_EQ(b->GetFieldNumber(), 3);
    EXPECT_EQ(w.form->lists[2].GetAt(0), b);
    EXPECT_TRUE(a->Reattach(w.err, nullptr, nullptr, w.form, 7, 0, 0, 0));
    EXPECT_EQ(w.form->lists[2].GetAt(1), a);
    // Still two entries: reattaching moves an object and does not add it a second time.
    EXPECT_EQ(w.form->lists[2].GetCount(), 2);
}

TEST(PersistentBaseTest, ReattachMovesBetweenEntitiesAndForms)
{
    World w;
    std::unique_ptr<zccEntity> other(new zccEntity(w.err, &w.list, nullptr));
    auto* object = new zccPersistentBase(w.err, w.entity.get());
    const uint16_t inOther = other->GetPersistentObjectList().GetCount();
    // Only the entity is given, as the object's level is the entity. It leaves the first list and
    // joins the other, so it is never in two lists.
    EXPECT_TRUE(object->Reattach(w.err, other.get(), nullptr, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(object->GetEntity(), other.get());
    EXPECT_EQ(other->GetPersistentObjectList().GetCount(), inOther + 1);
    // 304 is the class ID of the plain zccPersistentBase, so null here means the object has left
    // its old owner.
    EXPECT_EQ(w.entity->FindPersistentObject(304), nullptr);

    ListForm* second = new ListForm(w.formSet);
    second->SetFormNumber(w.formSet->NewFormNumber());
    w.formSet->AddForm(w.err, second);
    auto* onForm = new zccPersistentBase(w.err, static_cast<zccFormBase*>(w.form));
    EXPECT_TRUE(onForm->Reattach(w.err, nullptr, nullptr, second, 0, 0, 0, 0));
    EXPECT_EQ(w.form->lists[0].GetCount(), 0);
    EXPECT_EQ(second->lists[0].GetCount(), 1);
    zpError set(4);
    // An error already set stops the move before anything happens, and the result is false.
    EXPECT_FALSE(onForm->Reattach(set, nullptr, nullptr, w.form, 0, 0, 0, 0));
    zccPersistentBase loose;
    // An object that was never attached has no level to move within, so giving it an entity now is
    // refused.
    EXPECT_FALSE(loose.Reattach(w.err, w.entity.get(), nullptr, nullptr, 0, 0, 0, 0));
}

TEST(PersistentBaseTest, DeletingTheEntityDeletesItsObjects)
{
    World w;
    for (int i = 0; i < 5; ++i)
        new zccPersistentBase(w.err, w.entity.get());
    ASSERT_TRUE(w.err.IsOK());
    // Each object takes itself off the entity's list when deleted, so the entity must cope with a
    // list that shrinks while it is being emptied.
    w.entity.reset();  // ASan reports any double delete
    SUCCEED();
}

TEST(PersistentRegistryTest, LookupsAndTheNullRecord)
{
    zccRegisterPersistentClasses();
    EXPECT_EQ(FindClassRecordByName("zccPersistentRecordUUID")->GetClassID(), 330);
    EXPECT_EQ(FindClassRecordByID(326)->GetName(), std::string("zccPersisUUID"));
    // Names are compared with case. A miss gives the shared null record and not a null pointer,
    // which is why the lookups can be chained.
    EXPECT_EQ(FindClassRecordByName("zccpersisuuid"), GetNullClassRecord());
    EXPECT_EQ(FindClassRecordByID(9999)->GetName(), std::string("NullTypeId"));
    // A null name is treated as a miss, and the null record has class ID 0.
    EXPECT_EQ(FindClassRecordByName(nullptr)->GetClassID(), 0);
    // Registering again neither loops nor duplicates the list.
    zccRegisterPersistentClasses();
    zccPersistentBase base;
    uint16_t id = 304;
    // The class ID is passed by address, so it needs a variable.
    EXPECT_TRUE(IsOfClass(&base, &id));
    EXPECT_EQ(base.GetClassRecord(), FindClassRecordByID(304));
}

// Two records of one name: the later registration is found from then on,
// also right after the earlier one was looked up.
R gShadowedFirst = {"TestShadowedClass", 4003, R::kForm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr};
// Same name as the record above but another ID, 4004 instead of 4003, so the two can be told
// apart.
R gShadowedSecond = {"TestShadowedClass", 4004, R::kForm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr};

TEST(PersistentRegistryTest, ALookupFindsWhatWasRegisteredSinceTheLastOne)
{
    zccRegisterPersistentClasses();
    zccPersistentBase::RegisterClassRecord(gShadowedFirst);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FindClassRecordByName("TestShadowedClass"), &gShadowedFirst);
    // Other names in between, found and not found, do not stand in for it.
    EXPECT_EQ(FindClassRecordByName("zccPersistentRecordUUID")->GetClassID(), 330);
    // One letter short of a registered name: a lookup must compare the whole name, not a prefix.
    EXPECT_EQ(FindClassRecordByName("TestShadowedClas"), GetNullClassRecord());
    EXPECT_EQ(FindClassRecordByName("TestShadowedClass"), &gShadowedFirst);
    zccPersistentBase::RegisterClassRecord(gShadowedSecond);
    // The earlier record was the answer to the lookup just before. A result remembered from then
    // must not outlive the new registration.
    EXPECT_EQ(FindClassRecordByName("TestShadowedClass"), &gShadowedSecond);
    EXPECT_EQ(FindClassRecordByName("zccPersistentRecordUUID")->GetClassID(), 330);
    EXPECT_EQ(FindClassRecordByName("TestShadowedClass"), &gShadowedSecond);
}

TEST(PersistentRegistryTest, CreationByNameRefusesWhatTheClassCannotBe)
{
    World w;
    // The three flags choose which owners are passed. A field or table of 0 means that none is
    // given.
    struct Case {
        const char* name;
        bool entity, formSet, form;
        uint16_t field, table;
        Error_t_t code;
    };
    // The number is checked before the maker. TestBareRecordClass with table 0 gives 10305, and
    // with table 2 it gets further and fails with 594 for the missing maker. Giving an owner of
    // the wrong level has its own codes, such as 545 for a form-set class at an entity.
    const Case cases[] = {
        {"NoSuchClass", true, false, false, 0, 0, 522},
        {"znFieldNote", false, false, true, 0, 0, 10305},
        {"TestBareRecordClass", false, false, true, 0, 0, 10305},
        {"zccPersistentFormSetUUID", true, false, false, 0, 0, 545},
        {"zccPersistentEntityUUID", false, true, false, 0, 0, 529},
        {"zccPersistentFormSetUUID", false, false, true, 0, 0, 524},
        {"TestBareRecordClass", false, false, true, 0, 2, 594},
        {"TestBareFieldClass", false, false, true, 4, 0, 525},
    };
    for (const Case& c : cases) {
        zpError err(0);
        zccPersistentBase* object =
            CreatePersistentObject(err, c.name, c.entity ? w.entity.get() : nullptr, c.formSet ? w.formSet : nullptr,
                                   c.form ? w.form : nullptr, c.field, 0, c.table, 0);
        EXPECT_EQ(object, nullptr) << c.name;
        EXPECT_EQ(err.GetCode(), c.code) << c.name;
    }
}

TEST(PersistentRegistryTest, CreationByNameAttachesAtTheClassLevel)
{
    World w;
    zpError err(0);
    // The class record decides the level. The same form is passed for both objects here, but field
    // 12 with index 2 goes to one and table 2 with row 5 to the other.
    zccPersistentBase* note = CreatePersistentObject(err, "znFieldNote", nullptr, nullptr, w.form, 12, 2, 0, 0);
    ASSERT_TRUE(err.IsOK());
    EXPECT_TRUE(note->IsFieldAttachment());
    EXPECT_EQ(note->GetFieldNumber(), 12);
    zccPersistentBase* uuid =
        CreatePersistentObject(err, "zccPersistentRecordUUID", nullptr, nullptr, w.form, 0, 0, 2, 5);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(uuid->GetRowNumber(), 5);
    EXPECT_EQ(w.form->lists[1].GetCount(), 1);
    // Without an owner: unattached, with the numbers given.
    std::unique_ptr<zccPersistentBase> loose(
        CreatePersistentObject(err, "znFieldNote", nullptr, nullptr, nullptr, 8, 1, 0, 0));
    ASSERT_TRUE(err.IsOK());
    // No owner is no error. The object is made empty and then given the numbers, and the caller
    // has to delete it.
    EXPECT_EQ(loose->GetForm(), nullptr);
    EXPECT_EQ(loose->GetFieldNumber(), 8);
    EXPECT_EQ(loose->GetFieldIndex(), 1);
    zpError set(7);
    // With an error set, nothing is created, even for a name that is known.
    EXPECT_EQ(CreatePersistentObject(set, "znFieldNote", nullptr, nullptr, nullptr, 8, 1, 0, 0), nullptr);
}

TEST(PersistentBlockTest, HeadRoundTripAndLimits)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    WritePersistentBlockHead(err, out, 204, "zccPersisUUID");
    ASSERT_TRUE(err.IsOK());
    Bytes bytes = BytesOf(out);
    // Two bytes of head, the marker and the name's length, followed by the 13 characters of the
    // name.
    EXPECT_EQ(bytes.size(), 2u + 13u);
    EXPECT_EQ(bytes[0], 204);
    EXPECT_EQ(bytes[1], 13);
    {
        InStream in(bytes);
        std::string name;
        // 99 is the longest name accepted, and the code after it is the one to report when the
        // head does not fit.
        ReadPersistentBlockHead(err, in.stream, 204, 99, kccErrBadEntityBlock, name);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(name, "zccPersisUUID");
    }
    struct Case {
        Bytes bytes;
        uint8_t marker, limit;
        Error_t_t bad, code;
    };
    // A name of 100 characters, one more than the limit of 99 used for marker 204. The copy with
    // marker 208 is read with a limit of 100 and just fits.
    Bytes hundred = {204, 100};
    hundred.resize(102, 'a');
    Bytes form = hundred;
    form[0] = 208;
    // The third row has marker 205 where 204 is expected. The last announces 5 characters and
    // supplies 2.
    const Case cases[] = {
        {hundred, 204, 99, 510, 510},
        {form, 208, 100, 575, 0},
        {Bytes{205, 1, 'x'}, 204, 99, 510, 510},
        {Bytes{204, 5, 'a', 'b'}, 204, 99, 510, zosStream::kTruncatedValue},
    };
    for (const Case& c : cases) {
        InStream in(c.bytes);
        zpError e(0);
        std::string name;
        ReadPersistentBlockHead(e, in.stream, c.marker, c.limit, c.bad, name);
        // For the cut-short row the constant only selects this branch: any error will do, and the
        // code is not compared.
        if (c.code == zosStream::kTruncatedValue)
            EXPECT_TRUE(e.IsError());
        else
            EXPECT_EQ(e.GetCode(), c.code);
    }
}

TEST(AttachmentPointTest, PointsDescribeTheirObject)
{
    zccPersistentBase object;
    object.SetFieldNumber(12);
    object.SetFieldIndex(3);
    zpError err(0);
    // Two levels, W2 copy 1 and ITEM copy 17. The text alone cannot answer the questions about
    // levels and copies below, so the point must keep the parsed address.
    const zccFormAddress w2(err, nullptr, "W2[1]:ITEM[17]", 1, 0);
    ASSERT_EQ(err.GetCode(), 0);
    zccFieldAttachmentPoint field("FS1", w2, "BOX1", &object);
    // IDs are padded with blanks to eight characters.
    EXPECT_EQ(field.GetID(), "BOX1    ");
    // The field number and index are taken from the object passed to the constructor.
    EXPECT_EQ(field.GetFieldNumber(), 12);
    EXPECT_EQ(field.GetFieldIndex(), 3);
    EXPECT_EQ(field.GetText(), "FS1");
    // The point holds the parsed address, not only its text.
    EXPECT_STREQ(field.GetFormAddress().GetText().GetText(), "W2[1]:ITEM[17]");
    EXPECT_EQ(field.GetFormAddress().GetLevelCount(), 2);
    EXPECT_EQ(field.GetFormAddress().GetCopyNumberOf(zctFormID("ITEM")), 17u);
    zccFieldAttachmentPoint copy(field);
    // The copy refers to the same object and does not duplicate it, while the address is carried
    // over in full.
    EXPECT_EQ(copy.GetObject(), &object);
    EXPECT_STREQ(copy.GetFormAddress().GetText().GetText(), "W2[1]:ITEM[17]");
    EXPECT_EQ(copy.GetFormAddress().GetLevelCount(), 2);
    zccRecordAttachmentPoint record("FS1", zccFormAddress(), "TABLE12345", nullptr);
    // An ID longer than eight characters is cut: TABLE12345 becomes TABLE123.
    EXPECT_EQ(record.GetID(), "TABLE123");
    // There is no object to take the table number from, so it is 0.
    EXPECT_EQ(record.GetTableNumber(), 0);
    EXPECT_EQ(record.GetClassID(), 314);
    EXPECT_EQ(record.GetFormAddress().GetLevelCount(), 0);
    record.SetFormAddress(w2);
    zctFormID last;
    uint32_t number = 0;
    // The last level is the innermost one, ITEM with 17, and not the top form W2.
    record.GetFormAddress().GetLastLevel(last, number);
    EXPECT_EQ(last, zctFormID("ITEM"));
    EXPECT_EQ(number, 17u);
}

TEST(PersistentObjectListTest, OwnsItsObjectsAndFindsByField)
{
    zccPersistentObjectList list;
    auto* a = new zccPersistentBase();
    a->SetFieldNumber(4);
    auto* b = new zccPersistentBase();
    b->SetFieldNumber(4);
    b->SetFieldIndex(2);
    // The point is given the object it belongs to, so the two refer to each other.
    b->SetAttachmentPoint(new zccFieldAttachmentPoint("x", zccFormAddress(), "F", b));
    // The list takes both objects over, so the test deletes neither.
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.FindByField(4, 2), b);
    // Here 0 is matched as a value: it finds a, whose index is 0, and not b. In the sorted lists
    // above, a 0 in the key matches any index.
    EXPECT_EQ(list.FindByField(4, 0), a);
    EXPECT_EQ(list.FindByField(5, 0), nullptr);
}

} // namespace
