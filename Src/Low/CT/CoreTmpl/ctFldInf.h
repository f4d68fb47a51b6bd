// zctFieldInfo: everything about one field of a form, copied into a value.
//
// Callers that need a field's kind, format, name and table position together
// fill one of these instead of keeping the form's fields locked.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;

class zctFieldInfo {
public:
    zctFieldInfo() = default;
    // The form's fields must be locked by the caller; 118 for a null form.
    zctFieldInfo(zpError& rError, zctForm* form, uint16_t index);
    // Locks the fields itself; 118 for a null form.
    zctFieldInfo(zpError& rError, zctForm* form, const zctFormID& fieldID);

    void Fill(zpError& rError, zctForm* form, uint16_t index);

    uint16_t GetRowOffset(uint16_t row) const;
    bool HasNonDigitRow() const { return mRowLabel < '0' || mRowLabel > '9'; }
    uint16_t GetRowIndex(char digit) const;
    bool IsRowInRange(const char* rowText) const;

    zctFormID mFieldID;
    uint16_t mIndex = 0;
    zpString mName;
    uint8_t mKind = 0;
    uint8_t mFormat = 0;
    uint32_t mFlags = 0;
    uint16_t mSecondGroup = 0;
    uint16_t mKind3 = 0;
    uint16_t mInTable = 0;
    uint16_t mFirstField = 0;
    uint16_t mLastField = 0;
    uint16_t mRowCount = 0;
    uint16_t mTableIndex = 0;
    uint8_t mRowLabel = 0;
};
