// zefFieldConstraint: the e-file character and length rule of one field, and
// the form attributes it is read from (field limits 2180, valid characters 2190).
//
// An e-filed return accepts only some characters and lengths per field. The
// editors load the rule of the field being edited and refuse what it refuses;
// the e-file conversion loads the same rule while converting.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;

// One 8-byte record of attribute 2180.
class zAttELFieldLimits : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2102; }
    uint32_t GetSize() const override { return 8; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    // True and the maximum when the record gives one; out is untouched otherwise.
    bool GetMaxLength(uint16_t& out) const;
    uint16_t GetClasses() const { return (mFlags & 2) ? mClasses : 0; }
    uint16_t GetValidCharIndex() const { return (mFlags & 4) ? mIndex : 65535; }
    uint8_t GetMode() const { return mMode; }

private:
    uint16_t mMaxLength = 0;
    uint16_t mClasses = 0;
    uint16_t mIndex = 65535;
    uint8_t mFlags = 0;
    uint8_t mMode = 0;
};

class zAttElFValidCharList : public zctAttStringList {
public:
    explicit zAttElFValidCharList(zctForm* form) : zctAttStringList(form, 2190) {}
};

class zAttELFieldLimitsList : public zctFixedSizeFieldData {
public:
    explicit zAttELFieldLimitsList(zctForm* form) : zctFixedSizeFieldData(form, 2180), mValidChars(form) {}
    // The field's record (200 when it has none) and its valid characters (empty without).
    zpError GetFieldLimits(uint16_t field, zAttELFieldLimits& out, zpString& validChars);

private:
    zAttElFValidCharList mValidChars;
};

class zefFieldConstraint {
public:
    // Classes.
    static constexpr uint16_t kLetters = 1;
    static constexpr uint16_t kDigits = 2;
    static constexpr uint16_t kBlank = 4;

    zefFieldConstraint() = default;
    zefFieldConstraint(uint16_t maxLength, const zpString& validChars, uint16_t classes, uint16_t mode);
    // The empty constraint, then Load unless rError already holds an error.
    zefFieldConstraint(zpError& rError, zctForm* const* form, const uint16_t* field, uint16_t& found);

    // Reads the field's rule; found 1 only when the field has one (no record is no error).
    zpError Load(zctForm* const* form, const uint16_t* field, uint16_t& found);
    void Set(uint16_t maxLength, const zpString& validChars, uint16_t classes, uint16_t mode);
    void Get(uint16_t& maxLength, zpString& validChars, uint16_t& classes, uint16_t& mode) const;

    uint16_t GetMaxLength() const { return mMaxLength; }
    const zpString& GetValidChars() const { return mValidChars; }
    uint16_t GetClasses() const { return mClasses; }
    uint16_t GetMode() const { return mMode; }

    bool IsValidChar(char c, uint16_t mode) const;
    bool IsValidChar(char c) const { return IsValidChar(c, mMode); }
    bool IsLengthValid(const zpString& text) const;
    bool IsTextValid(const zpString& text) const;
    // Appends each refused character once; for mode 1 true when none was refused,
    // for other modes true when at least one character was valid.
    bool CollectInvalidChars(const zpString& text, zpString& invalid) const;

private:
    uint16_t mMaxLength = 0;
    zpString mValidChars;
    uint16_t mClasses = 0;
    uint16_t mMode = 0;
};

// The loader the edit control calls: error 6 for a null form or field 0.
zpError zefLoadFieldConstraint(zctForm* form, uint16_t field, zefFieldConstraint& out, uint16_t& loaded);
