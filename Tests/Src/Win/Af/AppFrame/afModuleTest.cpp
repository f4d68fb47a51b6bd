/*
 * Checks resource-handle switching, library loading and reading of resource data, mostly by
 * comparing handles, returned positions and error codes. Contexts and resources run on made-up
 * module handles, while the library tests load real shared objects built for the purpose. Those
 * tests share a fixture that works from an empty scratch folder and empties the library cache when
 * each one ends. A library goes through the cache as a path, then an entry, then objects made from
 * it, and it stays loaded while such an object lives. The resource handle is global state, so the
 * tests that set it directly put null back.
 */
#include "Src/Win/Af/AppFrame/afModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Resource.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// {0F0E0D0C-0B0A-0908-0706-050403020100}: the test server's class.
const CLSID kTestClass = {0x0F0E0D0C, 0x0B0A, 0x0908, {0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00}};

// The number only has to be distinct: the tests compare these handles or use them as registration
// keys, and load no library behind them.
HINSTANCE FakeModule(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

TEST(ResourceContext, NestedContextsRestoreInReverseOrder)
{
    // The starting handle is saved instead of assumed to be null, so the last check holds whatever
    // ran earlier.
    HINSTANCE before = AfxGetResourceHandle();
    {
        zafResourceContext outer(FakeModule(0x1000));
        EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x1000));
        {
            zafResourceContext inner(FakeModule(0x2000));
            EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x2000));
            // A context made from a ready handle only borrows it, so its end must not free the
            // module.
            EXPECT_FALSE(inner.IsOwner());
        }
        EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x1000));
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST(ResourceContext, WithoutModuleOrApplicationChangesNothing)
{
    // With an application object present, a context without a module could take its handle from
    // there, so its absence is a precondition of this test.
    ASSERT_EQ(zafGetApplication(), nullptr);
    zafResourceContext::SetResourceHandle(FakeModule(0x3000));
    {
        zafResourceContext context;
        EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x3000));
        // Changing the handle inside the scope tells "changed nothing" apart from "saved and
        // restored": a restoring context would bring 0x3000 back at the brace, but 0x4000 stays.
        zafResourceContext::SetResourceHandle(FakeModule(0x4000));
    }
    EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x4000)); // nothing restored
    // The handle outlives the test, so it is cleared for those that follow.
    zafResourceContext::SetResourceHandle(nullptr);
}

TEST(ResourceContext, MissingLibraryChangesNothing)
{
    zafResourceContext::SetResourceHandle(FakeModule(0x5000));
    {
        // The failed load must leave the current handle alone. Switching to the null result would
        // lose 0x5000 for as long as the context lives.
        zafResourceContext context(zafString(zpString("no-such-library.so")), 0);
        EXPECT_EQ(context.GetHandle(), nullptr);
        EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x5000));
    }
    EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x5000));
    zafResourceContext::SetResourceHandle(nullptr);
}

// Runs each test from an empty folder named after the process id, so a bare file name cannot be
// found in the working directory by accident and parallel processes do not share links.
class ModuleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = std::filesystem::current_path();
        scratch = std::filesystem::temp_directory_path() / ("afmodule-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
    }
    void TearDown() override
    {
        // Libraries are freed first, since some were loaded through links inside scratch. The
        // working directory then moves back before scratch is deleted, so the process does not
        // stand in a removed folder.
        zoleFreeAllLibraries();
        std::filesystem::current_path(before);
        std::filesystem::remove_all(scratch);
    }
    std::filesystem::path before, scratch;
};

