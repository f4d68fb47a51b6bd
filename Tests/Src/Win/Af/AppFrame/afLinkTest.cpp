// Hyperlinks: URL and text, the link colours by state (pixels), the hover
// font and capture, and following a link through the opener or the web-page
// handler's command with the address as one argument.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afLink.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Support/TempFolder.h"

namespace {

constexpr UINT kLinkId = 1301;

// Fails to open anything, starts every program.
class NoOpenerLauncher : public fvplatform::RecordingLauncher {
public:
    // Both kinds of request are logged before they are answered. The two verbs report success
    // differently: "run" succeeds with 0, while "open" succeeds above 32, so SE_ERR_NOASSOC sends
    // zafLaunchURL on to the registered web-page handler.
    int Launch(const fvplatform::LaunchRequest& request) override
    {
        requests.push_back(request);
        return request.verb == "run" ? 0 : SE_ERR_NOASSOC;
    }
};

class HyperLinkTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because MakeLink needs its main window as parent.
        aftest::AppFixture::SetUp();
        // mkdtemp writes the final name into its argument, so the pattern has to live in a
        // writable string and registryFolder is filled only afterwards.
        std::string folderText = fvtest::TempPattern("fvlinkreg");
        char* folder = folderText.data();
        ASSERT_NE(::mkdtemp(folder), nullptr);
        registryFolder = folder;
        // Each test gets an empty registry folder of its own, so the classes written by
        // SetClassValue cannot reach another test. The previous folder and launcher are kept for
        // TearDown.
        previousRegistry = fvplatform::SetRegistryFolder(registryFolder);
        launcher = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(launcher);
        font.CreatePointFont(100, "MS Sans Serif");
        // Drops beeps left by earlier tests, since one test compares the whole list.
        fvplatform::ClearBeeps();
    }
    void TearDown() override
    {
        // The previous launcher and registry folder are put back before the temporary folder is
        // deleted, so the registry never points at a removed directory.
        fvplatform::SetLauncher(previousLauncher);
        fvplatform::SetRegistryFolder(previousRegistry);
        std::system(("rm -rf '" + registryFolder + "'").c_str());
        aftest::AppFixture::TearDown();
    }
    // A static of the main frame made into a link.
    HWND MakeLink(zafHyperLink& link, const char* text, const char* url)
    {
        // Attach finds the static by its id under the main frame, so only one label with kLinkId
        // should exist at a time. The font is sent before Attach because the link sizes itself to
        // its text.
        HWND label = ::CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 10, 10, 200, 30, main->m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLinkId)), nullptr, nullptr);
        ::SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), FALSE);
        // A null url makes the link take the label's text as its address.
        EXPECT_TRUE(link.Attach(kLinkId, main, url));
        return label;
    }
    // How many pixels of the link's painting have exactly colour.
    int PixelsOf(HWND label, COLORREF colour)
    {
        // The link paints into a memory bitmap of 220 by 40, larger than the 200 by 30 static. The
        // white fill gives the pixels a known start, and only exact matches count, so blended edge
        // pixels of the letters are left out.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP target = CreateBitmap(220, 40, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        RECT all{0, 0, 220, 40};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        ::SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 220; ++x)
                count += (GetPixel(dc, x, y) & 0xFFFFFF) == colour;
        // The bitmap must leave the device context before it is deleted, as GDI does not delete a
        // selected object properly.
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteObject(white);
        DeleteDC(dc);
        return count;
    }
    static bool Underlined(HWND label)
    {
        LOGFONTA f{};
        HFONT used = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
        return used && ::GetObjectA(used, sizeof f, &f) > 0 && f.lfUnderline;
    }
    void SetClassValue(const char* key, const char* value)
    {
        HKEY opened = nullptr;
        // One call creates the missing keys along the whole path, such as
        // htmlfile\shell\open\command. A failed assertion leaves only this helper, not the calling
        // test.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        // The null name writes the key's default value, where file classes and commands are looked
        // up. The size includes the terminating zero, as REG_SZ expects.
        RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(opened);
    }
    std::string registryFolder, previousRegistry;
    std::shared_ptr<fvplatform::RecordingLauncher> launcher;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
    CFont font;
};

