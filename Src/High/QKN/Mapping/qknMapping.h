// The mapping objects: how one MeF element relates to form data by VKR address.
//
// A mapping artifact is read into these objects once; afterwards they are
// read-only. Every address text keeps three derived forms: the text without
// its bracketed predicates, its parts (a MeF path cut at "/", a VKR address at
// "$", ":", "." and "!") and its bracket indexes (part position, bracket text).
// A bracket text holding neither "uuid_" nor "index_" is a fixed index: it
// names one copy or row for good; the others stand for whichever copy the
// instance at hand has. An operation that needs the mapping with one item's
// address works on a copy (copy constructor, then SetVkr on the copy).
//
// Constraint definitions are owned by the mapping manager; a mapping only
// points at them. Items and value transforms are held by value.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"

namespace qkn {

class IMefContext;
class IVkrContext;
class MappingBase;

// The VKR address separators, in the order SplitAtAnyOf takes them.
inline const std::string VKR_SEPARATORS = "$:.!";
inline const std::string MEF_SEPARATORS = "/";
inline const std::string MULTI_COPY_ID_MARKER = "uuid_";
inline const std::string INDEX_ID_MARKER = "index_";

// Whether a bracket text names one copy or row for good.
bool IsFixedIndex(const std::string& bracketText);
// The fixed pairs of a list, in order.
BracketIndexes SelectFixedIndexes(IndexList indexes);
// The first position of known that is deeper than every position of given; -1 when none.
int GetNextIndexPosition(IndexList given, IndexList known);
// "$" after the first part, "." before the last (none when the last holds "!"), ":" elsewhere.
std::string JoinVkrAddress(PartList parts);
// "$" after the first part, ":" after every further part but the last.
std::string JoinVkrFormAddress(PartList parts);
// The last part written as "!" + part.
std::vector<std::string> ToFormUuidParts(std::vector<std::string> parts);

// The memory the records' texts and item lists come from: the reading manager's arena while it reads an
// artifact on this thread (freed with the manager at once), the general heap otherwise. A copy of a record
// always takes the general heap, so that it may outlive the manager.
std::pmr::memory_resource* RecordMemory();
class RecordMemoryScope {
public:
    explicit RecordMemoryScope(std::pmr::memory_resource* memory);
    ~RecordMemoryScope();
    RecordMemoryScope(const RecordMemoryScope&) = delete;
    RecordMemoryScope& operator=(const RecordMemoryScope&) = delete;

private:
    std::pmr::memory_resource* previous;
};
// A record text and lists: in the record's memory, read as a std::string or a view and as spans.
using RecordText = std::pmr::string;
using RecordParts = std::pmr::vector<std::string>;
using RecordIndexes = std::pmr::vector<std::pair<int, std::string>>;

class MappingCommonBase {
public:
    MappingCommonBase() = default;
    // Takes the texts through the source's own getters.
    MappingCommonBase(const MappingCommonBase& other);
    MappingCommonBase& operator=(const MappingCommonBase&) = delete;
    virtual ~MappingCommonBase();

    virtual void SetGroup(const std::string& text) { group = text; }
    // These throw MissingClosingBraceDataModelException for an unclosed bracket.
    virtual void SetMef(const std::string& text);
    virtual void SetVkr(const std::string& text);
    virtual std::string GetGroup() const { return std::string(group); }
    virtual std::string GetMef() const { return std::string(mef); }
    virtual std::string GetMefWithoutPredicates() const { return std::string(mefWithoutPredicates); }
    virtual std::string GetVkr() const { return std::string(vkr); }
    virtual std::string GetVkrWithoutPredicates() const { return std::string(vkrWithoutPredicates); }
    // The stored texts without a copy, for the manager's walks.
    std::string_view MefText() const { return mef; }
    std::string_view MefWithoutPredicatesText() const { return mefWithoutPredicates; }

protected:
    RecordText group{RecordMemory()};
    RecordText mef{RecordMemory()};
    RecordText vkr{RecordMemory()};
    RecordText mefWithoutPredicates{RecordMemory()};
    RecordText vkrWithoutPredicates{RecordMemory()};
};

class MappingConstraint : public MappingCommonBase {
public:
    // One condition: the field at mef or vkr exists (or, negated, not).
    class Exists : public MappingCommonBase {
    public:
        Exists() = default;
        Exists(const Exists& other) = default;
        ~Exists() override;
        void SetNegate(bool on) { negate = on; }
        bool GetNegate() const { return negate; }
        void SetLogic(const std::string& text) { logic = text; }
        const std::string& GetLogic() const { return logic; }
        void SetValue(const std::string& text) { value = text; }
        const std::string& GetValue() const { return value; }

