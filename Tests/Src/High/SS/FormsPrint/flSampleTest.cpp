// The sample employer's W-2 copies printed by the forms print job, on paper
// (the spooler's PDF printer) and into a PDF, read back with qpdf and
// pdftotext; and a print that the user cancels from the abort dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/ClibPdf/cpdfFontData.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/FormsPrint/flHCFile.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfPrintServices.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Tests/Platform/Gdi/GdiFormFonts.h"
#include "Tests/Src/High/SS/FormsPrint/flPrintFixture.h"
#include "Tests/Src/High/SS/PDF/Support/SampleFormsPrint.h"

namespace {

using fltest::HookFactory;
using fltest::TestTarget;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The count is the highest page number found among the words, so it rests on text: words on pages
// 1, 1 and 3 give 3, a last page without words is not counted, and a PDF without words gives 0.
int PageCount(const std::string& pdf)
{
    int pages = 0;
    for (const fvtest::PdfWord& w : fvtest::PdfWords(pdf))
        pages = std::max(pages, w.page);
    return pages;
}

// Pages are numbered from 1 and the last one is included. With 0 pages the text is empty, so a
// check that a name is absent needs one beside it that another name is present.
std::string AllText(const std::string& pdf, int pages)
{
    std::string text;
    for (int p = 1; p <= pages; ++p)
        text += fvtest::PdfPageText(pdf, p);
    return text;
}

class SampleEmployerPrint : public fltest::PrintWorldT<fvtest::SampleFormsWorld> {
protected:
    void SetUp() override
    {
        PrintWorldT::SetUp();
        // The form fonts are registered for the whole program (GdiFormFonts.h).
        zwdSetFormFontsInstalled(true);
        MakeDocument();
        // The employer name is the same in both copies; surname and control number differ, CTL1X
        // for copy 1 and CTL2X for copy 2. By these a test can tell which copy was printed.
        for (uint16_t copy : {uint16_t(1), uint16_t(2)}) {
            zpError err(kNoError);
            zccForm* form = formSet->CreateForm(err, zctFormID("W2"), copy, 0, Tmpl("W2"));
            // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so
            // the switches for the whole program are put back in that case too.
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
            auto* w2 = zccValueForm::DynamicCast(form);
            const std::string who = copy == 1 ? "Ingrid" : "Tomasz";
            Put(w2, "W2", "EEFNAME", 0, who);
            Put(w2, "W2", "EELNAME", 0, copy == 1 ? "Lindqvist" : "Kowalczyk");
            Put(w2, "W2", "ERNAME", 0, "Harbor Lane Bakery");
            Put(w2, "W2", "CTLNUM", 0, "CTL" + std::to_string(copy) + "X");
            forms.Add(w2);
            names.push_back(who);
        }
    }
    void TearDown() override
    {
        // Both switches outlive the fixture. The cancel switch is reset here as well as in the
        // test that raises it, because a failed assertion leaves that test before its own reset.
        zwdSetFormFontsInstalled(false);
        zpdfSetPrintCancelled(false);
        PrintWorldT::TearDown();
    }
    // The file has to pass qpdf's check, and its text has to hold each value. EXPECT lets the loop
    // go on, so one run lists each missing value; the page a value stands on is not looked at.
    void ExpectReadable(const std::string& pdf, int pages)
    {
        std::string report;
        EXPECT_EQ(fvtest::QpdfCheck(pdf, report), 0) << report;
        const std::string text = AllText(pdf, pages);
        for (const char* value : {"Harbor Lane Bakery", "Lindqvist", "Kowalczyk", "CTL1X", "CTL2X"})
            EXPECT_NE(text.find(value), std::string::npos) << value;
    }
    std::string FontFolder() const { return fvplatform::ToFrameworkPath(cpdf_InstalledFontFolder()); }

