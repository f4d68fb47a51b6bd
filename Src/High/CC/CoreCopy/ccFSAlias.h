// zccFormSetAlias: a second view of a value form set under another form-set template.
//
// Some data is shown under two templates: a form set of its own (the alias)
// whose forms are form aliases that read and write the values of the value
// form set it stands for (its target). The alias holds no data, so it is
// never read, written, bound to a stored template or exported: those are
// refused with error 554. Its persistent objects and marked-value count are
// the target's.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccFSet.h"

class zccValueFormSet;
class zccFormAlias;

// Error codes of aliases.
inline constexpr Error_t_t kccErrAliasHoldsNoData = 554;
inline constexpr Error_t_t kccErrFieldNotAliased = 556;

class zccFormSetAlias : public zccFormSet {
public:
    static constexpr uint16_t kClassID = 318;

    // Built by id for the target's entity; with detach the alias is taken out
    // of the entity's form sets at once, so that the entity neither stores nor lists it.
    zccFormSetAlias(zpError& rError, zccValueFormSet* target, const zpString& id, bool detach);
    ~zccFormSetAlias() override;

    uint16_t GetClassID() const override { return kClassID; }
    static zccFormSetAlias* DynamicCast(zpBase* object);

    // --- virtual operations, in slot order ---
    zccFormBase* NewForm(zpError& rError) override;
    void Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc) override;
    void Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode, zccStoreContext* context) override;
    void BindTemplate(zpError& rError, zccLoadContext& lc) override;
    zccForm* CreateForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber, uint16_t nextCopyNumber,
                        zctForm* formTemplate) override;
    zccForm* CreateFormFromRecord(zpError& rError, const zccFormBase::Record& record) override;
    void GetStartPosition(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow,
                          zccForm* form, uint16_t field, uint16_t row) override;
    zpMoveableArrayList& GetPersistentObjectList() override;
    void OnFormDeleted(zccForm*) override {}
    void WriteText(zpError& rError, zosStream& out) override;

    // The target's count (the alias keeps none of its own).
    uint32_t GetMarkedValueCount() const override;

    // --- the target ---
    zccValueFormSet* GetTarget() const noexcept { return mTarget; }
    void RefreshTarget(zpError& rError);
    void RegisterWithEntity();
    void UnregisterFromEntity();

private:
    zccValueFormSet* mTarget;  // not owned
};
