#include "Src/High/QKN/Mapping/qknInstanceMaps.h"

#include <algorithm>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/QknException.h"

static const char kThisFile[] = "qknInstanceMaps";

namespace qkn {

namespace {

using Bytes = std::vector<uint8_t>;
using Setter = std::function<void(const std::string&, const std::string&)>;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// The shared byte-block utilities throw on a failure; here it becomes the coded error.
zpError PackMap(const std::string& text, Bytes& block)
{
    try {
        ::zssSaveMapToStream(static_cast<uint32_t>(text.size()), text.data(), block);
    } catch (const zpExceptionBase& exception) {
        block.clear();
        return zpError(exception.GetErrorCode());
    }
    return zpError(0);
}

zpError UnpackMap(const Bytes& block, Bytes& text)
{
    try {
        ::zssLoadMapFromStream(static_cast<uint32_t>(block.size()), block.data(), text);
    } catch (const zpExceptionBase& exception) {
        text.clear();
        return zpError(exception.GetErrorCode());
    }
    return zpError(0);
}

bool HoldsSeparator(const std::string& text)
{
    return text.find('\t') != std::string::npos || text.find('\n') != std::string::npos;
}

// True when the pair may go into the stored text; a refused pair is logged.
bool StorablePair(const char* className, const std::string& key, const std::string& value)
{
    if (!HoldsSeparator(key) && !HoldsSeparator(value))
        return true;
    if (qknLogging::IsWarnEnabled(QKN_IDATAMODEL_DOMAIN)) {
        std::ostringstream text;
        text << className << "::SetValue() refused an entry holding a tab or a line feed: " << key.size()
             << " and " << value.size() << " bytes\n";
        qknLogging::LogWarn(text.str(), QKN_IDATAMODEL_DOMAIN);
    }
    return false;
}

void LogDebug(const std::string& text)
{
    if (qknLogging::IsDebugEnabled(QKN_IDATAMODEL_DOMAIN))
        qknLogging::LogDebug(text, QKN_IDATAMODEL_DOMAIN);
}

// Writes version, count, length and the compressed text of the ordered entries.
zpError StorePairText(zosStream& out, const std::vector<std::pair<const std::string*, const std::string*>>& entries)
{
    std::string text;
    for (const auto& [key, value] : entries) {
        text += *key;
        text += '\t';
        text += *value;
        text += '\n';
    }
    if (text.size() > UINT32_MAX)
        return Coded(4, __LINE__, "the stored map is too long");
    Bytes block;
    const zpError packed = PackMap(text, block);
    if (packed.IsError() || (!text.empty() && block.empty()))
        return Coded(4, __LINE__, "compressing the stored map failed");
    if (block.size() > UINT32_MAX)
        return Coded(4, __LINE__, "the stored map is too long");
    out << static_cast<uint16_t>(2);
    out << static_cast<uint32_t>(entries.size());
    out << static_cast<uint32_t>(block.size());
    if (out.GetStatus().IsOK() && !block.empty()) {
        zosRawBlock raw;
        raw.length = static_cast<uint32_t>(block.size());
        raw.data = block.data();
        out << raw;
    }
    return out.GetStatus();
}

// Reads length bytes in pieces, so a damaged length cannot ask for memory the stream does not hold.
zpError ReadBlock(zosStream& in, uint32_t length, Bytes& block)
{
    block.clear();
    constexpr uint32_t kPiece = 65536;
    while (block.size() < length) {
        const uint32_t want = std::min<uint32_t>(kPiece, length - static_cast<uint32_t>(block.size()));
        const size_t at = block.size();
        block.resize(at + want);
        zosRawBlock raw;
        raw.length = want;
        raw.data = block.data() + at;
        in >> raw;
        if (raw.length != want || in.GetStatus().IsError()) {
            block.clear();
            return in.GetStatus().IsError() ? in.GetStatus() : Coded(146, __LINE__, "the stored map ends early");
        }
    }
    return in.GetStatus();
}

std::string TextToZero(const char* begin, const char* end)
{
    const char* stop = begin;
    while (stop != end && *stop != '\0')
        ++stop;
    return std::string(begin, stop);
}

zpError LoadFromBuffer(const char* className, uint32_t count, const Bytes& bytes, const Setter& set)
{
    {
        std::ostringstream text;
        text << className << "::load_from_buffer() count=" << count << "\n";
        LogDebug(text.str());
    }
    const char* at = reinterpret_cast<const char*>(bytes.data());
    const char* end = at + bytes.size();
    uint64_t lines = 0;
    while (at < end) {
        const char* lineEnd = std::find(at, end, '\n');
        if (lineEnd == end)
            break;
        const char* tab = std::find(at, lineEnd, '\t');
        if (tab != lineEnd) {
            const std::string key = TextToZero(at, tab);
            const std::string value = TextToZero(tab + 1, lineEnd);
            LogDebug(std::string(className) + "::load_from_buffer() SetValue(" + key + ", " + value + ")\n");
            set(key, value);
            ++lines;
        }
        at = lineEnd + 1;
    }
    if (lines != count)
        return Coded(5, __LINE__, "the stored map's count differs from its lines");
    return 0;
}

zpError ReadOriginalString(zosStream& in, std::string& text)
{
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    Bytes bytes;
    zpError e = ReadBlock(in, length, bytes);
    if (e.IsError())
        return e;
    text = TextToZero(reinterpret_cast<const char*>(bytes.data()), reinterpret_cast<const char*>(bytes.data()) + bytes.size());
    return 0;
}

zpError LoadOriginalFormat(const char* className, zosStream& in, const Setter& set)
{
    uint32_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    {
        std::ostringstream text;
        text << className << "::load_original_format() count=" << count << "\n";
        LogDebug(text.str());
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        std::string value;
        zpError e = ReadOriginalString(in, key);
        if (e.IsOK())
            e = ReadOriginalString(in, value);
        if (e.IsError())
            return e;
        LogDebug(std::string(className) + "::load_original_format() SetValue(" + key + ", " + value + ")\n");
        set(key, value);
    }
    return in.GetStatus();
}

// Steps after the base part; keep := 0 for a version this code does not know.
zpError LoadPairText(const char* className, zosStream& in, uint16_t& keep, const Setter& set)
{
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (version == 1)
        return LoadOriginalFormat(className, in, set);
    if (version != 2) {
        keep = 0;
        return 0;
    }
    uint32_t count = 0;
    in >> count;
    if (in.GetStatus().IsError() || count == 0)
        return in.GetStatus();
    uint32_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    Bytes block;
    zpError e = ReadBlock(in, length, block);
    if (e.IsError())
        return e;
    Bytes text;
    e = UnpackMap(block, text);
    if (e.IsError())
        return e;
    e = LoadFromBuffer(className, count, text, set);
    if (e.IsError())
        return e;
    return in.GetStatus();
}

VkrInstanceToMefInstanceMapPO::CleanupHooks& Hooks()
{
    static VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    return hooks;
}

zccPersistentBase* MakeEmptyInstanceMap()
{
    return new (std::nothrow) VkrInstanceToMefInstanceMapPO();
}

zccPersistentBase* MakeInstanceMapAtEntity(zpError& rError, zccEntity* entity)
{
    return new (std::nothrow) VkrInstanceToMefInstanceMapPO(rError, entity);
}

zccPersistentBase* MakeEmptyGroupMap()
{
    return new (std::nothrow) VkrToMefGroupUUIDMapPO();
}

zccPersistentBase* MakeGroupMapAtEntity(zpError& rError, zccEntity* entity)
{
    return new (std::nothrow) VkrToMefGroupUUIDMapPO(rError, entity);
}

zccPersistentClassRecord gInstanceMapRecord = {"VkrInstanceToMefInstanceMapPO",
                                               VkrInstanceToMefInstanceMapPO::kClassID,
                                               zccPersistentClassRecord::kEntity,
                                               MakeEmptyInstanceMap,
                                               MakeInstanceMapAtEntity,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr};

zccPersistentClassRecord gGroupMapRecord = {"VkrToMefGroupUUIDMapPO",
                                            VkrToMefGroupUUIDMapPO::kClassID,
                                            zccPersistentClassRecord::kEntity,
                                            MakeEmptyGroupMap,
                                            MakeGroupMapAtEntity,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

const char kInstanceMapName[] = "VkrInstanceToMefInstanceMapPO";
const char kGroupMapName[] = "VkrToMefGroupUUIDMapPO";

} // namespace

void qknRegisterInstanceMapClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gInstanceMapRecord);
    zccPersistentBase::RegisterClassRecord(gGroupMapRecord);
}

