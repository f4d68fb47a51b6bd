// Instance qualifiers of multi-copy node ids: "[@uuid='K']" or
// "[@logicalKey='K']" (or both joined by "and") after a repeated step.
#pragma once

#include <cstddef>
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
// One copy selector of an id: the step it follows (counted by "/" from the start) and its text up to the key.
struct CopyLevel {
    size_t step = 0;
    std::string selector;
};
// The selectors of the id, outermost first, one per key of SplitInstanceKeys.
std::vector<CopyLevel> SplitInstanceLevels(const std::string& nodeId);
// The id with one selector per level put back at that level's step, naming that level's key; a level
// beyond the id's last step goes at its end.
std::string MakeCopyXPath(const std::string& nodeId, const std::vector<CopyLevel>& levels,
                          const std::vector<std::string>& keys);
// The id of one copy: the id qualified with the key at its innermost level.
std::string MakeMultiCopyInstanceID(const std::string& nodeId,
                                    const std::vector<std::pair<std::string, std::string>>& levels,
                                    const std::string& instanceKey);

} // namespace qkn
