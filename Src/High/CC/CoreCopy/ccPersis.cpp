// zccPersistentBase: attaching to owners, the ordered lists, the class registry and creation by name.

#include "Src/High/CC/CoreCopy/ccPersis.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Ties persistent objects to the entity, form set, form, record or field they belong to, and
// creates them from class names. Attaching sets the owner pointers and numbers, then enters the
// object in a list of the owner, which the destructor leaves through Detach. Form lists and alias
// targets are reached through gHooks, where DefaultHooks sets only the form-set list, so
// SetOwnerHooks must supply the rest before objects go onto forms. Class records form a linked
// registry that lookups fill on first use, and CreatePersistentObject picks the maker that fits
// the given owner.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccPersis";

namespace {

// OwnerOf and the form constructor recognise aliases by these ids alone, so they must equal what
// the alias classes return from GetClassID.
constexpr uint16_t kFormAliasClassID = 316;
constexpr uint16_t kFormSetAliasClassID = 318;

zccPersistentClassRecord* gRegistry = nullptr;

// A bound form set keeps its list (an alias answers its target's).
zpMoveableArrayList* BoundFormSetList(zccFormSetBase* formSet)
{
    // A form set that is not a zccFormSet gives null here, which AddToList later reports as error
    // 118.
    auto* bound = dynamic_cast<zccFormSet*>(formSet);
    return bound != nullptr ? &bound->GetPersistentObjectList() : nullptr;
}

zccPersistentOwnerHooks DefaultHooks()
{
    zccPersistentOwnerHooks hooks;
    hooks.formSetList = BoundFormSetList;
    return hooks;
}

zccPersistentOwnerHooks gHooks = DefaultHooks();

// Stands for "not found" in the lookups, which return its address instead of null. Callers
// therefore compare with GetNullClassRecord and can read the name of any result.
zccPersistentClassRecord gNullRecord = {"NullTypeId", 0, zccPersistentClassRecord::kForm, nullptr, nullptr,
                                        nullptr,      nullptr, nullptr, nullptr, nullptr};

zccPersistentBase* CreateEmptyBase()
{
    return new (std::nothrow) zccPersistentBase();
}

zccPersistentBase* CreateBaseAtForm(zpError& rError, zccFormBase* form)
{
    return new (std::nothrow) zccPersistentBase(rError, form);
}

zccPersistentClassRecord gBaseRecord = {"zccPersistentBase", zccPersistentBase::kClassID,
                                        zccPersistentClassRecord::kForm, CreateEmptyBase, nullptr, nullptr,
                                        CreateBaseAtForm, nullptr, nullptr, nullptr};

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// A part of an attachment key: 0 on either side matches anything.
int16_t ComparePart(uint16_t a, uint16_t b)
{
    // A key with row 0 finds any row of its table: (12, 0) equals both (12, 3) and (12, 7), while
    // (12, 3) sorts before (12, 7).
    if (a == 0 || b == 0 || a == b)
        return 0;
    return a < b ? -1 : 1;
}

int16_t CompareKeys(const zpBase* element, const void* key, uint32_t kind)
{
    const auto* a = static_cast<const zccPersistentBase*>(element);
    // The key goes from void back to zpBase first and only then down to the class, so callers must
    // pass a zpBase pointer to a zccPersistentBase. An address of another base or of a plain key
    // structure would be misread.
    const auto* b = static_cast<const zccPersistentBase*>(static_cast<const zpBase*>(key));
    if (a == b)
        return 0;
    // An object of a different kind counts as number 0 and so matches anything in ComparePart,
    // rather than having its field number compared with a table number.
    const uint16_t a1 = a->GetKind() == kind ? (kind == 1 ? a->GetTableNumber() : a->GetFieldNumber()) : 0;
    const uint16_t b1 = b->GetKind() == kind ? (kind == 1 ? b->GetTableNumber() : b->GetFieldNumber()) : 0;
    const int16_t first = ComparePart(a1, b1);
    if (first != 0)
        return first;
    const uint16_t a2 = a->GetKind() == kind ? (kind == 1 ? a->GetRowNumber() : a->GetFieldIndex()) : 0;
    const uint16_t b2 = b->GetKind() == kind ? (kind == 1 ? b->GetRowNumber() : b->GetFieldIndex()) : 0;
    return ComparePart(a2, b2);
}

zpMoveableArrayList* FormSetList(zccFormSetBase* formSet)
{
    // A null form set or an unset hook gives null, and so does FormList below for forms; AddToList
    // turns that into an error instead of losing the object silently.
    return formSet != nullptr && gHooks.formSetList != nullptr ? gHooks.formSetList(formSet) : nullptr;
}

zpMoveableArrayList* FormList(zccFormBase* form, uint32_t kind)
{
    return form != nullptr && gHooks.formList != nullptr ? gHooks.formList(form, kind) : nullptr;
}

// An alias holds no objects (it holds no data and goes before its target):
// an object given one belongs to the form set it stands for, null when none.
zccFormSetBase* OwnerOf(zccFormSetBase* formSet)
{
    if (formSet == nullptr || formSet->GetClassID() != kFormSetAliasClassID)
        return formSet;
    return gHooks.formSetAliasTarget != nullptr ? gHooks.formSetAliasTarget(formSet) : nullptr;
}

// The same for a form alias: (a, b) are mapped onto the target form, which is
// made when missing; null (or an error) leaves the object unattached.
zccFormBase* OwnerOf(zpError& rError, zccFormBase* form, uint32_t kind, uint16_t& a, uint16_t& b)
{
    if (form == nullptr || form->GetClassID() != kFormAliasClassID)
        return form;
    // The hook may rewrite a and b, because the numbers on the alias need not be those on the
    // target. Callers must store the values as they stand after this call.
    return gHooks.mapFormAlias != nullptr ? gHooks.mapFormAlias(rError, form, kind, a, b) : nullptr;
}

zccEntity* EntityOf(zccFormSetBase* formSet)
{
    return formSet != nullptr ? formSet->GetEntity() : nullptr;
}

void CopyID(char target[8], const char* id)
{
    // An id is eight characters padded with blanks and has no terminator: "AB12" becomes "AB12"
    // and four blanks, a longer id is cut at eight, and null leaves eight blanks.
    std::memset(target, ' ', 8);
    if (id == nullptr)
        return;
    for (int i = 0; i < 8 && id[i] != '\0'; ++i)
        target[i] = id[i];
}

} // namespace

