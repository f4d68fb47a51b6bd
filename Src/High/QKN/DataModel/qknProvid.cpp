#include "Src/High/QKN/DataModel/qknProvid.h"

#include <memory>

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {

vkrMefElementTypesProvider::~vkrMefElementTypesProvider() = default;

uint32_t vkrMefElementTypesProvider::GetElementTypeCount() const { return 0; }

std::string vkrMefElementTypesProvider::GetElementTypeName(uint32_t index) const
{
    (void)index;
    return std::string();
}

}}}} // namespace Velanor::Osk::Vmo::QKN

namespace qkn {

namespace data {

VkrIDataModelProvider::~VkrIDataModelProvider() = default;

void* VkrIDataModelProvider::GetDataModel(zccEntity* entity)
{
    (void)entity;
    return nullptr;
}

void VkrIDataModelProvider::ReleaseDataModel(zccEntity* entity) { (void)entity; }

} // namespace data

MappingProvider::~MappingProvider() = default;

namespace {
std::unique_ptr<ElementTypesTable>& Table()
{
    static std::unique_ptr<ElementTypesTable> table;
    return table;
}
} // namespace

ElementTypesTable* CreateElementTypesTable()
{
    if (!Table())
        Table() = std::make_unique<ElementTypesTable>();
    return Table().get();
}

void SetElementTypesTable(ElementTypesTable* table) { Table().reset(table); }

ElementTypesTable* GetElementTypesTable() noexcept { return Table().get(); }

void ReleaseDataModelRegistrations() {}

void ClearDataModelMaps() {}

} // namespace qkn
