/*
 * Checks the file commands: saving through a temporary file, asking for names, asking to save
 * changes, opening and making documents, and turning errors into messages. TestFileIO stands in
 * for an application's commands and records the paths and documents it is handed, while
 * TextDocument writes a known text or fails on request. FileIOTest maps drive paths to a folder on
 * the host, so the results can be read back as real files. File dialogs and alerts take their
 * answers from queues, which must be filled before the command runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "Platform/Win32/Win32Folders.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afFileDlg.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Tests/Src/Win/Af/AppFrame/afTestFiles.h"

namespace {

// String ids that FileIOTest::SetUp registers and TestFileIO passes to its base class.
constexpr uint16_t kFilter = 7910, kExtension = 7911, kSaveTitle = 7912, kOpenTitle = 7913, kUntitled = 7914;

// A document that writes a text and can be told to fail or to look around while it writes.
class TextDocument : public aftest::TestDocument {
public:
    using aftest::TestDocument::TestDocument;
    // An error that is already set is returned as it is. The whileWriting callback runs before the
    // first byte goes out and before a planned failure, so a test can look at both files in the
    // middle of a save.
    zpError Write(zpError& rError, zosStream& out) override
    {
        if (rError.IsError())
            return rError;
        if (whileWriting)
            whileWriting();
        if (failWith)
            return rError = failWith;
        return rError = out.RawWrite(text.data(), static_cast<uint32_t>(text.size()));
    }
    std::string text = "new contents";
    Error_t_t failWith = 0;
    std::function<void()> whileWriting;
};

class TestFileIO : public zafFileIO {
public:
    // By default a save prompt is set and opening replaces the current document; a savePrompt of 0
    // saves without asking.
    TestFileIO(uint32_t flags = 0, uint16_t savePrompt = 9018, bool replaceCurrent = true)
        : zafFileIO(kFilter, kExtension, kSaveTitle, kOpenTitle, flags, kUntitled, replaceCurrent, savePrompt,
                    "ztfFileIO")
    {
    }
    zafDocument* OpenDocumentFile(zpError& result, const char* path) override
    {
        opened.push_back(path);
        // The error does not end the call: a document is still made and returned along with it, so
        // Open has to get rid of it.
        if (failOpen)
            result = failOpen;
        if (nothingFor == path)
            return nullptr;
        auto* document = new TextDocument;
        document->Initialize(path);
        return document;
    }
    zafDocument* CreateDocument(zpError&, const char* name, uint32_t) override
    {
        // The name is only recorded. The document gets an empty path, which is what makes it
        // untitled.
        created.push_back(name);
        auto* document = new TextDocument;
        document->Initialize("");
        return document;
    }
    uint32_t CreateDocumentVariant() override { return 0; }
    zafDocument* GetCurrentDocument(zpError&) override { return current; }
    void OnDocumentOpened(zafDocument* document, bool interactive) override
    {
        // Kept so that a test can delete the documents itself when Open has made more than one.
        openedDocuments.push_back(document);
        interactives.push_back(interactive);
    }
    zafDocument* current = nullptr;
    Error_t_t failOpen = 0;
    std::string nothingFor; // a path that gives no document and no error
    std::vector<std::string> opened, created;
    std::vector<zafDocument*> openedDocuments;
    std::vector<bool> interactives;
};

class FileIOTest : public aftest::FileFixture {
protected:
    void SetUp() override
    {
        FileFixture::SetUp();
        fvplatform::RegisterStringResource(nullptr, kFilter, "Tax Files (*.tax)|*.tax|All Files (*.*)|*.*||");
        fvplatform::RegisterStringResource(nullptr, kExtension, "tax");
        fvplatform::RegisterStringResource(nullptr, kSaveTitle, "Save Tax Return");
        fvplatform::RegisterStringResource(nullptr, kOpenTitle, "Open Tax Return");
        fvplatform::RegisterStringResource(nullptr, kUntitled, "untitled.tax");
    }
    void TearDown() override
    {
        // The rename fault is static. Cleared here as well, it cannot leak into the next test when
        // an assertion ends one early.
        zafFileIO::SetRenameFault(nullptr);
        FileFixture::TearDown();
    }
    // Answers the next alert with the button of that id and keeps its message.
    void AnswerAlert(int buttonId)
    {
        harness->ScriptModal([this, buttonId](HWND dialog) {
            alerts.push_back(fvplatform::WindowText(::GetDlgItem(dialog, kafAlertMessageId)));
            harness->ClickItem(dialog, buttonId);
        });
    }
    // The caller owns the result and has to delete it, unless a command closes the document first.
    TextDocument* Document(const char* path, bool modified)
    {
        auto* document = new TextDocument;
        document->Initialize(path);
        document->SetModified(modified ? 1 : 0);
        return document;
    }
    std::vector<std::string> alerts;
};

TEST_F(FileIOTest, SavingWritesATemporaryBesideTheFileThenReplacesIt)
{
    Put("DATA/W2.tax", "old contents");
    TextDocument* document = Document("C:\\DATA\\W2.tax", true);
    bool temporarySeen = false;
    std::string oldDuringWrite;
    // Looks at the folder during the write: the temporary must already exist, and the old file
    // must still be whole. Only a finished temporary may take its place.
    document->whileWriting = [&] {
        temporarySeen = Exists("DATA/~W2.tax");
        oldDuringWrite = Get("DATA/W2.tax");
    };
    TestFileIO files;
    zpError result = 0;
    EXPECT_TRUE(files.Save(result, document));
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_TRUE(temporarySeen);
    EXPECT_EQ(oldDuringWrite, "old contents");
    EXPECT_EQ(Get("DATA/W2.tax"), "new contents");
    EXPECT_FALSE(Exists("DATA/~W2.tax"));
    struct stat st;
    ASSERT_EQ(::stat(HostPath("DATA/W2.tax").c_str(), &st), 0);
    // The saved file ends up readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_STREQ(app->GetRecentFileName(kafFirstRecentFileCommand).GetText(), "C:\\DATA\\W2.tax");
    EXPECT_EQ(script->FileDialogs().size(), 0u); // a titled document is not asked for a name
    delete document;
}

TEST_F(FileIOTest, FailedSavesLeaveTheOldFileAndNoTemporary)
{
    // Three points of failure: before writing, during it, and after it at the rename. In the last
    // the temporary is already complete and still has to be removed. The document stays modified
    // each time, so nothing counts as saved.
    struct Case {
        const char* name;
        std::function<void(TextDocument&)> arrange;
        Error_t_t code;
    } cases[] = {
        {"read-only target", [](TextDocument&) { ::SetFileAttributesA("C:\\DATA\\W2.tax", FILE_ATTRIBUTE_READONLY); },
         25703},
        {"the document fails to write", [](TextDocument& d) { d.failWith = 107; }, 107},
        {"the final rename fails",
         [](TextDocument&) { zafFileIO::SetRenameFault([](const char*, const char*) { return true; }); }, 137},
    };
    for (const Case& c : cases) {
        // The first case leaves the target read-only, so its mode is restored before the next
        // round writes the old contents again.
        SCOPED_TRACE(c.name);
        ::chmod(HostPath("DATA/W2.tax").c_str(), 0600);
        Put("DATA/W2.tax", "old contents");
        TextDocument* document = Document("C:\\DATA\\W2.tax", true);
        c.arrange(*document);
        TestFileIO files;
        zpError result = 0;
        EXPECT_FALSE(files.Save(result, document));
        EXPECT_EQ(result.GetCode(), c.code);
        EXPECT_EQ(Get("DATA/W2.tax"), "old contents");
        EXPECT_FALSE(Exists("DATA/~W2.tax"));
        EXPECT_TRUE(document->IsModified());
        // The fault would otherwise make the next save in this process fail too.
        zafFileIO::SetRenameFault(nullptr);
        delete document;
    }
}

TEST_F(FileIOTest, AFileInTheTemporarysPlaceIsNeverWrittenThrough)
{
    // If the save opened whatever stands at "~W2.tax", it would follow the link and "other" would
    // end up with the new contents. Comparing both files shows that the link was replaced, not
    // written through.
    Put("DATA/W2.tax", "old contents");
    Put("DATA/other", "someone's file");
    // A link where the temporary goes: the save must not write into its target.
    ASSERT_EQ(::symlink(HostPath("DATA/other").c_str(), HostPath("DATA/~W2.tax").c_str()), 0);
    TextDocument* document = Document("C:\\DATA\\W2.tax", true);
    TestFileIO files;
    zpError result = 0;
    EXPECT_TRUE(files.Save(result, document));
    EXPECT_EQ(Get("DATA/other"), "someone's file");
    EXPECT_EQ(Get("DATA/W2.tax"), "new contents");
    delete document;
}

TEST_F(FileIOTest, AnUntitledDocumentIsAskedForANameFromTheUntitledName)
{
    TextDocument* document = Document("", true);
    // Asked for because the path is empty. The dialog starts from the registered untitled name,
    // and the chosen path then becomes the document's own.
    script->AnswerFile("C:\\DATA\\NEW.TAX");
    TestFileIO files;
    zpError result = 0;
    EXPECT_TRUE(files.Save(result, document));
    ASSERT_EQ(script->FileDialogs().size(), 1u);
    const fvplatform::FileDialogRequest& asked = script->FileDialogs()[0];
    EXPECT_EQ(asked.fileName, "untitled.tax");
    EXPECT_EQ(asked.title, "Save Tax Return");
    EXPECT_TRUE(asked.save);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].second, "*.tax");
    EXPECT_EQ(std::string(document->GetPathName().GetText()), "C:\\DATA\\NEW.TAX");
    EXPECT_EQ(Get("DATA/NEW.TAX"), "new contents");
    delete document;
}

TEST_F(FileIOTest, ChosenNamesThatCannotBeUsed)
{
    // A ">" in the name fails at once with 25808. A missing folder, or a dialog that rejects its
    // starting name, earns one second try, so two answers are queued for one SaveAs and 25807
    // comes after the second.
    struct Case {
        std::function<void()> answer;
        Error_t_t code;
        int asked;
    } cases[] = {
        {[&] { script->AnswerFile("C:\\DATA\\a>b.tax"); }, 25808, 1},
        // A missing folder: asked once more from the untitled name, then given up.
        {[&] {
             script->AnswerFile("C:\\NOFOLDER\\A.TAX");
             script->AnswerFile("C:\\NOFOLDER\\A.TAX");
         },
         25807, 2},
        {[&] {
             script->FailFile(FNERR_INVALIDFILENAME);
             script->FailFile(FNERR_INVALIDFILENAME);
         },
         25807, 2},
    };
    for (const Case& c : cases) {
        // The script's list of requests grows over all the cases, so only the difference counts
        // for this one.
        size_t before = script->FileDialogs().size();
        c.answer();
        TextDocument* document = Document("", true);
        TestFileIO files;
        zpError result = 0;
        EXPECT_FALSE(files.SaveAs(result, document));
        EXPECT_EQ(result.GetCode(), c.code);
        EXPECT_EQ(static_cast<int>(script->FileDialogs().size() - before), c.asked);
        delete document;
    }
    // The message of the ">" error.
    AnswerAlert(kafAlertFirstButtonId);
    TestFileIO files;
    files.ReportError(zpError(25808), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Your file name contains the '>' illegal character.  Please use a different name.");
}

TEST_F(FileIOTest, CancelInTheSaveQuestionStopsWithoutAnError)
{
    TestFileIO files;
    files.current = Document("C:\\DATA\\CUR.TAX", true);
    // The question comes before the opening, so nothing may have been opened when it is cancelled.
    // False together with code 0 is how a cancel differs from a failure.
    AnswerAlert(1004); // Cancel of Yes, No, Cancel
    zafDocument* opened = nullptr;
    zpError result = 0;
    EXPECT_FALSE(files.Open(result, opened, "C:\\DATA\\OTHER.TAX"));
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(files.opened.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Do you want to save this file?  \n\nCUR.TAX");

    AnswerAlert(1004);
    // Closing asks the same question; after a cancel the document is still there and still
    // modified.
    EXPECT_FALSE(files.CloseDocument(result, files.current, nullptr));
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_TRUE(files.current->IsModified());
    delete files.current;
}

TEST_F(FileIOTest, OpeningReplacesTheCurrentDocument)
{
    std::vector<std::string> log;
    TestFileIO files;
    // This document logs its own closing and deletion, which shows later that Open did both, in
    // that order.
    files.current = new aftest::TestDocument(&log, "current");
    files.current->Initialize("C:\\DATA\\CUR.TAX");
    // Queued before Open, which asks about the modified current document. No lets the command go
    // on without writing.
    AnswerAlert(1003); // No: not saved, but closed
    files.current->SetModified(1);
    script->AnswerFile("C:\\RETURNS\\W2.TAX");
    zafDocument* opened = nullptr;
    zpError result = 0;
    ASSERT_TRUE(files.Open(result, opened, nullptr));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\RETURNS\\W2.TAX"});
    EXPECT_EQ(script->FileDialogs().at(0).title, "Open Tax Return");
    EXPECT_EQ(log, (std::vector<std::string>{"close current", "delete current"}));
    EXPECT_EQ(files.interactives, std::vector<bool>{true});
    EXPECT_EQ(std::filesystem::current_path(), root / "RETURNS"); // the document's folder
    delete opened;

    // A document that fails to read is not kept.
    files.current = nullptr;
    files.failOpen = 542;
    EXPECT_FALSE(files.Open(result, opened, "C:\\DATA\\BAD.TAX"));
    EXPECT_EQ(result.GetCode(), 542);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(FileIOTest, ASavePromptOfZeroSavesWithoutAsking)
{
    Put("DATA/W2.tax", "old contents");
    // The second 0 is the save prompt. The number of modal loops has to stay the same, which
    // proves that no alert came up.
    TestFileIO files(0, 0);
    TextDocument* document = Document("C:\\DATA\\W2.tax", true);
    int loops = harness->ModalLoopsSeen();
    zpError result = 0;
    EXPECT_TRUE(files.SaveModified(result, document));
    EXPECT_EQ(harness->ModalLoopsSeen(), loops);
    EXPECT_EQ(Get("DATA/W2.tax"), "new contents");
    delete document;
}

TEST_F(FileIOTest, NewDocuments)
{
    TestFileIO files;
    zafDocument* made = nullptr;
    zpError result = 0;
    ASSERT_TRUE(files.NewDocument(result, made, nullptr));
    // Without a path the untitled name goes to CreateDocument, and the document is reported as
    // opened without user interaction.
    EXPECT_EQ(files.created, std::vector<std::string>{"untitled.tax"});
    EXPECT_EQ(files.interactives, std::vector<bool>{false});
    EXPECT_TRUE(zafFileIO::IsUntitled(made));
    delete made;

    // With a path: opened quietly, the path set, the folder not changed.
    std::filesystem::path before = std::filesystem::current_path();
    // With a path the document counts as not interactive either, and the current folder stays
    // where it was, unlike in an Open with a dialog.
    ASSERT_TRUE(files.NewDocument(result, made, "C:\\RETURNS\\W3.TAX"));
    EXPECT_EQ(std::string(made->GetPathName().GetText()), "C:\\RETURNS\\W3.TAX");
    EXPECT_EQ(files.interactives.back(), false);
    EXPECT_FALSE(files.IsBusy());
    EXPECT_EQ(std::filesystem::current_path(), before);
    delete made;
}

TEST_F(FileIOTest, OpeningSeveralFiles)
{
    // The style is shared by the process and this fixture's TearDown does not reset it, so the
    // test sets it back to true at its end.
    zafFileDialog::SetExplorerStyle(false);
    TestFileIO files(OFN_ALLOWMULTISELECT);
    std::vector<std::string> log;
    files.current = new aftest::TestDocument(&log, "current");
    files.current->Initialize("C:\\DATA\\CUR.TAX");
    script->AnswerFiles({"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX"});
    zafDocument* opened = nullptr;
    zpError result = 0;
    EXPECT_TRUE(files.Open(result, opened, nullptr));
    EXPECT_EQ(files.opened, (std::vector<std::string>{"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX"}));
    // The current document is closed once for the whole selection, not once for each file.
    EXPECT_EQ(log, (std::vector<std::string>{"close current", "delete current"})); // once
    for (zafDocument* d : files.openedDocuments)
        delete d;
    zafFileDialog::SetExplorerStyle(true);
}

TEST_F(FileIOTest, OpeningSeveralFilesGoesOnPastANameThatGivesNoDocument)
{
    zafFileDialog::SetExplorerStyle(false);
    TestFileIO files(OFN_ALLOWMULTISELECT);
    std::vector<std::string> log;
    files.current = new aftest::TestDocument(&log, "current");
    files.current->Initialize("C:\\DATA\\CUR.TAX");
    // A.TAX gives neither a document nor an error. The walk goes on, so three paths are tried, two
    // documents come out and the command still succeeds.
    files.nothingFor = "C:\\DATA\\A.TAX";
    script->AnswerFiles({"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX", "C:\\DATA\\C.TAX"});
    zafDocument* opened = nullptr;
    zpError result = 0;
    EXPECT_TRUE(files.Open(result, opened, nullptr));
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(files.opened, (std::vector<std::string>{"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX", "C:\\DATA\\C.TAX"}));
    EXPECT_EQ(files.openedDocuments.size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"close current", "delete current"}));

    // An error ends the walk: the names after it are not opened.
    files.current = nullptr;
    files.opened.clear();
    files.nothingFor.clear();
    // With an error instead, the walk stops at the first name: B.TAX is selected but never reaches
    // OpenDocumentFile.
    files.failOpen = 117;
    script->AnswerFiles({"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX"});
    EXPECT_FALSE(files.Open(result, opened, nullptr));
    EXPECT_EQ(result.GetCode(), 117);
    EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\DATA\\A.TAX"});
    for (zafDocument* d : files.openedDocuments)
        delete d;
    zafFileDialog::SetExplorerStyle(true);
}

TEST_F(FileIOTest, ErrorMessagesAndFileExceptions)
{
    TestFileIO files;
    // Known codes have a message of their own; others, such as 1 and 25703, share 9028. 25017
    // gives 65535, the id that stands for no message, and ReportError then shows nothing.
    struct Message {
        Error_t_t code;
        uint16_t id;
    } messages[] = {{117, 9019}, {124, 9020}, {125, 9021}, {127, 9022}, {128, 9023}, {129, 9024}, {131, 9025},
                    {542, 9026}, {107, 9027}, {25808, 9181}, {25017, 65535}, {1, 9028}, {25703, 9028}};
    for (const Message& m : messages)
        EXPECT_EQ(files.GetErrorMessageId(zpError(m.code)), m.id) << m.code;
    // The caller passes a code to fall back on: hardIO has no entry of its own and comes out as
    // 4242, while none gives 0 and not the fallback.
    struct Cause {
        int cause;
        Error_t_t code;
    } causes[] = {{CFileException::none, 0},
                  {CFileException::fileNotFound, 117},
                  {CFileException::badPath, 25807},
                  {CFileException::accessDenied, 124},
                  {CFileException::directoryFull, 139},
                  {CFileException::sharingViolation, 131},
                  {CFileException::lockViolation, 132},
                  {CFileException::diskFull, 144},
                  {CFileException::hardIO, 4242}};
    for (const Cause& c : causes) {
        zpError result = 0;
        EXPECT_EQ(files.MapFileException(result, CFileException(c.cause), 4242).GetCode(), c.code) << c.cause;
    }

    // 25017 and success show nothing; the others their message.
    int loops = harness->ModalLoopsSeen();
    files.ReportError(zpError(25017), 0);
    files.ReportError(zpError(0), 0);
    EXPECT_EQ(harness->ModalLoopsSeen(), loops);
    AnswerAlert(kafAlertFirstButtonId);
    files.ReportError(zpError(542), 0);
    ASSERT_EQ(alerts.size(), 1u);
    zpString expected("This return was created with another version of #APPSHORTNAME#. \nSome data will not appear in "
                      "the opened return.  \n");
    // The expected text goes through the same replacement as the message, so the test does not
    // depend on the application's name.
    zafSubstituteReferenceStrings(expected);
    EXPECT_EQ(alerts[0], expected.GetText());
}

TEST_F(FileIOTest, TemporaryNames)
{
    TestFileIO files;
    // The tilde goes in right after the last backslash. A path without a backslash, or with
    // nothing after it, has no temporary name, and MakeTempName returns false.
    struct Case {
        const char* path;
        const char* temporary; // null: none
    } cases[] = {
        {"C:\\Data\\W2.tax", "C:\\Data\\~W2.tax"},
        {"C:\\W2.tax", "C:\\~W2.tax"},
        {"W2.tax", nullptr},
        {"C:\\Data\\", nullptr},
        {"\\W2.tax", "\\~W2.tax"},
    };
    for (const Case& c : cases) {
        zpError result = 0;
        zpString temporary;
        EXPECT_EQ(files.MakeTempName(result, c.path, temporary), c.temporary != nullptr) << c.path;
        if (c.temporary) {
            EXPECT_STREQ(temporary.GetText(), c.temporary);
        }
    }
}

TEST_F(FileIOTest, ConfirmOverwriteAsksWithNoAsTheDefault)
{
    TestFileIO files;
    int defaultId = 0;
    harness->ScriptModal([&](HWND dialog) {
        alerts.push_back(fvplatform::WindowText(::GetDlgItem(dialog, kafAlertMessageId)));
        // The low four bits of a button's style hold its type, so the mask is needed before
        // comparing with BS_DEFPUSHBUTTON. 1002 is Yes and 1003 is No.
        for (int id = 1002; id <= 1003; ++id)
            if ((::GetWindowLongPtrA(::GetDlgItem(dialog, id), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON)
                defaultId = id;
        // Clicks Yes although No is the default, so a true result comes from the click and not
        // from the preset button.
        harness->ClickItem(dialog, 1002);
    });
    EXPECT_TRUE(files.ConfirmOverwrite("W2.TAX"));
    EXPECT_EQ(defaultId, 1003);
    EXPECT_EQ(alerts.at(0), "Do you want to overwrite this file?  \n\nW2.TAX");
}

} // namespace
