// List parts: the cursors that read the two list layouts of template data in place.
//
// Most attribute blocks are lists: a 16-bit count and fixed-width records, or
// a count, an optional offset table and elements of varying size. A list part
// can be bound to any address (lists nest inside other data); it copies
// nothing. Each binding carries the byte size of the data it may read: a
// count, offset or element that reaches past it is error 120, never a read of
// foreign memory.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/P/Primary/pError.h"

// Count 2 bytes, then count records of the element's width.
class zctAttFixListPartBase : public zpBase {
public:
    zctAttFixListPartBase(uint16_t sorted, uint16_t swap) : mSorted(sorted), mSwap(swap) {}

    // Binds to the list at data (null unbinds) of at most size bytes, and rewinds.
    virtual void SetData(const uint8_t* data, uint32_t size);
    // Width x count + 2.
    virtual uint32_t GetSize(const zctAttFixElemBase& element) const;

    uint16_t GetCount() const;
    // Error 5 at or beyond the count; 120 when the record lies past the data.
    zpError GetAt(uint16_t index, zctAttFixElemBase& element) const;
    // Binds the current record and advances; 0 after the last (or at a truncated record).
    bool GetNext(zctAttFixElemBase& element);
    void Rewind() { mCurrent = 0; }
    bool Find(const zctAttFixElemBase& key, zctAttFixElemBase& work) const;
    bool FindFrom(const zctAttFixElemBase& key, zctAttFixElemBase& work, uint16_t& index) const;

    const uint8_t* GetDataAddress() const { return mData; }
    uint32_t GetDataSize() const { return mSize; }

protected:
    uint16_t mSorted;
    uint16_t mSwap;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint16_t mCurrent = 0;
};

// Count 2 bytes, an offset table for kinds 1 to 4, then the elements in index order.
class zctAttVarListPartBase : public zpBase {
public:
    zctAttVarListPartBase(uint8_t kind, uint8_t sorted, uint8_t swap)
        : mSorted(sorted), mSwap(swap), mKind(kind)
    {
    }

    virtual void SetData(const uint8_t* data, uint32_t size);
    // The offset of the end of the last element; 2 without data or elements.
    // An element past the data gives the data size plus one.
    virtual uint32_t GetSize(zctAttVarElemBase& element) const;

    uint16_t GetCount() const;
    // Error 5 at or beyond the count; 120 when a table entry or the element lies past the data.
    zpError GetAt(uint16_t index, zctAttVarElemBase& element) const;
    // GetAt for a walk in index order from 0 with one kind of element: next carries, from the call for
    // index to the one for index + 1, where the following element begins, so a list without an offset
    // table is not walked again from its start each time. Same element and errors as GetAt.
    zpError GetInOrder(uint16_t index, zctAttVarElemBase& element, uint32_t& next) const;
    bool GetNext(zctAttVarElemBase& element);
    void Rewind();
    bool Find(const zctAttVarElemBase& key, zctAttVarElemBase& work) const;
    bool FindFrom(const zctAttVarElemBase& key, zctAttVarElemBase& work, uint16_t& index) const;

    const uint8_t* GetDataAddress() const { return mData; }
    uint32_t GetDataSize() const { return mSize; }
    uint8_t GetTableWidth() const { return mWidth; }
    uint8_t GetKind() const { return mKind; }

protected:
    uint16_t Read16(uint32_t offset) const;
    uint32_t Read32(uint32_t offset) const;
    uint8_t ComputeWidth() const;
    // GetAt starting, without an offset table, at next when it is not 0; sets next past the element.
    zpError Locate(uint16_t index, zctAttVarElemBase& element, uint32_t& next) const;

    uint8_t mSorted;
    uint8_t mSwap;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mCurrentOffset = 0;  // of the current element; 0 = none
    uint16_t mCurrentNumber = 0;
    uint8_t mWidth = 0;
    uint8_t mKind;
};

// Binary search when the list is kept ordered, else a scan; a broken element ends the search.
template <class List, class Elem>
inline bool zctFindInList(const List& list, bool ordered, const Elem& key, Elem& work, uint16_t& index)
{
    uint16_t count = list.GetCount();
    if (count == 0)
        return false;
    if (ordered) {
        int32_t low = 0, high = int32_t(count) - 1;
        while (low <= high) {
            int32_t mid = (low + high) / 2;
            if (list.GetAt(uint16_t(mid), work).IsError())
                return false;
            int c = work.Compare(key);
            if (c == 0) {
                index = uint16_t(mid);
                return true;
            }
            if (c < 0)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (list.GetAt(i, work).IsError())
            return false;
        if (key.Compare(work) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}
