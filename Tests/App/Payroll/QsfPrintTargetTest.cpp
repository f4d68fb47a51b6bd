// The payroll print target: the W-2/W-3 loop through its dialog, the choice
// it keeps between runs, pre-printed pages printed to the PDF printer with
// the profile's alignment, the readers of both routes and the permissions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Payroll/QsfPrePrintAlignDialog.h"
#include "Tests/App/Payroll/qsfPrintFixture.h"

namespace {

using fvplatform::Harness;
using qsftest::QsfPrintWorld;

// Builds one payroll form, K, whose second page goes on pre-printed stock while its first and
// third pages print plain, runs it through the print target and reads the finished PDFs back as
// words with positions. The alignment test goes through PrintK, which returns what one profile
// text produced and leaves the comparing to its caller. Dialog tests queue their answers with
// ScriptModal before they call the command, because the command returns only after its modal loops
// have ended.
class PrintTargetTest : public QsfPrintWorld {
protected:
    // The words of the kind-3 page and of the plain pages of K, printed with the profile text.
    struct Run {
        // Both word lists stay empty unless the run made exactly two PDFs, so a caller has to
        // check the file count before it trusts a missing word.
        std::vector<fvtest::PdfWord> stock;
        std::vector<fvtest::PdfWord> plain;
        size_t files = 0;
    };
    // Prints K as the current form with the given profile text. The profile is written before
    // InitPrinter so that the run works with this text, and the list of finished files is emptied
    // so that an earlier run's PDFs are not counted again.
    Run PrintK(const std::string& profile)
    {
        WriteProfile(profile);
        fvplatform::print::ClearFinishedFiles();
        zflPrintSettings& settings = target->GetSettings();
        target->InitPrinter(0);
        settings.formSet = formSet;
        settings.mode = kflModeCurrentForm;
        settings.currentForm = k;
        zpError err(kNoError);
        target->PrintSelectedForms(err);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        Run run;
        const std::vector<std::string> pdfs = Pdfs();
        run.files = pdfs.size();
        // The order of the files carries meaning: the stock part is printed first and the plain
        // part second.
        if (pdfs.size() == 2) {
            run.stock = fvtest::PdfWords(pdfs[0]);
            run.plain = fvtest::PdfWords(pdfs[1]);
        }
        return run;
    }
    // The base has to set up first, since Build and AddK work in the world it creates.
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
        k = AddK();
    }
    // Borrowed from the form set. A test that deletes the form must also null this pointer.
    zccValueForm* k = nullptr;
};

// Measures how far the stock value moves against a run with an empty profile, so the expected
// numbers do not depend on where the form places the field.
TEST_F(PrintTargetTest, AStockPageCarriesTheOffsetsInTheDialogsDirections)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    const Run base = PrintK("");
    ASSERT_EQ(base.files, 2u);
    // The stock page prints alone and only its values; the plain pages keep their artwork.
    ASSERT_NE(Find(base.stock, "valuetwo"), nullptr);
    // A caption on the stock page would be printed over the artwork already on the paper, so only
    // the value may appear there.
    EXPECT_EQ(Find(base.stock, "Ktwo"), nullptr);
    EXPECT_EQ(Find(base.stock, "valueone"), nullptr);
    ASSERT_NE(Find(base.plain, "valueone"), nullptr);
    ASSERT_NE(Find(base.plain, "Kthree"), nullptr);
    EXPECT_EQ(Find(base.plain, "valuetwo"), nullptr);
    // The shifts are in points, 72 to the inch: 0.25 inch is 18. The word positions grow to the
    // right and downwards, so a move left or up is negative.
    struct Case {
        const char* text;
        double dx, dy;
    };
    // As the alignment dialog writes them: no sign is left and up, "-" right and down.
    const Case cases[] = {
        {"[PrePrintingAlign]\nHorizontalCorrection=0.25\n", -18, 0},
        {"[PrePrintingAlign]\nHorizontalCorrection=-0.25\n", 18, 0},
        {"[PrePrintingAlign]\nVerticalCorrection=.25\n", 0, -18},
        {"[PrePrintingAlign]\nVerticalCorrection=-.25\n", 0, 18},
        {"[PrePrintingAlign]\nHorizontalCorrection=0.257\nVerticalCorrection=-0.5\n", -18, 36},
        // Whole numbers are points of the service, not inches: no move.
        {"[PrePrintingAlign]\nHorizontalCorrection=1.5\n", 0, 0},
    };
    // Each case is compared with the same base run, so no shift carries over from the case before
    // it.
    for (const Case& c : cases) {
        const Run moved = PrintK(c.text);
        ASSERT_EQ(moved.files, 2u) << c.text;
        const fvtest::PdfWord* before = Find(base.stock, "valuetwo");
        const fvtest::PdfWord* after = Find(moved.stock, "valuetwo");
        ASSERT_NE(after, nullptr) << c.text;
        // The tolerance of 0.6 point covers rounding: 0.257 inch is 18.504 points and still
        // matches the expected 18.
        EXPECT_NEAR(after->xMin - before->xMin, c.dx, 0.6) << c.text;
        EXPECT_NEAR(after->yMin - before->yMin, c.dy, 0.6) << c.text;
        // The correction belongs to the stock page alone. Values and captions on the plain pages
        // must stay within 0.1 point of the base run, even though both parts come from the same
        // print call.
        for (const char* word : {"valueone", "valuethree", "Kone"}) {
            const fvtest::PdfWord* p = Find(base.plain, word);
            const fvtest::PdfWord* q = Find(moved.plain, word);
            ASSERT_NE(q, nullptr) << word;
            EXPECT_NEAR(q->xMin, p->xMin, 0.1) << c.text << word;
            EXPECT_NEAR(q->yMin, p->yMin, 0.1) << c.text << word;
        }
    }
}

