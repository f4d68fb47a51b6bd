// The print dialogs, the print selection and the printer configuration,
// run modally and answered the way a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/High/SS/FormsPrint/flPrtOpt.h"
#include "Src/High/SS/FormsPrint/flPrtSel.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Tests/Src/High/SS/FormsPrint/flPrintFixture.h"

namespace {

using fltest::PrintWorld;
using fltest::TestTarget;
using fvplatform::Harness;

// Runs the print dialogs, the form selection and the printer configuration as modal windows and
// answers them from scripts. In each fixture, Run queues a script with the harness and then opens
// the dialog; the script works on the controls and closes the window with OK or Cancel. What the
// user chose is read back afterwards from where it must end up: the job's settings, the print mark
// on the forms, or a printer's saved settings. Checks of enabled or checked controls have to be
// made inside the script, while the window exists.
class PrintDialogTest : public PrintWorld {
protected:
    // Runs the dialog of the template on the job's settings; action answers it.
    INT_PTR Run(uint16_t templateId, std::function<void(HWND)> action)
    {
        zpError err(kNoError);
        // Made through the job's factory, so the template id decides the class. The dialog is gone
        // when Run returns, and tests then look at the job's settings.
        std::unique_ptr<zflPrintDialog> dialog(
            job->GetFactory()->CreatePrintDialog(err, templateId, job.get()));
        // Queued before DoModal, which does not return until the dialog is closed; the action
        // therefore has to press OK or Cancel.
        harness->ScriptModal(std::move(action));
        return dialog->DoModal();
    }
    HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
    zflPrintSettings& Settings() { return job->GetSettings(); }
};

TEST_F(PrintDialogTest, WithoutACurrentFormTheCurrentFormChoiceIsOff)
{
    Build();
    MakeJob();
    for (uint16_t templateId : {uint16_t(12003), uint16_t(12007)}) {
        const bool payroll = templateId == 12007;
        const int radio = payroll ? kflIdPayrollCurrent : kflIdCurrentForm;
        // Asks for the current form although there is none, so each dialog has to find another
        // choice by itself.
        Settings().mode = kflModeCurrentForm;
        Settings().currentForm = nullptr;
        Settings().currentFormIndex = -1;
        // A value that is neither expected mode; if it were still there, the script would not have
        // run.
        uint32_t modeShown = 99;
        Run(templateId, [&](HWND d) {
            EXPECT_EQ(Harness::Text(Item(d, radio)), "No active form");
            EXPECT_FALSE(::IsWindowEnabled(Item(d, radio)));
            // Read while the dialog is open and unanswered: the fallback is made when the dialog
            // is set up, not on OK.
            modeShown = Settings().mode;
            EXPECT_EQ(Harness::Check(Item(d, payroll ? kflIdPayrollAll : kflIdFiling)), BST_CHECKED);
            harness->ClickItem(d, IDCANCEL);
        });
        // The fallback differs by template: 12007 checks its "all" choice and sets the records
        // mode, while 12003 goes to filing.
        EXPECT_EQ(modeShown, payroll ? kflModeRecords : kflModeFiling) << templateId;
    }
}

TEST_F(PrintDialogTest, ACurrentFormIsNamedInItsChoice)
{
    Build();
    MakeJob();
    Settings().currentForm = Add("P");
    Settings().mode = kflModeCurrentForm;
    Run(12003, [&](HWND d) {
        EXPECT_EQ(Harness::Text(Item(d, kflIdCurrentForm)), "P-short");
        EXPECT_EQ(Harness::Check(Item(d, kflIdCurrentForm)), BST_CHECKED);
        harness->ClickItem(d, IDOK);
    });
    EXPECT_EQ(Settings().mode, kflModeCurrentForm);
    Run(12007, [&](HWND d) {
        // The payroll dialog shows the same name with a space and ten dots after it.
        EXPECT_EQ(Harness::Text(Item(d, kflIdPayrollCurrent)), "P-short ..........");
        harness->ClickItem(d, IDCANCEL);
    });
}

TEST_F(PrintDialogTest, AFormSetThatDoesNotAllowFilingPrintsForTheRecords)
{
    // With form set flags of 0, filing is not allowed, which contradicts the filing mode set
    // below; the dialog must resolve that.
    Build(0);
    MakeJob();
    Settings().formSet = formSet;
    Settings().mode = kflModeFiling;
    Run(12003, [&](HWND d) {
        EXPECT_FALSE(::IsWindowEnabled(Item(d, kflIdFiling)));
        EXPECT_EQ(Harness::Check(Item(d, kflIdRecords)), BST_CHECKED);
        // The posted choice enabled the records' sub-options.
        EXPECT_TRUE(::IsWindowEnabled(Item(d, kflIdKeyWorksheets)));
        EXPECT_EQ(Harness::Check(Item(d, kflIdKeyWorksheets)), BST_CHECKED);
        harness->ClickItem(d, IDOK);
    });
    // OK stores the choice that was shown, not the one that was asked for: filing has become
    // records, and the checked sub-options arrive as 1.
    EXPECT_EQ(Settings().mode, kflModeRecords);
    EXPECT_EQ(Settings().keyWorksheetsFlag, 1);
    EXPECT_EQ(Settings().supportFlag, 1);
}

TEST_F(PrintDialogTest, OrderAndCopiesAreReadBack)
{
    Build();
    MakeJob();
    Settings().copies = 3;
    Settings().mode = kflModeRecords;
    Run(12003, [&](HWND d) {
        EXPECT_EQ(Harness::Text(Item(d, kflIdCopies)), "3");
        EXPECT_EQ(Harness::Items(Item(d, kflIdOrder)), (std::vector<std::string>{"Front to Back", "Back to Front"}));
        // Row 0 is "Front to Back", the state the settings start in.
        EXPECT_EQ(Harness::Selection(Item(d, kflIdOrder)), 0);
        harness->SelectItem(Item(d, kflIdOrder), 1);
        ::SetWindowTextA(Item(d, kflIdCopies), "12abc");
        harness->ClickItem(d, IDOK);
    });
    // Row and flag run opposite ways: row 1, "Back to Front", is stored as frontToBack 0.
    EXPECT_EQ(Settings().frontToBack, 0);
    // Only the leading digits count: "12abc" gives 12.
    EXPECT_EQ(Settings().copies, 12);
    // The second dialog starts from what the first one stored, so the order list now opens on row
    // 1.
    Run(12003, [&](HWND d) {
        EXPECT_EQ(Harness::Selection(Item(d, kflIdOrder)), 1);
        ::SetWindowTextA(Item(d, kflIdCopies), "none");
        harness->ClickItem(d, IDOK);
    });
    // A text without leading digits gives 0, and that is stored as it is, neither raised to 1 nor
    // replaced by the earlier 12.
    EXPECT_EQ(Settings().copies, 0);
}

TEST_F(PrintDialogTest, ThePayrollChoicesGiveTheirModes)
{
    Build(0x10000);
    MakeJob();
    // Without a current form the third choice would be switched off and could not be clicked.
    Settings().currentForm = Add("P");
    const std::pair<int, uint32_t> choices[] = {
        {kflIdPayrollAll, kflModeAllForms}, {kflIdPayrollSelected, kflModeSpecificForms}, {kflIdPayrollCurrent, kflModeCurrentForm}};
    for (const auto& [choice, mode] : choices) {
        const int radio = choice; // clang before 16 cannot capture a structured binding in a lambda
        // Records is not among the three expected modes, so the mode found afterwards must come
        // from the click.
        Settings().mode = kflModeRecords;
        bool chooseEnabled = false;
        Run(12007, [&](HWND d) {
            harness->ClickItem(d, radio);
            // Taken right after the click, because the button has to follow the radio choice while
            // the dialog is still open.
            chooseEnabled = ::IsWindowEnabled(Item(d, kflIdChoose));
            harness->ClickItem(d, IDOK);
        });
        EXPECT_EQ(Settings().mode, mode) << radio;
        // The button for choosing forms is on for "selected" alone; "all" and "current" leave
        // nothing to choose.
        EXPECT_EQ(chooseEnabled, radio == kflIdPayrollSelected) << radio;
    }
}

// A factory that remembers which print dialog it was asked for.
class DialogIdFactory : public zflFactory {
public:
    zflPrintDialog* CreatePrintDialog(zpError& rError, uint16_t dialogId, zflFormsPrintJob*) override
    {
        // No error but no dialog either: RunPrintDialog has to take that as a cancel.
        rError = kNoError;
        asked.push_back(dialogId);
        return nullptr;
    }
    std::vector<uint16_t> asked;
};

TEST_F(PrintDialogTest, TheDialogFollowsTheFormSetsTemplate)
{
    for (uint32_t flags : {0x10000u, 0x10001u, 0x2u}) {
        Build(flags);
        auto* factory = new DialogIdFactory;
        TestTarget& target = MakeJob(factory);
        target.GetSettings().formSet = formSet;
        EXPECT_EQ(target.RunPrintDialog(), IDCANCEL);
        ASSERT_EQ(factory->asked.size(), 1u);
        // The payroll dialog needs exactly 0x10000. One more bit, as in 0x10001, leads back to
        // 12003, so testing the high bit alone would be wrong.
        EXPECT_EQ(factory->asked[0], flags == 0x10000u ? 12007 : 12003) << flags;
        // Taken down from the user to the used: first the job, then the application's pointer to
        // the document, then the document itself. The next round builds a new world with other
        // flags.
        job.reset();
        app->SetCurrentDocument(nullptr);
        document.reset();
        CloseWorld();
    }
}

// ---- the print selection ----

class PrintSelectionTest : public PrintWorld {
protected:
    // Runs the selection; action answers it with its list box.
    void Run(std::function<void(HWND dialog, HWND list)> action, bool ownFormSet = true)
    {
        // Captures action by reference, which holds because the selection runs and ends before
        // this function returns.
        harness->ScriptModal([&](HWND d) { action(d, ::GetDlgItem(d, kflIdSelectionList)); });
        // With ownFormSet false the selection gets no form set and has to take the document's.
        zflPrintSelection selection(document.get(), kflDialogSelection, ownFormSet ? formSet : nullptr);
        selection.Run(1);
    }
    static std::vector<std::string> Listed(HWND list)
    {
        std::vector<std::string> out;
        // Keeps the part before the colon. An entry without one stays whole, since find then gives
        // npos.
        for (const std::string& item : Harness::Items(list))
            out.push_back(item.substr(0, item.find(':')));
        return out;
    }
    // Tests the one bit, so other state flags of the form do not matter.
    static bool Marked(zccForm* form) { return (form->GetStateFlags() & kflPrintMark) != 0; }
};

TEST_F(PrintSelectionTest, OnlyPartOfTheReturnIsListedCopiesInOrder)
{
    Build();
    zccValueForm* p = Add("P");
    Add("Q");
    zccValueForm* quiet = Add("N");  // no part-of-return field
    // Marked although it will not be listed; the last check shows that the mark is still there.
    quiet->OrStateFlags(kflPrintMark);
    AddChild(p, "S", 1);
    AddChild(p, "S", 2);
    std::vector<std::string> listed;
    std::vector<std::string> forms;
    Run([&](HWND d, HWND list) {
        listed = Listed(list);
        for (int i = 0; i < int(listed.size()); ++i) {
            // Each row carries its form as item data, so the test can identify forms without
            // relying on the row's text.
            auto* form = reinterpret_cast<zccForm*>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
            char id[9];
            form->GetFormID().GetText(id);
            // Id and copy number together, for example S1 and S2 for the two copies; P and Q have
            // copy number 0.
            forms.push_back(id + std::to_string(form->GetCopyNumber()));
        }
        harness->ClickItem(d, IDCANCEL);
    });
    // Both top forms come before the copies of S, although S hangs below P.
    EXPECT_EQ(forms, (std::vector<std::string>{"P0", "Q0", "S1", "S2"}));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], "P Form");
    EXPECT_EQ(listed[2], "P Form -- S Form (Untitled)");
    EXPECT_TRUE(Marked(quiet));
}

