// The form locator's wizard sheet: Alt mnemonics of the two choice buttons
// and the stored focus window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/nvFLWiz.h"
#include "Src/High/SS/Navig/nvMCopyPg.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// These ids pick the variants of one template: upper-case mnemonics, lower-case mnemonics, and a
// page with no choice buttons at all.
constexpr UINT kCopyPage = 4921;
constexpr UINT kLowerCasePage = 4922;
constexpr UINT kPlainPage = 4923;
constexpr int kList = 1005;

// Controls 1001 and 1003 exist only when buttons is true, while the list is on every page.
void RegisterPage(UINT id, const char* existing, const char* createNew, bool buttons)
{
    using namespace fvplatform;
    DialogSpec spec;
    spec.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    spec.cx = 180, spec.cy = 90;
    spec.caption = "Copies";
    spec.fontName = "MS Sans Serif";
    if (buttons) {
        // A plain BS_RADIOBUTTON does not check itself when clicked, unlike the automatic style,
        // so checking one choice and clearing the other is left to code.
        spec.items.push_back({"BUTTON", existing, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, 10, 10, 120, 12, 1001});
        spec.items.push_back({"BUTTON", createNew, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, 10, 30, 120, 12, 1003});
    }
    spec.items.push_back({"LISTBOX", "", WS_VISIBLE | WS_TABSTOP, 0, 10, 50, 120, 30, static_cast<WORD>(kList)});
    std::vector<BYTE> bytes = BuildDialogTemplate(spec);
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

// Records which handler ran, in order, so a test can tell a choice that was merely checked from
// one whose handler was called too.
class ChoicePage : public znvMultipleCopyPage {
public:
    ChoicePage(zafWizardSheet* wizard, UINT id, std::vector<std::string>& log)
        : znvMultipleCopyPage(wizard, id), log(log)
    {
    }
    void OnSelectExisting() override { log.push_back("existing"); }
    void OnCreateNew() override { log.push_back("new"); }
    // A reference to the fixture's log, which must outlive the page. That is how the entries can
    // still be read after the wizard has closed.
    std::vector<std::string>& log;
};

// Bit 29 of lParam is the flag Windows sets while Alt is held. The key is a virtual key code,
// which for a letter is its upper-case character.
MSG AltKey(HWND hwnd, char key) { return MSG{hwnd, WM_SYSKEYDOWN, static_cast<WPARAM>(key), LPARAM(1) << 29, 0, {0, 0}}; }

class FormLocatorWizardTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        aftest::AppFixture::SetUp();
        RegisterPage(kCopyPage, "&Existing copy", "&New copy", true);
        RegisterPage(kLowerCasePage, "&existing copy", "&new copy", true);
        RegisterPage(kPlainPage, "", "", false);
    }
    // Runs a wizard on one page of template id; inside gets the sheet and the page.
    void Run(UINT id, const std::function<void(znvFormLocatorWizard&, ChoicePage&)>& inside)
    {
        znvFormLocatorWizard wizard;
        auto* page = new ChoicePage(&wizard, id, log);
        wizard.AddPage(page, true);
        // The script is set before DoModal, which blocks until the sheet closes. Capturing by
        // reference works because wizard, page and inside all live until DoModal returns.
        harness->ScriptModal([&](HWND) {
            // Handles the messages still waiting, so inside meets a page that has settled.
            harness->Pump();
            inside(wizard, *page);
            // Without this the sheet would stay open and DoModal would not return.
            wizard.PressButton(PSBTN_CANCEL);
        });
        wizard.DoModal();
    }
    static int Checked(ChoicePage& page, int id) { return fvplatform::Harness::Check(::GetDlgItem(page.m_hWnd, id)); }
    std::vector<std::string> log;
};

TEST_F(FormLocatorWizardTest, AltWithAChoicesMnemonicSelectsItAndRunsItsHandler)
{
    Run(kCopyPage, [&](znvFormLocatorWizard& wizard, ChoicePage& page) {
        ::SendDlgItemMessageA(page.m_hWnd, 1003, BM_SETCHECK, 1, 0);
        // Button 1003 was checked just above, so Alt+E has to clear it as well as check 1001.
        // Alt+N then has to do the reverse.
        MSG existing = AltKey(page.m_hWnd, 'E');
        EXPECT_TRUE(wizard.PreTranslateMessage(&existing));
        EXPECT_EQ(Checked(page, 1001), 1);
        EXPECT_EQ(Checked(page, 1003), 0);
        MSG createNew = AltKey(page.m_hWnd, 'N');
        EXPECT_TRUE(wizard.PreTranslateMessage(&createNew));
        EXPECT_EQ(Checked(page, 1001), 0);
        EXPECT_EQ(Checked(page, 1003), 1);
        // Without Alt the key is not a mnemonic.
        MSG plain = existing;
        // Clears bit 29 and leaves the message and the key as they were, so only the Alt flag
        // differs from the key that worked before.
        plain.lParam = 0;
        wizard.PreTranslateMessage(&plain);
        EXPECT_EQ(Checked(page, 1001), 0);
    });
    // Exactly two entries: the key without Alt ran no handler.
    EXPECT_EQ(log, (std::vector<std::string>{"existing", "new"}));
}

