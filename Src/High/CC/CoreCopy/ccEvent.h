// Events of the form data model: the event classes, their context and the receiver interface.
//
// Every structural change of the data tree (an entity, form set, form or record
// created or deleted, a value set, a title or copy number changed, records
// moved) and every load and store phase is announced by an event object built
// on the raiser's stack and handed to the dispatcher of the node it concerns.
// The event carries a type code and a context that says what it is about; it
// lives for one dispatch and is never copied or queued.
//
// zccPseudoValueChangeEvent is not an event: it is the record in which a value
// form collects value changes while it defers its value events.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccEntity;
class zccFormSetBase;
class zccForm;
class zccFormValue;
class zccEvent;

// The receiver interface. Deliberately without a virtual destructor: receivers
// are owned by whoever registered them, never through this interface.
class zccEventTargetBase {
public:
    virtual zpError HandleEvent(zccEvent& event) = 0;

protected:
    ~zccEventTargetBase() = default;
};

// Event type codes; 10 stands for the group of receivers of every type.
enum : uint16_t {
    kccEventAny = 10,
    kccEventNewEntity = 11,
    kccEventDeleteEntity = 12,
    kccEventNewFormSet = 13,
    kccEventDeleteFormSet = 14,
    kccEventNewForm = 15,
    kccEventDeleteForm = 16,
    kccEventFormCopyNumChange = 17,
    kccEventFormTitleChange = 18,
    kccEventNewRecord = 19,
    kccEventDeleteRecord = 20,
    kccEventRecordTitleChange = 21,
    kccEventMoveRecordBegin = 22,
    kccEventMoveRecordEnd = 23,
    kccEventFormValueChange = 24,
    kccEventFormValueOverrideOff = 25,
    kccEventEntityLoadStart = 26,
    kccEventEntityLoadEnd = 27,
    kccEventEntityStoreStart = 28,
    kccEventEntityStoreEnd = 29,
    kccEventFormSetLoad = 30,
    kccEventFormSetStore = 31,
    kccEventFormLoad = 32,
    kccEventFormStore = 33,
    kccEventFormSetUpdateBegin = 34,
    kccEventFormSetUpdateEnd = 35,
    kccEventFirstType = 10,
    kccEventLastType = 35,
};

class zccEventContext : public zpBase {
public:
    zccEventContext() = default;
    zccEventContext(zccEventTargetBase* sender, zccEntityList* entityList, zccEntity* entity,
                    zccFormSetBase* formSet, zccForm* form, uint16_t a, uint16_t b, uint16_t c)
        : mSender(sender), mEntityList(entityList), mEntity(entity), mFormSet(formSet), mForm(form), mA(a),
          mB(b), mC(c)
    {
    }
    ~zccEventContext() override;

    zccEventTargetBase* GetSender() const noexcept { return mSender; }
    zccEntityList* GetEntityList() const noexcept { return mEntityList; }
    zccEntity* GetEntity() const noexcept { return mEntity; }
    zccFormSetBase* GetFormSet() const noexcept { return mFormSet; }
    zccForm* GetForm() const noexcept { return mForm; }
    uint16_t GetTableNumber() const noexcept { return mA; }
    uint16_t GetFieldNumber() const noexcept { return mB; }
    uint16_t GetRowNumber() const noexcept { return mC; }

private:
    zccEventTargetBase* mSender = nullptr;
    zccEntityList* mEntityList = nullptr;
    zccEntity* mEntity = nullptr;
    zccFormSetBase* mFormSet = nullptr;
    zccForm* mForm = nullptr;
    uint16_t mA = 0;
    uint16_t mB = 0;
    uint16_t mC = 0;
};

// The base of every event. The entity list, entity and form set are taken
// from the object the event is raised on: a form-level event from its form.
class zccEvent : public zpBase {
public:
    zccEvent(zccEventTargetBase* sender, zccEntityList* entityList);
    zccEvent(zccEventTargetBase* sender, zccEntity* entity);
    zccEvent(zccEventTargetBase* sender, zccFormSetBase* formSet);
    zccEvent(zccEventTargetBase* sender, zccForm* form);
    zccEvent(zccEventTargetBase* sender, zccForm* form, uint16_t a, uint16_t c);
    zccEvent(zccEventTargetBase* sender, zccForm* form, uint16_t a, uint16_t b, uint16_t c);
    zccEvent(const zccEvent&) = delete;
    zccEvent& operator=(const zccEvent&) = delete;
    ~zccEvent() override;

    virtual uint16_t GetType() const;

    const zccEventContext& GetContext() const noexcept { return mContext; }

private:
    zccEventContext mContext;
};

