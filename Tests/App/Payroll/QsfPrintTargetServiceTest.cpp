// The payroll print target's requests to the print component when the
// forms-print service is on: marked forms and the W-2 interview as form
// copies, the pre-printed road with one form copy per form and the plain part
// printed without the alignment switch, and the previews that follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Registry.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Platform/Win32/Win32Shell.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/qsfPrintFixture.h"
#include "Tests/App/Payroll/recordingService.h"

namespace {

namespace Print = Velanor::Osk::Vmo::Print;
using Velanor::Osk::Vmo::ApiBus;
using Request = fvtest::RecordingPrint::Request;

std::string APdfProgram(const std::string&) { return "viewer.desktop"; }

class PrintTargetServiceTest;
PrintTargetServiceTest* gRunning = nullptr;

class PrintTargetServiceTest : public qsftest::QsfPrintWorld {
protected:
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        previousRegistry = fvplatform::SetRegistryFolder((mOut / "registry").string());
        previousQuery = fvplatform::SetAssociationQuery(&APdfProgram);
        launcher = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(launcher);
        std::filesystem::create_directories(mOut / "tmp");
        ::setenv("TMPDIR", (mOut / "tmp").c_str(), 1);
        // D: part of the return, both of its pages for pre-printed stock.
        prttest::PrintedPage stock;
        stock.placement = kQsfPrePrintedPage;
        const std::string fields =
            R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="D1" kind="7"/></fields>)"
            R"(<tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        const std::string image =
            prttest::Image({{792, 0, prttest::Caption("Done") + R"(<field ref="D1"/>)"},
                            {792, 0, prttest::Caption("Dtwo") + R"(<field ref="D1"/>)"}},
                           {stock, stock},
                           R"(<fieldImage field="D1" x="100" y="300" width="300" height="12" style="7"/>)");
        Build(fvtest::FormHome(5, "D", "V", 4, 1, fields + image,
                               "copyType=\"1\" sname=\"Form D\" print=\"CWFP02LC33333.\""));
        document->w2Key = false;
        // Each helper's registrations put the recording print component first.
        gRunning = this;
        previousMaker = PrintHelper::SetPdfPrintMaker([] {
            ApiBus::Register<Print::IPrint>(new fvtest::RecordingPrint(gRunning->seen, &gRunning->requests));
            return new PdfPrint(std::make_unique<fvtest::RecordingService>(gRunning->recorded.script));
        });
    }
    void TearDown() override
    {
        PrintHelper::SetPdfPrintMaker(previousMaker);
        gRunning = nullptr;
        WRVUtility::GetInstance().CleanUpTempFolder();
        fvplatform::SetLauncher(previousLauncher);
        fvplatform::SetAssociationQuery(previousQuery);
        fvplatform::SetRegistryFolder(previousRegistry);
        ::unsetenv("TMPDIR");
        QsfPrintWorld::TearDown();
    }
    PrintHelper& Helper()
    {
        helper = std::make_unique<PrintHelper>();
        return *helper;
    }
    // The form-copy key of a form: the form set's id, "$", the form's address.
    static std::string Key(zccForm* form)
    {
        zpError error(0);
        zccFormAddress address(error, form);
        return std::string("V$") + address.GetText().GetText();
    }
    // The keys of the job's selected forms in list order; only those named, when any are.
    std::vector<std::string> ListedKeys(const std::set<zccForm*>& only)
    {
        std::vector<std::string> keys;
        const zpMoveableArrayList& forms = target->GetSettings().forms;
        for (uint32_t i = 0; i < forms.GetCount(); ++i) {
            auto* form = static_cast<zccForm*>(forms.GetAt(i));
            if (only.empty() || only.count(form) != 0)
                keys.push_back(Key(form));
        }
        return keys;
    }
    // Print for Your Records on stock through the print target: the base names
    // of the previews opened, in order ("W2_PrePrint_" or "W2_").
    std::vector<std::string> PrintOnStock()
    {
        WRVUtility& wrv = WRVUtility::GetInstance();
        wrv.Update(zpString("V"), zpString("W2"));
        wrv.SetEnabled(true);
        wrv.SetPrePrint(true);
        EXPECT_TRUE(wrv.IsPrePrintActive());
        RecordAlert();
        target->GetSettings().mode = kflModeRecords;
        zpError printed(0);
        target->Print(printed);
        EXPECT_TRUE(printed.IsOK()) << fvtest::ErrorText(printed);
        // A part without pages is no error: no alert.
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        EXPECT_TRUE(wrv.GetPrePrint());
        // Only the parts that have pages were asked for, each previewed in a file of its own.
        EXPECT_EQ(requests.size(), launcher->requests.size());
        EXPECT_EQ(fvtest::PreviewFiles().size(), launcher->requests.size());
        std::vector<std::string> names;
        for (const fvplatform::LaunchRequest& opened : launcher->requests) {
            std::string name = opened.target.substr(opened.target.find_last_of("\\/") + 1);
            // The base name, then the time stamp.
            EXPECT_GE(name.size(), std::string("_180103_140509.pdf").size()) << name;
            name.resize(name.size() - std::string("180103_140509.pdf").size());
            names.push_back(name);
        }
        return names;
    }

    fvtest::RecordedPdfPrint recorded;
    fptest::CapturedLog log;
    std::unique_ptr<PrintHelper> helper;
    std::vector<std::string> seen;
    std::vector<Request> requests;
    std::shared_ptr<fvplatform::RecordingLauncher> launcher;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
    fvplatform::AssociationQuery previousQuery = nullptr;
    std::string previousRegistry;
    PrintHelper::PdfPrintMaker previousMaker = nullptr;
};

