// Help printing on the platform's PDF printer: pages from the layout's
// height, the heading, and the errors that print nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"
#include "Src/High/SS/Hlx_Help/hpPrint.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// pdftotext ends each page with a form feed, so "A\fB\f" gives the pages "A" and "B". Text after
// the last form feed is dropped. If the tool cannot be run the result is empty, and the callers'
// page counts fail.
std::vector<std::string> PdfPages(const std::string& file)
{
    std::string text;
    if (FILE* p = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0)
            text.append(buffer.data(), n);
        pclose(p);
    }
    std::vector<std::string> pages;
    size_t start = 0;
    // The search resumes from start, which the body has already moved past the form feed just
    // found.
    for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
        pages.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pages;
}

// The numbering starts at 1, and the last argument of each run ends its line, so every run becomes
// a line of its own. A count of 0 gives an empty block.
zhbTextBlock* Lines(int count, const char* word = "Line")
{
    auto* block = new zhbTextBlock;
    zpError error(0);
    for (int i = 1; i <= count; ++i)
        block->AddContentUnit(error, new zhbTextRun(zpString((word + std::to_string(i)).c_str()), 0, 1));
    return block;
}

class HelpPrint : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The process id and test name keep test programs that run side by side out of each
        // other's folders.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("fvhpprint-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would put old files into
        // Files().
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        fvplatform::print::SetOutputFolder(dir.string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");
        // The printable height and the height of one line of style 0 on the printer.
        HDC printer = ::CreateDCA(nullptr, "PDF", nullptr, nullptr);
        // LOGPIXELSY is the number of dots in an inch, so two inches of the page height are taken
        // off. A page of 6600 dots at 600 per inch leaves 5400.
        printable = ::GetDeviceCaps(printer, VERTRES) - 2 * ::GetDeviceCaps(printer, LOGPIXELSY);
        CDC dc(printer);
        zhpPrintImage image(&dc);
        zpError error(0);
        image.SetWidth(error, 1000);
        image.SetTextBlock(error, Lines(2));
        // The distance between two neighbouring tops is the full step from line to line, which is
        // why two lines are laid out.
        lineHeight = image.GetElement(1)->y - image.GetElement(0)->y;
        dc.Detach();
        ::DeleteDC(printer);
    }
    void TearDown() override
    {
        // Output is turned away from the folder before the folder is removed.
        fvplatform::print::SetOutputFolder("");
        std::filesystem::remove_all(dir);
        AppFixture::TearDown();
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::filesystem::path dir;
    int printable = 0;
    int lineHeight = 0;
};

TEST_F(HelpPrint, APageFullPrintsOnePageAndOneLineMoreTwo)
{
    // The next step divides by the line height.
    ASSERT_GT(lineHeight, 0);
    // n lines of a layout are n line heights and one.
    const int full = (printable - 1) / lineHeight;
    // With 5400 printable dots and lines of 120, full is 5399 / 120 = 44. Then 44 lines take 5281
    // dots and fit, while 45 take 5401 and need a second page. Without the subtraction full would
    // be 45, one line too many.
    zhpPrint one(Lines(full));
    ASSERT_TRUE(one.Print("One", nullptr, 0).IsOK());
    EXPECT_EQ(one.GetPageCount(), 1u);
    zhpPrint two(Lines(full + 1));
    ASSERT_TRUE(two.Print("Two", nullptr, 0).IsOK());
    EXPECT_EQ(two.GetPageCount(), 2u);
    // A line is printed on the page its top falls in; the first line whose
    // top passes the printable height starts the second page.
    zhpPrint more(Lines(full + 2));
    ASSERT_TRUE(more.Print("More", nullptr, 0).IsOK());
    const std::vector<std::string> pages = PdfPages((dir / "More.pdf").string());
    ASSERT_EQ(pages.size(), 2u);
    // The line break in the search text keeps "Line1" from matching "Line10" and its followers.
    EXPECT_NE(pages[0].find("Line1\n"), std::string::npos);
    EXPECT_NE(pages[0].find("Line" + std::to_string(full + 1) + "\n"), std::string::npos);
    EXPECT_EQ(pages[0].find("Line" + std::to_string(full + 2)), std::string::npos);
    EXPECT_NE(pages[1].find("Line" + std::to_string(full + 2)), std::string::npos);
    EXPECT_EQ(pages[1].find("Line" + std::to_string(full + 1) + "\n"), std::string::npos);
}

