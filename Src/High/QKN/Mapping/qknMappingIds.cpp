// Multi-copy ids, MeF UUIDs, instance resolution and the path operations of the mappings.

#include "Src/High/QKN/Mapping/qknMappingIds.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <set>

#include "Platform/Win32/Win32Random.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

static const char kThisFile[] = "qknMappingIds";

namespace qkn {

namespace {

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IsMultiCopyId(const std::string& text) { return Holds(text, MULTI_COPY_ID_MARKER); }

std::string JoinMef(const std::vector<std::string>& parts) { return JoinPath(parts); }

[[noreturn]] void ThrowNoMaps()
{
    zpExceptionBase(15, kThisFile, __LINE__, false).Throw();
}

template <class Map>
Map* FindOrCreate(zccEntity* entity)
{
    if (entity == nullptr)
        ThrowNoMaps();
    if (auto* found = dynamic_cast<Map*>(entity->FindPersistentObject(Map::kClassID)))
        return found;
    zpError error(0);
    auto* made = new (std::nothrow) Map(error, entity);
    if (made == nullptr)
        ThrowNoMaps();
    if (error.IsError()) {
        delete made;
        ThrowNoMaps();
    }
    return made;
}

} // namespace

// ------------------------------------------------------------- entity maps

zccEntity* get_entity_from_vkr_context(IVkrContext* context)
{
    if (context == nullptr)
        QKN_THROW(MappingException, msg::NULL_VKR_CONTEXT);
    auto* entityContext = dynamic_cast<EntityVkrContext*>(context);
    if (entityContext == nullptr)
        QKN_THROW(MappingException, msg::NULL_ENTITY_VKR_CONTEXT);
    zccEntity* entity = entityContext->GetEntity();
    if (entity == nullptr)
        QKN_THROW(MappingException, msg::NO_ENTITY_FOUND);
    return entity;
}

VkrInstanceToMefInstanceMapPO* get_vkr_instance_to_mef_instance_map(zccEntity* entity)
{
    return FindOrCreate<VkrInstanceToMefInstanceMapPO>(entity);
}

VkrToMefGroupUUIDMapPO* get_vkr_to_mef_group_uuid_map(zccEntity* entity)
{
    return FindOrCreate<VkrToMefGroupUUIDMapPO>(entity);
}

// ------------------------------------------------------------ multi-copy ids

void set_index(const std::string& index, std::string& component)
{
    if (component.empty())
        return;
    if (&index == &component) {
        component = component.substr(0, component.find('[')) + "[" + index + "]";
        return;
    }
    // In place: the step's name stays where it is, its first bracket and all after it give way.
    const size_t open = component.find('[');
    if (open != std::string::npos)
        component.resize(open);
    component.reserve(component.size() + index.size() + 2);
    component += '[';
    component += index;
    component += ']';
}

std::string get_uuid_at_position(IndexList list, int position, const std::string& message)
{
    for (const auto& [at, text] : list) {
        if (at != position)
            continue;
        if (text.empty())
            break;
        return text;
    }
    QKN_THROW(NoMatchingMultiCopyIdMappingException,
              msg::NO_UUID_IN_INSTANCE + std::to_string(position) + "' for: " + message + "\n");
}

bool is_valid_uuid_text(const std::string& text)
{
    return text.size() == data::UUID_PATTERN_LENGTH || text.size() == data::UUID_PATTERN_WITH_SEPARATORS.size();
}

std::string new_uuid_text()
{
    uint8_t bytes[16];
    if (!fvplatform::GetStrongRandomBytes(bytes, sizeof bytes))
        QKN_THROW(MappingException, "Error: no random source for a new uuid");
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

bool is_copy_number(const std::string& text)
{
    if (text.empty() || text.rfind(MULTI_COPY_ID_MARKER, 0) == 0 || text.rfind(INDEX_ID_MARKER, 0) == 0 ||
        text.size() >= data::UUID_PATTERN_LENGTH)
        return false;
    if (std::isalpha(static_cast<unsigned char>(text[0])))
        QKN_THROW(MappingException, ALPHA_INDEX_NOT_SUPPORTED + text);
    return true;
}

bool has_copy_number(IndexList list)
{
    for (const auto& entry : list)
        if (entry.second.size() < data::UUID_PATTERN_LENGTH)
            return true;
    return false;
}

BracketIndexes get_copy_numbers(IndexList list)
{
    return SelectFixedIndexes(list);
}

int deepest_position(IndexList list)
{
    int deepest = -1;
    for (const auto& entry : list)
        deepest = std::max(deepest, entry.first);
    return deepest;
}

int first_deeper_multi_copy_position(IndexList first, IndexList second)
{
    return GetNextIndexPosition(first, second);
}

std::vector<std::string> get_mef_parts_for_vkr_instance(const std::string& vkrInstance, IVkrContext* context,
                                                        const MappingBase* mapping, IndexList instanceIds,
                                                        IndexList vkrIds, IndexList mefIds,
                                                        PartList mefParts, bool mayGenerate)
{
    std::vector<std::string> parts(mefParts.begin(), mefParts.end());
    for (const auto& [mefPosition, id] : mefIds) {
        if (!IsMultiCopyId(id))
            continue;
        int match = -1;
        int alternative = -1;
        for (size_t k = 0; k < vkrIds.size(); ++k) {
            if (vkrIds[k].second == id) {
                match = static_cast<int>(k);
                break;
            }
            if (vkrIds.size() == instanceIds.size() &&
                (is_copy_number(vkrIds[k].second) ||
                 (vkrIds[k].second == instanceIds[k].second && is_copy_number(instanceIds[k].second))))
                alternative = vkrIds[k].first;
        }
        std::string uuid;
        if (match >= 0 && static_cast<size_t>(match) < instanceIds.size()) {
            const int at = vkrIds[static_cast<size_t>(match)].first;
            uuid = get_uuid_at_position(instanceIds, at, JoinMef(parts));
            if (!is_valid_uuid_text(uuid) && qknLogging::IsErrorEnabled(QKN_IDATAMODEL_DOMAIN))
                qknLogging::LogError("Error: Cannot determine the appropriate mef uuid from the instance at index: '" +
                                         std::to_string(at) + "': " + vkrInstance + ", got uuid: '" + uuid + "'",
                                     QKN_IDATAMODEL_DOMAIN);
        } else if (mayGenerate && vkrIds.size() < mefIds.size() && mapping != nullptr) {
            uuid = get_group_uuid(*mapping, mefPosition, vkrInstance, context);
            if (!is_valid_uuid_text(uuid) && qknLogging::IsErrorEnabled(QKN_IDATAMODEL_DOMAIN))
                qknLogging::LogError("Error: Cannot generate the appropriate mef uuid from the instance at index: '" +
                                         std::to_string(mefPosition) + "': " + vkrInstance + ", got uuid: '" + uuid +
                                         "'",
                                     QKN_IDATAMODEL_DOMAIN);
        } else if (context != nullptr && alternative >= 0 && vkrIds.size() == mefIds.size() &&
                   mefIds.size() == instanceIds.size()) {
            uuid = get_uuid_from_instance_address(vkrInstance, context, alternative, mapping);
        }
        if (uuid.empty())
            QKN_THROW(NoMatchingMultiCopyIdMappingException, msg::NO_MATCHING_MULTICOPY_ID + id + "' for: " +
                                                                 JoinMef(parts) + "; instance: " + vkrInstance + "\n");
        if (mefPosition >= 0 && static_cast<size_t>(mefPosition) < parts.size())
            set_index(uuid, parts[static_cast<size_t>(mefPosition)]);
    }
    return parts;
}

namespace {

// The ordinal of the MeF-side entry with the id; -1 when none.
int FindOrdinal(IndexList list, const std::string& id)
{
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].second == id)
            return static_cast<int>(k);
    return -1;
}

std::string NoVkrMatchText(const std::string& id, PartList vkrParts)
{
    return msg::NO_MATCHING_VKR_MULTICOPY_ID + id + "' for: " + JoinVkrAddress(vkrParts) + "\n";
}

[[noreturn]] void ThrowNoVkrMatch(const std::string& id, PartList vkrParts)
{
    QKN_THROW(NoMatchingMultiCopyIdMappingException, NoVkrMatchText(id, vkrParts));
}

std::vector<std::string> VkrPartsForMefInstance(IndexList instanceIds, IndexList mefIds, IndexList vkrIds,
                                                PartList vkrParts, NoVkrMatch* noMatch)
{
    std::vector<std::string> parts(vkrParts.begin(), vkrParts.end());
    for (const auto& [vkrPosition, id] : vkrIds) {
        if (!IsMultiCopyId(id))
            continue;
        const int ordinal = FindOrdinal(mefIds, id);
        if (ordinal < 0 || static_cast<size_t>(ordinal) >= instanceIds.size()) {
            if (noMatch == nullptr)
                ThrowNoVkrMatch(id, vkrParts);
            noMatch->held = true;
            noMatch->message = NoVkrMatchText(id, vkrParts);
            return {};
        }
        const std::string uuid =
            get_uuid_at_position(instanceIds, mefIds[static_cast<size_t>(ordinal)].first, JoinVkrAddress(vkrParts));
        if (vkrPosition >= 0 && static_cast<size_t>(vkrPosition) < parts.size())
            set_index(uuid, parts[static_cast<size_t>(vkrPosition)]);
    }
    return parts;
}

} // namespace

