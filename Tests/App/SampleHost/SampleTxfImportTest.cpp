// The sample host's TXF road over the compiled samples, checked as scripts/demo
// checks it: the sample ledger's two employees land on new W-2 copies of the
// sample employer and in the W-3's totals, a second import keeps them, and a
// file that does not parse is a coded error and a non-zero exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::ReadAll;

class SampleTxfImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fvtest::TempPattern("fvtxf");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The host's exit status on file; what it printed in out and err.
    int Run(const std::string& file, std::string& out, std::string& err)
    {
        const std::string command = std::string(FV_SAMPLE_HOST) + " --txf '" + file + "' " + FV_SAMPLE_TEMPLATES_DIR +
                                    " >" + folder + "/out.txt 2>" + folder + "/err.txt";
        const int status = std::system(command.c_str());
        out = ReadAll(folder + "/out.txt");
        err = ReadAll(folder + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string folder;
};

TEST_F(SampleTxfImport, TheLedgersEmployeesLandOnNewW2sAndInTheW3)
{
    const std::string ledger = std::string(FV_FIXTURES_DIR) + "/../../Samples/Payroll/payroll-ledger.txf";
    std::string out, err;
    ASSERT_EQ(Run(ledger, out, err), 0) << out << err;
    for (const char* line : {"TXF import of payroll-ledger.txf: 2 instances, 5 W-2 copies\n",
                             "W-2 copy 4 from TXF: Morgan Ellery, wages 39,150.00, federal tax withheld 4,210.00\n",
                             "W-2 copy 5 from TXF: Priya Vantongeren, wages 44,820.75, federal tax withheld 5,036.40\n",
                             "W-3 after the TXF import: 5 forms, wages 239,392.25, federal tax withheld 27,931.40\n",
                             "TXF imported twice: 5 W-2 copies after the first import, 5 after the second\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST_F(SampleTxfImport, AFileThatDoesNotParseEndsWithItsCodeAndANonZeroExit)
{
    struct Case {
        const char* name;
        const char* text;
        const char* code;
    };
    for (const Case& c : {Case{"no-version.txf", "ALedgerly\n^\nTD\nN460\nPMorgan Ellery\n$1.00\n^\n", "10401"},
                          Case{"no-reference.txf", "V042\n^\nTD\nPMorgan Ellery\n$1.00\n^\n", "10402"},
                          Case{"cut.txf", "V042\nALedg", "10400"}}) {
        const std::string file = folder + "/" + c.name;
        std::ofstream(file, std::ios::binary) << c.text;
        std::string out, err;
        EXPECT_EQ(Run(file, out, err), 23) << c.name << out << err;
        EXPECT_NE(err.find(std::string("failed with error ") + c.code), std::string::npos) << c.name << err;
        EXPECT_EQ(out.find("W-3 after the TXF import"), std::string::npos) << c.name << out;
    }
    std::string out, err;
    EXPECT_EQ(Run(folder + "/missing.txf", out, err), 1);
    EXPECT_NE(err.find("cannot open the TXF file"), std::string::npos) << err;
}

}  // namespace
