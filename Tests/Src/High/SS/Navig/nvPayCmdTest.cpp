// What the payroll submit command takes from navigation, end to end through
// a stand-in of the command: the calculation check, the error count and the
// error alert whose "View Errors" opens the docked summary.
#include "Tests/Src/High/SS/Navig/nvTestWorld.h"

#include "Src/High/SS/Navig/nvPayCmd.h"
#include "Src/Win/Af/AppFrame/afAlert.h"

namespace {

using nvtest::NavWorld;

constexpr uint16_t kErrorsMessage = 30150;
constexpr uint16_t kWarningTitle = 30011;
constexpr uint16_t kViewErrors = 30151;
constexpr uint16_t kSkip = 30152;
constexpr int kViewErrorsAnswer = 1002;

// The submit command as far as navigation goes: false when the user went to
// view the errors, true otherwise (submitted counts the submissions).
bool Submit(zafDocument* document, int& submitted)
{
    zpError checked(0);
    if (znvCheckCalculationsDone(checked).IsError())
        return true;
    if (znvGetErrorCount() >= 1) {
        zpError loaded(0);
        zafString message(loaded, kErrorsMessage);
        zafAlert alert(message, 55, kWarningTitle, nullptr, 65535, 0, 0, kViewErrors, kSkip, 65535, 65535);
        if (alert.DoModal() == kViewErrorsAnswer) {
            znvShowDocumentErrorSummary(document);
            return false;
        }
    }
    ++submitted;
    return true;
}

class SubmitTest : public NavWorld {
protected:
    void SetUp() override
    {
        NavWorld::SetUp();
        fvplatform::RegisterStringResource(nullptr, kErrorsMessage,
                                           "Your payroll tax form contains errors, such as missing or incorrect "
                                           "information. You cannot e-file a form with errors.");
        fvplatform::RegisterStringResource(nullptr, kWarningTitle, "Warning");
        fvplatform::RegisterStringResource(nullptr, kViewErrors, "View Errors");
        fvplatform::RegisterStringResource(nullptr, kSkip, "Skip");
        AddError(a, 1, "Box 1 is missing");
        AddError(b, 2, "Box 2 must not be negative");
    }
    // Answers the next alert with the button of that text; records what it showed.
    void Answer(const char* button)
    {
        harness->ScriptModal([this, button](HWND modal) {
            shownTitle = fvplatform::Harness::Text(modal);
            HWND chosen = harness->FindByText(button, modal);
            ASSERT_NE(chosen, nullptr);
            harness->ClickItem(modal, ::GetDlgCtrlID(chosen));
        });
    }
    int submitted = 0;
    std::string shownTitle;
};

TEST_F(SubmitTest, ViewErrorsOpensTheDockedSummaryInsteadOfSubmitting)
{
    Answer("View Errors");
    EXPECT_FALSE(Submit(document, submitted));
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
    EXPECT_EQ(shownTitle, "Warning");
    EXPECT_EQ(submitted, 0);
    ASSERT_TRUE(summary->IsViewOpen());
    znvErrorSummaryView* view = summary->GetView();
    EXPECT_TRUE(view->IsActiveView());
    EXPECT_EQ(Lines(view), (std::vector<std::string>{"Box 1 is missing", "Box 2 must not be negative"}));
    EXPECT_EQ(Message(view).substr(0, 35), "There are 2 errors in your return. ");
}

TEST_F(SubmitTest, SkipGoesOnAndNoErrorsAskNothing)
{
    Answer("Skip");
    EXPECT_TRUE(Submit(document, submitted));
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(summary->IsViewOpen());

    Errors().RemoveFormErrors(a);
    Errors().RemoveFormErrors(b);
    EXPECT_EQ(znvGetErrorCount(), 0);
    EXPECT_TRUE(Submit(document, submitted));
    EXPECT_EQ(submitted, 2);
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
}

TEST_F(SubmitTest, ADocumentWithoutASummaryOnlyReportsThat)
{
    EXPECT_FALSE(znvShowDocumentErrorSummary(nullptr));
    document->GetCommandTargets().Remove("znvErrorSummary");
    summary = nullptr;
    EXPECT_FALSE(znvShowDocumentErrorSummary(document));
}

} // namespace
