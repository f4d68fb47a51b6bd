/*
 * Writes lines through the support log and compares what then lies on disk, byte for byte where it
 * can. The fixture points the configuration folder, the event log and the clock at values of its
 * own, so paths and time stamps are known beforehand. The logger is a single shared instance, so
 * it is destroyed before and after a test, and often within one to end the session before the file
 * is read. The cases follow a line through formatting and masking, the choice of a file name when
 * the first one cannot be used, the event log when the file is full, and the zip archive.
 */
#include "Src/Win/Af/AppFrame/afLog.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32Clock.h"
#include "Platform/Win32/Win32EventLog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/Win/Af/AppFrame/afRegistry.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// SYSTEMTIME keeps the day of the week between month and day. The 0 fills that place, so callers
// can give the parts in their usual order.
SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) { return {y, mo, 0, d, h, mi, s, ms}; }

// Reads without newline translation. A file that cannot be opened gives an empty string, so a test
// that must tell a missing file from an empty one asks fs::exists.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so it needs a buffer that can be
        // changed.
        std::string templText = fvtest::TempPattern("fvlog");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        const char* had = getenv("XDG_CONFIG_HOME");
        // The text is copied before setenv runs, since that call may invalidate the pointer from
        // getenv. hadConfig keeps an unset variable apart from one set to nothing.
        savedConfig = had ? had : "";
        hadConfig = had != nullptr;
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        fs::create_directory(dir / "config");
        previousEvents = fvplatform::SetEventLogPath((dir / "events.log").string());
        fvplatform::SetLocalTimeSource([] { return At(2011, 3, 15, 9, 5, 7, 42); });
        // Drops an instance left from earlier, so the next GetInstance starts with this test's
        // folder and clock.
        xjdLogging::DestroyInstance();
    }
    void TearDown() override
    {
        // Comes first, so that a session still switched on ends while its folder and the fixed
        // clock are in place.
        xjdLogging::DestroyInstance();
        fvplatform::SetLocalTimeSource(nullptr);
        fvplatform::SetEventLogPath(previousEvents);
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    fs::path LogFolder() const { return dir / "config" / "Velanor" / "Hestrel" / "RI11" / "ErrorLog"; }
    fs::path LogFile() const { return LogFolder() / "20110315_Support.log"; }
    fs::path dir;
    std::string savedConfig;
    bool hadConfig = false;
    std::string previousEvents;
};

TEST_F(Log, NothingIsWrittenUntilSwitchedOn)
{
    // The call comes before any GetInstance in the test: printing to a log that is off must be
    // harmless and leave neither folder nor event behind.
    xjdLogPrintf("before %d", 1);
    ASSERT_NE(xjdLogging::GetInstance(), nullptr);
    EXPECT_FALSE(xjdLogging::GetInstance()->IsEnabled());
    EXPECT_FALSE(fs::exists(dir / "config" / "Velanor"));
    EXPECT_FALSE(fs::exists(dir / "events.log"));
}

TEST_F(Log, DatedFileLineFormatAndSessionEnd)
{
    xjdLogging* log = xjdLogging::GetInstance();
    log->SetEnabled(true, "Support");
    std::string path;
    log->GetLogPath(path);
    // The path is reported in the framework's form with backslashes, so only its tail is compared.
    // Reading from disk goes through LogFile instead.
    EXPECT_NE(path.find("\\Velanor\\Hestrel\\RI11\\ErrorLog\\20110315_Support.log"), std::string::npos) << path;
    // The tail is 30 characters: 9 for the folder with its backslash, 1 for the next backslash and
    // 20 for the file name.
    EXPECT_EQ(path.substr(path.size() - 30), "\\ErrorLog\\20110315_Support.log");
    xjdLogPrintf("hello %s", "world");
    // Digits shaped like this number are masked before they reach the file, and the last four
    // stay: 123-45-6789 becomes XXX-XX-6789.
    xjdLogPrintf("ssn 123-45-6789");
    // Switching off writes the closing line, so the whole file can be compared afterwards.
    log->SetEnabled(false, nullptr);
    EXPECT_EQ(ReadAll(LogFile()), "09:05:07:042  hello world\n"
                                  "09:05:07:042  ssn XXX-XX-6789\n"
                                  "09:05:07:042  ======== Logging Session Finished ========\n");
    struct stat st;
    ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
    // The file is for its owner only, and the folder below likewise.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(LogFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    xjdLogPrintf("after");
    EXPECT_EQ(ReadAll(LogFile()).find("after"), std::string::npos);
}

