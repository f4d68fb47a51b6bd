// The batch e-file converter: arguments, the files it writes and what it prints.
#include "Tools/EFileConvert/EFileConvert.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "System/XML/src/XmlDepth.h"
#include "Tests/Src/High/FE/Facades/efConversionFixture.h"
#include "Tests/Support/DeepXml.h"
#include "Tests/Support/StepBudget.h"
#include "Tools/PayrollXml/PayrollXml.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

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

// A form set whose e-file code jumps to itself: the run ends with the step budget's error, the
// command exits non-zero and writes no e-file of it.
TEST_F(EFileConvertTool, EndlessEFileCodeEndsWithTheStepBudgetsErrorAndANonZeroExit)
{
    std::string spinning = eftest::EFileSet(3, "B", 2);
    const size_t from = spinning.find("<efCode>"), to = spinning.find("</efCode>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    spinning.replace(from, to - from, "<efCode><section>spin:\nOpCodeJump spin\n</section>");
    Write("forms/ef.1PT", fvtest::Template(eftest::EFileSet(1, "A", 1, "flags=\"65536\"") + spinning +
                                           eftest::EFileSet(5, "C", 3)));
    WriteReturn({{"B", "Ben"}});
    fvtest::StepBudgetScope budget(100000);
    EXPECT_NE(Convert({"--option", "ConvertAll=yes", "--log", mLog}), 0) << mPrinted.str();
    const std::string printed = mPrinted.str();
    EXPECT_EQ(printed.substr(0, 7), "B\t21\t0\t") << printed;
    EXPECT_NE(printed.find("error code =  " + std::to_string(kpErrStepBudget)), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error Context:: formset: B"), std::string::npos) << printed;
    EXPECT_FALSE(std::filesystem::exists(mOut + "/B.efile"));
    EXPECT_NE(ReadFile(mLog).find("\tCode:    " + std::to_string(kpErrStepBudget) + "\n"), std::string::npos)
        << ReadFile(mLog);
}

// "--option CodeStepBudget" is the engine's option: it sets the budget the run spends, and only for
// the run. One that is no budget is refused by name.
TEST_F(EFileConvertTool, TheStepBudgetOptionSetsTheRunsBudget)
{
    // Two thousand steps before the record is written.
    std::string steps;
    for (int i = 0; i < 1000; ++i)
        steps += "OpTypeIntegerLiteral 1\nOpCodeJumpIfFalse s" + std::to_string(i) + "\ns" + std::to_string(i) + ":\n";
    std::string slow = eftest::EFileSet(3, "B", 2);
    slow.replace(slow.find("<efCode><section>\n"), 18, "<efCode><section>\n" + steps);
    Write("forms/ef.1PT", fvtest::Template(eftest::EFileSet(1, "A", 1, "flags=\"65536\"") + slow +
                                           eftest::EFileSet(5, "C", 3)));
    WriteReturn({{"B", "Ben"}});
    EXPECT_NE(Convert({"--option", "ConvertAll=yes", "--option", "CodeStepBudget=1000"}), 0) << mPrinted.str();
    EXPECT_NE(mPrinted.str().find("error code =  " + std::to_string(kpErrStepBudget)), std::string::npos)
        << mPrinted.str();
    EXPECT_EQ(zpGetStepBudget(), fvtest::UnsetStepBudget());
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes", "--option", "CodeStepBudget=100000"}), 0) << mPrinted.str();
    EXPECT_EQ(ReadFile(mOut + "/B.efile"), "B|Ben");
    for (const char* bad : {"CodeStepBudget=many", "CodeStepBudget=18446744073709551616", "CodeStepBudget=0"}) {
        EXPECT_EQ(Convert({"--option", "ConvertAll=yes", "--option", bad}), 2) << bad;
        EXPECT_NE(mErrors.str().find("EFileConvert: the step budget CodeStepBudget is not a whole number"),
                  std::string::npos)
            << mErrors.str();
    }
}

// The log named by --log is a link planted to another file: the file is left as it was and the
// command fails. A log that exists with other modes becomes the owner's only.
TEST_F(EFileConvertTool, TheLogFollowsNoLinkAndIsTheOwnersOnly)
{
    WriteReturn({{"A", "Ann"}});
    const std::string target = mFolder + "/victim.txt";
    WriteFile(target, "keep me");
    ::chmod(target.c_str(), 0644);
    ASSERT_EQ(::symlink(target.c_str(), mLog.c_str()), 0);
    EXPECT_NE(Convert({"--option", "ConvertAll=yes", "--log", mLog}), 0);
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_EQ(Mode(target), 0644u);
    EXPECT_FALSE(std::filesystem::exists(mOut + "/A.efile"));

    ASSERT_EQ(::unlink(mLog.c_str()), 0);
    WriteFile(mLog, "old entries\n");
    ::chmod(mLog.c_str(), 0644);
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes", "--log", mLog}), 0) << mErrors.str();
    EXPECT_EQ(Mode(mLog), 0600u);
    EXPECT_EQ(ReadFile(mLog).find("old entries"), std::string::npos) << "the log starts again";
}

// A hard link planted at the log's path names another file: it is refused as the symbolic link
// is, before anything is cut or changed.
TEST_F(EFileConvertTool, TheLogIsRefusedWhenItsFileHasAnotherName)
{
    WriteReturn({{"A", "Ann"}});
    const std::string target = mFolder + "/victim.txt";
    WriteFile(target, "keep me");
    ::chmod(target.c_str(), 0644);
    ASSERT_EQ(::link(target.c_str(), mLog.c_str()), 0);
    for (const char* append : {"no", "yes"}) {
        SCOPED_TRACE(append);
        EXPECT_NE(Convert({"--option", "ConvertAll=yes", "--option", std::string("AppendToLogFile=") + append,
                           "--log", mLog}),
                  0);
        EXPECT_EQ(ReadFile(target), "keep me");
        EXPECT_EQ(Mode(target), 0644u);
        EXPECT_FALSE(std::filesystem::exists(mOut + "/A.efile"));
    }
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

// The sample payroll form set in a forms folder of its own, and an employer on it.
class SampleEFile : public EFileConvertTool {
protected:
    void SetUp() override
    {
        EFileConvertTool::SetUp();
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
        mForms = Sub("sample");
        Write("sample/W2W3.1PW", builder);
    }
    void Put(zccValueFormSet* set, const char* form, uint16_t copy, const char* field, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldTextForCopy(err, zctFormID(form), copy, zctFormID(field), zpString(text), 0, 1, 0);
        EXPECT_TRUE(err.IsOK()) << field << " " << Text(err);
    }
    // Three employees (the second SSN as given) with the e-file box set, as the data file.
    void WriteEmployer(const char* secondSsn)
    {
        ASSERT_EQ(Start(), 0) << mText;
        zccEntityList* list = gFormEngine->GetEntityList();
        zctFormSet* t = list->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
        ASSERT_NE(t, nullptr);
        zpError err(0);
        mEntity = std::make_unique<zccEntity>(err, list, nullptr);
        auto* set = new zccValueFormSet(err, mEntity.get(), t);
        const char* ssns[] = {"212-34-5671", secondSsn, "456-78-9123"};
        const char* wages[] = {"52345.00", "41876.50", "61200.00"};
        const char* federal[] = {"6120.00", "4550.00", "8015.00"};
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            ASSERT_NE(set->CreateForm(err, zctFormID("W2"), copy, 0, t->FindForm(zctFormID("W2"))), nullptr);
            if (*ssns[copy - 1])
                Put(set, "W2", copy, "EMPSSN", ssns[copy - 1]);
            Put(set, "W2", copy, "EELNAME", "Employee");
            Put(set, "W2", copy, "WAGES", wages[copy - 1]);
            Put(set, "W2", copy, "FEDWH", federal[copy - 1]);
        }
        ASSERT_NE(set->CreateForm(err, zctFormID("W3"), 0, 0, t->FindForm(zctFormID("W3"))), nullptr);
        Put(set, "W3", 0, "EIN", "12-3456789");
        Put(set, "W3", 0, "ERNAME", "Sample Employer Inc.");
        ASSERT_NE(set->CreateForm(err, zctFormID("SUMWKSER"), 0, 0, t->FindForm(zctFormID("SUMWKSER"))), nullptr);
        Put(set, "SUMWKSER", 0, "EFILE", "X");
        const std::vector<uint8_t> bytes = DataFileOf(*mEntity);
        WriteFile(mData, std::string(bytes.begin(), bytes.end()));
        mEntity.reset();
        zfeEFConversionFacade::Terminate();
    }
    // The records of the e-file, without their CR LF (each must have one).
    std::vector<std::string> Records()
    {
        const std::string text = ReadFile(mOut + "/S2026USW2PAY.efile");
        std::vector<std::string> records;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                ADD_FAILURE() << "a record without CR LF";
                break;
            }
            records.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return records;
    }
};

TEST_F(SampleEFile, TheSampleEmployerBecomesAnEFileOfFixedWidthRecords)
{
    WriteEmployer("345-67-8912");
    ASSERT_EQ(Convert({"--option", "UseEFCheckBoxes=yes", "--log", mLog}), 0) << mErrors.str() << mPrinted.str();
    EXPECT_EQ(mPrinted.str(), "S2026USW2PAY\t0\t3598\t\n");
    EXPECT_EQ(Mode(mOut + "/S2026USW2PAY.efile"), 0600u);
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 7u);
    for (const std::string& r : records)
        EXPECT_EQ(r.size(), 512u);
    EXPECT_EQ(records[0].substr(0, 11), "RA123456789");
    EXPECT_EQ(records[2].substr(0, 11), "RW212345671");
    EXPECT_EQ(records[2].substr(187, 11), "00005234500");
    EXPECT_EQ(records[5].substr(0, 9), "RT0000003");
    EXPECT_EQ(records[5].substr(9, 15), "000000015542150");
    EXPECT_EQ(records[5].substr(24, 15), "000000001868500");
    EXPECT_EQ(records[6].substr(7, 9), "000000003");
    EXPECT_NE(ReadFile(mLog).find("\tFormSet: S2026USW2PAY\n\tStatus:  SUCCESS\n"), std::string::npos);

    // A second run replaces the file; a blank SSN leaves its positions blank.
    WriteEmployer("");
    ASSERT_EQ(Convert({"--option", "UseEFCheckBoxes=yes"}), 0) << mErrors.str() << mPrinted.str();
    records = Records();
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[3].substr(0, 11), "RW         ");
    EXPECT_EQ(records[3].substr(187, 11), "00004187650");
    EXPECT_EQ(Mode(mOut + "/S2026USW2PAY.efile"), 0600u);
}

