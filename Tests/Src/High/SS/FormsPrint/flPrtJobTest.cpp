// The forms print job: the printer handles it keeps, what each print mode
// gathers, what a run tells the user, the print marks after a run and the
// PDF road's refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/SS/FormsPrint/flPrintFixture.h"

namespace {

using fltest::PrintWorld;
using fltest::TestTarget;

// Tests the print job without its dialogs: preparing the printer handles, gathering forms for a
// mode, running, reporting errors and writing a PDF. A job keeps its state in one settings object,
// which the tests fill with leftovers on purpose and then inspect after the call. Messages to the
// user are modal, so RecordAlerts has to prepare the answers before the call that may show them.
// Runs that must print nothing are checked by the list of finished printer files staying empty.
HGLOBAL Block(size_t size)
{
    // GHND gives movable, zero-filled memory, so a device mode made from it starts with zeros
    // throughout.
    return ::GlobalAlloc(GHND, size);
}

TEST_F(PrintWorld, PrinterHandlesInTheSettingsSurviveAndOverridesNeedBoth)
{
    Build();
    TestTarget& target = MakeJob();
    zflPrintSettings& settings = target.GetSettings();

    // Only one override: the default printer is taken.
    HGLOBAL overrideNames = fvplatform::print::MakeDevNames("fvpng.drv", "PNG", "PNG", false);
    // Names without a mode: half an override must not be mixed with the default printer's other
    // half.
    target.SetPrinterHandles(overrideNames, nullptr);
    target.PrepareDefaultPrinter(0);
    ASSERT_NE(settings.devMode, nullptr);
    ASSERT_NE(settings.devNames, nullptr);
    EXPECT_NE(settings.devNames, overrideNames);
    // Kept for comparison: the next preparation must leave these very handles in place.
    HGLOBAL defaultMode = settings.devMode, defaultNames = settings.devNames;

    // Handles already there stay, whatever the overrides.
    HGLOBAL overrideMode = Block(sizeof(DEVMODEA));
    target.SetPrinterHandles(overrideNames, overrideMode);
    target.PrepareDefaultPrinter(0);
    EXPECT_EQ(settings.devMode, defaultMode);
    EXPECT_EQ(settings.devNames, defaultNames);

    // With both overrides and nothing in the settings, the overrides are used.
    settings.devMode = settings.devNames = nullptr;
    // The settings were emptied just before, since handles already there would win over the
    // overrides again.
    target.PrepareDefaultPrinter(0);
    // The handles themselves are taken over, not copies of their memory, as the equal values show.
    EXPECT_EQ(settings.devMode, overrideMode);
    EXPECT_EQ(settings.devNames, overrideNames);
}

TEST_F(PrintWorld, PreparingClearsTheRunStateAndKeepsTheCurrentFormOnlyWhenAsked)
{
    Build();
    zccValueForm* p = Add("P");
    TestTarget& target = MakeJob();
    zflPrintSettings& settings = target.GetSettings();
    // The settings are filled again in each round, because preparing clears them.
    for (uint16_t keep : {uint16_t(1), uint16_t(0)}) {
        settings.blankForms = 1;
        settings.selectedPages = {1, 2};
        settings.formSet = formSet;
        settings.currentForm = p;
        target.PrepareDefaultPrinter(keep);
        EXPECT_EQ(settings.blankForms, 0);
        EXPECT_TRUE(settings.selectedPages.empty());
        // With 1, both the form set and the current form stay; with 0, both become null. Blank
        // forms and selected pages are cleared either way.
        EXPECT_EQ(settings.formSet != nullptr, keep == 1);
        EXPECT_EQ(settings.currentForm != nullptr, keep == 1);
    }
}

TEST_F(PrintWorld, PrintThisPageTakesTheEntitysCurrentFormNotAnEarlierRunsFormSet)
{
    Build();
    zccValueForm* p = Add("P");
    TestTarget& target = MakeJob();
    formSet->SetCurrentForm(p);
    document->GetEntity()->SetCurrentFormSet(formSet);
    // An earlier run left another form set, on another form, in the settings.
    zccValueForm* other = Top("Q");
    // Had the job used the form set left in its settings, the current form would come out as Q.
    mSet->SetCurrentForm(other);
    target.GetSettings().formSet = mSet.get();
    target.OnPrintThisPage();
    EXPECT_EQ(target.GetSettings().currentForm, p);
}

TEST_F(PrintWorld, ModesTwoAndElevenPrintNothingAndTellNothing)
{
    Build();
    zpMoveableArrayList list;
    // The list is not empty, so printing nothing is due to the mode and not to missing forms.
    list.Add(Add("P"));
    TestTarget& target = MakeJob();
    for (uint32_t mode : {2u, 11u}) {
        zpError err(kNoError);
        uint16_t printed = 0;
        target.PrintFormList(err, printed, list, mode, 0);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(target.GetSettings().mode, kflModeCurrentForm);  // put back
    }
    // No modal loop at all means that neither a message nor a dialog appeared.
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
}

TEST_F(PrintWorld, AGatherThatFindsNothingAsksForASelection)
{
    Build();
    Add("P");
    Add("Q");
    TestTarget& target = MakeJob();
    // Prepares the answer to one message; without it the alert would wait for a user.
    RecordAlerts(1);
    zpError err(kNoError);
    // Starts at 7, so the 0 below shows that the job sets the count even when it prints nothing.
    uint16_t printed = 7;
    // P and Q exist but carry no print mark, and this mode gathers marked forms, so the list comes
    // out empty.
    target.PrintFormList(err, printed, zpMoveableArrayList(), kflModeSpecificForms, 0);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(alerts, (std::vector<std::string>{"Nothing to print.  Select forms for printing."}));
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
}

TEST_F(PrintWorld, TheGatheringOfEachMode)
{
    Build();
    zccValueForm* p = Add("P");
    zccValueForm* q = Add("Q");
    Add("N");
    TestTarget& target = MakeJob();
    zflPrintSettings& settings = target.GetSettings();
    settings.formSet = formSet;
    // One marked form separates the modes: those that go by the mark give Q alone, while "all",
    // "records" and "filing" give P and Q.
    q->OrStateFlags(kflPrintMark);
    struct Case {
        uint32_t mode;
        std::string forms;
        uint16_t allSupport;
        uint16_t skipEmpty;
    };
    // N is not part of the return; only Q carries the print mark.
    const Case cases[] = {{kflModeSpecificForms, "Q0", 1, 1}, {kflModeSelectedForms, "Q0", 0, 0},
                          {kflModeCurrentForm, "P0", 1, 1},   {kflModeNothing, "", 0, 0},
                          {kflModeAllForms, "P0 Q0", 0, 1},   {kflModeRecords, "P0 Q0", 0, 1},
                          {kflModeFiling, "P0 Q0", 0, 1}};
    for (const Case& c : cases) {
        settings.mode = c.mode;
        settings.currentForm = p;
        // Both flags are zeroed for each case, so a 1 found afterwards was set by this gathering.
        settings.allSupportFlag = settings.skipEmptyLaterPages = 0;
        // Gathering has to empty the list first: a leftover Q would spoil the "P0" of the current
        // form and the empty result of "nothing".
        settings.forms.Add(q);  // left from an earlier run
        zpError err(kNoError);
        target.GatherForms(err);
        EXPECT_TRUE(err.IsOK()) << c.mode;
        // Ids writes each form as id and copy number, separated by blanks, so this compares
        // content and order in one string.
        EXPECT_EQ(Ids(settings.forms), c.forms) << c.mode;
        EXPECT_EQ(settings.skipEmptyLaterPages, c.skipEmpty) << c.mode;
        EXPECT_EQ(settings.allSupportFlag, c.allSupport) << c.mode;
    }
    // A caller's list stays as it is.
    settings.mode = kflModeCallerList;
    settings.forms.RemoveAll();
    settings.forms.Add(p);
    zpError err(kNoError);
    // In this mode the list is the input, so it must not be emptied as in the cases above.
    target.GatherForms(err);
    EXPECT_EQ(Ids(settings.forms), "P0");
}

TEST_F(PrintWorld, NoFormCarriesThePrintMarkAfterARun)
{
    Build();
    zccValueForm* p = Add("P");
    zccValueForm* q = Add("Q");
    zccValueForm* s = AddChild(p, "S", 1);
    for (zccForm* f : {static_cast<zccForm*>(p), static_cast<zccForm*>(q), static_cast<zccForm*>(s)})
        f->OrStateFlags(kflPrintMark | 1);
    TestTarget& target = MakeJob();
    RecordAlerts(2);
    zpError err(kNoError);
    uint16_t printed = 0;
    // The run must take away the print mark, also from the child S, and leave the unrelated bit 1
    // that was set with it; each state therefore ends as exactly 1.
    target.PrintFormList(err, printed, zpMoveableArrayList(), kflModeSpecificForms, 0);
    for (zccForm* f : {static_cast<zccForm*>(p), static_cast<zccForm*>(q), static_cast<zccForm*>(s)})
        EXPECT_EQ(f->GetStateFlags(), 1);
}

TEST_F(PrintWorld, ReportedErrorsAndTheirMessages)
{
    Build();
    TestTarget& target = MakeJob();
    zpError textError(kNoError);
    // The job's own text replaces a fixed message; in the table it is expected for 25159.
    target.SetErrorText(zafString(textError, "The job's own words."));
    struct Case {
        Error_t_t code;
        const char* message;  // null: none
    };
    // Four codes are reported silently. Code 4711 gets the same general message as 10250, while 3,
    // 130, 25156 and 25159 have texts of their own.
    const Case cases[] = {{0, nullptr},
                          {10261, nullptr},
                          {25152, nullptr},
                          {25804, nullptr},
                          {10250, "An error occurred while attempting to print."},
                          {4711, "An error occurred while attempting to print."},
                          {3, "An error occurred while preparing to print the data."},
                          {130, "Printer Error -- Printer needs service"},
                          {25156, "Nothing to print.  Select forms for printing."},
                          {25159, "The job's own words."}};
    for (const Case& c : cases) {
        alerts.clear();
        // The harness counts loops over the whole test, so a silent code is recognised by the
        // count not moving.
        const int loops = harness->ModalLoopsSeen();
        RecordAlerts(c.message ? 1 : 0);
        zpError err(c.code);
        target.ReportError(err);
        // The error is cleared whether or not a message was shown, so a caller does not report it
        // a second time.
        EXPECT_EQ(err.GetCode(), 0) << c.code;
        if (c.message) {
            EXPECT_EQ(alerts, (std::vector<std::string>{c.message})) << c.code;
        } else {
            EXPECT_EQ(harness->ModalLoopsSeen(), loops) << c.code;
        }
    }
}

TEST_F(PrintWorld, ThePdfRoadRefusesMissingFoldersAndAMissingDocument)
{
    Build();
    TestTarget& target = MakeJob();
    zpdfCLibDocumentOptions options;
    zpError pathError(kNoError);
    zosPath missing(pathError, "C:\\No\\Such\\Fonts");
    zpError err(kNoError);
    target.CreatePDF(err, options, missing);
    EXPECT_EQ(err.GetCode(), kflErrNoFolder);
    // The folder is checked before anything is built, so a refusal leaves neither a document nor a
    // painter behind.
    EXPECT_EQ(target.GetPDFDocument(), nullptr);
    EXPECT_EQ(target.GetPDFPainter(), nullptr);

    const std::string folder = fvplatform::ToFrameworkPath(mOut.string());
    target.SavePDF(err, (folder + "\\w2.pdf").c_str());
    // The code replaces the folder error still in err: without a document there is nothing to
    // save.
    EXPECT_EQ(err.GetCode(), kflErrNoSave);
    zosPath fonts(pathError, folder.c_str());
    target.CreatePDF(err, options, fonts);
    // The error held the refused save until now, so OK also shows that CreatePDF resets it.
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(target.GetPDFPainter(), nullptr);
    target.SavePDF(err, (folder + "\\missing\\w2.pdf").c_str());
    // The document exists this time; only the target folder is missing, and that gives the same
    // code as a missing font folder.
    EXPECT_EQ(err.GetCode(), kflErrNoFolder);
    // A folder where the file should go: the file layer's error, not the printer's.
    std::filesystem::create_directory(mOut / "taken.pdf");
    target.SavePDF(err, (folder + "\\taken.pdf").c_str());
    EXPECT_TRUE(err.IsError());
    EXPECT_NE(err.GetCode(), kflErrPrinter);
    target.DeletePDF();
    EXPECT_EQ(target.GetPDFDocument(), nullptr);
}

}  // namespace

