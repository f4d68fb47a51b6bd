// The form engine's start-up and shut-down: what it creates, where it looks for
// templates, the second start, the guard, and the providers on the API bus.
#include "Src/High/FE/FormEng/feFEng.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "Interface/IPiiLogger.h"
#include "Platform/Win32/StampedFindings.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/FE/FormEng/feShared.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Edit/edOption.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

using Velanor::Osk::Vmo::ApiBus;
namespace Vmo = Velanor::Osk::Vmo;

namespace {

class FormEngineTest : public fvtest::EngineFolders {
protected:
    // Each comparison adds 0 or 1, so the sum is 4 when the logger, the element types, the data
    // model and the mapping provider are all registered, and 0 after a complete shut-down.
    static int ProvidersOnTheBus()
    {
        return (ApiBus::TryResolve<Vmo::Logging::IPiiLogger>() != nullptr) +
               (ApiBus::TryResolve<Vmo::QKN::IMefElementTypesProvider>() != nullptr) +
               (ApiBus::TryResolve<qkn::data::IDataModelProvider>() != nullptr) +
               (ApiBus::TryResolve<qkn::MappingProvider>() != nullptr);
    }
};

// A logger of somebody else's.
class ForeignLogger : public Vmo::Logging::IPiiLogger {
public:
    void Log(const char*, int32_t, const std::string&) override {}
    void Reset() override {}
    std::string GetLog() override { return std::string(); }
};

} // namespace