std::vector<std::string> get_vkr_parts_for_mef_instance(IndexList instanceIds,
                                                        IndexList mefIds, IndexList vkrIds,
                                                        PartList vkrParts)
{
    return VkrPartsForMefInstance(instanceIds, mefIds, vkrIds, vkrParts, nullptr);
}

std::vector<std::string> get_vkr_parts_for_mef_instance(IndexList instanceIds, IndexList mefIds, IndexList vkrIds,
                                                        PartList vkrParts, NoVkrMatch& noMatch)
{
    return VkrPartsForMefInstance(instanceIds, mefIds, vkrIds, vkrParts, &noMatch);
}

std::string get_vkr_address_for_mef_instance(IndexList instanceIds, IndexList mefIds,
                                             IndexList vkrIds, PartList vkrParts)
{
    return JoinVkrAddress(get_vkr_parts_for_mef_instance(instanceIds, mefIds, vkrIds, vkrParts));
}

std::string get_vkr_address_for_mef_instance_up_to(IndexList instanceIds, IndexList mefIds,
                                                   IndexList vkrIds,
                                                   PartList vkrParts, int bound,
                                                   const std::string& currentVkrInstance)
{
    std::vector<std::string> parts(vkrParts.begin(), vkrParts.end());
    const std::vector<std::string> current = SplitAtAnyOf(currentVkrInstance, VKR_SEPARATORS);
    for (const auto& [vkrPosition, id] : vkrIds) {
        if (!IsMultiCopyId(id))
            continue;
        int ordinal = -1;
        bool cut = false;
        for (size_t k = 0; k < mefIds.size(); ++k) {
            if (mefIds[k].first >= bound) {
                cut = true;
                break;
            }
            if (mefIds[k].second == id) {
                ordinal = static_cast<int>(k);
                break;
            }
        }
        if (ordinal < 0 && cut) {
            const size_t at = static_cast<size_t>(vkrPosition);
            if (at < parts.size()) {
                parts[at] = at < current.size() ? current[at] : parts[at];
                parts.resize(at + 1);
            }
            break;
        }
        if (ordinal < 0 || static_cast<size_t>(ordinal) >= instanceIds.size())
            ThrowNoVkrMatch(id, vkrParts);
        if (vkrPosition >= 0 && static_cast<size_t>(vkrPosition) < parts.size())
            set_index(instanceIds[static_cast<size_t>(ordinal)].second, parts[static_cast<size_t>(vkrPosition)]);
    }
    if (parts.size() == 3 && current.size() > 3)
        return JoinVkrFormAddress(parts);
    return JoinVkrAddress(parts);
}

