// zimImportableInstanceRef: one block of data an import placed into a form
// set, as its source account remembers it: the form set, a text describing
// the imported instance and the source binding that tags its values. With it
// the account can tell whether the data is still there and remove it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zgiSourceTag;
class zimImportableFactory;
class zimSourceBinding;
class zosStream;
class zosStreamProcessor;

// The form set, or its template's importable mapping, is missing.
inline constexpr Error_t_t kimErrNoFormSet = 539;

class zimImportableInstanceRef : public zpBase {
public:
    zimImportableInstanceRef() = default;
    // Entity and form-set id come from the form set; takes binding over.
    zimImportableInstanceRef(zccFormSet* formSet, const zpString& description, zimSourceBinding* binding);
    ~zimImportableInstanceRef() override;
    zimImportableInstanceRef(const zimImportableInstanceRef&) = delete;
    zimImportableInstanceRef& operator=(const zimImportableInstanceRef&) = delete;

    // The descriptions, then the bindings.
    int Compare(const zpBase& other) const override;
    const zpString& GetFormSetID() const { return mFormSetID; }
    const zpString& GetDescription() const { return mDescription; }
    const zimSourceBinding* GetBinding() const { return mBinding.get(); }
    // The binding's importable name; empty without a binding.
    const zpString& GetImportableName() const;

    // The form-set id and the description as stored texts, then the binding.
    void Store(zpError& rError, zosStream& out) const;
    // Replaces the content; the entity is the loader's. loaded is 1 when the binding was read whole.
    void Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t& loaded);

    // Clears what the binding's source imported into the existing targets of its importable.
    void RemoveImportedData(zpError& rError, zimImportableFactory& factory);
    // False only when every look-up succeeds and the importable has no existing targets.
    bool HasTargets(zimImportableFactory& factory);

private:
    zccFormSet* FindFormSet(zpError& rError) const;

    zccEntity* mEntity = nullptr;
    zpString mFormSetID;
    zpString mDescription;
    std::unique_ptr<zimSourceBinding> mBinding;
};

// The source text of the binding each tag holds, in order; stops at the first tag that is no binding.
void zimCollectBindingNames(zpError& rError, const std::vector<const zgiSourceTag*>& tags,
                            std::vector<zpString>& names);
