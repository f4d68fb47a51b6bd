/*
 * Runs Win32 registry, event log and message-text calls on a POSIX system and checks both their
 * return codes and the files they leave. The registry tests share a fixture that points the
 * process-wide registry folder at a fresh temporary one, so they can read, cut or overwrite a
 * root's store file between calls and see what the next open makes of it. The event log tests
 * redirect the log path in the same way. Since these settings belong to the process, they are put
 * back at the end for whichever test runs next.
 */
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32EventLog.h"
#include "Platform/Win32/Win32UserFolders.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// SetRegistryFolder returns the folder it replaces. The fixture keeps that in previous, and
// TearDown hands it back, so tests in one process do not see each other's keys.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the pattern in place, so it needs a writable string that lives until
        // dir has copied the final name.
        std::string templText = fvtest::TempPattern("fvregistry");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        // The store folder is only named here, not made. The first save in a test has to create
        // it.
        previous = fvplatform::SetRegistryFolder((dir / "store").string());
    }
    void TearDown() override
    {
        // The setting goes back before the folder is deleted, so the registry does not point at a
        // removed path.
        fvplatform::SetRegistryFolder(previous);
        fs::remove_all(dir);
    }
    // Stores text as REG_SZ. The length includes the terminating zero, because a string value
    // without one is refused with ERROR_INVALID_PARAMETER. The result is returned unchecked so
    // that callers can expect failures as well as success.
    LONG SetText(HKEY key, const char* name, const char* text)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(std::strlen(text) + 1));
    }
    fs::path dir;
    std::string previous;
};

