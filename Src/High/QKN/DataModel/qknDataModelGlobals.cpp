// The data model's process-wide objects: the namespace-attribute cache and the registry.

#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"

namespace qkn {
namespace data {

std::map<std::string, InstanceValue> gNamespaceAttributeCache;
std::map<std::string, VkrBackedDataModel*> gDataModelRegistry;

void AppendNamespaceAttribute(std::vector<InstanceValue>& values, const std::string& key,
                              const std::string& elementPath, const std::string& namespaceUri)
{
    if (values.empty())
        return;
    auto found = gNamespaceAttributeCache.find(key);
    if (found == gNamespaceAttributeCache.end()) {
        InstanceValue attribute(elementPath + "/" + XMLNS_ATTRIBUTE);
        attribute.SetValue(namespaceUri);
        found = gNamespaceAttributeCache.emplace(key, std::move(attribute)).first;
    }
    values.push_back(found->second);
}

} // namespace data
} // namespace qkn
