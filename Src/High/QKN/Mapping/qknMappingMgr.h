// The mapping manager: everything a form set's mapping artifact says, indexed for the look-ups.
//
// One manager stands for one form set and tax year. It reads the artifact
// (form-set attribute 5017) once when it is made, owns the mapping objects
// and constraint definitions read from it, and answers which mappings serve
// a MeF path or a VKR address and what instance values correspond on either
// side. It never changes after construction except for the cache of form
// addresses per MeF path. The provider keeps one manager per QKN form-set
// name and tax year for the process.
#pragma once

#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Src/High/QKN/Mapping/qknLookupTables.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingIndex.h"
#include "Src/QKN/DataModel/src/Instance.h"

namespace pugi {
class xml_document;
}

class zctFormSet;

namespace qkn {

class IMefContext;
class IVkrContext;

// Keeps the records of list that keep passes (asked of each in order; it may change the record
// it is given), in their order, each moved down within the list: a read's list may hold every
// value of an employer, and a second list as large would be fresh memory each read.
template <class T, class Keep>
void KeepInPlace(std::vector<T>& list, Keep&& keep)
{
    size_t kept = 0;
    for (size_t at = 0; at < list.size(); ++at) {
        if (!keep(list[at]))
            continue;
        if (kept != at)
            list[kept] = std::move(list[at]);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

// Valid values and error values, each taken once (path, value and error text).
class MappedInstanceValues {
public:
    void Add(const data::InstanceValue& value);
    void Add(const std::vector<data::InstanceValue>& list);
    // The same, taking the records instead of copying them.
    void Add(data::InstanceValue&& value);
    void Add(std::vector<data::InstanceValue>&& list);
    // Each list in turn, as Add takes it; the values list grows once for all of them, where
    // growing it list by list moved every value taken so far again at each doubling.
    void AddAll(std::vector<std::vector<data::InstanceValue>>&& lists);

    std::vector<data::InstanceValue> values;
    std::vector<data::InstanceValue> errors;
    // How many different keys were added.
    size_t KeyCount() const noexcept { return keyCount; }

private:
    // A value's key: its path, its value and its error message, '#' between them.
    static void KeyOf(const data::InstanceValue& value, std::string& out);
    // The list a value not taken before goes to, after entering its place; null when taken before.
    // valueCount is how many of values are taken (fewer than values.size() while a list taken whole is sorted out).
    std::vector<data::InstanceValue>* PlaceFor(const data::InstanceValue& value, size_t valueCount);
    // Enters a record's key at its place (in values, or in errors with the low bit set).
    void Enter(const data::InstanceValue& value, size_t place);
    // The records added, by their key's hash (a place in values, or in errors with the low bit
    // set): an employer's read holds a key a value, and a text of its own for each key would
    // double what the read holds and touches. One table for each path shape (equal keys have
    // equal paths): the values of one mapping over every copy come in a row and share a table.
    ShapeTables<FlatHashPlaces> added;
    // The first record taken, alone, is not entered yet: nothing before it can equal it, and most
    // reads take one. It is entered at its place (firstPlace, with the error bit) when a second comes.
    bool firstUnentered = false;
    size_t firstPlace = 0;
    size_t keyCount = 0;
    std::string key;
    std::string other;
};

// The mapping records live in their manager's arena: releasing one runs its destructor only, and the arena's
// few large blocks are freed at once with the manager.
struct DestroyRecord {
    template <class T>
    void operator()(T* record) const
    {
        record->~T();
    }
};
template <class T>
using RecordPtr = std::unique_ptr<T, DestroyRecord>;

class MappingMgr {
public:
    // Finds the form set among the engine's templates and reads its artifact; failures throw the QKN family.
    MappingMgr(const std::string& formSetName, const std::string& taxYear);
    // A manager over an artifact text alone, for tools and tests: no form set is looked up.
    static std::unique_ptr<MappingMgr> FromArtifact(const std::string& artifactText);
    ~MappingMgr();
    MappingMgr(const MappingMgr&) = delete;
    MappingMgr& operator=(const MappingMgr&) = delete;

    void Load();
    // The template of that QKN name and tax year; an empty year is filled from the one template found.
    zctFormSet* FindFormSet(const std::string& name, std::string& taxYear) const;
    // The artifact's steps: constraint definitions, mappings, constraint attachment, indexes, completion.
    void ReadArtifact(const pugi::xml_document& document);

    std::string GetFormSetName() const { return formSetName; }
    const std::string& GetTaxYear() const { return taxYear; }
    zctFormSet* GetFormSet() const { return formSet; }
    // The form-set template of a manager read from an artifact text alone (FromArtifact).
    void SetFormSet(zctFormSet* formSetTemplate) { formSet = formSetTemplate; }

    // ---- path and address look-ups
    std::vector<const ConcreteMappingBase*> GetMappingsForXPath(const std::string& path) const;
    const FormMapping* GetFormMappingForXPath(const std::string& path) const;
    const UUIDMapping* GetUuidMappingForXPath(const std::string& path) const;
    bool HasMappingForXPath(const std::string& path) const;
    bool IsIndirectKeyPath(const std::string& path) const;
    std::vector<const ConcreteMappingBase*> GetMappingsForFormFieldAddress(const std::string& address) const;
    std::vector<const FormMapping*> GetFormMappingsForFormAddress(const std::string& address) const;
    // Sorted and unique; computed once per path.
    std::vector<std::string> GetVkrFormAddressesForXPath(const std::string& path);

    // ---- instance look-ups
    std::vector<data::Instance> GetMefInstancesForFormAddress(const std::string& formAddress,
                                                              IVkrContext* vkr) const;
    MappedInstanceValues GetMefInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                      IMefContext* mef) const;
    MappedInstanceValues GetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                      IMefContext* mef) const;
    // create false: the VKR instances only, found through the form data.
    MappedInstanceValues GetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr, IMefContext* mef,
                                                      bool create) const;
    // As the create form, for a caller that clears a missing form-side copy id on the spot: that
    // failure is held in noMatch (the answer then to be dropped) instead of thrown.
    MappedInstanceValues TryGetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr, IMefContext* mef,
                                                         NoVkrMatch& noMatch) const;
    MappedInstanceValues GetMefInstanceValuesForInstanceFormFieldAddress(const std::string& address,
                                                                         IVkrContext* vkr,
                                                                         IMefContext* mef) const;
    MappedInstanceValues GetVkrInstanceValuesForAddress(const std::string& address, IVkrContext* vkr,
                                                        IMefContext* mef) const;

    // ---- what was read, for callers that walk it
    const std::vector<RecordPtr<ConcreteMappingBase>>& GetMappings() const { return mappings; }
    const std::vector<RecordPtr<FormMapping>>& GetFormMappings() const { return formMappings; }
    const std::vector<const UUIDMapping*>& GetUuidMappings() const { return uuidMappings; }
    const std::vector<std::unique_ptr<MappingConstraint>>& GetConstraintDefinitions() const
    {
        return constraintDefinitions;
    }
    const std::unordered_set<std::string>& GetKeyPaths() const { return keyPaths; }
    const MappingIndex& GetMefPathIndex() const { return mefPathIndex; }
    const MappingIndex& GetVkrFieldIndex() const { return vkrFieldIndex; }
    const MappingIndex& GetVkrFormIndex() const { return vkrFormIndex; }
    const MultiCopyToSingleCopyMapping::MappingsByGroup& GetMappingsByGroup() const { return mappingsByGroup; }
    const std::unordered_map<std::string, std::vector<const MappingBase*>>& GetMappingsByKey() const
    {
        return mappingsByKey;
    }

