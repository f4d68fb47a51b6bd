// Form text on the GDI painter: form fonts, fitting, runs with glyphs and leaders, field colours, wrapping.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Tests/Src/Low/ET/WinPntr/WinFormFonts.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

using fvplatform::gdi::RecordingOptions;

constexpr uint32_t kStyle10 = 2;  // Melkaran II, 10 points, regular

zTextStyleIndex Style(uint32_t n)
{
    zTextStyleIndex s;
    s.SetStyle(n, 1);
    return s;
}

// Tests draw into a recording context and check the logged GDI calls, so most expectations are
// exact strings in device units. Screen or Printer followed by AttachPrinter must run before the
// drawing helpers, because they create the painter.
class PainterTextTest : public PaintingFixture {
protected:
    void Screen(int dpi = 100)
    {
        RecordingOptions o;
        o.dpi = dpi;
        o.width = 1000;
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        screen_ = std::make_unique<CDC>();
        screen_->Attach(hdc_);
        painter_ = std::make_unique<zwPainter>(1);
        painter_->AttachDC(screen_.get());
        // Drops the calls made while attaching, so a test sees just its own drawing.
        fvplatform::gdi::ClearRecording(hdc_);
    }
    // Only prepares the device and the painter. AttachPrinter is a separate step so that a test
    // can change settings on the returned context before the painter takes it up.
    zwPrintDeviceContext& Printer()
    {
        RecordingOptions o;
        o.printer = true;
        o.dpi = 100;
        printer_ = std::make_unique<zwPrintDeviceContext>();
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        printer_->Attach(hdc_);
        painter_ = std::make_unique<zwPainter>(0);
        return *printer_;
    }
    void AttachPrinter()
    {
        painter_->SetPrintDeviceContext(printer_.get());
        fvplatform::gdi::ClearRecording(hdc_);
    }
    void TearDown() override
    {
        // A test that builds its own painter leaves this one null. Otherwise the device is
        // detached while the context still exists.
        if (painter_)
            painter_->AttachDC(nullptr);
        PaintingFixture::TearDown();
    }
    // The width of a text in a style as the painter measures it.
    int32_t Width(const char* text, uint32_t style)
    {
        zTextStyleIndex s = Style(style);
        uint16_t length = uint16_t(std::strlen(text));
        const char* texts[1] = {text};
        int32_t total = 0, breaks = 0, breakWidth = 0;
        int16_t reduction = 0;
        zpError e(kNoError);
        // The limit of 10000 is far wider than the texts used here, so the result is the natural
        // width with no fitting applied.
        painter_->MeasureRuns(e, 10000, 1, &s, &length, texts, total, breaks, breakWidth, reduction, 0, 0);
        EXPECT_TRUE(e.IsOK());
        // The painter keeps its font between calls. Without this release a following Draw in the
        // same style would reuse it, and the SelectFont line the tests look for would be missing.
        painter_->ReleaseFont();
        return total;
    }
    // The box width whose available text width is `available`.
    int16_t BoxFor(int32_t available)
    {
        int32_t T = painter_->GetThickLineWidth();
        // Adds back the margins that fitting takes off the box: two thick lines and half of one,
        // rounded down. With T = 3, an available width of 100 needs a box of 107.
        return int16_t(available + T + T + T / 2);
    }
    zpError Draw(const char* text, int16_t width, uint32_t style = kStyle10, uint16_t fit = 1)
    {
        zpError e(kNoError);
        // The box starts at 10,10 and is 20 high, so its bottom edge is at 30. Flag 0x0002 stands
        // for a field drawn in black.
        painter_->DrawText(e, 10, 10, width, 20, 0, 0, Style(style), 0, 0, 0x0002, 0, 0, 0, text, fit);
        return e;
    }
    std::unique_ptr<CDC> screen_;
    std::unique_ptr<zwPrintDeviceContext> printer_;
    std::unique_ptr<zwPainter> painter_;
    HDC hdc_ = nullptr;
};

TEST_F(PainterTextTest, FittingTextDrawsAtItsStyleSize)
{
    Screen();
    int32_t w = Width("Wages, tips", kStyle10);
    fvplatform::gdi::ClearRecording(hdc_);
    zpError e = Draw("Wages, tips", BoxFor(w + 10));
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    // 10 points at 100 dpi
    EXPECT_EQ(Calls(hdc_, "SelectFont Melkaran II "), (std::vector<std::string>{"SelectFont Melkaran II -13"}));
    auto out = Calls(hdc_, "TextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\"Wages, tips\""), std::string::npos);
}

