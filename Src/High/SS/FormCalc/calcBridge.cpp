// The calculation bridge: the engine's logger, timing, data access and the form and field keys.

#include "Src/High/SS/FormCalc/calcBridge.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Interface/ILogger.h"
#include "Interface/IPropertyMap.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknShMem.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/vkrCalcEngineConfig.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::Logging::ILogger;

namespace {

const char kThisFile[] = "calcBridge";

// Declared ahead of its definition because InstanceAddress, inside the class below, already calls
// it.
std::string IdText(const zctFormID& id);

// Answers null both when no logger is found and when the lookup throws, so callers only need a
// null test. Being noexcept, it can be used from constructors and timing scopes without adding a
// way to fail.
ILogger* FindLogger() noexcept
{
    try {
        return Vmo::ApiBus::TryResolve<ILogger>();
    } catch (...) {
        return nullptr;
    }
}

// Lets the engine read, set, restore and report, never remove or overwrite stored values.
class CalcDataModelWrapper : public qkn::data::IDataModel {
public:
    // Keeps a reference only, so the wrapped model must outlive the wrapper. ExecuteTransaction
    // builds it on the stack after Begin and it is gone before End runs.
    explicit CalcDataModelWrapper(qkn::data::IDataModel& inner) : mInner(inner) {}
    using InstanceValues = std::vector<qkn::data::InstanceValue>;
    using Instances = std::vector<qkn::data::Instance>;
    using List = qkn::data::MultiCopyInstanceNodeList;

