// Form print jobs: options from single arguments, alignment pages on
// pre-printed stock, caller options; and the form-set field setter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Image/ipFrmJob.h"
#include "Tests/Src/High/SS/Image/printJobFixture.h"

namespace {

using namespace prttest;
using Pages_t = std::vector<std::string>;

// One job and one list of three forms, A, B and C, are set up for each scenario. The job keeps
// state between calls, as the alignment scenarios show, so the order of calls within a scenario
// matters.
class FormsPrintJobTest : public PrintJobWorld {
protected:
    void SetUp() override
    {
        PrintJobWorld::SetUp();
        BuildSet();
        mA = MakeA(1, false, "one");
        mB = Filled("B", "bee");
        mC = Filled("C", "sea");
        for (zccValueForm* f : {mA, mB, mC})
            mList.Add(f);
        mJob.SetFormList(&mList);
    }
    // Prints the whole list front to back in one copy; only the page selection varies. Null and an
    // empty selection both print every page. The selection is moved into the call, so each call
    // needs its own.
    Error_t_t PrintAll(std::unique_ptr<zPrintFormsOptions::PageList> pages = nullptr)
    {
        zpError err(0);
        mJob.PrintForms(err, &mPainter, 1, 0, 1, 1, "job", 0, 0, 0, 1, 0, nullptr, 0, std::move(pages), 0);
        return err.GetCode();
    }
    // Prints one alignment page with a horizontal offset only and returns the error code. Whether
    // text fell off the page comes back separately, because that is not an error.
    Error_t_t Align(zccValueForm* form, uint16_t page, uint16_t& textOffPage, int16_t x = 0)
    {
        zpError err(0);
        mJob.PrintAlignmentPage(err, textOffPage, &mPainter, form, page, x, 0, 0, nullptr);
        return err.GetCode();
    }

