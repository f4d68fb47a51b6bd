// The wrapped-text list box: bullet modes, numbers, measuring on a printer
// context, shaded rows and inverted selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/Af/AppFrame/afWrapList.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

constexpr uint16_t kBullet = 4850;

class WrappedListTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        aftest::BmpSpec s;
        s.width = 12;
        s.height = 10;
        s.colors = aftest::Ramp(256);
        // One colour throughout, as the tests care about the bitmap's size of 12 x 10 and not
        // about its picture.
        s.pixel = [](int, int) { return uint8_t{40}; };
        folder.Write("bullet.bmp", aftest::MakeBmp(s));
        folder.CompileBitmaps({{kBullet, "bullet.bmp"}});
    }
    void TearDown() override
    {
        // The list's window goes before the base fixture takes the main window down; the object
        // itself lives until the fixture is destroyed.
        if (list && list->m_hWnd)
            list->DestroyWindow();
        AppFixture::TearDown();
    }
    // Creates the list as a child of the main window. The owner-draw style with variable heights
    // makes the list box ask for an item's height when it is added, and LBS_HASSTRINGS lets it
    // keep the texts itself.
    zafWrappedTextListBox* Make(BOOL bullets, uint32_t shading = 0)
    {
        list = std::make_unique<zafWrappedTextListBox>(0xFFFF, shading, nullptr, bullets);
        EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                 CRect(0, 0, 300, 200), main, 1400));
        return list.get();
    }
    // The DrawText calls of painting one row on a recording context.
    std::vector<std::string> TextsOfRow(int index, const RECT& row)
    {
        // A recording context notes its drawing calls as lines of text, so a test can check what
        // was drawn and where without looking at pixels. The lines must be read before the context
        // is deleted.
        fvplatform::gdi::RecordingOptions options;
        HDC dc = fvplatform::gdi::CreateRecordingDC(options);
        CDC* cdc = CDC::FromHandle(dc);
        list->PaintItem(cdc, row, index, 0);
        std::vector<std::string> texts;
        for (const std::string& line : fvplatform::gdi::GetRecording(dc))
            if (line.rfind("DrawText ", 0) == 0)
                texts.push_back(line);
        ::DeleteDC(dc);
        return texts;
    }
    aftest::BitmapFolder folder;
    std::unique_ptr<zafWrappedTextListBox> list;
};

TEST_F(WrappedListTest, AFirstItemWithoutBitmapKeepsNumberModeForTheRest)
{
    zafWrappedTextListBox* l = Make(TRUE);
    // The mode stays open until the first item is added. That item has no bitmap, which settles on
    // numbers, and the bitmap of the second no longer changes it, though its id is still stored as
    // item data.
    EXPECT_EQ(l->GetBulletMode(), zafWrappedTextListBox::kBulletUndecided);
    EXPECT_EQ(l->AddItem("first", 0), 0);
    EXPECT_EQ(l->AddItem("second", kBullet), 1);
    EXPECT_EQ(l->GetBulletMode(), zafWrappedTextListBox::kBulletNumbers);
    EXPECT_FALSE(l->IsBitmapMode());
    EXPECT_TRUE(l->HasBulletSize());
    EXPECT_EQ(l->GetItemData(1), kBullet);
    std::vector<std::string> row0 = TextsOfRow(0, RECT{0, 0, 280, 30});
    std::vector<std::string> row1 = TextsOfRow(1, RECT{0, 30, 280, 60});
    // Two text calls make up a row here, the number and then the item's text. Numbers count from
    // 1, so index 0 is drawn as "1. ".
    ASSERT_EQ(row0.size(), 2u);
    ASSERT_EQ(row1.size(), 2u);
    EXPECT_EQ(row0[0].rfind("DrawText \"1. \"", 0), 0u) << row0[0];
    EXPECT_EQ(row1[0].rfind("DrawText \"2. \"", 0), 0u) << row1[0];
    EXPECT_EQ(row1[1].rfind("DrawText \"second\"", 0), 0u) << row1[1];
    // Numbering off leaves the column empty.
    l->SetNumbering(0);
    EXPECT_EQ(TextsOfRow(0, RECT{0, 0, 280, 30}).size(), 1u);
}

