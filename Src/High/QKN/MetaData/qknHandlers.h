// The metadata handlers: the common protocol with its guarded calls, the
// key-value handlers over the entity's metadata store, the MeF input value,
// PII mask type and value-source handlers, and the key-value manager the
// key-value handlers find on the API bus under the entity's name.
//
// A handler never lets a failure out of the metadata layer: the guarded
// calls log it as a warning under "QKN.ServiceBus" (paths and exception
// texts only, never a value text) and answer with what was gathered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/QKN/DataModel/MetaDataMgr.h"
#include "Src/High/QKN/MetaData/ImportedSource.h"
#include "Src/QKN/MetaData/src/MetaData.h"

class zccEntity;
class zccFormSet;
class zccFormSetBase;

namespace qkn {
namespace data {

class IKeyValueMgr {
public:
    virtual ~IKeyValueMgr();
    virtual void SetValue(const InstanceValue& value, const std::string& rootName, const std::string& handlerId) = 0;
    virtual void DeleteValues(const std::string& path, const std::string& handlerId) = 0;
    virtual std::vector<InstanceValue> GetValues(const std::string& path, const std::string& rootName,
                                                 const std::string& handlerId, MetaDataRequestOptions& options) = 0;
    virtual std::vector<Instance> GetPaths() = 0;
    virtual std::vector<InstanceValue> GetAllValues() = 0;
};

// Forwards to the entity's metadata store, found or created on every call; a null entity raises code 15.
class VkrBackedKeyValueMgr : public IKeyValueMgr {
public:
    explicit VkrBackedKeyValueMgr(zccEntity* owner) : entity(owner) {}
    void SetValue(const InstanceValue& value, const std::string& rootName, const std::string& handlerId) override;
    void DeleteValues(const std::string& path, const std::string& handlerId) override;
    std::vector<InstanceValue> GetValues(const std::string& path, const std::string& rootName,
                                         const std::string& handlerId, MetaDataRequestOptions& options) override;
    std::vector<Instance> GetPaths() override;
    std::vector<InstanceValue> GetAllValues() override;

private:
    zccEntity* entity;
};

// The text a guarded call logs for the exception being handled (call only inside a catch).
std::string CaughtExceptionText();
void LogHandlerWarning(const std::string& text);

class MetaDataHandlerBase : public MetaDataHandler {
public:
    ~MetaDataHandlerBase() override;

    virtual std::string GetHandlerID() const = 0;
    virtual bool CanHandle(const Instance& instance) const = 0;
    virtual std::string GetRootName() const { return "QKNMetaData"; }
    virtual void Handle_DELETE(const std::string& path, const Instance& instance) = 0;
    virtual void Handle_GET(std::vector<InstanceValue>& out, const std::string& path,
                            const std::vector<InstanceValue>& values, MetaDataRequestOptions& options) = 0;
    virtual void Handle_PUT() = 0;
    virtual bool AcceptPut(const InstanceValue& value, bool restore) = 0;
    // With onlyUnderRequest, a value whose path does not begin with the request path is left out.
    virtual void AddResult(const std::string& requestPath, InstanceValue value, bool onlyUnderRequest,
                           std::vector<InstanceValue>& out);

    void SafeDelete(const std::string& path, const Instance& instance);
    std::vector<InstanceValue> SafeGet(const std::string& path, const std::vector<InstanceValue>& values,
                                       MetaDataRequestOptions& options);
    void SafeQueue(const InstanceValue& value, bool restore);
    // The pending list is emptied when Handle_PUT returns, and kept when it throws.
    void SafeCommit();
    const std::vector<InstanceValue>& GetPending() const { return pending; }

