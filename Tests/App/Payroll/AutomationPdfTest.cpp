// The automation host's road end to end, in process: the library started over
// the compiled sample templates, an employer built through the entity objects
// and saved to memory, an automation viewer that opens it and hands the PDF
// of each print mode to the host, made by the real print component and
// forms-print service.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pError.h"
#include "App/Payroll/QsfViewer.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/Support/PageClearance.h"
#include "Tools/PayrollXml/PayrollXml.h"

namespace {

bool Have(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class AutomationPdfTest : public fvtest::PayrollTest {
protected:
    void SetUp() override
    {
        fvtest::PayrollTest::SetUp();
        components.Install();
        std::filesystem::create_directories(folder + "/forms");
        ASSERT_TRUE(fptest::BuildSampleTemplate(folder + "/forms/W2W3.1PW"));
        std::filesystem::create_directories(folder + "/data/cache");
        app->realKernel = true;
        ASSERT_TRUE(app->Init((Framework("forms") + "\\").c_str(), Framework("data").c_str()));
        ASSERT_TRUE(BuildEmployer());
    }
    void TearDown() override
    {
        std::free(image);
        WRVUtility::GetInstance().CleanUpTempFolder();
        fvtest::PayrollTest::TearDown();
    }
    static bool Set(IVKRForm* form, const char* field, const char* value)
    {
        uint32_t error = 0;
        form->SetFieldValue(&error, field, value, 0);
        EXPECT_EQ(error, 0u) << field;
        return error == 0;
    }
    bool BuildEmployer()
    {
        uint32_t error = 0;
        IVKREntity* entity = CreateVKREntity(&error);
        if (entity == nullptr)
            return false;
        IVKRFormSet* set = entity->AddFormSet(&error, "S2026USW2PAY");
        bool ok = set != nullptr;
        const char* const people[][4] = {{"Avery", "Lindqvist", "212-34-5671", "52345.00"},
                                         {"Jordan", "Okafor", "345-67-8912", "41876.50"}};
        for (const auto& p : people) {
            IVKRForm* w2 = ok ? set->AddForm(&error, "W2") : nullptr;
            ok = w2 != nullptr && Set(w2, "EEFNAME", p[0]) && Set(w2, "EELNAME", p[1]) && Set(w2, "EMPSSN", p[2]) &&
                 Set(w2, "WAGES", p[3]) && Set(w2, "ERNAME", "Sample Employer Inc.");
            if (w2 != nullptr)
                w2->Release();
        }
        IVKRForm* w3 = ok ? set->AddForm(&error, "W3") : nullptr;
        ok = w3 != nullptr && Set(w3, "WAGES", "94221.50") && Set(w3, "TOTFORMS", "2");
        if (w3 != nullptr)
            w3->Release();
        if (set != nullptr)
            set->Release();
        if (ok)
            entity->SaveToMemory(&error, &image, &size);
        entity->Release();
        return ok && error == 0 && image != nullptr;
    }
    // One automation request; the host's word after it.
    // The default data holds no records: the employer is printed as it was opened.
    uint32_t Request(fvtest::MockHost& host, uint32_t mode, const std::string& data = "<PayrollData/>",
                     std::string* text = nullptr)
    {
        host.versions = {3, 4, 5, 6, 7, 8, 9};
        host.automation = true;
        IEditableViewer* viewer = MakeViewer(&host);
        EXPECT_NE(dynamic_cast<EditableViewer_Automation*>(static_cast<EditableViewer*>(viewer)), nullptr);
        uint32_t error = 0;
        viewer->OpenFromMemory(&error, image, size);
        EXPECT_EQ(error, 0u);
        uint32_t word = mode;
        char* messages = nullptr;
        viewer->ImportPayrollData(&word, &messages, "S2026USW2PAY", data.c_str(), "2026");
        if (text != nullptr)
            *text = messages != nullptr ? messages : "<null>";
        std::free(messages);
        if (host.Count("OnViewerClosing(0)") == 0)
            viewer->Release();
        return word;
    }
    std::string Text(const std::string& pdf)
    {
        const std::string path = folder + "/out.pdf";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(pdf.data(), 1, pdf.size(), f);
        std::fclose(f);
        EXPECT_EQ(std::system(("qpdf --check " + path + " >/dev/null").c_str()), 0);
        EXPECT_EQ(std::system(("pdftotext -layout " + path + " " + path + ".txt").c_str()), 0);
        return ReadFile(path + ".txt");
    }

    fptest::ComponentsFolder components;
    void* image = nullptr;
    uint32_t size = 0;
};

TEST_F(AutomationPdfTest, EachPrintModeHandsItsFormsToTheHostOnce)
{
    if (!Have("qpdf") || !Have("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    fvtest::MockHost copies;
    EXPECT_EQ(Request(copies, 1), 0u);
    EXPECT_EQ(copies.Count("SavePdfDataV7(" + std::to_string(copies.lastPdf.size()) + ",1)"), 1);
    ASSERT_EQ(copies.returnedImages.size(), 1u);
    EXPECT_EQ(copies.returnedImages[0], image);
    // The image goes back before the viewer says it closes.
    ASSERT_EQ(copies.Count("OnViewerClosing(0)"), 1);
    EXPECT_LT(std::find(copies.calls.begin(), copies.calls.end(), "ReleaseMemoryImage"),
              std::find(copies.calls.begin(), copies.calls.end(), "OnViewerClosing(0)"));
    const std::string employees = Text(copies.lastPdf);
    // The employee copies carry the SSN truncated to its last four digits, whole never.
    for (const char* text : {"Avery", "Lindqvist", "XXX-XX-5671", "52,345.00", "Jordan", "Okafor", "XXX-XX-8912"})
        EXPECT_NE(employees.find(text), std::string::npos) << text;
    EXPECT_EQ(employees.find("212-34-5671"), std::string::npos);
    EXPECT_EQ(employees.find("Transmittal"), std::string::npos);

    fvtest::MockHost filing;
    EXPECT_EQ(Request(filing, 0), 0u);
    EXPECT_EQ(filing.Count("SavePdfDataV7(" + std::to_string(filing.lastPdf.size()) + ",1)"), 1);
    const std::string w3 = Text(filing.lastPdf);
    EXPECT_NE(w3.find("Transmittal"), std::string::npos);
    EXPECT_NE(w3.find("94,221.50"), std::string::npos);
    EXPECT_EQ(w3.find("5671"), std::string::npos);
    EXPECT_NE(employees, w3);
}

// The sample payroll file imported by the automation viewer into an employer
// without W-2s: both PDFs show the imported employer and employees.
TEST_F(AutomationPdfTest, TheImportedPayrollFileIsPrintedInBothModes)
{
    if (!Have("qpdf") || !Have("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    uint32_t error = 0;
    IVKREntity* entity = CreateVKREntity(&error);
    IVKRFormSet* set = entity->AddFormSet(&error, "S2026USW2PAY");
    IVKRForm* w3 = set->AddForm(&error, "W3");
    ASSERT_TRUE(Set(w3, "K941", "X"));
    w3->Release();
    set->Release();
    std::free(image);
    image = nullptr;
    entity->SaveToMemory(&error, &image, &size);
    entity->Release();
    ASSERT_EQ(error, 0u);
    std::string path = FV_SAMPLE_TEMPLATE_XML;
    path.replace(path.rfind("Templates/W2W3.xml"), std::string::npos, "Payroll/W2-2026.xml");
    const std::string payroll = ReadFile(path);
    ASSERT_FALSE(payroll.empty());

    fvtest::MockHost copies;
    std::string messages;
    ASSERT_EQ(Request(copies, 1, payroll, &messages), 0u) << messages;
    EXPECT_EQ(messages, "<null>");
    const std::string employees = Text(copies.lastPdf);
    for (const char* text : {"98-7654321", "Harper", "Quintero", "XXX-XX-6781", "58,420.25", "Sasha", "Whitford",
                             "XXX-XX-7892", "47,310.00", "Tomas", "Eberhardt", "XXX-XX-8903", "46,560.50"})
        EXPECT_NE(employees.find(text), std::string::npos) << text;
    EXPECT_EQ(employees.find("523-45-6781"), std::string::npos);

    fvtest::MockHost filing;
    ASSERT_EQ(Request(filing, 0, payroll, &messages), 0u) << messages;
    const std::string transmittal = Text(filing.lastPdf);
    for (const char* text : {"98-7654321", "Bramblewood Outfitters LLC", "152,290.75", "17,890.10", "Transmittal"})
        EXPECT_NE(transmittal.find(text), std::string::npos) << text;
}

// Every caption and value of the printed W-2 copies and W-3 stands clear of the form's rules and boxes: the
// imported payroll file's values (descenders, long names) and the sample's captions, on every page.
TEST_F(AutomationPdfTest, EveryPrintedCaptionAndValueStandsClearOfTheRules)
{
    if (!Have("gs") || !Have("qpdf"))
        GTEST_SKIP() << "gs and qpdf are needed";
    std::string path = FV_SAMPLE_TEMPLATE_XML;
    path.replace(path.rfind("Templates/W2W3.xml"), std::string::npos, "Payroll/W2-2026.xml");
    const std::string payroll = ReadFile(path);
    ASSERT_FALSE(payroll.empty());
    for (const uint32_t mode : {1u, 0u}) {
        fvtest::MockHost host;
        std::string messages;
        ASSERT_EQ(Request(host, mode, payroll, &messages), 0u) << messages;
        const std::string pdf = folder + "/clearance" + std::to_string(mode) + ".pdf";
        std::FILE* f = std::fopen(pdf.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(host.lastPdf.data(), 1, host.lastPdf.size(), f);
        std::fclose(f);
        const std::vector<int> touching = fvtest::TextPixelsOnRulesByPage(pdf, folder);
        ASSERT_FALSE(touching.empty()) << "print mode " << mode << ": no page rendered";
        for (size_t page = 0; page < touching.size(); ++page)
            EXPECT_EQ(touching[page], 0) << "print mode " << mode << ", page " << page + 1;
    }
}

// 90 employees at three times the sample's wages, their employer's totals left to the W-3: the
// wages pass the largest amount a value holds, so no print mode hands a PDF to the host, and the
// host hears which W-3 total could not be held.
TEST_F(AutomationPdfTest, AW3TotalPastTheAmountLimitIsNeverPrinted)
{
    fvpayrollxml::Options options;
    options.employees = 90;
    options.amountFactor = 3;
    options.employerTotals = false;
    const std::string payroll = fvpayrollxml::Generate(options);
    for (const uint32_t mode : {0u, 1u}) {
        fvtest::MockHost host;
        std::string messages;
        EXPECT_NE(Request(host, mode, payroll, &messages), 0u) << mode;
        EXPECT_TRUE(host.lastPdf.empty()) << mode;
        EXPECT_NE(messages.find("the W3 field WAGES holds a total past 9,999,999.99"), std::string::npos) << messages;
    }
}

// Two hosts in one (forked) process: A's viewer made first, B's after it, so B's is the newest.
// A's request answers A alone: its PDF and its memory block go back to A, never to B.
TEST_F(AutomationPdfTest, TwoHostsInOneProcessEachHearOnlyOfTheirOwnRequest)
{
    const pid_t child = ::fork();
    if (child == 0) {
        fvtest::MockHost hostA;
        fvtest::MockHost hostB;
        for (fvtest::MockHost* host : {&hostA, &hostB}) {
            host->versions = {3, 4, 5, 6, 7, 8, 9};
            host->automation = true;
        }
        IEditableViewer* viewerA = MakeViewer(&hostA);
        IEditableViewer* viewerB = MakeViewer(&hostB);
        uint32_t error = 0;
        viewerA->OpenFromMemory(&error, image, size);
        EXPECT_EQ(error, 0u);
        uint32_t word = 1;
        char* messages = nullptr;
        viewerA->ImportPayrollData(&word, &messages, "S2026USW2PAY", "<PayrollData/>", "2026");
        std::free(messages);
        EXPECT_EQ(word, 0u);
        EXPECT_EQ(hostA.Count("SavePdfDataV7(" + std::to_string(hostA.lastPdf.size()) + ",1)"), 1);
        EXPECT_FALSE(hostA.lastPdf.empty());
        EXPECT_EQ(hostA.returnedImages, std::vector<const void*>{image});
        EXPECT_EQ(hostA.Count("OnViewerClosing(0)"), 1);
        for (const std::string& call : hostB.calls)
            EXPECT_TRUE(call.rfind("SavePdfData", 0) != 0 && call != "ReleaseMemoryImage" &&
                        call.rfind("OnViewerClosing", 0) != 0)
                << call;
        EXPECT_TRUE(hostB.returnedImages.empty());
        EXPECT_TRUE(hostB.lastPdf.empty());
        // B's viewer is still B's, and the library's current one once A's is gone.
        EXPECT_EQ(app->GetViewer(), static_cast<EditableViewer*>(viewerB));
        viewerB->Release();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the two-host process failed (status " << status
                                                                << ")";
}

// A host's paper print through PrintOnDC shows the employee copies as the service does (the
// print-forms driver's PDF of the built-in writer and the sample engine: zpdfSampleFormsTest).
TEST_F(AutomationPdfTest, APaperPrintOfTheEmployeeCopiesShowsTheSsnMasked)
{
    if (!Have("qpdf") || !Have("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const auto expectMasked = [](const std::string& text, const char* road) {
        for (const char* whole : {"212-34-5671", "212345671", "345-67-8912", "345678912"})
            EXPECT_EQ(text.find(whole), std::string::npos) << road << ": " << whole;
        EXPECT_NE(text.find("XXX-XX-5671"), std::string::npos) << road << ": " << text;
    };

    // The PDF printer writes into the test's folder.
    std::filesystem::create_directories(folder + "/printed");
    fvplatform::print::SetOutputFolder(folder + "/printed");
    fvplatform::print::SetCupsEnabled(false);
    fvplatform::print::SetDefaultPrinterName("PDF");

    uint32_t error = 0;
    IVKREntity* entity = CreateVKREntity(&error);
    IVKRFormSet* set = entity->AddFormSet(&error, "S2026USW2PAY");
    IVKRForm* w2 = set->AddForm(&error, "W2");
    ASSERT_NE(w2, nullptr);
    ASSERT_TRUE(Set(w2, "EMPSSN", "212-34-5671"));
    fvplatform::print::ClearFinishedFiles();
    HGLOBAL names = fvplatform::print::MakeDevNames("fvpdf.drv", "PDF", "PDF", false);
    w2->PrintOnDC(&error, 0, 1, reinterpret_cast<HGLOBAL__*>(names), nullptr, 1);
    ::GlobalFree(names);
    EXPECT_EQ(error, 0u);
    const std::vector<std::string> files = fvplatform::print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    expectMasked(Text(ReadFile(files[0])), "PrintOnDC");
    w2->Release();
    set->Release();
    entity->Release();
}

// The image the entity hands out opens in the viewer.
TEST_F(AutomationPdfTest, TheHandedOutImageOpensInTheViewer)
{
    fvtest::MockHost host;
    host.versions = {3, 4, 5, 6, 7, 8, 9};
    IEditableViewer* viewer = MakeViewer(&host);
    uint32_t error = 0;
    viewer->OpenFromMemory(&error, image, size);
    EXPECT_EQ(error, 0u);
    viewer->Release();
}

// What an image expands to; empty when it fails its check.
std::string Expanded(const std::string& image)
{
    zpError error(0);
    std::unique_ptr<zosIMStream> in(zccOpenEntityImage(error, image.data(), static_cast<uint32_t>(image.size())));
    if (error.IsError() || in == nullptr)
        return {};
    std::string bytes(in->GetBufferSize(), '\0');
    bytes.resize(in->RawRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// Issue #233: the viewer's open checks the image as the entity's load does: one changed bit
// anywhere is refused, never opened as another employer. The only bits that may change without a
// refusal are the unused bits of a compressed record's last byte, which expand to the same bytes
// (the image's size varies with the time it was saved, so some runs end a record on a probed
// byte, and that image opens).
TEST_F(AutomationPdfTest, AnImageWithAChangedBitDoesNotOpen)
{
    const std::string good(static_cast<const char*>(image), size);
    const std::string expanded = Expanded(good);
    ASSERT_FALSE(expanded.empty());
    for (size_t at = 0; at < good.size(); at += 1 + good.size() / 64) {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        fvtest::MockHost host;
        host.versions = {3, 4, 5, 6, 7, 8, 9};
        IEditableViewer* viewer = MakeViewer(&host);
        uint32_t error = 0;
        viewer->OpenFromMemory(&error, changed.data(), static_cast<uint32_t>(changed.size()));
        if (error == 0) {
            EXPECT_TRUE(Expanded(changed) == expanded) << "byte " << at << " opened as other data";
        }
        viewer->Release();
        // An open document stays open after its viewer goes, and the next open then keeps it
        // when it will not close, reporting nothing: each changed image is opened afresh.
        app->CloseAllDocuments();
    }
}

TEST_F(AutomationPdfTest, WithoutTheServicesFontsTheWordIsOneAndNoPdfGoesToTheHost)
{
    std::filesystem::remove_all(components.Fonts());
    fvtest::MockHost host;
    // The word alone says that no PDF came: the import's messages stay as it left them.
    std::string messages;
    EXPECT_EQ(Request(host, 1, "<PayrollData/>", &messages), 1u);
    EXPECT_EQ(messages, "<null>");
    EXPECT_EQ(host.Count("SavePdfDataV7(0,1)") + host.Count("SavePdfData(0)"), 0);
    for (const std::string& call : host.calls)
        EXPECT_EQ(call.rfind("SavePdfData", 0), std::string::npos) << call;
    EXPECT_EQ(host.Count("OnViewerClosing(0)"), 1);
    EXPECT_EQ(app->GetViewer(), nullptr);
}

} // namespace
