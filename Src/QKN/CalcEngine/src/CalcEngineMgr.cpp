// CalcEngineMgr: started from its configuration, reloaded, and engines found and run.

#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"

#include "Src/QKN/CalcEngine/src/CalcEngine.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/RequestContext.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/URI.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

#include <mutex>
#include <set>
#include <utility>

namespace qkn {

// Turns a configuration into engines keyed by tax year and agency, then answers requests by
// finding an engine and forwarding to it. Construction goes through Start, where ReadConfiguration
// walks the contents and feeds their texts to the engines in a fixed order before completing
// set-up. Execute and ExecuteToXML work alike: Prepare parses the parameters and makes the request
// context, the type picks a branch, and GetEngine resolves the key through RequestKey. The manager
// sits in gInstance, made on demand through gFactory when one is set; the texts of checked graphs
// are kept apart from it and survive DestroyInstance.
const char* const kCalcRequest = "calc";
const char* const kExplainRequest = "explain";
const char* const kGetIdsRequest = "getids";
const char* const kGetErrorsRequest = "geterrors";
const char* const kGetErrorInputIdsRequest = "geterrorinputids";
const char* const kGetIdsToFilterForExplanationRequest = "getidstofilterforexplanation";

namespace {

std::unique_ptr<CalcEngineMgr> gInstance;
CalcEngineMgr::Factory gFactory;

// Serves both as the key year of a content without one and as the year RequestKey falls back to
// when no year was read. The two must agree, or a configuration without years would build engines
// under "2017_" that a request without a year could not find.
const char* const kDefaultTaxYear = "2017";

// Walks one artifact list through pointers to the configuration's virtual methods, so the calls
// reach the derived class. Done alone ends the loop, and what next returns is ignored. An empty
// list never reaches get.
template <class First, class Done, class Get, class Next, class Use>
void EachText(CalcEngineConfig& config, First first, Done done, Get get, Next next, Use use)
{
    (config.*first)();
    while (!(config.*done)()) {
        use((config.*get)());
        (config.*next)();
    }
}

// Graph texts found well formed: each start reads the same ones from its templates.
class SoundGraphs {
public:
    bool Holds(const std::string& xml)
    {
        // Holds and Add lock separately, so two threads may both miss the same text and both parse
        // it; that costs time only, since Add counts a text once.
        std::lock_guard<std::mutex> lock(mMutex);
        return mTexts.count(xml) != 0;
    }
    void Add(const std::string& xml)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The bound is kept by dropping everything rather than the oldest text: with 6 MiB held, a
        // new text of 3 MiB empties the set and is then held alone. A dropped text is simply
        // parsed again when it next comes.
        if (mBytes + xml.size() > kMostBytes) {
            mTexts.clear();
            mBytes = 0;
        }
        // A text larger than the whole bound is never stored, as emptying the set would not make
        // room for it. The size is added only when the insert took place, so mBytes stays the sum
        // of the texts held.
        if (xml.size() <= kMostBytes && mTexts.insert(xml).second)
            mBytes += xml.size();
    }

private:
    static constexpr size_t kMostBytes = size_t(8) << 20;
    std::mutex mMutex;
    std::set<std::string> mTexts;
    size_t mBytes = 0;
};

SoundGraphs& Sound()
{
    // Made at first use, which the language guards against concurrent callers, and shared by all
    // managers of the process.
    static SoundGraphs sound;
    return sound;
}

// Parses into a document that is thrown away: the point is to reject a bad graph with a
// description and offset before an engine is given it. A text seen to be sound skips the parse.
void CheckGraphParses(const std::string& xml)
{
    if (Sound().Holds(xml))
        return;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    // Depth is tested before the text is remembered, so a graph that parses but nests too deep is
    // refused again each time it comes.
    if (parsed && XmlNestsTooDeep(document))
        throw InvalidCalcNodeXMLException(std::string("Error parsing input Graph XML\n") + kXmlTooDeepText + "\n");
    if (parsed) {
        Sound().Add(xml);
        return;
    }
    throw InvalidCalcNodeXMLException(std::string("Error parsing input Graph XML\n") + "Error_description=\"" +
                                      parsed.description() + "\n" + "Error_offset=\"" +
                                      std::to_string(parsed.offset) + "\n");
}

// Escapes for element content only; quotes stay as they are, so the result does not suit an
// attribute value. The input is read character by character in one pass, so an ampersand written
// as part of an escape is not escaped again.
std::string XmlText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

struct Request {
    std::map<std::string, std::string> query;
    std::string id;
    RequestContext context;
};

// Runs before the request type is looked at, so a request of an unknown type is given a request id
// too. A missing "id" parameter leaves id empty, which only the explain branches refuse.
Request Prepare(const std::string& parameters, const std::shared_ptr<UUIDGenerator::GenerateUUUID>& uuids)
{
    Request request;
    const Velanor::Osk::Vmo::ServiceCommon::URI uri(parameters);
    request.query = uri.GetQuery();
    const auto id = request.query.find("id");
    if (id != request.query.end())
        request.id = id->second;
    request.context = RequestContext(uuids);
    request.context.SetNewUuid("RequestID");
    return request;
}

std::string Parameter(const std::map<std::string, std::string>& query, const char* name, bool& present)
{
    const auto found = query.find(name);
    present = found != query.end();
    return present ? found->second : std::string();
}

// Being noreturn, it lets Execute and ExecuteToXML end with this call and no return value after
// it.
[[noreturn]] void UnknownKind(const std::string& type)
{
    throw CalcException("Unknown CalcEngineExecuteType encountered " + type);
}

void CheckExplainId(const std::string& id)
{
    if (id.empty())
        throw CalcException("Need to provide a id to explain");
}

} // namespace

