// The mapping kinds toward MeF: one concrete form instance and its value to a MeF instance and value.
#include <boost/algorithm/string/predicate.hpp>

#include "Src/High/QKN/Mapping/qknConstraints.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknSingleCopy.h"
#include "Src/High/QKN/Mapping/qknValueTransformer.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

namespace {

data::Instance ErrorInstance(const std::string& path, const std::string& message)
{
    // The path goes along with the error, so an error instance can still tell which address
    // failed.
    data::Instance out(path);
    out.SetError(message);
    return out;
}

data::InstanceValue ErrorValue(data::InstanceValue value, const std::string& message)
{
    value.SetError(message);
    return value;
}

// The MeF instance of the first item whose address fits, through a copy of the mapping carrying that item's address.
template <class Kind>
data::Instance ItemMefInstance(const Kind& mapping, const std::string& address, IVkrContext* vkr, bool mayGenerate,
                               const char* kindName)
{
    // Predicates are dropped on both sides, so every copy of a form cell finds the same item. The
    // item's address with its brackets goes into the copy, because the resolution pairs copies
    // through the multi-copy ids in it.
    const std::string plain = data::RemovePredicates(address);
    for (const auto& item : mapping.GetItems()) {
        if (item.GetVkrWithoutPredicates() != plain)
            continue;
        Kind copy(mapping);
        copy.SetVkr(std::string(item.GetVkr()));
        data::Instance out;
        get_mef_instance_for_vkr_address(out, address, vkr, copy, mayGenerate);
        if (!out.GetXPathView().empty())
            return out;
        // The first item with a fitting address decides. If it gives no path, later items with the
        // same address are not tried and the error below is returned.
        break;
    }
    return ErrorInstance(address, std::string("Cannot determine Mef instance for ") + kindName + ": " + address + "\n");
}

// Runs the constraints in list order, the match-values check before the exists check of each, and
// stops once the result is invalid. Each evaluation also gets the number of constraints and its
// own index.
template <class Side>
void ApplyConstraints(const std::vector<const MappingConstraint*>& constraints, typename Side::Context* context,
                      data::InstanceValue& result)
{
    const size_t n = constraints.size();
    for (size_t i = 0; i < n && result.IsValid(); ++i) {
        Side::MatchValues(*constraints[i], context, n, i, result);
        if (result.IsValid())
            Side::Exists(*constraints[i], context, n, i, result);
    }
}

// VkrConstraints and MefConstraints give ApplyConstraints the same two calls over the two
// contexts, so the order and the stopping rule live in one place.
struct VkrConstraints {
    using Context = IVkrContext;
    static void MatchValues(const MappingConstraint& c, Context* x, size_t n, size_t i, data::InstanceValue& r)
    {
        evaluate_match_values_constraint_vkr(c, x, n, i, r);
    }
    static void Exists(const MappingConstraint& c, Context* x, size_t n, size_t i, data::InstanceValue& r)
    {
        evaluate_exists_constraint_vkr(c, x, n, i, r);
    }
};

struct MefConstraints {
    using Context = IMefContext;
    static void MatchValues(const MappingConstraint& c, Context* x, size_t n, size_t i, data::InstanceValue& r)
    {
        evaluate_match_values_constraint(c, x, n, i, r);
    }
    static void Exists(const MappingConstraint& c, Context* x, size_t n, size_t i, data::InstanceValue& r)
    {
        evaluate_exists_constraint(c, x, n, i, r);
    }
};

} // namespace

// ------------------------------------------------------------ common base

data::Instance ConcreteMappingBase::GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const
{
    data::Instance out;
    // Passes the mapping itself, with its own VKR address. The kinds that hold a list of items go
    // through ItemMefInstance instead, which puts the fitting item's address into a copy.
    get_mef_instance_for_vkr_address(out, address, vkr, *this, flag != 0);
    return out;
}

