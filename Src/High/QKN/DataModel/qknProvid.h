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

class IDataModel;

class IDataModelProvider {
public:
    virtual ~IDataModelProvider();
    virtual IDataModel* GetDataModel(const std::string& entityName, const std::string& mctCode) = 0;
    virtual IDataModel* GetDataModelForReturn(const std::string& entityName, const std::string& returnName) = 0;
};

// Finds the entity in the form engine's list (the current entity for an unknown name) and hands out
// its data model from the registry; owns nothing.
class VkrIDataModelProvider : public IDataModelProvider {
public:
    ~VkrIDataModelProvider() override;
    // Null without a form engine, an entity or a code.
    IDataModel* GetDataModel(const std::string& entityName, const std::string& mctCode) override;
    // Throws the std::string "Cannot determine MCT code for: " + name for a return it does not know.
    IDataModel* GetDataModelForReturn(const std::string& entityName, const std::string& returnName) override;
};

// The MCT code of a return name (exact, case included); throws a std::string for another name.
std::string MctCodeOf(const std::string& returnName);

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

// Unregisters and deletes every data model of the registry.
void ReleaseDataModelRegistrations();
// Empties the namespace-attribute cache and the registry (the models are released first).
void ClearDataModelMaps();

} // namespace qkn
