// The credit-card editor.
#include "Src/High/SS/Edit/edCCard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edMskStr.h"

namespace {
// The verdict on a number that does not fit its layout.
constexpr uint16_t kNotACardNumber = 602;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

zedCreditCardEditor::Bounds BoundsOf(const zedCardLayout& layout)
{
    return {layout.minLength, layout.maxLength, layout.minSeparators, layout.maxSeparators};
}

zpError Rejected(uint16_t start, uint16_t end, zedEditResult& result)
{
    result = zedEditResult(1, 0, start, end, zpString());
    return zpError(0);
}
}  // namespace

zpError zedCreditCardEditor::SetUp(const zedValueDisplayInfo& info)
{
    zedCardLayouts layouts;
    if (!info.GetCardLayouts(mOwner->GetType(), mOwner->GetFormat(), layouts))
        return zpError(0);
    zpError error = mSixteenMask.Assign(layouts.sixteen.mask);
    if (error.IsOK())
        error = mFifteenMask.Assign(layouts.fifteen.mask);
    if (error.IsOK())
        error = mSeparators.Assign(layouts.separators);
    mSixteen = BoundsOf(layouts.sixteen);
    mFifteen = BoundsOf(layouts.fifteen);
    return error;
}

void zedCreditCardEditor::SelectLayout(const zpString& text, zpString& mask, Bounds& bounds) const
{
    const bool fifteen = text.GetAt(0) == '3';
    mask.Assign(fifteen ? mFifteenMask : mSixteenMask);
    bounds = fifteen ? mFifteen : mSixteen;
}

zpError zedCreditCardEditor::SelectCurrent(const zpString& text)
{
    const bool fifteen = text.GetAt(0) == '3';
    mCurrent = fifteen ? mFifteen : mSixteen;
    return mCurrentMask.Assign(fifteen ? mFifteenMask : mSixteenMask);
}

bool zedCreditCardEditor::IsSeparator(char c) const
{
    return c != '\0' && std::strchr(mSeparators.GetText(), c) != nullptr;
}

uint16_t zedCreditCardEditor::ApplyCardMask(zpError& rError, zpString& text, uint16_t& caret, uint16_t quiet,
                                            uint16_t& invalid) const
{
    zpString mask;
    Bounds bounds;
    SelectLayout(text, mask, bounds);
    // Switching layouts reformats the whole number; that is no fault of the user's.
    if (mask != mCurrentMask)
        quiet = 1;
    zedMaskStyle style;
    style.mask = mask.GetText();
    style.literals = mSeparators.GetText();
    style.leadingNines = true;
    return zedApplyMask(rError, style, text, caret, quiet, invalid);
}

zpError zedCreditCardEditor::ReplaceRange(const zpString& text, uint16_t start, uint16_t end,
                                          const zpString& inserted, uint16_t quiet, zedEditResult& result) const
{
    zedClipRange(text, start, end);
    result = zedEditResult(1, 0, start, end, zpString());
    zpString after;
    zpError error = zedSpliceText(text, start, end, inserted, after);
    if (error.IsError())
        return error;
    uint16_t caret = uint16_t(start + inserted.GetLength());
    uint16_t invalid = 0;
    const uint16_t changed = ApplyCardMask(error, after, caret, quiet, invalid);
    if (error.IsError())
        return error;
    if (changed != 0)
        return zedMinimalReplacement(text, after, caret, invalid != 0, result);
    result = zedEditResult(invalid, 1, 0, uint16_t(text.GetLength()), zpString());
    error = result.GetText().Assign(after);
    if (error.IsOK() && caret != after.GetLength())
        result.SetCaret(caret);
    return error;
}

zpError zedCreditCardEditor::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c,
                                      zedEditResult& result)
{
    zedClipRange(text, start, end);
    zpError error = SelectCurrent(text);
    if (error.IsError())
        return error;
    const uint32_t length = text.GetLength();
    if (IsSeparator(c) && end < length) {
        for (uint32_t k = start; k < length; ++k)
            if (IsSeparator(text.GetAt(k))) {
                result = zedEditResult(0, 1, uint16_t(k + 1), uint16_t(k + 1), zpString());
                return zpError(0);
            }
        return Rejected(start, end, result);
    }
    uint16_t quiet = 0;
    if (start == end) {
        const bool full = length >= mCurrentMask.GetLength();
        if (start >= length && full)
            return Rejected(start, end, result);
        if (start < length && !mOwner->IsOvertype()) {
            if (IsDigit(c))
                quiet = 1;
            if (full)
                return Rejected(start, end, result);
        }
        if (start < length && mOwner->IsOvertype())
            ++end;
    }
    zpString typed;
    error = typed.AppendChar(c);
    return error.IsOK() ? ReplaceRange(text, start, end, typed, quiet, result) : error;
}

