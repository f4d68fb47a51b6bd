// The error summary: its snapshot of the error list, the checks of a
// remembered position, going to an error and showing the docked view once.
#include "Tests/Src/High/SS/Navig/nvTestWorld.h"

#include "Src/Win/Af/AppFrame/afBarFrm.h"

namespace {

using nvtest::NavWorld;

// Adds nothing to NavWorld; a class of its own gives these tests their suite name.
class ErrorSummaryTest : public NavWorld {};

TEST_F(ErrorSummaryTest, WithNoErrorsTheSnapshotIsEmpty)
{
    EXPECT_EQ(summary->GetId(), zafCommandTarget::IdOf("znvErrorSummary"));
    EXPECT_EQ(document->GetCommandTargets().Find("znvErrorSummary"), summary);
    EXPECT_TRUE(summary->Rebuild().IsOK());
    EXPECT_EQ(summary->GetCount(), 0);
    // A position outside the snapshot is answered with null or 0 by the getters and with an OK
    // result by GoToError, so a stale or missing selection is not an error for the caller.
    EXPECT_EQ(summary->GetText(0), nullptr);
    EXPECT_EQ(summary->GetEntry(0), nullptr);
    EXPECT_EQ(summary->IsEntryCurrent(0), 0);
    // Nothing to go to, and no view to refresh.
    EXPECT_TRUE(summary->GoToError(-1).IsOK());
    EXPECT_TRUE(summary->GoToError(0).IsOK());
    EXPECT_TRUE(summary->Refresh().IsOK());
    EXPECT_FALSE(summary->IsViewOpen());
}

TEST_F(ErrorSummaryTest, TheSnapshotHoldsEachErrorsTextAndAddress)
{
    AddError(a, 1, "Box 1 is missing");
    AddError(b, 3, "Box 3 is negative", 2);
    ASSERT_TRUE(summary->Rebuild().IsOK());
    ASSERT_EQ(summary->GetCount(), 2);
    EXPECT_STREQ(summary->GetText(0)->GetText(), "Box 1 is missing");
    EXPECT_STREQ(summary->GetText(1)->GetText(), "Box 3 is negative");
    EXPECT_EQ(summary->GetEntry(1)->form, b);
    EXPECT_EQ(summary->GetEntry(1)->field, 3);
    EXPECT_EQ(summary->GetEntry(1)->index, 2);
    EXPECT_EQ(summary->IsEntryCurrent(1), 1);
    EXPECT_EQ(summary->IsEntryCurrent(2), 0);
    // A rebuild replaces it whole.
    Errors().RemoveFormErrors(a);
    ASSERT_TRUE(summary->Rebuild().IsOK());
    ASSERT_EQ(summary->GetCount(), 1);
    // The error of form b moves from position 1 to 0, so a position remembered from before a
    // rebuild may name a different error.
    EXPECT_STREQ(summary->GetText(0)->GetText(), "Box 3 is negative");
}

TEST_F(ErrorSummaryTest, APositionWhoseTextChangedIsNotCurrentEvenForTheSameField)
{
    AddError(a, 1, "Box 1 is missing");
    AddError(a, 2, "Box 2 is missing");
    ASSERT_TRUE(summary->Rebuild().IsOK());
    Errors().RemoveFieldErrors(a, 2, 0);
    AddError(a, 2, "Box 2 must be less than box 1");
    // There was no rebuild after the change, so the snapshot still has the old text of box 2 while
    // the list has the new one. Form and field match at position 1; the text is what makes it out
    // of date.
    EXPECT_EQ(summary->IsEntryCurrent(0), 1);
    EXPECT_EQ(summary->IsEntryCurrent(1), 0);
    // Gone altogether.
    Errors().RemoveFormErrors(a);
    EXPECT_EQ(summary->IsEntryCurrent(0), 0);
}

TEST_F(ErrorSummaryTest, GoingToAPresentErrorShowsItsFormAtItsFieldAndRow)
{
    AddError(a, 1, "Box 1 is missing");
    AddError(b, 3, "Row 4 of box 3 is negative", 4);
    ASSERT_TRUE(summary->Rebuild().IsOK());
    EXPECT_TRUE(summary->GoToError(1).IsOK());
    ASSERT_EQ(document->shown.size(), 1u);
    EXPECT_EQ(document->shown[0].form, b);
    EXPECT_EQ(document->shown[0].field, 3);
    EXPECT_EQ(document->shown[0].row, 4);
    ASSERT_NE(document->lastView, nullptr);
    EXPECT_EQ(document->lastView->form, b);
    EXPECT_NE(document->lastView->m_hWnd, nullptr);
    // Outside the snapshot nothing happens.
    EXPECT_TRUE(summary->GoToError(2).IsOK());
    EXPECT_TRUE(summary->GoToError(-1).IsOK());
    EXPECT_EQ(document->shown.size(), 1u);
}

TEST_F(ErrorSummaryTest, GoingToAnErrorRemovedSinceTheSnapshotRefreshesTheView)
{
    AddError(a, 1, "Box 1 is missing");
    AddError(b, 3, "Box 3 is negative");
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Lines(view).size(), 2u);
    Errors().RemoveFieldErrors(a, 1, 0);
    // The snapshot still has box 1 at position 0, but the list no longer does. GoToError then
    // shows no form, takes a new snapshot, refreshes the view and returns OK. It must not go to
    // box 3 instead, which has moved to position 0.
    EXPECT_TRUE(summary->GoToError(0).IsOK());
    EXPECT_TRUE(document->shown.empty());
    EXPECT_EQ(summary->GetCount(), 1);
    EXPECT_EQ(Lines(view), std::vector<std::string>{"Box 3 is negative"});
    EXPECT_EQ(Message(view), "There is 1 error in your return.  It is listed below.\n"
                             "Hit \x93Go To Error\x94 to view the field.");
}

