// The pair-text look-up and the whole of zinTraceRecord.

#include "Src/High/SS/Intrview/inKeyVal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

std::string Trim(const std::string& text)
{
    // The cast to unsigned char matters because isspace is undefined for negative values, which a
    // plain char above 127 can be. Text of blanks alone ends with first equal to last and gives an
    // empty string.
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// Fifteen characters and the terminator fill each marker's 16 bytes, and the end marker at 270
// closes the 286-byte record exactly.
const char kBegin[16] = "_herlock<<<<<<<";
const char kEnd[16] = "_herlock>>>>>>>";

}  // namespace

bool zinFindKeyValue(const char* text, const char* key, std::string& value)
{
    value.clear();
    if (!text || !key)
        return false;
    std::string parsedKey, buffer;
    // The terminator is handled like ';', so the last pair needs none. The first matching key
    // wins. A second '=' replaces the key: "a=b=c" holds key "b" with value "c", and "a" is not
    // found.
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == '=') {
            parsedKey = buffer;
            buffer.clear();
        } else if (c == ';' || c == '\0') {
            if (strcasecmp(Trim(parsedKey).c_str(), key) == 0) {
                value = Trim(buffer);
                return true;
            }
            if (c == '\0')
                break;
            parsedKey.clear();
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    return false;
}

zinTraceRecord::zinTraceRecord() noexcept
{
    std::memset(mBytes, 0, sizeof mBytes);
    std::memcpy(mBytes + kBeginAt, kBegin, sizeof kBegin);
    std::memcpy(mBytes + kEndAt, kEnd, sizeof kEnd);
}

uint32_t zinTraceRecord::GetWord(size_t at) const noexcept
{
    uint32_t v = 0;
    std::memcpy(&v, mBytes + at, sizeof v);
    return v;
}

void zinTraceRecord::AddToWord(size_t at, int32_t delta) noexcept
{
    // Adding uint32_t(-1) wraps and so subtracts one. The words are copied with memcpy because a
    // byte array promises no alignment for them.
    const uint32_t v = GetWord(at) + uint32_t(delta);
    std::memcpy(mBytes + at, &v, sizeof v);
}

void zinTraceRecord::Attach() noexcept
{
    mBytes[kBeginAt] = 'S';
    mBytes[kEndAt] = 'S';
    AddToWord(kEntriesAt, 1);
    AddToWord(kHeldAt, 1);
    // Eight bytes cover two words, the steps at 40 and the checkpoint at 44. Detach leaves these
    // and the 'S' flags as they are.
    std::memset(mBytes + kStepsAt, 0, 8);
}

void zinTraceRecord::Detach() noexcept { AddToWord(kHeldAt, -1); }

void zinTraceRecord::Reset() noexcept
{
    std::memset(mBytes + kValuesAt, 0, kSlots * 4);
    // A zero first byte is enough for GetText to give an empty string; the older characters behind
    // it stay in the record.
    for (size_t i = 0; i < kSlots; ++i)
        mBytes[kTextsAt + i * (kTextLength + 1)] = 0;
}

uint8_t* zinTraceRecord::ValueSlot(size_t i) noexcept
{
    AddToWord(kStepsAt, 1);
    // Slot 5 starts at 68 and ends at 72, where the texts begin, so the clamp keeps a large i out
    // of them.
    return mBytes + kValuesAt + std::min(i, kSlots - 1) * 4;
}

void zinTraceRecord::SetValue(size_t i, uint32_t value) noexcept { std::memcpy(ValueSlot(i), &value, sizeof value); }

void zinTraceRecord::SetText(size_t i, const char* text, size_t n) noexcept
{
    AddToWord(kStepsAt, 1);
    // A text slot takes 33 bytes, 32 characters and a terminator, so six of them end at 270, just
    // before the end marker.
    char* slot = reinterpret_cast<char*>(mBytes + kTextsAt + std::min(i, kSlots - 1) * (kTextLength + 1));
    const size_t end = std::min(n, kTextLength);
    char pad = ' ';
    size_t at = 0;
    if (text == nullptr)
        pad = '@';
    else if (reinterpret_cast<uintptr_t>(text) == ~uintptr_t(0))
        pad = '!';
    else
        for (; at < end && text[at] != '\0'; ++at)
            slot[at] = text[at];
    // Padding starts where copying stopped: "ab" with n = 4 becomes "ab" and two blanks, and what
    // an earlier longer text left after the terminator is not cleared.
    for (; at < end; ++at)
        slot[at] = pad;
    slot[end] = '\0';
}

void zinTraceRecord::Checkpoint(uint32_t line) noexcept
{
    AddToWord(kStepsAt, 1);
    std::memcpy(mBytes + kCheckpointAt, &line, sizeof line);
}

std::string zinTraceRecord::GetText(size_t i) const
{
    const char* slot = reinterpret_cast<const char*>(mBytes + kTextsAt + std::min(i, kSlots - 1) * (kTextLength + 1));
    return std::string(slot, strnlen(slot, kTextLength + 1));
}