TEST_F(PrintSelectionTest, OkStoresTheChoiceOnTheFormsAndCancelChangesNothing)
{
    Build();
    zccValueForm* p = Add("P");
    zccValueForm* q = Add("Q");
    zccValueForm* n = Add("N");
    q->OrStateFlags(kflPrintMark);
    n->OrStateFlags(kflPrintMark);
    Run([&](HWND d, HWND list) {
        ASSERT_EQ(Listed(list), (std::vector<std::string>{"P Form", "Q Form"}));
        // Row 1 is Q: a mark already on the form appears as a selected row.
        EXPECT_EQ(::SendMessageA(list, LB_GETSEL, 1, 0), 1);  // Q came marked
        ::SendMessageA(list, LB_SETSEL, FALSE, 1);
        harness->ClickItem(d, IDCANCEL);
    });
    EXPECT_FALSE(Marked(p));
    // The row was deselected before Cancel, so a mark still set shows that nothing was written
    // back.
    EXPECT_TRUE(Marked(q));
    Run([&](HWND d, HWND list) {
        ::SendMessageA(list, LB_SETSEL, TRUE, 0);
        ::SendMessageA(list, LB_SETSEL, FALSE, 1);
        harness->ClickItem(d, IDOK);
    });
    // OK works both ways: it sets the mark for selected rows and takes it from the others.
    EXPECT_TRUE(Marked(p));
    EXPECT_FALSE(Marked(q));
    EXPECT_TRUE(Marked(n));  // never listed, never touched
}

