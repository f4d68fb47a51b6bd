// The print helper's registrations and the PDF printer over a recording
// forms-print service: what is registered when, what is removed, what the
// service is handed, and the log lines of every failure.
#include "App/Payroll/PrintHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/PdfPrint.h"
#include "Interface/IData.h"
#include "Interface/ITaxData.h"
#include "Interface/IXMLDocument.h"
#include "Interface/IXMLNode.h"
#include "Interface/IXSLT.h"
#include "Interface/IXSLTDocument.h"
#include "Component/Print/src/CustomPrintOptions.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IPdfPrint.h"
#include "Interface/Print/IPrint.h"
#include "Interface/Print/IPrintData.h"
#include "Component/Print/src/F2pPrint.h"
#include "System/src/ApiBus.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/recordingService.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;
namespace XML = Velanor::Osk::Vmo::XML;
using Vmo::ApiBus;
using fptest::CapturedLog;

// Which of the ten interfaces resolve under the default name, as one text.
std::string Registered()
{
    // One digit for each interface, in the fixed order of the calls below, so changing that order
    // changes the meaning of the expected texts. The first nine are the helper's rows and the
    // tenth is the custom options: "1111000001" means rows 1 to 4 plus custom options, and
    // substr(9) picks out the last digit.
    std::string out;
    auto mark = [&](bool present) { out += present ? '1' : '0'; };
    mark(ApiBus::TryResolve<Print::IPdfPrint>() != nullptr);
    mark(ApiBus::TryResolve<Print::IPrint>() != nullptr);
    mark(ApiBus::TryResolve<Vmo::IApiFactory<Vmo::IData>>() != nullptr);
    mark(ApiBus::TryResolve<Print::IPrintData>() != nullptr);
    mark(ApiBus::TryResolve<Vmo::TaxData::ITaxData>() != nullptr);
    mark(ApiBus::TryResolve<Vmo::IApiFactory<XML::IXMLDocument>>() != nullptr);
    mark(ApiBus::TryResolve<XML::IXSLT>() != nullptr);
    mark(ApiBus::TryResolve<Vmo::IApiFactory<XML::IXSLTDocument>>() != nullptr);
    mark(ApiBus::TryResolve<Vmo::IApiFactory<XML::IXMLNode>>() != nullptr);
    mark(ApiBus::TryResolve<Print::ICustomPrintOptions>() != nullptr);
    return out;
}

