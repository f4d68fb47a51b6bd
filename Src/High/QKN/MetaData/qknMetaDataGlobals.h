// The metadata unit's process-wide objects: the import attributes copied
// between import records and the map of metadata handler ids.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qkn {

namespace data {

// Copied in this order from one import record to another when non-empty.
extern const std::string IMPORT_ATTRIBUTE_NAMES[6];

} // namespace data

// Empty at load; the metadata unit fills it on first use.
extern std::map<std::string, std::vector<std::string>> gMetaDataHandlerMap;

} // namespace qkn