// Reads the form value and lets the read constraints turn it into an error. A missing or invalid
// value is returned as read, without looking at the constraints. A null context throws.
data::InstanceValue ConcreteMappingBase::ReadVkrValue(const data::Instance& instance, IVkrContext* vkr,
                                                      IMefContext* mef) const
{
    (void)mef;
    if (vkr == nullptr)
        QKN_THROW(MappingException, "Error: NULL IVkrContext");
    data::InstanceValue result = vkr->GetValueFor(instance.GetXPath());
    if (result.IsValid() && result.HasValue())
        ApplyConstraints<VkrConstraints>(GetReadConstraints(), vkr, result);
    return result;
}

// The MeF counterpart of ReadVkrValue; it evaluates GetConstraints, not GetReadConstraints,
// against the MeF context.
data::InstanceValue ConcreteMappingBase::ReadMefValue(const data::Instance& instance, IVkrContext* vkr,
                                                      IMefContext* mef) const
{
    (void)vkr;
    if (mef == nullptr)
        QKN_THROW(MappingException, "Error: NULL IMefContext");
    data::InstanceValue result = mef->GetInstanceValue(instance.GetXPath());
    if (result.IsValid() && result.HasValue())
        ApplyConstraints<MefConstraints>(GetConstraints(), mef, result);
    return result;
}

// The gate before a value is mapped toward MeF. On false, out holds the one error value and the
// caller returns it as its result; on true, out is untouched. The value read here serves only for
// the check, and the callers go on with the value they were given.
bool ConcreteMappingBase::PassesRead(const data::InstanceValue& value, IVkrContext* vkr, IMefContext* mef,
                                     std::vector<data::InstanceValue>& out) const
{
    if (value.HasError()) {
        out.push_back(value);
        return false;
    }
    const data::InstanceValue read = ReadVkrValue(data::Instance(value.GetXPathText()), vkr, mef);
    if (read.HasError()) {
        // A stale stored MeF path is not used again.
        forget_vkr_instance(vkr, value.GetXPath());
        out.push_back(read);
        return false;
    }
    return true;
}

// The plain route: gate, resolve the instance, transform the value, copy the attributes. Flag 0
// asks for an instance without generating one. An entry without a path is dropped, so an empty
// result without any error is possible.
std::vector<data::InstanceValue> ConcreteMappingBase::MapThroughTransform(const data::InstanceValue& value,
                                                                          IVkrContext* vkr, IMefContext* mef) const
{
    std::vector<data::InstanceValue> out;
    if (!PassesRead(value, vkr, mef, out))
        return out;
    data::InstanceValue entry(GetMefInstance(value.GetXPath(), vkr, 0));
    transform_vkr_to_mef(vkr, *this, value, entry);
    entry.SetValueAttributes(value.GetValueAttributes());
    if (!entry.GetXPathView().empty())
        out.push_back(entry);
    return out;
}

std::vector<data::InstanceValue> Mapping::GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                               IMefContext* mef) const
{
    return MapThroughTransform(value, vkr, mef);
}

// ------------------------------------------------------------------ forms

data::Instance FormMapping::GetMefInstance(const std::string& address, IVkrContext*, int) const
{
    // A form mapping has no single address to resolve from here, so this is an error for any
    // input; GetMefInstanceForFormAddress does the work through the items.
    return ErrorInstance(address, "Cannot determine Mef instance for FormMapping: " + address + "\n");
}

std::vector<data::InstanceValue> FormMapping::GetMefInstanceValues(const data::InstanceValue&, IVkrContext*,
                                                                   IMefContext*) const
{
    return {ErrorValue(data::InstanceValue(std::string()),
                       "Attempting to get an InstanceValue for FormMapping: " + GetMef() + "\n")};
}

