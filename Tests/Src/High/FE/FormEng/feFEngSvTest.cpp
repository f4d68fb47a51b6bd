// The running engine's services: activation reaching the form select list,
// the error list and the queue; the estimated-bit handler; the template-cache
// update and the reload notification; calculation forwarding.
#include "Src/High/FE/FormEng/feFEng.h"

#include <filesystem>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/High/SS/FormCalc/calcExtE.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

// Records what the engine asks of the form display subsystem.
class SpyDisplay : public zfeFormDisplayServices {
public:
    // The path is kept in mFile so that a test can check which cache file the engine chose. The
    // result is the address of mList, used purely as a handle to compare with: there is no real
    // list behind it.
    zfdFormSelectList* CreateFormSelectList(zpError&, const zosPath& file, zctFormSetList*) override
    {
        zpString text;
        file.GetFullPath(text);
        mFile = text.GetText();
        mCalls.push_back("create");
        return reinterpret_cast<zfdFormSelectList*>(&mList);
    }
    // There is nothing to free, because the handle is the address of a member of this spy.
    void DeleteFormSelectList(zfdFormSelectList*) override { mCalls.push_back("delete"); }
    void UpdateFormSelectList(zpError&, zfdFormSelectList*, zctFormSetList*, uint32_t) override
    {
        mCalls.push_back("update");
    }
    // The call is recorded before the error is set, so a failing step still shows in mCalls. With
    // mInUseFails at 0 the caller's error is left untouched.
    void FormSetInUse(zpError& error, zfdFormSelectList*, zctFormSet* set) override
    {
        mCalls.push_back(std::string("in use ") + (set != nullptr ? set->GetIDText() : "-"));
        if (mInUseFails != 0)
            error = mInUseFails;
    }
    void FormSetReleased(zpError&, zfdFormSelectList*, zctFormSet* set) override
    {
        mCalls.push_back(std::string("released ") + (set != nullptr ? set->GetIDText() : "-"));
    }
    // Deactivating an entity arrives here as a call with null, which is logged as "no entity".
    void EntityActive(zpError&, zfdFormSelectList*, zccEntity* entity) override
    {
        mCalls.push_back(entity != nullptr ? "entity" : "no entity");
    }
    void UpdateEntityInsertCodes(zpError&, zccEntity*) override { mCalls.push_back("entity codes"); }
    void UpdateFormSetInsertCodes(zpError&, zccFormSet*) override { mCalls.push_back("form set codes"); }

    int mList = 0;
    Error_t_t mInUseFails = 0;
    std::string mFile;
    std::vector<std::string> mCalls;
};

class EngineServicesTest : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        fvtest::EngineFolders::SetUp();
        // The spy is put in place before a test makes its engine, because the select list is asked
        // for during Initialize.
        mPreviousDisplay = zfeFormEngine::SetFormDisplayServices(&mDisplay);
        WriteFormSet("a.1PT", "X");
        // 268435456 is 2 to the power 28, so bit 28 is the one flag set in this template.
        WriteFormSet("b.1PT", "NOEST", "flags=\"268435456\"");
    }
    void TearDown() override
    {
        // The engine goes while the spy is still in place, so whatever it asks of the display at
        // its end still reaches mDisplay.
        mEngine.reset();
        zfeFormEngine::SetFormDisplayServices(mPreviousDisplay);
        // These switches are static and outlive the engine. Without the reset a test that turns
        // one off would change the tests after it.
        zfeFormEngine::SetUseFormSelectList(1);
        zfeFormEngine::SetUseInsertCodeCache(0);
        zfeFormEngine::SetUseHelpCache(1);
        zfeFormEngine::SetUseDiagnosticsCache(1);
        zfeFormEngine::SetUseTopicTreeCache(1);
        fvtest::EngineFolders::TearDown();
    }
    // The constructor puts the topic-tree switch on: a caller turns it off between.
    void Start(uint16_t topicTree = 1)
    {
        mEngine = std::make_unique<zfeFormEngine>();
        zfeFormEngine::SetUseTopicTreeCache(topicTree);
        mEngine->SetProgramOptions(QuietOptions());
        // The error list is handed over before Initialize, which ties it to the entity list as its
        // value handler.
        mEngine->SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = mEngine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    // The first call makes the entity and later calls put their form sets into the same one, so
    // two form sets of a test share mEntity. The engine must be running, since the template is
    // looked up in its list.
    zccValueFormSet* NewFormSet(const char* id)
    {
        zpError err(0);
        zctFormSet* set = mEngine->GetEntityList()->GetFormSetTemplateList()->FindFormSet(id);
        EXPECT_NE(set, nullptr);
        if (mEntity == nullptr)
            mEntity = new zccEntity(err, mEngine->GetEntityList(), nullptr);
        auto* formSet = new zccValueFormSet(err, mEntity, set);
        EXPECT_EQ(err.GetCode(), 0);
        return formSet;
    }

    SpyDisplay mDisplay;
    zfeFormDisplayServices* mPreviousDisplay = nullptr;
    std::unique_ptr<zfeFormEngine> mEngine;
    zccEntity* mEntity = nullptr;  // owned by the entity list
};

} // namespace