std::string get_uuid_from_instance_address(const std::string& address, IVkrContext* context, int position,
                                           const MappingBase* mapping)
{
    const std::string uuidAddress = context == nullptr ? std::string() : context->ToQknAddress(address);
    if (uuidAddress.empty())
        QKN_THROW(NoMatchingMultiCopyIdMappingException,
                  msg::CANNOT_DETERMINE_UUID + std::to_string(position) + "': " + address);
    std::string uuid;
    for (const auto& [at, text] : ExtractBracketIndexes(uuidAddress, VKR_SEPARATORS))
        if (at == position)
            uuid = text;
    if (!is_valid_uuid_text(uuid))
        QKN_THROW(NoMatchingMultiCopyIdMappingException, msg::EMPTY_OR_INVALID_UUID + std::to_string(position) +
                                                             "': " + address + ", got uuid: '" + uuid + "'");
    if (const auto* indirect = dynamic_cast<const IndirectKeyValueMapping*>(mapping)) {
        const std::string answer =
            get_instance_for_copy_num_for_indirect_keyvalue_mapping(context, address, position, uuid, *indirect);
        if (is_valid_uuid_text(answer))
            uuid = answer;
        else if (qknLogging::IsWarnEnabled(QKN_IDATAMODEL_DOMAIN))
            qknLogging::LogWarn("Warning: Ignoring invalid uuid returned by "
                                "get_instance_for_copy_num_for_indirect_keyvalue_mapping: for: '" +
                                    address + "', '" + std::to_string(position) + "', '" + uuid +
                                    "': got invalid uuid: '" + answer + "'",
                                QKN_IDATAMODEL_DOMAIN);
    }
    return uuid;
}

