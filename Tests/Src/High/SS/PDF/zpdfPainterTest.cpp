/*
 * Drives the painter against a fake document and compares the calls it makes with expected text.
 * RecordingDocument hands out RecordingPage objects, and both append to the document's one log, so
 * the order across pages, bookmarks and drawing is checked as well as the numbers. The painter
 * takes coordinates from the top of the printable area, and the pages receive them measured from
 * the bottom. Drawing needs a page started first, except in a painter built without a document.
 */
#include "Src/High/SS/PDF/zpdfPainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfDocument.h"

namespace {

// Logs what the painter hands to its page.
class RecordingPage : public zpdfPage {
public:
    explicit RecordingPage(int32_t n, std::vector<std::string>& log) : mNumber(n), mLog(log) {}
    int32_t GetPageNumber() const override { return mNumber; }
    zpError EndPage(zpError& e) override { return Log(e, "EndPage"); }
    // The unnamed byte argument is left out of the log, so a change in it alone goes unnoticed by
    // these tests.
    zpError DrawLine(zpError& e, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t code, uint16_t dashed,
                     uint8_t, uint16_t horizontal, int16_t length) override
    {
        return Log(e, "Line " + Nums({x1, y1, x2, y2, code, dashed, horizontal, length}));
    }
    zpError FillBox(zpError& e, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t c, uint16_t tenths) override
    {
        return Log(e, "Box " + Nums({x, y, w, h, c, tenths}));
    }
    zpError DrawBitmap(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*, uint32_t,
                       const char*) override
    {
        return Log(e, "Bitmap");
    }
    zpError DrawImageFile(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const char*) override
    {
        return Log(e, "ImageFile");
    }
    zpError DrawImageData(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*,
                          uint16_t) override
    {
        return Log(e, "ImageData");
    }
    // Logs only the box and the number of runs; styles, texts and lengths are not compared.
    zpError DrawTextRuns(zpError& e, int16_t l, int16_t t, int16_t r, int16_t b, uint16_t n, const zTextStyleIndex*,
                         uint8_t, uint8_t, const char* const*, const uint16_t*, uint16_t, uint16_t, uint8_t) override
    {
        return Log(e, "Runs " + Nums({l, t, r, b, n}));
    }
    void GetTextRunsWidth(int16_t& w, uint16_t, const char* const*, const uint16_t*, const zTextStyleIndex*) override
    {
        w = 0;
    }
    zpError DrawBoxText(zpError& e, int16_t l, int16_t t, int16_t r, int16_t b, uint16_t border,
                        const zTextStyleIndex&, uint32_t, const char* text, uint16_t, uint8_t colour,
                        uint16_t fill) override
    {
        return Log(e, "BoxText " + Nums({l, t, r, b, border, colour, fill}) + " " + text);
    }
    zpError DrawWatermark(zpError& e, const zTextStyleIndex&, const zpdfCLibWatermark&) override
    {
        return Log(e, "Watermark");
    }

private:
    // Joins with single blanks and none at either end, so the expected strings must be spaced the
    // same way.
    static std::string Nums(std::initializer_list<long> v)
    {
        std::string s;
        for (long x : v)
            s += (s.empty() ? "" : " ") + std::to_string(x);
        return s;
    }
    // Hands the error back untouched, so a failure seen in a test was set by the painter and not
    // by this page.
    zpError Log(zpError& e, const std::string& s)
    {
        mLog.push_back(s);
        return e;
    }
    int32_t mNumber;
    // Refers to the log owned by the document, which therefore has to outlive its pages.
    std::vector<std::string>& mLog;
};

class RecordingDocument : public zpdfDocument {
public:
    // Declared before the pages, so it is destroyed after them and their reference to it stays
    // valid.
    std::vector<std::string> log;
    // Held through pointers, so a page address already given to the painter survives growth of the
    // vector.
    std::vector<std::unique_ptr<RecordingPage>> pages;
    zpError Close(zpError& e) override { return e; }
    zpdfPage* NewPage(zpError&, uint16_t landscape, uint32_t) override
    {
        log.push_back("NewPage " + std::to_string(landscape));
        // Page numbers start at 1, while the index taken by GetPage starts at 0.
        pages.push_back(std::make_unique<RecordingPage>(int32_t(pages.size() + 1), log));
        return pages.back().get();
    }
    zpdfPage* GetPage(zpError&, uint32_t i) override { return i < pages.size() ? pages[i].get() : nullptr; }
    uint32_t GetPageCount() override { return uint32_t(pages.size()); }
    // Five units a character whatever the style, which makes the expected widths plain arithmetic.
    void MeasureText(uint16_t& w, uint32_t length, const char*, const zTextStyleIndex&) override
    {
        w = uint16_t(length * 5);
    }
    zpError AddBookmark(zpError& e, const char* title, zpdfPage* page) override
    {
        log.push_back(std::string("Bookmark ") + title + " " + std::to_string(page->GetPageNumber()));
        return e;
    }
    zpError WriteTo(zpError& e, zosStream&) override { return e; }
};

}  // namespace