// One form set goes through activation, a failed activation and deactivation, then its entity
// does. The log is cleared before a step, so an expected list names the calls of that step and
// their order.
TEST_F(EngineServicesTest, ActivationReachesTheSelectListTheErrorListAndTheQueue)
{
    Start();
    EXPECT_EQ(mEngine->GetFormSelectList(), reinterpret_cast<zfdFormSelectList*>(&mDisplay.mList));
    EXPECT_EQ(mDisplay.mFile, fvtest::FrameworkPath(mFolder) + "\\cache.fdfi");
    zccValueFormSet* formSet = NewFormSet("X");
    // This drops what start-up itself logged, beginning with "create".
    mDisplay.mCalls.clear();
    ASSERT_EQ(mEngine->ActivateFormSet(formSet).GetCode(), 0);
    EXPECT_EQ(mEngine->GetErrorList()->GetCurrentFormSet(), formSet);
    // Its errors are stored with it from now on.
    EXPECT_NE(formSet->FindPersistentObject(zCalcPersistentErrorList::kClassID), nullptr);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentFormSet(), formSet);
    EXPECT_EQ(mDisplay.mCalls, std::vector<std::string>({"in use X"}));  // no insert codes with the switch off

    zfeFormEngine::SetUseInsertCodeCache(1);
    mDisplay.mCalls.clear();
    // Activating a form set that is already active runs the steps again: "in use X" is logged a
    // second time.
    ASSERT_EQ(mEngine->ActivateFormSet(formSet).GetCode(), 0);
    EXPECT_EQ(mDisplay.mCalls, std::vector<std::string>({"in use X", "entity codes", "form set codes"}));

    // A failed first step skips the error list and the queue but not the insert codes.
    mEngine->DeactivateFormSet(formSet);
    // The spy now answers the first step with 30. The form set was deactivated just before, so a
    // null in the queue shows that the failed activation did not set it.
    mDisplay.mInUseFails = 30;
    mDisplay.mCalls.clear();
    // The 30 of the first step is what the caller gets, although the insert-code calls after it
    // set no error.
    EXPECT_EQ(mEngine->ActivateFormSet(formSet).GetCode(), 30);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentFormSet(), nullptr);
    EXPECT_EQ(mDisplay.mCalls, std::vector<std::string>({"in use X", "entity codes", "form set codes"}));
    mDisplay.mInUseFails = 0;
    // The same form set can be activated right after the failure, with no deactivation between.
    ASSERT_EQ(mEngine->ActivateFormSet(formSet).GetCode(), 0);

    mDisplay.mCalls.clear();
    ASSERT_EQ(mEngine->DeactivateFormSet(formSet).GetCode(), 0);
    EXPECT_EQ(mEngine->GetErrorList()->GetCurrentFormSet(), nullptr);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentFormSet(), nullptr);
    // Insert codes are still switched on here, yet deactivation does not ask for them.
    EXPECT_EQ(mDisplay.mCalls, std::vector<std::string>({"released X"}));

    mDisplay.mCalls.clear();
    ASSERT_EQ(mEngine->ActivateEntity(mEntity).GetCode(), 0);
    EXPECT_EQ(mEngine->GetErrorList()->GetCurrentEntity(), mEntity);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentEntity(), mEntity);
    ASSERT_EQ(mEngine->DeactivateEntity(mEntity).GetCode(), 0);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentEntity(), nullptr);
    // Activating an entity asks for no insert codes either; those calls belong to form sets.
    EXPECT_EQ(mDisplay.mCalls, std::vector<std::string>({"entity", "no entity"}));

    EXPECT_EQ(mEngine->ActivateFormSet(nullptr).GetCode(), 6);
    mEngine->Terminate();
    // Terminate hands the select list back to the display, and that is the last thing the display
    // hears.
    EXPECT_EQ(mDisplay.mCalls.back(), "delete");
}

