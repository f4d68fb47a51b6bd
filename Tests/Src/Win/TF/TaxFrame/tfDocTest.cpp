/*
 * Checks how a document is opened from a stream, which form set becomes active, how load problems
 * are worded, and how saves and recovery copies treat the file on disk. DocumentWorld tests build
 * an image with Employer, open it with mFileIO set and read the result from the document's entity.
 * SavingWorld adds a data file and an mDocument already opened from it, so its tests begin at the
 * save. They watch the data file, the ~emp.dat temporary beside it and the profile keys TempFile
 * and TempName. The later ones fork child processes to cover overlapping and killed saves.
 */
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Low/P/OSFS/osFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfFileIO.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfDocFixture.h"

namespace {

using namespace tftest;

TEST_F(DocumentWorld, TheDocumentNamesItsOwnRuntimeClass)
{
    auto document = std::make_unique<TestDocument>();
    const CRuntimeClass* own = document->GetRuntimeClass();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->m_lpszClassName, "ztfDocument");
    // Equal names could still come from two descriptors. Comparing addresses shows that
    // GetRuntimeClass answers the very object the macro yields, and that TestDocument reports
    // ztfDocument's class, not one of its own.
    EXPECT_EQ(own, RUNTIME_CLASS(ztfDocument));
    EXPECT_NE(RUNTIME_CLASS(ztfDocument), RUNTIME_CLASS(zafDocument));
    EXPECT_TRUE(document->IsKindOf(RUNTIME_CLASS(zafDocument)));
}

TEST_F(DocumentWorld, OpensFromAFileAndFromAMemoryImageOfTheSameBytes)
{
    // The first argument lists the form sets stored in the image, the second the one recorded as
    // active. STA stands second, so finding it active cannot be the result of simply taking the
    // first entry.
    Bytes bytes = Employer({"EMP", "STA"}, "STA");
    const std::string path = mFolder + "/employer.dat";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    CloseEntity();
    zpError err(0);
    OpenEntity(err);
    // Set after OpenEntity, so the services work with the list the fixture holds from here on.
    // They get a plain pointer; mEntities stays the owner.
    ztfApplicationServices::SetEntityList(mEntities.get());

    // Pass 0 reads the bytes through a memory stream, pass 1 reads the file written above. Both
    // pass the same path to OpenFromStream, so the kind of stream is the only difference between
    // them.
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
        auto document = std::make_unique<TestDocument>();
        document->SetFileIO(&mFileIO);
        zpError result(0);
        // Declared after the document, so it is destroyed first at the end of each pass: the
        // document's destructor runs with its source stream already gone.
        std::unique_ptr<zosStream> stream;
        if (fromFile != 0) {
            stream = std::make_unique<zosIFStream>(err, fvtest::FrameworkPath(path).c_str(),
                                                   zosStream::kBinary | zosStream::kInput, 0);
            ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        } else
            stream = std::make_unique<zosIMStream>(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                   zosStream::kBinary | zosStream::kInput);
        document->OpenFromStream(result, stream.get(), path.c_str());
        ASSERT_EQ(result.GetCode(), 0) << fromFile << fvtest::ErrorText(result);
        EXPECT_EQ(IdOf(document->GetActiveFormSet()), "STA") << fromFile;
        EXPECT_NE(document->GetEntity()->FindFormSetByID(zpString("EMP")), nullptr) << fromFile;
        EXPECT_TRUE(document->alerts.empty());
    }
}

TEST_F(DocumentWorld, AFormSetWhoseTemplateIsGoneStaysUnloadedWithoutAnAlert)
{
    Bytes bytes = Employer({"EMP", "GON"}, "GON");
    // The template goes only after the image is built. The image therefore still stores and
    // records GON, while the open that follows finds no template for it.
    Uninstall("GON");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // The recorded set is not installed: the first installed one is active.
    EXPECT_EQ(IdOf(document->GetActiveFormSet()), "EMP");
    EXPECT_EQ(document->GetEntity()->FindFormSetByID(zpString("GON")), nullptr);
    EXPECT_TRUE(document->alerts.empty());
}

TEST_F(DocumentWorld, ADamagedImageGivesTheLoaderCodeAndKeepsNothingAttached)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    // Three depths of damage: nothing of the image, its first three bytes, or half of it. The byte
    // added below means that even keep 0 gives a stream with one byte in it, so a wholly empty
    // stream is not what is tested.
    for (size_t keep : {size_t(0), size_t(3), bytes.size() / 2}) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        cut.push_back(0xEE);
        zpError err(0);
        auto document = Open(cut, err);
        EXPECT_NE(err.GetCode(), 0) << keep;
        // Both pointers are checked because a failed load must not leave a half-read entity, or a
        // form set of one, reachable through the document.
        EXPECT_EQ(document->GetEntity(), nullptr) << keep;
        EXPECT_EQ(document->GetActiveFormSet(), nullptr) << keep;
    }
}

