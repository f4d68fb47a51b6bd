// The masked string editor, and the mask application it shares with the card editor.
#include "Src/High/SS/Edit/edMskStr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Turns keystrokes, pastes and deletions on a masked text into one replacement, and converts
// finished text to a value with a status. TypeChar, PasteText and DeleteKey clip the range, settle
// their own refusals and hand the rest to ReplaceRange, which splices the new text, lets
// zedApplyMask lay it out again and cuts the difference down to a small range. SetUp has to run
// first, since it fills the mask, literals and free-text flag that the others read. An edit that
// is refused is reported in the result, not as an error. The source of the current year is
// process-wide and guarded by a mutex.
const char kThisFile[] = "edMskStr";
constexpr size_t kLongestMask = 39;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// strchr also finds the terminator, so the end mark has to be ruled out or it would pass for a
// literal.
bool IsIn(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }
bool IsMaskPlaceholder(char c) { return zedMaskedStringEditor::IsPlaceholder(c); }
bool IsDateGroup(char c) { return zedMaskedStringEditor::IsDatePlaceholder(c); }

std::mutex gYearMutex;
std::function<uint16_t()>& YearSource()
{
    static std::function<uint16_t()> source;
    return source;
}

uint16_t SystemYear()
{
    zpDate today;
    return today.SetToday().IsOK() ? today.GetYear() : 2000;
}

}  // namespace

// Afterwards start is not above end and end is not above the length, which zedSpliceText needs. On
// a text of length 5 the range 9..2 becomes 2..5.
void zedClipRange(const zpString& text, uint16_t& start, uint16_t& end)
{
    const uint16_t length = uint16_t(std::min<uint32_t>(text.GetLength(), 0xFFFF));
    if (start > end)
        std::swap(start, end);
    start = std::min(start, length);
    end = std::min(end, length);
}

// Needs a clipped range, and an after that is neither text nor inserted, as it is overwritten
// first.
zpError zedSpliceText(const zpString& text, uint16_t start, uint16_t end, const zpString& inserted, zpString& after)
{
    zpError error = after.Assign(text.GetText(), start);
    if (error.IsOK())
        error = after.Append(inserted);
    if (error.IsOK())
        error = after.Append(text.GetText() + end);
    return error;
}

