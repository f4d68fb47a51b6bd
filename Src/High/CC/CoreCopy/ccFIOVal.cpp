// zccFileIOValue: the value text with its state letters.
#include "Src/High/CC/CoreCopy/ccFIOVal.h"

#include <cstring>

#include "Src/Low/P/OSFS/osStream.h"

namespace {

// One table serves writing and parsing, so a letter added here works in both directions. Each
// letter and each bit must stay unique.
struct StateLetter {
    char letter;
    uint16_t bit;
};

// In the order they are written.
constexpr StateLetter kLetters[] = {
    {'c', 2}, {'C', 4}, {'a', 32}, {'o', 8}, {'i', 16}, {'g', 64}, {'d', 4096},
};

constexpr uint8_t kDateType = 4;

}  // namespace

zccFileIOValue::zccFileIOValue() : mFieldID("        ") {}

zccFileIOValue::~zccFileIOValue() { mValue.Release(); }

void zccFileIOValue::SetAll(const zctFormID& fieldID, uint16_t fieldNumber, const zpString& label,
                            uint16_t elementIndex, uint8_t formatCode, uint16_t stateFlags)
{
    mFieldID = fieldID;
    mFieldNumber = fieldNumber;
    mElementLabel = label;
    mElementIndex = elementIndex;
    mFormatCode = formatCode;
    mStateFlags = stateFlags;
}

void zccFileIOValue::GetAll(zctFormID& fieldID, uint16_t& fieldNumber, zpString& label, uint16_t& elementIndex,
                            uint8_t& formatCode, uint16_t& stateFlags) const
{
    fieldID = mFieldID;
    fieldNumber = mFieldNumber;
    label = mElementLabel;
    elementIndex = mElementIndex;
    formatCode = mFormatCode;
    stateFlags = mStateFlags;
}

// Neither this nor ClearValue touches the state word. HasValue answers from that word, so the
// caller has to keep bit 1 in step with the value.
void zccFileIOValue::SetValue(const zccValue& value) { mValue = value; }

void zccFileIOValue::ClearValue()
{
    mValue.Release();
    mValue = zccValue();
}

// The letters follow in table order, whatever order the bits were set in. State 10 (2 + 8) has no
// value bit and gives "~co"; state 11 writes the value text followed by "co".
void zccFileIOValue::WriteValueText(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    if (HasValue()) {
        mValue.WriteText(rError, stream, mValue.GetType() == kDateType ? 1 : 0);
    } else {
        stream << '~';
        rError = stream.GetStatus();
    }
    if (rError.IsError())
        return;
    for (const StateLetter& l : kLetters)
        if ((mStateFlags & l.bit) != 0)
            stream << l.letter;
    rError = stream.GetStatus();
}

void zccFileIOValue::SetValueText(zpError& rError, const char* text, uint8_t type)
{
    if (rError.IsError())
        return;
    mValue.Release();
    mValue = zccValue();
    mValue.SetType(type);
    zpString body(text != nullptr ? text : "");
    // The letters must be cut before the value is parsed, or they would reach the parser as part
    // of it. Bits are only added, so flags set earlier stay.
    mStateFlags = static_cast<uint16_t>(mStateFlags | ParseStateLetters(body, true));
    // "~co" leaves "~" here: the value keeps its type but no content, and the value bit is not
    // added.
    if (body.GetAt(0) == '~')
        return;
    mValue.SetFromTextKeepType(rError, body.GetText());
    // The value bit is added only after a successful parse, whereas the letter bits are already
    // stored by then.
    if (rError.IsOK())
        mStateFlags = static_cast<uint16_t>(mStateFlags | kStateHasValue);
}

uint16_t zccFileIOValue::StateBitOfLetter(char c) noexcept
{
    for (const StateLetter& l : kLetters)
        if (l.letter == c)
            return l.bit;
    return 0;
}

// Reads backwards and stops at the first character that is no state letter. For "12co" it takes o
// (8) and c (2), stops at 2 and returns 10; with cut the text becomes "12". A repeated letter
// changes nothing.
uint16_t zccFileIOValue::ParseStateLetters(zpString& text, bool cut)
{
    const char* chars = text.GetText();
    size_t end = chars != nullptr ? std::strlen(chars) : 0;
    uint16_t bits = 0;
    while (end > 0) {
        const uint16_t bit = StateBitOfLetter(chars[end - 1]);
        if (bit == 0)
            break;
        bits = static_cast<uint16_t>(bits | bit);
        --end;
    }
    if (cut && chars != nullptr && end < std::strlen(chars)) {
        // The kept part is copied first because chars points into the text that Assign replaces.
        const std::string kept(chars, end);
        text.Assign(kept.c_str());
    }
    return bits;
}

// "12c" gives 2 and is true, "12co" gives 10 and is false. A null text counts as empty and is
// false.
bool zccFileIOValue::IsCheckedOnly(const char* text)
{
    zpString copy(text != nullptr ? text : "");
    const uint16_t bits = ParseStateLetters(copy, false);
    return (bits & 2) != 0 && (bits & 8) == 0;
}