TEST_F(ErrorSummaryTest, TheErrorListsRefreshReachesTheOpenView)
{
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    AddError(a, 1, "Box 1 is missing");
    // Adding an error does not touch the open view; it takes the list's Refresh to bring the new
    // line in.
    EXPECT_TRUE(Lines(view).empty());
    Errors().Refresh();
    EXPECT_EQ(Lines(view), std::vector<std::string>{"Box 1 is missing"});
}

TEST_F(ErrorSummaryTest, TheViewDocksAtTheTopAndASecondShowOnlyBringsItForward)
{
    // The form the user works on keeps the keyboard.
    zpError shown(0);
    document->ShowForm(shown, a, 1, 0);
    ASSERT_NE(document->lastView, nullptr);
    document->SetActiveView(document->lastView);
    const HWND focus = document->lastView->m_hWnd;
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(summary->IsViewOpen());
    EXPECT_TRUE(view->IsActiveView());
    auto* bar = dynamic_cast<zafBarFrame*>(view->GetParent());
    ASSERT_NE(bar, nullptr);
    // The mask keeps the low 16 bits, where the dock style is compared, and ignores higher bits of
    // the bar style.
    EXPECT_EQ(bar->GetBarStyle() & 0xFFFF, knvSummaryDockStyle);
    EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(knvSummaryBarId));
    // Opening the summary must not take the focus, or what the user types next would miss the
    // form.
    EXPECT_EQ(::GetFocus(), focus);

    // Another window above the main window: the second show brings the main window forward.
    const HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ::BringWindowToTop(other);
    // Makes sure the main window is not on top at this point; otherwise the later check would hold
    // even if the second show did nothing.
    ASSERT_EQ(::GetTopWindow(nullptr), other);
    // This count includes the other window, so it has to be compared before that window is
    // destroyed.
    const size_t windows = harness->AllWindows().size();
    EXPECT_EQ(ShowSummary(), view);
    EXPECT_EQ(harness->AllWindows().size(), windows);
    EXPECT_EQ(view->GetParent(), bar);
    EXPECT_EQ(::GetTopWindow(nullptr), AfxGetMainWnd()->m_hWnd);
    ::DestroyWindow(other);

    // Closing the view clears the summary's hold on it; the next show makes a new one.
    ::SendMessageA(view->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(summary->IsViewOpen());
    EXPECT_EQ(summary->GetView(), nullptr);
    // The new pointer is not compared with the old one, because the new view may be allocated at
    // the address the closed one had.
    znvErrorSummaryView* again = ShowSummary();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(summary->IsViewOpen());
}

TEST_F(ErrorSummaryTest, CommandOpensTheSummaryAndHidingLaysTheMainWindowOut)
{
    EXPECT_TRUE(document->GetCommandTargets().OnCmdMsg(knvShowErrorSummary, CN_COMMAND, nullptr, nullptr));
    znvErrorSummaryView* view = summary->GetView();
    ASSERT_NE(view, nullptr);
    CWnd* bar = view->GetParent();
    RECT free;
    // With reposQuery the bars are not moved; the call just works out the rectangle they leave
    // free for the pane and stores it.
    app->m_pMainWnd->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
    summary->HideSummary();
    EXPECT_EQ(summary->IsHidden(), 1);
    EXPECT_FALSE(bar->IsWindowVisible());
    RECT hidden;
    app->m_pMainWnd->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &hidden);
    // The bar is docked at the top, so while it shows, the free area begins below it. Once it is
    // hidden the area begins higher, which is a smaller top.
    EXPECT_LT(hidden.top, free.top);
    summary->ShowSummary();
    EXPECT_EQ(summary->IsHidden(), 0);
    EXPECT_TRUE(bar->IsWindowVisible());
}

} // namespace

namespace {

// A summary whose view has a template that does not exist.
class BrokenSummary : public znvErrorSummary {
public:
    using znvErrorSummary::znvErrorSummary;
    // Passes template 5999, which makes creating the view fail inside the normal show sequence.
    // The slot is handed on unchanged, since the summary's view pointer must end up null again.
    znvErrorSummaryView* CreateView(znvErrorSummaryView** viewSlot) override
    {
        zpError result(0);
        return new znvErrorSummaryView(result, viewSlot, GetDocument(), this, 5999, knvErrorSummaryMenu);
    }
};

TEST_F(ErrorSummaryTest, AViewThatCannotBeMadeLeavesNothingOpen)
{
    BrokenSummary broken(document);
    const size_t windows = harness->AllWindows().size();
    zpError result(0);
    // The failure comes back as a code, and the checks that follow make sure it is complete: no
    // view pointer, no extra window such as an empty bar, and no entry in the document's view
    // list.
    EXPECT_EQ(broken.ShowErrorSummary(result).GetCode(), 3);
    EXPECT_EQ(broken.GetView(), nullptr);
    EXPECT_FALSE(broken.IsViewOpen());
    EXPECT_EQ(harness->AllWindows().size(), windows);
    EXPECT_EQ(document->GetViewList().GetCount(), 0);
}

} // namespace
