// All values that lie under one MeF instance, read from the MeF context or from the form data.
#include <set>

#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

namespace {

// Collects the values below a MeF instance, either from an IMefContext or from the form data
// through the mapping's VKR alternatives. Both routes first ask whether the mapping has a further
// multi-copy level below the instance. Without one, the MeF route makes a single exact read, and
// the VKR route filters what it reads with is_instance_within. With one, the MeF route finds the
// copies at that level and calls get_instance_values again for each, so the instance path grows
// until no such level is left.
const std::string CANNOT_DETERMINE_INSTANCE = "Cannot determine instance for: ";

} // namespace

// True when the steps of a, compared without predicates, begin the steps of b and each bracket
// index of a has an equal one in b. R/G[1] thus contains R/G[1]/X but not R/G[2]/X, while R/G
// without an index contains both.
bool is_instance_within(const std::string& a, const std::string& b)
{
    const std::vector<std::string> aParts = SplitAtAnyOf(a, MEF_SEPARATORS);
    const std::vector<std::string> bParts = SplitAtAnyOf(b, MEF_SEPARATORS);
    if (aParts.size() > bParts.size())
        return false;
    for (size_t i = 0; i < aParts.size(); ++i)
        if (data::RemovePredicates(aParts[i]) != data::RemovePredicates(bParts[i]))
            return false;
    const BracketIndexes bIds = ExtractBracketIndexes(bParts);
    for (const auto& bracket : ExtractBracketIndexes(aParts)) {
        bool found = false;
        for (const auto& other : bIds)
            found = found || other == bracket;
        if (!found)
            return false;
    }
    return true;
}

// Returns the value as it came. get_instance_values_from_mef_context passes its exact read through
// here before the UUID test, so the returned value, not the stored one, decides what is kept.
data::InstanceValue ConcreteMappingBase::convert_mef_context_value(const data::InstanceValue& value, IVkrContext*,
                                                                   IMefContext*) const
{
    return value;
}

std::vector<data::InstanceValue> ConcreteMappingBase::get_instance_values(const std::string& mefInstance,
                                                                          IVkrContext* vkr, IMefContext* mef,
                                                                          bool fromMefContext) const
{
    return fromMefContext ? get_instance_values_from_mef_context(mefInstance, vkr, mef)
                          : get_instance_values_from_vkr_side(mefInstance, vkr, mef);
}

std::vector<data::InstanceValue> ConcreteMappingBase::get_instance_values(const std::string& mefInstance,
                                                                          IVkrContext* vkr, IMefContext* mef) const
{
    return get_instance_values_from_mef_context(mefInstance, vkr, mef);
}

std::vector<data::InstanceValue> ConcreteMappingBase::get_instance_values_from_mef_context(
    const std::string& mefInstance, IVkrContext* vkr, IMefContext* mef) const
{
    if (mef == nullptr)
        QKN_THROW(MappingException, "Error: NULL IMefContext");
    std::vector<data::InstanceValue> out;
    const std::vector<std::string> parts = SplitAtAnyOf(mefInstance, MEF_SEPARATORS);
    const int next = first_deeper_multi_copy_position(ExtractBracketIndexes(parts), GetMefIndexes());
    if (next < 0) {
        // The instance's own steps, then the mapping's below them.
        const PartList mefParts = GetMefParts();
        // The instance's steps replace the mapping's because they carry the brackets that choose
        // the copy: mapping R/G/X with instance R/G[1] gives R/G[1]/X. Steps of an instance longer
        // than the mapping are appended.
        std::vector<std::string> full(mefParts.begin(), mefParts.end());
        for (size_t i = 0; i < parts.size() && i < full.size(); ++i)
            full[i] = parts[i];
        for (size_t i = full.size(); i < parts.size(); ++i)
            full.push_back(parts[i]);
        const data::InstanceValue converted =
            convert_mef_context_value(mef->GetInstanceValue(JoinPath(full)), vkr, mef);
        if (!converted.IsUuidValue())
            out.push_back(converted);
        return out;
    }
    const std::string query =
        get_mef_query_string(next, mefInstance, parts, SplitAtAnyOf(GetMefWithoutPredicates(), MEF_SEPARATORS));
    // The context may list values deeper than the level: each copy at the level is visited once.
    std::set<std::string> visited;
    for (const data::Instance& found : mef->GetMatchingInstances(query)) {
        const std::vector<std::string> foundParts = SplitAtAnyOf(found.GetXPath(), MEF_SEPARATORS);
        // With next at 1, R/G[1]/X and R/G[1]/Y both shorten to R/G[1]. This is why visited is
        // needed: without it the values of that copy would be added twice.
        const std::string copy = JoinPath(foundParts, static_cast<size_t>(next) + 1);
        // The query itself, valid or not: the copies at the level cannot be told apart.
        if (copy == query) {
            data::InstanceValue error(found);
            error.SetError(CANNOT_DETERMINE_INSTANCE + query);
            out.push_back(error);
            break;
        }
        if (!found.IsValid()) {
            data::InstanceValue error(found);
            out.push_back(error);
            continue;
        }
        if (!visited.insert(copy).second)
            continue;
        // The call repeats with the copy's own path. The level just resolved now has its bracket,
        // so the next round looks further down or makes the exact read.
        const std::vector<data::InstanceValue> below = get_instance_values(copy, vkr, mef);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<data::InstanceValue> ConcreteMappingBase::get_instance_values_from_vkr_side(
    const std::string& mefInstance, IVkrContext* vkr, IMefContext* mef) const
{
    std::vector<data::InstanceValue> out;
    const BracketIndexes instanceIds = ExtractBracketIndexes(mefInstance, MEF_SEPARATORS);
    const int next = first_deeper_multi_copy_position(instanceIds, GetMefIndexes());
    const std::vector<std::vector<std::string>> alternatives = GetAlternativeVkrParts();
    const std::vector<std::string> plainAlternatives = GetAlternativeVkrWithoutPredicates();
    // A set, because alternatives that lead to the same address must be read only once. It also
    // puts the reads in the order of the address texts, not of the alternatives.
    std::set<std::string> addresses;
    for (size_t i = 0; i < alternatives.size(); ++i) {
        const BracketIndexes vkrIds = ExtractBracketIndexes(alternatives[i]);
        if (next < 0)
            addresses.insert(get_vkr_address_for_mef_instance(instanceIds, GetMefIndexes(), vkrIds, alternatives[i]));
        else
            addresses.insert(get_vkr_address_for_mef_instance_up_to(
                instanceIds, GetMefIndexes(), vkrIds, alternatives[i], next,
                i < plainAlternatives.size() ? plainAlternatives[i] : std::string()));
    }
    for (const std::string& address : addresses) {
        std::vector<data::InstanceValue> values;
        GetVkrInstanceValuesForVkr(values, address, vkr, mef);
        for (const data::InstanceValue& value : values) {
            // While a deeper level is open, all values read are taken as lying under the instance.
            if (next >= 0) {
                out.push_back(value);
                continue;
            }
            // With no deeper level, each value's address is mapped back to its MeF instance, and
            // the value is kept only if that lies within the requested one.
            data::Instance instance;
            get_mef_instance_for_vkr_address(instance, value.GetXPath(), vkr, *this, false);
            if (is_instance_within(mefInstance, instance.GetXPath()))
                out.push_back(value);
        }
    }
    return out;
}

} // namespace qkn
