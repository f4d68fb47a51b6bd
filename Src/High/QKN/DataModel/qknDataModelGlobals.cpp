// The data model's process-wide objects: the namespace-attribute cache and the registry.

#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"

namespace qkn {
namespace data {

std::map<std::string, InstanceValue> gNamespaceAttributeCache;
std::map<std::string, VkrBackedDataModel*> gDataModelRegistry;

} // namespace data
} // namespace qkn
