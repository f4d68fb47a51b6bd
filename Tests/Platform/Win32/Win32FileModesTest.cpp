// Exclusive creation and the read-only mark of files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Each test has a folder of its own under two names: host for direct calls to the system and
// folder for the layer, so that what the layer did is checked from outside it.
class FileModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into its argument, so it needs a writable buffer that
        // lives until host has copied it.
        std::string nameText = fvtest::TempPattern("fvmodes");
        char* name = nameText.data();
        host = ::mkdtemp(name);
        folder = fvplatform::ToFrameworkPath(host);
    }
    void TearDown() override { std::filesystem::remove_all(host); }
    std::string Name(const char* leaf) const { return folder + "\\" + leaf; }
    std::string Host(const char* leaf) const { return host + "/" + leaf; }
    std::string host, folder;
};

TEST_F(FileModes, AnExclusiveOpenCreatesAPrivateFileOnlyWhenThereIsNone)
{
    FILE* made = fvplatform::CrtOpen(Name("new").c_str(), "wbx");
    ASSERT_NE(made, nullptr);
    fvplatform::CrtClose(made);
    struct stat st;
    ASSERT_EQ(::stat(Host("new").c_str(), &st), 0);
    // The mask drops the file type bits. What remains is read and write for the owner and nothing
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the open below.
    std::ofstream(Host("old")) << "kept";
    EXPECT_EQ(fvplatform::CrtOpen(Name("old").c_str(), "wbx"), nullptr);
    EXPECT_EQ(::GetLastError(), fvplatform::kErrorFileExists);
    std::ifstream in(Host("old"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "kept");

    // A link is never followed, even to a file that is not there yet.
    ASSERT_EQ(::symlink(Host("target").c_str(), Host("link").c_str()), 0);
    // The link points to a name that does not exist, so an open that followed it would create
    // "target".
    EXPECT_EQ(fvplatform::CrtOpen(Name("link").c_str(), "wx"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Host("target")));
}

TEST_F(FileModes, ReadOnlyIsTheFilesOwnMark)
{
    std::ofstream(Host("a")) << "x";
    EXPECT_FALSE(::GetFileAttributesA(Name("a").c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(::SetFileAttributesA(Name("a").c_str(), FILE_ATTRIBUTE_READONLY));
    // Also for a caller that could write it anyway (root).
    EXPECT_TRUE(::GetFileAttributesA(Name("a").c_str()) & FILE_ATTRIBUTE_READONLY);
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so setting it takes the read-only mark
    // away.
    ASSERT_TRUE(::SetFileAttributesA(Name("a").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(::GetFileAttributesA(Name("a").c_str()) & FILE_ATTRIBUTE_READONLY);
}

} // namespace