// The service route picks the pair of keys by form id and hands the numbers over unchanged. A 3
// that the printer route would ignore as a whole number comes back as 3 here.
TEST_F(PrintTargetTest, TheServiceReaderTakesTheKeysOfTheFormAndThePointsAsWritten)
{
    WriteProfile("[PrePrintingAlign]\nHorizontalCorrection=3\nVerticalCorrection=-2\n"
                 "W2W3HorizontalCorrection=6\nW2W3VerticalCorrection=-.5\n"
                 "WYHorizontalCorrection=-4\nWYVerticalCorrection=x\n");
    WRVUtility& service = WRVUtility::GetInstance();
    struct Case {
        const char* formId;
        float h, v;
    };
    // W2 and W3 share one pair and WY has its own. The match is exact and minds the case, so "w2",
    // "W" and an empty id fall back to the general pair 3 and -2. The text "x" is no number and
    // reads as 0.
    const Case cases[] = {{"W2", 6, -0.5f}, {"W3", 6, -0.5f}, {"WY", -4, 0}, {"w2", 3, -2}, {"W", 3, -2}, {"", 3, -2}};
    for (const Case& c : cases) {
        service.Update(zpString("S2026USW2PAY"), zpString(c.formId));
        // Starting from 99, a value that is in none of the cases, shows an output the reader left
        // unwritten.
        float h = 99, v = 99;
        target->GetWRVPrintAdjustments(h, v);
        EXPECT_FLOAT_EQ(h, c.h) << c.formId;
        EXPECT_FLOAT_EQ(v, c.v) << c.formId;
    }
}

// Outside the W-2 keys the kind-3 list is built here, and a built list prints no empty later
// page, as the base's gather steps have it.
TEST_F(PrintTargetTest, OutsideTheW2KeysTheBuiltListSkipsEmptyLaterPages)
{
    document->w2Key = false;
    zflPrintSettings& settings = target->GetSettings();
    settings.formSet = formSet;
    settings.mode = kflModeRecords;
    // Cleared first, so that the 1 checked below can only come from building the list.
    settings.skipEmptyLaterPages = 0;
    zpError err(kNoError);
    target->BuildPartOfReturnList(err);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(settings.forms.IsEmpty());
    EXPECT_EQ(settings.skipEmptyLaterPages, 1);
}