    void SetValues(const InstanceValues& values) override { mInner.SetValues(values); }
    void SetValues(const InstanceValues& values, const InstanceValues& context,
                   const qkn::data::InstanceFilter& filter) override
    {
        mInner.SetValues(values, context, filter);
    }
    void CreateInstances(const InstanceValues& values, const InstanceValues& context) override
    {
        mInner.CreateInstances(values, context);
    }
    // The four delete overloads do nothing and return normally, so a caller gets no sign that the
    // value is still there. All the other calls pass straight through to the inner model.
    void DeleteValue(const std::string&, const qkn::data::HandlerIds&) override {}
    void DeleteValue(const std::string&) override {}
    void DeleteValues(const std::string&, const qkn::data::HandlerIds&) override {}
    void DeleteValues(const std::string&) override {}
    qkn::data::InstanceValue GetValue(const std::string& path, const qkn::data::HandlerIds& ids,
                                      InstanceValues& metadata) override
    {
        return mInner.GetValue(path, ids, metadata);
    }
    qkn::data::InstanceValue GetValue(const std::string& path) override { return mInner.GetValue(path); }
    InstanceValues GetValues(const Instances& instances, const qkn::data::HandlerIds& ids, List* list) override
    {
        return mInner.GetValues(instances, ids, list);
    }
    InstanceValues GetValues(const std::string& path, const qkn::data::HandlerIds& ids, List* list) override
    {
        return mInner.GetValues(path, ids, list);
    }
    InstanceValues GetValues(const std::string& path, List* list) override { return mInner.GetValues(path, list); }
    InstanceValues GetInstances(const Instances& instances, const qkn::data::HandlerIds& ids, bool complete,
                                List* list) override
    {
        return mInner.GetInstances(instances, ids, complete, list);
    }
    InstanceValues GetInstances(const std::string& path, const qkn::data::HandlerIds& ids, bool complete,
                                List* list) override
    {
        return mInner.GetInstances(path, ids, complete, list);
    }
    InstanceValues GetInstances(const std::string& path, List* list) override
    {
        return mInner.GetInstances(path, list);
    }
    Instances GetPopulatedInstances(const std::string& path) override { return mInner.GetPopulatedInstances(path); }
    InstanceValues GetMetaDataValues(const std::string& path, const InstanceValues& values,
                                     const qkn::data::HandlerIds& ids) override
    {
        return mInner.GetMetaDataValues(path, values, ids);
    }
    void RestoreValue(const InstanceValues& values, const InstanceValues& context) override
    {
        mInner.RestoreValue(values, context);
    }
    void CreateErrors(const std::vector<qkn::data::ErrorInstance>& errors, const InstanceValues& context,
                      const qkn::data::InstanceFilter& filter) override
    {
        mInner.CreateErrors(errors, context, filter);
    }

private:
    qkn::data::IDataModel& mInner;
};

// The entity's VKR-backed data model with the bridge's contexts for one request.
class VkrCalcBridgeDataAccess : public CalcBridgeDataAccess {
public:
    // Installs contexts made for this request and remembers the ones they replace, so that End can
    // put them back. A null answer means there is no model for the entity and name; mModel is then
    // null too and End has nothing to restore.
    qkn::data::IDataModel* Begin(zccEntity* entity, const std::string& qknName) override
    {
        mModel = qkn::data::VkrBackedDataModel::GetDataModel(entity, qknName);
        if (mModel == nullptr)
            return nullptr;
        mVkr.emplace(entity);
        // The previous context has to be read before SetVkrContext replaces it; read afterwards,
        // End would put back the request's own context, which it then destroys. The same order
        // holds for the other context below.
        mPreviousVkr = mModel->GetVkrContext();
        mModel->SetVkrContext(Vkr());
        mMef.emplace(std::vector<qkn::data::InstanceValue>());
        mPreviousMef = mModel->GetMefContext();
        mModel->SetMefContext(Mef());
        return mModel;
    }
    // The answer says whether a mapping exists, not whether it gave paths: a mapping with no paths
    // still answers true and adds nothing. Paths are appended, so what the caller already has in
    // the vector stays.
    bool GetReadPaths(const std::string& key, std::vector<std::string>& paths) override
    {
        const auto mappings = Mappings(key);
        for (const qkn::ConcreteMappingBase* mapping : mappings)
            for (const std::string& path : mapping->GetMefPaths())
                paths.push_back(path);
        return !mappings.empty();
    }
    // Reads and writes resolve a key through the same mappings. The extra paths a write needs come
    // separately, from GetWriteElementPaths.
    bool GetWritePaths(const std::string& key, std::vector<std::string>& paths) override
    {
        return GetReadPaths(key, paths);
    }
    void GetWriteElementPaths(const std::string& key, std::vector<std::string>& paths) override
    {
        if (qkn::MappingMgr* manager = mModel ? mModel->GetMappingMgr() : nullptr)
            for (std::string& path : zCalcWriteConditionPaths(*manager, key))
                paths.push_back(std::move(path));
    }
    // Without a model or a mapping manager the answer is false, so a write then counts as not
    // overridden. The key is first turned into an instance address, because the other lookups here
    // take copies by number while this one needs the particular instance.
    bool HasOverriddenInstance(const std::string& key) override
    {
        qkn::MappingMgr* manager = mModel ? mModel->GetMappingMgr() : nullptr;
        return manager != nullptr &&
               CalcBridge::HasOverriddenInstance(*manager, Vkr(), Mef(), InstanceAddress(key));
    }
    // Each previous context goes back into the model before the request's own is destroyed, so the
    // model never points at a dead one. Clearing mModel makes a second call harmless: it skips the
    // restore.
    void End() override
    {
        if (mModel != nullptr) {
            mModel->SetMefContext(mPreviousMef);
            mMef.reset();
            mModel->SetVkrContext(mPreviousVkr);
        }
        mVkr.reset();
        mModel = nullptr;
    }

private:
    // A write key names the running form's copies by number; the mappings resolve an
    // instance by the copies' UUIDs, so the key is asked with those where the forms have them.
    static std::string InstanceAddress(const std::string& key)
    {
        // The running form is taken from the current queue rather than from the key. With no queue
        // or no running form the key is returned as it came.
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        zccForm* form = queue ? queue->GetRunningForm() : nullptr;
        if (form == nullptr)
            return key;
        const std::vector<zccForm*> chain = zCalcFormChain(form);
        const std::string qknName = zCalcQknName(form->GetFormSet());
        // The closing dot makes the comparison stop at a whole form path: without it, the prefix
        // "Q$F1" would also match a key such as "Q$F10.X". A key belonging to another form or copy
        // does not match and is returned unchanged.
        const std::string numbered = zCalcFormatFieldKey(qknName, chain, std::string()) + ".";
        if (key.compare(0, numbered.size(), numbered) != 0)
            return key;
        std::string address = qknName + "$";
        for (size_t i = 0; i < chain.size(); ++i) {
            // It is all or nothing: one level without a UUID returns the numbered key, so an
            // address never mixes the two ways of naming copies.
            if (chain[i]->GetUUIDText().empty())
                return key;
            address += (i > 0 ? ":" : "") + IdText(chain[i]->GetFormID()) + "[" + chain[i]->GetUUIDText() + "]";
        }
        // Cutting at one less than the prefix length keeps the dot. For a chain F1, F2 with copy 2
        // of F2 running, "Q$F1:F2[2].X" becomes "Q$F1[uA]:F2[uB]" plus ".X", where uA and uB are
        // the forms' UUID texts.
        return address + key.substr(numbered.size() - 1);
    }

    // Without a model or manager the list is empty, which GetReadPaths reports as a missing
    // mapping.
    std::vector<const qkn::ConcreteMappingBase*> Mappings(const std::string& key) const
    {
        qkn::MappingMgr* manager = mModel ? mModel->GetMappingMgr() : nullptr;
        return manager ? manager->GetMappingsForFormFieldAddress(key)
                       : std::vector<const qkn::ConcreteMappingBase*>();
    }

