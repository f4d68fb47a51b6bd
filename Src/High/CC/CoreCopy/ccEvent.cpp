// The event classes of the data model and their context.

#include "Src/High/CC/CoreCopy/ccEvent.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"

// Builds events whose context carries the sender and a chain of list, entity, form set and form,
// together with three numbers. A caller names only the narrowest object it has; the constructors
// climb from there to the wider ones through small helpers that pass null along. The pseudo value
// change event is separate from that chain: it packs its yes/no facts into one flag word and can
// be put in order by two comparison functions.
zccEventContext::~zccEventContext() = default;

zccEvent::zccEvent(zccEventTargetBase* sender, zccEntityList* entityList)
    : mContext(sender, entityList, nullptr, nullptr, nullptr, 0, 0, 0)
{
}

// A null entity is accepted and leaves the list null too, as do the form set, the form and the
// three numbers.
zccEvent::zccEvent(zccEventTargetBase* sender, zccEntity* entity)
    : mContext(sender, entity != nullptr ? entity->GetEntityList() : nullptr, entity, nullptr, nullptr, 0, 0, 0)
{
}

static zccEntity* EntityOf(zccFormSetBase* formSet)
{
    return formSet != nullptr ? formSet->GetEntity() : nullptr;
}

// Null in two cases: there is no form set, or the form set gives no entity. Testing the entity
// here lets the constructors nest these calls in their initialisers without checks of their own.
static zccEntityList* ListOf(zccFormSetBase* formSet)
{
    zccEntity* entity = EntityOf(formSet);
    return entity != nullptr ? entity->GetEntityList() : nullptr;
}

// A form's event belongs to the form set that holds the form.
static zccFormSetBase* SetOf(zccForm* form)
{
    return form != nullptr ? form->GetFormSet() : nullptr;
}

zccEvent::zccEvent(zccEventTargetBase* sender, zccFormSetBase* formSet)
    : mContext(sender, ListOf(formSet), EntityOf(formSet), formSet, nullptr, 0, 0, 0)
{
}

zccEvent::zccEvent(zccEventTargetBase* sender, zccForm* form) : zccEvent(sender, form, 0, 0, 0) {}

// The second number goes into the last slot and the middle one stays 0: a = 5, c = 2 is stored as
// 5, 0, 2.
zccEvent::zccEvent(zccEventTargetBase* sender, zccForm* form, uint16_t a, uint16_t c)
    : zccEvent(sender, form, a, 0, c)
{
}

// The other form constructors end up here. A form without a form set is still recorded, but its
// form set, entity and list are then all null.
zccEvent::zccEvent(zccEventTargetBase* sender, zccForm* form, uint16_t a, uint16_t b, uint16_t c)
    : mContext(sender, ListOf(SetOf(form)), EntityOf(SetOf(form)), SetOf(form), form, a, b, c)
{
}

zccEvent::~zccEvent() = default;

uint16_t zccEvent::GetType() const
{
    return kccEventAny;
}

// Each destructor is defined once here, outside its class; one that stays declared but loses its
// line here no longer links.
zccNewEntityEvent::~zccNewEntityEvent() = default;
zccDeleteEntityEvent::~zccDeleteEntityEvent() = default;
zccNewFormSetEvent::~zccNewFormSetEvent() = default;
zccDeleteFormSetEvent::~zccDeleteFormSetEvent() = default;
zccNewFormEvent::~zccNewFormEvent() = default;
zccDeleteFormEvent::~zccDeleteFormEvent() = default;
zccFormCopyNumChangeEvent::~zccFormCopyNumChangeEvent() = default;
zccFormTitleChangeEvent::~zccFormTitleChangeEvent() = default;
zccNewRecordEvent::~zccNewRecordEvent() = default;
zccDeleteRecordEvent::~zccDeleteRecordEvent() = default;
zccRecordTitleChangeEvent::~zccRecordTitleChangeEvent() = default;
zccMoveRecordBeginEvent::~zccMoveRecordBeginEvent() = default;
zccMoveRecordEndEvent::~zccMoveRecordEndEvent() = default;
zccFormValueChangeEvent::~zccFormValueChangeEvent() = default;
zccFormValueOverrideOffEvent::~zccFormValueOverrideOffEvent() = default;
zccEntityLoadStartEvent::~zccEntityLoadStartEvent() = default;
zccEntityLoadEndEvent::~zccEntityLoadEndEvent() = default;
zccEntityStoreStartEvent::~zccEntityStoreStartEvent() = default;
zccEntityStoreEndEvent::~zccEntityStoreEndEvent() = default;
zccFormSetLoadEvent::~zccFormSetLoadEvent() = default;
zccFormSetStoreEvent::~zccFormSetStoreEvent() = default;
zccFormLoadEvent::~zccFormLoadEvent() = default;
zccFormStoreEvent::~zccFormStoreEvent() = default;
zccFormSetUpdateBeginEvent::~zccFormSetUpdateBeginEvent() = default;
zccFormSetUpdateEndEvent::~zccFormSetUpdateEndEvent() = default;

