// The field-bound edit control: binding, template limits, the e-file rule of
// e-filed returns, committing, and the state rules of the value state word.
#include "Src/High/SS/Edit/edFValAt.h"

#include <memory>

#include <gtest/gtest.h>

#include "Src/High/SS/Edit/edChkGrp.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Tests/Src/High/SS/Edit/editFixture.h"

namespace {

using edittest::EditWorld;

// Open has to run before Control, as the model has no form until then. Controls are given a
// pointer to the model, which as a member outlives those that the tests create.
class FieldControlTest : public EditWorld {
protected:
    void Open(bool eFiled)
    {
        Build(eFiled);
        model.SetForm(mForm, nullptr);
    }
    std::unique_ptr<zedFieldEditControl> Control(uint16_t field, std::string& shown, uint16_t limit = 0)
    {
        // The constructor reports failure through err and gives the text to show through text. A
        // limit of 0 leaves the maximum to the template and the rule.
        zpError err(0);
        zpString text;
        auto control = std::make_unique<zedFieldEditControl>(err, text, &model, field, 0, 0, limit);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        shown = text.GetText();
        return control;
    }
    // Ticks the e-file election on form G.
    void Elect()
    {
        zpError err(0);
        // Form G does not exist until this call, so a test can look at a control both before and
        // after the election.
        zccForm* g = mSet->CreateForm(err, zctFormID("G"), 0, 0, mTemplates->FindForm(zctFormID("G")));
        ASSERT_NE(g, nullptr);
        zccValue on(err, 3, uint32_t(1), 0);
        Put(g, 2, 0, on);
    }
    zedForm model;
};

TEST_F(FieldControlTest, BindsTheStoredValueAndTheTemplateLimits)
{
    Open(false);
    PutText(1, 0, "Jo", kedStateHasValue | kedStateConverted);
    std::string shown;
    auto name = Control(1, shown);
    EXPECT_EQ(shown, "Jo");
    EXPECT_EQ(name->GetMaxLength(), 30);
    EXPECT_TRUE(name->IsConverted());
    EXPECT_FALSE(name->IsConstraintLoaded());
    EXPECT_FALSE(name->HasPickList());
    auto amount = Control(12, shown);
    EXPECT_TRUE(amount->HasLowLimit());
    // Limits are kept as unsigned data, so a negative one has to be cast back to a signed number
    // before it is compared.
    EXPECT_EQ(int32_t(amount->GetLowLimit().GetData()), -5);
    EXPECT_EQ(amount->GetHighLimit().GetData(), 1000u);
    EXPECT_TRUE(Control(11, shown)->HasPickList());
    // The caller's 25 is below the template's 30, and the smaller one wins.
    EXPECT_EQ(Control(1, shown, 25)->GetMaxLength(), 25);
}

TEST_F(FieldControlTest, AnEfiledReturnTightensTheLimits)
{
    Open(true);
    std::string shown;
    // Not elected yet: no rule.
    EXPECT_FALSE(Control(1, shown)->IsConstraintLoaded());
    // The rule is looked up when a control is made, so the controls below are created anew after
    // the election.
    Elect();
    EXPECT_EQ(TemplateF()->GetFlags() & 0x800, 0x800u);
    // Checks what the rule depends on, namely the form IDs and a single copy of G, so that a
    // broken set-up is not mistaken for a fault in the control.
    zefFormSetInfo info(mTemplates);
    zpError e(0);
    EXPECT_TRUE(info.HasElfIDs(e)) << e.GetCode();
    zctFormID f, g;
    EXPECT_TRUE(info.GetElfIDs(e, f, g));
    // Form IDs are compared at their full width of eight characters, with blanks filling up a
    // short name.
    EXPECT_EQ(std::string(f.GetChars(), 8), "G       ");
    EXPECT_EQ(fvtest::CopiesOf(mSet, "G").size(), 1u);
    auto name = Control(1, shown);
    ASSERT_TRUE(name->IsConstraintLoaded());
    EXPECT_EQ(name->GetMaxLength(), 20);  // the rule's 20 against the template's 30
    EXPECT_EQ(Control(13, shown)->GetMaxLength(), 12);  // the template's 12 against the rule's 20
    EXPECT_FALSE(Control(7, shown)->IsConstraintLoaded());  // no record: no rule, no error
    // A computed value without override gets no rule.
    PutText(1, 0, "x", kedStateHasValue | kedStateComputed);
    EXPECT_FALSE(Control(1, shown)->IsConstraintLoaded());
}

TEST_F(FieldControlTest, CommitTextStoresWithTheStateWord)
{
    Open(false);
    std::string shown;
    auto name = Control(1, shown);
    uint16_t status = 99;
    // A successful commit also clears the modified mark, since control and form agree again.
    ASSERT_TRUE(name->CommitText(zpString("Bob"), status).IsOK());
    EXPECT_EQ(status, kedStatusAccepted);
    EXPECT_EQ(At(1, 0), "Bob");
    EXPECT_FALSE(name->IsModified());
}

TEST_F(FieldControlTest, ANumberTooLargeLeavesTheStoredValue)
{
    Open(false);
    zpError err(0);
    zccValue stored(err, zccValue::kMoney, uint32_t(700), 0);
    // Runs with and without an override, because neither state may let the rejected number replace
    // the stored one.
    for (uint16_t state : {uint16_t(kedStateHasValue | kedStateOverride), uint16_t(kedStateHasValue)}) {
        Put(mForm, 12, 0, stored, state);
        std::string shown;
        auto amount = Control(12, shown);
        uint16_t status = 99;
        // The call succeeds although nothing is stored; only the status tells the caller that the
        // number was refused. The stored 700 still reads as 7.00, as money is kept in hundredths.
        ASSERT_TRUE(amount->CommitText(zpString("99999999999999"), status).IsOK());
        EXPECT_EQ(status, kedStatusTooLarge);
        EXPECT_EQ(At(12, 0), "7.00") << state;
    }
}

TEST_F(FieldControlTest, TypingClearsOriginBitsAndTheClientMark)
{
    Open(false);
    // The expected states hold only while client entry tracking is off, so the test stops here if
    // it is on.
    ASSERT_FALSE(zedFormValueAttributes::IsClientEntryTracking());
    // Typing makes the value the user's own, so the marks of where it came from go and only
    // kedStateHasValue stays. An override protects them: in the second row converted survives.
    struct Case {
        uint16_t before, after;
    } cases[] = {
        {kedStateHasValue | kedStateConverted | kedStateClientEntered, kedStateHasValue},
        {kedStateHasValue | kedStateConverted | kedStateOverride, kedStateHasValue | kedStateConverted | kedStateOverride},
        {kedStateHasValue | kedStateComputed | kedStateGeneralImport | kedStateDropAssign, kedStateHasValue},
    };
    for (const Case& c : cases) {
        PutText(1, 0, "ab", c.before);
        std::string shown;
        auto name = Control(1, shown);
        zedEditResult r;
        ASSERT_TRUE(name->TypeChar(zpString(shown.c_str()), 2, 2, 'c', r).IsOK());
        EXPECT_EQ(name->GetStateFlags(), c.after) << c.before;
        EXPECT_TRUE(name->IsModified());
    }
    // A refused key changes nothing.
    PutText(1, 0, "ab", kedStateHasValue | kedStateConverted);
    std::string shown;
    auto name = Control(1, shown);
    zedEditResult r;
    // Backspace at the start of the text is refused, so there is no edit that could clear the
    // converted mark.
    name->DeleteKey(zpString("ab"), 0, 0, 1, r);
    EXPECT_TRUE(name->IsConverted());
}

TEST_F(FieldControlTest, StateRules)
{
    Open(false);
    // Computed or converted alone locks a field and makes it calculated;
    // kedStateCalculationDefault or kedStateConvertedFromState respectively opens it again. An
    // override allows editing but rules out itemizing, and itemized does the reverse. The last
    // three rows have state 0 and still differ, so the answers depend on the field as well as on
    // the state word.
    struct Case {
        uint16_t field;
        uint16_t state;
        bool canEdit, canItemize, calculated;
    } cases[] = {
        {12, 0, true, true, false},
        {12, kedStateItemized, false, true, false},
        {12, kedStateOverride, true, false, false},
        {12, kedStateCalculationDefault, true, true, false},
        {12, kedStateComputed, false, false, true},
        {12, kedStateComputed | kedStateCalculationDefault, true, true, false},
        {12, kedStateConverted, false, false, true},
        {12, kedStateConverted | kedStateConvertedFromState, true, true, false},
        {12, kedStateComputed | kedStateOverride, true, false, false},
        {1, 0, true, false, false},
        {2, 0, false, false, true},
        {14, 0, false, false, true},
    };
    for (const Case& c : cases) {
        // The binding keeps a pointer to these attributes, so they are declared first and
        // destroyed last.
        zedValueAttributes values;
        zedFormValueAttributes binding(&values);
        zccValue* copy = nullptr;
        ASSERT_TRUE(binding.LoadForField(&model, c.field, 0, copy).IsOK());
        // Set after loading, so that the row's state replaces whatever the form supplied.
        binding.SetStateFlags(c.state);
        EXPECT_EQ(binding.CanEdit(), c.canEdit) << c.field << " " << c.state;
        EXPECT_EQ(binding.CanItemize(), c.canItemize) << c.field << " " << c.state;
        EXPECT_EQ(binding.IsCalculated(), c.calculated) << c.field << " " << c.state;
        EXPECT_FALSE(binding.IsImportTracked());
    }
}

TEST_F(FieldControlTest, AllocationSetters)
{
    Open(false);
    zedValueAttributes values;
    zedFormValueAttributes binding(&values);
    zccValue* copy = nullptr;
    ASSERT_TRUE(binding.LoadForField(&model, 12, 0, copy).IsOK());
    binding.SetStateFlags(kedStateHasValue | kedStateJoint);
    EXPECT_TRUE(binding.IsJoint());
    // Spouse replaces joint instead of joining it, because both bits together mean something else,
    // as the split case below shows.
    binding.SetSpouse(true);
    EXPECT_EQ(binding.GetStateFlags(), kedStateHasValue | kedStateSpouse);
    EXPECT_TRUE(values.IsModified());
    // With the mark cleared, the repeated call shows that setting the same owner again is no
    // change.
    values.SetModified(0);
    binding.SetSpouse(true);
    EXPECT_FALSE(values.IsModified());
    // Both bits at once mean a split value, and IsSpouse then says no although its bit is set.
    // Code should ask these methods rather than test the bits.
    binding.SetStateFlags(kedStateSpouse | kedStateJoint | kedStateItemized);
    EXPECT_TRUE(binding.IsSplit());
    EXPECT_FALSE(binding.IsSpouse());
    binding.SetStateFlags(kedStateOverride);
    // Taking an override away is remembered, which differs from never having had one. Setting it
    // again forgets the removal.
    binding.SetOverride(false);
    EXPECT_TRUE(binding.IsOverrideCleared());
    binding.SetOverride(true);
    EXPECT_FALSE(binding.IsOverrideCleared());
    EXPECT_TRUE(binding.IsOverride());
}

TEST(EditSwitchesTest, TheTemplateSwitchReturnsThePreviousSetting)
{
    // The switch is shared by the whole program, so the second call also puts it back to 0 for the
    // tests that follow. The first one fails if an earlier test left it on.
    EXPECT_EQ(zedFormValueAttributes::SetTemplateDecidesConverted(1), 0);
    EXPECT_EQ(zedFormValueAttributes::SetTemplateDecidesConverted(0), 1);
}

}  // namespace

