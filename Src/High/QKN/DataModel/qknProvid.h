// The tax-knowledge providers that the form engine puts on the API bus.
//
// The tax-knowledge engine does not see the form engine: it resolves a
// provider of MeF element types, a provider of the data model that binds it
// to the form data, and a mapping provider on the bus. Their contents come
// with the data-model and mapping subsystems; these are the classes the
// engine registers, with the element-types table they stand on and the two
// clean-ups that shut-down runs.
#pragma once

#include <cstdint>
#include <string>

class zccEntity;

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {

class IMefElementTypesProvider {
public:
    virtual ~IMefElementTypesProvider() = default;
    virtual uint32_t GetElementTypeCount() const = 0;
    // The empty text for an index out of range.
    virtual std::string GetElementTypeName(uint32_t index) const = 0;
};

class vkrMefElementTypesProvider : public IMefElementTypesProvider {
public:
    ~vkrMefElementTypesProvider() override;
    uint32_t GetElementTypeCount() const override;
    std::string GetElementTypeName(uint32_t index) const override;
};

}}}} // namespace Velanor::Osk::Vmo::QKN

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

class MappingProvider {
public:
    MappingProvider() = default;
    virtual ~MappingProvider();
    MappingProvider(const MappingProvider&) = delete;
    MappingProvider& operator=(const MappingProvider&) = delete;
};

// The process-wide MeF element-types table.
class ElementTypesTable {
public:
    ElementTypesTable() = default;
    ElementTypesTable(const ElementTypesTable&) = delete;
    ElementTypesTable& operator=(const ElementTypesTable&) = delete;
};

// Creates the table when there is none; returns it.
ElementTypesTable* CreateElementTypesTable();
// Takes a table made elsewhere (owned from then on; null deletes the current one).
void SetElementTypesTable(ElementTypesTable* table);
ElementTypesTable* GetElementTypesTable() noexcept;

// Unregisters and deletes the data models registered per entity on the bus.
void ReleaseDataModelRegistrations();
// Clears the data model's two process-wide maps.
void ClearDataModelMaps();

} // namespace qkn