TEST_F(DocumentWorld, AFatalLoadProblemShowsOneAlert)
{
    TestDocument document;
    // The records are made with new and used by both ReportLoadProblems calls, so DeleteAll may
    // run only after the second one.
    zpArrayList problems(true);
    zpError made(0);
    problems.Add(new zccLoadError(made, zpError(512), 2, zpString("EMP"), "W3      ", "bad record", 0));
    // Code 0 with a level of 0 must leave no line. Its neighbours, 512 and 575, each give one, and
    // it stands between them so that skipping it must not end the walk through the list.
    problems.Add(new zccLoadError(made, zpError(0), 0, zpString("EMP"), "W3      ", "quiet", 0));
    problems.Add(new zccLoadError(made, zpError(575), 3, zpString("STA"), "W3      ", "bad block", 0));
    zpError result(0);
    const bool idleBefore = ztfApplicationServices::AreIdleCalculationsEnabled();
    // The load error passed in is 0 and comes back as 0: problems in the list are shown but do not
    // turn a good load into a failed one. The last argument, 1, asks for the alert.
    EXPECT_EQ(document.ReportLoadProblems(result, zpError(0), &problems, 1).GetCode(), 0);
    ASSERT_EQ(document.alerts.size(), 1u);
    // The modal alert holds the idle calculations off, and only while it shows.
    EXPECT_FALSE(document.idleDuringAlert[0]);
    EXPECT_EQ(ztfApplicationServices::AreIdleCalculationsEnabled(), idleBefore);
    const std::string& text = document.alerts[0];
    // Searching backwards from position 0 can match only at the very start, so the answer 0 means
    // that the text begins with these words.
    EXPECT_EQ(text.rfind("Some information that you entered", 0), 0u);
    EXPECT_NE(text.find("Fatal Error Loading Data File; Load Error 512 in EMP; bad record\n"), std::string::npos);
    EXPECT_NE(text.find("Fatal Error Loading Data File; Load Error 575 in STA; bad block\n"), std::string::npos);
    EXPECT_EQ(text.find("quiet"), std::string::npos);

    // Not shown when told so, and the load error is answered as given.
    EXPECT_EQ(document.ReportLoadProblems(result, zpError(540), &problems, 0).GetCode(), 540);
    // The count carries over from the first call, so 1 here means that the second call added no
    // alert.
    EXPECT_EQ(document.alerts.size(), 1u);
    problems.DeleteAll();
}

// A document that words the lines of damaged form sets itself and has no omitted-data text.
class WordingDocument : public TestDocument {
public:
    // Answering 1 puts the given text into the alert in place of the standard line; answering 0
    // leaves the wording to the base. The text must bring its own line end, since the lines are
    // joined without a separator: code 512 gives "own line\n" and code 575 follows directly with
    // the standard line.
    int FormatLoadProblem(const zccLoadError& problem, std::string& text) override
    {
        if (problem.GetError().GetCode() != 512)
            return 0;
        text = "own line\n";
        return 1;
    }
    // With this id the alert starts at the first problem line, without the sentence about entered
    // information that the plain TestDocument shows.
    uint16_t GetOmittedDataMessageId() override { return 65535; }
};

TEST_F(DocumentWorld, ADerivedDocumentMayWordALoadProblemItself)
{
    WordingDocument document;
    zpArrayList problems(true);
    zpError made(0);
    problems.Add(new zccLoadError(made, zpError(512), 2, zpString("EMP"), "W3      ", "bad record", 0));
    problems.Add(new zccLoadError(made, zpError(575), 3, zpString("STA"), "W3      ", "bad block", 0));
    zpError result(0);
    EXPECT_EQ(document.ReportLoadProblems(result, zpError(0), &problems, 1).GetCode(), 0);
    ASSERT_EQ(document.alerts.size(), 1u);
    // The whole text is compared, not searched, so an added heading, separator or trailing line
    // would fail here.
    EXPECT_EQ(document.alerts[0], "own line\nFatal Error Loading Data File; Load Error 575 in STA; bad block\n");
    problems.DeleteAll();
}

