// The interview dialog window's help controls and the links of its texts:
// buttons that open their topics or a form's or field's help in whatever help
// window the program installed (nothing without one), or a web address in the
// URL opener, the dialog staying open.
#include <gtest/gtest.h>

#include <algorithm>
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

using intest::Printed;

// Runs a small interview up to its dialog, shows that dialog in a window and checks what its help
// buttons and text links open. The fixture starts the engine on the templates, creates the window
// over the dialog left in pcm, and sends clicks as WM_COMMAND messages. Recorders installed as the
// help window and the launcher keep each request instead of showing anything. Both are installed
// globally, so the fixtures remember the earlier ones and put them back. The second fixture builds
// on the first and swaps in templates with web links.
std::string Templates()
{
    // The tests rely on the order of these controls: two help controls, the second with an empty
    // topic, then three texts, of which the first alone has links. Its second link names a form
    // set of its own, the other does not.
    return R"(<template byteOrder="0"><home group="1"><formSet id="18500" set="S2026HLP" number="6" flags="0"/><strings id="7000"><s></s></strings>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body><![CDATA[
      dialog "Helps" { help topic "Payroll basics", help topic "", text text help "Read <link target=\"Wages\">the wage rules</link> and <link target=\"Tips\" set=\"S2026OTH\">tips</link> first.", text text lit 2 "Plain words", text text help "No <s style=\"bold\">links</s> here." }
      finishcalcs]]></body></topic>
  </interview></home></template>)";
}

// A text with two help links, a web link and a link off the web, over a form with a field.
std::string LinkTemplates()
{
    // The second home group defines the form WAGE and its field BOX1, which the two help links
    // name. The tests expect the four links in the order written here.
    return R"(<template byteOrder="0"><home group="1"><formSet id="18500" set="S2026HLP" number="6" flags="0"/><strings id="7000"><s></s></strings>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body><![CDATA[
      dialog "Links" { text text help "See <helpLink form=\"WAGE\">the form</helpLink>, <helpLink form=\"WAGE\" field=\"BOX1\">box 1</helpLink>, <url href=\"https://www.example.gov/w2\">the rules</url> and <url href=\"file:///etc/passwd\">a file</url>." }
      finishcalcs]]></body></topic>
  </interview></home>
  <home group="2"><form id="18000" form="WAGE" set="S2026HLP" number="1" setNumber="6" copyType="1"/>
    <fields id="1900"><field id="BOX1" kind="11"/></fields></home></template>)";
}

// Keeps the names of what it is asked to show, so a test can compare the calls and their order.
class RecordingHelpWindow : public zhpHelpWindowCalls {
public:
    // "FORM.FIELD" of each help opened (FIELD empty for the form's own help).
    void ShowFieldHelp(zccForm* form, const char* fieldId) override
    {
        // Zero-filled, so a null form leaves an empty name in front of the dot.
        char id[9] = {};
        if (form != nullptr)
            form->GetFormID().GetText(id);
        // A null field becomes an empty string: help for the form alone is recorded as "WAGE.",
        // for its field as "WAGE.BOX1".
        fields.push_back(std::string(id) + "." + (fieldId != nullptr ? fieldId : ""));
    }
    void ShowHelpTopic(const zhpHelpContentName& name) override
    {
        // Both lists grow together, so the same index gives a topic and its form set.
        topics.push_back(name.GetText());
        formSets.push_back(name.GetFormSetName().GetText());
    }
    // The callee owns the block, so it has to be deleted even though its text is not recorded.
    void ShowHelpText(zhbTextBlock* block) override { delete block; }
    std::vector<std::string> topics;
    std::vector<std::string> formSets;
    std::vector<std::string> fields;
};