TEST(PdfPainter, GeometryByOrientation)
{
    // A margin of 24 on each side gives the printable size: 612 - 48 = 564 and 792 - 48 = 744. The
    // flip height is the printable height of the orientation, 744 or 564.
    struct Case {
        uint16_t portrait;
        int16_t pageW, pageH, printW, printH, flip;
    } cases[] = {{1, 612, 792, 564, 744, 744}, {0, 792, 612, 744, 564, 564}};
    for (const Case& c : cases) {
        zpdfPainter p(nullptr);
        p.SetPortrait(c.portrait);
        zpError e(kNoError);
        int16_t w, h, x, y;
        p.GetPageSize(e, w, h);
        EXPECT_EQ(w, c.pageW);
        EXPECT_EQ(h, c.pageH);
        p.GetPrintableSize(e, w, h);
        EXPECT_EQ(w, c.printW);
        EXPECT_EQ(h, c.printH);
        p.GetPrintableOffset(e, x, y);
        EXPECT_EQ(x, 24);
        EXPECT_EQ(y, 24);
        EXPECT_EQ(p.FlipHeight(), c.flip);
        uint16_t rx, ry;
        p.GetResolution(e, rx, ry);
        EXPECT_EQ(rx, 72);
    }
}

TEST(PdfPainter, FlipsCoordinatesOntoThePage)
{
    RecordingDocument doc;
    zpdfPainter p(&doc);
    zpError e(kNoError);
    p.StartPage(e);
    // y is turned over against 744, so 100 becomes 644, and the length 50 gives the right end,
    // 150.
    p.DrawHorizontalLine(e, 100, 100, 50, 2, 0, 0);
    // Starts at 744 - 20 = 724 and runs down by 30 to 694.
    p.DrawVerticalGridLine(e, 10, 20, 30, 1, 1, 0);
    p.DrawVerticalLine(e, 10, 20, 0, 1, 1, 0);  // nothing for length 0
    // The page wants the lower edge of the box: 744 - 20 - 40 = 684.
    p.FillBox(e, 10, 20, 30, 40, 3);
    // Fractional boxes go out in rounded tenths with the last argument 1: 10.25 becomes 103, and
    // 744 - 20 - 40.04 = 683.96 becomes 6840.
    p.DrawRectangleAt(e, 10.25, 20.0, 30.0, 40.04, 0);
    // Adds no entry to the expected log.
    p.DrawMark(e, 1, 2, 3);
    zFieldTextRuns runs;
    runs.runCount = 1;
    // A width and height become a right and lower edge: 5 + 100 = 105, and 734 - 12 = 722.
    p.DrawFieldText(e, 5, 10, 100, 12, runs);
    zTextStyleIndex style;
    p.DrawText(e, 5, 10, 100, 12, 1, 0, style, 0, 0, 0, 0, 1u << 22, 0, "x", 1);
    p.EndPage(e);
    ASSERT_TRUE(e.IsOK());
    std::vector<std::string> expect = {
        "NewPage 0",        "Bookmark 1 1",        "Line 100 644 150 644 2 0 1 50", "Line 10 724 10 694 1 1 0 30",
        "Box 10 684 30 40 3 0", "Box 103 6840 300 400 0 1", "Runs 5 734 105 722 1", "BoxText 5 734 105 722 1 0 1 x",
        "EndPage"};
    EXPECT_EQ(doc.log, expect);
}

