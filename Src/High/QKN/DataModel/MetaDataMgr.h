// The metadata manager of one entity: the handlers that keep what the engine
// knows about a value besides the value (relevance, last value, MeF input
// value, field attributes and the like), asked by the data model.
//
// The manager only dispatches, to its handlers in the order it made them:
// each handler says which metadata paths are its own and answers for them.
// The ids of the key-value handlers are kept apart from the others'.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"

class zccEntity;

namespace qkn {
namespace data {

using HandlerIds = std::set<std::string>;

class IKeyValueMgr;
class KeyValueEventReceiver;

class MetaDataHandler {
public:
    virtual ~MetaDataHandler();
    virtual std::string GetId() const = 0;
    virtual bool IsKeyValueHandler() const { return false; }
    // Whether a metadata path is this handler's to answer.
    virtual bool ClaimsPath(const std::string& path) const = 0;
    // isMetaData: the path is itself a metadata path (else the handler answers for the data path).
    virtual std::vector<InstanceValue> GetMetaData(const std::string& path, const std::vector<InstanceValue>& inputs,
                                                   bool isMetaData, MetaDataRequestOptions& options) = 0;
    virtual void RemoveMetaData(const std::string& path, const InstanceValue& value);
    virtual void NotifyValueSet(const InstanceValue& value, bool flag);
    virtual void ProcessPendingValues();
};

class MetaDataMgr {
public:
    // Throws qkn::MetaDataException for a null entity. Registers the entity's key-value manager on the API
    // bus (made and registered under the entity's name unless another manager did), makes the standard
    // handlers in dispatch order and registers the event receiver.
    explicit MetaDataMgr(zccEntity* entity);
    MetaDataMgr(const MetaDataMgr&) = delete;
    MetaDataMgr& operator=(const MetaDataMgr&) = delete;
    virtual ~MetaDataMgr();

    void AddHandler(std::unique_ptr<MetaDataHandler> handler);
    zccEntity* GetEntity() const { return entity; }

    HandlerIds GetHandlerIds() const;
    // The ids of the handlers that are not key-value handlers.
    HandlerIds GetNonKeyValueHandlerIds() const;

    // With *isMetaData clear (or no flag), every handler named in ids answers for the path, in
    // handler order; with it set, the first handler that claims the path answers and ids are not read.
    // Then the paths the handlers expanded into options.expandedPaths go into the tree, when one is given.
    virtual void GetMetaData(std::vector<InstanceValue>& result, const std::string& path,
                             const std::vector<InstanceValue>& inputs, const HandlerIds& ids, bool* isMetaData,
                             MetaDataRequestOptions& options, MultiCopyInstanceNodeList* tree = nullptr);
    virtual void RemoveMetaData(const std::string& path, const InstanceValue& value, const HandlerIds& ids);
    virtual void NotifyValueSet(const InstanceValue& value, bool flag);
    virtual void ProcessPendingValues();

    // The same operations under the handler protocol's names.
    HandlerIds GetHandlerIDs() const { return GetHandlerIds(); }
    void DeleteMetaData(const std::string& path, const Instance& instance, const HandlerIds& ids)
    {
        RemoveMetaData(path, InstanceValue(instance), ids);
    }
    void QueuePut(const InstanceValue& value, bool restore) { NotifyValueSet(value, restore); }
    void CommitPuts() { ProcessPendingValues(); }

private:
    void CreateHandlers();
    std::vector<MetaDataHandler*> All() const;

    zccEntity* entity;
    std::string entityKey;
    std::unique_ptr<IKeyValueMgr> ownedKeyValueMgr;
    bool keyValueMgrRegistered = false;
    std::unique_ptr<KeyValueEventReceiver> eventReceiver;
    // In creation order, which is the order of every fan-out.
    std::vector<std::unique_ptr<MetaDataHandler>> handlers;
    std::vector<std::string> keyValueHandlerIds;
    std::vector<std::string> otherHandlerIds;
};

} // namespace data
} // namespace qkn
