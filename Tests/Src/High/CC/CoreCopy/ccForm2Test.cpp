// Child forms and itemizations: the itemization creation checks, finding
// children and counting their copies, the itemization and entry checks, and
// the two removal checks.
#include <string>

#include <gtest/gtest.h>

#include "Tests/Src/High/CC/CoreCopy/formFixture.h"

using fvtest::ErrorText;
using fvtest::MemoryForm;

namespace {

// Adds nothing to the shared fixture. Its name groups the tests below, which build their forms
// through Top and Child and inspect templates through Tmpl.
class ChildFormTest : public fvtest::FormFixture {};

// Each case breaks one rule of itemization creation, and the codes run from 586 to 591. The two
// cases on field 99 show the order of the checks. ITEM is refused there as a wrong type with 586,
// while ANY gets past the type check and is refused for the unknown field with 587.
TEST_F(ChildFormTest, ItemizationCreationChecksGiveTheirCodeAndText)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    ASSERT_NE(main, nullptr) << ErrorText(err);
    // The field and element say where the child would hang on MAIN. The text is searched for
    // inside the message, so the message may carry more than the case spells out.
    struct Case {
        const char* form;
        uint16_t field;
        uint16_t element;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {"ITEMD", 1, 0, 586,
         "Attempted to create an incorrect type of itemization for the given field. FormID: F:ITEMD ParentID: "
         "F:ITEM"},
        {"ITEM", 99, 0, 586,
         "Attempted to create an incorrect type of itemization for the given field. FormID: F:ITEM ParentID: F:"},
        {"ANY", 99, 0, 587,
         "Attempted to create an itemization for an unknown field (bad field index). FormID: F:ANY ParentID: "
         "F:MAIN"},
        {"ITEM", 2, 0, 588,
         "Attempted to create an itemization for an hidden field. FormID: F:ITEM ParentID: F:MAIN:2"},
        {"ITEM", 3, 0, 589,
         "Attempted to create an single copy itemization for an arrayed field. FormID: F:ITEM ParentID: F:MAIN:3"},
        {"ITEM", 1, 2, 590,
         "Attempted to create an multi copy itemization for an non-arrayed field. FormID: F:ITEM ParentID: "
         "F:MAIN:1 element index 2"},
        {"ITEM", 3, 4, 591,
         "Attempted to create an itemization for an element-index that is out of range. FormID: F:ITEM ParentID: "
         "F:MAIN:3 Element index:4 Max number of elements: 3"},
    };
    // Field 3 has three elements, so element 0 gives 589 and element 4 gives 591, while 1 to 3
    // would be in range. Field 1 has no elements, so element 2 gives 590.
    for (const Case& c : cases) {
        // A new error object for each case keeps the code of one refusal from passing as the
        // result of the next.
        zpError e(0);
        EXPECT_EQ(Child(e, main, c.form, 0, c.field, c.element), nullptr) << c.form << " " << c.field;
        EXPECT_EQ(e.GetCode(), c.code) << c.form << " " << c.field;
        EXPECT_NE(ErrorText(e).find(c.text), std::string::npos) << ErrorText(e);
        EXPECT_NE(ErrorText(e).find("ccForm1"), std::string::npos);
    }
    // Seven refused creations must leave nothing attached. A child linked to its parent before the
    // checks had run would show up here.
    EXPECT_EQ(main->GetChildCount(), 0);
    // The template's field tables are unlocked again after every check.
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);
}

// The counterpart to the refusals. A field without elements takes element 0, and an arrayed field
// takes an element from 1 up to its size.
TEST_F(ChildFormTest, ValidItemizationsHangFromTheirField)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    ASSERT_NE(Child(err, main, "ITEM", 0, 1, 0), nullptr) << ErrorText(err);
    // Element 3 is the last one field 3 allows, since element 4 is refused with 591. This pins the
    // upper bound as inclusive.
    ASSERT_NE(Child(err, main, "ITEM", 0, 3, 3), nullptr) << ErrorText(err);
    // Field 8 accepts the ITEMD that field 1 refuses with 586, so the form type has to suit the
    // field it hangs from.
    ASSERT_NE(Child(err, main, "ITEMD", 0, 8, 0), nullptr) << ErrorText(err);
    ASSERT_NE(Child(err, main, "ANY", 0, 5, 0), nullptr) << ErrorText(err);
    EXPECT_EQ(main->GetChildCount(), 4);
    // A second itemization at the same place is a duplicate.
    EXPECT_EQ(Child(err, main, "ITEM", 0, 3, 3), nullptr);
    // 583 is a code of its own. The place was valid the first time, so the refusal comes from the
    // child that is already there and not from the field checks.
    EXPECT_EQ(err.GetCode(), 583);
}

