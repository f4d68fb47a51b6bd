// zctForm: the form template, as far as the attribute system needs it.
//
// A form template is an attribute store (zctFBase) named by a form id. Readers
// of its field tables bracket their work with LockFields and UnlockFields.
// The field and table records themselves are added by the field-record layer.
#pragma once

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zctForm : public zctFBase {
public:
    zctForm() = default;
    explicit zctForm(const zctFormID& id) : mFormID(id) {}
    ~zctForm() override;

    const zctFormID& GetFormID() const { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }

    // Nesting lock of the field list; UnlockFields of an unlocked form does nothing.
    zpError LockFields();
    zpError UnlockFields();
    uint16_t GetFieldLockCount() const { return mFieldLocks; }

private:
    zctFormID mFormID;
    uint16_t mFieldLocks = 0;
};
