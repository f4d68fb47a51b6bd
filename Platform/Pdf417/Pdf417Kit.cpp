// The PDF417 kit over libzint.
#include "Platform/Pdf417/Pdf417Kit.h"

#include <zint.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Encodes bytes as a PDF417 or MicroPDF417 symbol through zint and keeps it as a grid of modules,
// one byte each. The setters check and store the options; Encode then picks the error level and
// column count where they were left open, encodes with them, and trims the result for the two bare
// layouts. IsBlack, GetSymbolInfo and RenderPattern read the stored grid and give nothing until an
// Encode has succeeded. The high byte of the symbol type indexes the table below.
constexpr uint16_t kMicroSizes[34][2] = {  // columns, rows
    {1, 11}, {1, 14}, {1, 17}, {1, 20}, {1, 24}, {1, 28},
    {2, 8}, {2, 11}, {2, 14}, {2, 17}, {2, 20}, {2, 23}, {2, 26},
    {3, 6}, {3, 8}, {3, 10}, {3, 12}, {3, 15}, {3, 20}, {3, 26}, {3, 32}, {3, 38}, {3, 44},
    {4, 6}, {4, 8}, {4, 10}, {4, 12}, {4, 15}, {4, 20}, {4, 26}, {4, 32}, {4, 38}, {4, 44},
    {4, 4}};

// A plain decimal number; false for anything else.
bool ReadNumber(const char*& p, uint32_t& value)
{
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + uint32_t(*p - '0');
        // Stopping above one million keeps value far from overflow, however many digits follow. On
        // success p stands at the first character after the number, which the callers check.
        if (value > 1000000)
            return false;
        ++p;
    }
    return true;
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
}  // namespace

// The starting state: 90 rows and 30 columns act as limits, not as a requested grid, because
// mRowsGiven is false. Level -1 means the level comes from mPercent.
void zPdf417Kit::Reset()
{
    mType = 0;
    mSizeMode = 1;
    mRows = 90;
    mColumns = 30;
    mRowsGiven = false;
    mAspect = 50;
    mLevel = -1;
    mPercent = 10;
    mRatioA = 300;
    mRatioB = 100;
    mSwitch = false;
    mPatternOutput = false;
    mData = nullptr;
    mModules.clear();
    mSymbolRows = mWidth = mDataColumns = 0;
    mEncoded = false;
}

// The low byte is the layout: 0 to 3 for PDF417, 4 for MicroPDF417. Only 4 may use the high byte,
// as a row of kMicroSizes: 0x0704 picks entry 7, which is 2 columns and 11 rows. The bound of 34
// keeps Encode's lookup inside the table.
bool zPdf417Kit::SetSymbolType(uint16_t type)
{
    const uint16_t low = type & 0xFF;
    if (low <= 3) {
        if ((type >> 8) != 0)
            return false;
    } else if (low == 4) {
        if ((type >> 8) >= 34)
            return false;
    } else {
        return false;
    }
    mType = type;
    return true;
}

// Changing the mode also drops a grid set by SetRowsColumns, so the mode has to be set first. Mode
// 0 limits the symbol to 58 rows by 16 columns, which is 928 codewords.
bool zPdf417Kit::SetSizeMode(uint16_t mode)
{
    if (mode > 1)
        return false;
    mSizeMode = mode;
    mRows = mode == 0 ? 58 : 90;
    mColumns = mode == 0 ? 16 : 30;
    mRowsGiven = false;
    return true;
}

// Takes "width:height" and stores hundredths, rounded down: "1:2" gives 50 and "1:3" gives 33.
// Accepted values run from 0.01 to 10. Nothing may follow the second number, and a refused text
// leaves the old ratio in place.
bool zPdf417Kit::SetAspectRatio(const char* text)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    uint32_t w = 0, h = 0;
    if (!ReadNumber(p, w) || *p++ != ':' || !ReadNumber(p, h) || *p != 0 || h == 0)
        return false;
    const uint64_t ratio = uint64_t(w) * 100 / h;
    if (ratio < 1 || ratio > 1000)
        return false;
    mAspect = uint32_t(ratio);
    return true;
}

