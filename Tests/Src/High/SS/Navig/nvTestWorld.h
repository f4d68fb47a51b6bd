// Test support of the navigation windows: a tax-frame application with a
// main frame, two builder-made forms whose errors go into the application's
// error list, and a tax document with an error summary registered whose
// ShowForm opens a plain view for the form and records where it was asked to go.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/Navig/nvErrSmV.h"
#include "Src/High/SS/Navig/nvErrSum.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afView.h"
#include "Src/Win/Af/AppFrame/afWrapList.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace nvtest {

// Stands in for the application: it supplies a real main frame, while a request for screen help is
// only noted in helpTopics, so a test can check which topic was asked for.
class NavApp : public tftest::QueueApp {
public:
    // Hands back a frame only when its window exists. On failure the frame is deleted here,
    // because the caller gets nullptr and has nothing left to free.
    CWnd* CreateMainFrame() override
    {
        auto* frame = new ztfMDIFrame(1);
        if (!frame->CreateFrame(57344, 30000, 0xCF0100, CRect(0, 0, 800, 600), nullptr)) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
    // A null topic is kept as an empty string, since building a std::string from a null pointer is
    // undefined. The request still counts as one entry.
    void ShowScreenHelp(const char* topic) override { helpTopics.push_back(topic ? topic : ""); }
    std::vector<std::string> helpTopics;
};

// The view a form is shown in.
class FormView : public zafView {
public:
    FormView(zafDocument* document, zccForm* shown) : zafView(document), form(shown) {}
    zccForm* form;
};

// One ShowForm request, with the arguments exactly as the caller passed them.
struct Shown {
    zccForm* form;
    uint16_t field;
    uint16_t row;
};

class NavDocument : public ztfDocument {
public:
    // Each call overwrites lastView, so it points to the newest form view and is null until a form
    // has been shown.
    CWnd* CreateFormView(zccForm* form) override
    {
        lastView = new FormView(this, form);
        return lastView;
    }
    zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row) override
    {
        // Recorded before the base class runs, so the request is kept even when ShowForm returns
        // an error.
        shown.push_back(Shown{form, field, row});
        return ztfDocument::ShowForm(rError, form, field, row);
    }
    std::vector<Shown> shown;
    FormView* lastView = nullptr;
};

inline constexpr char kFields[] = R"(<fields id="1900"><field id="N1" kind="10"/><field id="N2" kind="10"/>
  <field id="N3" kind="10"/></fields>)";

class NavWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("n.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "A", "V", 1, 1, kFields, "copyType=\"1\" number9=\"10\"") +
                                        fvtest::FormHome(3, "B", "V", 2, 1, kFields, "copyType=\"1\" number9=\"20\"")));
        Open("V");
        a = Top("A");
        b = Top("B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        harness = std::make_unique<fvplatform::Harness>();
        // Process id and test name go into the folder name, so tests running in separate processes
        // at the same time do not share a profile file.
        mFolder = (std::filesystem::temp_directory_path() /
                   ("fvnavig-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::create_directories(mFolder);
        mProfile = fvtest::FrameworkPath(mFolder + "/HstrWin.INI");
        app = std::make_unique<NavApp>();
        // The path is set before InitInstance so that the application starts with this test's
        // profile. The pointer refers to mProfile's buffer, so mProfile must stay unchanged while
        // the application uses it.
        app->m_pszProfileName = mProfile.c_str();
        // The qualified name bypasses virtual dispatch: zafApplication's own InitInstance runs,
        // not an override from a class in between.
        ASSERT_TRUE(app->zafApplication::InitInstance());
        znvEnsureNavigationResources();
        document = new NavDocument;
        zpError e(0);
        app->AddDocument(document);
        app->SetCurrentDocument(document);
        summary = new zqyErrorSummary(document);
        document->GetCommandTargets().Add(e, summary);
        ASSERT_TRUE(e.IsOK());
        // Drops beeps made during the setup, so a test sees only those it causes itself.
        fvplatform::ClearBeeps();
    }
    void TearDown() override
    {
        // Teardown runs windows first, then the document, then the application and last the
        // harness, which was created before the application and has to outlast it.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        delete document;
        document = nullptr;
        app->ExitInstance();
        app.reset();
        harness.reset();
        std::filesystem::remove_all(mFolder);
        fvtest::ValueWorld::TearDown();
    }

    ztfErrorList& Errors() { return app->mErrors; }
    void AddError(zccForm* form, uint16_t field, const std::string& text, uint16_t row = 0, uint16_t kind = 1)
    {
        zpError result(0);
        // The ASSERT below leaves only this helper when it fails; the calling test runs on with
        // the failure recorded.
        Errors().AddError(result, form, field, row, kind, zpString(text.c_str()), 0);
        ASSERT_EQ(result.GetCode(), 0);
    }
    // Opens the summary docked; the view it made.
    znvErrorSummaryView* ShowSummary()
    {
        zpError result(0);
        summary->ShowErrorSummary(result);
        // EXPECT and not ASSERT, because the fatal form needs a function returning void.
        EXPECT_EQ(result.GetCode(), 0);
        return summary->GetView();
    }
    static std::string Message(znvErrorSummaryView* view)
    {
        return fvplatform::Harness::Text(view->GetMessageWindow()->m_hWnd);
    }
    static std::vector<std::string> Lines(znvErrorSummaryView* view)
    {
        return fvplatform::Harness::Items(view->GetListBox()->m_hWnd);
    }
    static bool Enabled(znvErrorSummaryView* view, int id)
    {
        HWND button = ::GetDlgItem(view->m_hWnd, id);
        // False for a missing button as well as a disabled one, so a false result alone does not
        // show that the button exists.
        return button != nullptr && ::IsWindowEnabled(button) != FALSE;
    }

    zccValueForm* a = nullptr;
    zccValueForm* b = nullptr;
    // Declared before app, so that implicit destruction also removes the application first and the
    // harness after it.
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<NavApp> app;
    NavDocument* document = nullptr;
    zqyErrorSummary* summary = nullptr;
    std::string mFolder;
    std::string mProfile;
};

} // namespace nvtest
