// The payroll error summary: its wording by the number of errors, its bitmap
// buttons, and a chosen error going to its field.
#include "App/Payroll/QsfErrSum.h"

#include "App/Payroll/QsfApp.h"
#include "Src/Win/Af/AppFrame/afBitmapButton.h"
#include "Tests/Src/High/SS/Navig/nvTestWorld.h"

namespace {

// Registers a payroll error summary as a command target of the navigation world's document, fills
// the document's error list, and reads the resulting view back through its window. Show is the
// common path: it runs the command and returns the view the target holds, possibly null, so tests
// check it before relying on it. Errors are added before Show, and choosing a line is observed
// through the document's record of fields shown.
class PayrollErrorSummaryTest : public nvtest::NavWorld {
protected:
    void SetUp() override
    {
        nvtest::NavWorld::SetUp();
        zpError added(0);
        // The fixture keeps a plain pointer for calling the target and does not delete it.
        payroll = new zQsfErrorSummary(document);
        document->GetCommandTargets().Add(added, payroll);
        ASSERT_TRUE(added.IsOK());
    }
    znvErrorSummaryView* Show()
    {
        zpError shown(0);
        payroll->ShowErrorSummary(shown);
        EXPECT_EQ(shown.GetCode(), 0);
        return payroll->GetView();
    }
    zQsfErrorSummary* payroll = nullptr;
};

TEST_F(PayrollErrorSummaryTest, TheMessageFollowsTheNumberOfErrors)
{
    struct Case {
        int errors;
        const char* message;
    } cases[] = {
        {0, "There are no errors in your form."},
        {1, "There is 1 error in your form.\nClick the error description below to go to the field in error."},
        {2, "There are 2 errors in your form.\nClick an error description below to go to the field in error."},
        {12, "There are 12 errors in your form.\nClick an error description below to go to the field in error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        // The cases share one document, so the errors of the case before must go first or the
        // counts would add up.
        Errors().RemoveAllErrors();
        // Spreads the errors over both forms and fields 1 to 3. For i = 4 this adds "Error 5" on
        // form a, field 2, row 4.
        for (int i = 0; i < c.errors; ++i)
            AddError(i % 2 ? b : a, static_cast<uint16_t>(1 + i % 3), "Error " + std::to_string(i + 1),
                     static_cast<uint16_t>(i));
        znvErrorSummaryView* view = Show();
        ASSERT_NE(dynamic_cast<zQsfErrorSummaryView*>(view), nullptr);
        zpError refreshed(0);
        // An explicit refresh makes the text and lines reflect this case's errors, even if the
        // view was already open from the last one.
        view->Refresh(refreshed);
        EXPECT_EQ(Message(view), c.message);
        EXPECT_EQ(Lines(view).size(), static_cast<size_t>(c.errors));
    }
}

TEST_F(PayrollErrorSummaryTest, PrintAndCloseAreBitmapButtonsOnThePayrollTemplate)
{
    auto* view = dynamic_cast<zQsfErrorSummaryView*>(Show());
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetTemplateTitle().GetString(), "Form Errors");
    for (auto [button, id] : {std::pair{view->GetPrintButton(), knvSummaryPrint},
                              std::pair{view->GetCloseButton(), knvSummaryClose}}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(::GetDlgItem(view->m_hWnd, static_cast<int>(id)), button->m_hWnd);
        EXPECT_EQ(button->GetOptions(), kQsfErrorSummaryButtonOptions);
        ASSERT_NE(button->GetImageSprite(), nullptr);
        EXPECT_EQ(button->GetImageSprite()->GetColumns(), 5u);
    }
    // The payroll window has no "Go To Error" button of its own.
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, static_cast<int>(knvSummaryGoToError)), nullptr);
}

TEST_F(PayrollErrorSummaryTest, ChoosingAnErrorGoesToItsField)
{
    AddError(a, 1, "Box 1 is missing", 0);
    AddError(b, 3, "Box 3 is wrong", 2);
    znvErrorSummaryView* view = Show();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Lines(view).size(), 2u);
    // Drops anything recorded while the summary opened, so that only the jump caused by the
    // selection is counted.
    document->shown.clear();
    // The index is zero-based: 1 picks the error added second, on form b, field 3, row 2.
    ASSERT_TRUE(harness->SelectItem(view->GetListBox()->m_hWnd, 1));
    // Lets queued messages run before the result is read.
    harness->Pump();
    ASSERT_EQ(document->shown.size(), 1u);
    EXPECT_EQ(document->shown[0].form, b);
    EXPECT_EQ(document->shown[0].field, 3);
    EXPECT_EQ(document->shown[0].row, 2);
}

} // namespace