// In mode 1 both numbers are needed. In mode 0 one of them may be 0, which leaves it to the
// encoder, and a full pair may not pass 928 codewords: 58 by 16 fits, 59 by 16 is 944 and does
// not.
bool zPdf417Kit::SetRowsColumns(uint16_t rows, uint16_t columns)
{
    if (columns > 30 || (rows != 0 && (rows < 3 || rows > 90)))
        return false;
    if (mSizeMode == 1 && (rows == 0 || columns == 0))
        return false;
    if (mSizeMode == 0) {
        if (rows == 0 && columns == 0)
            return false;
        if (rows > 0 && columns > 0 && uint32_t(rows) * columns > 928)
            return false;
    }
    mRows = rows;
    mColumns = columns;
    mRowsGiven = true;
    return true;
}

// A level set here overrides the percentage until SetErrorPercent puts it back to -1.
bool zPdf417Kit::SetErrorLevel(uint16_t level)
{
    if (level > 8)
        return false;
    mLevel = level;
    return true;
}

bool zPdf417Kit::SetErrorPercent(uint16_t percent)
{
    if (percent > 400)
        return false;
    mPercent = percent;
    mLevel = -1;
    return true;
}

// Row height against module width. The second number defaults to 100, so "300" means 3 modules
// high and "300:200" means 1.5. Each number must lie in 100 to 2500, so a plain "3" is refused.
bool zPdf417Kit::SetModuleRatio(const char* text)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    uint32_t a = 0, b = 100;
    if (!ReadNumber(p, a))
        return false;
    if (*p == ':') {
        ++p;
        if (!ReadNumber(p, b))
            return false;
    }
    if (*p != 0 || a < 100 || a > 2500 || b < 100 || b > 2500)
        return false;
    mRatioA = a;
    mRatioB = b;
    return true;
}

// Only the pointer is kept, so the caller's bytes must stay valid until Encode has run. Null
// returns false but still replaces the earlier pointer.
bool zPdf417Kit::SetData(const uint8_t* data)
{
    mData = data;
    return data != nullptr;
}