ExplanationOptions ReadExplanationOptions(const std::map<std::string, std::string>& query)
{
    ExplanationOptions options;
    bool present = false;
    // Presence is not consulted here, so an absent parameter and an empty one count the same.
    // Either of them, or "local", keeps the mode ExplanationOptions starts with; the comparison is
    // exact, so "Global" throws.
    const std::string mode = Parameter(query, "mode", present);
    if (mode == "global")
        options.mode = ExplanationOptions::GLOBAL;
    else if (mode == "linked")
        options.mode = ExplanationOptions::LINKED;
    else if (!mode.empty() && mode != "local")
        throw CalcException("Invalid mode provided. Must be either linked, local, or global");
    const std::string skip = Parameter(query, "SkipProcessing", present);
    if (skip == "all")
        options.skipProcessing = true;
    else if (!skip.empty() && skip != "none")
        throw CalcException(std::string("Invalid SkipProcessing provided. Must be either ") + "all" + " or " +
                            "none");
    // Only the exact text "false" drops the rendered text, and only the exact text "true" turns on
    // the default text below. Other values are not refused but act as if the parameter were
    // absent.
    options.withoutRenderedText = Parameter(query, "includeRenderedText", present) == "false";
    options.useDefaultText = Parameter(query, "useDefaultText", present) == "true";
    return options;
}

// No ids still gives a document, with the root element and nothing in it.
std::string WriteErrorInputIDs(const std::vector<std::string>& ids)
{
    std::string text = "<ErrorInputIDs>\n";
    // Ids are XML text like any other: escaped.
    for (const std::string& id : ids)
        text += "\t<ErrorInputID>" + XmlText(id) + "</ErrorInputID>\n";
    return text + "</ErrorInputIDs>";
}

CalcEngineConfig::~CalcEngineConfig() = default;
std::string CalcEngineConfig::GetTaxYear() { return {}; }

CalcEngineMgr::CalcEngineMgr() = default;

CalcEngineMgr::CalcEngineMgr(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                             std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)
    : mUuids(std::move(uuids))
{
    std::string absence;
    Start(config, logger, absence);
    // Start reports a missing gist library through absence instead of throwing, and here it
    // becomes an exception. The constructor then fails, so GetInstance stores no manager and a
    // later call tries afresh.
    if (!absence.empty())
        throw SharedLibLoader::CannotLoadSharedLibException(absence);
}

void CalcEngineMgr::Start(CalcEngineConfig& config, qknLogging::IQKNLogger* logger, std::string& absence)
{
    // A failure of another kind than the engine's own is logged before it passes on.
    bool read = false;
    // The three handlers differ only in logging: a CalcException passes unlogged, the others are
    // logged first. Each rethrows the same exception object, so a caller can still catch it by its
    // own type.
    try {
        read = ReadConfiguration(config, logger, absence);
    } catch (const CalcException&) {
        mEngines.clear();
        throw;
    } catch (const std::exception& e) {
        mEngines.clear();
        SharedLibLoader::LogError(e.what());
        throw;
    } catch (...) {
        mEngines.clear();
        SharedLibLoader::LogError("Non CalcEngine exception caught while intializing CalcEngine");
        throw;
    }
    if (read)
        return;
    mEngines.clear();
    SharedLibLoader::LogError(absence);
}

