// The two maps an entity keeps so that MeF UUIDs stay the same across calls and saves.
//
// VkrInstanceToMefInstanceMapPO pairs VKR instance texts with MeF instance
// paths one to one; VkrToMefGroupUUIDMapPO gives each MeF group id its UUID.
// Both are entity-level persistent objects, created on first use. Stored form
// (integers big-endian): version 2 (u16), count (u32), block length (u32) and
// the block: "key TAB value LF" per entry in ascending key order, compressed.
// Version 1 (count, then two length-prefixed strings per entry) is still read.
// The stored text has no escaping, so a key or value holding a tab or a line
// feed is refused (logged) instead of being recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include "Src/High/CC/CoreCopy/ccPersis.h"

namespace qkn {

class MappingBase;

inline const std::string QKN_IDATAMODEL_DOMAIN = "QKN.IDataModel";

class VkrInstanceToMefInstanceMapPO : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 333;
    static constexpr uint16_t kVersion = 2;

    // What the load clean-up asks of the mapping side; a hook left empty asks the form set itself and the
    // mapping manager of the entity's data model for that form set.
    struct CleanupHooks {
        // Whether the form set's stored forms version differs from its template's.
        std::function<bool(zccFormSetBase* formSet)> isVersionMismatch;
        // The mappings held for a VKR instance of that form set.
        std::function<std::vector<const MappingBase*>(zccEntity*, zccFormSetBase*, const std::string&)> mappingsFor;
    };
    static void SetCleanupHooks(CleanupHooks hooks);

    VkrInstanceToMefInstanceMapPO() = default;
    VkrInstanceToMefInstanceMapPO(zpError& rError, zccEntity* entity);
    ~VkrInstanceToMefInstanceMapPO() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void Clear();
    // Replaces the pair of vkr; adds nothing when mef belongs to another VKR instance.
    void SetValue(const std::string& vkr, const std::string& mef);
    // "" when none.
    std::string GetMefInstance(const std::string& vkr) const;
    std::string GetVkrInstance(const std::string& mef) const;
    void RemoveByVkrInstance(const std::string& vkr);
    void RemoveByMefInstance(const std::string& mef);
    size_t GetCount() const { return pairs.size(); }
    zpError cleanup_values_in_formsets_that_have_changed_forms();

private:
    // A text with its hash. Each pair keeps the hashes of its texts so that a rehash reads
    // no text again; 32 bits each leave the node in the same allocation size.
    struct Key {
        std::string_view text;
        uint32_t hash;
    };
    static Key KeyOf(std::string_view text);
    struct Pair {
        std::string vkr;
        std::string mef;
        uint32_t vkrHash;
        uint32_t mefHash;
    };
    struct VkrKey {
        using result_type = Key;
        Key operator()(const Pair& p) const { return Key{p.vkr, p.vkrHash}; }
    };
    struct MefKey {
        using result_type = Key;
        Key operator()(const Pair& p) const { return Key{p.mef, p.mefHash}; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return k.hash; }
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const { return a.hash == b.hash && a.text == b.text; }
    };
    struct ByVkr {};
    struct ByMef {};
    // Hashed: an employer's map holds a pair a value of every W-2, and a look-up in a tree of
    // whole paths costs a compare of their long common prefix at each level. Whatever walks
    // the pairs puts them in key order itself.
    using PairSet = boost::multi_index_container<
        Pair, boost::multi_index::indexed_by<
                  boost::multi_index::hashed_unique<boost::multi_index::tag<ByVkr>, VkrKey, KeyHash, KeyEqual>,
                  boost::multi_index::hashed_unique<boost::multi_index::tag<ByMef>, MefKey, KeyHash, KeyEqual>>>;
    // The pairs in ascending VKR order.
    std::vector<const Pair*> Sorted() const;
    // SetValue without the separator check: a loaded line holds a tab only in its value.
    void Insert(const std::string& vkr, const std::string& mef);
    PairSet pairs;
};

class VkrToMefGroupUUIDMapPO : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 334;
    static constexpr uint16_t kVersion = 2;

    VkrToMefGroupUUIDMapPO() = default;
    VkrToMefGroupUUIDMapPO(zpError& rError, zccEntity* entity);
    ~VkrToMefGroupUUIDMapPO() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    bool Contains(const std::string& id) const { return entries.count(id) != 0; }
    // Throws MappingException for an id without an entry.
    std::string GetValue(const std::string& id) const;
    void SetValue(const std::string& id, const std::string& uuid);
    size_t GetCount() const { return entries.size(); }

private:
    std::map<std::string, std::string> entries;
};

// Registers both classes; called by zccRegisterPersistentClasses.
void qknRegisterInstanceMapClasses();

} // namespace qkn
