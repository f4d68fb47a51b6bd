// The help and web links of an interview dialog text: each a button below the
// text that opens the form's or field's help in the installed help window, or
// the web address in the platform's URL opener; a link off the web opens nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/High/SS/Intrview/inDlgWnd.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Clicks each link below a dialog text and checks which help or web request comes out. The fixture
// runs the engine to the dialog, creates its window and installs two recorders, one for help and
// one for the launcher, which it swaps back on teardown. A click travels as a WM_COMMAND message
// to the window, which calls the recorder that matches the link.
std::string Templates()
{
    // The single text holds four links: a form, a field of that form, a web page and a file. The
    // form and field are defined in the second home group.
    return R"(<template byteOrder="0"><home group="1"><formSet id="18500" set="S2026LNK" number="6" flags="0"/>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body><![CDATA[
      dialog "Links" { text text help "See <helpLink form=\"WAGE\">the form</helpLink>, <helpLink form=\"WAGE\" field=\"BOX1\">box 1</helpLink>, <url href=\"https://www.example.gov/w2\">the rules</url> and <url href=\"file:///etc/passwd\">a file</url>." }
      finishcalcs]]></body></topic>
  </interview></home>
  <home group="2"><form id="18000" form="WAGE" set="S2026LNK" number="1" setNumber="6" copyType="1"/>
    <fields id="1900"><field id="BOX1" kind="11"/></fields></home></template>)";
}

// Records each request as form, dot, field; a null form or field leaves its side of the dot empty.
class RecordingHelpWindow : public zhpHelpWindowCalls {
public:
    void ShowFieldHelp(zccForm* form, const char* fieldId) override
    {
        char id[9] = {};
        if (form != nullptr)
            form->GetFormID().GetText(id);
        opened.push_back(std::string(id) + "." + (fieldId != nullptr ? fieldId : ""));
    }
    void ShowHelpTopic(const zhpHelpContentName&) override {}
    // Ownership of the block passes to this method, which has to delete it.
    void ShowHelpText(zhbTextBlock* block) override { delete block; }
    std::vector<std::string> opened;
};

class InterviewWindowLinks : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Templates()); }
    // The window is created over pcm.dialog, so the engine must have run to the dialog first.
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<aftest::TestApp>();
        ASSERT_TRUE(app->InitInstance());
        StartEngine("S2026LNK");
        ASSERT_TRUE(RunToDialog(1).IsOK());
        window = std::make_unique<zinInterviewDialogWnd>(pcm.dialog);
        ASSERT_TRUE(window->Create(kinInterviewDialogTemplate, nullptr));
        // The recorder is a member and so is still alive when TearDown() puts the previous one
        // back.
        previous = zhpSetHelpWindowCalls(&help);
        launcherBefore = fvplatform::SetLauncher(launcher);
    }
    // Undoes SetUp() from the end: first the two global hooks, then the window, the application
    // and the harness.
    void TearDown() override
    {
        fvplatform::SetLauncher(launcherBefore);
        zhpSetHelpWindowCalls(previous);
        window.reset();
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        app.reset();
        harness.reset();
        DialogSuite::TearDown();
    }
    // Finds the first text by its type, so the test does not depend on its flat index; 0xFFFF
    // means there is none.
    uint16_t TextControl()
    {
        for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
            if (dynamic_cast<zinTextControl*>(window->GetHelper().GetControl(i)) != nullptr)
                return i;
        return 0xFFFF;
    }
    static std::string Text(CWnd* wnd)
    {
        // The extra character holds the terminating zero and is dropped by the resize below.
        std::string text(size_t(wnd->GetWindowTextLength()) + 1, '\0');
        text.resize(size_t(std::max(wnd->GetWindowText(text.data(), int(text.size())), 0)));
        return text;
    }
    // SendMessage() returns once the window has handled the click, so the recorders can be read
    // right after it.
    void Click(CButton* button)
    {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED), LPARAM(button->m_hWnd));
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<aftest::TestApp> app;
    std::unique_ptr<zinInterviewDialogWnd> window;
    RecordingHelpWindow help;
    zhpHelpWindowCalls* previous = nullptr;
    std::shared_ptr<fvplatform::RecordingLauncher> launcher = std::make_shared<fvplatform::RecordingLauncher>();
    std::shared_ptr<fvplatform::Launcher> launcherBefore;
};

TEST_F(InterviewWindowLinks, EachLinkIsAButtonThatOpensItsTarget)
{
    const uint16_t text = TextControl();
    ASSERT_NE(text, 0xFFFF);
    std::vector<std::string> titles;
    // Link numbers start at 0, and a null button marks the end of the list.
    for (uint16_t k = 0; CButton* button = window->GetLinkButton(text, k); ++k)
        titles.push_back(Text(button));
    ASSERT_EQ(titles, (std::vector<std::string>{"the form", "box 1", "the rules", "a file"}));
    for (uint16_t k = 0; k < 4; ++k)
        Click(window->GetLinkButton(text, k));
    // The first two clicks arrive here in order; the third goes to the launcher and the fourth
    // opens nothing.
    EXPECT_EQ(help.opened, (std::vector<std::string>{"WAGE.", "WAGE.BOX1"}));
    ASSERT_EQ(launcher->requests.size(), 1u) << "the file link opens nothing";
    EXPECT_EQ(launcher->requests[0].verb, "open");
    EXPECT_EQ(launcher->requests[0].target, "https://www.example.gov/w2");
    EXPECT_TRUE(launcher->requests[0].arguments.empty());
    // Link 3 is the file link: its button exists, but opening it answers false.
    EXPECT_FALSE(window->OpenLink(text, 3));
    EXPECT_EQ(window->GetPressedKind(), 0) << "the dialog stays open";
    EXPECT_TRUE(pcm.answers.empty());
}

}  // namespace
