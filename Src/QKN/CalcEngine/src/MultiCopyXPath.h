// Copy predicates of XPath texts: taking them out, splitting a path into
// them, putting a copy key back in, finding the repeating element under
// which copies are written, and writing every copy of a multi-copy value
// under its own path.
//
// A copy is picked by "[@uuid='U']", "[@logicalKey='K']" or the combined
// "[@uuid='U'and @logicalKey='K']" right after the repeating element's name.
// Positions count bytes; "not found" is std::string::npos.
#pragma once

#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class MultiCopyValue;

// (the path up to a predicate with the earlier ones taken out, its opener).
using PredicatePairs = std::vector<std::pair<std::string, std::string>>;

// Throws InvalidXPathException for a "[" without a later "]".
std::string RemoveAllPredicates(const std::string& path);
// Keeps positional and other predicates.
std::string RemoveCopyPredicates(const std::string& path);
size_t FindPredicateEnd(const std::string& path, size_t start);
size_t FindPredicateStart(const std::string& path, const std::string& keyText);
std::string ExtractFirstPredicate(const std::string& path, std::string& rest);
// The predicate values, outermost first.
std::vector<std::string> SplitMultiCopyXPath(const std::string& path, PredicatePairs& pairs, std::string& rest);
// The empty text for a path without copy predicate.
std::string GetInnermostCopyKey(const std::string& path);
bool HasPredicateValue(const std::string& path);
bool GetUuidFromXPath(const std::string& path, std::string& uuid);
// A key holding "'" cannot stand in a quoted predicate and throws InvalidXPathException.
std::string InsertCopyPredicate(const std::string& path, const PredicatePairs& pairs, const std::string& key);
std::string InsertCopyPredicates(const std::string& path, const PredicatePairs& pairs,
                                 const std::vector<std::string>& keys);
std::string GetMultiCopyWritePath(const std::string& path, const OutputElementTypes& types);

void WriteMultiCopyValue(const std::string& inputXml, const std::string& path, const OutputElementTypes& types,
                         const MultiCopyValue& value, LogicalKeyUUIDCollector& collector,
                         std::map<std::string, ValuePtr>& out);
// One entry per leaf copy of the value: the node id followed by one selector per copy level,
// "[@uuid='K']", or "[@uuid='U'and @logicalKey='K']" for a level the types give a logical key
// (U from the input XML's copy of that key, a new one when it has none). keys, when given,
// receives each copy path's keys, outermost first.
void CollectMultiCopyPaths(const std::string& inputXml, const std::string& nodeId, const OutputElementTypes* types,
                           const MultiCopyValue& value, LogicalKeyUUIDCollector& collector,
                           std::map<std::string, ValuePtr>& out,
                           std::map<std::string, std::vector<std::string>>* keys = nullptr);
// The predicate-free path or one of its ancestors carries a logical key in the types.
bool PathOrAncestorHasLogicalKey(const std::string& path, const OutputElementTypes& types);
bool HasKeysWithoutLogicalKeyElement(const std::string& path, const MultiCopyValue& value,
                                     const OutputElementTypes& types);
bool IsSpecialMultiCopyFormPath(const std::string& path);
std::vector<std::string> PrefixWithSlash(const std::vector<std::string>& names);
std::string SplitAtFirstComma(const std::string& text, std::string& rest);

} // namespace qkn