    private:
        bool negate = false;
        std::string logic;
        std::string value;
    };
    // One condition: the field's value matches (or, negated, differs).
    class MatchValues : public Exists {
    public:
        MatchValues() = default;
        MatchValues(const MatchValues& other) = default;
        ~MatchValues() override;
    };

    MappingConstraint() = default;
    MappingConstraint(const MappingConstraint& other) = default;
    ~MappingConstraint() override;

    void SetType(const std::string& text) { type = text; }
    const std::string& GetType() const { return type; }
    // "read": applies when a value is read from the form data.
    bool IsReadConstraint() const { return type == "read"; }
    void AddExists(const std::string& mefPath, const std::string& vkrAddress, const std::string& value, bool negate,
                   const std::string& logic);
    void AddMatchValues(const std::string& mefPath, const std::string& vkrAddress, const std::string& value,
                        bool negate, const std::string& logic);
    const std::vector<Exists>& GetExistsConditions() const { return existsConditions; }
    const std::vector<MatchValues>& GetMatchValuesConditions() const { return matchValuesConditions; }

private:
    std::string type;
    std::vector<Exists> existsConditions;
    std::vector<MatchValues> matchValuesConditions;
};

// A pair of corresponding value texts: mef the MeF side, vkr the form side.
class ValueTransform : public MappingCommonBase {
public:
    ValueTransform() = default;
    ValueTransform(const ValueTransform& other) = default;
    ~ValueTransform() override;
};

class MappingBase : public MappingCommonBase {
public:
    MappingBase() = default;
    MappingBase(const MappingBase& other);
    ~MappingBase() override;

    void SetMef(const std::string& text) override;
    void SetVkr(const std::string& text) override;
    // A null constraint is ignored.
    virtual void AddReadConstraint(const MappingConstraint* constraint);
    virtual void AddConstraint(const MappingConstraint* constraint);
    virtual void AddValueTransform(const ValueTransform& transform) { valueTransforms.push_back(transform); }
    virtual void SetTransform(const std::string& text) { transform = text; }
    virtual std::string GetTransform() const { return std::string(transform); }
    // The full address of the first item whose predicate-free address is exactly p; "" when none.
    virtual std::string FindVkrAddress(const std::string& vkrWithoutPredicatesText) const = 0;
    // False when the address contradicts a fixed index.
    virtual bool MatchesFixedIndexes(const std::string& address) const;
    // Whole-step prefix tests of the predicate-free texts.
    virtual bool CoversMefPath(const std::string& path) const;
    virtual bool CoversVkrAddress(const std::string& address) const;
    virtual bool HasUnmappedMefIndexes() const { return vkrIndexes.size() < mefIndexes.size(); }
    virtual bool HasFixedIndexes() const { return !fixedVkrIndexes.empty(); }
    virtual const std::vector<const MappingConstraint*>& GetReadConstraints() const { return readConstraints; }
    virtual const std::vector<const MappingConstraint*>& GetConstraints() const { return constraints; }
    virtual const std::vector<ValueTransform>& GetValueTransforms() const { return valueTransforms; }
    virtual PartList GetMefParts() const { return mefParts; }
    virtual PartList GetVkrParts() const { return vkrParts; }
    virtual IndexList GetMefIndexes() const { return mefIndexes; }
    virtual IndexList GetVkrIndexes() const { return vkrIndexes; }
    virtual IndexList GetFixedVkrIndexes() const { return fixedVkrIndexes; }
    // The next VKR multi-copy level the given indexes do not fix yet; -1 when none.
    virtual int GetNextVkrIndexPosition(const BracketIndexes& indexes) const;

    // The alternatives, in one order: one per item of a multi-copy-to-single-copy
    // mapping, the mapping itself otherwise. A group path may be empty.
    virtual std::vector<std::string> GetAlternativeGroupPaths() const;
    virtual std::vector<std::vector<std::string>> GetAlternativeVkrParts() const;
    virtual std::vector<std::string> GetAlternativeVkrWithoutPredicates() const;

