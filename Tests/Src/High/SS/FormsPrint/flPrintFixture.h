// Test support of the forms print layer: a tax-frame application with a main
// window, a tax document over a small form set (P and Q part of the return,
// N not, S statements under P), the built-in printers printing into a
// folder of the test's own, and a job whose factory a test can steer.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/FormsPrint/flPrntPn.h"
#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace fltest {

// Each form's fields in a tab order, as printing tests a form for data along it.
inline const char kPorFields[] =
    R"(<fields id="1900"><field id="A" kind="7"/><field id="__POR__" kind="10"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
// There is no __POR__ here and so no field number 2, which is why Add leaves a form with these
// fields unmarked.
inline const char kPlainFields[] = R"(<fields id="1900"><field id="A" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";

// A print target that is always ready, over a document.
class TestTarget : public zflTaxDocumentPrintTarget {
public:
    using zflTaxDocumentPrintTarget::zflTaxDocumentPrintTarget;
    // The answer is fixed so that a test's result does not hang on the base class's own readiness
    // test.
    bool IsReadyToPrint() override { return true; }
};

// A factory whose painters run a hook at every page start.
class HookPainter : public zflPrintPainter {
public:
    // The painter keeps a pointer to the factory's hook, not a copy. A hook set or replaced after
    // the painter was made still takes effect, and the factory must outlive its painters.
    HookPainter(zflFactory* factory, std::function<void(int)>* hook) : zflPrintPainter(factory), mHook(hook) {}
    zpError StartPage(zpError& rError) override
    {
        zflPrintPainter::StartPage(rError);
        ++mPages;
        // The base has started the page by now, and the hook is skipped if that failed or no hook
        // is set. Failed starts are counted all the same: if the second of three fails, the hook
        // hears 1 and 3. Each painter counts from 1 again.
        if (rError.IsOK() && mHook && *mHook)
            (*mHook)(mPages);
        return rError;
    }

private:
    std::function<void(int)>* mHook;
    int mPages = 0;
};

class HookFactory : public zflFactory {
public:
    zflPrintPainter* CreatePrintPainter(zpError& rError) override
    {
        rError = kNoError;
        ++painters;
        return new HookPainter(this, &pageHook);
    }
    std::function<void(int)> pageHook;
    int painters = 0;
};

