// Comparisons and arithmetic on form-data values.
#include "Src/High/SS/PCodCalc/cpEval.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Evaluates comparison, arithmetic, date and text operators, picked by a numeric code, on operands
// that may be missing (null). Comparisons and sums try a shortcut on raw words first, then fall
// back to a general path that reads the operands as texts, dates or fixed-point numbers. Results
// are mostly new values the caller must delete, though some calls write into a value the caller
// supplies. The operator entry points clear rError when they start, so it describes their own work
// alone. Text operators share per-thread scratch strings, and the clock operators share one
// settable time.
bool Relation(uint16_t code, int c)
{
    // c is the sign of left compared with right: a smaller left operand gives -1, so code 3 is
    // false and code 4 true. A code outside 1 to 6 is false whatever the operands.
    switch (code) {
    case 1: return c > 0;
    case 2: return c < 0;
    case 3: return c >= 0;
    case 4: return c <= 0;
    case 5: return c == 0;
    case 6: return c != 0;
    default: return false;
    }
}

// Types 4 to 6 count as dates. A missing value does not, so callers can ask before they check for
// null.
bool IsDate(const zccValue* v) { return v && v->GetType() >= 4 && v->GetType() <= 6; }

// Tells whether the first operand forces a comparison by text; the caller asks in both orders
// because b is looked at merely to see if it is a date. Errors while reading the text stay in a
// local, so the caller's rError is untouched.
bool ByText(const zccValue* a, const zccValue* b)
{
    if (!a)
        return false;
    uint8_t t = a->GetType();
    zpError ignored(0);
    // Facing a date, a type 7 text is not compared as text: CompareGeneral rereads it as a date
    // instead.
    if ((t == 7 || t == 21) && !IsDate(b))
        return true;
    if (t == 24)
        return true;
    // Types 8 and 9 go by text when their text fails the SSN or EIN check. One that passes leaves
    // the choice to the other operand.
    if (t == 8 || t == 9) {
        zpString text;
        a->GetText(ignored, text, 3);
        return t == 8 ? !zccValue::IsSsnText(ignored, text, 1) : !zccValue::IsEinText(ignored, text, 1);
    }
    return false;
}

// Declared ahead because CompareGeneral needs it, while its body sits with the text helpers
// further down.
std::string TextOf(zpError& rError, const zccValue* v);

// The text a value stores (empty for none or a missing value).
std::string_view StoredText(zpError& rError, const zccValue* v)
{
    const char* stored = nullptr;
    uint32_t length = 0;
    // The view points into the value's own storage rather than a copy, so use it before that
    // storage can change.
    if (v)
        v->GetHandleStringView(rError, stored, length);
    return stored ? std::string_view(stored, length) : std::string_view();
}

// Does nothing once rError is set, so two calls in a row keep the first error. A missing value
// gives a default zpFixPoint.
zpFixPoint Number(zpError& rError, const zccValue* v)
{
    zpFixPoint n;
    if (v && rError.IsOK())
        v->GetFixPoint(rError, n);
    return n;
}

}  // namespace

// Settles the cheap cases on raw words and leaves the rest to CompareGeneral. Null operands are
// sorted out first, since the later branches read the type and data of whichever operand exists.
bool zcpEvaluator::OperatorCompare(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b)
{
    if (rError.IsError())
        rError = 0;
    if (code == 7)
        return a != nullptr;
    // Two missing values count as equal: codes 3, 4 and 5 are true, 1, 2 and 6 false. Other codes
    // still go to CompareGeneral.
    if (!a && !b)
        return code == 3 || code == 4 || code == 5 ? true : code == 1 || code == 2 || code == 6 ? false
                                                                                            : CompareGeneral(rError, code, a, b);
    if (code >= 1 && code <= 6) {
        // A missing left operand counts as zero, so the sign of b is turned round: b = 5 gives -1,
        // which makes code 2 (less) true.
        if (!a && !b->IsHandleType())
            return Relation(code, 0 < int32_t(b->GetData()) ? -1 : 0 > int32_t(b->GetData()) ? 1 : 0);
        if (a && !b && !a->IsHandleType())
            return Relation(code, int32_t(a->GetData()) > 0 ? 1 : int32_t(a->GetData()) < 0 ? -1 : 0);
        if (a && b && !a->IsHandleType() && !b->IsHandleType()) {
            // Words of different types are compared directly when both types are in this set. Any
            // other mix goes to CompareGeneral, which reads both sides in a common form.
            auto plain = [](uint8_t t) { return t == 1 || t == 2 || t == 10 || t == 12; };
            if (a->GetType() == b->GetType() || (plain(a->GetType()) && plain(b->GetType()))) {
                int32_t x = int32_t(a->GetData()), y = int32_t(b->GetData());
                return Relation(code, x > y ? 1 : x < y ? -1 : 0);
            }
        }
    }
    return CompareGeneral(rError, code, a, b);
}