TEST_F(SampleEFile, RunCalcsCalculatesWhateverItsValue)
{
    WriteEmployer("345-67-8912");
    // The library totals the W-3 only when the run calculates: its box 1 shows in the FormML.
    ASSERT_EQ(Convert({"--option", "UseEFCheckBoxes=yes", "--option", "IncludeFormML=yes"}), 0) << mErrors.str();
    const std::string plain = ReadFile(mOut + "/FORMML.xml");
    for (const char* value : {"yes", "no"}) {
        ASSERT_EQ(Convert({"--option", "UseEFCheckBoxes=yes", "--option", "IncludeFormML=yes", "--option",
                           std::string("RunCalcs=") + value}),
                  0)
            << value << ": " << mErrors.str() << mPrinted.str();
        const std::string calculated = ReadFile(mOut + "/FORMML.xml");
        EXPECT_EQ(plain.find("155421.50"), std::string::npos) << plain;
        EXPECT_NE(calculated.find("155421.50"), std::string::npos) << value << ": " << calculated;
    }
}

// The sample payroll XML through the "xml" command, then converted as any data file.
class SampleXml : public SampleEFile {
protected:
    void SetUp() override
    {
        SampleEFile::SetUp();
        mXml = mFolder + "/payroll.xml";
        WriteFile(mXml, ReadFile(FV_SAMPLE_PAYROLL_XML));
    }
    int Command(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--forms", mForms});
        mPrinted.str("");
        mErrors.str("");
        return efconvert::Run(args, mPrinted, mErrors);
    }
    std::string mXml;
};

