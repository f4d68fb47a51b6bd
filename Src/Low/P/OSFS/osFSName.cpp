// The whole of zosFSLeafName: a file-name leaf set and compared without case.

#include "Src/Low/P/OSFS/osFSName.h"

#include <cstring>
#include <strings.h>

#include "Src/Low/P/OSFS/osError.h"

// Keeps a leaf as a length and a terminated text that change together, since GetExtension finds
// the end by the length while comparisons stop at the terminator. Both setters do nothing when
// rError already holds an error.
static const char kThisFile[] = "Src/Low/P/OSFS/osFSName";

zosFSLeafName::~zosFSLeafName() = default;

int zosFSLeafName::Compare(const zpBase& other) const
{
    if (const auto* leaf = dynamic_cast<const zosFSLeafName*>(&other))
        return CompareText(leaf->mText);
    return zpBase::Compare(other);
}

void zosFSLeafName::Set(zpError& rError, const char* text)
{
    if (rError.IsError())
        return;
    // A null text counts as length 0 and is refused like an empty one.
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0 || length > kMaxLength) {
        rError = zosMakeError(141, kThisFile, __LINE__);
        return;
    }
    // The extra byte is the terminator; 255 characters fill mText exactly.
    std::memcpy(mText, text, length + 1);
    mLength = static_cast<uint8_t>(length);
}

void zosFSLeafName::SetCounted(zpError& rError, const uint8_t* countedText)
{
    if (rError.IsError())
        return;
    if (countedText == nullptr || countedText[0] == 0) {
        rError = zosMakeError(141, kThisFile, __LINE__);
        return;
    }
    // A length byte cannot exceed 255, so the terminator always fits.
    mLength = countedText[0];
    std::memcpy(mText, countedText + 1, mLength);
    mText[mLength] = '\0';
}

const char* zosFSLeafName::GetExtension() const noexcept
{
    // "a.tar.gz" gives ".gz".
    const char* dot = std::strrchr(mText, '.');
    return dot != nullptr ? dot : mText + mLength;
}

void zosFSLeafName::Clear() noexcept
{
    mLength = 0;
    mText[0] = '\0';
}

int zosFSLeafName::CompareText(const char* text) const
{
    int result = ::strcasecmp(mText, text != nullptr ? text : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