TEST_F(DocumentWorld, ChoosingTheFormSetToActivate)
{
    const struct {
        std::vector<const char*> stored;
        const char* recorded;
        const char* uninstalled;
        const char* chosen;
    } cases[] = {
        {{"EMP", "STA"}, "STA", nullptr, "STA"},  // recorded and installed
        {{"GON", "STA", "EMP"}, "GON", "GON", "STA"},  // recorded but gone: the first installed
        {{"GON"}, "GON", "GON", "GON"},  // nothing installed: the first entry
        {{"EMP", "STA"}, "", nullptr, "EMP"},  // an empty record
    };
    // The rows share the installed templates and mEntity. A row that removes a template must put
    // it back before the next one, or later rows would choose from a smaller set than they state.
    for (const auto& c : cases) {
        if (c.uninstalled != nullptr)
            Uninstall(c.uninstalled);
        zccFormSetInfoList list;
        zpError err(0);
        for (const char* id : c.stored)
            list.Add(err, new zccFormSetInfo(0, zpString(id)));
        // The record belongs to mEntity and so outlives the row. Each pass loads its own id over
        // whatever the row before left there.
        ztfActiveFormSet* record = ztfActiveFormSet::FindOrCreate(mEntity.get());
        ASSERT_NE(record, nullptr);
        // The explicit length 5 keeps the zero bytes, which would otherwise end the literal at
        // once. One length byte and the id's characters follow, so recording "STA" gives 5 + 1 + 3
        // = 9 bytes. A single length byte holds at most 255.
        std::string stored("\x00\x01\x00\x00\x00", 5);
        stored += static_cast<char>(std::string(c.recorded).size());
        stored += c.recorded;
        Bytes bytes(stored.begin(), stored.end());
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        uint16_t keep = 0;
        ASSERT_EQ(record->Load(in, keep).GetCode(), 0);
        // The choice is made from the list and the loaded record alone; no document is opened. In
        // the second row GON is passed over and STA wins over EMP because it stands earlier in the
        // list, not because of its name.
        zccFormSetInfo* chosen = mFileIO.ChooseActiveFormSet(mEntity.get(), list);
        ASSERT_NE(chosen, nullptr) << c.chosen;
        EXPECT_EQ(std::string(chosen->GetName().GetText()), c.chosen);
        if (c.uninstalled != nullptr) {
            // Restores the template under the same file name and id. The Uninstall call after it
            // names no template used here; the payroll test makes the same call between writing a
            // template and looking it up.
            Write(std::string(c.uninstalled) + ".tpl",
                  fvtest::Template(fvtest::HeaderHome(1, c.uninstalled, 1) +
                                   fvtest::FormHome(2, "W3", c.uninstalled, 1, 1)));
            Uninstall("none");
        }
    }
    zccFormSetInfoList empty;
    EXPECT_EQ(mFileIO.ChooseActiveFormSet(mEntity.get(), empty), nullptr);
}

TEST_F(DocumentWorld, ActivatingAFormSetTheEntityDoesNotHoldIs25157)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // This form set has the id STA, just like one in the document, but belongs to the fixture's
    // own entity. The refusal therefore has to go by the object and not by its id.
    zccFormSetBase* foreign = mEntity->FindFormSetByID(zpString("STA"));
    ASSERT_NE(foreign, nullptr);
    zpError result(0);
    EXPECT_EQ(document->ActivateFormSet(result, foreign, 1).GetCode(), ktfErrFormSetNotInEntity);
    EXPECT_EQ(IdOf(document->GetActiveFormSet()), "EMP");

    zccFormSetBase* own = document->GetEntity()->FindFormSetByID(zpString("STA"));
    ASSERT_NE(own, nullptr);
    // Clears the code left by the refused call, so the next answer is that of the second
    // activation alone.
    result = 0;
    EXPECT_EQ(document->ActivateFormSet(result, own, 1).GetCode(), 0);
    EXPECT_EQ(document->GetActiveFormSet(), own);
    zpString recorded;
    ztfActiveFormSet::GetRecordedId(document->GetEntity(), recorded);
    EXPECT_TRUE(recorded == "STA");
    // A last argument of 0 deactivates: the same form set is named, and afterwards none is active.
    // The recorded id is read before this step, while STA is still active.
    EXPECT_EQ(document->ActivateFormSet(result, own, 0).GetCode(), 0);
    EXPECT_EQ(document->GetActiveFormSet(), nullptr);
}