TEST_F(ModuleFiles, NameFoundOnlyInTheProgramDirectoryLoadsByAbsolutePath)
{
    // Confirms that the bare name does not resolve from the working directory; otherwise the load
    // below would not prove that the program directory was searched.
    ASSERT_FALSE(std::filesystem::exists(FV_TEST_COM_SERVER_NAME));
    zafModule module(zafString(zpString(FV_TEST_COM_SERVER_NAME)), 7);
    ASSERT_NE(module.GetHandle(), nullptr);
    EXPECT_TRUE(module.IsOwner());
    EXPECT_EQ(module.GetLoadFlags(), 7u);
    std::string loaded = module.GetLoadedPath().GetText();
    // The loaded path is the program directory, a backslash and the name, so the separator is the
    // Windows one even though the file system underneath uses slashes.
    EXPECT_EQ(loaded, std::string(zafGetProgramDirectory().GetText()) + "\\" + FV_TEST_COM_SERVER_NAME);
    EXPECT_NE(module.GetProcAddress("DllGetClassObject"), nullptr);
    EXPECT_EQ(module.GetProcAddress("NoSuchEntry"), nullptr);
    // The cast picks the overload that takes an ordinal; a lookup by ordinal finds nothing in this
    // library.
    EXPECT_EQ(module.GetProcAddress(static_cast<uint16_t>(1)), nullptr);
}

TEST_F(ModuleFiles, MissingNameLoadsNothing)
{
    zafModule module(zafString(zpString("libnothing-here.so")), 0);
    EXPECT_EQ(module.GetHandle(), nullptr);
    EXPECT_FALSE(module.IsOwner());
    // With no library loaded the lookup answers null instead of searching the program itself,
    // unlike LoadString below, which does fall back to the program.
    EXPECT_EQ(module.GetProcAddress("DllGetClassObject"), nullptr);
    zpString text;
    EXPECT_EQ(module.LoadString(9002, text), 12u); // the program's own strings
}

TEST_F(ModuleFiles, CopySharesWithoutFreeing)
{
    using LiveFn = int (*)();
    // Allocated on the heap so that the owner can be deleted at a chosen point, after the copy has
    // gone and the entry point has been called.
    auto* loaded = new zafModule(zafString(zpString(FV_TEST_COM_SERVER)), 0);
    ASSERT_NE(loaded->GetHandle(), nullptr);
    {
        zafModule copy(*loaded);
        EXPECT_EQ(copy.GetHandle(), loaded->GetHandle());
        EXPECT_FALSE(copy.IsOwner());
    }
    // Still loaded after the copy went: the entry point still answers.
    FARPROC proc = loaded->GetProcAddress("TestServerLiveObjects");
    ASSERT_NE(proc, nullptr);
    // Calling through the pointer is the real proof: had the copy freed the library, this address
    // would no longer be mapped. The answer 0 means that no object of the server is alive.
    EXPECT_EQ(reinterpret_cast<LiveFn>(proc)(), 0);
    delete loaded;
    zafModule fromHandle;
    EXPECT_FALSE(fromHandle.IsOwner());
}

TEST(ResourceReaders, StringReadsAndMovesOn)
{
    // Two-byte units, low byte first: 'A', 'B' and the terminator take 6 bytes, and one extra byte
    // 7 follows. Reading the text therefore ends at units + 6, and the byte read from there ends
    // at units + 7, exactly the end of the data.
    const BYTE units[] = {0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x07};
    zpError result = 0;
    zpString text;
    const BYTE* after = zafResourceReadString(result, units, units + sizeof units, text);
    EXPECT_TRUE(result.IsOK());
    EXPECT_STREQ(text.GetText(), "AB");
    EXPECT_EQ(after, units + 6);
    CString ctext;
    EXPECT_EQ(zafResourceReadString(result, units, units + sizeof units, ctext), units + 6);
    EXPECT_STREQ(ctext.GetString(), "AB");
    EXPECT_EQ(zafResourceSkipString(result, units, units + sizeof units), units + 6);
    uint8_t b = 0;
    EXPECT_EQ(zafResourceReadByte(result, after, units + sizeof units, b), units + 7);
    EXPECT_EQ(b, 7);
}