// Resolves a form's address through the item that fits it. Unlike the value kinds it throws when
// no item fits, and a fitting item's result is returned as it is, even without a path.
data::Instance FormMapping::GetMefInstanceForFormAddress(const std::string& address, IVkrContext* vkr) const
{
    const std::string plain = data::RemovePredicates(address);
    for (const FormMappingItem& item : items) {
        if (item.GetVkrWithoutPredicates() != plain)
            continue;
        FormMapping copy(*this);
        copy.SetVkr(std::string(item.GetVkr()));
        // The pair stored for this address is dropped before resolving, so the answer comes from
        // the item's address and not from an earlier resolution.
        forget_vkr_instance(vkr, address);
        data::Instance out;
        get_mef_instance_for_vkr_address(out, address, vkr, copy, false);
        return out;
    }
    QKN_THROW(NoMappingsForInstanceMappingException,
              "Error: Cannot find matching form address for instance: '" + address + "'\n");
}

// ------------------------------------------------------------------ UUIDs

std::vector<data::InstanceValue> UUIDMapping::GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                                   IMefContext*) const
{
    // An input with an error gives an empty list here, not an error value as in the kinds that go
    // through PassesRead. The context value is not read and no constraints are applied.
    if (value.HasError())
        return {};
    data::InstanceValue entry;
    // The value comes from the instance's UUID, not from form data, and mayGenerate is false.
    get_uuid_instance_value(entry, value.GetXPath(), vkr, *this, false);
    entry.SetValueAttributes(value.GetValueAttributes());
    entry.SetIsUuidValue(true);
    if (entry.GetXPathView().empty())
        return {};
    return {entry};
}

// ----------------------------------------------------------------- values

data::Instance ValueMapping::GetMefInstance(const std::string& address, IVkrContext* vkr, int) const
{
    // The caller's flag is ignored: this kind resolves with mayGenerate false, while the indirect
    // and single-copy kinds pass true.
    return ItemMefInstance(*this, address, vkr, false, "ValueMapping");
}

std::vector<data::InstanceValue> ValueMapping::GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                                    IMefContext* mef) const
{
    std::vector<data::InstanceValue> out;
    if (!PassesRead(value, vkr, mef, out))
        return out;
    const std::string p = value.GetXPath();
    // The item is chosen by its address alone. What the form holds there matters only later, as
    // empty or not empty.
    const std::string plain = data::RemovePredicates(p);
    for (const ValueMappingItem& item : items) {
        if (item.GetVkrWithoutPredicates() != plain)
            continue;
        ValueMapping copy(*this);
        copy.SetVkr(std::string(item.GetVkr()));
        data::Instance instance;
        get_mef_instance_for_vkr_address(instance, p, vkr, copy, false);
        if (instance.GetXPathView().empty())
            break;
        data::InstanceValue entry(instance);
        // A form value that is not empty stands for the item's own value: "X" at the address of an
        // item with value "A" becomes "A" in MeF. An empty form value leaves the entry with its
        // path and no value from the item.
        if (!value.GetValue().empty())
            entry.SetValue(std::string(item.GetValue()));
        entry.SetValueAttributes(value.GetValueAttributes());
        return {entry};
    }
    // Reached when no item fits the address or the fitting one gives no path. The error is set on
    // a copy of the input, so its path and value stay with it.
    return {ErrorValue(value, "Cannot determine Mef instance value for ValueMapping: " + p + "\n")};
}

// ---------------------------------------------------------- indirect keys

data::Instance IndirectKeyValueMapping::GetMefInstance(const std::string& address, IVkrContext* vkr, int) const
{
    return ItemMefInstance(*this, address, vkr, true, "IndirectKeyValueMapping");
}

