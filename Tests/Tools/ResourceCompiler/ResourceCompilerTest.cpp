/*
 * Compiles small resource scripts, held in strings or written to a temporary folder, and checks
 * the compiled records, the error texts and what the platform's loaders make of them. One large
 * script serves both the full round trip, where the result is registered and then loaded as
 * strings, menu, accelerators and a running dialog, and the test that cuts its templates short.
 * Registered resources outlive a single call, so the fixture clears them after each of its tests.
 * Tests that need files make their own folder and remove it at the end.
 */
#include "Tools/ResourceCompiler/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Tests/Support/TempFolder.h"

namespace {

// The designer block is not valid script, so the compile succeeds only if the #ifdef really skips
// it. IDC_NAME comes to 100 + 1 = 101, the id by which the dialog test finds the edit field.
// ID_APP_EXIT has no #define here, yet must come out as 0xE141. Quotes doubled inside a string
// stand for one quote.
const char kSource[] = R"rc(
#include "afxres.h"
#define IDD_ABOUT 100
#define IDC_NAME  (IDD_ABOUT + 1)
#define IDR_MAIN  200
#define ID_FILE_GO 32771
#ifdef APSTUDIO_INVOKED
this part is for the designer and is skipped
#endif

STRINGTABLE DISCARDABLE
BEGIN
    IDR_MAIN        "Main window\nwith two lines"
    ID_FILE_GO,     "Say ""go"""
END

IDD_ABOUT DIALOGEX 0, 0, 186, 95
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "About"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "Name:", IDC_STATIC, 7, 7, 40, 8
    EDITTEXT        IDC_NAME, 50, 7, 120, 14, ES_AUTOHSCROLL | NOT WS_BORDER
    CONTROL         "Remember", 103, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 30, 80, 10
    DEFPUSHBUTTON   "OK", IDOK, 129, 74, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 73, 74, 50, 14
END

IDR_MAIN MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Go\tCtrl+G",     ID_FILE_GO
        MENUITEM SEPARATOR
        MENUITEM "E&xit",           ID_APP_EXIT, GRAYED
    END
END

IDR_MAIN ACCELERATORS
BEGIN
    "G",     ID_FILE_GO,  VIRTKEY, CONTROL
    VK_F5,   ID_FILE_GO,  VIRTKEY
    "^X",    ID_APP_EXIT
END
)rc";

class ResourceCompiler : public ::testing::Test {
protected:
    // The tests register under the null module and reuse plain ids such as 1, 100 and 200; without
    // this a later test could load what an earlier one left behind.
    void TearDown() override { fvplatform::ClearResources(nullptr); }
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
    // failed compile the caller still gets whatever the result then holds, so callers check it
    // before use.
    fvrc::CompiledResources Compile(const std::string& source)
    {
        fvrc::Compiler compiler;
        fvrc::CompiledResources out;
        std::string error;
        EXPECT_TRUE(compiler.Compile(source, "test.rc", "", out, error)) << error;
        return out;
    }
};