// Tries text first, then date, then number, and the first that fits decides. An error on the way
// gives false and stays in rError, except the no-date case of code 9.
bool zcpEvaluator::CompareGeneral(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b)
{
    rError = 0;
    if (code == 7)
        return a != nullptr;
    // Code 9 asks whether a holds a valid date and never reads b.
    if (code == 9) {
        zpDate date;
        if (a)
            a->GetDate(rError, date);
        // A value that holds no date is no valid date.
        if (rError.GetCode() == 1) {
            rError = 0;
            return false;
        }
        if (rError.IsError())
            return false;
        uint16_t m = 0, d = 0, y = 0;
        date.GetMonthDayYear(m, d, y);
        return zpDate::IsValidDate(m, d, y);
    }
    if (code < 1 || code > 6)
        return false;
    if (ByText(a, b) || ByText(b, a)) {
        // Texts on both sides are compared as stored: formatting would trim or lay them out.
        if ((!a || a->IsHandleType()) && (!b || b->IsHandleType())) {
            // A missing side reads as empty text. The comparison goes by length as well as bytes,
            // so "abc" sorts before "abcd".
            const std::string_view x = StoredText(rError, a), y = StoredText(rError, b);
            if (rError.IsError())
                return false;
            const int c = x.compare(y);
            return Relation(code, c > 0 ? 1 : c < 0 ? -1 : 0);
        }
        // One side is not a handle type and has no stored text, so both are formatted the same
        // way. The order is that of characters, not numbers: "10" sorts before "9".
        zpString x, y;
        if (a)
            a->GetText(rError, x, 3);
        if (b && rError.IsOK())
            b->GetText(rError, y, 3);
        if (rError.IsError())
            return false;
        int c = std::strcmp(x.GetText(), y.GetText());
        return Relation(code, c > 0 ? 1 : c < 0 ? -1 : 0);
    }
    zpFixPoint x, y;
    if (IsDate(a) || IsDate(b)) {
        // A text facing a date is read as a date of the other's type.
        zccValue reread;
        const zccValue* left = a;
        const zccValue* right = b;
        if (a && b && a->GetType() == 7 && IsDate(b)) {
            // The reread date goes into a local, so the operand itself is not changed. left or
            // right borrows that local until the day numbers are taken.
            reread.Set(rError, b->GetType(), TextOf(rError, a).c_str(), a->GetFlags(), zccValue::GetDefaultTableNumber());
            left = &reread;
        } else if (a && b && b->GetType() == 7 && IsDate(a)) {
            reread.Set(rError, a->GetType(), TextOf(rError, b).c_str(), b->GetFlags(), zccValue::GetDefaultTableNumber());
            right = &reread;
        }
        if (rError.IsOK())
            GetJulianDayNumber(rError, left, x);
        if (rError.IsOK())
            GetJulianDayNumber(rError, right, y);
    } else {
        x = Number(rError, a);
        y = Number(rError, b);
    }
    if (rError.IsError())
        return false;
    return Relation(code, x > y ? 1 : x < y ? -1 : 0);
}

// Makes a new value of the asked type. The same type is assigned, handle types pass through text,
// a target that is not a handle type gets a rounded number, and a number becomes a date by its day
// number. A null input gives null without an error.
zccValue* zcpEvaluator::ConvertValue(zpError& rError, uint8_t type, const zccValue* value)
{
    rError = 0;
    if (!value)
        return nullptr;
    zccValue* out = zcpNewValue(rError);
    if (!out)
        return nullptr;
    out->SetType(type);
    const uint8_t from = value->GetType();
    const uint8_t flags = value->GetFlags();
    const bool fromText = value->IsHandleType();
    const bool toText = zccValue::IsHandleTypeCode(type);
    const bool toDate = type >= 4 && type <= 6;
    auto throughText = [&](bool digitsOnly) {
        zpString text;
        value->GetText(rError, text, 3);
        if (rError.IsOK() && digitsOnly)
            rError = text.StripNonDigits();
        if (rError.IsOK())
            out->Set(rError, type, text, flags, zccValue::GetDefaultTableNumber());
    };
    if (from == type) {
        out->Assign(rError, value, zccValue::GetDefaultTableNumber());
        // With the calc switch on, bit 16 is the one flag the copy keeps.
        if (rError.IsOK() && zcpEstimatedBitPropagation::GetCalcSwitch())
            out->SetFlagByte(uint8_t(flags & 16));
    } else if (fromText && toText) {
        throughText(type == 21);
    } else if (!toText) {
        // The number is rounded to the decimal places of the target type before it is set, so Set
        // does not receive more places than that type has.
        zpFixPoint number;
        value->GetFixPoint(rError, number);
        if (rError.IsOK()) {
            uint16_t direction = 0;
            number = number.RoundedTo(direction, zccValue::GetDecimalPlaces(type));
            out->Set(rError, type, number, flags);
        }
    } else if (toDate) {
        // Handle-type sources were taken by an earlier branch, so what arrives here is a plain
        // number.
        zpFixPoint day;
        GetJulianDayNumber(rError, value, day);
        if (rError.IsOK())
            out->Set(rError, type, zpDate(uint32_t(day.GetValue())), flags, zccValue::GetDefaultTableNumber());
    } else {
        throughText(false);
    }
    // A failed step leaves what it made, with the error.
    return out;
}

namespace {

bool SameScaleSum(uint16_t code, const zccValue* a, const zccValue* b, uint8_t& type, uint8_t& flags, uint32_t& data)
{
    // The flag passed on is true for code 2 and false for anything else, so callers must let in
    // codes 1 and 2 alone.
    return a && b && cpSameScaleSum(code == 2, *a, *b, type, flags, data);
}

// A plain sum or difference of whole money, cents or integers keeps the first operand's type.
uint8_t KeptType(uint16_t code, uint8_t type, const zccValue* a, const zccValue* b)
{
    // Applies when the result came out as type 10. Type 12 plus type 1 is then marked 12 again,
    // while 10 plus 12 stays 10.
    if (a && b && (code == 1 || code == 2) && type == 10) {
        const uint8_t ta = a->GetType(), tb = b->GetType();
        if ((ta == 12 || ta == 2 || ta == 1) && (tb == 12 || tb == 10 || tb == 2 || tb == 1))
            return ta;
    }
    return type;
}

// Release comes first, while the type and word still describe what out holds. The flags come last,
// as the flag byte is cleared on the way.
void StoreNumber(zccValue& out, uint8_t type, uint8_t flags, uint32_t data)
{
    out.Release();
    out.SetFlagByte(0);
    out.SetType(type);
    out.SetRawData(data);
    if (flags)
        out.SetFlags(flags);
}

}  // namespace