// One zint run with a symbol of its own. Zero columns or rows and level -1 leave the choice to
// zint. The outputs are of use only when kEncoded comes back.
int zPdf417Kit::EncodeWith(int columns, int rows, int level, std::vector<uint8_t>& modules, int& outRows,
                           int& outWidth) const
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return kFailed;
    const uint16_t low = mType & 0xFF;
    symbol->symbology = low == 4 ? BARCODE_MICROPDF417 : low == 1 ? BARCODE_PDF417COMP : BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = level;
    symbol->option_2 = columns;
    symbol->option_3 = rows;
    symbol->warn_level = WARN_DEFAULT;
    const int result = ZBarcode_Encode(symbol.get(), mData, int(mLengthForEncode));
    // Tested first, because this code also satisfies the ZINT_ERROR test below. Warnings lie under
    // ZINT_ERROR and pass, so Encode compares the resulting grid with the requested one itself.
    if (result == ZINT_ERROR_TOO_LONG)
        return kTooLong;
    if (result >= ZINT_ERROR)
        return kFailed;
    outRows = symbol->rows;
    outWidth = symbol->width;
    if (outRows <= 0 || outWidth <= 0 || outRows > 200 || outWidth > 1152)
        return kFailed;
    modules.assign(size_t(outRows) * size_t(outWidth), 0);
    // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1. The
    // limits above keep r under 200 and the byte index at 143 or less.
    for (int r = 0; r < outRows; ++r)
        for (int c = 0; c < outWidth; ++c)
            modules[size_t(r) * size_t(outWidth) + size_t(c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return kEncoded;
}

// The smallest level whose 2^(level+1) correction codewords cover the percentage.
int zPdf417Kit::ChooseLevel(uint32_t dataCodewords) const
{
    // With 10 percent and 100 data codewords, levels 0 to 2 give 2, 4 and 8 correction codewords,
    // which is too few; level 3 gives 16 and is returned. If levels 0 to 7 all fall short, the
    // answer is level 8 with its 512.
    for (int level = 0; level < 8; ++level)
        if ((uint64_t(2) << level) * 100 >= uint64_t(mPercent) * dataCodewords)
            return level;
    return 8;
}

int zPdf417Kit::Encode(uint32_t length)
{
    // The old symbol is dropped before any check, so after a failed call the readers report no
    // symbol instead of the previous one.
    mEncoded = false;
    mModules.clear();
    mSymbolRows = mWidth = mDataColumns = 0;
    // The upper limit keeps the length within the int that zint takes.
    if (mData == nullptr || length == 0 || length > 0x7FFFFFFF)
        return kFailed;
    mLengthForEncode = length;
    const uint16_t low = mType & 0xFF;
    std::vector<uint8_t> modules;
    int rows = 0, width = 0;
    if (low == 4) {
        const uint16_t columns = kMicroSizes[mType >> 8][0];
        const uint16_t wanted = kMicroSizes[mType >> 8][1];
        const int result = EncodeWith(columns, 0, -1, modules, rows, width);
        if (result != kEncoded)
            return result;
        // The column count is fixed and the encoder picks the rows; more rows than the chosen size
        // has means the data does not fit it.
        if (rows > wanted)
            return kTooLong;
        mDataColumns = columns;
    } else {
        // Modules beside the data columns: the encoder's own symbol (standard
        // or truncated) and the symbol handed out, which for the two bare
        // layouts keeps the data columns with a one-module bar (2) or the
        // stop pattern (3).
        const int encoded = low == 1 ? 35 : 69;
        static const int kExtra[4] = {69, 35, 1, 18};
        const int extra = kExtra[low];
        // Each data column is 17 modules wide. A standard symbol 120 modules wide has (120 - 69) /
        // 17 = 3 columns.
        auto columnsOf = [encoded](int w) { return uint32_t((w - encoded) / 17); };
        int level = mLevel;
        int columns = mRowsGiven ? mColumns : 0;
        const int fixedRows = mRowsGiven ? mRows : 0;
        uint32_t total = 0;  // codewords zint needed at the level
        // A trial run finds out how many codewords the data needs. It is skipped only when both
        // the level and the grid are given.
        if (level < 0 || !mRowsGiven) {
            const int probe = level < 0 ? 0 : level;
            const int result = EncodeWith(columns, fixedRows, probe, modules, rows, width);
            if (result != kEncoded)
                return result;
            total = uint32_t(rows) * columnsOf(width);
            if (level < 0) {
                // The trial at level 0 holds 2 correction codewords, which are taken out before
                // the level is chosen and replaced by that level's own number. A trial of 10 rows
                // by 3 columns gives 30, so 28 without correction; 10 percent leads to level 1 and
                // a new total of 28 + 4 = 32.
                level = ChooseLevel(total > 2 ? total - 2 : 1);
                total = total - 2 + (2u << level);
            }
        }
        if (!mRowsGiven) {
            // The aspect ratio picks the columns for the codewords zint needed.
            double best = -1;
            for (uint32_t c = 1; c <= mColumns; ++c) {
                // Rounded up, so that c columns hold the whole total. The format needs 3 to 90
                // rows, so short symbols are raised to 3 and taller ones skipped.
                uint32_t r = (total + c - 1) / c;
                if (r < 3)
                    r = 3;
                if (r > 90)
                    continue;
                // Width over height, both in modules, using the width of the layout handed out and
                // not of the one zint draws. For 32 codewords in the standard layout at ratio 3,
                // one column gives 86 / 96 = 0.90 and two give 103 / 48 = 2.15, so a target of 0.5
                // picks one. On a tie the smaller column count stays.
                const double ratio = double(17 * c + uint32_t(extra)) / (double(r) * mRatioA / mRatioB);
                const double miss = std::abs(ratio - mAspect / 100.0);
                if (best < 0 || miss < best) {
                    best = miss;
                    columns = int(c);
                }
            }
            if (best < 0)
                return kTooLong;
        }
        const int result = EncodeWith(columns, fixedRows, level, modules, rows, width);
        if (result != kEncoded)
            return result;
        // Taken from the full width, so it must come before the cut below, which changes width.
        mDataColumns = columnsOf(width);
        // Holds the result against the limits of the size mode and against any exact rows or
        // columns asked for; a zero limit stands for the format's 90 rows or 30 columns.
        if (rows > (mRows ? mRows : 90) || mDataColumns > (mColumns ? mColumns : 30u) ||
            (fixedRows != 0 && rows != fixedRows) || (columns != 0 && int(mDataColumns) != columns))
            return kTooLong;
        if (low == 2 || low == 3)
            width = CutToBareLayout(modules, rows, width, low);
    }
    // The members are set only now, so the early returns above leave the cleared state.
    mModules = std::move(modules);
    mSymbolRows = uint32_t(rows);
    mWidth = uint32_t(width);
    mEncoded = true;
    return kEncoded;
}

// From the standard layout (start 17, left indicator 17, data, right
// indicator 17, stop 18) keep the data columns and then one black module
// (layout 2) or the stop pattern (layout 3); the new width.
int zPdf417Kit::CutToBareLayout(std::vector<uint8_t>& modules, int rows, int width, uint16_t layout)
{
    // At width 120 the data part is 51 modules, and the new width is 52 for layout 2 and 69 for
    // layout 3.
    const int data = width - 69;
    const int tail = layout == 2 ? 1 : 18;
    const int cut = data + tail;
    std::vector<uint8_t> out(size_t(rows) * size_t(cut), 0);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* from = modules.data() + size_t(r) * size_t(width);
        uint8_t* to = out.data() + size_t(r) * size_t(cut);
        std::copy(from + 34, from + 34 + data, to);
        if (layout == 2)
            to[data] = 1;
        else
            std::copy(from + width - 18, from + width, to + data);
    }
    // Replaced only after the loop, because from points into the old grid.
    modules = std::move(out);
    return cut;
}