// ------------------------------------------------------------- instance map

void VkrInstanceToMefInstanceMapPO::SetCleanupHooks(CleanupHooks hooks)
{
    Hooks() = std::move(hooks);
}

VkrInstanceToMefInstanceMapPO::VkrInstanceToMefInstanceMapPO(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity)
{
}

VkrInstanceToMefInstanceMapPO::~VkrInstanceToMefInstanceMapPO() = default;

const zccPersistentClassRecord* VkrInstanceToMefInstanceMapPO::GetClassRecord() const { return &gInstanceMapRecord; }

zpError VkrInstanceToMefInstanceMapPO::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError VkrInstanceToMefInstanceMapPO::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

void VkrInstanceToMefInstanceMapPO::Clear() { pairs.clear(); }

void VkrInstanceToMefInstanceMapPO::SetValue(const std::string& vkr, const std::string& mef)
{
    if (StorablePair(kInstanceMapName, vkr, mef))
        Insert(vkr, mef);
}

void VkrInstanceToMefInstanceMapPO::Insert(const std::string& vkr, const std::string& mef)
{
    auto& byVkr = pairs.get<ByVkr>();
    byVkr.erase(vkr);
    pairs.insert(Pair{vkr, mef});
}

std::string VkrInstanceToMefInstanceMapPO::GetMefInstance(const std::string& vkr) const
{
    const auto& byVkr = pairs.get<ByVkr>();
    const auto found = byVkr.find(vkr);
    return found == byVkr.end() ? std::string() : found->mef;
}