TEST_F(HelpPrint, TheHeadingIsTheFirstLineOfTheFirstPage)
{
    const zpString heading("Box 1 wages");
    zhpPrint job(Lines(3, "Text"));
    job.SetHeading(&heading);
    ASSERT_TRUE(job.Print("Headed", nullptr, 0).IsOK());
    const std::vector<std::string> pages = PdfPages((dir / "Headed.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    // The printer context is forced to low resolution: word gaps come out wider.
    std::string page;
    // Runs of spaces shrink to one, so "Box  1   wages" compares equal to the heading. Line breaks
    // stay as they are.
    for (char c : pages[0])
        if (c != ' ' || page.empty() || page.back() != ' ')
            page += c;
    const size_t first = page.find_first_not_of(" \n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(page.compare(first, 11, "Box 1 wages"), 0) << page;
    EXPECT_LT(page.find("Box 1 wages"), page.find("Text1"));
}

TEST_F(HelpPrint, NothingToPrintStartsNoJob)
{
    zhpPrint empty(new zhbTextBlock);
    // An empty block is accepted when the job is made, and the error comes from Print.
    EXPECT_EQ(empty.Print("Empty", nullptr, 0).GetCode(), zhpPrint::kErrNothingToPrint);
    zpError shownNothing(0);
    // The cast picks the text block constructor, since a bare nullptr would fit the one taking a
    // view as well. Making the job reports that nothing is shown; printing it anyway gives the
    // other code, for nothing to print.
    zhpPrint fromView(shownNothing, static_cast<const zhbTextBlock*>(nullptr));
    EXPECT_EQ(shownNothing.GetCode(), zhpPrint::kErrViewShowsNothing);
    EXPECT_EQ(fromView.Print("View", nullptr, 0).GetCode(), zhpPrint::kErrNothingToPrint);
    // A view that shows nothing.
    zhpGenericHelp view(nullptr, 0);
    zpError viewShowsNothing(0);
    zhpPrint fromEmptyView(viewShowsNothing, &view);
    EXPECT_EQ(viewShowsNothing.GetCode(), zhpPrint::kErrViewShowsNothing);
    // None of the failed jobs may leave even an empty file in the output folder.
    EXPECT_TRUE(Files().empty());
}

TEST_F(HelpPrint, TheTextIsTheCopyTakenWhenThePrinterWasMade)
{
    std::unique_ptr<zhbTextBlock> shown(Lines(2, "Before"));
    zpError error(0);
    zhpPrint job(error, shown.get());
    ASSERT_TRUE(error.IsOK());
    // The source is emptied and refilled between making the job and printing it, so a job that
    // kept only the pointer would print "After".
    shown->Clear();
    shown->AddContentUnit(error, new zhbTextRun(zpString("After"), 0, 0));
    ASSERT_TRUE(job.Print("Copy", nullptr, 0).IsOK());
    const std::vector<std::string> pages = PdfPages((dir / "Copy.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Before1"), std::string::npos);
    EXPECT_EQ(pages[0].find("After"), std::string::npos);
}

} // namespace

TEST_F(HelpPrint, ItsProgressDialogIsPrintingWithCancel)
{
    zafDialog* holder = nullptr;
    // The 6 is the number of columns the animation strip is expected to report below.
    auto* dialog = new zafPrintAbortDlg(khpPrintAbortTemplate, 8000, 6, nullptr, 1);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr)) << "the template exists";
    char caption[32] = {};
    ::GetWindowTextA(dialog->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Printing...");
    EXPECT_NE(::GetDlgItem(dialog->m_hWnd, IDCANCEL), nullptr);
    ASSERT_NE(dialog->GetSprite(), nullptr) << "the animation strip exists";
    EXPECT_EQ(dialog->GetSprite()->GetColumns(), 6);
    // The dialog runs modeless, so nothing else in the test ends it. It is destroyed through the
    // holder, and only while that still has a window.
    if (holder && holder->m_hWnd)
        holder->DestroyWindow();
}

TEST_F(HelpPrint, ItPrintsThroughItsOwnLowResolutionContextForTheDefaultPrinter)
{
    zhpPrint job(Lines(1));
    CDC* context = job.GetPrinterContext();
    ASSERT_NE(context, nullptr);
    // A second ask returns the same context, so a setting read from it here belongs to the context
    // the job keeps.
    EXPECT_EQ(job.GetPrinterContext(), context);
    auto* printer = dynamic_cast<zwPrintDeviceContext*>(context);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetSetting(zwPrintDeviceContext::kForceLowRes), 1);
    // Asking for the context beforehand must not keep the job from printing.
    ASSERT_TRUE(job.Print("Own", nullptr, 0).IsOK());
    EXPECT_EQ(job.GetPageCount(), 1u);
}