std::vector<data::InstanceValue> IndirectKeyValueMapping::GetMefInstanceValues(const data::InstanceValue& value,
                                                                               IVkrContext* vkr,
                                                                               IMefContext* mef) const
{
    std::vector<data::InstanceValue> out;
    if (!PassesRead(value, vkr, mef, out))
        return out;
    const std::string p = value.GetXPath();
    const std::string plain = data::RemovePredicates(p);
    // Several items may share one address and differ in fixed indexes or keys, so an item that
    // does not work out lets the next one try.
    for (const IndirectKeyValueMappingItem& item : items) {
        if (item.GetVkrWithoutPredicates() != plain)
            continue;
        if (HasFixedIndexes()) {
            // The indexes belong to the item, not to this mapping, so a bare Mapping with the
            // item's address makes the comparison. It needs the address in VKR form, hence the
            // conversion through the context.
            Mapping probe;
            probe.SetMef(GetMef());
            probe.SetVkr(std::string(item.GetVkr()));
            if (vkr == nullptr || !probe.MatchesFixedIndexes(vkr->ToVkrAddress(p)))
                continue;
        }
        // Only a failed multi-copy match moves on to the next item; any other exception leaves the
        // method.
        try {
            IndirectKeyValueMapping copy(*this);
            copy.SetVkr(std::string(item.GetVkr()));
            data::Instance instance;
            get_mef_instance_for_vkr_address(instance, p, vkr, copy, true);
            if (instance.GetXPathView().empty())
                continue;
            data::InstanceValue entry(instance);
            // The transform gets this mapping and the input value; the copy with the item's
            // address served only to find the instance.
            transform_vkr_to_mef(vkr, *this, value, entry);
            // The key element must lie in the same copies as the entry, so its ids are filled from
            // the entry's real indexes. With entry A[U1]/B, mapping path A[uuid_a]/B and key
            // A[uuid_a]/K, the key path is A[U1]/K. Nothing is generated here, since a new UUID
            // would tear the pair apart.
            const BracketIndexes entryIds = ExtractBracketIndexes(entry.GetXPath(), MEF_SEPARATORS);
            const std::vector<std::string> keyParts = SplitAtAnyOf(std::string(item.GetKey()), MEF_SEPARATORS);
            const std::string keyPath = JoinPath(get_mef_parts_for_vkr_instance(
                p, vkr, this, entryIds, GetMefIndexes(), ExtractBracketIndexes(keyParts), keyParts, false));
            // When the item's key is the mapped element itself, a second value on the same path
            // would clash with the entry, so only the entry is returned. Otherwise the key comes
            // first, marked as suppressed, and the entry follows.
            if (keyPath != entry.GetXPath()) {
                data::InstanceValue key(keyPath);
                key.SetValue(std::string(item.GetValue()));
                key.SetIsSuppressed(true);
                out.push_back(key);
            }
            out.push_back(entry);
            return out;
        } catch (const NoMatchingMultiCopyIdMappingException&) {
            // Drops whatever this item had added, so the next one starts from an empty result.
            out.clear();
        }
    }
    // The error value carries only the path; the input's value is not repeated in it.
    return {ErrorValue(data::InstanceValue(p), "Cannot determine Mef instance value for IndirectKeyValueMapping: " +
                                                   p + "\n")};
}

// ----------------------------------------------- multi-copy to single copy

data::Instance MultiCopyToSingleCopyMapping::GetMefInstance(const std::string& address, IVkrContext* vkr, int) const
{
    return ItemMefInstance(*this, address, vkr, true, "MultiCopyToSingleCopyMapping");
}