TEST_F(DocumentWorld, AStoreKeepsTheFormSetsThatWereNeverLoaded)
{
    Bytes bytes = Employer({"EMP", "GON"}, "EMP");
    Uninstall("GON");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // The test means something only if GON was really left unloaded; otherwise the store would
    // simply write a loaded form set.
    ASSERT_EQ(document->GetEntity()->FindFormSetByID(zpString("GON")), nullptr);
    // The caller's image is gone; the document reads from its own.
    std::fill(bytes.begin(), bytes.end(), 0);

    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(document->Store(err, out).GetCode(), 0) << fvtest::ErrorText(err);
    // Flushed before the buffer is read, so that bytes the stream still holds are part of the copy
    // taken below.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    Bytes stored(buffer->GetData(), buffer->GetData() + buffer->GetLength());

    auto again = Open(stored, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccFormSetInfoList list;
    // GON is still not installed, so it cannot be found as a loaded form set here either. The info
    // list names what the image stores, loaded or not, and so is the place where a lost form set
    // would show.
    again->GetEntity()->ReadFormSetInfoList(err, list);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_NE(list.FindByName(zpString("GON")), nullptr);
    EXPECT_EQ(IdOf(again->GetActiveFormSet()), "EMP");
}

// Records what a help menu is told. Form sets are kept as ids, with "(none)" standing for no form
// set, so a deactivation leaves an entry of its own in changes.
class FakeHelpMenu : public ztfHelpMenuTarget {
public:
    void ShowHelpContent(const char* topic, uint32_t kind) override
    {
        shown.push_back(std::string(topic) + "/" + std::to_string(kind));
    }
    void OnFormSetChanged(zccFormSetBase* formSet) override { changes.push_back(tftest::IdOf(formSet)); }
    std::vector<std::string> shown, changes;
};

TEST_F(DocumentWorld, TheHelpMenuHearsOfActivationsAndShowsScreenHelp)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // Handed to the document's command targets and not deleted here. The plain pointer is read
    // only while the document is alive.
    auto* help = new FakeHelpMenu;
    ASSERT_EQ(document->GetCommandTargets().Add(err, help).GetCode(), 0);
    zccFormSetBase* sta = document->GetEntity()->FindFormSetByID(zpString("STA"));
    document->ActivateFormSet(err, sta, 1);
    document->ActivateFormSet(err, sta, 0);
    // Exactly two entries: the first open activated EMP before the target was added, so that
    // activation is not among them.
    EXPECT_EQ(help->changes, (std::vector<std::string>{"STA", "(none)"}));
    // Without an application there is no current document: silent.
    ztfApplicationServices::ShowScreenHelp("topic");
    EXPECT_TRUE(help->shown.empty());
}

TEST_F(DocumentWorld, TheSamplePayrollSetIsPrimaryAndStartsANewDocument)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
        << message;
    Write("w2w3.tpl", builder);
    Uninstall("none");
    zctFormSet* payroll = mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
    ASSERT_NE(payroll, nullptr);
    EXPECT_EQ(payroll->GetKind(), 1);

    TestDocument document;
    document.SetFileIO(&mFileIO);
    zpError err(0);
    ASSERT_EQ(document.InitializeNew(err, "", payroll).GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_EQ(IdOf(document.GetActiveFormSet()), "S2026USW2PAY");
    // A new document holds just the form set it was started with, although the fixture's other
    // templates are installed as well.
    EXPECT_EQ(document.GetEntity()->GetFormSetCount(), 1);
}