TEST_F(ResourceCompiler, CompiledResourcesLoadThroughThePlatform)
{
    fvrc::CompiledResources out = Compile(kSource);
    // The dialog, the menu and the accelerator table. Strings are kept apart from the resource
    // list and do not count here.
    ASSERT_EQ(out.resources.size(), 3u);
    fvrc::Register(out);

    char text[64];
    // LoadStringA returns the length without the terminator: 11 for "Main window", 1 for the line
    // break, 14 for "with two lines".
    EXPECT_EQ(LoadStringA(nullptr, 200, text, sizeof text), 26);
    EXPECT_STREQ(text, "Main window\nwith two lines");
    LoadStringA(nullptr, 32771, text, sizeof text);
    EXPECT_STREQ(text, "Say \"go\"");

    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(200));
    ASSERT_NE(menu, nullptr);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 32771u);
    // The separator has no command id to search by, so it is looked up by position; the exit item
    // is looked up by its command.
    EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_NE(GetMenuState(file, 0xE141, MF_BYCOMMAND) & MF_GRAYED, 0u);
    DestroyMenu(menu);

    fvplatform::Harness harness;
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(200));
    ASSERT_NE(accel, nullptr);
    // The key message carries no Ctrl state. The translation takes it from the keyboard state, so
    // the key must be down before the call.
    fvplatform::SetKeyDown(VK_CONTROL, true);
    MSG msg{owner, WM_KEYDOWN, 'G', 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorA(owner, accel, &msg), 1);
    fvplatform::SetKeyDown(VK_CONTROL, false);
    // "^X" without VIRTKEY is a character entry: 'X' is 88, less 64 gives 24. It matches WM_CHAR,
    // not WM_KEYDOWN, and needs no Ctrl key held.
    MSG ctrlX{owner, WM_CHAR, 24, 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorA(owner, accel, &ctrlX), 1);
    DestroyAcceleratorTable(accel);

    // The dialog comes up with its controls and answers through the dialog manager.
    HWND seen = nullptr;
    // Must be set up before DialogBoxParamA, which does not return until the dialog ends. The
    // script runs while the dialog is open and has to close it, here by the click on OK.
    harness.ScriptModal([&](HWND dialog) {
        seen = dialog;
        EXPECT_EQ(fvplatform::WindowText(dialog), "About");
        HWND edit = GetDlgItem(dialog, 101);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(fvplatform::WindowClassName(edit), "EDIT");
        EXPECT_EQ(GetWindowLongPtrA(edit, GWL_STYLE) & WS_BORDER, 0); // NOT took it away
        HWND check = GetDlgItem(dialog, 103);
        harness.ClickItem(dialog, 103);
        EXPECT_EQ(fvplatform::Harness::Check(check), BST_CHECKED);
        harness.ClickItem(dialog, IDOK);
    });
    // A static member of a local struct gives the plain function pointer a dialog procedure needs.
    // The results 42 and 43 tell OK from Cancel, and both from the 0 or -1 of a failed call.
    struct Proc {
        static INT_PTR Run(HWND dialog, UINT message, WPARAM wParam, LPARAM)
        {
            if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(dialog, LOWORD(wParam) == IDOK ? 42 : 43);
                return TRUE;
            }
            return message == WM_INITDIALOG;
        }
    };
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), owner, &Proc::Run, 0), 42);
    EXPECT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(ResourceCompiler, ErrorsNameTheLine)
{
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "test.rc:3: unterminated string"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", "without END"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  FANCYBUTTON \"x\", 1, 0, 0, 1, 1\nEND\n", "test.rc:3: unknown control"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\", UNDEFINED_ID\nEND\n", "test.rc:3: undefined symbol 'UNDEFINED_ID'"},
        {"1 VERSIONINFO\n", "test.rc:1: unsupported resource type 'VERSIONINFO'"},
        {"#ifdef X\n", "#if without #endif"},
        {"#include \"nowhere.h\"\n", "test.rc:1: cannot include 'nowhere.h'"},
        {"STRINGTABLE\nBEGIN\n 70000 \"big\"\nEND\n", "test.rc:3: string id out of range"},
        {"1 ACCELERATORS\nBEGIN\n \"ab\", 5\nEND\n", "test.rc:3: bad accelerator key"},
        {"1 MENU\nBEGIN\nEND\n", "empty menu"},
        {"1 BITMAP \"missing.bmp\"\n", "test.rc:1: cannot read 'missing.bmp'"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE 0x12G\nBEGIN\nEND\n", "test.rc:2: bad number '0x12G'"},
    };
    // A new compiler for each case keeps symbols or open conditions of one script out of the next.
    for (const Case& c : cases) {
        fvrc::Compiler compiler;
        fvrc::CompiledResources out;
        std::string error;
        EXPECT_FALSE(compiler.Compile(c.source, "test.rc", "", out, error)) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}

