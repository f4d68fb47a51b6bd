// The spool folder: with no output folder set, a job works and finishes in a private folder of the
// user, and nothing another user plants in the shared temporary folder reaches it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"

namespace fs = std::filesystem;
using namespace fvplatform;

namespace {

// An unset variable and an empty one both give an empty string, so callers that must tell them
// apart keep a flag as well.
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The flag decides between setting and unsetting, so a variable that was set but empty comes back
// as empty and not as missing.
void Restore(const char* name, const std::string& value, bool had)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

// Reads in binary and follows links. A file that can't be opened reads as an empty string, so
// comparing with known content also proves that the file is there.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses lstat, so a link is measured itself and not its target. The mask drops the file type bits:
// a regular file's 0100600 becomes 0600.
mode_t Mode(const fs::path& p)
{
    struct stat st{};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Points the environment variables for temporary, runtime and cache folders into a tree of the
// test's own. The cache folder is named but not created, so a test that needs it there makes it.
// The saved variables are put back in TearDown, because the environment belongs to the whole
// process.
class PrintSpool : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::path(::testing::TempDir()) / ("fvspool-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        shared_ = root_ / "shared";
        runtime_ = root_ / "run";
        cache_ = root_ / "cache";
        fs::create_directories(shared_);
        // Writable by everyone with the sticky bit, as the system's temporary folder usually is.
        fs::permissions(shared_, fs::perms::all | fs::perms::sticky_bit);
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        // The old values must be saved before the setenv calls below overwrite them.
        for (const char* n : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "FV_PRINT_DIR"})
            saved_.push_back({n, Env(n), std::getenv(n) != nullptr});
        setenv("TMPDIR", shared_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
        unsetenv("FV_PRINT_DIR");
        print::SetOutputFolder("");
        print::SetCupsEnabled(false);
        print::ClearFinishedFiles();
    }
    void TearDown() override
    {
        for (const auto& s : saved_)
            Restore(s.name, s.value, s.had);
        fs::remove_all(root_);
    }
    // Prints one page and reports failure by its result instead of asserting, so a test can also
    // expect the job to be refused. The && chain stops at the first failing call, and the context
    // is deleted whether or not the job succeeded.
    bool PrintW2(const char* printer)
    {
        HDC dc = CreateDCA(nullptr, printer, nullptr, nullptr);
        if (!dc)
            return false;
        DOCINFOA di{sizeof(DOCINFOA), "W-2 123-45-6789", nullptr, nullptr, 0};
        bool ok = StartDocA(dc, &di) > 0 && StartPage(dc) > 0;
        if (ok) {
            TextOutA(dc, 100, 100, "123-45-6789", 11);
            PatBlt(dc, 100, 200, 400, 10, BLACKNESS);
            ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
        }
        DeleteDC(dc);
        return ok;
    }
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved_;
    fs::path root_, shared_, runtime_, cache_;
};

} // namespace

TEST_F(PrintSpool, PlantedLinksAndFilesAtTheOldWorkNamesDoNotReachTheJob)
{
    // Another user plants, for the next job numbers of this process, a link to a file of ours
    // and a file of their own, at the names the spooler used to work under.
    fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "precious";
    // The test doesn't know which number the next job gets, so it plants a range: odd numbers get
    // a link, even ones a plain file.
    for (int job = 1; job <= 64; ++job) {
        fs::path name = shared_ / (".fvjob-" + std::to_string(getpid()) + "-" + std::to_string(job) + ".pdf.tmp");
        if (job % 2)
            fs::create_symlink(victim, name);
        else
            std::ofstream(name) << "planted";
    }
    ASSERT_TRUE(PrintW2("PDF"));
    // Writing through one of the links would have changed this file.
    EXPECT_EQ(Read(victim), "precious");
    for (const auto& e : fs::directory_iterator(shared_)) {
        // Read would follow a link to the victim, which is checked above. A file that the job
        // itself left here would fail the comparison with "planted".
        if (fs::is_symlink(e.path()))
            continue;
        EXPECT_EQ(Read(e.path()), "planted") << e.path();
    }
    std::vector<std::string> files = print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    fs::path pdf = files[0];
    EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");
    // Owner-only modes on both the file and its folder keep other users from reading the form or
    // adding names beside it.
    EXPECT_EQ(Mode(pdf), 0600u);
    EXPECT_EQ(Mode(pdf.parent_path()), 0700u);
    // The document lies two levels down: the runtime folder, then "formovar", then the spool
    // folder itself.
    EXPECT_EQ(fs::canonical(pdf.parent_path().parent_path()), fs::canonical(runtime_ / "formovar"));
    EXPECT_EQ(fs::path(print::OutputFolder()), pdf.parent_path());
    // Nothing of the job is left beside it.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(pdf.parent_path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{pdf.filename().string()});
}

TEST_F(PrintSpool, WithoutARuntimeFolderTheCacheFolderIsUsedAndALinkedParentRefused)
{
    unsetenv("XDG_RUNTIME_DIR");
    // A "formovar" under the cache that is a link to a shared folder is not ours.
    fs::create_directories(cache_);
    fs::create_directory_symlink(shared_, cache_ / "formovar");
    // The refusal shows in three places: no spool folder is named, the job fails, and nothing is
    // written through the link.
    EXPECT_EQ(print::SpoolFolder(), "");
    EXPECT_FALSE(PrintW2("PDF"));
    EXPECT_TRUE(fs::is_empty(shared_));
    // This removes the link and leaves its target alone. The next job in the same process
    // succeeds, so the refusal is not remembered.
    fs::remove(cache_ / "formovar");
    ASSERT_TRUE(PrintW2("PNG"));
    std::vector<std::string> files = print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Mode(files[0]), 0600u);
    EXPECT_EQ(Mode(fs::path(files[0]).parent_path()), 0700u);
    EXPECT_EQ(fs::canonical(fs::path(files[0]).parent_path().parent_path()), fs::canonical(cache_ / "formovar"));
}

TEST_F(PrintSpool, AFinishedDocumentNeverReplacesAFileThere)
{
    ASSERT_TRUE(PrintW2("PDF"));
    std::vector<std::string> first = print::FinishedFiles();
    ASSERT_EQ(first.size(), 1u);
    // A link planted at the next free name is kept; the job takes the name after it.
    fs::path folder = fs::path(first[0]).parent_path();
    fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "precious";
    // The first job took the plain name, so "-2" is the next one tried. Opening it for writing
    // would follow the link and overwrite the victim.
    fs::create_symlink(victim, folder / "W-2 123-45-6789-2.pdf");
    print::ClearFinishedFiles();
    ASSERT_TRUE(PrintW2("PDF"));
    std::vector<std::string> second = print::FinishedFiles();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(fs::path(second[0]).filename(), "W-2 123-45-6789-3.pdf");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(folder / "W-2 123-45-6789-2.pdf"));
}
