// The error summary view: its message and list, the command states, the
// selection across refreshes, the layout, docking, form-set notices and printing.
#include "Tests/Src/High/SS/Navig/nvTestWorld.h"

#include <array>
#include <cstdio>
#include <vector>

#include "Platform/Print/PrintSpooler.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"

namespace {

using nvtest::NavWorld;

// \x93 and \x94 are the curly quotes of Windows-1252. A hex escape runs on for as long as hex
// digits follow, which works here because a G and a space come next; a word starting with A to F
// would need the literal split in front of it.
const char kOne[] = "There is 1 error in your return.  It is listed below.\nHit \x93Go To Error\x94 to view the field.";

class ErrorSummaryViewTest : public NavWorld {
protected:
    // Spreads the errors over two forms and three fields, with i as the row. Three errors land on
    // a field 1 row 0, b field 2 row 1 and a field 3 row 2; a fourth would go to b field 1 row 3.
    void AddErrors(int count)
    {
        for (int i = 0; i < count; ++i)
            AddError(i % 2 ? b : a, static_cast<uint16_t>(1 + i % 3), "Error " + std::to_string(i + 1),
                     static_cast<uint16_t>(i));
    }
    // Reads the selection from the list control itself. GetSelectedIndex gives the view's own
    // record, and a refresh has to keep the two in step, so the tests check both.
    static int Selection(znvErrorSummaryView* view) { return fvplatform::Harness::Selection(view->GetListBox()->m_hWnd); }
};

TEST_F(ErrorSummaryViewTest, WithNoErrorsTheMessageSaysSoAndNothingCanBeChosen)
{
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Message(view), "There are no errors in your return.");
    EXPECT_TRUE(Lines(view).empty());
    EXPECT_FALSE(Enabled(view, knvSummaryGoToError));
    EXPECT_FALSE(Enabled(view, knvSummaryPrint));
    EXPECT_TRUE(Enabled(view, knvSummaryClose));
    EXPECT_STREQ(view->GetTemplateTitle().GetString(), "Form Errors");
    // The message is set in bold Arial at 11/30 of its window's height.
    LOGFONTA font{};
    ASSERT_NE(view->GetMessageFont().m_hObject, nullptr);
    ::GetObjectA(view->GetMessageFont().m_hObject, sizeof font, &font);
    RECT client;
    view->GetMessageWindow()->GetClientRect(&client);
    // The multiplication has to come first in integers: a window 60 pixels high gives 660 / 30 =
    // 22, while 11 / 30 on its own would be 0.
    EXPECT_EQ(font.lfHeight, (client.bottom - client.top) * 11 / 30);
    EXPECT_EQ(font.lfWeight, 699);
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST_F(ErrorSummaryViewTest, OneErrorCanBeGoneToOnlyOnceItIsSelected)
{
    AddError(b, 2, "Box 2 is missing", 3);
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Message(view), kOne);
    EXPECT_EQ(Lines(view), std::vector<std::string>{"Box 2 is missing"});
    EXPECT_EQ(Selection(view), -1);
    EXPECT_FALSE(Enabled(view, knvSummaryGoToError));
    EXPECT_TRUE(Enabled(view, knvSummaryPrint));

    // Enter with nothing selected goes nowhere.
    view->GetListBox()->SetFocus();
    harness->PressKey(VK_RETURN);
    // Lets queued messages run, so that an empty document->shown means the key was handled without
    // effect and is not still waiting.
    harness->Pump();
    EXPECT_TRUE(document->shown.empty());

    ASSERT_TRUE(harness->SelectItem(view->GetListBox()->m_hWnd, 0));
    EXPECT_EQ(view->GetSelectedIndex(), 0);
    EXPECT_TRUE(Enabled(view, knvSummaryGoToError));
    view->GetListBox()->SetFocus();
    harness->PressKey(VK_RETURN);
    harness->Pump();
    ASSERT_EQ(document->shown.size(), 1u);
    EXPECT_EQ(document->shown[0].form, b);
    EXPECT_EQ(document->shown[0].field, 2);
    EXPECT_EQ(document->shown[0].row, 3);
}

