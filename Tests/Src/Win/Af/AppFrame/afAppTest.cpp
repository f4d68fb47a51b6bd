/*
 * Exercises the application object from construction to exit, mostly through a fixture that
 * supplies a running application, its main frame and a message harness. The tests follow what the
 * application holds: documents, windows, command targets, recent files, palette and profile name,
 * with attention to who deletes what. Others follow what passes through it, such as commands
 * posted to the main window, broadcasts, interface queries and input relayed to the tip manager.
 * Key states, the launcher and the tip relay are shared beyond one test, so each test that changes
 * one restores it.
 */
#include "Src/Win/Af/AppFrame/afApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Shell.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using aftest::AppFixture;
using aftest::TestApp;
using aftest::TestDocument;

// Does without the fixture, because the fixture brings an application of its own and the pointer
// has to be seen before there is one.
TEST(Application, PointerLivesFromConstructionToExit)
{
    fvplatform::Harness harness;
    EXPECT_EQ(zafGetApplication(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(zafGetApplication(), &app);
        // Without a frame InitInstance fails, but ExitInstance must still clear the pointer. The
        // check after the block shows that the destructor leaves it cleared.
        app.giveFrame = false;
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
        EXPECT_EQ(zafGetApplication(), nullptr);
    }
    EXPECT_EQ(zafGetApplication(), nullptr);
}

TEST_F(AppFixture, InitInstanceMakesTheMainFrame)
{
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(app->GetMainWnd(), main);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_NE(zafApplication::GetWheelMessage(), 0u);
}

TEST_F(AppFixture, CloseAllDocumentsClosesAndDeletesLastFirst)
{
    app->CloseAllDocuments(); // empty: nothing
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"}) {
        // Initialize enters the document in the application's list. The test never deletes it,
        // since closing does that, and the log must outlive the documents that write to it.
        auto* document = new TestDocument(&log, name);
        document->Initialize("C:\\Data\\W2.tax");
    }
    ASSERT_EQ(app->GetDocumentList().GetCount(), 3);
    app->CloseAllDocuments();
    // Each document is closed and deleted before the next one is touched, working back from the
    // end of the list.
    EXPECT_EQ(log, (std::vector<std::string>{"close c", "delete c", "close b", "delete b", "close a", "delete a"}));
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0);
}

TEST_F(AppFixture, ClosingTheMainFrameClosesTheDocuments)
{
    std::vector<std::string> log;
    auto* document = new TestDocument(&log, "a");
    document->Initialize("C:\\Data\\W2.tax");
    app->commandWindow = nullptr; // goes with the frame
    // SendMessage returns only after the close has been handled, so the results can be checked at
    // once without pumping.
    main->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"close a", "delete a"}));
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0);
}

TEST_F(AppFixture, RemovingTheCurrentDocumentClearsIt)
{
    // These documents live on the stack, which works only because RemoveDocument takes a document
    // off the list without deleting it.
    TestDocument first, second;
    first.Initialize("a.tax");
    second.Initialize("b.tax");
    first.SetActive(true);
    EXPECT_EQ(app->GetCurrentDocument(), &first);
    // Removing a document that is not current must leave the current one alone.
    app->RemoveDocument(&second);
    EXPECT_EQ(app->GetCurrentDocument(), &first);
    app->RemoveDocument(&first);
    EXPECT_EQ(app->GetCurrentDocument(), nullptr);
}

TEST_F(AppFixture, F6AloneSwitchesPanes)
{
    struct Case {
        bool shift, control, pane;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        fvplatform::SetKeyDown(VK_SHIFT, c.shift);
        fvplatform::SetKeyDown(VK_CONTROL, c.control);
        EXPECT_EQ(app->IsPaneSwitchKey(VK_F6), c.pane) << c.shift << c.control;
    }
    // The simulated key state stays until it is changed, so both keys are let go. The F5 check
    // then fails on the key itself and not on a modifier.
    fvplatform::SetKeyDown(VK_SHIFT, false);
    fvplatform::SetKeyDown(VK_CONTROL, false);
    EXPECT_FALSE(app->IsPaneSwitchKey(VK_F5));
}