// Walks text and mask side by side and rebuilds the text in out. Returns 1 when the text was
// rewritten and 0 when it already fits or an error is set; invalid tells whether characters were
// rejected. With the mask MM/DD/YYYY, text 0102 and caret 3 become 01/02 and caret 4.
uint16_t zedApplyMask(zpError& rError, const zedMaskStyle& style, zpString& text, uint16_t& caret, uint16_t quiet,
                      uint16_t& invalid)
{
    const std::string mask = style.mask;
    if (style.tooLongLine != 0 && mask.size() > kLongestMask) {
        rError = zpError(zpExceptionBase(4, kThisFile, style.tooLongLine, false));
        return 0;
    }
    invalid = 0;
    const std::string in(text.GetText(), text.GetLength());
    const size_t p = caret;
    std::string out;
    out.reserve(mask.size());
    bool changed = false;
    bool caretSet = p == 0;
    uint16_t newCaret = 0;
    auto placeCaret = [&] { newCaret = uint16_t(out.size()), caretSet = true; };
    size_t ti = 0;
    size_t mi = 0;
    // Leading nines: nothing yet written to the output or skipped as a non-digit.
    bool started = false;
    int ninesDropped = 0;
    // A caret in front of a dropped character lands at the end of what is written so far, while
    // consume places it behind the character just written.
    auto drop = [&](size_t at) {
        if (at == p)
            placeCaret();
    };
    auto consume = [&] {
        ++ti;
        if (ti == p)
            placeCaret();
    };
    for (;;) {
        const char t = ti < in.size() ? in[ti] : '\0';
        const char c = mi < mask.size() ? mask[mi] : '\0';
        // Drops nines at the very start, and the digit after the first nine whatever it is: 9512
        // keeps 12, and so does 99912. This sets invalid even when quiet is on.
        if (style.leadingNines && !started && t != '\0' && c != '\0' && IsMaskPlaceholder(c) && IsDigit(t) &&
            (t == '9' || ninesDropped == 1)) {
            drop(ti);
            ++ti;
            ++ninesDropped;
            invalid = 1;
            changed = true;
            continue;
        }
        // Handles a separator typed before its group is full, such as 1/ under MM/DD/YYYY. A digit
        // has to stand before it, so a separator alone does not produce zeros.
        if (style.earlyDateSeparator && quiet == 0 && IsIn(style.literals, t) && IsDateGroup(c) && ti > 0 &&
            IsDigit(in[ti - 1])) {
            size_t literal = mi;
            while (literal < mask.size() && !IsIn(style.literals, mask[literal]))
                ++literal;
            if (literal < mask.size() && mask[literal] == t) {
                size_t first = mi;
                while (first > 0 && IsDateGroup(mask[first - 1]))
                    --first;
                size_t last = mi;
                while (last < mask.size() && IsDateGroup(mask[last]))
                    ++last;
                size_t run = 0;
                while (run < out.size() && run < mi - first && IsDigit(out[out.size() - 1 - run]))
                    ++run;
                const size_t zeros = last - mi;
                // The zeros go in front of the digits already written for the group, not behind
                // them: 1 becomes 01, then the separator follows and mi stands on the day.
                out.insert(out.size() - run, zeros, '0');
                mi += zeros;
                out.push_back(mask[mi]);
                ++mi;
                started = true;
                changed = true;
                consume();
                continue;
            }
        }
        if (c != '\0' && t != '\0' &&
            ((IsIn(style.literals, c) && t == c) || (IsMaskPlaceholder(c) && IsDigit(t)))) {
            out.push_back(t);
            ++mi;
            started = true;
            consume();
            continue;
        }
        if (t == '\0')
            break;
        // The mask is used up, so what is left of the text is dropped and reported even when
        // quiet.
        if (c == '\0') {
            invalid = 1;
            changed = true;
            for (size_t k = ti; k < in.size(); ++k)
                drop(k);
            break;
        }
        changed = true;
        // Characters with no place here are skipped up to the next digit. Quiet edits expect this,
        // because separators of the old layout get out of step when digits move.
        while (ti < in.size() && !IsDigit(in[ti])) {
            if (quiet == 0)
                invalid = 1;
            started = true;
            drop(ti);
            ++ti;
        }
        if (ti >= in.size())
            break;
        // Missing separators are added when a digit follows them, so 01 stays 01 and 013 becomes
        // 01/3.
        while (mi < mask.size() && !IsMaskPlaceholder(mask[mi]))
            out.push_back(mask[mi++]);
        if (mi >= mask.size()) {
            invalid = 1;
            for (size_t k = ti; k < in.size(); ++k)
                drop(k);
            break;
        }
        out.push_back(in[ti]);
        ++mi;
        started = true;
        consume();
    }
    if (!changed)
        return 0;
    // A caret that neither drop nor consume met goes to the end.
    if (!caretSet || newCaret > out.size())
        newCaret = uint16_t(out.size());
    zpError error = text.Assign(out);
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    caret = newCaret;
    return 1;
}

zpError zedMinimalReplacement(const zpString& before, const zpString& after, uint16_t caret, bool signal,
                              zedEditResult& result)
{
    const std::string a(before.GetText(), before.GetLength());
    const std::string b(after.GetText(), after.GetLength());
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    // Head and tail must not share characters: from 11 to 111 the head is 2, and a tail counted
    // past this limit would put the end of the range before its start.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    result = zedEditResult(signal ? 1 : 0, 1, uint16_t(head), uint16_t(a.size() - tail), zpString());
    zpError error = result.GetText().Assign(b.substr(head, b.size() - tail - head));
    if (error.IsOK() && caret != b.size() - tail)
        result.SetCaret(caret);
    return error;
}

// --- the masked editor ---

void zedMaskedStringEditor::SetCurrentYearSource(std::function<uint16_t()> source)
{
    // An empty function brings back the system year.
    std::lock_guard<std::mutex> lock(gYearMutex);
    YearSource() = std::move(source);
}

