// The frame's text printing: printer choice, the page loop with the abort
// dialog and its break-offs, and wrapped-text list boxes paginated by their
// measured heights, printed on the PDF printer and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Src/Win/Af/AppFrame/afPrint.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Src/Win/Af/AppFrame/afWrapList.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

constexpr uint32_t kAbortTemplate = 8011;
constexpr uint16_t kHeader = 4860;

// Runs a command and returns all it wrote, with error output mixed in. A command that cannot be
// started gives an empty text.
std::string Shell(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    size_t n;
    // Collects by byte count, so form feeds and other control characters arrive unchanged.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

// The text of each page of a PDF.
std::vector<std::string> Pages(const std::string& file)
{
    // The final hyphen sends the text to standard output, where Shell picks it up.
    std::string text = Shell("pdftotext -layout '" + file + "' -");
    std::vector<std::string> pages;
    size_t start = 0;
    // The tool ends each page with a form feed. For "A\fB\f" the first break is at 1, giving "A"
    // and a new start at 2; the next is at 3, giving "B". Text after the last form feed is
    // dropped, so an error message without one yields no pages.
    for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
        pages.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pages;
}

// A driver of a given number of pages (0: open-ended) that writes "Page n"
// and runs a hook in each page.
class PagePrint : public zafPrint {
public:
    PagePrint(uint32_t abortTemplate, UINT pages) : zafPrint(abortTemplate, 0, 0), mPages(pages) {}
    zpError BeginPrinting(CDC*, CPrintInfo* info) override
    {
        // With 0 pages the maximum is left as it was, which is how a test asks for an open-ended
        // job.
        if (mPages)
            info->SetMaxPage(mPages);
        return zpError(kNoError);
    }
    zpError PrintPage(CDC* dc, CPrintInfo* info) override
    {
        // Noted before the hook runs, because hooks read the current page number from the end of
        // this list.
        printed.push_back(static_cast<int>(info->m_nCurPage));
        std::string text = "Page " + std::to_string(info->m_nCurPage);
        dc->TextOut(100, 100, text.c_str(), static_cast<int>(text.size()));
        if (hook)
            hook(static_cast<int>(info->m_nCurPage));
        return zpError(kNoError);
    }
    std::vector<int> printed;
    std::function<void(int)> hook;

private:
    UINT mPages;
};

// Gives each test its own output folder and a known printer setup. Output folder, dialog hook and
// abort flag are global, so both ends of the fixture take care of them.
class TextPrintTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The process id and the test name keep runs in parallel from writing into each other's
        // folder.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("fvafprint-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run with the same process id may have left, since tests compare the whole
        // content of the folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        fvplatform::print::SetOutputFolder(dir.string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");
        fvplatform::RegisterStringResource(nullptr, kHeader, "Errors of the return");
        // A cancel left over from an earlier test would otherwise stop the next job at once.
        gPrintUserAbort = 0;
    }
    void TearDown() override
    {
        // The hook may hold references to local variables of the finished test, so it must go
        // before anything could call it again.
        fvplatform::print::SetPrintDialogHook(nullptr);
        fvplatform::print::SetOutputFolder("");
        std::filesystem::remove_all(dir);
        gPrintUserAbort = 0;
        // The base goes last, since it takes down the application that the fixture is built on.
        AppFixture::TearDown();
    }
    // The order of a directory listing is unspecified; the tests compare lists of at most one
    // name, so it does not matter.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::filesystem::path dir;
};

TEST_F(TextPrintTest, PagesRunFromFirstToLastWithTheAbortDialogShowingThePage)
{
    PagePrint job(kAbortTemplate, 3);
    std::vector<std::string> shown;
    job.hook = [&](int) {
        // Looked up from inside the page, when the dialog should already name that page. If it is
        // missing, an empty string is stored and the comparison after the job fails with a clear
        // difference.
        HWND text = harness->FindByText("Printing page " + std::to_string(job.printed.back()) + " of 3");
        shown.push_back(text ? fvplatform::Harness::Text(text) : "");
    };
    zpError result = job.Print("Three pages", nullptr, 0);
    EXPECT_TRUE(result.IsOK()) << result.GetCode();
    EXPECT_EQ(job.printed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Printing page 1 of 3", "Printing page 2 of 3", "Printing page 3 of 3"}));
    // The dialog went with the print.
    EXPECT_EQ(harness->FindByText("Printing page 3 of 3"), nullptr);
    ASSERT_EQ(Files(), std::vector<std::string>{"Three pages.pdf"});
    std::vector<std::string> pages = Pages((dir / "Three pages.pdf").string());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[1].find("Page 2"), std::string::npos);
    // The wait cursor is counted, so 0 shows that each begin during the job was matched by an end.
    EXPECT_EQ(app->GetWaitCursorCount(), 0);
}

