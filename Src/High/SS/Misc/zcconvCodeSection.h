// Name formatting of the conversion code sections: name controls and name lines for electronic filing.
//
// The XML conversion and the e-file conversion interpreters both turn person
// names of a form into the fixed forms electronic filing expects: the
// four-character name control and a name line of up to four parts that is
// shortened to 35 characters where it can be. Both go through these functions
// so that records and documents agree. The filters work on the whole text,
// however long it is.
#pragma once

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccValue;
class zctFormID;
class zpString;

// The base of the conversion code sections (XML and e-file conversion runs).
class zcconvCodeSection : public zpBase {
public:
    ~zcconvCodeSection() override = default;
};

// Longest name line that the shortening aims at.
inline constexpr unsigned kcconvNameLineLength = 35;
// A suffix number outside 1-30.
inline constexpr Error_t_t kcconvErrSuffixRange = 510;

// True when the text holds a digit.
bool zcconvContainsDigit(const zpString& text);
// Keeps letters and "&", "-", blank and "<", in their order.
void zcconvKeepNameChars(zpString& text);
// Keeps letters and the one extra character.
void zcconvKeepLettersAnd(zpString& text, char extra);
// A text with digits becomes the roman numeral of its number (1-30); any
// other number is error 510 and leaves the digits alone. A text without
// digits is left as it is.
zpError zcconvRomanSuffix(zpString& text);

// The name control of a value: its letters and hyphens, the first four,
// upper-cased, padded with blanks. A new text value the caller owns; null
// (with the reason in rError) for a null input or an error.
zccValue* zcconvNameControl(zpError& rError, const zccValue* value);
// The name line of up to four parts (null or empty parts add nothing):
// "PART1 PART2<PART3<PART4", upper-cased. Longer than 35 characters, it loses
// part 2, then part 1 is cut to its initial; beyond that it stays long. Null
// when every part is null.
zccValue* zcconvNameLine(zpError& rError, const zccValue* part1, const zccValue* part2, const zccValue* part3,
                         const zccValue* part4);

// What both conversion code sections ask of a form once they found it.
// The sum of a field's column over the rows first to last, with the form's values and template locked
// (a new value the caller owns; null for a field the form does not have).
zccValue* zcconvSumFieldRange(zpError& rError, zccForm* form, const zctFormID& field, uint16_t first, uint16_t last);
// 1 when the field value's state flags hold bit 8.
uint16_t zcconvFieldHasStateFlag8(zpError& rError, zccForm* form, const zctFormID& field, uint16_t index);