std::vector<data::InstanceValue> MultiCopyToSingleCopyMapping::GetMefInstanceValues(const data::InstanceValue& value,
                                                                                    IVkrContext* vkr,
                                                                                    IMefContext* mef) const
{
    std::vector<data::InstanceValue> out;
    if (!PassesRead(value, vkr, mef, out))
        return out;
    const std::string p = value.GetXPath();
    const bool empty = value.GetValue().empty();
    // An empty value is normally an error for this kind. It goes on only when the MeF context has
    // a multi-copy node list.
    if (!empty || (mef != nullptr && mef->GetMultiCopyInstanceNodeList() != nullptr)) {
        const std::string plain = data::RemovePredicates(p);
        for (const MultiCopyToSingleCopyMappingItem& item : items) {
            // For an empty value, items with brackets in their VKR address are passed over as
            // well, so only items outside repeating levels can answer for it.
            if (item.GetVkrWithoutPredicates() != plain || (empty && !item.GetVkrIndexes().empty()))
                continue;
            // Both a failed multi-copy match and an entry without a path lead to the next item.
            // The first item that gives a path wins.
            try {
                MultiCopyToSingleCopyMapping copy(*this);
                copy.SetVkr(std::string(item.GetVkr()));
                data::Instance instance;
                get_mef_instance_for_vkr_address(instance, p, vkr, copy, true);
                data::InstanceValue entry(instance);
                transform_vkr_to_mef(vkr, *this, value, entry);
                entry.SetValueAttributes(value.GetValueAttributes());
                if (!entry.GetXPathView().empty())
                    return {entry};
            } catch (const NoMatchingMultiCopyIdMappingException&) {
            }
        }
    }
    return {ErrorValue(value, "Cannot determine Mef instance value for MultiCopyToSingleCopyMapping: " + p + "\n")};
}

// ------------------------------------------------------------ toward VKR

namespace {

// An instance value on the instance: path, error and attributes, no value.
data::InstanceValue ValueOn(const data::Instance& instance) { return data::InstanceValue(instance); }

// A plain read without constraints, unlike ReadMefValue, used for the values that choose an item.
// A null context throws.
data::InstanceValue ReadOnContext(IMefContext* mef, const std::string& path)
{
    if (mef == nullptr)
        QKN_THROW(MappingException, "Error: NULL IMefContext");
    return mef->GetInstanceValue(path);
}

// The MeF instance of an item's key element under the copies of the MeF path.
std::string KeyInstancePath(const std::string& mefPath, const std::string& key, const MappingBase& mapping)
{
    const std::vector<std::string> keyParts = SplitAtAnyOf(key, MEF_SEPARATORS);
    // No context is passed and nothing may be generated, so the copies in the key path have to
    // come from mefPath itself.
    return JoinPath(get_mef_parts_for_vkr_instance(mefPath, nullptr, &mapping,
                                                   ExtractBracketIndexes(mefPath, MEF_SEPARATORS),
                                                   mapping.GetMefIndexes(), ExtractBracketIndexes(keyParts),
                                                   keyParts, false));
}

// Resolves through a copy whose VKR address is the item's, since the shared mapping is const and
// its own address is not the item's. No NoVkrMatch is passed, so a missing match is thrown to the
// caller.
template <class Kind>
data::Instance ResolveWithItem(const Kind& mapping, const std::string& vkrAddress, IVkrContext* vkr,
                               const std::string& mefPath)
{
    Kind copy(mapping);
    copy.SetVkr(vkrAddress);
    data::Instance out;
    get_vkr_instance_for_mef_instance(out, vkr, mefPath, copy);
    return out;
}

} // namespace

data::Instance ConcreteMappingBase::GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext*) const
{
    data::Instance out;
    get_vkr_instance_for_mef_instance(out, vkr, mefPath, *this);
    return out;
}

// The gate before a value is mapped toward the form, the counterpart of PassesRead. On false, out
// is the finished result and the caller returns it; on true, out is untouched.
bool ConcreteMappingBase::PassesMefRead(const data::InstanceValue& mefValue, IVkrContext* vkr, IMefContext* mef,
                                        data::InstanceValue& out) const
{
    if (!mefValue.IsValid()) {
        out = mefValue;
        return false;
    }
    const data::InstanceValue read = ReadMefValue(data::Instance(mefValue.GetXPath()), vkr, mef);
    if (!read.IsValid()) {
        out = read;
        // A MeF instance that no longer reads as valid loses its stored form instance, so the pair
        // is not used again.
        forget_mef_instance(vkr, mefValue.GetXPath());
        return false;
    }
    return true;
}

data::InstanceValue Mapping::GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                                 IMefContext* mef) const
{
    // Without a holder, a missing match comes out as an exception.
    return GetVkrInstanceValue(mefValue, vkr, mef, nullptr);
}

