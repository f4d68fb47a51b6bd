// Form and form-value iterators: the type mask, grouping and sorting, filters, and the value walk with wrap.
#include "Src/High/CC/CoreCopy/ccFIter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

namespace {

std::string Walk(zccFormIterator& it)
{
    std::string out;
    for (zpBase* e = it.FirstMatch(); e != nullptr; e = it.NextMatch()) {
        auto* f = static_cast<zccForm*>(e);
        char id[9];
        f->GetFormID().GetText(id);
        out += std::string(out.empty() ? "" : " ") + id + std::to_string(f->GetCopyNumber());
    }
    return out;
}

} // namespace

class FormIteratorTest : public AddrTest {
protected:
    // S, M1 with C1 and O, M2 with C1 and C2 (G1 below C2).
    void SetUp() override
    {
        AddrTest::SetUp();
        mS = Top("S");
        mM1 = Top("M", 1);
        mM2 = Top("M", 2);
        mC11 = Child(mM1, "C", 1);
        mO = Child(mM1, "O", 0);
        mC21 = Child(mM2, "C", 1);
        mC22 = Child(mM2, "C", 2);
        mG = Child(mC22, "G", 1);
        ASSERT_NE(mG, nullptr);
    }
    zccValueForm* mS = nullptr;
    zccValueForm* mM1 = nullptr;
    zccValueForm* mM2 = nullptr;
    zccValueForm* mC11 = nullptr;
    zccValueForm* mO = nullptr;
    zccValueForm* mC21 = nullptr;
    zccValueForm* mC22 = nullptr;
    zccValueForm* mG = nullptr;
};

TEST_F(FormIteratorTest, TypeMask)
{
    zpError err(0);
    {
        // Without nesting only top-level forms, whatever the mask says.
        zccFormIterator it(err, mSet.get(), 0, 0, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID(""), 0);
        EXPECT_EQ(it.GetTypeMask(), 3);
        EXPECT_EQ(Walk(it), "M1 M2 S0");
        it.SetFilter(4, nullptr, 0, 0, 0, nullptr, 0);
        EXPECT_EQ(Walk(it), "");
    }
    {
        zccFormIterator it(err, mSet.get(), 1, 0, 0, 0, zctFormID(""), 4, 0, 0, 0, zctFormID(""), 0);
        EXPECT_EQ(Walk(it), "C1 C1 C2 G1 O0");
        it.SetTypeMask(0);  // only SetTypeMask can clear it: nothing passes
        EXPECT_EQ(Walk(it), "");
        it.SetFilter(0, nullptr, 0, 0, 0, nullptr, 0);
        EXPECT_EQ(it.GetTypeMask(), 15);
        EXPECT_EQ(Walk(it), "C1 C1 C2 G1 M1 M2 O0 S0");
    }
    {
        zccFormIterator it(err, mSet.get(), 1, 0, 0, 0, zctFormID("C"), 0, 0, 0, 0, zctFormID(""), 0);
        EXPECT_EQ(Walk(it), "C1 C1 C2");
        EXPECT_EQ(it.FindForm(mC22), mC22);
        EXPECT_EQ(it.FindForm(mM1), nullptr);
    }
}

TEST_F(FormIteratorTest, GroupModeKeepsMembersUnderTheirHead)
{
    zpError err(0);
    zccFormIterator it(err, mSet.get(), 1, 1, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID(""), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Walk(it), "M1 C1 O0 M2 C1 C2 G1 S0");
    EXPECT_EQ(zccFormIterator::GetGroupHead(mG), mM2);

    // Group mode 3 tests the head: an id filter of M lets M's members through.
    zccFormIterator heads(err, mSet.get(), 1, 3, 0, 0, zctFormID("M"), 15, 0, 0, 0, zctFormID(""), 0);
    EXPECT_EQ(Walk(heads), "C1 C1 C2 G1 M1 M2 O0");
}

TEST_F(FormIteratorTest, OverAFormsDescendants)
{
    zpError err(0);
    zccFormIterator children(err, mM2, 0, 0, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID(""), 0);
    EXPECT_EQ(Walk(children), "C1 C2");
    zccFormIterator all(err, mM2, 1, 0, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID(""), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Walk(all), "C1 C2 G1");
    EXPECT_EQ(mC21->GetGroupMark(), 1);
    EXPECT_EQ(mG->GetGroupMark(), 0);
    zccFormIterator grouped(err, mM2, 1, 2, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID(""), 0);
    EXPECT_EQ(Walk(grouped), "C1 C2 G1");
}