TEST_F(ChildFormTest, FindsChildrenAndAncestors)
{
    zpError err(0);
    MemoryForm* emp = Top(err, "EMP", 1);
    MemoryForm* dep1 = Child(err, emp, "DEP", 1);
    MemoryForm* dep2 = Child(err, emp, "DEP", 2);
    ASSERT_NE(dep2, nullptr) << ErrorText(err);
    // Only copy 2 gets this UUID, so a search for "u-2" has to pass over copy 1, and "u-9" matches
    // neither copy.
    dep2->SetUUIDText("u-2");
    EXPECT_TRUE(emp->HasChildForms());
    EXPECT_FALSE(dep1->HasChildForms());
    // Without a copy number the search answers copy 1, although copy 2 has the same form ID.
    EXPECT_EQ(emp->FindChildFormByID(zctFormID("DEP")), dep1);
    EXPECT_EQ(emp->FindChildForm(zctFormID("DEP"), 2), dep2);
    EXPECT_EQ(emp->FindChildForm(zctFormID("DEP"), 3), nullptr);
    EXPECT_EQ(emp->FindChildFormByTemplate(Tmpl("DEP"), 1), dep1);
    EXPECT_EQ(emp->FindChildFormByUUID("DEP", "u-2"), dep2);
    EXPECT_EQ(emp->FindChildFormByUUID("DEP", ""), dep1);
    EXPECT_EQ(emp->FindChildFormByUUID("DEP", "u-9"), nullptr);
    // The ancestor search starts at the form itself, so asking a DEP for DEP gives that same form
    // and not its parent.
    EXPECT_EQ(dep1->FindAncestorByID(zctFormID("DEP")), dep1);
    EXPECT_EQ(dep1->FindAncestorByID(zctFormID("EMP")), emp);
    EXPECT_EQ(dep1->FindAncestorByID(zctFormID("MAIN")), nullptr);
    // No copy number is chosen here. With zeros for the remaining arguments the first NOTE under
    // this parent is still numbered 1.
    zccForm* made = emp->CreateChildFormFromTemplate(err, Tmpl("NOTE"), 0, 0, 0);
    ASSERT_NE(made, nullptr) << ErrorText(err);
    EXPECT_EQ(made->GetCopyNumber(), 1);
}

// Two ways of counting meet here. Itemizations are created with copy number 0, so they are
// counted, while numbered children answer with their highest number.
TEST_F(ChildFormTest, HighestChildCopyNumberCountsCopyZeroChildren)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    for (uint16_t row = 1; row <= 3; ++row)
        ASSERT_NE(Child(err, main, "ITEM", 0, 3, row), nullptr) << ErrorText(err);
    // The three ITEM children all have copy 0, so a plain maximum would give 0. The expected 3
    // comes from counting them, and the search by template must agree with the search by ID.
    EXPECT_EQ(main->GetHighestChildCopyNumber(zctFormID("ITEM")), 3);
    EXPECT_EQ(main->GetHighestChildCopyNumberByTemplate(Tmpl("ITEM")), 3);
    EXPECT_EQ(main->GetHighestChildCopyNumber(zctFormID("ITEMD")), 0);
    // No count rule here.
    EXPECT_EQ(main->GetHighestCopyNumberAmong(main, zctFormID("ITEM")), 0);

    // DEP copies carry real numbers. With copies 2 and 5 present the answer is 5, not the count of
    // 2, so gaps in the numbering are kept.
    MemoryForm* emp = Top(err, "EMP", 1);
    ASSERT_NE(Child(err, emp, "DEP", 2), nullptr) << ErrorText(err);
    ASSERT_NE(Child(err, emp, "DEP", 5), nullptr) << ErrorText(err);
    EXPECT_EQ(emp->GetHighestChildCopyNumber(zctFormID("DEP")), 5);
    EXPECT_EQ(emp->GetHighestCopyNumberAmong(emp, zctFormID("DEP")), 5);
    ASSERT_NE(Top(err, "EMP", 4), nullptr);
    // With a null parent the search runs over the top-level forms, where EMP has copies 1 and 4.
    EXPECT_EQ(emp->GetHighestCopyNumberAmong(nullptr, zctFormID("EMP")), 4);
}