TEST_F(AppFixture, GetMainWindowAnswers)
{
    IAFApplication* iface = nullptr;
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IAFApplication, reinterpret_cast<void**>(&iface)), S_OK);
    EXPECT_EQ(iface->GetMainWindow(nullptr), E_POINTER);
    // Starts from a value that is not null, so that the checks prove the call wrote its result,
    // including the null written in the S_FALSE case.
    HWND hwnd = reinterpret_cast<HWND>(0x1);
    EXPECT_EQ(iface->GetMainWindow(&hwnd), S_OK);
    EXPECT_EQ(hwnd, main->m_hWnd);
    // The main window is taken away only for this check and put back before the fixture is torn
    // down.
    CWnd* saved = app->m_pMainWnd;
    app->m_pMainWnd = nullptr;
    hwnd = reinterpret_cast<HWND>(0x1);
    EXPECT_EQ(iface->GetMainWindow(&hwnd), S_FALSE);
    EXPECT_EQ(hwnd, nullptr);
    app->m_pMainWnd = saved;
    IUnknown* document = nullptr;
    EXPECT_EQ(iface->GetActiveDocument(&document), E_FAIL);
    iface->Release();
}

TEST_F(AppFixture, InterfacesReachTheCommandTargetList)
{
    IAFInterfaceList* list = nullptr;
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IAFInterfaceList, reinterpret_cast<void**>(&list)), S_OK);
    // Through any interface of the application the others are found.
    IAFReferenceString* strings = nullptr;
    ASSERT_EQ(list->QueryInterface(IID_IAFReferenceString, reinterpret_cast<void**>(&strings)), S_OK);
    strings->Release();
    list->Release();
    // Each successful query added a reference and each Release took one back, leaving the one the
    // application started with.
    EXPECT_EQ(app->m_dwRef, 1);
}

TEST_F(AppFixture, SecondProfileNameKeepsThePlatformsOriginal)
{
    // Copied as text, so the comparison does not depend on the old pointer staying valid when the
    // name is replaced.
    std::string original = app->m_pszProfileName;
    app->SetProfileName("first.ini");
    app->SetProfileName("second.ini");
    EXPECT_STREQ(app->m_pszProfileName, "second.ini");
    // The saved name is the one from before the first call; the second call must not overwrite it
    // with first.ini.
    EXPECT_EQ(std::string(app->GetSavedProfileName()), original);
    app->SetAppName("Payroll");
    app->SetAppName("Other");
    EXPECT_STREQ(AfxGetAppName(), "Other");
}

TEST_F(AppFixture, CommandsGoToTheMainWindow)
{
    harness->StartRecording();
    // The id goes in the low word of wParam and the code in the high word, so 123 and 4 arrive as
    // 4 * 65536 + 123 = 262267, with 99 as lParam.
    app->PostCommand(123, 4, 99);
    harness->Pump();
    std::vector<fvplatform::MessageRecord> records = harness->StopRecording();
    // Takes over the record's posted mark, so a matching message that was sent directly does not
    // count.
    bool found = false;
    for (const auto& r : records)
        if (r.hwnd == main->m_hWnd && r.message == WM_COMMAND && r.wParam == MAKELONG(123, 4) && r.lParam == 99)
            found = r.posted;
    EXPECT_TRUE(found);
}

TEST_F(AppFixture, BroadcastSkipsWindowsWithoutHandle)
{
    // Has no window handle yet; the broadcast must pass over it and still reach the frame added
    // after it.
    CWnd unborn;
    auto* other = aftest::MakeFrame("Other");
    app->AddWindow(&unborn);
    app->AddWindow(other);
    app->BroadcastToWindows(kafViewGoing, 0, 5, false);
    EXPECT_EQ(other->Count(kafViewGoing), 1);
    // RemoveWindow returns the window it took out, or null when the window was not in the list.
    EXPECT_EQ(app->RemoveWindow(&unborn), &unborn);
    EXPECT_EQ(app->RemoveWindow(&unborn), nullptr);
    app->RemoveWindow(other);
    other->DestroyWindow();
}

TEST_F(AppFixture, RecentFileNames)
{
    app->AddToRecentFileList("C:\\a.tax");
    app->AddToRecentFileList("C:\\b.tax");
    // The newest file comes first, so the first command id stands for b.tax and the next for
    // a.tax.
    EXPECT_STREQ(app->GetRecentFileName(kafFirstRecentFileCommand).GetText(), "C:\\b.tax");
    EXPECT_STREQ(app->GetRecentFileName(kafFirstRecentFileCommand + 1).GetText(), "C:\\a.tax");
    // Two files are listed, so offset 2 is the first one outside. MFC exceptions are thrown as
    // pointers, and the handler has to release them with Delete.
    try {
        app->GetRecentFileName(kafFirstRecentFileCommand + 2);
        ADD_FAILURE() << "no failure for an id outside the list";
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
        e->Delete();
    }
}