// Without a usable application-data folder the log lives under the program's own folder.
TEST_F(Log, WithoutAnAppDataFolderTheProgramsFolderIsTheBase)
{
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    ASSERT_GT(length, 0u);
    std::string expected(program, length);
    // Cuts the program's name and the separator before it, leaving the folder without a trailing
    // separator.
    expected.resize(expected.find_last_of("\\/"));
    expected += "\\Velanor\\Hestrel\\RI11\\ErrorLog\\20110315_Support.log";
    std::ofstream(dir / "plain") << "a file, no folder";
    // Two ways for the base to be unusable: a folder that does not exist, and a plain file that
    // cannot hold folders.
    for (const fs::path& base : {dir / "none", dir / "plain"}) {
        setenv("XDG_CONFIG_HOME", base.c_str(), 1);
        // A new instance is needed after the variable changes, so that nothing settled under the
        // old base is carried over.
        xjdLogging::DestroyInstance();
        xjdLogging* log = xjdLogging::GetInstance();
        log->SetEnabled(true, "Support");
        std::string path;
        log->GetLogPath(path);
        // The reported path is held to MAX_PATH characters, which matters when the test program
        // lies in a deep folder.
        EXPECT_EQ(path, expected.substr(0, MAX_PATH)) << base;
        log->SetEnabled(false, nullptr);
    }
}

TEST_F(Log, LongMessagesAreCutAndEndTheLine)
{
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    std::string big(9000, 'm');
    xjdLogPrintf("%s", big.c_str());
    xjdLogging::DestroyInstance();
    std::string text = ReadAll(LogFile());
    std::string first = text.substr(0, text.find('\n') + 1);
    // Of 9000 characters 8192 are kept. The 14 characters of the time stamp and the newline come
    // on top, so the line is 8207 bytes long and still ends properly.
    EXPECT_EQ(first, "09:05:07:042  " + std::string(8192, 'm') + "\n");
}

TEST_F(Log, AFullFileSendsTheLineToTheEventLog)
{
    fs::create_directories(LogFolder());
    // Fills the file to 512000 bytes beforehand, at which size it takes no further line.
    std::ofstream(LogFile()) << std::string(512000, 'f');
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    xjdLogPrintf("overflow 987654321");
    EXPECT_EQ(fs::file_size(LogFile()), 512000u);
    std::string events = ReadAll(dir / "events.log");
    EXPECT_NE(events.find("2006001"), std::string::npos) << events;
    // Masking applies on this way out too: of the nine digits 987654321 only 4321 stays readable.
    EXPECT_NE(events.find("overflow XXXXX4321"), std::string::npos) << events;
    EXPECT_EQ(events.find("Logging Session"), std::string::npos);
}

TEST_F(Log, ALockedFileSendsLinesToTheNextName)
{
    fs::create_directories(LogFolder());
    std::string framework = fvplatform::ToFrameworkPath(LogFile().string());
    // The handle stays open through the test and denies others both reading and writing, so the
    // logger cannot open the first name.
    FILE* lock = fvplatform::CrtOpenShared(framework.c_str(), "w", fvplatform::kShareDenyReadWrite);
    ASSERT_NE(lock, nullptr);
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    xjdLogPrintf("elsewhere");
    std::string path;
    // Asked after the line is written, when the name in use is settled. It now carries a 1 before
    // the extension.
    xjdLogging::GetInstance()->GetLogPath(path);
    EXPECT_EQ(path.substr(path.size() - 22), "\\20110315_Support1.log");
    EXPECT_NE(ReadAll(LogFolder() / "20110315_Support1.log").find("elsewhere"), std::string::npos);
    fvplatform::CrtClose(lock);
}

// A link standing at the day's name (to a file or to a file yet to be made) is never followed: the
// lines go to the next name, and the file the link names stays as it was or is never made.
TEST_F(Log, ALinkAtTheLogsNameIsNotFollowed)
{
    fs::create_directories(LogFolder());
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "mine";
    const fs::path absent = dir / "absent.txt";
    // The first two names are both links, one to an existing file and one to a file that does not
    // exist. The logger has to pass over both and arrives at the name with 2.
    fs::create_symlink(victim, LogFile());
    fs::create_symlink(absent, LogFolder() / "20110315_Support1.log");
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    xjdLogPrintf("not through a link");
    xjdLogging::DestroyInstance();
    EXPECT_EQ(ReadAll(victim), "mine");
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_NE(ReadAll(LogFolder() / "20110315_Support2.log").find("not through a link"), std::string::npos);
    // The link itself is left standing; it is neither removed nor replaced by a log file.
    EXPECT_TRUE(fs::is_symlink(LogFile()));
}