TEST(ResourceReaders, ShortTemplateIsAnErrorNeverAnOverrun)
{
    // Each case stops one byte short of what its reader needs.
    const BYTE data[] = {0x01, 0x02, 0x03, 0x04, 0x41, 0x00};
    uint16_t w = 0;
    uint32_t d = 0;
    zpString s;
    // Each case pairs a reader with the position it starts from, because a failed read must hand
    // that same position back.
    struct Case {
        const char* what;
        std::function<const BYTE*(zpError&)> read;
        const BYTE* start;
    } cases[] = {
        {"word", [&](zpError& e) { return zafResourceReadWord(e, data, data + 1, w); }, data},
        {"dword", [&](zpError& e) { return zafResourceReadDWord(e, data, data + 3, d); }, data},
        {"byte", [&](zpError& e) { uint8_t b; return zafResourceReadByte(e, data, data, b); }, data},
        // an unterminated text: the terminator lies beyond the end
        {"string", [&](zpError& e) { return zafResourceReadString(e, data + 4, data + 6, s); }, data + 4},
        {"odd", [&](zpError& e) { return zafResourceSkipString(e, data + 4, data + 5); }, data + 4},
    };
    // The status is fresh for each case, since a reader given one that already holds an error
    // would return at once and hide its own result.
    for (const Case& c : cases) {
        zpError result = 0;
        EXPECT_EQ(c.read(result), c.start) << c.what;
        EXPECT_EQ(result.GetCode(), 10250) << c.what;
    }
    // A held error reads nothing.
    zpError held = 5;
    // Six bytes are plenty for a word, so only the held error can stop this read. The position
    // does not move and code 5 is not overwritten, which lets a caller chain reads and check the
    // status once at the end.
    EXPECT_EQ(zafResourceReadWord(held, data, data + 6, w), data);
    EXPECT_EQ(held.GetCode(), 5);
    // Whole reads are little-endian.
    zpError result = 0;
    // The bytes 01 02 03 04 become 0x04030201, the first byte being the lowest.
    zafResourceReadDWord(result, data, data + 6, d);
    EXPECT_EQ(d, 0x04030201u);
}

TEST(Resources, LoadAndLock)
{
    const BYTE bytes[] = {1, 2, 3};
    HMODULE module = FakeModule(0x7000);
    // Registers three bytes as resource 77 under a made-up module, so loading can be tested
    // without a library file.
    fvplatform::RegisterResource(module, RT_RCDATA, MAKEINTRESOURCEA(77), bytes, sizeof bytes);
    zafResource resource;
    EXPECT_EQ(resource.Lock(), nullptr);
    // Number 78 was not registered. The failed load leaves the object usable, as the next load on
    // it succeeds.
    EXPECT_EQ(resource.Load(78, RT_RCDATA, module).GetCode(), 149);
    ASSERT_TRUE(resource.Load(77, RT_RCDATA, module).IsOK());
    EXPECT_EQ(resource.GetSize(), 3u);
    const BYTE* data = resource.Lock();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(resource.IsLocked());
    EXPECT_EQ(data[2], 3);
    // A status that holds an error loads nothing.
    zafResource skipped(zpError(3), 77, RT_RCDATA, module);
    // Resource 77 exists, so the null lock shows that the incoming error alone prevented the load.
    EXPECT_EQ(skipped.Lock(), nullptr);
    zafModule wrapper(module);
    DWORD size = 0;
    EXPECT_NE(wrapper.LoadResourceData(77, RT_RCDATA, &size), nullptr);
    EXPECT_EQ(size, 3u);
    fvplatform::ClearResources(module);
}