TEST_F(SampleXml, PayrollXmlBecomesADataFileTheConverterTakes)
{
    const std::string made = mFolder + "/from-xml.dat";
    ASSERT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0) << mErrors.str();
    EXPECT_EQ(Mode(made), 0600u);
    EXPECT_TRUE(std::regex_search(mErrors.str(), std::regex("<ET>import: [0-9.e+]+ms</ET>\n<ET>calc: [0-9.e+]+ms</ET>\n")))
        << mErrors.str();
    mData = made;
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes"}), 0) << mErrors.str() << mPrinted.str();
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 7u);
    // The three employees of the XML, their wages totalled.
    EXPECT_EQ(records[5].substr(0, 9), "RT0000003");
    EXPECT_EQ(records[5].substr(9, 15), "000000015229075");
    EXPECT_EQ(records[2].substr(187, 11), "00005842025");

    // On top of the data file: the same employees are found again, not added.
    const std::string again = mFolder + "/again.dat";
    ASSERT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", "--prior", made, mXml, again}), 0)
        << mErrors.str();
    mData = again;
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes"}), 0) << mErrors.str() << mPrinted.str();
    records = Records();
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[5].substr(9, 15), "000000015229075");
}

TEST_F(SampleXml, AFailedImportWritesNothingAndExitsWithItsCode)
{
    const std::string made = mFolder + "/from-xml.dat";
    EXPECT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mFolder + "/nothing.xml", made}), 1);
    std::string bad = ReadFile(mXml);
    bad.replace(bad.find("<Wages>58420.25</Wages>"), 23, "<Wages>lots</Wages>");
    WriteFile(mXml, bad);
    // An amount that is no number fails the import with the value layer's 510 (exit 255, the most
    // an exit status holds), naming the value and its tag.
    EXPECT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 255);
    EXPECT_NE(mErrors.str().find("(510)"), std::string::npos) << mErrors.str();
    EXPECT_NE(mErrors.str().find("lots"), std::string::npos) << mErrors.str();
    EXPECT_NE(mErrors.str().find("\"Wages\""), std::string::npos) << mErrors.str();
    EXPECT_EQ(Mode(made), 0u);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"xml", "--formset", "S2026USW2PAY", mXml, made},
          {"xml", "--importer", "2026", mXml, made},
          {"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml},
          {"mapping-version", "--formset", "S2026USW2PAY", mXml},
          {"mapping-version", "--formset", "S2026USW2PAY", "--map", "m.xml", "--prior", made, mXml},
          {"--formset", "S2026USW2PAY", mXml, made}})
        EXPECT_EQ(Command(args), 2) << testing::PrintToString(args);
}