TEST_F(HyperLinkTest, AnEmptyTextShowsTheUrlAndAnEmptyUrlTakesTheText)
{
    zafHyperLink shown, taken;
    HWND label = MakeLink(shown, "", "https://example.com/w2");
    EXPECT_EQ(fvplatform::Harness::Text(label), "https://example.com/w2");
    // The first label is detached from its link object and destroyed before the second is made,
    // because both use the same id.
    shown.UnsubclassWindow();
    ::DestroyWindow(label);
    label = MakeLink(taken, "https://example.com/help", nullptr);
    EXPECT_EQ(std::string(taken.GetURL().GetText()), "https://example.com/help");
    // Sized to its text, so narrower than the 200 pixels it was made with.
    CRect r;
    ::GetWindowRect(label, &r);
    EXPECT_LT(r.Width(), 200);
    EXPECT_GT(r.Width(), 0);
}

TEST_F(HyperLinkTest, DefaultStyleDrawsBlueRedUnderThePointerAndPurpleOnceFollowed)
{
    zafHyperLink link;
    HWND label = MakeLink(link, "Order forms", "https://example.com/order");
    EXPECT_GT(PixelsOf(label, RGB(0, 0, 255)), 0);
    EXPECT_EQ(PixelsOf(label, RGB(255, 0, 0)), 0);
    EXPECT_TRUE(Underlined(label));

    ::SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    // The point (2, 2) lies inside the link. Hovering takes the capture, so the link still
    // receives the move that leaves its area.
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(::GetCapture(), label);
    EXPECT_GT(PixelsOf(label, RGB(255, 0, 0)), 0);
    EXPECT_EQ(PixelsOf(label, RGB(0, 0, 255)), 0);
    EXPECT_TRUE(Underlined(label));

    ::SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-5)));
    // The coordinates of -5 are packed as words and read back as signed values, which puts the
    // pointer above and to the left of the link and ends the hover.
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_GT(PixelsOf(label, RGB(0, 0, 255)), 0);

    ::SendMessageA(label, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    ::SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ::SendMessageA(label, WM_KILLFOCUS, 0, 0);
    // Press and release together make one request. The colours are counted after the focus is
    // lost, so purple is what the link shows at rest.
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].target, "https://example.com/order");
    EXPECT_TRUE(link.GetVisited());
    EXPECT_GT(PixelsOf(label, RGB(128, 0, 128)), 0);
    EXPECT_EQ(PixelsOf(label, RGB(0, 0, 255)), 0);
}

TEST_F(HyperLinkTest, SpaceFollowsTheLink)
{
    zafHyperLink link;
    HWND label = MakeLink(link, "Help", "mailto:payroll@example.com");
    ::SendMessageA(label, WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].target, "mailto:payroll@example.com");
}

TEST_F(HyperLinkTest, OnlyWebAndMailAddressesAreHandedToTheOpener)
{
    // Each refused address, the empty one included, gets the error code, and the launcher sees no
    // request at all.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "C:\\Windows\\calc.exe", "javascript:x", ""})
        EXPECT_EQ(zafLaunchURL(refused, SW_SHOW), SE_ERR_ACCESSDENIED) << refused;
    EXPECT_TRUE(launcher->requests.empty());
    // The scheme is matched without regard to case, and the address goes on unchanged, capitals
    // and space included. Results above 32 mean success, as with ShellExecute.
    EXPECT_GT(zafLaunchURL("HTTPS://example.com/a b", SW_SHOW), 32);
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].target, "HTTPS://example.com/a b");
}

TEST_F(HyperLinkTest, TheWebPageHandlersCommandGetsTheUrlAsItsOwnArgument)
{
    auto noOpener = std::make_shared<NoOpenerLauncher>();
    // Replaces the launcher from SetUp. TearDown still restores the earlier one, because
    // previousLauncher is not touched.
    fvplatform::SetLauncher(noOpener);
    // The handler is found in two steps: the default value of .htm names the class htmlfile, and
    // that class holds the open command.
    SetClassValue(".htm", "htmlfile");
    SetClassValue("htmlfile\\shell\\open\\command", "\"/usr/bin/env\" -nohome \"%1\"");
    // The quotes, spaces and ampersand would break the address into pieces if it were put into the
    // command line before the line is split. The command must be split first and the placeholder
    // replaced afterwards, which leaves exactly two arguments.
    const char* url = "https://example.com/?q=\" & rm -rf ~ \"";
    EXPECT_GT(zafLaunchURL(url, SW_SHOW), 32);
    // The first request is the failed "open", the second the "run" of the handler's program.
    ASSERT_EQ(noOpener->requests.size(), 2u);
    EXPECT_EQ(noOpener->requests[0].verb, "open");
    const fvplatform::LaunchRequest& run = noOpener->requests[1];
    EXPECT_EQ(run.verb, "run");
    EXPECT_EQ(run.target, "/usr/bin/env");
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"-nohome", url}));

    // Without a placeholder the address follows the whole command.
    SetClassValue("htmlfile\\shell\\open\\command", "/usr/bin/env -new-window");
    noOpener->requests.clear();
    EXPECT_GT(zafLaunchURL("https://example.com/", SW_SHOW), 32);
    ASSERT_EQ(noOpener->requests.size(), 2u);
    EXPECT_EQ(noOpener->requests[1].arguments, (std::vector<std::string>{"-new-window", "https://example.com/"}));
}