uint16_t zedMaskedStringEditor::ExpandTwoDigitYear(uint16_t year)
{
    if (year >= 100)
        return year;
    uint16_t current;
    {
        std::lock_guard<std::mutex> lock(gYearMutex);
        // The source is called with the mutex held, so it must not call back into
        // SetCurrentYearSource or ExpandTwoDigitYear.
        current = YearSource() ? YearSource()() : SystemYear();
    }
    const uint16_t century = uint16_t(current / 100 * 100);
    // Years up to one past the current one stay in its century: in 2024, 25 gives 2025 and 26
    // gives 1926.
    return uint16_t(year <= current % 100 + 1 ? century + year : century - 100 + year);
}

zpError zedMaskedStringEditor::SetUp(const zedValueDisplayInfo& info)
{
    zedMaskRules rules;
    // A type and format with no mask row leave the members as they are, and the set-up still
    // succeeds.
    if (!info.GetMaskRules(mOwner->GetType(), mOwner->GetFormat(), rules))
        return zpError(0);
    zpError error = mMask.Assign(rules.mask);
    if (error.IsOK())
        error = mLiterals.Assign(rules.literals);
    mKind = rules.kind;
    mFreeText = zctIsValidFieldFormat(mOwner->GetType(), mOwner->GetFormat()) ? 1 : 0;
    return error;
}

bool zedMaskedStringEditor::IsLiteral(char c) const
{
    return IsIn(mLiterals.GetText(), c);
}

// Tests a prefix, so unfinished text fits: under ##-#######, 12-3 fits and 123 does not, as its
// third character has to be the separator. Empty text fits.
bool zedMaskedStringEditor::FitsMask(const zpString& text) const
{
    if (text.GetLength() > mMask.GetLength())
        return false;
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const char m = mMask.GetAt(i);
        const char t = text.GetAt(i);
        if (IsPlaceholder(m) ? !IsDigit(t) : (IsLiteral(m) && t != m))
            return false;
    }
    return true;
}

uint16_t zedMaskedStringEditor::ApplyMask(zpError& rError, zpString& text, uint16_t& caret, uint16_t quiet,
                                          uint16_t& invalid) const
{
    zedMaskStyle style;
    style.mask = mMask.GetText();
    style.literals = mLiterals.GetText();
    style.earlyDateSeparator = true;
    style.tooLongLine = 1006;
    return zedApplyMask(rError, style, text, caret, quiet, invalid);
}

zpError zedMaskedStringEditor::ReplaceRange(const zpString& text, uint16_t start, uint16_t end,
                                            const zpString& inserted, uint16_t quiet, zedEditResult& result) const
{
    zedClipRange(text, start, end);
    const bool hasMaximum = mOwner->HasMaxLength();
    const int32_t maximum = hasMaximum ? mOwner->GetMaxLength() : 0;
    const int32_t length = int32_t(text.GetLength());
    // Text already over the maximum may still be edited; otherwise deleting one character from 12
    // with a maximum of 10 would be refused, as 11 is still too long.
    const bool tooLong = hasMaximum && length > maximum;
    // The result starts as a refusal, so the early return below refuses the edit without an error.
    result = zedEditResult(1, 0, start, end, zpString());
    if (IsFreeText(text)) {
        // Free text is taken as typed, inside the field's maximum.
        if (hasMaximum && !tooLong && int32_t(start) - int32_t(end) + int32_t(inserted.GetLength()) + length > maximum)
            return zpError(0);
        result = zedEditResult(0, 1, start, end, inserted);
        return zpError(0);
    }
    zpString after;
    zpError error = zedSpliceText(text, start, end, inserted, after);
    if (error.IsError())
        return error;
    // The mask moves this caret with the text: typing 2 behind 01 gives 012 with caret 3, then
    // 01/2 with caret 4.
    uint16_t caret = uint16_t(start + inserted.GetLength());
    zpString masked;
    error = masked.Assign(after);
    uint16_t maskedCaret = caret;
    uint16_t invalid = 0;
    if (error.IsOK())
        ApplyMask(error, masked, maskedCaret, quiet, invalid);
    if (error.IsError())
        return error;
    bool signal = false;
    if (mFreeText != 0 && invalid != 0) {
        // The formats that allow free text keep what does not fit the mask as it came.
    } else {
        error = after.Assign(masked);
        caret = maskedCaret;
        // The masked text goes in even when something was dropped; the signal reports the loss.
        signal = invalid != 0;
    }
    return error.IsOK() ? zedMinimalReplacement(text, after, caret, signal, result) : error;
}

