// zPdf417Kit: the PDF417 and MicroPDF417 encoder behind the barcode fields.
//
// Options are set one by one (each answers whether it was taken), the data is
// encoded into one symbol, and the symbol comes back as pattern text: one line
// per symbol row, each character a hexadecimal run length, black first.
#pragma once

#include <cstdint>
#include <vector>

struct zPdf417SymbolInfo {
    uint32_t patternSize = 0;  // bytes of the pattern text
    uint32_t width = 0;        // modules
    uint32_t height = 0;       // bitmap rows: symbol rows x module ratio
    uint32_t rows = 0;         // symbol rows = pattern lines
    uint32_t columns = 0;      // data columns
};

class zPdf417Kit {
public:
    static constexpr int kEncoded = 1;
    static constexpr int kTooLong = 65525;
    static constexpr int kFailed = 2;

    zPdf417Kit() { Reset(); }

    void Reset();
    // Low byte 0 standard, 1 truncated, 4 MicroPDF417 with the size index in the high byte.
    bool SetSymbolType(uint16_t type);
    // 0: 58 rows and 16 columns, 1: 90 and 30.
    bool SetSizeMode(uint16_t mode);
    // "w:h"; w x 100 / h in 1..1000.
    bool SetAspectRatio(const char* text);
    bool SetRowsColumns(uint16_t rows, uint16_t columns);
    bool SetErrorLevel(uint16_t level);
    bool SetErrorPercent(uint16_t percent);
    // "a" or "a:b" in hundredths, each 1..25 once divided by 100.
    bool SetModuleRatio(const char* text);
    bool SetSwitch(bool on) { mSwitch = on; return true; }
    bool GetSwitch() const { return mSwitch; }
    bool SelectPatternOutput() { mPatternOutput = true; return true; }
    bool SetData(const uint8_t* data);

    // kEncoded, kTooLong when the data does not fit one symbol, else another value.
    int Encode(uint32_t length);
    bool GetSymbolInfo(zPdf417SymbolInfo& info) const;
    // 0 when the whole pattern and its terminating zero fit in size bytes.
    int RenderPattern(char* buffer, uint32_t size) const;

    // The encoded modules (after Encode), for tests and direct drawing.
    bool IsBlack(uint32_t row, uint32_t column) const;
    uint16_t GetSymbolType() const { return mType; }
    uint16_t GetRows() const { return mRows; }
    uint16_t GetColumns() const { return mColumns; }
    int GetErrorLevel() const { return mLevel; }
    uint32_t GetAspect() const { return mAspect; }

private:
    int EncodeWith(int columns, int rows, int level, std::vector<uint8_t>& modules, int& outRows, int& outWidth) const;
    int ChooseLevel(uint32_t dataCodewords) const;
    static int CutToBareLayout(std::vector<uint8_t>& modules, int rows, int width, uint16_t layout);

    uint16_t mType = 0;
    uint16_t mSizeMode = 1;
    uint16_t mRows = 90;
    uint16_t mColumns = 30;
    bool mRowsGiven = false;
    uint32_t mAspect = 50;
    int mLevel = -1;         // -1: from the percentage
    uint16_t mPercent = 10;
    uint32_t mRatioA = 300;  // hundredths
    uint32_t mRatioB = 100;
    bool mSwitch = false;
    bool mPatternOutput = false;
    const uint8_t* mData = nullptr;
    uint32_t mLengthForEncode = 0;

    std::vector<uint8_t> mModules;  // rows x width, 1 = black
    uint32_t mSymbolRows = 0;
    uint32_t mWidth = 0;
    uint32_t mDataColumns = 0;
    bool mEncoded = false;
};
