// Monochrome bitmaps of barcode symbols and the row writer that fills them.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

// Rows padded to 16 bits; after Finish a 0 bit is black.
class zifDynamicBitmap {
public:
    zifDynamicBitmap() = default;
    zifDynamicBitmap(const zifDynamicBitmap&) = delete;
    zifDynamicBitmap& operator=(const zifDynamicBitmap&) = delete;
    ~zifDynamicBitmap() { Reset(); }

    zpError Create(zpError& rError, uint16_t resolution, uint32_t width, uint32_t rows, uint32_t spare);
    zpError GetRow(zpError& rError, uint8_t*& row, uint32_t index) const;
    zpError CopyRowDown(zpError& rError, uint32_t index);
    void Finish();
    void Reset();

    uint16_t GetResolution() const { return mResolution; }
    uint32_t GetRowWidth() const { return mRowWidth; }
    uint32_t GetRowCount() const { return mRows; }
    uint32_t GetBytesPerRow() const { return mBytesPerRow; }
    const uint8_t* GetBits() const { return mBits; }
    // 1 when the module is black (before or after Finish, as told).
    bool IsBlack(uint32_t row, uint32_t column, bool finished) const;

private:
    uint16_t mResolution = 0;
    uint32_t mRowWidth = 0;
    uint32_t mRows = 0;
    uint32_t mBytesPerRow = 0;
    uint8_t* mBits = nullptr;
    uint32_t mSize = 0;
};

// Writes one row of runs; before Finish a 1 bit is black.
class zif2DPatternToBitmap {
public:
    zpError StartRow(zpError& rError, uint8_t* row, uint32_t width);
    zpError Fill(zpError& rError, uint32_t count);
    zpError Skip(zpError& rError, uint32_t count);

private:
    uint32_t mPosition = 0;
    uint32_t mWidth = 0;
    uint8_t* mRow = nullptr;
};
