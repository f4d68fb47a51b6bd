// Expanding VKR addresses that lack copy or row indexes into every concrete instance, and the index lists.
#include <algorithm>
#include <iterator>
#include <set>
#include <typeinfo>

#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

namespace qkn {

namespace {

const std::string CANNOT_DETERMINE_INSTANCE = "Cannot determine instance for: ";

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The item's parts with each multi-copy id taken from the address's index at the same place of the lists.
std::vector<std::string> FillVkrAddressIndexes(const BracketIndexes& given, const BracketIndexes& itemIds,
                                               std::vector<std::string> itemParts)
{
    const std::string joined = JoinVkrAddress(itemParts);
    for (size_t n = 0; n < itemIds.size(); ++n) {
        const auto& [position, id] = itemIds[n];
        if (!Holds(id, MULTI_COPY_ID_MARKER))
            continue;
        if (n >= given.size() || given[n].second.empty())
            QKN_THROW(NoMatchingMultiCopyIdMappingException,
                      msg::NO_MATCHING_VKR_MULTICOPY_ID + id + "' for: " + joined + "\n");
        set_index(given[n].second, itemParts[static_cast<size_t>(position)]);
    }
    return itemParts;
}

void CheckContexts(IVkrContext* vkr, IMefContext* mef, bool needMef)
{
    if (vkr == nullptr)
        QKN_THROW(MappingException, "Error: NULL IVkrContext");
    if (needMef && mef == nullptr)
        QKN_THROW(MappingException, "Error: NULL IMefContext");
}

// The concrete addresses a complete address of partCount steps stands for, one per item (the fields of
// a form address), each once and in text order.
std::vector<std::string> CompleteKeys(const MappingBase& mapping, const std::string& address, size_t partCount,
                                      const BracketIndexes& ids, bool onlyOwnItem)
{
    std::vector<std::string> keys;
    const size_t items = mapping.VkrAddressPartsCount();
    const size_t plainItems = mapping.VkrAddressCount();
    // The plain address is made first, so that a fault in it throws before anything else; where
    // it can hold none it is made only when an item is compared with it.
    std::string plain;
    bool plainMade = !data::RemovesWithoutFault(address);
    if (plainMade)
        plain = data::RemovePredicates(address);
    for (size_t j = 0; j < items; ++j) {
        const PartList q = mapping.VkrAddressPartsAt(j);
        if (partCount < q.size()) {
            keys.push_back(JoinVkrAddress(FillVkrAddressIndexes(ids, ExtractBracketIndexes(q),
                                                                std::vector<std::string>(q.begin(), q.end()))));
            continue;
        }
        if (onlyOwnItem && items >= 2 && j < plainItems) {
            if (!plainMade) {
                plain = data::RemovePredicates(address);
                plainMade = true;
            }
            if (mapping.VkrAddressAt(j) != plain)
                continue;
        }
        keys.push_back(address);
    }
    if (keys.size() > 1) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    return keys;
}

// The queries for the next index level k, one per item address that extends the given one.
std::set<std::string> LevelQueries(const MappingBase& mapping, int k, const std::string& address,
                                   const std::vector<std::string>& parts)
{
    std::set<std::string> queries;
    const std::string plain = data::RemovePredicates(address);
    for (const std::string& t : mapping.GetVkrAddresses())
        if (Holds(t, plain))
            queries.insert(get_query_string(k, address, parts, SplitAtAnyOf(t, VKR_SEPARATORS)));
    return queries;
}

data::InstanceValue CannotDetermine(const data::Instance& found, const std::string& address)
{
    data::InstanceValue out(found);
    out.SetError(CANNOT_DETERMINE_INSTANCE + address);
    return out;
}

// The partial addresses being expanded toward MeF on this thread, outermost first.
thread_local std::vector<std::string> gExpanding;

// A found instance that fixes no further level would be queried again for ever.
bool MakesProgress(const MappingBase& mapping, const std::string& next, int k)
{
    return mapping.GetNextVkrIndexPosition(ExtractBracketIndexes(next, VKR_SEPARATORS)) != k;
}

// The MeF path's bracket text at the step where the mapping's MeF path carries the placeholder; "" when none.
std::string MefTextFor(const std::string& placeholder, IndexList mefIds, const BracketIndexes& given)
{
    for (const auto& [mefPosition, id] : mefIds) {
        if (id != placeholder)
            continue;
        for (const auto& [position, text] : given)
            if (position == mefPosition)
                return text;
        return std::string();
    }
    return std::string();
}

// The item's address with every placeholder taken from the complete MeF path.
std::string BuildVkrAddressForMef(const BracketIndexes& given, IndexList mefIds, PartList itemParts)
{
    std::vector<std::string> parts(itemParts.begin(), itemParts.end());
    for (const auto& [position, id] : ExtractBracketIndexes(itemParts)) {
        if (!Holds(id, MULTI_COPY_ID_MARKER))
            continue;
        const std::string text = MefTextFor(id, mefIds, given);
        if (text.empty())
            QKN_THROW(NoMatchingMultiCopyIdMappingException,
                      msg::NO_MATCHING_VKR_MULTICOPY_ID + id + "' for: " + JoinVkrAddress(itemParts) + "\n");
        set_index(text, parts[static_cast<size_t>(position)]);
    }
    return JoinVkrAddress(parts);
}

// The item's address as far as the partial MeF path fixes it: the placeholders it determines are filled in,
// the first level it leaves open ends the query (without its bracket, for the VKR side to expand).
std::string BuildVkrQueryAddressForMef(const BracketIndexes& given, IndexList mefIds, PartList itemParts)
{
    std::vector<std::string> parts;
    for (size_t i = 0; i < itemParts.size(); ++i) {
        std::string part = itemParts[i];
        const BracketIndexes own = ExtractBracketIndexes({part});
        if (!own.empty() && Holds(own.front().second, MULTI_COPY_ID_MARKER)) {
            const std::string text = MefTextFor(own.front().second, mefIds, given);
            if (text.empty()) {
                parts.push_back(data::RemovePredicates(part));
                break;
            }
            set_index(text, part);
        }
        parts.push_back(part);
    }
    return parts.size() == itemParts.size() ? JoinVkrAddress(parts) : JoinVkrFormAddress(parts);
}

void AddToNodeList(IMefContext* mef, const std::vector<data::InstanceValue>& values)
{
    data::MultiCopyInstanceNodeList* nodes = mef->GetMultiCopyInstanceNodeList();
    if (nodes == nullptr)
        return;
    for (const data::InstanceValue& value : values)
        if (!value.HasError())
            MefUtilities::AddPathToInstanceTree(value.GetXPathView(), nodes);
}

} // namespace

MefPathPattern::MefPathPattern(const std::string& requested) : request(requested) {}

void MefPathPattern::Parse() const
{
    ForEachPiece(request, MEF_SEPARATORS, [&](std::string_view text) {
        Step step;
        step.text = std::string(text);
        step.bracketed = data::HasBracketCharacter(text);
        if (step.bracketed) {
            // A step that cannot lose its predicates fails when a match reaches it, as the plain test does.
            try {
                step.plain = data::RemovePredicates(text);
            } catch (...) {
                step.failure = std::current_exception();
            }
            step.wanted = ExtractBracketIndexes(text, std::string_view());
        }
        steps.push_back(std::move(step));
    });
    parsed = true;
}

bool MefPathPattern::Matches(std::string_view instance) const
{
    // The request itself, the usual candidate, matches unless a step cannot lose its predicates:
    // each bracketed step is checked in order as the full walk would, with nothing taken apart.
    if (std::string_view(instance) == request) {
        ForEachPiece(request, MEF_SEPARATORS, [](std::string_view step) {
            if (data::HasBracketCharacter(step) && !data::RemovesWithoutFault(step))
                (void)data::RemovePredicates(step);
        });
        return true;
    }
    // Taken apart on the first other candidate: most reads offer none.
    if (!parsed)
        Parse();
    size_t count = 0;
    ForEachPiece(std::string_view(instance), MEF_SEPARATORS, [&](std::string_view) { ++count; });
    if (count < steps.size())
        return false;
    size_t i = 0;
    bool matches = true;
    ForEachPiece(std::string_view(instance), MEF_SEPARATORS, [&](std::string_view y) {
        if (!matches || i >= steps.size())
            return;
        const Step& x = steps[i++];
        const bool yBracketed = data::HasBracketCharacter(y);
        // Steps without a bracket are their own plain form and hold no bracket text.
        if (!x.bracketed && !yBracketed) {
            matches = x.text == y;
            return;
        }
        // The instance's step fails before the request's, as the comparison has always run.
        const std::string yPlain = data::RemovePredicates(y);
        if (x.failure)
            std::rethrow_exception(x.failure);
        if ((x.bracketed ? x.plain : x.text) != yPlain) {
            matches = false;
            return;
        }
        if (!x.wanted.empty() && ExtractBracketIndexes(y, std::string_view()) != x.wanted)
            matches = false;
    });
    return matches;
}

namespace {

// The group path, or with build off only the steps that can fail: everything after the matching
// item is plain text work that cannot throw, so a caller with no node list skips it and still
// sees every failure where it came before.
std::string MefGroupPath(const MappingBase& mapping, const std::string& address, bool build)
{
    const BracketIndexes given = ExtractBracketIndexes(address, VKR_SEPARATORS);
    if (given.empty())
        return std::string();
    const std::string plain = data::RemovePredicates(address);
    for (const std::vector<std::string>& parts : mapping.GetVkrAddressParts()) {
        if (!is_vkr_address_prefix(plain, data::RemovePredicates(JoinVkrAddress(parts))))
            continue;
        if (!build)
            return std::string();
        const BracketIndexes vkrIds = ExtractBracketIndexes(parts);
        const auto textAt = [](const BracketIndexes& list, int position) {
            for (const auto& [at, text] : list)
                if (at == position)
                    return text;
            return std::string();
        };
        const std::string groupId = textAt(vkrIds, given.back().first);
        if (!Holds(groupId, MULTI_COPY_ID_MARKER))
            return std::string();
        int level = -1;
        for (const auto& [at, id] : mapping.GetMefIndexes())
            if (id == groupId)
                level = at;
        if (level < 0)
            return std::string();
        std::vector<std::string> steps(mapping.GetMefParts().begin(),
                                       mapping.GetMefParts().begin() + std::min<size_t>(mapping.GetMefParts().size(),
                                                                                         size_t(level) + 1));
        for (const auto& [at, id] : mapping.GetMefIndexes()) {
            if (at > level || !Holds(id, MULTI_COPY_ID_MARKER) || size_t(at) >= steps.size())
                continue;
            std::string copy;
            for (const auto& [vkrAt, vkrId] : vkrIds)
                if (vkrId == id)
                    copy = textAt(given, vkrAt);
            if (copy.empty())
                return std::string();
            set_index(copy, steps[size_t(at)]);
        }
        return JoinPath(steps);
    }
    return std::string();
}

} // namespace

std::string GetMefGroupPath(const MappingBase& mapping, const std::string& address, IVkrContext*, IMefContext*)
{
    return MefGroupPath(mapping, address, true);
}

void CheckMefGroupPath(const MappingBase& mapping, const std::string& address)
{
    (void)MefGroupPath(mapping, address, false);
}

void MefGroupPathChecker::Check(const std::string& address)
{
    // The steps of MefGroupPath up to the matching item, in its order.
    if (ExtractBracketIndexes(address, VKR_SEPARATORS).empty())
        return;
    const std::string plain = data::RemovePredicates(address);
    if (!loaded) {
        itemParts = mapping.GetVkrAddressParts();
        plainItems.assign(itemParts.size(), PlainItem());
        loaded = true;
    }
    for (size_t i = 0; i < itemParts.size(); ++i) {
        PlainItem& item = plainItems[i];
        if (!item.made) {
            try {
                item.text = data::RemovePredicates(JoinVkrAddress(itemParts[i]));
            } catch (...) {
                item.failure = std::current_exception();
            }
            item.made = true;
        }
        if (item.failure)
            std::rethrow_exception(item.failure);
        if (is_vkr_address_prefix(plain, item.text))
            return;
    }
}

// ------------------------------------------------------------- index lists

std::vector<std::string> MappingBase::GetGroups() const
{
    if (GetGroup().empty())
        return {};
    return {GetGroup()};
}

void MappingBase::CheckMefInstanceInformation(const std::vector<std::string>& parts) const
{
    check_instance_information(GetMefParts(), parts);
}

void MappingBase::CheckVkrInstanceInformation(const std::vector<std::string>& parts) const
{
    check_instance_information(GetVkrParts(), parts);
}

std::vector<std::vector<std::string>> UUIDMapping::GetVkrAddressParts() const
{
    std::vector<std::vector<std::string>> out;
    for (const UUIDMappingItem& item : items)
        out.emplace_back(item.GetVkrParts().begin(), item.GetVkrParts().end());
    return out;
}

// ---------------------------------------------------------------- toward MeF

namespace {

// Moves the records of batch that keep passes (asked of each in order) to the end of out; an
// empty out takes the batch's own list.
template <class Keep>
void AppendKept(std::vector<data::InstanceValue>& out, std::vector<data::InstanceValue>&& batch, Keep keep)
{
    if (!out.empty()) {
        for (data::InstanceValue& r : batch)
            if (keep(r))
                out.push_back(std::move(r));
        return;
    }
    KeepInPlace(batch, keep);
    out = std::move(batch);
}

constexpr auto kKeepAll = [](const data::InstanceValue&) { return true; };

} // namespace

std::vector<data::InstanceValue> ConcreteMappingBase::GetMefInstanceValuesForVkr(const std::string& address,
                                                                                 IVkrContext* vkr,
                                                                                 IMefContext* mef) const
{
    CheckContexts(vkr, mef, true);
    std::vector<data::InstanceValue> out;
    const BracketIndexes ids = ExtractBracketIndexes(address, VKR_SEPARATORS);
    const int k = GetNextVkrIndexPosition(ids);

    if (k < 0) {
        for (const std::string& key : CompleteKeys(*this, address, CountPieces(address, VKR_SEPARATORS), ids, true))
            for (data::InstanceValue& value : GetMefInstanceValues(vkr->GetValueFor(key), vkr, mef))
                out.push_back(std::move(value));
        return out;
    }

    const std::vector<std::string> parts = SplitAtAnyOf(address, VKR_SEPARATORS);
    const bool isValueMapping = dynamic_cast<const ValueMapping*>(this) != nullptr;

    const bool fixed = HasFixedIndexes();
    std::vector<data::Instance> found;
    for (const std::string& query : LevelQueries(*this, k, address, parts)) {
        std::vector<data::Instance> more = isValueMapping ? vkr->FindInstancesOrDefault(query)
                                                          : vkr->FindInstances(query);
        // Every copy of a form comes in one list: taken whole, not copied.
        if (found.empty())
            found = std::move(more);
        else
            found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    const std::vector<std::vector<std::string>> itemParts = GetVkrAddressParts();
    MefGroupPathChecker groupPaths(*this);
    for (const data::Instance& f : found) {
        std::string p = f.GetXPath();
        if (p == address) {
            out.push_back(CannotDetermine(f, address));
            break;
        }
        if (f.HasError()) {
            if (!p.empty())
                out.push_back(data::InstanceValue(f));
            continue;
        }
        if (fixed) {
            if (!MatchesFixedIndexes(vkr->ToVkrAddress(p)))
                continue;
            const std::string item = find_matching_alternative(p, itemParts);
            if (Holds(item, "[" + MULTI_COPY_ID_MARKER))
                p = substitute_uuid_components(item, p, vkr->ToQknAddress(p));
        } else {
            if (isValueMapping && Holds(p, "[0]"))
                continue;
            p = vkr->ToQknAddress(p);
        }
        if (p.empty())
            continue;
        // An address already being expanded further up would be expanded for ever.
        if (std::find(gExpanding.begin(), gExpanding.end(), p) != gExpanding.end() || p == address) {
            out.push_back(CannotDetermine(f, address));
            continue;
        }
        // The copy's group is registered even when the copy gives no value; with no list, only its failures count.
        if (data::MultiCopyInstanceNodeList* nodes = mef->GetMultiCopyInstanceNodeList())
            MefUtilities::AddPathToInstanceTree(GetMefGroupPath(*this, p, vkr, mef), nodes);
        else
            groupPaths.Check(p);
        gExpanding.push_back(address);
        std::vector<data::InstanceValue> values;
        try {
            values = GetMefInstanceValuesForVkr(p, vkr, mef);
        } catch (...) {
            gExpanding.pop_back();
            throw;
        }
        gExpanding.pop_back();
        AddToNodeList(mef, values);
        AppendKept(out, std::move(values), kKeepAll);
    }
    return out;
}

// ---------------------------------------------------------------- toward VKR

void ConcreteMappingBase::GetVkrInstanceValuesForVkr(std::vector<data::InstanceValue>& out,
                                                     const std::string& address, IVkrContext* vkr,
                                                     IMefContext* mef) const
{
    CheckContexts(vkr, mef, false);
    out.clear();
    const BracketIndexes ids = ExtractBracketIndexes(address, VKR_SEPARATORS);
    const int k = GetNextVkrIndexPosition(ids);

    // The form value as it is, or the read's rejection (whose stored MeF path is then stale).
    auto readOne = [&](const data::InstanceValue& value) {
        const data::InstanceValue read = ReadVkrValue(data::Instance(value.GetXPath()), vkr, mef);
        if (read.IsValid()) {
            out.push_back(value);
        } else {
            out.push_back(read);
            forget_vkr_instance(vkr, value.GetXPath());
        }
    };

    if (k < 0) {
        for (const std::string& key : CompleteKeys(*this, address, CountPieces(address, VKR_SEPARATORS), ids, false))
            readOne(vkr->GetValueFor(key));
        return;
    }

    const std::vector<std::string> parts = SplitAtAnyOf(address, VKR_SEPARATORS);

    const bool fixed = HasFixedIndexes();
    std::vector<data::Instance> found;
    for (const std::string& query : LevelQueries(*this, k, address, parts)) {
        std::vector<data::Instance> more = vkr->FindInstances(query);
        found.insert(found.end(), more.begin(), more.end());
    }
    for (const data::Instance& f : found) {
        if (f.GetXPath() == address) {
            out.push_back(CannotDetermine(f, address));
            return;
        }
        if (!f.IsValid()) {
            readOne(data::InstanceValue(f));
            continue;
        }
        if (fixed && !MatchesFixedIndexes(vkr->ToVkrAddress(f.GetXPath())))
            continue;
        const std::string a = fixed ? f.GetXPath() : vkr->ToQknAddress(f.GetXPath());
        if (a.empty())
            continue;
        if (!MakesProgress(*this, a, k)) {
            out.push_back(CannotDetermine(f, address));
            return;
        }
        std::vector<data::InstanceValue> values;
        GetVkrInstanceValuesForVkr(values, a, vkr, mef);
        for (data::InstanceValue& value : values)
            out.push_back(std::move(value));
    }
}

// ---------------------------------------------------------- MeF paths

std::vector<data::InstanceValue> ConcreteMappingBase::GetMefInstanceValuesForMef(const std::string& mefPath,
                                                                                 IVkrContext* vkr,
                                                                                 IMefContext* mef) const
{
    CheckContexts(vkr, mef, true);
    std::vector<data::InstanceValue> out;
    const BracketIndexes given = ExtractBracketIndexes(mefPath, MEF_SEPARATORS);
    const bool isValueMapping = dynamic_cast<const ValueMapping*>(this) != nullptr;
    const int k = GetNextIndexPosition(given, GetMefIndexes());
    const size_t items = VkrAddressPartsCount();

    if (k >= 0) {
        std::set<std::string> queries;
        for (size_t j = 0; j < items; ++j)
            queries.insert(BuildVkrQueryAddressForMef(given, GetMefIndexes(), VkrAddressPartsAt(j)));
        // Several items of a value mapping share a MeF path: a path none of them fills is listed once, empty.
        std::set<std::string> seen;
        std::set<std::string> failed;
        std::set<std::string> kept;
        for (const std::string& query : queries)
            AppendKept(out, GetMefInstanceValuesForVkr(query, vkr, mef), [&](const data::InstanceValue& r) {
                if (isValueMapping) {
                    seen.insert(r.GetXPath());
                    if (r.HasError())
                        failed.insert(r.GetXPath());
                }
                if (!r.HasError() && isValueMapping && !r.HasValue())
                    return false;
                if (isValueMapping)
                    kept.insert(r.GetXPath());
                return true;
            });
        for (const std::string& path : seen)
            if (kept.count(path) == 0 && failed.count(path) == 0)
                out.emplace_back(path);
    } else {
        data::InstanceValue fallback;
        bool found = false;
        std::set<std::string> used;
        const MefPathPattern pattern(mefPath);
        for (size_t j = 0; j < items; ++j) {
            const std::string address = BuildVkrAddressForMef(given, GetMefIndexes(), VkrAddressPartsAt(j));
            if (!used.insert(address).second)
                continue;
            AppendKept(out, GetMefInstanceValuesForVkr(address, vkr, mef), [&](const data::InstanceValue& r) {
                if (r.HasError() || (pattern.Matches(r.GetXPathView()) && (!isValueMapping || r.HasValue()))) {
                    found = found || isValueMapping;
                    return true;
                }
                if (isValueMapping && fallback.GetXPathView().empty())
                    fallback = r;
                return false;
            });
        }
        if (isValueMapping && !found && !fallback.GetXPathView().empty())
            out.push_back(fallback);
    }
    AddToNodeList(mef, out);
    return out;
}

template <class Each>
void ConcreteMappingBase::ForEachMatchingMefInstance(const std::string& mefPath, IMefContext* mef, Each each) const
{
    // The MeF instances the context holds under the path, each carried to the form side.
    const std::string plain = GetMefWithoutPredicates();
    // Every copy of the element comes back; a copy lacking one of the request's
    // bracket texts cannot match, and that test is far cheaper than the full one.
    const BracketIndexes wanted = ExtractBracketIndexes(mefPath, MEF_SEPARATORS);
    const auto mayMatch = [&wanted](const std::string& path) {
        for (const auto& entry : wanted)
            if (path.find(entry.second) == std::string::npos)
                return false;
        return true;
    };
    const MefPathPattern pattern(mefPath);
    for (const data::Instance& instance : mef->GetMatchingInstances(data::RemovePredicates(mefPath))) {
        const std::string path = instance.GetXPath();
        if (data::RemovePredicates(path) == plain && mayMatch(path) && pattern.Matches(path) && !each(path))
            return;
    }
}

void ConcreteMappingBase::GetVkrInstanceValuesForMef(std::vector<data::InstanceValue>& out,
                                                     const std::string& mefPath, IVkrContext* vkr, IMefContext* mef,
                                                     NoVkrMatch& noMatch) const
{
    // Only the plain kind's calls are known all the way down; any other answers as it always did.
    if (typeid(*this) != typeid(Mapping)) {
        GetVkrInstanceValuesForMef(out, mefPath, vkr, mef);
        return;
    }
    const auto& plain = static_cast<const Mapping&>(*this);
    CheckContexts(vkr, mef, true);
    out.clear();
    ForEachMatchingMefInstance(mefPath, mef, [&](const std::string& path) {
        data::InstanceValue value = plain.GetVkrInstanceValue(mef->GetInstanceValue(path), vkr, mef, &noMatch);
        if (noMatch.held)
            return false;
        out.push_back(std::move(value));
        return true;
    });
}

void ConcreteMappingBase::GetVkrInstancesForMef(std::vector<data::InstanceValue>& out, const std::string& mefPath,
                                                IVkrContext* vkr, IMefContext* mef, bool withValues) const
{
    CheckContexts(vkr, mef, withValues);
    out.clear();
    if (withValues) {
        ForEachMatchingMefInstance(mefPath, mef, [&](const std::string& path) {
            out.push_back(GetVkrInstanceValue(mef->GetInstanceValue(path), vkr, mef));
            return true;
        });
        return;
    }
    // The form instances under the path, kept when they map into it.
    const BracketIndexes given = ExtractBracketIndexes(mefPath, MEF_SEPARATORS);
    const bool complete = GetNextIndexPosition(given, GetMefIndexes()) < 0;
    std::set<std::string> queries;
    for (const std::vector<std::string>& q : GetVkrAddressParts())
        queries.insert(complete ? BuildVkrAddressForMef(given, GetMefIndexes(), q)
                                : BuildVkrQueryAddressForMef(given, GetMefIndexes(), q));
    std::set<std::string> listed;
    const MefPathPattern pattern(mefPath);
    for (const std::string& query : queries) {
        std::vector<data::InstanceValue> values;
        GetVkrInstanceValuesForVkr(values, query, vkr, mef);
        for (data::InstanceValue& value : values) {
            if (!value.HasError() && !pattern.Matches(GetMefInstance(value.GetXPath(), vkr, 0).GetXPath()))
                continue;
            if (listed.insert(value.GetXPath() + (value.HasError() ? "!" : "")).second)
                out.push_back(std::move(value));
        }
    }
}

} // namespace qkn
