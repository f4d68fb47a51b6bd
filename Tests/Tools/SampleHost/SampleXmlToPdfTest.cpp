// The sample host's XML-to-PDF road over the payroll print set of the import
// fixtures: the two files in a private output folder, replaced on a rerun.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Src/High/FE/Facades/XmlToPdfFixture.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"
#include "Tests/Support/PageClearance.h"
#include "Tools/PayrollXml/PayrollXml.h"
#include "Tools/SampleHost/SampleXmlToPdf.h"

namespace {

class SampleXmlToPdf : public xmlpdftest::Folder {
protected:
    static unsigned Mode(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    }
    std::string Payroll() const { return std::string(FV_FIXTURES_DIR) + "/Import/Payroll.xml"; }
};

TEST_F(SampleXmlToPdf, WritesThePdfAndTheValueLinesPrivately)
{
    const std::string out = mFolder + "/out";
    ASSERT_EQ(RunSampleXmlToPdf(mFolder, Payroll(), out, "10"), 0);
    const std::string pdfPath = out + "/W2-from-xml.pdf", textPath = out + "/W2-from-xml.txt";
    EXPECT_EQ(Mode(out), 0700u);
    EXPECT_EQ(Mode(pdfPath), 0600u);
    EXPECT_EQ(Mode(textPath), 0600u);
    // The engine's caches stay in their own private folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FormovarXmlToPdfCache", "W2-from-xml.pdf", "W2-from-xml.txt"}));
    EXPECT_EQ(Mode(out + "/FormovarXmlToPdfCache"), 0700u);
    const std::string pdf = ReadFile(pdfPath);
    const std::string text = ReadFile(textPath);
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        FAIL() << "qpdf and pdftotext (poppler-utils) are needed";
    std::string checked;
    EXPECT_EQ(fvtest::QpdfCheck(pdf, checked), 0) << checked;
    fvtest::TempFile file(pdf);
    std::string shown;
    ASSERT_EQ(fvtest::RunTool("pdftotext " + file.Path() + " -", shown), 0);
    for (const char* wanted : {"Ann Lee", "52,000.50", "Bob Ray", "31,000.00", "18,250.75"}) {
        EXPECT_NE(shown.find(wanted), std::string::npos) << wanted << "\n" << shown;
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    }

    // A rerun replaces both files and keeps them private.
    WriteFile(pdfPath, "old");
    ::chmod(textPath.c_str(), 0644);
    ASSERT_EQ(RunSampleXmlToPdf(mFolder, Payroll(), out, "10"), 0);
    // (The document's date may have moved on: the bytes can differ.)
    EXPECT_EQ(ReadFile(pdfPath).rfind("%PDF", 0), 0u);
    EXPECT_EQ(ReadFile(textPath), text);
    EXPECT_EQ(Mode(textPath), 0600u);
}

TEST_F(SampleXmlToPdf, AMissingPayrollFileOrAnAmbiguousVersionFails)
{
    const std::string out = mFolder + "/out";
    EXPECT_EQ(RunSampleXmlToPdf(mFolder, mFolder + "/none.xml", out), 1);
    // The fixture's mapping lists serve three versions: one must be named.
    EXPECT_EQ(RunSampleXmlToPdf(mFolder, Payroll(), out), 1);
    EXPECT_EQ(Mode(out + "/W2-from-xml.pdf"), 0u);
}

// When one of the two files cannot be written the run fails and says which file holds what.
TEST_F(SampleXmlToPdf, AFileThatCannotBeWrittenIsNamedWithWhatWasKept)
{
    const std::string out = mFolder + "/out";
    const std::string pdfPath = out + "/W2-from-xml.pdf", textPath = out + "/W2-from-xml.txt";
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(textPath.c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSampleXmlToPdf(mFolder, Payroll(), out, "10"), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(pdfPath).rfind("%PDF", 0), 0u);
    EXPECT_NE(said.find("cannot write " + textPath), std::string::npos) << said;
    EXPECT_NE(said.find("the PDF " + pdfPath + " is the new one"), std::string::npos) << said;

    ASSERT_EQ(::rmdir(textPath.c_str()), 0);
    WriteFile(textPath, "old values");
    ASSERT_EQ(::unlink(pdfPath.c_str()), 0);
    ASSERT_EQ(::mkdir(pdfPath.c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSampleXmlToPdf(mFolder, Payroll(), out, "10"), 1);
    const std::string again = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(textPath), "old values");
    EXPECT_NE(again.find("cannot write " + pdfPath), std::string::npos) << again;
    EXPECT_NE(again.find("neither file was replaced"), std::string::npos) << again;
}

// The compiled sample folder as the demo runs it: this year's set with its worksheet,
// which has no image, and last year's set (fields only) in a folder of its own. The
// generator's PDF cache renders every form of both: those without an image are never printed.
class SampleFolderXmlToPdf : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        const std::string samples = std::filesystem::path(FV_SAMPLE_TEMPLATE_XML).parent_path().string();
        std::filesystem::create_directories(mFolder + "/PriorYear");
        for (const auto& [xml, file] : {std::pair<std::string, std::string>{"W2W3.xml", "W2W3.1PW"},
                                        {"W2W3-2025.xml", "PriorYear/W2W3-2025.1PW"}}) {
            std::ifstream in(samples + "/" + xml, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            TemplateBuilder builder;
            std::string message;
            ASSERT_TRUE(builder.LoadXml(text, message)) << xml << ": " << message;
            Write(file, builder);
        }
        mPayroll = std::filesystem::path(samples).parent_path().string() + "/Payroll/W2-2026.xml";
    }
    std::string mPayroll;
};

