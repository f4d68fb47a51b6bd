// A field as a user types into it: the edit control as the editors' owner,
// and the text and caret the edit window shows after applying each answer
// (its range ordered and clipped, the caret where the answer puts it).
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Edit/edEdCtl.h"

namespace edittest {

class Typist {
public:
    Typist(uint8_t type, uint8_t format, uint16_t limit = 0, bool overtype = false)
        : mType(type), mFormat(format), mLimit(limit), mOvertype(overtype)
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        EXPECT_TRUE(registered.IsOK());
        Show(nullptr);
    }

    // Loads a value (or none) as the field shows it.
    std::string Show(const zccValue* value)
    {
        zpString shown;
        zpError error = control.Init(shown, value, mType, mFormat, mOvertype ? 1 : 0, mLimit);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        text = shown.GetText();
        start = end = uint16_t(text.size());
        signals = 0;
        return text;
    }
    Typist& Set(const std::string& shown)
    {
        text = shown;
        start = end = uint16_t(text.size());
        return *this;
    }
    Typist& Caret(uint16_t at)
    {
        start = end = at;
        return *this;
    }
    Typist& Select(uint16_t from, uint16_t to)
    {
        start = from, end = to;
        return *this;
    }
    // Each character typed at the selection in turn.
    Typist& Type(const std::string& keys)
    {
        for (char c : keys) {
            zedEditResult result;
            zpError error = control.TypeChar(zpString(text), start, end, c, result);
            EXPECT_TRUE(error.IsOK()) << error.GetCode();
            Apply(result);
        }
        return *this;
    }
    Typist& Paste(const std::string& pasted)
    {
        zedEditResult result;
        zpError error = control.PasteText(zpString(text), start, end, zpString(pasted), result);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        Apply(result);
        return *this;
    }
    zpError Key(uint16_t key)
    {
        zedEditResult result;
        zpError error = control.DeleteKey(zpString(text), start, end, key, result);
        if (error.IsOK())
            Apply(result);
        return error;
    }
    Typist& Delete()
    {
        EXPECT_TRUE(Key(0).IsOK());
        return *this;
    }
    Typist& Backspace()
    {
        EXPECT_TRUE(Key(1).IsOK());
        return *this;
    }

    // The status of the text; the value (if any) lands in value, the error in error.
    uint16_t Convert(std::unique_ptr<zccValue>* value = nullptr, zpError* error = nullptr)
    {
        zccValue* made = nullptr;
        uint16_t status = 0xFFFF;
        zpError result = control.TextToValue(zpString(text), status, made);
        std::unique_ptr<zccValue> owned(made);
        if (error != nullptr)
            *error = result;
        else
            EXPECT_TRUE(result.IsOK()) << result.GetCode();
        if (value != nullptr)
            *value = std::move(owned);
        return status;
    }

    zedEditControl control;
    std::string text;
    uint16_t start = 0;
    uint16_t end = 0;
    // Answers that signalled the user.
    int signals = 0;
    zedEditResult last;

private:
    void Apply(const zedEditResult& result)
    {
        last = result;
        if (result.IsRejected())
            ++signals;
        if (!result.IsApplied())
            return;
        size_t a = std::min<size_t>(result.GetRangeStart(), text.size());
        size_t b = std::min<size_t>(result.GetRangeEnd(), text.size());
        if (a > b)
            std::swap(a, b);
        const std::string put = result.GetText().GetText();
        text = text.substr(0, a) + put + text.substr(b);
        start = end = result.HasCaret() ? result.GetCaret() : uint16_t(a + put.size());
    }

    uint8_t mType;
    uint8_t mFormat;
    uint16_t mLimit;
    bool mOvertype;
};

}  // namespace edittest
