// The interview dialog window's help controls: a button that opens the
// control's topic in whatever help window the program installed, the dialog
// staying open; without one installed nothing opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/High/SS/Intrview/inDlgWnd.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using intest::Printed;

std::string Templates()
{
    return R"(<template byteOrder="0"><home group="1"><formSet id="18500" set="S2026HLP" number="6" flags="0"/>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      dialog "Helps" { help topic "Payroll basics", help topic "" }
      finishcalcs</body></topic>
  </interview></home></template>)";
}

class RecordingHelpWindow : public zhpHelpWindowCalls {
public:
    void ShowFieldHelp(zccForm*, const char*) override {}
    void ShowHelpTopic(const zhpHelpContentName& name) override { topics.push_back(name.GetText()); }
    void ShowHelpText(zhbTextBlock* block) override { delete block; }
    std::vector<std::string> topics;
};

class InterviewWindowHelp : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Templates()); }
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<aftest::TestApp>();
        ASSERT_TRUE(app->InitInstance());
        StartEngine("S2026HLP");
        ASSERT_TRUE(RunToDialog(1).IsOK());
        window = std::make_unique<zinInterviewDialogWnd>(pcm.dialog);
        ASSERT_TRUE(window->Create(kinInterviewDialogTemplate, nullptr));
        previous = zhpSetHelpWindowCalls(nullptr);
    }
    void TearDown() override
    {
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
    // The flat indexes of the help controls.
    std::vector<uint16_t> HelpControls()
    {
        std::vector<uint16_t> out;
        for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
            if (dynamic_cast<zinHelpControl*>(window->GetHelper().GetControl(i)) != nullptr)
                out.push_back(i);
        return out;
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
    EXPECT_FALSE(window->OpenHelp(helps[0])) << "no help window installed: nothing opens";

    RecordingHelpWindow help;
    zhpSetHelpWindowCalls(&help);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED), LPARAM(button->m_hWnd));
    EXPECT_EQ(help.topics, std::vector<std::string>{"Payroll basics"});
    EXPECT_EQ(window->GetPressedKind(), 0) << "the dialog stays open";
    EXPECT_TRUE(pcm.answers.empty()) << "the interview is given no answer";
    EXPECT_FALSE(window->OpenHelp(helps[1])) << "a help control without a topic opens nothing";
    EXPECT_EQ(help.topics.size(), 1u);
}

}  // namespace
