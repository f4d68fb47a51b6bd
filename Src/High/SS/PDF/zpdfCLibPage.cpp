// The whole of zpdfCLibPage and its watermark: the painter's requests as page content.

#include "Src/High/SS/PDF/zpdfCLibPage.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Platform/ClibPdf/cpdfContent.h"
#include "Platform/ClibPdf/cpdfNumber.h"
#include "Src/Low/ET/WinPntr/iwFilClr.h"
#include "Src/High/SS/PDF/zpdfPrintServices.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Turns drawing requests into PDF operators under Guarded, which skips the work once rError is
// set. Fills, text and images go to the writer's current page at once, after MakeCurrent; lines,
// borders and leaders wait in a line manager and are painted over them when the shared run or the
// page ends. mOpen is set by a successful page start and cleared before the page is closed, and
// mGrey mirrors the fill grey in the content so that SetGrey can skip repeats. Text is measured
// first, then placed, and any scaling or word spacing is undone afterwards.
const char kThisFile[] = "zpdfCLibPage";

// Choosing floor or ceil by sign treats both sides alike: 1.25 becomes 13 and -1.25 becomes -13.
int32_t Tenths(double v) { return int32_t(v < 0 ? std::ceil(v * 10.0 - 0.5) : std::floor(v * 10.0 + 0.5)); }

// Runs the operation under the cancel check; anything raised becomes error 10290.
template <typename F>
zpError Guarded(zpError& rError, F&& body)
{
    if (rError.IsError())
        return rError;
    try {
        zpdfCheckPrintCancelled();
        body();
    } catch (...) {
        // This replaces any error the body had set itself, and content already written stays
        // written.
        rError = zpCodedError(10290, kThisFile, __LINE__, nullptr);
    }
    return rError;
}

// The line width in tenths of a point: code 0 gives 2, code 3 gives 20. Every result is even, so
// halving it in DrawLine loses nothing.
int WidthTenths(int32_t code) { return code == 0 ? 2 : code == 1 ? 6 : 10 * code - 10; }

// A style number too big for 16 bits becomes 51 instead of being cut down to some other style's
// number.
uint16_t StyleId(const zTextStyleIndex& s) { return uint16_t(s.GetStyle() > 0xFFFF ? 51 : s.GetStyle()); }
}  // namespace

// Left, bottom, right and top in points: 612 by 792 in all, a Letter sheet, with the origin 24
// points in from the lower left corner.
const char* const zpdfCLibPage::kPortraitBox = "-24 -24 588 768";
const char* const zpdfCLibPage::kLandscapeBox = "-24 -24 768 588";

zpdfCLibWatermark::zpdfCLibWatermark(const zpdfWatermarkSettings& s)
{
    red = Tenths(s.red);
    green = Tenths(s.green);
    blue = Tenths(s.blue);
    double rad = double(s.angle) * M_PI / 180.0;
    // A rotation scaled by the size, in tenths: size 40 at 45 degrees gives a, b and d as 283 and
    // c as -283.
    a = Tenths(s.size * std::cos(rad));
    b = Tenths(s.size * std::sin(rad));
    c = -b;
    d = a;
    x = Tenths(s.x);
    y = Tenths(s.y);
    text = s.text.GetText();
    length = uint32_t(text.size());
}

zpdfCLibPage::zpdfCLibPage(zpError& rError, int32_t pageNumber, uint16_t landscape, zpdfCLibFontManager* fontManager)
    : mFonts(fontManager), mLines(std::make_unique<zpdfClibLineManager>()), mPageNumber(pageNumber)
{
    if (rError.IsError())
        return;
    Guarded(rError, [&] {
        const char* box = landscape == 1 ? kLandscapeBox : kPortraitBox;
        // If the start fails, mOpen stays 0, and EndPage, MakeCurrent and the destructor then
        // leave the writer's page alone.
        if (cpdf_pageInit(pageNumber, 0, box, box) == 0)
            mOpen = 1;
        else
            cpdf_GlobalError(-1, "", "Error in cpdf_pageInit");
    });
}

zpdfCLibPage::~zpdfCLibPage()
{
    // Reached with the page still open when EndPage was not called or was skipped because of an
    // earlier error. The page is closed without its waiting lines, and nothing may escape, since
    // an exception leaving a destructor ends the program.
    if (mOpen) {
        mOpen = 0;
        try {
            cpdf_closeContentForPage(mPageNumber);
        } catch (...) {
        }
    }
}

