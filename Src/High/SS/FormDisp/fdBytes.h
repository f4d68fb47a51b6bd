// Little-endian field-by-field writing and bounds-checked reading of the display cache's bytes.
//
// The cache file is read whole into memory and every length, count and offset
// in it is checked against the bytes that are there: a damaged or truncated
// file is an error (119), never a read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// A short read or a stored length that does not fit.
inline constexpr Error_t_t kfdErrShortRead = 119;
// Longest stored text, its NUL included.
inline constexpr uint16_t kfdMaxStoredText = 256;

class zfdByteWriter {
public:
    void Put8(uint8_t v) { mBytes.push_back(v); }
    void Put16(uint16_t v)
    {
        mBytes.push_back(uint8_t(v));
        mBytes.push_back(uint8_t(v >> 8));
    }
    void Put32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(uint8_t(v >> (8 * i)));
    }
    // L (length + 1), the text and a NUL; a longer text is cut to 255 characters.
    void PutText(const char* text, size_t length);
    void PutText(const zpString& text) { PutText(text.GetText(), text.GetLength()); }
    void Patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    size_t GetSize() const { return mBytes.size(); }
    std::vector<uint8_t>& Bytes() { return mBytes; }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

class zfdByteReader {
public:
    zfdByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Get8(zpError& rError, uint8_t& v);
    bool Get16(zpError& rError, uint16_t& v);
    bool Get32(zpError& rError, uint32_t& v);
    // A stored text: L from 1 to 256, L bytes ending in the only NUL.
    bool GetText(zpError& rError, std::string& out);
    bool GetText(zpError& rError, zpString& out);
    // Limits reading to [from, to): false with 119 when that lies outside the bytes.
    bool Window(zpError& rError, size_t from, size_t to);
    size_t GetPosition() const { return mPos; }
    size_t GetLimit() const { return mSize; }

private:
    bool Short(zpError& rError, const char* what);
    // The text in place (not NUL-terminated by length) after its checks.
    bool Text(zpError& rError, const char*& text, size_t& length);

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};
