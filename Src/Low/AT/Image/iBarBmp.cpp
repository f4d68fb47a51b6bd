// Barcode bitmaps: creation, rows and the run writer.
#include "Src/Low/AT/Image/iBarBmp.h"

#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Builds one-bit images of barcode symbols. Create allocates zeroed rows, the row writer sets runs
// of bits in a row obtained from GetRow, CopyRowDown repeats a row, and Finish inverts everything
// at the end. The writer only ever sets bits, so it depends on the zeroed memory and must be used
// before Finish.
static const char kBitmapFile[] = "Src/Low/AT/Image/zifDynamicBitmap";
static const char kWriterFile[] = "Src/Low/AT/Image/zif2DPatternToBitmap";

zpError zifDynamicBitmap::Create(zpError& rError, uint16_t resolution, uint32_t width, uint32_t rows,
                                 uint32_t spare)
{
    // The old bitmap goes first, so a failed Create leaves an empty one.
    Reset();
    // Width 17 becomes 32 columns, or 4 bytes per row. The sums are 64-bit so that a huge size
    // reaches the limit test without wrapping.
    const uint64_t rowWidth = (uint64_t(width) + 15) / 16 * 16;
    const uint64_t size = rowWidth / 8 * rows + spare;
    if (size > 0x10000000)
        return rError = zpRaisedError(3, kBitmapFile, 60);
    mBits = new (std::nothrow) uint8_t[size_t(size)]();
    if (mBits == nullptr)
        return rError = zpRaisedError(3, kBitmapFile, 60);
    mSize = uint32_t(size);
    mResolution = resolution;
    mRowWidth = uint32_t(rowWidth);
    mBytesPerRow = uint32_t(rowWidth / 8);
    mRows = rows;
    return rError;
}

zpError zifDynamicBitmap::GetRow(zpError& rError, uint8_t*& row, uint32_t index) const
{
    // An empty bitmap has no rows, so it is already refused here with 5.
    if (index >= mRows)
        return rError = zpRaisedError(5, kBitmapFile, 109);
    if (mBits == nullptr)
        return rError = zpRaisedError(11, kBitmapFile, 114);
    row = mBits + size_t(index) * mBytesPerRow;
    return rError;
}

zpError zifDynamicBitmap::CopyRowDown(zpError& rError, uint32_t index)
{
    // The last row has no row below it to copy to.
    if (index + 1 >= mRows)
        return rError = zpRaisedError(5, kBitmapFile, 109);
    if (mBits == nullptr)
        return rError = zpRaisedError(11, kBitmapFile, 114);
    std::memcpy(mBits + size_t(index + 1) * mBytesPerRow, mBits + size_t(index) * mBytesPerRow, mBytesPerRow);
    return rError;
}

void zifDynamicBitmap::Finish()
{
    // Padding and spare bytes are inverted too, which makes the padding white. A second call would
    // undo the first.
    for (uint32_t i = 0; i < mSize; ++i)
        mBits[i] = uint8_t(~mBits[i]);
}

void zifDynamicBitmap::Reset()
{
    delete[] mBits;
    mBits = nullptr;
    mSize = mResolution = 0;
    mRowWidth = mRows = mBytesPerRow = 0;
}

bool zifDynamicBitmap::IsBlack(uint32_t row, uint32_t column, bool finished) const
{
    if (mBits == nullptr || row >= mRows || column >= mRowWidth)
        return false;
    // Column 0 is the top bit of its byte; column 10 is byte 1 shifted right by 5.
    const bool set = (mBits[size_t(row) * mBytesPerRow + column / 8] >> (7 - column % 8)) & 1;
    return finished ? !set : set;
}

zpError zif2DPatternToBitmap::StartRow(zpError& rError, uint8_t* row, uint32_t width)
{
    if (row == nullptr || width == 0)
        return rError = zpRaisedError(6, kWriterFile, 65);
    mRow = row;
    mWidth = width;
    mPosition = 0;
    return rError;
}

zpError zif2DPatternToBitmap::Fill(zpError& rError, uint32_t count)
{
    // A run that does not fit is refused whole, before any bit is set.
    if (uint64_t(mPosition) + count > mWidth)
        return rError = zpRaisedError(10269, kWriterFile, 82);
    // Pieces of at most a byte, most significant bit first.
    while (count > 0) {
        const uint32_t offset = mPosition % 8;
        const uint32_t piece = count < 8 ? count : 8;
        // The piece is put at the top of a byte and then moved to its place across two. At
        // position 6 with 5 bits, 0xF8 shifted by 2 is 0x3E0, so the first byte gets 0x03 and the
        // second 0xE0.
        const uint16_t bits = uint16_t(uint16_t(0xFF00u >> piece) & 0xFFu) << (8 - offset);
        uint8_t* at = mRow + mPosition / 8;
        at[0] = uint8_t(at[0] | (bits >> 8));
        // The second byte is touched only when the piece crosses into it, which keeps the last
        // write inside the row.
        if (offset + piece > 8)
            at[1] = uint8_t(at[1] | (bits & 0xFF));
        mPosition += piece;
        count -= piece;
    }
    return rError;
}

zpError zif2DPatternToBitmap::Skip(zpError& rError, uint32_t count)
{
    if (uint64_t(mPosition) + count > mWidth)
        return rError = zpRaisedError(10269, kWriterFile, 128);
    // Skipped bits are not cleared; they are white because the row started as zeros.
    mPosition += count;
    return rError;
}
