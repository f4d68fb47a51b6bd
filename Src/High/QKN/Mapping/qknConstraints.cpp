// The exists, match-values and required-field constraints, and resolving their field paths.

#include "Src/High/QKN/Mapping/qknConstraints.h"

#include <boost/algorithm/string/predicate.hpp>
#include <vector>

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

namespace qkn {

namespace {

// This step is taken out of an item path before it is compared with the instance path, and put
// back at its old index afterwards.
const std::string kMetaDataStep = "QKNMetaData";

bool HasBracket(const std::string& component) { return component.find('[') != std::string::npos; }

// The leading steps shared with the instance, taken from the instance (with its predicates).
size_t SharedSteps(const std::vector<std::string>& instanceParts, const std::vector<std::string>& plainInstance,
                   const std::vector<std::string>& plainItem, std::vector<std::string>& out)
{
    size_t i = 0;
    // Names are compared without predicates, but the instance's own step is copied. Instance steps
    // A[2], B[1], C against item steps A, B, D yield A[2], B[1] and return 2.
    while (i < plainInstance.size() && i < plainItem.size() && plainInstance[i] == plainItem[i]) {
        out.push_back(i < instanceParts.size() ? instanceParts[i] : plainInstance[i]);
        ++i;
    }
    // The callers use this count as an index into their item steps, so plainItem must line up step
    // for step with the item list they go on with.
    return i;
}

// Supplies the templates below with a context type, the condition's field, the path resolution and
// the read. VkrSide has to offer the same four names, because the templates use nothing else to
// tell the sides apart.
struct MefSide {
    using Context = IMefContext;
    static std::string FieldOf(const MappingCommonBase& item) { return item.GetMef(); }
    static std::string Resolve(const data::Instance& instance, const std::string& path)
    {
        std::string out;
        resolve_constraint_field_path(out, instance, path);
        return out;
    }
    static data::InstanceValue Read(Context* context, const std::string& path)
    {
        // The null test comes at the first read, so a constraint without conditions passes with a
        // null context. The path is resolved before this call, so an unresolvable path throws its
        // own exception first.
        if (context == nullptr)
            QKN_THROW(MappingException, msg::MissingMefContextMessage());
        return context->GetInstanceValue(path);
    }
};

struct VkrSide {
    using Context = IVkrContext;
    static std::string FieldOf(const MappingCommonBase& item) { return item.GetVkr(); }
    static std::string Resolve(const data::Instance& instance, const std::string& address)
    {
        std::string out;
        resolve_constraint_field_address(out, instance, address);
        return out;
    }
    static data::InstanceValue Read(Context* context, const std::string& address)
    {
        if (context == nullptr)
            QKN_THROW(MappingException, msg::NULL_VKR_CONTEXT);
        return context->GetValueFor(address);
    }
};

// Returns whether the condition holds; separately, error is filled only if the report flag for
// that outcome is set. found receives the field's value whenever there is one, even if it turns
// out to be the wrong value.
template <class Side>
bool CheckRequired(const data::InstanceValue& instance, typename Side::Context* context, const std::string& fieldPath,
                   const std::string& requiredValue, bool negate, const MappingConstraint& constraint,
                   bool reportWhenPresent, bool reportWhenMissing, std::string& error, std::string& found)
{
    const data::InstanceValue field = Side::Read(context, Side::Resolve(instance, fieldPath));
    const bool usable = field.IsValid() && field.HasValue();
    if (usable)
        found = field.GetValue();
    // A missing or empty field is bad regardless of negate: "not X" still needs a field with some
    // other value.
    bool bad = !usable;
    // With an empty required value, presence is enough and negate has no effect. Case is ignored:
    // for required "Yes", a field "YES" passes, and fails when negate is set.
    if (!bad && !requiredValue.empty()) {
        const bool same = boost::algorithm::iequals(field.GetValue(), requiredValue);
        bad = negate ? same : !same;
    }
    // The outcome picks which flag counts. Leaving here keeps error untouched, and the evaluators
    // read an empty error as nothing to report.
    if (!(bad ? reportWhenMissing : reportWhenPresent))
        return !bad;
    std::string details;
    // The required and found values enter the error only while debug logging is on for the domain,
    // so the same failure can give two different texts.
    if (!requiredValue.empty() && qknLogging::IsDebugEnabled(QKN_IDATAMODEL_DOMAIN))
        details += "; required_value: '" + requiredValue + "'; found_value: '" + field.GetValue() + "'";
    details += "; constraint mef: '" + constraint.GetMef() + "'; constraint vkr: '" + constraint.GetVkr() +
               "'; instance: '" + instance.GetXPath() + "'";
    if (bad) {
        error = "Error: Field required by mapping constraint not found or has wrong value; field: '" + fieldPath +
                "'" + details;
        if (!field.IsValid())
            error += "; " + field.GetErrorMessage();
    } else {
        // Reached when the condition holds but presence was to be reported, so the function
        // returns true with error filled. Callers must not take the return value as a sign that
        // error is empty.
        error = "Error: Field required by mapping constraint to not exist found or has wrong value; field: '" +
                fieldPath + "'" + details;
    }
    return !bad;
}

// Each condition's logic word decides which outcome is an error. In the last constraint, "and"
// fails on the first miss, "or" when all miss, "nor" on the first hit and "nand" when all hit. The
// first reported error is stored in the instance and ends the evaluation.
template <class Side>
void EvaluateExists(const MappingConstraint& constraint, typename Side::Context* context, size_t count,
                    size_t position, data::InstanceValue& instance)
{
    const auto& items = constraint.GetExistsConditions();
    // position counts from zero: with count 3, positions 0 and 1 are not last. Testing count > 1
    // first also keeps count - 1 from wrapping when count is 0.
    const bool notLastConstraint = count > 1 && position < count - 1;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const std::string& word = item.GetLogic();
        const bool notLastItem = items.size() > 1 && i < items.size() - 1;
        const bool negative = word == "nor" || word == "nand";
        bool reportWhenMissing = !negative;
        bool reportWhenPresent = negative;
        // Earlier constraints stay silent for "and" and "or", and an "or" miss waits for the last
        // condition. A word other than the four gets no such exemption: its miss is reported in
        // any position.
        if ((word == "and" || word == "or") && (notLastConstraint || (word == "or" && notLastItem)))
            reportWhenMissing = false;
        if (negative && (notLastConstraint || (word == "nand" && notLastItem)))
            reportWhenPresent = false;
        std::string error;
        std::string found;
        const bool passed = CheckRequired<Side>(instance, context, Side::FieldOf(item), item.GetValue(),
                                                item.GetNegate(), constraint, reportWhenPresent, reportWhenMissing,
                                                error, found);
        // One hit settles "or" and one miss settles "nand", so the remaining conditions are not
        // read. No error can be pending here, since that outcome was not set to be reported for
        // these words.
        if ((word == "or" && passed) || (word == "nand" && !passed))
            return;
        if (!error.empty()) {
            instance.SetError(error);
            return;
        }
    }
}

// Requires all the fields to hold one common value. Without a configured value, the first value
// found becomes the reference: fields 12, 12, 13 pass twice and fail on the third.
template <class Side>
void EvaluateMatchValues(const MappingConstraint& constraint, typename Side::Context* context, size_t count,
                         size_t position, data::InstanceValue& instance)
{
    const auto& items = constraint.GetMatchValuesConditions();
    std::string reference;
    // The first configured value anywhere in the list applies to every condition, including those
    // before the one that carries it.
    for (const auto& item : items)
        if (!item.GetValue().empty()) {
            reference = item.GetValue();
            break;
        }
    const bool reportWhenMissing = !(count > 1 && position < count - 1);
    for (const auto& item : items) {
        std::string error;
        std::string found;
        // Presence is never reported here, so only a missing or differing field can produce an
        // error. The return value is not needed, because error alone decides whether to stop.
        CheckRequired<Side>(instance, context, Side::FieldOf(item), reference, item.GetNegate(), constraint, false,
                            reportWhenMissing, error, found);
        if (!error.empty()) {
            instance.SetError(error);
            return;
        }
        // The condition that supplies the reference was itself checked for presence only, so its
        // negate had no effect; a later negated condition must differ from this value.
        if (reference.empty())
            reference = found;
    }
}

} // namespace