// Returns a new value for the caller to delete, or null. Null need not mean an error: two missing
// operands, or a product or quotient with one missing, give null with rError clear.
zccValue* zcpEvaluator::OperatorMath(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b)
{
    if (rError.IsError())
        rError = 0;
    if (!a && !b)
        return nullptr;
    // Adding to nothing gives a copy of the operand that exists, so null plus 5 is 5. The copy
    // keeps callers from owning or changing the operand.
    if (code == 1 && (!a || !b))
        return ConvertValue(rError, (a ? a : b)->GetType(), a ? a : b);
    // a cannot be null here, since both missing was handled above. With a alone missing the code
    // goes on to MathGeneral, which subtracts b from a default number.
    if (code == 2 && !b)
        return ConvertValue(rError, a->GetType(), a);
    if ((code == 3 || code == 4) && (!a || !b))
        return nullptr;
    uint8_t type = 0, flags = 0;
    uint32_t data = 0;
    if ((code == 1 || code == 2) && SameScaleSum(code, a, b, type, flags, data)) {
        zccValue* result = zcpNewValue(rError);
        if (result)
            StoreNumber(*result, type, flags, data);
        return result;
    }
    zccValue* result = MathGeneral(rError, code, a, b);
    if (result)
        result->SetType(KeptType(code, result->GetType(), a, b));
    return result;
}

// Writes the result into out, which may also be an operand: the sum is worked out in full before
// out is touched. False means there is no result and out is as it was.
bool zcpEvaluator::OperatorMath(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b, zccValue& out)
{
    uint8_t type = 0, flags = 0;
    uint32_t data = 0;
    if ((code == 1 || code == 2) && SameScaleSum(code, a, b, type, flags, data)) {
        if (rError.IsError())
            rError = 0;
        StoreNumber(out, type, flags, data);
        return true;
    }
    std::unique_ptr<zccValue> made(OperatorMath(rError, code, a, b));
    if (!made)
        return false;
    // The made value's own word (a text slot for a date) passes to out, which frees its own.
    const uint8_t madeFlags = made->GetFlags();
    out.Release();
    // The type is 0 while the word changes, so the old type is never paired with the new word.
    out.SetType(0);
    out.SetRawData(made->GetData());
    out.SetType(made->GetType());
    out.SetFlagByte(madeFlags);
    if (madeFlags & zccValue::kFlagAlias)
        out.SetFlags(zccValue::kFlagAlias | zccValue::kFlagAliasMask);
    // out holds the word now. With type 0, made no longer claims it when the unique_ptr deletes
    // it.
    made->SetType(0);
    return true;
}

// Reads both operands as fixed-point numbers, computes by code, then picks a result type from the
// decimal places or makes a date. Any error ends in null, with no half-made value left behind.
zccValue* zcpEvaluator::MathGeneral(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b)
{
    if (rError.IsError())
        rError = 0;
    zpFixPoint x = Number(rError, a), y = Number(rError, b);
    // Min and Max of a date and a text read the text as a date.
    if ((code == 11 || code == 12) && (IsDate(a) || IsDate(b))) {
        if (a && a->GetType() == 7)
            GetJulianDayNumber(rError, a, x);
        else if (b && b->GetType() == 7)
            GetJulianDayNumber(rError, b, y);
    }
    if (rError.IsError())
        return nullptr;
    // Codes 1 and 2 can work with either operand alone; the codes listed here cannot.
    bool needBoth = code == 3 || code == 4 || code == 5 || code == 13 || code == 14 || code == 15;
    bool needA = code == 6 || code == 7 || code == 8 || code == 9 || code == 10;
    if (((code == 1 || code == 2) && !a && !b) || (needBoth && (!a || !b)) || (needA && !a))
        return nullptr;
    zpFixPoint r;
    switch (code) {
    case 1: r = x + y; break;
    case 2: r = x - y; break;
    case 3: r = x * y; break;
    case 4: {
        r = x / y;
        // A quotient keeps only the places it needs: 10 / 4 is 2.5 (one place).
        int32_t v = r.GetValue();
        uint16_t places = r.GetPlaces();
        // 250 at two places becomes 25 at one place and stops there, because 25 % 10 is 5. The
        // loop also ends at zero places, so a whole 10 does not shrink to 1.
        while (!r.IsOverflow() && places > 0 && v % 10 == 0) {
            v /= 10;
            --places;
        }
        if (!r.IsOverflow())
            r = zpFixPoint(v, places);
        break;
    }
    // The remainder is x less the whole quotient times y, and takes the sign of x. For 7 and 4 the
    // quotient is 1.75; if that rounds to 2 it is stepped back to 1, which leaves 3. For -7 and 4
    // the result is -3.
    case 5: {
        zpFixPoint t = x / y;
        uint16_t dir = 0;
        zpFixPoint whole = t.RoundedTo(dir, 0);
        // Cut toward zero.
        if (t.GetValue() >= 0 && whole > t)
            whole = whole - zpFixPoint(1, 0);
        if (t.GetValue() < 0 && whole < t)
            whole = whole + zpFixPoint(1, 0);
        r = x - whole * y;
        break;
    }
    case 6: r = zpFixPoint(0, 0) - x; break;
    case 7: r = x; r.Ceil(0); break;
    case 8: r = x; r.Floor(0); break;
    case 9: {
        uint16_t dir = 0;
        r = x.RoundedTo(dir, 0);
        break;
    }
    case 10: r = x.Abs(); break;
    case 11: r = x > y ? y : x; break;
    case 12: r = x > y ? x : y; break;
    case 13: r = x.BracketMidpoint(y); break;
    case 14: r = x.GetDigit(y); break;
    case 15: r = x.RatioClamped(y); break;
    // An unknown code gives a value of zero rather than null.
    default: r = zpFixPoint(0, 0); break;
    }
    zccValue* result = zcpNewValue(rError);
    if (!result)
        return nullptr;
    if (IsDate(a) && IsDate(b) && code == 2) {
        result->Set(rError, zccValue::TypeForDecimals(r.GetPlaces()), r, 0);  // a count of days
    } else if (IsDate(a) || IsDate(b)) {
        // The result at scale 0 is taken as a day number, so a date plus 30 is the date 30 days
        // on. It is stored as type 4 even when the operand was type 5 or 6.
        zpDate date(uint32_t(r.GetScaledValue(0)));
        result->Set(rError, 4, date, 0, zccValue::GetDefaultTableNumber());
    } else {
        result->Set(rError, zccValue::TypeForDecimals(r.GetPlaces()), r, 0);
    }
    if (rError.IsError()) {
        delete result;
        return nullptr;
    }
    // Bit 16 passes to the result if either operand has it, but not while the calc switch is off.
    if (zcpEstimatedBitPropagation::GetCalcSwitch() && ((a && (a->GetFlags() & 16)) || (b && (b->GetFlags() & 16))))
        result->SetFlags(16);
    return result;
}