TEST_F(Registry, CreateWritesAndAnotherOpenReadsBack)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Product", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetText(key, "InstDir", "C:\\Program\\Dir"), ERROR_SUCCESS);
    DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "Flag", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
    // A null name means the key's default value. It is read back below under the empty name, so
    // both spellings must reach the same value.
    ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Case-insensitive, trailing backslash allowed; the state is on disk.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\MAKER\\product\\", 0, KEY_READ, &again), ERROR_SUCCESS);
    char buffer[256];
    // size goes in as the buffer's capacity and comes out as the number of bytes stored, so it has
    // to be set again before each query.
    DWORD size = sizeof buffer, type = 0;
    ASSERT_EQ(RegQueryValueExA(again, "instdir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The path has 14 characters, and the terminating zero makes 15.
    EXPECT_EQ(size, 15u);
    EXPECT_STREQ(buffer, "C:\\Program\\Dir");
    DWORD number = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueExA(again, "Flag", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 1u);
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(again, "", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "default");
    // Only a create call writes disposition, so it still holds the answer of the first one. This
    // makes the change to REG_OPENED_EXISTING_KEY below meaningful.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY third = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Product", 0, nullptr, 0, 0, nullptr, &third,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(third);
    RegCloseKey(again);
    // Roots are separate stores.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
    // again still held the closed handle's value before this call, so the null must come from the
    // failed open.
    EXPECT_EQ(again, nullptr);
}

TEST_F(Registry, QueryErrors)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "A\\B", &key), ERROR_SUCCESS);
    // 300 characters and the terminating zero make 301 bytes, more than the 256-byte buffer holds.
    std::string longText(300, 'x');
    ASSERT_EQ(SetText(key, "Long", longText.c_str()), ERROR_SUCCESS);
    char buffer[256];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    // Even on ERROR_MORE_DATA the size comes back as the full length needed, so a caller can
    // allocate 301 bytes and ask again.
    EXPECT_EQ(size, 301u);
    // With no buffer the call is a pure size query: it succeeds although the size passed in is 0.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 301u);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    // A buffer without a size pointer is refused, since the call could not know how much it may
    // write.
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValueA(key, "Long"), ERROR_SUCCESS);
    // The second delete finds nothing, which shows that the first one really removed the value.
    EXPECT_EQ(RegDeleteValueA(key, "Long"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A closed handle is refused, not followed.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerateAndDeleteKeys)
{
    HKEY key = nullptr;
    // Creating a nested path also creates its missing parents. Root and Beta exist from here on
    // although neither was created by itself.
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Root\\Beta\\Deep", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Root\\Alpha", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "v1", "a"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "v2", "b"), ERROR_SUCCESS);
    char name[64];
    DWORD nameSize = sizeof name;
    // Indexes start at 0, so 1 is the second of the two values and 2 is past the end.
    ASSERT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "v2");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);

    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Root", &root), ERROR_SUCCESS);
    std::string names;
    // The loop has no count to stop at and ends on the first result that is not success. An early
    // error would still be noticed, because the collected names would then be too few.
    for (DWORD i = 0;; ++i) {
        nameSize = sizeof name;
        if (RegEnumKeyExA(root, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names += std::string(name) + ";";
    }
    // Beta was created first but Alpha is listed first: subkeys are expected in name order, not in
    // order of creation.
    EXPECT_EQ(names, "Alpha;Beta;");
    EXPECT_EQ(RegDeleteKeyA(root, "Beta"), ERROR_ACCESS_DENIED); // has a subkey
    // The path is relative to the open handle and may go down several levels. Once Deep is gone
    // Beta has no subkey, so the same delete that was denied above succeeds.
    EXPECT_EQ(RegDeleteKeyA(root, "Beta\\Deep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(root, "Beta"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Root\\Beta", &key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(root);
}

TEST_F(Registry, DamagedStoreIsReportedAndKept)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_USERS, "K", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "v", "text"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Each root is saved in a file of its own, named after the root.
    fs::path store = dir / "store" / "HKEY_USERS.reg";
    // A sound store has a header line, then a bracketed line for each key, then its values as
    // quoted name, type number, colon and hex bytes. Each case breaks one of these rules and
    // leaves the rest intact, so a failure points at a single check.
    struct Case { const char* damage; const char* text; } cases[] = {
        {"wrong header", "NOTREG\n[K]\n\"v\"=1:00\n"},
        {"odd hex digits", "FVREG 1\n[K]\n\"v\"=1:0\n"},
        {"unterminated name", "FVREG 1\n[K]\n\"v=1:00\n"},
        {"value before any key", "FVREG 1\n\"v\"=1:00\n"},
        {"type not a number", "FVREG 1\n[K]\n\"v\"=x:00\n"},
    };
    // The inner braces close the stream, and so flush it, before the registry call reads the file.
    for (const Case& c : cases) {
        { std::ofstream(store, std::ios::binary) << c.text; }
        // A create is used because it would normally save. If the damaged store were taken for an
        // empty one, the save would wipe out what is left of it.
        EXPECT_EQ(RegCreateKeyA(HKEY_USERS, "Other", &key), ERROR_BADDB) << c.damage;
        // The file must match byte for byte, which shows that the refused create wrote nothing
        // over it.
        std::ifstream in(store, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), c.text) << c.damage;
    }
}

// Every one-byte change of a saved store makes it a damaged store: no value
// reads back silently different. A store written before the check still loads.
TEST_F(Registry, AChangedByteOfASavedStoreIsADamagedStore)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_USERS, "Software\\Maker", &key), ERROR_SUCCESS);
    // All four bytes differ, so a mistake in byte order would show. On a little-endian machine the
    // value is saved as 04030201, the form used in the version 1 text below.
    const DWORD number = 0x01020304;
    ASSERT_EQ(SetText(key, "Text", "C:\\Forms"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    const fs::path store = dir / "store" / "HKEY_USERS.reg";
    std::stringstream whole;
    whole << std::ifstream(store, std::ios::binary).rdbuf();
    const std::string saved = whole.str();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(saved.rfind("FVREG 2\n", 0), 0u) << saved;
    for (size_t at = 0; at < saved.size(); ++at) {
        // The first mask flips the lowest bit, turning the digit 1 into 0, for example. The second
        // flips the case of an ASCII letter, turning S into s. Key names compare without case, so
        // such a change would still open the key if nothing but the names were checked.
        for (const char change : {'\x01', '\x20'}) {
            std::string damaged = saved;
            damaged[at] = static_cast<char>(damaged[at] ^ change);
            { std::ofstream(store, std::ios::binary | std::ios::trunc) << damaged; }
            HKEY open = nullptr;
            EXPECT_EQ(RegOpenKeyA(HKEY_USERS, "Software\\Maker", &open), ERROR_BADDB) << "byte " << at;
            // Reached with a handle only when the expectation above has failed. Closing it keeps
            // one failure from leaking a handle on each later round.
            if (open != nullptr)
                RegCloseKey(open);
        }
    }
    // Written before the check: version 1 still reads.
    { std::ofstream(store, std::ios::binary | std::ios::trunc) << "FVREG 1\n[Software]\n[Software\\Maker]\n\"Number\"=4:04030201\n"; }
    ASSERT_EQ(RegOpenKeyA(HKEY_USERS, "Software\\Maker", &key), ERROR_SUCCESS);
    DWORD read = 0, size = sizeof read;
    EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, number);
    // Its next save writes the checked version.
    ASSERT_EQ(SetText(key, "Text", "x"), ERROR_SUCCESS);
    RegCloseKey(key);
    std::stringstream again;
    again << std::ifstream(store, std::ios::binary).rdbuf();
    // The version 1 text written above has been replaced as a whole: one changed value is enough
    // to upgrade the file.
    EXPECT_EQ(again.str().rfind("FVREG 2\n", 0), 0u);
}