TEST_F(PrintTargetServiceTest, MarkedFormsGoAsFormCopiesOfTypeFiveInListOrder)
{
    zccValueForm* k = AddK();
    zccValueForm* d = Add("D", {});
    Add("P", {});
    k->SetStateFlags(kflPrintMark);
    d->SetStateFlags(kflPrintMark);
    target->GetSettings().mode = kflModeSpecificForms;
    PrintHelper& made = Helper();
    EXPECT_TRUE(target->CreatePDFUSingWRV(made, 0, 0, 0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].formCopies);
    EXPECT_EQ(requests[0].printType, Print::kSelectedForms);
    // The marked forms, in the job's list order.
    EXPECT_EQ(requests[0].keys, ListedKeys({k, d}));
    EXPECT_EQ(requests[0].keys.size(), 2u);
    EXPECT_NE(Key(k), Key(d));
    // The custom options went with the request; the PDF stayed.
    EXPECT_EQ(ApiBus::TryResolve<Print::ICustomPrintOptions>(), nullptr);
    uint32_t size = 0;
    EXPECT_NE(made.GetPDFStream(&size), nullptr);
    EXPECT_EQ(size, recorded.script.pdf.size());
}

TEST_F(PrintTargetServiceTest, TheW2InterviewAsksForFormCopiesUnlessTheCurrentFormIsAsked)
{
    zccValueForm* k = AddK();
    Add("D", {});
    formSet->SetCurrentForm(k);
    struct Case {
        bool w2Key;
        uint32_t kind;
        int32_t currentForm;
        bool formCopies;
        int printType;
    };
    // A form-copy request reaches the component as selected forms, whatever the kind.
    const Case cases[] = {
        {true, kflModeRecords, 0, true, Print::kSelectedForms},
        {true, kflModeFiling, 0, true, Print::kSelectedForms},
        // The current form is asked for: range kind 0 and the print options.
        {true, kflModeRecords, 1, false, Print::kFiling},
        {false, kflModeRecords, 0, false, Print::kClient},
    };
    for (const Case& c : cases) {
        requests.clear();
        document->w2Key = c.w2Key;
        target->GetSettings().mode = c.kind;
        EXPECT_TRUE(target->CreatePDFUSingWRV(Helper(), c.currentForm, 0, 0)) << c.w2Key << c.kind;
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].formCopies, c.formCopies) << c.w2Key << c.kind << c.currentForm;
        EXPECT_EQ(requests[0].printType, c.printType) << c.w2Key << c.kind << c.currentForm;
        if (c.formCopies) {
            // The W-2/W-3 selection of the run, each form in its order.
            ASSERT_GT(target->GetSettings().forms.GetCount(), 0u);
            EXPECT_EQ(requests[0].keys, ListedKeys({}));
        }
        helper.reset();
    }
}