TEST_F(WrappedListTest, AFirstItemWithABitmapMakesBitmapModeMeasuredFromIt)
{
    zafWrappedTextListBox* l = Make(TRUE);
    l->AddItem("first", kBullet);
    EXPECT_TRUE(l->IsBitmapMode());
    // The column is the bitmap plus 2 pixels on each side: 16 wide and 14 high.
    EXPECT_EQ(l->GetBulletWidth(), 12 + 2 * 2);
    EXPECT_EQ(l->GetBulletHeight(), 10 + 2 * 2);
    // The text follows the bullet column and no number is drawn.
    std::vector<std::string> row = TextsOfRow(0, RECT{0, 0, 280, 30});
    ASSERT_EQ(row.size(), 1u);
    // The text begins at 18, the left margin of 2 plus the column of 16, and 2 below the row's
    // top.
    EXPECT_NE(row[0].find("\"first\" 18 2 "), std::string::npos) << row[0];
    // An item of a short text is still as high as the bullet.
    CClientDC dc(l);
    EXPECT_GE(l->MeasureItemHeight(&dc, 280, 0), 14);
}

TEST_F(WrappedListTest, WithoutBulletsTheTextStartsAtTheMargin)
{
    zafWrappedTextListBox* l = Make(FALSE);
    l->AddItem("plain", 0);
    EXPECT_EQ(l->GetBulletMode(), zafWrappedTextListBox::kBulletNone);
    EXPECT_EQ(l->GetBulletWidth(), 0);
    std::vector<std::string> row = TextsOfRow(0, RECT{0, 0, 280, 30});
    ASSERT_EQ(row.size(), 1u);
    // With no column the text begins at the margin of 2. The right side is drawn in by 2 as well,
    // from 280 to 278, while the bottom stays at the row's own 30.
    EXPECT_NE(row[0].find("\"plain\" 2 2 278 30"), std::string::npos) << row[0];
}

TEST_F(WrappedListTest, NumbersAreCutToTheSampleLength)
{
    zafWrappedTextListBox* l = Make(TRUE);
    // Plain strings fill the list quickly up to a number of four digits; the last item goes
    // through AddItem and brings the bullet mode.
    for (int i = 0; i < 1000; ++i)
        l->AddString("x");
    l->AddItem("item", 0);
    ASSERT_EQ(l->GetCount(), 1001);
    std::vector<std::string> row = TextsOfRow(999, RECT{0, 0, 280, 30});
    ASSERT_EQ(row.size(), 2u);
    // Index 999 is item 1000. "1000. " has six characters and is cut to five, which costs the
    // trailing blank and none of the digits.
    EXPECT_EQ(row[0].rfind("DrawText \"1000.\"", 0), 0u) << row[0];
    // Nothing is painted beyond the last item.
    EXPECT_TRUE(TextsOfRow(1001, RECT{0, 0, 280, 30}).empty());
}

TEST_F(WrappedListTest, LongerTextsWrapIntoTallerItems)
{
    zafWrappedTextListBox* l = Make(TRUE);
    l->AddItem("short", 0);
    l->AddItem("a much longer text that has to wrap over several lines of a narrow list box", 0);
    CClientDC dc(l);
    // Both are measured at the same width of 120, which is narrow enough to wrap the second text.
    const int one = l->MeasureItemHeight(&dc, 120, 0), many = l->MeasureItemHeight(&dc, 120, 1);
    EXPECT_GE(one, l->GetBulletHeight());
    // Taking 4 off removes the margins of 2 above and below, so the longer item must exceed two
    // rows of the short one.
    EXPECT_GT(many, 2 * (one - 4));
    // The list asked for each item's height as it came (owner-drawn, variable).
    EXPECT_GT(l->GetItemHeight(1), l->GetItemHeight(0));
    RECT first, second;
    l->GetItemRect(0, &first);
    l->GetItemRect(1, &second);
    // Items lie directly under one another, so a point one pixel below the second one's top
    // belongs to index 1.
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(second.bottom - second.top, l->GetItemHeight(1));
    EXPECT_EQ(l->ItemFromPoint(5, second.top + 1), 1);
    // The heights follow deletions and a reset.
    const int tall = l->GetItemHeight(1), low = l->GetItemHeight(0);
    l->DeleteString(0);
    EXPECT_EQ(l->GetItemHeight(0), tall);
    l->ResetContent();
    l->AddItem("short", 0);
    EXPECT_EQ(l->GetItemHeight(0), low);
    // ItemAtOffset adds heights plus one pixel between items.
    const int h0 = l->GetItemHeight(0);
    // The first argument is the item to start from and the last is the distance below its top. A
    // distance of h0 + 2 is past the item and the one pixel gap, giving 1. The list holds a single
    // item by now, so the answers 1 and 5 show that the index is not limited to the count.
    EXPECT_EQ(l->ItemAtOffset(0, 2, 1), 0);
    EXPECT_EQ(l->ItemAtOffset(0, 2, h0 + 2), 1);
    EXPECT_EQ(l->ItemAtOffset(1, 2, 0), 1);
    EXPECT_EQ(l->ItemAtOffset(5, 2, 0), 5);
}

