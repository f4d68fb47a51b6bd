// Multi-copy ids, MeF UUIDs, instance resolution and the small path operations of the mappings.
//
// A mapping marks each repeating level with a multi-copy id ("uuid_" + name)
// in brackets, in its MeF path and in its VKR address; the same id on both
// sides pairs the levels. A concrete VKR instance carries copy numbers or
// form UUIDs in those brackets, a concrete MeF instance the copies' UUIDs.
// A MeF level without a VKR counterpart gets a UUID per group key, kept in
// the entity's group UUID map; every resolved VKR copy keeps its MeF instance
// in the entity's instance map, so the same copy has the same UUIDs across
// calls and across saving and reopening. Placeholder copies ("[0]") are never
// stored. Failures throw the mapping family (MappingException and subclasses).
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/InstancePath.h"

class zccEntity;

namespace qkn {

class IVkrContext;
class MappingBase;
class IndirectKeyValueMapping;
class VkrInstanceToMefInstanceMapPO;
class VkrToMefGroupUUIDMapPO;

inline const std::string ALPHA_INDEX_NOT_SUPPORTED = "Primary Tool alpha indices are not supported: ";

// A list of parts or bracket indexes, held anywhere.
using PartList = std::span<const std::string>;
using IndexList = std::span<const std::pair<int, std::string>>;

// (component position, group key up to that position).
using GroupKeyCandidate = std::pair<int, std::string>;

// ------------------------------------------------------------- entity maps

// Throws MappingException for a null context, another class of context, or no entity.
zccEntity* get_entity_from_vkr_context(IVkrContext* context);
// Created and attached when absent; a null entity or a failed creation throws zpError 15.
VkrInstanceToMefInstanceMapPO* get_vkr_instance_to_mef_instance_map(zccEntity* entity);
VkrToMefGroupUUIDMapPO* get_vkr_to_mef_group_uuid_map(zccEntity* entity);

// ------------------------------------------------------------ multi-copy ids

// The component's name (before its first bracket) + "[" index "]"; "" stays "".
void set_index(const std::string& index, std::string& component);
// The text of the first entry at the position; throws NoMatchingMultiCopyIdMappingException when none or empty.
std::string get_uuid_at_position(IndexList list, int position, const std::string& message);
// Length 32 or 36.
bool is_valid_uuid_text(const std::string& text);
// A fresh random version-4 UUID, 36 lower-case characters.
std::string new_uuid_text();
// Not "", not "uuid_..."/"index_...", shorter than a UUID; a letter first throws MappingException.
bool is_copy_number(const std::string& text);
bool has_copy_number(IndexList list);
BracketIndexes get_copy_numbers(IndexList list);
int deepest_position(IndexList list);
// The first position of second deeper than every position of first; -1 when none.
int first_deeper_multi_copy_position(IndexList first, IndexList second);

std::vector<std::string> get_mef_parts_for_vkr_instance(const std::string& vkrInstance, IVkrContext* context,
                                                        const MappingBase* mapping, IndexList instanceIds,
                                                        IndexList vkrIds, IndexList mefIds,
                                                        PartList mefParts, bool mayGenerate);
std::vector<std::string> get_vkr_parts_for_mef_instance(IndexList instanceIds,
                                                        IndexList mefIds, IndexList vkrIds,
                                                        PartList vkrParts);
// A form-side copy id the MeF instance does not supply, held for a caller that clears it on the
// spot instead of thrown as NoMatchingMultiCopyIdMappingException (issue #234): the text is the
// exception's.
struct NoVkrMatch {
    bool held = false;
    std::string message;
};
// As above; no match is held in noMatch (the parts then empty) instead of thrown.
std::vector<std::string> get_vkr_parts_for_mef_instance(IndexList instanceIds, IndexList mefIds, IndexList vkrIds,
                                                        PartList vkrParts, NoVkrMatch& noMatch);
std::string get_vkr_address_for_mef_instance(IndexList instanceIds, IndexList mefIds,
                                             IndexList vkrIds, PartList vkrParts);
// Covers the MeF levels before bound; the first level the bound cuts comes from currentVkrInstance.
std::string get_vkr_address_for_mef_instance_up_to(IndexList instanceIds, IndexList mefIds,
                                                   IndexList vkrIds,
                                                   PartList vkrParts, int bound,
                                                   const std::string& currentVkrInstance);
std::string get_uuid_from_instance_address(const std::string& address, IVkrContext* context, int position,
                                           const MappingBase* mapping);
std::string get_instance_for_copy_num_for_indirect_keyvalue_mapping(IVkrContext* context, const std::string& address,
                                                                    int position, const std::string& uuid,
                                                                    const IndirectKeyValueMapping& mapping);
std::vector<GroupKeyCandidate> get_group_key_candidates(const MappingBase& mapping, const std::string& vkrInstance);
std::string get_group_key(const MappingBase& mapping, int level, const std::string& vkrInstance);
// The stored UUID of the level's group key, else a new one (stored when the key is not empty).
std::string get_group_uuid(const MappingBase& mapping, int level, const std::string& vkrInstance,
                           IVkrContext* context);
void set_group_uuid_from_instance(IVkrContext* context, const GroupKeyCandidate& candidate,
                                  const std::vector<std::string>& mefComponents);
void get_mef_instance_for_mef_path(data::Instance& out, const std::string& mefInstancePath,
                                   const std::string& mappingMefPath);

// ------------------------------------------------------- instance resolution

void get_mef_instance_for_vkr_address(data::Instance& out, const std::string& vkrAddress, IVkrContext* context,
                                      const MappingBase& mapping, bool mayGenerate);
std::string lookup_mef_instance(IVkrContext* context, const std::string& vkrAddress);
void get_vkr_instance_for_mef_instance(data::Instance& out, IVkrContext* context, const std::string& mefInstancePath,
                                       const MappingBase& mapping);
std::string compute_vkr_address_for_mef_instance(IVkrContext* context, const std::string& mefInstancePath,
                                                 const MappingBase& mapping);
// As the two above, no match held in noMatch where given (out and the instance map then untouched).
void get_vkr_instance_for_mef_instance(data::Instance& out, IVkrContext* context, const std::string& mefInstancePath,
                                       const MappingBase& mapping, NoVkrMatch* noMatch);
std::string compute_vkr_address_for_mef_instance(IVkrContext* context, const std::string& mefInstancePath,
                                                 const MappingBase& mapping, NoVkrMatch* noMatch);
std::string lookup_vkr_instance(IVkrContext* context, const std::string& mefInstanceKey);
// Predicates kept only where the mapping's MeF path has a bracket.
std::string make_mef_instance_key(IndexList mefIds, const std::string& mefInstancePath);
void remember_vkr_instance(IVkrContext* context, const std::string& vkrInstance, const std::string& mefInstanceKey);
void clear_instance_map(IVkrContext* context);
void forget_vkr_instance(IVkrContext* context, const std::string& vkrInstance);
void forget_mef_instance(IVkrContext* context, const std::string& mefInstance);
void get_uuid_instance_value(data::InstanceValue& out, const std::string& vkrAddress, IVkrContext* context,
                             const MappingBase& mapping, bool mayGenerate);

// -------------------------------------------------------------------- paths

bool is_mef_path_prefix(const std::string& prefix, const std::string& path);
bool is_vkr_address_prefix(const std::string& prefix, const std::string& address);
// Throws MissingInstanceInfoDataModelException when the instance lacks a bracket the mapping has.
void check_instance_information(std::span<const std::string> mappingParts,
                                const std::vector<std::string>& instanceParts);
std::string find_matching_alternative(const std::string& vkrInstance,
                                      const std::vector<std::vector<std::string>>& alternatives);
std::string substitute_uuid_components(const std::string& alternative, const std::string& vkrInstance,
                                       const std::string& uuidAddress);
std::string get_mef_path_for_uuid_address(const MappingBase& mapping, const std::string& uuidAddress);
std::vector<std::string> get_query_string_list_for(int startingIndex, const std::string& instance,
                                                   const std::vector<std::string>& indexed,
                                                   const std::vector<std::string>& withoutMultiCopy);
std::string get_query_string(int startingIndex, const std::string& instance, const std::vector<std::string>& indexed,
                             const std::vector<std::string>& withoutMultiCopy);
std::string get_mef_query_string(int startingIndex, const std::string& instance,
                                 const std::vector<std::string>& indexed,
                                 const std::vector<std::string>& withoutMultiCopy);
std::vector<std::string> bang_last_component(const std::vector<std::string>& components);

} // namespace qkn
