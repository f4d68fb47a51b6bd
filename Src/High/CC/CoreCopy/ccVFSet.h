// zccValueFormSet: the form set that holds data.
//
// Its forms are value forms; it carries a UUID (mirrored by a persistent
// object that the entity stream stores) and may be shown under a second
// form-set template through one alias, for which it keeps the template's
// alias cache while the alias lives.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"

class zccEntity;
class zccFormSetAlias;
class zccValueForm;
class zctAliasCacheFile;
class zctFormSet;

class zccValueFormSet : public zccFormSet {
public:
    static constexpr uint16_t kClassID = 317;
    // Template flag bit of forms whose copies are numbered by table rows.
    static constexpr uint32_t kFlagArrayCopies = 0x8;

    // For reading: no id, no template.
    zccValueFormSet(zpError& rError, zccEntity* entity);
    // Bound by id; an empty uuid makes a new one.
    zccValueFormSet(zpError& rError, zccEntity* entity, const zpString& id, const std::string& uuid);
    zccValueFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate);
    ~zccValueFormSet() override;

    uint16_t GetClassID() const override { return kClassID; }
    static zccValueFormSet* DynamicCast(zpBase* object);

    // --- virtual operations, in slot order ---
    zccFormBase* NewForm(zpError& rError) override;
    zccForm* CreateForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber, uint16_t nextCopyNumber,
                        zctForm* formTemplate) override;
    // Throws error 6 for a form number already taken.
    zccForm* CreateFormFromRecord(zpError& rError, const zccFormBase::Record& record) override;
    void GetStartPosition(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow, zccForm* form,
                          uint16_t field, uint16_t row) override;
    // Closes the gap in the copy numbers of top-level multi-copy forms.
    void OnFormDeleted(zccForm* form) override;
    // The stored UUID object wins over the one made at construction.
    void ReadPersistentObjects(zpError& rError, zccProcessStream& in, zccLoadContext& lc) override;
    virtual void InitUUID(const std::string& uuid);
    virtual void SyncUUID();
    // Values allocated to the spouse or jointly (state flags 0x2000 or 0x4000).
    virtual uint32_t GetSpouseOrJointValueCount();

    // --- alias ---
    zccFormSetAlias* GetAlias() const noexcept { return mAlias; }
    bool HasAlias() const noexcept { return mAlias != nullptr; }
    zctAliasCacheFile* GetAliasCache() const noexcept { return mAliasCache; }
    // Only the alias's constructor and destructor call it.
    void SetAlias(zpError& rError, zccFormSetAlias* alias);
    void RefreshAliasesOfForms(zpError& rError);

    // Installs the value form set as the class an entity makes for reading.
    static void InstallAsFormSetClass();
    static zccFormSetBase* CreateForReading(zpError& rError, zccEntity* entity);

private:
    void FreeAliasCache();

    zccFormSetAlias* mAlias = nullptr;         // owned
    zctAliasCacheFile* mAliasCache = nullptr;  // owned
};