TEST_F(ErrorSummaryViewTest, TheButtonsReachTheViewThroughTheCommandRouting)
{
    AddError(a, 2, "Box 2 is missing");
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(harness->ClickItem(view->m_hWnd, knvSummaryHelp));
    EXPECT_EQ(app->helpTopics, std::vector<std::string>{"Scr8663"});
    ASSERT_TRUE(harness->SelectItem(view->GetListBox()->m_hWnd, 0));
    EXPECT_TRUE(harness->ClickItem(view->m_hWnd, knvSummaryGoToError));
    ASSERT_EQ(document->shown.size(), 1u);
    EXPECT_EQ(document->shown[0].field, 2);
    // A double click on a line goes there too.
    const int before = static_cast<int>(document->shown.size());
    // Builds the notice a list box sends to its parent: the control id in the low word, the
    // notification code in the high word and the list's window in lParam.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(knvSummaryListId, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(view->GetListBox()->m_hWnd));
    EXPECT_EQ(static_cast<int>(document->shown.size()), before + 1);
    EXPECT_TRUE(harness->ClickItem(view->m_hWnd, knvSummaryClose));
    EXPECT_FALSE(summary->IsViewOpen());
}

TEST_F(ErrorSummaryViewTest, TwelveErrorsAreCountedInTheMessage)
{
    AddErrors(12);
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Message(view), "There are 12 errors in your return.  They are listed below.\n"
                             "Select an error and hit \x93Go To Error\x94 to view that field.");
    ASSERT_EQ(Lines(view).size(), 12u);
    EXPECT_EQ(Lines(view)[11], "Error 12");
}

TEST_F(ErrorSummaryViewTest, TheSelectionSurvivesARefreshOnlyWhileItsTextIsUnchanged)
{
    AddErrors(3);
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(harness->SelectItem(view->GetListBox()->m_hWnd, 1));
    zpError result(0);
    EXPECT_TRUE(view->Refresh(result).IsOK());
    EXPECT_EQ(view->GetSelectedIndex(), 1);
    EXPECT_EQ(Selection(view), 1);

    // The error at position 1 now reads differently: nothing stays selected.
    Errors().RemoveFieldErrors(a, 1, 0);
    // Only "Error 1" sits on form a, field 1, so two lines remain and position 1 is still in
    // range. The selection is dropped because the text there changed, not because the position ran
    // out.
    EXPECT_TRUE(view->Refresh(result).IsOK());
    EXPECT_EQ(view->GetSelectedIndex(), -1);
    EXPECT_EQ(Selection(view), -1);
    EXPECT_FALSE(Enabled(view, knvSummaryGoToError));
}

TEST_F(ErrorSummaryViewTest, ButtonsKeepTheirSizeAndTheListGrowsWithTheView)
{
    AddErrors(2);
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    auto rectOf = [&](int id) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(view->m_hWnd, id), &r);
        view->ScreenToClient(&r);
        return r;
    };
    RECT client;
    view->GetClientRect(&client);
    const RECT closeBefore = rectOf(knvSummaryClose);
    const RECT listBefore = rectOf(knvSummaryListId);
    // The message is sent by hand and the window itself is not resized, so the layout has to work
    // from the width and height in lParam. A client area starts at 0, so right and bottom are its
    // width and height.
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right + 100, client.bottom + 40));
    const RECT closeAfter = rectOf(knvSummaryClose);
    const RECT listAfter = rectOf(knvSummaryListId);
    // The button keeps its distance to the right and bottom edges and moves by the full 100 and
    // 40. The list keeps its left edge and takes the same amounts as growth.
    EXPECT_EQ(closeAfter.left - closeBefore.left, 100);
    EXPECT_EQ(closeAfter.top - closeBefore.top, 40);
    EXPECT_EQ(closeAfter.right - closeAfter.left, closeBefore.right - closeBefore.left);
    EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 100);
    EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 40);
    EXPECT_EQ(listAfter.left, listBefore.left);
    EXPECT_EQ(Lines(view).size(), 2u);

    // Far too small: the list shrinks to nothing, never below.
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(4, 4));
    RECT tiny;
    view->GetListBox()->GetWindowRect(&tiny);
    EXPECT_EQ(tiny.right - tiny.left, 0);
    EXPECT_EQ(tiny.bottom - tiny.top, 0);
}