std::string get_instance_for_copy_num_for_indirect_keyvalue_mapping(IVkrContext* context, const std::string& address,
                                                                    int position, const std::string& uuid,
                                                                    const IndirectKeyValueMapping& mapping)
{
    const std::vector<std::string> parts = SplitAtAnyOf(address, VKR_SEPARATORS);
    if (parts.empty() || position != static_cast<int>(parts.size()) - 1)
        return uuid;
    const std::string& last = parts.back();
    const size_t open = last.find('[');
    const size_t close = last.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return uuid;
    const std::string bracket = last.substr(open, close - open + 1);
    const std::vector<std::string> head(parts.begin(), parts.end() - 1);
    const std::string withoutLast = JoinVkrFormAddress(head);
    VkrInstanceToMefInstanceMapPO* map = get_vkr_instance_to_mef_instance_map(get_entity_from_vkr_context(context));
    for (const MappingBase* other : mapping.GetMappingsSharingKey()) {
        const auto* indirect = dynamic_cast<const IndirectKeyValueMapping*>(other);
        if (indirect == nullptr || indirect->GetMef() == mapping.GetMef())
            continue;
        for (const auto& item : indirect->GetItems()) {
            if (!Holds(item.GetVkr(), bracket))
                continue;
            const std::vector<std::string> itemParts = SplitAtAnyOf(item.GetVkr(), VKR_SEPARATORS);
            if (static_cast<size_t>(position) >= itemParts.size())
                continue;
            const std::string mef =
                map->GetMefInstance(withoutLast + "." + itemParts[static_cast<size_t>(position)]);
            if (mef.empty())
                continue;
            const BracketIndexes brackets = ExtractBracketIndexes(mef, MEF_SEPARATORS);
            if (!brackets.empty() && brackets.back().second != uuid)
                return brackets.back().second;
        }
    }
    return uuid;
}

