// The conversion code sections' name controls, name lines, field sums and state tests.

#include "Src/High/SS/Misc/zcconvCodeSection.h"

#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pString.h"

// Filters person names byte by byte and builds name controls and name lines from them, and reads
// column sums and a state flag from a form. The two name builders share one path: take an empty
// result value, read the input's text, filter it, shape it in a std::string, and let Deliver write
// it into the result. Until Deliver releases that value an owning pointer holds it, so an early
// return frees it. The form functions keep the form's values locked while they read.
static const char kThisFile[] = "Src/High/SS/Misc/zcconvCodeSection";

namespace {

constexpr uint16_t kDisplayMode = 3;

bool IsLetter(char c) noexcept
{
    // Plain ASCII ranges, so the answer does not depend on the locale and a byte above 127 is no
    // letter. The filters built on this drop accented characters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

template <class Keep>
void KeepIf(zpString& text, Keep keep)
{
    // The kept bytes are gathered apart from text because in points into text's own buffer, which
    // must stay unchanged until the loop is done.
    std::string out;
    out.reserve(text.GetLength());
    const char* in = text.GetText();
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        if (keep(in[i]))
            out.push_back(in[i]);
    }
    (void)text.Assign(out);
}

// Entry n - 1 is the numeral of n, so 4 reads index 3, "IV". The range test in zcconvRomanSuffix
// has to match the number of entries here.
const char* const kRoman[] = {"I",     "II",   "III",   "IV",   "V",    "VI",    "VII",    "VIII",
                              "IX",    "X",    "XI",    "XII",  "XIII", "XIV",   "XV",     "XVI",
                              "XVII",  "XVIII", "XIX",  "XX",   "XXI",  "XXII",  "XXIII",  "XXIV",
                              "XXV",   "XXVI", "XXVII", "XXVIII", "XXIX", "XXX"};

struct ValueDeleter {
    void operator()(zccValue* value) const noexcept { delete value; }
};
using OwnedValue = std::unique_ptr<zccValue, ValueDeleter>;

// The result value holding text as type 7; null (the value freed) on an error.
zccValue* Deliver(zpError& rError, OwnedValue result, const std::string& text)
{
    if (rError.IsError())
        return nullptr;
    // Callers have ruled out a null result before this point. The value's own flags are passed
    // back in, so setting the text leaves them as they were.
    result->Set(rError, zccValue::kText, text.c_str(), result->GetFlags(), zccValue::kDefaultTable);
    if (rError.IsError())
        return nullptr;
    return result.release();
}

} // namespace

bool zcconvContainsDigit(const zpString& text)
{
    const char* in = text.GetText();
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        if (IsDigit(in[i]))
            return true;
    }
    return false;
}

void zcconvKeepNameChars(zpString& text)
{
    KeepIf(text, [](char c) { return IsLetter(c) || c == '&' || c == '-' || c == ' ' || c == '<'; });
}

void zcconvKeepLettersAnd(zpString& text, char extra)
{
    // A zero byte as extra means no extra character, so embedded zeros are not let through.
    KeepIf(text, [extra](char c) { return IsLetter(c) || (c == extra && c != '\0'); });
}

zpError zcconvRomanSuffix(zpString& text)
{
    if (!zcconvContainsDigit(text))
        return zpError(0);
    // The digits are gathered from the whole text: "3rd" becomes "3" and then "III". From here on
    // the original wording is gone, also when the range test fails.
    zpError error = text.StripNonDigits();
    if (error.IsError())
        return error;
    // Past five digits the number is out of range whatever it reads as.
    const uint32_t number = text.GetLength() > 5 ? 0 : static_cast<uint32_t>(std::stoul(text.GetText()));
    // The length limit also keeps std::stoul from throwing on a huge number. It counts leading
    // zeros: "00003" gives III, while "000003" has six digits, counts as 0 and is refused.
    if (number < 1 || number > 30) {
        zpError range(kcconvErrSuffixRange);
        range.AddContext(zpCStringContext(kThisFile, __LINE__, "a name suffix number outside 1-30"));
        return range;
    }
    return text.Assign(kRoman[number - 1]);
}