// The name is opened once: a name swapped to a link between the checks and the write is
// never followed, however the swaps fall, so the link's target is never made.
TEST_F(Log, ANameSwappedToALinkIsNeverFollowed)
{
    fs::create_directories(LogFolder());
    const fs::path absent = dir / "made-through-a-link.txt";
    const fs::path file = dir / "staged-file";
    const fs::path link = dir / "staged-link";
    std::ofstream(file) << "";
    fs::create_symlink(absent, link);
    std::atomic<bool> stop{false};
    // Gives the log's name by turns to a plain file, to nothing, to a link and to nothing again.
    // Results of the renames are ignored, since a failed step only changes what the next round
    // meets.
    std::thread swapper([&] {
        const std::string name = LogFile().string();
        while (!stop) {
            ::rename(file.c_str(), name.c_str());
            ::rename(name.c_str(), file.c_str());
            ::rename(link.c_str(), name.c_str());
            ::rename(name.c_str(), link.c_str());
        }
    });
    // Each of up to 300 rounds makes a new instance, so the name is opened afresh against another
    // moment of the swapping. The loop ends early once the link's target appears.
    for (int round = 0; round < 300 && !fs::exists(absent); ++round) {
        xjdLogging::DestroyInstance();
        xjdLogging::GetInstance()->SetEnabled(true, "Support");
        xjdLogPrintf("round %d", round);
    }
    stop = true;
    // The thread uses local variables by reference, so it must have ended before they go out of
    // scope. Joining also keeps the last check from racing with a rename.
    swapper.join();
    xjdLogging::DestroyInstance();
    // exists follows links, so a dangling link at this path would look absent; is_symlink covers
    // that case.
    EXPECT_FALSE(fs::exists(absent) || fs::is_symlink(absent));
}

// A file at the day's name that another user owns is not appended to: the lines go to the
// next name (root alone can make such a file here).
TEST_F(Log, AnotherUsersFileAtTheNameIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    fs::create_directories(LogFolder());
    std::ofstream(LogFile()) << "a neighbour's\n";
    // The file gets an owner other than the root user who runs the test.
    ASSERT_EQ(::chown(LogFile().c_str(), 4242, 4242), 0);
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    xjdLogPrintf("not into a neighbour's file");
    xjdLogging::DestroyInstance();
    EXPECT_EQ(ReadAll(LogFile()), "a neighbour's\n");
    EXPECT_NE(ReadAll(LogFolder() / "20110315_Support1.log").find("not into a neighbour's file"), std::string::npos);
}

TEST_F(Log, ThreadsWriteWholeLines)
{
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // The thread's number and its letter are tied together: thread 0 writes 100 times a,
            // thread 3 writes 100 times d. A line mixed from two threads breaks that tie.
            for (int i = 0; i < 200; ++i)
                xjdLogPrintf("thread %d line %d %s", t, i, std::string(100, char('a' + t)).c_str());
        });
    for (std::thread& t : threads)
        t.join();
    xjdLogging::DestroyInstance();
    std::istringstream lines(ReadAll(LogFile()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // The session's closing line has no thread text and must not be counted.
        if (line.find("Session Finished") != std::string::npos)
            continue;
        ++count;
        // rfind with position 0 looks only at the start of the line, so it is a test for a prefix.
        ASSERT_EQ(line.rfind("09:05:07:042  thread ", 0), 0u) << line;
        std::string tail = line.substr(line.rfind(' ') + 1);
        ASSERT_EQ(tail, std::string(100, tail[0])) << line;
        // The stamp takes 14 characters and "thread " 7, so the thread's digit is at index 21. A
        // digit 2 must go with the letter c.
        ASSERT_EQ(line[21] - '0', tail[0] - 'a') << line;
    }
    // Four threads with 200 lines each: none may be lost.
    EXPECT_EQ(count, 800);
}