// Gives each test an emp.dat on disk with EMP and STA, STA recorded, and an mDocument opened from
// that file. The profile keys go to a file in the same folder, so reading a key shows what the
// save under test wrote there.
class SavingWorld : public DocumentWorld {
protected:
    void SetUp() override
    {
        DocumentWorld::SetUp();
        ztfFileIO::SetProfileFile(fvtest::FrameworkPath(mFolder + "/fv.ini").c_str());
        Bytes bytes = Employer({"EMP", "STA"}, "STA");
        std::ofstream(mFolder + "/emp.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        mPath = fvtest::FrameworkPath(mFolder + "/emp.dat");
        zpError err(0);
        // This stream ends with SetUp while mDocument lives on, so later saves have to work from
        // what the document keeps for itself.
        zosIFStream in(err, mPath.c_str(), zosStream::kBinary | zosStream::kInput, 0);
        mDocument = std::make_unique<TestDocument>();
        mDocument->SetFileIO(&mFileIO);
        mDocument->OpenFromStream(err, &in, mPath.c_str());
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    void TearDown() override
    {
        // The rename fault and the profile file are static settings that would outlast the test.
        // The fault set in the safe save test also refers to that test's local strings, so it must
        // not be called once the test body has ended.
        zafFileIO::SetRenameFault(nullptr);
        ztfFileIO::SetProfileFile(nullptr);
        // Undoes the read-only test. This overload throws when the file is missing, so each test
        // has to leave an emp.dat in place.
        std::filesystem::permissions(mFolder + "/emp.dat", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        // The document was given a pointer to mFileIO, which belongs to the base fixture, so it
        // has to go before the base is torn down.
        mDocument.reset();
        DocumentWorld::TearDown();
    }
    static std::string Key(const char* key) { return ztfFileIO::ReadProfileKey(key).GetText(); }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

public:
    // Public because ForkedSaver is no subclass of the fixture and could not reach the protected
    // members otherwise.
    ztfFileIO& FileIO() { return mFileIO; }
    const std::string& Path() const { return mPath; }

protected:
    std::string mPath;
    std::unique_ptr<TestDocument> mDocument;
};

TEST_F(SavingWorld, SafeSaveNamesTheTemporaryWhileItReplacesTheFile)
{
    std::string during;
    std::string duringName;
    // Used here only to look in at the moment of the rename. Answering false raises no fault, so
    // the save goes on and succeeds. The keys have to be read inside the call, since a finished
    // save leaves other values behind.
    zafFileIO::SetRenameFault([&](const char*, const char*) {
        during = Key("TempFile");
        duringName = Key("TempName");
        return false;
    });
    zpError err(0);
    EXPECT_TRUE(mFileIO.SaveDocument(err, mDocument.get())) << fvtest::ErrorText(err);
    // The temporary lies in the same folder as the file and takes its name with a tilde in front:
    // emp.dat gives ~emp.dat. TempFile names this copy, TempName the file it is meant to replace.
    EXPECT_EQ(during, fvtest::FrameworkPath(mFolder + "/~emp.dat"));
    EXPECT_EQ(duringName, mPath);
    EXPECT_EQ(Key("TempFile"), "");
    EXPECT_EQ(Key("TempName"), "");
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat"));

    // The file holds the employer, whose recorded set is still the active one.
    zosIFStream in(err, mPath.c_str(), zosStream::kBinary | zosStream::kInput, 0);
    TestDocument again;
    again.SetFileIO(&mFileIO);
    again.OpenFromStream(err, &in, mPath.c_str());
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_EQ(IdOf(again.GetActiveFormSet()), "STA");
}

TEST_F(SavingWorld, ADataFileThatCannotBeTakenUpAgainAfterTheSaveShowsTheExitAlert)
{
    zpError err(0);
    // The document first lets go of its file, then gets a path in a folder that was never created.
    // OnSaved is thereby left with a file it cannot open, although no save has failed.
    ASSERT_EQ(mDocument->ReleaseDataStream(err).GetCode(), 0) << fvtest::ErrorText(err);
    const std::string gone = fvtest::FrameworkPath(mFolder + "/gone/emp.dat");
    mDocument->SetPathName(gone.c_str());
    zafReferenceStringTable* references = zafReferenceStringTable::Acquire();
    ASSERT_NE(references, nullptr);
    // The button's caption takes the application's short name from this table; with "PR" defined
    // it reads "Exit PR".
    ASSERT_TRUE(references->Define(err, "#APPSHORTNAME#", "PR").IsOK());
    fvplatform::Harness harness;
    std::string message, button;
    int buttons = 0;
    // The answer has to be scripted before OnSaved, because the alert runs its own modal loop and
    // returns only when a button is clicked. The texts are read before the click, while the
    // alert's controls still exist.
    harness.ScriptModal([&](HWND alert) {
        message = fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId));
        button = fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertFirstButtonId));
        // Button ids run upwards from the first one, so looking for the next id tells whether
        // there is a second button.
        buttons = ::GetDlgItem(alert, kafAlertFirstButtonId + 1) != nullptr ? 2 : 1;
        harness.ClickItem(alert, kafAlertFirstButtonId);
    });
    mDocument->OnSaved(false, false);
    EXPECT_EQ(harness.ModalLoopsSeen(), 1);
    EXPECT_EQ(message, "Your tax return data was saved; however an internal error has occurred.");
    EXPECT_EQ(button, "Exit PR");
    EXPECT_EQ(buttons, 1);
    // The saved path is recorded even though the file could not be taken up again.
    EXPECT_EQ(Key("DataSave"), gone);
    // The definition is removed before the table is released, so that it does not reach a later
    // user of the table. Release pairs with the Acquire above.
    references->Clear();
    zafReferenceStringTable::Release();
}