TEST_F(ChildFormTest, DeletingAnItemizationResetsOnlyAnItemizedParentValue)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    ASSERT_NE(Child(err, main, "ITEM", 0, 1, 0), nullptr) << ErrorText(err);
    ASSERT_NE(Child(err, main, "ITEM", 0, 3, 2), nullptr) << ErrorText(err);
    // State 1 | 16 marks the value in field 1 as itemized. The value in field 3, row 2 has plain
    // state 1. The deletions below must treat the two differently, although both places have an
    // itemization.
    main->Put(1, 0, zccValue::kMoney, "12.00", 1 | 16);
    main->Put(3, 2, zccValue::kMoney, "3.00", 1);
    zccForm* found = nullptr;
    EXPECT_TRUE(main->FindItemizationAt(err, 3, 2, found));
    ASSERT_NE(found, nullptr);
    // The parent field index is the element within the field, here row 2, and not field number 3.
    EXPECT_EQ(found->GetParentFieldIndex(), 2);
    // Row 1 has no itemization. The pointer still holds the form found at row 2, so the null
    // expected next proves that a failed search clears it.
    EXPECT_FALSE(main->FindItemizationAt(err, 3, 1, found));
    EXPECT_EQ(found, nullptr);

    // Deleting the itemization also clears the parent value, because that value carries the
    // itemized bit 16. With it gone, the state reads 0xFFFF, which means no value.
    main->DeleteItemizationAt(err, 1, 0);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(main->StateOf(1, 0), 0xFFFF);  // cleared through SetValue
    main->DeleteItemizationAt(err, 3, 2);
    EXPECT_EQ(main->StateOf(3, 2), 1);  // not itemized: kept
    EXPECT_EQ(main->GetChildCount(), 0);
    // Nothing there: nothing happens.
    main->DeleteItemizationAt(err, 3, 2);
    EXPECT_EQ(err.GetCode(), 0);
}

// The state bits decide together, not one by one. Computed state 1 | 2 = 3 is refused, but adding
// the entered mark 4096 gives 4099, which is allowed. In the same way 8 is refused and 8 | 4 = 12
// is allowed.
TEST_F(ChildFormTest, CanItemizeFieldFollowsTheValueState)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    struct Case {
        uint16_t field;
        uint16_t state;  // 0xFFFF: no value
        bool expected;
    } cases[] = {
        {1, 0xFFFF, true},       // no value
        {1, 1, true},            // plain entered value
        {1, 1 | 16, true},       // itemized already
        {1, 16, true},           // the itemized mark counts only on a set value
        {1, 1 | 2, false},       // computed
        {1, 1 | 2 | 4096, true},  // computed but marked entered
        {1, 8, false},           // b3 without b2
        {1, 8 | 4, true},        // b3 with b2
        {4, 0xFFFF, false},      // kind 10 without the itemize bit
        {5, 0xFFFF, false},      // text field
    };
    for (const Case& c : cases) {
        MemoryForm* form = main;
        // For 0xFFFF nothing is put, so the field is asked about while it has no value at all.
        if (c.state != 0xFFFF)
            form->Put(c.field, 0, zccValue::kMoney, "1.00", c.state);
        zpError e(0);
        EXPECT_EQ(form->CanItemizeField(c.field, 0, e), c.expected) << c.field << " state " << c.state;
        EXPECT_EQ(e.GetCode(), 0);
        zpError ignored(0);
        // The cases share one MAIN form, so the value is removed before the next case. A case that
        // expects no value would otherwise see what an earlier one left in the same field. The
        // result of this clean-up goes to its own error object and is not checked.
        form->SetValue(ignored, c.field, 0, nullptr, 0, nullptr, 0, 65535, 255);
    }
}

