// zccFormSet: a form set bound to its form-set template.
//
// On top of the template-independent base it knows its template and takes
// its kind from the template's flag word, raises the form-set events through
// a dispatcher of its own (chained to the entity's), keeps the objects
// attached to the form set and remembers the current form. The form class
// comes from the derived value form set and form-set alias.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;
class zctFormSet;
class zccEntityList;
class zccEvent;
class zccEventTargetBase;
class zccForm;
class zccFormSetInfo;

// Error codes of the form set.
inline constexpr Error_t_t kccErrNoCurrentForm = 500;
inline constexpr Error_t_t kccErrUnknownFormSet = 520;
inline constexpr Error_t_t kccErrUnknownFormSetOnRead = 539;

class zccFormSet : public zccFormSetBase {
public:
    // Template flag bits that give the form set's kind, and the status flags they map to.
    static constexpr uint32_t kTemplateKind0 = 0x10000;
    static constexpr uint32_t kTemplateKind1 = 0x20000;
    static constexpr uint32_t kTemplateKind3 = 0x40000;
    static constexpr uint16_t kKindFlags = 0x1 | 0x2 | 0x8;

    // For reading: no id, no template.
    zccFormSet(zpError& rError, zccEntity* entity);
    // Binds by id through the entity's template list (520 when unknown).
    zccFormSet(zpError& rError, zccEntity* entity, const zpString& id);
    // Binds to the given template (6 when null).
    zccFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate);
    ~zccFormSet() override;

    // --- virtual operations, in slot order after those of the base ---
    uint16_t GetStatus() const override;
    void Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc) override;
    void Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode, zccStoreContext* context) override;
    void RaiseLoadEvent(zpError& rError) override;
    void BindTemplate(zpError& rError, zccLoadContext& lc) override;
    // A new top-level form; nextCopyNumber 0 works it out.
    virtual zccForm* CreateForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                uint16_t nextCopyNumber, zctForm* formTemplate) = 0;
    // A form made from a stored form record.
    virtual zccForm* CreateFormFromRecord(zpError& rError, const zccFormBase::Record& record) = 0;
    // Where editing starts, given a form, field and row (any of them may be unset).
    virtual void GetStartPosition(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow,
                                  zccForm* form, uint16_t field, uint16_t row) = 0;
    virtual zpMoveableArrayList& GetPersistentObjectList() { return mPersistentObjects; }
    // Told by a top-level form that is going away (not while the set closes).
    virtual void OnFormDeleted(zccForm* form) = 0;

    // --- template ---
    zctFormSet* GetFormSetTemplate() const noexcept { return mTemplate; }
    zccEntityList* GetEntityList() const;
    void ApplyTemplateKind();

    // --- events ---
    void DispatchEvent(zpError& rError, zccEvent& event);
    void AddEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type);
    void RemoveEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type);
    void RaiseUpdateBeginEvent(zpError& rError);
    void RaiseUpdateEndEvent(zpError& rError);
    zccEventDispatcher& GetDispatcher() noexcept { return mDispatcher; }

    // --- forms ---
    zccFormBase* FindFormByTemplate(const zctForm* formTemplate, uint16_t copyNumber) const;
    zccFormBase* FindFormByFormID(const zctFormID& formID) const;
    std::vector<zccFormBase*> GetFormsByFormID(const zctFormID& formID) const;
    // The highest copy number of the forms with the id, or their number when
    // all of them have copy number 0; 0 when there is none.
    uint16_t GetHighestCopyNumber(const zctFormID& formID) const;
    uint16_t GetHighestCopyNumber(const zctForm* formTemplate) const;
    bool HasFormWithChangeKind() const;
    zccForm* GetCurrentForm() const noexcept { return mCurrentForm; }
    void SetCurrentForm(zccForm* form) noexcept { mCurrentForm = form; }

    // --- persistent objects ---
    zpBase* FindPersistentObject(uint16_t classId);

    // A new directory record for this form set, owned by the caller.
    zccFormSetInfo* CreateFormSetInfo() const;

private:
    void Bind(zpError& rError, zctFormSet* formSetTemplate);

    zpMoveableArrayList mPersistentObjects;
    zctFormSet* mTemplate = nullptr;
    zccForm* mCurrentForm = nullptr;
    zccEventDispatcher mDispatcher;
};
