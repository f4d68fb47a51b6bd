// The file name the payroll print target suggests for a PDF: the document's
// own path with the PDF extension, else a name from the document's first view
// in the program folder, made fit to be a file name.
#include <gtest/gtest.h>

#include <string>

#include "Src/Win/Af/AppFrame/afView.h"
#include "Tests/App/Payroll/qsfPrintFixture.h"

namespace {

// A view whose title the test sets.
class TitledView : public zafView {
public:
    TitledView(zafDocument* document, const char* title) : zafView(document), mTitle(title) {}
    zpString& GetTitle(zpString& title) override
    {
        title.Assign(mTitle.c_str());
        return title;
    }

private:
    std::string mTitle;
};

class PdfPathTest : public qsftest::QsfPrintWorld {
protected:
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
        zpString folder;
        app->GetProgramDirectory(folder);
        program = folder.GetText();
        ASSERT_FALSE(program.empty());
    }
    std::string Suggested()
    {
        zpString path;
        target->GetDefaultPdfPath(path);
        return path.GetText();
    }
    std::string InProgramFolder(const std::string& name) const { return program + "\\" + name; }

    std::string program;
};

TEST_F(PdfPathTest, ADocumentWithAPathKeepsItsFolderAndName)
{
    struct Case {
        const char* path;
        const char* suggested;
    };
    const Case cases[] = {
        {"C:\\Payroll\\acme.tax", "C:\\Payroll\\acme.pdf"},
        {"C:\\Payroll\\acme", "C:\\Payroll\\acme.pdf"},
        {"C:\\Payroll 2026\\acme.2026.tax", "C:\\Payroll 2026\\acme.2026.pdf"},
    };
    // A view does not change the name of a document that has a path.
    TitledView view(document, "Form W-2");
    zpError added(kNoError);
    ASSERT_TRUE(document->AddView(added, &view).IsOK());
    for (const Case& c : cases) {
        document->SetPathName(c.path);
        EXPECT_EQ(Suggested(), c.suggested) << c.path;
    }
}

TEST_F(PdfPathTest, AnUntitledDocumentIsNamedByItsFirstViewInTheProgramFolder)
{
    document->SetPathName("");
    // No view at all.
    EXPECT_EQ(Suggested(), InProgramFolder("untitled.pdf"));
    // The framework's own view names an untitled document "untitled.tax".
    {
        zafView plain(document);
        zpError added(kNoError);
        ASSERT_TRUE(document->AddView(added, &plain).IsOK());
        EXPECT_EQ(Suggested(), InProgramFolder("untitled.pdf"));
    }
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"Acme Payroll", "Acme Payroll.pdf"},
        {"acme.tax", "acme.pdf"},
        // What a file name may not hold, folder separators above all, never reaches the path.
        {"W-2: Wage and Tax Statement", "W-2_ Wage and Tax Statement.pdf"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.pdf"},
        {"C:\\Windows\\secret", "C__Windows_secret.pdf"},
        {"tab\there\nline", "tab_here_line.pdf"},
        {"  padded  ", "padded.pdf"},
        {".hidden", "hidden.pdf"},
        // Nothing left to name a file with.
        {"", "untitled.pdf"},
        {"   ", "untitled.pdf"},
        {"...", "untitled.pdf"},
    };
    for (const Case& c : cases) {
        TitledView view(document, c.title);
        zpError added(kNoError);
        ASSERT_TRUE(document->AddView(added, &view).IsOK());
        EXPECT_EQ(Suggested(), InProgramFolder(c.name)) << c.title;
    }
}

TEST_F(PdfPathTest, OnlyTheFirstViewNamesTheDocumentAndALongTitleIsCut)
{
    document->SetPathName("");
    TitledView first(document, std::string(400, 'x').c_str());
    TitledView second(document, "Second");
    zpError added(kNoError);
    ASSERT_TRUE(document->AddView(added, &first).IsOK());
    ASSERT_TRUE(document->AddView(added, &second).IsOK());
    const std::string path = Suggested();
    ASSERT_EQ(path.rfind(program + "\\", 0), 0u) << path;
    const std::string name = path.substr(program.size() + 1);
    // The longest file name there may be, the extension included.
    EXPECT_EQ(name, std::string(251, 'x') + ".pdf");
}

TEST_F(PdfPathTest, WithoutACurrentDocumentTheNameIsUntitled)
{
    app->SetCurrentDocument(nullptr);
    EXPECT_EQ(Suggested(), InProgramFolder("untitled.pdf"));
    app->SetCurrentDocument(document);
}

} // namespace