TEST(PdfPainter, LandscapePagesAndTitles)
{
    RecordingDocument doc;
    zpdfPainter p(&doc);
    p.SetPortrait(0);
    zpError e(kNoError);
    p.StartPage(e);
    // In landscape the flip height is 564, so a box of height 10 at the top lands at 554.
    p.FillBox(e, 0, 0, 10, 10, 0);
    p.EndPage(e);
    p.StartPage(e);
    p.EndPage(e);
    // A page started without a name is bookmarked by its number; this one takes the title given.
    p.StartNamedPage(e, "W-2");
    p.EndPage(e);
    p.StartNamedPage(e, "W-2");  // same title: no second bookmark
    p.EndPage(e);
    std::vector<std::string> expect = {"NewPage 1", "Bookmark 1 1", "Box 0 554 10 10 0 0", "EndPage",
                                       "NewPage 1", "Bookmark 2 2", "EndPage", "NewPage 1", "Bookmark W-2 3",
                                       "EndPage",   "NewPage 1",    "EndPage"};
    EXPECT_EQ(doc.log, expect);
    EXPECT_EQ(p.GetPageCount(), 4);
}

TEST(PdfPainter, OneBandPerPage)
{
    RecordingDocument doc;
    zpdfPainter p(&doc);
    zpError e(kNoError);
    p.StartPage(e);
    uint16_t l, t, r, b, done;
    p.NextBand(e, l, t, r, b, done);
    // The band covers the whole sheet in printable coordinates, so its corner is negative. The
    // outputs are unsigned, hence the cast; the far corner is 564 + 24 = 588 and 744 + 24 = 768.
    EXPECT_EQ(int16_t(l), -24);
    EXPECT_EQ(int16_t(t), -24);
    EXPECT_EQ(r, 588);
    EXPECT_EQ(b, 768);
    EXPECT_EQ(done, 0);
    // The first call yields the band and leaves done at 0; the second only reports the end.
    p.NextBand(e, l, t, r, b, done);
    EXPECT_EQ(done, 1);
}

TEST(PdfPainter, DrawingBeforeAnyPage)
{
    RecordingDocument doc;
    zpdfPainter p(&doc);
    zpError e(kNoError);
    p.DrawVerticalLine(e, 1, 1, 10, 0, 0, 0);
    EXPECT_EQ(e.GetCode(), 4);
    zpError f(kNoError);
    p.FillBox(f, 1, 1, 1, 1, 0);
    EXPECT_EQ(f.GetCode(), 4);
    // Without a document the same kind of call is accepted and does nothing, whereas a document
    // with no open page gives code 4.
    zpdfPainter alone(nullptr);
    zpError g(kNoError);
    alone.DrawHorizontalLine(g, 1, 1, 10, 0, 0, 0);
    EXPECT_TRUE(g.IsOK());
    EXPECT_TRUE(doc.log.empty());
}

TEST(PdfPainter, MeasuresThroughTheDocument)
{
    RecordingDocument doc;
    zpdfPainter p(&doc);
    zPainterBase::WrapCache cache(0, 100, 100);
    int16_t w = 0;
    p.MeasureText(w, 4, "abcd", &cache);
    // Four characters at the fake document's five units each.
    EXPECT_EQ(w, 20);
}
