// The whole of CalcEngine: the graph loaded, derived gists added, calculations run and explained.

#include "Src/QKN/CalcEngine/src/CalcEngine.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace qkn {

namespace {

qknLogging::IQKNLogger* Chosen(qknLogging::IQKNLogger* given, std::unique_ptr<qknLogging::NoOpLogger>& own)
{
    if (given != nullptr)
        return given;
    own = std::make_unique<qknLogging::NoOpLogger>();
    return own.get();
}

// The error checks' and temporary nodes' ids: nothing is written at them (an error lands on its field).
bool IsInternalId(const std::string& id)
{
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test that does not scan the whole id.
    return id.rfind(ERROR_PATH_PREFIX, 0) == 0 || id.rfind(TEMPORARY_PATH_PREFIX, 0) == 0;
}

// The copies a calculation is confined to: the UUIDs among the iteration indexes,
// when everything it writes lies within a copy (a result outside the copies may
// depend on all of them). Copy numbers name nothing on the engine's side.
std::set<std::string> CalculationCopies(const CalcEngine::IterationIndexes& indexes,
                                        const CalcEngine::IdSet& outputs, const OutputElementTypes* types)
{
    // An empty set means that the calculation is not confined. That is the answer without type
    // information or outputs, and as soon as one written path has no repeating element around it:
    // a single such output among many is enough. Ids that do not begin with '/' are not looked at.
    std::set<std::string> copies;
    if (types == nullptr || outputs.empty())
        return copies;
    for (const std::string& path : outputs)
        if (!path.empty() && path[0] == '/' && !IsInternalId(path) &&
            OutermostRepeatingElement(RemoveAllPredicates(path), *types).empty())
            return copies;
    for (const auto& [position, texts] : indexes)
        for (const std::string& text : texts)
            if (IsUuidText(text))
                copies.insert(text);
    return copies;
}

// The engines waiting for their first use, built before the gist library changes under them.
struct WaitingEngines {
    // Guards the set alone. It must not be held while an engine builds, because Build locks it
    // again and a std::mutex cannot be locked twice by one thread.
    std::mutex mutex;
    std::set<CalcEngine*> engines;
};

WaitingEngines& Waiting()
{
    // Never destroyed: the process-wide manager may drop its engines after other statics are gone.
    static WaitingEngines* const waiting = new WaitingEngines;
    return *waiting;
}

} // namespace

// An engine goes through stages. While MATCHING, loads are only noted and compared with kept
// builds; while BUILDING, they are applied at once. WAITING means that the whole set-up equalled a
// kept build and the work is put off until first use; BUILT means that the node set stands.
// Without candidates there is nothing to match, so building starts straight away. The library
// generation is noted here so that CompleteSetup can tell whether the gist library changed during
// set-up.
CalcEngine::CalcEngine(qknLogging::IQKNLogger* logger)
{
    qknLogging::IQKNLogger* target = Chosen(logger, mOwnLogger);
    mLogger = std::make_unique<BuildLogger>(target);
    mHandle = std::make_unique<NodeSetHandle>(mLogger.get());
    mLibraryGeneration = GistLibraryGeneration();
    mCandidates = SoundBuilds::Candidates(*target);
    if (mCandidates.empty())
        mStage = BUILDING;
}

CalcEngine::~CalcEngine()
{
    // A waiting engine is listed by its plain pointer, which BuildAllWaiting would otherwise
    // follow after the engine is gone.
    if (mStage == WAITING) {
        std::lock_guard<std::mutex> lock(Waiting().mutex);
        Waiting().engines.erase(this);
    }
    // The node set goes before the logger it writes to.
    mHandle.reset();
}

void CalcEngine::AddBaseGistDefinition(std::string text)
{
    Load(EngineLoad::BASE_GIST, std::move(text));
    // Base gists given by hand stand in for the library's: LoadGraph then no longer asks GistMgr.
    // Derived gists do not have this effect.
    mLibraryGists = true;
}

void CalcEngine::AddDerivedGistDefinition(std::string text) { Load(EngineLoad::DERIVED_GIST, std::move(text)); }

bool CalcEngine::LoadGraph(std::string xml, std::string& absence)
{
    // The library's gists go in once, ahead of the first graph. If the manager is not available,
    // the graph is not loaded either, and a later call tries again because the flag is still
    // unset.
    if (!mLibraryGists) {
        GistMgr* gists = GistMgr::TryGetInstance(absence);
        if (gists == nullptr)
            return false;
        EngineLoad library{EngineLoad::LIBRARY_GISTS, {}};
        const int32_t count = gists->GetNumberOfGists();
        // All definitions form one load, so they take one place in the comparison with kept
        // builds, however many gists there are.
        for (int32_t i = 0; i < count; ++i)
            library.texts.push_back(gists->GetGistDefinition(i));
        Load(std::move(library));
        mLibraryGists = true;
    }
    Load(EngineLoad::GRAPH, std::move(xml));
    return true;
}