TEST_F(PainterTextTest, SlightlyTooWideTextWithSpacesIsCompressed)
{
    Screen();
    const char* text = "Social security wages and tips";
    // One unit smaller is still a little too wide: the spaces take up the rest.
    LOGFONT lf{};
    painter_->BuildLogFont(kStyle10, lf);
    // Heights are negative, so adding 1 makes the font smaller: -13 becomes -12.
    lf.lfHeight += 1;
    HFONT smaller = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(hdc_, smaller);
    SIZE reduced{};
    GetTextExtentPoint32A(hdc_, text, int(std::strlen(text)), &reduced);
    SelectObject(hdc_, old);
    DeleteObject(smaller);
    fvplatform::gdi::ClearRecording(hdc_);
    // At the reduced size the text is 4 units too wide and has four spaces, so taking one unit
    // from each space is enough.
    zpError e = Draw(text, BoxFor(reduced.cx - 4));
    EXPECT_EQ(e.GetCode(), 10253);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_EQ(e.GetException()->GetLine(), 1018u);
    // The minus sign in the prefix matters: a negative extra means that the spaces were narrowed,
    // while a reset to 0 does not match.
    EXPECT_FALSE(Calls(hdc_, "SetTextJustification -").empty());
}

TEST_F(PainterTextTest, FarTooWideTextWithoutSpacesShrinksAUnitAtATime)
{
    Screen();
    const char* text = "EMPLOYERIDENTIFICATION";
    int32_t w = Width(text, kStyle10);
    fvplatform::gdi::ClearRecording(hdc_);
    // With no spaces to narrow, size is the only way to save a quarter of the width. That takes
    // several steps, enough for the three sizes checked below.
    zpError e = Draw(text, BoxFor(w * 3 / 4));
    EXPECT_EQ(e.GetCode(), 10253);
    auto fonts = Calls(hdc_, "SelectFont Melkaran II ");
    ASSERT_GE(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], "SelectFont Melkaran II -13");
    EXPECT_EQ(fonts[1], "SelectFont Melkaran II -12");
    EXPECT_EQ(fonts[2], "SelectFont Melkaran II -11");
    // The text is drawn in the last, fitting size.
    auto out = Calls(hdc_, "TextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(fonts.back(), "SelectFont Melkaran II " + std::to_string(painter_->GetCachedFont().lfHeight));
    // Greater than -13 means smaller than the style's own size.
    EXPECT_GT(painter_->GetCachedFont().lfHeight, -13);
}

TEST_F(PainterTextTest, ThreeCharactersOnAPrinterStayFullSize)
{
    Printer();
    AttachPrinter();
    // Five units cannot hold three capital W's, yet only the full size is selected. The text is
    // left too wide and reported as 10254, not as the 10253 of text made to fit.
    zpError e = Draw("WWW", BoxFor(5));
    EXPECT_EQ(e.GetCode(), 10254);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_EQ(e.GetException()->GetLine(), 1023u);
    EXPECT_EQ(Calls(hdc_, "SelectFont Melkaran II "), (std::vector<std::string>{"SelectFont Melkaran II -13"}));
}

TEST_F(PainterTextTest, TheSameStyleTwiceCreatesOneFont)
{
    Screen();
    EXPECT_TRUE(Draw("1234", 200).IsOK());
    EXPECT_TRUE(Draw("5678", 200).IsOK());
    // Counts every font, not just one face: the second draw finds the style still selected and
    // creates nothing.
    EXPECT_EQ(Calls(hdc_, "SelectFont").size(), 1u);
    EXPECT_EQ(painter_->GetCurrentStyle(), kStyle10);
    // An italic override is another font.
    zpError e(kNoError);
    // The 0x10 argument asks for italic on top of the style. The font cache has to take it into
    // account, or the upright font would be reused for the same style number.
    painter_->DrawText(e, 10, 10, 200, 20, 0, 0, Style(kStyle10), 0, 0, 2, 0x10, 0, 0, "1", 1);
    EXPECT_EQ(Calls(hdc_, "SelectFont").size(), 2u);
    EXPECT_EQ(painter_->GetCachedFont().lfItalic, 1);
}