TEST_F(ResourceCompiler, IncludedHeadersDefineSymbolsAndBitmapsLoseTheirFileHeader)
{
    std::string templText = fvtest::TempPattern("fvrc");
    // mkdtemp writes the final name into this buffer, so it must be writable, and the folder name
    // is copied only after the call.
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string dir = templ;
    // The last line is C++ and no resource statement; an included header must give its defines
    // without failing on such lines.
    std::ofstream(dir + "/resource.h") << "#define IDB_LOGO 300\n#define IDS_HELLO 301\nint ignored;\n";
    // A tiny bitmap file: file header (14 bytes) then an info header.
    std::string bmp = "BM";
    bmp += std::string(12, '\0');
    // 0x28 is 40, the size of the info header: 4 bytes of size and 36 of filler. The lengths are
    // given because the texts hold zero bytes. With the 14 bytes before it the file has 54, of
    // which 40 must remain.
    bmp += std::string("\x28\0\0\0", 4) + std::string(36, '\x01');
    std::ofstream(dir + "/logo.bmp", std::ios::binary) << bmp;
    std::ofstream(dir + "/app.rc") << "#include \"resource.h\"\nIDB_LOGO BITMAP \"logo.bmp\"\n"
                                      "STRINGTABLE\nBEGIN\n IDS_HELLO \"hi\"\nEND\n";
    fvrc::Compiler compiler;
    fvrc::CompiledResources out;
    std::string error;
    // The script names its header and bitmap without a path, so they must be found in the script's
    // own folder.
    ASSERT_TRUE(compiler.CompileFile(dir + "/app.rc", out, error)) << error;
    ASSERT_EQ(out.resources.size(), 1u);
    // 2 is RT_BITMAP. The string "hi" is found in the separate string map below, which is why
    // there is one resource.
    EXPECT_EQ(out.resources[0].typeOrdinal, 2);
    EXPECT_EQ(out.resources[0].id, 300);
    EXPECT_EQ(out.resources[0].data.size(), bmp.size() - 14);
    EXPECT_EQ(out.strings.at(301), "hi");

    std::string cpp = fvrc::GenerateCpp(out, "RegisterAppResources", "app.rc");
    EXPECT_NE(cpp.find("void RegisterAppResources()"), std::string::npos);
    EXPECT_NE(cpp.find("MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(300)"), std::string::npos);
    // The generated call passes the string's length, 2, along with its text, and ids appear as
    // numbers, not as their symbols.
    EXPECT_NE(cpp.find("RegisterStringResource(nullptr, 301, std::string(\"hi\", 2))"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(ResourceCompiler, DamagedTemplatesAreRefused)
{
    fvrc::CompiledResources out = Compile(kSource);
    // These point into the data held by out, so out must stay alive and unchanged while they are
    // used. Type 5 is RT_DIALOG and 4 is RT_MENU.
    const std::vector<BYTE>* dialog = nullptr;
    const std::vector<BYTE>* menu = nullptr;
    for (const auto& r : out.resources) {
        if (r.typeOrdinal == 5)
            dialog = &r.data;
        if (r.typeOrdinal == 4)
            menu = &r.data;
    }
    ASSERT_TRUE(dialog && menu);
    EXPECT_TRUE(fvplatform::ValidDialogTemplate(dialog->data(), dialog->size()));
    EXPECT_TRUE(fvplatform::ValidMenuTemplate(menu->data(), menu->size()));
    // Cut short anywhere, a template is refused instead of read past its end.
    for (size_t n : {size_t(0), size_t(5), dialog->size() / 2, dialog->size() - 1})
        EXPECT_FALSE(fvplatform::ValidDialogTemplate(dialog->data(), n)) << n;
    // The cuts cover nothing at all, a piece of the header, the middle and a single missing byte
    // at the end.
    for (size_t n : {size_t(0), size_t(3), menu->size() / 2, menu->size() - 1})
        EXPECT_FALSE(fvplatform::ValidMenuTemplate(menu->data(), n)) << n;
    // Registered cut short, the loaders answer null and -1.
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(1), dialog->data(), dialog->size() - 3);
    fvplatform::RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(1), menu->data(), menu->size() - 3);
    // One entry of four 16-bit words: flags 1 (a virtual key), key 'A', command 5 and padding. A
    // table's last entry carries 0x80 in its flags; without it a reader would go on past these 8
    // bytes.
    std::vector<BYTE> accel = {0x01, 0, 'A', 0, 5, 0, 0, 0}; // no last-entry flag
    fvplatform::RegisterResource(nullptr, RT_ACCELERATOR, MAKEINTRESOURCEA(1), accel.data(), accel.size());
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(1), nullptr, nullptr, 0), -1);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1), nullptr, nullptr, 0), nullptr);
}

} // namespace

namespace {

TEST(ResourceCompilerCursor, CursorFilesGoUnderTheGroupType)
{
    std::string templText = fvtest::TempPattern("fvrc");
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string dir = templ;
    // A cursor file starts 0, 2 (cursor), count; an icon file 0, 1.
    const std::string cursor("\0\0\2\0\1\0rest", 10);
    // Differs from the cursor only in the third byte, so the refusal below must come from the type
    // in the header, not from the file's name or length. The length 10 is given because the text
    // starts with a zero.
    const std::string icon("\0\0\1\0\1\0rest", 10);
    std::ofstream(dir + "/hand.cur", std::ios::binary) << cursor;
    std::ofstream(dir + "/app.ico", std::ios::binary) << icon;
    fvrc::Compiler compiler;
    fvrc::CompiledResources out;
    std::string error;
    // The script is in memory and has no folder of its own, so dir tells the compiler where to
    // find the file.
    ASSERT_TRUE(compiler.Compile("8000 CURSOR \"hand.cur\"\n", "test.rc", dir, out, error)) << error;
    ASSERT_EQ(out.resources.size(), 1u);
    // 12 is RT_GROUP_CURSOR, not the 1 of RT_CURSOR. The file is kept whole with its header,
    // unlike a bitmap.
    EXPECT_EQ(out.resources[0].typeOrdinal, 12);
    EXPECT_EQ(out.resources[0].id, 8000);
    EXPECT_EQ(out.resources[0].data.size(), cursor.size());
    // An icon file is no cursor.
    fvrc::CompiledResources refused;
    // The same compiler runs again here, with a separate result, so the second script may not
    // depend on a new object.
    EXPECT_FALSE(compiler.Compile("8000 CURSOR \"app.ico\"\n", "test.rc", dir, refused, error));
    EXPECT_NE(error.find("is not a cursor file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