class InterviewWindowHelp : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Templates()); }
    // The order is needed: the window is created over pcm.dialog, which is there once the engine
    // has run to the dialog.
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<aftest::TestApp>();
        ASSERT_TRUE(app->InitInstance());
        StartEngine("S2026HLP");
        ASSERT_TRUE(RunToDialog(1).IsOK());
        window = std::make_unique<zinInterviewDialogWnd>(pcm.dialog);
        ASSERT_TRUE(window->Create(kinInterviewDialogTemplate, nullptr));
        // Tests start with no help window, so they can check that case before installing their
        // recorder.
        previous = zhpSetHelpWindowCalls(nullptr);
    }
    // Takes things down in the reverse order of SetUp(). The help window goes back first because a
    // test's recorder is a local variable that no longer exists here.
    void TearDown() override
    {
        zhpSetHelpWindowCalls(previous);
        window.reset();
        if (app) {
            // The main window may be missing or already destroyed; otherwise it is destroyed
            // before the application exits.
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        app.reset();
        harness.reset();
        DialogSuite::TearDown();
    }
    // The flat indexes of the help controls.
    template <class Control>
    std::vector<uint16_t> Controls()
    {
        // Goes through the flat indexes in ascending order, so the result follows the order of the
        // controls in the dialog.
        std::vector<uint16_t> out;
        for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
            if (dynamic_cast<Control*>(window->GetHelper().GetControl(i)) != nullptr)
                out.push_back(i);
        return out;
    }
    std::vector<uint16_t> HelpControls() { return Controls<zinHelpControl>(); }
    // Sends the notification a button sends its parent when clicked. SendMessage() returns after
    // it was handled, so a test can check the result on the next line.
    void Click(CButton* button)
    {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED), LPARAM(button->m_hWnd));
    }
    static std::string Text(CWnd* wnd)
    {
        // One character more than the length leaves room for the terminating zero, which the
        // resize then cuts off. A negative count is taken as 0.
        std::string text(size_t(wnd->GetWindowTextLength()) + 1, '\0');
        text.resize(size_t(std::max(wnd->GetWindowText(text.data(), int(text.size())), 0)));
        return text;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<aftest::TestApp> app;
    std::unique_ptr<zinInterviewDialogWnd> window;
    zhpHelpWindowCalls* previous = nullptr;
};

TEST_F(InterviewWindowHelp, AHelpButtonOpensItsTopicAndTheDialogStays)
{
    const std::vector<uint16_t> helps = HelpControls();
    ASSERT_EQ(helps.size(), 2u);
    auto* button = dynamic_cast<CButton*>(window->GetControlWindow(helps[0]));
    ASSERT_NE(button, nullptr) << "a help control is a button";
    // Checked before the recorder is installed, while the fixture's null is still in force.
    EXPECT_FALSE(window->OpenHelp(helps[0])) << "no help window installed: nothing opens";

    RecordingHelpWindow help;
    zhpSetHelpWindowCalls(&help);
    Click(button);
    EXPECT_EQ(help.topics, std::vector<std::string>{"Payroll basics"});
    EXPECT_EQ(window->GetPressedKind(), 0) << "the dialog stays open";
    EXPECT_TRUE(pcm.answers.empty()) << "the interview is given no answer";
    EXPECT_FALSE(window->OpenHelp(helps[1])) << "a help control without a topic opens nothing";
    EXPECT_EQ(help.topics.size(), 1u);
}

TEST_F(InterviewWindowHelp, EachHelpLinkOfATextIsAButtonBelowItThatOpensItsTopic)
{
    const std::vector<uint16_t> texts = Controls<zinTextControl>();
    ASSERT_EQ(texts.size(), 3u);
    // Links are numbered from 0 within their text, in reading order, so this text has links 0 and
    // 1 and asking for 2 gives null.
    const uint16_t linked = texts[0];
    EXPECT_EQ(Text(window->GetControlWindow(linked)), "Read the wage rules and tips first.") << "the text as before";
    CButton* wages = window->GetLinkButton(linked, 0);
    CButton* tips = window->GetLinkButton(linked, 1);
    ASSERT_NE(wages, nullptr);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(window->GetLinkButton(linked, 2), nullptr);
    EXPECT_EQ(Text(wages), "the wage rules");
    EXPECT_EQ(Text(tips), "tips");
    EXPECT_NE(wages->GetStyle() & WS_VISIBLE, 0u);

    // Below the text, side by side, inside the dialog.
    CRect text, first, second, client;
    // GetWindowRect() gives screen coordinates, so the three rectangles are converted before they
    // are compared with the client area.
    window->GetControlWindow(linked)->GetWindowRect(&text);
    wages->GetWindowRect(&first);
    tips->GetWindowRect(&second);
    window->ScreenToClient(&text);
    window->ScreenToClient(&first);
    window->ScreenToClient(&second);
    window->GetClientRect(&client);
    EXPECT_GE(first.top, text.bottom);
    EXPECT_EQ(first.top, second.top);
    // The right edge of a rectangle lies just outside it, so the second button may start exactly
    // where the first ends.
    EXPECT_GT(second.left, first.right - 1);
    EXPECT_LE(second.right, client.right);
    EXPECT_GT(first.Width(), 0);

    EXPECT_FALSE(window->OpenLink(linked, 0)) << "no help window installed: nothing opens";
    RecordingHelpWindow help;
    zhpSetHelpWindowCalls(&help);
    Click(wages);
    Click(tips);
    EXPECT_EQ(help.topics, (std::vector<std::string>{"Wages", "Tips"}));
    ASSERT_EQ(help.formSets.size(), 2u);
    EXPECT_EQ(help.formSets[0], "S2026HLP") << "a link naming no form set: the dialog's own";
    EXPECT_EQ(help.formSets[1], "S2026OTH");
    EXPECT_EQ(window->GetPressedKind(), 0) << "the dialog stays open";
    EXPECT_TRUE(pcm.answers.empty());
    // A link number past the last one answers false.
    EXPECT_FALSE(window->OpenLink(linked, 2));
}

