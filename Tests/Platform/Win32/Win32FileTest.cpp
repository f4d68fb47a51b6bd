/*
 * Checks a layer that takes Windows paths and file calls and serves them from a POSIX file system:
 * path mapping, share modes, error numbers, wildcard search, temporary names and file data. A test
 * that needs files of its own builds a Folder, acts through the layer with the framework path and
 * looks at the outcome through the host path. The drive root and the stamp settle time outlive the
 * call that sets them, so a test that changes one keeps the earlier value and puts it back at the
 * end. Error numbers are read right after the failing call, before another call can replace them.
 */
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/StampedFindings.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

using namespace fvplatform;

namespace {

// Owns a temporary folder for the length of a test and knows it by two names: host, as the system
// sees it, and path, as the layer's callers write it.
class Folder {
public:
    Folder()
    {
        std::string templText = fvtest::TempPattern("fvw32");
        // mkdtemp fills in the name inside this buffer, so it must be writable and outlive the
        // copy into host.
        char* templ = templText.data();
        host = ::mkdtemp(templ);
        path = ToFrameworkPath(host);
    }
    // Runs also when a failed ASSERT leaves the test early, and takes everything below the folder
    // with it.
    ~Folder()
    {
        std::string command = "rm -rf '" + host + "'";
        (void)std::system(command.c_str());
    }
    // Replaces a file that is already there. The stream is a temporary and closes with the
    // statement, so the bytes can be read by others on return.
    void Put(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream(host + "/" + leaf, std::ios::binary) << bytes;
    }
    // A file that cannot be opened also gives an empty string, so an empty result alone does not
    // prove that the file exists.
    std::string Get(const std::string& leaf) const
    {
        std::ifstream in(host + "/" + leaf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Name(const std::string& leaf) const { return path + "\\" + leaf; }
    std::string host;
    std::string path;
};

} // namespace

// The drive letter is dropped, so C: and d: lead to the same root. What makes a path absolute is
// the separator after it: C:\a starts at the root, while C:rel stays relative to the current
// directory.
TEST(Win32FilePaths, DriveLettersMapToTheRoot)
{
    EXPECT_EQ(ToHostPath("C:\\no\\such\\x.dat"), "/no/such/x.dat");
    EXPECT_EQ(ToHostPath("d:\\a"), "/a");
    EXPECT_EQ(ToHostPath("\\a\\b"), "/a/b");
    EXPECT_EQ(ToHostPath("rel\\x"), "rel/x");
    EXPECT_EQ(ToHostPath("C:rel"), "rel");
    EXPECT_EQ(ToFrameworkPath("/a/b"), "C:\\a\\b");
    EXPECT_EQ(ToFrameworkPath("/"), "C:\\");
    // The root is kept without its trailing slash, which lets the mapping put exactly one
    // separator between the root and the rest.
    std::string previous = SetDriveRoot("/srv/root/");
    EXPECT_EQ(GetDriveRoot(), "/srv/root");
    EXPECT_EQ(ToHostPath("C:\\a\\b"), "/srv/root/a/b");
    EXPECT_EQ(ToHostPath("C:\\"), "/srv/root/");
    EXPECT_EQ(ToFrameworkPath("/srv/root/a"), "C:\\a");
    EXPECT_EQ(ToFrameworkPath("/srv/root"), "C:\\");
    // The root must match up to a separator. "/srv/rootless" begins with the same characters as
    // "/srv/root" but lies outside it, so it gets no drive letter.
    EXPECT_EQ(ToFrameworkPath("/srv/rootless"), "\\srv\\rootless");
    SetDriveRoot(previous);
}

// The secret lies right beside the root, so a single ".." that was passed on to the system would
// reach it.
TEST(Win32FilePaths, DotDotIsFoldedAndNeverLeavesTheDriveRoot)
{
    Folder folder;
    ASSERT_EQ(::mkdir((folder.host + "/root").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder.host + "/outside").c_str(), 0700), 0);
    folder.Put("outside/secret.txt", "secret");
    const std::string root = folder.host + "/root";
    std::string previous = SetDriveRoot(root);
    struct Case {
        const char* path;
        const char* host; // null: refused
    } cases[] = {
        {"C:\\..\\outside\\secret.txt", nullptr},
        {"C:\\a\\..\\..\\outside\\secret.txt", nullptr},
        {"c:/../outside/secret.txt", nullptr},
        {"\\..\\outside\\secret.txt", nullptr},
        {"\\\\..\\outside", nullptr},
        {"C:\\..", nullptr},
        {"C:\\a\\..\\b.txt", "/b.txt"},
        {"C:\\.\\a\\.\\b.txt", "/a/b.txt"},
        {"C:\\a\\b\\..\\..\\c", "/c"},
        {"\\x\\..\\y\\", "/y/"},
        {"C:\\", "/"},
        {"C:\\a\\..", ""},
        {"C:\\a\\..\\", "/"},
        {"C:\\a\\\\b\\.", "/a/b"},
        {"C:/a//b/./c/../", "/a/b/"},
        {"\\\\srv\\a\\..\\..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // An empty string can stand for a refusal because an accepted absolute path holds at least
        // the root.
        EXPECT_EQ(ToHostPath(c.path), c.host ? root + c.host : std::string());
        if (c.host)
            continue;
        // Every call of the layer refuses it with access denied.
        SetLastError(0);
        EXPECT_EQ(CrtOpen(c.path, "r+"), nullptr);
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
        CrtStatData data;
        EXPECT_EQ(CrtStat(c.path, data), -1);
        EXPECT_EQ(CrtRemove(c.path), -1);
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
        // The new name is a valid one, so the failure can only come from the old name.
        EXPECT_EQ(CrtRename(c.path, "C:\\moved.txt"), -1);
        EXPECT_EQ(CrtAccess(c.path, 0), -1);
    }
    SetDriveRoot(previous);
    // Read by its host name, the file shows that neither the remove nor the rename above got to
    // it.
    EXPECT_EQ(folder.Get("outside/secret.txt"), "secret");
    // Relative paths are the current directory's, as before.
    EXPECT_EQ(ToHostPath("..\\x"), "../x");
    EXPECT_EQ(ToHostPath("C:..\\x"), "../x");
}

TEST(Win32FilePaths, ExistingNamesAreFoundWithoutRegardToCase)
{
    Folder folder;
    ASSERT_EQ(::mkdir((folder.host + "/Forms").c_str(), 0777), 0);
    folder.Put("Forms/w2.tmpl", "x");
    // The host file system may tell cases apart, so the mapping has to give back the spelling
    // found on disk, for the folder as well as the file.
    EXPECT_EQ(ToHostPath((folder.path + "\\FORMS\\W2.TMPL").c_str()), folder.host + "/Forms/w2.tmpl");
    // A new name keeps its case; the folders before it are still matched.
    EXPECT_EQ(ToHostPath((folder.path + "\\FORMS\\New.dat").c_str()), folder.host + "/Forms/New.dat");
    CrtStatData data;
    EXPECT_EQ(CrtStat((folder.path + "\\forms\\W2.tmpl").c_str(), data), 0);
    EXPECT_EQ(data.size, 1);
}

// Exact names, case variants at every depth, missing names at every depth and
// trailing separators: each host path is the one a walk from the root gives.
TEST(Win32FilePaths, MissingNamesKeepTheFoldersFoundBeforeThem)
{
    Folder folder;
    ASSERT_EQ(::mkdir((folder.host + "/Forms").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder.host + "/Forms/Prior").c_str(), 0700), 0);
    folder.Put("Forms/Prior/w2.tmpl", "x");
    folder.Put("plain.txt", "x");
    const std::string& h = folder.host;
    struct Case {
        const char* path;
        std::string host;
    } cases[] = {
        {"\\Forms\\Prior\\w2.tmpl", h + "/Forms/Prior/w2.tmpl"},
        {"\\FORMS\\PRIOR\\W2.TMPL", h + "/Forms/Prior/w2.tmpl"},
        {"\\Forms\\PRIOR\\SCANDIRS.TXT", h + "/Forms/Prior/SCANDIRS.TXT"},
        {"\\Forms\\Prior\\SCANDIRS.TXT", h + "/Forms/Prior/SCANDIRS.TXT"},
        {"\\forms\\Gone\\Deeper\\Gist.dll", h + "/Forms/Gone/Deeper/Gist.dll"},
        {"\\Gone\\FORMS\\x", h + "/Gone/FORMS/x"},
        {"\\FORMS\\PRIOR\\", h + "/Forms/Prior/"},
        {"\\forms\\gone\\", h + "/Forms/gone/"},
        {"\\PLAIN.TXT\\below", h + "/plain.txt/below"},
        {"\\Forms\\.\\PRIOR\\w2.TMPL", h + "/Forms/Prior/w2.tmpl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHostPath((folder.path + c.path).c_str()), c.host) << c.path;
}

// A folder once listed without a match is listed again once it has changed:
// a name made since in any case is found.
TEST(Win32FilePaths, ANameMadeAfterAMissIsFound)
{
    Folder folder;
    const int settle = SetStampSettleSeconds(0);
    EXPECT_EQ(ToHostPath((folder.path + "\\SCANDIRS.TXT").c_str()), folder.host + "/SCANDIRS.TXT");
    EXPECT_EQ(ToHostPath((folder.path + "\\SCANDIRS.TXT").c_str()), folder.host + "/SCANDIRS.TXT");
    folder.Put("ScanDirs.txt", "x");
    // The folder's times stand for a later tick of the file system's clock.
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    // UTIME_OMIT leaves the access time alone, and the modification time moves ten seconds ahead.
    // Without this step, a file made within the same clock tick as the earlier listing could leave
    // the folder looking unchanged, and the old miss would still be believed.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.host.c_str(), later, 0), 0);
    EXPECT_EQ(ToHostPath((folder.path + "\\SCANDIRS.TXT").c_str()), folder.host + "/ScanDirs.txt");
    SetStampSettleSeconds(settle);
}

// The path as given names only the file of that exact case; the full mapping
// still finds the other; a miss below an unchanged folder is known as one.
TEST(Win32FilePaths, APathAsGivenMatchesNoOtherCase)
{
    Folder folder;
    // With a settle time of zero, a second look at an unchanged folder can already rely on what
    // the first one found, which the checks on missing below depend on.
    const int settle = SetStampSettleSeconds(0);
    folder.Put("cache.hefs", "x");
    EXPECT_EQ(ToHostPathAsGiven((folder.path + "\\cache.hefs").c_str()), folder.host + "/cache.hefs");
    EXPECT_EQ(ToHostPathAsGiven((folder.path + "\\CACHE.HEFS").c_str()), folder.host + "/CACHE.HEFS");
    EXPECT_EQ(ToHostPath((folder.path + "\\CACHE.HEFS").c_str()), folder.host + "/cache.hefs");
    EXPECT_EQ(ToHostPathAsGiven("C:\\..\\x"), "");
    // Starts as true so that the next check proves the call clears it when the name is found.
    bool missing = true;
    EXPECT_EQ(ToHostPath((folder.path + "\\CACHE.HEFS").c_str(), missing), folder.host + "/cache.hefs");
    EXPECT_FALSE(missing);
    EXPECT_EQ(ToHostPath((folder.path + "\\Gist.dll").c_str(), missing), folder.host + "/Gist.dll");
    EXPECT_FALSE(missing) << "the first miss looks";
    EXPECT_EQ(ToHostPath((folder.path + "\\Gist.dll").c_str(), missing), folder.host + "/Gist.dll");
    // The flag means more than that the name was not found: it is set only when the miss was
    // already known from an earlier look at the same folder. The first miss therefore leaves it
    // false although the file is just as absent.
    EXPECT_TRUE(missing) << "the folder is as it was";
    folder.Put("gist.DLL", "x");
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.host.c_str(), later, 0), 0);
    EXPECT_EQ(ToHostPath((folder.path + "\\Gist.dll").c_str(), missing), folder.host + "/gist.DLL");
    EXPECT_FALSE(missing);
    SetStampSettleSeconds(settle);
}

// A stat of a missing name tells a missing file from a missing folder the
// same way at every look, and finds the file once it is made.
TEST(Win32FilePaths, AMissingNameStatsTheSameAtEveryLook)
{
    Folder folder;
    const int settle = SetStampSettleSeconds(0);
    ASSERT_EQ(::mkdir((folder.host + "/Forms").c_str(), 0700), 0);
    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {
        {"\\SCANDIRS.TXT", kErrorFileNotFound},
        {"\\forms\\SCANDIRS.TXT", kErrorFileNotFound},
        {"\\Gone\\SCANDIRS.TXT", kErrorPathNotFound},
        {"\\Forms\\Gone\\Deeper\\x", kErrorPathNotFound},
        {"\\Forms\\Gone\\", kErrorPathNotFound},
    };
    // The first look searches the disk and later ones may answer from a remembered miss, so the
    // rounds show that both ways report the same error.
    for (int look = 0; look < 3; ++look)
        for (const Case& c : cases) {
            CrtStatData data;
            // Cleared so that an error left by the case before cannot pass for this one.
            SetLastError(0);
            EXPECT_EQ(CrtStat((folder.path + c.path).c_str(), data), -1) << c.path << " look " << look;
            EXPECT_EQ(GetLastError(), c.error) << c.path << " look " << look;
        }
    folder.Put("Forms/scandirs.txt", "xy");
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder.host + "/Forms").c_str(), later, 0), 0);
    CrtStatData data;
    EXPECT_EQ(CrtStat((folder.path + "\\forms\\SCANDIRS.TXT").c_str(), data), 0);
    // Two bytes were written, so the size shows that the stat reached the new file through its
    // other spelling.
    EXPECT_EQ(data.size, 2);
    SetStampSettleSeconds(settle);
}

