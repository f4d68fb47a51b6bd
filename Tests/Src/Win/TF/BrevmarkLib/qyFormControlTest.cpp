// The form control's views in a started tax kernel: choosing another copy of
// a form offers it together with the forms the application's form select
// list groups it with.
#include "Src/Win/TF/BrevmarkLib/qyFormControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Navig/nvEdItm.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Src/Win/TF/BrevmarkLib/tkApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

// What the locator was asked to offer when the user chose a copy.
struct LocatorLog {
    // The initial type starts at a value that no case expects, so a locator that was never asked
    // cannot pass for one that was given index 0.
    int asked = 0;
    std::vector<uint32_t> kinds;
    uint16_t initialType = 0xFFFF;
};

// Records how it was prepared and lets the user choose nothing.
class RecordingLocator : public zfdFormLocator {
public:
    explicit RecordingLocator(LocatorLog& log) : mLog(log) {}
    // The nodes and the initial index are read here, at the moment of asking, when the caller has
    // finished preparing the locator. Returning null means that no form was chosen.
    zccForm* GetLocatedForm(zpError&) override
    {
        ++mLog.asked;
        // The list describes the latest question only, while the count goes on adding up.
        mLog.kinds.clear();
        // A missing node list and an empty one are both recorded as no kinds.
        if (GetNodes() != nullptr)
            for (const auto& node : *GetNodes())
                mLog.kinds.push_back(node->GetKind());
        mLog.initialType = GetInitialTypeIndex();
        return nullptr;
    }

private:
    LocatorLog& mLog;
};

// Puts the recording locator in place of the real one. The locators write into the document's own
// log, so they must not be used once the document is gone.
class LocatingDocument : public taxKernelDoc {
public:
    zfdFormLocator* CreateFormLocator() override { return new RecordingLocator(log); }
    LocatorLog log;
};

// CreateNewDocument on this app has to yield a LocatingDocument, since OpenDocument casts its
// result to that type; the override of CreateTaxDocument provides it.
class KernelApp : public taxKernelApp {
public:
    void ShowVideoHelp() override {}
    void ShowAbout() override {}
    zafDocument* CreateTaxDocument() override { return new (std::nothrow) LocatingDocument; }
};

// Starts a whole application from a template and an INI file written to the test's folder, then
// lets the test open a document, add forms and create views. OpenDocument has to come before Add,
// which looks its forms up in the template found there.
class FormControlKernelTest : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        fvtest::EngineFolders::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        // No progress box is made during the test. The previous maker is global state and is put
        // back in TearDown.
        mPreviousMaker = ztfSetProgressBoxMaker(
            [](uint16_t, uint16_t, uint16_t, uint16_t, uint32_t, uint32_t) -> std::unique_ptr<ztfProgressBox> {
                return nullptr;
            });
        // X1 and X2 share one entry of the display list; S1 stands alone.
        const std::string form = std::string(tftest::kFormFields) + tftest::kFormImage;
        const std::string pair = form + fvtest::Display("Pair", "1");
        const char* oneCopy = "copyType=\"1\"";
        Write("v.1PT", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "X1", "V", 1, 1, pair, oneCopy) +
                                        fvtest::FormHome(3, "X2", "V", 2, 1, pair, oneCopy) +
                                        fvtest::FormHome(4, "S1", "V", 3, 1, form + fvtest::Display("Single", "2"),
                                                         oneCopy)));
        const std::string ini = mFolder + "/HstrWin.INI";
        // The file is written under its host path, while the application is given the same file in
        // the framework's path form.
        mProfile = fvtest::FrameworkPath(ini);
        WriteFile(ini, "[EngineOptions]\nFormPath1=" + fvtest::FrameworkPath(mFolder) +
                           "\\\nAutoSaveOptions=0\n[Cache]\nBuild=Yes\n");
        app = std::make_unique<KernelApp>();
        app->m_pszProfileName = mProfile.c_str();
        app->m_lpCmdLine = "";
        // If the start fails, the INI text is printed with the failure.
        ASSERT_TRUE(app->InitInstance()) << ReadFile(ini);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of creation: the views show forms of the document, and
        // the document came from the application.
        views.clear();
        document.reset();
        // TearDown also runs after a failed SetUp, so the application or its main window may not
        // exist.
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
            app.reset();
        }
        // Set through a static call, so the list would otherwise carry over into the next test.
        ztfApplicationServices::SetEntityList(nullptr);
        ztfSetProgressBoxMaker(mPreviousMaker);
        harness.reset();
        fvtest::EngineFolders::TearDown();
    }
    // A new document of V with its form set active: the kernel puts it in use
    // with the engine, which makes it the select list's current form set.
    zccValueFormSet* OpenDocument()
    {
        zfeFormEngine& engine = app->GetFormEngine();
        setTemplate = engine.GetEntityList()->GetFormSetTemplateList()->FindFormSet("V");
        // ASSERT works only in functions that return void. This one reports with EXPECT and
        // returns null, which the test checks.
        EXPECT_NE(setTemplate, nullptr);
        zpError err(0);
        zafDocument* made = app->CreateNewDocument(err, zpString("C:\\Payroll\\pairs.tax"), setTemplate);
        // A document of another type turns into null here, and so does no document at all.
        document.reset(dynamic_cast<LocatingDocument*>(made));
        EXPECT_TRUE(err.IsOK()) << Text(err);
        if (!document)
            return nullptr;
        auto* formSet = dynamic_cast<zccValueFormSet*>(document->GetActiveFormSet());
        EXPECT_NE(formSet, nullptr);
        if (formSet != nullptr) {
            zpError active(0);
            document->ActivateFormSet(active, formSet, 1);
            EXPECT_TRUE(active.IsOK()) << Text(active);
        }
        return formSet;
    }
    zccForm* Add(zccValueFormSet* formSet, const char* id)
    {
        zpError err(0);
        // The id serves twice: it names the new form and finds the template form it is made from.
        zccForm* form = formSet->CreateForm(err, zctFormID(id), 0, 0, setTemplate->FindForm(zctFormID(id)));
        EXPECT_TRUE(err.IsOK()) << Text(err);
        return form;
    }
    // Takes ownership, so the view lives until TearDown clears the list. Null is accepted and
    // handed back for the caller to check.
    ztfClassicFormView* Keep(ztfClassicFormView* view)
    {
        views.emplace_back(view);
        return view;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<KernelApp> app;
    std::unique_ptr<LocatingDocument> document;
    // Declared after the document and the application, so that the views also go first when the
    // members are destroyed.
    std::vector<std::unique_ptr<ztfClassicFormView>> views;
    zctFormSet* setTemplate = nullptr;
    // A member and not a local of SetUp, because the application is handed a pointer to its
    // characters.
    std::string mProfile;
    ztfProgressBoxMaker mPreviousMaker;
};