// ---------------------------------------------------------------- construction

zccPersistentBase::zccPersistentBase(zpError& rError, zccEntity* entity)
{
    // A null entity is no error: the object stays unattached and rError clear. The form-set and
    // form constructors treat a null owner the same way.
    if (rError.IsError() || entity == nullptr)
        return;
    mEntity = entity;
    rError = AddToList(&entity->GetPersistentObjectList(), this);
}

zccPersistentBase::zccPersistentBase(zpError& rError, zccFormSetBase* formSet)
{
    if (rError.IsError())
        return;
    formSet = OwnerOf(formSet);
    if (formSet == nullptr)
        return;
    mFormSet = formSet;
    mEntity = EntityOf(formSet);
    rError = AddToList(FormSetList(formSet), this);
}

zccPersistentBase::zccPersistentBase(zpError& rError, zccFormBase* form)
{
    if (rError.IsError() || form == nullptr)
        return;
    mForm = form;
    mFormSet = form->GetFormSet();
    mEntity = EntityOf(mFormSet);
    // An alias is refused with error 6 at form level, whereas AttachToForm maps record and field
    // objects onto the target form.
    if (form->GetClassID() == kFormAliasClassID) {
        rError = Coded(6, __LINE__, "an object cannot be attached to a form alias");
        return;
    }
    rError = AddToList(FormList(form, kKindNone), this);
}

