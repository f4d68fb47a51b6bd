// Choosing the one VKR copy behind a MeF group, and releasing blank copies.

#include "Src/High/QKN/Mapping/qknSingleCopy.h"

#include <map>

#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknValueTransformer.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"

namespace qkn {

namespace {

// Picks which VKR copy receives a MeF value when each item of the mapping is a possible target.
// The MeF value is first converted for every item. Then a copy whose deepest group key is already
// bound to the same UUID wins, next the first copy with an unbound key, and last a copy that
// find_releasable_copy can free. A new choice ends by binding the group keys of its path, so a
// later call for the same group can recognise the copy and return early.
std::string BracketAt(const std::vector<std::string>& components, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= components.size())
        return std::string();
    const std::vector<std::string> pieces =
        SplitAtAnyOf(components[static_cast<size_t>(position)], data::BRACKET_CHARACTERS);
    // G[U1] splits into G and U1, so the second piece is the bracket's content. A step without
    // brackets has one piece and gives an empty text.
    return pieces.size() >= 2 ? pieces[1] : std::string();
}

} // namespace

bool is_blank_value(const data::InstanceValue& value)
{
    return !value.IsValid() || !value.HasValue() || value.GetValue().empty();
}

bool deepest_group_key_candidate(const std::vector<GroupKeyCandidate>& candidates, GroupKeyCandidate& deepest)
{
    size_t best = 0;
    bool any = false;
    for (const GroupKeyCandidate& candidate : candidates) {
        const size_t steps = CountPieces(candidate.second, MEF_SEPARATORS);
        if (!any || steps >= best) {
            best = steps;
            deepest = candidate;
            any = true;
        }
    }
    return any;
}

void get_item_vkr_instance(data::Instance& out, const std::string& mefInstancePath, IVkrContext* context,
                           const MultiCopyToSingleCopyMapping& mapping, const MultiCopyToSingleCopyMappingItem& item)
{
    // The address is computed from the mapping's VKR path, so a copy of the mapping gets the
    // item's path and the shared mapping stays as it was.
    MultiCopyToSingleCopyMapping copy(mapping);
    copy.SetVkr(std::string(item.GetVkr()));
    out = data::Instance(compute_vkr_address_for_mef_instance(context, mefInstancePath, copy));
}

std::vector<data::Instance> get_item_vkr_instances(const data::Instance& mefInstance, IVkrContext* context,
                                                   const MultiCopyToSingleCopyMapping& mapping)
{
    std::vector<data::Instance> out;
    for (const auto& item : mapping.GetItems()) {
        data::Instance instance;
        get_item_vkr_instance(instance, mefInstance.GetXPath(), context, mapping, item);
        // Items without an address drop out, so the result can be shorter than the item list and
        // its positions need not match the items.
        if (!instance.GetXPathView().empty())
            out.push_back(instance);
    }
    return out;
}

std::vector<data::InstanceValue> get_item_instance_values(const data::InstanceValue& mefInstance, IVkrContext* context,
                                                          const MultiCopyToSingleCopyMapping& mapping)
{
    std::vector<data::InstanceValue> out;
    for (const data::Instance& instance : get_item_vkr_instances(mefInstance, context, mapping)) {
        data::InstanceValue value(instance.GetXPath());
        transform_mef_to_vkr(context, mapping, mefInstance, value);
        // The text comes from the MeF value, not from the form. A failed conversion leaves an
        // error on the value, which removes the item here.
        if (value.IsValid())
            out.push_back(value);
    }
    return out;
}

bool release_blank_copy(const data::Instance& mefInstance, IVkrContext* context,
                        const MultiCopyToSingleCopyMapping& related, const MultiCopyToSingleCopyMappingItem& item)
{
    data::Instance instance;
    get_item_vkr_instance(instance, mefInstance.GetXPath(), context, related, item);
    if (!is_blank_value(context->GetValueFor(instance.GetXPath())))
        return false;
    get_vkr_instance_to_mef_instance_map(get_entity_from_vkr_context(context))
        ->RemoveByVkrInstance(instance.GetXPath());
    return true;
}