TEST_F(FormIteratorTest, StateAndFieldFilters)
{
    mM2->OrStateFlags(0x6);
    mM1->OrStateFlags(0x2);
    zpError err(0);
    zccFormIterator state(err, mSet.get(), 0, 0, 0, 0, zctFormID(""), 15, 0, 0, 0x6, zctFormID(""), 0);
    EXPECT_EQ(Walk(state), "M2");

    mM1->LockValues(err);
    mM1->SetValue(err, 1, 0, AddrTest::Number(5), 1, nullptr, 0, 0xFFFF, 0xFF);
    mM1->UnlockValues();
    mM2->LockValues(err);
    mM2->SetValue(err, 1, 0, AddrTest::Number(0), 1, nullptr, 0, 0xFFFF, 0xFF);
    mM2->UnlockValues();
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The field must hold a non-zero value.
    zccFormIterator it(err, mSet.get(), 0, 0, 0, 0, zctFormID(""), 15, 0, 0, 0, zctFormID("A"), 0);
    EXPECT_EQ(Walk(it), "M1");
}

class FormValueIteratorTest : public AddrTest {
protected:
    void SetUp() override
    {
        AddrTest::SetUp();
        mForm = Top("S");
        zpError err(0);
        mForm->LockValues(err);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    void TearDown() override
    {
        mForm->UnlockValues();
        AddrTest::TearDown();
    }
    // Number fields: AMT at index 0, ARR and GROW at row 1.
    void Set(uint16_t field, uint32_t data, uint16_t state, uint8_t flags = 0)
    {
        const uint16_t index = field == addrtest::kAmount ? 0 : 1;
        zpError err(0);
        zpError unused(0);
        zccValue* value = new zccValue(unused, 10, data, flags);
        mForm->SetValue(err, field, index, value, state, nullptr, flags, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    static uint16_t FieldOf(const zccFormValue* value) { return value != nullptr ? value->GetFieldNumber() : 0; }
    zccValueForm* mForm = nullptr;
};

TEST_F(FormValueIteratorTest, WrapAndRestart)
{
    Set(addrtest::kAmount, 1, 0x10);
    Set(addrtest::kArr, 2, 0x20);
    Set(addrtest::kGrow, 3, 0x10);

    zccFormValueIterator plain(mForm, 0, 0x10, 0, false);
    EXPECT_EQ(FieldOf(plain.First()), addrtest::kAmount);
    EXPECT_EQ(FieldOf(plain.Next()), addrtest::kGrow);
    EXPECT_EQ(plain.Next(), nullptr);
    EXPECT_EQ(plain.GetPosition(), -1);
    EXPECT_EQ(FieldOf(plain.Next()), addrtest::kAmount);  // starts again
    EXPECT_EQ(FieldOf(plain.Last()), addrtest::kGrow);
    EXPECT_EQ(FieldOf(plain.Previous()), addrtest::kAmount);
    EXPECT_EQ(plain.Previous(), nullptr);

    zccFormValueIterator wrap(mForm, 0, 0x10, 1, false);
    EXPECT_EQ(FieldOf(wrap.First()), addrtest::kAmount);
    EXPECT_EQ(FieldOf(wrap.Next()), addrtest::kGrow);
    EXPECT_EQ(FieldOf(wrap.Next()), addrtest::kAmount);  // wrapped

    zccFormValueIterator single(mForm, 0, 0x20, 1, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FieldOf(single.Next()), addrtest::kArr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FieldOf(single.Previous()), addrtest::kArr);
}

TEST_F(FormValueIteratorTest, MasksAndPositions)
{
    Set(addrtest::kAmount, 1, 0x10, 0x02);
    Set(addrtest::kArr, 2, 0x20);
    // State mask 0 without exact asks for values that hold a value.
    zccFormValueIterator any(mForm, 0, 0, 0, false);
    EXPECT_EQ(FieldOf(any.First()), addrtest::kAmount);
    EXPECT_EQ(FieldOf(any.Next()), addrtest::kArr);
    zccFormValueIterator flagged(mForm, 0x02, 0, 0, true);
    EXPECT_EQ(FieldOf(flagged.First()), addrtest::kAmount);
    EXPECT_EQ(flagged.Next(), nullptr);
    any.SetStateMasks({0x40, 0x20});
    EXPECT_EQ(FieldOf(any.First()), addrtest::kArr);
    any.SetStateMasks({});
    EXPECT_EQ(any.First(), nullptr);

    zpError err(0);
    uint16_t field = 0;
    uint16_t index = 9;
    zccFormValueIterator positions(mForm, 0, 0x20, 0, false);
    positions.FirstPosition(err, field, index);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(field, addrtest::kArr);
    EXPECT_EQ(index, 1);
    positions.NextPosition(err, field, index);
    EXPECT_EQ(field, 0);
}
