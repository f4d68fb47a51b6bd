// qkn::StringValue: a text (type code 1), ordered byte by byte.
//
// The blank state is apart from the text: a value constructed from the empty
// text is not blank, while assigning the empty text makes it blank.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

namespace qkn {

class StringValue : public Value {
public:
    static constexpr uint32_t TO_END = 0xFFFFFFFFu;  // a sub-string length meaning "to the end"

    StringValue() = default;
    explicit StringValue(const std::string& text) : mText(text) { mBlank = false; }
    StringValue(const StringValue& other) = default;
    StringValue& operator=(const StringValue& other);
    StringValue& operator=(const std::string& text);
    ~StringValue() override;

    ValuePtr Clone() const override;
    std::string ToString() const override { return mText; }
    bool Equals(const Value& other) const override;
    // A non-blank value is greater than a blank one; else byte order.
    bool Compare(const Value& other) const override;
    const StringValue& AsString() const override { return *this; }
    StringValue& AsString() override { return *this; }
    bool IsString() const override { return true; }
    int32_t GetType() const override { return STRING_TYPE; }

    std::string GetValue() const { return mText; }
    const std::string& GetText() const noexcept { return mText; }

    // length characters from offset (TO_END: the rest); bad bounds throw CalcException.
    StringValue SubString(uint32_t offset, uint32_t length) const;
    // The first character of the pad text repeated up to the width, then this text.
    StringValue PadLeft(uint32_t width, const StringValue& pad) const;

private:
    std::string mText;
};

} // namespace qkn