std::vector<GroupKeyCandidate> get_group_key_candidates(const MappingBase& mapping, const std::string& vkrInstance)
{
    const std::vector<std::string> groups = mapping.GetAlternativeGroupPaths();
    bool any = false;
    for (const std::string& g : groups)
        any = any || !g.empty();
    if (!any)
        return {};
    const std::vector<std::string> addresses = mapping.GetAlternativeVkrWithoutPredicates();
    const std::string plain = data::RemovePredicates(vkrInstance);
    size_t alt = 0;
    while (alt < addresses.size() && addresses[alt] != plain)
        ++alt;
    if (alt == addresses.size() || alt >= groups.size() || groups[alt].empty())
        return {};
    const std::vector<std::string> altParts = mapping.GetAlternativeVkrParts()[alt];
    std::vector<std::string> groupParts = SplitAtAnyOf(groups[alt], MEF_SEPARATORS);
    const BracketIndexes vkrIds = ExtractBracketIndexes(altParts);
    const BracketIndexes instance = ExtractBracketIndexes(vkrInstance, VKR_SEPARATORS);
    const BracketIndexes groupIds = ExtractBracketIndexes(groupParts);
    const int f = vkrIds.empty() ? -1 : vkrIds.front().first;
    std::set<int> recorded;
    for (const auto& [vkrPosition, id] : vkrIds) {
        (void)vkrPosition;
        if (!IsMultiCopyId(id))
            continue;
        int lastMatch = -1;
        for (size_t k = 0; k < groupIds.size(); ++k) {
            if (groupIds[k].second == id) {
                if (instance.size() < k + 1)
                    QKN_THROW(NoMatchingMultiCopyIdMappingException,
                              "Error: Cannot find matching address id for vkr multi-copy id: '" + id +
                                  "' for: " + JoinVkrAddress(altParts) + "\n");
                lastMatch = static_cast<int>(k);
                recorded.insert(lastMatch);
                if (k < groupParts.size())
                    set_index(instance[k].second, groupParts[k]);
            } else if (groupIds[k].first >= f) {
                break;
            }
        }
        if (lastMatch < 0 || lastMatch >= f)
            break;
    }
    std::vector<GroupKeyCandidate> candidates;
    for (const auto& [position, text] : groupIds) {
        (void)text;
        if (recorded.count(position) != 0)
            continue;
        candidates.emplace_back(position, JoinPath(groupParts, static_cast<size_t>(position) + 1));
    }
    return candidates;
}

std::string get_group_key(const MappingBase& mapping, int level, const std::string& vkrInstance)
{
    for (const auto& candidate : get_group_key_candidates(mapping, vkrInstance))
        if (CountPieces(candidate.second, MEF_SEPARATORS) == static_cast<size_t>(level) + 1)
            return candidate.second;
    return std::string();
}

std::string get_group_uuid(const MappingBase& mapping, int level, const std::string& vkrInstance,
                           IVkrContext* context)
{
    const std::string key = get_group_key(mapping, level, vkrInstance);
    if (key.empty())
        return new_uuid_text();
    VkrToMefGroupUUIDMapPO* map = get_vkr_to_mef_group_uuid_map(get_entity_from_vkr_context(context));
    if (map->Contains(key))
        return map->GetValue(key);
    const std::string uuid = new_uuid_text();
    map->SetValue(key, uuid);
    return uuid;
}

void set_group_uuid_from_instance(IVkrContext* context, const GroupKeyCandidate& candidate,
                                  const std::vector<std::string>& mefComponents)
{
    std::string text;
    if (candidate.first >= 0 && static_cast<size_t>(candidate.first) < mefComponents.size()) {
        const std::vector<std::string> pieces =
            SplitAtAnyOf(mefComponents[static_cast<size_t>(candidate.first)], data::BRACKET_CHARACTERS);
        if (pieces.size() >= 2)
            text = pieces[1];
    }
    get_vkr_to_mef_group_uuid_map(get_entity_from_vkr_context(context))->SetValue(candidate.second, text);
}

void get_mef_instance_for_mef_path(data::Instance& out, const std::string& mefInstancePath,
                                   const std::string& mappingMefPath)
{
    // The instance's UUIDs go into the mapping's multi-copy levels at the same positions.
    const BracketIndexes instanceIds = ExtractBracketIndexes(mefInstancePath, MEF_SEPARATORS);
    std::vector<std::string> parts = SplitAtAnyOf(mappingMefPath, MEF_SEPARATORS);
    for (const auto& [position, id] : ExtractBracketIndexes(parts)) {
        if (!IsMultiCopyId(id))
            continue;
        std::string uuid;
        for (const auto& [at, text] : instanceIds)
            if (at == position) {
                uuid = text;
                break;
            }
        if (uuid.empty())
            QKN_THROW(NoMatchingMultiCopyIdMappingException, msg::NO_MATCHING_MULTICOPY_ID + id + "' for: " +
                                                                 JoinMef(parts) + "; instance: " + mefInstancePath +
                                                                 "\n");
        set_index(uuid, parts[static_cast<size_t>(position)]);
    }
    out = data::Instance(JoinMef(parts));
}

