#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32EventLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/fvregistryXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        previous = fvplatform::SetRegistryFolder((dir / "store").string());
    }
    void TearDown() override
    {
        fvplatform::SetRegistryFolder(previous);
        fs::remove_all(dir);
    }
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
    ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Case-insensitive, trailing backslash allowed; the state is on disk.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\MAKER\\product\\", 0, KEY_READ, &again), ERROR_SUCCESS);
    char buffer[256];
    DWORD size = sizeof buffer, type = 0;
    ASSERT_EQ(RegQueryValueExA(again, "instdir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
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
    EXPECT_EQ(again, nullptr);
}

TEST_F(Registry, QueryErrors)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "A\\B", &key), ERROR_SUCCESS);
    std::string longText(300, 'x');
    ASSERT_EQ(SetText(key, "Long", longText.c_str()), ERROR_SUCCESS);
    char buffer[256];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 301u);
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 301u);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValueA(key, "Long"), ERROR_SUCCESS);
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
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Root\\Beta\\Deep", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Root\\Alpha", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "v1", "a"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "v2", "b"), ERROR_SUCCESS);
    char name[64];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "v2");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);

    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Root", &root), ERROR_SUCCESS);
    std::string names;
    for (DWORD i = 0;; ++i) {
        nameSize = sizeof name;
        if (RegEnumKeyExA(root, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names += std::string(name) + ";";
    }
    EXPECT_EQ(names, "Alpha;Beta;");
    EXPECT_EQ(RegDeleteKeyA(root, "Beta"), ERROR_ACCESS_DENIED); // has a subkey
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
    fs::path store = dir / "store" / "HKEY_USERS.reg";
    struct Case { const char* damage; const char* text; } cases[] = {
        {"wrong header", "NOTREG\n[K]\n\"v\"=1:00\n"},
        {"odd hex digits", "FVREG 1\n[K]\n\"v\"=1:0\n"},
        {"unterminated name", "FVREG 1\n[K]\n\"v=1:00\n"},
        {"value before any key", "FVREG 1\n\"v\"=1:00\n"},
        {"type not a number", "FVREG 1\n[K]\n\"v\"=x:00\n"},
    };
    for (const Case& c : cases) {
        { std::ofstream(store, std::ios::binary) << c.text; }
        EXPECT_EQ(RegCreateKeyA(HKEY_USERS, "Other", &key), ERROR_BADDB) << c.damage;
        std::ifstream in(store, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), c.text) << c.damage;
    }
}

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

TEST(EventLog, ReportsAppendOneLineEach)
{
    char templ[] = "/tmp/fveventsXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string path = std::string(templ) + "/events.log";
    std::string previous = fvplatform::SetEventLogPath(path);
    HANDLE source = RegisterEventSourceA(nullptr, "Hestrel");
    ASSERT_NE(source, nullptr);
    LPCSTR strings[] = {"first\nline", "second"};
    EXPECT_TRUE(ReportEventA(source, EVENTLOG_WARNING_TYPE, 0, 2006001, nullptr, 2, 0, strings, nullptr));
    EXPECT_TRUE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 3, 7, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(DeregisterEventSource(source));
    EXPECT_FALSE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_EQ(RegisterEventSourceA(nullptr, nullptr), nullptr);

    std::ifstream in(path);
    std::string line1, line2, extra;
    ASSERT_TRUE(std::getline(in, line1));
    ASSERT_TRUE(std::getline(in, line2));
    EXPECT_FALSE(std::getline(in, extra));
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
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    EXPECT_EQ(std::string(buffer, n), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 999999, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BADDB, 0, buffer, 10, nullptr), 0u);
}

} // namespace