// position is the zero-based index of this constraint among count constraints. An error is stored
// in the instance only for the last one; an earlier mismatch leaves the instance as it was.
void evaluate_match_values_constraint(const MappingConstraint& constraint, IMefContext* context, size_t count,
                                      size_t position, data::InstanceValue& instance)
{
    EvaluateMatchValues<MefSide>(constraint, context, count, position, instance);
}

void evaluate_match_values_constraint_vkr(const MappingConstraint& constraint, IVkrContext* context, size_t count,
                                          size_t position, data::InstanceValue& instance)
{
    EvaluateMatchValues<VkrSide>(constraint, context, count, position, instance);
}

void evaluate_exists_constraint(const MappingConstraint& constraint, IMefContext* context, size_t count,
                                size_t position, data::InstanceValue& instance)
{
    EvaluateExists<MefSide>(constraint, context, count, position, instance);
}

void evaluate_exists_constraint_vkr(const MappingConstraint& constraint, IVkrContext* context, size_t count,
                                    size_t position, data::InstanceValue& instance)
{
    EvaluateExists<VkrSide>(constraint, context, count, position, instance);
}

// Neither error nor found is cleared on entry, so pass empty strings, as the evaluators do with
// fresh ones for each condition.
bool check_required_field(const data::InstanceValue& instance, IMefContext* context, const std::string& fieldPath,
                          const std::string& requiredValue, bool negate, const MappingConstraint& constraint,
                          bool reportWhenPresent, bool reportWhenMissing, std::string& error, std::string& found)
{
    return CheckRequired<MefSide>(instance, context, fieldPath, requiredValue, negate, constraint, reportWhenPresent,
                                  reportWhenMissing, error, found);
}