TEST_F(FormLocatorWizardTest, ADisabledChoiceLetsTheKeyGoOnToTheSheet)
{
    Run(kCopyPage, [&](znvFormLocatorWizard& wizard, ChoicePage& page) {
        ::EnableWindow(::GetDlgItem(page.m_hWnd, 1001), FALSE);
        MSG existing = AltKey(page.m_hWnd, 'E');
        // The return value is not checked, since it belongs to the sheet here. What counts is that
        // the disabled button stays unchecked and its handler does not run.
        wizard.PreTranslateMessage(&existing); // the sheet's own handling
        EXPECT_EQ(Checked(page, 1001), 0);
        ::EnableWindow(::GetDlgItem(page.m_hWnd, 1003), FALSE);
        MSG createNew = AltKey(page.m_hWnd, 'N');
        wizard.PreTranslateMessage(&createNew);
        EXPECT_EQ(Checked(page, 1003), 0);
    });
    EXPECT_TRUE(log.empty());
}

TEST_F(FormLocatorWizardTest, LowerCaseMnemonicsAndPagesWithoutTheChoicesNeverMatch)
{
    // On the first page the mnemonic 'e' is compared with key code 'E' without folding case, so
    // they differ. On the second there is no button to find.
    for (UINT id : {kLowerCasePage, kPlainPage}) {
        Run(id, [&](znvFormLocatorWizard& wizard, ChoicePage& page) {
            for (char key : {'E', 'N'}) { // a letter's key code is its upper-case character
                MSG msg = AltKey(page.m_hWnd, key);
                wizard.PreTranslateMessage(&msg);
                // The plain page has no 1001 or 1003 to ask, so for it the empty log at the end is
                // the check.
                if (id == kLowerCasePage) {
                    EXPECT_EQ(Checked(page, 1001), 0) << key;
                    EXPECT_EQ(Checked(page, 1003), 0) << key;
                }
            }
        });
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(FormLocatorWizardTest, MnemonicsAreTheCharacterAfterTheFirstAmpersand)
{
    struct Case {
        const char* text;
        uint16_t mnemonic;
    };
    // 65535 stands for no mnemonic, also when the ampersand is the last character. The case of the
    // letter is kept. Character 0xC9 is negative as a signed char, -55, and widens to 0xFFC9. In
    // "a&b&c" the first ampersand wins, giving 'b'.
    const Case cases[] = {
        {"&Existing", 'E'}, {"Create &new", 'n'}, {"W-2&", 65535}, {"&", 65535},
        {"", 65535},        {"No mnemonic", 65535}, {"&\xC9tat", 0xFFC9}, {"a&b&c", 'b'},
    };
    CStatic control;
    // The control is never shown; it only carries the text. Without its window the cases below
    // would mean nothing, hence the assertion.
    ASSERT_TRUE(control.Create("", WS_CHILD, CRect(0, 0, 50, 10), main));
    for (const Case& c : cases) {
        control.SetWindowText(c.text);
        EXPECT_EQ(znvFormLocatorWizard::GetMnemonic(&control), c.mnemonic) << c.text;
    }
    // A null control is allowed and counts as having no mnemonic.
    EXPECT_EQ(znvFormLocatorWizard::GetMnemonic(nullptr), 65535);
}

TEST_F(FormLocatorWizardTest, TheFocusGoesToTheStoredWindowWhileItExists)
{
    Run(kCopyPage, [&](znvFormLocatorWizard& wizard, ChoicePage& page) {
        HWND list = ::GetDlgItem(page.m_hWnd, kList);
        HWND choice = ::GetDlgItem(page.m_hWnd, 1001);
        ::SetFocus(choice);
        wizard.FocusFirstControl(); // no stored window: nothing happens
        EXPECT_EQ(::GetFocus(), choice);
        // From here on FocusFirstControl has a target, and the focus moves from the button to the
        // list.
        wizard.SetFocusWindow(list);
        wizard.FocusFirstControl();
        EXPECT_EQ(::GetFocus(), list);
        ::SetFocus(choice);
        ::DestroyWindow(list);
        // The wizard still holds the handle of the destroyed list. The focus was put on the button
        // before the list went, so finding it there shows that the stale handle was passed over.
        wizard.FocusFirstControl();
        EXPECT_EQ(::GetFocus(), choice);
    });
}

} // namespace
