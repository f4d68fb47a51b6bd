// Test support of payroll printing: the payroll application with its profile
// file in a scratch folder, a payroll document over a small form set, the
// built-in PDF printer writing into the test's folder, and a summary
// worksheet kept in memory (the document's field operations answer from it).
//
//   K  part of the return; three printed pages, the second for pre-printed
//      stock; fields K1, K2, K3, one on each page
//   P  part of the return, several copies; one plain page, field P1
//   G  as P with its page for pre-printed stock, generated for printing
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfW2W3PrintDialog.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Tests/App/Payroll/MockHost.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/High/SS/Image/printFixture.h"
#include "Tests/Src/High/SS/PDF/Support/SampleFormsPrint.h"

namespace qsftest {

// A payroll application whose permissions and help a test sets and sees.
class PrintApp : public fvtest::TestPayrollApp {
public:
    uint8_t AllowSaveAsPdf() override { return allowPdf; }
    uint8_t AllowPrintForRecords() override { return allowPrint; }
    void ShowHelpTopic(const char* topic) override { topics.push_back(topic ? topic : ""); }
    // A calculation queue of the test's own, when it made one.
    zCalcQueue* GetCalcQueue() override { return queue ? queue.get() : fvtest::TestPayrollApp::GetCalcQueue(); }
    void MakeQueue()
    {
        zpError made(kNoError);
        queue = std::make_unique<zCalcQueue>(made, nullptr, &errors);
    }
    // The PDFs handed to the host, with their flag.
    void SendPdfToHost(const void* data, uint32_t size, int32_t flag) override
    {
        handed.push_back({std::string(static_cast<const char*>(data), data != nullptr ? size : 0), flag});
    }
    ztfErrorList errors;
    std::vector<std::pair<std::string, int32_t>> handed;
    std::unique_ptr<zCalcQueue> queue;
    uint8_t allowPdf = 1;
    uint8_t allowPrint = 1;
    std::vector<std::string> topics;
};

// A payroll document whose worksheet fields live in a map ("FORM.FIELD.row").
class WorksheetDoc : public zQsfTaxDoc {
public:
    zpError SetFieldValue(zpError& rError, const char* value, const char* formId, const char* fieldId,
                          int32_t row) override
    {
        if (rError.IsError())
            return rError;
        // As the document does: a field the worksheet lacks is thrown.
        if (missing.count(fieldId) != 0)
            zpError(213).Throw();
        writes.push_back(std::string(fieldId) + "=" + value);
        fields[Key(formId, fieldId, row)] = value;
        return rError;
    }
    zpError GetFieldValue(zpError& rError, zpString& text, const char* formId, const char* fieldId,
                          int32_t row) override
    {
        auto found = fields.find(Key(formId, fieldId, row));
        text.Assign(found == fields.end() ? "" : found->second.c_str());
        return rError;
    }
    int32_t GetTableRowCount(zpError&, const char*, const char*) override { return rows; }
    bool IsW2Interview() override { return w2Key; }
    std::string Field(const char* field, int32_t row = 0) const
    {
        auto found = fields.find(Key(kQsfSummaryWorksheet, field, row));
        return found == fields.end() ? "" : found->second;
    }
    static std::string Key(const char* form, const char* field, int32_t row)
    {
        return std::string(form) + "." + field + "." + std::to_string(row);
    }