zccPersistentBase::zccPersistentBase(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind)
{
    AttachToForm(rError, form, a, b, kind);
}

void zccPersistentBase::AttachToForm(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind)
{
    // An earlier error, a null form or a kind other than record or field leaves the object
    // untouched and adds no error of its own.
    if (rError.IsError() || form == nullptr || (kind != kKindRecord && kind != kKindField))
        return;
    form = OwnerOf(rError, form, kind, a, b);
    if (rError.IsError() || form == nullptr)
        return;
    mForm = form;
    mFormSet = form->GetFormSet();
    mEntity = EntityOf(mFormSet);
    // The numbers and the kind must be set before the insertion, because a sorted list compares
    // the object by them to find its place.
    mA = a;
    mB = b;
    mKind = kind;
    rError = AddToList(FormList(form, kind), this);
}

zccPersistentBase::~zccPersistentBase()
{
    // Attached to nothing: no entity, or no owner list at its level (a form-level
    // object with A other than 0 and kind 0).
    const bool attachedToNothing = mEntity == nullptr || GetOwnerList() == nullptr;
    Detach();
    // Only an object without an owner list deletes its attachment point here; one that had a list
    // leaves the pointer alone.
    if (attachedToNothing) {
        delete mAttachmentPoint;
        mAttachmentPoint = nullptr;
    }
}

zpMoveableArrayList* zccPersistentBase::GetOwnerList() const
{
    // The level follows from the deepest owner pointer set: an entity alone means the entity's
    // list, a form set without a form means the form set's list. With a form, mA 0 selects the
    // form's own list, and otherwise the kind selects the record or field list.
    if (mEntity != nullptr && mFormSet == nullptr)
        return &mEntity->GetPersistentObjectList();
    if (mFormSet != nullptr && mForm == nullptr)
        return FormSetList(mFormSet);
    if (mForm == nullptr)
        return nullptr;
    if (mA == 0)
        return FormList(mForm, kKindNone);
    if (mKind == kKindRecord || mKind == kKindField)
        return FormList(mForm, mKind);
    return nullptr;
}

void zccPersistentBase::Detach()
{
    zpMoveableArrayList* list = GetOwnerList();
    if (list != nullptr)
        list->RemoveItem(this);
}

zpError zccPersistentBase::AddToList(zpMoveableArrayList* list, zccPersistentBase* object)
{
    // Error 118 leaves the object outside any list although its owner pointers may already be set.
    if (list == nullptr)
        return Coded(118, __LINE__, "the owner keeps no persistent-object list");
    if (list->GetCompareFunction() != nullptr) {
        // An ordered list of a form: keep it sorted whoever filled it.
        if (!list->GetSortedFlag()) {
            // InsertSorted relies on the list being in order, so a list filled without sorting is
            // sorted once before the object goes in.
            zpError sorted = list->Sort();
            if (sorted.IsError())
                return sorted;
        }
        return list->InsertSorted(object);
    }
    // Without a compare function the list simply keeps the order in which objects were attached.
    return list->Append(object);
}

// ---------------------------------------------------------------- virtual operations