    // The lists the manager indexes a mapping by.
    // The non-empty groups of the mapping (or of its items, duplicates kept).
    virtual std::vector<std::string> GetGroups() const;
    virtual std::vector<std::string> GetMefPaths() const { return {GetMefWithoutPredicates()}; }
    // Predicate-free, one per item (or the mapping's own).
    virtual std::vector<std::string> GetVkrAddresses() const { return {GetVkrWithoutPredicates()}; }
    virtual std::vector<std::vector<std::string>> GetVkrAddressParts() const
    {
        const PartList parts = GetVkrParts();
        return {std::vector<std::string>(parts.begin(), parts.end())};
    }
    // GetVkrAddresses one by one, without copies.
    virtual size_t VkrAddressCount() const { return 1; }
    virtual std::string_view VkrAddressAt(size_t) const { return vkrWithoutPredicates; }
    // GetVkrAddressParts one by one, without copies.
    virtual size_t VkrAddressPartsCount() const { return 1; }
    virtual PartList VkrAddressPartsAt(size_t) const { return GetVkrParts(); }
    // Throw MissingInstanceInfoDataModelException where the given parts lack a bracket the mapping's have.
    virtual void CheckMefInstanceInformation(const std::vector<std::string>& parts) const;
    virtual void CheckVkrInstanceInformation(const std::vector<std::string>& parts) const;

protected:
    std::vector<const MappingConstraint*> readConstraints;
    std::vector<const MappingConstraint*> constraints;
    RecordIndexes mefIndexes{RecordMemory()};
    RecordIndexes fixedVkrIndexes{RecordMemory()};
    RecordIndexes vkrIndexes{RecordMemory()};
    RecordText transform{RecordMemory()};
    RecordParts mefParts{RecordMemory()};
    RecordParts vkrParts{RecordMemory()};
    std::vector<ValueTransform> valueTransforms;
};

// The kinds' operations toward MeF. Errors of one instance travel inside the
// results; missing contexts and malformed input throw the mapping family.
class ConcreteMappingBase : public MappingBase {
public:
    ConcreteMappingBase() = default;
    ConcreteMappingBase(const ConcreteMappingBase& other) = default;
    ~ConcreteMappingBase() override;

    // The MeF instance of a concrete VKR address (stored in the entity's instance map); flag: may generate UUIDs.
    virtual data::Instance GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const;
    // The MeF instance value(s) of one concrete VKR instance value.
    virtual std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                                  IMefContext* mef) const = 0;
    // The form value of the instance's address, filtered by the read constraints.
    virtual data::InstanceValue ReadVkrValue(const data::Instance& instance, IVkrContext* vkr, IMefContext* mef) const;
    // The MeF context's value of the instance's path, filtered by the other constraints.
    virtual data::InstanceValue ReadMefValue(const data::Instance& instance, IVkrContext* vkr, IMefContext* mef) const;
    // Toward VKR: the VKR instance of a MeF instance path (through the entity's instance map).
    virtual data::Instance GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext* mef) const;
    // The form-side value of one MeF instance value; errors travel inside the result.
    virtual data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                                    IMefContext* mef) const = 0;

    // Every MeF instance value a VKR address that may lack copy or row indexes stands for. The result
    // paths go into the MeF context's multi-copy node list when it has one; a null MeF context throws.
    virtual std::vector<data::InstanceValue> GetMefInstanceValuesForVkr(const std::string& address, IVkrContext* vkr,
                                                                        IMefContext* mef) const;
    // The form values (through the read constraints) of a VKR address that may lack copy or row indexes.
    virtual void GetVkrInstanceValuesForVkr(std::vector<data::InstanceValue>& out, const std::string& address,
                                            IVkrContext* vkr, IMefContext* mef) const;
    // Every MeF instance value a MeF path that may lack indexes stands for, found through the form data;
    // result paths go into the MeF context's node list. A null MeF context throws.
    virtual std::vector<data::InstanceValue> GetMefInstanceValuesForMef(const std::string& mefPath, IVkrContext* vkr,
                                                                        IMefContext* mef) const;
    // The VKR instances (withValues false: found through the form data) or the VKR instance values (true:
    // the MeF context's values carried over) of every MeF instance a MeF path that may lack indexes stands for.
    virtual void GetVkrInstancesForMef(std::vector<data::InstanceValue>& out, const std::string& mefPath,
                                       IVkrContext* vkr, IMefContext* mef, bool withValues) const;
    virtual void GetVkrInstanceValuesForMef(std::vector<data::InstanceValue>& out, const std::string& mefPath,
                                            IVkrContext* vkr, IMefContext* mef) const
    {
        GetVkrInstancesForMef(out, mefPath, vkr, mef, true);
    }
    // As GetVkrInstanceValuesForMef; for a plain Mapping a form-side copy id no MeF instance
    // supplies is held in noMatch (stopping there, as the throw would) instead of thrown.
    void GetVkrInstanceValuesForMef(std::vector<data::InstanceValue>& out, const std::string& mefPath,
                                    IVkrContext* vkr, IMefContext* mef, NoVkrMatch& noMatch) const;