// ------------------------------------------------------------------- dates

namespace {

// Zero means the system clock is followed, so SetClock(0) goes back to it. All threads share this
// value, unlike the scratch strings.
std::time_t gClock = 0;

std::time_t Now() { return gClock ? gClock : std::time(nullptr); }

}  // namespace

// True when every byte lies between 32 and 126, and for an empty text. SetText uses the answer to
// choose how a text is stored.
bool cpIsPlainText(std::string_view text)
{
    // A word at a time: a byte below 32 sets its top bit in (w - 32) & ~w, one above 126 in
    // (w + 1) | w. No byte borrows or carries into the lowest one that is not plain, so that
    // one always shows; a text of printable bytes shows none.
    const auto plain64 = [](uint64_t w) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        // For one byte: 31 - 32 wraps to 255 and shows its top bit, 127 + 1 is 128 and does too,
        // and 200 has it already. 32 and 126 show nothing.
        return ((((w - 32 * kOnes) & ~w) | ((w + kOnes) | w)) & (kOnes << 7)) == 0;
    };
    const auto plain32 = [](uint32_t w) {
        constexpr uint32_t kOnes = 0x01010101u;
        return ((((w - 32 * kOnes) & ~w) | ((w + kOnes) | w)) & (kOnes << 7)) == 0;
    };
    const char* p = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        uint64_t w;
        for (size_t k = 0; k + 8 <= n; k += 8) {
            // memcpy allows a read at any alignment. With 11 bytes the loop reads 0 to 7 and the
            // last word reads 3 to 10.
            std::memcpy(&w, p + k, 8);
            if (!plain64(w))
                return false;
        }
        // The rest in the word that ends the text (over bytes already seen).
        std::memcpy(&w, p + n - 8, 8);
        return plain64(w);
    }
    if (n >= 4) {
        // Four to seven bytes fit in two words that may overlap: for five bytes, 0 to 3 and 1 to
        // 4.
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return plain32(first) && plain32(last);
    }
    for (size_t k = 0; k < n; ++k)
        if (static_cast<unsigned char>(p[k]) < 32 || static_cast<unsigned char>(p[k]) > 126)
            return false;
    return true;
}

