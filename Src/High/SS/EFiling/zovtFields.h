// The pieces of the e-file server's record text: fixed texts, number fields
// of a fixed width, "w/len" texts (four digits of length, then the text),
// "|" separators and the labelled form, plus the OVT status codes.
//
// Every read is bounded by the field's width and, for a "w/len" text, by the
// bytes the channel still holds: a length above them is refused (status 4)
// before anything is allocated for it.
#pragma once

#include <cstdint>
#include <memory>

class zBaseIO;

namespace zovt {

enum : uint16_t {
    kOK = 0,
    kNoMemory = 1,
    kUnknownKind = 2,
    kMissing = 3,
    kMalformed = 4,
    kWriteFailed = 5,
    kNoBracket = 6,
};

constexpr int32_t kMaxTextLength = 9999;

// atoi over at most n bytes (stops at a NUL).
int32_t ToNumber(const char* text, uint32_t n);
// 501 from "OVT_V05.01"; 0 for a blank text.
int32_t VersionNumber(const char* versionText10);
// strncpy into a field of width n (n + 1 bytes), always terminated.
void CopyBounded(char* field, uint32_t n, const char* value);
// Copies at most n characters and pads with pad up to n; terminated.
void CopyPadded(char* field, uint32_t n, const char* value, char pad);
// Characters of the decimal text of a signed 32-bit number (1 to 11).
uint16_t DecimalLength(int32_t value);

// An owned text that may be absent.
class Text {
public:
    bool IsPresent() const noexcept { return mData != nullptr; }
    const char* Data() const noexcept { return mData ? mData.get() : ""; }
    int32_t Length() const noexcept { return mLength; }
    void Clear() noexcept
    {
        mData.reset();
        mLength = 0;
    }
    // A null text leaves the field absent; else at most length characters.
    bool Set(const char* text, int32_t length, uint16_t* status);
    // A new copy for the caller (null when absent).
    bool Get(std::unique_ptr<char[]>* out, uint16_t* status) const;
    // Takes a buffer read from a channel.
    void Adopt(std::unique_ptr<char[]> data, int32_t length) noexcept
    {
        mData = std::move(data);
        mLength = length;
    }

private:
    std::unique_ptr<char[]> mData;
    int32_t mLength = 0;
};

// --- reading (false on failure; the status says why, 0 for a short read) ---
bool ReadSeparator(zBaseIO* io, uint16_t* status);
bool ReadFixed(zBaseIO* io, char* field, uint16_t n, uint16_t* status);
bool ReadNumber(zBaseIO* io, uint16_t n, int32_t& value, uint16_t* status);
bool ReadText(zBaseIO* io, Text& text, uint16_t* status);

// --- writing: label (labelled form only), value, "|" ---
class Writer {
public:
    Writer(zBaseIO* io, bool labels, uint16_t* status) : mIO(io), mLabels(labels), mStatus(status) {}

    bool Raw(const char* bytes, uint32_t n);
    bool Label(const char* label);
    bool Separator() { return Raw("|", 1); }
    // A fixed field written as kept; in the labelled form a NUL shows as a blank.
    bool Fixed(const char* label, const char* field, uint16_t n);
    // The first n characters of "%0.<n>i".
    bool Number(const char* label, int32_t value, uint16_t n);
    // "w/len": status 4 for a text the four digits cannot hold.
    bool LengthText(const char* label, const Text& text);
    // A text cut at n and padded with blanks, as a fixed field.
    bool PaddedText(const char* label, const Text& text, uint16_t n);

    bool Labels() const noexcept { return mLabels; }
    uint16_t* Status() const noexcept { return mStatus; }
    zBaseIO* IO() const noexcept { return mIO; }

private:
    zBaseIO* mIO;
    bool mLabels;
    uint16_t* mStatus;
};

} // namespace zovt

#include "Src/High/SS/EFConv/efBaseIO.h"

namespace zovt {

// Counts what a Write would produce: the lengths are taken from the writer
// itself, so they always match the bytes written.
class CountingIO : public zBaseIO {
public:
    uint16_t Read(void*, uint16_t, uint16_t*) override { return 0; }
    uint16_t Write(const void*, uint16_t count, uint16_t* status) override
    {
        if (status)
            *status = 0;
        mCount += count;
        return 1;
    }
    uint32_t Count() const noexcept { return mCount; }

private:
    uint32_t mCount = 0;
};

} // namespace zovt