private:
    // Calls each(path) for every MeF instance of the context the MeF path stands for, until it answers false.
    template <class Each>
    void ForEachMatchingMefInstance(const std::string& mefPath, IMefContext* mef, Each each) const;

public:

    // Every value under a MeF instance (the mapped element itself or a group above it): read from the
    // MeF context when fromMefContext is set, else from the form data. The three-argument entry reads
    // the MeF context and serves the recursion.
    std::vector<data::InstanceValue> get_instance_values(const std::string& mefInstance, IVkrContext* vkr,
                                                         IMefContext* mef, bool fromMefContext) const;
    std::vector<data::InstanceValue> get_instance_values(const std::string& mefInstance, IVkrContext* vkr,
                                                         IMefContext* mef) const;
    std::vector<data::InstanceValue> get_instance_values_from_mef_context(const std::string& mefInstance,
                                                                          IVkrContext* vkr, IMefContext* mef) const;
    std::vector<data::InstanceValue> get_instance_values_from_vkr_side(const std::string& mefInstance,
                                                                       IVkrContext* vkr, IMefContext* mef) const;
    // The result a MeF context value gives: the value itself, or what the kind makes of it.
    virtual data::InstanceValue convert_mef_context_value(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const;

protected:
    // The checks every value kind toward VKR begins with; false: out is the answer.
    bool PassesMefRead(const data::InstanceValue& mefValue, IVkrContext* vkr, IMefContext* mef,
                       data::InstanceValue& out) const;
    // A copy of the VKR value carrying the mapping's MeF path and value, or the read's error.
    std::vector<data::InstanceValue> MapThroughTransform(const data::InstanceValue& value, IVkrContext* vkr,
                                                         IMefContext* mef) const;
    // Steps every value kind begins with: the value's own error, then the read constraints.
    bool PassesRead(const data::InstanceValue& value, IVkrContext* vkr, IMefContext* mef,
                    std::vector<data::InstanceValue>& out) const;
};

class Mapping : public ConcreteMappingBase {
public:
    Mapping() = default;
    Mapping(const Mapping& other) = default;
    ~Mapping() override;
    // Its own address whatever is asked.
    std::string FindVkrAddress(const std::string&) const override { return GetVkr(); }
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;
    // As GetVkrInstanceValue, no match held in noMatch where given.
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr, IMefContext* mef,
                                            NoVkrMatch* noMatch) const;
};

// ------------------------------------------------------------------- items

// The two lists every item begins with.
class MappingItemIndexes {
public:
    const RecordIndexes& GetFixedVkrIndexes() const { return fixedVkrIndexes; }
    const RecordIndexes& GetVkrIndexes() const { return vkrIndexes; }

protected:
    // Sets vkrParts and both index lists; formUuid: the last part gets a "!".
    void SetAddress(const std::string& address, bool formUuid);
    RecordIndexes fixedVkrIndexes{RecordMemory()};
    RecordIndexes vkrIndexes{RecordMemory()};
    RecordText vkr{RecordMemory()};
    RecordText vkrWithoutPredicates{RecordMemory()};
    RecordParts vkrParts{RecordMemory()};

public:
    std::string_view GetVkr() const { return vkr; }
    std::string_view GetVkrWithoutPredicates() const { return vkrWithoutPredicates; }
    const RecordParts& GetVkrParts() const { return vkrParts; }
};