// A view whose list cannot be made: the layout refuses, the message still counts.
class ListlessView : public znvErrorSummaryView {
public:
    using znvErrorSummaryView::znvErrorSummaryView;
    using znvErrorSummaryView::CreateListBox;
    // Stands for a list control that could not be created: it notes the id it was asked for and
    // returns null, so the rest of the view has to cope without a list.
    zafWrappedTextListBox* CreateListBox(const zafControlData& data) override
    {
        asked.push_back(data.id);
        return nullptr;
    }
    std::vector<int> asked;
};

class ListlessSummary : public zqyErrorSummary {
public:
    using zqyErrorSummary::zqyErrorSummary;
    znvErrorSummaryView* CreateView(znvErrorSummaryView** viewSlot) override
    {
        zpError result(0);
        return new ListlessView(result, viewSlot, GetDocument(), this, knvErrorSummaryTemplate, knvErrorSummaryMenu);
    }
};

TEST_F(ErrorSummaryViewTest, AViewWhoseListCannotBeMadeStillCountsTheErrors)
{
    AddErrors(2);
    ListlessSummary listless(document);
    zpError result(0);
    ASSERT_EQ(listless.ShowErrorSummary(result).GetCode(), 0);
    auto* view = dynamic_cast<ListlessView*>(listless.GetView());
    ASSERT_NE(view, nullptr);
    // The list control of the template comes to the view's own list-box step, once.
    EXPECT_EQ(view->asked, std::vector<int>{knvSummaryListId});
    EXPECT_EQ(view->GetListBox(), nullptr);
    // Refusing the list must not lead to a plain control being made from the template under the
    // same id.
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, knvSummaryListId), nullptr);
    zpError laidOut(0);
    EXPECT_EQ(view->InitLayout(laidOut).GetCode(), 10250);
    EXPECT_EQ(Message(view).substr(0, 21), "There are 2 errors in");
    // Two errors exist, yet Print stays disabled: the command depends on the list being there, not
    // on the count alone.
    EXPECT_FALSE(Enabled(view, knvSummaryPrint));
    EXPECT_FALSE(Enabled(view, knvSummaryGoToError));
    zpError refreshed(0);
    EXPECT_EQ(view->Refresh(refreshed).GetCode(), 0);
}

TEST_F(ErrorSummaryViewTest, DockingIntoAMainWindowTooSmallBeepsAndChangesNothing)
{
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    // The view starts out docked, so toggling floats it in a pop-up frame. The failed attempt to
    // dock must leave it in that same frame.
    ASSERT_TRUE(view->ToggleDocking(kafDockTop).IsOK());
    ASSERT_FALSE(view->IsActiveView());
    CWnd* popup = view->GetParent();
    EXPECT_EQ(fvplatform::Harness::Text(popup->m_hWnd), "Form Errors");

    app->m_pMainWnd->MoveWindow(0, 0, 300, 120, TRUE);
    // Drops whatever was recorded during the setup, so the check sees just the beep that OnDockTop
    // causes.
    fvplatform::ClearBeeps();
    view->OnDockTop();
    EXPECT_EQ(fvplatform::TakeBeeps(), std::vector<UINT>{MB_ICONASTERISK});
    EXPECT_FALSE(view->IsActiveView());
    EXPECT_EQ(view->GetParent(), popup);
    // Floating, the pop-up frame carries the view's title.
    zpString title;
    view->GetTitle(title);
    EXPECT_EQ(fvplatform::Harness::Text(popup->m_hWnd), title.GetText());

    // With room enough the same call docks. TakeBeeps has emptied the record, so the earlier beep
    // cannot turn up in the next check.
    app->m_pMainWnd->MoveWindow(0, 0, 800, 600, TRUE);
    view->OnDockTop();
    EXPECT_TRUE(fvplatform::TakeBeeps().empty());
    EXPECT_TRUE(view->IsActiveView());
}