    // Declared before the job, which holds its address, so the list is destroyed after the job.
    zpMoveableArrayList mList;
    zFormsPrintJob mJob;
    zccValueForm* mA = nullptr;
    zccValueForm* mB = nullptr;
    zccValueForm* mC = nullptr;
};

TEST_F(FormsPrintJobTest, PrintFormsPrintsTheListWithTheArgumentsGiven)
{
    EXPECT_EQ(PrintAll(), 0);
    EXPECT_EQ(Pages(), (Pages_t{"A1", "B1", "B2 bee", "C1"}));
    EXPECT_EQ(Lines("StartDocument"), (Pages_t{"StartDocument job"}));

    // Back to front, two copies.
    mPainter.log.clear();
    zpError err(0);
    // Compared with PrintAll, the third number is 0 for back to front and the fourth asks for two
    // copies.
    mJob.PrintForms(err, &mPainter, 1, 0, 0, 2, "job", 0, 0, 0, 1, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The pages inside a form are reversed as well, B2 before B1. The second copy starts only
    // after the first is complete.
    const Pages_t once = {"C1", "B2 bee", "B1", "A1"};
    Pages_t twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Pages(), twice);
}

TEST_F(FormsPrintJobTest, AnEmptySelectedPageListMeansEveryPage)
{
    EXPECT_EQ(PrintAll(std::make_unique<zPrintFormsOptions::PageList>()), 0);
    EXPECT_EQ(Pages(), (Pages_t{"A1", "B1", "B2 bee", "C1"}));
    mPainter.log.clear();
    EXPECT_EQ(PrintAll(std::make_unique<zPrintFormsOptions::PageList>(zPrintFormsOptions::PageList{2})), 0);
    EXPECT_EQ(Pages(), (Pages_t{"B2 bee"}));  // the one-page forms have no page 2
}

TEST_F(FormsPrintJobTest, AnAlignmentPageMustBeOfCodeThreeOfAFormInTheJob)
{
    zpMoveableArrayList withoutC;
    withoutC.Add(mA);
    withoutC.Add(mB);
    // From here on the job works on the list without C, so C is an existing form that is not in
    // the job.
    mJob.SetFormList(&withoutC);
    struct Case {
        const char* what;
        zccValueForm* form;
        uint16_t page;
    } cases[] = {
        {"page 2 of a one-page form", mA, 2},
        {"page 0", mB, 0},
        {"page 3 of a two-page form", mB, 3},
        {"a form not in the job", mC, 1},
        {"no form", nullptr, 1},
        {"a page of placement code 1", mB, 1},
    };
    for (const Case& c : cases) {
        // Starts at 9 to show that a refused call still resets the flag to 0.
        uint16_t textOff = 9;
        // The cases share code 6, and the page is checked before anything reaches the painter or
        // the printed count.
        EXPECT_EQ(Align(c.form, c.page, textOff), 6) << c.what;
        EXPECT_EQ(textOff, 0) << c.what;
        EXPECT_TRUE(mPainter.log.empty()) << c.what;
        EXPECT_EQ(mJob.GetPrinted(), 0) << c.what;
    }
}

TEST_F(FormsPrintJobTest, AfterAnAlignmentPageTheJobSkipsPagesOfCodesThreeAndFour)
{
    uint16_t textOff = 9;
    // Page 2 of B has placement code 3 and is accepted, unlike page 1 of the same form above.
    EXPECT_EQ(Align(mB, 2, textOff), 0);
    EXPECT_EQ(textOff, 0);
    EXPECT_EQ(mJob.GetPrinted(), 1);
    EXPECT_EQ(Pages(), (Pages_t{"bee"}));  // the fields only
    EXPECT_EQ(Lines("StartDocument"), (Pages_t{"StartDocument "}));
    // The painter's adjustment is off again afterwards, so the offset does not carry over to later
    // pages.
    EXPECT_FALSE(mPainter.IsAdjustmentOn());

    mPainter.log.clear();
    EXPECT_EQ(PrintAll(), 0);
    // B2 and C1, which a fresh job prints, are now left out. The alignment page changed the job
    // itself, so a later PrintForms gives fewer pages with the same arguments.
    EXPECT_EQ(Pages(), (Pages_t{"A1", "B1"}));
}

TEST_F(FormsPrintJobTest, AnAlignmentOffsetThatPushesTextOffThePageIsReported)
{
    uint16_t textOff = 0;
    // An offset of 3000 pushes the text off the page, but the call succeeds and the page counts as
    // printed. Only the flag tells the caller.
    EXPECT_EQ(Align(mB, 2, textOff, 3000), 0);
    EXPECT_EQ(textOff, 1);
    EXPECT_EQ(mJob.GetPrinted(), 1);
}

TEST_F(FormsPrintJobTest, PrintWithOptionsNeedsOptions)
{
    zpError err(0);
    // Missing options give 15 before any drawing.
    EXPECT_EQ(mJob.PrintWithOptions(err, &mPainter, "mine", nullptr, nullptr).GetCode(), 15);
    EXPECT_TRUE(mPainter.log.empty());
    zPrintFormsOptions options;
    // Selects page 1 of the forms, so B2 drops out and A1, B1 and C1 remain.
    options.SelectPage(1, 0);
    err = 0;
    EXPECT_TRUE(mJob.PrintWithOptions(err, &mPainter, "mine", nullptr, &options).IsOK());
    EXPECT_EQ(Pages(), (Pages_t{"A1", "B1", "C1"}));
    EXPECT_EQ(Lines("StartDocument"), (Pages_t{"StartDocument mine"}));
}

TEST_F(FormsPrintJobTest, TheCallersNamesAreTheSameOperations)
{
    uint16_t textOff = 0;
    zpError err(0);
    // SetPageOffset acts as PrintAlignmentPage does. The job printed next leaves out B2 and C1,
    // which shows that this name also puts the job into its later state.
    mJob.SetPageOffset(err, textOff, &mPainter, mB, 2, 0, 0, 0, nullptr);
    EXPECT_TRUE(err.IsOK());
    mPainter.log.clear();
    mJob.zipPrintFormJob(err, &mPainter, 1, 0, 1, 1, "job", 0, 0, 0, 1, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Pages(), (Pages_t{"A1", "B1"}));
}

// --- the field setter ---

class FormFieldFlag : public PrintJobWorld {
protected:
    // Reads the value between lock and unlock and copies its text out before the unlock. After
    // that the pointer is only compared with null. "(none)" means that no value exists, which
    // differs from an empty text.
    std::string TextOf(zccValueForm* form, uint16_t field)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, 0, false);
        zpString text;
        if (v != nullptr)
            v->GetText(err, form, text, 1);
        form->UnlockValues();
        return v != nullptr ? std::string(text.GetText()) : "(none)";
    }
};

