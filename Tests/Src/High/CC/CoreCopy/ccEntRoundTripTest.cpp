// A whole entity with field arrays, links, child forms and objects attached to
// fields and table records goes through store and load (plain and through the
// compressed container) and comes back equal.
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Tests/Src/High/CC/CoreCopy/lifeFixture.h"
#include "Tests/Src/High/CC/CoreCopy/storeFixture.h"

namespace {

using lifetest::kAmount;
using lifetest::kLink;
using lifetest::kRowLink;
using lifetest::kText;

// A word kept with one field (or element) of a form.
class FieldTag : public storetest::WordObject {
public:
    // This one id links GetClassID, the class record and the look-up in Dump, so the three must
    // stay in step.
    static constexpr uint16_t kClassID = 4120;
    // Used by TagEmpty, which has no form or field to give.
    FieldTag() = default;
    // The base constructor gets the place, and kKindField marks the object as belonging to a field
    // and not to a whole form. The word defaults to 0 because TagAtField has none to pass.
    FieldTag(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index, uint16_t value = 0)
        : WordObject(rError, form, field, index, kKindField)
    {
        tag = value;
    }
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

zccPersistentBase* TagEmpty()
{
    // A failed allocation comes back as null instead of an exception.
    return new (std::nothrow) FieldTag();
}
zccPersistentBase* TagAtField(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    return new (std::nothrow) FieldTag(rError, form, field, index);
}
// The entries go by position: TagEmpty makes a tag without a place, TagAtField one at a given
// field and index. The record is registered by reference, so it has to outlive the tests, hence
// its static storage.
zccPersistentClassRecord gFieldTagRecord = {"TestFieldTag", FieldTag::kClassID, zccPersistentClassRecord::kField,
                                            TagEmpty, nullptr, nullptr, nullptr, nullptr, TagAtField, nullptr};
const zccPersistentClassRecord* FieldTag::GetClassRecord() const
{
    return &gFieldTagRecord;
}

class EntityRoundTripTest : public lifetest::LifeTest {
protected:
    void SetUp() override
    {
        lifetest::LifeTest::SetUp();
        // Registered before anything is loaded, so that a tag can be made again from its class id
        // through the functions in the record.
        zccPersistentBase::RegisterClassRecord(gFieldTagRecord);
        // Loading must produce value form sets, because Dump reads values through zccValueForm.
        // The previous factory is kept for TearDown.
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    }
    void TearDown() override
    {
        // The factory is shared by all entities, so it is put back before the fixture goes down;
        // otherwise later tests would load with this one.
        zccEntity::SetFormSetFactory(mFactory);
        lifetest::LifeTest::TearDown();
    }

