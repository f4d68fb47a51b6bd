// Per-field attributes of a form: value limits (2160), extended names (2103)
// and explanation-statement links (2220).
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

// Lower and upper limit and maximum length, each present only with its bit.
class zctAttFieldLimits : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 170; }
    uint32_t GetSize() const override { return 12; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    bool GetLowerLimit(int32_t& out) const;
    bool GetUpperLimit(int32_t& out) const;
    bool GetMaxLength(uint16_t& out) const;
    void SetLowerLimit(int32_t v);
    void SetUpperLimit(int32_t v);
    void SetMaxLength(uint16_t v);
    void ClearLowerLimit();
    void ClearUpperLimit();
    void ClearMaxLength();
    uint16_t GetPresenceBits() const { return mBits; }

private:
    int32_t mLower = 0;
    int32_t mUpper = 0;
    uint16_t mMaxLength = 0;
    uint16_t mBits = 0;
};

class zctAttFieldLimitsList : public zctFixedSizeFieldData {
public:
    explicit zctAttFieldLimitsList(zctForm* form) : zctFixedSizeFieldData(form, 2160) {}
    zpError GetFieldLimits(uint16_t field, zctAttFieldLimits& out) const { return GetFieldData(field, out); }
};

class zAttExtendedFieldNameList : public zctVarSizeFieldData {
public:
    explicit zAttExtendedFieldNameList(zctForm* form) : zctVarSizeFieldData(form, 2103, 1) {}
    zpError GetExtendedName(uint16_t field, zctAttString& out) const { return GetFieldData(field, out); }
};

// 4 unread bytes, a form id and two field ids.
class zAttExplanationStatementInfo : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 28; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetIDs(zctFormID& form, zctFormID& field1, zctFormID& field2) const;

private:
    zctFormID mForm;
    zctFormID mField1;
    zctFormID mField2;
};

class zAttExplanationStatementInfoList : public zctFixedSizeFieldData {
public:
    explicit zAttExplanationStatementInfoList(zctForm* form) : zctFixedSizeFieldData(form, 2220) {}
    // The out values are set only on success.
    zpError GetExplanationStatement(uint16_t field, zctFormID& form, zctFormID& field1, zctFormID& field2) const;
};
