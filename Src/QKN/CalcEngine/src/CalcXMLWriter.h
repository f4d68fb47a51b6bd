// The output XML of a calculation over MeF XML. CalcUtilities::XMLWriter
// keeps one document and writes text or XML fragments at XPath-like paths,
// creating every missing element on the way (attributes given as
// predicates, "Copy[@uuid='u'and @logicalKey='L']", included).
// qkn::CalcXMLWriter adds the engine's rules: paths below the root only,
// "createdByQKN" on the group and form elements it creates, stable UUIDs of
// logical keys, repeating values copy by copy, and error records under
// "Errors" beside their field.
#pragma once

#include "Src/QKN/CalcEngine/src/FieldError.h"
#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"
#include "Src/QKN/CalcEngine/src/Value.h"
#include "Src/QKN/CalcEngine/src/XMLWriterException.h"

#include <pugixml.hpp>

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace UUIDGenerator {
class GenerateUUUID;
}

namespace CalcUtilities {

class XMLWriter {
public:
    // A root name beginning with "<" is a whole document text.
    XMLWriter(const std::string& rootName, const std::string& rootAttributes);
    // Loads the stream; see GetLoadResult.
    XMLWriter(std::istream& in, const std::string& rootName);
    XMLWriter(const XMLWriter& other);
    XMLWriter& operator=(const XMLWriter&) = delete;
    virtual ~XMLWriter();

    void Reset();
    bool NodeExists(const std::string& path);
    // An existing node gets the text as its first child's value; a missing
    // one is created first. Empty text without writeEmpty writes no text.
    virtual std::vector<pugi::xml_node> WriteNode(const std::string& path, const std::string& text, bool writeEmpty);
    // The fragment's top-level nodes appended under the node at the path.
    virtual std::vector<pugi::xml_node> WriteXMLFragment(const std::string& path, const std::string& xml);
    // The missing elements, outermost first; the root is never created.
    std::vector<pugi::xml_node> CreateNodesForXPath(const std::string& path);
    pugi::xml_node CreateChildNode(const std::string& parentPath, const std::string& segment);
    // Removed paths are forgotten, so a later write creates them again.
    bool RemoveNodes(const std::string& path);
    bool RemoveNode(pugi::xml_node node);
    // With a declaration, one tab a level.
    std::string ToString() const;
    const pugi::xml_parse_result& GetLoadResult() const noexcept { return mLoadResult; }
    // Why the load failed: the parser's description, or the nesting limit's text.
    const char* GetLoadFailureText() const;
    pugi::xml_document& GetDocument() noexcept { return mDocument; }

protected:
    // The first node the path selects; a path that is no XPath throws InvalidXpathException.
    pugi::xml_node Select(const std::string& path) const;
    pugi::xpath_node_set SelectAll(const std::string& path) const;

private:
    pugi::xml_document mDocument;
    pugi::xml_parse_result mLoadResult;
    bool mTooDeep = false;
    std::string mRootName;
    std::string mRootAttributes;
    std::set<std::string> mKnownPaths;
};

} // namespace CalcUtilities

namespace qkn {

class MultiCopySortIndex;
class MultiCopyValue;
class OutputElementTypes;

// The last "/" must stand after the first character.
void ValidateXPath(const std::string& path);

class CalcXMLWriter : public CalcUtilities::XMLWriter {
public:
    CalcXMLWriter(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, const std::string& rootName,
                  const OutputElementTypes* types, const std::string& rootAttributes);
    CalcXMLWriter(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, std::istream& in,
                  const std::string& rootName, const OutputElementTypes* types);

    std::vector<pugi::xml_node> WriteNode(const std::string& path, const std::string& text, bool writeEmpty) override;
    // Elements this writer created that are still empty.
    void RemoveCreatedEmptyNodes(const std::string& path);
    void CollectLogicalKeyUUIDs(const std::string& path);
    void WriteValue(const std::string& nodeId, const Value& value);
    void WriteMultiCopyValue(const std::string& nodeId, const Value& value);
    void WriteKeyedParentCopies(const std::string& nodeId, const Value& value);
    void WriteErrorNode(const FieldError& error);
    // Copies are written in the index's order, with the run's values as sort values; without one, in key order.
    void SetSortIndex(const MultiCopySortIndex* index, const std::map<std::string, ValuePtr>* values)
    {
        mSortIndex = index;
        mSortValues = values;
    }
    LogicalKeyUUIDCollector& GetCollector() noexcept { return mCollector; }
    const OutputElementTypes& GetTypes() const noexcept { return *mTypes; }

private:
    std::vector<std::pair<std::string, ValuePtr>> CopiesInOrder(const std::string& element,
                                                                const MultiCopyValue& value) const;

    LogicalKeyUUIDCollectorImpl mCollector;
    const OutputElementTypes* mTypes;
    const MultiCopySortIndex* mSortIndex = nullptr;
    const std::map<std::string, ValuePtr>* mSortValues = nullptr;
};

// Results by output sequence number, then node id: nodes whose types carry
// no sequence share one number and must not displace each other.
using StoredValueKey = std::pair<int64_t, std::string>;
using StoredValues = std::map<StoredValueKey, std::pair<std::string, ValuePtr>>;

// Values, then their control bits, then the empty groups this writer made.
void WriteStoredValues(const StoredValues& values, CalcXMLWriter& writer);
void WriteStoredErrors(const std::map<std::string, FieldErrorList>& errors, CalcXMLWriter& writer);

} // namespace qkn