TEST(Win32FilePaths, FullPathResolution)
{
    char buffer[512];
    // The path is resolved by its text, so the folders need not exist: b is added and then taken
    // off by the "..", which leaves C:\a\c.
    ASSERT_NE(CrtFullPath(buffer, "C:\\a\\.\\b\\..\\c", sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\a\\c");
    ASSERT_NE(CrtFullPath(buffer, "c:/x/y/", sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\x\\y\\");
    // Surplus ".." steps stop at the root here, whereas ToHostPath refuses such a path.
    ASSERT_NE(CrtFullPath(buffer, "C:\\..\\..", sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\");
    char cwd[512];
    ASSERT_NE(CrtGetCwd(cwd, sizeof cwd), nullptr);
    ASSERT_NE(CrtFullPath(buffer, "sub\\f.txt", sizeof buffer), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(cwd) + "\\sub\\f.txt");
    // C:\abc takes 6 characters and a terminator, 7 bytes in all, so a size of 4 gives null and
    // not a shortened path.
    EXPECT_EQ(CrtFullPath(buffer, "C:\\abc", 4), nullptr);
    EXPECT_EQ(CrtFullPath(buffer, "", sizeof buffer), nullptr);

    char* filePart = nullptr;
    DWORD length = GetFullPathNameA("C:\\dir\\name.ext", sizeof buffer, buffer, &filePart);
    // The count leaves out the terminator: 3 for the drive, 4 for dir and its separator and 8 for
    // name.ext make 15.
    EXPECT_EQ(length, 15u);
    EXPECT_STREQ(filePart, "name.ext");
    // When the buffer is too small, the result is the size needed with the terminator, 15 + 1, so
    // a caller can tell failure by a result larger than its buffer.
    EXPECT_EQ(GetFullPathNameA("C:\\dir\\name.ext", 4, buffer, nullptr), 16u);
}

TEST(Win32FilePaths, ModuleFileNameIsTheExecutable)
{
    char name[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(name).substr(0, 3), "C:\\");
    EXPECT_NE(std::string(name).find("fvtest_platform"), std::string::npos);
    char small[5];
    // Here a short buffer is filled with a cut name: the result equals the buffer size, 5, of
    // which 4 are characters and the last is the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(std::strlen(small), 4u);
}

TEST(Win32FileOpen, ShareModesWithinTheProcess)
{
    Folder folder;
    folder.Put("s.dat", "data");
    std::string name = folder.Name("s.dat");
    // This handle keeps writers out but lets readers in, so the plain read below succeeds while
    // the write is refused.
    FILE* denyWrite = CrtOpenShared(name.c_str(), "rb", kShareDenyWrite);
    ASSERT_NE(denyWrite, nullptr);
    FILE* reader = CrtOpen(name.c_str(), "rb");
    EXPECT_NE(reader, nullptr);
    FILE* writer = CrtOpen(name.c_str(), "wb");
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(DosErrno(), kErrorSharingViolation);
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_EQ(folder.Get("s.dat"), "data"); // the refused "w" truncated nothing
    // Removing or renaming an open file is refused, as on Windows.
    EXPECT_EQ(CrtRemove(name.c_str()), -1);
    EXPECT_EQ(CrtRename(name.c_str(), folder.Name("t.dat").c_str()), -1);
    EXPECT_EQ(CrtClose(reader), 0);
    EXPECT_EQ(CrtClose(denyWrite), 0);
    // This open asks for writing and for no sharing at all, so it can succeed only once both
    // earlier handles are closed.
    writer = CrtOpenShared(name.c_str(), "wb", kShareDenyReadWrite);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(CrtOpen(name.c_str(), "rb"), nullptr);
    EXPECT_EQ(CrtClose(writer), 0);
    EXPECT_EQ(folder.Get("s.dat"), "");
}

TEST(Win32FileOpen, ShareModesAcrossProcesses)
{
    Folder folder;
    folder.Put("p.dat", "data");
    std::string name = folder.Name("p.dat");
    FILE* holder = CrtOpenShared(name.c_str(), "rb", kShareDenyReadWrite);
    ASSERT_NE(holder, nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh process has its own registry: only the locks can refuse.
        FILE* other = CrtOpen(name.c_str(), "rb");
        // A failed expectation in the child would not reach the parent's test run, so the outcome
        // travels as the exit status. _exit ends the child without running the exit handlers it
        // shares with the parent.
        _exit(other == nullptr && DosErrno() == kErrorSharingViolation ? 0 : 1);
    }
    int status = 0;
    // The holder stays open until the child has ended, so the lock is in force during the whole
    // attempt.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(CrtClose(holder), 0);
}

TEST(Win32FileOpen, ErrorsCarryWindowsNumbers)
{
    Folder folder;
    EXPECT_EQ(CrtOpen(folder.Name("none.dat").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(DosErrno(), kErrorFileNotFound);
    // Here the folder before the name is missing, which Windows reports as a missing path,
    // although errno is ENOENT for both kinds on POSIX.
    EXPECT_EQ(CrtOpen(folder.Name("no\\dir\\x.dat").c_str(), "wb"), nullptr);
    EXPECT_EQ(DosErrno(), kErrorPathNotFound);
    EXPECT_EQ(CrtOpen(folder.path.c_str(), "rb"), nullptr); // a directory
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(CrtOpen(folder.Name("x").c_str(), "q"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(CrtMakeDir(folder.path.c_str()), -1);
    EXPECT_EQ(DosErrno(), kErrorAlreadyExists);

    // The Windows numbers are written out and not taken from the layer's constants, so this table
    // does not move along with a changed constant.
    struct Case {
        int error;
        DWORD windows;
    };
    for (const Case& c : {Case{0, 0}, Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{EACCES, 5},
                          Case{ENOMEM, 8}, Case{EROFS, 19}, Case{EEXIST, 80}, Case{ENOSPC, 112},
                          Case{EBUSY, 32}}) {
        EXPECT_EQ(WindowsErrorFromErrno(c.error), c.windows) << c.error;
    }
}

TEST(Win32FileOpen, RenameNeverReplaces)
{
    Folder folder;
    folder.Put("a", "1");
    folder.Put("b", "2");
    // POSIX rename silently replaces an existing target, so the layer has to refuse this case
    // itself.
    EXPECT_EQ(CrtRename(folder.Name("a").c_str(), folder.Name("b").c_str()), -1);
    EXPECT_EQ(DosErrno(), kErrorAlreadyExists);
    EXPECT_EQ(folder.Get("b"), "2");
    // The old name is looked up without regard to case, so "A" moves the file "a".
    EXPECT_EQ(CrtRename(folder.Name("A").c_str(), folder.Name("c").c_str()), 0);
    EXPECT_EQ(folder.Get("c"), "1");
}

TEST(Win32FileFind, MatchesWildcardsWithoutCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" also takes a name without a dot, "?" needs exactly one character, so "a?c" fails on
    // "ac", and the pattern must cover the whole name, so "*.txt" does not take "a.txt.bak".
    const Case cases[] = {{"*.*", "noext", true},   {"*.TXT", "a.txt", true}, {"a?c", "abc", true},
                          {"a?c", "ac", false},     {"*b*", "abc", true},     {"*.txt", "a.txt.bak", false},
                          {"W2*.tmpl", "w2x.TMPL", true}, {"", "a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

    Folder folder;
    folder.Put("b.txt", "22");
    folder.Put("a.txt", "1");
    folder.Put("c.dat", "");
    ASSERT_EQ(::mkdir((folder.host + "/sub").c_str(), 0777), 0);
    CrtFindData found;
    intptr_t handle = CrtFindFirst((folder.path + "\\*.txt").c_str(), found);
    ASSERT_NE(handle, -1);
    // b.txt was made first, yet a.txt is expected first: results come in name order.
    EXPECT_STREQ(found.name, "a.txt");
    EXPECT_EQ(found.size, 1u);
    EXPECT_EQ(found.attrib & kFindSubdir, 0u);
    ASSERT_EQ(CrtFindNext(handle, found), 0);
    EXPECT_STREQ(found.name, "b.txt");
    EXPECT_EQ(CrtFindNext(handle, found), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(CrtFindClose(handle), 0);
    // The first close gives the handle up, so closing it again is an error and not a second
    // success.
    EXPECT_EQ(CrtFindClose(handle), -1);

    // A pattern without wildcards works as a plain lookup, again without regard to case, and can
    // find a folder.
    handle = CrtFindFirst((folder.path + "\\SUB").c_str(), found);
    ASSERT_NE(handle, -1);
    EXPECT_NE(found.attrib & kFindSubdir, 0u);
    CrtFindClose(handle);
    EXPECT_EQ(CrtFindFirst((folder.path + "\\*.none").c_str(), found), -1);
    EXPECT_EQ(CrtFindFirst((folder.path + "\\missing\\*.*").c_str(), found), -1);
}

TEST(Win32FileTemp, NamesAreUniqueAndCreated)
{
    Folder folder;
    char first[MAX_PATH];
    char second[MAX_PATH];
    // A number of 0 asks for a free name and creates the file, which keeps the second call from
    // getting the same one. Only the first three characters of the prefix are used.
    ASSERT_NE(GetTempFileNameA(folder.path.c_str(), "abcdef", 0, first), 0u);
    ASSERT_NE(GetTempFileNameA(folder.path.c_str(), "abcdef", 0, second), 0u);
    EXPECT_STRNE(first, second);
    std::string leaf = std::string(first).substr(folder.path.size() + 1);
    EXPECT_EQ(leaf.substr(0, 3), "abc");
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".TMP");
    CrtStatData data;
    EXPECT_EQ(CrtStat(first, data), 0);
    // A given number goes into the name in hexadecimal, and a prefix shorter than three characters
    // is not padded: "x" and 0x1A2B give x1A2B.TMP.
    ASSERT_NE(GetTempFileNameA(folder.path.c_str(), "x", 0x1A2B, first), 0u);
    EXPECT_EQ(std::string(first), folder.path + "\\x1A2B.TMP");
    EXPECT_NE(CrtStat(first, data), 0); // a given number creates nothing
}

TEST(Win32FileData, ChangeSizeAndStat)
{
    Folder folder;
    std::string name = folder.Name("c.dat");
    FILE* file = CrtOpen(name.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(CrtWrite("abcdef", 1, 6, file), 6u);
    // The six bytes may still sit in the stream's buffer. They must be written out before the cut
    // to 2, or the close would bring them back after it.
    EXPECT_EQ(CrtChangeSize(file, 2), 0);
    EXPECT_EQ(CrtClose(file), 0);
    EXPECT_EQ(folder.Get("c.dat"), "ab");
    CrtStatData data;
    ASSERT_EQ(CrtStat(folder.path.c_str(), data), 0);
    EXPECT_NE(data.mode & kStatDirectory, 0u);
    // Mode 2 asks for permission to write, while mode 0 below asks only whether the name exists.
    EXPECT_EQ(CrtAccess(name.c_str(), 2), 0);
    EXPECT_EQ(CrtAccess(folder.Name("none").c_str(), 0), -1);
    EXPECT_EQ(CrtRemove(folder.path.c_str()), -1); // a directory is not removed this way
    EXPECT_EQ(CrtRemove(name.c_str()), 0);
}

TEST(Win32OwnModule, TheFileThisCodeCameFromIsNamedInFullAndOpens)
{
    // A folder that is no longer current must not change the answer.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir("/"), 0);
    const std::string path = fvplatform::GetOwnModulePath();
    const int fd = fvplatform::OpenOwnModule();
    // The folder is put back before the results are checked, so a failing ASSERT cannot leave
    // later tests running in "/".
    ASSERT_EQ(::chdir(here), 0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    ASSERT_GE(fd, 0);
    struct stat opened {};
    EXPECT_EQ(::fstat(fd, &opened), 0);
    // Equal inode numbers tie the open descriptor to the file that the path names.
    EXPECT_EQ(opened.st_ino, info.st_ino);
    ::close(fd);
}