// Defined here because the header only declares CalcEngine, and destroying the map of unique_ptr
// needs the complete type.
CalcEngineMgr::~CalcEngineMgr() = default;

bool CalcEngineMgr::ReadConfiguration(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                      std::string& absence)
{
    using C = CalcEngineConfig;
    config.FirstContent();
    while (!config.ContentsDone()) {
        std::string year = config.GetTaxYear();
        // The default year goes into the key but not into mTaxYears, so a content without a year
        // never counts as the newest year read.
        if (year.empty())
            year = kDefaultTaxYear;
        else
            mTaxYears.insert(year);
        const std::string key = year + "_" + config.GetAgency();
        // A key seen for the first time gets a null slot, filled at once because GetEngine
        // dereferences without a check. A further content of the same year and agency finds the
        // engine already there and loads into it.
        std::unique_ptr<CalcEngine>& slot = mEngines[key];
        if (!slot)
            slot = std::make_unique<CalcEngine>(logger);
        CalcEngine& engine = *slot;
        // Each text is the engine's once read: it is moved in, not copied.
        EachText(config, &C::FirstDerivedGistDefinition, &C::DerivedGistDefinitionsDone, &C::GetDerivedGistDefinition,
                 &C::NextDerivedGistDefinition, [&](std::string text) { engine.AddDerivedGistDefinition(std::move(text)); });
        // Written out rather than passed to EachText because a missing gist library must leave the
        // whole method, which a callback could not do. The derived definitions come before this
        // loop since the first graph load brings in the library's gists.
        for (config.FirstCalcGraph(); !config.CalcGraphsDone(); config.NextCalcGraph()) {
            std::string text = config.GetCalcGraph();
            // The check has to come before the load, which moves the text away.
            CheckGraphParses(text);
            if (!engine.LoadGraph(std::move(text), absence))
                return false;
        }
        EachText(config, &C::FirstCalcConfig, &C::CalcConfigsDone, &C::GetCalcConfig, &C::NextCalcConfig,
                 [&](std::string text) { engine.LoadCalcConfiguration(std::move(text)); });
        // The MeF data types are the output element types; the MeF constants type the inputs and constants.
        EachText(config, &C::FirstMefDataTypes, &C::MefDataTypesDone, &C::GetMefDataTypes, &C::NextMefDataTypes,
                 [&](std::string text) { engine.LoadOutputElementTypes(std::move(text)); });
        EachText(config, &C::FirstMefConstants, &C::MefConstantsDone, &C::GetMefConstants, &C::NextMefConstants,
                 [&](std::string text) { engine.LoadElementTypes(std::move(text)); });
        EachText(config, &C::FirstExplanationTemplate, &C::ExplanationTemplatesDone, &C::GetExplanationTemplate,
                 &C::NextExplanationTemplate, [&](std::string text) { engine.LoadExplanationTemplates(std::move(text)); });
        EachText(config, &C::FirstFriendlyNames, &C::FriendlyNamesDone, &C::GetFriendlyNames, &C::NextFriendlyNames,
                 [&](std::string text) { engine.LoadFriendlyNames(std::move(text)); });
        EachText(config, &C::FirstGroupNodes, &C::GroupNodesDone, &C::GetGroupNodes, &C::NextGroupNodes,
                 [&](std::string text) { engine.LoadGroupNodes(std::move(text)); });
        engine.CompleteSetup();
        config.NextContent();
    }
    return true;
}

void CalcEngineMgr::Reload(CalcEngineConfig& config, qknLogging::IQKNLogger* logger)
{
    // Ends the old engines before the new configuration is read, so references got earlier from
    // GetEngine must no longer be used.
    mEngines.clear();
    std::string absence;
    if (!ReadConfiguration(config, logger, absence))
        throw SharedLibLoader::CannotLoadSharedLibException(absence);
}

std::string CalcEngineMgr::RequestKey(const std::string& agency, const std::string& taxYear) const
{
    // A year with an engine for the agency is taken; otherwise the newest year read.
    if (!taxYear.empty() && mEngines.count(taxYear + "_" + agency) != 0)
        return taxYear + "_" + agency;
    // The set orders years as text, so its last entry is the newest for years of four digits. It
    // is the newest over all agencies: with 2024 and 2025 read, a request of agency IRSW2 for 2023
    // gets "2025_IRSW2" even if that agency has only a 2024 engine, and GetEngine then throws.
    const std::string year = mTaxYears.empty() ? std::string(kDefaultTaxYear) : *mTaxYears.rbegin();
    return year + "_" + agency;
}