TEST_F(AppFixture, ActivateOrLaunch)
{
    // A window whose title holds string 9002's text is brought up, nothing started.
    auto launcher = std::make_shared<fvplatform::RecordingLauncher>();
    auto previous = fvplatform::SetLauncher(launcher);
    auto* other = aftest::MakeFrame("Open untitled.tax now");
    // Minimized so that bringing the window up can be seen from its no longer being iconic.
    other->ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(app->FindTopLevelWindow(9002), other);
    // A title that cannot be loaded would be found in every window's text: none.
    EXPECT_EQ(app->FindTopLevelWindow(64999), nullptr);
    zpError result = 0;
    EXPECT_TRUE(app->ActivateOrLaunch(result, 9002, "/bin/true").IsOK());
    EXPECT_FALSE(other->IsIconic());
    EXPECT_TRUE(launcher->requests.empty());
    // Has to go before the next call, which would otherwise find this window again and start
    // nothing.
    other->DestroyWindow();

    // None: the program starts by its absolute path with the split arguments.
    EXPECT_TRUE(app->ActivateOrLaunch(result, 9002, "/bin/true \"a b\" c").IsOK());
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].verb, "run");
    EXPECT_EQ(launcher->requests[0].target, "/bin/true");
    // The quotes keep a and b together as one argument and are themselves removed.
    EXPECT_EQ(launcher->requests[0].arguments, (std::vector<std::string>{"a b", "c"}));

    // A program that is no absolute path is not searched for: message and 10250.
    EXPECT_EQ(app->ActivateOrLaunch(result, 9002, "true now").GetCode(), 10250);
    ASSERT_EQ(harness->MessageBoxes().size(), 1u);
    EXPECT_EQ(harness->MessageBoxes()[0].text, "Unable to Execute file:true now");
    EXPECT_EQ(harness->MessageBoxes()[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    // Still the one request from before, so the refused command started nothing.
    EXPECT_EQ(launcher->requests.size(), 1u);
    fvplatform::SetLauncher(previous);
}

TEST(CommandLine, WindowsQuotingRules)
{
    // Two backslashes before a quote become one, and the quote then opens a quoted part; one
    // backslash before a quote makes the quote literal. A backslash elsewhere stays as it is.
    // Blanks alone give no argument, while an empty pair of quotes gives one empty argument.
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"a b", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\b", {"a\\b"}},
        {"  ", {}},
        {"\"\"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fvplatform::SplitCommandLine(c.line), c.args) << c.line;
}

} // namespace

namespace {

// A feature that joins routing through the application's list and disables command 700.
class DisablingTarget : public zafCommandTarget {
public:
    // The name given to the base class is the key by which Find looks the target up.
    DisablingTarget() : zafCommandTarget("zafFontsInstalledTarget") {}
    void OnUpdate700(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DisablingTarget, zafCommandTarget)
    ON_UPDATE_COMMAND_UI(700, OnUpdate700)
END_MESSAGE_MAP()

TEST_F(AppFixture, CommandEnabledThroughTheRouting)
{
    zpError result = 0;
    app->GetCommandTargets().Add(result, new DisablingTarget);
    EXPECT_NE(app->GetCommandTargets().Find("zafFontsInstalledTarget"), nullptr);
    EXPECT_FALSE(zafIsCommandEnabled(700));
    // No target disables 701, so it counts as enabled even though the test gives it no handler.
    EXPECT_TRUE(zafIsCommandEnabled(701));
    EXPECT_EQ(zafGetPlatform(), zafSysInfo::GetOSFamily());
}

TEST_F(AppFixture, InstallDirectoryFromTheProfileOrTheProgramFolder)
{
    // The process id in the name keeps test runs at the same time from sharing a file.
    std::string ini = std::filesystem::temp_directory_path() / ("afinst-" + std::to_string(::getpid()) + ".ini");
    zpString folder;
    // The file does not exist at this point, so the answer is the program's folder; once InstDir
    // is written, the same call returns that entry.
    EXPECT_STREQ(zafGetInstallDirectory(ini.c_str(), folder).GetText(), zafGetProgramDirectory().GetText());
    WritePrivateProfileStringA("UninstallInfo", "InstDir", "C:\\Payroll", ini.c_str());
    EXPECT_STREQ(zafGetInstallDirectory(ini.c_str(), folder).GetText(), "C:\\Payroll");
    EXPECT_STREQ(zafGetInstallDirectory(nullptr, folder).GetText(), zafGetProgramDirectory().GetText());
    std::filesystem::remove(ini);
}

TEST_F(AppFixture, RefreshTitleAndCommandWindowText)
{
    IAFApplication* iface = nullptr;
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IAFApplication, reinterpret_cast<void**>(&iface)), S_OK);
    main->SetTitle("Payroll - W2.tax");
    EXPECT_EQ(iface->RefreshTitle(), 0);
    EXPECT_EQ(fvplatform::WindowText(main->m_hWnd), "Payroll - W2.tax");
    iface->Release();
    EXPECT_EQ(app->GetCommandWindow(), commandWindow);
    app->SetCommandWindowText("12 fields");
    EXPECT_EQ(fvplatform::WindowText(commandWindow->m_hWnd), "12 fields");
}

} // namespace

