// Registry strings: a string whose value lives in a value of a registry key.
#pragma once
#include <cstdint>
#include "Platform/Win32/Win32Registry.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafRegistryString : public zafString {
public:
    zafRegistryString() = default;
    zafRegistryString(const zafRegistryString&) = delete;
    zafRegistryString& operator=(const zafRegistryString&) = delete;
    ~zafRegistryString() override;

    zafRegistryString& operator=(const char* text)
    {
        zafString::operator=(text);
        return *this;
    }

    // Opens, or with create creates, each level of keyPath below root; 6 for an
    // empty path or a level that fails (no key stays open then).
    zpError Open(HKEY root, const zafString& keyPath, const zafString* valueName, uint16_t create);
    // 1 when the value was read; 0 without key, value, or for a value over 256 bytes.
    uint16_t Read();
    uint16_t ReadAsDWord();
    uint16_t ReadWithDefault(const char* defaultText);
    uint16_t ReadWithDefault(const zafString& defaultText) { return ReadWithDefault(defaultText.GetText()); }
    // 1 written, 0 refused (logged), 6 without an open key.
    virtual uint16_t Write();
    // Writes the number 1 as a DWORD, whatever the text.
    virtual uint16_t WriteAsDWord();
    // 1 when the value is gone or was never there; 6 without a value name.
    uint16_t DeleteValue();

    int16_t operator=(int16_t value);
    uint16_t operator=(uint16_t value);
    int32_t operator=(int32_t value);
    int operator=(uint32_t value);
    explicit operator int16_t() const { return ToShort(); }
    explicit operator uint16_t() const { return ToUShort(); }
    explicit operator int32_t() const { return ToLong(); }
    int AsInt() const { return ToInt(); }

    bool IsOpen() const { return mKey != nullptr; }

private:
    void Close();
    void Report(LONG error, const char* place);

    HKEY mKey = nullptr;
    zafString* mValueName = nullptr;
};