void CalcEngine::Load(EngineLoad::Kind kind, std::string text)
{
    EngineLoad load{kind, {}};
    load.texts.push_back(std::move(text));
    Load(std::move(load));
}

void CalcEngine::Load(EngineLoad load)
{
    if (mStage == MATCHING) {
        // The new load's place is the number noted so far. With two noted, a kept build of only
        // two loads drops out, as does one whose third load differs. The size test has to come
        // first, since it keeps the index in range.
        const size_t at = mLoads.size();
        std::erase_if(mCandidates, [&](const std::shared_ptr<const SoundBuild>& build) {
            return at >= build->loads.size() || !(build->loads[at] == load);
        });
        if (!mCandidates.empty()) {
            mLoads.push_back(std::move(load));
            return;
        }
        // No kept build begins like this one. Build applies the loads noted so far and moves to
        // BUILDING, and the present load, not yet noted, is applied below.
        Build();
    } else if (mStage == WAITING) {
        // A load that comes after set-up changes the node set, so the build that was put off has
        // to be done before it.
        Build();
    }
    // Once built, loads are applied but no longer noted, because the notes serve only to keep or
    // repeat a set-up.
    if (mStage != BUILDING) {
        Apply(load);
        return;
    }
    try {
        Apply(load);
    } catch (...) {
        // What a failed load left behind is not in the loads.
        mUnrepeatable = true;
        throw;
    }
    // Noted only after it succeeded, so mLoads lists just the loads that took effect.
    mLoads.push_back(std::move(load));
}

void CalcEngine::Apply(const EngineLoad& load)
{
    // A gist library without gists gives a load without texts, on which front() would be
    // undefined. The conditional makes a temporary string, and the reference keeps it alive to the
    // end of the function.
    const std::string& text = load.texts.empty() ? std::string() : load.texts.front();
    switch (load.kind) {
    case EngineLoad::DERIVED_GIST:
        LoadDerivedGistDefinition(text, GistDefinitionParser::GetInstance(), mHandle->GetGistDefinitions());
        break;
    case EngineLoad::BASE_GIST:
        LoadBaseGistDefinition(text, GistDefinitionParser::GetInstance(), mHandle->GetGistDefinitions());
        break;
    case EngineLoad::LIBRARY_GISTS:
        for (const std::string& definition : load.texts)
            LoadBaseGistDefinition(definition, GistDefinitionParser::GetInstance(), mHandle->GetGistDefinitions());
        break;
    case EngineLoad::GRAPH: mHandle->LoadFrom(text); break;
    case EngineLoad::CALC_CONFIGURATION: mHandle->LoadCalcConfiguration(text); break;
    case EngineLoad::OUTPUT_ELEMENT_TYPES: mHandle->LoadOutputElementTypes(text); break;
    case EngineLoad::ELEMENT_TYPES: mHandle->LoadElementTypes(text); break;
    case EngineLoad::EXPLANATION_TEMPLATES: mHandle->LoadExplanationTemplates(text); break;
    case EngineLoad::FRIENDLY_NAMES: mHandle->LoadFriendlyNames(text); break;
    case EngineLoad::GROUP_NODES: mHandle->LoadGroupNodes(text); break;
    case EngineLoad::SETTINGS: mHandle->LoadSettings(text); break;
    }
}

void CalcEngine::Build()
{
    if (mStage == MATCHING) {
        // Each noted load set up a kept build with the same loads before it: it loads again.
        mStage = BUILDING;
        mCandidates.clear();
        for (const EngineLoad& load : mLoads)
            Apply(load);
        return;
    }
    // At BUILDING or BUILT nothing has been put off, so Handle can call this on every use at
    // little cost.
    if (mStage != WAITING)
        return;
    {
        std::lock_guard<std::mutex> lock(Waiting().mutex);
        // Taken off the list before the work starts, since BuildAllWaiting picks the first engine
        // listed until none is left.
        Waiting().engines.erase(this);
    }
    // The build repeats one that wrote nothing with these answers: it is built as it would have been at set-up.
    mStage = BUILT;
    mLogger->Replay(&mWaitingFor->answers);
    // The destructor switches the logger back to forwarding even when a load below throws;
    // otherwise it would go on replaying old answers.
    struct Forward {
        BuildLogger& logger;
        ~Forward() { logger.Forward(); }
    } forward{*mLogger};
    for (const EngineLoad& load : mLoads)
        Apply(load);
    mHandle->CompleteSetup();
    mWaitingFor.reset();
    mLoads.clear();
}

