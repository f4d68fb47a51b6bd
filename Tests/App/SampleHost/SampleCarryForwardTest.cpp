// The sample host's carry-forward step over the compiled samples, checked as
// scripts/demo checks it: last year's employer carried into this year's W-2s
// and W-3, no amount of last year among them, and the count the host prints.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/SampleHost/SampleCarry.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Runs the sample host as a separate process and judges it by what it leaves behind: its log, the
// text of the carried-forward PDF and the modes of its files. The fixture gives each test a fresh
// temporary folder, which takes the host's output and the log and is removed afterwards. Text is
// extracted with outside tools, so the test is skipped when they are not installed.
bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

using fvtest::ReadAll;

// Writes cents the way the PDF prints amounts: 5234500 gives 52, then 345, then 00, so
// "52,345.00". Meant for 1,000.00 up to 999,999.99, as exactly one comma is written. The test
// checks that these texts are absent, which means something only while the format matches the
// printed one.
std::string Cents(long cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%03ld.%02ld", cents / 100000, (cents / 100) % 1000, cents % 100);
    return text;
}

class SampleCarryForward : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the end of the pattern in place, so it needs a writable buffer of its
        // own.
        std::string patternText = fvtest::TempPattern("fvcarry");
        char* pattern = patternText.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

TEST_F(SampleCarryForward, LastYearsEmployerArrivesWithoutItsAmounts)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::string log = folder + "/host.log";
    // Standard output is redirected first and standard error then joined to it, so the log has
    // both for the failure messages.
    const std::string command = std::string(FV_SAMPLE_HOST) + " " + FV_FORMOVAR_LIBRARY + " " +
                                FV_SAMPLE_TEMPLATES_DIR + " " + folder + " >" + log + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(log);
    const std::string printed = ReadAll(log);
    // The line break pins the end of the line, and the text before the number keeps 151 from
    // passing as 51.
    EXPECT_NE(printed.find("carried: 51 values\n"), std::string::npos) << printed;

    const std::string pdf = folder + "/W2-carried-forward.pdf";
    EXPECT_EQ(std::system(("qpdf --check " + pdf + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + pdf + ".txt").c_str()), 0);
    const std::string text = ReadAll(pdf + ".txt");
    // The SSNs are expected with only their last four digits showing; the full form of the first
    // is refused further down.
    for (const char* expected : {"12-3456789", "Avery", "Lindqvist", "Jordan", "Okafor", "Riley", "Castellano",
                                 "XXX-XX-5671", "XXX-XX-8912", "XXX-XX-9123", "14 Harbor Lane", "OR-1234567"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    for (long wages : kPriorYearWages)
        EXPECT_EQ(text.find(Cents(wages)), std::string::npos) << Cents(wages);
    EXPECT_EQ(text.find("212-34-5671"), std::string::npos);
    // Both data files stay private.
    for (const char* file : {"/Employer-2025.dat", "/Employer-2026-carried.dat", "/W2-carried-forward.pdf"}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder + file).c_str(), &info), 0) << file;
        // The mask drops the file-type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

}  // namespace