zccPseudoValueChangeEvent::zccPseudoValueChangeEvent(uint32_t sequence, zccEventTargetBase* sender, uint16_t field,
                                                     uint16_t row, uint16_t table, uint8_t oldValueFlags,
                                                     uint16_t oldStateFlags, uint8_t newValueFlags,
                                                     uint16_t newStateFlags, bool hadValue, bool hasValue,
                                                     bool valueUnchanged, bool formTitleField,
                                                     bool recordTitleField, bool recordExisted, bool recordExists)
    : mSequence(sequence), mSender(sender), mField(field), mRow(row), mTable(table), mFlags(0),
      mOldValueFlags(oldValueFlags), mOldStateFlags(oldStateFlags), mNewValueFlags(newValueFlags),
      mNewStateFlags(newStateFlags)
{
    // Each condition sets its own flag, so the before and after pairs stay independent: hadValue
    // false and hasValue true, with the rest false, gives just kHasValue. The cast narrows the int
    // that the | operators yield.
    mFlags = static_cast<uint16_t>((hadValue ? kHadValue : 0) | (hasValue ? kHasValue : 0) |
                                   (valueUnchanged ? kValueUnchanged : 0) | (formTitleField ? kFormTitleField : 0) |
                                   (recordTitleField ? kRecordTitleField : 0) |
                                   (recordExisted ? kRecordExisted : 0) | (recordExists ? kRecordExists : 0));
}

zccPseudoValueChangeEvent::~zccPseudoValueChangeEvent() = default;

namespace {

const zccPseudoValueChangeEvent* AsPseudo(const void* p)
{
    // The pointer must have been a zpBase* when it became void*. Going back through zpBase lets
    // the downcast adjust the address if the base part does not lie at the start of the object.
    return static_cast<const zccPseudoValueChangeEvent*>(static_cast<const zpBase*>(p));
}

template <class T>
int16_t Order(T a, T b)
{
    // Compares instead of subtracting, because a 32-bit difference does not fit the result: 65537
    // - 1 cut to 16 bits would be 0, a false tie.
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// Keeps the changes of one field in one row together, in sequence order. Table 1, row 2, field 5,
// sequence 9 sorts before table 1, row 2, field 7, sequence 3, since the field decides first.
int16_t zccPseudoValueChangeEvent::CompareByFieldAndSequence(const void* element, const void* key, uintptr_t)
{
    const zccPseudoValueChangeEvent* a = AsPseudo(element);
    const zccPseudoValueChangeEvent* b = AsPseudo(key);
    if (int16_t r = Order(a->mTable, b->mTable))
        return r;
    if (int16_t r = Order(a->mRow, b->mRow))
        return r;
    if (int16_t r = Order(a->mField, b->mField))
        return r;
    return Order(a->mSequence, b->mSequence);
}

// Leaves the field out, so the changes of a row follow their sequence across fields. The same pair
// as above sorts the other way round here: 3 comes before 9.
int16_t zccPseudoValueChangeEvent::CompareByRowAndSequence(const void* element, const void* key, uintptr_t)
{
    const zccPseudoValueChangeEvent* a = AsPseudo(element);
    const zccPseudoValueChangeEvent* b = AsPseudo(key);
    if (int16_t r = Order(a->mTable, b->mTable))
        return r;
    if (int16_t r = Order(a->mRow, b->mRow))
        return r;
    return Order(a->mSequence, b->mSequence);
}