TEST_F(TextPrintTest, CancelDuringPageTwoBreaksOffWithNoDocumentWritten)
{
    PagePrint job(kAbortTemplate, 3);
    job.hook = [&](int page) {
        if (page != 2)
            return;
        // The dialog is found through its page text, and the parent of that text is the window
        // whose Cancel button gets clicked.
        HWND text = harness->FindByText("Printing page 2 of 3");
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(harness->ClickItem(::GetParent(text), IDCANCEL));
    };
    zpError result = job.Print("Cancelled", nullptr, 0);
    EXPECT_EQ(result.GetCode(), kafPrintCancelled);
    // The cancel arrives while page 2 is being printed. That page still completes and is listed,
    // and the loop breaks off before page 3.
    EXPECT_EQ(job.printed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
    EXPECT_EQ(app->GetWaitCursorCount(), 0);
}

TEST_F(TextPrintTest, AnOpenEndedCountStopsAfterPageOne)
{
    PagePrint job(kAbortTemplate, 0);
    EXPECT_TRUE(job.Print("Open", nullptr, 0).IsOK());
    // Without a maximum from BeginPrinting the loop has no last page to run to, so it ends
    // successfully after the first one.
    EXPECT_EQ(job.printed, (std::vector<int>{1}));
    ASSERT_EQ(Files(), std::vector<std::string>{"Open.pdf"});
    EXPECT_EQ(Pages((dir / "Open.pdf").string()).size(), 1u);
}

TEST_F(TextPrintTest, TheNoDialogTemplatePrintsWithoutAnAbortDialog)
{
    PagePrint job(kafNoAbortDialog, 2);
    EXPECT_EQ(job.CreateAbortDialog(nullptr), nullptr);
    std::vector<bool> dialogs;
    // Sampled once for each page, so two pages must give two entries, both without a dialog.
    job.hook = [&](int) { dialogs.push_back(harness->FindByText("Printing") != nullptr); };
    EXPECT_TRUE(job.Print("Quiet", nullptr, 0).IsOK());
    EXPECT_EQ(dialogs, (std::vector<bool>{false, false}));
    EXPECT_EQ(Files(), std::vector<std::string>{"Quiet.pdf"});
}

TEST_F(TextPrintTest, TheMainWindowIsDisabledWhilePrinting)
{
    PagePrint job(kafNoAbortDialog, 1);
    std::vector<bool> enabled;
    // Sampled during the page, because the window is enabled again by the time Print returns.
    job.hook = [&](int) { enabled.push_back(main->IsWindowEnabled() != FALSE); };
    EXPECT_TRUE(job.Print("Disabled", nullptr, 1).IsOK());
    EXPECT_EQ(enabled, std::vector<bool>{false});
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(TextPrintTest, AnUnfinishedPageLoopLeavesNoFile)
{
    // An error of a page stops the loop; the document goes with the context.
    class Failing : public PagePrint {
    public:
        Failing() : PagePrint(kafNoAbortDialog, 3) {}
        zpError PrintPage(CDC* dc, CPrintInfo* info) override
        {
            // The page is printed and listed before the error is returned, so the list ends with 2
            // even though page 2 is the one that fails.
            PagePrint::PrintPage(dc, info);
            return zpError(info->m_nCurPage == 2 ? 7 : kNoError);
        }
    } job;
    // The code 7 comes back unchanged from PrintPage through Print to the caller.
    EXPECT_EQ(job.Print("Broken", nullptr, 0).GetCode(), 7);
    EXPECT_EQ(job.printed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Files().empty());
}

TEST_F(TextPrintTest, WithoutADefaultPrinterACancelledDialogIs10250)
{
    // The default printer does not exist, so the job has to ask with the print dialog, and the
    // hook answers as if the user had cancelled it.
    fvplatform::print::SetDefaultPrinterName("No such printer");
    fvplatform::print::SetPrintDialogHook([](PRINTDLGA&) { return FALSE; });
    PagePrint job(kafNoAbortDialog, 1);
    // Cancelling the choice of printer ends in kafPrintFailed, not in kafPrintCancelled, which
    // belongs to a job broken off while its pages run.
    EXPECT_EQ(job.Print("Nowhere", nullptr, 0).GetCode(), kafPrintFailed);
    EXPECT_TRUE(job.printed.empty());
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(app->GetWaitCursorCount(), 0);
}

TEST_F(TextPrintTest, PrinterSetupKeepsTheChosenPrinterForTheApplication)
{
    // A second printer with the same driver, so the choice can be told from the default by name
    // alone.
    fvplatform::print::PrinterInfo second;
    second.name = "Second PDF";
    second.driver = "PDF";
    second.kind = fvplatform::print::PrinterKind::Pdf;
    fvplatform::print::AddTestPrinter(second);
    DWORD flags = 0;
    fvplatform::print::SetPrintDialogHook([&](PRINTDLGA& pd) {
        flags = pd.Flags;
        ::GlobalFree(pd.hDevNames);
        // The dialog owns its names block, so the old one is freed before a new one naming the
        // second printer takes its place, as a real dialog would do after a choice.
        pd.hDevNames = fvplatform::print::MakeDevNames("PDF", "Second PDF", "", false);
        return TRUE;
    });
    PagePrint job(kafNoAbortDialog, 1);
    EXPECT_TRUE(job.PrinterSetup().IsOK());
    // The mask checks that all these bits are set and lets further flags pass.
    EXPECT_EQ(flags & 0x14000Cu, 0x14000Cu);
    EXPECT_NE(flags & PD_PRINTSETUP, 0u);
    // A fresh dialog structure filled from the application shows that the choice was stored there
    // and did not end with the job object.
    CPrintDialog dialog(FALSE);
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&dialog.m_pd));
    EXPECT_EQ(std::string(dialog.GetDeviceName()), "Second PDF");
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
    fvplatform::print::ClearTestPrinters();
}