// Goes through the whole loop: the dialog opens, a choice is printed, the dialog opens again with
// that choice, and Cancel ends the loop.
TEST_F(PrintTargetTest, PrintForRecordsAtTheW2KeyOpensTheDialogOnBlankPaperAndReopensWithTheLastChoice)
{
    // Marked beforehand so that the check at the end proves the command clears the print mark.
    k->SetStateFlags(kflPrintMark);
    std::vector<std::string> seen;
    // The scripts answer the modal loops in the order they are queued. Each adds one entry to the
    // list, so its size also tells how often the dialog opened.
    harness->ScriptModal([&](HWND d) {
        seen.push_back(std::string("first:") + (Checked(d, 30101) ? "blank " : "") +
                       (Checked(d, 30138) ? "B2C " : "") + (Checked(d, 30109) ? "3up" : ""));
        // The W-3 on blank paper.
        harness->ClickItem(d, 30112);
        harness->ClickItem(d, 1000);
    });
    harness->ScriptModal([&](HWND d) {
        seen.push_back(std::string("second:") + (Checked(d, 30101) ? "blank " : "") + (Checked(d, 30112) ? "W3" : ""));
        harness->ClickItem(d, IDCANCEL);
    });
    // Runs both scripts before it returns, so everything below sees the state after the dialog was
    // cancelled.
    target->OnPrintForRecords();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "first:blank B2C 3up");
    EXPECT_EQ(seen[1], "second:blank W3");
    // The W-3 run selected the part of the return.
    EXPECT_EQ(target->GetSettings().mode, kflModeRecords);
    EXPECT_EQ(target->GetItemChoice(), kQsfItemW3);
    EXPECT_FALSE(Pdfs().empty());
    EXPECT_TRUE(harness->MessageBoxes().empty());
    // The mark is gone although this run printed a W-3 and not the marked form.
    EXPECT_EQ(k->GetStateFlags() & kflPrintMark, 0);
    // The switches went back to "0"; a W-3 marks no employee printed.
    EXPECT_EQ(document->Field("w3"), "0");
    EXPECT_EQ(document->Field("PD", 1), "");
}

// The box checked at opening depends on the return: Copy D once it is submitted, the three-up
// employee copies before that.
TEST_F(PrintTargetTest, ClosingTheDialogPrintsNothingShowsNothingAndStillClearsTheMarks)
{
    for (bool submitted : {false, true}) {
        document->SetSubmitted(submitted ? 1 : 0);
        k->SetStateFlags(kflPrintMark);
        bool copyD = false, threeUp = false;
        harness->ScriptModal([&](HWND d) {
            copyD = Checked(d, 30123);
            threeUp = Checked(d, 30109) && Checked(d, 30138);
            harness->ClickItem(d, IDCANCEL);
        });
        // Counted just before the command, so that a difference of exactly one means the dialog
        // itself and no alert after it.
        const int loops = harness->ModalLoopsSeen();
        target->OnPrintForRecords();
        EXPECT_EQ(harness->ModalLoopsSeen(), loops + 1) << submitted;
        EXPECT_EQ(copyD, submitted);
        EXPECT_EQ(threeUp, !submitted);
        EXPECT_TRUE(Pdfs().empty());
        EXPECT_EQ(k->GetStateFlags() & kflPrintMark, 0) << submitted;
    }
}

// Rows 1 and 4 carry a capital X and row 2 a small one. Only the capital counts as chosen, so the
// print marks 1 and 4 in PD and leaves 2 empty.
TEST_F(PrintTargetTest, ACopyBPrintMarksTheChosenEmployeesAndResetsTheSwitches)
{
    document->rows = 4;
    document->fields[qsftest::WorksheetDoc::Key(kQsfSummaryWorksheet, "CHOSEN", 1)] = "X";
    document->fields[qsftest::WorksheetDoc::Key(kQsfSummaryWorksheet, "CHOSEN", 2)] = "x";
    document->fields[qsftest::WorksheetDoc::Key(kQsfSummaryWorksheet, "CHOSEN", 4)] = "X";
    harness->ScriptModal([&](HWND d) {
        // Changing the paper choice must by itself check 30135 and enable 30115; the script clicks
        // neither of them.
        harness->ClickItem(d, 30102);
        EXPECT_TRUE(Checked(d, 30135));
        EXPECT_TRUE(Enabled(d, 30115));
        harness->ClickItem(d, 1000);
    });
    harness->ScriptModal([&](HWND d) {
        // Reopened in pre-printed mode with Copy B.
        EXPECT_TRUE(Checked(d, 30102));
        EXPECT_TRUE(Checked(d, 30135));
        EXPECT_TRUE(Enabled(d, 30124));
        harness->ClickItem(d, IDCANCEL);
    });
    target->OnPrintForRecords();
    EXPECT_EQ(document->Field("w2prepr"), "0");
    EXPECT_EQ(document->Field("w3prepr"), "0");
    EXPECT_EQ(document->Field("PD", 1), "1");
    EXPECT_EQ(document->Field("PD", 2), "");
    EXPECT_EQ(document->Field("PD", 4), "1");
    // The choice went into the worksheet before the print.
    bool wrote = false;
    // The switch is already back at "0" by now, so only the log of writes can show that it was on
    // for the print.
    for (const std::string& w : document->writes)
        wrote = wrote || w == "w2prepr=1";
    EXPECT_TRUE(wrote);
}