// A first name nested 100,000 levels deep: the document is refused at the nesting limit and
// nothing is written. Nested a few levels, within the limit, the first name cannot be read: the
// import says so, naming it, as it names an amount it cannot read.
TEST_F(SampleXml, AValueNestedTooDeepIsRefusedAndOneThatCannotBeReadIsNamed)
{
    const std::string made = mFolder + "/from-xml.dat";
    const std::string xml = ReadFile(mXml);
    const std::string first = "<FirstName>Harper</FirstName>";
    ASSERT_NE(xml.find(first), std::string::npos);
    std::string deep = xml;
    deep.replace(deep.find(first), first.size(), fvtest::NestedXml(100000, "FirstName", "N", "Harper"));
    WriteFile(mXml, deep);
    EXPECT_NE(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0);
    EXPECT_NE(mErrors.str().find(kXmlTooDeepText), std::string::npos) << mErrors.str().substr(0, 2000);
    EXPECT_EQ(Mode(made), 0u);

    std::string nested = xml;
    nested.replace(nested.find(first), first.size(), fvtest::NestedXml(10, "FirstName", "N", "Harper"));
    WriteFile(mXml, nested);
    EXPECT_NE(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0);
    EXPECT_NE(mErrors.str().find("\"FirstName\" cannot be imported"), std::string::npos) << mErrors.str();
}

