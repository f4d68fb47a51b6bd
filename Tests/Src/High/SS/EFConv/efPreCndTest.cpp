// Whether a form set can be e-filed, and whether it qualifies: calculated
// first, then free of errors in the form engine's error list.
#include "Src/High/SS/EFConv/efPreCnd.h"

#include <gtest/gtest.h>

#include <memory>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

using eftest::EFileWorld;

// Decides whether a form set can be e-filed at all and whether the return in it qualifies.
// Availability depends on the template: it needs the e-file ids, and a null form set is refused
// with its own code. Qualification first lets the queued calculations run and then looks at the
// error list, which the fixture below connects to the entities as their value handler. The verdict
// stays with the object that reached it, so a corrected return needs a new object.
TEST_F(EFileWorld, WithoutElfIDsNotAvailable)
{
    Build("");
    zflEFilingAvailable without(mSet);
    EXPECT_FALSE(without.IsMet());
    EXPECT_EQ(without.GetStatus().GetCode(), kflErrNoElfIDs);
}

TEST_F(EFileWorld, WithElfIDsAvailable)
{
    Build(R"(<elfIds id="4180" form="SUM" field="EFILE"/>)");
    zflEFilingAvailable with(mSet);
    EXPECT_TRUE(with.IsMet());
    EXPECT_TRUE(with.GetStatus().IsOK());
}

TEST(zflEFilingAvailable, AFormSetWithoutTemplateIsNotAvailable)
{
    zflEFilingAvailable none(nullptr);
    EXPECT_FALSE(none.IsMet());
    EXPECT_EQ(none.GetStatus().GetCode(), kflErrNoTemplate);
}

// Adds the platform harness, an application with a calculation queue and an error list to the
// e-file world. The form set has the ids and a filled EFILE field, so an error in the list is what
// makes a test's return fail.
class Qualification : public EFileWorld {
protected:
    void SetUp() override
    {
        EFileWorld::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<tftest::QueueApp>();
        copies = std::make_unique<fvtest::CalcCopies>(app->GetCalcQueue());
        Build(R"(<elfIds id="4180" form="SUM" field="EFILE"/>)");
        mEntities->SetValueHandler(errors.AsValueHandler());
        Put("SUM", "EFILE", "1");
    }
    void TearDown() override
    {
        // Runs while the forms still exist, since errors are added against a form. The list is
        // then detached from the entities before the base class takes them down.
        errors.RemoveAllErrors();
        if (mEntities)
            mEntities->SetValueHandler(nullptr);
        // Goes before the application, whose calculation queue it was built on.
        copies.reset();
        zCalcCodeInterpreter::DestroyShared();
        app->ExitInstance();
        app.reset();
        harness.reset();
        EFileWorld::TearDown();
    }
    void AddError()
    {
        zpError err(0);
        zccForm* form = dynamic_cast<zccForm*>(mSet->FindFormByFormID(zctFormID("SUM")));
        ASSERT_NE(form, nullptr);
        errors.AddTextError(err, 1, form, 1, 0, zpString("Box 1 is wrong."));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<tftest::QueueApp> app;
    std::unique_ptr<fvtest::CalcCopies> copies;
    zCalcErrorList errors{0};
};

TEST_F(Qualification, PendingCalculationsRunBeforeTheErrorTest)
{
    copies->Queue(2);
    copies->onRun = [this] {
        // Two calculations are queued, but the guard lets just the first of them add an error.
        if (errors.GetCount() == 0)
            AddError();
    };
    zflEFilingQualified qualified(mSet);
    EXPECT_FALSE(qualified.IsMet());
    EXPECT_GE(copies->runs, 1);
    // An empty queue shows that the calculations were finished, not just started, before the
    // verdict.
    EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 0u);
    zpError reason(0);
    EXPECT_EQ(qualified.GetReason(reason).GetCode(), kflErrReturnHasErrors);
}

TEST_F(Qualification, AFailedObjectKeepsItsReasonAfterTheErrorsAreCorrected)
{
    AddError();
    zflEFilingQualified qualified(mSet);
    EXPECT_FALSE(qualified.IsMet());
    errors.RemoveAllErrors();
    // The list is empty by now, yet the object repeats its first answer; only the new one below
    // sees the corrected return.
    EXPECT_FALSE(qualified.IsMet());
    zflEFilingQualified fresh(mSet);
    EXPECT_TRUE(fresh.IsMet());
    // Starts at 7 to show that GetReason overwrites the caller's error with OK.
    zpError reason(7);
    EXPECT_TRUE(fresh.GetReason(reason).IsOK());
    // The reason can be replaced from outside.
    fresh.SetReason(zpError(kflErrReturnHasErrors));
    EXPECT_FALSE(fresh.IsMet());
}

}  // namespace