// Checks the MeF value, resolves the form instance and transforms the value onto it. With noMatch
// given, the caller must look at held first: when it is set, the returned value is an empty
// default, neither an error nor a result.
data::InstanceValue Mapping::GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                                 IMefContext* mef, NoVkrMatch* noMatch) const
{
    data::InstanceValue out;
    if (!PassesMefRead(mefValue, vkr, mef, out))
        return out;
    // Only the branch without a holder goes through GetVkrInstance. The other one calls the
    // look-up directly, so a kind that overrides GetVkrInstance would have its own resolution
    // bypassed there.
    if (noMatch == nullptr) {
        out = ValueOn(GetVkrInstance(mefValue.GetXPath(), vkr, mef));
    } else {
        // A plain Mapping's own look-up, with the no-match held (the caller checked the kind).
        data::Instance instance;
        get_vkr_instance_for_mef_instance(instance, vkr, mefValue.GetXPath(), *this, noMatch);
        if (noMatch->held)
            return out;
        out = ValueOn(instance);
    }
    transform_mef_to_vkr(vkr, *this, mefValue, out);
    return out;
}

data::Instance FormMapping::GetVkrInstance(const std::string& mefPath, IVkrContext*, IMefContext*) const
{
    // As toward MeF, one path cannot stand for a form mapping; GetVkrInstances gives the form
    // instances.
    return ErrorInstance(mefPath, "Cannot determine Vkr instance for FormMapping: " + mefPath + "\n");
}

data::InstanceValue FormMapping::GetVkrInstanceValue(const data::InstanceValue&, IVkrContext*, IMefContext*) const
{
    return ErrorValue(data::InstanceValue(std::string()),
                      "Attempting to get an InstanceValue for FormMapping: " + GetMef() + "\n");
}

// Gives one instance per item, in item order, so positions in the result match positions in items.
// A missing match thrown for one item ends the whole call.
std::vector<data::Instance> FormMapping::GetVkrInstances(const std::string& mefPath, IVkrContext* vkr) const
{
    std::vector<data::Instance> out;
    for (const FormMappingItem& item : items)
        out.push_back(ResolveWithItem(*this, std::string(item.GetVkr()), vkr, mefPath));
    return out;
}

// Uses only the path of the MeF value: there is no PassesMefRead and no transform. The result is
// the form instance marked as a UUID value.
data::InstanceValue UUIDMapping::GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                                     IMefContext*) const
{
    data::Instance instance;
    get_vkr_instance_for_mef_instance(instance, vkr, mefValue.GetXPath(), UUIDMapping(*this));
    data::InstanceValue out = ValueOn(instance);
    out.SetIsUuidValue(true);
    return out;
}

data::Instance ValueMapping::GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext* mef) const
{
    // The path alone cannot tell which form cell is meant, so the MeF value is read to choose the
    // item.
    const data::InstanceValue value = ReadOnContext(mef, mefPath);
    if (value.IsValid())
        for (const ValueMappingItem& item : items)
            if (std::string(item.GetValue()) == value.GetValue()) {
                data::Instance out = ResolveWithItem(*this, std::string(item.GetVkr()), vkr, mefPath);
                if (!out.GetXPathView().empty())
                    return out;
                // The first item with an equal value decides; if it resolves to no path, the rest
                // are not tried.
                break;
            }
    return ErrorInstance(mefPath, "Cannot determine Vkr instance for ValueMapping: " + mefPath + "\n");
}

