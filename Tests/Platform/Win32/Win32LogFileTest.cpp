// Opening a log: what stands at the log's name, and a stream over the checked descriptor.
#include "Platform/Win32/Win32LogFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, so whatever is planted at a log's name cannot meet files of
// another test.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvlogfile");
        // mkdtemp fills in the pattern in place, so templText holds the real name afterwards.
        ASSERT_NE(mkdtemp(templText.data()), nullptr);
        dir = templText;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// What is put at the log's name before it is opened. kLink is a symbolic link, while kSecondName
// is a hard link, which looks like a regular file except for its link count.
enum class Planted { kNothing, kOwnFile, kLink, kFifo, kSecondName, kOtherOwner };

// One row of the table: the label for failure messages, what to plant, and the errno the open must
// leave.
struct Case {
    const char* name;
    Planted planted;
    int error;  // 0: opened
};

// Joins the directory fixture with the table's parameter, so that the rows and the plain test
// below share one setup.
class LogFileCases : public LogFile, public ::testing::WithParamInterface<Case> {};

// Each thing that may stand at a log's name; nothing but the user's own regular file of one
// name is written, and nothing blocks.
TEST_P(LogFileCases, WhatStandsAtTheName)
{
    const Case c = GetParam();
    const std::string path = dir + "/day.log";
    // The target of both kinds of link. Its text is read back after a refusal to show that nothing
    // was written or truncated through the other name.
    const std::string other = dir + "/other.txt";
    { std::ofstream(other) << "theirs"; }
    switch (c.planted) {
    case Planted::kNothing: break;
    case Planted::kOwnFile: { std::ofstream(path) << "kept\n"; } break;
    case Planted::kLink: ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0); break;
    // Opening a pipe for writing normally waits for a reader, so an open that blocks would hang
    // the test here; ENXIO is the answer of a non-blocking one.
    case Planted::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Planted::kSecondName: ASSERT_EQ(::link(other.c_str(), path.c_str()), 0); break;
    // Changing a file's owner needs root, so other users skip this row. The mode of the file does
    // not stop root, so the refusal must come from comparing owners.
    case Planted::kOtherOwner:
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a file another owner";
        { std::ofstream(path) << "a neighbour's\n"; }
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        break;
    }
    errno = 0;
    const int fd = fvplatform::OpenLogFile(path.c_str(), true);
    if (c.error == 0) {
        ASSERT_GE(fd, 0) << c.name << ": errno " << errno;
        struct stat st;
        // Asked of the descriptor and not of the path, so the answer is about the file really
        // opened. A file planted under a usual umask of 022 has mode 0644, so the open must also
        // narrow an existing file to 0600.
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::write(fd, "line\n", 5), 5);
        ::close(fd);
        // An existing log keeps its text and the new line follows it; a new log holds the line
        // alone.
        EXPECT_EQ(fvtest::ReadAll(path), c.planted == Planted::kOwnFile ? "kept\nline\n" : "line\n");
    } else {
        EXPECT_LT(fd, 0) << c.name;
        // Copied before close and the reads below, which may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(fvtest::ReadAll(other), "theirs") << c.name;
        if (c.planted == Planted::kOtherOwner) {
            EXPECT_EQ(fvtest::ReadAll(path), "a neighbour's\n");
        }
    }
}

// The first two rows open; the others must each fail with their own errno, so a refusal for the
// wrong reason is noticed too.
INSTANTIATE_TEST_SUITE_P(Planted, LogFileCases,
                         ::testing::Values(Case{"new", Planted::kNothing, 0}, Case{"own", Planted::kOwnFile, 0},
                                           Case{"symbolic link", Planted::kLink, ELOOP},
                                           Case{"pipe without a reader", Planted::kFifo, ENXIO},
                                           Case{"second name", Planted::kSecondName, EINVAL},
                                           Case{"another user's file", Planted::kOtherOwner, EACCES}));

// A stream over a checked descriptor keeps the share rules of a stream opened by name: a
// deny-write open elsewhere refuses it, and its own open refuses a later deny-write open.
TEST_F(LogFile, AStreamOverTheDescriptorKeepsTheShareRules)
{
    const std::string path = dir + "/shared.log";
    const std::string framework = fvplatform::ToFrameworkPath(path);
    // The holder refuses other writers for as long as it stays open.
    FILE* holder = fvplatform::CrtOpenShared(framework.c_str(), "w", fvplatform::kShareDenyWrite);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(fvplatform::CrtOpenDescriptorShared(fvplatform::OpenLogFile(path.c_str(), true), "a",
                                                  fvplatform::kShareDenyNone),
              nullptr);
    // The error code shows that the null came from the share rules and not from a failed open of
    // the log.
    EXPECT_EQ(GetLastError(), fvplatform::kErrorSharingViolation);
    // Closing gives up the holder's claim, so the same call now succeeds.
    fvplatform::CrtClose(holder);

    FILE* log = fvplatform::CrtOpenDescriptorShared(fvplatform::OpenLogFile(path.c_str(), true), "a",
                                                    fvplatform::kShareDenyNone);
    ASSERT_NE(log, nullptr);
    // The log denies nothing to others, but it is itself open for writing, and that clashes with a
    // newcomer who wants to deny writing.
    EXPECT_EQ(fvplatform::CrtOpenShared(framework.c_str(), "w", fvplatform::kShareDenyWrite), nullptr);
    ASSERT_EQ(fvplatform::CrtWrite("one\n", 1, 4, log), 4u);
    EXPECT_EQ(fvplatform::CrtClose(log), 0);
    // Read after the close, which flushes what the stream may still hold in its buffer.
    EXPECT_EQ(fvtest::ReadAll(path), "one\n");
    // A bad descriptor or mode is refused, and the descriptor given is closed.
    EXPECT_EQ(fvplatform::CrtOpenDescriptorShared(-1, "a", fvplatform::kShareDenyNone), nullptr);
    const int fd = fvplatform::OpenLogFile(path.c_str(), true);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fvplatform::CrtOpenDescriptorShared(fd, "q", fvplatform::kShareDenyNone), nullptr);
    // F_GETFD fails on a closed descriptor. The call takes over the descriptor even when it
    // returns null, so a caller must not close it again: the number may already belong to another
    // file.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

} // namespace