    static void Set(zccForm* form, uint16_t field, uint16_t index, zccValue* value)
    {
        zpError err(0);
        form->SetValue(err, field, index, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        EXPECT_EQ(err.GetCode(), 0) << lifetest::Text(err);
    }
    static zccValue* Words(const char* text)
    {
        zpError err(0);
        return new zccValue(err, 7, text, 0);
    }
    static zccValue* Money(uint32_t cents)
    {
        zpError err(0);
        return new zccValue(err, 11, cents, 0);
    }

    // Every form with its values, links and field tags, as text. Record UUIDs are left
    // out: a value form never stores them (their owner restores them by text).
    static std::string Dump(zccEntity& entity)
    {
        // The text of two entities is compared as a whole, so everything in it has to be
        // independent of addresses and of the entity it came from.
        std::ostringstream out;
        for (uint16_t s = 0; s < entity.GetFormSetCount(); ++s) {
            auto* set = zccValueFormSet::DynamicCast(entity.GetFormSetAt(s));
            if (set == nullptr) {
                // Written into the text, so that a set of the wrong kind fails the comparison with
                // a readable reason.
                out << "<not a value form set>\n";
                continue;
            }
            for (uint16_t f = 0; f < set->GetFormCount(); ++f) {
                zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(f));
                char id[9];
                form->GetFormID().GetText(id);
                out << id << "#" << form->GetCopyNumber();
                if (form->GetParentForm() != nullptr)
                    out << " under " << form->GetParentForm()->GetFormID().GetChars()[0];
                zpError err(0);
                // The values stay locked while the value pointers of this form are in use, and are
                // released before the next form.
                form->LockValues(err);
                // Only fields 1 to 4 and indexes 0 to 5 are looked at. A test that stores
                // something beyond them has to widen these loops, or a loss there goes unseen.
                for (uint16_t field = 1; field <= 4; ++field) {
                    for (uint16_t index = 0; index <= 5; ++index) {
                        zccFormValue* value = form->GetValue(err, field, index, false);
                        // Links and tags are printed with a value, so one at a place without a
                        // value does not appear in the text.
                        if (value == nullptr)
                            continue;
                        zpString text;
                        static_cast<const zccValue*>(value)->GetText(err, text, 0);
                        out << " " << field << "[" << index << "]=" << text.GetText();
                        zccForm* linked = form->GetLinkedForm(err, field, index);
                        if (linked != nullptr)
                            out << "->" << linked->GetFormID().GetChars()[0] << linked->GetCopyNumber();
                        // Most places have no link. The error is cleared so that nothing from that
                        // look-up reaches the next calls.
                        err = 0;
                        // The search goes by class id, which is what makes the cast to FieldTag
                        // valid.
                        auto* tag = static_cast<FieldTag*>(form->FindFieldObject(FieldTag::kClassID, field, index));
                        if (tag != nullptr)
                            out << " tag=" << tag->tag;
                    }
                }
                form->UnlockValues();
                out << "\n";
            }
        }
        return out.str();
    }

    zccEntity::FormSetFactory mFactory = nullptr;
};

} // namespace

TEST_F(EntityRoundTripTest, LinksArraysChildFormsAndAttachedObjectsLoadBackEqual)
{
    zpError err(0);
    zccValueForm* p = Top("P");
    ASSERT_NE(p, nullptr);
    // Indexed by copy number, so c[0] stays null and c[2] is copy 2.
    zccValueForm* c[4] = {};
    for (uint16_t copy = 1; copy <= 3; ++copy) {
        c[copy] = Child(p, "C", copy);
        ASSERT_NE(c[copy], nullptr);
        const std::string name = "child " + std::to_string(copy);
        Set(c[copy], 1, 0, Words(name.c_str()));
    }
    Set(p, kText, 0, Words("employer"));
    p->SetLink(err, kLink, 0, c[2]);
    p->SetLink(err, kRowLink, 1, c[1]);
    // Row 2 is left without a link, as amount 3 is left without a value below. Gaps must come back
    // as gaps and not be closed up.
    p->SetLink(err, kRowLink, 3, c[3]);
    ASSERT_EQ(err.GetCode(), 0) << lifetest::Text(err);
    Set(p, kAmount, 1, Money(125000));
    Set(p, kAmount, 2, Money(99));
    Set(p, kAmount, 4, Money(7));
    // The pointer is not kept: the constructor attaches the tag to its form, where Dump finds it.
    new FieldTag(err, p, kText, 0, 17);
    new FieldTag(err, p, kAmount, 2, 29);
    ASSERT_EQ(err.GetCode(), 0) << lifetest::Text(err);

    const std::string expected = Dump(*mEntity);
    // The fixture's world must really carry what the round trip is about.
    ASSERT_NE(expected.find("->C2"), std::string::npos) << expected;
    ASSERT_NE(expected.find("tag=29"), std::string::npos) << expected;

    // Stored once; both passes load the same bytes, the second after packing them into the
    // container.
    const Bytes plain = storetest::StoreToBytes(*mEntity);
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        InStream in(compressed ? storetest::Compressed(plain) : plain);
        zccEntity loaded(err, mEntities.get(), nullptr);
        loaded.AttachStream(err, &in.stream);
        // The form sets come first, because the attached objects need the forms and fields they
        // belong to.
        loaded.LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        loaded.LoadPersistentObjects(err, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << lifetest::Text(err);
        EXPECT_EQ(Dump(loaded), expected);
        // The loaded form sets are deleted while their entity still exists; it goes out of scope
        // right after.
        fvtest::DeleteFormSets(&loaded);
    }
}