// Away from the W-2 keys the same command opens the general printing dialog, which the caption
// identifies. One IDOK is enough, because this road does not open its dialog again after printing.
TEST_F(PrintTargetTest, OtherPayrollFormsPrintThroughThePrintingDialogWithTheirStockPageAligned)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    document->w2Key = false;
    WriteProfile("[PrePrintingAlign]\nHorizontalCorrection=-0.25\n");
    std::string caption;
    harness->ScriptModal([&](HWND d) {
        caption = Harness::Text(d);
        harness->ClickItem(d, IDOK);
    });
    // The values of the form still go out as two files, the stock page first, just as in the W-2
    // runs.
    target->OnPrintForRecords();
    EXPECT_EQ(caption, "Printing on preprinted forms");
    const std::vector<std::string> pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 2u);
    // The stock page alone, values only; then the other pages.
    const std::vector<fvtest::PdfWord> stock = fvtest::PdfWords(pdfs[0]);
    const std::vector<fvtest::PdfWord> plain = fvtest::PdfWords(pdfs[1]);
    EXPECT_NE(Find(stock, "valuetwo"), nullptr);
    EXPECT_EQ(Find(stock, "Ktwo"), nullptr);
    EXPECT_NE(Find(plain, "valuethree"), nullptr);
    EXPECT_TRUE(harness->MessageBoxes().empty());
}

// One loop count spans the dialog, the print and the error report, so a window from any of the
// three would show up in the last check.
TEST_F(PrintTargetTest, SilentTheTargetNeverShowsAWindow)
{
    target->SetSilent(true);
    const int loops = harness->ModalLoopsSeen();
    // The silent target answers 1 without opening a dialog, which lets the caller go on.
    EXPECT_EQ(target->RunPrintDialog(), 1);
    zpError err(kNoError);
    target->PrintSelectedForms(err);
    // No PDF painter: 11, and no alert for it.
    EXPECT_EQ(err.GetCode(), kflErrNoSave);
    target->ReportError(err);
    EXPECT_EQ(harness->ModalLoopsSeen(), loops);
}

// Both permissions are off, and each command is expected to run a single modal loop, the alert. A
// print dialog before or after it would raise the count to two.
TEST_F(PrintTargetTest, WithoutPermissionBothCommandsShowTheAlertAndNothingElse)
{
    app->allowPdf = 0;
    app->allowPrint = 0;
    for (int command : {1002, int(kflCmdPrint)}) {
        alerts.clear();
        RecordAlert();
        const int loops = harness->ModalLoopsSeen();
        target->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(harness->ModalLoopsSeen(), loops + 1) << command;
        ASSERT_EQ(alerts.size(), 1u) << command;
        // Only the beginning of the message is compared: rfind with position 0 finds the text at
        // the very start or not at all.
        EXPECT_EQ(alerts[0].rfind("You need printing permission under Payroll and Employees", 0), 0u);
        EXPECT_TRUE(Pdfs().empty());
    }
    zpError err(kNoError);
    // Automatic saving gives the refusal back as an error code; no answer to an alert is queued
    // for it.
    target->AutoSavePdf(err);
    EXPECT_EQ(err.GetCode(), kQsfErrNotAllowed);
}

// Sends each choice to a dialog record and back. Employee forms here are the four-per-page sheet,
// Copy 2 and Copy A; the W-3 and both sets of instructions are not.
TEST_F(PrintTargetTest, TheChoiceRecordGoesOutAndComesBackByTheDialogsOrder)
{
    struct Case {
        uint32_t paper, item;
        bool employee;
    };
    const Case cases[] = {{kQsfPaperBlank, kQsfItemFourPerPage, true}, {kQsfPaperPrePrinted, kQsfItemCopy2, true},
                          {kQsfPaperBlank, kQsfItemW3, false}, {kQsfPaperPrePrinted, kQsfItemEmployerInstructions, false},
                          {kQsfPaperBlank, kQsfItemEmployeeInstructions, false}, {kQsfPaperBlank, kQsfItemCopyA, true}};
    for (const Case& c : cases) {
        zQsfW2W3PrintDialog dialog;
        target->SetChoices(c.paper, c.item);
        target->PutChoicesToDialog(dialog);
        // Zeroing the target in between proves that the values read back came from the dialog
        // record.
        target->SetChoices(0, 0);
        target->TakeChoicesFromDialog(dialog);
        EXPECT_EQ(target->GetPaperChoice(), c.paper);
        EXPECT_EQ(target->GetItemChoice(), c.item);
        EXPECT_EQ(target->IsEmployeeFormChoice(), c.employee) << c.item;
        EXPECT_EQ(dialog.GetChoices().employeeCopies, c.item == kQsfItemFourPerPage ? 1 : 0);
    }
}

}  // namespace