std::string VkrInstanceToMefInstanceMapPO::GetVkrInstance(const std::string& mef) const
{
    const auto& byMef = pairs.get<ByMef>();
    const auto found = byMef.find(mef);
    return found == byMef.end() ? std::string() : found->vkr;
}

void VkrInstanceToMefInstanceMapPO::RemoveByVkrInstance(const std::string& vkr) { pairs.get<ByVkr>().erase(vkr); }

void VkrInstanceToMefInstanceMapPO::RemoveByMefInstance(const std::string& mef) { pairs.get<ByMef>().erase(mef); }

zpError VkrInstanceToMefInstanceMapPO::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    std::vector<std::pair<const std::string*, const std::string*>> entries;
    for (const Pair& pair : pairs.get<ByVkr>())
        entries.emplace_back(&pair.vkr, &pair.mef);
    return StorePairText(out, entries);
}

zpError VkrInstanceToMefInstanceMapPO::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep != 1)
        return error;
    error = LoadPairText(kInstanceMapName, in, keep,
                         [this](const std::string& k, const std::string& v) { Insert(k, v); });
    if (error.IsOK() && keep == 1)
        (void)cleanup_values_in_formsets_that_have_changed_forms();
    return error;
}

zpError VkrInstanceToMefInstanceMapPO::cleanup_values_in_formsets_that_have_changed_forms()
{
    zccEntity* entity = GetEntity();
    const CleanupHooks& hooks = Hooks();
    if (entity == nullptr || !hooks.isVersionMismatch || !hooks.mappingsFor)
        return 0;
    try {
        std::map<std::string, std::vector<std::string>> byFormSet;
        for (const Pair& pair : pairs.get<ByVkr>()) {
            const size_t dollar = pair.vkr.find('$');
            byFormSet[dollar == std::string::npos ? std::string() : pair.vkr.substr(0, dollar)].push_back(pair.vkr);
        }
        for (const auto& [key, instances] : byFormSet) {
            zccFormSetBase* formSet = entity->FindFormSetByUUIDText(key);
            if (formSet == nullptr || !hooks.isVersionMismatch(formSet))
                continue;
            for (const std::string& vkr : instances) {
                const std::string mef = GetMefInstance(vkr);
                const std::string mefPath = data::RemovePredicates(mef);
                const MappingBase* match = nullptr;
                for (const MappingBase* mapping : hooks.mappingsFor(entity, formSet, vkr))
                    if (mapping != nullptr && mapping->GetMefWithoutPredicates() == mefPath) {
                        match = mapping;
                        break;
                    }
                if (match == nullptr) {
                    if (qknLogging::IsWarnEnabled(QKN_IDATAMODEL_DOMAIN))
                        qknLogging::LogWarn("Cached MeF to Vkr instance no longer found in mapping artifact: mef: " +
                                                mef + ": vkr: " + vkr + "\n",
                                            QKN_IDATAMODEL_DOMAIN);
                } else if (dynamic_cast<const IndirectKeyValueMapping*>(match) != nullptr ||
                           dynamic_cast<const MultiCopyToSingleCopyMapping*>(match) != nullptr) {
                    continue;
                }
                RemoveByVkrInstance(vkr);
            }
        }
    } catch (const QknException& e) {
        return Coded(4, __LINE__, e.GetDetailedMessage().c_str());
    } catch (const zpExceptionBase& e) {
        return Coded(e.GetErrorCode(), __LINE__, "cleanup_values_in_formsets_that_have_changed_forms()");
    } catch (const std::exception& e) {
        return Coded(4, __LINE__, e.what());
    } catch (...) {
        return Coded(4, __LINE__, "Unknown error while performing cleanup_values_in_formsets_that_have_changed_forms()");
    }
    return 0;
}