TEST_F(TextPrintTest, TheAbortProcedureKeepsWindowsAliveUntilTheUserCancels)
{
    // Waiting messages are dispatched while printing.
    for (int i = 0; i < 3; ++i)
        main->PostMessage(WM_NULL);
    MSG msg;
    // Peeks without removing, to prove that messages are waiting before the abort procedure is
    // called.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // A TRUE answer tells the printing system to go on. The queue is empty afterwards, so one call
    // dispatches all waiting messages and not just the first.
    EXPECT_TRUE(zafPrintAbortProc(nullptr, 0));
    EXPECT_FALSE(::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    gPrintUserAbort = 1;
    main->PostMessage(WM_NULL);
    EXPECT_FALSE(zafPrintAbortProc(nullptr, 0));
    // Cancelled: nothing more is pumped.
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // The message left in the queue is dispatched here, so it does not reach the next test.
    harness->Pump();
}

TEST(PaginationTest, ItemsFillPagesWhileTheyFit)
{
    struct Case {
        std::vector<UINT> heights;
        int budget;
        std::vector<UINT> pages;
    };
    // With a budget of 650, 300 + 300 = 600 fits and a third item would make 900, so the pages
    // hold 2 and 1. With 599 even two items are too tall and each gets its own page. An empty list
    // gives no pages at all.
    const std::vector<Case> cases = {
        {{300, 300, 300}, 650, {2, 1}},
        {{300, 300, 300}, 610, {2, 1}},
        {{300, 300, 300}, 599, {1, 1, 1}},
        {{100, 900, 100}, 650, {1, 1, 1}}, // the tall one alone, after a page that is not empty
        {{900}, 650, {1}},
        {{}, 650, {}},
    };
    for (const Case& c : cases) {
        CUIntArray heights, pages;
        for (UINT h : c.heights)
            heights.Add(h);
        zafPrintWrappedListBox::Paginate(heights, c.budget, pages);
        std::vector<UINT> got;
        for (int i = 0; i < pages.GetSize(); ++i)
            got.push_back(pages[i]);
        EXPECT_EQ(got, c.pages) << c.budget;
    }
}

// Adds a list box in the main window and works out from the printer's own measures how long an
// item must be, so the page counts hold at any resolution.
class ListPrintTest : public TextPrintTest {
protected:
    void SetUp() override
    {
        TextPrintTest::SetUp();
        list = std::make_unique<zafWrappedTextListBox>(0xFFFF, 0, nullptr, TRUE);
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                 CRect(0, 0, 300, 200), main, 1500));
        // Lines enough for an item to take a little over a third of a page.
        HDC dc = ::CreateDCA(nullptr, "PDF", nullptr, nullptr);
        TEXTMETRICA tm{};
        ::GetTextMetricsA(dc, &tm);
        // A quarter of an inch is kept free at the top and at the bottom. At 600 dots per inch
        // that is 150 each, so 300 are taken off the printable height.
        usable = ::GetDeviceCaps(dc, VERTRES) - 2 * (::GetDeviceCaps(dc, LOGPIXELSY) / 4);
        ::DeleteDC(dc);
        // An item takes about 40 percent of the usable height: two make 80 and fit, three make 120
        // and do not. With 3000 usable and a text height of 100 this gives 12 lines. Multiplying
        // before dividing keeps the integer result exact enough.
        lines = usable * 4 / 10 / tm.tmHeight;
    }
    void TearDown() override
    {
        // The list is a child of the main window, so it is destroyed while that window still
        // exists. The tests on pointer and handle cover a setup that stopped halfway.
        if (list && list->m_hWnd)
            list->DestroyWindow();
        TextPrintTest::TearDown();
    }
    // Repeats the word on separate lines to set an item's height: Tall("Alpha", 3) gives three
    // lines. A count of 1 or less gives the word once.
    std::string Tall(const std::string& word, int count) const
    {
        std::string text = word;
        for (int i = 1; i < count; ++i)
            text += "\n" + word;
        return text;
    }
    std::unique_ptr<zafWrappedTextListBox> list;
    int usable = 0;
    int lines = 0;
};