namespace {

// text.data() is NUL-terminated at text.size().
zccValue* SetText(zpError& rError, zccValue* result, std::string_view text, bool printable)
{
    if (rError.IsError())
        return result;
    // Set gets no length, so that branch relies on the closing NUL; ReplaceWithText is told the
    // size. printable must not be true for a text with other bytes, because that route skips the
    // look at them.
    if (printable) {
        // What setting it as a text does for such a text, without looking at it again.
        result->ReplaceWithText(rError, text.data(), uint32_t(text.size()));
    } else {
        result->Set(rError, 7, text.data(), 0, zccValue::GetDefaultTableNumber());
    }
    return result;
}

zccValue* TextResult(zpError& rError, zccValue* result, std::string_view text)
{
    return SetText(rError, result, text, cpIsPlainText(text));
}

// The word is written directly, so this step cannot fail. A negative n keeps its bits and reads
// back through a cast to int32_t.
zccValue* IntegerResult(zccValue* result, int32_t n)
{
    // A spare may hold a text yet.
    result->Release();
    result->SetType(10);
    result->SetRawData(uint32_t(n));
    return result;
}

// For operators whose result is a separate value. OperatorString reads the flags beforehand
// instead, because its result may be its own operand.
void CarryEstimated(zccValue* result, const zccValue* a, const zccValue* b)
{
    if (result && zcpEstimatedBitPropagation::GetCalcSwitch() &&
        ((a && (a->GetFlags() & 16)) || (b && (b->GetFlags() & 16))))
        result->SetFlags(16);
}

// The working texts of the text operators: one set serves every call, as no
// operation runs another.
struct Scratch {
    // forA, forB and forC are separate so that the texts of three operands can be in use at once.
    // text and joined are separate because Concatenate appends to one while an operand is
    // formatted in the other.
    zpString text, forA, forB, forC;
    std::string out, joined;
};

// Reached through a call: GCC recomputes a thread-local's address (a lookup in
// a shared library) at every use rather than keep it, which cost the text
// operators a dozen lookups each.
[[gnu::noinline]] Scratch& TheScratch()
{
    static thread_local Scratch scratch;
    return scratch;
}

// The value's text added to out.
void AppendTextOf(zpError& rError, const zccValue* v, std::string& out)
{
    // After an error nothing more is added, so a caller can loop over many values and check rError
    // once at the end.
    if (!v || rError.IsError())
        return;
    // A plain text's text is what it stores: read in place, appended before anything can move it.
    if (v->GetType() == zccValue::kText) {
        const char* stored = nullptr;
        uint32_t length = 0;
        v->GetHandleStringView(rError, stored, length);
        if (stored)
            out.append(stored, length);
        return;
    }
    zpString& scratch = TheScratch().text;
    v->GetText(rError, scratch, 3);
    out.append(scratch.GetText(), scratch.GetLength());
}

// A value's text where it lies (its table, or the given string): NUL-terminated, valid
// until something is added to the table or the string changes.
struct TextView {
    // The default is an empty string rather than null, so code that reads text as a C string works
    // for a missing operand too.
    const char* text = "";
    std::string_view view;
};

// The text of a value that is not a plain text, made in the scratch string own (the scratch
// is looked up only then: a thread-local costs a call each time).
[[gnu::noinline]] TextView MadeTextOf(zpError& rError, const zccValue* v, Scratch*& scratch, zpString Scratch::*own)
{
    TextView out;
    // The caller keeps this pointer, so further operands and the output string share a single
    // lookup.
    if (!scratch)
        scratch = &TheScratch();
    zpString& text = scratch->*own;
    v->GetText(rError, text, 3);
    out.text = text.GetText();
    out.view = std::string_view(text.GetText(), text.GetLength());
    return out;
}

// Inline: a text operation views up to three operands, mostly plain texts.
[[gnu::always_inline]] inline TextView ViewTextOf(zpError& rError, const zccValue* v, Scratch*& scratch,
                                                  zpString Scratch::*own)
{
    TextView out;
    if (!v || rError.IsError())
        return out;
    if (v->GetType() != zccValue::kText)
        return MadeTextOf(rError, v, scratch, own);
    const char* stored = nullptr;
    uint32_t length = 0;
    v->GetHandleStringView(rError, stored, length);
    if (stored) {
        out.text = stored;
        out.view = std::string_view(stored, length);
    }
    return out;
}

// An operand's text the operation does not read still has to be made when
// making it can fail (that error is the operation's); a plain whole number's cannot.
bool TextCannotFail(const zccValue* v)
{
    return !v || v->GetType() == zccValue::kNumber || v->GetType() == zccValue::kSingleChoiceBox ||
           v->GetType() == zccValue::kMultiChoiceBox;
}

// Returns its own copy, which outlives the next use of the scratch string.
std::string TextOf(zpError& rError, const zccValue* v)
{
    std::string text;
    AppendTextOf(rError, v, text);
    return text;
}

}  // namespace

void zcpEvaluator::SetClock(std::time_t fixed) { gClock = fixed; }

// Converts to type 10 and returns the full 32-bit word, or 0 for a missing value. The converted
// value is deleted whatever rError says, because ConvertValue can return one along with an error.
int32_t zcpEvaluator::GetShort(zpError& rError, const zccValue* value)
{
    zccValue* converted = ConvertValue(rError, 10, value);
    int32_t n = converted ? int32_t(converted->GetData()) : 0;
    delete converted;
    return n;
}

// Does not clear rError, and writes out even when reading the date failed, so check rError before
// using the number. A missing value gives the day of a default zpDate.
void zcpEvaluator::GetJulianDayNumber(zpError& rError, const zccValue* value, zpFixPoint& out)
{
    zpDate date;
    if (value)
        value->GetDate(rError, date);
    out = zpFixPoint(int32_t(date.GetJulianDay()), 0);
}

zccValue* zcpEvaluator::NewValue(zpError& rError) { return zcpNewValue(rError); }

// number is handed on as the raw word; no scaling to the decimals of type happens here.
zccValue* zcpEvaluator::NewNumberValue(zpError& rError, int32_t number, uint8_t type)
{
    zccValue* value = zcpNewValue(rError);
    if (!value)
        return nullptr;
    value->SetData(rError, type, uint32_t(number), 0, zccValue::GetDefaultTableNumber());
    if (rError.IsError()) {
        delete value;
        return nullptr;
    }
    return value;
}

// Any error is dropped, so null means either a null input or a failed allocation.
zccValue* zcpEvaluator::CloneValue(const zccValue* value)
{
    if (!value)
        return nullptr;
    zpError ignored(0);
    zccValue* copy = zcpNewValue(ignored);
    if (copy)
        *copy = *value;
    return copy;
}

// Adds the values first to last of one field, both ends included, and gives the caller a sum to
// delete. out is null when there is no form, an error occurs or the range holds no values.
void cpSumValueRange(zpError& rError, zccForm* form, uint16_t field, uint16_t first, uint16_t last, zccValue*& out)
{
    out = nullptr;
    if (!form)
        return;
    form->LockValues(rError);
    if (rError.IsError())
        return;
    zccValue* sum = nullptr;
    // The counter is wider than last on purpose: a 16-bit one would wrap from 65535 to 0 and the
    // loop would never end.
    for (uint32_t i = first; i <= last && rError.IsOK(); ++i) {
        const zccValue* value = form->GetValue(rError, field, uint16_t(i), false);
        // A missing value is skipped. After an error, continue leads back to the loop condition,
        // which ends the loop.
        if (rError.IsError() || !value)
            continue;
        // The running sum takes each next sum itself.
        if (!sum) {
            // With no sum yet, adding gives a copy of the value, so later steps change the copy
            // and not the form's own value.
            sum = zcpEvaluator::OperatorMath(rError, 1, sum, value);
        } else if (!zcpEvaluator::OperatorMath(rError, 1, sum, value, *sum)) {
            delete sum;
            sum = nullptr;
        }
        // Without this error a lost sum would quietly start again from the next value and leave
        // out what came before.
        if (rError.IsOK() && !sum)
            rError = zpError(zpExceptionBase(3, "Src/High/SS/PCodCalc/cpUtils", __LINE__, true));
    }
    if (rError.IsError()) {
        delete sum;
        sum = nullptr;
    }
    // Reached after a failed sum as well, because the lock is held from here back to the
    // successful LockValues.
    form->UnlockValues();
    out = sum;
}

