// zimImportableMappingIndex: where a form-set template says each importable's
// instances go, and in which order parsed instances are imported.
//
// Only the build is here so far: until the template's mapping attributes are
// read, Init reports that the template has none (202), so an import run
// holds no mapping index and nothing is mapped.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zimImportableInstance;

class zimImportableMappingIndex : public zpBase {
public:
    zimImportableMappingIndex() = default;
    ~zimImportableMappingIndex() override = default;
    zimImportableMappingIndex(const zimImportableMappingIndex&) = delete;
    zimImportableMappingIndex& operator=(const zimImportableMappingIndex&) = delete;

    // Reads the template's mappings; 202 when it has none.
    void Init(zpError& rError, zctFormSet* formSetTemplate);
    zctFormSet* GetFormSetTemplate() const { return mTemplate; }
    // Puts instances into the template's importable order.
    void SortInstances(zpError& rError, std::vector<zimImportableInstance*>& instances);

private:
    zctFormSet* mTemplate = nullptr;
};