// --------------------------------------------------------------- group map

VkrToMefGroupUUIDMapPO::VkrToMefGroupUUIDMapPO(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity)
{
}

VkrToMefGroupUUIDMapPO::~VkrToMefGroupUUIDMapPO() = default;

const zccPersistentClassRecord* VkrToMefGroupUUIDMapPO::GetClassRecord() const { return &gGroupMapRecord; }

zpError VkrToMefGroupUUIDMapPO::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError VkrToMefGroupUUIDMapPO::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

std::string VkrToMefGroupUUIDMapPO::GetValue(const std::string& id) const
{
    const auto found = entries.find(id);
    if (found == entries.end())
        QKN_THROW(MappingException, "The mef id does not exist in the Vkr to Mef UUID mapping: " + id);
    return found->second;
}

void VkrToMefGroupUUIDMapPO::SetValue(const std::string& id, const std::string& uuid)
{
    if (StorablePair(kGroupMapName, id, uuid))
        entries[id] = uuid;
}

zpError VkrToMefGroupUUIDMapPO::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    std::vector<std::pair<const std::string*, const std::string*>> list;
    for (const auto& [id, uuid] : entries)
        list.emplace_back(&id, &uuid);
    return StorePairText(out, list);
}

zpError VkrToMefGroupUUIDMapPO::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep != 1)
        return error;
    // A loaded line can hold a tab only in its value, which stores back the same.
    return LoadPairText(kGroupMapName, in, keep,
                        [this](const std::string& k, const std::string& v) { entries[k] = v; });
}

} // namespace qkn