    // ---- the manager's dispatch
    std::string GetId() const override { return GetHandlerID(); }
    bool ClaimsPath(const std::string& path) const override;
    std::vector<InstanceValue> GetMetaData(const std::string& path, const std::vector<InstanceValue>& inputs,
                                           bool isMetaData, MetaDataRequestOptions& options) override;
    void RemoveMetaData(const std::string& path, const InstanceValue& value) override;
    void NotifyValueSet(const InstanceValue& value, bool flag) override;
    void ProcessPendingValues() override;

protected:
    std::vector<InstanceValue> pending;
};

class KeyValueHandler : public MetaDataHandlerBase {
public:
    explicit KeyValueHandler(zccEntity* owner) : entity(owner) {}
    bool IsKeyValueHandler() const override { return true; }
    std::string GetHandlerID() const override { return "KeyValue"; }
    bool CanHandle(const Instance& instance) const override;
    void Handle_DELETE(const std::string& path, const Instance& instance) override;
    void Handle_GET(std::vector<InstanceValue>& out, const std::string& path, const std::vector<InstanceValue>& values,
                    MetaDataRequestOptions& options) override;
    void Handle_PUT() override;
    bool AcceptPut(const InstanceValue& value, bool restore) override;
    virtual std::string GetMetaDataXPath(const std::string& dataPath) const;

    // Throws qkn::MetaDataException when none is registered under the entity's name.
    static IKeyValueMgr* GetKeyValueMgr(zccEntity* entity);

protected:
    zccEntity* entity;
};

class IsRelevantHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "IsRelevant"; }
};

class KeyXmlValueHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "KeyXmlValue"; }
};

class LastValueHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "LastValue"; }
};

class MultiCopyInfoHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "MultiCopyInfo"; }
};

class MefInputValueHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "MefInputValue"; }
    std::string GetRootName() const override { return "MefInputValue"; }
    bool CanHandle(const Instance& instance) const override;
    std::string GetMetaDataXPath(const std::string& dataPath) const override;
};

// Answers from the form data and never stores.
class PiiMaskTypeHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    bool IsKeyValueHandler() const override { return false; }
    std::string GetHandlerID() const override { return "PIIMaskType"; }
    void Handle_GET(std::vector<InstanceValue>& out, const std::string& path, const std::vector<InstanceValue>& values,
                    MetaDataRequestOptions& options) override;
    bool AcceptPut(const InstanceValue&, bool) override { return false; }
};

// The value sources of a field, read from and written to its attribute bits.
class ValueAttributeHandler : public MetaDataHandlerBase {
public:
    std::string GetHandlerID() const override { return "ValueSource"; }
    bool CanHandle(const Instance& instance) const override;
    void Handle_DELETE(const std::string&, const Instance&) override {}
    void Handle_GET(std::vector<InstanceValue>& out, const std::string& path, const std::vector<InstanceValue>& values,
                    MetaDataRequestOptions& options) override;
    void Handle_PUT() override;
    bool AcceptPut(const InstanceValue& value, bool restore) override;
};

// A refused request to enqueue the calculations depending on a metadata path.
class EnqueueDepedentCalcsException : public MetaDataException {
public:
    using MetaDataException::MetaDataException;
    ~EnqueueDepedentCalcsException() override;
};

// Hands the calculation queue the fields depending on a metadata path; a non-zero status refuses.
using MetaDataDependentsEnqueuer =
    std::function<zpError(const std::string& path, zccEntity* entity, zccFormSet* formSet)>;
// The form calculation puts its queue's operation in; without one every request is refused with code 15.
MetaDataDependentsEnqueuer SetMetaDataDependentsEnqueuer(MetaDataDependentsEnqueuer enqueuer);

// Field attributes: stored like key-value metadata; a changed one enqueues the calculations depending on it.
class FieldAttributesHandler : public KeyValueHandler {
public:
    using KeyValueHandler::KeyValueHandler;
    std::string GetHandlerID() const override { return "FieldAttributes"; }
    std::string GetRootName() const override { return "FieldAttributes"; }
    bool CanHandle(const Instance& instance) const override;
    void Handle_PUT() override;
    // Refuses a value equal (path, text and reason) to the stored one.
    bool AcceptPut(const InstanceValue& value, bool restore) override;
    std::string GetMetaDataXPath(const std::string& dataPath) const override;
};