zpError zedMaskedStringEditor::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c,
                                        zedEditResult& result)
{
    zedClipRange(text, start, end);
    const uint32_t length = text.GetLength();
    // With the whole text selected, or none there, v completes to the word and keeps the case
    // typed.
    if (mKind == kDateMask && mFreeText != 0 && start == 0 && end == length && (c == 'v' || c == 'V')) {
        result = zedEditResult(0, 1, 0, end, zpString());
        zpError error = result.GetText().AppendChar(c);
        return error.IsOK() ? result.GetText().Append("arious") : error;
    }
    uint16_t quiet = 0;
    if (!IsFreeText(text)) {
        // Behind the last character this is skipped, so that the mask can take the separator there
        // and fill up the group.
        if (IsLiteral(c) && end < length) {
            // A separator jumps past the next one.
            for (uint32_t k = start; k < length; ++k)
                if (IsLiteral(text.GetAt(k))) {
                    // The text stays as it is: typing / at 1 in 01/02/2024 moves the caret to 3.
                    result = zedEditResult(0, 1, uint16_t(k + 1), uint16_t(k + 1), zpString());
                    return zpError(0);
                }
            result = zedEditResult(1, 0, start, end, zpString());
            return zpError(0);
        }
        if (start == end) {
            const bool full = length >= mMask.GetLength();
            if (start >= length && full) {
                result = zedEditResult(1, 0, start, end, zpString());
                return zpError(0);
            }
            if (start < length && !mOwner->IsOvertype()) {
                // Quiet also turns off zero filling for early separators. Inserting 3 at 1 in
                // 01/02 gives 031/02: quiet lets the digits flow on to 03/10/2, while without it
                // the old separator would make it 03/01/02.
                if (IsDigit(c))
                    quiet = 1;
                if (full) {
                    result = zedEditResult(1, 0, start, end, zpString());
                    return zpError(0);
                }
            }
        }
    }
    // Overtyping replaces the next character, so the text does not grow; this is why a full text
    // was not refused above.
    if (start == end && start < length && mOwner->IsOvertype())
        ++end;
    zpString typed;
    zpError error = typed.AppendChar(c);
    return error.IsOK() ? ReplaceRange(text, start, end, typed, quiet, result) : error;
}

zpError zedMaskedStringEditor::PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                                         zedEditResult& result)
{
    zedClipRange(text, start, end);
    // Refuses a paste behind a full text. Pasting 1/2/2024 into an empty date gives 01/02/2024,
    // because quiet is 0 and short groups are filled.
    if (!IsFreeText(text) && start == end && start >= text.GetLength() && text.GetLength() >= mMask.GetLength()) {
        result = zedEditResult(1, 0, start, end, zpString());
        return zpError(0);
    }
    return ReplaceRange(text, start, end, pasted, 0, result);
}

zpError zedMaskedStringEditor::DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                                         zedEditResult& result)
{
    zedClipRange(text, start, end);
    // Without quiet a deletion could be undone: removing the first 0 of 01/02/2024 leaves
    // 1/02/2024, which zero filling would turn back into the old text. Quiet gives 10/22/024.
    const uint16_t quiet = IsFreeText(text) ? 0 : 1;
    if (start == end) {
        // Key 0 deletes forward and 1 backward; with a selection the key is not looked at.
        if (key > 1)
            return zpError(zpExceptionBase(4, kThisFile, 282, false));
        const bool atLimit = key == 0 ? start >= text.GetLength() : start == 0;
        if (atLimit) {
            result = zedEditResult(1, 0, start, end, zpString());
            return zpError(0);
        }
        if (key == 0)
            ++end;
        else
            --start;
    }
    // The mask puts a deleted separator back and pulls later digits forward.
    return ReplaceRange(text, start, end, zpString(), quiet, result);
}