TEST_F(SavingWorld, AReadOnlyFileIs25703AndTheRecoveryKeysKeepTheirCopy)
{
    std::filesystem::permissions(mFolder + "/emp.dat", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    // Marks the document as modified, so the check at the end shows that the failed save did not
    // clear the mark.
    mDocument->SetStateFlag(1);
    zpError err(0);
    // The temporary is written before the replacement is refused, and here it stays. A save
    // refused because the file changed on disk leaves none, as a later test shows.
    EXPECT_FALSE(mFileIO.SaveDocument(err, mDocument.get()));
    EXPECT_EQ(err.GetCode(), 25703);
    // The newest state stays in the temporary file the keys name.
    EXPECT_TRUE(std::filesystem::exists(mFolder + "/~emp.dat"));
    EXPECT_EQ(Key("TempFile"), fvtest::FrameworkPath(mFolder + "/~emp.dat"));
    EXPECT_EQ(Key("TempName"), mPath);
    EXPECT_TRUE(mDocument->IsModified());
}

// Takes a path in the framework's form and converts it for stat. The mask drops the file type and
// keeps the nine permission bits. A failed stat is reported without ending the test, and the
// zeroed structure then gives mode 0.
mode_t ModeOf(const std::string& frameworkPath)
{
    struct stat info {};
    EXPECT_EQ(::stat(fvplatform::ToHostPath(frameworkPath.c_str()).c_str(), &info), 0) << frameworkPath;
    return info.st_mode & 0777;
}

TEST_F(SavingWorld, RecoveryCopiesLeaveThePathAndTheModifiedStateAlone)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto untitled = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // One document with a path and one without: the path decides where the copy goes. The first
    // gets ~emp.dat beside its file, the second a file in the private temporary folder whose name
    // begins with XJX.
    for (TestDocument* document : {mDocument.get(), untitled.get()}) {
        document->SetStateFlag(1);
        const std::string path = document->GetPathName().GetText();
        ASSERT_EQ(document->SaveRecoveryCopy(err).GetCode(), 0) << path << fvtest::ErrorText(err);
        const std::string copy = document->GetRecoveryPath().GetText();
        if (path.empty()) {
            EXPECT_EQ(copy.rfind(std::string(ztfGetPrivateTempFolder().GetText()) + "\\XJX", 0), 0u) << copy;
            EXPECT_EQ(ModeOf(ztfGetPrivateTempFolder().GetText()), 0700u);
        } else {
            EXPECT_EQ(copy, fvtest::FrameworkPath(mFolder + "/~emp.dat"));
        }
        // The copy holds the document's data, so only the owner may read or write it, wherever it
        // lies.
        EXPECT_EQ(ModeOf(copy), 0600u);
        EXPECT_EQ(std::string(document->GetPathName().GetText()), path);
        EXPECT_TRUE(document->IsModified());
        // There is one pair of keys for all documents, so the second pass overwrites the first.
        // After the loop they name the untitled document's copy, which is why that document is the
        // one closed next.
        EXPECT_EQ(Key("TempFile"), copy);
        EXPECT_EQ(Key("TempName"), path);
    }
    // Closing deletes the copy the keys name.
    const std::string untitledCopy = untitled->GetRecoveryPath().GetText();
    untitled.reset();
    EXPECT_FALSE(std::filesystem::exists(fvplatform::ToHostPath(untitledCopy.c_str())));
    EXPECT_EQ(Key("TempFile"), "");

    // A normal save deletes the titled document's copy and clears the keys.
    ASSERT_EQ(mDocument->SaveRecoveryCopy(err).GetCode(), 0) << fvtest::ErrorText(err);
    // Confirms that a copy is there first; without this, its absence after the save would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(mFolder + "/~emp.dat"));
    EXPECT_TRUE(mFileIO.SaveDocument(err, mDocument.get())) << fvtest::ErrorText(err);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat"));
    EXPECT_EQ(Key("TempFile"), "");
    EXPECT_EQ(Key("TempName"), "");
    EXPECT_EQ(Key("DataSave"), mPath);
}

TEST_F(SavingWorld, AnExceptionOtherThanTheFrameworksBeforeAStoreIsDroppedAndTheStoreGoesOn)
{
    // A check before the store that throws something the framework does not know.
    class ThrowingCheck : public TestDocument {
    public:
        // An int belongs to no exception class, so a handler for the framework's exceptions alone
        // would let it through and end the test.
        zpError CheckBeforeStore(zpError&) override { throw 42; }
    };
    zpError err(0);
    zosIFStream in(err, mPath.c_str(), zosStream::kBinary | zosStream::kInput, 0);
    ThrowingCheck document;
    document.SetFileIO(&mFileIO);
    document.OpenFromStream(err, &in, mPath.c_str());
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(document.Store(err, out).GetCode(), 0) << fvtest::ErrorText(err);
    out.Flush();
    ASSERT_NE(out.GetTarget(), nullptr);
    // Code 0 alone could also come from a store that stopped early without a word; bytes in the
    // buffer show that it went on to write.
    EXPECT_GT(out.GetTarget()->GetLength(), 0u);
}

