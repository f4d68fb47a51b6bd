// Value transforms: how one value text changes form between a VKR field and a MeF element.
//
// Direction 1 carries a value from MeF to VKR, direction 0 from VKR to MeF.
// A mapping picks its transform in this order: its own value pairs, then an
// explicit transform it names ("date", "percent"), then the implicit one for
// the VKR field's type (check boxes and boolean numbers also look at the MeF
// element's schema type). The transforms throw; transform_instance_value
// catches everything and records it on the output value, which is also where
// the character set changes: VKR texts are Windows-1252, MeF texts UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

class IVkrContext;
class MappingBase;
class MefElementMgr;
struct MefElement;
class ValueTransform;

inline constexpr int MEF_TO_VKR = 1;
inline constexpr int VKR_TO_MEF = 0;

class UnknownValueTransformMappingException : public MappingException {
public:
    using MappingException::MappingException;
    UnknownValueTransformMappingException(const UnknownValueTransformMappingException&) = default;
    ~UnknownValueTransformMappingException() override;
};

class ValueTransformer {
public:
    // The element types of a form set by its QKN name; null when it has none.
    using ElementMgrLookup = std::function<const MefElementMgr*(const std::string& formSetName)>;

    // The first pair whose source side (MeF for direction 1, VKR otherwise) equals the value gives its other side.
    static std::string transform_by_value_list(const std::vector<ValueTransform>& transforms,
                                               const std::string& value, int direction);
    // "date" or "percent"; any other name throws UnknownValueTransformMappingException.
    static std::string transform_explicit(const std::string& name, const MappingBase& mapping,
                                          const data::InstanceValue& input, int direction);
    static std::string transform_implicit(IVkrContext* context, const MappingBase& mapping,
                                          const data::InstanceValue& input, const data::Instance& mefInstance,
                                          const data::Instance& vkrInstance, int direction, bool& blankBoolean);
    // Throws QknException when the form set has no element types or the path no element.
    static const MefElement& get_mef_element(const data::Instance& mefInstance, const data::Instance& vkrInstance);
    // MM/DD/YYYY to YYYY-MM-DD (direction 0) and YYYY-MM-DD to YYYYMMDD (direction 1); "" stays "".
    static std::string transform_date(const std::string& value, int direction);
    // Exact: the decimal point moves two places (right for direction 1).
    static std::string transform_percent(const data::InstanceValue& input, int direction);
    // At least two decimals, trailing zeros beyond two removed.
    static void normalize_decimals(std::string& text);

    // The switch the data model turns on around its writes; off, values cross unchanged.
    static bool IsEnabled();
    static void SetEnabled(bool on);
    static bool GetUseLinkFieldValues();
    static void SetUseLinkFieldValues(bool on);
    // Set by the boolean-number transform: the driver keeps the output as it was.
    static bool GetSuppressResult();
    static void SetSuppressResult(bool on);
    // Replaces the element-types registry as the source of element managers; empty restores it.
    static ElementMgrLookup SetElementMgrLookup(ElementMgrLookup lookup);

private:
    static std::string transform_check_box(const std::string& value, const MefElement& element, int direction,
                                           bool& blankBoolean);
    static std::string transform_boolean_number(const std::string& value, const MefElement& element,
                                                int direction);
};

// Carries the input's value into the output through the mapping's transform; never throws.
void transform_instance_value(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                              data::InstanceValue& output, int direction);
void transform_mef_to_vkr(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                          data::InstanceValue& output);
void transform_vkr_to_mef(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                          data::InstanceValue& output);

} // namespace qkn