bool zccPersistentBase::Reattach(zpError& rError, zccEntity* entity, zccFormSetBase* formSet, zccFormBase* form,
                                 uint16_t field, uint16_t fieldIndex, uint16_t table, uint16_t row)
{
    if (rError.IsError())
        return false;
    if (IsEntityAttachment()) {
        if (entity == nullptr)
            return false;
        // Staying with the same owner succeeds without touching the list, so the object is not
        // entered twice.
        if (entity == mEntity)
            return true;
        // The new list comes first: if it refuses the object, the old attachment is still
        // complete.
        rError = AddToList(&entity->GetPersistentObjectList(), this);
        if (rError.IsError())
            return false;
        mEntity->GetPersistentObjectList().RemoveItem(this);
        mEntity = entity;
        return true;
    }
    if (IsFormSetAttachment()) {
        formSet = OwnerOf(formSet);
        if (formSet == nullptr)
            return false;
        if (formSet == mFormSet)
            return true;
        rError = AddToList(FormSetList(formSet), this);
        if (rError.IsError())
            return false;
        if (FormSetList(mFormSet) != nullptr)
            FormSetList(mFormSet)->RemoveItem(this);
        mFormSet = formSet;
        // The entity is derived from the new form set rather than taken from the entity argument,
        // so the two pointers cannot disagree.
        mEntity = EntityOf(formSet);
        return true;
    }
    if (IsFormAttachment()) {
        if (form == nullptr)
            return false;
        if (form == mForm)
            return true;
        // As at the other two levels above, the object joins the new list before it leaves the old
        // one, and the owner pointers change only after both steps.
        rError = AddToList(FormList(form, kKindNone), this);
        if (rError.IsError())
            return false;
        if (FormList(mForm, kKindNone) != nullptr)
            FormList(mForm, kKindNone)->RemoveItem(this);
        mForm = form;
        mFormSet = form->GetFormSet();
        mEntity = EntityOf(mFormSet);
        return true;
    }
    if (IsFieldAttachment() || IsRecordAttachment()) {
        const uint32_t kind = mKind;
        // The kind decides which pair of arguments counts: a field object takes field and
        // fieldIndex, a record object takes table and row, and the other pair is ignored. Local
        // copies are used because the alias mapping may change them.
        uint16_t a = kind == kKindField ? field : table;
        uint16_t b = kind == kKindField ? fieldIndex : row;
        // A null form means that the object stays on its present form and only its numbers change.
        // A failed alias mapping returns before the list is touched, so the old place and numbers
        // are kept.
        if (form != nullptr) {
            form = OwnerOf(rError, form, kind, a, b);
            if (rError.IsError() || form == nullptr)
                return false;
        }
        // Out first, so that the ordered list stays sorted under the new numbers.
        if (FormList(mForm, kind) != nullptr)
            FormList(mForm, kind)->RemoveItem(this);
        mA = a;
        mB = b;
        if (form != nullptr && form != mForm) {
            mForm = form;
            mFormSet = form->GetFormSet();
            mEntity = EntityOf(mFormSet);
        }
        // The list is searched with the new numbers, and also when the form did not change, since
        // the object was taken out above.
        rError = AddToList(FormList(mForm, kind), this);
        return rError.IsOK();
    }
    return false;
}

zpError zccPersistentBase::StoreAlt(zosStream&)
{
    return 0;
}

zpError zccPersistentBase::Store(zosStream&)
{
    return 0;
}

zpError zccPersistentBase::LoadAlt(zosStream&)
{
    return 0;
}

zpError zccPersistentBase::Load(zosStream&, uint16_t& keep)
{
    // The base class stores no data, so nothing is read and keep is set to 1, as the UUID classes
    // do after a good load.
    keep = 1;
    return 0;
}

const zccPersistentClassRecord* zccPersistentBase::GetClassRecord() const
{
    return &gBaseRecord;
}

// ---------------------------------------------------------------- accessors

void zccPersistentBase::GetAttachment(zccEntity** entity, zccFormSetBase** formSet, zccFormBase** form,
                                      uint16_t* field, uint16_t* fieldIndex, uint16_t* table,
                                      uint16_t* row) const
{
    // A caller passes null for each part it does not need.
    if (entity != nullptr)
        *entity = mEntity;
    if (formSet != nullptr)
        *formSet = mFormSet;
    if (form != nullptr)
        *form = mForm;
    if (field != nullptr)
        *field = GetFieldNumber();
    if (fieldIndex != nullptr)
        *fieldIndex = GetFieldIndex();
    if (table != nullptr)
        *table = GetTableNumber();
    if (row != nullptr)
        *row = GetRowNumber();
}