// An IPrint that records each request and whether custom options were registered meanwhile.
class ProbePrint : public Print::IPrint {
public:
    // Keeps a reference to the caller's list, which must therefore outlive the probe.
    explicit ProbePrint(std::vector<std::string>& seen) : mSeen(seen) {}
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::FormCopyVector& copies, const Print::PrintJobTexts&) override
    {
        // The overload that was called is told by the first word; here the address of each copy
        // follows, as in "copies S2026USW2PAY$W2:1".
        std::string line = "copies";
        for (const Print::FormCopy& copy : copies)
            line += " " + copy.fFormCopyAddress;
        Note(line);
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::PrintList&, const Print::PrintJobTexts&) override
    {
        Note("list");
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::PrintOptions& options, const Print::PrintJobTexts&) override
    {
        Note("options " + std::to_string(options.fPrintType));
    }
    Print::PrintList GetPrintList(const Print::PrintOptions&) override { return {}; }
    // The asynchronous requests do nothing: the handler is destroyed on return without being
    // called, and no entry is noted.
    void GetPrintJobAsync(const Print::FormCopyVector&, const Print::PrintJobTexts&,
                          std::unique_ptr<Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintJobAsync(const Print::PrintList&, const Print::PrintJobTexts&,
                          std::unique_ptr<Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintJobAsync(const Print::PrintOptions&, const Print::PrintJobTexts&,
                          std::unique_ptr<Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintListAsync(const Print::PrintOptions&, std::unique_ptr<Vmo::IResultHandler<Print::PrintList>>) override
    {
    }

private:
    void Note(const std::string& line)
    {
        // The lookup happens inside the request, so the suffix tells whether options were
        // registered at that moment, not before or after it.
        const bool custom = ApiBus::TryResolve<Print::ICustomPrintOptions>() != nullptr;
        mSeen.push_back(line + (custom ? " +custom" : ""));
    }
    std::vector<std::string>& mSeen;
};

// Compares whole lines, so a longer line that merely contains the text does not count.
bool Logged(const CapturedLog& log, const std::string& line)
{
    for (const std::string& l : log.lines)
        if (l == line)
            return true;
    return false;
}

// The bus is reached through static calls and outlives a single test, so what one test leaves
// registered would be met by the next.
class PrintHelperTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are gone, the helper among them, so it also checks
    // the clean-up done by the helper's destructor.
    void TearDown() override { EXPECT_EQ(Registered(), "0000000000"); }
    fvtest::RecordedPdfPrint recorded;
    CapturedLog log;
};

// Follows one helper through its life: no stream before printing, a registration that stops part
// way, custom options added on top, a repeated registration, and removal on destruction.
TEST_F(PrintHelperTest, RegistersTheNineInOrderAndRemovesEverythingWhenDestroyed)
{
    {
        PrintHelper helper;
        // A non-zero start value proves that the call itself writes the zero.
        uint32_t size = 7;
        EXPECT_EQ(helper.GetPDFStream(&size), nullptr);
        EXPECT_EQ(size, 0u);
        helper.Register();
        // Without a form engine the tax-data cache refuses to start: the sequence stops at row 5.
        EXPECT_EQ(Registered(), "1111000000");
        EXPECT_TRUE(log.Mentions("WRV_Error : PrintHelper::Register "));
        // The cast makes both sides pointers to the same interface; addresses of different base
        // parts of one object need not be equal.
        EXPECT_EQ(static_cast<Print::IPdfPrint*>(helper.GetPdfPrint()), ApiBus::TryResolve<Print::IPdfPrint>());
        // Custom options do not depend on the sequence having finished: the tenth digit turns to 1
        // while rows 5 to 9 stay 0.
        helper.RegisterCustomPrintOptions({}, {});
        EXPECT_EQ(Registered(), "1111000001");
        // Emptied so that the next check cannot be met by a line from the first registration.
        log.lines.clear();
        // A second registration on the live bus fails on the first row and is logged.
        helper.Register();
        EXPECT_TRUE(log.Mentions("WRV_Error : PrintHelper::Register InvalidOperationException "));
    }
    // The custom options, registered by a separate call, are removed along with the four rows.
    EXPECT_EQ(Registered(), "0000000000");
}

TEST_F(PrintHelperTest, AFailedRegistrationLeavesTheEarlierRowsAndTheyStillGo)
{
    // Row 4 is taken: rows 1 to 3 stay registered, the rest never come.
    auto* taken = new Velanor::Osk::Vmo::Print::PrintData();
    // The test gives up this object: it never deletes it, and the helper's removal takes it off
    // the bus.
    ApiBus::Register<Print::IPrintData>(taken);
    {
        PrintHelper helper;
        helper.Register();
        // The fourth 1 is the test's own object, not one from the helper. The text equals that of
        // a sequence stopping at row 5, but here the stop comes one row earlier.
        EXPECT_EQ(Registered(), "1111000000");
    }
    // Removal takes whatever is registered under the interfaces, whoever registered it.
}

// The probe notes the bus state during each request, and the digits read afterwards show the state
// once the request is over. Together they prove that the options exist for the form copies request
// and are gone after it.
TEST_F(PrintHelperTest, FormCopiesRegisterTheCustomOptionsOnlyForTheRequest)
{
    // Declared before the helper so that it is destroyed after it; a probe on the bus refers to
    // this list.
    std::vector<std::string> seen;
    PrintHelper helper;
    // The probe stands where the print component would go: the helper's own
    // registration of row 2 fails (logged) and the probe answers.
    ApiBus::Register<Print::IPrint>(new ProbePrint(seen));
    Print::PrintOptions options;
    options.fPrintType = Print::kSelectedForms;
    EXPECT_TRUE(helper.PrintPDFUsingIPrint(Print::FormCopyVector{{"S2026USW2PAY$W2:1", ""}}, {}, options));
    // Looks at the tenth digit alone, since the probe and other rows may still be registered at
    // this point.
    EXPECT_EQ(Registered().substr(9), "0");
    // This also removes the first probe, so a new one is registered before the second request.
    helper.RemoveRegistrations();
    ApiBus::Register<Print::IPrint>(new ProbePrint(seen));
    options.fPrintType = Print::kClient;
    EXPECT_TRUE(helper.PrintPDFUsingIPrint(options, {}));
    // The second entry has no suffix because a request by options alone registers no custom
    // options. Its 3 is the number behind kClient.
    EXPECT_EQ(seen, (std::vector<std::string>{"copies S2026USW2PAY$W2:1 +custom", "options 3"}));
}

TEST_F(PrintHelperTest, NewCustomOptionsReplaceOnesLeftBehind)
{
    PrintHelper helper;
    auto* stale = new CustomPrintOptions({}, {});
    // The address is taken as a plain pointer for comparison, because the object behind it no
    // longer exists once it has been replaced. The cast to the interface matches what TryResolve
    // returns.
    const void* staleAddress = static_cast<Print::ICustomPrintOptions*>(stale);
    ApiBus::Register<Print::ICustomPrintOptions>(stale);
    // The helper deletes the options it replaces.
    helper.RegisterCustomPrintOptions({}, {});
    const void* now = ApiBus::TryResolve<Print::ICustomPrintOptions>();
    EXPECT_NE(now, nullptr);
    EXPECT_NE(now, staleAddress);
    // Replacing options is an ordinary case and must not show up as a failed registration in the
    // log.
    EXPECT_FALSE(log.Mentions("WRV_Error : PrintHelper::RegisterCustomPrintOptions "));
}

// Covers both overloads: each has to turn the failed lookup into a log line and a false answer,
// and each line names its own overload.
TEST_F(PrintHelperTest, WithoutIPrintTheRequestLogsTheBussMessageAndAnswersFalse)
{
    // The first row is taken, so the sequence stops before the print component.
    ApiBus::Register<Print::IPdfPrint>(new PdfPrint(std::make_unique<fvtest::RecordingService>(recorded.script)));
    PrintHelper helper;
    EXPECT_FALSE(helper.PrintPDFUsingIPrint(Print::PrintOptions{}, {}));
    bool found = false;
    // The start of the line is fixed by rfind at position 0, while the message may stand anywhere
    // after it, so the text in between is left open.
    for (const std::string& line : log.lines)
        if (line.rfind("WRV_Error : PrintHelper::PrintPDFUsingIPrint PrintOptions InvalidOperationException ", 0) == 0 &&
            line.find("; Not found in ApiBus registry; Resolve(") != std::string::npos)
            found = true;
    EXPECT_TRUE(found);
    // The log is not cleared before this call. The check below still cannot be met by the first
    // failure, whose line says PrintOptions instead of FormCopyVector.
    EXPECT_FALSE(helper.PrintPDFUsingIPrint(Print::FormCopyVector{{"S$W2", ""}}, {}, {}));
    EXPECT_TRUE(log.Mentions("WRV_Error : PrintHelper::PrintPDFUsingIPrint FormCopyVector InvalidOperationException "));
    // The custom options registered before the failure go with the removal.
    EXPECT_EQ(Registered().substr(9), "1");
}

// The WRVUtility settings belong to a single shared instance and would carry over into later
// tests, so they are reset both before and after each test.
class PdfPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WRVUtility::GetInstance().SetEnabled(false);
        WRVUtility::GetInstance().SetPrePrint(false);
    }
    void TearDown() override { SetUp(); }
    // Runs one request with fixed documents. The job pointer starts out null and is dropped
    // afterwards; tests look at the script, the log or GetPDFStream instead.
    void Job(PdfPrint& printer, const Print::PdfPrintOptions& options,
             const Print::PdfPrintListOptions& list = Print::PdfPrintListOptions(Print::kFiling))
    {
        Vmo::ApiPtr<Vmo::IData> job(nullptr);
        printer.GetPrintJob(job, "<FormML/>", "<PrintListML/>", options, list);
    }
    // Shared with the recording service: a test sets how the service behaves here and reads back
    // what it was handed. As a fixture member it outlives the printers made in the test bodies.
    fvtest::ServiceScript script;
    CapturedLog log;
};

