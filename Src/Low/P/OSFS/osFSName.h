// zosFSLeafName: a file-name leaf of up to 255 characters, compared without case.
//
// Directory entries are ordered by it and the resource file keeps its names
// in it; the counted form is how such names are stored.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosFSLeafName : public zpBase {
public:
    static constexpr uint32_t kMaxLength = 255;

    zosFSLeafName() = default;
    ~zosFSLeafName() override;

    // Case-insensitive order of the texts (against a non-leaf: zpBase's order).
    int Compare(const zpBase& other) const override;

    // 1 to 255 characters; otherwise error 141 and the leaf stays.
    void Set(zpError& rError, const char* text);
    // A length byte, then the characters; a length of 0 is error 141.
    void SetCounted(zpError& rError, const uint8_t* countedText);
    const char* GetText() const noexcept { return mText; }
    uint8_t GetLength() const noexcept { return mLength; }
    // The last '.', or the end of the text.
    const char* GetExtension() const noexcept;
    bool IsEmpty() const noexcept { return mLength == 0; }
    void Clear() noexcept;
    int CompareText(const char* text) const;
    bool operator==(const char* text) const { return CompareText(text) == 0; }

private:
    uint8_t mLength = 0;
    char mText[kMaxLength + 1] = {};
};