void zccPersistentBase::SetTableNumber(uint16_t table) noexcept
{
    mA = table;
    // The kind falls back to none only when both numbers are 0. After table 5 and row 2, setting
    // the table to 0 still leaves a record object because of the row. These setters do not move
    // the object within a sorted list; a listed object gets new numbers through Reattach.
    mKind = (mA == 0 && mB == 0) ? kKindNone : kKindRecord;
}

void zccPersistentBase::SetRowNumber(uint16_t row) noexcept
{
    mB = row;
    mKind = (mA == 0 && mB == 0) ? kKindNone : kKindRecord;
}

void zccPersistentBase::SetFieldNumber(uint16_t field) noexcept
{
    mA = field;
    mKind = (mA == 0 && mB == 0) ? kKindNone : kKindField;
}

void zccPersistentBase::SetFieldIndex(uint16_t index) noexcept
{
    mB = index;
    mKind = (mA == 0 && mB == 0) ? kKindNone : kKindField;
}

void zccPersistentBase::SetEntityModified()
{
    if (mEntity != nullptr)
        mEntity->SetModified();
}

void zccPersistentBase::SetFormSetModified()
{
    if (mFormSet != nullptr)
        mFormSet->SetModified();
}

int16_t zccPersistentBase::CompareRecordAttachments(const zpBase* element, const void* key, uintptr_t)
{
    return CompareKeys(element, key, kKindRecord);
}

int16_t zccPersistentBase::CompareFieldAttachments(const zpBase* element, const void* key, uintptr_t)
{
    return CompareKeys(element, key, kKindField);
}

// ---------------------------------------------------------------- registry

void zccPersistentBase::RegisterClassRecord(zccPersistentClassRecord& record)
{
    // Linking a record a second time would close the chain on itself: with the record already at
    // the head, its next would point to itself and a lookup would never end. The test is by
    // address, so another record with the same name is still accepted.
    for (const zccPersistentClassRecord* r = gRegistry; r != nullptr; r = r->next) {
        if (r == &record)
            return;
    }
    // New records go to the head, so among records of the same name or id the one registered last
    // is found. The record is linked in place, not copied, and must outlive the registry.
    record.next = gRegistry;
    gRegistry = &record;
}

void zccPersistentBase::SetOwnerHooks(const zccPersistentOwnerHooks& hooks)
{
    // The whole set is replaced, including the form-set hook from DefaultHooks. To change a single
    // hook, start from a copy of GetOwnerHooks.
    gHooks = hooks;
}

const zccPersistentOwnerHooks& zccPersistentBase::GetOwnerHooks()
{
    return gHooks;
}

// The registration functions of the model's own classes.
void zccRegisterPersistentUUIDClasses();
void zccRegisterPiiLoggerClass();
void zccRegisterFormSetPriorityClass();
// The payment record of e-filing, kept with the main form set.
void zssRegisterPaymentIDClass();
// The tax frame's records: field notes, outline states, letter insert codes.
void znRegisterFieldNoteClass();
void zouRegisterOutlineStateListClass();
void zclRegisterInsertCodeClasses();
// The e-file conversion list of an entity.
void zefRegisterEntityConversionListClass();
// The import's source tags and value marks.
void zgiRegisterSourceTagClasses();
// The records of update conversions.
void zcvRegisterConversionRecordClasses();
// The import sources an entity's data came from.
void zimRegisterSourceInstanceDatabaseClass();
// The interview's saved item-manager states, visited topics and topic tracker.
void zinRegisterItemManagerStateListClass();
void zinRegisterVisitedStateManagerClass();
void zinRegisterTopicTrackerClass();
void zinRegisterPCMStateListClass();
// The mapping's instance and group UUID maps of an entity.
namespace qkn {
void qknRegisterInstanceMapClasses();
void qknRegisterMetaDataStoreClass();
namespace data {
void qknRegisterImportTaxDocListClass();
}
}

