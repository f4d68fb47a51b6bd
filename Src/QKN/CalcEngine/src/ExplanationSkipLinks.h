// Explanation skip links: an explanation may send its reader straight to the
// explanation of one of its inputs ("ExplanationSkipTo"). Before rendering,
// the node set follows these links from explanation to explanation and
// records, per explained node, where the chain ends and that node's kind.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"

#include <string>

namespace qkn {

class NodeExplanation;

// The explanation's skip target, when it names one of its inputs: the exact
// id, or for a target with a copy selector an input of the same generic id
// that has sub-explanations.
bool ResolveExplanationSkipTo(const NodeExplanation& explanation, std::string& target);

// Fills results (node id -> (final target, target's kind)); an id already in
// results keeps its entry. A chain that comes back to an id it passed stops there.
void ResolveExplanationSkipChains(explanation::SkipMap& results, const explanation::ExplanationMap& explanations);

} // namespace qkn
