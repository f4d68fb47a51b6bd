// Free functions of the e-file engine where a form value becomes e-file text:
// the fixed-width text of a value, the zero-amount test, the clean-up of a
// text against the field's e-file limits, and the translation of record
// procedure names into procedure numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zccValue;
class zctForm;
class zctFormSet;
class zefFieldConstraint;
class zefOFStream;

// Numbers fill with "0" on the left and carry their sign behind the digits
// ("-", or a blank above 0 for every numeric type but 10); other texts fill
// with blanks on the right. A longer text is not cut.
void efFormatValue(zpError& rError, zpString& text, const zccValue* value, uint16_t width);
// Open character, label, close character and the value's text ("{" "}" with
// braces, else "[" "]"); nothing for a missing label or value, a zero amount
// or an empty text.
void efWriteTaggedValue(zpError& rError, zefOFStream& stream, const zccValue* label, const zccValue* value,
                        uint16_t braces);
// The number of a value rounded to a whole number, halves away from zero, as 16 bits (0 without value).
uint16_t efWholeNumber(zpError& rError, const zccValue* value);
// 1 for a numeric value (types 10-20) that rounds to 0.
uint16_t efIsZeroAmount(zpError& rError, const zccValue* value);
// Type 7 only: drops what the field's e-file limits refuse, compresses
// blanks and cuts to the maximum length; without limits drops characters
// 128 and above.
void efApplyFieldLimits(zpError& rError, zctForm* form, const zctFormID& fieldId, zccValue* value);
// The two halves of it: the field's limits (found 0 for none, and for a field
// the template lacks), then their use on a value.
zpError efLoadFieldLimits(zctForm* form, const zctFormID& fieldId, zefFieldConstraint& limits, uint16_t& found);
void efApplyLoadedFieldLimits(zpError& rError, const zefFieldConstraint& limits, uint16_t found, zccValue* value);
// Whether the limits would leave value (type 7) exactly as it is stored.
bool efFieldLimitsKeep(const zefFieldConstraint& limits, uint16_t found, const zccValue& value);
// The same answer from the limits' verdict on each character, worked out once
// for the many values of one field.
class zefLimitsVerdicts {
public:
    void Load(const zefFieldConstraint& limits, uint16_t found);
    bool Keep(const zccValue& value) const;

private:
    enum : uint8_t { kKept = 1, kSpace = 2 };
    uint8_t mChar[256] = {};
    uint16_t mMaxLength = 0;
    bool mFound = false;
};
// The form id whose text is in the 8 bytes at chars8 (a NUL ends it early), as
// zctFormID gives it for that text; all eight bytes are read.
zctFormID efFormIDOf8(const char* chars8);
void efCompressText(zpError& rError, zpString& text);
// One procedure number per name, looked up in the record list (3503); on an
// error out is left empty.
void efBuildRecordIdList(zpError& rError, zctFormSet* formSet, const std::vector<zccValue*>& names,
                         std::vector<uint16_t>& out);
// Deletes the values from the last to the first and empties the list.
void efDeleteValueList(std::vector<zccValue*>& values);
// The entity's form set of that id, loaded from the entity's file when it is not open (loaded then
// set to 1; the entity keeps it like any other form set). No stored form set of the name gives
// none and no error; a stored one with a form or template missing (501) is dropped again and its
// error returned, unless whole is set: then it is kept as it loads.
zccFormSet* efFindOrLoadFormSet(zpError& rError, zccEntity* entity, const zpString& name, uint16_t* loaded,
                                bool whole = false);
zccFormSet* efFindFormSet(zpError& rError, zccEntity* entity, const zpString& name);