TEST_F(PrintTargetServiceTest, EachPartTakesAFormOnceAndThePlainPartPrintsWithoutTheSwitch)
{
    zccValueForm* k = AddK();     // plain, stock, plain
    zccValueForm* d = Add("D", {});  // stock, stock
    zccValueForm* p = Add("P", {});  // plain
    WRVUtility& wrv = WRVUtility::GetInstance();
    struct Case {
        bool prePrintedPart;
        std::set<zccForm*> forms;
    };
    const Case cases[] = {{true, {k, d}}, {false, {k, p}}};
    for (const Case& c : cases) {
        requests.clear();
        wrv.SetPrePrint(true);
        target->GetSettings().mode = kflModeRecords;
        EXPECT_TRUE(target->CreatePrePrintPDFUsingWRV(Helper(), c.prePrintedPart, 0, 0, 0)) << c.prePrintedPart;
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].formCopies);
        EXPECT_EQ(requests[0].printType, Print::kSelectedForms);
        EXPECT_EQ(requests[0].keys, ListedKeys(c.forms)) << c.prePrintedPart;
        EXPECT_EQ(requests[0].keys.size(), 2u);
        // The plain pages print without the alignment offsets; the switch is back afterwards.
        EXPECT_EQ(requests[0].prePrint, c.prePrintedPart);
        EXPECT_TRUE(wrv.GetPrePrint());
        helper.reset();
    }
}

TEST_F(PrintTargetServiceTest, OnStockOnlyPlainPagesMakeNoPrePrintedPdfAndPreviewThePlainOne)
{
    Add("P", {});
    EXPECT_EQ(PrintOnStock(), (std::vector<std::string>{"W2_"}));
}

TEST_F(PrintTargetServiceTest, OnStockBothPartsArePreviewedThePrePrintedFirst)
{
    AddK();
    Add("P", {});
    EXPECT_EQ(PrintOnStock(), (std::vector<std::string>{"W2_PrePrint_", "W2_"}));
}

TEST_F(PrintTargetServiceTest, SaveAsPdfHandsTheServicesBytesWithTheCallersFlag)
{
    struct Case {
        bool withStockPages;
        bool automatic;
        bool formCopies;  // the pre-printed road takes the forms with stock pages
        const char* flow;
    };
    // Cases in this order: the form with stock pages is added for the last.
    const Case cases[] = {
        {false, false, false, "Flow = Save As PDF"},
        {false, true, false, "Flow = AutoSave"},
        {true, true, true, "Flow = AutoSave"},
    };
    zccValueForm* p = Add("P", {});
    for (const Case& c : cases) {
        // The stock pages come with K (and stay for the later cases).
        formSet->SetCurrentForm(c.withStockPages ? AddK() : p);
        WRVUtility& wrv = WRVUtility::GetInstance();
        wrv.Update(zpString("V"), zpString("W2"));
        wrv.SetEnabled(true);
        wrv.SetPrePrint(false);
        requests.clear();
        app->handed.clear();
        log.lines.clear();
        zpError result(0);
        target->SaveAsPdf(result, c.automatic);
        EXPECT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
        ASSERT_EQ(requests.size(), 1u) << c.withStockPages;
        EXPECT_EQ(requests[0].formCopies, c.formCopies) << c.withStockPages;
        ASSERT_EQ(app->handed.size(), 1u);
        EXPECT_EQ(app->handed[0].first, recorded.script.pdf);
        EXPECT_EQ(app->handed[0].second, c.automatic ? 1 : 0);
        EXPECT_TRUE(log.Mentions(c.flow)) << c.flow;
        // The registrations went with the helper.
        EXPECT_EQ(ApiBus::TryResolve<Print::IPdfPrint>(), nullptr);
    }
}

} // namespace
