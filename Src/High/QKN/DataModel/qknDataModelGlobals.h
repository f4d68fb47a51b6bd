// The data model's process-wide objects: the namespace-attribute cache and the data-model registry.
//
// Both maps start empty when the library loads and are changed only on the
// host's user-interface thread, the one thread that calls into the engine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"

namespace qkn {
namespace data {

class VkrBackedDataModel;

// The last step of a namespace attribute's path: an element path, "/" and this.
inline const std::string XMLNS_ATTRIBUTE = "@xmlns";

// The namespace-attribute instance value built for a key, kept until unload.
extern std::map<std::string, InstanceValue> gNamespaceAttributeCache;
// Appends the namespace attribute of key to a non-empty list: the cached one, or one
// built from the key's element path and namespace (then cached). An empty list stays empty.
void AppendNamespaceAttribute(std::vector<InstanceValue>& values, const std::string& key,
                              const std::string& elementPath, const std::string& namespaceUri);
// One data model per key (the entity's name, ":" and the caller's text); the
// registry's operations own and delete the models.
extern std::map<std::string, VkrBackedDataModel*> gDataModelRegistry;

} // namespace data
} // namespace qkn
