#include "Src/High/QKN/DataModel/MetaDataMgr.h"

#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {
namespace data {

MetaDataHandler::~MetaDataHandler() = default;
void MetaDataHandler::RemoveMetaData(const std::string&, const InstanceValue&) {}
void MetaDataHandler::NotifyValueSet(const InstanceValue&, bool) {}
void MetaDataHandler::ProcessPendingValues() {}

MetaDataMgr::MetaDataMgr(zccEntity* owner) : entity(owner)
{
    if (entity == nullptr)
        QKN_THROW(DataModelException, "Error: Cannot register metadata interfaces with a NULL entity");
}

MetaDataMgr::~MetaDataMgr() = default;

void MetaDataMgr::AddHandler(std::unique_ptr<MetaDataHandler> handler)
{
    if (handler == nullptr)
        return;
    (handler->IsKeyValueHandler() ? keyValueHandlers : otherHandlers).push_back(std::move(handler));
}

std::vector<MetaDataHandler*> MetaDataMgr::All() const
{
    std::vector<MetaDataHandler*> out;
    for (const auto& h : keyValueHandlers)
        out.push_back(h.get());
    for (const auto& h : otherHandlers)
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
    HandlerIds ids;
    for (const auto& h : otherHandlers)
        ids.insert(h->GetId());
    return ids;
}

void MetaDataMgr::GetMetaData(std::vector<InstanceValue>& result, const std::string& path,
                              const std::vector<InstanceValue>& inputs, const HandlerIds& ids, bool* isMetaData,
                              MetaDataRequestOptions& options, void*)
{
    result.clear();
    const bool metadata = isMetaData != nullptr && *isMetaData;
    for (MetaDataHandler* h : All()) {
        if (metadata) {
            if (h->ClaimsPath(path)) {
                result = h->GetMetaData(path, inputs, true, options);
                return;
            }
            continue;
        }
        if (ids.count(h->GetId()) == 0)
            continue;
        for (InstanceValue& v : h->GetMetaData(path, inputs, false, options))
            result.push_back(std::move(v));
    }
}

void MetaDataMgr::RemoveMetaData(const std::string& path, const InstanceValue& value, const HandlerIds& ids)
{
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
    for (const auto& h : keyValueHandlers)
        h->ProcessPendingValues();
}

} // namespace data
} // namespace qkn