    // Copy 1 is at index 0 and copy 2 at index 1; the menu tests pick their form by that position.
    zpMoveableArrayList forms;
    std::vector<std::string> names;
};

TEST_F(SampleEmployerPrint, PaperAndPdfGiveTheSamePagesAndValues)
{
    // On paper: the spooler's PDF printer.
    TestTarget& target = MakeJob();
    zpError err(kNoError);
    uint16_t printed = 0;
    target.PrintFormList(err, printed, forms, kflModeCallerList, 0);
    // Two forms went in, yet 1 is the expected answer, so the value is not a count of forms.
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string paper = ReadFile(files[0]);
    const int paperPages = PageCount(paper);
    EXPECT_GE(paperPages, 2);
    ExpectReadable(paper, paperPages);

    // Into a PDF: the job's document and painter, saved beside the prints.
    target.PrepareDefaultPrinter(0);
    zflPrintSettings& settings = target.GetSettings();
    settings.jobName.Assign("acme.tax");
    settings.mode = kflModeCallerList;
    // Emptied first, so that forms left over from the paper run cannot stand in the list twice and
    // raise the page count.
    settings.forms.RemoveAll();
    settings.forms.AddAll(forms);
    zpdfCLibDocumentOptions options;
    zpError pathError(kNoError);
    zosPath fonts(pathError, FontFolder().c_str());
    target.CreatePDF(err, options, fonts);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    target.PrintOnPainter(err, target.GetPDFPainter());
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    const std::string path = fvplatform::ToFrameworkPath((mOut / "w2.pdf").string());
    target.SavePDF(err, path.c_str());
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The document is gone before the file is read, so the checks that follow see only what
    // SavePDF wrote to disk.
    target.DeletePDF();
    const std::string pdf = ReadFile((mOut / "w2.pdf").string());
    EXPECT_EQ(PageCount(pdf), paperPages);
    ExpectReadable(pdf, paperPages);
    // The mask drops special bits such as set-user-ID. What remains must be exactly owner read and
    // write, 0600; a mode such as 0644 fails, because group and others could read the tax data.
    EXPECT_EQ(std::filesystem::status(mOut / "w2.pdf").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SampleEmployerPrint, CancelInTheAbortDialogEndsSilentlyAndLeavesNoPrint)
{
    MakeMainWindow();
    auto* factory = new HookFactory;
    // The click has to come from inside the run, since the abort dialog is there only while the
    // job prints. The hook stays in place for the second run too, and page 1 cancels that one as
    // well.
    factory->pageHook = [&](int page) {
        if (page == 1)
            harness->ClickItem(zflPrintSession::GetAbortDialog()->m_hWnd, IDCANCEL);
    };
    TestTarget& target = MakeJob(factory);
    zpError err(kNoError);
    // Starts at a value other than 0, so the 0 expected below proves that the call wrote it.
    uint16_t printed = 9;
    target.PrintFormList(err, printed, forms, kflModeCallerList, 0);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);  // no message
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(zflPrintSession::GetAbortDialog(), nullptr);

    // The run's own answer is the user's cancel.
    target.PrepareDefaultPrinter(0);
    target.GetSettings().mode = kflModeCallerList;
    target.GetSettings().forms.AddAll(forms);
    // Called directly, so that the result code can be seen: PrintFormList above showed the cancel
    // only as 0 printed.
    target.Print(err);
    EXPECT_EQ(err.GetCode(), kflErrCancelled);
    EXPECT_GE(factory->painters, 2);
}

// A PDF painter whose first text cancels in the middle of the page; with stopWriter the
// PDF writer fails from then on as well.
class CancellingPdfPainter : public zflPDFPainter {
public:
    using zflPDFPainter::zflPDFPainter;
    zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                     uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                     uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                     const char* text, uint16_t fit) override
    {
        // The abort is raised before the base class draws, and again at each later text. With
        // stopWriter the writer's switch also goes up before the drawing, so this same text can
        // already meet the failure.
        zafSetPrintUserAbort();
        if (stopWriter)
            zpdfSetPrintCancelled(true);
        return zflPDFPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format,
                                       valueState, valueFlags, fieldFlags, alignment, text, fit);
    }
    bool stopWriter = false;
};

// The user's cancel answers a run that met no other error; a writer error met on the way stays.
TEST_F(SampleEmployerPrint, ACancelInTheMiddleOfAPdfPageIsTheUsersCancelUnlessTheWriterFailed)
{
    // The cases differ only in stopWriter. Without it the cancel code is the answer; with it the
    // cancel code must not replace 10290.
    const struct {
        bool stopWriter;
        Error_t_t code;
    } cases[] = {{false, kflErrCancelled}, {true, 10290}};
    for (const auto& c : cases) {
        TestTarget& target = MakeJob();
        target.GetSettings().mode = kflModeCallerList;
        target.GetSettings().forms.AddAll(forms);
        zpdfCLibDocumentOptions options;
        zpError err(kNoError);
        // Declared before the painter, which is given its address: locals go in reverse order, so
        // the painter is destroyed while the document still exists.
        zpdfCLibDocument pdf(err, options);
        CancellingPdfPainter painter(err, &pdf);
        painter.stopWriter = c.stopWriter;
        ASSERT_TRUE(err.IsOK());
        target.PrintOnPainter(err, &painter);
        EXPECT_EQ(err.GetCode(), c.code) << c.stopWriter;
        // Neither switch belongs to the job, so a new job would not clear them; without the reset
        // the next case could start as cancelled.
        zafClearPrintUserAbort();
        zpdfSetPrintCancelled(false);
    }
}