// An employer of more employees than the summary worksheet has rows: every one becomes his
// W-2, and the e-file has an RW record for each with his own values.
TEST_F(SampleXml, AnEmployerOfAThousandBecomesAThousandRWRecords)
{
    fvpayrollxml::Options options;
    options.employees = 1000;
    options.fitLimit = true;
    fvpayrollxml::Totals totals;
    WriteFile(mXml, fvpayrollxml::Generate(options, &totals));
    const std::string made = mFolder + "/from-xml.dat";
    ASSERT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0)
        << mErrors.str().substr(0, 500);
    mData = made;
    ASSERT_EQ(Convert({"--option", "ConvertAll=yes"}), 0) << mErrors.str() << mPrinted.str();
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 1000u + 4u);
    EXPECT_EQ(records[1002].substr(0, 9), "RT0001000");
    char wages[32];
    std::snprintf(wages, sizeof wages, "%015lld", static_cast<long long>(totals.wages));
    EXPECT_EQ(records[1002].substr(9, 15), wages);
    for (const uint32_t n : {0u, 149u, 999u}) {
        const fvpayrollxml::Employee e = fvpayrollxml::EmployeeAt(options, n);
        std::string ssn = e.ssn;
        ssn.erase(std::remove(ssn.begin(), ssn.end(), '-'), ssn.end());
        const std::string& rw = records[2 + n];
        EXPECT_EQ(rw.substr(0, 11), "RW" + ssn) << n;
        std::snprintf(wages, sizeof wages, "%011lld", static_cast<long long>(e.wages));
        EXPECT_EQ(rw.substr(187, 11), wages) << n;
    }
}

// Import messages reach the terminal in their order, one straight after the other.
TEST_F(SampleXml, ImportMessagesFollowOneAnother)
{
    std::string bad = ReadFile(mXml);
    bad.replace(bad.find("<Wages>58420.25</Wages>"), 23, "<Wages>99999999999.99</Wages>");
    const std::string withheld = "<FederalWithholding>5120.30</FederalWithholding>";
    bad.replace(bad.find(withheld), withheld.size(), "<FederalWithholding>99999999999.99</FederalWithholding>");
    WriteFile(mXml, bad);
    EXPECT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, mFolder + "/x.dat"}), 22);
    std::istringstream lines(mErrors.str());
    std::vector<std::string> messages;
    for (std::string line; std::getline(lines, line);)
        if (line.find("cannot be imported") != std::string::npos)
            messages.push_back(line);
    ASSERT_EQ(messages.size(), 1u) << mErrors.str();
    const std::string& line = messages[0];
    EXPECT_EQ(line.rfind("EFileConvert: The import value", 0), 0u) << line;
    const size_t second = line.find(".The import value");
    ASSERT_NE(second, std::string::npos) << line;
    EXPECT_LT(line.find("\"Wages\""), second) << line;
    EXPECT_GT(line.find("\"FederalWithholding\""), second) << line;
}