int find_releasable_copy(const data::Instance& mefInstance, IVkrContext* context,
                         const MultiCopyToSingleCopyMapping& mapping, const std::vector<data::InstanceValue>& values)
{
    const auto* registry = mapping.GetMappingsByGroup();
    const auto& items = mapping.GetItems();
    // items[i] is used for values[i] below, which holds only when no item was dropped on the way.
    if (registry == nullptr || values.size() != items.size())
        return -1;
    std::map<std::string, int> blankGroups;
    // The form's present content decides, not the converted MeF text in values. emplace keeps the
    // first index for a group with several blank items.
    for (size_t i = 0; i < values.size(); ++i)
        if (is_blank_value(context->GetValueFor(values[i].GetXPath())))
            blankGroups.emplace(items[i].GetGroup(), static_cast<int>(i));
    for (const auto& [group, index] : blankGroups) {
        const auto found = registry->find(group);
        if (found == registry->end())
            continue;
        size_t released = 0;
        for (const MappingBase* other : found->second) {
            const auto* related = dynamic_cast<const MultiCopyToSingleCopyMapping*>(other);
            if (related == nullptr)
                continue;
            for (const auto& item : related->GetItems())
                if (item.GetGroup() == group) {
                    if (release_blank_copy(mefInstance, context, *related, item))
                        ++released;
                    // One item per mapping is counted, so that released can be compared with the
                    // number of mappings in the group.
                    break;
                }
        }
        // A mapping of another type is counted in the size but cannot be released, so its presence
        // keeps the group from being chosen.
        if (released == found->second.size())
            return index;
    }
    return -1;
}

void get_vkr_instance_value_for_single_copy(data::InstanceValue& out, const data::InstanceValue& mefInstance,
                                            IVkrContext* context, const MultiCopyToSingleCopyMapping& mapping)
{
    const std::string mefPath = mefInstance.GetXPath();
    const std::vector<data::InstanceValue> values = get_item_instance_values(mefInstance, context, mapping);
    if (values.empty()) {
        out = mefInstance;
        out.SetError("Cannot determine Vkr instance for MultiCopyToSingleCopyMapping: " + mefPath);
        return;
    }
    VkrToMefGroupUUIDMapPO* groups = get_vkr_to_mef_group_uuid_map(get_entity_from_vkr_context(context));
    const std::vector<std::string> components = SplitAtAnyOf(mefPath, MEF_SEPARATORS);
    int chosen = -1;
    for (size_t i = 0; i < values.size(); ++i) {
        GroupKeyCandidate deepest;
        // A value without a group key cannot be recognised again: it is passed over.
        if (!deepest_group_key_candidate(get_group_key_candidates(mapping, values[i].GetXPath()), deepest))
            continue;
        const std::string mefUuid = BracketAt(components, deepest.first);
        if (groups->Contains(deepest.second)) {
            const std::string stored = groups->GetValue(deepest.second);
            // A match returns at once, even when an earlier unbound copy was noted in chosen. With
            // K1 bound to U1 and K2 free, writing U2 takes K2; once K2 is bound to U2, a later
            // write of U2 ends here.
            if (stored == mefUuid) {
                out = values[i];
                return;
            }
            // Release is tried only at the last value and only when no unbound copy has turned up,
            // because until then a later value could still match.
            if (i + 1 == values.size() && chosen < 0) {
                chosen = find_releasable_copy(data::Instance(mefPath), context, mapping, values);
                if (chosen < 0) {
                    out = mefInstance;
                    out.SetError("Existing UUID (" + stored + ") does not match that being WRITTEN for: " +
                                 JoinPath(components) + " at index: " + std::to_string(deepest.first));
                    return;
                }
            }
        } else if (chosen < 0) {
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        out = mefInstance;
        out.SetError("Cannot determine Vkr instance for MultiCopyToSingleCopyMapping: " + mefPath);
        return;
    }
    out = values[static_cast<size_t>(chosen)];
    // Every group key of the path is handled, not just the deepest one used for recognition.
    for (const GroupKeyCandidate& candidate : get_group_key_candidates(mapping, out.GetXPath()))
        set_group_uuid_from_instance(context, candidate, components);
}

} // namespace qkn