zpError zedMaskedStringEditor::ValueToText(const zccValue* value, zpString& text, uint16_t& changed)
{
    zpError error = zedStringEditorBase::ValueToText(value, text, changed);
    if (error.IsError() || text.IsEmpty())
        return error;
    zpString masked;
    error = masked.Assign(text);
    uint16_t caret = 0;
    uint16_t invalid = 0;
    uint16_t result = 0;
    if (error.IsOK())
        result = ApplyMask(error, masked, caret, 0, invalid);
    if (error.IsError())
        return error;
    // Free text that the mask rejects is shown as the base class wrote it, with its answer in
    // changed kept.
    if (mFreeText != 0 && invalid != 0)
        return zpError(0);
    changed = result;
    return result != 0 ? text.Assign(masked) : zpError(0);
}

zpError zedMaskedStringEditor::ParseDate(zpDate& date, const zpString& text, uint8_t type, uint8_t format)
{
    // Each group of formats has a first choice and a fallback for ParseTemplateDate, tried in that
    // order; if both fail, the error of the second is returned.
    uint8_t first;
    uint8_t fallback;
    if (type == zccValue::kDate) {
        if (format <= 4 || format == 8 || (format >= 13 && format <= 17))
            first = 1, fallback = 13;
        else if ((format >= 5 && format <= 7) || (format >= 9 && format <= 12))
            first = 9, fallback = 7;
        else
            return zpError(11);
    } else if (type == zccValue::kMonth) {
        first = 7, fallback = 1;
    } else {
        return zpError(6);
    }
    zpError error = ParseTemplateDate(date, text.GetText(), type, int8_t(first));
    if (error.IsError())
        error = ParseTemplateDate(date, text.GetText(), type, int8_t(fallback));
    return error;
}

// Refusals come back as a status, not as an error. Out-of-range and incomplete text still hand out
// the value the base class made, so the caller has to take ownership whatever the status says.
zpError zedMaskedStringEditor::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    value = nullptr;
    status = kedStatusAccepted;
    const uint8_t type = mOwner->GetType();
    const uint8_t format = mOwner->GetFormat();
    zpString parsed;
    zpError error = parsed.Assign(text);
    if (error.IsError())
        return error;
    if (type == zccValue::kMaskedNumeric && format == 3 && !text.IsEmpty() && zccValue::IsAllDigits(text)) {
        const unsigned long number = std::strtoul(text.GetText(), nullptr, 10);
        if (number < 100) {
            char year[8];
            std::snprintf(year, sizeof year, "%04u", unsigned(ExpandTwoDigitYear(uint16_t(number))));
            error = parsed.Assign(year);
            if (error.IsError())
                return error;
        } else if (number > 0xFFFF || !zpDate::IsValidYear(uint16_t(number))) {
            // Numbers above 0xFFFF are caught before the cast, which would turn 67560 into 2024.
            status = kedStatusBadYear;
            return zpError(0);
        }
    }
    error = zedStringEditorBase::TextToValue(parsed, status, value);
    auto discard = [&value] {
        delete value;
        value = nullptr;
    };
    if (error.IsOK() && status == kedStatusBadDate) {
        // "Various" and the like stand in a date field that allows free text.
        if (mFreeText != 0 && (text.GetAt(0) == 'v' || text.GetAt(0) == 'V'))
            status = kedStatusAccepted;
        else
            discard();
    }
    // Empty text ends here with what the base class answered, so it is not reported as incomplete.
    if (error.IsError() || status != kedStatusAccepted || text.IsEmpty())
        return error;
    const bool freeText = IsFreeText(text);
    // The text is parsed again to compare by Julian day. A date equal to a limit is accepted, and
    // the high limit is tested after the low one has passed.
    if ((type == zccValue::kDate || type == zccValue::kMonth) && (mOwner->HasLowLimit() || mOwner->HasHighLimit())) {
        zpDate date;
        error = ParseDate(date, text, type, format);
        zpDate bound;
        if (error.IsOK() && mOwner->HasLowLimit()) {
            mOwner->GetLowLimit().GetDate(error, bound);
            if (error.IsOK() && date.GetJulianDay() < bound.GetJulianDay())
                status = kedStatusBelowLow;
        }
        if (error.IsOK() && status == kedStatusAccepted && mOwner->HasHighLimit()) {
            mOwner->GetHighLimit().GetDate(error, bound);
            if (error.IsOK() && date.GetJulianDay() > bound.GetJulianDay())
                status = kedStatusAboveHigh;
        }
        if (error.IsError())
            discard();
        if (error.IsError() || status != kedStatusAccepted)
            return error;
    }
    if (type == zccValue::kDate && !freeText) {
        zpDate date;
        error = ParseDate(date, text, type, format);
        if (error.IsError()) {
            discard();
            return error;
        }
        if (!zpDate::IsValidYear(date.GetYear())) {
            status = kedStatusBadYear;
            return error;
        }
    }
    const uint32_t length = text.GetLength();
    const uint32_t maskLength = mMask.GetLength();
    // Formats that allow free text skip this test; for the others, 12-34 under ##-####### has 5 of
    // 10 characters and is a short EIN.
    if (mFreeText == 0 && length < maskLength) {
        status = mKind == kEinMask ? kedStatusShortEin : kedStatusIncomplete;
        return error;
    }
    if (freeText)
        return error;
    if (mKind == kSsnMask) {
        uint32_t digits = 0;
        // Counts digits rather than length, so separators do not matter: 123-45-678 counts 8 and
        // is refused.
        for (uint32_t i = 0; i < length; ++i)
            digits += IsDigit(text.GetAt(i)) ? 1 : 0;
        if (digits != 9)
            status = kedStatusBadSsn;
    } else if (mKind == kEinMask && length < maskLength) {
        status = kedStatusShortEin;
    }
    return error;
}

