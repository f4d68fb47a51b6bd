#include <gtest/gtest.h>

#include "Src/Low/ET/WinPntr/iwFilClr.h"

namespace {

TEST(FillColorTable, ColoursAndGreyLevels)
{
    zFillColorTable t;
    EXPECT_EQ(t.GetCount(), 43);
    EXPECT_FLOAT_EQ(t.GetGrayLevel(1), 1.0f);
    EXPECT_FLOAT_EQ(t.GetGrayLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(t.GetGrayLevel(43), 0.0f);  // out of range: black
    EXPECT_FLOAT_EQ(t.GetGrayLevel(3), 128.0f / 255.0f);
    zFillRGB c{};
    t.GetColor(21, c);
    EXPECT_EQ(c.r, 228);
    EXPECT_EQ(c.g, 91);
    EXPECT_EQ(c.b, 33);
    t.GetColor(200, c);
    EXPECT_EQ(c.r + c.g + c.b, 0);
}

}  // namespace
