// The form calculation's side of the hand-over to the tax-knowledge engine.
//
// A code section that hands work to the engine only declares, while it runs,
// which fields the engine reads (R), writes (W) and gives its errors to, and
// that the engine is to run. When the section has finished, its transaction
// maps the declared field keys to engine paths and sends one "calc" request
// through the form set's data model. Keys of a section that never asked for
// the engine are dropped when its transaction ends.
//
// The engine logs through an interface of its own; the bridge hands it one
// that forwards to the framework logger, or one that drops everything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/QKN/CalcEngine/src/QKNLogger.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zctForm;

namespace Velanor { namespace Osk { namespace Vmo { namespace Logging { class ILogger; } } } }

namespace qkn {
class CalcEngineMgr;
class SharedLibFilenameProvider;
class MappingMgr;
class IVkrContext;
class IMefContext;
namespace data {
class IDataModel;
}
} // namespace qkn

namespace qknLogging {

// Forwards to a framework logger the caller keeps alive; a level outside 0-5 is ignored.
class BridgeIQKNLoggerToILogger : public IQKNLogger {
public:
    explicit BridgeIQKNLoggerToILogger(Velanor::Osk::Vmo::Logging::ILogger* logger) : mLogger(logger) {}
    void SetLevel(int32_t level, const std::string& domain) override;
    void ResetLevel(const std::string& domain) override;
    void LogFatal(const std::string& message, const std::string& domain) override;
    void LogError(const std::string& message, const std::string& domain) override;
    void LogWarn(const std::string& message, const std::string& domain) override;
    void LogInfo(const std::string& message, const std::string& domain) override;
    void LogDebug(const std::string& message, const std::string& domain) override;
    void LogTrace(const std::string& message, const std::string& domain) override;
    bool IsFatalEnabled(const std::string& domain) override;
    bool IsErrorEnabled(const std::string& domain) override;
    bool IsWarnEnabled(const std::string& domain) override;
    bool IsInfoEnabled(const std::string& domain) override;
    bool IsDebugEnabled(const std::string& domain) override;
    bool IsTraceEnabled(const std::string& domain) override;

private:
    Velanor::Osk::Vmo::Logging::ILogger* mLogger;
};

} // namespace qknLogging

// Trace lines "Start:  context=C id=I" and "End:  context=C id=I elapsed_time_ms=T" in
// "QKN.CalcBridge" around a scope; the time is wall time from a steady clock.
class CalcBridgeTimingScope {
public:
    CalcBridgeTimingScope(const std::string& context, const std::string& id);
    explicit CalcBridgeTimingScope(const std::string& context);
    ~CalcBridgeTimingScope();
    CalcBridgeTimingScope(const CalcBridgeTimingScope&) = delete;
    CalcBridgeTimingScope& operator=(const CalcBridgeTimingScope&) = delete;

    static constexpr const char* kDomain = "QKN.CalcBridge";

private:
    void Start(bool withId);

    Velanor::Osk::Vmo::Logging::ILogger* mLogger = nullptr;
    std::string mContext;
    std::string mId;
    int64_t mStartNs = 0;
};

// What a transaction needs of the form set's data model: the model itself and
// the mappings of field keys. The default serves the entity's VKR-backed data
// model; an object registered on the API bus under this interface stands in.
class CalcBridgeDataAccess {
public:
    virtual ~CalcBridgeDataAccess();
    // The model for the entity and QKN form-set name, its contexts set for the
    // request until End; null when there is none.
    virtual qkn::data::IDataModel* Begin(zccEntity* entity, const std::string& qknName) = 0;
    // The engine paths the mappings of a read key name for themselves; false when the key has no mapping.
    virtual bool GetReadPaths(const std::string& key, std::vector<std::string>& paths) = 0;
    // The same for a written key.
    virtual bool GetWritePaths(const std::string& key, std::vector<std::string>& paths) = 0;
    // The paths the conditions of a written key's mappings name: the engine writes them too, never overridden.
    virtual void GetWriteElementPaths(const std::string& key, std::vector<std::string>& paths);
    // Whether an instance the key maps to holds an overridden value.
    virtual bool HasOverriddenInstance(const std::string& key) = 0;
    // Puts the model's contexts back; also after a failure.
    virtual void End() = 0;
};

class CalcBridge {
public:
    using KeySet = std::set<std::string>;
    using IterationIndexes = std::map<int32_t, std::vector<std::string>>;

    // Looks the framework logger up and creates the engine; what the creation throws leaves the constructor.
    explicit CalcBridge(zccEntityList* entityList);
    ~CalcBridge();
    CalcBridge(const CalcBridge&) = delete;
    CalcBridge& operator=(const CalcBridge&) = delete;