TEST_F(PrintSelectionTest, OnlyActiveFormsAreOfferedAndTheDocumentsSetStandsInForNone)
{
    // Templates left out of the return (flag bit 2) are never active forms.
    Build(0x2, 4);
    Add("P");
    // Starts with an entry, so that an empty list afterwards proves that the script stored what it
    // saw.
    std::vector<std::string> listed{"-"};
    Run([&](HWND d, HWND list) {
        listed = Listed(list);
        harness->ClickItem(d, IDCANCEL);
    });
    EXPECT_TRUE(listed.empty());

    // The application lets go of the document before it is destroyed; only then can a second world
    // be built.
    app->SetCurrentDocument(nullptr);
    document.reset();
    CloseWorld();
    Build();
    Add("P");
    Add("Q");
    Run(
        [&](HWND d, HWND list) {
            listed = Listed(list);
            harness->ClickItem(d, IDCANCEL);
        },
        false);
    // Templates without a display list leave the order among themselves open.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"P Form", "Q Form"}));
}

// ---- the printer configuration ----

class PrinterConfigurationTest : public PrintWorld {
protected:
    void Run(std::function<void(HWND dialog, HWND printers)> action, int extraLoops = 0)
    {
        harness->ScriptModal([&](HWND d) { action(d, ::GetDlgItem(d, kflIdConfigPrinters)); });
        for (int i = 0; i < extraLoops; ++i)
            harness->ScriptModal([](HWND) {});
        zflEnsurePrintResources();
        zflPrinterOptimizations dialog;
        dialog.DoModal();
    }
    // Opens the printer anew by name, so the value comes from the saved settings and not from an
    // object a test still holds.
    static int16_t Saved(const char* printer, uint16_t setting)
    {
        zwPrintDeviceContext dc;
        EXPECT_TRUE(dc.CreateForPrinterName(0, printer));
        return dc.GetSetting(setting);
    }
    bool AnySettingsFile() const
    {
        // The profiles folder must exist already, since the iterator throws on a missing one.
        // Folders alone do not count as saved settings.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mOut / "profiles"))
            if (entry.is_regular_file())
                return true;
        return false;
    }
};

