// zimCollisionContext: a spot of a form that already holds data an import
// would collide with: the child forms of one id under a form, or the rows of
// one of its tables. It counts, lists and deletes what is there, tells
// whether an address lies inside it, and shifts the addresses of new copies
// or rows behind the existing ones when the user adds rather than replaces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormFieldAddress;

class zimCollisionContext : public zpBase {
public:
    // Contexts on different forms.
    static constexpr int32_t kOtherForm = 65535;

    // A non-blank array field id selects the table case, else the child forms of childFormID.
    zimCollisionContext(zccForm* form, const zctFormID& childFormID, const zctFormID& arrayFieldID)
        : mForm(form), mChildFormID(childFormID), mArrayFieldID(arrayFieldID)
    {
    }

    zccForm* GetForm() const { return mForm; }
    uint16_t GetOffset() const { return mOffset; }
    void SetOffset(uint16_t offset)
    {
        mOffset = offset;
        mOffsetSet = 1;
    }
    uint16_t IsOffsetSet() const { return mOffsetSet; }
    uint16_t IsOpen() const { return mOpen; }
    void ClearOpen() { mOpen = 0; }
    // Copy the id out; true when it is blank.
    bool GetChildFormID(zctFormID& out) const;
    bool GetArrayFieldID(zctFormID& out) const;
    bool IsTable() const { return !mArrayFieldID.IsBlank(); }

    // kOtherForm for different forms, else -1, 0 or 1: the child form ids' order, then the array ids'.
    static int32_t CompareContexts(const zimCollisionContext& a, const zimCollisionContext& b);

    uint16_t CountExisting(zpError& rError) const;
    // The texts of the existing rows or child forms; empty ones are left out.
    void ListExisting(zpError& rError, std::vector<zpString>& out) const;
    void DeleteExisting(zpError& rError);
    // The form's full title; in the child-form case also the child template's long name.
    void GetTitles(zpError& rError, zpString& formTitle, zpString& childTitle) const;
    bool ContainsAddress(zpError& rError, const zccFormFieldAddress& address) const;
    // Moves the address behind the existing rows or child copies by the offset.
    void ShiftAddress(zpError& rError, zccFormFieldAddress& address) const;

private:
    // The child forms of the id, in the form's list order.
    std::vector<zccForm*> Children() const;

    zccForm* mForm;
    zctFormID mChildFormID;
    zctFormID mArrayFieldID;
    uint16_t mOffset = 0;
    uint16_t mOpen = 1;
    uint16_t mOffsetSet = 0;
};
