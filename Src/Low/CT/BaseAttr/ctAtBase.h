// zctAttBase: the common base of every template attribute class.
//
// An attribute names one typed block of a form or form-set template: its
// owner, its 16-bit type and, for types that occur more than once, an index
// (optionally counted in the data homes of a group base type). Load finds the
// block through the owner's attribute store and keeps it locked until Unload;
// derived classes read the bytes in place. The block belongs to the store: an
// attribute object is a short-lived value that owns nothing.
//
// Each class fixes its type in its own constructor; there is no registry.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"

class zctForm;
class zctFormSet;
class zctFBase;
class zctFormFileData;

class zctAttBase : public zpBase {
public:
    explicit zctAttBase(uint16_t type);
    zctAttBase(zctForm* form, uint16_t type);
    zctAttBase(zctFormSet* formSet, uint16_t type);
    zctAttBase(const zctAttBase& other) = default;
    zctAttBase& operator=(const zctAttBase& other) = default;
    // Unloads first when still loaded.
    ~zctAttBase() override;

    // --- virtual operations, in slot order ---
    virtual void SetForm(zctForm* form);
    virtual void SetFormSet(zctFormSet* formSet);
    virtual zctForm* GetForm() const { return mForm; }
    virtual zctFormSet* GetFormSet() const { return mFormSet; }
    // 202 when the template has no such attribute or there is no owner.
    virtual zpError Load();
    // The loaded bytes; null when there is no block or it is not locked.
    virtual const uint8_t* GetData() const;
    virtual zpError Unload();

    // The byte size of the loaded block (0 when not loaded): every in-place
    // reader checks its counts and offsets against it.
    uint32_t GetDataSize() const;

    void SetAttributeType(uint16_t type);
    uint16_t GetAttributeType() const { return mAttributeType; }
    void SetIndex(uint16_t index);
    void SetGroupBase(uint16_t groupBase);
    uint8_t GetIndex(uint16_t& index) const;
    uint8_t GetGroupBase(uint16_t& groupBase) const;
    bool IsLoaded() const { return mLoaded != 0; }
    uint32_t GetGeneration() const { return mGeneration; }

private:
    zctFBase* GetOwner() const;

    zctForm* mForm = nullptr;
    zctFormSet* mFormSet = nullptr;
    zctFormFileData* mBlock = nullptr;
    uint32_t mGeneration = 0;
    uint16_t mAttributeType = 0;
    uint16_t mIndex = 0;
    uint16_t mGroupBase = 0;
    uint8_t mIndexSet = 0;
    uint8_t mGroupBaseSet = 0;
    uint8_t mLoaded = 0;

    friend class zctAttributeException;
};

// The error of a failed attribute load: a copy of the attribute and its run-time type.
class zctAttributeException : public zpExceptionBase {
public:
    // With a back trace unless the code is 202.
    zctAttributeException(Error_t_t code, const char* sourceFile, uint32_t line, const zctAttBase& attribute);
    zctAttributeException(const zctAttributeException& other);
    ~zctAttributeException() override;
    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    const zctAttBase& GetAttribute() const { return mAttribute; }
    const char* GetAttributeTypeName() const { return mType->name(); }

private:
    zctAttBase mAttribute;
    const std::type_info* mType;
};