    zccEntityList* GetEntityList() const { return mEntityList; }
    qkn::CalcEngineMgr* GetEngine() const { return mEngine; }
    qknLogging::IQKNLogger* GetEngineLogger() const { return mEngineLogger.get(); }

    void AddExternalCodeRead(const std::string& key);
    void AddExternalCodeWrite(const std::string& key);
    void AddExternalCodeError(const std::string& key);
    void RequestExternalCode(const std::string& argument);
    void SetAgency(const std::string& agency) { mAgency = agency; }
    void SetTaxYear(const std::string& taxYear) { mTaxYear = taxYear; }
    zpError ExecuteTransaction(zccFormSet* formSet);
    void EndTransaction();

    bool IsExternalCodeRequested() const { return mRequested; }
    const KeySet& GetReads() const { return mReads; }
    const KeySet& GetWrites() const { return mWrites; }
    const KeySet& GetErrors() const { return mErrors; }
    const std::string& GetAgency() const { return mAgency; }
    const std::string& GetTaxYear() const { return mTaxYear; }

    // By level of the running form's two address forms, every bracketed text.
    static IterationIndexes BuildIterationIndexes();
    // Whether a MeF instance the key maps to in these contexts holds an overridden value.
    static bool HasOverriddenInstance(const qkn::MappingMgr& manager, qkn::IVkrContext* vkr, qkn::IMefContext* mef,
                                      const std::string& key);

private:
    void InitCalcEngine();
    // Takes back the file-name provider this bridge registered.
    void DropProvider();
    void LogError(const std::string& message) const;

    bool mRequested = false;
    bool mProviderRegisteredHere = false;
    qkn::SharedLibFilenameProvider* mProvider = nullptr;
    qkn::CalcEngineMgr* mEngine = nullptr;
    std::unique_ptr<qknLogging::IQKNLogger> mEngineLogger;
    KeySet mReads;
    KeySet mWrites;
    KeySet mErrors;
    zccEntityList* mEntityList;
    std::string mTaxYear;
    std::string mAgency;
    Velanor::Osk::Vmo::Logging::ILogger* mLogger = nullptr;
};

// One code section's hand-over: the names go into the bridge at once, the key
// sets are emptied when the scope ends, also when an exception passes.
class CalcBridgeTransaction {
public:
    CalcBridgeTransaction(CalcBridge* bridge, const std::string& agency, const std::string& taxYear);
    ~CalcBridgeTransaction();
    CalcBridgeTransaction(const CalcBridgeTransaction&) = delete;
    CalcBridgeTransaction& operator=(const CalcBridgeTransaction&) = delete;

    // Nothing requested (or no bridge) is success.
    zpError Execute(zccFormSet* formSet);

private:
    CalcBridge* mBridge;
};

// The text of a field of the running calculation's form set as the engine's
// mappings name it: the QKN form-set name, "$", the form levels from the top
// (copy numbers above 0 in brackets) joined by ":", ".", the field id.
std::string zCalcFormatFieldKey(const std::string& qknName, const std::vector<zccForm*>& chain,
                                const std::string& fieldID);
// The form and its parents from the top-level form down.
std::vector<zccForm*> zCalcFormChain(zccForm* form);
// The QKN form-set name of the form set (template string 18, trailing blanks cut); empty when it has none.
std::string zCalcQknName(zccFormSet* formSet);
// The id of a field of the template, trailing blanks cut; empty for field 0 or one it does not have.
std::string zCalcFieldID(zctForm* formTemplate, uint16_t field);

// The MeF paths the conditions of a written key's mappings name, in mapping
// and condition order (exists conditions before match-values ones).
std::vector<std::string> zCalcWriteConditionPaths(const qkn::MappingMgr& manager, const std::string& key);
// The instance name the entity's VKR-to-MeF map keeps for a table record under
// one mapping pattern: the pattern's keyed form levels carry the keys of the
// form and its parents (as the map stores them), its record level the record
// name. Empty when the pattern names no record (its last part keyed behind a
// "."): such a pattern names no instance of the record.
std::string zCalcRecordInstanceName(const std::string& pattern, const std::vector<zccForm*>& chain,
                                    const std::string& recordName);
// Empties the named records of the form's table row holding the field before
// the engine refills it: each record's instance names, as the mappings of the
// fields of its table derive them, leave the entity's instance map, then the
// record loses its name and its persistent UUID. The mappings are asked for
// only when the row holds a named record; without them no name is erased.
// Throws error 15 when the entity's instance map cannot be had.
void zCalcClearRowForEngine(zccForm* form, uint16_t field, uint16_t row,
                            const std::function<const qkn::MappingMgr*()>& mappings);