// Totals past the largest amount: the import holds the W-2s, but the e-file program refuses
// the form set (its own code 19), and the converter says so with its exit status.
TEST_F(SampleXml, TotalsPastTheAmountLimitFailTheConversion)
{
    fvpayrollxml::Options options;
    options.employees = 90;
    options.amountFactor = 3;
    options.employerTotals = false;
    WriteFile(mXml, fvpayrollxml::Generate(options));
    const std::string made = mFolder + "/from-xml.dat";
    ASSERT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0) << mErrors.str();
    mData = made;
    EXPECT_EQ(Convert({"--option", "ConvertAll=yes"}), 19) << mErrors.str() << mPrinted.str();
    EXPECT_NE(mPrinted.str().find("S2026USW2PAY\t19\t0\tA total of the W-2s passes 9,999,999.99"), std::string::npos)
        << mPrinted.str();
    EXPECT_FALSE(std::filesystem::exists(mOut + "/S2026USW2PAY.efile"));
}

TEST_F(SampleXml, TheSampleMappingFileNamesThePayrollImporter)
{
    std::string xml = ReadFile(mXml);
    xml.insert(xml.find("<Employer>"), "<EFPXMLVersion>1</EFPXMLVersion>\n  ");
    WriteFile(mXml, xml);
    const std::string map = FV_SAMPLE_IMPORT_MAPPINGS;
    ASSERT_EQ(Command({"mapping-version", "--formset", "S2026USW2PAY", "--map", map, mXml}), 0) << mErrors.str();
    EXPECT_EQ(mPrinted.str(), "2026\n");
    // A form set without a template has no version to choose by: refused, never an empty answer.
    EXPECT_NE(Command({"mapping-version", "--formset", "S2026NOSUCH", "--map", map, mXml}), 0);
    EXPECT_NE(mErrors.str().find("(520)"), std::string::npos) << mErrors.str();
    // The version chosen imports the file with its extra element.
    const std::string made = mFolder + "/from-xml.dat";
    EXPECT_EQ(Command({"xml", "--formset", "S2026USW2PAY", "--importer", "2026", mXml, made}), 0) << mErrors.str();
    // A version outside the file's range, and no version at all.
    xml.replace(xml.find("<EFPXMLVersion>1<"), 17, "<EFPXMLVersion>2<");
    WriteFile(mXml, xml);
    EXPECT_EQ(Command({"mapping-version", "--formset", "S2026USW2PAY", "--map", map, mXml}), 255);
    EXPECT_NE(mErrors.str().find("(510)"), std::string::npos) << mErrors.str();
    // An unopenable mapping file exits with 113 and names itself.
    EXPECT_EQ(Command({"mapping-version", "--formset", "S2026USW2PAY", "--map", mFolder + "/none.xml", mXml}), 113);
    EXPECT_NE(mErrors.str().find("none.xml (113)"), std::string::npos) << mErrors.str();
    WriteFile(mXml, ReadFile(FV_SAMPLE_PAYROLL_XML));
    EXPECT_EQ(Command({"mapping-version", "--formset", "S2026USW2PAY", "--map", map, mXml}), 0);
    EXPECT_EQ(mPrinted.str(), "");
}

