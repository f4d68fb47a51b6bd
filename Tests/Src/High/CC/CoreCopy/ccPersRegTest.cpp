// Class records made from a class: each level's maker, creation by name, and the no-memory note.
#include "Src/High/CC/CoreCopy/ccPersReg.h"

#include <memory>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"

namespace {

// Smallest class a record can be made for: a class ID constant, the inherited constructors and one
// of its own for the record level.
class Kept : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 4101;
    using zccPersistentBase::zccPersistentBase;
    // Fixes the kind to record. The inherited constructor with the same leading arguments needs
    // the kind as a fifth one.
    Kept(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b)
        : zccPersistentBase(rError, form, a, b, kKindRecord)
    {
    }
    uint16_t GetClassID() const override { return kClassID; }
};

using R = zccPersistentClassRecord;

// Checks that a record has the maker for its own level and no other. With Level kForm,
// createAtForm must be set and the four other level makers null, while createEmpty is set at each
// level.
template <uint32_t Level>
void ExpectOnlyItsSlot(const R& record)
{
    EXPECT_EQ(record.level, Level);
    EXPECT_EQ(record.classId, Kept::kClassID);
    EXPECT_NE(record.createEmpty, nullptr);
    EXPECT_EQ(record.createAtEntity != nullptr, Level == R::kEntity);
    EXPECT_EQ(record.createAtFormSet != nullptr, Level == R::kFormSet);
    EXPECT_EQ(record.createAtForm != nullptr, Level == R::kForm);
    EXPECT_EQ(record.createAtRecord != nullptr, Level == R::kRecord);
    EXPECT_EQ(record.createAtField != nullptr, Level == R::kField);
    EXPECT_EQ(record.next, nullptr);
}

TEST(PersistentClassRecord, EachLevelFillsItsOwnMaker)
{
    ExpectOnlyItsSlot<R::kEntity>(zccClassRecord<Kept, R::kEntity>("Kept"));
    ExpectOnlyItsSlot<R::kFormSet>(zccClassRecord<Kept, R::kFormSet>("Kept"));
    ExpectOnlyItsSlot<R::kForm>(zccClassRecord<Kept, R::kForm>("Kept"));
    ExpectOnlyItsSlot<R::kRecord>(zccClassRecord<Kept, R::kRecord>("Kept"));
    ExpectOnlyItsSlot<R::kField>(zccClassRecord<Kept, R::kField>("Kept"));
    // An ID passed explicitly wins over the class's own constant: 4199 instead of 4101.
    EXPECT_EQ((zccClassRecord<Kept, R::kEntity>("Kept", 4199).classId), 4199);

    std::unique_ptr<zccPersistentBase> empty(zccClassRecord<Kept, R::kForm>("Kept").createEmpty());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetClassID(), Kept::kClassID);
}

// The registry hands out the address of the registered record, so the record has to have static
// lifetime and not be a local of the test.
R gKeptRecord = zccClassRecord<Kept, R::kEntity>("TestKeptAtEntity");

TEST(PersistentClassRecord, CreationByNameAttachesAtTheEntity)
{
    zccPersistentBase::RegisterClassRecord(gKeptRecord);
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    auto entity = std::make_unique<zccEntity>(err, &list, nullptr);
    ASSERT_TRUE(err.IsOK());
    zccPersistentBase* made =
        CreatePersistentObject(err, "TestKeptAtEntity", entity.get(), nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(err.IsOK());
    ASSERT_NE(made, nullptr);
    // Found through the entity by class ID, so creation by name has both built the object and put
    // it in the entity's list.
    EXPECT_EQ(entity->FindPersistentObject(Kept::kClassID), made);
}

// The address of this note is a template argument below, which requires an object with static
// storage.
constexpr zccNoMemoryNote kNote = {"TestFile", "no memory for a kept object"};

TEST(PersistentClassRecord, TheNoteReportsAFailedAllocationOnlyOnce)
{
    zpError clear(0);
    EXPECT_EQ(zccPersistentMakers::Checked<&kNote>(clear, nullptr), nullptr);
    EXPECT_EQ(clear.GetCode(), 3);

    // An error that is already set is kept: 7 stays, and the no-memory code 3 does not replace it.
    zpError earlier(7);
    zccPersistentMakers::Checked<&kNote>(earlier, nullptr);
    EXPECT_EQ(earlier.GetCode(), 7);

    zpError silent(0);
    // Without a note, a null object passes through and no error is raised.
    zccPersistentMakers::Checked<nullptr>(silent, nullptr);
    EXPECT_TRUE(silent.IsOK());
}

}  // namespace