class FormMappingItem : public MappingItemIndexes {
public:
    explicit FormMappingItem(const std::string& address);
};

class UUIDMappingItem : public MappingItemIndexes {
public:
    // The last part addresses the UUID of the form that holds the field.
    explicit UUIDMappingItem(const std::string& address);
};

class ValueMappingItem : public MappingItemIndexes {
public:
    ValueMappingItem(const std::string& address, const std::string& value, const std::string& group);
    std::string_view GetGroup() const { return group; }
    std::string_view GetValue() const { return value; }

private:
    RecordText group{RecordMemory()};
    RecordText value{RecordMemory()};
};

class IndirectKeyValueMappingItem : public MappingItemIndexes {
public:
    IndirectKeyValueMappingItem(const std::string& address, const std::string& key, const std::string& value,
                                const std::string& group);
    std::string_view GetGroup() const { return group; }
    std::string_view GetKey() const { return key; }
    std::string_view GetKeyWithoutPredicates() const { return keyWithoutPredicates; }
    std::string_view GetValue() const { return value; }
    bool GetKeyHasMappings() const { return keyHasMappings; }
    void SetKeyHasMappings(bool on) { keyHasMappings = on; }

private:
    RecordText group{RecordMemory()};
    RecordText key{RecordMemory()};
    RecordText keyWithoutPredicates{RecordMemory()};
    RecordText value{RecordMemory()};
    bool keyHasMappings = false;
};

class MultiCopyToSingleCopyMappingItem : public MappingItemIndexes {
public:
    MultiCopyToSingleCopyMappingItem(const std::string& address, const std::string& group);
    std::string_view GetGroup() const { return group; }

private:
    RecordText group{RecordMemory()};
};

// The operations every kind with items answers from its items.
template <class Item>
class ItemMappingBase : public ConcreteMappingBase {
public:
    ItemMappingBase() = default;
    ItemMappingBase(const ItemMappingBase& other) = default;
    ~ItemMappingBase() override = default;

    void AddItem(const Item& item) { items.push_back(item); }
    void AddItem(Item&& item) { items.push_back(std::move(item)); }
    const std::pmr::vector<Item>& GetItems() const { return items; }
    std::pmr::vector<Item>& GetItems() { return items; }

    std::string FindVkrAddress(const std::string& p) const override
    {
        for (const Item& item : items)
            if (item.GetVkrWithoutPredicates() == p)
                return std::string(item.GetVkr());
        return std::string();
    }
    bool MatchesFixedIndexes(const std::string& address) const override { return MatchesItems(address, false); }
    bool CoversVkrAddress(const std::string& address) const override;
    std::vector<std::string> GetGroups() const override
    {
        std::vector<std::string> out;
        if constexpr (requires(const Item& item) { item.GetGroup(); }) {
            for (const Item& item : items)
                if (!item.GetGroup().empty())
                    out.emplace_back(item.GetGroup());
        } else {
            out = MappingBase::GetGroups();
        }
        return out;
    }
    std::vector<std::string> GetVkrAddresses() const override
    {
        std::vector<std::string> out;
        for (const Item& item : items)
            out.emplace_back(item.GetVkrWithoutPredicates());
        return out;
    }
    std::vector<std::vector<std::string>> GetVkrAddressParts() const override
    {
        std::vector<std::vector<std::string>> out;
        for (const Item& item : items)
            out.emplace_back(item.GetVkrParts().begin(), item.GetVkrParts().end());
        return out;
    }
    size_t VkrAddressCount() const override { return items.size(); }
    std::string_view VkrAddressAt(size_t at) const override { return items[at].GetVkrWithoutPredicates(); }
    size_t VkrAddressPartsCount() const override { return items.size(); }
    PartList VkrAddressPartsAt(size_t at) const override { return items[at].GetVkrParts(); }
    void CheckVkrInstanceInformation(const std::vector<std::string>& parts) const override
    {
        for (const Item& item : items)
            check_instance_information(item.GetVkrParts(), parts);
    }
    bool HasFixedIndexes() const override
    {
        for (const Item& item : items)
            if (!item.GetFixedVkrIndexes().empty())
                return true;
        return false;
    }
    int GetNextVkrIndexPosition(const BracketIndexes& indexes) const override
    {
        int best = -1;
        for (const Item& item : items) {
            const int next = GetNextIndexPosition(indexes, item.GetVkrIndexes());
            if (next >= 0 && (best < 0 || next < best))
                best = next;
        }
        return best;
    }

protected:
    // zeroMatchesAll: an address bracket "0" never contradicts.
    bool MatchesItems(const std::string& address, bool zeroMatchesAll) const;
    std::pmr::vector<Item> items{RecordMemory()};
};

