// The font cache: sharing by reference count, the released fonts kept for reuse, and measuring.
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/ET/WinPntr/iwdFont.h"

namespace {

LOGFONT Face(const char* face, LONG height = -12, bool bold = false)
{
    LOGFONT lf;
    zwdInitLogFont(lf, face, height, bold);
    return lf;
}

TEST(FontListTest, SameDescriptionSharesOneFontUntilBothReleases)
{
    zwdFontList list(10);
    LOGFONT lf = Face("Arial");
    HFONT a = list.Acquire(lf);
    HFONT b = list.Acquire(lf);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    zwdFont* font = list.Find(lf);
    EXPECT_EQ(font->GetRefCount(), 2u);
    list.Release(lf);
    EXPECT_FALSE(list.IsReleased(font));
    list.Release(lf);
    EXPECT_TRUE(list.IsReleased(font));
    EXPECT_EQ(list.InUseCount(), 0u);
    // Finding it again brings back that very font.
    EXPECT_EQ(list.Find(lf), font);
    EXPECT_EQ(list.Acquire(lf), a);
    EXPECT_EQ(list.ReleasedCount(), 0u);
}

TEST(FontListTest, TheFontAndTheListAnswerTheBaseClassId)
{
    zwdFontList list(10);
    EXPECT_EQ(list.GetClassID(), 1);
    EXPECT_EQ(zwdFont(Face("Arial")).GetClassID(), 1);
}

TEST(FontListTest, ReleasingAnEleventhDeletesTheOldest)
{
    zwdFontList list(10);
    std::vector<zwdFont*> fonts;
    for (int i = 0; i < 11; ++i) {
        LOGFONT lf = Face("Arial", -(8 + i));
        list.Acquire(lf);
        fonts.push_back(list.Find(lf));
    }
    for (int i = 0; i < 10; ++i)
        list.Release(Face("Arial", -(8 + i)));
    EXPECT_EQ(list.ReleasedCount(), 10u);
    EXPECT_TRUE(list.IsReleased(fonts[0]));
    list.Release(Face("Arial", -18));
    EXPECT_EQ(list.ReleasedCount(), 10u);
    EXPECT_TRUE(list.IsReleased(fonts[10]));
    EXPECT_TRUE(list.IsReleased(fonts[1]));
    // The first released is gone: asking for it makes a new font.
    zwdFont* again = list.Find(Face("Arial", -8));
    EXPECT_EQ(again->GetRefCount(), 0u);
    EXPECT_EQ(list.ReleasedCount(), 10u);
}

TEST(FontListTest, ReleaseNeverGoesBelowZeroAndUnknownFontsAreIgnored)
{
    zwdFontList list(2);
    list.Release(Face("Arial"));
    EXPECT_EQ(list.InUseCount(), 0u);
    zwdFont* font = list.Find(Face("Arial"));
    font->ReleaseRef();
    EXPECT_EQ(font->GetRefCount(), 0u);
}

TEST(FontListTest, DescriptionsFromTheBuilders)
{
    LOGFONT plain;
    zwdInitLogFont(plain);
    EXPECT_EQ(plain.lfHeight, 10);
    EXPECT_EQ(plain.lfWeight, 399);
    EXPECT_EQ(plain.lfFaceName[0], 0);
    LOGFONT bold = Face("Courier New", -10, true);
    EXPECT_EQ(bold.lfWeight, 699);
    EXPECT_STREQ(bold.lfFaceName, "Courier New");
    LOGFONT longName = Face("A face name that is far longer than thirty-two characters");
    EXPECT_EQ(std::string(longName.lfFaceName).size(), 31u);
}

TEST(FontListTest, FaceNamesDifferingInCaseAreDifferentFonts)
{
    zwdFontList list(10);
    EXPECT_FALSE(zwdSameLogFont(Face("Arial"), Face("ARIAL")));
    EXPECT_NE(list.Find(Face("Arial")), list.Find(Face("ARIAL")));
    EXPECT_EQ(list.InUseCount(), 2u);
    LOGFONT italic = Face("Arial");
    italic.lfItalic = 1;
    EXPECT_FALSE(zwdSameLogFont(Face("Arial"), italic));
}

TEST(FontListTest, MeasuresInItsOwnContext)
{
    zwdFontList list(10);
    LOGFONT lf = Face("Arial", -20);
    SIZE one{}, two{};
    ASSERT_EQ(list.MeasureText(lf, "Wage", one), 1);
    ASSERT_EQ(list.MeasureText(lf, "Wage and tax", two), 1);
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(list.MeasureText(lf, nullptr, one), 0);
    // The measured font stays in use while it is selected.
    EXPECT_EQ(list.Find(lf)->GetRefCount(), 1u);
    LOGFONT big = Face("Arial", -40);
    SIZE wide{};
    list.MeasureText(big, "Wage", wide);
    EXPECT_GT(wide.cx, one.cx);
    // Selecting another font gave the first one back.
    EXPECT_EQ(list.ReleasedCount(), 1u);
    int width = one.cx * 2;
    int height = list.MeasureWrapped(lf, "Wage and tax statement for the year", width, DT_WORDBREAK | DT_TABSTOP);
    EXPECT_GT(height, one.cy);
    EXPECT_LE(width, one.cx * 2);
    TEXTMETRIC tm{};
    EXPECT_TRUE(list.GetTextMetricsA(lf, tm));
    EXPECT_GT(tm.tmHeight, 0);
}

TEST(FontListTest, TheLibraryListAndTheDescriptionOfAFont)
{
    LOGFONT lf = Face("Arial", -15, true);
    SIZE size{};
    EXPECT_EQ(zwdMeasureText(lf, "W-2", size), 1);
    EXPECT_GT(size.cx, 0);
    HFONT font = CreateFontIndirectA(&lf);
    LOGFONT back{};
    ASSERT_TRUE(zwdGetLogFont(font, back));
    EXPECT_TRUE(zwdSameLogFont(lf, back));
    DeleteObject(font);
    EXPECT_FALSE(zwdGetLogFont(nullptr, back));
}

}  // namespace
