// zpErrorDetail::OwnedText: the message text an error context or exception owns.
//
// The framework's error model and the shared library's copy of it keep their
// messages the same way: a heap copy that is made without throwing, so that
// error handling never fails for want of memory; a copy that cannot be made
// is null and prints as such. Messages made from a format take only "%s"
// directives and never reach printf, since the format may come from anywhere.
// Every message is masked (zpMaskDigitRuns) as it is made: whatever a caller
// quotes, no long number leaves whole.
// Header-only, so that the shared library takes nothing from the framework at
// link time.
#pragma once

#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pMaskText.h"

namespace zpErrorDetail {

class OwnedText {
public:
    OwnedText() noexcept = default;
    OwnedText(const OwnedText& other) noexcept : mText(Copy(other.mText)) {}
    OwnedText& operator=(const OwnedText& other) noexcept
    {
        if (this != &other) {
            delete[] mText;
            mText = Copy(other.mText);
        }
        return *this;
    }
    ~OwnedText() { delete[] mText; }

    // A copy of text; null when text is null or memory is out.
    static OwnedText CopyOf(const char* text) noexcept { return OwnedText(Copy(text)); }

    // The message from a format whose only directives are "%s", one per
    // following text that is not null (a null text ends the list); with a1
    // null the format is copied as it stands, a null format is empty. Any
    // other directive, and a "%s" left without a text, is copied literally;
    // "%%" stands for "%".
    static OwnedText Format(const char* format, const char* a1, const char* a2, const char* a3) noexcept
    {
        if (format == nullptr)
            return CopyOf("");
        if (a1 == nullptr)
            return CopyOf(format);
        const char* args[3] = {a1, a2, a3};
        int count = 1;
        if (a2 != nullptr)
            count = a3 != nullptr ? 3 : 2;
        return OwnedText(Substitute(format, args, count));
    }

    // Null when no memory was left for the copy.
    const char* Get() const noexcept { return mText; }

private:
    explicit OwnedText(char* adopted) noexcept : mText(adopted) {}

    static char* Copy(const char* text) noexcept
    {
        if (text == nullptr)
            return nullptr;
        const size_t length = std::strlen(text);
        char* copy = new (std::nothrow) char[length + 1];
        if (copy != nullptr) {
            std::memcpy(copy, text, length + 1);
            zpMaskDigitRuns(copy, length);
        }
        return copy;
    }

    static char* Substitute(const char* format, const char* const* args, int argCount) noexcept
    {
        size_t room = std::strlen(format) + 1;
        for (int i = 0; i < argCount; ++i)
            room += std::strlen(args[i]);
        char* out = new (std::nothrow) char[room];
        if (out == nullptr)
            return nullptr;
        char* p = out;
        int next = 0;
        for (const char* f = format; *f != '\0'; ++f) {
            if (f[0] == '%' && f[1] == 's' && next < argCount) {
                const size_t n = std::strlen(args[next]);
                std::memcpy(p, args[next], n);
                p += n;
                ++next;
                ++f;
            } else if (f[0] == '%' && f[1] == '%') {
                *p++ = '%';
                ++f;
            } else {
                *p++ = *f;
            }
        }
        *p = '\0';
        zpMaskDigitRuns(out, static_cast<size_t>(p - out));
        return out;
    }

    char* mText = nullptr;
};

} // namespace zpErrorDetail
