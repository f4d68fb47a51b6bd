/*
 * Checks the building blocks of PDF output one at a time: string escapes, number text, image
 * headers, the outline tree and the spool that gathers output. Each test feeds small handmade
 * input and compares the exact bytes or values that come back, since a PDF reader depends on that
 * spelling. The tests share no state, apart from the process-wide numeric locale, which one of
 * them changes and puts back.
 */
#include "Platform/ClibPdf/cpdfContent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "Platform/ClibPdf/cpdfImage.h"
#include "Platform/ClibPdf/cpdfNumber.h"
#include "Platform/ClibPdf/cpdfOutline.h"

TEST(ClibPdfStrings, LiteralEscapes)
{
    struct Case {
        const char* in;
        // Bytes outside printable ASCII become a backslash and three octal digits: 0xE9 is 233, or
        // 351 in octal, and 0x7F is 177. The tilde, 0x7E, is the last byte that stays as it is.
        const char* out;
    } cases[] = {{"plain", "(plain)"},
                 {"a(b)c", "(a\\(b\\)c)"},
                 {"back\\slash", "(back\\\\slash)"},
                 {"\xE9\x93\x01", "(\\351\\223\\001)"},
                 {"\x7F~", "(\\177~)"}};
    for (const Case& c : cases) {
        std::string s;
        cpdf_AppendPdfString(s, c.in, std::strlen(c.in));
        EXPECT_EQ(s, c.out);
    }
}

TEST(ClibPdfNumbers, LocaleIndependent)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // when present: a decimal comma
    EXPECT_EQ(cpdf_Fixed(0.2, 2), "0.20");
    EXPECT_EQ(cpdf_Num(12.5), "12.5");
    // A value that rounds to zero must lose its sign too; "-0" is not wanted.
    EXPECT_EQ(cpdf_Num(-0.00001), "0");
    EXPECT_EQ(cpdf_Tenths(-3), "-0.3");
    EXPECT_EQ(cpdf_Tenths(120), "12");
    EXPECT_EQ(cpdf_General(-12.0), "-12");
    std::setlocale(LC_NUMERIC, saved.c_str());
    float m;
    int e;
    // Splits into mantissa and power of ten: -1234.5 is -1.2345 times 10 to the 3. Zero has no
    // such power, so it is expected as 0 and 0.
    cpdf_SplitFloat(-1234.5f, m, e);
    EXPECT_NEAR(m, -1.2345f, 1e-5);
    EXPECT_EQ(e, 3);
    cpdf_SplitFloat(0.0f, m, e);
    EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(e, 0);
    float a[6] = {1, 0, 0, 1, 10, 20};
    const float b[6] = {2, 0, 0, 2, 0, 0};
    // The result goes into the first matrix. The offset stays 10, so b applies before a; the other
    // order would double it to 20.
    cpdf_ConcatMatrix(a, b);
    EXPECT_FLOAT_EQ(a[0], 2);
    EXPECT_FLOAT_EQ(a[4], 10);
}