void zpdfCLibPage::MakeCurrent()
{
    // The writer has one current page that receives all content, so with several pages open this
    // must come before any write.
    if (mOpen && cpdf_currentPageNumber() != mPageNumber)
        cpdf_setCurrentPage(mPageNumber);
}

void zpdfCLibPage::SetGrey(uint8_t colour)
{
    // Compared as int16_t so that kUnknownGrey, -1, matches no colour, not even 255, and the first
    // fill after a run boundary is written.
    if (int16_t(colour) == mGrey)
        return;
    mGrey = colour;
    cpdf_writeToContent(cpdf_Fixed(zFillColorTable().GetGrayLevel(colour), 2) + " g\n");
}

// Needs an open run, as mRunLines exists only once one has begun. The lines must be written before
// cpdf_endSharedRun to belong to the run, and a fresh manager follows because WriteLines does not
// empty the old one.
void zpdfCLibPage::EndRun(zpError& rError)
{
    mRunLines->WriteLines(rError);
    mRunLines = std::make_unique<zpdfClibLineManager>();
    cpdf_endSharedRun();
    mShared = false;
    mGrey = kUnknownGrey;
}

zpError zpdfCLibPage::SetSharedDrawing(zpError& rError, bool shared)
{
    if (shared == mShared || !mOpen)
        return rError;
    return Guarded(rError, [&] {
        MakeCurrent();
        if (!shared) {
            EndRun(rError);
            return;
        }
        if (!mRunLines)
            mRunLines = std::make_unique<zpdfClibLineManager>();
        cpdf_beginSharedRun();
        // The writer decides whether a run really began; if not, drawing goes on as the page's own
        // and Lines() keeps returning mLines.
        mShared = cpdf_inSharedRun();
        mGrey = kUnknownGrey;
    });
}

zpError zpdfCLibPage::EndPage(zpError& rError)
{
    return Guarded(rError, [&] {
        if (!mOpen)
            return;
        MakeCurrent();
        // The run is ended first so that the page's own lines land in the page and not in the run.
        if (mShared)
            EndRun(rError);
        mLines->WriteLines(rError);
        // Cleared before the close, so if that raises, the destructor does not close the page a
        // second time; a later EndPage finds nothing to do.
        mOpen = 0;
        cpdf_closeContentForPage(mPageNumber);
    });
}

zpError zpdfCLibPage::DrawLine(zpError& rError, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t widthCode,
                               uint16_t dashed, uint8_t grey, uint16_t horizontal, int16_t length)
{
    return Guarded(rError, [&] {
        int32_t w = WidthTenths(widthCode);
        int32_t X1 = 10 * x1, Y1 = 10 * y1, X2 = 10 * x2, Y2 = 10 * y2;
        // The extent in tenths includes one line width: length 100 with code 0 gives 1002. No
        // MakeCurrent is needed here, as the line is only collected.
        int32_t E = 10 * length + w;
        zpdfCLibLine line;
        if (!dashed) {
            // A solid line is a filled box hanging below y1 or running down from it; x2 and y2 are
            // not used. From 10, 700 with length 100 and code 0, the horizontal box is at 10,
            // 699.8, sized 100.2 by 0.2, and the vertical one at 10, 599.8, sized 0.2 by 100.2.
            line = horizontal ? zpdfCLibLine(int16_t(X1), int16_t(Y1 - w), int16_t(E), int16_t(w), widthCode, 0, grey,
                                             horizontal, int16_t(E))
                              : zpdfCLibLine(int16_t(X1), int16_t(Y1 - E), int16_t(w), int16_t(E), widthCode, 0, grey,
                                             horizontal, int16_t(E));
        } else {
            // A stroke is centred on its path, so shifting by half the width puts the dashes in
            // the band the solid box would fill. With w 2 and E 1002, h is 1 and L is 999.
            int32_t h = w / 2, L = E - 3;
            line = horizontal ? zpdfCLibLine(int16_t(X1), int16_t(Y1 - h), int16_t(X1 + L), int16_t(Y2 - h), widthCode,
                                             3, grey, horizontal, int16_t(L))
                              : zpdfCLibLine(int16_t(X1 + h), int16_t(Y1), int16_t(X2 + h), int16_t(Y1 - L), widthCode,
                                             3, grey, horizontal, int16_t(L));
        }
        Lines().AddLine(rError, line);
    });
}

zpError zpdfCLibPage::FillBox(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour,
                              uint16_t tenths)
{
    return Guarded(rError, [&] {
        MakeCurrent();
        SetGrey(colour);
        // Only the unit differs: 125 is 12.5 points with the flag and 125 points without it.
        if (tenths)
            cpdf_writeToContent(cpdf_Tenths(x) + " " + cpdf_Tenths(y) + " " + cpdf_Tenths(width) + " " +
                                cpdf_Tenths(height) + " re f\n");
        else
            cpdf_writeToContent(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                                std::to_string(height) + " re f\n");
    });
}