// One class per type; the macros keep the classes without extra members identical in shape.
#define FV_CC_EVENT_CLASS(Name, Code, Params, Args)                     \
    class Name : public zccEvent {                                      \
    public:                                                             \
        Name Params : zccEvent Args {}                                  \
        ~Name() override;                                               \
        uint16_t GetType() const override { return Code; }              \
    }

#define FV_CC_ENTITY_EVENT(Name, Code) \
    FV_CC_EVENT_CLASS(Name, Code, (zccEventTargetBase* sender, zccEntity* entity), (sender, entity))
#define FV_CC_FORMSET_EVENT(Name, Code) \
    FV_CC_EVENT_CLASS(Name, Code, (zccEventTargetBase* sender, zccFormSetBase* formSet), (sender, formSet))
#define FV_CC_FORM_EVENT(Name, Code) \
    FV_CC_EVENT_CLASS(Name, Code, (zccEventTargetBase* sender, zccForm* form), (sender, form))
#define FV_CC_RECORD_EVENT(Name, Code)                                                                      \
    FV_CC_EVENT_CLASS(Name, Code, (zccEventTargetBase* sender, zccForm* form, uint16_t table, uint16_t row), \
                      (sender, form, table, row))

FV_CC_ENTITY_EVENT(zccNewEntityEvent, kccEventNewEntity);
FV_CC_ENTITY_EVENT(zccDeleteEntityEvent, kccEventDeleteEntity);
FV_CC_FORMSET_EVENT(zccNewFormSetEvent, kccEventNewFormSet);
FV_CC_FORMSET_EVENT(zccDeleteFormSetEvent, kccEventDeleteFormSet);
FV_CC_FORM_EVENT(zccNewFormEvent, kccEventNewForm);
FV_CC_FORM_EVENT(zccDeleteFormEvent, kccEventDeleteForm);
FV_CC_FORM_EVENT(zccFormCopyNumChangeEvent, kccEventFormCopyNumChange);
FV_CC_FORM_EVENT(zccFormTitleChangeEvent, kccEventFormTitleChange);
FV_CC_RECORD_EVENT(zccNewRecordEvent, kccEventNewRecord);
FV_CC_RECORD_EVENT(zccDeleteRecordEvent, kccEventDeleteRecord);
FV_CC_RECORD_EVENT(zccRecordTitleChangeEvent, kccEventRecordTitleChange);
FV_CC_ENTITY_EVENT(zccEntityLoadStartEvent, kccEventEntityLoadStart);
FV_CC_ENTITY_EVENT(zccEntityStoreStartEvent, kccEventEntityStoreStart);
FV_CC_ENTITY_EVENT(zccEntityStoreEndEvent, kccEventEntityStoreEnd);
FV_CC_FORMSET_EVENT(zccFormSetLoadEvent, kccEventFormSetLoad);
FV_CC_FORMSET_EVENT(zccFormSetStoreEvent, kccEventFormSetStore);
FV_CC_FORM_EVENT(zccFormLoadEvent, kccEventFormLoad);
FV_CC_FORM_EVENT(zccFormStoreEvent, kccEventFormStore);
FV_CC_FORMSET_EVENT(zccFormSetUpdateBeginEvent, kccEventFormSetUpdateBegin);
FV_CC_FORMSET_EVENT(zccFormSetUpdateEndEvent, kccEventFormSetUpdateEnd);

#undef FV_CC_RECORD_EVENT
#undef FV_CC_FORM_EVENT
#undef FV_CC_FORMSET_EVENT
#undef FV_CC_ENTITY_EVENT
#undef FV_CC_EVENT_CLASS

class zccMoveRecordBeginEvent : public zccEvent {
public:
    zccMoveRecordBeginEvent(zccEventTargetBase* sender, zccForm* form, uint16_t table, uint16_t toRow,
                            uint16_t fromRow, uint16_t rowCount)
        : zccEvent(sender, form, table, 0), mToRow(toRow), mFromRow(fromRow), mRowCount(rowCount)
    {
    }
    ~zccMoveRecordBeginEvent() override;
    uint16_t GetType() const override { return kccEventMoveRecordBegin; }

    uint16_t GetToRow() const noexcept { return mToRow; }
    uint16_t GetFromRow() const noexcept { return mFromRow; }
    uint16_t GetRowCount() const noexcept { return mRowCount; }

private:
    uint16_t mToRow;
    uint16_t mFromRow;
    uint16_t mRowCount;
};

class zccMoveRecordEndEvent : public zccEvent {
public:
    zccMoveRecordEndEvent(zccEventTargetBase* sender, zccForm* form, uint16_t table)
        : zccEvent(sender, form, table, 0)
    {
    }
    ~zccMoveRecordEndEvent() override;
    uint16_t GetType() const override { return kccEventMoveRecordEnd; }
};

