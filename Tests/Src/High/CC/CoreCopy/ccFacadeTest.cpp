// The facades over a form, a value, an address and a field address.
#include "Src/High/CC/CoreCopy/ccFacade.h"

#include <memory>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

// Adds nothing to AddrTest, but TEST_F needs a class of this name to form a suite of its own.
class FacadeTest : public AddrTest {};

TEST_F(FacadeTest, FormValueAndAddressFacades)
{
    zccValueForm* m = Top("M", 2);
    zccValueForm* c = Child(m, "C", 4);
    Facade::zccFormFacadeImpl form(c);
    EXPECT_EQ(form.GetForm(), c);
    EXPECT_EQ(form.GetCopyNumber(), 4);
    EXPECT_EQ(form.GetFormNumber(), c->GetFormNumber());
    // The ID is eight characters padded with blanks, so the length is passed instead of relying on
    // a terminating zero.
    EXPECT_EQ(std::string(form.GetFormIDPointer(), 8), "C       ");
    zctFormID id;
    form.GetFormID(id);
    EXPECT_EQ(id, zctFormID("C"));

    zpError err(0);
    // The values stay locked until the last value facade has been read.
    form.LockValues(err);
    std::unique_ptr<Facade::zccFormValueFacade> none(form.GetValueFacade(err, zctFormID("B"), 0, false));
    ASSERT_NE(none, nullptr);  // made even without a value
    // The old content "x" shows that GetText clears the string when there is no value, and doesn't
    // just leave it alone.
    zpString text("x");
    none->GetText(text, &form, err);
    EXPECT_STREQ(text.GetText(), "");
    // Field 1 is the one with the ID "B", so a facade fetched after this call shows 12.
    c->SetValue(err, 1, 0, AddrTest::Number(12), 1, nullptr, 0, 0xFFFF, 0xFF);
    std::unique_ptr<Facade::zccFormValueFacade> value(form.GetValueFacade(err, zctFormID("B"), 0, false));
    value->GetText(text, &form, err);
    EXPECT_STREQ(text.GetText(), "12");
    form.UnlockValues();
    EXPECT_EQ(err.GetCode(), 0) << Text(err);

    std::unique_ptr<Facade::zccFormSetFacade> set(form.GetFormSetFacade());
    EXPECT_EQ(set->GetFormSet(), mSet.get());
    EXPECT_STREQ(set->GetFormSetID()->GetText(), "A");
    std::unique_ptr<Facade::zctFormFacade> tmpl(form.GetTemplateFacade());
    // The interface doesn't offer the template itself, hence the cast to the implementation. The
    // pointers must be equal: the facade refers to the set's own template, not to a copy.
    EXPECT_EQ(static_cast<Facade::zctFormFacadeImpl*>(tmpl.get())->GetFormTemplate(), Tmpl("C"));

    std::unique_ptr<Facade::zccFormAddressFacade> address(form.GetAddressFacade(err));
    ASSERT_NE(address->GetAddress(), nullptr);
    // The address runs from the top form down, with each copy number in brackets: copy 2 of M,
    // then copy 4 of C.
    EXPECT_STREQ(address->GetAddress()->GetText().GetText(), "M[2]:C[4]");
    std::unique_ptr<Facade::zccFormFieldAddressFacade> field(address->GetFieldAddressFacade());
    EXPECT_TRUE(field->GetFieldID()->IsBlank());
    field->Set(err, zctFormID("F1"), 3, false);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(*field->GetFieldID(), zctFormID("F1"));
    // The error was still 0 on the line before, so 805 comes from this call.
    field->SetFieldNumber(err, 7, 0);
    EXPECT_EQ(err.GetCode(), 805);
}
