// zctAttFixListBase and zctAttVarListBase: attributes whose block is one list.
//
// Load binds the list part to the loaded block (with the block's size), Unload
// unbinds it; everything else forwards to the part.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

// Two attribute classes put a whole loaded block behind one list cursor, mPart. While the part is
// unbound its count is 0, GetNext and Find return false and GetAt gives an error. Records are read
// in place, so an element is handed an address within the block, not a copy. GetNext and Rewind
// move the one cursor that all users of the attribute share; GetAt and Find leave it alone, so
// lookups can be mixed into a walk.
class zctAttFixListBase : public zctAttBase {
public:
    zctAttFixListBase(uint16_t type, uint16_t sorted, uint16_t swap) : zctAttBase(type), mPart(sorted, swap) {}
    zctAttFixListBase(zctForm* form, uint16_t type, uint16_t sorted, uint16_t swap)
        : zctAttBase(form, type), mPart(sorted, swap)
    {
    }
    zctAttFixListBase(zctFormSet* formSet, uint16_t type, uint16_t sorted, uint16_t swap)
        : zctAttBase(formSet, type), mPart(sorted, swap)
    {
    }
    ~zctAttFixListBase() override;

    // 203 when loaded without data.
    zpError Load() override;
    zpError Unload() override;

    uint16_t GetCount() const { return mPart.GetCount(); }
    zpError GetAt(uint16_t index, zctAttFixElemBase& element) const { return mPart.GetAt(index, element); }
    bool GetNext(zctAttFixElemBase& element) { return mPart.GetNext(element); }
    void Rewind() { mPart.Rewind(); }
    // After a failed search work may still be bound to the last record tried, so only a true
    // result makes it meaningful.
    bool Find(const zctAttFixElemBase& key, zctAttFixElemBase& work) const { return mPart.Find(key, work); }
    bool FindFrom(const zctAttFixElemBase& key, zctAttFixElemBase& work, uint16_t& index) const
    {
        return mPart.FindFrom(key, work, index);
    }
    // The const reference gives counts and lookups but not GetNext or Rewind, so a holder cannot
    // disturb a walk in progress.
    const zctAttFixListPartBase& GetPart() const { return mPart; }

protected:
    zctAttFixListPartBase mPart;
};

// kind picks the layout: with kind 0 there is no offset table and GetAt measures the elements
// before index to reach it, while kinds 1 to 4 look the offset up.
class zctAttVarListBase : public zctAttBase {
public:
    zctAttVarListBase(uint16_t type, uint8_t kind, uint8_t sorted, uint8_t swap)
        : zctAttBase(type), mPart(kind, sorted, swap)
    {
    }
    zctAttVarListBase(zctForm* form, uint16_t type, uint8_t kind, uint8_t sorted, uint8_t swap)
        : zctAttBase(form, type), mPart(kind, sorted, swap)
    {
    }
    zctAttVarListBase(zctFormSet* formSet, uint16_t type, uint8_t kind, uint8_t sorted, uint8_t swap)
        : zctAttBase(formSet, type), mPart(kind, sorted, swap)
    {
    }
    ~zctAttVarListBase() override;

    zpError Load() override;
    zpError Unload() override;

    uint16_t GetCount() const { return mPart.GetCount(); }
    zpError GetAt(uint16_t index, zctAttVarElemBase& element) const { return mPart.GetAt(index, element); }
    // Below the count: GetAt; otherwise the element is unbound. Success, unless the block is damaged (120).
    zpError GetAtOrEmpty(uint16_t index, zctAttVarElemBase& element) const;
    bool GetNext(zctAttVarElemBase& element) { return mPart.GetNext(element); }
    void Rewind() { mPart.Rewind(); }
    bool Find(const zctAttVarElemBase& key, zctAttVarElemBase& work) const { return mPart.Find(key, work); }
    // key and work must be different objects, because the search rebinds work to each candidate
    // before comparing it.
    bool FindFrom(const zctAttVarElemBase& key, zctAttVarElemBase& work, uint16_t& index) const
    {
        return mPart.FindFrom(key, work, index);
    }
    const zctAttVarListPartBase& GetPart() const { return mPart; }

protected:
    zctAttVarListPartBase mPart;
};