// The trial-balance tags, marks and stored chart.
void ztbRegisterPersistentClasses();

void zccRegisterPersistentClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls below, so that a registration function that looks up a class comes back
    // here and returns at once instead of starting over.
    done = true;
    zccPersistentBase::RegisterClassRecord(gBaseRecord);
    zccRegisterPersistentUUIDClasses();
    zccRegisterPiiLoggerClass();
    zccRegisterFormSetPriorityClass();
    zssRegisterPaymentIDClass();
    znRegisterFieldNoteClass();
    zouRegisterOutlineStateListClass();
    zclRegisterInsertCodeClasses();
    zefRegisterEntityConversionListClass();
    zgiRegisterSourceTagClasses();
    ztbRegisterPersistentClasses();
    zcvRegisterConversionRecordClasses();
    zimRegisterSourceInstanceDatabaseClass();
    zinRegisterItemManagerStateListClass();
    zinRegisterVisitedStateManagerClass();
    zinRegisterTopicTrackerClass();
    zinRegisterPCMStateListClass();
    qkn::qknRegisterInstanceMapClasses();
    qkn::qknRegisterMetaDataStoreClass();
    qkn::data::qknRegisterImportTaxDocListClass();
}

const zccPersistentClassRecord* GetNullClassRecord()
{
    return &gNullRecord;
}

namespace {

// The record the last name lookup found, for the registry as it was then: a
// load asks for the same few classes over and over, deep in the list. A
// record registered since (it could shadow the name) makes the walk again.
struct LastFound {
    const zccPersistentClassRecord* registry = nullptr;
    const zccPersistentClassRecord* record = nullptr;
};
LastFound gLastFound;

} // namespace

const zccPersistentClassRecord* FindClassRecordByName(const char* name)
{
    zccRegisterPersistentClasses();
    if (name == nullptr)
        return &gNullRecord;
    // Registration always changes the head of the list, so an unchanged gRegistry proves that no
    // record was added since the cached walk. Failed lookups are not cached.
    if (gLastFound.registry == gRegistry && gLastFound.record != nullptr &&
        std::strcmp(gLastFound.record->name, name) == 0)
        return gLastFound.record;
    for (const zccPersistentClassRecord* r = gRegistry; r != nullptr; r = r->next) {
        if (std::strcmp(r->name, name) == 0) {
            gLastFound = {gRegistry, r};
            return r;
        }
    }
    return &gNullRecord;
}

const zccPersistentClassRecord* FindClassRecordByID(uint16_t classId)
{
    zccRegisterPersistentClasses();
    for (const zccPersistentClassRecord* r = gRegistry; r != nullptr; r = r->next) {
        // The first match from the head wins. An id that is not registered gives the null record,
        // never a null pointer.
        if (r->classId == classId)
            return r;
    }
    return &gNullRecord;
}

bool IsOfClass(const zpBase* object, const uint16_t* classId)
{
    return object != nullptr && classId != nullptr && object->GetClassID() == *classId;
}