zccValue* zcconvNameControl(zpError& rError, const zccValue* value)
{
    if (rError.IsError())
        return nullptr;
    OwnedValue result(zcpNewValue(rError));
    if (result == nullptr || value == nullptr)
        return nullptr;
    zpString text;
    value->GetText(rError, text, kDisplayMode);
    if (rError.IsError())
        return nullptr;
    // Filtering comes before the cut, so dropped characters do not use up any of the four places:
    // "O'Brien" gives "OBRI", and "Li" gives "LI" and two blanks.
    zcconvKeepLettersAnd(text, '-');
    std::string control(text.GetText(), text.GetLength() < 4 ? text.GetLength() : 4);
    for (char& c : control) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    control.resize(4, ' ');
    return Deliver(rError, std::move(result), control);
}

zccValue* zcconvNameLine(zpError& rError, const zccValue* part1, const zccValue* part2, const zccValue* part3,
                         const zccValue* part4)
{
    if (rError.IsError())
        return nullptr;
    OwnedValue result(zcpNewValue(rError));
    if (result == nullptr)
        return nullptr;
    const zccValue* parts[4] = {part1, part2, part3, part4};
    if (part1 == nullptr && part2 == nullptr && part3 == nullptr && part4 == nullptr)
        return nullptr;
    std::string texts[4];
    for (int i = 0; i < 4 && rError.IsOK(); ++i) {
        if (parts[i] == nullptr)
            continue;
        zpString text;
        parts[i]->GetText(rError, text, kDisplayMode);
        if (rError.IsError())
            break;
        if (i < 3)
            zcconvKeepNameChars(text);
        else
            (void)zcconvRomanSuffix(text);  // a number outside 1-30 stays as digits
        zcpCompressSeparators(rError, " ", text);
        texts[i].assign(text.GetText(), text.GetLength());
    }
    if (rError.IsError())
        return nullptr;

    // Reads texts afresh at each call, so it can be run again after part 1 is cut. Each separator
    // comes with its part: without part 3, "John" and "3" give "JOHN<III".
    auto join = [&](bool withMiddle) {
        std::string line = texts[0];
        if (withMiddle && !texts[1].empty())
            line += " " + texts[1];
        if (!texts[2].empty())
            line += "<" + texts[2];
        if (!texts[3].empty())
            line += "<" + texts[3];
        for (char& c : line) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return line;
    };
    std::string line = join(true);
    // Exactly 35 characters still fit. Parts of 11, 9 and 16 characters make 11+1+9+1+16 = 38, and
    // dropping part 2 leaves 28.
    if (line.size() > kcconvNameLineLength && !texts[1].empty())
        line = join(false);
    // Part 2 is out by now or was empty from the start, so join(false) loses nothing more. The
    // test for an empty part 1 matters because resize(1) would otherwise put a zero byte into the
    // line.
    if (line.size() > kcconvNameLineLength && !texts[0].empty()) {
        texts[0].resize(1);
        line = join(false);
    }
    return Deliver(rError, std::move(result), line);
}

zccValue* zcconvSumFieldRange(zpError& rError, zccForm* form, const zctFormID& field, uint16_t first, uint16_t last)
{
    if (!form || !form->GetFormTemplate())
        return nullptr;
    zccValueLockScope lock(rError, *form);
    // A failed field lock gives null without setting rError, so a null result alone does not tell
    // an error from an unknown field.
    if (rError.IsError() || form->GetFormTemplate()->LockFields().IsError())
        return nullptr;
    // The number is fetched while the fields are locked and used after the unlock. Zero means the
    // template has no such field, and total then stays null.
    uint16_t number = form->GetFormTemplate()->FindField(field);
    form->GetFormTemplate()->UnlockFields();
    zccValue* total = nullptr;
    if (number)
        cpSumValueRange(rError, form, number, first, last, total);
    return total;
}

uint16_t zcconvFieldHasStateFlag8(zpError& rError, zccForm* form, const zctFormID& field, uint16_t index)
{
    if (!form || rError.IsError())
        return 0;
    zccValueLockScope lock(rError, *form);
    if (rError.IsError())
        return 0;
    // A missing value and a failed read both answer 0; callers tell them apart by rError.
    zccFormValue* value = form->GetFieldValue(rError, field, index, false);
    return value && (value->GetStateFlags() & 8) != 0 ? 1 : 0;
}
