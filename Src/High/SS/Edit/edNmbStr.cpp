// The numeric string editor.
#include "Src/High/SS/Edit/edNmbStr.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edMskStr.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

namespace {
const char kThisFile[] = "edNmbStr";

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of text, the limit check common to typing and pasting.
bool ExceedsMaximum(const zedEditControl& owner, uint32_t length, int32_t added)
{
    if (!owner.HasMaxLength())
        return false;
    const int32_t maximum = owner.GetMaxLength();
    return int32_t(length) <= maximum && int32_t(length) + added > maximum;
}
}  // namespace

zpError zedNumericStringEditor::SetUp(const zedValueDisplayInfo& info)
{
    info.GetNumericRules(mOwner->GetType(), mOwner->GetFormat(), mRules);
    return zpError(0);
}

uint16_t zedNumericStringEditor::CleanNumber(zpError& rError, zpString& text) const
{
    const std::string in(text.GetText(), text.GetLength());
    std::string out;
    size_t i = 0;
    if (!in.empty() && in[0] == '-')
        out.push_back('-'), i = 1;
    bool point = false;
    bool dropped = false;
    for (; i < in.size(); ++i) {
        const char c = in[i];
        if (IsDigit(c)) {
            out.push_back(c);
        } else if (c == ',') {
            if (mRules.separators != 0)
                out.push_back(c);
            else
                dropped = true;
        } else if (c == '.' && !point && mRules.decimalPoint != 0) {
            point = true;
            out.push_back(c);
        } else if (c == '.') {
            dropped = true;
            break;
        } else {
            dropped = true;
        }
    }
    if (!dropped)
        return 0;
    rError = text.Assign(out);
    return 1;
}

uint16_t zedNumericStringEditor::StripNonNumeric(zpError& rError, zpString& text, bool separatorsAllowed)
{
    const std::string in(text.GetText(), text.GetLength());
    std::string out;
    bool removed = false;
    for (size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (IsDigit(c) || c == '.' || (separatorsAllowed && c == ',')) {
            out.push_back(c);
            ++i;
            continue;
        }
        // A bad character takes every following non-number character with it, commas too.
        removed = true;
        while (i < in.size() && !IsDigit(in[i]) && in[i] != '.')
            ++i;
    }
    if (removed)
        rError = text.Assign(out);
    return removed ? 1 : 0;
}

zpError zedNumericStringEditor::ValueToText(const zccValue* value, zpString& text, uint16_t& changed)
{
    zpError error = zedStringEditorBase::ValueToText(value, text, changed);
    if (error.IsError())
        return error;
    if (text.GetLength() >= 255)
        return zpError(zpExceptionBase(10, kThisFile, 372, false));
    if (CleanNumber(error, text) != 0 && error.IsOK())
        changed = 1;
    return error;
}

zpError zedNumericStringEditor::ReplaceRange(const zpString& text, uint16_t start, uint16_t end,
                                             const zpString& inserted, zedEditResult& result) const
{
    zedClipRange(text, start, end);
    const uint16_t length = uint16_t(std::min<uint32_t>(text.GetLength(), 0xFFFF));
    zpError error(0);
    zpString cleaned;
    uint16_t dropped = 0;
    if (start == 0 && inserted.GetAt(0) == '-') {
        error = cleaned.Assign(inserted.GetText() + 1);
        if (error.IsOK())
            dropped = StripNonNumeric(error, cleaned, mRules.separators != 0);
        zpString signed_;
        if (error.IsOK())
            error = signed_.AppendChar('-');
        if (error.IsOK())
            error = signed_.Append(cleaned);
        if (error.IsOK())
            error = cleaned.Assign(signed_);
    } else {
        error = cleaned.Assign(inserted);
        if (error.IsOK())
            dropped = StripNonNumeric(error, cleaned, mRules.separators != 0);
    }
    if (error.IsError())
        return error;
    const std::string current(text.GetText(), length);
    const std::string put(cleaned.GetText(), cleaned.GetLength());
    bool point = current.find('.') < start;
    // The number ends just before its second point.
    for (size_t i = 0; i < put.size(); ++i) {
        if (put[i] != '.')
            continue;
        if (point) {
            result = zedEditResult(1, 1, start, length, zpString());
            return result.GetText().Assign(put.substr(0, i));
        }
        point = true;
    }
    for (size_t i = end; i < current.size(); ++i) {
        if (current[i] != '.')
            continue;
        if (point) {
            result = zedEditResult(1, 1, start, length, zpString());
            return result.GetText().Assign(put + current.substr(end, i - end));
        }
        point = true;
    }
    result = zedEditResult(dropped, 1, start, end, cleaned);
    return zpError(0);
}

