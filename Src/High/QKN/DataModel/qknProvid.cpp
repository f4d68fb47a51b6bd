#include "Src/High/QKN/DataModel/qknProvid.h"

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


void ReleaseDataModelRegistrations() {}

void ClearDataModelMaps() {}

} // namespace qkn