class FormMapping : public ItemMappingBase<FormMappingItem> {
public:
    FormMapping() = default;
    FormMapping(const FormMapping& other) = default;
    ~FormMapping() override;
    // Always an error instance: a form mapping maps whole forms only.
    data::Instance GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const override;
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    // Resolved afresh on every call; throws NoMappingsForInstanceMappingException for an address no item has.
    data::Instance GetMefInstanceForFormAddress(const std::string& address, IVkrContext* vkr) const;
    data::Instance GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext* mef) const override;
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;
    // One VKR instance per item.
    std::vector<data::Instance> GetVkrInstances(const std::string& mefPath, IVkrContext* vkr) const;
};

class UUIDMapping : public ConcreteMappingBase {
public:
    UUIDMapping() = default;
    UUIDMapping(const UUIDMapping& other) = default;
    ~UUIDMapping() override;
    void AddItem(const UUIDMappingItem& item) { items.push_back(item); }
    void AddItem(UUIDMappingItem&& item) { items.push_back(std::move(item)); }
    const std::pmr::vector<UUIDMappingItem>& GetItems() const { return items; }
    std::string FindVkrAddress(const std::string& p) const override;
    // The first item's parts (the last begins with "!"), else its own.
    PartList GetVkrParts() const override;
    std::vector<std::vector<std::string>> GetVkrAddressParts() const override;
    size_t VkrAddressPartsCount() const override { return items.size(); }
    PartList VkrAddressPartsAt(size_t at) const override { return items[at].GetVkrParts(); }
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;
    // The VKR instance of the value's MeF instance, marked as naming an instance.
    data::InstanceValue convert_mef_context_value(const data::InstanceValue& value, IVkrContext* vkr,
                                                  IMefContext* mef) const override
    {
        return GetVkrInstanceValue(value, vkr, mef);
    }

private:
    std::pmr::vector<UUIDMappingItem> items{RecordMemory()};
};

class ValueMapping : public ItemMappingBase<ValueMappingItem> {
public:
    ValueMapping() = default;
    ValueMapping(const ValueMapping& other) = default;
    ~ValueMapping() override;
    // Row 0 of the form data stands for any row.
    bool MatchesFixedIndexes(const std::string& address) const override { return MatchesItems(address, true); }
    data::Instance GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const override;
    // Any non-empty form value becomes the item's fixed value.
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    data::Instance GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext* mef) const override;
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;
};

class IndirectKeyValueMapping : public ItemMappingBase<IndirectKeyValueMappingItem> {
public:
    IndirectKeyValueMapping() = default;
    IndirectKeyValueMapping(const IndirectKeyValueMapping& other) = default;
    ~IndirectKeyValueMapping() override;
    // Also true when an item's key path passes the test.
    bool CoversMefPath(const std::string& path) const override;
    // Not owned; this mapping included. The manager fills it after reading.
    void SetMappingsSharingKey(const std::vector<const MappingBase*>& mappings) { mappingsSharingKey = mappings; }
    const std::vector<const MappingBase*>& GetMappingsSharingKey() const { return mappingsSharingKey; }
    data::Instance GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const override;
    // The key instance of the value's group (when its path differs) ahead of the value.
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    data::Instance GetVkrInstance(const std::string& mefPath, IVkrContext* vkr, IMefContext* mef) const override;
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;

private:
    std::vector<const MappingBase*> mappingsSharingKey;
};

