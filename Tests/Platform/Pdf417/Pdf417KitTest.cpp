// The PDF417 kit over libzint: options, the symbol information and the pattern text.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

#include "Platform/Pdf417/Pdf417Kit.h"

namespace {

// The literal holds 32 bytes of data, and sizeof gives 33 with the closing zero, hence the sizeof
// kData - 1 in the tests.
const uint8_t kData[] = "W2 2025\r123456789\rJOHN Q PUBLIC\r";

// zint's own modules of the same data and symbology.
std::vector<std::vector<int>> ZintModules(int symbology, int columns, const uint8_t* data, int length, int level = -1)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->option_1 = level;
    symbol->option_2 = columns;
    symbol->input_mode = DATA_MODE;
    std::vector<std::vector<int>> rows;
    // Codes below ZINT_ERROR are success or warnings, and a warning still leaves a usable symbol.
    // On an error the result stays empty.
    if (ZBarcode_Encode(symbol, data, length) < ZINT_ERROR)
        for (int r = 0; r < symbol->rows; ++r) {
            rows.emplace_back();
            // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
            for (int c = 0; c < symbol->width; ++c)
                rows.back().push_back((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
        }
    ZBarcode_Delete(symbol);
    return rows;
}

// The modules a pattern text describes.
std::vector<std::vector<int>> PatternModules(const std::string& pattern)
{
    std::vector<std::vector<int>> rows(1);
    // Each row begins with a black run and the colours then alternate, so the colour is reset at
    // each newline.
    int colour = 1;
    for (char c : pattern) {
        if (c == '\n') {
            rows.emplace_back();
            colour = 1;
            continue;
        }
        // One character is one run length: '8' gives 8 modules and 'A' gives 10.
        const int run = c <= '9' ? c - '0' : c - 'A' + 10;
        rows.back().insert(rows.back().end(), size_t(run), colour);
        colour ^= 1;
    }
    // The newline that ends the last row has opened one more, empty row. A pattern without that
    // final newline would lose a real row here.
    rows.pop_back();
    return rows;
}

// Needs a kit that has already encoded; info is filled for the caller as well. The checks are
// EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
std::string Render(zPdf417Kit& kit, zPdf417SymbolInfo& info)
{
    EXPECT_TRUE(kit.GetSymbolInfo(info));
    // The buffer is zeroed and has 64 bytes to spare, so the search for the end of the text finds
    // a zero.
    std::string pattern(info.patternSize + 64, '\0');
    EXPECT_TRUE(kit.SelectPatternOutput());
    EXPECT_EQ(kit.RenderPattern(pattern.data(), uint32_t(pattern.size())), 0);
    pattern.resize(pattern.find('\0'));
    return pattern;
}

TEST(Pdf417Kit, SymbolTypesGiveZintsSymbolsAndTheirWidths)
{
    struct Case {
        uint16_t type;
        int symbology;
        // Modules beside the data columns. The standard symbol has start 17, left indicator 17,
        // right indicator 17 and stop 18, together 69; the compact one has 17 + 17 and a single
        // closing module, 35. With 4 columns the widths are 68 + 69 = 137 and 68 + 35 = 103.
        int extra;
    } cases[] = {{0, BARCODE_PDF417, 69}, {1, BARCODE_PDF417COMP, 35}};
    for (const Case& c : cases) {
        zPdf417Kit kit;
        ASSERT_TRUE(kit.SetSymbolType(c.type));
        ASSERT_TRUE(kit.SetRowsColumns(0, 4) == false);  // size mode 1 needs both
        // Mode 0 has to be set before the sizes: the same 0 rows and 4 columns are refused before
        // it and taken after it, with the rows left open.
        ASSERT_TRUE(kit.SetSizeMode(0));
        ASSERT_TRUE(kit.SetRowsColumns(0, 4));
        ASSERT_TRUE(kit.SetErrorLevel(2));
        ASSERT_TRUE(kit.SetData(kData));
        ASSERT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kEncoded);
        zPdf417SymbolInfo info;
        const std::string pattern = Render(kit, info);
        EXPECT_EQ(info.columns, 4u);
        EXPECT_EQ(info.width, 17u * 4 + uint32_t(c.extra));
        // No module ratio was set, so a row takes the default height of 3.
        EXPECT_EQ(info.height, info.rows * 3);
        EXPECT_EQ(PatternModules(pattern), ZintModules(c.symbology, 4, kData, sizeof kData - 1, 2)) << c.type;
    }
}

TEST(Pdf417Kit, MicroSizesTakeTheirColumnsAndRefuseTallerSymbols)
{
    zPdf417Kit kit;
    // The low byte is the symbol type and the high byte picks the size: 30 * 256 + 4 = 7684.
    ASSERT_TRUE(kit.SetSymbolType(4 | (30 << 8)));  // 4 columns, 32 rows
    ASSERT_TRUE(kit.SetData(kData));
    ASSERT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kEncoded);
    zPdf417SymbolInfo info;
    const std::string pattern = Render(kit, info);
    EXPECT_EQ(info.columns, 4u);
    EXPECT_LE(info.rows, 32u);
    EXPECT_EQ(PatternModules(pattern), ZintModules(BARCODE_MICROPDF417, 4, kData, sizeof kData - 1));