TEST_F(EngineServicesTest, WithTheSelectListSwitchOffNoListIsMadeOrTold)
{
    // The switch must be off before Initialize, where the list would be made. Constructing the
    // engine in Start does not turn it on again.
    zfeFormEngine::SetUseFormSelectList(0);
    Start();
    EXPECT_EQ(mEngine->GetFormSelectList(), nullptr);
    zccValueFormSet* formSet = NewFormSet("X");
    ASSERT_EQ(mEngine->ActivateFormSet(formSet).GetCode(), 0);
    EXPECT_EQ(mEngine->GetCalcQueue()->GetCurrentFormSet(), formSet);
    // The log was not cleared in this test, so empty also means that start-up made no "create"
    // call.
    EXPECT_TRUE(mDisplay.mCalls.empty());
}

TEST_F(EngineServicesTest, TemplateBit28TurnsEstimatedBitsOffOnlyWhileItsFormSetIsCalculated)
{
    Start();
    zccValueFormSet* plain = NewFormSet("X");
    zccValueFormSet* noEstimates = NewFormSet("NOEST");
    zCalcQueue* queue = mEngine->GetCalcQueue();
    zpError err(0);
    // The queue tells the engine's callback which form set is being calculated. NOEST carries bit
    // 28, so both switches fall to 0; naming X next brings the calculation switch back to 1.
    queue->SetCalculatingFormSet(err, noEstimates);
    EXPECT_EQ(zcpEstimatedBitPropagation::GetCalcSwitch(), 0);
    EXPECT_EQ(zcpEstimatedBitPropagation::GetPseudoCalcSwitch(), 0);
    queue->SetCalculatingFormSet(err, plain);
    EXPECT_EQ(zcpEstimatedBitPropagation::GetCalcSwitch(), 1);
    EXPECT_EQ(err.GetCode(), 0);

    zfeEstimatedBitPropagationHandler handler;
    // A null form set is refused with 530.
    EXPECT_EQ(handler.CalculatingFormSet(nullptr).GetCode(), 530);
    {
        // A handler of its own scope: the calculation switch goes from 1 to 0 while it handles
        // NOEST, and its destructor puts it back to 1.
        zfeEstimatedBitPropagationHandler passing;
        passing.CalculatingFormSet(noEstimates);
        EXPECT_EQ(zcpEstimatedBitPropagation::GetCalcSwitch(), 0);
    }
    EXPECT_EQ(zcpEstimatedBitPropagation::GetCalcSwitch(), 1);  // back on with the handler gone
}

