// Mapping constraints: conditions on other fields that must hold before a mapped value is accepted.
//
// Each operation exists for the MeF side (MeF paths read through the MeF
// context) and the VKR side (VKR addresses read through the VKR context). A
// constraint's field is named relative to the mapped instance: the leading
// steps it shares with the instance take the instance's copy predicates. A
// failed constraint marks the instance value under test invalid with its
// reason; only an unresolvable multi-copy indicator throws
// (InvalidRequireConstraintMappingException). Errors are reported only while
// the last constraint of the mapping's list is evaluated, and an "or" group
// only after its last item; logic words are "and", "or", "nor" and "nand".
#pragma once

#include <string>

#include "Src/QKN/DataModel/src/Instance.h"

namespace qkn {

class IMefContext;
class IVkrContext;
class MappingConstraint;

void evaluate_match_values_constraint(const MappingConstraint& constraint, IMefContext* context, size_t count,
                                      size_t position, data::InstanceValue& instance);
void evaluate_match_values_constraint_vkr(const MappingConstraint& constraint, IVkrContext* context, size_t count,
                                          size_t position, data::InstanceValue& instance);
void evaluate_exists_constraint(const MappingConstraint& constraint, IMefContext* context, size_t count,
                                size_t position, data::InstanceValue& instance);
void evaluate_exists_constraint_vkr(const MappingConstraint& constraint, IVkrContext* context, size_t count,
                                    size_t position, data::InstanceValue& instance);

// True when the field is there with an acceptable value; error: the report the flags ask for, else "".
bool check_required_field(const data::InstanceValue& instance, IMefContext* context, const std::string& fieldPath,
                          const std::string& requiredValue, bool negate, const MappingConstraint& constraint,
                          bool reportWhenPresent, bool reportWhenMissing, std::string& error, std::string& found);
bool check_required_field_vkr(const data::InstanceValue& instance, IVkrContext* context,
                              const std::string& fieldAddress, const std::string& requiredValue, bool negate,
                              const MappingConstraint& constraint, bool reportWhenPresent, bool reportWhenMissing,
                              std::string& error, std::string& found);

void resolve_constraint_field_path(std::string& out, const data::Instance& instance, const std::string& itemPath);
void resolve_constraint_field_address(std::string& out, const data::Instance& instance,
                                      const std::string& itemAddress);

} // namespace qkn