// The names in the zip's central directory.
std::vector<std::string> ZipNames(const std::string& data)
{
    std::vector<std::string> names;
    if (data.size() < 22)
        return names;
    // A zip without a closing comment ends with its 22-byte end record, so the record is looked
    // for only there. Shorter data, or another signature at that place, gives an empty list.
    size_t end = data.size() - 22;
    uint32_t signature;
    std::memcpy(&signature, data.data() + end, 4);
    if (signature != 0x06054B50)
        return names;
    uint16_t count;
    uint32_t offset;
    // The end record holds the number of entries at byte 10 and the start of the central directory
    // at byte 16. memcpy copes with unaligned fields but keeps the host's byte order, so this
    // needs a little-endian machine.
    std::memcpy(&count, data.data() + end + 10, 2);
    std::memcpy(&offset, data.data() + end + 16, 4);
    for (uint16_t i = 0; i < count && offset + 46 <= data.size(); ++i) {
        uint16_t n, extra, comment;
        std::memcpy(&n, data.data() + offset + 28, 2);
        std::memcpy(&extra, data.data() + offset + 30, 2);
        std::memcpy(&comment, data.data() + offset + 32, 2);
        names.push_back(data.substr(offset + 46, n));
        // An entry is 46 fixed bytes followed by name, extra field and comment. For older.log
        // without the last two the step is 46 + 9 = 55.
        offset += 46 + n + extra + comment;
    }
    return names;
}

TEST_F(Log, ArchiveListsTheLogFiles)
{
    xjdLogging* log = xjdLogging::GetInstance();
    std::string out;
    log->SetEnabled(true, "Support");
    std::string path;
    log->GetLogPath(path);
    // Nothing has been printed yet, so there is no log file to pack. The call fails and hands back
    // the path of the log in place of an archive.
    EXPECT_FALSE(log->CreateArchive(out));
    EXPECT_EQ(out, path);

    xjdLogPrintf("one");
    // Written without the logger, to show that the archive takes in the folder's files and not
    // just the current log.
    std::ofstream(LogFolder() / "older.log") << "two";
    ASSERT_TRUE(log->CreateArchive(out));
    EXPECT_EQ(out.substr(out.size() - 4), ".zip");
    std::string host = fvplatform::ToHostPath(out.c_str());
    // The zip stands beside the log folder, not in it, so a later archive does not pack an earlier
    // one.
    EXPECT_EQ(fs::path(host).parent_path(), LogFolder().parent_path());
    std::vector<std::string> names = ZipNames(ReadAll(host));
    // Sorted because the order of entries in the zip is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"20110315_Support.log", "older.log"}));
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the zip stays beside the log folder.
    int others = 0;
    // Adds 1 for each entry that is neither the log folder nor a zip, so a forgotten temporary
    // file would show up.
    for (const auto& e : fs::directory_iterator(LogFolder().parent_path()))
        others += e.path().filename() != "ErrorLog" && e.path().extension() != ".zip";
    EXPECT_EQ(others, 0);
}

TEST_F(Log, SystemErrorMessages)
{
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    char buffer[1040];
    GetSysErrMessage(5, buffer, sizeof buffer, "Place");
    // Only the start is compared, because the rest is the system's own wording.
    EXPECT_EQ(std::string(buffer).rfind("(Error:5) ", 0), 0u);
    char small[64] = "untouched";
    // A buffer of 64 bytes is refused: its content stays as it was and, as checked below, no line
    // is logged either.
    GetSysErrMessage(5, small, sizeof small, "Small");
    EXPECT_STREQ(small, "untouched");
    xjdLogging::DestroyInstance();
    std::string text = ReadAll(LogFile());
    EXPECT_NE(text.find("GetSysErrMessage @Place : (Error:5) "), std::string::npos) << text;
    EXPECT_EQ(text.find("Small"), std::string::npos);
}

// The value's text may be a secret: a refused write names the value only (issue #233).
TEST_F(Log, ARefusedRegistryWriteIsLoggedByValueNameOnly)
{
    std::string previous = fvplatform::SetRegistryFolder((dir / "registry").string());
    xjdLogging::GetInstance()->SetEnabled(true, "Support");
    // The line break makes the name invalid for writing although Open accepts it, which gives the
    // test its refused write.
    zafString name("Bad\nName");
    zafRegistryString value;
    ASSERT_TRUE(value.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv"), &name, 1).IsOK());
    value = "secret 123-45-6789";
    EXPECT_EQ(value.Write(), 0);
    EXPECT_EQ(value.WriteAsDWord(), 0);
    xjdLogging::DestroyInstance();
    fvplatform::SetRegistryFolder(previous);
    std::string text = ReadAll(LogFile());
    // The line break in the name appears as a space, so the report cannot split into two lines.
    EXPECT_NE(text.find("GetSysErrMessage @Bad Name : (Error:87)"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    // Masking would leave the last four digits, so their absence shows that the value was not
    // logged even in masked form.
    EXPECT_EQ(text.find("6789"), std::string::npos) << text;
    EXPECT_EQ(text.find("Name:"), std::string::npos) << text;
    // Each report stays one line with its time stamp.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        EXPECT_EQ(line.rfind("09:05:07:042  ", 0), 0u) << line;
}

} // namespace
