// The place and the two low state bits of a conversion form's value records.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"

class zpError;

// Bit 0: the record holds a value; bit 1: the record has its place.
inline constexpr uint16_t kcvRecordHoldsValue = 0x0001;
inline constexpr uint16_t kcvRecordPlaced = 0x0002;

// Builds the record from the value (type, data, flag byte; a text gets its own slot in
// table), places it and marks it placed; bit 0 follows holdsValue == 1.
void zcvFillRecord(zpError& rError, zccCommonIOValue& record, const zccValue& value, uint16_t table, uint16_t field,
                   uint16_t index, uint16_t holdsValue);
// State word 0, the place set, marked placed.
void zcvResetRecordPlace(zccCommonIOValue& record, uint16_t field, uint16_t index);
// Each sets its bit when on is 1 and clears it otherwise.
void zcvSetRecordPlaced(zccCommonIOValue& record, uint16_t on);
void zcvSetRecordHoldsValue(zccCommonIOValue& record, uint16_t on);
bool zcvIsRecordPlaced(const zccCommonIOValue& record);
bool zcvRecordHoldsValue(const zccCommonIOValue& record);
// Clears both bits and gives up the value's text slot.
void zcvEmptyRecord(zccCommonIOValue& record);
void zcvReleaseRecord(zccCommonIOValue& record);
