// Pick lists of choice fields (attribute 2170): stored values and display texts.
//
// Each field with a pick list has one entry: an optional header word (flag and
// style) and a list of choices, each a stored value and its display text.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/P/Primary/pString.h"

class zctAttPickListEntry : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetText(zpString& out) const;
    void GetSecondText(zpString& out) const;
    // Copies with a terminating zero into buffer (size bytes); returns the length copied.
    uint32_t CopyText(char* buffer, uint32_t size) const;
    uint32_t CopySecondText(char* buffer, uint32_t size) const;
    uint32_t GetTextLength() const { return mFirst.IsBound() ? mFirst.GetLength() : 0; }
    uint32_t GetSecondTextLength() const { return mSecond.IsBound() ? mSecond.GetLength() : 0; }

private:
    zctAttString mFirst;
    zctAttString mSecond;
};

class zctAttPickListEntryPart : public zctAttVarListPartBase {
public:
    zctAttPickListEntryPart() : zctAttVarListPartBase(0, 0, 0) {}
    // Success always; an index at or beyond the count unbinds the entry.
    zpError GetAt(uint16_t index, zctAttPickListEntry& entry) const;
    // The display text of the first choice whose stored value equals value.
    bool FindDisplayText(const zpString& value, zpString& display) const;
    using zctAttVarListPartBase::GetSize;
    uint32_t GetSize() const;
};

class zctAttFieldPickListData : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // 3 when the element has no data.
    zpError GetEntries(zctAttPickListEntryPart& out) const;
    uint16_t GetFlag() const { return mHeader & 1; }
    uint8_t GetStyle() const { return mStyle; }

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint32_t mListOffset = 0;
    uint16_t mHeader = 0;
    uint8_t mStyle = 0;
};

class zctAttFieldPickListList : public zctVarSizeFieldData {
public:
    explicit zctAttFieldPickListList(zctForm* form) : zctVarSizeFieldData(form, 2170, 1) {}
};