TEST_F(PrinterConfigurationTest, WithoutAPrinterNothingIsListedOrSaved)
{
    fvplatform::print::SetBuiltInPrintersEnabled(false);
    bool stayed = false;
    Run([&](HWND d, HWND printers) {
        EXPECT_TRUE(Harness::Items(printers).empty());
        // Without a printer OK must not close the dialog, so Cancel is needed afterwards to end
        // the modal loop.
        harness->ClickItem(d, IDOK);
        stayed = ::IsWindow(d) && ::IsWindowVisible(d);
        harness->ClickItem(d, IDCANCEL);
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(AnySettingsFile());
}

TEST_F(PrinterConfigurationTest, SavingTakesOnlyFullChecksAndAnotherPrinterShowsItsOwn)
{
    // The starting value is read rather than assumed, and everything below is derived from it.
    const int16_t pdfBanding = Saved("PDF", zwPrintDeviceContext::kUseBanding) ? 1 : 0;
    const UINT pdfShown = pdfBanding ? BST_CHECKED : BST_UNCHECKED, pngShown = pdfBanding ? BST_UNCHECKED : BST_CHECKED;
    {
        // In a block of its own, so that this context is closed before the dialog opens the
        // printers itself.
        zwPrintDeviceContext png;
        ASSERT_TRUE(png.CreateForPrinterName(0, "PNG"));
        // Gives PNG the opposite of PDF, so the check box tells which printer is shown: with PDF
        // at 1, PNG is saved as 0 and appears unchecked.
        png.SetSetting(zwPrintDeviceContext::kUseBanding, int16_t(1 - pdfBanding));
        ASSERT_TRUE(png.SaveSettings().IsOK());
    }
    Run([&](HWND d, HWND printers) {
        const std::vector<std::string> names = Harness::Items(printers);
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[Harness::Selection(printers)], "PDF");  // the default printer
        EXPECT_EQ(Harness::Check(::GetDlgItem(d, 12066)), pdfShown);
        // Found by name, because the order of the printers in the list is not fixed here.
        const int png = int(std::find(names.begin(), names.end(), "PNG") - names.begin());
        harness->SelectItem(printers, png);
        EXPECT_EQ(Harness::Check(::GetDlgItem(d, 12066)), pngShown);
        // Back to PDF before anything is changed, since the changes and the OK below are meant for
        // the printer then selected.
        harness->SelectItem(printers, int(std::find(names.begin(), names.end(), "PDF") - names.begin()));
        EXPECT_EQ(Harness::Check(::GetDlgItem(d, 12066)), pdfShown);
        ::SendMessageA(::GetDlgItem(d, 12069), BM_SETCHECK, BST_INDETERMINATE, 0);
        ::SendMessageA(::GetDlgItem(d, 12073), BM_SETCHECK, BST_CHECKED, 0);
        harness->ClickItem(d, IDOK);
    });
    // The half-checked box is saved as 0; only the full check next to it becomes 1.
    EXPECT_EQ(Saved("PDF", zwPrintDeviceContext::kUsePatternRect), 0);
    EXPECT_EQ(Saved("PDF", zwPrintDeviceContext::kCondensation), 1);
    // PNG was shown in between but keeps its own value; looking at a printer does not overwrite
    // it.
    EXPECT_EQ(Saved("PNG", zwPrintDeviceContext::kUseBanding), 1 - pdfBanding);
}

}  // namespace