TEST_F(FormFieldFlag, SetsOnAndOffAndReleasesTheLocks)
{
    BuildSet();
    zccValueForm* c = Top("C");
    zpError err(0);
    zipSetFormFieldFlag(err, mSet.get(), zctFormID("C"), zctFormID("CHK"), 1);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The flag 1 is stored as a checked box, which reads back as "X".
    EXPECT_EQ(TextOf(c, kCCheck), "X");
    EXPECT_FALSE(c->IsLocked());
    zipSetFormFieldFlag(err, mSet.get(), zctFormID("C"), zctFormID("CHK"), 0);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Data(c, kCCheck), 0u);  // "0" clears the box
    EXPECT_FALSE(c->IsLocked());
}

TEST_F(FormFieldFlag, WithoutTheFormNothingChangesAndItSucceeds)
{
    BuildSet();
    zccValueForm* b = Filled("B", "kept");
    zpError err(0);
    // Form C is not in the set, and the field named here belongs to B. The call must neither fall
    // back to B nor create C, and it still counts as a success.
    zipSetFormFieldFlag(err, mSet.get(), zctFormID("C"), zctFormID("BF"), 1);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(TextOf(b, kBField), "kept");
    EXPECT_EQ(mSet->FindFormByFormID(zctFormID("C")), nullptr);
}

// Only copy 0 is set: another copy of the form is left alone (here its text
// field would refuse the value, so a fall-back to it would fail).
TEST_F(FormFieldFlag, OnlyCopyZeroIsSet)
{
    BuildSet();
    zccValueForm* other = Top("A", 1);
    ASSERT_NE(other, nullptr);
    zpError err(0);
    // Only copy 1 of A exists, so for the setter the form is missing, and that is no error.
    zipSetFormFieldFlag(err, mSet.get(), zctFormID("A"), zctFormID("NOTE"), 1);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(TextOf(other, kANote), "(none)");
}

TEST_F(FormFieldFlag, AFailedStoreIsTheResultAndTheLocksAreReleased)
{
    BuildSet();
    zccValueForm* c = Top("C");
    for (const char* field : {"NOSUCH", "CF"}) {  // no such field; a text field refuses the value
        // A fresh error for each field, because the setter does nothing while an error is held.
        zpError err(0);
        zipSetFormFieldFlag(err, mSet.get(), zctFormID("C"), zctFormID(field), 1);
        EXPECT_TRUE(err.IsError()) << field;
        // The lock must be given back on the failing path too, or the form would stay locked after
        // the call.
        EXPECT_FALSE(c->IsLocked()) << field;
    }
    zpError err(0);

    err = 55;  // an error already held: nothing happens
    zipSetFormFieldFlag(err, mSet.get(), zctFormID("C"), zctFormID("CHK"), 1);
    EXPECT_EQ(err.GetCode(), 55);
    // There is no value at all, so the call stopped before it touched the field.
    EXPECT_EQ(TextOf(c, kCCheck), "(none)");
}

}  // namespace
