// zimImportableMappingIndex: where a form-set template says each importable's
// instances go, and in which order parsed instances are imported.
//
// One per form-set template that has an importable mapping index (4470): it
// finds an importable's entry and mapping by name and puts parsed instances
// into the orderings' order, those no ordering names last in their order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/Importables/imFldAdr.h"
#include "Src/Low/AT/Import/imAtMap.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zimImportableInstance;

// The statement wrappers of mapping lists, each list read whole the first time it is run, by
// where its bytes lie (kept only as long as those bytes stay loaded and unchanged: see the
// owners), with a slot beside each wrapper for what its owner decodes of it. A list whose
// wrappers cannot all be read is not kept, and runs the plain way.
template <class Wrapper, class Slot>
class zimKeptStatementLists {
public:
    struct List {
        uint32_t size = 0;
        uint16_t count = 0;
        std::vector<Wrapper> wrappers;
        std::vector<Slot> slots;  // value-initialised: empty until filled
    };
    // The list of statements; null when it is not kept.
    List* Of(const zctAttVarListPartBase& statements)
    {
        const uint8_t* at = statements.GetDataAddress();
        if (at == nullptr)
            return nullptr;
        const auto found = mLists.find(at);
        if (found != mLists.end())
            return found->second.size == statements.GetDataSize() && found->second.count == statements.GetCount()
                       ? &found->second
                       : nullptr;
        try {
            List read;
            read.size = statements.GetDataSize();
            read.count = statements.GetCount();
            read.wrappers.resize(read.count);
            read.slots.resize(read.count);
            uint32_t place = 0;
            for (uint16_t i = 0; i < read.count; ++i)
                if (statements.GetInOrder(i, read.wrappers[i], place).IsError())
                    return nullptr;
            return &mLists.emplace(at, std::move(read)).first->second;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

private:
    std::unordered_map<const uint8_t*, List> mLists;
};

// One importable's mapping kept loaded for a run of many instances, with the statements and
// expressions decoded from it, found by where their bytes lie in its data: each instance of
// the importable runs the same statements, and loading and decoding them per instance was
// much of what an instance cost. Invalidation: the mapping stays loaded (its block locked,
// so no purge frees it) until the index that keeps it goes or is made again, and the
// template does not change during a run; an entry is used only for bytes of the same place,
// size and kind. What fails to load or decode is never kept.
struct zimKeptMapping {
    std::unique_ptr<zimAttImportableMapping> mapping;

    // The wrapper's statement (or the wrapper's expression) decoded before; null when not.
    const zimAttImportableMappingStatement* FindStatement(const zimAttImportableMappingStatementWrapper& wrapper) const;
    const zimAttExpression* FindExpression(const zimAttExpressionWrapper& wrapper) const;
    // Keeps what was decoded (moved from only when kept); null when it is not kept.
    const zimAttImportableMappingStatement* KeepStatement(const zimAttImportableMappingStatementWrapper& wrapper,
                                                          std::unique_ptr<zimAttImportableMappingStatement>& statement);
    const zimAttExpression* KeepExpression(const zimAttExpressionWrapper& wrapper,
                                           std::unique_ptr<zimAttExpression>& expression);
    // The list's statement wrappers in order, read whole the first time, each with the statement
    // decoded from it once it is; null when they cannot be read.
    using Lists = zimKeptStatementLists<zimAttImportableMappingStatementWrapper, const zimAttImportableMappingStatement*>;
    Lists::List* ListOf(const zimAttImportableMappingStatementList& list);
    // A field address read from the attribute before (each value written copies it); null when not.
    const zimFieldAddress* FindAddress(const zimAttFieldAddress& attribute) const;
    const zimFieldAddress* KeepAddress(const zimAttFieldAddress& attribute, std::unique_ptr<zimFieldAddress>& address);

private:
    template <class Node>
    struct Decoded {
        std::unique_ptr<Node> node;
        uint32_t size = 0;
        uint8_t kind = 0;
    };
    std::unordered_map<const uint8_t*, Decoded<zimAttImportableMappingStatement>> mStatements;
    std::unordered_map<const uint8_t*, Decoded<zimAttExpression>> mExpressions;
    std::unordered_map<const uint8_t*, Decoded<zimFieldAddress>> mAddresses;
    Lists mLists;
};

class zimImportableMappingIndex : public zpBase {
public:
    // No ordering has (more) instances.
    static constexpr uint16_t kNone = 65535;

    zimImportableMappingIndex() = default;
    ~zimImportableMappingIndex() override;
    zimImportableMappingIndex(const zimImportableMappingIndex&) = delete;
    zimImportableMappingIndex& operator=(const zimImportableMappingIndex&) = delete;

    // Loads the template's index attribute; 202 when it has none.
    void Init(zpError& rError, zctFormSet* formSetTemplate);
    zctFormSet* GetFormSetTemplate() const { return mTemplate; }
    const zimAttImportableMappingIndex* GetAttribute() const { return mIndex.get(); }

    // Binds entry to the importable's entry (case-sensitive); false when there is none.
    bool FindImportable(zpError& rError, const zpString& name, zimAttImportableMappingIndexImportableEntry& entry) const;
    // The loaded mapping, owned by the caller; null and 10331 without an entry.
    std::unique_ptr<zimAttImportableMapping> GetMapping(zpError& rError, const zpString& name) const;
    // Mappings kept loaded and decoded while the index lives (see zimKeptMapping); off, each
    // caller loads its own.
    void SetKeepMappings(bool on);
    bool KeepsMappings() const { return mKeep; }
    // The kept mapping of name, loaded now when it was not; null when keeping is off or the
    // load fails (rError then as GetMapping sets it).
    zimKeptMapping* GetKeptMapping(zpError& rError, const zpString& name);
    // Puts instances into the template's importable order; the list always stays whole.
    void SortInstances(zpError& rError, std::vector<zimImportableInstance*>& instances) const;
    // The place of the next instance an ordering takes, or kNone. A kind-2 ordering moves
    // cursor past the names it finds no instance of, so that the names keep taking turns.
    uint16_t FindNextInstance(zpError& rError, const zimAttImportableOrdering& ordering,
                              const std::vector<zimImportableInstance*>& instances, uint16_t& cursor) const;

private:
    void Drop();

    zctFormSet* mTemplate = nullptr;
    std::unique_ptr<zimAttImportableMappingIndex> mIndex;
    bool mKeep = false;
    std::map<std::string, zimKeptMapping> mKept;
};