// The store keeps one key or value per line, so a line break inside a name would split its entry
// and make the file unreadable. Quotes and backslashes also have a meaning in that format, but
// they are accepted and must find the same value again.
TEST_F(Registry, LineBreaksInNamesAreRefused)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyA(HKEY_USERS, "bad\nname", &key), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(RegCreateKeyA(HKEY_USERS, "good", &key), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "a\"b\\c", "quoted"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "x\ny", "v"), ERROR_INVALID_PARAMETER);
    char buffer[16];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "a\"b\\c", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Registry, AValueWhoseLengthDoesNotFitItsTypeIsRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_USERS, "K", &key), ERROR_SUCCESS);
    // REG_DWORD takes exactly 4 bytes and REG_QWORD exactly 8. Strings must end in a zero. A
    // REG_MULTI_SZ must end in an empty string: a, 0, b, 0, 0 passes, its first four bytes alone
    // do not, and a single zero is the empty list. REG_BINARY takes any length, even none. Strings
    // with inner zeros are built with an explicit length, as they would otherwise stop at the
    // first zero.
    struct Case {
        DWORD type;
        std::string data;
        bool fits;
    } cases[] = {
        {REG_DWORD, std::string(4, '\1'), true},     {REG_DWORD, std::string(2, '\1'), false},
        {REG_DWORD, std::string(5, '\1'), false},    {REG_QWORD, std::string(8, '\1'), true},
        {REG_QWORD, std::string(4, '\1'), false},    {REG_SZ, std::string("ab\0", 3), true},
        {REG_SZ, "ab", false},                       {REG_SZ, "", false},
        {REG_EXPAND_SZ, "%x%", false},               {REG_MULTI_SZ, std::string("a\0b\0\0", 5), true},
        {REG_MULTI_SZ, std::string("a\0b\0", 4), false}, {REG_MULTI_SZ, std::string(1, '\0'), true},
        {REG_BINARY, "", true},                      {REG_BINARY, "xyz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.data.size()));
        // data() of an empty string is not null, so the zero-length cases test the length rule and
        // not a null pointer.
        EXPECT_EQ(RegSetValueExA(key, "v", 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  c.fits ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
    }
    RegCloseKey(key);
}

TEST_F(Registry, EveryCutOfAStoreGivesTheOldValueAnErrorOrNoValueNeverWrongData)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_USERS, "Software\\Maker", &key), ERROR_SUCCESS);
    DWORD number = 0x01020304;
    uint64_t wide = 0x0102030405060708ull;
    // The lengths are given because the list contains zeros: 3 + 1 + 3 + 1 + 1 = 9 bytes.
    const std::string list("one\0two\0\0", 9), blob("\x01\x02\x03\x04\x05\x06", 6);
    ASSERT_EQ(SetText(key, "Text", "C:\\Forms"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Wide", 0, REG_QWORD, reinterpret_cast<BYTE*>(&wide), 8), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()), 9),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()), 6),
              ERROR_SUCCESS);
    // The expected bytes are copied from the variables that were stored, so the comparison holds
    // whatever the machine's byte order.
    struct Expected {
        const char* name;
        std::string data;
    } values[] = {
        {"Text", std::string("C:\\Forms\0", 9)},
        {"Number", std::string(reinterpret_cast<char*>(&number), 4)},
        {"Wide", std::string(reinterpret_cast<char*>(&wide), 8)},
        {"List", list},
        {"Blob", blob},
    };
    RegCloseKey(key);
    const fs::path store = dir / "store" / "HKEY_USERS.reg";
    std::ifstream in(store, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string full = whole.str();
    int damaged = 0;
    // Tries every proper prefix, from the empty file to one missing just its last byte.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        { std::ofstream(store, std::ios::binary | std::ios::trunc) << full.substr(0, cut); }
        HKEY open = nullptr;
        LONG opened = RegOpenKeyA(HKEY_USERS, "Software\\Maker", &open);
        if (opened != ERROR_SUCCESS) {
            // A short file may be reported as damaged or as lacking the key, but no other error is
            // accepted.
            EXPECT_TRUE(opened == ERROR_BADDB || opened == ERROR_FILE_NOT_FOUND) << cut << ": " << opened;
            damaged += opened == ERROR_BADDB;
            continue;
        }
        for (const Expected& v : values) {
            char buffer[32];
            DWORD size = sizeof buffer;
            LONG rc = RegQueryValueExA(open, v.name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
            // A read that succeeds must return the complete original bytes. A shortened value
            // reported as success is the failure this test looks for.
            if (rc == ERROR_SUCCESS)
                EXPECT_EQ(std::string(buffer, size), v.data) << "cut at " << cut << ", " << v.name;
            else
                EXPECT_TRUE(rc == ERROR_BADDB || rc == ERROR_FILE_NOT_FOUND) << cut << ": " << rc;
            damaged += rc == ERROR_BADDB;
        }
        RegCloseKey(open);
    }
    // Without this the loop would also pass if damage were never detected and each cut merely
    // looked like a missing key.
    EXPECT_GT(damaged, 0);
    // The damaged value answers for itself; the others still read and a new
    // value can be written beside it without losing it.
    const std::string shortNumber = "FVREG 1\n[Software]\n[Software\\Maker]\n\"Number\"=4:0102\n\"Text\"=1:6100\n";
    { std::ofstream(store, std::ios::binary | std::ios::trunc) << shortNumber; }
    // Type 4 needs four bytes and Number has two, yet the key still opens. The version 1 header
    // matters here: a version 2 file with a changed byte is refused as a whole, so damage could
    // not be confined to one value.
    ASSERT_EQ(RegOpenKeyA(HKEY_USERS, "Software\\Maker", &key), ERROR_SUCCESS);
    char buffer[8];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_BADDB);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    char name[16];
    DWORD nameSize = sizeof name;
    // Enumeration must not skip the damaged entry either. Number is at index 0 and answers with
    // the same error as a direct query.
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
    ASSERT_EQ(SetText(key, "Other", "x"), ERROR_SUCCESS);
    size = sizeof buffer;
    // Saving Other rewrote the store, and Number must come through that still damaged, neither
    // dropped nor turned into a readable value.
    EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_BADDB);
    // Writing a complete value over the damaged one is what repairs it.
    DWORD fixed = 7;
    ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&fixed), 4), ERROR_SUCCESS);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(EventLog, ALinkInTheLogsPlaceIsNotFollowedAndNewLogsArePrivate)
{
    std::string templText = fvtest::TempPattern("fveventlink");
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string dir = templ;
    const std::string target = dir + "/victim";
    { std::ofstream(target) << "untouched\n"; }
    const std::string path = dir + "/events.log";
    // The link stands where the log is expected. A plain open for appending would follow it and
    // write into the target.
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    std::string previous = fvplatform::SetEventLogPath(path);
    HANDLE source = RegisterEventSourceA(nullptr, "Hestrel");
    LPCSTR strings[] = {"text"};
    EXPECT_FALSE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, strings, nullptr));
    std::ifstream in(target);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "untouched");
    // The first line is unchanged and there is no second, so nothing was appended through the
    // link.
    EXPECT_FALSE(std::getline(in, line));

    // By default the log is in the user's state folder, made 0700, as a 0600 file.
    std::string oldState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    EXPECT_EQ(fvplatform::UserStateFolder(), dir + "/state/formovar");
    // Neither the state folder nor its parent exists yet, so the report itself has to create them
    // before it can write.
    fvplatform::SetEventLogPath(fvplatform::UserStateFolder() + "/events.log");
    EXPECT_TRUE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, strings, nullptr));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/state/formovar").c_str(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir + "/state/formovar/events.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The environment belongs to the whole process, so later tests would otherwise look for their
    // state in a deleted folder.
    if (oldState.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    DeregisterEventSource(source);
    fvplatform::SetEventLogPath(previous);
    fs::remove_all(dir);
}