TEST_F(ModuleFiles, CacheGivesOneObjectPerPath)
{
    zoleLoadedLibrary* first = zoleGetLoadedLibrary(FV_TEST_COM_SERVER);
    ASSERT_NE(first, nullptr);
    // A second request returns the same pointer and adds no entry, so the count stays at 1.
    EXPECT_EQ(zoleGetLoadedLibrary(FV_TEST_COM_SERVER), first);
    EXPECT_EQ(zoleLoadedLibraryCount(), 1);
    // The same file under a path that differs in case is a second entry.
    std::string upper = FV_TEST_COM_SERVER;
    size_t slash = upper.rfind('/');
    std::string folder = upper.substr(0, slash);
    // Two links to one file, with names that differ only in case. The variable upper holds the
    // full path of the real library, which both links point to.
    std::string linkName = scratch.string() + "/LIBFVTESTCOM.so";
    std::filesystem::create_symlink(upper, linkName);
    std::string lower = scratch.string() + "/libfvtestcom.so";
    std::filesystem::create_symlink(upper, lower);
    zoleLoadedLibrary* a = zoleGetLoadedLibrary(linkName.c_str());
    zoleLoadedLibrary* b = zoleGetLoadedLibrary(lower.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // One entry for the direct path and one for each link make 3: entries are told apart by path,
    // case included, and not by the file they lead to.
    EXPECT_EQ(zoleLoadedLibraryCount(), 3);
    (void)folder;
}

TEST_F(ModuleFiles, LibraryWithoutUnloadTestIsNeverCached)
{
    EXPECT_EQ(zoleGetLoadedLibrary(FV_TEST_COM_NO_UNLOAD), nullptr);
    EXPECT_EQ(zoleLoadedLibraryCount(), 0);
    try {
        // The constructor reports the missing DllCanUnloadNow by throwing, while the cache lookup
        // above turns the same failure into null.
        zoleLoadedLibrary library(FV_TEST_COM_NO_UNLOAD, true);
        ADD_FAILURE() << "loaded without DllCanUnloadNow";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(zpError(e).GetCode(), 25032);
    }
    // A name without a folder is refused by the cache, which works with full paths.
    EXPECT_EQ(zoleGetLoadedLibrary("relative-name.so"), nullptr);
}

TEST_F(ModuleFiles, ObjectsFromALibraryFile)
{
    IUnknown* object = nullptr;
    ASSERT_EQ(zoleCreateInstanceFromLibrary(kTestClass, nullptr, FV_TEST_COM_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_NE(object, nullptr);
    // A live object keeps the library: it cannot be unloaded yet.
    zoleFreeUnusedLibraries();
    // The unused sweep asks the library whether it may go. The object made above is still alive,
    // so the entry survives until after Release.
    EXPECT_EQ(zoleLoadedLibraryCount(), 1);
    object->Release();
    zoleFreeUnusedLibraries();
    EXPECT_EQ(zoleLoadedLibraryCount(), 0);
    // No factory for another class, no library for a missing file: S_FALSE.
    const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // The library itself loads here, and only the class is unknown. The answer is the same S_FALSE
    // as for a missing file, so a caller can go on to another way of creating the object.
    EXPECT_EQ(zoleCreateInstanceFromLibrary(other, nullptr, FV_TEST_COM_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&object)),
              S_FALSE);
    EXPECT_EQ(zoleCreateInstanceFromLibrary(kTestClass, nullptr, "/no/such/lib.so", IID_IUnknown,
                                            reinterpret_cast<void**>(&object)),
              S_FALSE);
}

TEST(Guids, BracedText)
{
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(IID_IAFApplication, &text), S_OK);
    std::string narrow;
    // Narrowing unit by unit loses nothing because the text holds only hexadecimal digits, hyphens
    // and braces.
    for (LPOLESTR p = text; *p; ++p)
        narrow += static_cast<char>(*p);
    EXPECT_EQ(narrow, "{8C5519E1-B44B-11D2-93D3-00600802F80E}");
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, IID_IAFApplication));
    // StringFromCLSID allocates the text and the caller must free it with the COM task allocator.
    CoTaskMemFree(text);
    // The last group has 10 digits instead of 12, so the text is too short for a class id.
    const OLECHAR bad[] = u"{8C5519E1-B44B-11D2-93D3-00600802F80}";
    EXPECT_EQ(CLSIDFromString(bad, &back), E_INVALIDARG);
    // The variable still held a good id from the call before, so this shows that a failed parse
    // clears its output instead of leaving the old value.
    EXPECT_TRUE(IsEqualGUID(back, GUID_NULL));
}

} // namespace
