// Instance qualifiers of multi-copy node ids: "[@uuid='K']" or
// "[@logicalKey='K']" (or both joined by "and") after a repeated step.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qkn {

bool HasInstanceQualifiers(const std::string& nodeId);
// Cuts out every bracketed part that holds a uuid or logicalKey test.
std::string StripInstancePredicates(const std::string& nodeId);
// The key of the first qualifier; empty without one.
std::string GetFirstInstanceKey(const std::string& nodeId);
// The keys of every qualifier, outermost first.
std::vector<std::string> SplitInstanceKeys(const std::string& nodeId);
// The id of one copy: the id qualified with the key at its innermost level.
std::string MakeMultiCopyInstanceID(const std::string& nodeId,
                                    const std::vector<std::pair<std::string, std::string>>& levels,
                                    const std::string& instanceKey);

} // namespace qkn