TEST_F(PainterTextTest, CondensationGivesNinetyNinePercentOfTheAverageWidth)
{
    // Set before AttachPrinter, so the painter finds the setting when it takes the device.
    Printer().SetSetting(zwPrintDeviceContext::kCondensation, 1);
    AttachPrinter();
    EXPECT_TRUE(Draw("12", 200).IsOK());
    LOGFONT plain = painter_->GetCachedFont();
    ASSERT_NE(plain.lfWidth, 0);
    // Width 0 lets GDI use the natural width for this height. The average measured with that font
    // is the base the condensed width is worked out from.
    plain.lfWidth = 0;
    HFONT font = CreateFontIndirectA(&plain);
    HDC probe = fvplatform::gdi::CreateRecordingDC(RecordingOptions{});
    HGDIOBJ old = SelectObject(probe, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(probe, &tm);
    SelectObject(probe, old);
    DeleteObject(font);
    DeleteDC(probe);
    // The product is cut, not rounded: an average of 6 gives 5.94 and so a width of 5.
    EXPECT_EQ(painter_->GetCachedFont().lfWidth, LONG(0.99f * float(tm.tmAveCharWidth)));
}

TEST_F(PainterTextTest, FieldBoxFrameEraseAlignmentAndBaseline)
{
    Screen();
    int32_t t = painter_->GetThinLineWidth(), T = painter_->GetThickLineWidth();
    int32_t w = Width("42", kStyle10);
    // The width used for alignment is one thick line more than the one used for fitting in BoxFor.
    int32_t inner = 200 - (T + T / 2);
    struct Case {
        uint32_t alignment;
        int32_t x;
    };
    // Alignment 0 is left, 1 right and 2 centred. With T = 3 and a text 12 wide, inner is 196, so
    // the text starts at 13, 197 or 105. The baseline lies one thick line above the box bottom at
    // 30.
    for (const Case& c : {Case{0, 10 + T}, Case{1, 10 + T + inner - w}, Case{2, 10 + T + (inner - w) / 2}}) {
        fvplatform::gdi::ClearRecording(hdc_);
        zpError e(kNoError);
        painter_->DrawText(e, 10, 10, 200, 20, 0, 0, Style(kStyle10), 0, 0, 2, 0, 0, c.alignment, "42", 1);
        ASSERT_TRUE(e.IsOK());
        EXPECT_EQ(Calls(hdc_, "TextOut"),
                  (std::vector<std::string>{"TextOut " + std::to_string(c.x) + " " + std::to_string(30 - T) + " \"42\""}))
            << c.alignment;
    }
    // A frame of thin rules around the box lifts the baseline; box erase clears the inside first.
    painter_->EnableBoxErase();
    fvplatform::gdi::ClearRecording(hdc_);
    zpError e(kNoError);
    painter_->DrawText(e, 10, 10, 200, 20, 1, 0, Style(kStyle10), 0, 0, 2, 0, 0, 0, "42", 1);
    ASSERT_TRUE(e.IsOK());
    auto blits = Calls(hdc_, "PatBlt");
    // One blit for the erase and four for the rules. The erase has to come first, since it would
    // otherwise be able to wipe what was drawn.
    ASSERT_EQ(blits.size(), 5u);
    EXPECT_EQ(blits[0], "PatBlt " + std::to_string(10 + t) + " " + std::to_string(10 + t) + " " +
                            std::to_string(200 - T) + " " + std::to_string(20 - t) + " 0x00FF0062");
    // The top rule is one thin line longer than the box, because the right rule sits at x 210,
    // just outside the 200 units, and the corner must be closed.
    EXPECT_EQ(blits[1], "PatBlt 10 10 " + std::to_string(200 + t) + " " + std::to_string(t) + " 0x00000042");
    EXPECT_EQ(blits[4], "PatBlt 210 10 " + std::to_string(t) + " " + std::to_string(20 + t) + " 0x00000042");
    // Compares only the start of the line, x and y. The frame raises the baseline by one further
    // thin line.
    EXPECT_EQ(Calls(hdc_, "TextOut")[0].rfind("TextOut " + std::to_string(10 + T) + " " + std::to_string(30 - T - t), 0),
              0u);
    painter_->DisableBoxErase();
}

TEST_F(PainterTextTest, ButtonFieldsAreThreeDimensionalFrames)
{
    Screen();
    zpError e(kNoError);
    // The 23 is the field type; for it the painter draws a frame with FillRect and leaves the text
    // out.
    painter_->DrawText(e, 10, 10, 60, 24, 0, 0, Style(kStyle10), 23, 0, 2, 0, 0, 0, "ignored", 1);
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(Calls(hdc_, "TextOut").empty());
    EXPECT_FALSE(Calls(hdc_, "FillRect").empty());
}

TEST_F(PainterTextTest, FieldColoursFollowTheFieldState)
{
    zwPainter painter(1);
    struct Case {
        int32_t flags;
        int8_t attribute;
        COLORREF colour;
    };
    // Some flags win over others: 0x0040 and 0x1000 each override the black of 0x0002, and
    // attribute -1 turns that same field red. No flag at all gives blue. No device is needed to
    // ask for a colour.
    const Case cases[] = {
        {0x0002, 0, RGB(0, 0, 0)},       {0, 0, RGB(0, 0, 255)},          {0x0008, 0, RGB(255, 0, 0)},
        {0x8000, 0, RGB(0, 128, 0)},     {0x0040 | 2, 0, RGB(0, 128, 0)}, {4, 0, RGB(0, 128, 128)},
        {16, 0, RGB(128, 0, 128)},       {0x0002, -1, RGB(255, 0, 0)},    {0x1002, 0, RGB(0, 0, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(painter.GetFieldColor(c.flags, c.attribute), c.colour) << std::hex << c.flags;
    zwPainter print(0);
    // The printing painter answers black even when both the flag and the attribute would give red
    // on screen.
    EXPECT_EQ(print.GetFieldColor(0x0008, -1), RGB(0, 0, 0));
}

TEST_F(PainterTextTest, RunsWithCheckGlyphAndDotLeaders)
{
    Screen();
    zTextStyleIndex styles[2] = {Style(kStyle10), Style(8)};  // regular and bold
    const char* texts[2] = {"Retirement", " plan"};
    uint16_t lengths[2] = {10, 5};
    zFieldTextRuns runs;
    runs.runCount = 2;
    runs.runStyles = styles;
    runs.runTexts = texts;
    runs.runLengths = lengths;
    runs.decoration = 2;
    runs.fit = 1;
    zpError e(kNoError);
    painter_->DrawFieldText(e, 10, 10, 400, 20, runs);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    auto out = Calls(hdc_, "TextOut");
    // Decoration 2 adds two calls around the runs: the check glyph before the first run and the
    // dot leaders after the last one.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NE(out[0].find("\"G\""), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("\"Retirement\""), std::string::npos);
    EXPECT_NE(out[2].find("\" plan\""), std::string::npos);
    EXPECT_NE(out[3].find("\". . "), std::string::npos);
    // The leader must be a row of dots, not a single one.
    EXPECT_EQ(out[3].find("\". \"") , std::string::npos);
    EXPECT_EQ(Calls(hdc_, "SelectFont Melkaran II Pi").size(), 1u);

    // Leaders of a long box stop at the pairs the leader text holds.
    RecordingOptions o;
    o.dpi = 600;
    o.width = 30000;
    HDC wide = fvplatform::gdi::CreateRecordingDC(o);
    CDC dc;
    dc.Attach(wide);
    zwPainter big(1);
    big.AttachDC(&dc);
    const char* dot[1] = {"x"};
    uint16_t one[1] = {1};
    // The same runs object is used again with one run. Its style array still points to the two
    // styles above, of which only the first is read now.
    runs.runCount = 1;
    runs.runTexts = dot;
    runs.runLengths = one;
    runs.decoration = 1;
    zpError e2(kNoError);
    big.DrawFieldText(e2, 0, 0, 30000, 100, runs);
    ASSERT_TRUE(e2.IsOK());
    auto leaders = Calls(wide, "TextOut");
    ASSERT_EQ(leaders.size(), 2u);
    // Counts the characters between the quotes: everything from the opening quote on, less the two
    // quotes. 910 characters are 455 pairs of dot and space, although the box is 30000 units wide.
    EXPECT_EQ(leaders[1].size() - leaders[1].find('"') - 2, 910u);
    big.AttachDC(nullptr);
}

TEST_F(PainterTextTest, MissingArraysAndNoDevice)
{
    zwPainter painter(1);
    zFieldTextRuns runs;
    zpError e(kNoError);
    // Default runs have no arrays, and this painter has no device either. Code 6 shows that the
    // arrays are checked first; once they are filled in, the same call gets as far as the device
    // check and gives 10250.
    painter.DrawFieldText(e, 0, 0, 10, 10, runs);
    EXPECT_EQ(e.GetCode(), 6);
    zTextStyleIndex s = Style(1);
    const char* t[1] = {"a"};
    uint16_t l[1] = {1};
    runs.runStyles = &s;
    runs.runTexts = t;
    runs.runLengths = l;
    runs.runCount = 1;
    // A new status for each call, so that the code read is from that call and not left over.
    zpError none(kNoError);
    painter.DrawFieldText(none, 0, 0, 10, 10, runs);
    EXPECT_EQ(none.GetCode(), 10250);
    EXPECT_EQ(none.GetException()->GetLine(), 499u);
    zpError text(kNoError);
    painter.DrawText(text, 0, 0, 10, 10, 0, 0, s, 0, 0, 0, 0, 0, 0, "a", 1);
    EXPECT_EQ(text.GetException()->GetLine(), 787u);
}

TEST_F(PainterTextTest, StyleInformationAndDescriptions)
{
    Screen(300);
    zpString face;
    uint16_t size = 0, bold = 0;
    // Starts at 9 so that the 0 expected below proves the value was written.
    uint8_t italic = 9, width = 0;
    zpError e(kNoError);
    painter_->GetStyleInfo(e, 8, face, size, bold, italic, width);
    ASSERT_TRUE(e.IsOK());
    EXPECT_STREQ(face.GetText(), "Melkaran II");
    EXPECT_EQ(size, 10);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(italic, 0);
    EXPECT_EQ(width, 100);
    zpError past(kNoError);
    // Style numbers run from 0, so the count itself is the first invalid one. GetStyleInfo reports
    // it as 10251.
    painter_->GetStyleInfo(past, kFormFontStyleCount, face, size, bold, italic, width);
    EXPECT_EQ(past.GetCode(), 10251);
    EXPECT_EQ(past.GetException()->GetLine(), 90u);

    LOGFONT lf{};
    painter_->BuildLogFont(43, lf);
    EXPECT_STREQ(lf.lfFaceName, "Melkaran II Pi");
    // 10 x 300 / 72 is 41.67, cut to 41.
    EXPECT_EQ(lf.lfHeight, -41);  // 10 points at 300 dpi
    EXPECT_EQ(lf.lfWeight, 399);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_TT_ALWAYS);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    LOGFONT unchanged = lf;
    // BuildLogFont has no status to report through; for an invalid style it leaves the structure
    // exactly as it was.
    painter_->BuildLogFont(kFormFontStyleCount, lf);
    EXPECT_EQ(std::memcmp(&lf, &unchanged, sizeof lf), 0);
}

TEST_F(PainterTextTest, WrappingMeasuresInTheStyleFont)
{
    Screen();
    // The image resolution matches the 100 dpi of the recording context, so the limit of 120 and
    // the widths measured below are in the same unit. The status is a temporary that lives until
    // the end of this statement, and its result is not looked at.
    painter_->SetImageResolution(*std::make_unique<zpError>(kNoError), 100, 100);
    zPainterBase::LineList lines;
    zpString text;
    text.Assign("Wages tips and other compensation paid to the employee");
    painter_->WrapText(lines, text, kStyle10, 120);
    // Several lines are required, otherwise the loop below could pass without the text having been
    // wrapped.
    ASSERT_GT(lines.size(), 2u);
    int16_t width = 0;
    int32_t height = 0;
    zpError e(kNoError);
    // The lines are measured again in the font they were wrapped for; in another font the limit of
    // 120 would prove nothing.
    painter_->SelectTextFont(e, kStyle10, 0, height, 0);
    for (const auto& line : lines) {
        // A line holds just an offset and a count into the text, so the string must stay unchanged
        // while the lines are in use.
        painter_->MeasureText(width, line.count, text.GetText() + line.offset, nullptr);
        EXPECT_LE(width, 120) << std::string(text.GetText() + line.offset, line.count);
    }
}

}  // namespace