TEST_F(WrappedListTest, APrinterContextMeasuresTheBulletInItsOwnUnits)
{
    zafWrappedTextListBox* l = Make(TRUE);
    l->AddItem("first", 0);
    // Kept for comparison: once the printer context is taken away, exactly this width must come
    // back.
    const int screen = l->GetBulletWidth();
    fvplatform::gdi::RecordingOptions options;
    options.printer = true;
    options.dpi = 600;
    HDC dc = fvplatform::gdi::CreateRecordingDC(options);
    CDC* printer = CDC::FromHandle(dc);
    // The call returns the context that was set before, null at first, and measures the bullet
    // anew for the one it gets.
    EXPECT_EQ(l->SetMeasureContext(printer, 0), nullptr);
    EXPECT_EQ(l->GetMeasureContext(), printer);
    const int onPrinter = l->GetBulletWidth();
    EXPECT_GT(onPrinter, 0);
    // Painting the list meanwhile uses the screen's bullet and keeps the printer's.
    l->Invalidate();
    l->UpdateWindow();
    EXPECT_EQ(l->GetBulletWidth(), onPrinter);
    // The list lets go of the printer context here, before it is deleted below.
    EXPECT_EQ(l->SetMeasureContext(nullptr, 0), printer);
    EXPECT_EQ(l->GetBulletWidth(), screen);
    ::DeleteDC(dc);
}

TEST_F(WrappedListTest, ShadingPutsOddRowsOnTheButtonFace)
{
    zafWrappedTextListBox* l = Make(TRUE, 1);
    for (int i = 0; i < 4; ++i)
        l->AddItem("row", 0);
    zpError status = 0;
    // The memory context is 80 high, four rows of 20. It reports a failed creation through status,
    // so that is checked before anything is painted.
    zafMemoryDC surface(status, nullptr, 280, 80);
    ASSERT_TRUE(status.IsOK());
    for (int i = 0; i < 4; ++i)
        l->PaintItem(&surface, RECT{0, i * 20, 280, i * 20 + 20}, i, 0);
    const COLORREF face = zafSysInfo::GetColor(COLOR_BTNFACE) & 0xFFFFFF;
    const COLORREF window = zafSysInfo::GetColor(COLOR_WINDOW) & 0xFFFFFF;
    // With equal colours the comparison below could not tell shaded rows from plain ones.
    ASSERT_NE(face, window);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(::GetPixel(surface.m_hDC, 270, i * 20 + 10) & 0xFFFFFF, i % 2 ? face : window) << i;
}

TEST_F(WrappedListTest, ASelectedRowIsInvertedWithAFocusRectangle)
{
    zafWrappedTextListBox* l = Make(TRUE);
    l->AddItem("row", 0);
    zpError status = 0;
    zafMemoryDC surface(status, nullptr, 280, 40);
    ASSERT_TRUE(status.IsOK());
    // A colour the list does not use marks the surface, so any painting outside the row from 10 to
    // 30 would show.
    surface.FillSolidRect(0, 0, 280, 40, RGB(1, 2, 3));
    l->PaintItem(&surface, RECT{0, 10, 280, 30}, 0, ODS_SELECTED | ODS_FOCUS);
    const COLORREF window = zafSysInfo::GetColor(COLOR_WINDOW) & 0xFFFFFF;
    // Inverting flips every colour bit, so the expected value is the complement of the window
    // colour within the 24 colour bits.
    const COLORREF inverted = (~window) & 0xFFFFFF;
    EXPECT_EQ(::GetPixel(surface.m_hDC, 270, 20) & 0xFFFFFF, inverted);
    // The focus rectangle's dots differ from the row inside them.
    EXPECT_NE(::GetPixel(surface.m_hDC, 0, 10) & 0xFFFFFF, inverted);
    // Outside the row nothing changed.
    EXPECT_EQ(::GetPixel(surface.m_hDC, 5, 35) & 0xFFFFFF, RGB(1, 2, 3));
    // Not selected: the plain window colour.
    l->PaintItem(&surface, RECT{0, 10, 280, 30}, 0, 0);
    // Painting the row anew covers the inverted state completely; no separate erase comes in
    // between.
    EXPECT_EQ(::GetPixel(surface.m_hDC, 270, 20) & 0xFFFFFF, window);
}

} // namespace