// World supplies the template and value helpers. As it is a template parameter, its inherited
// members have to be reached through this-> or World::, or the names would not be looked up in the
// base.
template <class World>
class PrintWorldT : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process number keeps test programs running at the same time out of each other's
        // folders. Anything left under the same name is removed next, so a test starts with an
        // empty folder.
        mOut = std::filesystem::path(::testing::TempDir()) / ("flprint-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(mOut);
        std::filesystem::create_directories(mOut / "profiles");
        fvplatform::print::SetOutputFolder(mOut.string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");
        // The old profile folder is kept because the setting belongs to the whole process and
        // TearDown has to put it back.
        mPreviousProfiles = fvplatform::SetProfileFolder((mOut / "profiles").string());
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<tftest::QueueApp>();
        zflEnsurePrintResources();
        // The abort mark is outside the fixture, so one left by an earlier test would otherwise
        // carry over into this one. TearDown clears it again.
        zafClearPrintUserAbort();
    }
    void TearDown() override
    {
        // Things go in the reverse order of their use. The job points to the document, so it goes
        // first; the application must forget the document before that is freed; and the entity
        // list belongs to World, so it is withdrawn before World::TearDown.
        job.reset();
        if (document) {
            app->SetCurrentDocument(nullptr);
            document.reset();
        }
        ztfApplicationServices::SetEntityList(nullptr);
        // A test may have made no window, or one whose creation failed. The frame is destroyed and
        // not deleted, since an MFC frame window deletes itself when its window is destroyed.
        if (main && main->m_hWnd)
            main->DestroyWindow();
        main = nullptr;
        // The pointer is cleared before the application goes, so that it can't reach the destroyed
        // window.
        app->m_pMainWnd = nullptr;
        app.reset();
        harness.reset();
        // These settings are process-wide, so they are reset even if this test never touched them.
        // The output folder is switched away before mOut is removed.
        fvplatform::print::SetPrintDialogHook(nullptr);
        fvplatform::print::SetBuiltInPrintersEnabled(true);
        fvplatform::print::ClearTestPrinters();
        fvplatform::print::SetOutputFolder("");
        fvplatform::SetProfileFolder(mPreviousProfiles);
        zafClearPrintUserAbort();
        std::filesystem::remove_all(mOut);
        World::TearDown();
    }

    // The form set V (template flags setFlags) and a document over it.
    void Build(uint32_t setFlags = 0x2, uint32_t formFlags = 0)
    {
        std::string all = fvtest::HeaderHome(1, "V", 1, "", "flags=\"" + std::to_string(setFlags) + "\"");
        struct Spec {
            const char* id;
            int copyType;
            const char* fields;
            const char* parent;
        };
        const Spec specs[] = {{"P", 1, kPorFields, ""}, {"Q", 1, kPorFields, ""}, {"N", 1, kPlainFields, ""},
                              {"S", 4, kPorFields, "P"}};
        // Group 1 is the header's, so the forms count from 2: P gets 2, Q 3, N 4 and S 5.
        uint16_t group = 2;
        for (const Spec& s : specs) {
            std::string attrs = "copyType=\"" + std::to_string(s.copyType) + "\" sname=\"" + s.id + "-short\" lname=\"" +
                                s.id + " Form\" flags=\"" + std::to_string(formFlags) + "\" print=\"CWFP02LC33333.\"";
            // Only a form with a parent gets this attribute; here that is S, under P.
            if (*s.parent)
                attrs += std::string(" string11=\"") + s.parent + "\"";
            all += fvtest::FormHome(group, s.id, "V", group, 1, s.fields, attrs);
            ++group;
        }
        this->Write("v.tpl", fvtest::Template(all));
        this->Open("V");
        MakeDocument();
    }
    // A document with a new form set of the world's template.
    void MakeDocument()
    {
        ztfApplicationServices::SetEntityList(this->mEntities.get());
        document = std::make_unique<ztfDocument>();
        zpError err(kNoError);
        document->InitializeNew(err, "C:\\Payroll\\acme.tax", this->mSet->GetFormSetTemplate());
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        app->SetCurrentDocument(document.get());
        // formSet is borrowed from the document and is not valid after the document is reset. The
        // cast gives null for another kind of set, which the assertion below reports.
        formSet = dynamic_cast<zccValueFormSet*>(document->GetActiveFormSet());
        ASSERT_NE(formSet, nullptr);
    }
    zccValueForm* Add(const char* id, uint16_t copy = 0, bool partOfReturn = true)
    {
        zpError err(kNoError);
        zccForm* form = formSet->CreateForm(err, zctFormID(id), copy, 0, this->Tmpl(id));
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        auto* value = zccValueForm::DynamicCast(form);
        // Field 2 is __POR__ in kPorFields, and a 1 in it marks the form as part of the return. N
        // has no such field. With partOfReturn false the form exists but stays unmarked.
        if (value && partOfReturn && std::string(id) != "N") {
            EXPECT_EQ(imgtest::SetValue(value, 2, 0, World::Number(1)), 0);
        }
        return value;
    }
    zccValueForm* AddChild(zccForm* parent, const char* id, uint16_t copy)
    {
        zpError err(kNoError);
        zccForm* form = parent->CreateChildForm(err, zctFormID(id), copy, 0, 0, this->Tmpl(id), 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        auto* value = zccValueForm::DynamicCast(form);
        if (value) {
            // A child is marked without a choice, so its template needs a field 2, as S has and N
            // has not.
            EXPECT_EQ(imgtest::SetValue(value, 2, 0, World::Number(1)), 0);
        }
        return value;
    }
    void MakeMainWindow()
    {
        // main is set before Create, so TearDown tests the window handle as well as the pointer.
        // The hard-copy tests install their own window instead of calling this.
        main = new CFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr));
        app->m_pMainWnd = main;
    }
    TestTarget& MakeJob(zflFactory* factory = nullptr)
    {
        // A second call destroys the first job, so a reference returned earlier must not be used
        // after it. The document has to exist already.
        job = std::make_unique<TestTarget>(factory ? factory : new zflFactory, document.get());
        return *job;
    }
    // Answers every alert of the run and keeps its text.
    void RecordAlerts(int count)
    {
        // One script is queued for each expected alert, so this must be called before the run with
        // the number of alerts it will show.
        for (int i = 0; i < count; ++i)
            harness->ScriptModal([this](HWND dialog) {
                // The text is read while the dialog still exists. The OK is posted, not sent, so
                // this function returns before the dialog handles it.
                alerts.push_back(fvplatform::WindowText(::GetDlgItem(dialog, kafAlertMessageId)));
                ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            });
    }
    static std::string Ids(const zpMoveableArrayList& forms)
    {
        std::string out;
        for (uint16_t i = 0; i < forms.GetCount(); ++i) {
            auto* f = static_cast<zccForm*>(forms.GetAt(i));
            char id[9];
            f->GetFormID().GetText(id);
            // The copy number follows the ID directly and a space parts the forms: P copy 0 and S
            // copy 1 give "P0 S1". An empty list gives an empty string.
            out += std::string(out.empty() ? "" : " ") + id + std::to_string(f->GetCopyNumber());
        }
        return out;
    }

    std::filesystem::path mOut;
    std::string mPreviousProfiles;
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<tftest::QueueApp> app;
    std::unique_ptr<ztfDocument> document;
    zccValueFormSet* formSet = nullptr;
    std::unique_ptr<TestTarget> job;
    CFrameWnd* main = nullptr;
    std::vector<std::string> alerts;
};

using PrintWorld = PrintWorldT<fvtest::ValueWorld>;

}  // namespace fltest