data::InstanceValue ValueMapping::GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                                      IMefContext* mef) const
{
    data::InstanceValue out;
    if (!PassesMefRead(mefValue, vkr, mef, out))
        return out;
    const std::string v = mefValue.GetValue();
    for (const ValueMappingItem& item : items) {
        // Only the chosen item is resolved, so the others leave no pairs in the instance map.
        if (boost::algorithm::iequals(std::string(item.GetValue()), v)) {
            out = ValueOn(ResolveWithItem(*this, std::string(item.GetVkr()), vkr, mefValue.GetXPath()));
            // The choice is expressed by the cell and not by its text: with items "A" and "B" on
            // two addresses, a MeF value "b" puts "X" on the second address.
            out.SetValue("X");
            if (!out.GetXPathView().empty())
                return out;
            break;
        }
    }
    std::string message = "Cannot determine Vkr instance value for ValueMapping: " + mefValue.GetXPath() + ":";
    // The value's text enters the message only at debug level; at other levels the message names
    // just the path.
    if (qknLogging::IsDebugEnabled(QKN_IDATAMODEL_DOMAIN))
        message += v + "\n";
    return ErrorValue(mefValue, message);
}

// Chooses the item by the MeF value of its key element, read in the same copies as mefPath. The
// first item whose key value is equal decides, even if it then resolves to no path.
data::Instance IndirectKeyValueMapping::GetVkrInstance(const std::string& mefPath, IVkrContext* vkr,
                                                       IMefContext* mef) const
{
    for (const IndirectKeyValueMappingItem& item : items) {
        const data::InstanceValue key = ReadOnContext(mef, KeyInstancePath(mefPath, std::string(item.GetKey()), *this));
        if (key.IsValid() && key.GetValue() == std::string(item.GetValue())) {
            data::Instance out = ResolveWithItem(*this, std::string(item.GetVkr()), vkr, mefPath);
            if (!out.GetXPathView().empty())
                return out;
            break;
        }
    }
    return ErrorInstance(mefPath, "Cannot determine Vkr instance for IndirectKeyValueMapping: " + mefPath + "\n");
}

data::InstanceValue IndirectKeyValueMapping::GetVkrInstanceValue(const data::InstanceValue& mefValue,
                                                                 IVkrContext* vkr, IMefContext* mef) const
{
    data::InstanceValue out;
    if (!PassesMefRead(mefValue, vkr, mef, out))
        return out;
    const std::string p = mefValue.GetXPath();
    const std::string p0 = data::RemovePredicates(p);
    for (const IndirectKeyValueMappingItem& item : items) {
        // When the mapped element is itself the item's key, its own instance path is used as it
        // stands. Otherwise the key's path is built under the copies of p.
        const std::string keyPath =
            item.GetKeyWithoutPredicates() == p0 ? p : KeyInstancePath(p, std::string(item.GetKey()), *this);
        const data::InstanceValue key = ReadOnContext(mef, keyPath);
        // Key values are compared without regard to case, and an unreadable key only rules out its
        // item.
        if (!key.IsValid() || !boost::algorithm::iequals(key.GetValue(), std::string(item.GetValue())))
            continue;
        const data::Instance instance = ResolveWithItem(*this, std::string(item.GetVkr()), vkr, p);
        // Unlike in GetVkrInstance, a matching key is not final: an invalid instance, or a
        // transform that fails below, lets a later item with a matching key try. The error after
        // the loop means that none produced a valid value.
        if (!instance.IsValid())
            continue;
        data::InstanceValue carried = ValueOn(instance);
        transform_mef_to_vkr(vkr, *this, mefValue, carried);
        if (carried.IsValid())
            return carried;
    }
    return ErrorValue(data::InstanceValue(p), "Cannot determine Vkr instance value for IndirectKeyValueMapping: " + p +
                                                  "\n");
}

data::InstanceValue MultiCopyToSingleCopyMapping::GetVkrInstanceValue(const data::InstanceValue& mefValue,
                                                                      IVkrContext* vkr, IMefContext* mef) const
{
    data::InstanceValue out;
    if (!PassesMefRead(mefValue, vkr, mef, out))
        return out;
    // Choosing the item and carrying the value are both left to the single-copy function, which
    // gets the whole mapping and fills out. The gate above has left out untouched at this point.
    get_vkr_instance_value_for_single_copy(out, mefValue, vkr, *this);
    return out;
}

} // namespace qkn