namespace {

// The base set-up runs first, then the form is built and given to the model, so each test can bind
// a group straight away.
class CheckBoxFieldTest : public EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        Build();
        model.SetForm(mForm, nullptr);
    }
    zedForm model;
};

TEST_F(CheckBoxFieldTest, AnEmptyBoxLoadsUntickedAndSavesNothing)
{
    zpError err(0);
    zedCheckBoxGroup group(err, &model, 14, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zedFieldCheckBox box;
    uint16_t checked = 9;
    ASSERT_TRUE(box.LoadState(&group, 14, 0, checked).IsOK());
    EXPECT_EQ(checked, 0);
    // Saving an unticked box that had no value must not create one: the text stays empty and the
    // state word 0. The odd starting numbers 9 and 99 show that both results are really written.
    ASSERT_TRUE(box.SaveState(false).IsOK());
    uint16_t state = 99;
    EXPECT_EQ(At(14, 0, &state), "");
    EXPECT_EQ(state, 0);
}

TEST_F(CheckBoxFieldTest, BindingAgainReplacesTheFieldAndResetsTheFollowingCount)
{
    zpError err(0);
    zedCheckBoxGroup group(err, &model, 2, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // A count left over from the first field would be wrong for the next one, so binding again has
    // to put it back to 0.
    group.SetFollowingCount(3);
    ASSERT_TRUE(group.InitFromForm(&model, 14, 0).IsOK());
    EXPECT_EQ(group.GetFollowingCount(), 0);
    EXPECT_EQ(group.GetForm(), &model);
    uint16_t field = 0, row = 9;
    group.GetBinding().GetFieldPosition(field, row);
    EXPECT_EQ(field, 14);
    EXPECT_EQ(row, 0);
}

TEST_F(CheckBoxFieldTest, TickingAConvertedCalculatedBoxClearsItsOrigin)
{
    zpError err(0);
    zccValue ticked(err, 1, uint32_t(1), 0);
    // Stores a ticked value with three marks of origin, all of which the save below has to remove.
    Put(mForm, 2, 0, ticked, kedStateHasValue | kedStateComputed | kedStateConverted | kedStateClientEntered);
    zedCheckBoxGroup group(err, &model, 2, 0);
    zedFieldCheckBox box;
    uint16_t checked = 0;
    ASSERT_TRUE(box.LoadState(&group, 2, 0, checked).IsOK());
    EXPECT_EQ(checked, 1);
    // The box answers its binding's state queries itself.
    EXPECT_TRUE(box.IsComputed());
    EXPECT_TRUE(box.IsConverted());
    EXPECT_TRUE(box.IsClientEntered());
    EXPECT_FALSE(box.IsOverride());
    EXPECT_EQ(box.GetStateFlags(), box.GetBinding().GetStateFlags());
    // The box answers with the form itself, whereas its group answers with the model around it.
    EXPECT_EQ(box.GetForm(), mForm);
    ASSERT_TRUE(box.SaveState(true).IsOK());
    uint16_t state = 0;
    At(2, 0, &state);
    // Masking tests the three marks alone; other bits of the state word may be set without failing
    // here.
    EXPECT_EQ(state & (kedStateComputed | kedStateConverted | kedStateClientEntered), 0);
    EXPECT_NE(state & kedStateHasValue, 0);
    // Unticked: the value goes.
    ASSERT_TRUE(box.SaveState(false).IsOK());
    At(2, 0, &state);
    EXPECT_EQ(state & kedStateHasValue, 0);
}

TEST_F(CheckBoxFieldTest, LinkAndSkarvelFieldsBind)
{
    zpError err(0);
    zctFormID linked;
    // An address that is never followed. It only has to differ from null, to prove that the
    // constructor clears the pointer when no form is linked.
    zccForm* link = reinterpret_cast<zccForm*>(1);
    zedDynamicLinkField field(err, &model, 5, 0, linked, link);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(field.GetType(), 22);
    EXPECT_FALSE(field.IsModified());
    field.SetModified(1);
    EXPECT_TRUE(field.IsModified());
    // Set on the field and read back from its binding too, so the two share one state and cannot
    // drift apart.
    field.SetOverride(true);
    EXPECT_TRUE(field.IsOverride());
    EXPECT_TRUE(field.GetBinding().IsOverride());
    zedSkarvel skarvel(err, &model, 6, 0);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(skarvel.GetType(), 23);
    // Both start with values other than the expected 6 and 0, so an unwritten result would be
    // noticed.
    uint16_t at = 0, row = 9;
    skarvel.GetFieldPosition(at, row);
    EXPECT_EQ(at, 6);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(skarvel.GetForm(), mForm);
}

}  // namespace
