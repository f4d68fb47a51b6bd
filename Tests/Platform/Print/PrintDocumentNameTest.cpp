// The document name of a print job becomes a file name in the output folder:
// separators and dots in it must not lead the file anywhere else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"

namespace fs = std::filesystem;
using namespace fvplatform;

namespace {

// Each test gets a root folder whose single child is the output folder, so a file that climbs one
// level out of it shows up as a second entry in root.
class PrintDocumentName : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / ("fvprintname-" + std::to_string(getpid()));
        fs::remove_all(root);
        out = root / "out";
        fs::create_directories(out);
        print::SetOutputFolder(out.string());
        print::SetCupsEnabled(false);
        print::ClearFinishedFiles();
        print::SetDefaultPrinterName("");
    }
    void TearDown() override
    {
        print::ClearTestPrinters();
        fs::remove_all(root);
    }
    fs::path root, out;
};

TEST_F(PrintDocumentName, NamesWithPathsStayInTheOutputFolder)
{
    const std::string absolute = (root / "absolute").string();
    // Climbs of one and two levels, an absolute path, both kinds of separator, names made of dots
    // alone, and an empty name.
    const char* names[] = {"../escaped", "../../escaped2", absolute.c_str(), "a/b\\c", "..", "...", ""};
    for (const char* name : names) {
        // Cleared on each pass, so the count of one below covers this name's job alone.
        print::ClearFinishedFiles();
        HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFOA di{sizeof(DOCINFOA), name, nullptr, nullptr, 0};
        ASSERT_GT(StartDocA(dc, &di), 0) << name;
        ASSERT_GT(StartPage(dc), 0);
        PatBlt(dc, 10, 10, 100, 100, BLACKNESS);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0) << name;
        DeleteDC(dc);
        std::vector<std::string> files = print::FinishedFiles();
        ASSERT_EQ(files.size(), 1u) << name;
        // Comparing canonical parents resolves any ".." left in the path: "out/../escaped.pdf" has
        // the parent "out/..", which resolves to root and fails.
        EXPECT_EQ(fs::canonical(fs::path(files[0]).parent_path()), fs::canonical(out)) << name << " -> " << files[0];
        EXPECT_TRUE(fs::exists(files[0])) << files[0];
        EXPECT_NE(fs::path(files[0]).filename().string()[0], '.') << files[0];  // no hidden files either
    }
    // Nothing landed beside the output folder.
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(root))
        beside.push_back(e.path().filename().string());
    // This catches a file one level up. One from "../../escaped2" would land above root, where
    // just the parent check in the loop sees it.
    EXPECT_EQ(beside, std::vector<std::string>{"out"});
    EXPECT_FALSE(fs::exists(root / "absolute.pdf"));
}

}  // namespace
