// Resolving explanation skip links and their chains.

#include "Src/QKN/CalcEngine/src/ExplanationSkipLinks.h"

#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <set>

namespace qkn {

// Finds where an explanation's skip link leads, first for one hop and then for a whole chain.
// ResolveExplanationSkipTo accepts a link only if an input bears it out, and hands back the skip
// text itself, not the id of the input that matched. ResolveExplanationSkipChains repeats that
// hop, using each target as the key of the next explanation, until no further link resolves or a
// target repeats.
bool ResolveExplanationSkipTo(const NodeExplanation& explanation, std::string& target)
{
    std::string skipTo;
    if (!explanation.GetSkipToID(skipTo))
        return false;
    const bool selector = HasInstanceQualifiers(skipTo);
    const std::string generic = selector ? StripInstancePredicates(skipTo) : std::string();
    for (const InputNodeDataPtr& input : explanation.GetInputs()) {
        const bool matches = input->GetID() == skipTo ||
                             (selector && input->HasSubExplanations() &&
                              StripInstancePredicates(input->GetID()) == generic);
        if (matches) {
            target = skipTo;
            return true;
        }
    }
    return false;
}

void ResolveExplanationSkipChains(explanation::SkipMap& results, const explanation::ExplanationMap& explanations)
{
    for (const auto& [id, explanation] : explanations) {
        std::string target;
        if (!explanation || !ResolveExplanationSkipTo(*explanation, target))
            continue;
        auto kind = static_cast<int32_t>(explanation->GetInputByID(target)->GetNodeKind());
        // A loop of skips would be followed for ever; it ends where it first repeats.
        std::set<std::string> seen{id};
        // With A to B, B to C and C to A, the targets B and C are inserted, then A fails to
        // insert. A's entry becomes A, with the kind C's input gives it.
        while (seen.insert(target).second) {
            const auto next = explanations.find(target);
            // A target without an explanation of its own still counts as the end of the chain.
            if (next == explanations.end() || !next->second)
                break;
            std::string further;
            if (!ResolveExplanationSkipTo(*next->second, further))
                break;
            kind = static_cast<int32_t>(next->second->GetInputByID(further)->GetNodeKind());
            target = further;
        }
        results.emplace(id, std::make_pair(target, kind));
    }
}

} // namespace qkn
