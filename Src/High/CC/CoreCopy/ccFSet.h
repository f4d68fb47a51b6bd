// zccFormSet: a form set bound to its form-set template.
//
// On top of the template-independent base it knows its template and takes
// its kind from the template's flag word, raises the form-set events through
// a dispatcher of its own (chained to the entity's), keeps the objects
// attached to the form set (stored as a block behind its forms), remembers
// the current form, writes the plain-text export and offers the template's
// temporary and shared forms. The form class comes from the derived value
// form set and form-set alias.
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
class zosStream;
class zccProcessStream;
class zccLoadContext;
class zccStoreContext;
// --- types of the lookups by name and path ---
class zccCopyPath;
class zccValue;

// Error codes of the form set.
inline constexpr Error_t_t kccErrNoCurrentForm = 500;
inline constexpr Error_t_t kccErrUnknownFormSet = 520;
inline constexpr Error_t_t kccErrUnknownFormSetOnRead = 539;
inline constexpr Error_t_t kccErrOddObjectMap = 507;

class zccFormSet : public zccFormSetBase {
public:
    // Template flag bits that give the form set's kind, and the status flags they map to.
    static constexpr uint32_t kTemplateKind0 = 0x10000;
    static constexpr uint32_t kTemplateKind1 = 0x20000;
    static constexpr uint32_t kTemplateKind3 = 0x40000;
    static constexpr uint16_t kKindFlags = 0x1 | 0x2 | 0x8;
    // The persistent-object block behind the forms of a section.
    static constexpr uint8_t kObjectMapMarker = 207;
    static constexpr uint8_t kObjectNameMarker = 206;
    static constexpr uint8_t kMaxObjectNameLength = 99;

    // For reading: no id, no template.
    zccFormSet(zpError& rError, zccEntity* entity);
    // Binds by id through the entity's template list (520 when unknown).
    zccFormSet(zpError& rError, zccEntity* entity, const zpString& id);
    // Binds to the given template (6 when null).
    zccFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate);
    ~zccFormSet() override;

    // --- virtual operations, in slot order after those of the base ---
    uint16_t GetStatus() const override;
    // Template string 18 names the entity's priority form set (ignoring case).
    bool IsPriorityFormSet() const override;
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
    // The plain-text export: header lines, every top-level and associated
    // form's dump, then the closing lines. The stream is flushed in every case.
    virtual void WriteText(zpError& rError, zosStream& out);
    // The persistent-object block of a section (marker 207, a name and a data entry per object).
    virtual void ReadPersistentObjects(zpError& rError, zccProcessStream& in, zccLoadContext& lc);

    // --- template ---
    zctFormSet* GetFormSetTemplate() const noexcept { return mTemplate; }
    // Strings 18 and 13 of the template's string list, read once (empty when they cannot be read).
    const zpString& GetTemplateString18() const;
    const zpString& GetTemplateString13() const;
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
    // CreateForm with the template's form id, next copy number 0 and no template.
    zccForm* CreateFormFromTemplate(zpError& rError, const zctForm* formTemplate, uint16_t copyNumber);
    zccFormBase* FindFormByFormID(const zctFormID& formID) const;
    std::vector<zccFormBase*> GetFormsByFormID(const zctFormID& formID) const;
    // The forms with the id and a copy number above copyNumber, lowest first.
    std::vector<zccFormBase*> GetCopiesAbove(const zctFormID& formID, uint16_t copyNumber) const;
    // The highest copy number of the forms with the id, or their number when
    // all of them have copy number 0; 0 when there is none.
    uint16_t GetHighestCopyNumber(const zctFormID& formID) const;
    uint16_t GetHighestCopyNumber(const zctForm* formTemplate) const;
    bool HasFormWithChangeKind() const;
    zccForm* GetCurrentForm() const noexcept { return mCurrentForm; }
    void SetCurrentForm(zccForm* form) noexcept { mCurrentForm = form; }
    // The current form and its current field; each output may be null (500 without a current form).
    void GetCurrentPosition(zpError& rError, zccForm** outForm, uint16_t* outField, uint16_t* outRow) const;

    // --- persistent objects ---
    zpBase* FindPersistentObject(uint16_t classId);

    void WritePersistentObjects(zpError& rError, zosStream& out, zccStoreContext* context);

    // --- template-driven services ---
    // Copy 0 of every single-copy temporary form of the kind that has no instance yet;
    // ids (may be null) receives the kind's form ids.
    void CreateTemporaryForms(zpError& rError, uint32_t kind, std::vector<zctFormID>* ids);
    void DeleteTemporaryForms(zpError& rError, uint32_t kind);
    // The twin of DeleteTemporaryForms: kinds 0 to 3.
    void AddTemporaryForms(zpError& rError, uint32_t kind, std::vector<zctFormID>* ids)
    {
        CreateTemporaryForms(rError, kind, ids);
    }
    // Deletes every form kept in the shared-data file (change kind not 0).
    void DeleteSharedForms(zpError& rError);
    bool HasSharedFormTemplates() const;

    // A new directory record for this form set, owned by the caller.
    zccFormSetInfo* CreateFormSetInfo() const;

    // --- lookups by name and path (ccFSet2.cpp) ---
    // The starting form (created when missing) and its first field in tab order.
    void GetStartField(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow);
    // Named fields of the form set; these three throw their errors.
    zccValue GetNamedValue(const char* name);
    std::vector<zccValue> GetNamedValueArray(const char* name);
    void SetNamedValue(uint16_t type, const char* name, const char* valueText, bool createFormIfNotExtant,
                       uint16_t element, uint16_t fieldValueAttributes);
    // The text into the field the named-field list gives the name under a context flag
    // (1: e-file); no text empties it. Throws its errors.
    void SetNamedFieldValue(uint16_t contextFlag, const char* name, const char* valueText, bool createFormIfNotExtant,
                            uint16_t element, uint16_t fieldValueAttributes);
    // The value of the field a text names: a field address ("W2[2].BOX1[3]")
    // or, without a ".", a named field of the template. False, with out
    // emptied, when the field holds no value or its form was never made; a
    // text naming no field of this form set is an error in rError.
    bool GetValueByAddressText(zpError& rError, const char* text, zccValue& out);
    // The address text of the form id's template chain with copy numbers from path.
    void BuildAddressText(zpError& rError, zpString& text, const zctFormID& formID, zccCopyPath& path,
                          bool skipInner);
    void FindOrCreateFormByPath(zpError& rError, zccForm*& outForm, const zctFormID& formID, zccCopyPath& path,
                                bool findOnly);
    // The form with the id and copy number that belongs with form.
    static zccForm* FindFormNear(zccForm* form, const zctFormID& formID, uint16_t copyNumber);

private:
    void Bind(zpError& rError, zctFormSet* formSetTemplate);
    void GetTemporaryFormIDs(zpError& rError, uint32_t kind, std::vector<zctFormID>& ids) const;

    zpMoveableArrayList mPersistentObjects;
    zctFormSet* mTemplate = nullptr;
    zccForm* mCurrentForm = nullptr;
    zccEventDispatcher mDispatcher;
    mutable std::unique_ptr<zpString> mString18;
    mutable std::unique_ptr<zpString> mString13;
};