// Hears the deletion of a form copy (event 16) on the form engine's entity list.
class FormDeletionReceiver : public zccEventTargetBase {
public:
    FormDeletionReceiver() = default;
    FormDeletionReceiver(const FormDeletionReceiver&) = delete;
    FormDeletionReceiver& operator=(const FormDeletionReceiver&) = delete;
    // Both do nothing without a form engine, or when already (un)registered.
    zpError Register();
    zpError Unregister();
    bool IsRegistered() const { return registered; }

protected:
    // Owned and destroyed as the derived receiver, never through this base.
    ~FormDeletionReceiver();

private:
    bool registered = false;
};

class ImportDataHandler;
class ImportTaxDocList;

// On the deletion of a form copy (event 16), its import documents go with it.
class ImportDataEventReceiver final : public FormDeletionReceiver {
public:
    ImportDataEventReceiver() = default;
    ~ImportDataEventReceiver();
    zpError HandleEvent(zccEvent& event) override;
};

// Where imported form copies came from, read and written as "ImportData" and "ImportSource"
// metadata; everything lives in the entity's import tax-document list.
class ImportDataHandler : public MetaDataHandlerBase {
public:
    explicit ImportDataHandler(zccEntity* owner);
    ~ImportDataHandler() override;
    ImportDataHandler(const ImportDataHandler&) = delete;
    ImportDataHandler& operator=(const ImportDataHandler&) = delete;

    std::string GetHandlerID() const override { return "ImportData"; }
    bool CanHandle(const Instance& instance) const override;
    void Handle_DELETE(const std::string& path, const Instance& instance) override;
    void Handle_GET(std::vector<InstanceValue>& out, const std::string& path, const std::vector<InstanceValue>& values,
                    MetaDataRequestOptions& options) override;
    void Handle_PUT() override;
    // Restore offers are refused.
    bool AcceptPut(const InstanceValue& value, bool restore) override { return !restore && CanHandle(value); }

    zccEntity* GetEntity() const;
    // Found or created in the entity.
    ImportTaxDocList* GetImportTaxDocList() const;
    const ImportDataEventReceiver& GetEventReceiver() const { return receiver; }
    // The entity's first form set of the main kind; 530 when it has none.
    zccFormSetBase* GetMainFormSet() const;

    // One source (kind 0) or document (kind 1) of a write.
    struct ImportEntry {
        std::map<std::string, std::string> attributes;
        std::string key;
        std::string extra;
        uint32_t kind = 0;
    };

private:
    // The form part of the VKR instance the form copy's path maps to (kept once found); empty when none.
    std::string GetVkrFormId(const std::string& path);
    void AddIsPureTransferred(const std::string& name, const std::string& bracket, const std::string& reducedPath,
                              const std::string& asRequested, bool metadata, std::vector<InstanceValue>& out);
    void GroupCollected();
    size_t FindOrAddImportEntry(const std::string& key, uint32_t kind);
    std::unique_ptr<ImportedSource> BuildSource(size_t index) const;
    static void MergeSource(ImportTaxDocList* list, std::unique_ptr<ImportedSource> source);
    void AttachDocument(ImportTaxDocList* list, size_t index) const;

    std::vector<ImportEntry> entries;
    ImportDataEventReceiver receiver;
    std::map<std::string, std::string> vkrFormIds;
    zccEntity* entity;
};

// On the deletion of a form (event 16 of the entity list), the form's metadata goes with it.
class KeyValueEventReceiver final : public FormDeletionReceiver {
public:
    KeyValueEventReceiver() = default;
    ~KeyValueEventReceiver();
    zpError HandleEvent(zccEvent& event) override;
};

// The VKR field a MeF data path maps to: the first mapped value holding a value, else the last one.
std::string ResolveMappedXPath(const std::string& dataPath);

} // namespace data
} // namespace qkn