TEST_F(EngineServicesTest, EachTemplateCacheStepRunsOnlyWithItsSwitch)
{
    Start();
    struct Case {
        uint16_t help, diagnostics, selectList;
        bool helpRuns, diagnosticsRuns, selectListRuns;
    };
    // The first three numbers are the switches and the three flags are the steps expected to run.
    // In {0, 1, 0} only the diagnostics generation may move, while the help generation and the
    // display log stay as they were.
    const Case cases[] = {
        {1, 1, 1, true, true, true},
        {0, 1, 0, false, true, false},
        {1, 0, 0, true, false, false},
        {0, 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        zfeFormEngine::SetUseHelpCache(c.help);
        zfeFormEngine::SetUseDiagnosticsCache(c.diagnostics);
        zfeFormEngine::SetUseFormSelectList(c.selectList);
        // The generations are counters of the process and keep growing from case to case, so a
        // case compares them with their values just before the update.
        const uint32_t help = zhhHelpCacheGeneration();
        const uint32_t diagnostics = zdgGroupNameCacheGeneration();
        // Cleared for each case, so an entry in the log can only come from this update.
        mDisplay.mCalls.clear();
        EXPECT_EQ(mEngine->UpdateTemplateCaches(0, nullptr, nullptr).GetCode(), 0);
        EXPECT_EQ(zhhHelpCacheGeneration() != help, c.helpRuns);
        EXPECT_EQ(zdgGroupNameCacheGeneration() != diagnostics, c.diagnosticsRuns);
        EXPECT_EQ(!mDisplay.mCalls.empty(), c.selectListRuns);
    }
}

TEST_F(EngineServicesTest, TheReloadNotificationRebuildsTheTopicTreeAndHelpCaches)
{
    Start();
    zctFormSetList* templates = mEngine->GetEntityList()->GetFormSetTemplateList();
    EXPECT_EQ(zinTopicTreeCacheList(), templates);
    ASSERT_NE(zfeFormEngine::GetHelpFormSetCache(), nullptr);
    // Start-up has already built both caches, so the counts are taken after it and the checks
    // below look at the increase.
    const uint32_t topics = zinTopicTreeCacheGeneration();
    const uint32_t help = zhhHelpCacheGeneration();
    // The engine hears the form-set list's reload as one of its observers.
    zctFormSetLoadObserver* observer = mEngine.get();
    observer->TemplatesRescanned();
    // One notification gives exactly one rebuild of each cache.
    EXPECT_EQ(zinTopicTreeCacheGeneration(), topics + 1);
    EXPECT_EQ(zinTopicTreeCacheList(), templates);
    EXPECT_EQ(zhhHelpCacheGeneration(), help + 1);
    EXPECT_NE(zfeFormEngine::GetHelpFormSetCache(), nullptr);

    zfeFormEngine::SetUseHelpCache(0);
    // With help off, the second notification moves topics to +2 while help stays at +1.
    observer->TemplatesRescanned();
    EXPECT_EQ(zinTopicTreeCacheGeneration(), topics + 2);
    EXPECT_EQ(zhhHelpCacheGeneration(), help + 1);  // the rebuild follows the switch
    EXPECT_NE(zfeFormEngine::GetHelpFormSetCache(), nullptr);  // the cache object does not
    mEngine->Terminate();
    // The cache pointed at the engine's template list, so it must let go of it when the engine
    // ends.
    EXPECT_EQ(zinTopicTreeCacheList(), nullptr);
    EXPECT_EQ(zfeFormEngine::GetHelpFormSetCache(), nullptr);
}

TEST_F(EngineServicesTest, WithoutTheTopicTreeSwitchNoTreeIsBuilt)
{
    zfeFormEngine::SetUseHelpCache(0);
    // The topic tree cache is shared by the process, so a list left from elsewhere is cleared
    // first; otherwise the null below would not speak for this start.
    zinTopicTreeCacheClear();
    // Start sets the switch to 0 after construction, because the constructor turns it on.
    Start(0);
    EXPECT_EQ(zinTopicTreeCacheList(), nullptr);
    // With the help switch off at start-up the cache object is never made. Turning the switch off
    // later, as in the test before, keeps the object.
    EXPECT_EQ(zfeFormEngine::GetHelpFormSetCache(), nullptr);
}

TEST_F(EngineServicesTest, CalculationCallsGoToTheQueue)
{
    // This engine is never initialized and so has no queue; the calls forwarded to the queue must
    // still give an answer.
    zfeFormEngine idle;
    EXPECT_EQ(idle.GetExternalCalcEngine(), nullptr);
    // The text may be null, and a std::string must not be built from a null pointer.
    EXPECT_EQ(std::string(idle.GetCalcPosition().GetText() ? idle.GetCalcPosition().GetText() : ""), "");
    Start();
    // An external engine that never asks to calculate, so CalculateAll below has nothing to do and
    // returns 0. It is a local object; Terminate runs before it goes out of scope.
    struct Quiet : zExternalCalcEngine {
        void TakeValues(const zExternalCalcEngineFormValueList&) override {}
        bool MustCalculate() override { return false; }
        bool Calculate(zExternalCalcEngineFormValueList&) override { return true; }
    } quiet;
    EXPECT_EQ(mEngine->SetExternalCalcEngine(&quiet).GetCode(), 0);
    EXPECT_EQ(mEngine->GetExternalCalcEngine(), &quiet);
    // The queue collects changes for it from now on.
    EXPECT_NE(mEngine->GetCalcQueue()->GetExternalCalcEventHandler(), nullptr);
    zCalcPosition second;
    second.formSet = "X";
    second.formID = "W2";
    second.field = "WAGES";
    // Slot 1 is filled while slot 0 has no valid position, so the engine reports slot 1:
    // "X:W2:WAGES".
    mEngine->GetCalcQueue()->SetCalcPosition(1, second);
    EXPECT_EQ(std::string(mEngine->GetCalcPosition().GetText()), "X:W2:WAGES");
    // Slot 0 gets the copy with TIPS and valid set, and from then on it wins over slot 1, which
    // still holds WAGES.
    zCalcPosition first = second;
    first.field = "TIPS";
    first.valid = true;
    mEngine->GetCalcQueue()->SetCalcPosition(0, first);
    EXPECT_EQ(std::string(mEngine->GetCalcPosition().GetText()), "X:W2:TIPS");
    zpError err(0);
    EXPECT_EQ(mEngine->CalculateAll(err, 0, 0), 0u);
    EXPECT_EQ(err.GetCode(), 0);

    // The result is the setting before the call, so 0 means that it was off.
    EXPECT_EQ(mEngine->SetMOFSOptimizations(1), 0);
    mEngine->ResetMOFSOptimizations();
    // Resetting keeps the setting switched on and the queue attached.
    EXPECT_EQ(mEngine->GetMOFSOptimizations()->IsEnabled(), 1);
    EXPECT_EQ(mEngine->GetMOFSOptimizations()->GetCalcQueue(), mEngine->GetCalcQueue());
    mEngine->Terminate();
    // The object outlives Terminate, but it is switched off and lets go of the queue, which no
    // longer exists then.
    EXPECT_EQ(mEngine->GetMOFSOptimizations()->IsEnabled(), 0);
    EXPECT_EQ(mEngine->GetMOFSOptimizations()->GetCalcQueue(), nullptr);
}

TEST_F(EngineServicesTest, TheStartUpWritesAHelpCacheFilePerTemplate)
{
    Start();
    // The files are named after the form set ids, X.hefs and NOEST.hefs, and not after the
    // template files a.1PT and b.1PT.
    for (const char* id : {"X", "NOEST"})
        EXPECT_TRUE(std::filesystem::exists(mFolder + "/" + id + ".hefs")) << id;
    zfeFormEngine::SetUseHelpCache(0);
    // The files are removed so that one found after the rescan could only have been written by it.
    for (const char* id : {"X", "NOEST"})
        std::filesystem::remove(mFolder + "/" + id + ".hefs");
    mEngine->TemplatesRescanned();
    for (const char* id : {"X", "NOEST"})
        EXPECT_FALSE(std::filesystem::exists(mFolder + "/" + id + ".hefs")) << id;
}

TEST_F(EngineServicesTest, AHelpVersionErrorFailsTheStartUp)
{
    // A third template whose help subfile says version 12. Start is not used in this test, because
    // it expects a start that gives 0.
    Write("c.1PT", fvtest::Template(fvtest::HeaderHome(1, "OLDHELP", 3) +
                                    R"(<help><subfile version="12"><topic name="T"><p>x</p></topic></subfile></help>)" +
                                    fvtest::FormHome(2, "W2", "OLDHELP", 1, 1)));
    mEngine = std::make_unique<zfeFormEngine>();
    mEngine->SetProgramOptions(QuietOptions());
    mEngine->SetErrorList(new zCalcErrorList(1, 0, 0));
    EXPECT_EQ(mEngine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 1109);
    // Terminate is called after the failed start too, before another engine takes over.
    mEngine->Terminate();
    // The e-file road turns the help caches off: the same templates start, and no help file is written.
    std::filesystem::remove(mFolder + "/OLDHELP.hefs");
    zfeFormEngine::SetUseHelpCache(0);
    // The new engine is built before the assignment destroys the old one.
    mEngine = std::make_unique<zfeFormEngine>();
    mEngine->SetProgramOptions(QuietOptions());
    mEngine->SetErrorList(new zCalcErrorList(1, 0, 0));
    EXPECT_EQ(mEngine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/OLDHELP.hefs"));
}
