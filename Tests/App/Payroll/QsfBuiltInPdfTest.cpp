// The payroll print target's own PDF writer, used when the forms-print
// service is off: the document's pages rendered silently into a PDF over the
// fonts folder the build lays out beside the library, the watermark, the
// stream and file entry points with their errors, and Save As PDF handing
// the writer's bytes to the host.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/FormsPrint/flHCFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/App/Payroll/qsfPrintFixture.h"

namespace {

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

class BuiltInPdfTest : public qsftest::QsfPrintWorld {
protected:
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
        k = AddK();
        formSet->SetCurrentForm(k);
        app->errorList = &app->errors;
        app->errors.SetEntity(document->GetEntity());
        // The library's folder of the build, with the payroll components it lays out.
        WRVUtility& service = WRVUtility::GetInstance();
        previous = service.HasProgramFolder() ? service.GetProgramFolder() : zpString();
        std::string library = FV_FORMOVAR_LIBRARY;
        library.resize(library.rfind('/'));
        service.SetProgramFolder(zpString(fvplatform::ToFrameworkPath(library).c_str()));
    }
    void TearDown() override
    {
        WRVUtility::GetInstance().SetProgramFolder(previous);
        QsfPrintWorld::TearDown();
    }
    // The PDF of one run into a memory stream.
    std::string Stream(bool watermark, zpError& result)
    {
        zpError made(0);
        zosExpandableBuffer buffer(made, 64 * 1024, 0);
        zosOMStream stream(made, &buffer, 2);
        EXPECT_TRUE(made.IsOK());
        result = target->CreatePdfStream(stream, watermark);
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }
    static int Pages(const std::string& pdf)
    {
        std::string out;
        fvtest::TempFile file(pdf);
        if (fvtest::RunTool("qpdf --show-npages " + file.Path(), out) != 0)
            return -1;
        return std::stoi(out);
    }
    void ExpectReleased(const char* what)
    {
        EXPECT_EQ(target->GetPDFDocument(), nullptr) << what;
        EXPECT_EQ(target->GetPDFPainter(), nullptr) << what;
        EXPECT_TRUE(target->GetOutputPath().IsEmpty()) << what;
        EXPECT_FALSE(target->IsSilent()) << what;
    }

    zccValueForm* k = nullptr;
    zpString previous;
};

TEST_F(BuiltInPdfTest, TheWriterRendersTheDocumentsPagesAndLetsTheJobGo)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    struct Case {
        bool w2Key;
        uint32_t kind;
        uint16_t copies;
        int pages;
    };
    // The filing run of the small form set prints no page of K; there the kind is what counts.
    const Case cases[] = {{true, kflModeRecords, 1, 3}, {false, kflModeFiling, 0, 0}};
    for (const Case& c : cases) {
        document->w2Key = c.w2Key;
        zpError result(0);
        const std::string pdf = Stream(false, result);
        ASSERT_TRUE(result.IsOK()) << c.w2Key << fvtest::ErrorText(result);
        std::string report;
        EXPECT_EQ(fvtest::QpdfCheck(pdf, report), 0) << report;
        EXPECT_EQ(target->GetSettings().mode, c.kind) << c.w2Key;
        EXPECT_EQ(target->GetSettings().copies, c.copies) << c.w2Key;
        ASSERT_EQ(Pages(pdf), c.pages) << c.w2Key;
        const char* const expected[][2] = {{"Kone", "valueone"}, {"Ktwo", "valuetwo"}, {"Kthree", "valuethree"}};
        for (int page = 1; page <= c.pages; ++page) {
            const std::string text = WithoutBlanks(fvtest::PdfPageText(pdf, page));
            for (const char* word : expected[page - 1])
                EXPECT_NE(text.find(word), std::string::npos) << word;
            EXPECT_EQ(text.find("DoNotFile"), std::string::npos) << page;
        }
        // The title is the document's name.
        EXPECT_NE(pdf.find("(acme.PDF)"), std::string::npos);
        ExpectReleased("stream");
    }
}

TEST_F(BuiltInPdfTest, TheWatermarkIsOnEveryPageOfTheRunThatAsksForIt)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    zpError result(0);
    const std::string marked = Stream(true, result);
    ASSERT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
    ASSERT_EQ(Pages(marked), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(WithoutBlanks(fvtest::PdfPageText(marked, page)).find("DoNotFile"), std::string::npos) << page;
    // The next run without it carries none.
    const std::string plain = Stream(false, result);
    ASSERT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(WithoutBlanks(fvtest::PdfPageText(plain, page)).find("DoNotFile"), std::string::npos) << page;
}