private:
    MappingMgr() = default;
    class ElementsByName;
    void ReadConstraintDefinitions(const ElementsByName& elements);
    void ReadMappingDefinitions(const ElementsByName& elements);
    void AttachConstraints(ConcreteMappingBase& mapping, std::vector<std::string>& addresses);
    void BuildIndexes();
    void CompleteConstruction();
    template <class T>
    RecordPtr<T> MakeRecord();
    // Every instance-value look-up by MeF path: the checks, then each mapping's answer merged.
    // With stop: ends where a mapping's answer held a failure in it, as a throw would.
    template <class Ask>
    MappedInstanceValues ForXPath(const std::string& path, Ask ask, const NoVkrMatch* stop = nullptr) const;
    template <class Ask>
    MappedInstanceValues ForAddress(const std::string& address, IVkrContext* vkr, Ask ask) const;

    std::string formSetName;
    std::string taxYear;
    // Before every owner of records, so that it outlives them.
    std::pmr::monotonic_buffer_resource records{16384};
    std::vector<RecordPtr<FormMapping>> formMappings;
    std::unordered_map<std::string, const FormMapping*> formMappingByPath;
    std::vector<const UUIDMapping*> uuidMappings;
    std::unordered_map<std::string, const UUIDMapping*> uuidMappingByPath;
    std::vector<RecordPtr<ConcreteMappingBase>> mappings;
    MappingIndex mefPathIndex;
    std::unordered_set<std::string> keyPaths;
    MappingIndex vkrFieldIndex;
    MappingIndex vkrFormIndex;
    MultiCopyToSingleCopyMapping::MappingsByGroup mappingsByGroup;
    std::unordered_map<std::string, std::vector<const MappingBase*>> mappingsByKey;
    std::unordered_map<std::string, std::vector<std::string>> vkrFormAddressCache;
    std::vector<std::unique_ptr<MappingConstraint>> constraintDefinitions;
    zctFormSet* formSet = nullptr;
    // While constructing: what the index walk gathers for the completion.
    std::vector<IndirectKeyValueMapping*> indirectMappings;
    std::vector<std::string> formParts;
    std::vector<size_t> formPartsStart;
};

// Enters a mapping under a path's or an address's prefix keys (the index builders, exposed for tests).
void EnterMefPath(MappingIndex& index, const std::string& path, const ConcreteMappingBase* mapping);
// lastSeparator: "." for the field index, ":" for the form index.
void EnterVkrAddress(MappingIndex& index, const std::string& address, const ConcreteMappingBase* mapping,
                     char lastSeparator);
// The node's mappings and those of every node below it, each once.
std::vector<const ConcreteMappingBase*> CollectIndex(const MappingIndex& index, const std::string& key);

} // namespace qkn