TEST_F(SampleFolderXmlToPdf, PrintsTheSamplePayrollFile)
{
    const std::string out = mFolder + "/out";
    ASSERT_EQ(RunSampleXmlToPdf(mFolder, mPayroll, out), 0);
    const std::string pdf = ReadFile(out + "/W2-from-xml.pdf");
    const std::string text = ReadFile(out + "/W2-from-xml.txt");
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        FAIL() << "qpdf and pdftotext (poppler-utils) are needed";
    std::string checked;
    EXPECT_EQ(fvtest::QpdfCheck(pdf, checked), 0) << checked;
    fvtest::TempFile file(pdf);
    std::string shown;
    ASSERT_EQ(fvtest::RunTool("pdftotext " + file.Path() + " -", shown), 0);
    for (const char* wanted : {"Harper", "Quintero", "58,420.25", "Whitford", "47,310.00", "Eberhardt", "46,560.50"}) {
        EXPECT_NE(shown.find(wanted), std::string::npos) << wanted << "\n" << shown;
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    // Neither the worksheet nor last year's forms reach the print.
    EXPECT_EQ(text.find("SUMWKSER"), std::string::npos);
    EXPECT_EQ(text.find("S2025"), std::string::npos);
    // Every caption, value and check mark stands clear of the rules and boxes (the sample file
    // ticks a check box), on every page.
    if (fvtest::HaveTool("gs")) {
        const std::vector<int> touching = fvtest::TextPixelsOnRulesByPage(out + "/W2-from-xml.pdf", mFolder);
        ASSERT_FALSE(touching.empty()) << "no page rendered";
        for (size_t page = 0; page < touching.size(); ++page)
            EXPECT_EQ(touching[page], 0) << "page " << page + 1;
    }
}

// An item the import refuses (an amount too large) fails the run as it fails the batch
// converter's import, and so does an amount that is no number: no PDF that silently lacks it.
TEST_F(SampleFolderXmlToPdf, ARefusedItemFailsTheRunAndWritesNoPdf)
{
    for (const char* wages : {"99999999999.99", "12,3x4.00"}) {
        std::string xml = ReadFile(mPayroll);
        xml.replace(xml.find("<Wages>47310.00</Wages>"), 23, std::string("<Wages>") + wages + "</Wages>");
        const std::string payroll = mFolder + "/bad.xml";
        WriteFile(payroll, xml);
        const std::string out = mFolder + "/out";
        EXPECT_NE(RunSampleXmlToPdf(mFolder, payroll, out), 0) << wages;
        EXPECT_FALSE(std::filesystem::exists(out + "/W2-from-xml.pdf")) << wages;
        EXPECT_FALSE(std::filesystem::exists(out + "/W2-from-xml.txt")) << wages;
    }
}

// More employees than the summary worksheet has rows print whole: one W-2 an employee.
TEST_F(SampleFolderXmlToPdf, AnEmployerOfAThousandPrintsEveryW2)
{
    fvpayrollxml::Options options;
    options.employees = 1000;
    options.fitLimit = true;
    const std::string payroll = mFolder + "/many.xml";
    WriteFile(payroll, fvpayrollxml::Generate(options));
    const std::string out = mFolder + "/out";
    ASSERT_EQ(RunSampleXmlToPdf(mFolder, payroll, out), 0);
    const std::string text = ReadFile(out + "/W2-from-xml.txt");
    for (const uint32_t n : {0u, 500u, 999u}) {
        const fvpayrollxml::Employee e = fvpayrollxml::EmployeeAt(options, n);
        EXPECT_NE(text.find("$W2[" + std::to_string(n + 1) + "].EELNAME=" + e.lastName), std::string::npos) << n;
    }
    EXPECT_EQ(text.find("$W2[1001]."), std::string::npos);
}

}  // namespace
