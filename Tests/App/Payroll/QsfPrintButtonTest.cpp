// "Print..." of the payroll window outside e-file, with the sample form set:
// the button prints as Print for Your Records does, through the payroll print
// dialog to the PDF printer, and a form the template leaves out of printing
// is not in what comes out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "App/Payroll/QsfDialogView.h"
#include "Platform/Print/PrintSpooler.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"
#include "Tools/SampleHost/SampleCallback.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::ReadAll;

class PrintButton : public fvtest::PayrollTest {
protected:
    // The sample form set, compiled into the test's folder; leftOut marks the W-3
    // as a form the template leaves out of printing.
    void StartOnSample(bool leftOut)
    {
        std::string xml = ReadAll(FV_SAMPLE_TEMPLATE_XML);
        ASSERT_FALSE(xml.empty());
        if (leftOut) {
            const std::string w3 = R"(form="W3" set="S2026USW2PAY" number="1" setNumber="1" flags="0")";
            const size_t at = xml.find(w3);
            ASSERT_NE(at, std::string::npos);
            xml.replace(at, w3.size(), R"(form="W3" set="S2026USW2PAY" number="1" setNumber="1" flags="4")");
        }
        std::filesystem::create_directories(folder + "/templates");
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
        ASSERT_TRUE(builder.WriteFile(folder + "/templates/W2W3.1PW").IsOK());
        std::filesystem::create_directories(folder + "/pdf");
        fvplatform::print::SetOutputFolder(folder + "/pdf");
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");
        app->realKernel = true;
        ASSERT_TRUE(app->Init((Framework("templates") + "\\").c_str(), Framework().c_str()));
        ASSERT_TRUE(BuildSampleEmployer(CreateVKREntity, image_, size_));
    }
    void TearDown() override
    {
        if (viewer_ != nullptr && !host_.closed)
            viewer_->Release();
        fvtest::PayrollTest::TearDown();
        fvplatform::print::SetOutputFolder("");
        std::free(image_);
    }
    // The employer's W-3 in the payroll window, then its "Print..." clicked and
    // the "Printing" dialog answered with Print; the text of what the printer
    // made comes back.
    std::string PrintW3()
    {
        uint32_t error = 0;
        viewer_ = CreateEditableViewer(&error, &host_, nullptr);
        EXPECT_NE(viewer_, nullptr);
        if (viewer_ == nullptr)
            return {};
        viewer_->OpenFromMemory(&error, image_, size_);
        EXPECT_EQ(error, 0u);
        viewer_->ShowForms(&error, "W3      ", 1, 1, 0, 0);
        EXPECT_EQ(error, 0u);
        zQsfTaxDoc* document = app->GetPayrollDocument();
        EXPECT_NE(document, nullptr);
        zQsfDialogView* view = document != nullptr ? document->GetDialogView() : nullptr;
        EXPECT_NE(view, nullptr);
        if (view == nullptr || view->m_hWnd == nullptr)
            return {};
        char label[64] = {};
        ::GetWindowTextA(::GetDlgItem(view->m_hWnd, kQsfIdSubmit), label, sizeof label);
        EXPECT_STREQ(label, "Print...");
        harness->ScriptModal([this](HWND dialog) {
            caption_ = fvplatform::Harness::Text(dialog);
            harness->ClickItem(dialog, IDOK);
        });
        view->SendMessage(WM_COMMAND, MAKEWPARAM(kQsfIdSubmit, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, kQsfIdSubmit)));
        std::string text;
        for (const std::string& path : fvplatform::print::FinishedFiles()) {
            std::string out;
            fvtest::RunTool("pdftotext " + path + " -", out);
            text += out;
        }
        return text;
    }

    void* image_ = nullptr;
    uint32_t size_ = 0;
    SampleCallback host_{nullptr};
    IEditableViewer* viewer_ = nullptr;
    std::string caption_;
};

TEST_F(PrintButton, OutsideEFilePrintPrintsTheFormsThroughThePrintingDialog)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    StartOnSample(false);
    const std::string text = PrintW3();
    EXPECT_EQ(caption_, "Printing");
    EXPECT_NE(text.find("Transmittal"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("12-3456789"), std::string::npos);
}

TEST_F(PrintButton, AFormTheTemplateLeavesOutOfPrintingIsNotPrinted)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    StartOnSample(true);
    const std::string text = PrintW3();
    EXPECT_EQ(text.find("Transmittal"), std::string::npos) << text.substr(0, 400);
}

} // namespace
