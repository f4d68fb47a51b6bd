// The data-model provider on the API bus and the release of its registrations.

#include "Src/High/QKN/DataModel/qknProvid.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"

namespace qkn {

namespace data {

IDataModelProvider::~IDataModelProvider() = default;

VkrIDataModelProvider::~VkrIDataModelProvider() = default;

std::string MctCodeOf(const std::string& returnName)
{
    // The match is exact: "IRS1040" gives "FDI", while "irs1040" goes on to the throw.
    if (returnName == "IRS1040")
        return "FDI";
    if (returnName == "OHRITA")
        return "OTI";
    // The thrown object is a std::string, so a handler for std::exception does not catch it.
    throw std::string("Cannot determine MCT code for: " + returnName);
}

IDataModel* VkrIDataModelProvider::GetDataModel(const std::string& entityName, const std::string& mctCode)
{
    if (gFormEngine == nullptr || gFormEngine->GetEntityList() == nullptr)
        return nullptr;
    zccEntityList* list = gFormEngine->GetEntityList();
    zccEntity* entity = list->FindEntityByName(entityName);
    if (entity == nullptr)
        entity = list->GetCurrentEntity();
    // The current entity can be null as well, so this test has to follow the fallback. An empty
    // code is refused only here, after the entity lookup.
    if (entity == nullptr || mctCode.empty())
        return nullptr;
    return VkrBackedDataModel::GetDataModel(entity, mctCode);
}

IDataModel* VkrIDataModelProvider::GetDataModelForReturn(const std::string& entityName,
                                                         const std::string& returnName)
{
    // The code is worked out before the form engine is looked at, so an unknown return name throws
    // even where GetDataModel() would have answered null for a missing engine.
    const std::string code = MctCodeOf(returnName);
    IDataModelProvider& self = *this;
    return self.GetDataModel(entityName, code);
}

} // namespace data

void ReleaseDataModelRegistrations() { data::VkrBackedDataModel::ReleaseAll(); }

void ClearDataModelMaps()
{
    data::VkrBackedDataModel::ReleaseAll();
    data::gNamespaceAttributeCache.clear();
}

} // namespace qkn