    // Points into the optional, so the result is good only until End resets it, and it is null
    // outside a request.
    qkn::IVkrContext* Vkr() { return mVkr ? &*mVkr : nullptr; }
    qkn::IMefContext* Mef() { return mMef ? &*mMef : nullptr; }

    qkn::data::VkrBackedDataModel* mModel = nullptr;
    // Held in place for the request (the access lives on the transaction's stack): a context is
    // large, and a heap block of that size a transaction costs the allocator a consolidation.
    std::optional<qkn::EntityVkrContext> mVkr;
    std::optional<qkn::InstanceValueListMefContext> mMef;
    qkn::IVkrContext* mPreviousVkr = nullptr;
    qkn::IMefContext* mPreviousMef = nullptr;
};

// Restores the model's contexts on every way out of the request.
struct AccessEnd {
    CalcBridgeDataAccess* access = nullptr;
    ~AccessEnd()
    {
        if (access != nullptr)
            access->End();
    }
};

// The steady clock is used because only differences matter here: a change of the system time
// cannot distort an elapsed time. The value itself is not a date.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Removes spaces and null characters from the end only: "AB C  " becomes "AB C". Text made up only
// of those characters becomes empty.
std::string Trimmed(const char* text, size_t size)
{
    std::string s(text, size);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string IdText(const zctFormID& id)
{
    // Room for eight characters and the terminator. GetText must not write more, and must end the
    // text, since the return builds a string from it.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

} // namespace

namespace qknLogging {

// Levels outside 0 to 5 are dropped silently and the logger keeps the level it had: 5 is passed
// on, 6 and -1 are not. The remaining methods forward without checks, so mLogger must not be null.
void BridgeIQKNLoggerToILogger::SetLevel(int32_t level, const std::string& domain)
{
    if (level >= 0 && level <= 5)
        mLogger->SetLevel(level, domain);
}
void BridgeIQKNLoggerToILogger::ResetLevel(const std::string& domain) { mLogger->ResetLevel(domain); }
void BridgeIQKNLoggerToILogger::LogFatal(const std::string& m, const std::string& d) { mLogger->Fatal(m, d); }
void BridgeIQKNLoggerToILogger::LogError(const std::string& m, const std::string& d) { mLogger->Error(m, d); }
void BridgeIQKNLoggerToILogger::LogWarn(const std::string& m, const std::string& d) { mLogger->Warn(m, d); }
void BridgeIQKNLoggerToILogger::LogInfo(const std::string& m, const std::string& d) { mLogger->Info(m, d); }
void BridgeIQKNLoggerToILogger::LogDebug(const std::string& m, const std::string& d) { mLogger->Debug(m, d); }
void BridgeIQKNLoggerToILogger::LogTrace(const std::string& m, const std::string& d) { mLogger->Trace(m, d); }
bool BridgeIQKNLoggerToILogger::IsFatalEnabled(const std::string& d) { return mLogger->IsFatalEnabled(d); }
bool BridgeIQKNLoggerToILogger::IsErrorEnabled(const std::string& d) { return mLogger->IsErrorEnabled(d); }
bool BridgeIQKNLoggerToILogger::IsWarnEnabled(const std::string& d) { return mLogger->IsWarnEnabled(d); }
bool BridgeIQKNLoggerToILogger::IsInfoEnabled(const std::string& d) { return mLogger->IsInfoEnabled(d); }
bool BridgeIQKNLoggerToILogger::IsDebugEnabled(const std::string& d) { return mLogger->IsDebugEnabled(d); }
bool BridgeIQKNLoggerToILogger::IsTraceEnabled(const std::string& d) { return mLogger->IsTraceEnabled(d); }

} // namespace qknLogging

CalcBridgeTimingScope::CalcBridgeTimingScope(const std::string& context, const std::string& id)
    : mContext(context), mId(id)
{
    Start(true);
}

CalcBridgeTimingScope::CalcBridgeTimingScope(const std::string& context) : mContext(context) { Start(false); }

// Shared by both constructors. The flag, not the content of mId, decides whether the id is
// printed, so an empty id given explicitly still shows on the start line. The clock is read before
// the line is written, so the time spent writing it is part of the measured time.
void CalcBridgeTimingScope::Start(bool withId)
{
    mLogger = FindLogger();
    mStartNs = NowNs();
    if (mLogger == nullptr)
        return;
    std::string line = "Start:  context=" + mContext;
    if (withId)
        line += " id=" + mId;
    mLogger->Trace(line, kDomain);
}

// Uses the logger found at the start and does not look it up again, so that logger has to stay
// alive as long as the scope. If none was found then, no end line is written even if one has been
// registered since.
CalcBridgeTimingScope::~CalcBridgeTimingScope()
{
    if (mLogger == nullptr)
        return;
    // The division is done on whole numbers before the conversion, so the time is cut to full
    // milliseconds: 2,999,999 ns is logged as 2 and anything under 1,000,000 ns as 0.
    const double elapsedMs = double((NowNs() - mStartNs) / 1000000);
    std::ostringstream line;
    line << "End:  context=" << mContext;
    if (!mId.empty())
        line << " id=" << mId;
    line << " elapsed_time_ms=" << elapsedMs << "\n";
    try {
        mLogger->Trace(line.str(), kDomain);
    } catch (...) {
        // A logger failing in a destructor must not end the process.
    }
}

CalcBridgeDataAccess::~CalcBridgeDataAccess() = default;
// The default adds no paths, so a data access that has no such elements need not override it.
void CalcBridgeDataAccess::GetWriteElementPaths(const std::string&, std::vector<std::string>&) {}

// The engine logger starts as one that does nothing, so the engine is given a valid logger even
// when none is found on the bus.
CalcBridge::CalcBridge(zccEntityList* entityList)
    : mEngineLogger(std::make_unique<qknLogging::NoOpLogger>()), mEntityList(entityList)
{
    mLogger = FindLogger();
    try {
        InitCalcEngine();
    } catch (...) {
        // The failure is the queue's to report; only the provider this start registered is taken back.
        DropProvider();
        throw;
    }
}

CalcBridge::~CalcBridge()
{
    DropProvider();
    // The engine was given a plain pointer to mEngineLogger. Members are destroyed only after this
    // body, so the engine is taken down while its logger still exists.
    qkn::CalcEngineMgr::DestroyInstance();
}

// Deletes the provider exactly once. If ours is still registered, it is unregistered first and the
// returned pointer deleted; if another has taken its place, only ours is deleted and the bus is
// left alone. Resetting both members makes a further call do nothing.
void CalcBridge::DropProvider()
{
    if (!mProviderRegisteredHere)
        return;
    // Only our own registration goes; one that replaced it belongs to someone else.
    auto* registered = Vmo::ApiBus::TryResolve<qkn::SharedLibFilenameProvider>();
    if (registered == mProvider)
        delete Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
    else
        delete mProvider;
    mProvider = nullptr;
    mProviderRegisteredHere = false;
}

// Without a logger the message is lost, so callers must still report the failure through their
// zpError or exception.
void CalcBridge::LogError(const std::string& message) const
{
    if (mLogger != nullptr)
        mLogger->Error(message, std::string());
}

// Builds the engine in a fixed order: the old instance goes, then the file name provider, the
// logger and the shared memory are put in place, because creating the instance comes last and is
// given or relies on what was set up before.
void CalcBridge::InitCalcEngine()
{
    qkn::CalcEngineMgr::DestroyInstance();
    // A provider that is already registered is used as it is. mProviderRegisteredHere then stays
    // false, which keeps DropProvider from deleting an object this bridge does not own.
    if (Vmo::ApiBus::TryResolve<qkn::SharedLibFilenameProvider>() == nullptr) {
        auto provider = std::make_unique<vkrSharedLibFilenameProvider>();
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(provider.get());
        // The unique_ptr holds the provider until Register has returned, so it is freed if
        // registration throws. From here on the raw pointer is the bridge's to delete, through
        // DropProvider.
        mProvider = provider.release();
        mProviderRegisteredHere = true;
    }
    vkrCalcEngineConfig config(mEntityList ? mEntityList->GetFormSetTemplateList() : nullptr);
    // This must happen before the engine is created, which receives the raw pointer. Replacing
    // mEngineLogger later would destroy the logger a living engine still points to.
    if (mLogger != nullptr)
        mEngineLogger = std::make_unique<qknLogging::BridgeIQKNLoggerToILogger>(mLogger);
    auto uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    // The host's shared-memory settings choose the manager the engine is built under.
    std::unique_ptr<qkn::ISharedMemoryMgr> memory = qkn::CreateSharedMemoryMgr(
        qkn::ReadSharedMemorySettings(Vmo::ApiBus::TryResolve<qkn::IPropertyMap>("CalcEngineSharedMemProperties")));
    // Asked once and kept, because BeginUpdate before the creation, EndInitialization after it and
    // both messages have to follow the same answer.
    const bool initializes = memory->MustInitialize();
    if (initializes && mLogger != nullptr)
        mLogger->Debug("Initing Calcs using SharedMemory.", std::string());
    if (initializes)
        memory->BeginUpdate();
    // What the creation throws (no gist library, content that does not load) leaves the constructor.
    mEngine = qkn::CalcEngineMgr::CreateInstance(config, mEngineLogger.get(), uuids);
    if (initializes) {
        memory->EndInitialization();
        if (mLogger != nullptr)
            mLogger->Debug("Finished Initing Calcs using SharedMemory.", std::string());
    }
}

// One overridden value among the instances found for the key is enough. When the key resolves to
// no instance the answer is false.
bool CalcBridge::HasOverriddenInstance(const qkn::MappingMgr& manager, qkn::IVkrContext* vkr, qkn::IMefContext* mef,
                                       const std::string& key)
{
    const qkn::MappedInstanceValues found = manager.GetMefInstanceValuesForInstanceFormFieldAddress(key, vkr, mef);
    for (const qkn::data::InstanceValue& value : found.values)
        if (value.GetValueAttributes().IsOverridden())
            return true;
    return false;
}

// Only records the key. Mappings are looked up later, in ExecuteTransaction, so an unknown key
// causes no failure here.
void CalcBridge::AddExternalCodeRead(const std::string& key) { mReads.insert(key); }

// The logger is looked up afresh on each call, so one registered after the bridge was built is
// picked up, and one that has gone leaves mLogger null.
void CalcBridge::AddExternalCodeWrite(const std::string& key)
{
    mLogger = FindLogger();
    if (mLogger != nullptr)
        mLogger->Trace("External Writes: ", std::string());
    mWrites.insert(key);
}

// Error keys are handed to the engine as write paths just as they stand. Unlike read and write
// keys they go through no mapping lookup, so the caller has to supply a path the engine
// understands.
void CalcBridge::AddExternalCodeError(const std::string& key)
{
    mLogger = FindLogger();
    if (mLogger != nullptr)
        mLogger->Trace("External Errors: ", std::string());
    mErrors.insert(key);
}

// The text is ignored; only the flag counts. Keys added without this call do not start the engine.
void CalcBridge::RequestExternalCode(const std::string&) { mRequested = true; }

// Forgets what one transaction collected, so its keys and request cannot leak into the next. The
// tax year is not cleared; the constructor of the next transaction sets it anew.
void CalcBridge::EndTransaction()
{
    mAgency.clear();
    mReads.clear();
    mWrites.clear();
    mErrors.clear();
    mRequested = false;
}

// Turns the collected keys into the path sets the engine takes, runs it on the entity's data model
// and converts whatever is thrown inside the try block into a zpError. It clears none of the keys
// itself: that is left to EndTransaction, so a second call before then would run with the same
// request.
zpError CalcBridge::ExecuteTransaction(zccFormSet* formSet)
{
    zpError result(0);
    // The engine's write-back holds its collected failure here rather than throwing it through
    // the whole calculation; it is answered as the same failure thrown (issue #234).
    qkn::DataModelFailureHold held;
    // Shared by the handler for standard exceptions and by the held failure, so both give code 21
    // with the same message layout. The line number recorded is the one in this lambda, not the
    // place of the failure.
    const auto failedWith = [&](const char* what) {
        const std::string message = std::string("Caught std::exception in ExecuteTransaction: ") + what + ". ";
        LogError(message);
        result = zpError(zpExceptionBase(21, kThisFile, __LINE__, true));
        result.AddContext(zpCStringContext(kThisFile, __LINE__, message.c_str()));
    };
    try {
        // Without an engine every section fails as any failure does, whether it asked for the
        // engine or not: raised with its code, caught below, logged and given its context.
        if (mEngine == nullptr) {
            LogError("The Calc Engine has not been created. Cannot execute virtual code section.\n");
            zpExceptionBase(15, kThisFile, __LINE__, true).Throw();
        }
        // With no request the recorded keys are not even mapped and the result stays 0.
        if (mRequested) {
            if (formSet == nullptr)
                zpExceptionBase(15, kThisFile, __LINE__, true).Throw();
            zccEntity* entity = formSet->GetEntity();
            const std::string qknName = zCalcQknName(formSet);
            // Declared before the AccessEnd guard on purpose: locals are destroyed in reverse
            // order, so End still finds this object alive. It is used only when no other data
            // access is registered on the bus.
            VkrCalcBridgeDataAccess vkrAccess;
            auto* access = Vmo::ApiBus::TryResolve<CalcBridgeDataAccess>();
            if (access == nullptr)
                access = &vkrAccess;
            AccessEnd end;
            qkn::data::IDataModel* model = access->Begin(entity, qknName);
            // Set only once Begin has returned, so a Begin that throws is not followed by End. It
            // is set before the null test, so End does run when Begin gives no model.
            end.access = access;
            if (model == nullptr)
                zpExceptionBase(15, kThisFile, __LINE__, true).Throw();

            // Missing mappings are gathered over all reads and writes and thrown together
            // afterwards, so one failure names every key that lacks a mapping and the engine is
            // not started with part of its paths.
            std::string missing;
            KeySet r, w, o;
            for (const std::string& key : mReads) {
                std::vector<std::string> paths;
                if (!access->GetReadPaths(key, paths))
                    missing += "Missing mapping for ExternalCodeReads: " + key + "\n";
                r.insert(paths.begin(), paths.end());
            }
            for (const std::string& key : mWrites) {
                std::vector<std::string> paths;
                if (!access->GetWritePaths(key, paths))
                    missing += "Missing mapping for ExternalCodeWrites: " + key + "\n";
                // The override question is asked only when the key has paths to mark. The answer
                // covers the whole key: if one instance is overridden, all its mapped paths go
                // into o as well as w. The element paths added below do not enter o on their own
                // account.
                const bool overridden = !paths.empty() && access->HasOverriddenInstance(key);
                std::vector<std::string> elements;
                access->GetWriteElementPaths(key, elements);
                w.insert(elements.begin(), elements.end());
                w.insert(paths.begin(), paths.end());
                if (overridden)
                    o.insert(paths.begin(), paths.end());
            }
            w.insert(mErrors.begin(), mErrors.end());
            if (!missing.empty())
                throw std::runtime_error(missing);
            // A field the engine writes is its own to compute (an entered value stays through its
            // default assignment), never an input supplied to it: an error field is also read.
            for (const std::string& path : w)
                r.erase(path);
            // From here r and w share no path: with reads {a, b} and writes {b, c}, the engine
            // gets reads {a} and writes {b, c}.
            const IterationIndexes indexes = BuildIterationIndexes();
            CalcDataModelWrapper wrapper(*model);
            std::string output;
            int32_t outputCount = 0;
            const int32_t code = mEngine->Execute(mAgency, wrapper, "calc", "http://localhost/params?topic=", r,
                                                  w, o, indexes, output, outputCount, mTaxYear);
            // A nonzero code is reported only when no failure is being held; otherwise the held
            // one, which says more, is answered further down.
            if (!held.Held() && code != 0) {
                result = zpError(zpExceptionBase(12004, kThisFile, __LINE__, true));
                LogError("CalcBridge::ExecuteTransaction - Error code returned by the Calc Engine Manager: " +
                         std::to_string(code));
            }
        }
    } catch (const Vmo::ComponentFrameworkException& e) {
        const std::string message = std::string("Caught ComponentFrameworkException in ExecuteTransaction:\n") +
                                    e.Describe();
        LogError(message);
        const int32_t code = e.GetErrorCode();
        // An exception may carry the code 0, which this method uses for success, so 22 takes its
        // place and the failure stays visible.
        result = zpError(zpExceptionBase(code != 0 ? code : 22, kThisFile, __LINE__, true));
        result.AddContext(zpCStringContext(kThisFile, __LINE__, message.c_str()));
    } catch (const std::exception& e) {
        failedWith(e.what());
    } catch (...) {
        const char* message = "Caught unknown exception in ExecuteTransaction.";
        LogError(message);
        result = zpError(zpExceptionBase(22, kThisFile, __LINE__, true));
        result.AddContext(zpCStringContext(kThisFile, __LINE__, message));
    }
    // Checked after the try block, so a held failure replaces any result set above, including one
    // from an exception caught there.
    if (held.Held())
        failedWith(held.What().c_str());
    (void)Vmo::ApiBus::Unregister<qkn::data::IDataModel>();
    return result;
}

// Collects, for each position in the running form's path, the texts found in brackets there. The
// result is empty when no form is running, and the engine is then called without indexes.
CalcBridge::IterationIndexes CalcBridge::BuildIterationIndexes()
{
    IterationIndexes indexes;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    zccForm* form = queue ? queue->GetRunningForm() : nullptr;
    if (form == nullptr)
        return indexes;
    const std::string qknName = zCalcQknName(form->GetFormSet());
    // Each copy by its UUID, the name the engine's side knows it by; by number where it has none.
    const std::vector<zccForm*> chain = zCalcFormChain(form);
    std::string formPath = qknName + "$";
    for (size_t i = 0; i < chain.size(); ++i) {
        formPath += (i > 0 ? ":" : "") + IdText(chain[i]->GetFormID());
        if (!chain[i]->GetUUIDText().empty())
            formPath += "[" + chain[i]->GetUUIDText() + "]";
        else if (chain[i]->GetCopyNumber() > 0)
            formPath += "[" + std::to_string(chain[i]->GetCopyNumber()) + "]";
    }
    // The same levels again by copy number: a level found in both gives both texts.
    zpString prefix;
    prefix.Assign(qknName.c_str());
    const std::string setPath = FormPathText(form, prefix, true);
    // The UUID path goes first, so where a position occurs in both paths its UUID text stands
    // ahead of the copy number. The order of the two entries in this list therefore matters.
    for (const std::string& text : {formPath, setPath}) {
        const auto pieces = qkn::SplitAtAnyOf(text, "$:.!");
        for (const auto& [position, index] : qkn::ExtractBracketIndexes(pieces))
            indexes[int32_t(position)].push_back(index);
    }
    return indexes;
}

// Sets year and agency on the shared bridge for the lifetime of this object. The bridge is
// borrowed, not owned, and may be null. Since the collected keys live in the bridge, two
// transactions open on it at once would share them, and the first to end would clear them for
// both.
CalcBridgeTransaction::CalcBridgeTransaction(CalcBridge* bridge, const std::string& agency,
                                             const std::string& taxYear)
    : mBridge(bridge)
{
    if (mBridge != nullptr) {
        mBridge->SetTaxYear(taxYear);
        mBridge->SetAgency(agency);
    }
}

CalcBridgeTransaction::~CalcBridgeTransaction()
{
    if (mBridge != nullptr)
        mBridge->EndTransaction();
}

// Without a bridge there is nothing to run and the answer is 0, the same as a run with no request.
zpError CalcBridgeTransaction::Execute(zccFormSet* formSet)
{
    return mBridge != nullptr ? mBridge->ExecuteTransaction(formSet) : zpError(0);
}

// Lists the outermost form first and the given form last, by inserting each parent at the front:
// for C inside B inside A the chain is A, B, C. The key builders rely on this order. A null form
// gives an empty chain.
std::vector<zccForm*> zCalcFormChain(zccForm* form)
{
    std::vector<zccForm*> chain;
    for (zccForm* f = form; f != nullptr; f = f->GetParentForm())
        chain.insert(chain.begin(), f);
    return chain;
}

// Every case without a usable name, be it no form set, no text or a template that throws, gives an
// empty string, so callers never see the exception. Key builders then start their text with a bare
// "$".
std::string zCalcQknName(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return {};
    try {
        const zpString& name = formSet->GetTemplateString18();
        const char* text = name.GetText();
        return text ? Trimmed(text, std::char_traits<char>::length(text)) : std::string();
    } catch (const Vmo::ComponentFrameworkException&) {
        // A template without a string list names no QKN form set.
        return {};
    }
}

std::string zCalcFieldID(zctForm* formTemplate, uint16_t field)
{
    // The tests run left to right, so the fields are locked only for a real template and a nonzero
    // field number. A failed lock returns without an unlock.
    if (formTemplate == nullptr || field == 0 || formTemplate->LockFields().IsError())
        return {};
    const zctFieldRecord* record = formTemplate->GetField(field);
    // The eight characters are copied into a string while the lock is held, since the record is
    // not to be used after UnlockFields.
    std::string id = record != nullptr ? std::string(record->GetFieldID().GetChars(), 8) : std::string();
    formTemplate->UnlockFields();
    // Cuts at the first null character: "AB1" followed by a null and four more characters becomes
    // "AB1". With no null, find gives the largest size_t and min keeps the full length. Trailing
    // spaces are removed next.
    id.resize(std::min(id.size(), id.find('\0')));
    while (!id.empty() && id.back() == ' ')
        id.pop_back();
    return id;
}

// Builds the key by copy number: name "Q", forms F1 without a copy number and F2 as copy 2, and
// field "X" give "Q$F1:F2[2].X". An empty field leaves out the dot too, which InstanceAddress uses
// to get the bare form path.
std::string zCalcFormatFieldKey(const std::string& qknName, const std::vector<zccForm*>& chain,
                                const std::string& fieldID)
{
    std::string key = qknName + "$";
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i > 0)
            key += ":";
        key += IdText(chain[i]->GetFormID());
        if (chain[i]->GetCopyNumber() > 0)
            key += "[" + std::to_string(chain[i]->GetCopyNumber()) + "]";
    }
    if (!fieldID.empty())
        key += "." + fieldID;
    return key;
}

