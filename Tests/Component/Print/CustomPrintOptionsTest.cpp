// The payroll application's custom print options: a selected-forms print
// sent to the PDF print service whatever request they were made from.
#include "Component/Print/src/CustomPrintOptions.h"

#include <gtest/gtest.h>

namespace Print = Velanor::Osk::Vmo::Print;

namespace {

// Compares the option records that CustomPrintOptions hands out with the values expected for a
// selected-forms print. Each test builds its own object from a request and the job texts, then
// reads a record or a plain answer back from it. The state shared between tests is the pre-printed
// paper query, which lives outside the fixture: it is cleared before a test body runs and put back
// afterwards.
class CustomPrintOptionsTest : public ::testing::Test {
protected:
    // Needed because the query would otherwise outlive the test that installed it and change the
    // child-form flag for later tests.
    void TearDown() override { SetPrePrintedPaperQuery(fPrevious); }
    // The initializer does two things: it installs a null query and keeps the one that was there.
    // GoogleTest builds a new fixture for each test, so each starts without a query.
    PrePrintedPaperQuery fPrevious = SetPrePrintedPaperQuery(nullptr);
};

TEST_F(CustomPrintOptionsTest, PrintOptionsAreSelectedFormsWithoutWorksheetsWhateverTheRequest)
{
    const Print::PrintJobTexts texts{"FORCED", "WATERMARK", "service"};
    for (Print::PrintType type : {Print::kFiling, Print::kClient, Print::kActiveForm, Print::kBlankForms,
                                  Print::kCustom, Print::kPreparer}) {
        CustomPrintOptions custom(Print::PrintOptions{{{"S2026USW2PAY", ""}}, type}, texts);
        const Print::PdfPrintOptions record = custom.GetPrintOptions();
        // Adds the request type to a failure message, since the same checks run for six types.
        SCOPED_TRACE(type);
        EXPECT_EQ(record.fPrintType, Print::kSelectedForms);
        EXPECT_FALSE(record.fWorksheets);
        EXPECT_TRUE(record.fPrintOverflows);
        EXPECT_FALSE(record.fIncludeChildForms);
        EXPECT_FALSE(record.fAlwaysPrintPage2);
        EXPECT_FALSE(record.fBlankFilingOnlyFields);
        // The forced watermark text stays, but is not in force.
        EXPECT_EQ(record.fForceWatermark, "FORCED");
        EXPECT_FALSE(record.fHasForceWatermark);
        EXPECT_EQ(record.fWatermarkText, "WATERMARK");
        EXPECT_TRUE(record.fHasWatermarkText);
        EXPECT_EQ(record.fPrintServiceText, "service");
        EXPECT_TRUE(record.fHasPrintServiceText);
    }
}

TEST_F(CustomPrintOptionsTest, ChildFormsFollowThePrePrintedPaperSwitch)
{
    // One object serves all the steps below, so its record has to follow the query at each call; a
    // flag fixed at construction would fail here.
    CustomPrintOptions custom(Print::PrintOptions{}, Print::PrintJobTexts{});
    // With a null query the answer is false rather than an error.
    EXPECT_FALSE(IsPrePrintedPaperSelected());
    EXPECT_FALSE(custom.GetPrintOptions().fIncludeChildForms);
    SetPrePrintedPaperQuery([] { return true; });
    EXPECT_TRUE(custom.GetPrintOptions().fIncludeChildForms);
    EXPECT_TRUE(custom.GetPrintOptions().fPrintOverflows);
    SetPrePrintedPaperQuery([] { return false; });
    EXPECT_FALSE(custom.GetPrintOptions().fIncludeChildForms);
}

TEST_F(CustomPrintOptionsTest, ListOptionsKeepOnlyTheStartingFlags)
{
    CustomPrintOptions custom(Print::PrintOptions{{}, Print::kFiling}, Print::PrintJobTexts{});
    const Print::PdfPrintListOptions record = custom.GetPrintListOptions();
    EXPECT_EQ(record.fPrintType, Print::kSelectedForms);
    EXPECT_TRUE(record.fFormSetIds.empty());
    EXPECT_TRUE(record.fServiceFlag1);
    EXPECT_FALSE(record.fServiceFlag2);
    EXPECT_FALSE(record.fServiceFlag3);
    EXPECT_FALSE(record.fServiceFlag4);
    EXPECT_FALSE(record.fAttachments);
}

TEST_F(CustomPrintOptionsTest, ForcesThePdfServiceWithoutAListOrDescriptionsAndPassesTheCheck)
{
    CustomPrintOptions custom(Print::PrintOptions{{}, Print::kActiveForm}, Print::PrintJobTexts{});
    EXPECT_TRUE(custom.ForcePdfPrint());
    EXPECT_EQ(custom.GetCustomCWFP(), nullptr);
    EXPECT_EQ(custom.GetFormDescription(nullptr), "");
    EXPECT_NO_THROW(Print::CheckCustomPrintOptions(custom));
}

}  // namespace