TEST_F(ErrorSummaryViewTest, FormSetNoticesRefreshTheListAndNeverRefuseTheChange)
{
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    AddError(a, 1, "Box 1 is missing");
    zpError notified(0);
    document->NotifyViews(notified, ktfFormSetActivation, 1, 0);
    EXPECT_TRUE(notified.IsOK());
    EXPECT_EQ(Lines(view), std::vector<std::string>{"Box 1 is missing"});

    AddError(b, 1, "Box 1 of B is missing");
    // A deactivation leaves the list as it is, and the document's change goes through.
    document->NotifyViews(notified, ktfFormSetActivation, 0, 0);
    EXPECT_TRUE(notified.IsOK());
    // The error list holds two errors by now; a single line shows that the notice did not rebuild
    // the view's list.
    EXPECT_EQ(Lines(view).size(), 1u);
}

std::string PdfText(const std::string& file)
{
    std::string out;
    // The tool writes to standard output because of the lone dash, and 2>&1 adds its error output.
    // If it is missing or fails, its message ends up in the returned text and the failing check
    // prints it.
    FILE* p = popen(("pdftotext -layout '" + file + "' - 2>&1").c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buffer;
    size_t n;
    // The buffer is not terminated and the last block is usually short, so each append takes
    // exactly the n bytes read.
    while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0)
        out.append(buffer.data(), n);
    pclose(p);
    return out;
}

TEST_F(ErrorSummaryViewTest, ThePrintedListReadsBackWithItsTitle)
{
    const std::string out = mFolder + "/spool";
    std::filesystem::create_directories(out);
    fvplatform::print::SetOutputFolder(out);
    // With CUPS off, the printed job is read back as a file from the output folder, so the test
    // needs no print service.
    fvplatform::print::SetCupsEnabled(false);
    fvplatform::print::ClearFinishedFiles();
    fvplatform::print::SetDefaultPrinterName("PDF");
    AddError(a, 1, "Box 1 is missing");
    AddError(b, 2, "Box 2 must not be negative");
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    view->OnPrint();
    fvplatform::print::SetOutputFolder("");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(out))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string text = PdfText(files[0].string());
    EXPECT_NE(text.find("Box 1 is missing"), std::string::npos) << text;
    EXPECT_NE(text.find("Box 2 must not be negative"), std::string::npos) << text;
    EXPECT_NE(text.find("Error Report"), std::string::npos) << text;
}

TEST_F(ErrorSummaryViewTest, TheIconIsTheResourcesPictureDrawnAtItsPlace)
{
    znvErrorSummaryView* view = ShowSummary();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetIcon(), nullptr);
    int width = 0, height = 0;
    // The pixels lie row by row, so the index is y * width + x: 16 * 32 + 4 is column 4 of row 16.
    // Each value is alpha, red, green and blue from the top byte down, so 0xFFC82020 is the opaque
    // RGB(200, 32, 32) that the drawn picture is checked against.
    const uint32_t* pixels = fvplatform::GetIconPixels(view->GetIcon(), &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(pixels[0] >> 24, 0u);            // the corner is outside the disc
    EXPECT_EQ(pixels[16 * 32 + 4], 0xFFC82020u); // red inside it
    EXPECT_EQ(pixels[16 * 32 + 16], 0xFFFFFFFFu); // the white bar

    // Drawn onto a context, the picture lands at the given place.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made from the screen's context on purpose: a new memory context holds a monochrome bitmap,
    // and one compatible with it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 64, 64);
    // The context's first bitmap is kept so it can be selected back at the end, since GDI does not
    // delete a bitmap that is still selected into a context.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all{0, 0, 64, 64};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(::DrawIcon(memory, 10, 20, view->GetIcon()));
    // Icon pixel (16, 16) drawn at (10, 20) lands on (26, 36). The corner at (10, 20) keeps the
    // black of the fill, which shows that transparent pixels leave the background alone.
    EXPECT_EQ(::GetPixel(memory, 10 + 16, 20 + 16), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(memory, 10 + 4, 20 + 16), RGB(200, 32, 32));
    EXPECT_EQ(::GetPixel(memory, 10, 20), RGB(0, 0, 0));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

} // namespace