TEST_F(SavingWorld, DeletingTheRecoveryCopyAnswersWhatTheFileLayerSays)
{
    zpError err(0);
    ASSERT_EQ(mDocument->SaveRecoveryCopy(err).GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_TRUE(std::filesystem::exists(mFolder + "/~emp.dat"));
    EXPECT_EQ(ztfDocument::DeleteRecoveryCopy(err).GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat"));
    EXPECT_EQ(Key("TempFile"), "");
    EXPECT_EQ(Key("TempName"), "");
    // Nothing named: the file layer's own failure to remove a file of no name.
    const Error_t_t code = ztfDocument::DeleteRecoveryCopy(err).GetCode();
    EXPECT_NE(code, 0);
    // The expected code is asked of the file layer itself and not written as a number, so the test
    // checks that the code is passed on unchanged, whatever it is.
    EXPECT_EQ(code, zosFile::Remove(zpString("")).GetCode());
}

// Two documents read one file: the first saves; the second is refused, not written over it.
TEST_F(SavingWorld, ASaveOverAFileReplacedSinceItWasReadIsRefused)
{
    zpError err(0);
    TestDocument other;
    other.SetFileIO(&mFileIO);
    {
        // The inner block ends this stream before the saves, so the test itself does not hold the
        // file open while it is replaced.
        zosIFStream in(err, mPath.c_str(), zosStream::kBinary | zosStream::kInput, 0);
        other.OpenFromStream(err, &in, mPath.c_str());
    }
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_TRUE(mFileIO.SaveDocument(err, mDocument.get())) << fvtest::ErrorText(err);
    // Taken between the two saves. The comparison after the refusal covers the whole content, so
    // even a partial write by the second document would show.
    const std::string saved = ReadAll(mFolder + "/emp.dat");
    other.SetStateFlag(1);
    EXPECT_FALSE(mFileIO.SaveDocument(err, &other));
    EXPECT_EQ(err.GetCode(), kafErrChangedOnDisk);
    EXPECT_EQ(mFileIO.GetErrorMessageId(err), 9182);
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(ReadAll(mFolder + "/emp.dat"), saved);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat"));
    // The first one's version is the one on disk: it saves again.
    err = 0;
    // This works only if the first save also renewed the document's idea of what is on disk. If it
    // still compared with the version it once opened, its own save would count as a foreign
    // change.
    EXPECT_TRUE(mFileIO.SaveDocument(err, mDocument.get())) << fvtest::ErrorText(err);
}

// Child processes that read the file, wait for the word, save and tell how it went.
struct ForkedSaver {
    // The child writes one byte after it has read the file, then blocks until Go sends one back.
    // The constructor returns only once that byte has arrived, so two savers built in a row have
    // both read the file before either is allowed to save.
    ForkedSaver(SavingWorld& world, bool loop)
    {
        int down[2], up[2];
        EXPECT_EQ(::pipe(down), 0);
        EXPECT_EQ(::pipe(up), 0);
        pid = ::fork();
        // The child works on a copy of the whole test process. It leaves through _exit, so neither
        // the fixture's teardown nor the rest of the test run happens a second time in the child.
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            zpError err(0);
            TestDocument document;
            document.SetFileIO(&world.FileIO());
            {
                zosIFStream in(err, world.Path().c_str(), zosStream::kBinary | zosStream::kInput, 0);
                document.OpenFromStream(err, &in, world.Path().c_str());
            }
            char c = err.IsOK() ? 'r' : 'x';
            (void)!::write(up[1], &c, 1);
            (void)!::read(down[0], &c, 1);
            // Without loop the body runs once. With it the child saves again and again until a
            // save fails or the process is killed; the state flag and the error are set anew each
            // time.
            do {
                document.SetStateFlag(1);
                err = 0;
                world.FileIO().SaveDocument(err, &document);
            } while (loop && err.IsOK());
            ::_exit(err.GetCode() == 0 ? 0 : err.GetCode() == 131 ? 1 : err.GetCode() == kafErrChangedOnDisk ? 2 : 3);
        }
        ::close(down[0]);
        ::close(up[1]);
        toChild = down[1];
        fromChild = up[0];
        char c = 0;
        // The parent has closed its own writing end, so if the child dies before reporting, this
        // read answers 0 and fails instead of blocking for good.
        EXPECT_EQ(::read(fromChild, &c, 1), 1);
        EXPECT_EQ(c, 'r');
    }
    void Go()
    {
        char c = 'g';
        (void)!::write(toChild, &c, 1);
    }
    // Answers 0 for a good save, 1 for code 131, 2 for kafErrChangedOnDisk, 3 for another code and
    // -1 for a child ended by a signal. Call it once per saver, since it reaps the child and
    // closes both pipes.
    int Wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(toChild);
        ::close(fromChild);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

// Two processes that read the file, then save at nearly the same time: one is told OK, the other
// is refused (the save lock while they overlap, the changed file after), never both OK.
TEST_F(SavingWorld, OfTwoSaversOfOneReadOnlyOneIsToldOK)
{
    for (int round = 0; round < 12; ++round) {
        // Built anew in each round, so both children start from the file the previous round's
        // winner left.
        ForkedSaver first(*this, false);
        ForkedSaver second(*this, false);
        first.Go();
        // The second saver starts 0, 300 or 600 microseconds after the first, each delay in four
        // of the twelve rounds, to reach both overlapping and consecutive saves.
        if (round % 3 != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 3)));
        second.Go();
        const int a = first.Wait();
        const int b = second.Wait();
        // True only when exactly one of them is 0: results 0 and 2 pass, 0 and 0 fail as a lost
        // save, 1 and 2 fail because nobody saved.
        EXPECT_TRUE((a == 0) != (b == 0)) << "round " << round << ": " << a << " " << b;
        EXPECT_TRUE(a == 0 || a == 1 || a == 2) << a;
        EXPECT_TRUE(b == 0 || b == 1 || b == 2) << b;
        EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat")) << round;
    }
}