TEST_F(BuiltInPdfTest, AFileIsReplacedPrivatelyAndOneThatCannotBeMadeIsTheFilesError)
{
    const std::string folder = (mOut / "out").string();
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(folder + "/taken.pdf");
    std::ofstream(folder + "/old.pdf") << "old contents";
    ::chmod((folder + "/old.pdf").c_str(), 0640);
    struct Case {
        const char* name;
        Error_t_t code;
        mode_t mode;  // of the file afterwards; 0: no file
    };
    const Case cases[] = {
        {"new.pdf", 0, 0600},
        // A file that is there keeps its mode and gets the new contents whole.
        {"old.pdf", 0, 0640},
        {"missing/new.pdf", 113, 0},
        // A folder of that name cannot become the file.
        {"taken.pdf", 113, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        const zpError result = target->CreatePdfFile(fvplatform::ToFrameworkPath(path).c_str(), false);
        EXPECT_EQ(result.GetCode(), c.code) << c.name << fvtest::ErrorText(result);
        ExpectReleased(c.name);
        if (c.mode == 0) {
            EXPECT_FALSE(std::filesystem::is_regular_file(path)) << c.name;
            continue;
        }
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << c.name;
        EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << c.name;
    }
    // Without a path nothing is tried.
    EXPECT_TRUE(target->CreatePdfFile("", false).IsError());
    ExpectReleased("no path");
}

TEST_F(BuiltInPdfTest, ARunThatCannotStartReportsItsCodeAndLetsTheJobGo)
{
    const zpString library = WRVUtility::GetInstance().GetProgramFolder();
    const zpString elsewhere(fvplatform::ToFrameworkPath(mOut.string()).c_str());
    struct Case {
        const char* what;
        Error_t_t code;
        std::function<void(bool)> spoil;  // true: spoil, false: mend
    };
    const Case cases[] = {
        // The build lays the fonts folder out beside the library; elsewhere it is missing.
        {"no fonts folder", 122,
         [&](bool on) { WRVUtility::GetInstance().SetProgramFolder(on ? elsewhere : library); }},
        {"no error list", 10250, [&](bool on) { app->errorList = on ? nullptr : &app->errors; }},
        // The list's own entity is what the run needs and puts back, not the document's.
        {"an error list without its entity", 10250,
         [&](bool on) { app->errors.SetEntity(on ? nullptr : document->GetEntity()); }},
        {"no current form", 10250, [&](bool on) { formSet->SetCurrentForm(on ? nullptr : k); }},
    };
    for (const Case& c : cases) {
        c.spoil(true);
        zpError result(0);
        const std::string pdf = Stream(false, result);
        EXPECT_EQ(result.GetCode(), c.code) << c.what << fvtest::ErrorText(result);
        EXPECT_TRUE(pdf.empty()) << c.what;
        ExpectReleased(c.what);
        c.spoil(false);
        EXPECT_TRUE(Stream(false, result).size() > 0 && result.IsOK()) << c.what << fvtest::ErrorText(result);
    }
}

TEST_F(BuiltInPdfTest, SaveAsPdfWithoutTheServiceHandsTheWritersBytesWithTheCallersFlag)
{
    if (!fvtest::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed";
    ASSERT_FALSE(WRVUtility::GetInstance().IsEnabled());
    for (const bool automatic : {false, true}) {
        app->handed.clear();
        zpError result(0);
        target->SaveAsPdf(result, automatic);
        EXPECT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
        ASSERT_EQ(app->handed.size(), 1u) << automatic;
        EXPECT_EQ(app->handed[0].second, automatic ? 1 : 0);
        EXPECT_EQ(Pages(app->handed[0].first), 3);
        ExpectReleased("save as");
    }
    // A writer that makes nothing hands nothing over.
    app->handed.clear();
    WRVUtility::GetInstance().SetProgramFolder(zpString(fvplatform::ToFrameworkPath(mOut.string()).c_str()));
    zpError result(0);
    target->SaveAsPdf(result, false);
    EXPECT_EQ(result.GetCode(), 122) << fvtest::ErrorText(result);
    EXPECT_TRUE(app->handed.empty());
}

TEST_F(BuiltInPdfTest, TheSuggestedPdfPathIsTheDocumentsWithThePdfExtension)
{
    zpString path;
    target->GetDefaultPdfPath(path);
    EXPECT_STREQ(path.GetText(), "C:\\Payroll\\acme.pdf");
    // An untitled document without a view: "untitled" in the program folder.
    document->SetPathName("");
    target->GetDefaultPdfPath(path);
    zpString program;
    app->GetProgramDirectory(program);
    EXPECT_EQ(std::string(path.GetText()), std::string(program.GetText()) + "\\untitled.pdf");
}

// A print target that reads the form set's e-file box while it paints and
// records the filing preconditions it makes; refuse gives them a refusal.
class WatchedTarget : public zQsfPrintTarget {
public:
    using zQsfPrintTarget::zQsfPrintTarget;
    bool CanPrint() override
    {
        if (onPaint)
            onPaint();
        return true;
    }
    zafPreCondition* CreateFilingPrecondition(zccFormSet* set, bool checkEFiling) override
    {
        made.push_back(checkEFiling);
        zafPreCondition* precondition = zQsfPrintTarget::CreateFilingPrecondition(set, checkEFiling);
        if (refuse)
            if (auto* filing = dynamic_cast<zflAlternativeFiling*>(precondition))
                filing->SetReason(zpError(kflErrPlanMode));
        return precondition;
    }
    std::function<void()> onPaint;
    std::vector<bool> made;
    bool refuse = false;
};

// V's e-file box E/EF, a check box: "X" when on, "" when off.
class BuiltInPdfFiling : public BuiltInPdfTest {
protected:
    void SetUp() override
    {
        qsftest::QsfPrintWorld::SetUp();
        const std::string fields =
            R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="EF" kind="3"/></fields>)"
            R"(<tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        const std::string image = prttest::Image({{792, 0, prttest::Caption("Eone") + R"(<field ref="EF"/>)"}},
                                                 {prttest::PrintedPage()},
                                                 R"(<fieldImage field="EF" x="100" y="300" width="12" height="12" style="7"/>)");
        Build(fvtest::FormHome(5, "E", "V", 4, 1, fields + image, R"(copyType="1" sname="Form E" print="CWFP02LC33333.")"),
              R"(<elfIds id="4180" form="E" field="EF"/>)", "flags=\"65536\"");
        k = AddK();
        Add("E", {});
        formSet->SetCurrentForm(k);
        app->errorList = &app->errors;
        app->errors.SetEntity(document->GetEntity());
        WRVUtility& service = WRVUtility::GetInstance();
        previous = service.HasProgramFolder() ? service.GetProgramFolder() : zpString();
        std::string library = FV_FORMOVAR_LIBRARY;
        library.resize(library.rfind('/'));
        service.SetProgramFolder(zpString(fvplatform::ToFrameworkPath(library).c_str()));
        watched = new WatchedTarget(document);
        zpError added(kNoError);
        document->GetCommandTargets().Add(added, watched);
        ASSERT_TRUE(added.IsOK());
        target = watched;
        SetBox("1");
    }
    void SetBox(const char* text)
    {
        zpError err(kNoError);
        zccValueLoader loader(formSet);
        loader.SetFieldText(err, zctFormID("E"), zctFormID("EF"), zpString(text), 0, 0, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    std::string Box()
    {
        zpError err(kNoError);
        zpString text;
        zccValueLoader loader(formSet);
        loader.GetFieldText(err, zctFormID("E"), zctFormID("EF"), 0, text);
        return err.IsOK() ? text.GetText() : "error " + std::to_string(err.GetCode());
    }

    WatchedTarget* watched = nullptr;
};

// The built-in writer makes no filing precondition: the form set is painted
// as it stands, e-file box and all, and a refusal a precondition would give
// never comes up.
TEST_F(BuiltInPdfFiling, TheBuiltInWriterPaintsTheFormSetAsItStands)
{
    watched->refuse = true;
    for (bool w2Key : {false, true}) {
        document->w2Key = w2Key;
        watched->made.clear();
        std::string during = "not painted";
        watched->onPaint = [&] { during = Box(); };
        zpError result(0);
        const std::string pdf = Stream(false, result);
        EXPECT_TRUE(result.IsOK()) << w2Key << fvtest::ErrorText(result);
        EXPECT_FALSE(pdf.empty()) << w2Key;
        EXPECT_TRUE(watched->made.empty()) << w2Key;
        EXPECT_EQ(during, "X") << w2Key;
        EXPECT_EQ(Box(), "X") << w2Key;
        ExpectReleased("filing");
    }
}

} // namespace