// Fills a mapping's pattern with real instances: form levels get their UUIDs and the last part
// gets the record name. With form UUIDs a and b and record R, "S$F1[u1]:F2[u2].T[u3]" becomes
// "S$F1[a]:F2[b].T[R]". An empty result means the pattern names no record.
std::string zCalcRecordInstanceName(const std::string& pattern, const std::vector<zccForm*>& chain,
                                    const std::string& recordName)
{
    struct Step {
        std::string text;
        char separator = '\0';
    };
    // Each part keeps the separator that followed it, so the name can be put together again
    // exactly. The last part has none, and the loops below stop before it because it is handled on
    // its own.
    std::vector<Step> parts;
    size_t start = 0;
    while (true) {
        const size_t end = pattern.find_first_of(".:$", start);
        if (end == std::string::npos) {
            parts.push_back({pattern.substr(start), '\0'});
            break;
        }
        parts.push_back({pattern.substr(start, end - start), pattern[end]});
        start = end + 1;
    }
    const auto stemOf = [](const std::string& text) {
        const size_t open = text.find("[u");
        return open == std::string::npos ? std::string() : text.substr(0, open);
    };
    bool dotBefore = false;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        dotBefore = dotBefore || parts[i].separator == '.';
    // A record instance needs a dot somewhere before the last part and a "[u" marker in that part.
    // Patterns lacking either are refused, and the caller skips the empty name.
    if (!dotBefore || parts.back().text.find("[u") == std::string::npos)
        return {};
    std::string name;
    size_t level = 0;  // form levels start after the form-set name's "$"
    bool inForms = false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const Step& part = parts[i];
        const std::string stem = stemOf(part.text);
        if (inForms && !stem.empty()) {
            // A form level beyond the chain, or a form without a UUID, contributes its stem with
            // no bracket at all: the marker is dropped, not copied.
            zccForm* form = level < chain.size() ? chain[level] : nullptr;
            name += stem;
            if (form != nullptr && !form->GetUUIDText().empty())
                name += "[" + form->GetUUIDText() + "]";
        } else {
            name += part.text;
        }
        name += part.separator;
        // Counting comes before the "$" test, so the form set's name does not use up a level and
        // the first part after it matches chain[0]. A part without a marker still counts as a
        // level. The dot ends the form levels, and later parts are copied unchanged.
        if (inForms)
            ++level;
        if (part.separator == '$')
            inForms = true;
        if (part.separator == '.')
            inForms = false;
    }
    return name + stemOf(parts.back().text) + "[" + recordName + "]";
}