TEST(EventLog, ReportsAppendOneLineEach)
{
    std::string templText = fvtest::TempPattern("fvevents");
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string path = std::string(templ) + "/events.log";
    std::string previous = fvplatform::SetEventLogPath(path);
    HANDLE source = RegisterEventSourceA(nullptr, "Hestrel");
    ASSERT_NE(source, nullptr);
    // The line break inside the first string must be written as a backslash and an n, or this one
    // report would take two lines in the log.
    LPCSTR strings[] = {"first\nline", "second"};
    EXPECT_TRUE(ReportEventA(source, EVENTLOG_WARNING_TYPE, 0, 2006001, nullptr, 2, 0, strings, nullptr));
    // A report may come without strings: the count is 0 and the array null.
    EXPECT_TRUE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 3, 7, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(DeregisterEventSource(source));
    // A deregistered source is refused. The check for a third line below also shows that the
    // refused report left nothing in the file.
    EXPECT_FALSE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_EQ(RegisterEventSourceA(nullptr, nullptr), nullptr);

    std::ifstream in(path);
    std::string line1, line2, extra;
    ASSERT_TRUE(std::getline(in, line1));
    ASSERT_TRUE(std::getline(in, line2));
    EXPECT_FALSE(std::getline(in, extra));
    // Searches within the line because other text may come before the type. The order is type,
    // source, category, event number and colon, then the strings joined by a bar.
    EXPECT_NE(line1.find(" warning Hestrel 0 2006001: first\\nline | second"), std::string::npos) << line1;
    EXPECT_NE(line2.find(" error Hestrel 3 7:"), std::string::npos) << line2;
    fvplatform::SetEventLogPath(previous);
    std::filesystem::remove_all(templ);
}

} // namespace

#include "Platform/Win32/Win32Message.h"

namespace {

TEST(FormatMessage, SystemTextsOfTheCodesWeReport)
{
    char buffer[128];
    // The result is the number of characters without the terminating zero, so it can serve
    // directly as the string's length. The text ends in a carriage return and a line feed, which
    // count too.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    EXPECT_EQ(std::string(buffer, n), "The system cannot find the file specified.\r\n");
    // A code without a known text gives 0, not a made-up message.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 999999, 0, buffer, sizeof buffer, nullptr), 0u);
    // The buffer is larger, but the call is told 10. A text that does not fit gives 0 and not a
    // shortened message.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BADDB, 0, buffer, 10, nullptr), 0u);
}

} // namespace
