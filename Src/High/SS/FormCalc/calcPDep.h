// The stored record of a form's calculation links, and the reserved ids of the calculation layer.
//
// zCalcPersistentDependencies sits on every form whose copy list was built
// and writes, when the entity is stored, how the list linked the form's code
// sections: its form-reference table, the forms it depends on and each
// section's dependents. The record is never used on reading: links are
// always rebuilt from the templates, so loading drops the object.
// zCalcPersisDepHelper is the form set's companion of those objects (one per
// form set); it carries nothing and is dropped on loading too.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"

class zccForm;
class zosStream;
class zCalcCodeSectionCopyList;

// Reserved ids of the calculation layer.
// The parent form of a sub-form, as a form id of form dependency and field lists.
inline constexpr const char* kCalcParentFormID = kcaParentFormID;
// Fields a form may carry to hear of its copy list being built ("changed") and destroyed ("deleted").
inline constexpr char kCalcFormChangedFieldID[] = "__FMCDP_";
inline constexpr char kCalcFormDeletedFieldID[] = "__FMDDP_";

class zCalcPersistentDependencies : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1501;
    static constexpr uint16_t kClassVersion = 2;
    static constexpr uint8_t kFormat = 5;

    zCalcPersistentDependencies() noexcept = default;
    // Attaches to the form; the form set's helper is made with the first one (3 without memory).
    zCalcPersistentDependencies(zpError& rError, zccFormBase* form);
    ~zCalcPersistentDependencies() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    // The record of the form's copy list as it stands now.
    zpError Store(zosStream& out) override;
    // Reads nothing: keep 0.
    zpError Load(zosStream& in, uint16_t& keep) override;
    bool QueryFlag11() const override { return false; }

    // The record of a copy list (a null list writes the empty record).
    static zpError WriteRecord(zosStream& out, const zCalcCodeSectionCopyList* list);
    // The form's object, made when it has none (null only with rError set).
    static zCalcPersistentDependencies* FindOrCreate(zpError& rError, zccForm* form);

    // The registry's constructors.
    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtForm(zpError& rError, zccFormBase* form);
};

class zCalcPersisDepHelper : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1502;

    zCalcPersisDepHelper() noexcept = default;
    zCalcPersisDepHelper(zpError& rError, zccFormSetBase* formSet);
    ~zCalcPersisDepHelper() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    // Reads nothing: keep 0.
    zpError Load(zosStream& in, uint16_t& keep) override;

    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtFormSet(zpError& rError, zccFormSetBase* formSet);
};