namespace {

// Lives outside the test so that the relay lambda can reach it without a capture.
std::vector<UINT> gRelayed;

TEST_F(AppFixture, MessageFilterRelaysInputToTheTipManager)
{
    gRelayed.clear();
    auto previous = zafApplication::SetTipRelay([](zafPopupTip*, MSG* msg) { gRelayed.push_back(msg->message); });
    auto* dialog = aftest::MakeFrame("Dialog");
    // A child of the dialog, because messages for the dialog's children must be relayed as well.
    auto* control = aftest::MakeFrame("", dialog);
    auto* tips = reinterpret_cast<zafPopupTip*>(dialog); // only passed through
    app->SetMessageFilterTarget(dialog, tips);
    // WM_PAINT is no input and is therefore missing from the expected list, though it goes through
    // the same filter call.
    for (UINT message : {WM_MOUSEMOVE, WM_KEYDOWN, WM_NCMOUSEMOVE, WM_PAINT}) {
        MSG msg{};
        msg.hwnd = control->m_hWnd;
        msg.message = message;
        app->ProcessMessageFilter(MSGF_DIALOGBOX, &msg);
    }
    MSG elsewhere{};
    elsewhere.hwnd = main->m_hWnd; // not the dialog or one of its children
    elsewhere.message = WM_MOUSEMOVE;
    app->ProcessMessageFilter(MSGF_DIALOGBOX, &elsewhere);
    EXPECT_EQ(gRelayed, (std::vector<UINT>{WM_MOUSEMOVE, WM_KEYDOWN, WM_NCMOUSEMOVE}));
    // The target is cleared before the dialog is destroyed, so the application is not left holding
    // a pointer to it.
    app->SetMessageFilterTarget(nullptr, nullptr);
    zafApplication::SetTipRelay(previous);
    dialog->DestroyWindow();
}

} // namespace

namespace {

TEST_F(AppFixture, PaletteAndAuxiliaryObjectAreOwned)
{
    EXPECT_EQ(app->RealizePalette(nullptr, true), 0u); // no palette
    EXPECT_EQ(app->CreatePaletteFromBitmap(nullptr, 4321).GetCode(), 149); // no such bitmap
    // Building a palette from a bitmap comes with the bitmaps: no palette yet.
    EXPECT_EQ(app->CreatePalette(nullptr).GetCode(), 10250);
    app->SetPalette(new zafPalette);
    app->SetPalette(new zafPalette); // the first is deleted (ASan)
    EXPECT_NE(app->GetPalette(), nullptr);
    EXPECT_EQ(app->RealizePalette(nullptr, true), 0u); // a palette without colours changes nothing
    // Ownership passes to the application, as with the palettes: replacing the object deletes the
    // first one, and the test deletes neither.
    app->SetAuxiliaryObject(new zpString("a"));
    app->SetAuxiliaryObject(new zpString("b"));
    EXPECT_NE(app->GetAuxiliaryObject(), nullptr);
}

} // namespace