// ------------------------------------------------------- instance resolution

namespace {

VkrInstanceToMefInstanceMapPO* InstanceMapOf(IVkrContext* context)
{
    return get_vkr_instance_to_mef_instance_map(get_entity_from_vkr_context(context));
}

} // namespace

std::string lookup_mef_instance(IVkrContext* context, const std::string& vkrAddress)
{
    return InstanceMapOf(context)->GetMefInstance(vkrAddress);
}

std::string lookup_vkr_instance(IVkrContext* context, const std::string& mefInstanceKey)
{
    return InstanceMapOf(context)->GetVkrInstance(mefInstanceKey);
}

void get_mef_instance_for_vkr_address(data::Instance& out, const std::string& vkrAddress, IVkrContext* context,
                                      const MappingBase& mapping, bool mayGenerate)
{
    size_t vkrShape = 0;
    // The instance shares the map's text: an employer's read makes one of every value.
    const data::PathText* stored = InstanceMapOf(context)->FindMefInstance(vkrAddress, vkrShape);
    if (stored != nullptr && stored->Size() != 0) {
        out = data::Instance(*stored);
        return;
    }
    const BracketIndexes instanceIds = ExtractBracketIndexes(vkrAddress, VKR_SEPARATORS);
    const std::string path =
        JoinMef(get_mef_parts_for_vkr_instance(vkrAddress, context, &mapping, instanceIds, mapping.GetVkrIndexes(),
                                               mapping.GetMefIndexes(), mapping.GetMefParts(), mayGenerate));
    if (!Holds(path, data::FIRST_COPY_PREDICATE))
        if (const data::PathText* kept = InstanceMapOf(context)->SetValueText(vkrAddress, path, vkrShape)) {
            out = data::Instance(*kept);
            return;
        }
    out = data::Instance(path);
}

std::string compute_vkr_address_for_mef_instance(IVkrContext* context, const std::string& mefInstancePath,
                                                 const MappingBase& mapping)
{
    return compute_vkr_address_for_mef_instance(context, mefInstancePath, mapping, nullptr);
}

std::string compute_vkr_address_for_mef_instance(IVkrContext* context, const std::string& mefInstancePath,
                                                 const MappingBase& mapping, NoVkrMatch* noMatch)
{
    (void)context;
    const BracketIndexes instanceIds = ExtractBracketIndexes(mefInstancePath, MEF_SEPARATORS);
    const std::vector<std::string> parts = VkrPartsForMefInstance(
        instanceIds, mapping.GetMefIndexes(), mapping.GetVkrIndexes(), mapping.GetVkrParts(), noMatch);
    if (noMatch != nullptr && noMatch->held)
        return {};
    if (dynamic_cast<const FormMapping*>(&mapping) != nullptr)
        return JoinVkrFormAddress(parts);
    return JoinVkrAddress(parts);
}

std::string make_mef_instance_key(IndexList mefIds, const std::string& mefInstancePath)
{
    std::set<int> positions;
    for (const auto& entry : mefIds)
        positions.insert(entry.first);
    std::vector<std::string> parts = SplitAtAnyOf(mefInstancePath, MEF_SEPARATORS);
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t open = parts[i].find('[');
        if (open != std::string::npos && positions.count(static_cast<int>(i)) == 0)
            parts[i].resize(open);
    }
    return JoinMef(parts);
}

void remember_vkr_instance(IVkrContext* context, const std::string& vkrInstance, const std::string& mefInstanceKey)
{
    if (!Holds(vkrInstance, data::FIRST_COPY_PREDICATE))
        InstanceMapOf(context)->SetValue(vkrInstance, mefInstanceKey);
}

void get_vkr_instance_for_mef_instance(data::Instance& out, IVkrContext* context, const std::string& mefInstancePath,
                                       const MappingBase& mapping)
{
    get_vkr_instance_for_mef_instance(out, context, mefInstancePath, mapping, nullptr);
}