TEST_F(InterviewWindowHelp, TextsWithoutLinksShowAsBefore)
{
    const std::vector<uint16_t> texts = Controls<zinTextControl>();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Text(window->GetControlWindow(texts[1])), "Plain words");
    EXPECT_EQ(Text(window->GetControlWindow(texts[2])), "No links here.") << "a help text without links";
    // A text of plain words and a help text with styling but no link must behave alike.
    for (uint16_t t : {texts[1], texts[2]}) {
        EXPECT_EQ(window->GetLinkButton(t, 0), nullptr);
        EXPECT_FALSE(window->OpenLink(t, 0));
    }
    // Two link buttons in all, both of the first text.
    size_t buttons = 0;
    // A window adds at most 1, so the sum of 2 means that both link buttons are among the dialog's
    // windows.
    for (CWnd* w : window->GetAllWindows())
        buttons += w == window->GetLinkButton(texts[0], 0) || w == window->GetLinkButton(texts[0], 1);
    EXPECT_EQ(buttons, 2u);
}

// The same window over a dialog whose text holds help and web links.
class InterviewWindowLinks : public InterviewWindowHelp {
protected:
    // Hides the base version: GoogleTest calls the one of the fixture class named in the test, so
    // these tests run on the link templates.
    static void SetUpTestSuite() { StartDialogWorld(LinkTemplates()); }
    void SetUp() override
    {
        InterviewWindowHelp::SetUp();
        launcherBefore = fvplatform::SetLauncher(launcher);
    }
    void TearDown() override
    {
        // The launcher was installed last and so is restored first, before the base class takes
        // down the window and harness.
        fvplatform::SetLauncher(launcherBefore);
        InterviewWindowHelp::TearDown();
    }
    std::shared_ptr<fvplatform::RecordingLauncher> launcher = std::make_shared<fvplatform::RecordingLauncher>();
    std::shared_ptr<fvplatform::Launcher> launcherBefore;
};

TEST_F(InterviewWindowLinks, EachHelpAndWebLinkIsAButtonThatOpensItsTarget)
{
    const std::vector<uint16_t> texts = Controls<zinTextControl>();
    ASSERT_EQ(texts.size(), 1u);
    std::vector<std::string> titles;
    // Ends at the first null, so the list shows both the titles and that there is no fifth button.
    for (uint16_t k = 0; CButton* button = window->GetLinkButton(texts[0], k); ++k)
        titles.push_back(Text(button));
    ASSERT_EQ(titles, (std::vector<std::string>{"the form", "box 1", "the rules", "a file"}));
    RecordingHelpWindow help;
    zhpSetHelpWindowCalls(&help);
    // The four clicks split up: two reach the help recorder, the web link reaches the launcher,
    // and the file link reaches neither.
    for (uint16_t k = 0; k < 4; ++k)
        Click(window->GetLinkButton(texts[0], k));
    EXPECT_EQ(help.fields, (std::vector<std::string>{"WAGE.", "WAGE.BOX1"}));
    ASSERT_EQ(launcher->requests.size(), 1u) << "the file link opens nothing";
    EXPECT_EQ(launcher->requests[0].verb, "open");
    EXPECT_EQ(launcher->requests[0].target, "https://www.example.gov/w2");
    EXPECT_TRUE(launcher->requests[0].arguments.empty());
    // The file link has a button like the others, but opening it directly also answers false.
    EXPECT_FALSE(window->OpenLink(texts[0], 3));
    EXPECT_EQ(window->GetPressedKind(), 0) << "the dialog stays open";
    EXPECT_TRUE(pcm.answers.empty());
}

}  // namespace