// Sets each option to a known value and compares it with the record the service received, then
// checks that the PDF comes back through the printer.
TEST_F(PdfPrintTest, RecordsReachTheServiceUnchangedAndInOrder)
{
    PdfPrint printer(std::make_unique<fvtest::RecordingService>(script));
    Print::PrintJobTexts texts{"FORCE", "WATER", "SERVICE"};
    // The order is force watermark, watermark, service text, which the three text checks below
    // rely on. Distinct words reveal a mix-up.
    Print::PdfPrintOptions options(Print::kClient, texts);
    // The eight flags alternate between true and false, so that two neighbouring ones swapped on
    // the way would show.
    options.fHasForceWatermark = true;
    options.fWorksheets = false;
    options.fIncludeChildForms = true;
    options.fPrintOverflows = false;
    options.fBlankFilingOnlyFields = true;
    options.fAlwaysPrintPage2 = false;
    options.fHasPrintServiceText = true;
    options.fHasWatermarkText = false;
    Print::PdfPrintListOptions list(Print::kClient);
    list.fFormSetIds = {"S2026USW2PAY", "OTHER"};
    list.fServiceFlag1 = false;
    list.fServiceFlag2 = true;
    list.fServiceFlag3 = false;
    list.fServiceFlag4 = true;
    list.fAttachments = true;
    Job(printer, options, list);
    // Has to stop the test on failure, because the first record is accessed right below.
    ASSERT_EQ(script.options.size(), 1u);
    const PrintFormsPDFPrintOption& o = script.options[0];
    // The print type is translated on the way: kClient arrives as kPrintFormsEmployee.
    EXPECT_EQ(o.mPrintType, kPrintFormsEmployee);
    EXPECT_EQ(o.mForceWatermark, "FORCE");
    EXPECT_EQ(o.mPrintServiceText, "SERVICE");
    EXPECT_EQ(o.mWatermarkText, "WATER");
    EXPECT_EQ(std::vector<bool>({o.mHasForceWatermark, o.mWorksheets, o.mIncludeChildForms, o.mPrintOverflows,
                                 o.mBlankFilingOnlyFields, o.mAlwaysPrintPage2, o.mHasPrintServiceText,
                                 o.mHasWatermarkText}),
              std::vector<bool>({true, false, true, false, true, false, true, false}));
    const PrintFormsPDFPrintListOption& l = script.lists[0];
    EXPECT_EQ(l.mFormSetIds, list.fFormSetIds);
    EXPECT_EQ(std::vector<bool>({l.mFlag1, l.mFlag2, l.mFlag3, l.mFlag4, l.mAttachments}),
              std::vector<bool>({false, true, false, true, true}));
    EXPECT_EQ(script.formML[0], "<FormML/>");
    EXPECT_EQ(script.printListML[0], "<PrintListML/>");
    uint32_t size = 0;
    const char* bytes = printer.GetPDFStream(&size);
    ASSERT_NE(bytes, nullptr);
    // Built from the returned size, so zero bytes inside the PDF do not cut the comparison short.
    EXPECT_EQ(std::string(bytes, size), script.pdf);
}