class zccFormValueChangeEvent : public zccEvent {
public:
    zccFormValueChangeEvent(zccEventTargetBase* sender, zccForm* form, uint16_t table, uint16_t field,
                            uint16_t row, zccFormValue* value, uint16_t changedFlag)
        : zccEvent(sender, form, table, field, row), mValue(value), mChangedFlag(changedFlag)
    {
    }
    ~zccFormValueChangeEvent() override;
    uint16_t GetType() const override { return kccEventFormValueChange; }

    // The field's value entry after the change (null when it has none).
    zccFormValue* GetValue() const noexcept { return mValue; }
    // 1 when the field's presence changed.
    uint16_t GetChangedFlag() const noexcept { return mChangedFlag; }

private:
    zccFormValue* mValue;
    uint16_t mChangedFlag;
};

class zccFormValueOverrideOffEvent : public zccEvent {
public:
    zccFormValueOverrideOffEvent(zccEventTargetBase* sender, zccForm* form, uint16_t table, uint16_t field,
                                 uint16_t row)
        : zccEvent(sender, form, table, field, row)
    {
    }
    ~zccFormValueOverrideOffEvent() override;
    uint16_t GetType() const override { return kccEventFormValueOverrideOff; }
};

class zccEntityLoadEndEvent : public zccEvent {
public:
    zccEntityLoadEndEvent(zccEventTargetBase* sender, zccEntity* entity, zccFormSetBase* firstFormSet)
        : zccEvent(sender, entity), mFirstFormSet(firstFormSet)
    {
    }
    ~zccEntityLoadEndEvent() override;
    uint16_t GetType() const override { return kccEventEntityLoadEnd; }

    // The first form set the load added; null when it added none.
    zccFormSetBase* GetFirstFormSet() const noexcept { return mFirstFormSet; }

private:
    zccFormSetBase* mFirstFormSet;
};

// One deferred value change of a value form.
class zccPseudoValueChangeEvent : public zpBase {
public:
    enum : uint16_t {
        kHadValue = 0x0001,
        kHasValue = 0x0002,
        kValueUnchanged = 0x0004,
        kFormTitleField = 0x0010,
        kRecordTitleField = 0x0020,
        kRecordExisted = 0x0100,
        kRecordExists = 0x0200,
    };

    zccPseudoValueChangeEvent(uint32_t sequence, zccEventTargetBase* sender, uint16_t field, uint16_t row,
                              uint16_t table, uint8_t oldValueFlags, uint16_t oldStateFlags,
                              uint8_t newValueFlags, uint16_t newStateFlags, bool hadValue, bool hasValue,
                              bool valueUnchanged, bool formTitleField, bool recordTitleField,
                              bool recordExisted, bool recordExists);
    ~zccPseudoValueChangeEvent() override;

    uint32_t GetSequence() const noexcept { return mSequence; }
    zccEventTargetBase* GetSender() const noexcept { return mSender; }
    uint16_t GetFieldNumber() const noexcept { return mField; }
    uint16_t GetRowNumber() const noexcept { return mRow; }
    uint16_t GetTableNumber() const noexcept { return mTable; }
    uint16_t GetFlags() const noexcept { return mFlags; }
    uint8_t GetOldValueFlags() const noexcept { return mOldValueFlags; }
    uint16_t GetOldStateFlags() const noexcept { return mOldStateFlags; }
    uint8_t GetNewValueFlags() const noexcept { return mNewValueFlags; }
    uint16_t GetNewStateFlags() const noexcept { return mNewStateFlags; }

    bool HadValue() const noexcept { return (mFlags & kHadValue) != 0; }
    bool HasValue() const noexcept { return (mFlags & kHasValue) != 0; }
    bool IsValueUnchanged() const noexcept { return (mFlags & kValueUnchanged) != 0; }
    bool IsFormTitleField() const noexcept { return (mFlags & kFormTitleField) != 0; }
    bool IsRecordTitleField() const noexcept { return (mFlags & kRecordTitleField) != 0; }
    bool RecordExisted() const noexcept { return (mFlags & kRecordExisted) != 0; }
    bool RecordExists() const noexcept { return (mFlags & kRecordExists) != 0; }

    // List orderings (elements are zccPseudoValueChangeEvent pointers; the key
    // is another one): table, row, field, sequence; and table, row, sequence.
    static int16_t CompareByFieldAndSequence(const void* element, const void* key, uintptr_t context);
    static int16_t CompareByRowAndSequence(const void* element, const void* key, uintptr_t context);

private:
    uint32_t mSequence;
    zccEventTargetBase* mSender;
    uint16_t mField;
    uint16_t mRow;
    uint16_t mTable;
    uint16_t mFlags;
    uint8_t mOldValueFlags;
    uint16_t mOldStateFlags;
    uint8_t mNewValueFlags;
    uint16_t mNewStateFlags;
};