// A saving process killed at any moment leaves the file whole; a temporary it leaves goes with
// the next save.
TEST_F(SavingWorld, ASaverKilledAtAnyMomentLeavesTheFileWholeAndTheNextSaveSweeps)
{
    for (int round = 0; round < 12; ++round) {
        ForkedSaver saver(*this, true);
        saver.Go();
        // The kill moves from 700 microseconds in round 0 to 10600 in round 11, so it falls at
        // different points of the repeated saves.
        std::this_thread::sleep_for(std::chrono::microseconds(700 + 900 * round));
        ::kill(saver.pid, SIGKILL);
        // Reaps the killed child before the file is opened, so it can no longer be writing. The
        // result is not checked.
        saver.Wait();
        zpError err(0);
        TestDocument next;
        next.SetFileIO(&mFileIO);
        {
            zosIFStream in(err, mPath.c_str(), zosStream::kBinary | zosStream::kInput, 0);
            next.OpenFromStream(err, &in, mPath.c_str());
        }
        ASSERT_EQ(err.GetCode(), 0) << "round " << round << " " << fvtest::ErrorText(err);
        // The old and the new content both record STA, so this holds whichever of them the kill
        // left in place.
        EXPECT_EQ(IdOf(next.GetActiveFormSet()), "STA") << round;
        next.SetStateFlag(1);
        EXPECT_TRUE(mFileIO.SaveDocument(err, &next)) << round << " " << fvtest::ErrorText(err);
        EXPECT_FALSE(std::filesystem::exists(mFolder + "/~emp.dat")) << round;
    }
}

TEST_F(SavingWorld, ARecoveryCopyThatIsNoFileIsForgotten)
{
    // A folder that exists and a file that does not: being present is not enough, and neither is
    // being named.
    const std::string cases[] = {fvtest::FrameworkPath(mFolder), fvtest::FrameworkPath(mFolder + "/gone.dat")};
    for (const std::string& named : cases) {
        ztfFileIO::RecordRecoveryKeys(named.c_str(), mPath.c_str());
        zpString copy;
        zpString document;
        // The search also changes state: when it finds no usable file it clears both keys, so the
        // same dead entry is not met again.
        EXPECT_FALSE(ztfDocument::FindRecoveryCopy(copy, document)) << named;
        EXPECT_EQ(Key("TempFile"), "");
        EXPECT_EQ(Key("TempName"), "");
    }
    // A single letter is no valid document, yet the copy is found. The search asks only whether
    // the file is there and leaves its content to whoever opens it.
    std::ofstream(mFolder + "/left.dat") << "x";
    const std::string left = fvtest::FrameworkPath(mFolder + "/left.dat");
    ztfFileIO::RecordRecoveryKeys(left.c_str(), mPath.c_str());
    zpString copy;
    zpString document;
    EXPECT_TRUE(ztfDocument::FindRecoveryCopy(copy, document));
    EXPECT_EQ(std::string(copy.GetText()), left);
    EXPECT_EQ(std::string(document.GetText()), mPath);
}

}  // namespace
