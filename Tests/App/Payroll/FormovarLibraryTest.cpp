// The library as a host loads it: its own copy of everything, reached only
// through the exported functions.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "Platform/Win32/Win32File.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Once the library is unmapped, what its statics still held looks leaked to the
// leak checker; the same code's leaks are checked in process by the other suites.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#endif
};

template <class Fn>
Fn Function(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

TEST(FormovarLibrary, AHostLoadsStartsAndUnloadsIt)
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("fvlibrary-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "cache");
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);

    [[maybe_unused]] LeakCheckPause pause;
    void* module = dlopen(FV_FORMOVAR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto initV2 = Function<bool (*)(const char*, const char*)>(module, "FormovarInitV2");
    auto createEntity = Function<IVKREntity* (*)(uint32_t*)>(module, "CreateVKREntity");
    auto available = Function<bool (*)(const char*, const char*)>(module, "IsFormTemplateAvailable");
    ASSERT_TRUE(initV2 && createEntity && available);
    // Nothing of the library's own is visible.
    EXPECT_EQ(dlsym(module, "zQsfGetApp"), nullptr);
    EXPECT_EQ(dlsym(module, "_Z10zQsfGetAppv"), nullptr);
    // The XSLT functions under their exported names reach the XSLT library.
    auto isBlank = Function<int (*)(const unsigned char*)>(module, "zvkrsltIsBlank");
    ASSERT_NE(isBlank, nullptr);
    EXPECT_EQ(isBlank(reinterpret_cast<const unsigned char*>(" \t\n")), 1);
    EXPECT_EQ(isBlank(reinterpret_cast<const unsigned char*>(" x ")), 0);
    EXPECT_NE(dlsym(module, "zvkrsltGetProfileInformation"), nullptr);

    uint32_t error = 0;
    EXPECT_EQ(createEntity(&error), nullptr);
    EXPECT_EQ(error, 103u);
    const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
    const std::string folder = fvplatform::ToFrameworkPath(data.string());
    EXPECT_FALSE(initV2(forms.c_str(), ""));
    EXPECT_FALSE(available("S2026USW2PAY", "W2"));

    ASSERT_TRUE(initV2(forms.c_str(), folder.c_str()));
    EXPECT_TRUE(available("S2026USW2PAY", "w2"));
    EXPECT_TRUE(available("S2026USW2PAY", "W3"));
    EXPECT_FALSE(available("S2026USW2PAY", "W9"));
    EXPECT_FALSE(available("NOSUCHSET", "W2"));
    error = 7;
    IVKREntity* entity = createEntity(&error);
    EXPECT_EQ(error, 0u);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->QueryInterface("IVKRFormSet"), nullptr);
    EXPECT_EQ(entity->QueryInterface("IVKREntity"), static_cast<void*>(entity));
    entity->Release();
    entity->Release();

    // Unloading runs the application's exit ahead of the library's own objects.
    EXPECT_EQ(dlclose(module), 0);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

// Runs a host program with its own temporary folder and headless display;
// the wait status. Under the leak checker the host knows none of the library's
// suppressions (the system font libraries keep their caches), and once it has
// unloaded the library what the library's statics held looks leaked, as in
// process above: unloadsLibrary turns the check off.
int RunHost(std::vector<std::string> args, const std::filesystem::path& temp, bool unloadsLibrary = false)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string suppressions = (temp.parent_path() / "lsan.supp").string();
    {
        std::ofstream out(suppressions);
        out << "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {"TMPDIR=" + temp.string(), "FV_DISPLAY=headless",
                                    "LSAN_OPTIONS=suppressions=" + suppressions,
                                    std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                                        (unloadsLibrary ? ":detect_leaks=0" : "")};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0 && std::strncmp(*e, "FV_DISPLAY=", 11) != 0 &&
            std::strncmp(*e, "LSAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

// A private scratch folder with "data" and "tmp" in it, removed at the end.
struct HostFolders {
    explicit HostFolders(const std::string& name)
        : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(data / "cache");
        std::filesystem::create_directories(temp);
        std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    }
    ~HostFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
    std::filesystem::path data = root / "data";
    std::filesystem::path temp = root / "tmp";
};

// A host that ends with the library loaded, each way a program ends: the
// framework shuts down ahead of the library's static objects, the process ends
// with status 0 and no temporary file is left behind.
class FormovarExit : public ::testing::TestWithParam<const char*> {};

TEST_P(FormovarExit, EndsCleanlyWithTheLibraryLoaded)
{
    HostFolders folders(std::string("fvexit-") + GetParam());
    const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
    const int status = RunHost({FV_EXIT_HOST, FV_FORMOVAR_LIBRARY, forms,
                                fvplatform::ToFrameworkPath(folders.data.string()), GetParam()},
                               folders.temp, std::strcmp(GetParam(), "dlclose") == 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folders.temp));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.data))
        EXPECT_EQ(entry.path().filename().string().find("TMP"), std::string::npos) << entry.path();
}

// The same endings in a host that holds a copy of the framework of its own, as
// every test program does: the library's copy and the host's each free only what
// they own, and the host's copy is whole after the library's has gone.
TEST_P(FormovarExit, EndsCleanlyBesideTheHostsOwnFramework)
{
    HostFolders folders(std::string("fvexitfw-") + GetParam());
    const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
    const int status = RunHost({FV_FRAMEWORK_EXIT_HOST, FV_FORMOVAR_LIBRARY, forms,
                                fvplatform::ToFrameworkPath(folders.data.string()), GetParam()},
                               folders.temp, std::strcmp(GetParam(), "dlclose") == 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folders.temp));
}

INSTANTIATE_TEST_SUITE_P(EachEnding, FormovarExit, ::testing::Values("exit", "return", "dlclose"));

// The README's host example, built from the README's own text: two W-2s in,
// the PDF of the employee copies out.
TEST(FormovarReadme, TheHostExampleWritesThePdfOfTheEmployeeCopies)
{
    HostFolders folders("fvreadme");
    const std::filesystem::path pdf = folders.root / "copies.pdf";
    const int status = RunHost({FV_README_HOST, FV_FORMOVAR_LIBRARY, FV_SAMPLE_TEMPLATES_DIR,
                                (folders.root / "host-data").string(), pdf.string()},
                               folders.temp);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.rfind("%%EOF"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folders.temp));
}

} // namespace