class MultiCopyToSingleCopyMapping : public ItemMappingBase<MultiCopyToSingleCopyMappingItem> {
public:
    using MappingsByGroup = std::map<std::string, std::vector<const MappingBase*>>;
    MultiCopyToSingleCopyMapping() = default;
    MultiCopyToSingleCopyMapping(const MultiCopyToSingleCopyMapping& other) = default;
    ~MultiCopyToSingleCopyMapping() override;
    // The manager's map, shared by all mappings of the kind (not owned; may be null).
    void SetMappingsByGroup(const MappingsByGroup* map) { mappingsByGroup = map; }
    const MappingsByGroup* GetMappingsByGroup() const { return mappingsByGroup; }
    data::Instance GetMefInstance(const std::string& address, IVkrContext* vkr, int flag) const override;
    std::vector<data::InstanceValue> GetMefInstanceValues(const data::InstanceValue& value, IVkrContext* vkr,
                                                          IMefContext* mef) const override;
    // The chosen copy's value (the group UUID map remembers the choice).
    data::InstanceValue GetVkrInstanceValue(const data::InstanceValue& mefValue, IVkrContext* vkr,
                                            IMefContext* mef) const override;

    std::vector<std::string> GetAlternativeGroupPaths() const override;
    std::vector<std::vector<std::string>> GetAlternativeVkrParts() const override;
    std::vector<std::string> GetAlternativeVkrWithoutPredicates() const override;

private:
    const MappingsByGroup* mappingsByGroup = nullptr;
};

// A requested MeF path taken apart once, matched against many instance paths: an instance matches
// when it has the request's steps (predicates aside) and every bracket text of the request at the
// same step. A request step whose predicates cannot be removed fails when a match reaches it.
// The request is read, not copied: it must outlive the pattern.
class MefPathPattern {
public:
    explicit MefPathPattern(const std::string& requested);
    bool Matches(std::string_view instance) const;

private:
    void Parse() const;
    struct Step {
        std::string text;
        std::string plain;
        BracketIndexes wanted;
        std::exception_ptr failure;
        bool bracketed = false;
    };
    std::string_view request;
    mutable std::vector<Step> steps;
    mutable bool parsed = false;
};

// The MeF path of the multi-copy group a VKR instance address stands for: the mapping's MeF steps down
// to the level paired with the address's last index, each multi-copy level carrying the address's
// text at its VKR pair; "" when the address has no index or the level has no MeF pair.
std::string GetMefGroupPath(const MappingBase& mapping, const std::string& address, IVkrContext* vkr,
                            IMefContext* mef);
// Throws what GetMefGroupPath would throw for the same mapping and address, and builds nothing.
void CheckMefGroupPath(const MappingBase& mapping, const std::string& address);

// CheckMefGroupPath for many addresses of one mapping (every copy of a form): the mapping's
// item addresses are made plain once, when an address first reaches each, and a failure there
// is raised again, the same exception, wherever the plain check would raise it.
class MefGroupPathChecker {
public:
    explicit MefGroupPathChecker(const MappingBase& checked) : mapping(checked) {}
    void Check(const std::string& address);

private:
    struct PlainItem {
        bool made = false;
        std::string text;
        std::exception_ptr failure;
    };
    const MappingBase& mapping;
    bool loaded = false;
    std::vector<std::vector<std::string>> itemParts;
    std::vector<PlainItem> plainItems;
};

// Whether MeF instance a lies within b: a's plain steps lead b's and each bracket of a is b's at that step.
bool is_instance_within(const std::string& a, const std::string& b);

// Whole-step prefix test: q is a prefix of v ending at a boundary character (or at v's end).
bool IsBoundaryPrefix(std::string_view q, std::string_view v, std::string_view boundaries);

template <class Item>
bool ItemMappingBase<Item>::CoversVkrAddress(const std::string& address) const
{
    const std::string q = data::RemovePredicates(address);
    for (const Item& item : items)
        if (IsBoundaryPrefix(q, item.GetVkrWithoutPredicates(), "$:."))
            return true;
    return false;
}

bool FixedIndexesAgree(IndexList fixed, IndexList given, bool zeroMatchesAll);

template <class Item>
bool ItemMappingBase<Item>::MatchesItems(const std::string& address, bool zeroMatchesAll) const
{
    const BracketIndexes given = ExtractBracketIndexes(address, VKR_SEPARATORS);
    for (const Item& item : items)
        if (FixedIndexesAgree(item.GetFixedVkrIndexes(), given, zeroMatchesAll))
            return true;
    return false;
}

} // namespace qkn