bool check_required_field_vkr(const data::InstanceValue& instance, IVkrContext* context,
                              const std::string& fieldAddress, const std::string& requiredValue, bool negate,
                              const MappingConstraint& constraint, bool reportWhenPresent, bool reportWhenMissing,
                              std::string& error, std::string& found)
{
    return CheckRequired<VkrSide>(instance, context, fieldAddress, requiredValue, negate, constraint,
                                  reportWhenPresent, reportWhenMissing, error, found);
}

// Builds the path of a constraint's field within the same repetition as the instance: for instance
// steps A[2], B[1], C, the item steps A, B, D become A[2], B[1], D. Predicates the item has on
// shared steps are replaced by the instance's.
void resolve_constraint_field_path(std::string& out, const data::Instance& instance, const std::string& itemPath)
{
    const std::string instancePath = instance.GetXPath();
    const std::vector<std::string> instanceParts = SplitAtAnyOf(instancePath, MEF_SEPARATORS);
    std::vector<std::string> itemParts = SplitAtAnyOf(itemPath, MEF_SEPARATORS);
    long metaAt = -1;
    if (data::Instance(itemPath).IsMetaData())
        for (size_t i = 0; i < itemParts.size(); ++i)
            if (itemParts[i] == kMetaDataStep) {
                metaAt = static_cast<long>(i);
                // Left in place, this step would end the match against an instance path that lacks
                // it, and later steps would lose the instance's predicates. Item steps A,
                // QKNMetaData, D give metaAt 1 and are compared as A, D; against A[2] the final
                // result is A[2], QKNMetaData, D. Only the first occurrence is taken out.
                itemParts.erase(itemParts.begin() + static_cast<long>(i));
                break;
            }
    const std::vector<std::string> plainInstance = SplitAtAnyOf(data::RemovePredicates(instancePath), MEF_SEPARATORS);
    // Joined again from the reduced list, not taken from itemPath, so that its indexes match
    // itemParts after the metadata step is gone.
    const std::vector<std::string> plainItem =
        SplitAtAnyOf(data::RemovePredicates(JoinPath(itemParts)), MEF_SEPARATORS);
    std::vector<std::string> result;
    const size_t shared = SharedSteps(instanceParts, plainInstance, plainItem, result);
    for (size_t i = shared; i < itemParts.size(); ++i) {
        // Past the shared steps there is no matching instance step to supply a predicate, so a
        // bracketed step cannot be resolved and throws.
        if (HasBracket(itemParts[i]))
            QKN_THROW(InvalidRequireConstraintMappingException,
                      msg::UNMATCHED_EXISTS_INDICATOR + itemParts[i] + "'; constraint: '" + itemPath +
                          "'; for mef_instance: '" + instancePath + "'");
        result.push_back(itemParts[i]);
    }
    // The metadata step keeps its place, also when it lies beyond the shared steps.
    if (metaAt >= 0)
        result.insert(result.begin() + std::min<long>(metaAt, static_cast<long>(result.size())), kMetaDataStep);
    out = JoinPath(result);
}

// Works like the path version, except that a bracketed step past the shared ones may borrow the
// instance's bracket at the same index. Instance steps P, A[3] and item steps P, B[1] give P,
// B[3]. The metadata step gets no special handling here.
void resolve_constraint_field_address(std::string& out, const data::Instance& instance,
                                      const std::string& itemAddress)
{
    const std::string instanceAddress = instance.GetXPath();
    const std::vector<std::string> instanceParts = SplitAtAnyOf(instanceAddress, VKR_SEPARATORS);
    const std::vector<std::string> itemParts = SplitAtAnyOf(itemAddress, VKR_SEPARATORS);
    const std::vector<std::string> plainInstance =
        SplitAtAnyOf(data::RemovePredicates(instanceAddress), VKR_SEPARATORS);
    const std::vector<std::string> plainItem = SplitAtAnyOf(data::RemovePredicates(itemAddress), VKR_SEPARATORS);
    std::vector<std::string> result;
    const size_t shared = SharedSteps(instanceParts, plainInstance, plainItem, result);
    for (size_t i = shared; i < itemParts.size(); ++i) {
        std::string component = itemParts[i];
        if (HasBracket(component)) {
            const std::string* from = i < instanceParts.size() ? &instanceParts[i] : nullptr;
            const size_t open = from != nullptr ? from->find('[') : std::string::npos;
            // An instance with no step at this index, no opening bracket or no closing bracket
            // after it ends up as npos, so the single test below covers all three cases.
            const size_t close = from != nullptr && open != std::string::npos ? from->find(']', open) : std::string::npos;
            if (close == std::string::npos)
                QKN_THROW(InvalidRequireConstraintMappingException,
                          msg::UNMATCHED_INDICATOR + component + "'; constraint: '" + itemAddress +
                              "'; for vkr_instance: '" + instanceAddress + "'\n");
            // Keeps the item's name up to its bracket and appends the instance's bracket with both
            // ends: in A[3], open is 1 and close is 3, so three characters are copied. Anything
            // after the item's own opening bracket is dropped.
            component = component.substr(0, component.find('[')) + from->substr(open, close - open + 1);
        }
        result.push_back(component);
    }
    out = JoinVkrAddress(result);
}

} // namespace qkn