zccPersistentBase* CreatePersistentObject(zpError& rError, const char* className, zccEntity* entity,
                                          zccFormSetBase* formSet, zccFormBase* form, uint16_t field,
                                          uint16_t index, uint16_t table, uint16_t row)
{
    using R = zccPersistentClassRecord;
    if (rError.IsError())
        return nullptr;
    const R* record = FindClassRecordByName(className);
    if (record == &gNullRecord) {
        rError = Coded(kccErrClassNotRegistered, __LINE__, className != nullptr ? className : "");
        return nullptr;
    }
    zccPersistentBase* object = nullptr;
    // A form alone does not say which level is meant, so the record's level decides between field,
    // record and form. An entity or form set passed along skips these two branches; the entity is
    // then preferred to the form set, and both to the form.
    if (form != nullptr && entity == nullptr && formSet == nullptr && record->level == R::kField) {
        // Number 0 is refused because the key comparison treats it as a wildcard and GetOwnerList
        // takes it for a form-level object.
        if (field == 0)
            rError = Coded(kccErrMissingNumber, __LINE__, "a field object needs a field number");
        else if (record->createAtField == nullptr)
            rError = Coded(kccErrNoFieldLevel, __LINE__, record->name);
        else
            object = record->createAtField(rError, form, field, index);
    } else if (form != nullptr && entity == nullptr && formSet == nullptr && record->level == R::kRecord) {
        if (table == 0)
            rError = Coded(kccErrMissingNumber, __LINE__, "a record object needs a table number");
        else if (record->createAtRecord == nullptr)
            rError = Coded(kccErrNoRecordLevel, __LINE__, record->name);
        else
            object = record->createAtRecord(rError, form, table, row);
    } else if (entity != nullptr) {
        // The class must be registered for the level of the owner given: a form-set class with an
        // entity ends in kccErrNoEntityLevel and makes no object.
        if (record->level != R::kEntity || record->createAtEntity == nullptr)
            rError = Coded(kccErrNoEntityLevel, __LINE__, record->name);
        else
            object = record->createAtEntity(rError, entity);
    } else if (formSet != nullptr) {
        if (record->level != R::kFormSet || record->createAtFormSet == nullptr)
            rError = Coded(kccErrNoFormSetLevel, __LINE__, record->name);
        else
            object = record->createAtFormSet(rError, formSet);
    } else if (form != nullptr) {
        if (record->level != R::kForm || record->createAtForm == nullptr)
            rError = Coded(kccErrNoFormLevel, __LINE__, record->name);
        else
            object = record->createAtForm(rError, form);
    } else {
        // Without an owner the object is made empty, whatever the record's level, and only carries
        // its numbers until it is attached. If both field and table are given, the field wins.
        if (record->createEmpty != nullptr)
            object = record->createEmpty();
        if (object != nullptr) {
            if (field != 0) {
                object->SetFieldNumber(field);
                object->SetFieldIndex(index);
            } else if (table != 0) {
                object->SetTableNumber(table);
                object->SetRowNumber(row);
            }
        }
    }
    // A maker can return an object and set an error as well, when the attachment failed. Deleting
    // it here also runs Detach; deleting null does nothing.
    if (rError.IsError()) {
        delete object;
        return nullptr;
    }
    // Null with no error means that the allocation failed or, without an owner, that the record
    // has no empty maker; both become error 3.
    if (object == nullptr)
        rError = Coded(3, __LINE__, "no memory for a persistent object");
    return object;
}

// ---------------------------------------------------------------- block heads

void WritePersistentBlockHead(zpError& rError, zosStream& out, uint8_t marker, const char* name)
{
    if (rError.IsError())
        return;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    // The length has to fit in one byte. The check comes before the first write, so a refused name
    // leaves the stream untouched. "zccPersistentBase" is written as the marker, 17 and its 17
    // characters without a terminator.
    if (length > 255) {
        rError = Coded(kccErrBadBlock, __LINE__, "a class name is too long for its block");
        return;
    }
    out << marker << static_cast<uint8_t>(length);
    if (length != 0) {
        zosRawBlock block;
        block.length = static_cast<uint32_t>(length);
        block.data = const_cast<char*>(name);
        out << block;
    }
    rError = out.GetStatus();
}