// A PDF painter that runs a hook at its first text.
class ReadingPdfPainter : public zflPDFPainter {
public:
    using zflPDFPainter::zflPDFPainter;
    zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                     uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                     uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                     const char* text, uint16_t fit) override
    {
        // The hook runs while the page is being painted. Clearing it afterwards makes it run once,
        // so later texts cannot overwrite what it recorded.
        if (onText) {
            onText();
            onText = nullptr;
        }
        return zflPDFPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format,
                                       valueState, valueFlags, fieldFlags, alignment, text, fit);
    }
    std::function<void()> onText;
};

// A target whose filing precondition refuses (plan mode).
class RefusingTarget : public TestTarget {
public:
    using TestTarget::TestTarget;
    zafPreCondition* CreateFilingPrecondition(zccFormSet* set, bool check) override
    {
        // An ordinary filing precondition with a refusal reason set on it. It still clears the box
        // as an accepted one does, and only the answer of CheckFilingPrecondition differs. The
        // caller takes over the new object.
        auto* made = new zflHardCopyFiling(set, check ? 1 : 0);
        made->SetReason(zpError(kflErrPlanMode));
        return made;
    }
};

// The sample's e-file box is a check box: "X" when on, "" when off.
class SampleEFileBox : public SampleEmployerPrint {
protected:
    void SetBox(const char* text)
    {
        zpError err(kNoError);
        zccValueLoader loader(formSet);
        loader.SetFieldText(err, zctFormID("SUMWKSER"), zctFormID("EFILE"), zpString(text), 0, 0, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // A failed read gives "error", which is neither "X" nor the empty text of a cleared box, so it
    // cannot pass for a state of the box. The "1" given to SetBox comes back here as "X".
    std::string Box()
    {
        zpError err(kNoError);
        zpString text;
        zccValueLoader loader(formSet);
        loader.GetFieldText(err, zctFormID("SUMWKSER"), zctFormID("EFILE"), 0, text);
        return err.IsOK() ? text.GetText() : "error";
    }
};

TEST_F(SampleEFileBox, AFilingPrintIntoAPdfShowsTheBoxClearedAndPutsItBack)
{
    SetBox("1");
    TestTarget& target = MakeJob();
    target.GetSettings().mode = kflModeFiling;
    std::string during;
    zpError err(kNoError);
    {
        // Declared first in the block, so it is destroyed last, after painter and document. The
        // box stays cleared for as long as this object lives and is put back when it goes.
        std::unique_ptr<zafPreCondition> made;
        ASSERT_TRUE(target.CheckFilingPrecondition(made));
        // The W-2 copies go out on the precondition's watch.
        target.GetSettings().mode = kflModeCallerList;
        target.GetSettings().forms.AddAll(forms);
        zpdfCLibDocumentOptions options;
        zpdfCLibDocument pdf(err, options);
        ReadingPdfPainter painter(err, &pdf);
        ASSERT_TRUE(err.IsOK());
        painter.onText = [&] { during = Box(); };
        target.PrintOnPainter(err, &painter);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    EXPECT_EQ(during, "");
    EXPECT_EQ(Box(), "X");
}

TEST_F(SampleEFileBox, ARefusedFilingRunLeavesTheBoxAsItWas)
{
    SetBox("1");
    RefusingTarget target(new zflFactory, document.get());
    target.GetSettings().mode = kflModeFiling;
    {
        std::unique_ptr<zafPreCondition> made;
        // A refusal still leaves the precondition in made, with the box already cleared. Putting
        // the box back hangs on the end of made, not on the success of the check.
        EXPECT_FALSE(target.CheckFilingPrecondition(made));
        EXPECT_EQ(target.GetFilingError().GetCode(), kflErrPlanMode);
        EXPECT_EQ(Box(), "");
    }
    EXPECT_EQ(Box(), "X");
}

}  // namespace

namespace {

class MenuCommandTest : public SampleEmployerPrint {
protected:
    // Takes the MFC command route of a menu choice. Without handler info OnCmdMsg runs the handler
    // rather than only looking it up, and answers non-zero when one took the command. MakeJob has
    // to come first, because the command goes to job.
    bool Command(UINT id) { return job->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != 0; }
};

TEST_F(MenuCommandTest, PrintRunsTheDialogAndPrintsTheChosenFormsOnly)
{
    MakeJob();
    auto* chosen = static_cast<zccForm*>(forms.GetAt(0));
    chosen->OrStateFlags(kflPrintMark);
    std::string caption;
    // Scripted before the command is sent, because the command returns only after the modal dialog
    // has closed. OK comes last, since it ends the dialog.
    harness->ScriptModal([&](HWND d) {
        caption = fvplatform::WindowText(d);
        harness->ClickItem(d, kflIdPayrollSelected);
        harness->ClickItem(d, IDOK);
    });
    EXPECT_TRUE(Command(kflCmdPrint));
    EXPECT_EQ(caption, "Printing");
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string paper = ReadFile(files[0]);
    const std::string text = AllText(paper, PageCount(paper));
    EXPECT_NE(text.find("Lindqvist"), std::string::npos);
    EXPECT_EQ(text.find("Kowalczyk"), std::string::npos);
    EXPECT_EQ(chosen->GetStateFlags() & kflPrintMark, 0);
}

TEST_F(MenuCommandTest, TheTestPageAndThePrinterConfiguration)
{
    MakeJob();
    EXPECT_TRUE(Command(kflCmdPrintTestPage));
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    std::string report;
    EXPECT_EQ(fvtest::QpdfCheck(ReadFile(files[0]), report), 0) << report;

    // With Ctrl held the printer setup is the printer configuration.
    std::string caption;
    harness->ScriptModal([&](HWND d) {
        caption = fvplatform::WindowText(d);
        harness->ClickItem(d, IDCANCEL);
    });
    fvplatform::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(Command(kflCmdPrinterSetup));
    fvplatform::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(caption, "Printer Configuration");
}

}  // namespace

namespace {

TEST_F(MenuCommandTest, PrintThisPagePrintsTheCurrentFormAlone)
{
    MakeJob();
    // The form the user is on: the current form of the entity's current form set.
    document->GetEntity()->SetCurrentFormSet(formSet);
    // Copy 2 is chosen, so a run that fell back to the first form would show the other surname.
    formSet->SetCurrentForm(static_cast<zccForm*>(forms.GetAt(1)));
    EXPECT_TRUE(Command(kflCmdPrintThisPage));
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string paper = ReadFile(files[0]);
    const std::string text = AllText(paper, PageCount(paper));
    EXPECT_NE(text.find("Kowalczyk"), std::string::npos);
    EXPECT_EQ(text.find("Lindqvist"), std::string::npos);
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);
}

// A cancelled dialog still counts as a handled command. The mark has to go all the same, or the
// form would still be chosen at the next print.
TEST_F(MenuCommandTest, ACancelledDialogPrintsNothingAndStillClearsTheMarks)
{
    MakeJob();
    auto* chosen = static_cast<zccForm*>(forms.GetAt(0));
    chosen->OrStateFlags(kflPrintMark);
    harness->ScriptModal([&](HWND d) { harness->ClickItem(d, IDCANCEL); });
    EXPECT_TRUE(Command(kflCmdPrint));
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
    EXPECT_EQ(chosen->GetStateFlags() & kflPrintMark, 0);
}

}  // namespace

namespace {

TEST_F(SampleEmployerPrint, PrintForRecordsAndCloseFindsTheJobPrintsAndClosesTheMainWindow)
{
    MakeMainWindow();
    // Kept as a handle, because main no longer points at a living window after the close, while
    // IsWindow can still be asked about the handle.
    const HWND window = main->m_hWnd;
    // The application's list owns the job from here on.
    auto* target = new TestTarget(new zflFactory, document.get());
    target->GetSettings().supportFlag = 1;
    zpError err(kNoError);
    // PrintForRecordsAndClose is given no job and has to find one among the application's command
    // targets, so the job must be in the list before the call.
    app->GetCommandTargets().Add(err, target);
    ASSERT_TRUE(err.IsOK());
    RecordAlerts(1);
    zflFormsPrintJob::PrintForRecordsAndClose();
    EXPECT_EQ(target->GetSettings().mode, kflModeRecords);
    EXPECT_TRUE(alerts.empty());
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string paper = ReadFile(files[0]);
    const std::string text = AllText(paper, PageCount(paper));
    EXPECT_NE(text.find("Lindqvist"), std::string::npos);
    EXPECT_NE(text.find("Kowalczyk"), std::string::npos);
    harness->Pump();
    EXPECT_FALSE(::IsWindow(window));
    // The main window's close closed and deleted the application's documents.
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0);
    (void)document.release();
    // Like the release of document above, this keeps the fixture's clean-up from touching objects
    // that the close has already destroyed.
    main = nullptr;
    app->m_pMainWnd = nullptr;
    app->GetCommandTargets().Remove("zflFormsPrintJob");
}

}  // namespace