// Two runs of the command itself into one data file, started at one signal. The test holds the
// output folder's lock, which every save takes before its rename, until both runs wait on a lock:
// the two then meet where a save of one and the start or save of the other cross.
class TwoXmlRuns : public SampleXml {
protected:
    struct Outcome {
        int status = -1;
        std::string errors;
    };
    void SetUp() override
    {
        SampleXml::SetUp();
        mShared = Sub("shared");
        mMade = mShared + "/employer.dat";
    }
    // The runs' exit statuses and error streams, in the order given. Together: all start at one
    // signal. Staged: each starts once the one before waits on a lock (the first on the folder's,
    // holding the file's and with the prior file read).
    std::vector<Outcome> RunTogether(const std::vector<std::vector<std::string>>& runs, bool staged = false)
    {
        std::vector<std::vector<std::string>> args;
        std::vector<std::string> logs;
        for (size_t i = 0; i < runs.size(); ++i) {
            args.push_back({FV_EFILECONVERT_TOOL, "--forms", mForms});
            args.back().insert(args.back().end(), runs[i].begin(), runs[i].end());
            logs.push_back(mFolder + "/run" + std::to_string(i) + ".err");
        }
        std::vector<std::vector<char*>> argv(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            for (std::string& a : args[i])
                argv[i].push_back(a.data());
            argv[i].push_back(nullptr);
        }
        const int folder = ::open(mShared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(folder, 0);
        EXPECT_EQ(::flock(folder, LOCK_EX), 0);
        std::vector<std::array<int, 2>> starts(runs.size());
        for (auto& start : starts)
            EXPECT_EQ(::pipe(start.data()), 0);
        std::vector<pid_t> children;
        for (size_t i = 0; i < args.size(); ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Only calls that are safe after a fork until the exec.
                for (const auto& start : starts)
                    ::close(start[1]);
                char signal;
                while (::read(starts[i][0], &signal, 1) < 0 && errno == EINTR) {
                }
                const int log = ::open(logs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(log, 1);
                ::dup2(log, 2);
                ::execv(argv[i][0], argv[i].data());
                ::_exit(127);
            }
            children.push_back(pid);
        }
        for (size_t i = 0; i < starts.size(); ++i) {
            ::close(starts[i][0]);
            ::close(starts[i][1]);
            if (staged || i + 1 == starts.size()) {
                EXPECT_TRUE(WaitForLockWaiters(staged ? int(i + 1) : int(starts.size())))
                    << "the runs never came to the lock";
            }
        }
        ::close(folder);
        std::vector<Outcome> outcomes;
        for (size_t i = 0; i < children.size(); ++i) {
            Outcome o;
            int status = 0;
            if (::waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status))
                o.status = WEXITSTATUS(status);
            o.errors = ReadFile(logs[i]);
            outcomes.push_back(o);
        }
        return outcomes;
    }
    // Until n processes wait on the lock of the shared folder or of the file in it (a minute at most).
    bool WaitForLockWaiters(int n)
    {
        for (int tries = 0; tries < 6000; ++tries) {
            std::vector<std::string> inodes;
            for (const std::string& path : {mShared, mMade}) {
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0)
                    inodes.push_back(":" + std::to_string(st.st_ino) + " ");
            }
            std::ifstream locks("/proc/locks");
            int waiting = 0;
            for (std::string line; std::getline(locks, line);)
                if (line.find("->") != std::string::npos)
                    for (const std::string& inode : inodes)
                        if (line.find(inode) != std::string::npos)
                            ++waiting;
            if (waiting >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The W-2s of a data file, counted by the RW records of its e-file.
    size_t W2Count(const std::string& file)
    {
        mData = file;
        EXPECT_EQ(Convert({"--option", "ConvertAll=yes"}), 0) << mErrors.str() << mPrinted.str();
        const size_t records = Records().size();
        return records >= 4 ? records - 4 : 0;
    }
    // One run saved; the other refused with 32, naming the file.
    void ExpectOneSavedAndOneRefused(const std::vector<Outcome>& outcomes) const
    {
        ASSERT_EQ(outcomes.size(), 2u);
        const int saved = outcomes[0].status == 0 ? 0 : 1;
        const Outcome& refused = outcomes[1 - saved];
        EXPECT_EQ(outcomes[saved].status, 0) << outcomes[saved].errors;
        EXPECT_EQ(refused.status, 32) << refused.errors;
        EXPECT_NE(refused.errors.find(mMade + " was made or changed by another run"), std::string::npos)
            << refused.errors;
    }
    std::vector<std::string> Import(const std::string& xml, bool onTop = false)
    {
        std::vector<std::string> args{"xml", "--formset", "S2026USW2PAY", "--importer", "2026"};
        if (onTop)
            args.insert(args.end(), {"--prior", mMade});
        args.insert(args.end(), {xml, mMade});
        return args;
    }
    std::string mShared;
    std::string mMade;
};

// Of two runs into one file, whether it is there at the start or not, one saves and the other
// refuses, naming the file, and exits non-zero: no run is told it saved what the other replaced.
// A run that starts after another has ended replaces the file.
TEST_F(TwoXmlRuns, TheSecondRunIntoOneFileRefusesAndSaysSo)
{
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "the file there" : "no file yet");
        if (there)
            ASSERT_EQ(Command(Import(mXml)), 0) << mErrors.str();
        else
            std::filesystem::remove(mMade);
        const std::vector<Outcome> outcomes = RunTogether({Import(mXml), Import(mXml)});
        ExpectOneSavedAndOneRefused(outcomes);
        EXPECT_EQ(Mode(mMade), 0600u);
        EXPECT_EQ(W2Count(mMade), 3u);
    }
    ASSERT_EQ(Command(Import(mXml)), 0) << mErrors.str();
}