// The engine stays owned by the manager; the reference is good until Reload or the manager's end.
// The exception names the resolved key, whose year may differ from the one asked for.
CalcEngine& CalcEngineMgr::GetEngine(const std::string& agency, const std::string& taxYear) const
{
    const std::string key = RequestKey(agency, taxYear);
    const auto found = mEngines.find(key);
    if (found == mEngines.end())
        throw CalcException("CalcEngine not found for agency " + key);
    return *found->second;
}

int32_t CalcEngineMgr::Execute(const std::string& agency, data::IDataModel& model, const std::string& type,
                               const std::string& parameters, const IdSet& inputs, const IdSet& outputs,
                               const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                               std::string& output, int32_t&, const std::string& taxYear)
{
    Request request = Prepare(parameters, mUuids);
    if (type == kCalcRequest)
        return GetEngine(agency, taxYear)
            .Calculate(model, inputs, outputs, overriddenOutputs, iterationIndexes, request.context);
    if (type == kExplainRequest) {
        // Id and options are checked before the engine is looked up, so a bad request is reported
        // as such even when the agency has no engine.
        CheckExplainId(request.id);
        const ExplanationOptions options = ReadExplanationOptions(request.query);
        GetEngine(agency, taxYear).Explain(model, request.id, options, output, request.context);
        return 0;
    }
    UnknownKind(type);
}

int32_t CalcEngineMgr::ExecuteToXML(const std::string& agency, const std::string& type,
                                    const std::string& parameters, const std::string& input, std::string& output,
                                    int32_t&, const std::string& taxYear)
{
    Request request = Prepare(parameters, mUuids);
    if (type == kCalcRequest)
        return GetEngine(agency, taxYear).CalculateToXML(input, output, request.context);
    if (type == kExplainRequest) {
        CheckExplainId(request.id);
        const ExplanationOptions options = ReadExplanationOptions(request.query);
        GetEngine(agency, taxYear).ExplainToXML(input, request.id, options, output, request.context);
        return 0;
    }
    if (type == kGetIdsToFilterForExplanationRequest) {
        output = GetEngine(agency, taxYear).GetIdsToFilterForExplanation();
        return 0;
    }
    if (type == kGetErrorsRequest) {
        CalcEngine& engine = GetEngine(agency, taxYear);
        // Collected apart and wrapped afterwards, so output keeps its former content if GetErrors
        // throws.
        std::string errors;
        engine.GetErrors(input, errors, request.context);
        output = "<Errors>\n" + errors + "</Errors>";
        return 0;
    }
    if (type == kGetErrorInputIdsRequest) {
        output = WriteErrorInputIDs(GetEngine(agency, taxYear).GetErrorInputIDs());
        return 0;
    }
    UnknownKind(type);
}

CalcEngineMgr* CalcEngineMgr::CreateInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                             std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)
{
    return GetInstance(config, logger, std::move(uuids));
}

CalcEngineMgr* CalcEngineMgr::GetInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                          std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)
{
    // Once a manager exists, the arguments are ignored and it is returned as it is; a changed
    // configuration takes effect through Reload, or DestroyInstance and a new call.
    if (!gInstance)
        gInstance = gFactory ? gFactory(config, logger, std::move(uuids))
                             : std::make_unique<CalcEngineMgr>(config, logger, std::move(uuids));
    return gInstance.get();
}

// Pointers handed out by GetInstance, and engines reached through them, end here. The installed
// factory stays for the next creation.
void CalcEngineMgr::DestroyInstance() { gInstance.reset(); }

CalcEngineMgr* CalcEngineMgr::GetInstance() { return gInstance.get(); }

CalcEngineMgr::Factory CalcEngineMgr::EngineFactory()
{
    return [](CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
              std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids) {
        return std::make_unique<CalcEngineMgr>(config, logger, std::move(uuids));
    };
}

CalcEngineMgr::Factory CalcEngineMgr::SetFactory(Factory factory)
{
    // After the swap the parameter holds the previous factory, which the caller can keep and
    // install again later. An existing manager is untouched; the new factory counts at the next
    // creation.
    std::swap(gFactory, factory);
    return factory;
}

} // namespace qkn
