// The safe save: modes of saved files, the save lock between threads and
// processes, a save killed half-way, and the temporaries it leaves.
#include "Platform/Win32/Win32SafeSave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using fvplatform::ReplaceFileContents;
using fvplatform::SaveLock;

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvsafesave");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        file = dir + "/data.fvd";
    }
    void TearDown() override
    {
        fvplatform::SetProfileWriteFault({});
        fs::remove_all(dir);
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
    std::string file;
};

// A child that saves `contents` into path, stopping inside the save (after
// its first chunk is written) until the parent writes a byte to it.
struct PausedSaver {
    PausedSaver(const std::string& path, const std::string& contents)
    {
        int toParent[2], toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            int tell = toParent[1], hear = toChild[0];
            fvplatform::SetProfileWriteFault([tell, hear](size_t written) {
                if (written == 4096) {
                    char c = 'p';
                    (void)!::write(tell, &c, 1);
                    (void)!::read(hear, &c, 1);
                }
                return true;
            });
            bool ok = ReplaceFileContents(path, contents);
            ::_exit(ok ? 0 : 10 + static_cast<int>(GetLastError() % 100));
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        fromChild = toParent[0];
        toChildFd = toChild[1];
        char c = 0;
        EXPECT_EQ(::read(fromChild, &c, 1), 1); // the child is inside its save
    }
    // Lets the child finish; its exit status.
    int Finish()
    {
        char c = 'g';
        (void)!::write(toChildFd, &c, 1);
        return Wait();
    }
    int Kill()
    {
        ::kill(pid, SIGKILL);
        Wait();
        return 0;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fromChild);
        ::close(toChildFd);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
    int fromChild = -1;
    int toChildFd = -1;
};

TEST_F(SafeSave, NewFilesAre0600AndOnlyOurOwnRegularFilesPassTheirModeOn)
{
    // The mode does not come from the process's mask, even an open one.
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(ReplaceFileContents(file, "one"));
    ::umask(previous);
    EXPECT_EQ(Mode(file), 0600u);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileContents(file, "two"));
    EXPECT_EQ(Mode(file), 0640u);
    EXPECT_EQ(Contents(file), "two");

    // A file of another user (root may chown) does not pass its mode on.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
        ASSERT_TRUE(ReplaceFileContents(file, "three"));
        EXPECT_EQ(Mode(file), 0600u);
    }

    // A symbolic link in the target's place is neither followed nor replaced.
    const std::string target = dir + "/elsewhere";
    { std::ofstream(target) << "untouched"; }
    const std::string link = dir + "/linked.fvd";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(ReplaceFileContents(link, "planted"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorAccessDenied);
    EXPECT_EQ(Contents(target), "untouched");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(SafeSave, NoFileCreatedMeanwhileByAnotherThreadIs0666)
{
    // Learning the mask by setting it to 0 opened a window in which every
    // other thread's new files were 0666.
    const mode_t previous = ::umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> wide{0};
    std::thread creator([&] {
        for (int i = 0; !stop; ++i) {
            std::string name = dir + "/other" + std::to_string(i % 8);
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) == 0666)
                ++wide;
            if (fd >= 0)
                ::close(fd);
            ::unlink(name.c_str());
        }
    });
    for (int i = 0; i < 120; ++i) {
        const std::string name = dir + "/saved" + std::to_string(i % 5);
        if (i % 10 == 0)
            ::unlink(name.c_str());
        ASSERT_TRUE(ReplaceFileContents(name, "round " + std::to_string(i)));
        ASSERT_EQ(Mode(name), 0600u);
    }
    stop = true;
    creator.join();
    ::umask(previous);
    EXPECT_EQ(wide.load(), 0);
}