// Clears one table row and first drops the entries that tie its record to the engine's instances.
// A null form, row 0, a field without a table, or a record that is absent or has no name returns
// early and changes nothing.
void zCalcClearRowForEngine(zccForm* form, uint16_t field, uint16_t row,
                            const std::function<const qkn::MappingMgr*()>& mappings)
{
    if (form == nullptr || row == 0)
        return;
    zccTable* table = qkn::data::VkrBackedDataModel::GetTableOfField(form, field);
    zccRecord* record = table != nullptr ? table->GetRecordAt(row) : nullptr;
    if (record == nullptr || record->HasNoName())
        return;
    zctTable* shape = table->GetTemplateTable();
    // The callback is called only once a named record is known to exist, so callers can defer
    // getting the manager. With no callback or no manager the row is still cleared and only the
    // map is left as it is.
    const qkn::MappingMgr* manager = mappings ? mappings() : nullptr;
    if (manager != nullptr && shape != nullptr) {
        const std::vector<zccForm*> chain = zCalcFormChain(form);
        const std::string qknName = zCalcQknName(form->GetFormSet());
        std::set<std::string> names;
        // The test for 0 covers a table without fields and also ends the loop if the 16-bit
        // counter wraps: after 65535 the next value is 0, which would otherwise still be within
        // the last field.
        for (uint16_t each = shape->GetFirstField(); each != 0 && each <= shape->GetLastField(); ++each) {
            const std::string id = zCalcFieldID(form->GetFormTemplate(), each);
            if (id.empty())
                continue;
            for (const qkn::ConcreteMappingBase* mapping :
                 manager->GetMappingsForFormFieldAddress(zCalcFormatFieldKey(qknName, chain, id)))
                if (const std::string name = zCalcRecordInstanceName(mapping->GetVkr(), chain, record->GetName());
                    !name.empty())
                    names.insert(name);
        }
        // Several fields of a row can lead to the same record instance; the set makes each name be
        // removed once. The map is not fetched at all when no mapping produced a name.
        if (!names.empty()) {
            qkn::VkrInstanceToMefInstanceMapPO* map =
                qkn::get_vkr_instance_to_mef_instance_map(form->GetFormSet() ? form->GetFormSet()->GetEntity() : nullptr);
            for (const std::string& name : names)
                map->RemoveByVkrInstance(name);
        }
    }
    // Comes last because the names above are built from the record's own name.
    record->Clear();
}

// Gathers the paths named in the conditions of the key's mappings, both those that test existence
// and those that match values. Conditions with an empty path are skipped. Duplicates stay in the
// list; ExecuteTransaction merges it into its set of write paths.
std::vector<std::string> zCalcWriteConditionPaths(const qkn::MappingMgr& manager, const std::string& key)
{
    std::vector<std::string> paths;
    for (const qkn::ConcreteMappingBase* mapping : manager.GetMappingsForFormFieldAddress(key))
        for (const qkn::MappingConstraint* constraint : mapping->GetConstraints()) {
            if (constraint == nullptr)
                continue;
            for (const auto& condition : constraint->GetExistsConditions())
                if (!condition.GetMef().empty())
                    paths.push_back(condition.GetMef());
            for (const auto& condition : constraint->GetMatchValuesConditions())
                if (!condition.GetMef().empty())
                    paths.push_back(condition.GetMef());
        }
    return paths;
}