    ASSERT_TRUE(kit.SetSymbolType(4 | (0 << 8)));  // 1 column, 11 rows
    // The data set before the change of type is still in use; only the size is now too small for
    // it.
    EXPECT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kTooLong);
    // Size 34 is out of range, 5 is no symbol type, and type 2 takes no size in its high byte.
    EXPECT_FALSE(kit.SetSymbolType(4 | (34 << 8)));
    EXPECT_FALSE(kit.SetSymbolType(5));
    EXPECT_FALSE(kit.SetSymbolType(2 | (1 << 8)));
}

// The two bare layouts keep the standard symbol's data columns, ended by one
// black module (2) or by the stop pattern (3).
TEST(Pdf417Kit, BareLayoutsKeepTheDataColumns)
{
    const auto standard = ZintModules(BARCODE_PDF417, 4, kData, sizeof kData - 1, 2);
    // Without rows to compare with, the iterator arithmetic below would have nothing to stand on.
    ASSERT_FALSE(standard.empty());
    for (uint16_t type : {2, 3}) {
        zPdf417Kit kit;
        ASSERT_TRUE(kit.SetSymbolType(type));
        ASSERT_TRUE(kit.SetSizeMode(0));
        ASSERT_TRUE(kit.SetRowsColumns(0, 4));
        ASSERT_TRUE(kit.SetErrorLevel(2));
        ASSERT_TRUE(kit.SetData(kData));
        ASSERT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kEncoded);
        zPdf417SymbolInfo info;
        const auto rows = PatternModules(Render(kit, info));
        EXPECT_EQ(info.columns, 4u);
        // Four columns give 68 modules, so the widths are 69 for type 2 and 86 for type 3.
        EXPECT_EQ(info.width, type == 2 ? 17u * 4 + 1 : 17u * 4 + 18);
        ASSERT_EQ(rows.size(), standard.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            // Skips the start pattern and the left row indicator, 17 modules each, then takes the
            // 4 * 17 = 68 data modules.
            std::vector<int> expected(standard[r].begin() + 34, standard[r].begin() + 34 + 68);
            if (type == 2)
                expected.push_back(1);
            else
                expected.insert(expected.end(), standard[r].end() - 18, standard[r].end());
            EXPECT_EQ(rows[r], expected) << type << " row " << r;
        }
    }
}