std::unique_ptr<uint8_t[]> zpdfMakeImageBlock(uint32_t pixelWidth, uint32_t pixelHeight, const uint8_t* data,
                                              uint32_t dataLength, const char* header, uint32_t& blockSize)
{
    size_t headerLength = header ? std::strlen(header) : 0;
    blockSize = 0;
    // These limits keep the total size and the stored length within 32 bits; a refusal leaves
    // blockSize at 0.
    if (headerLength > 0xFFFF || dataLength > 0x7FFFFF00u)
        return nullptr;
    // 12 bytes of numbers, the header, a line feed and the data, then 12 spare bytes that the
    // trailing () sets to zero. A 10 byte header with 100 bytes of data makes 135.
    size_t size = headerLength + dataLength + 25;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]());
    if (!block)
        return nullptr;
    // Counts the header, line feed and data but not the three numbers or the spare bytes: 111 in
    // that example. DrawImageData adds 12 to get the size it passes on.
    uint32_t length = uint32_t(headerLength + 1 + dataLength);
    std::memcpy(block.get(), &pixelWidth, 4);
    std::memcpy(block.get() + 4, &pixelHeight, 4);
    std::memcpy(block.get() + 8, &length, 4);
    if (headerLength)
        std::memcpy(block.get() + 12, header, headerLength);
    block[12 + headerLength] = '\n';
    if (dataLength)
        std::memcpy(block.get() + 13 + headerLength, data, dataLength);
    blockSize = uint32_t(size);
    return block;
}

zpError zpdfCLibPage::DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                                 uint16_t pixelHeight, const uint8_t* data, uint32_t dataLength, const char* header)
{
    if (rError.IsError())
        return rError;
    if (!data)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> block = zpdfMakeImageBlock(pixelWidth, pixelHeight, data, dataLength, header, size);
    // Null means either a size over the limits or no memory; both are reported as error 3.
    if (!block)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    return DrawImageData(rError, x, y, resolution, pixelWidth, pixelHeight, block.get(), 0);
}

zpError zpdfCLibPage::DrawImageFile(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                                    uint16_t pixelHeight, const char* fileName)
{
    return Guarded(rError, [&] {
        if (!resolution || !fileName) {
            rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
            return;
        }
        MakeCurrent();
        // Pixels to points, as floats so that small images do not divide to zero: 300 pixels at
        // resolution 150 give 144 points.
        float w = float(pixelWidth) / resolution * 72.0f, h = float(pixelHeight) / resolution * 72.0f;
        if (cpdf_placeImageFile(fileName, x, y, w, h) != 0)
            rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
    });
}

zpError zpdfCLibPage::DrawImageData(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                                    uint16_t pixelHeight, const uint8_t* block, uint16_t)
{
    return Guarded(rError, [&] {
        if (!block || !resolution) {
            rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
            return;
        }
        MakeCurrent();
        uint32_t length;
        // The block is a plain byte array, so the length is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&length, block + 8, 4);
        float w = float(pixelWidth) / resolution * 72.0f, h = float(pixelHeight) / resolution * 72.0f;
        // The limit is tested first, so an oversized length never reaches the writer. The size on
        // the page comes from the arguments, not from the numbers in the block.
        if (length > 0x7FFFFFF0u || cpdf_placeImageData(block, size_t(length) + 12, x, y, w, h) != 0)
            rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
    });
}

void zpdfCLibPage::GetTextRunsWidth(int16_t& width, uint16_t runCount, const char* const* texts,
                                    const uint16_t* lengths, const zTextStyleIndex* styles)
{
    width = 0;
    if (!runCount || !texts || !lengths || !styles || !mFonts)
        return;
    double w = 0;
    // A null text is passed with length 0 whatever its entry in lengths says. The sum is rounded
    // once at the end, not per run.
    for (uint16_t i = 0; i < runCount; ++i)
        w += mFonts->GetTextWidth(StyleId(styles[i]), texts[i], texts[i] ? lengths[i] : 0);
    width = int16_t(w + 0.5);
}