TEST_F(SafeSave, ASecondSaverInAnotherProcessGetsASharingViolation)
{
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    const std::string first(10000, 'A');
    PausedSaver saver(file, first);
    EXPECT_FALSE(ReplaceFileContents(file, "second"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorSharingViolation);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(saver.Finish(), 0);
    EXPECT_EQ(Contents(file), first);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
    // Once the first save is done the file can be saved again.
    EXPECT_TRUE(ReplaceFileContents(file, "third"));
}

TEST_F(SafeSave, ASecondSaverInThisProcessIsRefusedToo)
{
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    SaveLock held;
    ASSERT_TRUE(held.Acquire(file, SaveLock::Wait::kNo));
    std::thread other([&] {
        EXPECT_FALSE(ReplaceFileContents(file, "other"));
        EXPECT_EQ(GetLastError(), fvplatform::kErrorSharingViolation);
    });
    other.join();
    EXPECT_TRUE(ReplaceLockedFileContents(held, "mine"));
    held.Release();
    EXPECT_EQ(Contents(file), "mine");
}

TEST_F(SafeSave, TwoSaversCreatingOneNewFileAreToldApart)
{
    SaveLock late;
    ASSERT_TRUE(late.Acquire(file, SaveLock::Wait::kNo)); // no file yet
    ASSERT_TRUE(ReplaceFileContents(file, "first")); // another saver creates it
    EXPECT_FALSE(ReplaceLockedFileContents(late, "second"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorSharingViolation);
    EXPECT_TRUE(late.LostCreation());
    EXPECT_EQ(Contents(file), "first");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
}

// A shared file (a cache many processes rewrite) waits out another process's
// save instead of failing, and its own save lands last.
TEST_F(SafeSave, ASharedSaveWaitsOutAnotherProcesssSave)
{
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    PausedSaver saver(file, std::string(10000, 'A'));
    std::atomic<bool> done{false};
    std::thread shared([&] {
        EXPECT_TRUE(fvplatform::ReplaceSharedFileContents(file, "shared"));
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(saver.Finish(), 0);
    shared.join();
    EXPECT_EQ(Contents(file), "shared");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
}

// A shared file another saver created while this save wrote its new one is
// replaced, where a plain save is told it lost the creation.
TEST_F(SafeSave, ASharedSaveReplacesAFileCreatedMeanwhile)
{
    bool created = false;
    fvplatform::SetProfileWriteFault([&](size_t) {
        if (!created) {
            created = true;
            std::ofstream(file) << "first";
        }
        return true;
    });
    EXPECT_TRUE(fvplatform::ReplaceSharedFileContents(file, "second"));
    EXPECT_TRUE(created);
    EXPECT_EQ(Contents(file), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
}

TEST_F(SafeSave, AWaitingLockFollowsTheFileThatReplacedTheLockedOne)
{
    ASSERT_TRUE(ReplaceFileContents(file, "0"));
    SaveLock first;
    ASSERT_TRUE(first.Acquire(file, SaveLock::Wait::kYes));
    std::thread waiter([&] {
        SaveLock second;
        ASSERT_TRUE(second.Acquire(file, SaveLock::Wait::kYes));
        // Holds the file the first save left, so it reads that and adds to it.
        std::string now = Contents(file);
        EXPECT_TRUE(ReplaceLockedFileContents(second, now + "2"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(ReplaceLockedFileContents(first, Contents(file) + "1"));
    first.Release();
    waiter.join();
    EXPECT_EQ(Contents(file), "012");
}

TEST_F(SafeSave, ASaveKilledHalfWayLeavesTheOldFileAndTheNextSaveSweepsItsTemporary)
{
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "replacing a file" : "creating a file");
        ::unlink(file.c_str());
        if (existed) {
            ASSERT_TRUE(ReplaceFileContents(file, "old contents"));
        }
        PausedSaver saver(file, std::string(10000, 'N'));
        saver.Kill();
        // The killed save's temporary is there; the target is old or absent.
        EXPECT_EQ(Names().size(), existed ? 2u : 1u);
        if (existed) {
            EXPECT_EQ(Contents(file), "old contents");
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
        ASSERT_TRUE(ReplaceFileContents(file, "next"));
        EXPECT_EQ(Contents(file), "next");
        EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
    }
}

TEST_F(SafeSave, TheSweepLeavesLiveTemporariesAndOtherFilesAlone)
{
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    auto put = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "x";
    };
    put(".data.fvd.Ab12Cd"); // stale: nobody writes it
    put(".data.fvd.Live01"); // a save of another process still writing it
    put(".data.fvd.toolong1"); // not a temporary of this file
    put(".other.fvd.Ab12Cd"); // a temporary of another file
    put("data.fvd.Ab12Cd");
    int live = ::open((dir + "/.data.fvd.Live01").c_str(), O_RDWR);
    ASSERT_GE(live, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(live, F_OFD_SETLK, &lock), 0);
    pid_t child = ::fork();
    if (child == 0) // the sweep runs in another process than the lock's holder
        ::_exit(ReplaceFileContents(file, "new") ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(live);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{".data.fvd.Live01", ".data.fvd.toolong1", ".other.fvd.Ab12Cd",
                                                 "data.fvd", "data.fvd.Ab12Cd"}));
}

TEST_F(SafeSave, FailuresReportTheirReasonAndLeaveNothing)
{
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    fvplatform::SetProfileWriteFault([](size_t written) { return written < 4096; });
    EXPECT_FALSE(ReplaceFileContents(file, std::string(9000, 'x')));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorDiskFull);
    fvplatform::SetProfileWriteFault({});
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});

    EXPECT_FALSE(ReplaceFileContents(dir + "/no folder/x.fvd", "x"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorFileNotFound);
    EXPECT_FALSE(ReplaceFileContents(dir, "a folder"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorAccessDenied);
    EXPECT_FALSE(ReplaceFileContents("", "refused path"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorAccessDenied);
}

// A writer that throws leaves the old file (or none) and no temporary, as a failing one does.
TEST_F(SafeSave, AWriterThatThrowsLeavesTheOldFileAndNoTemporary)
{
    const auto throwing = [](int fd) -> int {
        const std::string half(5000, 'n');
        EXPECT_EQ(::write(fd, half.data(), half.size()), ssize_t(half.size()));
        throw std::runtime_error("no room");
    };
    EXPECT_THROW(fvplatform::ReplaceFileWith(file, throwing), std::runtime_error);
    EXPECT_EQ(Names(), std::vector<std::string>{});
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    EXPECT_THROW(fvplatform::ReplaceFileWith(file, throwing), std::runtime_error);
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});
    // The lock goes with the failed save: the next one is not refused.
    EXPECT_TRUE(ReplaceFileContents(file, "new"));
    EXPECT_EQ(Contents(file), "new");
}

// The private save of a new file: while it writes, the final name is not there; a failed one leaves
// nothing; the file made is 0600 and an existing file keeps its mode.
TEST_F(SafeSave, APrivateSaveNeverShowsAnEmptyOrHalfFileUnderItsName)
{
    bool seen = false;
    fvplatform::SetProfileWriteFault([&](size_t) {
        seen = seen || ::access(file.c_str(), F_OK) == 0;
        return true;
    });
    ASSERT_TRUE(fvplatform::ReplaceFileContentsPrivately(file, std::string(9000, 'x')));
    EXPECT_FALSE(seen) << "the final name stood while the save wrote";
    EXPECT_EQ(Contents(file), std::string(9000, 'x'));
    EXPECT_EQ(Mode(file), 0600u);

    const std::string other = dir + "/other.fvd";
    fvplatform::SetProfileWriteFault([&](size_t written) {
        seen = seen || ::access(other.c_str(), F_OK) == 0;
        return written < 4096;
    });
    EXPECT_FALSE(fvplatform::ReplaceFileContentsPrivately(other, std::string(9000, 'y')));
    EXPECT_FALSE(seen) << "the final name stood while the save wrote";
    fvplatform::SetProfileWriteFault({});
    EXPECT_EQ(Names(), std::vector<std::string>{"data.fvd"});

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(fvplatform::ReplaceFileContentsPrivately(file, "again"));
    EXPECT_EQ(Contents(file), "again");
    EXPECT_EQ(Mode(file), 0640u);
}

} // namespace
