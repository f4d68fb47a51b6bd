// The whole of the logical-key UUID collector and its collection from input XML.

#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

namespace qkn {

// Keeps one UUID per path and logical key, filled from attributes in input XML and topped up with
// new UUIDs on demand. Collection feeds SetUUID, and GetUUID later returns what was stored.
// Collect the input first: a key asked for earlier already has a generated UUID, and a different
// one from the input then throws.
LogicalKeyUUIDCollector::~LogicalKeyUUIDCollector() = default;

// A null generator is replaced by a default one, so GetUUID can use mGenerator without a test.
LogicalKeyUUIDCollectorImpl::LogicalKeyUUIDCollectorImpl(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator)
    : mGenerator(generator ? std::move(generator) : std::make_shared<UUIDGenerator::GenerateUUUID>())
{
}

std::string LogicalKeyUUIDCollectorImpl::GetUUID(const std::string& path, const std::string& logicalKey)
{
    std::map<std::string, std::string>& keys = mKeys[path];
    const auto found = keys.find(logicalKey);
    if (found != keys.end())
        return found->second;
    const std::string uuid = mGenerator->NewUUID();
    // Stored before returning, so the next request for the pair gives the same UUID.
    keys.emplace(logicalKey, uuid);
    return uuid;
}

void LogicalKeyUUIDCollectorImpl::SetUUID(const std::string& path, const std::string& logicalKey, const std::string& uuid)
{
    std::map<std::string, std::string>& keys = mKeys[path];
    // emplace leaves an existing entry alone, so found shows the first UUID. Setting the same one
    // again is accepted.
    const auto [found, added] = keys.emplace(logicalKey, uuid);
    if (!added && found->second != uuid)
        throw CalcException("Trying to write different uuids for the same logical key for xpath: " + path +
                            " and logical key: " + logicalKey);
}

void CollectLogicalKeyUUIDs(const std::string& xml, const std::string& path, LogicalKeyUUIDCollector& collector)
{
    pugi::xml_document document;
    if (xml.empty() || !document.load_buffer(xml.data(), xml.size()) || XmlNestsTooDeep(document))
        return;
    CollectLogicalKeyUUIDs(document, path, collector);
}

void CollectLogicalKeyUUIDs(const pugi::xml_node& node, const std::string& path, LogicalKeyUUIDCollector& collector)
{
    pugi::xpath_node_set hits;
    try {
        hits = node.select_nodes(path.c_str());
    } catch (const pugi::xpath_exception&) {
        throw InvalidXPathException("The xpath is incorrectly formatted: " + path);
    }
    // Document order makes it predictable which of two conflicting elements is registered first.
    hits.sort();
    for (const pugi::xpath_node& hit : hits) {
        // A path may select attributes too; node() is then empty, both lookups fail and the hit is
        // skipped.
        const pugi::xml_node element = hit.node();
        const pugi::xml_attribute uuid = element.attribute("uuid");
        const pugi::xml_attribute key = element.attribute("logicalKey");
        if (uuid && key)
            collector.SetUUID(path, key.value(), uuid.value());
    }
}

} // namespace qkn
