#include <gtest/gtest.h>

#include <cstring>

#include "Src/Low/ET/WinPntr/iwFntTbl.h"

namespace {

TEST(FormFontTable, HandedOutOnlyWhileTheFontsAreInstalled)
{
    zwdSetFormFontsInstalled(false);
    zwdFormFontTable t{};
    zwdGetFormFontTable(t);
    EXPECT_EQ(t.styles, nullptr); // untouched
    EXPECT_EQ(t.counts, nullptr);
    zwdSetFormFontsInstalled(true);
    zwdGetFormFontTable(t);
    EXPECT_NE(t.styles, nullptr);
    zwdSetFormFontsInstalled(false);
}

TEST(FormFontTable, FamiliesSizesAndNames)
{
    zwdSetFormFontsInstalled(true);
    zwdFormFontTable t{};
    zwdGetFormFontTable(t);
    EXPECT_EQ(t.counts[0], 109);
    EXPECT_EQ(t.counts[1], 7);
    EXPECT_EQ(t.counts[3], 10);
    EXPECT_STREQ(t.faceNames[5], "OCR B MT");
    EXPECT_STREQ(t.fullNames[3], "Melkaran Bold Italic");

    struct Case {
        uint32_t style;
        uint8_t face, fullName, size;
        uint32_t weight;
        uint8_t italic;
    } cases[] = {
        {0, 0, 0, 6, 399, 0},    {11, 0, 1, 18, 699, 0},  {23, 0, 3, 18, 699, 1}, {29, 1, 4, 18, 399, 0},
        {42, 2, 7, 8, 399, 0},   {49, 3, 8, 12, 399, 0},  {50, 4, 9, 12, 399, 0}, {54, 0, 3, 9, 699, 1},
        {57, 1, 6, 9, 399, 1},   {58, 4, 9, 10, 399, 0},  {60, 5, 10, 12, 399, 0}, {61, 6, 11, 5, 399, 0},
        {84, 6, 12, 36, 699, 0}, {108, 6, 14, 36, 699, 1},
    };
    for (const Case& c : cases) {
        const zwdTextStyle* s = zwdGetTextStyle(c.style);
        ASSERT_NE(s, nullptr) << c.style;
        EXPECT_EQ(s->face, c.face) << c.style;
        EXPECT_EQ(s->fullName, c.fullName) << c.style;
        EXPECT_EQ(s->pointSize, c.size) << c.style;
        EXPECT_EQ(s->weight, c.weight) << c.style;
        EXPECT_EQ(s->lowResWeight, c.weight) << c.style;
        EXPECT_EQ(s->italic, c.italic) << c.style;
        EXPECT_EQ(s->widthPercent, 100) << c.style;
    }
    EXPECT_EQ(zwdGetTextStyle(109), nullptr);
    std::vector<uint16_t> verify(t.verification, t.verification + 10);
    EXPECT_EQ(verify, (std::vector<uint16_t>{1, 7, 13, 25, 31, 37, 42, 47, 50, 59}));

    std::vector<std::string> files = {"already"};
    zwdGetFormFontFiles(files);
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files[1], "jv2_p.ttf");
    EXPECT_EQ(files[9], "ocrbmt.ttf");
}

}  // namespace
