// The tax-knowledge providers that the form engine puts on the API bus.
//
// The tax-knowledge engine does not see the form engine: it resolves a
// provider of MeF element types, a provider of the data model that binds it
// to the form data, and a mapping provider on the bus. Their contents come
// with the data-model and mapping subsystems; these are the classes the
// engine registers and the two clean-ups that shut-down runs; the element-types
// provider and its registry live under Component/QKN and Src/QKN.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Component/QKN/MefElementTypes/src/vkrMefElementTypesProvider.h"

class zccEntity;

namespace qkn {

namespace data {

class IDataModelProvider {
public:
    virtual ~IDataModelProvider() = default;
    // The data model of an entity, null when it has none yet.
    virtual void* GetDataModel(zccEntity* entity) = 0;
    virtual void ReleaseDataModel(zccEntity* entity) = 0;
};

class VkrIDataModelProvider : public IDataModelProvider {
public:
    ~VkrIDataModelProvider() override;
    void* GetDataModel(zccEntity* entity) override;
    void ReleaseDataModel(zccEntity* entity) override;
};

} // namespace data

class MappingMgr;

// One mapping manager per QKN form-set name and tax year, for the life of the provider.
class MappingProvider {
public:
    MappingProvider();
    virtual ~MappingProvider();
    MappingProvider(const MappingProvider&) = delete;
    MappingProvider& operator=(const MappingProvider&) = delete;
    // Made on the first request for the pair (the year as asked); a failed construction throws and
    // enters nothing, so a later request tries again.
    MappingMgr* GetMappingMgr(const std::string& formSetName, const std::string& taxYear);

private:
    std::map<std::string, std::unique_ptr<MappingMgr>> managers;
};

// Unregisters and deletes the data models registered per entity on the bus.
void ReleaseDataModelRegistrations();
// Clears the data model's two process-wide maps.
void ClearDataModelMaps();

} // namespace qkn