TEST_F(ChildFormTest, CanItemizeFieldOnAnItemizationOrAnUnknownField)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* item = Child(err, main, "ITEM", 0, 1, 0);
    ASSERT_NE(item, nullptr) << ErrorText(err);
    // An itemization answers no before the field matters, so even the unknown field 99 raises no
    // error. MAIN has to look the field up and reports 213. The itemization is asked first because
    // both calls share one error object.
    EXPECT_FALSE(item->CanItemizeField(99, 0, err));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_FALSE(main->CanItemizeField(99, 0, err));
    EXPECT_EQ(err.GetCode(), 213);
    EXPECT_NE(ErrorText(err).find("Field not found. FormID: F:MAIN:99"), std::string::npos) << ErrorText(err);
}

// Walks field 1 through one value after another. Each Put replaces the one before, so the order of
// the steps matters, above all once the itemization exists.
TEST_F(ChildFormTest, IsValueOpenForEntry)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    EXPECT_TRUE(main->IsValueOpenForEntry(1, 0, err));
    // The override flag closes the value. The estimated flag set beside it does not, since later
    // steps set that flag alone and the value stays open.
    main->Put(1, 0, zccValue::kMoney, "1.00", 1, zccValue::kFlagOverride | zccValue::kFlagEstimated);
    EXPECT_FALSE(main->IsValueOpenForEntry(1, 0, err));
    main->Put(1, 0, zccValue::kMoney, "1.00", 1, 0);
    EXPECT_TRUE(main->IsValueOpenForEntry(1, 0, err));
    // Bit 8 without bit 4 closes the value, and adding bit 4 opens it again. CanItemizeField
    // follows the same pairing.
    main->Put(1, 0, zccValue::kMoney, "1.00", 1 | 8, zccValue::kFlagEstimated);
    EXPECT_FALSE(main->IsValueOpenForEntry(1, 0, err));
    main->Put(1, 0, zccValue::kMoney, "1.00", 1 | 8 | 4, zccValue::kFlagEstimated);
    EXPECT_TRUE(main->IsValueOpenForEntry(1, 0, err));
    main->Put(1, 0, zccValue::kMoney, "1.00", 1 | 2, zccValue::kFlagEstimated);
    EXPECT_TRUE(main->IsValueOpenForEntry(1, 0, err));
    // From here on an itemization hangs from field 1, and that alone closes the value. Putting
    // back a plain state 1 afterwards does not reopen it.
    ASSERT_NE(Child(err, main, "ITEM", 0, 1, 0), nullptr) << ErrorText(err);
    EXPECT_FALSE(main->IsValueOpenForEntry(1, 0, err));
    main->Put(1, 0, zccValue::kMoney, "1.00", 1, zccValue::kFlagEstimated);
    EXPECT_FALSE(main->IsValueOpenForEntry(1, 0, err));
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(ChildFormTest, LeadFormCannotBeDeletedWithoutLookingFurther)
{
    zpError err(0);
    MemoryForm* lead = Top(err, "LEAD");
    ASSERT_NE(lead, nullptr) << ErrorText(err);
    EXPECT_NE(lead->GetStateFlags() & zccFormBase::kLeadFormFlag, 0);
    // Starting both results at 9 shows that CanDeleteForm writes its answers itself. A leftover 9
    // would fail the check on can.
    uint16_t can = 9;
    uint16_t reasons = 9;
    lead->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 0);
    // The reasons must equal the lead-form bit exactly, so no further reason is gathered once that
    // one is found.
    EXPECT_EQ(reasons, zccForm::kReasonLeadForm);
    EXPECT_FALSE(lead->IsRemovable(err));
    MemoryForm* main = Top(err, "MAIN");
    EXPECT_EQ(main->GetStateFlags() & zccFormBase::kLeadFormFlag, 0);
}