zccValue* zcpEvaluator::OperatorDate(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b)
{
    rError = 0;
    // Codes 10, 11 and 19 read the clock and need no operand.
    if (!a && !b && code != 10 && code != 11 && code != 19)
        return nullptr;
    zpDate d1, d2;
    // A plain number is not read as a date. It stays in the operand, where codes 5 and 6 use it as
    // a month or a year.
    if (a && a->IsHandleType())
        a->GetDate(rError, d1);
    if (rError.IsOK() && b && b->IsHandleType())
        b->GetDate(rError, d2);
    // Error 1 means the value holds no date; the default date then stands in. Other errors end the
    // operation.
    if (rError.GetCode() == 1)
        rError = 0;
    if (rError.IsError())
        return nullptr;
    zccValue* result = zcpNewValue(rError);
    if (!result)
        return nullptr;
    auto drop = [&]() {
        delete result;
        return nullptr;
    };
    char text[64];
    switch (code) {
    case 1: IntegerResult(result, d1.GetDay()); break;
    case 2: IntegerResult(result, d1.GetMonth()); break;
    case 3: IntegerResult(result, d1.GetYear()); break;
    case 4: IntegerResult(result, d1.GetDayOfWeek()); break;
    case 5:
        // A plain number is a month of year 1, so 4 becomes the first of April and gives 30.
        if (a && !a->IsHandleType())
            d1.Set(uint16_t(a->GetData()), 1, 1);
        IntegerResult(result, d1.GetDaysInMonth());
        break;
    case 6:
        // Here a plain number is the year: 2024 becomes January 1 of 2024, which has 366 days.
        if (a && !a->IsHandleType())
            d1.Set(1, 1, uint16_t(a->GetData()));
        IntegerResult(result, d1.GetDaysInYear());
        break;
    case 7:
    case 8:
        if (!a || !b)
            return drop();
        // Code 8 gives 0 when the first date is after the second; code 7 passes on what
        // YearsBetween returns.
        IntegerResult(result, code == 8 && d1.GetJulianDay() > d2.GetJulianDay() ? 0
                                                                                   : int16_t(d1.YearsBetween(d2)));
        break;
    case 10:
        d1.SetToday();
        if (gClock) {
            std::tm tm{};
            std::time_t now = Now();
            localtime_r(&now, &tm);
            // tm_mon counts from 0 and tm_year from 1900, so March 2024 arrives as 2 and 124.
            d1.Set(uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_mday), uint16_t(tm.tm_year + 1900));
        }
        result->Set(rError, 4, d1, 0, zccValue::GetDefaultTableNumber());
        break;
    case 11:
    case 19: {
        std::tm tm{};
        std::time_t now = Now();
        localtime_r(&now, &tm);
        // Five past two in the afternoon gives "02:05 PM" for code 11 in the C locale and "140500"
        // for code 19.
        std::strftime(text, sizeof text, code == 11 ? "%I:%M %p" : "%H%M%S", &tm);
        TextResult(rError, result, text);
        break;
    }
    case 12:
    case 13: {
        if (!a)
            return drop();
        // A missing b counts as 0, so the date comes back unmoved, as type 4.
        int32_t count = 0;
        if (b) {
            zpFixPoint n;
            b->GetFixPoint(rError, n);
            count = n.GetValue();
        }
        if (code == 12)
            d1.AddMonths(int16_t(count));
        else
            d1.AddYears(uint16_t(count));
        result->Set(rError, 4, d1, 0, zccValue::GetDefaultTableNumber());
        break;
    }
    case 14:
    case 16:
    case 18:
        // For March 5, 2024 code 14 writes "030524", code 16 "03052024" and code 18 "20240305". A
        // missing a leaves the new value empty instead of returning null.
        if (a) {
            uint16_t m = 0, d = 0, y = 0;
            d1.GetMonthDayYear(m, d, y);
            if (code == 14)
                std::snprintf(text, sizeof text, "%02u%02u%02u", m, d, unsigned(y % 100));
            else if (code == 16)
                std::snprintf(text, sizeof text, "%02u%02u%04u", m, d, unsigned(y));
            else
                std::snprintf(text, sizeof text, "%04u%02u%02u", unsigned(y), m, d);
            TextResult(rError, result, text);
        }
        break;
    case 17:
        if (!a || !b)
            return drop();
        IntegerResult(result, int16_t(d1.MonthsBetween(d2)));
        break;
    default:
        break;  // FirstNonHoliday, JulianDate and others: the empty value
    }
    if (rError.IsError())
        return drop();
    CarryEstimated(result, a, b);
    return result;
}

// ------------------------------------------------------------------- texts

zccValue* zcpEvaluator::OperatorString(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b,
                                       const zccValue* c)
{
    return OperatorString(rError, code, a, b, c, nullptr);
}