TEST_F(FormControlKernelTest, ChoosingACopyInTheControlsViewOffersTheFormWithItsSelectListGroup)
{
    zccValueFormSet* formSet = OpenDocument();
    ASSERT_NE(formSet, nullptr);
    zfdFormSelectList* selectList = app->GetFormEngine().GetFormSelectList();
    ASSERT_NE(selectList, nullptr);
    zccForm* x1 = Add(formSet, "X1");
    zccForm* x2 = Add(formSet, "X2");
    zccForm* s1 = Add(formSet, "S1");
    ASSERT_TRUE(x1 && x2 && s1);

    zqyFormControl control(1001, 1002, 10003);
    ztfFormViewer plainViewer;
    struct Case {
        const char* what;
        ztfFormViewer* viewer;
        zccForm* form;
        std::vector<uint32_t> kinds;  // 4: the user picks the form of the group first
        uint16_t initialType;
    };
    // The initial type is the form's zero-based place in its group: X1 gives 0 and X2 gives 1. S1
    // has no group, so no node is offered and the index stays 0.
    const Case cases[] = {
        {"second form of a group", &control, x2, {4}, 1},
        {"first form of a group", &control, x1, {4}, 0},
        {"a form of no group", &control, s1, {}, 0},
        // The tax frame's own viewer hands its copy command the same list.
        {"second form of a group in the plain viewer", &plainViewer, x2, {4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zpError err(0);
        ztfClassicFormView* view = Keep(c.viewer->CreateFormView(err, document.get(), c.form));
        ASSERT_NE(view, nullptr) << Text(err);
        ASSERT_TRUE(err.IsOK()) << Text(err);
        zafCommandTarget* target = view->GetCommandTargets().Find("znvFastAccessMultipleCopyForm");
        // A target that was not found stays null through the cast, so the one check below covers
        // both a missing and a wrongly typed target.
        auto* copies = dynamic_cast<znvFastAccessMultipleCopyForm*>(target);
        ASSERT_NE(copies, nullptr);
        // The same list object is expected, not merely one with equal content.
        EXPECT_EQ(copies->GetFormSelectList(), selectList);
        // The cases share one document. Without the reset the count would reach 2 in the second
        // case and the check for 1 would fail.
        document->log = LocatorLog{};
        // The command comes to the view as the menu sends it.
        view->OnCmdMsg(knvCmdChooseCopy, 0, nullptr, nullptr);
        EXPECT_EQ(document->log.asked, 1);
        EXPECT_EQ(document->log.kinds, c.kinds);
        EXPECT_EQ(document->log.initialType, c.initialType);
    }
}

} // namespace
