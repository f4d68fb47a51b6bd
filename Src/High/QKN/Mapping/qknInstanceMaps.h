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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unordered_map>
#include <utility>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/QKN/Mapping/qknLookupTables.h"
#include "Src/QKN/DataModel/src/Instance.h"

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
    // The reverse index views the texts of the forward one.
    VkrInstanceToMefInstanceMapPO(const VkrInstanceToMefInstanceMapPO&) = delete;
    VkrInstanceToMefInstanceMapPO& operator=(const VkrInstanceToMefInstanceMapPO&) = delete;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void Clear();
    // Replaces the pair of vkr; adds nothing when mef belongs to another VKR instance.
    void SetValue(const std::string& vkr, const std::string& mef);
    // The same, vkrShape being ShapeHash(vkr) as GetMefInstance gave it.
    void SetValue(const std::string& vkr, const std::string& mef, size_t vkrShape);
    // "" when none.
    std::string GetMefInstance(const std::string& vkr) const;
    // The same, giving ShapeHash(vkr) too, for a SetValue after a miss.
    std::string GetMefInstance(const std::string& vkr, size_t& vkrShape) const;
    std::string GetVkrInstance(const std::string& mef) const;
    // The MeF instance of vkr as the map holds it, giving ShapeHash(vkr) too; null when none. An
    // instance made from it shares the text (no copy); valid until the pair changes.
    const data::PathText* FindMefInstance(const std::string& vkr, size_t& vkrShape) const;
    // SetValue, answering the text the map now holds for vkr; null when nothing was entered.
    const data::PathText* SetValueText(const std::string& vkr, const std::string& mef, size_t vkrShape);
    void RemoveByVkrInstance(const std::string& vkr);
    void RemoveByMefInstance(const std::string& mef);
    size_t GetCount() const { return count; }
    zpError cleanup_values_in_formsets_that_have_changed_forms();

private:
    // A VKR instance to its MeF instance, one table for each VKR instance shape, and the reverse
    // index the same way by MeF instance (views of the texts of the first): an employer's map
    // holds a pair a value of every W-2, and a read asks for one field of every copy in turn,
    // which then share a small table instead of touching one table of every pair at random.
    // The MeF instance is kept as a path text: the instances a read makes from it share it.
    using ByVkr = FlatTextTable<std::string, data::PathText>;
    using ByMef = FlatTextTable<std::string_view, std::string_view>;
    using Entry = std::pair<std::string_view, std::string_view>;
    // RemoveByVkrInstance with the VKR instance's shape hash already known.
    void RemoveByVkrShape(const std::string& vkr, size_t vkrShape);
    // The pairs (VKR instance, MeF instance) in ascending VKR order.
    std::vector<Entry> Sorted() const;
    // SetValue without the separator check: a loaded line holds a tab only in its value.
    void Insert(const std::string& vkr, const std::string& mef);
    // The text entered for vkr; null when mef is another VKR instance's.
    const data::PathText* Insert(const std::string& vkr, const std::string& mef, size_t vkrShape);
    // Writes the pairs' long MeF texts afresh into a new arena and enters them again by MeF instance.
    void RewriteTexts();
    // The MeF texts, written one after another into shared blocks instead of one allocation each. A
    // block lives while any text in it does, so once as many pairs were let go as the map holds (at
    // least kRewriteFloor), the texts still held are written afresh and the old blocks can go.
    static constexpr size_t kRewriteFloor = 256;
    std::unique_ptr<data::PathTextArena> texts = std::make_unique<data::PathTextArena>();
    size_t letGo = 0;
    // Look-ups keep the table they used at hand.
    mutable ShapeTables<ByVkr> byVkr;
    mutable ShapeTables<ByMef> byMef;
    size_t count = 0;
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
