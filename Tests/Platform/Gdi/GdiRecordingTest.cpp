// Recording contexts: the calls they keep, the printer they pretend to be, bands and pattern rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"

using namespace fvplatform::gdi;

namespace {
// QUERYESCSUPPORT takes the number of the escape asked about as its input data, so the address of
// the argument is passed. The answer is 1 for an escape the context has and 0 for one it lacks.
int Query(HDC dc, int escape)
{
    return Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr);
}
} // namespace

TEST(GdiRecording, KeepsALineForEveryDrawingCall)
{
    RecordingOptions o;
    o.width = 100;
    o.height = 50;
    HDC dc = CreateRecordingDC(o);
    ASSERT_NE(dc, nullptr);
    PatBlt(dc, 1, 2, 3, 4, PATCOPY);
    TextOutA(dc, 5, 6, "abc", 3);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::vector<std::string> log = GetRecording(dc);
    // The count also shows that FillRect leaves one line of its own, with no PatBlt line beside
    // it.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "PatBlt 1 2 3 4 0x00F00021");
    EXPECT_EQ(log[1], "TextOut 5 6 \"abc\"");
    EXPECT_EQ(log[2], "FillRect 0 0 10 10");
    // It draws as well.
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    ClearRecording(dc);
    EXPECT_TRUE(GetRecording(dc).empty());
    DeleteDC(dc);
}

TEST(GdiRecording, PretendsToBeAPrinterWithTheEscapesItIsGiven)
{
    RecordingOptions o;
    o.printer = true;
    o.dpi = 600;
    o.width = 4800;
    o.height = 6000;
    o.offsetX = 150;
    o.offsetY = 300;
    o.banding = true;
    o.escapes = {NEXTBAND, DRAWPATTERNRECT, GETTECHNOLOGY};
    o.technology = "PostScript";
    HDC dc = CreateRecordingDC(o);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // The printable width plus the offset on both sides: 4800 + 2 * 150 = 5100.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 300);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING);
    EXPECT_EQ(Query(dc, DRAWPATTERNRECT), 1);
    EXPECT_EQ(Query(dc, POSTSCRIPT_PASSTHROUGH), 0);
    char tech[256] = {};
    ASSERT_EQ(Escape(dc, GETTECHNOLOGY, 0, nullptr, tech), 1);
    EXPECT_STREQ(tech, "PostScript");

    DOCINFOA di{sizeof(DOCINFOA), "doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    // One band, the whole page, then an empty one that ends the page's banding.
    RECT band{};
    ASSERT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
    EXPECT_EQ(band.right, 4800);
    EXPECT_EQ(band.bottom, 6000);
    ASSERT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
    EXPECT_TRUE(IsRectEmpty(&band));
    // The input is packed by hand: four 32-bit numbers in bytes 0 to 15, then two 16-bit ones at
    // 16 and 18, 20 bytes with no padding.
    char rect[20];
    int32_t v[4] = {10, 20, 30, 40};
    uint16_t style = 2, pattern = 49;
    std::memcpy(rect, v, 16);
    std::memcpy(rect + 16, &style, 2);
    std::memcpy(rect + 18, &pattern, 2);
    EXPECT_EQ(Escape(dc, DRAWPATTERNRECT, 20, rect, nullptr), 1);
    // Twelve bytes end inside the four numbers, before style and pattern, so the call must return
    // 0.
    EXPECT_EQ(Escape(dc, DRAWPATTERNRECT, 12, rect, nullptr), 0); // short input
    EndPage(dc);
    EndDoc(dc);
    std::vector<std::string> log = GetRecording(dc);
    // Only the first and last lines are checked by place. The pattern line is searched for, so
    // lines that other calls add between them do not matter.
    EXPECT_NE(std::find(log.begin(), log.end(), "DrawPatternRect 10 20 30 40 2 49"), log.end());
    EXPECT_EQ(log.front(), "StartDoc \"doc\"");
    EXPECT_EQ(log.back(), "EndDoc");
    DeleteDC(dc);
}