TEST(Pdf417Kit, OptionsRefuseWhatIsOutOfRange)
{
    zPdf417Kit kit;
    EXPECT_FALSE(kit.SetSizeMode(2));
    EXPECT_TRUE(kit.SetAspectRatio("2:1"));
    // The ratio is kept in hundredths, so 2:1 reads back as 200.
    EXPECT_EQ(kit.GetAspect(), 200u);
    for (const char* bad : {"2", "0:1", "11:1", "a:b", "2:0", ""})
        EXPECT_FALSE(kit.SetAspectRatio(bad)) << bad;
    EXPECT_TRUE(kit.SetModuleRatio("400:200"));
    EXPECT_TRUE(kit.SetModuleRatio("250"));
    for (const char* bad : {"99", "2501", "300:50", "3x"})
        EXPECT_FALSE(kit.SetModuleRatio(bad)) << bad;
    EXPECT_FALSE(kit.SetErrorLevel(9));
    EXPECT_FALSE(kit.SetErrorPercent(401));
    ASSERT_TRUE(kit.SetSizeMode(0));
    EXPECT_FALSE(kit.SetRowsColumns(40, 30));  // 1,200 codewords
    // Only 20 codewords, but two rows are below the symbology's minimum of three. The 30 by 30
    // below makes 900, within its limit of 928.
    EXPECT_FALSE(kit.SetRowsColumns(2, 10));
    EXPECT_TRUE(kit.SetRowsColumns(30, 30));
}

TEST(Pdf417Kit, DataBeyondOneSymbolIsTooLong)
{
    // One PDF417 symbol holds at most 1850 text characters, so 3000 cannot fit at any size.
    std::vector<uint8_t> big(3000, 'Z');
    zPdf417Kit kit;
    ASSERT_TRUE(kit.SetData(big.data()));
    EXPECT_EQ(kit.Encode(uint32_t(big.size())), zPdf417Kit::kTooLong);
    zPdf417Kit fixed;
    ASSERT_TRUE(fixed.SetSizeMode(1));
    // Three codewords in all: even the lowest error level takes two, and the length codeword takes
    // the last.
    ASSERT_TRUE(fixed.SetRowsColumns(3, 1));
    ASSERT_TRUE(fixed.SetData(kData));
    EXPECT_EQ(fixed.Encode(sizeof kData - 1), zPdf417Kit::kTooLong);
    zPdf417Kit none;
    EXPECT_FALSE(none.SetData(nullptr));
    // The refused null leaves the kit without data, so Encode must fail whatever length it is
    // told; which failure code it gives is left open.
    EXPECT_NE(none.Encode(4), zPdf417Kit::kEncoded);
}

TEST(Pdf417Kit, ThePercentageChoosesTheLevelAndTheModuleRatioTheHeight)
{
    zPdf417Kit kit;
    ASSERT_TRUE(kit.SetErrorPercent(400));
    ASSERT_TRUE(kit.SetModuleRatio("200"));
    ASSERT_TRUE(kit.SetData(kData));
    ASSERT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kEncoded);
    zPdf417SymbolInfo high;
    ASSERT_TRUE(kit.GetSymbolInfo(high));
    // A ratio of 200 makes each row 2 high.
    EXPECT_EQ(high.height, high.rows * 2);
    // Changing an option does not touch the symbol already made: it takes a new Encode and a fresh
    // GetSymbolInfo.
    ASSERT_TRUE(kit.SetErrorPercent(0));
    ASSERT_EQ(kit.Encode(sizeof kData - 1), zPdf417Kit::kEncoded);
    zPdf417SymbolInfo low;
    ASSERT_TRUE(kit.GetSymbolInfo(low));
    // Rows times columns counts the codewords, which keeps the comparison valid if the two symbols
    // differ in shape.
    EXPECT_GT(high.rows * high.columns, low.rows * low.columns);
}

TEST(Pdf417Kit, TheAspectRatioWidensTheSymbol)
{
    std::vector<uint8_t> data(400, 'Q');
    // Both encode the same 400 bytes; tall keeps the default aspect, so the ratio alone accounts
    // for the difference in columns.
    zPdf417Kit tall, wide;
    ASSERT_TRUE(wide.SetAspectRatio("8:1"));
    for (zPdf417Kit* kit : {&tall, &wide}) {
        ASSERT_TRUE(kit->SetData(data.data()));
        ASSERT_EQ(kit->Encode(uint32_t(data.size())), zPdf417Kit::kEncoded);
    }
    zPdf417SymbolInfo a, b;
    ASSERT_TRUE(tall.GetSymbolInfo(a));
    ASSERT_TRUE(wide.GetSymbolInfo(b));
    EXPECT_GT(b.columns, a.columns);
}

}  // namespace