// CanDeleteForm and IsRemovable answer different questions. The first may allow a deletion while
// listing reasons, and the second gives one yes or no and is stricter about data held by children.
TEST_F(ChildFormTest, RemovalChecksLookAtChildrenAndLinkedForms)
{
    zpError err(0);
    MemoryForm* emp = Top(err, "EMP", 1);
    MemoryForm* dep = Child(err, emp, "DEP", 1);
    ASSERT_NE(dep, nullptr) << ErrorText(err);
    uint16_t can = 0;
    uint16_t reasons = 0;
    emp->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 1);
    // Having a child is reported as a reason but does not forbid the deletion, so can stays 1.
    EXPECT_EQ(reasons, zccForm::kReasonHasChildren);
    EXPECT_TRUE(emp->IsRemovable(err));
    // A removable child with data makes the parent hold data, but not undeletable.
    dep->enteredData = true;
    EXPECT_FALSE(emp->IsRemovable(err));
    emp->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 1);
    // Set back so that the results that follow come from NOTE alone.
    dep->enteredData = false;

    // NOTE is not removed with its parent: it must be removable itself.
    MemoryForm* note = Child(err, emp, "NOTE", 1);
    ASSERT_NE(note, nullptr) << ErrorText(err);
    // Even an empty NOTE stops EMP from being removable, yet CanDeleteForm still answers 1. Only
    // when NOTE has its porValue set does can drop to 0.
    EXPECT_FALSE(emp->IsRemovable(err));
    emp->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 1);
    note->porValue = true;
    emp->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 0);
    EXPECT_EQ(reasons, zccForm::kReasonHasChildren | zccForm::kReasonDependentData);
    note->porValue = false;

    // Itemizations are reported; linked forms that hold data block the deletion.
    MemoryForm* main = Top(err, "MAIN");
    ASSERT_NE(Child(err, main, "ITEM", 0, 1, 0), nullptr) << ErrorText(err);
    MemoryForm* linked = Top(err, "EMP", 2);
    main->linked.push_back(linked);
    main->CanDeleteForm(err, can, reasons);
    // The exact match shows that the linked EMP adds no reason while it is storable. Once storable
    // is false the same call answers 0.
    EXPECT_EQ(reasons, zccForm::kReasonHasChildren | zccForm::kReasonHasItemizations);
    EXPECT_EQ(can, 1);
    linked->storable = false;
    main->CanDeleteForm(err, can, reasons);
    EXPECT_EQ(can, 0);
    // Masked with the one bit of interest, so the child and itemization reasons may be set beside
    // it.
    EXPECT_EQ(reasons & zccForm::kReasonDependentData, zccForm::kReasonDependentData);
    EXPECT_EQ(err.GetCode(), 0);
}

// ROWF takes its copy numbers from the rows of field 3 on MAIN. Row 1 is free, row 2 holds a value
// and row 3 is free, so the copies become 1 and 3, and a third finds no row left.
TEST_F(ChildFormTest, CopiesNumberedByOwnerRowsTakeTheFirstOpenRow)
{
    zpError err(0);
    // Without its owner the copies count up as usual.
    MemoryForm* lone = Top(err, "ROWF");
    ASSERT_NE(lone, nullptr) << ErrorText(err);
    EXPECT_EQ(lone->GetCopyNumber(), 1);
    // Gives copy number 1 back before the owner exists, so that the first ROWF made beside MAIN
    // can take row 1.
    lone->Delete(err);

    MemoryForm* main = Top(err, "MAIN");
    main->Put(3, 2, zccValue::kMoney, "1.00", 1);
    MemoryForm* first = Top(err, "ROWF");
    ASSERT_NE(first, nullptr) << ErrorText(err);
    EXPECT_EQ(first->GetCopyNumber(), 1);
    MemoryForm* second = Top(err, "ROWF");
    ASSERT_NE(second, nullptr) << ErrorText(err);
    EXPECT_EQ(second->GetCopyNumber(), 3);  // row 2 holds a value
    EXPECT_EQ(Top(err, "ROWF"), nullptr);
    // 534 reports that all rows are taken or filled. The two checks after it show that the failed
    // creation also released its locks on MAIN and on the template.
    EXPECT_EQ(err.GetCode(), 534);
    EXPECT_FALSE(main->IsLocked());
    EXPECT_EQ(Tmpl("MAIN")->GetFieldLockCount(), 0);
}

TEST_F(ChildFormTest, PrintServiceCapability)
{
    zpError err(0);
    EXPECT_EQ(Top(err, "MAIN")->GetPrintServiceCapability(), 3u);
    EXPECT_EQ(Top(err, "PRN")->GetPrintServiceCapability(), 2u);
    EXPECT_EQ(Top(err, "PRX")->GetPrintServiceCapability(), 3u);
}

}  // namespace