void get_vkr_instance_for_mef_instance(data::Instance& out, IVkrContext* context, const std::string& mefInstancePath,
                                       const MappingBase& mapping, NoVkrMatch* noMatch)
{
    const std::string computed = compute_vkr_address_for_mef_instance(context, mefInstancePath, mapping, noMatch);
    if (noMatch != nullptr && noMatch->held)
        return;
    const std::string key = make_mef_instance_key(mapping.GetMefIndexes(), mefInstancePath);
    VkrInstanceToMefInstanceMapPO* map = InstanceMapOf(context);
    std::string stored = map->GetVkrInstance(key);
    if (!stored.empty() && Holds(stored, data::FIRST_COPY_PREDICATE)) {
        map->RemoveByVkrInstance(stored);
        stored.clear();
    }
    std::string answer = computed;
    if (!stored.empty()) {
        if (dynamic_cast<const MultiCopyToSingleCopyMapping*>(&mapping) != nullptr ||
            data::RemovePredicates(stored) == data::RemovePredicates(computed))
            answer = stored;
        else {
            // The stale pair would keep the key from being paired again.
            map->RemoveByVkrInstance(stored);
            remember_vkr_instance(context, computed, key);
        }
    } else {
        remember_vkr_instance(context, computed, key);
    }
    out = data::Instance(answer);
}

void clear_instance_map(IVkrContext* context) { InstanceMapOf(context)->Clear(); }

void forget_vkr_instance(IVkrContext* context, const std::string& vkrInstance)
{
    InstanceMapOf(context)->RemoveByVkrInstance(vkrInstance);
}

void forget_mef_instance(IVkrContext* context, const std::string& mefInstance)
{
    InstanceMapOf(context)->RemoveByMefInstance(mefInstance);
}

void get_uuid_instance_value(data::InstanceValue& out, const std::string& vkrAddress, IVkrContext* context,
                             const MappingBase& mapping, bool mayGenerate)
{
    const std::vector<std::string> parts = SplitAtAnyOf(vkrAddress, VKR_SEPARATORS);
    const int position = static_cast<int>(parts.size()) - 2;
    const std::string uuid = get_uuid_from_instance_address(vkrAddress, context, position, &mapping);
    if (!is_valid_uuid_text(uuid)) {
        out = data::InstanceValue(std::string());
        return;
    }
    data::Instance instance;
    get_mef_instance_for_vkr_address(instance, vkrAddress, context, mapping, mayGenerate);
    out = data::InstanceValue(instance);
    out.SetValue(uuid);
}

// -------------------------------------------------------------------- paths

bool is_mef_path_prefix(const std::string& prefix, const std::string& path)
{
    return IsBoundaryPrefix(prefix, path, "/");
}

bool is_vkr_address_prefix(const std::string& prefix, const std::string& address)
{
    return IsBoundaryPrefix(prefix, address, "$:.");
}

void check_instance_information(std::span<const std::string> mappingParts,
                                const std::vector<std::string>& instanceParts)
{
    const size_t n = std::min(mappingParts.size(), instanceParts.size());
    for (size_t i = 0; i < n; ++i)
        if (instanceParts[i].find('[') == std::string::npos && mappingParts[i].find('[') != std::string::npos)
            QKN_THROW(MissingInstanceInfoDataModelException, msg::MISSING_INSTANCE_INFO + instanceParts[i] + "'\n");
}

std::string find_matching_alternative(const std::string& vkrInstance,
                                      const std::vector<std::vector<std::string>>& alternatives)
{
    const std::string plain = data::RemovePredicates(vkrInstance);
    for (const auto& alternative : alternatives) {
        const std::string joined = JoinVkrAddress(alternative);
        if (data::RemovePredicates(joined) == plain)
            return joined;
    }
    return std::string();
}

std::string substitute_uuid_components(const std::string& alternative, const std::string& vkrInstance,
                                       const std::string& uuidAddress)
{
    std::vector<std::string> parts = SplitAtAnyOf(vkrInstance, VKR_SEPARATORS);
    const std::vector<std::string> uuidParts = SplitAtAnyOf(uuidAddress, VKR_SEPARATORS);
    for (const auto& [position, text] : ExtractBracketIndexes(alternative, VKR_SEPARATORS)) {
        const size_t at = static_cast<size_t>(position);
        if (text.rfind(MULTI_COPY_ID_MARKER, 0) == 0 && at < parts.size() && at < uuidParts.size())
            parts[at] = uuidParts[at];
    }
    return JoinVkrAddress(parts);
}

