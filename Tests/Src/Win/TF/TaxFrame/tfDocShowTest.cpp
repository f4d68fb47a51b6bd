// A tax document shows its forms in classic form views in form windows of
// the main frame, its itemizations in the supporting-details dialog, and
// gives up its oldest form window when too many are open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

class DocumentShowTest : public FormWorld {
protected:
    void SetUp() override
    {
        FormWorld::SetUp();
        folder_ = (std::filesystem::temp_directory_path() /
                   ("tfshow-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::create_directories(folder_);
        profile_ = fvtest::FrameworkPath(folder_ + "/HstrWin.INI");
        app_->m_pszProfileName = profile_.c_str();
        app_->mdi = true;
        ASSERT_TRUE(app_->zafApplication::InitInstance());
        document_ = std::make_unique<ztfDocument>();
        zpError e(kNoError);
        document_->InitializeNew(e, "shown", form_->GetFormSet()->GetFormSetTemplate());
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        app_->SetCurrentDocument(document_.get());
        ztfMDIChildFrame::SetMaximisedMode(0);
    }
    void TearDown() override
    {
        app_->SetCurrentDocument(nullptr);
        if (app_->m_pMainWnd && app_->m_pMainWnd->m_hWnd)
            app_->m_pMainWnd->DestroyWindow();
        app_->m_pMainWnd = nullptr;
        document_.reset();
        app_->ExitInstance();
        FormWorld::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // A form of the document's own form set.
    zccForm* Form(const char* id, uint16_t copy = 0)
    {
        auto* formSet = dynamic_cast<zccFormSet*>(document_->GetActiveFormSet());
        zpError e(kNoError);
        zccForm* form =
            formSet->CreateForm(e, zctFormID(id), copy, 0, formSet->GetFormSetTemplate()->FindForm(zctFormID(id)));
        EXPECT_TRUE(e.IsOK()) << id << " " << copy << ": " << e.GetCode();
        return form;
    }
    ztfClassicFormView* ViewOf(zccForm* form)
    {
        return dynamic_cast<ztfClassicFormView*>(document_->FindFormView(form));
    }

    std::unique_ptr<ztfDocument> document_;
    std::string folder_;
    std::string profile_;
};

TEST_F(DocumentShowTest, AFormOpensInAClassicViewAndIsFoundThereAgain)
{
    zccForm* form = Form("F");
    zpError e(kNoError);
    ASSERT_TRUE(document_->ShowForm(e, form, kB, 0).IsOK()) << e.GetCode();
    ztfClassicFormView* view = ViewOf(form);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<ztfMDIChildFrame*>(view->GetParent()), nullptr);
    EXPECT_EQ(view->GetContextMenuId(), ktfViewerContextMenu);
    harness_->Pump();
    EXPECT_EQ(CurrentField(view), kB);
    // Again: the same view moves to the field; a table field gets its first row.
    ASSERT_TRUE(document_->ShowForm(e, form, kDesc, 0).IsOK());
    EXPECT_EQ(ViewOf(form), view);
    uint16_t field = 0, index = 0;
    view->GetCurrentField(field, index);
    EXPECT_EQ(field, kDesc);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(document_->GetFormViewList().GetCount(), 1);
}

TEST_F(DocumentShowTest, AnItemizationOpensInTheSupportingDetailsDialog)
{
    zccForm* parent = Form("P");
    zpError e(kNoError);
    zccForm* item = parent->CreateChildForm(e, zctFormID("ITEM"), 0, 1, 0, nullptr, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    std::string caption;
    harness_->ScriptModal([&](HWND modal) {
        caption = fvplatform::Harness::Text(modal);
        harness_->ClickItem(modal, 1004);
    });
    ASSERT_TRUE(document_->ShowForm(e, item, 0, 0).IsOK()) << e.GetCode();
    EXPECT_EQ(caption, "Supporting Details");
    EXPECT_EQ(document_->FindFormView(item), nullptr);
    // Closed without data, it is gone from its parent.
    zpError found(kNoError);
    EXPECT_EQ(parent->FindItemization(1, 0, found), nullptr);
}

TEST_F(DocumentShowTest, TheTwentySixthFormWindowTakesTheOldestOnesPlace)
{
    const int before = ztfMDIChildFrame::GetFormWindowCount();
    zpError e(kNoError);
    std::vector<zccForm*> forms;
    for (uint16_t copy = 1; before + copy <= ktfMaxFormWindows + 1; ++copy) {
        forms.push_back(Form("C", copy));
        ASSERT_TRUE(document_->ShowForm(e, forms.back(), 0, 0).IsOK()) << copy << ": " << e.GetCode();
    }
    EXPECT_EQ(ztfMDIChildFrame::GetFormWindowCount(), ktfMaxFormWindows);
    // The first form's window went; the newest is there.
    EXPECT_EQ(ViewOf(forms.front()), nullptr);
    EXPECT_NE(ViewOf(forms.back()), nullptr);
}

} // namespace
