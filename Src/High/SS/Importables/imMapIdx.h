// zimImportableMappingIndex: where a form-set template says each importable's
// instances go, and in which order parsed instances are imported.
//
// One per form-set template that has an importable mapping index (4470): it
// finds an importable's entry and mapping by name and puts parsed instances
// into the orderings' order, those no ordering names last in their order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtMap.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zimImportableInstance;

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
};