    std::map<std::string, std::string> fields;
    std::vector<std::string> writes;
    std::set<std::string> missing;
    int32_t rows = 0;
    bool w2Key = true;
};

class QsfPrintWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mOut = std::filesystem::temp_directory_path() / ("qsfprint-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(mOut);
        std::filesystem::create_directories(mOut / "pdf");
        std::filesystem::create_directories(mOut / "profiles");
        fvplatform::print::SetOutputFolder((mOut / "pdf").string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");
        mPreviousProfiles = fvplatform::SetProfileFolder((mOut / "profiles").string());
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<PrintApp>();
        app->InitInstance();
        ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
        zafClearPrintUserAbort();
        WRVUtility& service = WRVUtility::GetInstance();
        service.SetEnabled(false);
        service.SetPrePrint(false);
    }
    void TearDown() override
    {
        WRVUtility& service = WRVUtility::GetInstance();
        service.SetEnabled(false);
        service.SetPrePrint(false);
        if (app) {
            // The world closes without saving: a modified document would ask, and an
            // unanswered question keeps it open past the application's end.
            app->SetCurrentDocument(nullptr);
            app->CloseAllDocuments();
            document = nullptr;
            app->ExitInstance();
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app.reset();
        }
        ztfApplicationServices::SetEntityList(nullptr);
        harness.reset();
        fvplatform::print::SetOutputFolder("");
        fvplatform::SetProfileFolder(mPreviousProfiles);
        zafClearPrintUserAbort();
        std::error_code ignored;
        std::filesystem::remove_all(mOut, ignored);
        fvtest::ValueWorld::TearDown();
    }

    std::string Framework(const std::string& tail = "") const
    {
        return fvplatform::ToFrameworkPath(tail.empty() ? mOut.string() : (mOut / tail).string());
    }
    std::string ProfileFile() const { return (mOut / "Formov.ini").string(); }
    std::string Profile() const
    {
        std::ifstream in(ProfileFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteProfile(const std::string& text) { std::ofstream(ProfileFile()) << text; }

    // The form set V, a payroll document over it (current, with its print target);
    // more form homes of V, and blocks and attributes of its header, when a test needs them.
    void Build(const std::string& moreForms = {}, const std::string& headerBlocks = {},
               const std::string& headerAttributes = {})
    {
        using prttest::Caption;
        using prttest::Image;
        using prttest::PrintedPage;
        const std::string print = " print=\"CWFP02LC33333.\"";
        PrintedPage plain, stock;
        stock.placement = kQsfPrePrintedPage;
        // Each form's fields in a tab order: printing tests a form for data along it.
        const std::string fieldsK = R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="K1" kind="7"/>)"
                                    R"(<field id="K2" kind="7"/><field id="K3" kind="7"/></fields>)"
                                    R"(<tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/>)"
                                    R"(<entry field="3" table="0"/><entry field="4" table="0"/></tabOrder>)";
        const std::string imageK = Image(
            {{792, 0, Caption("Kone") + R"(<field ref="K1"/>)"}, {792, 0, Caption("Ktwo") + R"(<field ref="K2"/>)"},
             {792, 0, Caption("Kthree") + R"(<field ref="K3"/>)"}},
            {plain, stock, plain},
            R"(<fieldImage field="K1" x="100" y="300" width="300" height="12" style="7"/>)"
            R"(<fieldImage field="K2" x="100" y="300" width="300" height="12" style="7"/>)"
            R"(<fieldImage field="K3" x="100" y="300" width="300" height="12" style="7"/>)");
        const std::string fieldsP =
            R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="P1" kind="7"/></fields>)"
            R"(<tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        const std::string imageP = Image({{792, 0, Caption("Pone") + R"(<field ref="P1"/>)"}}, {plain},
                                         R"(<fieldImage field="P1" x="100" y="300" width="300" height="12" style="7"/>)");
        std::string all = fvtest::HeaderHome(1, "V", 1, prttest::SetStrings() + headerBlocks, headerAttributes);
        all += fvtest::FormHome(2, "K", "V", 1, 1, fieldsK + imageK, "copyType=\"1\" sname=\"Form K\"" + print);
        all += fvtest::FormHome(3, "P", "V", 2, 1, fieldsP + imageP, "copyType=\"2\" maxCopies=\"6\" sname=\"Form P\"" + print);
        // A form generated for printing (template flag bit 0), its one page for stock.
        const std::string imageG = Image({{792, 0, Caption("Gone") + R"(<field ref="P1"/>)"}}, {stock},
                                         R"(<fieldImage field="P1" x="100" y="300" width="300" height="12" style="7"/>)");
        all += fvtest::FormHome(4, "G", "V", 3, 1, fieldsP + imageG,
                                "copyType=\"1\" flags=\"1\" sname=\"Form G\"" + print);
        all += moreForms;
        Write("v.tpl", fvtest::Template(all));
        Open("V");
        ztfApplicationServices::SetEntityList(mEntities.get());
        document = new WorksheetDoc;
        ASSERT_TRUE(app->AddDocument(document).IsOK());
        zpError err(kNoError);
        document->InitializeNew(err, "C:\\Payroll\\acme.tax", mSet->GetFormSetTemplate());
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        app->SetCurrentDocument(document);
        formSet = dynamic_cast<zccValueFormSet*>(document->GetActiveFormSet());
        ASSERT_NE(formSet, nullptr);
        target = new zQsfPrintTarget(document);
        zpError added(kNoError);
        document->GetCommandTargets().Add(added, target);
        ASSERT_TRUE(added.IsOK());
    }
    // A form of the document's form set, part of the return, its fields filled with their ids.
    zccValueForm* Add(const char* id, std::vector<std::pair<uint16_t, const char*>> values)
    {
        zpError err(kNoError);
        zccForm* form = formSet->CreateForm(err, zctFormID(id), 0, 0, Tmpl(id));
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        auto* value = zccValueForm::DynamicCast(form);
        if (value == nullptr)
            return nullptr;
        EXPECT_EQ(imgtest::SetValue(value, 1, 0, Number(1)), 0);
        for (const auto& [field, text] : values)
            EXPECT_EQ(imgtest::SetValue(value, field, 0, imgtest::TextValue(text)), 0);
        return value;
    }
    zccValueForm* AddK() { return Add("K", {{2, "valueone"}, {3, "valuetwo"}, {4, "valuethree"}}); }

    // Answers the next alert with OK and keeps its text.
    void RecordAlert()
    {
        harness->ScriptModal([this](HWND dialog) {
            alerts.push_back(fvplatform::Harness::Text(::GetDlgItem(dialog, kafAlertMessageId)));
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    // The bytes of each PDF the printer finished, in order.
    static std::vector<std::string> Pdfs()
    {
        std::vector<std::string> out;
        for (const std::string& path : fvplatform::print::FinishedFiles()) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            out.push_back(bytes.str());
        }
        return out;
    }
    static const fvtest::PdfWord* Find(const std::vector<fvtest::PdfWord>& words, const std::string& text)
    {
        for (const fvtest::PdfWord& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
    static HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
    static bool Checked(HWND dialog, int id) { return fvplatform::Harness::Check(Item(dialog, id)) == BST_CHECKED; }
    static bool Visible(HWND dialog, int id) { return ::IsWindowVisible(Item(dialog, id)) != 0; }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(Item(dialog, id)) != 0; }

    std::filesystem::path mOut;
    std::string mPreviousProfiles;
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<PrintApp> app;
    WorksheetDoc* document = nullptr;  // the application's
    zccValueFormSet* formSet = nullptr;
    zQsfPrintTarget* target = nullptr;  // the document's
    std::vector<std::string> alerts;
};

}  // namespace qsftest
