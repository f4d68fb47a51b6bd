// The four statements the diagnostics add to the compiled scripts.
//
//   100 action:          u16 action word (0: an error, severity 1; else information)
//   101 category begin:  a literal (the title), then a value (the number)
//   102 category end:    nothing
//   103 multi-action:    u16 server kind (0 client entered, 1 calculation errors,
//                        2 overrides, 3 e-file errors, 4 notes, 5 TSJ errors);
//                        for kind 1 a u16 option word; a list-flag byte; when
//                        it is set, a 16-bit-indexed list of form addresses
// Every statement begins with its kind byte and is read in place.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"

inline constexpr uint8_t kdlActionStatement = 100;
inline constexpr uint8_t kdlCategoryBeginStatement = 101;
inline constexpr uint8_t kdlCategoryEndStatement = 102;
inline constexpr uint8_t kdlMultiActionStatement = 103;

// Teaches the script readers the sizes of the four kinds (idempotent).
void zdlRegisterStatementSizes();

class zdlAttActionStatement : public zpcAttStatementBase {
public:
    zdlAttActionStatement() : zpcAttStatementBase(kdlActionStatement) {}
    uint32_t GetSize() const override { return 3; }
    uint16_t GetActionWord() const { return mData ? Word(1) : 1; }
};

class zdlAttCategoryBeginStatement : public zpcAttStatementBase {
public:
    zdlAttCategoryBeginStatement() : zpcAttStatementBase(kdlCategoryBeginStatement) {}
    uint32_t GetSize() const override;
    // False when the statement is not bound or its parts pass the block.
    bool GetTitleLiteral(zpcAttLiteral& literal) const;
    bool GetNumberValue(zpcAttValue& value) const;
};

class zdlAttCategoryEndStatement : public zpcAttStatementBase {
public:
    zdlAttCategoryEndStatement() : zpcAttStatementBase(kdlCategoryEndStatement) {}
    uint32_t GetSize() const override { return 1; }
};

class zdlAttMultiActionStatement : public zpcAttStatementBase {
public:
    zdlAttMultiActionStatement() : zpcAttStatementBase(kdlMultiActionStatement) {}
    uint32_t GetSize() const override;
    uint16_t GetServerKind() const { return mData ? Word(1) : 0; }
    uint16_t GetOptionWord() const { return mData && GetServerKind() == 1 ? Word(3) : 1; }
    uint8_t GetListFlag() const { return mData ? Byte(ListFlagAt()) : 0; }
    // 0 when the list flag is 0.
    uint16_t GetAddressCount() const;
    // 6 without a list; 5 out of range; 4 past the block.
    zpError GetAddress(uint16_t index, zpcAttFormAddress& address) const;

private:
    uint32_t ListFlagAt() const { return GetServerKind() == 1 ? 5 : 3; }
    zpError BindList(zpcAttIndexedList& list) const;
};