uint8_t ReadPersistentBlockHead(zpError& rError, zosStream& in, uint8_t marker, uint8_t limit, Error_t_t badCode,
                                char* name)
{
    // The name is made empty first, so it is a valid string on every error return. The buffer
    // needs room for limit characters and a terminator.
    name[0] = 0;
    if (rError.IsError())
        return 0;
    uint8_t stored = 0;
    uint8_t length = 0;
    in >> stored >> length;
    rError = in.GetStatus();
    if (rError.IsError())
        return 0;
    // Both bytes are checked before any character is read, because the length decides how much
    // goes into the caller's buffer. With limit 40, a stored length of 41 ends here with badCode.
    if (stored != marker || length > limit) {
        rError = Coded(badCode, __LINE__, "a persistent-object block is damaged");
        return 0;
    }
    zosRawBlock block;
    block.length = length;
    block.data = name;
    if (length != 0)
        in >> block;
    rError = in.GetStatus();
    if (rError.IsOK() && block.length != length)
        rError = Coded(zosStream::kTruncatedValue, __LINE__, "a class name is cut short");
    if (rError.IsError()) {
        // Characters already read are discarded after a failure. A result of 0 is also what an
        // empty name gives, so callers tell the two apart by rError.
        name[0] = 0;
        return 0;
    }
    name[length] = 0;
    return length;
}

void ReadPersistentBlockHead(zpError& rError, zosStream& in, uint8_t marker, uint8_t limit, Error_t_t badCode,
                             std::string& name)
{
    // Room for the largest possible limit, 255, and the terminator. On an error the length is 0,
    // so the string comes back empty.
    char text[256];
    const uint8_t length = ReadPersistentBlockHead(rError, in, marker, limit, badCode, text);
    name.assign(text, length);
}

// ---------------------------------------------------------------- attachment points

zccFieldAttachmentPoint::zccFieldAttachmentPoint(const std::string& text, const zccFormAddress& address,
                                                 const char* id, zccPersistentBase* object)
    : zccFormAttachmentPoint(text, address, object)
{
    CopyID(mID, id);
}

void zccFieldAttachmentPoint::SetID(const char* id)
{
    CopyID(mID, id);
}

uint16_t zccFieldAttachmentPoint::GetFieldNumber() const
{
    // The number is read from the object at each call, so it follows a Reattach; a point without
    // an object answers 0. The index and the record numbers below work the same way.
    return GetObject() != nullptr ? GetObject()->GetFieldNumber() : 0;
}

uint16_t zccFieldAttachmentPoint::GetFieldIndex() const
{
    return GetObject() != nullptr ? GetObject()->GetFieldIndex() : 0;
}

zccRecordAttachmentPoint::zccRecordAttachmentPoint(const std::string& text, const zccFormAddress& address,
                                                   const char* id, zccPersistentBase* object)
    : zccFormAttachmentPoint(text, address, object)
{
    CopyID(mID, id);
}

void zccRecordAttachmentPoint::SetID(const char* id)
{
    CopyID(mID, id);
}

uint16_t zccRecordAttachmentPoint::GetTableNumber() const
{
    return GetObject() != nullptr ? GetObject()->GetTableNumber() : 0;
}

uint16_t zccRecordAttachmentPoint::GetRowNumber() const
{
    return GetObject() != nullptr ? GetObject()->GetRowNumber() : 0;
}

// ---------------------------------------------------------------- the collect list

zccPersistentObjectList::~zccPersistentObjectList()
{
    // Counting from GetCount down to 1 and deleting at i - 1 avoids an unsigned index passing
    // below 0: three entries are deleted as 2, 1, 0. The list owns its objects, and RemoveAll then
    // drops the pointers left behind.
    for (uint16_t i = GetCount(); i > 0; --i)
        delete GetObjectAt(static_cast<uint16_t>(i - 1));
    RemoveAll();
}

zccPersistentBase* zccPersistentObjectList::FindByField(uint16_t field, uint16_t index) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zccPersistentBase* object = GetObjectAt(i);
        // Both numbers must match exactly; unlike in the sorted lists, 0 is no wildcard here. The
        // first match in list order is returned and stays owned by the list.
        if (object != nullptr && object->GetFieldNumber() == field && object->GetFieldIndex() == index)
            return object;
    }
    return nullptr;
}