bool zedValueDisplayInfo::GetMaskRules(uint8_t valueType, uint8_t format, zedMaskRules& out) const
{
    // Rows of identical rules share one line; the first row naming the format wins.
    constexpr uint8_t kEnd = 0xFF;
    static const struct {
        uint8_t type;
        // Slots behind the end mark are filled with 0, which is itself a format; the scan has to
        // stop at kEnd or such a row would match format 0.
        uint8_t formats[8];  // ended by kEnd
        zedMaskRules rules;
    } kRows[] = {
        {zccValue::kDate, {0, 1, 2, 3, 8, 13, 14, kEnd}, {"MM/DD/YYYY", "/", 1}},
        {zccValue::kDate, {4, 15, 16, 17, kEnd}, {"MM-DD-YYYY", "-", 1}},
        {zccValue::kDate, {5, 6, 7, 11, 12, kEnd}, {"DD.MM.YYYY", ".", 1}},
        {zccValue::kDate, {10, kEnd}, {"DD-MM-YYYY", "-", 1}},
        {5, {0, 1, 2, kEnd}, {"MM/DD", "/", 1}},
        {5, {3, 4, kEnd}, {"DD.MM", ".", 1}},
        {5, {5, 6, kEnd}, {"MM-DD", "-", 1}},
        {zccValue::kMonth, {0, 1, 2, 3, 6, 7, 8, kEnd}, {"MM/YYYY", "/", 1}},
        {zccValue::kMonth, {4, 5, 9, 10, kEnd}, {"MM.YYYY", ".", 1}},
        {zccValue::kMonth, {11, 12, kEnd}, {"MM-YYYY", "-", 1}},
        {zccValue::kSSN, {0, 3, kEnd}, {"###-##-####", "-", 2}},
        {zccValue::kSSN, {1, 4, kEnd}, {"###/##/####", "/", 2}},
        {zccValue::kSSN, {2, 5, kEnd}, {"#########", "", 2}},
        {zccValue::kEIN, {0, 3, kEnd}, {"##-#######", "-", 3}},
        {zccValue::kEIN, {1, kEnd}, {"##/#######", "/", 3}},
        {zccValue::kEIN, {2, kEnd}, {"#########", "", 3}},
        {zccValue::kMaskedNumeric, {1, kEnd}, {"#####-####", "-", 0}},
        {zccValue::kMaskedNumeric, {4, kEnd}, {"#########", "", 0}},
        {zccValue::kMaskedNumeric, {2, kEnd}, {"(###) ###-####", "()- ", 0}},
        {zccValue::kMaskedNumeric, {5, kEnd}, {"(###) #######", "() ", 0}},
        {zccValue::kMaskedNumeric, {3, kEnd}, {"YYYY", "", 0}},
    };
    for (const auto& row : kRows)
        for (const uint8_t* f = row.formats; row.type == valueType && *f != kEnd; ++f)
            if (*f == format) {
                out = row.rules;
                return true;
            }
    return false;
}