#include "Src/Win/TF/TaxFrame/tfFonts.h"

namespace {

TEST_F(PrintWorld, AFilingPrintStopsWhenTheFormFontsAreMissing)
{
    Build();
    Add("P");
    zpError err(kNoError);
    // With this target registered the application finds the form fonts missing, as the error code
    // below shows.
    app->GetCommandTargets().Add(err, new ztfFontsInstalledTarget(0, 0));
    ASSERT_TRUE(err.IsOK());
    TestTarget& target = MakeJob();
    target.GetSettings().mode = kflModeFiling;
    target.GetSettings().formSet = formSet;
    RecordAlerts(3);
    // Gathering for filing is where the fonts are checked, so the error already comes from here,
    // before any printing.
    target.GatherForms(err);
    EXPECT_EQ(err.GetCode(), ktfFontsMissing);
    // Counts the messages of the gathering alone. PrintForFiling gathers too, so it must show as
    // many again and one general message more; with 1 here, that makes 2.
    const size_t fontAlerts = alerts.size();
    alerts.clear();
    uint16_t printed = 9;
    target.PrintForFiling(err, printed, 0);
    // The 9 put in before is overwritten, although the run never reached the printer.
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
    ASSERT_EQ(alerts.size(), fontAlerts + 1);
    EXPECT_EQ(alerts.back(), "An error occurred while attempting to print.");
    // The stopped run leaves the mode as it was set.
    EXPECT_EQ(target.GetSettings().mode, kflModeFiling);
    app->GetCommandTargets().Remove(nullptr);
}

}  // namespace

namespace {

// Makes the job's ShowPrinterProperties callable from the test. It is static, so no job has to be
// built.
class PropertiesTarget : public fltest::TestTarget {
public:
    using fltest::TestTarget::TestTarget;
    using zflFormsPrintJob::ShowPrinterProperties;
};

TEST_F(PrintWorld, PrinterPropertiesNeedAPrinterThatOpens)
{
    EXPECT_TRUE(PropertiesTarget::ShowPrinterProperties("PDF", nullptr));
    // A name that opens no printer gives false, and so does a null name; neither may bring up a
    // properties window.
    EXPECT_FALSE(PropertiesTarget::ShowPrinterProperties("No such printer", nullptr));
    EXPECT_FALSE(PropertiesTarget::ShowPrinterProperties(nullptr, nullptr));
}

}  // namespace
