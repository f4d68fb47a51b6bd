// The entity's metadata store: every text the tax-knowledge engine keeps about a value rather than
// the value itself, filed by owner data path and handler id.
//
// Owner paths form a tree from "/" down, so a look-up inherits from ancestors
// and gathers from descendants; multi-copy instances (a last step with an
// index) are also listed under their group path without the index, so a
// look-up or deletion on a path without indexes reaches every instance. The
// store is an entity-level persistent object (class 331) created on first
// use. Stored form: version 3, count, block length, then the compressed text
// "metadata path TAB value LF" per value; versions 1 and 2 are still read.
// As the text has no escaping, a path holding a tab or a line feed, or a
// value holding a line feed, is refused when it is put. Loading brings the
// metadata in line with the entity's form sets and the data-relevancy lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/QKN/DataModel/src/Instance.h"

class zccEntity;
class zccForm;

namespace qkn {

class IVkrContext;
class MappingMgr;

namespace data {

// What one metadata request carries. The visited keys (node path ":" handler id) accumulate over every
// look-up made with the same options object.
struct MetaDataRequestOptions {
    bool applyLastAttributes = false;
    std::set<std::string> visited;
    std::vector<std::string>* expandedPaths = nullptr;
};

} // namespace data

struct MetaDataNode {
    std::string path;
    bool inMultiCopyGroup = false;
    std::map<std::string, std::vector<data::InstanceValue>> values;
    std::vector<MetaDataNode*> children; // not owned; one per path

    void SetValue(const std::string& metadataPath, const std::string& handlerId, const std::string& text);
    void RemoveValues(const std::string& handlerId);
    void AddChild(MetaDataNode* node);
};

class MetaDataKeyValuePersistentObject : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 331;
    static constexpr uint16_t kVersion = 3;
    // The mapping manager that stands for an entity's form set of that id; by default the one of the
    // entity's data model for that id (none when no mapping provider is registered).
    using MappingLookup = std::function<MappingMgr*(zccEntity* entity, const std::string& formSetId)>;
    static void SetMappingLookup(MappingLookup lookup);

    MetaDataKeyValuePersistentObject() = default;
    MetaDataKeyValuePersistentObject(zpError& rError, zccEntity* entity);
    ~MetaDataKeyValuePersistentObject() override;

    // The entity's store, made and attached when it has none; null for a null entity or a failure,
    // whose status goes to rStatus when given.
    static MetaDataKeyValuePersistentObject* FindOrCreate(zccEntity* entity, zpError* rStatus = nullptr);

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // False (and a warning) when the text could not be stored whole.
    bool SetValue(const data::InstanceValue& value, const std::string& rootName, const std::string& handlerId);
    void DeleteValues(const std::string& path, const std::string& handlerId);
    std::vector<data::InstanceValue> GetValues(const std::string& path, const std::string& rootName,
                                               const std::string& handlerId,
                                               data::MetaDataRequestOptions& options) const;
    std::vector<data::Instance> GetPaths() const;
    std::vector<data::InstanceValue> GetAllValues() const;
    // One stored pair: its root and handler id come from the path.
    void AddStoredValue(const std::string& path, const std::string& text);

    // ---- the load-time fixup
    void RunMetaDataFixup();
    void CleanUpUnknownMetaData();
    void CleanUpPaths(const std::vector<std::string>& paths);
    void RunDataRelevancyFixup();
    void DeleteObsoleteRelevancyMetaData(zccEntity* entity);
    bool IsRelevancyMetaDataObsolete(zccEntity* entity, const std::vector<data::InstanceValue>& vkrInstances,
                                     const std::string& mefXPath);
    void SaveLastValues(zccEntity* entity, const std::string& vkrAddress, const std::string& formSetId);
    std::string GetMefInputValue(const data::InstanceValue& instance) const;
    bool GetValueFor(zccEntity* entity, data::InstanceValue& working) const;

private:
    bool CollectValues(const std::string& path, const std::string& handlerId,
                       std::vector<data::InstanceValue>& result, bool up, bool down,
                       data::MetaDataRequestOptions& options) const;
    bool DeleteAt(const std::string& path, const std::string& handlerId, std::set<MetaDataNode*>& removed);
    void Unlink(MetaDataNode* node, std::set<MetaDataNode*>& removed);
    void LogDump(const char* heading) const;

    std::map<std::string, std::unique_ptr<MetaDataNode>> nodes;
    std::map<std::string, std::set<MetaDataNode*>> multiCopyGroups;
};

// 1-based index of the field on the form's template; 0 (and the error in working) when none.
uint16_t FindFieldIndex(zccForm* form, const std::string& fieldId, data::InstanceValue& working);
std::vector<data::InstanceValue> GetVkrInstancesForMefXPath(const std::string& mefXPath, zccEntity* entity);
// The instance's LastValue metadata path with name appended: .../QKNMetaData/<leaf>/LastValue/<name>.
std::string MakeLastValuePath(const data::Instance& instance, const std::string& name);
data::InstanceValue MakeLastAttributesValue(IVkrContext* context, const data::Instance& mefInstance,
                                            const std::string& vkrAddress);
// The owner data path of a metadata path for a root name.
std::string MetaDataOwnerPath(const std::string& metadataPath, const std::string& rootName);
// The handler id a stored metadata path is filed under.
std::string MetaDataHandlerIdOf(const std::string& metadataPath);

} // namespace qkn