zpError zedNumericStringEditor::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c,
                                         zedEditResult& result)
{
    const uint32_t length = text.GetLength();
    if (start == end && start < length && mOwner->IsOvertype())
        ++end;
    result = zedEditResult(1, 0, start, end, zpString());
    const int32_t selected = std::abs(int32_t(end) - int32_t(start));
    if (ExceedsMaximum(*mOwner, length, 1 - selected))
        return zpError(0);
    if (start != end) {
        zpString typed;
        zpError error = typed.AppendChar(c);
        return error.IsOK() ? ReplaceRange(text, start, end, typed, result) : error;
    }
    bool accepted = false;
    if (IsDigit(c))
        accepted = true;
    else if (c == '.')
        accepted = text.CountChar('.') == 0;
    else if (c == '-')
        accepted = start == 0 && (length == 0 || text.GetAt(0) != '-');
    else if (c == ',')
        accepted = start != 0 && length != 0 && mRules.separators != 0;
    if (!accepted)
        return zpError(0);
    result = zedEditResult(0, 1, start, start, zpString());
    return result.GetText().AppendChar(c);
}

zpError zedNumericStringEditor::PasteText(const zpString& text, uint16_t start, uint16_t end,
                                          const zpString& pasted, zedEditResult& result)
{
    result = zedEditResult(1, 0, start, end, zpString());
    const int32_t selected = std::abs(int32_t(end) - int32_t(start));
    if (ExceedsMaximum(*mOwner, text.GetLength(), int32_t(pasted.GetLength()) - selected))
        return zpError(0);
    if (pasted.IsEmpty()) {
        result = zedEditResult(0, 1, start, end, zpString());
        return zpError(0);
    }
    if (text.IsEmpty() && pasted.CountChar(',') == pasted.GetLength())
        return zpError(0);
    return ReplaceRange(text, start, end, pasted, result);
}

zpError zedNumericStringEditor::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    zpError error = zedStringEditorBase::TextToValue(text, status, value);
    if (error.IsError() || status != kedStatusAccepted || text.IsEmpty())
        return error;
    if (!mOwner->HasLowLimit() && !mOwner->HasHighLimit())
        return error;
    zpFixPoint number;
    value->GetFixPoint(error, number);
    if (error.IsOK() && mOwner->HasLowLimit()) {
        zpFixPoint low;
        mOwner->GetLowLimit().GetFixPoint(error, low);
        if (error.IsOK() && number < low)
            status = kedStatusBelowLow;
    }
    if (error.IsOK() && status == kedStatusAccepted && mOwner->HasHighLimit()) {
        zpFixPoint high;
        mOwner->GetHighLimit().GetFixPoint(error, high);
        if (error.IsOK() && number > high)
            status = kedStatusAboveHigh;
    }
    if (error.IsError()) {
        delete value;
        value = nullptr;
    }
    return error;
}

bool zedValueDisplayInfo::GetNumericRules(uint8_t valueType, uint8_t format, zedNumericRules& out) const
{
    static const struct {
        uint8_t type;
        uint8_t format;
        zedNumericRules rules;
    } kRows[] = {
        {10, 0, {1, 0, 0}}, {12, 0, {1, 1, 0}}, {12, 1, {0, 1, 0}}, {12, 2, {0, 0, 0}}, {11, 0, {1, 1, 2}},
        {11, 1, {0, 1, 2}}, {13, 0, {1, 1, 1}}, {14, 0, {1, 1, 2}}, {15, 0, {1, 1, 3}}, {16, 0, {1, 1, 4}},
        {17, 0, {1, 1, 5}}, {18, 0, {1, 1, 6}}, {18, 1, {1, 1, 6}}, {19, 0, {1, 1, 7}}, {20, 0, {1, 1, 8}},
    };
    for (const auto& row : kRows)
        if (row.type == valueType && row.format == format) {
            out = row.rules;
            return true;
        }
    return false;
}
