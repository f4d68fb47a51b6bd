// Forms and form sets that keep persistent-object lists, for the persistence tests.
#pragma once

#include <cstring>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

// Form with one list for each kind of attachment: index 0 for the form itself, 1 for records and 2
// for fields.
class ListForm : public TestForm {
public:
    explicit ListForm(zccFormSetBase* formSet, uint16_t type = 1, uint16_t classId = 315)
        : TestForm(formSet, type), mClassId(classId)
    {
        // The record and field lists are kept in order by these comparators, and searches by key
        // depend on them. lists[0] gets no comparator.
        lists[1].Init(2, 2, zccPersistentBase::CompareRecordAttachments);
        lists[2].Init(2, 2, zccPersistentBase::CompareFieldAttachments);
    }
    // Deletes the objects still attached while the lists exist, before the base class is torn
    // down.
    ~ListForm() override
    {
        for (auto& list : lists)
            list.DeleteAll();
    }
    uint16_t GetClassID() const override { return mClassId; }
    void SetParentForTest(zccFormBase* parent) { mParent = parent; }
    zpMoveableArrayList lists[3];

private:
    uint16_t mClassId;
};

class ListFormSet : public TestFormSet {
public:
    ListFormSet(zpError& rError, zccEntity* entity, const char* id) : TestFormSet(rError, entity, id) {}
    ~ListFormSet() override { list.DeleteAll(); }
    zpMoveableArrayList list;
};

// Installs the list hooks for a test's lifetime.
class PersistHooks {
public:
    PersistHooks()
    {
        zccRegisterPersistentClasses();
        // The previous hooks are saved so the destructor can put them back for later tests.
        mOld = zccPersistentBase::GetOwnerHooks();
        zccPersistentOwnerHooks hooks;
        // The casts are unchecked: while these hooks are installed, every form set and form that
        // takes attachments must be a ListFormSet or ListForm.
        hooks.formSetList = [](zccFormSetBase* fs) -> zpMoveableArrayList* {
            return &static_cast<ListFormSet*>(fs)->list;
        };
        // The kind is the index into lists. A kind of 3 or more has no list and yields null.
        hooks.formList = [](zccFormBase* f, uint32_t kind) -> zpMoveableArrayList* {
            return kind < 3 ? &static_cast<ListForm*>(f)->lists[kind] : nullptr;
        };
        zccPersistentBase::SetOwnerHooks(hooks);
    }
    ~PersistHooks() { zccPersistentBase::SetOwnerHooks(mOld); }

private:
    zccPersistentOwnerHooks mOld;
};