// --prior naming the output by another name (a second hard link, which the first run's rename leaves
// on the old file) is no import on top of what the first one wrote: the second run refuses.
TEST_F(TwoXmlRuns, APriorThatIsAnotherLinkOfTheOutputStillRefusesTheSecondRun)
{
    ASSERT_EQ(Command(Import(mXml)), 0) << mErrors.str();
    const std::string link = mFolder + "/employer-link.dat";
    ASSERT_EQ(::link(mMade.c_str(), link.c_str()), 0) << std::strerror(errno);
    std::vector<std::string> run{"xml", "--formset", "S2026USW2PAY", "--importer", "2026", "--prior", link, mXml, mMade};
    const std::vector<Outcome> outcomes = RunTogether({run, run});
    ExpectOneSavedAndOneRefused(outcomes);
}

// On top of the output itself: a run that starts while the first one imports reads the file only
// once it holds the lock, and imports into what the first one wrote.
TEST_F(TwoXmlRuns, RunsOnTopOfTheOutputTakeTurnsAndKeepBothImports)
{
    ASSERT_EQ(Command(Import(mXml)), 0) << mErrors.str();
    // Forty employees first, then three others: an import takes the W-2s in order, so the
    // others take the first three and the forty's stay from the fourth on.
    fvpayrollxml::Options options;
    options.employees = 40;
    options.amountFactor = 0.1;
    const std::string forty = mFolder + "/forty.xml";
    WriteFile(forty, fvpayrollxml::Generate(options));
    std::string others = ReadFile(mXml);
    others = std::regex_replace(others, std::regex("<SSN>[0-9]"), "<SSN>7");
    const std::string three = mFolder + "/others.xml";
    WriteFile(three, others);
    const std::vector<Outcome> outcomes = RunTogether({Import(forty, true), Import(three, true)}, true);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const Outcome& o : outcomes)
        EXPECT_EQ(o.status, 0) << o.errors;
    ASSERT_EQ(W2Count(mMade), 40u);
    const std::vector<std::string> records = Records();
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(records[2 + n].substr(0, 3), "RW7") << n;
    std::string ssn = fvpayrollxml::EmployeeAt(options, 3).ssn;
    ssn.erase(std::remove(ssn.begin(), ssn.end(), '-'), ssn.end());
    EXPECT_EQ(records[5].substr(0, 11), "RW" + ssn);
}

TEST(EFileConvertNames, OnlyBareNamesBecomeFiles)
{
    for (const char* good : {"S2026USW2PAY", "a-b_c.1", "FORMML"})
        EXPECT_TRUE(efconvert::IsBareName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a b", "a\\b", "x\n"})
        EXPECT_FALSE(efconvert::IsBareName(bad)) << bad;
}

}  // namespace
