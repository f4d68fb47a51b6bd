// The batch e-file converter: arguments, the files it writes and what it prints.
#include "Tools/EFileConvert/EFileConvert.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "Tests/Src/High/FE/Facades/efConversionFixture.h"

namespace {

class EFileConvertTool : public eftest::EFileFacade {
protected:
    void SetUp() override
    {
        EFileFacade::SetUp();
        mData = mFolder + "/return.dat";
        mOut = mFolder + "/out";
    }
    // The facade is started by the command itself: the return is made on a facade started here.
    void WriteReturn(const std::vector<std::pair<const char*, const char*>>& sets)
    {
        ASSERT_EQ(Start(), 0) << mText;
        const std::vector<uint8_t> bytes = Return(sets);
        WriteFile(mData, std::string(bytes.begin(), bytes.end()));
        zfeEFConversionFacade::Terminate();
    }
    int Convert(std::vector<std::string> extra)
    {
        std::vector<std::string> args{"--forms", mForms};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(mData);
        args.push_back(mOut);
        mPrinted.str("");
        mErrors.str("");
        return efconvert::Run(args, mPrinted, mErrors);
    }
    static unsigned Mode(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    }

    std::string mData;
    std::string mOut;
    std::ostringstream mPrinted;
    std::ostringstream mErrors;
};

TEST_F(EFileConvertTool, WritesOnePrivateFilePerResultAndReplacesIt)
{
    WriteReturn({{"A", "Ann"}, {"B", "Ben"}, {"C", "Cy"}});
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes", "--option", "IncludeFormML=yes", "--log", mLog}), 0)
        << mErrors.str();
    EXPECT_EQ(Mode(mOut), 0700u);
    EXPECT_EQ(ReadFile(mOut + "/B.efile"), "B|Ben");
    EXPECT_EQ(Mode(mOut + "/B.efile"), 0600u);
    EXPECT_NE(ReadFile(mOut + "/FORMML.xml").find("<?xml"), std::string::npos);
    EXPECT_EQ(Mode(mLog), 0600u);
    const std::string printed = mPrinted.str();
    EXPECT_EQ(printed.substr(0, 9), "FORMML\t0\t");
    EXPECT_NE(printed.find("\nA\t0\t5\t\nB\t0\t5\t\nC\t0\t4\t\n"), std::string::npos) << printed;
    EXPECT_NE(ReadFile(mLog).find("\tFormSet: C\n\tStatus:  SUCCESS\n"), std::string::npos);

    // A second run over another return replaces the files.
    WriteReturn({{"A", "Ann"}, {"B", "Bea"}, {"C", "Cy"}});
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes"}), 0) << mErrors.str();
    EXPECT_EQ(ReadFile(mOut + "/B.efile"), "B|Bea");
    EXPECT_EQ(Mode(mOut + "/B.efile"), 0600u);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(mOut))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"A.efile", "B.efile", "C.efile", "FORMML.xml"}));
}

TEST_F(EFileConvertTool, ExitsWithTheRunsCode)
{
    WriteReturn({{"A", "Ann"}});
    // Nothing selected: 11680, above what an exit status holds.
    EXPECT_EQ(Convert({}), 255);
    EXPECT_EQ(mPrinted.str().substr(0, 8), "-\t11680\t");
    EXPECT_FALSE(std::filesystem::exists(mOut + "/A.efile"));
    // A start-up failure is told on the error stream.
    EXPECT_EQ(Convert({"--cache", ""}), 141);
    EXPECT_NE(mErrors.str().find("empty cache path name"), std::string::npos) << mErrors.str();
}

TEST_F(EFileConvertTool, RefusesBadArguments)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--forms"},
        {"--forms", "x", "only-one"},
        {"a", "b"},
        {"--forms", "x", "--option", "novalue", "a", "b"},
        {"--forms", "x", "--verbose", "a", "b"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(efconvert::Run(args, out, err), 2) << testing::PrintToString(args);
        EXPECT_NE(err.str().find("usage: EFileConvert"), std::string::npos);
    }
    std::ostringstream out, err;
    EXPECT_EQ(efconvert::Run({"--forms", mForms, mFolder + "/missing.dat", mOut}, out, err), 1);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

TEST(EFileConvertNames, OnlyBareNamesBecomeFiles)
{
    for (const char* good : {"S2026USW2PAY", "a-b_c.1", "FORMML"})
        EXPECT_TRUE(efconvert::IsBareName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a b", "a\\b", "x\n"})
        EXPECT_FALSE(efconvert::IsBareName(bad)) << bad;
}

}  // namespace