TEST(ClibPdfImages, BlockAndFileHeaders)
{
    std::string header = "/Width 16\r/Height 1\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length 2\r>>\rstream\r";
    std::vector<uint8_t> block(12);
    // The block starts with width, height and the length of what follows those 12 bytes: the
    // header, one newline and two data bytes.
    uint32_t w = 16, h = 1, n = uint32_t(header.size() + 1 + 2);
    std::memcpy(block.data(), &w, 4);
    std::memcpy(block.data() + 4, &h, 4);
    std::memcpy(block.data() + 8, &n, 4);
    block.insert(block.end(), header.begin(), header.end());
    block.insert(block.end(), {'\n', 0xAA, 0x55});
    CPDFimageData d;
    std::string error;
    ASSERT_TRUE(cpdf_ParseImageBlock(block.data(), block.size(), d, error)) << error;
    // Carriage returns become newlines, and the length entry is left out of the dictionary.
    EXPECT_EQ(d.dictionary, "/Width 16\n/Height 1\n/BitsPerComponent 1\n/ColorSpace /DeviceGray\n");
    EXPECT_EQ(d.data.size(), 2u);
    // the stored length beyond the block
    EXPECT_FALSE(cpdf_ParseImageBlock(block.data(), block.size() - 1, d, error));
    // a header entry that would end the dictionary early
    std::string evil = "%*PDFIMG-1.0\r\n/Width 1\r\n/Height 1\r\n/Filter >> endobj\r\nstream\r\nxx";
    EXPECT_FALSE(cpdf_ParseImageFile(reinterpret_cast<const uint8_t*>(evil.data()), evil.size(), d, error));
    std::string file = "%*PDFIMG-1.0\r\n/Width 8\r\n/Height 2\r\n/Length 2\r\n>>\r\nImageDataOffset         60\r\nstream\r\n\x01\x02";
    ASSERT_TRUE(cpdf_ParseImageFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), d, error)) << error;
    EXPECT_EQ(d.width, 8);
    EXPECT_EQ(d.data.size(), 2u);
    std::string noSize = "%*PDFIMG-1.0\r\n/BitsPerComponent 1\r\nstream\r\n";
    EXPECT_FALSE(cpdf_ParseImageFile(reinterpret_cast<const uint8_t*>(noSize.data()), noSize.size(), d, error));
}

TEST(ClibPdfOutlines, ChildrenSiblingsAndCounts)
{
    CPDFoutlineTree t;
    // With 1 as second argument the new entry becomes a child of the given one; with 0 it becomes
    // its next sibling.
    CPDFoutlineEntry* a = t.Add(nullptr, 0, 0, 1, "a");
    CPDFoutlineEntry* a1 = t.Add(a, 1, 0, 1, "a1");
    t.Add(a1, 0, 0, 2, "a2");
    CPDFoutlineEntry* b = t.Add(a, 0, 0, 3, "b");
    EXPECT_EQ(t.First(), a);
    EXPECT_EQ(t.Last(), b);
    EXPECT_EQ(a->count, 2);
    // Numbering starts at 10 and returns the next free number: four entries take 10 to 13.
    EXPECT_EQ(t.Number(10), 14);
    EXPECT_EQ(b->objectNumber, 13);
    std::string body = t.ObjectBody(*a, 2, [](int page) { return page * 100; });
    // The negative count marks a closed entry with two entries below it. The callback turns page 1
    // into object 100.
    EXPECT_EQ(body, "<<\n/Title (a)\n/Parent 2 0 R\n/Next 13 0 R\n/First 11 0 R\n/Last 12 0 R\n/Count -2\n"
                    "/Dest [100 0 R /XYZ null null null]\n>>\n");
}

// Pieces longer than a block and cut across blocks come back whole and in order.
TEST(ClibPdfSpool, PiecesAcrossBlocksMoveIntoOneBuffer)
{
    std::string all;
    // A fixed seed gives the same bytes on each run, and unsigned overflow wraps by definition.
    uint32_t seed = 7;
    for (size_t n : {size_t(10), size_t(1) << 20, size_t(1500000), size_t(3)}) {
        std::string piece(n, '\0');
        for (char& c : piece)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        all += piece;
    }
    CPDFspool spool;
    size_t at = 0;
    for (size_t n : {size_t(10), size_t(1) << 20, size_t(1500000), size_t(3)}) {
        spool.Write(all.data() + at, n);
        at += n;
    }
    EXPECT_EQ(spool.Length(), all.size());
    std::string out = "head";
    // Skips the first 6 spooled bytes and appends the rest after what the buffer already holds.
    spool.MoveTo(out, 6);
    EXPECT_EQ(spool.Length(), 0u);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(out == "head" + all.substr(6));
    spool.Write("x", 1);  // usable again
    std::string again;
    spool.MoveTo(again, 0);
    EXPECT_EQ(again, "x");
}
