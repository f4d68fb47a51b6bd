// One UUID per (node path, logical key) for one run: the UUIDs found in
// input XML, and new ones, remembered, for keys met without one. Shared by
// the data sources and the output writers through shared pointers.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace UUIDGenerator {
class GenerateUUUID;
}

namespace qkn {

class LogicalKeyUUIDCollector {
public:
    virtual ~LogicalKeyUUIDCollector();
    virtual std::string GetUUID(const std::string& path, const std::string& logicalKey) = 0;
    virtual void SetUUID(const std::string& path, const std::string& logicalKey, const std::string& uuid) = 0;
};

class LogicalKeyUUIDCollectorImpl : public LogicalKeyUUIDCollector {
public:
    explicit LogicalKeyUUIDCollectorImpl(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator);

    // The recorded UUID, or a new one recorded for the pair.
    std::string GetUUID(const std::string& path, const std::string& logicalKey) override;
    // A different UUID for a recorded pair throws CalcException; the first stays.
    void SetUUID(const std::string& path, const std::string& logicalKey, const std::string& uuid) override;

private:
    std::map<std::string, std::map<std::string, std::string>> mKeys;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mGenerator;
};

// Every element the path selects (as XPath from the node) with both a "uuid"
// and a "logicalKey" attribute, in document order, registers its pair; a
// text that does not parse registers nothing. A path that is no XPath
// throws InvalidXPathException.
void CollectLogicalKeyUUIDs(const std::string& xml, const std::string& path, LogicalKeyUUIDCollector& collector);
void CollectLogicalKeyUUIDs(const pugi::xml_node& node, const std::string& path, LogicalKeyUUIDCollector& collector);

} // namespace qkn