// Takes over spare, which may be a itself: it is either returned as the result or deleted, so the
// caller must go on with the returned pointer alone.
zccValue* zcpEvaluator::OperatorString(zpError& rError, uint16_t code, const zccValue* a, const zccValue* b,
                                       const zccValue* c, zccValue* spare)
{
    rError = 0;
    if (!a) {
        delete spare;
        return nullptr;
    }
    zccValue* result = spare ? spare : zcpNewValue(rError);
    if (!result)
        return nullptr;
    // Read now: the result may be a.
    const bool estimated = ((a->GetFlags() & 16) != 0) || (b && (b->GetFlags() & 16) != 0);
    // The scratch strings are looked up only when an operation needs one.
    Scratch* buffers = nullptr;
    std::string* heap = nullptr;
    // Setting heap also tells the final step that the result lies in the scratch string and not in
    // local.
    auto Out = [&]() -> std::string& {
        if (!buffers)
            buffers = &TheScratch();
        heap = &buffers->out;
        heap->clear();
        return *heap;
    };
    // A short result is made on the stack; its text ends in a NUL, as a string's does.
    char local[256];
    std::string_view made("", 0);
    auto Room = [&](size_t n) -> char* {
        // The test is strict to leave a byte for the NUL: 255 characters fit on the stack, 256 go
        // to the scratch string.
        if (n < sizeof local)
            return local;
        std::string& o = Out();
        o.resize(n);
        return o.data();
    };
    // Inline: nearly every text result ends here.
    auto Made = [&](char* at, size_t n) __attribute__((always_inline)) {
        // at must come from Room. If it is not local, Room has set heap, and the string is cut to
        // the length really used.
        if (at != local) {
            heap->resize(n);
            return;
        }
        n = std::min(n, sizeof local - 1);
        local[n] = '\0';
        made = std::string_view(local, n);
    };
    const bool readsT = code == 2 || (code >= 8 && code <= 15);
    const bool readsU = code == 9 || code == 13 || code == 14;
    // A pad width of a whole number is its own number: the text read back would give the same.
    const bool widthIsNumber = (code == 13 || code == 14) && b && b->GetType() == zccValue::kNumber;
    // The operands' texts are read where they are: nothing is added to a table before the result.
    const TextView s = ViewTextOf(rError, a, buffers, &Scratch::forA);
    const TextView t = (readsT && !widthIsNumber) || !TextCannotFail(b) ? ViewTextOf(rError, b, buffers, &Scratch::forB) : TextView();
    const TextView u = readsU || !TextCannotFail(c) ? ViewTextOf(rError, c, buffers, &Scratch::forC) : TextView();
    if (rError.IsError()) {
        delete result;
        return nullptr;
    }
    // The texts are read: a spare starts as a new value does, but for what it holds.
    if (spare)
        result->SetFlagByte(0);
    bool text = true;
    int printable = -1;  // -1: not known before looking at the result
    switch (code) {
    case 1: IntegerResult(result, int32_t(s.view.size())); text = false; break;
    case 2: {
        // Positions count from 1: "cd" in "abcd" gives 3. Not found, or an empty text to look for,
        // gives 0.
        size_t at = b && !t.view.empty() ? s.view.find(t.view) : std::string::npos;
        IntegerResult(result, at == std::string::npos ? 0 : int32_t(at + 1));
        text = false;
        break;
    }
    case 3: case 4: {
        std::string& out = Out();
        out.assign(s.view);
        // The cast matters, as toupper and tolower are undefined for most negative char values.
        for (char& ch : out)
            ch = char(code == 3 ? std::toupper(static_cast<unsigned char>(ch)) : std::tolower(static_cast<unsigned char>(ch)));
        break;
    }
    case 5: {
        // The start counts from 1, and anything lower means the first character: "abcdef" from 2
        // for 3 gives "bcd". The 64-bit type keeps the subtraction from overflowing. A start past
        // the end or a count of 0 or less gives an empty text.
        int64_t start = b ? int64_t(int32_t(b->GetData())) - 1 : 0;
        if (start < 0)
            start = 0;
        int64_t count = c ? int32_t(c->GetData()) : 0;
        if (count > 0 && size_t(start) < s.view.size()) {
            // Copied out: the operand's record may be the one the result is written over.
            const std::string_view part = s.view.substr(size_t(start), size_t(count));
            char* at = Room(part.size());
            std::memcpy(at, part.data(), part.size());
            Made(at, part.size());
        }
        break;
    }
    case 6: case 7: {
        std::string& out = Out();
        size_t length = s.view.size();
        if (code == 6) {
            // Code 6 moves leading spaces to the end and code 7 trailing ones to the front, at the
            // same length: "  ab" becomes "ab  ", or the reverse. For a text of spaces alone, min
            // turns npos into the length, so the substring is empty.
            out.assign(s.view.substr(std::min(s.view.find_first_not_of(' '), length)));
            out.resize(length, ' ');
        } else {
            size_t end = s.view.find_last_not_of(' ');
            if (end != std::string::npos)
                out.assign(s.view.substr(0, end + 1));
            out.insert(0, length - out.size(), ' ');
        }
        break;
    }
    case 8: {
        std::string& out = Out();
        out.assign(s.view);
        // The search starts over after each removal, so matches that a removal creates go too:
        // "ab" taken from "aabb" leaves "ab", then nothing.
        for (size_t at; !t.view.empty() && (at = out.find(t.view)) != std::string::npos;)
            out.erase(at, t.view.size());
        break;
    }
    case 9: {
        std::string& out = Out();
        out.assign(s.view);
        // The search goes on after the inserted text, so a replacement that contains the searched
        // text cannot loop: "a" to "aa" turns "aba" into "aabaa".
        for (size_t at = 0; !t.view.empty() && (at = out.find(t.view, at)) != std::string::npos; at += u.view.size())
            out.replace(at, t.view.size(), u.view);
        break;
    }
    case 10: {
        std::string& out = Out();
        out.assign(s.view);
        while (!t.view.empty() && out.compare(0, t.view.size(), t.view) == 0)
            out.erase(0, t.view.size());
        break;
    }
    case 11: {
        std::string& out = Out();
        out.assign(s.view);
        // The size test must come first, because the subtraction below would wrap for a text
        // shorter than t.
        while (!t.view.empty() && out.size() >= t.view.size() &&
               out.compare(out.size() - t.view.size(), t.view.size(), t.view) == 0)
            out.erase(out.size() - t.view.size());
        break;
    }
    case 12: {
        if (!b) {
            delete result;
            return nullptr;
        }
        zpString pared(t.text);
        // The operands swap roles here: a is the pattern and b the text that is pared, in a copy.
        cpPareText(rError, s.text, pared);
        Out() = pared.GetText();
        break;
    }
    case 13: case 14: {
        // Both ways of reading the width keep 16 bits, so 65537 means 1.
        uint32_t n = !b ? 0 : widthIsNumber ? b->GetData() & 0xFFFF : uint32_t(std::strtoul(t.text, nullptr, 10) & 0xFFFF);
        char pad = c && !u.view.empty() ? u.view[0] : '\0';
        // The size is never below that of the text, so a small width cuts nothing.
        const size_t size = std::max<size_t>(n, s.view.size());
        const size_t fill = size - s.view.size();
        char* at = Room(size);
        // Code 13 pads in front and code 14 behind: "7" to width 3 with "0" gives "007" or "700".
        std::memset(code == 13 ? at : at + s.view.size(), pad, fill);
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (!s.view.empty())
            std::memcpy(code == 13 ? at + fill : at, s.view.data(), s.view.size());
        Made(at, size);
        // The text and its pad, not the padded length, say whether it is plain.
        const auto padding = static_cast<unsigned char>(pad);
        printable = cpIsPlainText(s.view) && (fill == 0 || (padding >= 32 && padding <= 126));
        break;
    }
    case 15: {
        // The characters to strip as a set of bits: one look per character instead of a search.
        uint64_t strip[4] = {0, 0, 0, 0};
        // The top two bits of a byte pick the word and the low six the bit: 'A' (65) is bit 1 of
        // word 1.
        for (char ch : t.view)
            strip[static_cast<unsigned char>(ch) >> 6] |= uint64_t(1) << (static_cast<unsigned char>(ch) & 63);
        char* at = Room(s.view.size());
        char* kept = at;
        for (char ch : s.view)
            if (((strip[static_cast<unsigned char>(ch) >> 6] >> (static_cast<unsigned char>(ch) & 63)) & 1) == 0)
                *kept++ = ch;
        Made(at, size_t(kept - at));
        break;
    }
    default:
        // No result but a new value: what a spare held goes.
        result->Release();
        result->SetType(0);
        result->SetRawData(0);
        result->SetFlagByte(0);
        text = false;
        break;
    }
    if (text) {
        // Both sources end in a NUL, as SetText needs. If an operation produced nothing, made is
        // still the empty string.
        const std::string_view r = heap ? std::string_view(*heap) : made;
        SetText(rError, result, r, printable < 0 ? cpIsPlainText(r) : printable != 0);
    }
    if (rError.IsError()) {
        delete result;
        return nullptr;
    }
    if (estimated && zcpEstimatedBitPropagation::GetCalcSwitch())
        result->SetFlags(16);
    return result;
}