void CalcEngine::CompleteSetup()
{
    if (mStage == MATCHING) {
        // The logger is asked again: the plain build would have asked it at the loads.
        const auto whole = std::find_if(mCandidates.begin(), mCandidates.end(), [this](const auto& build) {
            // Load has already made sure that the noted loads equal the beginning of each
            // candidate, so equal length means equal throughout. A kept build of five loads is
            // still a candidate after three but is not chosen. The logger is asked only for a
            // build of the right length.
            return build->loads.size() == mLoads.size() && SoundBuilds::AnswersAsBefore(*build, mLogger->Target());
        });
        // If the gist library changed since construction, the kept build says nothing about this
        // set-up, and the engine is built in the ordinary way.
        if (whole != mCandidates.end() && mLibraryGeneration == GistLibraryGeneration()) {
            mWaitingFor = *whole;
            mCandidates.clear();
            mStage = WAITING;
            std::lock_guard<std::mutex> lock(Waiting().mutex);
            Waiting().engines.insert(this);
            return;
        }
        Build();
    } else if (mStage == WAITING) {
        Build();
    }
    // Reached by a repeated call, and by a waiting engine that Build has just finished above; the
    // handle's set-up then simply runs again.
    if (mStage == BUILT) {
        mHandle->CompleteSetup();
        return;
    }
    try {
        mHandle->CompleteSetup();
    } catch (...) {
        // A failed set-up also ends the building stage. The logger goes back to forwarding, and
        // the exception passes over the step that would keep the build.
        mStage = BUILT;
        mLogger->Forward();
        mLoads.clear();
        throw;
    }
    mStage = BUILT;
    mLogger->Forward();
    // A build is kept only if repeating it later would go unnoticed: it wrote nothing to the log,
    // no load failed, nobody used the handle before set-up was complete, and the gist library is
    // the one the engine started with.
    if (!mLogger->Wrote() && !mUnrepeatable && mLibraryGeneration == GistLibraryGeneration())
        SoundBuilds::Keep(SoundBuild{std::move(mLoads), mLogger->Answers(), mLibraryGeneration});
    // The loads may have been moved from, which leaves the vector in an unspecified state;
    // clearing makes it empty for certain.
    mLoads.clear();
}

NodeSetHandle& CalcEngine::Handle() const
{
    // First use sets off the put-off build, also from const methods such as GetErrorInputIDs,
    // hence the cast.
    auto* self = const_cast<CalcEngine*>(this);
    // Whoever gets the handle during set-up can change the node set in ways the noted loads do not
    // show, so this build must not be kept for others.
    if (mStage == MATCHING || mStage == BUILDING)
        self->mUnrepeatable = true;
    self->Build();
    return *mHandle;
}

void CalcEngine::BuildAllWaiting()
{
    for (;;) {
        CalcEngine* engine = nullptr;
        {
            // The lock is taken anew for each engine and released before its build, which locks
            // the same mutex. Build takes the engine off the list, so each pass shortens it and
            // the loop ends.
            std::lock_guard<std::mutex> lock(Waiting().mutex);
            if (Waiting().engines.empty())
                return;
            engine = *Waiting().engines.begin();
        }
        engine->Build();
    }
}

void BuildWaitingEngines() { CalcEngine::BuildAllWaiting(); }

int32_t CalcEngine::Calculate(data::IDataModel& model, const IdSet& inputs, const IdSet& outputs,
                              const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                              const RequestContext& context)
{
    // The first Handle call also does any build still waiting. The shared pointer is held in a
    // local because CalculationCopies gets only the plain pointer.
    const std::shared_ptr<const OutputElementTypes> types = Handle().GetNodeSet().GetOutputTypesForXML();
    const bool errorSeen = Handle().CalculateNodes(&model, inputs, outputs, overriddenOutputs,
                                              CalculationCopies(iterationIndexes, outputs, types.get()),
                                              context.ToRequestProperties());
    // 1 means that the calculation saw an error and 0 that it did not; CalculateToXML answers in
    // the same way.
    return errorSeen ? 1 : 0;
}

int32_t CalcEngine::CalculateToXML(const std::string& input, std::string& output, const RequestContext& context)
{
    return Handle().Calculate(input, output, context.ToRequestProperties()) ? 1 : 0;
}

void CalcEngine::Explain(data::IDataModel& model, const std::string& nodeId, const ExplanationOptions& options,
                         std::string& output, const RequestContext& context)
{
    Handle().ExplainNode(&model, nodeId, options, output, context.ToRequestProperties());
}

void CalcEngine::ExplainToXML(const std::string& input, const std::string& nodeId, const ExplanationOptions& options,
                              std::string& output, const RequestContext& context)
{
    Handle().ExplainNode(input, nodeId, options, output, context.ToRequestProperties());
}

void CalcEngine::GetErrors(const std::string& input, std::string& text, const RequestContext& context)
{
    Handle().GetErrorsText(input, text, context.ToRequestProperties());
}

// Though const, this goes through Handle, so as the first use of a waiting engine it runs the
// whole build and can throw what a load throws.
std::vector<std::string> CalcEngine::GetErrorInputIDs() const { return Handle().GetInputNodeIDs(); }

} // namespace qkn
