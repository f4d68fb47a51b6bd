// The logging library: finished lines reach the sink or the day's file, and
// the files and folder are private.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/Logger/Logger.h"
#include "Platform/Win32/Win32File.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Logs through the library's own functions and checks what reached a collecting sink or a file in
// a temporary folder. Sink and folder are settings shared by the whole process, so each test keeps
// the old value and puts it back before checking results. A failed ASSERT leaves the test at once,
// and would otherwise leave later tests a sink that writes to a dead local vector.
TEST(Logger, SinkReceivesFinishedLinesAndPercentSignsStayText)
{
    std::vector<std::string> lines;
    auto old = fvlog::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    const std::string outside = "100% %s %n done";
    // The text is passed as an argument; used as the format, its %s and %n would look for
    // arguments that are not there.
    LogErrorMessage("%s", outside.c_str());
    LogCheckpointMessage("step %d : %lu", 3, 5ul);
    fvlog::SetLogSink(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], outside);
    EXPECT_EQ(lines[1], "step 3 : 5");
}

TEST(Logger, LongLinesAreKeptWhole)
{
    std::vector<std::string> lines;
    auto old = fvlog::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    const std::string text(3000, 'a');
    LogErrorMessage("%s", text.c_str());
    fvlog::SetLogSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], text);
}

TEST(Logger, LinesGoToTheDaysFileInAPrivateFolder)
{
    std::string patternText = fvtest::TempPattern("LoggerTest");
    // mkdtemp writes the chosen name over the pattern, so it needs a buffer it may change.
    char* pattern = patternText.data();
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Only root exists so far, so both levels below it are left to the logger to create.
    const std::string folder = root + "/Log/WRV";
    const std::string before = fvlog::GetLogFolder();
    fvlog::SetLogFolder(fvplatform::ToFrameworkPath(folder));
    // With an empty sink the lines go to the file.
    auto old = fvlog::SetLogSink({});
    LogErrorMessage("%s", "WRV_Error : Test : first");
    LogErrorMessage("%s", "WRV_Error : Test : second\nline");
    fvlog::SetLogSink(old);
    fvlog::SetLogFolder(before);

    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(files[0].filename().string().rfind("WRV_", 0), 0u);
    ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(files[0]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("WRV_Error : Test : first"), std::string::npos);
    // A line break inside a message never starts a line of its own.
    EXPECT_NE(lines[1].find("second line"), std::string::npos);
    std::filesystem::remove_all(root);
}

} // namespace
