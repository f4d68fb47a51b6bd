// The process-wide calc engine manager and the configuration it is made from.
//
// Form calculation creates the manager once per calculation queue from a
// configuration (one content per form set with engine content, each a set of
// artifact lists walked with first, next, done and get), an engine logger and
// a generator of request ids, and sends it one request per code section. The
// manager keeps one engine per tax year and agency ("2026_IRSW2"; a content
// without a year counts as "2017"). A request reaches the engine of its own
// year when its agency has one, else the newest year read.
//
// CreateInstance (and GetInstance) use the installed factory, else make the
// manager themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

namespace qknLogging {
class IQKNLogger;
}


namespace qkn {

namespace data {
class IDataModel;
}

class CalcEngineConfig {
public:
    virtual ~CalcEngineConfig();
    // The current content's tax year; empty here.
    virtual std::string GetTaxYear();
    virtual void FirstContent() = 0;
    // Whether a content remains.
    virtual bool NextContent() = 0;
    virtual bool ContentsDone() = 0;
    virtual std::string GetAgency() = 0;

    virtual void FirstCalcGraph() = 0;
    virtual bool NextCalcGraph() = 0;
    virtual bool CalcGraphsDone() = 0;
    virtual std::string GetCalcGraph() = 0;
    virtual void FirstMefConstants() = 0;
    virtual bool NextMefConstants() = 0;
    virtual bool MefConstantsDone() = 0;
    virtual std::string GetMefConstants() = 0;
    virtual void FirstMefDataTypes() = 0;
    virtual bool NextMefDataTypes() = 0;
    virtual bool MefDataTypesDone() = 0;
    virtual std::string GetMefDataTypes() = 0;
    virtual void FirstExplanationTemplate() = 0;
    virtual bool NextExplanationTemplate() = 0;
    virtual bool ExplanationTemplatesDone() = 0;
    virtual std::string GetExplanationTemplate() = 0;
    virtual void FirstFriendlyNames() = 0;
    virtual bool NextFriendlyNames() = 0;
    virtual bool FriendlyNamesDone() = 0;
    virtual std::string GetFriendlyNames() = 0;
    virtual void FirstDerivedGistDefinition() = 0;
    virtual bool NextDerivedGistDefinition() = 0;
    virtual bool DerivedGistDefinitionsDone() = 0;
    virtual std::string GetDerivedGistDefinition() = 0;
    virtual void FirstCalcConfig() = 0;
    virtual bool NextCalcConfig() = 0;
    virtual bool CalcConfigsDone() = 0;
    virtual std::string GetCalcConfig() = 0;
    virtual void FirstGroupNodes() = 0;
    virtual bool NextGroupNodes() = 0;
    virtual bool GroupNodesDone() = 0;
    virtual std::string GetGroupNodes() = 0;
};

class CalcEngine;

class CalcEngineMgr {
public:
    using IdSet = std::set<std::string>;
    using IterationIndexes = std::map<int32_t, std::vector<std::string>>;
    using Factory = std::function<std::unique_ptr<CalcEngineMgr>(
        CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
        std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)>;

    // One engine per content key of the configuration; whatever escapes is
    // logged and passes on, and no engine stays.
    CalcEngineMgr(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                  std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids);
    virtual ~CalcEngineMgr();
    CalcEngineMgr(const CalcEngineMgr&) = delete;
    CalcEngineMgr& operator=(const CalcEngineMgr&) = delete;

    // One request over the form data: type "calc" (0 on success) or "explain"
    // (the explanation goes to output); parameters in URL form.
    virtual int32_t Execute(const std::string& agency, data::IDataModel& model, const std::string& type,
                            const std::string& parameters, const IdSet& inputs, const IdSet& outputs,
                            const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                            std::string& output, int32_t& outputCount, const std::string& taxYear);
    // One request over MeF input XML: "calc", "explain", "getidstofilterforexplanation",
    // "geterrors" or "geterrorinputids".
    virtual int32_t ExecuteToXML(const std::string& agency, const std::string& type, const std::string& parameters,
                                 const std::string& input, std::string& output, int32_t& outputCount,
                                 const std::string& taxYear);
    // The engines are replaced by the configuration's; the years read stay.
    virtual void Reload(CalcEngineConfig& config, qknLogging::IQKNLogger* logger);

    // The engine a request of the agency and year reaches; CalcException when none.
    CalcEngine& GetEngine(const std::string& agency, const std::string& taxYear) const;
    size_t GetEngineCount() const noexcept { return mEngines.size(); }

    // The existing manager, else one made by the installed factory or, without one,
    // here; what the making throws (no gist library among it) passes.
    static CalcEngineMgr* CreateInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                         std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids);
    static CalcEngineMgr* GetInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                      std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids);
    static void DestroyInstance();
    // The existing manager or null.
    static CalcEngineMgr* GetInstance();
    static CalcEngineMgr* Instance() { return GetInstance(); }
    // A factory that makes this manager.
    static Factory EngineFactory();
    // Installs the engine's factory (empty: none); gives back the previous one.
    static Factory SetFactory(Factory factory);

protected:
    // No engines: for stand-ins that answer requests themselves.
    CalcEngineMgr();

private:
    std::string RequestKey(const std::string& agency, const std::string& taxYear) const;
    // False, the reason in absence, when the gist library is not there.
    bool ReadConfiguration(CalcEngineConfig& config, qknLogging::IQKNLogger* logger, std::string& absence);
    // ReadConfiguration with every failure logged; a throw leaves no engines.
    void Start(CalcEngineConfig& config, qknLogging::IQKNLogger* logger, std::string& absence);

    std::map<std::string, std::unique_ptr<CalcEngine>> mEngines;
    std::set<std::string> mTaxYears;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mUuids;
};

// The texts of a request's kinds.
extern const char* const kCalcRequest;
extern const char* const kExplainRequest;
extern const char* const kGetIdsRequest;
extern const char* const kGetErrorsRequest;
extern const char* const kGetErrorInputIdsRequest;
extern const char* const kGetIdsToFilterForExplanationRequest;

// The explanation options of a request's query parameters; CalcException for a bad mode or SkipProcessing.
struct ExplanationOptions;
ExplanationOptions ReadExplanationOptions(const std::map<std::string, std::string>& query);
// The "ErrorInputIDs" document of the ids, each escaped as XML text.
std::string WriteErrorInputIDs(const std::vector<std::string>& ids);

} // namespace qkn
