// The e-file value test: walks the fields of one form that have e-file
// limits and reports each stored value (every filled row of a table column)
// that is too long or holds characters e-filing refuses.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccValue;

class zefTestResults : public zpBase {
public:
    zefTestResults() = default;
    zefTestResults(const zefTestResults&) = default;
    zefTestResults& operator=(const zefTestResults&) = default;

    void Reset();
    void SetLengthFailure(uint16_t valueLength, uint16_t maxLength);
    // characters: the refused characters, each once, in order of first appearance.
    void SetCharacterFailure(const zpString& characters);
    bool HasFailure() const { return mLengthFailed || mCharactersFailed; }
    uint16_t GetLengthFailure(uint16_t& valueLength, uint16_t& maxLength) const;
    uint16_t GetCharacterFailure(zpString& characters) const;

private:
    uint16_t mValueLength = 0;
    uint16_t mMaxLength = 0;
    zpString mCharacters;
    uint16_t mLengthFailed = 0;
    uint16_t mCharactersFailed = 0;
};

class zefValueFormIterator : public zpBase {
public:
    // direct: values are tested whatever their state flags.
    zefValueFormIterator(zpError& rError, zccForm* form, uint16_t direct);

    // 1 with the outputs filled for the next failing value; 0 when the form is done or on an error.
    uint16_t NextFailure(zpError& rError, zctFormID& formId, zctFormID& fieldId, uint16_t& row,
                         zefTestResults& results);
    void NextField(zpError& rError);
    void AdvanceInstance(zpError& rError);
    bool IsFinished() const { return mFinished != 0; }
    // 1 when the value failed.
    static uint16_t TestValue(zpError& rError, const zccValue* value, uint16_t maxLength, const zpString& validChars,
                              uint16_t classes, uint16_t mode, zefTestResults& results);

private:
    void NextFieldWithLimits(zpError& rError);
    void NextInstance(zpError& rError);
    // A copy the caller owns, or null when the field has no further value.
    zccValue* GetValue(zpError& rError);

    zccForm* mForm;
    uint16_t mFinished = 0;
    zctFormID mFieldId;
    uint16_t mFieldNumber = 0;
    uint16_t mArrayField = 0;
    uint16_t mRowCount = 0;
    uint16_t mRow = 0;
    uint16_t mFieldDone = 0;
    uint16_t mDirect;
};