namespace {

// A target that counts the PDFs it would ask the forms-print service for.
class ServiceTarget : public zQsfPrintTarget {
public:
    using zQsfPrintTarget::zQsfPrintTarget;
    // Notes the two flags in place of making a PDF, for example "pre+part" for true, true and
    // "pre" for true, false. It returns true so that the caller carries on with the next part. The
    // using declaration below keeps the inherited overloads callable, which this override would
    // otherwise hide.
    bool Print(bool prePrint, bool prePrintPart) override
    {
        calls.push_back(std::string(prePrint ? "pre" : "plain") + (prePrintPart ? "+part" : ""));
        return true;
    }
    using zQsfPrintTarget::Print;
    std::vector<std::string> calls;
};

// With the service on, a print becomes calls to Print: one plain call normally, two with the
// pre-printed choice, the stock part before the rest.
TEST_F(PrintTargetTest, WithTheServiceNothingGoesToThePrinterAndPrePrintedStockMakesTwoPdfs)
{
    // A target of its own on the same document, so the job settings have to be filled in here and
    // not on the fixture's target.
    ServiceTarget service(document);
    WRVUtility& settings = WRVUtility::GetInstance();
    settings.SetEnabled(true);
    zflPrintSettings& job = service.GetSettings();
    job.formSet = formSet;
    job.mode = kflModeCurrentForm;
    job.currentForm = k;
    zpError err(kNoError);
    service.PrintSelectedForms(err);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"plain"}));
    settings.SetPrePrint(true);
    service.calls.clear();
    service.PrintSelectedForms(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(service.calls, (std::vector<std::string>{"pre+part", "pre"}));
    // An empty selection: 25156 and no PDF.
    service.calls.clear();
    // Current-form mode without a form gives an empty selection, which must be refused before the
    // service is asked for anything.
    job.currentForm = nullptr;
    service.PrintSelectedForms(err);
    EXPECT_EQ(err.GetCode(), kflErrNothingToPrint);
    EXPECT_TRUE(service.calls.empty());
    EXPECT_TRUE(Pdfs().empty());
    // The printer route's entry goes the same way.
    err = kNoError;
    // The form was taken away for the empty selection and has to be back before the job can run
    // again.
    job.currentForm = k;
    service.calls.clear();
    service.PrintForms(err, nullptr);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"pre+part", "pre"}));
}

TEST_F(PrintTargetTest, AStockPageAmongTheActiveFormsTurnsThePrePrintedChoiceOn)
{
    WRVUtility& settings = WRVUtility::GetInstance();
    // Only K (already active) has a stock page; without it the answer is the stored choice.
    EXPECT_TRUE(target->IsFormPrePrintEnabled());
    // Asking has a side effect: the answer is also stored as the pre-printed choice that later
    // prints read.
    EXPECT_TRUE(settings.GetPrePrint());
    zpError deleted(kNoError);
    k->Delete(deleted);
    ASSERT_TRUE(deleted.IsOK());
    // The form is deleted, so the fixture must not keep pointing at it.
    k = nullptr;
    // Switched off by hand, because the question above left it on and the stored choice now
    // decides.
    settings.SetPrePrint(false);
    Add("P", {{2, "one"}});
    EXPECT_FALSE(target->IsFormPrePrintEnabled());
    EXPECT_FALSE(settings.GetPrePrint());
}

// Prepare and clean-up form a pair around making the PDF: the first turns the worksheet switches
// on, the second turns them off and removes what was generated for printing.
TEST_F(PrintTargetTest, TheW2WorksheetSwitchesGoOnForThePdfAndOffAfterIt)
{
    // Stands next to K so that the clean-up has one form to remove and one to keep.
    Add("G", {{2, "generated"}});
    zpError err(kNoError);
    target->PrepareW2Worksheets(err);
    EXPECT_EQ(document->Field("w2a"), "1");
    EXPECT_EQ(document->Field("w3"), "1");
    target->CleanUpW2Worksheets(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(document->Field("w2a"), "0");
    EXPECT_EQ(document->Field("w3"), "0");
    // Only the form generated for printing goes.
    EXPECT_NE(formSet->FindFormByFormID(zctFormID("K")), nullptr);
    EXPECT_EQ(formSet->FindFormByFormID(zctFormID("G")), nullptr);
}

}  // namespace