TEST_F(HyperLinkTest, WithoutAHandlerTheOpenersFailureIsReportedAndTheLinkStaysUnvisited)
{
    // No web-page class is written in this test's empty registry, so there is no handler to fall
    // back on and the opener's error reaches the user.
    launcher->result = SE_ERR_NOASSOC;
    zafHyperLink link;
    HWND label = MakeLink(link, "E-file", "https://example.com/efile");
    ::SendMessageA(label, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(link.GetVisited());
    EXPECT_EQ(fvplatform::TakeBeeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    ASSERT_EQ(harness->MessageBoxes().size(), 1u);
    EXPECT_EQ(harness->MessageBoxes()[0].text,
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    // The type also carries button bits, so the mask leaves only the icon for the comparison.
    EXPECT_EQ(harness->MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(HyperLinkTest, ErrorTextsByCode)
{
    // A code without a text of its own is shown as a signed number, so -1 appears as -1 and not as
    // a large unsigned value.
    EXPECT_STREQ(zafLinkErrorText(42).GetText(), "Can't open link:\n\nUnknown Error (42) occurred.");
    EXPECT_STREQ(zafLinkErrorText(2).GetText(), "Can't open link:\n\nThe specified file was not found.");
    EXPECT_STREQ(zafLinkErrorText(-1).GetText(), "Can't open link:\n\nUnknown Error (-1) occurred.");
}

TEST_F(HyperLinkTest, StyleChangesAndColours)
{
    zafHyperLink link;
    EXPECT_EQ(link.GetLinkStyle(), 426u);
    // Applied, this change would give 0x1EB (491) from 426, which is 0x1AA. The unchanged 426
    // shows that a refused change leaves no part of itself behind.
    EXPECT_FALSE(link.ModifyLinkStyle(0x040, 0x041, false));
    EXPECT_EQ(link.GetLinkStyle(), 426u);
    EXPECT_TRUE(link.ModifyLinkStyle(0x020, 0x040, false));
    // Taking 32 away from 426 and adding 64 gives 458.
    EXPECT_EQ(link.GetLinkStyle(), (426u & ~0x020u) | 0x040u);

    COLORREF saved[4];
    // The colours are static and shared by all links, so they are saved here and put back at the
    // end; otherwise later tests would count pixels of the wrong colours.
    zafHyperLink::GetLinkColours(saved);
    // The value 0xFFFFFFFF leaves a colour as it is, so only the first and third entries change.
    zafHyperLink::SetLinkColours(RGB(1, 2, 3), 0xFFFFFFFF, RGB(4, 5, 6), 0xFFFFFFFF);
    COLORREF now[4];
    zafHyperLink::GetLinkColours(now);
    EXPECT_EQ(now[0], RGB(1, 2, 3));
    EXPECT_EQ(now[1], saved[1]);
    EXPECT_EQ(now[2], RGB(4, 5, 6));
    EXPECT_EQ(now[3], saved[3]);
    zafHyperLink::SetLinkColours(saved);
}

} // namespace

// Needs no fixture, because the runtime class can be asked of a link that has no window.
TEST(HyperLinkClass, NamesItsOwnRuntimeClass)
{
    zafHyperLink link;
    const CRuntimeClass* own = link.GetRuntimeClass();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->m_lpszClassName, "zafHyperLink");
    // Runtime classes are compared by address, so a link that only inherited the one of CStatic
    // would fail here.
    EXPECT_EQ(own, RUNTIME_CLASS(zafHyperLink));
    EXPECT_TRUE(link.IsKindOf(RUNTIME_CLASS(CStatic)));
}
