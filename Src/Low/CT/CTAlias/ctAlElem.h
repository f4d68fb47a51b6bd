// zctFieldAlias and zctFormAlias: the two record kinds of a form's alias map.
//
// A field alias (5 bytes) names the form alias it points through and the field
// number in that form; a form alias (11 bytes) names the aliased form. Both are
// copied out of the block, little-endian.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"

class zctFieldAlias : public zctAttFixElemBase {
public:
    zctFieldAlias() = default;
    uint32_t GetSize() const override { return 5; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetFormIndex() const { return mFormIndex; }  // 65535 = no alias
    uint16_t GetAliasedField() const { return mAliasedField; }
    uint8_t GetFlags() const { return mFlags; }
    uint8_t TestFlag0() const { return (mFlags >> 0) & 1; }
    uint8_t TestFlag1() const { return (mFlags >> 1) & 1; }
    uint8_t TestFlag2() const { return (mFlags >> 2) & 1; }
    uint8_t TestFlag3() const { return (mFlags >> 3) & 1; }
    uint8_t TestFlag4() const { return (mFlags >> 4) & 1; }
    uint8_t TestFlag5() const { return (mFlags >> 5) & 1; }

private:
    uint16_t mFormIndex = 65535;
    uint16_t mAliasedField = 0;
    uint8_t mFlags = 0;
};

class zctFormAlias : public zctAttFixElemBase {
public:
    zctFormAlias();
    uint32_t GetSize() const override { return 11; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    // The 8 blank-padded characters of the aliased form's id.
    const char* GetFormID() const { return mFormID; }
    uint8_t GetFlags() const { return mFlags; }
    uint16_t GetWord() const { return mWord; }
    uint8_t TestFlag0() const { return (mFlags >> 0) & 1; }
    uint8_t TestFlag1() const { return (mFlags >> 1) & 1; }
    uint8_t TestFlag2() const { return (mFlags >> 2) & 1; }

private:
    char mFormID[8];
    uint8_t mFlags = 0;
    uint16_t mWord = 0;
};
