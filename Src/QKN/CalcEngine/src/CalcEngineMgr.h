// The process-wide calc engine manager and the configuration it is made from.
//
// Form calculation creates the manager once per calculation queue from a
// configuration (one content per form set with engine content, each a set of
// artifact lists walked with first, next, done and get), an engine logger and
// a generator of instance identifiers, and sends it one request per code
// section. The engine itself installs a factory; while none is installed
// CreateInstance makes nothing and callers run without an engine.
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

class CalcEngineMgr {
public:
    using IdSet = std::set<std::string>;
    using IterationIndexes = std::map<int32_t, std::vector<std::string>>;
    using Factory = std::function<std::unique_ptr<CalcEngineMgr>(
        CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
        std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)>;

    virtual ~CalcEngineMgr();

    // One request; 0 on success. type "calc" or "explain"; parameters in URL form.
    virtual int32_t Execute(const std::string& agency, data::IDataModel& model, const std::string& type,
                            const std::string& parameters, const IdSet& inputs, const IdSet& outputs,
                            const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                            std::string& output, int32_t& outputCount, const std::string& taxYear) = 0;

    // The existing manager, else one made by the installed factory (its exceptions
    // pass); null when no factory is installed.
    static CalcEngineMgr* CreateInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                         std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids);
    static void DestroyInstance();
    static CalcEngineMgr* GetInstance();
    // Installs the engine's factory (empty: none); gives back the previous one.
    static Factory SetFactory(Factory factory);
};

} // namespace qkn
