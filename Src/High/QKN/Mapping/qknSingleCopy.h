// Choosing the one VKR copy behind a MeF group for a multi-copy-to-single-copy mapping.
//
// Each item of such a mapping is one candidate copy. A copy is recognised by
// its deepest group key, bound in the entity's group UUID map to the MeF
// group's UUID the first time the copy is chosen, so the same group finds the
// same copy again, also after the return is saved and reopened. When every
// copy is bound to another group, a copy whose field is blank in every
// related mapping may be released.
#pragma once

#include <string>
#include <vector>

#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/QKN/DataModel/src/Instance.h"

namespace qkn {

class IVkrContext;
class MultiCopyToSingleCopyMapping;
class MultiCopyToSingleCopyMappingItem;

// Invalid, not present, or an empty text.
bool is_blank_value(const data::InstanceValue& value);
// The candidate with the most steps, the last among equals; false for an empty list.
bool deepest_group_key_candidate(const std::vector<GroupKeyCandidate>& candidates, GroupKeyCandidate& deepest);
void get_item_vkr_instance(data::Instance& out, const std::string& mefInstancePath, IVkrContext* context,
                           const MultiCopyToSingleCopyMapping& mapping, const MultiCopyToSingleCopyMappingItem& item);
std::vector<data::Instance> get_item_vkr_instances(const data::Instance& mefInstance, IVkrContext* context,
                                                   const MultiCopyToSingleCopyMapping& mapping);
// The valid VKR values of all items, the MeF value carried to each.
std::vector<data::InstanceValue> get_item_instance_values(const data::InstanceValue& mefInstance, IVkrContext* context,
                                                          const MultiCopyToSingleCopyMapping& mapping);
int find_releasable_copy(const data::Instance& mefInstance, IVkrContext* context,
                         const MultiCopyToSingleCopyMapping& mapping, const std::vector<data::InstanceValue>& values);
bool release_blank_copy(const data::Instance& mefInstance, IVkrContext* context,
                        const MultiCopyToSingleCopyMapping& related, const MultiCopyToSingleCopyMappingItem& item);
// The chosen copy's value, or the MeF instance marked invalid with the reason.
void get_vkr_instance_value_for_single_copy(data::InstanceValue& out, const data::InstanceValue& mefInstance,
                                            IVkrContext* context, const MultiCopyToSingleCopyMapping& mapping);

} // namespace qkn