TEST_F(ListPrintTest, ThreeItemsOfAThirdOfAPageGiveTwoPagesReadBack)
{
    for (const char* word : {"Alpha", "Bravo", "Charlie"})
        list->AddItem(Tall(word, lines).c_str(), 0);
    zafPrintWrappedListBox job(list.get(), 0, kafNoAbortDialog, 0, 0);
    EXPECT_TRUE(job.Print("Errors", nullptr, 0).IsOK());
    // Without a header the whole usable height is available to items, so the budget must match the
    // fixture's own calculation.
    EXPECT_EQ(job.GetPageBudget(), usable);
    ASSERT_EQ(job.GetItemsPerPage().GetSize(), 2);
    EXPECT_EQ(job.GetItemsPerPage()[0], 2u);
    EXPECT_EQ(job.GetItemsPerPage()[1], 1u);
    // Back to measuring on the screen.
    EXPECT_EQ(list->GetMeasureContext(), nullptr);
    ASSERT_EQ(Files(), std::vector<std::string>{"Errors.pdf"});
    std::vector<std::string> pages = Pages((dir / "Errors.pdf").string());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Alpha"), std::string::npos);
    EXPECT_NE(pages[0].find("Bravo"), std::string::npos);
    EXPECT_EQ(pages[0].find("Charlie"), std::string::npos);
    EXPECT_NE(pages[1].find("Charlie"), std::string::npos);
    EXPECT_NE(pages[0].find("1."), std::string::npos);
    // The numbering runs on across the page break: the second page starts with item 3 and not with
    // 1 again.
    EXPECT_NE(pages[1].find("3."), std::string::npos);
}

TEST_F(ListPrintTest, AHeaderTakesTwoTextHeightsOfEveryPage)
{
    list->AddItem("Alpha", 0);
    list->AddItem("Bravo", 0);
    // The same list is printed with and without a header, so the difference between the two
    // budgets comes from the header alone.
    zafPrintWrappedListBox plain(list.get(), 0, kafNoAbortDialog, 0, 0);
    ASSERT_TRUE(plain.Print("Plain", nullptr, 0).IsOK());
    zafPrintWrappedListBox headed(list.get(), kHeader, kafNoAbortDialog, 0, 0);
    ASSERT_TRUE(headed.Print("Headed", nullptr, 0).IsOK());
    HDC dc = ::CreateDCA(nullptr, "PDF", nullptr, nullptr);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::DeleteDC(dc);
    // The text height is taken from the same printer, since the budget is counted in its units and
    // not in those of the screen.
    EXPECT_EQ(headed.GetPageBudget(), plain.GetPageBudget() - 2 * tm.tmHeight);
    std::vector<std::string> pages = Pages((dir / "Headed.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    const size_t header = pages[0].find("Errors of the return");
    ASSERT_NE(header, std::string::npos);
    // The header must come before the first item in the text of the page, which follows the layout
    // from top to bottom.
    EXPECT_LT(header, pages[0].find("Alpha"));
}

TEST_F(ListPrintTest, AnItemTallerThanAPagePrintsAloneAfterANonEmptyPage)
{
    list->AddItem("Alpha", 0);
    // Three times the fixture's line count is about 120 percent of a page, so this item cannot fit
    // on any page whole.
    list->AddItem(Tall("Bravo", lines * 3).c_str(), 0);
    list->AddItem("Charlie", 0);
    zafPrintWrappedListBox job(list.get(), 0, kafNoAbortDialog, 0, 0);
    EXPECT_TRUE(job.Print("Tall", nullptr, 0).IsOK());
    // Alpha leaves most of its page empty, but Bravo does not fit in the rest and starts a new
    // one. Bravo then exceeds the budget alone, so Charlie moves on to a third page.
    ASSERT_EQ(job.GetItemsPerPage().GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(job.GetItemsPerPage()[i], 1u) << i;
    std::vector<std::string> pages = Pages((dir / "Tall.pdf").string());
    // The part of the tall item that does not fit gets no page of its own, so the file has as many
    // pages as the pagination planned.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Alpha"), std::string::npos);
    EXPECT_NE(pages[2].find("Charlie"), std::string::npos);
}

} // namespace