bool zPdf417Kit::IsBlack(uint32_t row, uint32_t column) const
{
    return mEncoded && row < mSymbolRows && column < mWidth && mModules[size_t(row) * mWidth + column] != 0;
}

// One digit per run; a run over 15 goes on after an empty run of the other colour.
static uint32_t PatternOfRow(const uint8_t* modules, uint32_t width, char* out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    uint32_t n = 0;
    uint8_t colour = 1;
    uint32_t c = 0;
    while (c < width) {
        uint32_t run = 0;
        // Counting starts with black, so a row that begins with white gets a leading 0. Later
        // passes always find at least one module, as the colour flips each time.
        while (c < width && modules[c] == colour) {
            ++run;
            ++c;
        }
        // A black run of 20 becomes F, 0, 5: fifteen black, no white, five black. A run of exactly
        // 15 is a single F.
        while (run > 15) {
            if (out) {
                out[n] = 'F';
                out[n + 1] = '0';
            }
            n += 2;
            run -= 15;
        }
        if (out)
            out[n] = kDigits[run];
        ++n;
        colour ^= 1;
    }
    if (out)
        out[n] = '\n';
    return n + 1;
}

// The pattern size is measured by running PatternOfRow without a buffer, so it matches what
// RenderPattern writes, plus one for the closing zero. The height is rounded down: 11 rows at
// 300:100 give 33.
bool zPdf417Kit::GetSymbolInfo(zPdf417SymbolInfo& info) const
{
    if (!mEncoded)
        return false;
    info = zPdf417SymbolInfo();
    for (uint32_t r = 0; r < mSymbolRows; ++r)
        info.patternSize += PatternOfRow(mModules.data() + size_t(r) * mWidth, mWidth, nullptr);
    info.patternSize += 1;
    info.width = mWidth;
    info.rows = mSymbolRows;
    info.columns = mDataColumns;
    info.height = uint32_t(uint64_t(mSymbolRows) * mRatioA / mRatioB);
    return true;
}

// Returns 0 on success and 1 on failure, the reverse of the bool methods. The size test must stay
// after GetSymbolInfo, which fills in info, and nothing is written to a buffer that is too small.
int zPdf417Kit::RenderPattern(char* buffer, uint32_t size) const
{
    zPdf417SymbolInfo info;
    if (buffer == nullptr || !mPatternOutput || !GetSymbolInfo(info) || size < info.patternSize)
        return 1;
    uint32_t at = 0;
    for (uint32_t r = 0; r < mSymbolRows; ++r)
        at += PatternOfRow(mModules.data() + size_t(r) * mWidth, mWidth, buffer + at);
    buffer[at] = 0;
    return 0;
}
