// The whole of MetaDataMgr and the handler base: an entity's metadata handlers made, found and asked.

#include "Src/High/QKN/DataModel/MetaDataMgr.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/QKN/MetaData/qknHandlers.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "System/src/ApiBus.h"

namespace qkn {
namespace data {

MetaDataHandler::~MetaDataHandler() = default;
// The three empty defaults let the manager call every handler in a fan-out; a handler that keeps
// no removable or pending state need not override them.
void MetaDataHandler::RemoveMetaData(const std::string&, const InstanceValue&) {}
void MetaDataHandler::NotifyValueSet(const InstanceValue&, bool) {}
void MetaDataHandler::ProcessPendingValues() {}

MetaDataMgr::MetaDataMgr(zccEntity* owner) : entity(owner)
{
    // Has to precede CreateHandlers, which dereferences the entity at once for its name.
    if (entity == nullptr)
        ThrowQknException<MetaDataException>("Src/High/QKN/MetaData/MetaDataMgr", __LINE__,
                                              "Error: Cannot register metadata interfaces with a NULL entity");
    CreateHandlers();
}

// The receiver goes first, while the handlers still exist. The owned key-value manager is a
// member, so it outlives this body and is still alive when its bus entry is withdrawn.
MetaDataMgr::~MetaDataMgr()
{
    eventReceiver.reset();
    handlers.clear();
    if (keyValueMgrRegistered)
        (void)Velanor::Osk::Vmo::ApiBus::Unregister<IKeyValueMgr>(entityKey);
}

void MetaDataMgr::CreateHandlers()
{
    // Kept as a copy so that the destructor unregisters under exactly the name used here.
    entityKey = entity->GetName();
    // When a manager is already registered under this name, ownedKeyValueMgr stays null and the
    // flag stays false, so the destructor leaves that registration alone.
    if (Velanor::Osk::Vmo::ApiBus::TryResolve<IKeyValueMgr>(entityKey) == nullptr) {
        ownedKeyValueMgr = std::make_unique<VkrBackedKeyValueMgr>(entity);
        Velanor::Osk::Vmo::ApiBus::Register<IKeyValueMgr>(ownedKeyValueMgr.get(), entityKey);
        keyValueMgrRegistered = true;
    }
    // The order of these calls matters: for a metadata path the first handler to claim it wins,
    // and for a data path it sets the order of the results.
    AddHandler(std::make_unique<FieldAttributesHandler>(entity));
    AddHandler(std::make_unique<ImportDataHandler>(entity));
    AddHandler(std::make_unique<KeyValueHandler>(entity));
    AddHandler(std::make_unique<KeyXmlValueHandler>(entity));
    AddHandler(std::make_unique<MefInputValueHandler>(entity));
    AddHandler(std::make_unique<ValueAttributeHandler>());
    AddHandler(std::make_unique<IsRelevantHandler>(entity));
    AddHandler(std::make_unique<LastValueHandler>(entity));
    AddHandler(std::make_unique<MultiCopyInfoHandler>(entity));
    AddHandler(std::make_unique<PiiMaskTypeHandler>(entity));
    eventReceiver = std::make_unique<KeyValueEventReceiver>();
    (void)eventReceiver->Register();
}

void MetaDataMgr::AddHandler(std::unique_ptr<MetaDataHandler> handler)
{
    if (handler == nullptr)
        return;
    (handler->IsKeyValueHandler() ? keyValueHandlerIds : otherHandlerIds).push_back(handler->GetId());
    // Comes after the id is filed, because the move leaves the pointer null.
    handlers.push_back(std::move(handler));
}

// The pointers are borrowed from handlers. Since callers loop over this snapshot, a handler added
// during a fan-out is first reached by the next one.
std::vector<MetaDataHandler*> MetaDataMgr::All() const
{
    std::vector<MetaDataHandler*> out;
    for (const auto& h : handlers)
        out.push_back(h.get());
    return out;
}

HandlerIds MetaDataMgr::GetHandlerIds() const
{
    HandlerIds ids;
    for (const MetaDataHandler* h : All())
        ids.insert(h->GetId());
    return ids;
}

HandlerIds MetaDataMgr::GetNonKeyValueHandlerIds() const
{
    return HandlerIds(otherHandlerIds.begin(), otherHandlerIds.end());
}

void MetaDataMgr::GetMetaData(std::vector<InstanceValue>& result, const std::string& path,
                              const std::vector<InstanceValue>& inputs, const HandlerIds& ids, bool* isMetaData,
                              MetaDataRequestOptions& options, MultiCopyInstanceNodeList* tree)
{
    // Cleared before inputs is read, so the two must not be the same vector.
    result.clear();
    const bool metadata = isMetaData != nullptr && *isMetaData;
    for (MetaDataHandler* h : All()) {
        if (metadata) {
            if (h->ClaimsPath(path)) {
                // If no handler claims the path, the result stays empty.
                result = h->GetMetaData(path, inputs, true, options);
                break;
            }
            continue;
        }
        if (ids.count(h->GetId()) == 0)
            continue;
        // Results accumulate: with ids {A, C}, two values from A and three from C give five, A's
        // first if A was added first.
        for (InstanceValue& v : h->GetMetaData(path, inputs, false, options))
            result.push_back(std::move(v));
    }
    if (tree != nullptr && options.expandedPaths != nullptr)
        for (const std::string& expanded : *options.expandedPaths)
            MefUtilities::AddPathToInstanceTree(expanded, tree);
}

void MetaDataMgr::RemoveMetaData(const std::string& path, const InstanceValue& value, const HandlerIds& ids)
{
    // Ids that match no handler are ignored, and an empty set removes nothing.
    for (MetaDataHandler* h : All())
        if (ids.count(h->GetId()) != 0)
            h->RemoveMetaData(path, value);
}

void MetaDataMgr::NotifyValueSet(const InstanceValue& value, bool flag)
{
    for (MetaDataHandler* h : All())
        h->NotifyValueSet(value, flag);
}

void MetaDataMgr::ProcessPendingValues()
{
    for (MetaDataHandler* h : All())
        h->ProcessPendingValues();
}

} // namespace data
} // namespace qkn
