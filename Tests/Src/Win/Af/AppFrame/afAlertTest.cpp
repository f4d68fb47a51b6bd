/*
 * Checks message alerts first as plain objects, whose buttons, results, icon and texts are settled
 * by the constructor, and then as running dialogs. For a running dialog the test hands the harness
 * a script, calls DoModal, and the script clicks controls by id from inside the modal loop until
 * one click ends it. Error alerts add a code, a solution button that opens an address through the
 * launcher, and a detail dialog made by a replaceable factory. Launcher, solution address and
 * factory outlive a single alert, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

constexpr uint16_t kCustom1 = 7801, kCustom2 = 7802, kCustom3 = 7803, kCustom4 = 7804, kTitle = 7805;

// Replaces the help action with a counter, so that a click on Help can be observed without
// anything being opened.
class CountingAlert : public zafAlert {
public:
    using zafAlert::zafAlert;
    void OnHelp() override { ++helped; }
    int helped = 0;
};

class AlertTest : public aftest::AppFixture {
protected:
    // The base set-up comes first, as it builds the application the tests run in. The custom
    // button texts and the title are registered here because alerts are given only their string
    // ids.
    void SetUp() override
    {
        AppFixture::SetUp();
        fvplatform::RegisterStringResource(nullptr, kCustom1, "&First");
        fvplatform::RegisterStringResource(nullptr, kCustom2, "&Second");
        fvplatform::RegisterStringResource(nullptr, kCustom3, "&Third");
        fvplatform::RegisterStringResource(nullptr, kCustom4, "F&ourth");
        fvplatform::RegisterStringResource(nullptr, kTitle, "Saving");
        // Starts each test with an empty record, so that a beep heard later belongs to that test.
        fvplatform::ClearBeeps();
    }
    static std::string Text(HWND window) { return fvplatform::WindowText(window); }
    static bool IsDefaultPush(HWND button)
    {
        // The low four bits of the style hold the button type as one value and not as separate
        // flags, so the whole group is compared.
        return (::GetWindowLongPtrA(button, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
    }
};

std::vector<std::string> Buttons(const zafAlert& alert)
{
    std::vector<std::string> texts;
    for (int i = 0; i < alert.GetButtonCount(); ++i)
        texts.push_back(alert.GetButtonText(i).GetText());
    return texts;
}

std::vector<int> Results(const zafAlert& alert)
{
    std::vector<int> results;
    for (int i = 0; i < alert.GetButtonCount(); ++i)
        results.push_back(alert.GetButtonResult(i));
    return results;
}

TEST_F(AlertTest, ButtonSetsByStyle)
{
    // cancel is the position of the cancel button counted from 1, with -1 for none, while
    // defaultIndex counts from 0 and comes from the style's third hex digit. So 0x124 has default
    // 1, its second button. 0x205 gives 2 and 0x333 gives 3, both past the last button.
    struct Case {
        uint32_t style;
        std::vector<std::string> texts;
        std::vector<int> results;
        int cancel;
        uint32_t defaultIndex;
    } cases[] = {
        {0x0, {"&OK"}, {1}, -1, 0},
        {0x1, {"&OK", "&Cancel"}, {1, 2}, 2, 0},
        {0x2, {"&Abort", "&Retry", "&Ignore"}, {3, 4, 5}, -1, 0},
        {0x333, {"&Yes", "&No", "&Cancel"}, {6, 7, 2}, 3, 3},
        {0x124, {"&Yes", "&No"}, {6, 7}, -1, 1},
        {0x205, {"&Retry", "&Cancel"}, {4, 2}, 2, 2},
        {0x6, {"&First"}, {1002}, -1, 0},
        {0x7, {"&First", "&Second"}, {1002, 1003}, -1, 0},
        {0x8, {"&First", "&Second", "&Third"}, {1002, 1003, 1004}, -1, 0},
        {0x40000000, {"&Yes", "Yes &All", "&No", "&Cancel"}, {6, 8, 7, 2}, 4, 0},
        {0x80000000, {"&First", "&Second", "&Third", "F&ourth"}, {1002, 1003, 1004, 1005}, -1, 0},
        {0x40000002, {"&Abort", "&Retry", "&Ignore"}, {3, 4, 5}, -1, 0}, // the top bits give way to 2
        {0x4001, {"&OK", "&Cancel", "&Help"}, {1, 2, 9}, 2, 0},
        {0x9, {}, {}, -1, 0},
        {0x4009, {}, {}, -1, 0}, // no help button without buttons
    };
    for (const Case& c : cases) {
        // The four custom texts are passed for each style, which also shows that the standard sets
        // ignore them. Custom buttons answer with their own control id, from 1002 upwards, instead
        // of a standard result.
        zafAlert alert(zafString(zpString("Message")), c.style, 0xFFFF, nullptr, 0xFFFF, 0, 0, kCustom1, kCustom2,
                       kCustom3, kCustom4);
        EXPECT_EQ(Buttons(alert), c.texts) << std::hex << c.style;
        EXPECT_EQ(Results(alert), c.results) << std::hex << c.style;
        EXPECT_EQ(alert.GetCancelButton(), c.cancel) << std::hex << c.style;
        EXPECT_EQ(alert.GetDefaultButton(), c.defaultIndex) << std::hex << c.style;
        // The help result is 9 only if the style has the help bit and there are buttons at all:
        // 0x4001 gives 9, 0x4009 gives 0.
        EXPECT_EQ(alert.GetHelpResult(), (c.style & MB_HELP) && !c.texts.empty() ? 9 : 0) << std::hex << c.style;
    }
}

TEST_F(AlertTest, IconsTitlesAndLiteralAmpersands)
{
    struct Case {
        uint32_t style;
        LPCSTR icon;
    } cases[] = {{0x10, IDI_HAND}, {0x20, IDI_QUESTION}, {0x30, IDI_EXCLAMATION}, {0x40, IDI_ASTERISK}, {0, nullptr}};
    for (const Case& c : cases) {
        zafAlert alert(zafString(zpString("x")), c.style);
        // System icons are shared, so loading the same one again gives the same handle and the
        // handles can be compared.
        EXPECT_EQ(alert.GetIcon(), c.icon ? ::LoadIconA(nullptr, c.icon) : nullptr) << c.style;
    }
    // The ampersand in the message must come out doubled, or a static control would take it as the
    // mark of an underlined letter.
    zafAlert named(zafString(zpString("Salt & pepper for #APPNAME#")), 0, kTitle);
    EXPECT_STREQ(named.GetTitleText().GetText(), "Saving");
    zpString app("#APPNAME#");
    // The expected name goes through the same substitution, so the test holds whatever the
    // application is called.
    zafSubstituteReferenceStrings(app);
    EXPECT_EQ(std::string(named.GetMessageText().GetText()), std::string("Salt && pepper for ") + app.GetText());
    // Without a title id the alert falls back to the application's name.
    zafAlert untitled(zafString(zpString("x")), 0);
    EXPECT_STREQ(untitled.GetTitleText().GetText(), AfxGetAppName());
}

TEST_F(AlertTest, RunsAndAnswersTheButtonChosen)
{
    // Clicks are played in order and the last one must close the alert. Buttons are numbered from
    // 1002 in the order shown, so 1004 is Help for style 0x4001, and two clicks on it followed by
    // 1002 give answer 1 with helped at 2.
    struct Case {
        uint32_t style;
        std::vector<int> clicks; // control ids, or IDCANCEL for Escape
        int answer;
        int helped;
        int defaultId; // the default push button, 0 for none
    } cases[] = {
        {0x124, {1002}, 6, 0, 1003},
        {0x124, {1003}, 7, 0, 1003},
        {0x124, {IDCANCEL, 1003}, 7, 0, 1003}, // Escape does nothing
        {0x333, {IDCANCEL}, 2, 0, 0},          // three buttons, default index 3: no default push button
        {0x4001, {1004, 1004, 1002}, 1, 2, 1002}, // Help stays open
        {0x40000000, {1003}, kafIdYesAll, 0, 1002},
        {0x80000000, {1005}, 1005, 0, 1002},
        {0x8, {1004}, 1004, 0, 1002},
    };
    for (const Case& c : cases) {
        CountingAlert alert(zafString(zpString("Do you want to save this file?")), c.style, 0xFFFF, nullptr, 0xFFFF, 0,
                            0, kCustom1, kCustom2, kCustom3, kCustom4);
        bool stillOpen = true;
        // Stays at -1 if the script never runs, which differs from the 0 that stands for no
        // default button.
        int defaultId = -1;
        harness->ScriptModal([&](HWND dialog) {
            defaultId = 0;
            for (int id = 1002; id <= 1006; ++id)
                if (HWND b = ::GetDlgItem(dialog, id); b && IsDefaultPush(b))
                    defaultId = id;
            for (size_t i = 0; i < c.clicks.size(); ++i) {
                // Escape reaches a dialog as a WM_COMMAND with IDCANCEL, so sending that works
                // even where the alert has no cancel button to click.
                if (c.clicks[i] == IDCANCEL)
                    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                else
                    EXPECT_TRUE(harness->ClickItem(dialog, c.clicks[i]));
                harness->Pump();
                // Looked at only between clicks, since after the last one the dialog is expected
                // to be gone.
                if (i + 1 < c.clicks.size())
                    stillOpen = stillOpen && ::IsWindow(dialog) && ::IsWindowVisible(dialog);
            }
        });
        EXPECT_EQ(alert.DoModal(), c.answer) << std::hex << c.style;
        EXPECT_TRUE(stillOpen) << std::hex << c.style;
        EXPECT_EQ(alert.helped, c.helped) << std::hex << c.style;
        EXPECT_EQ(defaultId, c.defaultId) << std::hex << c.style;
        // The pointer to the dialog is valid only while DoModal runs and must be cleared
        // afterwards.
        EXPECT_EQ(alert.GetRunningDialog(), nullptr);
    }
}

TEST_F(AlertTest, TheCheckBoxFlipsTheCallersFlagAndTheIconBeeps)
{
    // The alert keeps the address of this flag and writes through it, so the flag has to live
    // until DoModal has returned.
    uint16_t dontShow = 0;
    zafAlert alert(zafString(zpString("Printing is done.")), MB_ICONASTERISK, 0xFFFF, &dontShow);
    std::string checkText;
    harness->ScriptModal([&](HWND dialog) {
        // Read inside the script, because the control no longer exists after DoModal.
        checkText = Text(::GetDlgItem(dialog, kafAlertCheckBoxId));
        harness->ClickItem(dialog, kafAlertCheckBoxId);
        harness->Pump();
        harness->ClickItem(dialog, 1002);
    });
    EXPECT_EQ(alert.DoModal(), IDOK);
    EXPECT_EQ(checkText, "Don't show this dialog again.");
    EXPECT_EQ(dontShow, 1);
    // Comparing the whole list also proves that the alert beeped just once.
    EXPECT_EQ(fvplatform::BeepsHeard(), std::vector<UINT>{MB_ICONASTERISK});
}

TEST_F(AlertTest, ErrorAlertsShowTheirCodeAndASolutionButton)
{
    zafErrorAlert coded(1, 1, 1234, zafString(zpString("The file could not be read.")), MB_OK | MB_ICONEXCLAMATION);
    EXPECT_STREQ(coded.GetMessageText().GetText(), "Error Code: 1234\n\nThe file could not be read.");
    EXPECT_EQ(Buttons(coded), (std::vector<std::string>{"&OK", "&Click for Solution"}));
    EXPECT_EQ(coded.GetHelpResult(), 9);

    zafErrorAlert noCode(1, 1, 0, zafString(zpString("Nothing")), MB_OK);
    // Code 0 leaves the solution button out even though the flag is 1, and with it the help
    // result.
    EXPECT_EQ(Buttons(noCode), std::vector<std::string>{"&OK"});
    EXPECT_EQ(noCode.GetHelpResult(), 0);
    // A help style keeps its help button; no second one.
    zafErrorAlert help(1, 0, 77, zafString(zpString("x")), MB_OK | MB_HELP);
    EXPECT_EQ(Buttons(help), (std::vector<std::string>{"&OK", "&Help"}));
    // The solution flag's odd rule: only the value 1 counts the button.
    zafErrorAlert two(2, 0, 77, zafString(zpString("x")), MB_OK);
    EXPECT_EQ(two.GetButtonCount(), 1);
}

// Out of the box the solution button opens the maker's solution page for the code.
TEST_F(AlertTest, TheSolutionPageIsThereWithoutAHostSettingIt)
{
    // Records requests instead of starting a browser. The launcher is shared by the process, so
    // the previous one is put back at the end.
    auto launcher = std::make_shared<fvplatform::RecordingLauncher>();
    auto previous = fvplatform::SetLauncher(launcher);
    EXPECT_STREQ(zafErrorAlert::GetSolutionAddress().GetText(), zafErrorAlert::kDefaultSolutionAddress);
    zafErrorAlert alert(1, 1, 25703, zafString(zpString("Read-only")), MB_OK);
    alert.OnHelp();
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].target, "https://payroll.velanor.com/support/solution?lid=2999&pf=w&err=25703");
    // The default passes the checks a host's address must pass.
    EXPECT_TRUE(zafErrorAlert::SetSolutionAddress(zafErrorAlert::kDefaultSolutionAddress));
    fvplatform::SetLauncher(previous);
}

TEST_F(AlertTest, TheSolutionPageOpensOnlyForAnHttpsAddress)
{
    auto launcher = std::make_shared<fvplatform::RecordingLauncher>();
    auto previous = fvplatform::SetLauncher(launcher);
    // Each refused format breaks one rule: a scheme other than https, a conversion other than %ld,
    // a second conversion, or a blank. The accepted one comes last, so it is the address in force
    // when the alert is asked for help below.
    struct Case {
        const char* format;
        bool accepted;
    } cases[] = {
        {"http://support.example.com/s?err=%ld", false},
        {"file:///etc/passwd?%ld", false},
        {"https://support.example.com/s?err=%s", false},
        {"https://support.example.com/s?err=%ld&x=%n", false},
        {"https://support.example.com/s?a=1 b=%ld", false},
        {"https://support.example.com/solution?lid=2999&pf=w&err=%ld", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zafErrorAlert::SetSolutionAddress(c.format), c.accepted) << c.format;
    zafErrorAlert alert(1, 1, 25703, zafString(zpString("Read-only")), MB_OK);
    alert.OnHelp();
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].verb, "open");
    EXPECT_EQ(launcher->requests[0].target, "https://support.example.com/solution?lid=2999&pf=w&err=25703");
    // The address travels as the target alone, with nothing passed as arguments.
    EXPECT_TRUE(launcher->requests[0].arguments.empty());
    // Code 0 opens nothing; no address configured opens nothing.
    zafErrorAlert none(1, 1, 0, zafString(zpString("x")), MB_OK);
    none.OnHelp();
    zafErrorAlert::SetSolutionAddress("");
    alert.OnHelp();
    EXPECT_EQ(launcher->requests.size(), 1u);
    // The address is static and would otherwise carry over into later tests.
    zafErrorAlert::SetSolutionAddress(zafErrorAlert::kDefaultSolutionAddress);
    fvplatform::SetLauncher(previous);
}

TEST_F(AlertTest, DetailRunsThroughAnInstalledFactory)
{
    zafErrorAlert alert(0, 0, 5, zafString(zpString("x")), MB_OK);
    // Static, so that the lambda can count without a capture.
    static int made = 0;
    zafSetAlertDialogFactory([](zafErrorAlert*, CWnd*) -> CDialog* {
        ++made;
        return nullptr;
    });
    // A factory that returns no dialog makes the call answer 0, yet the error and its text are
    // stored in the alert and can be read afterwards.
    EXPECT_EQ(alert.DoModalWithDetail(zpError(25017), zpString("detail")), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(alert.GetDetailError().GetCode(), 25017);
    EXPECT_STREQ(alert.GetDetailText().GetText(), "detail");
    // With the factory removed the same call runs a dialog that answers to button 1002, so a
    // script is needed from here on.
    zafSetAlertDialogFactory(nullptr);
    harness->ScriptModal([&](HWND dialog) { harness->ClickItem(dialog, 1002); });
    EXPECT_EQ(alert.DoModalWithDetail(zpError(1), zpString("d")), IDOK);
}

} // namespace
