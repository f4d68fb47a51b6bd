/*
 * Checks library loading, file attributes, drives and version data, then shell folder lists,
 * screen capabilities and parts of the class library. The tests share no fixture. Those that
 * change the current drive, the version data, the screen capabilities or the cursor save the old
 * value first and restore it at the end, because later tests in the same process see the same
 * state. The class library tests also pin down ownership: who deletes a thrown exception and who
 * deletes a document's items.
 */
#include "Platform/Win32/Win32Kernel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxOle.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Shell.h"

namespace {

TEST(Kernel, LibrariesOpenOnlyByAbsolutePath)
{
    // Cleared first so that the code checked below must come from the failed load and not from an
    // earlier call.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr); // a bare name is never searched for
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryA("/no/such/library.so"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
}

TEST(Kernel, FileAttributes)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("fvattr-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.txt") << "x";
    EXPECT_EQ(GetFileAttributesA((folder / "a.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
    // Masked because a folder may carry other attribute bits too, while the plain file above must
    // answer exactly FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((folder / "b.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    // An empty name is an error; it does not stand for the current folder.
    EXPECT_EQ(GetFileAttributesA(""), INVALID_FILE_ATTRIBUTES);
    fs::remove_all(folder);
}

TEST(Kernel, Drives)
{
    int drive = _getdrive();
    // Drives count from 1 for A to 26 for Z, so 0 and 27 are the nearest values outside the range,
    // and 5 below is E.
    EXPECT_EQ(_chdrive(0), -1);
    EXPECT_EQ(_chdrive(27), -1);
    EXPECT_EQ(_chdrive(5), 0);
    EXPECT_EQ(_getdrive(), 5);
    char small[2];
    // A buffer that is too small gets the size needed with the terminator; success returns the
    // length without it. For "E:\" that would be 4 and then 3.
    DWORD needed = GetCurrentDirectoryA(sizeof small, small);
    EXPECT_GT(needed, 2u);
    std::string text(needed, '\0');
    EXPECT_EQ(GetCurrentDirectoryA(needed, text.data()), needed - 1);
    EXPECT_EQ(text[0], 'E');
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\no\\such\\folder"));
    _chdrive(drive);
}

TEST(Kernel, ConfigurableVersion)
{
    fvplatform::VersionInfo saved = fvplatform::GetVersionInfo();
    OSVERSIONINFOEXA ex{};
    // The size field tells the call which structure it was given, which is why the larger one can
    // be passed through a cast to the smaller.
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)));
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(ex.dwMajorVersion, 6u);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
    OSVERSIONINFOA wrong{};
    // 100 is the size of neither structure, so the call must refuse it instead of writing past the
    // caller's memory.
    wrong.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&wrong));
    fvplatform::VersionInfo failing;
    // With this flag set even a request with the right size fails, which lets callers' failure
    // paths be tested.
    failing.fails = true;
    fvplatform::SetVersionInfo(failing);
    OSVERSIONINFOA plain{};
    plain.dwOSVersionInfoSize = sizeof plain;
    EXPECT_FALSE(GetVersionExA(&plain));
    fvplatform::SetVersionInfo(saved);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GE(info.dwPageSize, 4096u);
}

TEST(ShellItemLists, SpecialFolders)
{
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    LPITEMIDLIST list = nullptr;
    // An unknown folder number leaves the list null, so there is nothing to free.
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x7777, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
    if (fvplatform::SpecialFolderPath(CSIDL_APPDATA).empty())
        GTEST_SKIP() << "no home folder";
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list), S_OK);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_EQ(std::string(path), fvplatform::ToFrameworkPath(fvplatform::SpecialFolderPath(CSIDL_APPDATA)));
    // The list belongs to the caller and goes back through the shell's allocator, which must
    // therefore be released after it.
    allocator->Free(list);
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    allocator->Release();
}

TEST(Gdi, ScreenCapabilities)
{
    fvplatform::ScreenCaps saved = fvplatform::GetScreenCaps();
    HDC screen = GetDC(nullptr);
    // -1 means the screen has too many colours to count, as on a display without a palette.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    // The screen context was obtained before this change, and the checks below expect the new
    // values through it: capabilities are looked up at each query.
    fvplatform::SetScreenCaps({256, 256, true, 8});
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 256);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    ReleaseDC(nullptr, screen);
    fvplatform::SetScreenCaps(saved);
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(nullptr, &info));
}

TEST(ClassLibrary, RecentFilesAndWaitCursor)
{
    CWinApp app("Test");
    app.AddToRecentFileList("a"); // no list yet: nothing
    // Room for two names. The list goes "a", then "b, a", then "A, b" as the case-blind match
    // moves up with its new spelling, then "c, A" as "b" drops off the end.
    app.LoadStdProfileSettings(2);
    app.AddToRecentFileList("a");
    app.AddToRecentFileList("b");
    app.AddToRecentFileList("A"); // the same file moves to the front
    app.AddToRecentFileList("c");
    ASSERT_EQ(app.m_pRecentFileList->GetSize(), 2);
    EXPECT_EQ((*app.m_pRecentFileList)[0], "c");
    EXPECT_EQ((*app.m_pRecentFileList)[1], "A");
    // Index 2 equals the size, the first value out of range.
    bool thrown = false;
    try {
        (void)(*app.m_pRecentFileList)[2];
    } catch (CException* e) { // thrown as a heap pointer: the catcher deletes it
        // The type is read before Delete, after which the pointer is dead.
        thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Wait cursors nest: the count goes 1, 2, 1, 0, and the arrow returns only at 0.
    app.DoWaitCursor(1);
    app.DoWaitCursor(1);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    app.DoWaitCursor(-1);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    app.DoWaitCursor(-1);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(app.GetWaitCursorCount(), 0);
    SetCursor(before);
}

// An item whose modified state the test sets by hand, to see whether the document asks its items.
class Item : public COleClientItem {
public:
    BOOL IsModified() override { return modified; }
    BOOL modified = FALSE;
};

class ServerDoc : public COleServerDoc {
public:
    CDocItem* OnGetEmbeddedItem() override { return nullptr; }
};

TEST(ClassLibrary, OleDocumentItems)
{
    ServerDoc doc;
    POSITION pos = doc.GetStartPosition();
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(doc.GetNextClientItem(pos), nullptr);
    auto* item = new Item;
    doc.AddItem(item);
    // The document itself is not marked in this test; its answer changes below only because the
    // item's does.
    EXPECT_FALSE(doc.IsModified());
    item->modified = TRUE;
    EXPECT_TRUE(doc.IsModified());
    pos = doc.GetStartPosition();
    // The call returns the item at pos and moves pos on, so it is null after the last one.
    EXPECT_EQ(doc.GetNextClientItem(pos), item);
    EXPECT_EQ(pos, nullptr);
    delete item; // leaves the document
    EXPECT_EQ(doc.GetItemCount(), 0);
    doc.AddItem(new Item); // the document deletes what it still holds
}

} // namespace
