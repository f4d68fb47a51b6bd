// Payroll help: the form's own page in its form set's help file, the fixed
// topics, and HTML Help owned by the main window.
#include "App/Payroll/QsfHelp.h"

#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/App/Payroll/worksheetDocument.h"

namespace fvtest {
namespace {

// Raw ids are eight characters, padded with blanks. W3CTRANS has no blank and is used whole, "SUM
// WKS " is cut at its inner blank to SUM, and an all-blank id leaves nothing between "tax" and
// ".htm".
TEST(PayrollHelpPath, TheFormIdEndsAtItsFirstBlank)
{
    struct Case {
        const char* raw;
        const char* path;
    } cases[] = {
        {"W2      ", "C:\\prog\\PAYROLL.chm::/taxhelp/taxW2.htm"},
        {"W3CTRANS", "C:\\prog\\PAYROLL.chm::/taxhelp/taxW3CTRANS.htm"},
        {"SUM WKS ", "C:\\prog\\PAYROLL.chm::/taxhelp/taxSUM.htm"},
        {"        ", "C:\\prog\\PAYROLL.chm::/taxhelp/tax.htm"},
    };
    for (const Case& c : cases) {
        zctFormID id;
        id.SetRaw(c.raw);
        EXPECT_STREQ(zQsfFormHelpPath("C:\\prog", "PAYROLL", id).GetText(), c.path) << c.raw;
    }
}

TEST(PayrollHelpPath, TheSharedTopicsKeepTheirSpelling)
{
    // The comparison is of text, so the two entries may be separate strings as long as they name
    // the same page. It is also case-sensitive, which pins ZMformhelp in entry 0 against
    // ZMFormHelp in entries 14 and 16.
    EXPECT_STREQ(kQsfHelpTopics[kQsfHelpPayrollTaxForm], kQsfHelpTopics[kQsfHelpW2Interview]);
    EXPECT_STREQ(kQsfHelpTopics[0], "ZMformhelp.chm::/file_pay_form/zmfh_info_payroll_tax_form.html");
    EXPECT_STREQ(kQsfHelpTopics[14], "ZMFormHelp.chm::/file_pay_form/zmfh_info_EFPT_print_later.html");
    EXPECT_STREQ(kQsfHelpTopics[16], "ZMFormHelp.chm::/file_pay_form/zmfh_info_w2s_to_hestrel.html");
}

TEST_F(PayrollTest, HelpTopicsOpenUnderTheProgramFolderOwnedByTheMainWindow)
{
    std::vector<HWND> owners;
    // SetHelpViewer hands back the viewer it replaces, kept here to be put back. The replacement
    // records the owner window as well as the call.
    const fvplatform::HelpViewer recording = fvplatform::SetHelpViewer([&](HWND caller, LPCSTR file, UINT command, DWORD_PTR) -> HWND {
        owners.push_back(caller);
        helpCalls.push_back(std::to_string(command) + ":" + (file ? file : ""));
        return nullptr;
    });
    const std::string folder = zQsfApp::GetLibraryDirectory().GetText();
    app->ShowHelpTopic(kQsfHelpTopics[kQsfHelpPayrollTaxForm]);
    CWnd* previous = app->m_pMainWnd;
    app->ShowHelpTopic(kQsfHelpTopics[kQsfHelpSubmitWindow]);
    // Put back before the first ASSERT, which returns early on failure: the lambda holds owners by
    // reference and must not outlive this test's body.
    fvplatform::SetHelpViewer(recording);
    ASSERT_EQ(helpCalls.size(), 2u);
    EXPECT_EQ(helpCalls[0], "0:" + folder + "\\ZMformhelp.chm::/file_pay_form/zmfh_info_payroll_tax_form.html");
    EXPECT_EQ(helpCalls[1], "0:" + folder + "\\ZMFormhelp.chm::/file_pay_form/zmfh_f1_efile_submit_window.html");
    EXPECT_EQ(owners[0], previous != nullptr ? previous->GetSafeHwnd() : nullptr);
    EXPECT_EQ(owners[1], previous != nullptr ? previous->GetSafeHwnd() : nullptr);
}

// Two refusals share the one check at the end: the first call has no current document, the second
// has one that names a form but is given no form set here. Neither may reach the viewer.
TEST_F(PayrollTest, FormHelpNeedsADocumentAndAnActiveFormSet)
{
    app->ShowFormHelp();
    auto* document = new WorksheetDocument;
    document->currentFormId = "W2      ";
    ASSERT_TRUE(app->AddDocument(document).IsOK());
    app->SetCurrentDocument(document);
    app->ShowFormHelp();
    EXPECT_TRUE(helpCalls.empty());
}

} // namespace
} // namespace fvtest

#include "Tests/App/Payroll/payrollDataFixture.h"

namespace fvtest {
namespace {

TEST_F(PayrollDataTest, FormHelpOpensTheFormsPageInItsFormSetsHelpFile)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "WW2W"); });
    auto* formSet = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
    ASSERT_NE(formSet, nullptr);
    // The form set is made current in the entity, and below the form in its form set, before help
    // is asked for; the page expected is then WW2W's, taxWW2W.htm.
    document->GetEntity()->SetCurrentFormSet(formSet);
    auto* form = dynamic_cast<zccForm*>(formSet->FindFormByFormID(zctFormID("WW2W")));
    ASSERT_NE(form, nullptr);
    formSet->SetCurrentForm(form);
    // The start-up's own help calls are not the form's.
    helpCalls.clear();
    app->ShowFormHelp();
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0], "0:" + std::string(zQsfApp::GetLibraryDirectory().GetText()) + "\\" + kPayrollSet +
                                ".chm::/taxhelp/taxWW2W.htm");
}

} // namespace
} // namespace fvtest

#include <libgen.h>

#include "App/Payroll/QsfSubmitDlg.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32HtmlHelp.h"

namespace fvtest {
namespace {

// The dialogs' own page, whose spelling differs from the shared table's.
struct EfileWorkPage : zQsfEfileWorkLink {
    using zQsfEfileWorkLink::Topic;
};

TEST(PayrollHelpPages, EveryPageThePayrollLayerNamesIsLaidOutBesideTheLibrary)
{
    // A local copy, because dirname may write into its argument and return a pointer into it; the
    // copy must live until the path is converted.
    std::string library = FV_FORMOVAR_LIBRARY;
    const std::string folder = fvplatform::ToFrameworkPath(::dirname(library.data()));
    std::vector<std::string> files;
    for (const char* topic : kQsfHelpTopics)
        files.push_back(folder + "\\" + topic);
    files.push_back(folder + "\\" + EfileWorkPage().Topic());
    for (const char* form : {"W2", "W3"})
        files.push_back(zQsfFormHelpPath(folder.c_str(), "S2026USW2PAY", zctFormID(form)).GetText());
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each page that is not
    // found, with its reason.
    for (const std::string& file : files) {
        const fvplatform::HelpTopic topic = fvplatform::ResolveHelpTopic(file.c_str());
        EXPECT_EQ(topic.status, fvplatform::HelpTopicStatus::Found) << file << " " << topic.page << topic.reason;
    }
}

} // namespace
} // namespace fvtest
