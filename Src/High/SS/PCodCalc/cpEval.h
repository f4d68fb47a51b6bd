// zcpEvaluator: the value operations the calculation languages share:
// comparisons, arithmetic, dates, texts, joining and conversion. A missing
// operand (null) is a blank field; results are new values the caller owns.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"

class zcpEvaluator {
public:
    zcpEvaluator() = delete;

    // Codes 1 >, 2 <, 3 >=, 4 <=, 5 ==, 6 !=, 7 a present.
    static bool OperatorCompare(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b);
    static bool CompareGeneral(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b);
    // Codes 1 Add ... 15 Pct; a new value the caller owns, or null.
    static zccValue* OperatorMath(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b);
    // The same, the result made in out (which may be a or b: both are read first); false where
    // there is no result, out then as it was. No new value for a sum of numbers of the same places.
    static bool OperatorMath(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b, zccValue& out);
    static zccValue* MathGeneral(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b);
    // Codes 1 GetDay ... 19 HHMMSS.
    static zccValue* OperatorDate(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b);
    // Codes 1 Length ... 15 StripChars.
    static zccValue* OperatorString(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b,
                                    const zccValue* c);
    // The same, the result made in spare (handed over, freed when there is no result; it may
    // be a itself, which is read before it changes).
    static zccValue* OperatorString(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b,
                                    const zccValue* c, zccValue* spare);
    // The texts of the values joined (missing ones skipped), a new text value.
    static zccValue* Concatenate(zpError& rError, const std::vector<const zccValue*>& values);
    static zccValue* Concatenate(zpError& rError, const zccValue* const* values, size_t count);
    // A copy of value in type (null for a missing value).
    static zccValue* ConvertValue(zpError& rError, uint8_t type, const zccValue* value);

    // The value as an integer (type 10): its 32-bit number; 0 for a missing value.
    static int32_t GetShort(zpError& rError, const zccValue* value);
    // The value's date as a Julian day number with 0 places; 0 for a missing value.
    static void GetJulianDayNumber(zpError& rError, const zccValue* value, zpFixPoint& out);
    static zccValue* NewValue(zpError& rError);
    static zccValue* NewNumberValue(zpError& rError, int32_t number, uint8_t type);
    static zccValue* CloneValue(const zccValue* value);
    static void DeleteValue(zccValue* value) { delete value; }
    static bool IsText(const zccValue* v) { return v && v->GetType() == 7; }
    static bool IsDate(const zccValue* v) { return v && v->GetType() >= 4 && v->GetType() <= 6; }
    static bool IsStringStored(const zccValue* v) { return v && v->IsHandleType(); }

    // The clock of CurrentDate, CurrentTime and HHMMSS: 0 is the system's.
    static void SetClock(std::time_t fixed);
};

// The sum or difference of two stored numbers (types 10-20) of the same places into its parts,
// as their fixed-point sum stores it: the type by places (whole money first keeps its type),
// the estimated bit carried. False where the operands or the sum leave the range, or the
// places differ (the general road). Inline: the interpreters' sums and the running totals
// come through it.
[[gnu::always_inline]] inline bool cpSameScaleSum(bool subtract, const zccValue& a, const zccValue& b, uint8_t& type,
                                                  uint8_t& flags, uint32_t& data)
{
    const uint8_t ta = a.GetType(), tb = b.GetType();
    if (uint8_t(ta - 10) > 10 || uint8_t(tb - 10) > 10)
        return false;
    // Places of 10-20: money (11) two, 13-20 one to eight, the others none.
    const auto places = [](uint8_t t) { return t == 11 ? 2 : t >= 13 ? t - 12 : 0; };
    const int p = places(ta);
    if (p != places(tb))
        return false;
    const int64_t x = int32_t(a.GetData()), y = int32_t(b.GetData());
    // Each of x, y and the sum strictly between -kLimit and kLimit.
    constexpr int64_t kLimit = zpFixPoint::kPositiveOverflow;
    constexpr uint64_t kSpan = uint64_t(2 * kLimit - 2);
    const auto inside = [](int64_t v) { return uint64_t(v + kLimit - 1) <= kSpan; };
    const int64_t sum = subtract ? x - y : x + y;
    if (!inside(x) || !inside(y) || !inside(sum))
        return false;
    data = uint32_t(int32_t(sum));
    type = p == 0 ? (ta == 12 ? ta : uint8_t(10)) : uint8_t(12 + p);
    flags = ((a.GetFlags() | b.GetFlags()) & 16) && zcpEstimatedBitPropagation::GetCalcSwitch() ? 16 : 0;
    return true;
}

class zccForm;
// The sum of field f of form over indexes first to last (values missing skipped); out is new, or null.
void cpSumValueRange(zpError& rError, zccForm* form, uint16_t field, uint16_t first, uint16_t last, zccValue*& out);

// A value as a whole number, halves away from zero (0 when rError is set on entry).
int32_t cpGetLongValue(zpError& rError, const zccValue& value);
// Whether setting text would store it as it is: every character printable ASCII (none to
// strip, none outside the code page).
bool cpIsPlainText(std::string_view text);
// Pares text in place: leading and trailing runs of pattern vanish, inner runs become one.
void cpPareText(zpError& rError, const char* pattern, zpString& text);