std::string get_mef_path_for_uuid_address(const MappingBase& mapping, const std::string& uuidAddress)
{
    const auto alternatives = mapping.GetAlternativeVkrParts();
    const BracketIndexes vkrIds =
        alternatives.empty() ? BracketIndexes() : ExtractBracketIndexes(alternatives.front());
    const BracketIndexes address = ExtractBracketIndexes(uuidAddress, VKR_SEPARATORS);
    if (address.empty() || has_copy_number(address))
        return std::string();
    const int last = address.back().first;
    const PartList mefParts = mapping.GetMefParts();
    std::vector<std::string> parts(mefParts.begin(), mefParts.end());
    std::set<int> used;
    for (const auto& [mefPosition, id] : mapping.GetMefIndexes()) {
        if (!IsMultiCopyId(id))
            continue;
        int chosen = -1;
        int fallback = -1;
        for (size_t k = 0; k < vkrIds.size(); ++k) {
            if (used.count(vkrIds[k].first) != 0)
                continue;
            if (vkrIds[k].first > last)
                break;
            if (vkrIds[k].second == id) {
                chosen = static_cast<int>(k);
                break;
            }
            if (!IsMultiCopyId(vkrIds[k].second))
                fallback = static_cast<int>(k);
        }
        if (chosen < 0)
            chosen = fallback;
        if (chosen < 0 || static_cast<size_t>(chosen) >= address.size())
            return std::string();
        const int vkrPosition = vkrIds[static_cast<size_t>(chosen)].first;
        used.insert(vkrPosition);
        if (mefPosition >= 0 && static_cast<size_t>(mefPosition) < parts.size())
            set_index(address[static_cast<size_t>(chosen)].second, parts[static_cast<size_t>(mefPosition)]);
        if (vkrPosition >= last) {
            if (mefPosition >= 0 && static_cast<size_t>(mefPosition) + 1 < parts.size())
                parts.resize(static_cast<size_t>(mefPosition) + 1);
            break;
        }
    }
    return JoinMef(parts);
}

std::vector<std::string> get_query_string_list_for(int startingIndex, const std::string& instance,
                                                   const std::vector<std::string>& indexed,
                                                   const std::vector<std::string>& withoutMultiCopy)
{
    if (startingIndex < 0)
        QKN_THROW(MappingException,
                  "Error: negative starting_index in get_query_string_list_for() for instance: " + instance);
    const size_t n = withoutMultiCopy.size();
    // A start at n would need a component past the end: refused like one beyond it.
    if (static_cast<size_t>(startingIndex) >= n && !(n == 0 && startingIndex == 0))
        QKN_THROW(MappingException, "Error: starting_index: " + std::to_string(startingIndex) +
                                        " greater than number of path no_mc components: " + std::to_string(n) +
                                        " in get_query_string_list_for() for instance: " + instance);
    std::vector<std::string> out = indexed;
    for (size_t i = indexed.size(); i <= static_cast<size_t>(startingIndex) && i < n; ++i)
        out.push_back(withoutMultiCopy[i]);
    return out;
}

std::string get_query_string(int startingIndex, const std::string& instance, const std::vector<std::string>& indexed,
                             const std::vector<std::string>& withoutMultiCopy)
{
    const std::vector<std::string> parts = get_query_string_list_for(startingIndex, instance, indexed, withoutMultiCopy);
    return parts.size() == withoutMultiCopy.size() ? JoinVkrAddress(parts) : JoinVkrFormAddress(parts);
}

std::string get_mef_query_string(int startingIndex, const std::string& instance,
                                 const std::vector<std::string>& indexed,
                                 const std::vector<std::string>& withoutMultiCopy)
{
    return JoinMef(get_query_string_list_for(startingIndex, instance, indexed, withoutMultiCopy));
}

std::vector<std::string> bang_last_component(const std::vector<std::string>& components)
{
    std::vector<std::string> out = components;
    if (!out.empty())
        out.back() = "!" + out.back();
    return out;
}

} // namespace qkn