zpError zpdfCLibPage::DrawTextRuns(zpError& rError, int16_t left, int16_t, int16_t right, int16_t bottom,
                                   uint16_t runCount, const zTextStyleIndex* styles, uint8_t alignment,
                                   uint8_t leader, const char* const* texts, const uint16_t* lengths,
                                   uint16_t noMargin, uint16_t shrink, uint8_t colour)
{
    return Guarded(rError, [&] {
        if (!runCount || !styles || !texts || !lengths || !mFonts)
            return;
        MakeCurrent();
        double start = noMargin ? left : left + 2;
        double base = noMargin ? bottom : bottom + 2;
        // Only the left side has a margin: left 10 and right 110 leave 98 points from 12, or all
        // 100 with noMargin.
        double A = right - start;
        uint32_t total = 0, spaces = 0;
        double W = 0;
        for (uint16_t i = 0; i < runCount; ++i) {
            if (!texts[i])
                continue;
            total += lengths[i];
            for (uint16_t k = 0; k < lengths[i]; ++k)
                spaces += texts[i][k] == ' ';
            W += mFonts->GetTextWidth(StyleId(styles[i]), texts[i], lengths[i]);
        }
        // Without characters nothing is written, not even the leader.
        if (total == 0)
            return;
        std::string s = "BT\n";
        bool scaled = false, spaced = false;
        double x = start;
        // Shrinking overrides the alignment and starts at the left; texts under 5 characters are
        // never shrunk.
        if (shrink && W > A && total >= 5) {
            // Tenths of a percent: 98 points for a text 140 wide give 700, written as 70 percent.
            // The floor of 400 stops at 40 percent, so a very wide text can still run past the
            // right side.
            long scale = std::max(400L, long(A * 1000.0 / W));
            s += cpdf_Tenths(scale) + " Tz ";
            scaled = true;
        } else if (alignment == 2) {
            x = start + (A - W) / 2;
        } else if (alignment == 1) {
            x = right - W;
        } else if (alignment == 3 && A > W && spaces) {
            // Tenths of a point per space, cut off and not rounded: 17 points over 6 spaces give
            // 28, or 2.8 each, ending 0.2 short instead of running over.
            long tw = long((A - W) * 10.0) / long(spaces);
            s += cpdf_Tenths(tw) + " Tw ";
            spaced = true;
        }
        // Written now because SetGrey writes to the content itself; held back, BT would come after
        // the colour.
        cpdf_writeToContent(s);
        SetGrey(colour);
        // The position is cut to whole points, and the leader is reckoned from this value so that
        // it matches the text as placed.
        long ix = long(x), iy = long(base);
        bool matrix = false;
        for (uint16_t i = 0; i < runCount; ++i) {
            if (!texts[i] || !lengths[i])
                continue;
            mFonts->SelectFont(StyleId(styles[i]), mSelection);
            std::string t;
            // Only the first run drawn sets the position; later ones continue where the text
            // before them ended.
            if (!matrix) {
                t = "1 0 0 1 " + std::to_string(ix) + " " + std::to_string(iy) + " Tm\n";
                matrix = true;
            }
            cpdf_AppendShowText(t, texts[i], lengths[i]);
            cpdf_writeToContent(t);
        }
        std::string e;
        // Scaling and word spacing outlive ET in PDF, so without this they would affect the next
        // text on the page.
        if (scaled)
            e += "100 Tz ";
        if (spaced)
            e += "0 Tw ";
        cpdf_writeToContent(e + "ET\n");
        if (leader) {
            // The text's end in tenths; a shrunk text is taken to fill the whole width A.
            double v = 10.0 * (double(ix) + (scaled ? A : W));
            // The dotted pattern repeats every 7 points, so starting on a multiple of 7 lines the
            // dots up from row to row: an end at 100.5 gives 1005, and the dots start at 1050. The
            // small subtraction keeps an exact multiple from being pushed to the next by rounding.
            long from = long(std::ceil(v / 70.0 - 1e-9)) * 70;
            // The arrow's line stops 8 points earlier because its head reaches 8 points further,
            // so the tip also ends at right - 2.
            long to = 10L * (leader == 2 ? right - 10 : right - 2);
            long y = 10L * iy + 10;
            // With no room left the length falls below 1; AddLine then drops the dots but keeps
            // the arrow for its head.
            Lines().AddLine(rError, zpdfCLibLine(int16_t(from), int16_t(y), int16_t(to), int16_t(y), 2,
                                                     leader == 2 ? 5 : 4, 0, 1, int16_t(to - from)));
        }
    });
}