zccValue* zcpEvaluator::Concatenate(zpError& rError, const std::vector<const zccValue*>& values)
{
    return Concatenate(rError, values.data(), values.size());
}

// Missing values add nothing, so an empty list or one of nulls gives an empty text rather than
// null.
zccValue* zcpEvaluator::Concatenate(zpError& rError, const zccValue* const* values, size_t count)
{
    rError = 0;
    std::string& joined = TheScratch().joined;
    joined.clear();
    for (size_t i = 0; i < count; ++i)
        AppendTextOf(rError, values[i], joined);
    if (rError.IsError())
        return nullptr;
    zccValue* result = zcpNewValue(rError);
    if (!result)
        return nullptr;
    TextResult(rError, result, joined);
    if (rError.IsError()) {
        delete result;
        return nullptr;
    }
    return result;
}

int32_t cpGetLongValue(zpError& rError, const zccValue& value)
{
    // An error already set is kept and gives 0, unlike in the operators, which clear it.
    if (rError.IsError())
        return 0;
    zpFixPoint n;
    value.GetFixPoint(rError, n);
    if (rError.IsError())
        return 0;
    int64_t v = n.GetValue(), scale = 1;
    for (uint16_t i = 0; i < n.GetPlaces(); ++i)
        scale *= 10;
    // Rounds halves away from zero: 2.5 is 25 at scale 10, (50 + 10) / 20 = 3, while 2.4 gives 58
    // / 20 = 2. Working on the absolute value makes -2.5 come out as -3.
    int64_t whole = (std::llabs(v) * 2 + scale) / (2 * scale);
    return int32_t(v < 0 ? -whole : whole);
}

// Removes the pattern at both ends and cuts repeats inside to one: with "-", "--a---b-" becomes
// "a-b". text is not written to when nothing changes.
void cpPareText(zpError& rError, const char* pattern, zpString& text)
{
    std::string p = pattern ? pattern : "", s = text.GetText();
    size_t m = p.size();
    rError = 0;
    // An empty pattern would match everywhere without moving forward, so it must leave before the
    // loop.
    if (m == 0 || s.empty())
        return;
    std::string out;
    bool changed = false, sawOther = false;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, m, p) == 0) {
            size_t runs = 0;
            while (s.compare(i, m, p) == 0) {
                i += m;
                ++runs;
            }
            // A run after other characters keeps one occurrence; a leading run goes.
            if (sawOther) {
                out += p;
                changed = changed || runs > 1;
            } else {
                changed = true;
            }
            sawOther = false;
        } else {
            out.push_back(s[i++]);
            sawOther = true;
        }
    }
    // Repeats are already down to one, so a single erase clears the end.
    if (out.size() > m && out.compare(out.size() - m, m, p) == 0) {
        out.erase(out.size() - m);
        changed = true;
    }
    if (changed)
        text.Assign(out.c_str());
}