// Pre-printed paper counts only while the service is enabled. With SetPrePrint(true), the first
// job runs disabled and gets no flag and zero offsets; the second runs enabled and gets the flag.
TEST_F(PdfPrintTest, PrePrintedPaperWithoutTheServiceKeepsNoOffsetsAndNoFlag)
{
    PdfPrint printer(std::make_unique<fvtest::RecordingService>(script));
    WRVUtility::GetInstance().SetPrePrint(true);
    WRVUtility::GetInstance().SetEnabled(false);
    Job(printer, Print::PdfPrintOptions(Print::kSelectedForms, {}));
    // Changed between two jobs of the same printer, which shows that the setting is read for each
    // job and not once at construction.
    WRVUtility::GetInstance().SetEnabled(true);
    Job(printer, Print::PdfPrintOptions(Print::kSelectedForms, {}));
    ASSERT_EQ(script.options.size(), 2u);
    EXPECT_FALSE(script.options[0].mPrePrint);
    EXPECT_EQ(script.options[0].mAdjustX, 0.0f);
    EXPECT_EQ(script.options[0].mAdjustY, 0.0f);
    EXPECT_TRUE(script.options[1].mPrePrint);
}

// The raised text ends in "100%s" and must come out unchanged. Were it used as a format, the %s
// would ask for an argument that is not there.
TEST_F(PdfPrintTest, EachKindOfFailureHasItsOwnLineAndTheTextIsNoFormat)
{
    // Pairs the kind of failure the service raises with the one line expected for it. Kinds 1 to 3
    // carry the message along; kind 4 has none to give and logs a fixed text.
    struct Case {
        int raise;
        const char* line;
    };
    const Case cases[] = {
        {1, "WRV_Error : PDFPrint::GetPdfPrintJob service failed 100%s"},
        {2, "WRV_Error : PDFPrint::GetPdfPrintJob InvalidOperationException service failed 100%s"},
        {3, "WRV_Error : PDFPrint::GetPdfPrintJob ComponentFrameworkException service failed 100%s"},
        {4, "WRV_Error : PDFPrint::GetPdfPrintJob ... Catch"},
    };
    for (const Case& c : cases) {
        // The whole log is compared below, so it has to start empty for each case; this also
        // proves that a failure writes exactly one line.
        log.lines.clear();
        script.raise = c.raise;
        // A new printer for each case, so the missing stream after the failure cannot be an effect
        // of the case before.
        PdfPrint printer(std::make_unique<fvtest::RecordingService>(script));
        Job(printer, Print::PdfPrintOptions(Print::kFiling, {}));
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.raise;
        uint32_t size = 5;
        EXPECT_EQ(printer.GetPDFStream(&size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

// The start fails once, and the job that follows is refused with a log line before it reaches the
// service.
TEST_F(PdfPrintTest, AFailedStartIsPermanent)
{
    // Set before the printer is built, so that it is in force whenever the printer starts its
    // service.
    script.initialises = false;
    PdfPrint printer(std::make_unique<fvtest::RecordingService>(script));
    Job(printer, Print::PdfPrintOptions(Print::kFiling, {}));
    // No recorded options means the service was never handed the job.
    EXPECT_TRUE(script.options.empty());
    EXPECT_TRUE(Logged(log, "WRV_Error : PdfPrint::GetPrintJob : Called Before Initialize"));
    uint32_t size = 5;
    EXPECT_EQ(printer.GetPDFStream(&size), nullptr);
    EXPECT_EQ(size, 0u);
    // A printer without any service is allowed too, and answers a request for the stream with
    // null.
    PdfPrint none(nullptr);
    EXPECT_EQ(none.GetPDFStream(&size), nullptr);
}

} // namespace