zpError zpdfCLibPage::DrawBoxText(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint16_t border, const zTextStyleIndex& style, uint32_t alignment, const char* text,
                                  uint16_t shrink, uint8_t colour, uint16_t fillWidth)
{
    return Guarded(rError, [&] {
        MakeCurrent();
        // Done before the text is looked at, so an empty box still gets its border. The length of
        // 1 only keeps AddLine from dropping it; the size is in the third and fourth values.
        if (border)
            Lines().AddLine(rError, zpdfCLibLine(int16_t(10 * left), int16_t(10 * bottom),
                                                     int16_t(10 * (right - left)), int16_t(10 * (top - bottom)), 1,
                                                     1, 0, 0, 1));
        if (!text || !mFonts)
            return;
        uint32_t length = uint32_t(std::strlen(text));
        // Here both sides have a 2 point margin, unlike in DrawTextRuns.
        long start = left + 2, end = right - 2;
        double A = double(end - start);
        uint16_t id = StyleId(style);
        if (fillWidth) {
            double W = mFonts->GetTextWidth(id, text, length);
            // Also covers an empty text, whose width of 0 would otherwise be the divisor below.
            if (A <= 0 || W <= 0)
                return;
            zpdfWatermarkSettings settings;
            settings.text = zpString(text);
            settings.x = float(start);
            settings.y = float(bottom + 2);
            // Rounded to tenths by the watermark, these colours are written as 0.5, 0.4 and 0.4.
            settings.red = 128.0f / 255.0f;
            settings.green = settings.blue = 96.0f / 255.0f;
            settings.angle = 0;
            // The text matrix scales the font, so the ratio of room to width stretches the text
            // across the box: 90 points for a text 60 wide give 1.5.
            settings.size = float(A / W);
            zpdfCLibWatermark wm(settings);
            cpdf_writeToContent("BT\n");
            mFonts->SelectFont(id, mSelection);
            WriteWatermark(wm);
            cpdf_writeToContent("ET\n");
            return;
        }
        if (length == 0)
            return;
        std::string s = "BT\n";
        double W = mFonts->GetTextWidth(id, text, length);
        bool scaled = false, spaced = false;
        double x = start;
        uint32_t spaces = 0;
        for (uint32_t k = 0; k < length; ++k)
            spaces += text[k] == ' ';
        // The same fitting rules as in DrawTextRuns, for a single text.
        if (shrink && W > A && length >= 5) {
            long scale = std::max(400L, long(A * 1000.0 / W));
            s += cpdf_Tenths(scale) + " Tz ";
            scaled = true;
        } else if (alignment == 2) {
            x = start + (A - W) / 2;
        } else if (alignment == 1) {
            x = end - W;
        } else if (alignment == 3 && A > W && spaces) {
            long tw = long((A - W) * 10.0) / long(spaces);
            s += cpdf_Tenths(tw) + " Tw ";
            spaced = true;
        }
        cpdf_writeToContent(s);
        SetGrey(colour);
        mFonts->SelectFont(id, mSelection);
        std::string t = "1 0 0 1 " + std::to_string(long(x)) + " " + std::to_string(long(bottom + 2)) + " Tm\n";
        cpdf_AppendShowText(t, text, length);
        if (scaled)
            t += "100 Tz ";
        if (spaced)
            t += "0 Tw ";
        cpdf_writeToContent(t + "ET\n");
    });
}

// The caller must have opened the text object and selected the font. The fill is set back to black
// at the end and mGrey with it; otherwise SetGrey could skip a colour that is no longer in force.
void zpdfCLibPage::WriteWatermark(const zpdfCLibWatermark& w)
{
    std::string s = cpdf_Tenths(w.red) + " " + cpdf_Tenths(w.green) + " " + cpdf_Tenths(w.blue) + " rg\n" +
                    cpdf_Tenths(w.a) + " " + cpdf_Tenths(w.b) + " " + cpdf_Tenths(w.c) + " " + cpdf_Tenths(w.d) +
                    " " + cpdf_Tenths(w.x) + " " + cpdf_Tenths(w.y) + " Tm\n";
    cpdf_AppendShowText(s, w.text.data(), std::min<size_t>(w.length, w.text.size()));
    cpdf_writeToContent(s + "0 0 0 rg\n");
    mGrey = 0;  // the fill is black again
}

zpError zpdfCLibPage::DrawWatermark(zpError& rError, const zTextStyleIndex& style, const zpdfCLibWatermark& watermark)
{
    return Guarded(rError, [&] {
        if (watermark.text.empty() || !mFonts)
            return;
        MakeCurrent();
        cpdf_writeToContent("BT\n");
        mFonts->SelectFont(StyleId(style), mSelection);
        WriteWatermark(watermark);
        cpdf_writeToContent("ET\n");
    });
}