zpError zedCreditCardEditor::PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                                       zedEditResult& result)
{
    zedClipRange(text, start, end);
    zpError error = SelectCurrent(text.IsEmpty() && !pasted.IsEmpty() ? pasted : text);
    if (error.IsError())
        return error;
    if (start == end && start >= text.GetLength() && text.GetLength() >= mCurrentMask.GetLength())
        return Rejected(start, end, result);
    return ReplaceRange(text, start, end, pasted, 0, result);
}

zpError zedCreditCardEditor::DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                                       zedEditResult& result)
{
    zedClipRange(text, start, end);
    zpError error = SelectCurrent(text);
    if (error.IsError())
        return error;
    if (start == end) {
        if (key == 0) {
            if (start >= text.GetLength())
                return Rejected(start, end, result);
            ++end;
        } else if (key == 1) {
            if (start == 0)
                return Rejected(start, end, result);
            --start;
        }
    }
    return ReplaceRange(text, start, end, zpString(), 1, result);
}

zpError zedCreditCardEditor::ValueToText(const zccValue* value, zpString& text, uint16_t& changed)
{
    zpError error = zedStringEditorBase::ValueToText(value, text, changed);
    if (error.IsOK())
        error = SelectCurrent(text);
    if (error.IsError() || text.IsEmpty())
        return error;
    uint16_t caret = 0;
    uint16_t invalid = 0;
    changed = ApplyCardMask(error, text, caret, 0, invalid);
    return error;
}

bool zedCreditCardEditor::CountSeparators(const zpString& text, uint16_t& count) const
{
    count = 0;
    if (mSeparators.IsEmpty())
        return true;
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        count += IsSeparator(text.GetAt(i)) ? 1 : 0;
    return count > 0;
}

bool zedCreditCardEditor::IsValidLayout(const zpString& text, const Bounds& bounds) const
{
    const uint32_t length = text.GetLength();
    if (length < bounds.minLength || length > bounds.maxLength)
        return false;
    if (mSeparators.IsEmpty())
        return true;
    uint16_t count = 0;
    CountSeparators(text, count);
    return count >= bounds.minSeparators && count <= bounds.maxSeparators;
}

zpError zedCreditCardEditor::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    zpError error = zedStringEditorBase::TextToValue(text, status, value);
    if (error.IsError() || status == kedStatusBadCard || text.IsEmpty())
        return error;
    zpString mask;
    Bounds bounds;
    SelectLayout(text, mask, bounds);
    const uint32_t length = text.GetLength();
    uint16_t count = 0;
    bool incomplete;
    bool valid = true;
    if (CountSeparators(text, count)) {
        const bool separatorsOff =
            !mSeparators.IsEmpty() && (count < bounds.minSeparators || count > bounds.maxSeparators);
        incomplete = length < bounds.minLength;
        valid = !separatorsOff && IsValidLayout(text, bounds);
    } else {
        // Separators belong in this layout, and the text has none.
        incomplete = length < mask.GetLength() - bounds.minSeparators;
        valid = false;
    }
    if (incomplete) {
        status = kedStatusIncomplete;
        return error;
    }
    if (!valid) {
        status = kedStatusBadCard;
        return zpError(kNotACardNumber);
    }
    return error;
}

bool zedValueDisplayInfo::GetCardLayouts(uint8_t valueType, uint8_t format, zedCardLayouts& out) const
{
    static const struct {
        uint8_t type;
        uint8_t format;
        zedCardLayouts layouts;
    } kRows[] = {
        {24, 0, {{"################", 16, 16, 0, 0}, {"###############", 15, 15, 0, 0}, ""}},
        {24, 1, {{"####-####-####-####", 19, 19, 3, 3}, {"####-######-#####", 17, 17, 2, 2}, "-"}},
        {24, 2, {{"#### #### #### ####", 19, 19, 3, 3}, {"#### ###### #####", 17, 17, 2, 2}, " "}},
    };
    for (const auto& row : kRows)
        if (row.type == valueType && row.format == format) {
            out = row.layouts;
            return true;
        }
    return false;
}