TEST_F(FormEngineTest, StartsOverTheProgramFolderAndStopsCleanly)
{
    WriteFormSet("a.1PT", "X");
    {
        zfeFormEngine engine;
        // The constructor already sets the global pointer, while the entity list waits for
        // Initialize.
        EXPECT_EQ(gFormEngine, &engine);
        EXPECT_EQ(engine.GetEntityList(), nullptr);
        engine.SetProgramOptions(QuietOptions());
        auto* errors = new zCalcErrorList(1, 0, 0);
        engine.SetErrorList(errors);
        zpError err = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        ASSERT_NE(engine.GetEntityList(), nullptr);
        ASSERT_NE(engine.GetCalcQueue(), nullptr);
        EXPECT_EQ(engine.GetErrorList(), errors);
        // The list is the entity list's value handler, through the handler's own interface:
        // it counts the list's errors and accepts a violation (reporting what stands for a message).
        ASSERT_EQ(engine.GetEntityList()->GetValueHandler(), errors->AsValueHandler());
        // The cast down to zccValueHandler relies on the check above, which showed that the
        // handler is the one the error list gave.
        auto* handler = static_cast<zccValueHandler*>(engine.GetEntityList()->GetValueHandler());
        EXPECT_EQ(handler->GetErrorCount(), errors->GetCount());
        // A violation without a form set or a text is still taken, and the handler answers 0.
        EXPECT_EQ(handler->OnValueViolation(nullptr, 1, 0, nullptr, 530).GetCode(), 0);
        EXPECT_EQ(handler->SelectFormSet(nullptr), nullptr);
        EXPECT_NE(engine.GetEntityList()->GetFormSetTemplateList()->FindFormSet("X"), nullptr);
        EXPECT_NE(engine.GetCalcQueue()->GetCalculatingFormSetCallback(), nullptr);
        // The converter auto-run holds the queue; it becomes the queue's callback once switched on.
        EXPECT_EQ(engine.GetMOFSOptimizations()->GetCalcQueue(), engine.GetCalcQueue());
        EXPECT_EQ(engine.GetCalcQueue()->GetDoneWithFormsetCallback(), nullptr);
        // SetEnabled returns the state before the call: 0 on the first call, 1 on the second.
        // Switching on puts the object into the queue as its callback and switching off takes it
        // out.
        EXPECT_EQ(engine.GetMOFSOptimizations()->SetEnabled(1), 0);
        EXPECT_EQ(engine.GetCalcQueue()->GetDoneWithFormsetCallback(), engine.GetMOFSOptimizations());
        EXPECT_EQ(engine.GetMOFSOptimizations()->SetEnabled(0), 1);
        EXPECT_EQ(engine.GetCalcQueue()->GetDoneWithFormsetCallback(), nullptr);
        EXPECT_EQ(ProvidersOnTheBus(), 4);
        zccEventReceiverGroup* deletions = engine.GetEntityList()->GetDispatcher().GetGroup(kccEventDeleteFormSet);
        ASSERT_NE(deletions, nullptr);
        // Start-up registers one receiver for the deletion of form sets.
        EXPECT_EQ(deletions->GetEntryCount(), 1u);

        err = engine.Terminate();
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        // After Terminate the engine object still exists but has dropped its parts, so the
        // accessors return null.
        EXPECT_EQ(engine.GetEntityList(), nullptr);
        EXPECT_EQ(engine.GetCalcQueue(), nullptr);
        EXPECT_EQ(engine.GetErrorList(), nullptr);
        EXPECT_EQ(ProvidersOnTheBus(), 0);
    }
    // Destroying the engine clears the global pointer, which would otherwise name a dead object.
    EXPECT_EQ(gFormEngine, nullptr);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(FormEngineTest, ShutDownUnregistersWhatStandsUnderTheEnginesKeys)
{
    WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    engine.SetProgramOptions(QuietOptions());
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    // Somebody takes the logger's place on the bus.
    ApiBus::Unregister<Vmo::Logging::IPiiLogger>();
    ForeignLogger foreign;
    // The engine's own logger had to be unregistered first, since a start fails when its key is
    // already taken.
    ApiBus::Register<Vmo::Logging::IPiiLogger>(&foreign);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    // Shut-down clears the key whoever stands under it: the foreign logger goes as well. That also
    // takes the pointer off the bus before the local object ends.
    EXPECT_EQ(ApiBus::TryResolve<Vmo::Logging::IPiiLogger>(), nullptr);
    EXPECT_EQ(ProvidersOnTheBus(), 0);
}

TEST_F(FormEngineTest, ASecondInitializeIsRefusedAndChangesOnlyAutoSave)
{
    WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    // QuietOptions is not used, because auto-save must keep its default of 1 for the change below
    // to show.
    auto* options = new zfeProgramOptions();
    options->SetReadINIFile(0);
    engine.SetProgramOptions(options);
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    zccEntityList* list = engine.GetEntityList();
    zCalcQueue* queue = engine.GetCalcQueue();
    EXPECT_EQ(options->GetAutoSaveOptions(), 1);

    zpError again = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
    // The engine is already running, so the call stops with 1014 and a text telling the caller to
    // terminate first.
    EXPECT_EQ(again.GetCode(), 1014);
    EXPECT_NE(Text(again).find("You must call zfeFormEngine::Terminate() before calling "
                               "zfeFormEngine::Initialize() a second time."),
              std::string::npos)
        << Text(again);
    // The refused call still has this one effect: auto-save goes from 1 to 0, so the later
    // Terminate has no options to save.
    EXPECT_EQ(options->GetAutoSaveOptions(), 0);
    // The same pointers as before: the refused call neither rebuilt nor released the parts of the
    // running engine.
    EXPECT_EQ(engine.GetEntityList(), list);
    EXPECT_EQ(engine.GetCalcQueue(), queue);
    EXPECT_EQ(ProvidersOnTheBus(), 4);

    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    // The next start is given new options after Terminate; the old pointer is not used again.
    engine.SetProgramOptions(QuietOptions());
    EXPECT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    EXPECT_NE(engine.GetEntityList(), nullptr);
    EXPECT_EQ(ProvidersOnTheBus(), 4);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_TRUE(mBoxes.empty());
}

// The form sets show which folder was scanned: AA stands in A, BB in B and X directly in the
// program folder. Each case offers one or more sources, and the ids found tell which one won.
TEST_F(FormEngineTest, ScanFoldersComeFromScanDirsThenFormPathsThenTheCallerThenTheProgram)
{
    const std::string a = Sub("A");
    const std::string b = Sub("B");
    WriteFormSet("a.1PT", "X");
    WriteFormSet("A/a.3PT", "AA");
    WriteFormSet("B/b.6PT", "BB");
    struct Case {
        const char* name;
        std::string scanDirs;  // none when empty
        bool formPath;
        bool callers;
        Error_t_t code;
        std::vector<std::string> ids;  // these, and only these when exact
        bool exact;
    };
    // The folder is never made. One missing folder in the scan file fails the scan with 1010, and
    // even AA from the existing folder before it is not loaded.
    const std::string missing = fvtest::FrameworkPath(mFolder + "/gone");
    // The order can be read from the rows. With the scan file naming A and FormPath1 naming B, AA
    // is found. Without the scan file, B from the form path beats A from the caller. Without a
    // form path the caller's B counts, and with nothing given the program folder is scanned.
    const Case cases[] = {
        {"scan file", fvtest::FrameworkPath(a) + "\n", true, true, 0, {"AA"}, true},
        {"scan file, CR LF and a blank line", fvtest::FrameworkPath(a) + "\r\n\r\n", false, false, 0, {"AA"}, true},
        {"scan file naming a missing folder", fvtest::FrameworkPath(a) + "\n" + missing + "\n", false, false, 1010, {}, true},
        {"form paths", "", true, true, 0, {"BB"}, true},
        {"caller's list", "", false, true, 0, {"BB"}, true},
        {"program folder", "", false, false, 0, {"X", "AA", "BB"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must not count in this one. Removing a file that does not
        // exist is no error.
        std::filesystem::remove(mFolder + "/SCANDIRS.TXT");
        if (!c.scanDirs.empty())
            WriteFile(mFolder + "/SCANDIRS.TXT", c.scanDirs);
        zfeFormEngine engine;
        zfeProgramOptions* options = QuietOptions();
        if (c.formPath) {
            ASSERT_EQ(options->SetOption(zpString("FormPath1"), zpString(fvtest::FrameworkPath(b) + "\\")).GetCode(), 0);
        }
        engine.SetProgramOptions(options);
        // The caller's folder differs from the form path's. When FormPath1 names B the caller
        // offers A, so BB can only have come from the form path.
        std::unique_ptr<zpTArrayList<zosPath>> callers(Folders({c.formPath ? a : b}));
        zpError err = engine.Initialize(c.callers ? callers.get() : nullptr, 1, nullptr, nullptr, nullptr);
        EXPECT_EQ(err.GetCode(), c.code) << Text(err);
        std::vector<std::string> ids = FormSetIDs(engine);
        for (const std::string& id : c.ids)
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        // The program folder case checks just that its ids are present; the other cases allow no
        // further form set.
        if (c.exact) {
            EXPECT_EQ(ids.size(), c.ids.size());
        }
        engine.Terminate();
        // The test owns the paths and releases them after the engine has ended.
        callers->DeleteAll();
    }
}

TEST_F(FormEngineTest, AnEmptySharedFormPathPutsTheFormFolderBesideTheProgram)
{
    WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    engine.SetProgramOptions(QuietOptions());
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    zpString text;
    ASSERT_EQ(engine.GetFormFolder().GetFullPath(text).GetCode(), 0);
    // With no path set, the form folder is XJSHRFRM inside the program folder, and its full path
    // has no backslash at the end.
    EXPECT_EQ(std::string(text.GetText()), fvtest::FrameworkPath(mFolder) + "\\XJSHRFRM");
    engine.Terminate();
}

TEST_F(FormEngineTest, AFolderWithoutTemplatesStillStartsTheEngineAndReports214)
{
    // The caller's list names this empty folder, so the program folder is not scanned in its
    // place.
    const std::string empty = Sub("empty");
    zfeFormEngine engine;
    engine.SetProgramOptions(QuietOptions());
    std::unique_ptr<zpTArrayList<zosPath>> callers(Folders({empty}));
    zpError err = engine.Initialize(callers.get(), 1, nullptr, nullptr, nullptr);
    // 214 reports that no template was found, but it does not undo the start: the lists, the queue
    // and the four providers are there, so Terminate is needed as after a good start.
    EXPECT_EQ(err.GetCode(), 214) << Text(err);
    EXPECT_NE(engine.GetEntityList(), nullptr);
    EXPECT_NE(engine.GetCalcQueue(), nullptr);
    EXPECT_EQ(ProvidersOnTheBus(), 4);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_EQ(ProvidersOnTheBus(), 0);
    callers->DeleteAll();
}

namespace {

// Throws what it is told to while the engine tells it about the loaded templates.
class ThrowingListener : public zfeTemplateLoadListener {
public:
    explicit ThrowingListener(int kind) : mKind(kind) {}
    void TemplatesLoaded(zpError&, uint32_t, zctFormSetList*) override
    {
        // The numbers are those of the cases in the guard test. 5 has no case of its own and falls
        // to the default, which throws an int as something the guard cannot name.
        switch (mKind) {
        case 0:
            throw std::bad_alloc();
        case 1: {
            Vmo::ComponentFrameworkException e("the bus broke", __FILE__, __LINE__);
            // With a code set, the guard reports that code. The next case throws the same
            // exception without one and comes out as 30.
            e.SetErrorCode(4711, __FILE__, __LINE__);
            throw e;
        }
        case 2:
            throw Vmo::ComponentFrameworkException("the bus broke", __FILE__, __LINE__);
        case 3:
            throw std::runtime_error("a standard failure");
        case 4:
            throw "a thrown text";
        case 6:
            // This exception carries the size asked for, so the message says 65536 bytes.
            // std::bad_alloc knows no size and gives 0 bytes.
            throw zpBadAlloc(65536);
        default:
            throw 42;
        }
    }

private:
    int mKind;
};

} // namespace

// The exceptions leave the listener in the middle of Initialize. The guard catches them there, so
// the caller gets a code and one message box, and no exception.
TEST_F(FormEngineTest, TheGuardTurnsWhatEscapesIntoACodeAndAMessage)
{
    WriteFormSet("a.1PT", "X");
    struct Case {
        int kind;
        Error_t_t code;
        const char* message;
    };
    // Failed memory requests give 3 and an unknown type gives 22. The rest give 30 with the text
    // of the exception, unless it brings a code of its own, such as 4711.
    const Case cases[] = {
        {0, 3, "Memory request of 0 bytes failed in zfeFormEngine::Initialize()."},
        {1, 4711, "zfeFormEngine::Initialize() failed: the bus broke"},
        {2, 30, "zfeFormEngine::Initialize() failed: the bus broke"},
        {3, 30, "zfeFormEngine::Initialize() failed: a standard failure"},
        {4, 30, "zfeFormEngine::Initialize() failed: a thrown text"},
        {5, 22, "Unknown exception encountered in zfeFormEngine::Initialize()."},
        {6, 3, "Memory request of 65536 bytes failed in zfeFormEngine::Initialize()."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        mBoxes.clear();
        zfeFormEngine engine;
        // Auto-save is left at its default of 1, so the 0 checked below comes from the failed
        // start.
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        engine.SetProgramOptions(options);
        ThrowingListener listener(c.kind);
        zpError err = engine.Initialize(nullptr, 1, nullptr, &listener, nullptr);
        EXPECT_EQ(err.GetCode(), c.code);
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0], c.message);
        // A failed start turns auto-save off, as a refused second Initialize does.
        EXPECT_EQ(options->GetAutoSaveOptions(), 0);
        // Started part-way: shut-down still releases what was made.
        EXPECT_TRUE(engine.IsInitialized());
        // A start that ended in an exception still counts as initialized, so Terminate does its
        // work and leaves no list and no provider behind.
        EXPECT_EQ(engine.Terminate().GetCode(), 0);
        EXPECT_EQ(engine.GetEntityList(), nullptr);
        EXPECT_EQ(ProvidersOnTheBus(), 0);
    }
}

TEST_F(FormEngineTest, AProviderKeyTakenBeforeStartUpFailsItThroughTheGuard)
{
    WriteFormSet("a.1PT", "X");
    ForeignLogger foreign;
    // The key is taken before the engine starts, so the engine cannot register its own logger. The
    // bus throws, and the guard turns that into 30 and a message.
    ApiBus::Register<Vmo::Logging::IPiiLogger>(&foreign);
    {
        zfeFormEngine engine;
        engine.SetProgramOptions(QuietOptions());
        zpError err = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        EXPECT_EQ(err.GetCode(), 30);
        ASSERT_EQ(mBoxes.size(), 1u);
        // Just the beginning is compared, because the rest of the text comes from the bus.
        EXPECT_EQ(mBoxes[0].rfind("zfeFormEngine::Initialize() failed: ", 0), 0u) << mBoxes[0];
        EXPECT_EQ(engine.Terminate().GetCode(), 0);
    }
    // Here the foreign logger survives Terminate, because the engine never got as far as
    // registering its own. After a complete start the same key would have been cleared.
    EXPECT_EQ(ApiBus::TryResolve<Vmo::Logging::IPiiLogger>(), &foreign);
    // The test takes its logger off the bus itself, because the object ends with this function.
    ApiBus::Unregister<Vmo::Logging::IPiiLogger>();
}

TEST_F(FormEngineTest, TheEngineWorksAsAMemberAndGlobalPointerFollowsTheLatest)
{
    // The int in front keeps the engine away from the start of the Holder, so gFormEngine must
    // hold the address of the engine itself and not that of the object around it.
    struct Holder {
        int before = 1;
        zfeFormEngine engine;
    };
    auto first = std::make_unique<Holder>();
    EXPECT_EQ(gFormEngine, &first->engine);
    {
        zfeFormEngine second;
        EXPECT_EQ(gFormEngine, &second);
    }
    // The pointer is cleared when the latest engine ends; it does not go back to the first, which
    // still lives. Code that uses gFormEngine must expect null even then.
    EXPECT_EQ(gFormEngine, nullptr);
    first.reset();
    EXPECT_EQ(gFormEngine, nullptr);
}

TEST_F(FormEngineTest, TheTemplateListOfTheRunningEngineIsFoundWithoutAnEntity)
{
    WriteFormSet("a.1PT", "X");
    EXPECT_EQ(GetFormSetTemplateList(), nullptr);
    zfeFormEngine engine;
    // An engine that is constructed but not started has no entity list, so there is no template
    // list to find.
    EXPECT_EQ(GetFormSetTemplateList(), nullptr);
    engine.SetProgramOptions(QuietOptions());
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    ASSERT_NE(engine.GetEntityList(), nullptr);
    EXPECT_NE(GetFormSetTemplateList(), nullptr);
    EXPECT_EQ(GetFormSetTemplateList(), engine.GetEntityList()->GetFormSetTemplateList());
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    // After Terminate the function gives null again, although the engine object and gFormEngine
    // still exist.
    EXPECT_EQ(GetFormSetTemplateList(), nullptr);
}

TEST_F(FormEngineTest, TheXmlPlatformStartsOncePerProcess)
{
    // The second start and the second stop follow at once, and both answer 0 like the first ones.
    EXPECT_EQ(zfeFormEngine::InitializeXMLPlatform().GetCode(), 0);
    EXPECT_EQ(zfeFormEngine::StartXmlPlatform().GetCode(), 0);
    EXPECT_EQ(zfeFormEngine::TerminateXMLPlatform().GetCode(), 0);
    EXPECT_EQ(zfeFormEngine::StopXmlPlatform().GetCode(), 0);
}

TEST_F(FormEngineTest, ConstructionPutsTheOtherSubsystemsDefaultsInPlace)
{
    // The settings are first moved away from the values expected below. Otherwise the checks would
    // pass even if the constructor left them alone.
    zinPCM::SetHistoryLimit(7);
    zFormImage::SetNoteMarkerSwitch(1);
    zFormImage::SetGridTableSwitch(1);
    zdgEngineOptions::SetNoteServer(1);
    zdgEngineOptions::SetTSJErrorServer(1);
    zcvConversion::SetSkipUnchanged(1);
    zedEditOption::Set(1);
    zfeFormEngine::SetUseInsertCodeCache(1);
    zfeFormEngine::SetUseTopicTreeCache(0);
    zfeFormEngine engine;
    // The limit was 7, so 50 can only come from the constructor. The same number is expected for
    // the dialog states.
    EXPECT_EQ(zinPCM::GetHistoryLimit(), 50);
    EXPECT_EQ(zinProcessControl::GetMaxDialogStates(), 50);
    EXPECT_EQ(zFormImage::GetNoteMarkerSwitch(), 0);
    EXPECT_EQ(zFormImage::GetGridTableSwitch(), 0);
    EXPECT_EQ(zdgEngineOptions::GetNoteServer(), 0);
    EXPECT_EQ(zdgEngineOptions::GetTSJErrorServer(), 0);
    EXPECT_EQ(zcvConversion::GetSkipUnchanged(), 0);
    EXPECT_EQ(zcvConversionOption::Get(), 0);
    EXPECT_EQ(zedEditOption::Get(), 0);
    // The setters return the value before the call, which makes them usable for reading. The 0
    // shows that the constructor undid the 1 from above; the next line shows the opposite change,
    // from 0 to 1.
    EXPECT_EQ(zfeFormEngine::SetUseInsertCodeCache(0), 0);
    EXPECT_EQ(zfeFormEngine::SetUseTopicTreeCache(1), 1);
    ASSERT_NE(engine.GetMOFSOptimizations(), nullptr);
    EXPECT_EQ(engine.GetMOFSOptimizations()->IsEnabled(), 0);
}

namespace {

// Templates that keep forms in the shared-data file, for one test.
class SharedFormsEngineTest : public FormEngineTest {
protected:
    void SetUp() override
    {
        FormEngineTest::SetUp();
        // The replacement says yes to any template list, so the plain template X counts as one
        // with shared forms. The function before it is kept for TearDown.
        mPrevious = zfeSetSharedFormsCheck([](const zctFormSetList*) { return true; });
    }
    void TearDown() override
    {
        zfeSetSharedFormsCheck(mPrevious);
        FormEngineTest::TearDown();
    }
    // The engine must be running, since its entity list is used unchecked. A missing path, a
    // failed conversion and a null text all give an empty string, so the comparison in the test
    // fails with a readable message.
    static std::string SharedDataPath(const zfeFormEngine& engine)
    {
        const zosPath* path = engine.GetEntityList()->GetSharedDataPath();
        zpString text;
        if (path == nullptr || path->GetFullPath(text).IsError() || text.GetText() == nullptr)
            return std::string();
        return text.GetText();
    }
    static unsigned Mode(const std::string& path)
    {
        // The mask keeps the nine permission bits, so the result can be compared with a value such
        // as 0600.
        return unsigned(std::filesystem::status(path).permissions()) & 0777;
    }
    zfeSharedFormsCheck mPrevious = nullptr;
};

} // namespace

// "SharedFormPath" names a folder: the shared-data file is made in it,
// private; a setting that names a file is that file.
TEST_F(SharedFormsEngineTest, TheFormFolderHoldsTheSharedDataFile)
{
    // The file exists before the start, so the last case names a real file. The folders are made
    // here as well, because start-up does not make them.
    WriteFile(mFolder + "/named.dat", "");
    for (const char* folder : {"/XJSHRFRM", "/forms", "/deep/forms"})
        std::filesystem::create_directories(mFolder + folder);
    // A setting that names a folder gets SHARED.DAT added, with or without a backslash at its end:
    // "\deep\forms" becomes "/deep/forms/SHARED.DAT". The setting that names named.dat is taken as
    // it is.
    struct Case {
        const char* name;
        std::string setting;  // empty: the default beside the program
        std::string file;     // the shared-data file expected, under mFolder
    } cases[] = {
        {"default", "", "/XJSHRFRM/SHARED.DAT"},
        {"folder", fvtest::FrameworkPath(mFolder) + "\\forms\\", "/forms/SHARED.DAT"},
        {"folder without a separator", fvtest::FrameworkPath(mFolder) + "\\deep\\forms", "/deep/forms/SHARED.DAT"},
        {"file", fvtest::FrameworkPath(mFolder) + "\\named.dat", "/named.dat"},
    };
    WriteFormSet("a.1PT", "X");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zfeFormEngine engine;
        zfeProgramOptions* options = QuietOptions();
        // The default case leaves the option unset and does not pass an empty value.
        if (!c.setting.empty()) {
            ASSERT_EQ(options->SetOption(zpString("SharedFormPath"), zpString(c.setting.c_str())).GetCode(), 0);
        }
        engine.SetProgramOptions(options);
        zpError err = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(SharedDataPath(engine), fvtest::FrameworkPath(mFolder + c.file));
        // The same file as a path of the host system, for the checks through std::filesystem; the
        // engine itself reports the form that FrameworkPath gives.
        const std::string file = mFolder + c.file;
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        // named.dat was made by the test with ordinary permissions, so the mode is checked just
        // for the files the engine makes.
        if (c.file != "/named.dat") {
            EXPECT_EQ(Mode(file), 0600u);
        }
        // Entities of the running program have it too.
        zpError made(0);
        auto* entity = new zccEntity(made, engine.GetEntityList(), nullptr);
        ASSERT_EQ(made.GetCode(), 0) << Text(made);
        EXPECT_NE(entity->GetSharedDataPath(), nullptr);
        // The entity is deleted while its entity list still stands; Terminate takes the list away.
        delete entity;
        EXPECT_EQ(engine.Terminate().GetCode(), 0);
    }
}

// The form folder is handed on as it is: when it is missing the shared-data
// file cannot be made and start-up ends there, making no folder.
TEST_F(SharedFormsEngineTest, AMissingFormFolderEndsStartUp)
{
    WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    zfeProgramOptions* options = QuietOptions();
    // Neither absent nor the forms folder in it exists.
    const std::string missing = fvtest::FrameworkPath(mFolder) + "\\absent\\forms\\";
    ASSERT_EQ(options->SetOption(zpString("SharedFormPath"), zpString(missing.c_str())).GetCode(), 0);
    engine.SetProgramOptions(options);
    zpError err = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(err.GetCode(), 557) << Text(err);
    // The upper folder is the one checked, so neither of the two levels can have been made.
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/absent"));
    engine.Terminate();
}

// Without shared forms nothing is made beside the program.
TEST_F(FormEngineTest, WithoutSharedFormsNoSharedDataFileIsMade)
{
    WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    engine.SetProgramOptions(QuietOptions());
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    // The path is known to the entity list even when no template needs it; the file and its folder
    // are simply not created.
    EXPECT_NE(engine.GetEntityList()->GetSharedDataPath(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/XJSHRFRM"));
    engine.Terminate();
}

// The checks after the scan take the stamps its listing saw: a cache file changed
// between two starts is still seen at the next start and written again.
TEST_F(FormEngineTest, ACacheFileChangedBetweenStartsIsWrittenAgain)
{
    WriteFormSet("a.1PT", "X");
    // The call returns the setting before it, which is put back at the end because it outlives the
    // engines of this test.
    const int settle = fvplatform::SetStampSettleSeconds(0);
    // Every call runs a complete start and shut-down with a new engine, so nothing kept in an
    // engine object carries over and the files in mFolder are what the next start finds.
    auto start = [&] {
        zfeFormEngine engine;
        engine.SetProgramOptions(QuietOptions());
        engine.SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(engine.Terminate().GetCode(), 0);
    };
    // The caches the start keeps beside the templates, as the first start writes them.
    auto caches = [&] {
        std::vector<std::pair<std::string, std::string>> found;
        // Only the program folder itself is listed, without its subfolders. The filter on the
        // extensions keeps the template a.1PT out.
        for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".dggn" || extension == ".hefs" || extension == ".fdfi")
                found.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
        }
        // The order of a directory listing is not fixed, so the list is sorted before two of them
        // are compared.
        std::sort(found.begin(), found.end());
        return found;
    };
    start();
    const auto written = caches();
    // With no cache files the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(written.empty());
    start();
    // A start with unchanged files leaves the same names and the same bytes.
    EXPECT_EQ(caches(), written);
    // The files are spoiled one at a time with a start after each, so a failure names the cache
    // that was not renewed.
    for (const auto& [path, bytes] : written) {
        SCOPED_TRACE(path);
        // Same size, other bytes, an older time: only the stamp tells.
        WriteFile(path, std::string(bytes.size(), '#'));
        // Writing the file has given it a new time, and this puts it back by an hour, so its stamp
        // is older than the one the last start left.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        start();
        EXPECT_EQ(ReadFile(path), bytes);
    }
    fvplatform::SetStampSettleSeconds(settle);
}

namespace {
// Counts the writes of the options file instead of making one.
class CountingOptions : public zfeProgramOptions {
public:
    // The counter belongs to the test and is held by reference, so it can be read after the
    // options are gone. It must outlive the engine that uses them.
    explicit CountingOptions(int& writes) : mWrites(writes) {}
    zpError WriteOptions(zosStream&) override
    {
        // The stream is left alone and success is reported, so the engine goes on as if the
        // options had been saved.
        ++mWrites;
        return 0;
    }

private:
    int& mWrites;
};
} // namespace

TEST_F(FormEngineTest, DestroyingAStartedEngineReleasesItsProvidersButWritesNoOptions)
{
    WriteFormSet("a.1PT", "X");
    int writes = 0;
    auto start = [&writes](zfeFormEngine& engine) {
        auto* options = new CountingOptions(writes);
        options->SetReadINIFile(0);
        // Auto-save is switched on expressly, so that a count of 0 speaks for the destructor and
        // not for a switch that was off.
        options->SetAutoSaveOptions(1);
        engine.SetProgramOptions(options);
        return engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode();
    };
    {
        // This engine leaves its scope without Terminate. The destructor must still take the four
        // providers off the bus, or the bus would keep pointers into a dead engine.
        zfeFormEngine engine;
        ASSERT_EQ(start(engine), 0);
        EXPECT_EQ(ProvidersOnTheBus(), 4);
    }
    // The caller who wants the options saved must call Terminate; destruction alone loses the
    // changes.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(ProvidersOnTheBus(), 0);

    // Terminate is where the options are written.
    zfeFormEngine engine;
    ASSERT_EQ(start(engine), 0);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    // The first engine added nothing to the shared counter, so the 1 is the single write of this
    // Terminate.
    EXPECT_EQ(writes, 1);
}
