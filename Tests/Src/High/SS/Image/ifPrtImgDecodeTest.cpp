// What the barcode fields print, read back by a barcode reader.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Src/High/SS/Image/barcodeFixture.h"

namespace {

using namespace prttest;
using namespace bartest;

// A grey image with a white margin; black = 0.
struct Picture {
    int width, height;
    // Holds one byte per pixel, row after row, so the pixel at x, y sits at y * width + x. It
    // starts out all white (255), and Black is what darkens it.
    std::vector<uint8_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 255) {}
    // Points outside the picture are ignored. The check comes before the casts because a negative
    // coordinate cast to size_t would become a huge index.
    void Black(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * size_t(width) + size_t(x)] = 0;
    }
    std::string Read(ZXing::BarcodeFormats formats) const
    {
        ZXing::DecodeHints hints;
        hints.setFormats(formats);
        hints.setTryHarder(true);
        const ZXing::Result result =
            ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
        if (!result.isValid())
            return "<none>";
        const ZXing::ByteArray& bytes = result.bytes();
        return std::string(bytes.begin(), bytes.end());
    }
};

// Each module as a 3 x 3 block (the bitmap rows are already three a symbol row).
Picture FromBitmap(const KeptBitmap& bitmap, int width)
{
    const int scale = 3, margin = 30;
    // The margin is 30 pixels on each side: a symbol 137 modules wide becomes 137 * 3 + 60 = 471
    // pixels wide. Only the width is scaled here, and the width must come from the caller because
    // it depends on the symbol type.
    Picture picture(width * scale + 2 * margin, bitmap.height + 2 * margin);
    for (int r = 0; r < bitmap.height; ++r)
        for (int c = 0; c < width; ++c)
            if (bitmap.Black(r, c))
                for (int dx = 0; dx < scale; ++dx)
                    picture.Black(margin + c * scale + dx, margin + r);
    return picture;
}

// Shifts the rectangles so that the corner of their bounding box lands at the margin. At least one
// rectangle is needed, since the box starts inside out (left 1e9, right 0) and only a rectangle
// turns it the right way.
Picture FromRects(const std::vector<Rect>& rects)
{
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
    for (const Rect& r : rects) {
        left = std::min(left, r.x1);
        top = std::min(top, r.y1);
        right = std::max(right, r.x2);
        bottom = std::max(bottom, r.y2);
    }
    const int margin = 60;
    Picture picture(int(right - left) + 2 * margin, int(bottom - top) + 2 * margin);
    // Both x edges are rounded the same way, so bars that share an edge neither overlap nor leave
    // a gap. With left at 10, a bar from 10.4 to 12.6 gives int(0.9) = 0 up to int(3.1) = 3, which
    // is pixels 0, 1 and 2.
    for (const Rect& r : rects)
        for (int y = int(r.y1 - top); y < int(r.y2 - top); ++y)
            for (int x = int(r.x1 - left + 0.5); x < int(r.x2 - left + 0.5); ++x)
                picture.Black(margin + x, margin + y);
    return picture;
}

const char kFields[] = R"(<fields id="1900">
  <field id="STD" kind="7" format="8"/><field id="TRUNC" kind="7" format="8"/><field id="MICRO" kind="7" format="8"/>
  <field id="I25" kind="7" format="9"/><field id="C39" kind="7" format="9"/><field id="CUT" kind="7" format="8"/>
  </fields>)";

class DecodeTest : public PrintWorld {
protected:
    zccValueForm* Build()
    {
        // The entry numbers are field numbers: list 4123 serves the fields of format 8, list 4126
        // those of format 9. Entries 1 and 2 differ only in the second value, and so do 4 and 5,
        // which the tests read as ITF and Code 39.
        const std::string lists = "<fieldStringLists id=\"4123\">" + Entry(1, {"0", "0", "0", "", "4", "0"}) +
                                  Entry(2, {"0", "1", "0", "", "4", "0"}) + Entry(3, {"0", "7940"}) + Entry(6, {"0", "0", "1", "", "3", "10", "0"}) +
                                  "</fieldStringLists><fieldStringLists id=\"4126\">" +
                                  Entry(4, {"0", "0", "0", "0.01", "0.5"}) + Entry(5, {"0", "1", "0", "0.01", "0.5"}) +
                                  "</fieldStringLists>";
        WriteForms({Form(2, "P", 1, std::string(kFields) + lists + Image({{792, 0, ""}}, {{}}))});
        return Top("P");
    }
    void PrintField(zccValueForm* form, uint16_t field, uint8_t format, const char* text)
    {
        zpError err(0);
        zFormPrintImage image(err, &mKeeper);
        image.AttachForm(err, form);
        zTextImageRecord record;
        record.kind = 7;
        record.format = format;
        record.fieldNumber = field;
        record.text = text;
        record.x = 100;
        record.y = 100;
        // Emptied before each print, so the keeper holds the output of this one field when the
        // test looks at it.
        mKeeper.bitmaps.clear();
        mKeeper.rects.clear();
        if (format == 8)
            image.Print2DBarcode(err, &mKeeper, record);
        else
            image.Print1DBarcode(err, &mKeeper, record);
        EXPECT_TRUE(err.IsOK()) << field;
    }
    KeepingPainter mKeeper;
};

const std::string kSample = "W2 2025\r123-45-6789\rJOHN Q PUBLIC\r";

TEST_F(DecodeTest, PrintedPdf417SymbolsReadBackAsTheData)
{
    auto* form = Build();
    PrintField(form, 1, 8, kSample.c_str());
    ASSERT_EQ(mKeeper.bitmaps.size(), 1u);
    // A full PDF417 row has 17 modules for each data column plus 69 for the start and stop
    // patterns and the two row indicators, here 68 + 69 = 137. The truncated form below needs only
    // 35 besides the data, so 103.
    EXPECT_EQ(FromBitmap(mKeeper.bitmaps[0], 17 * 4 + 69).Read(ZXing::BarcodeFormat::PDF417), kSample);
    PrintField(form, 2, 8, kSample.c_str());
    ASSERT_EQ(mKeeper.bitmaps.size(), 1u);
    EXPECT_EQ(FromBitmap(mKeeper.bitmaps[0], 17 * 4 + 35).Read(ZXing::BarcodeFormat::PDF417), kSample) << "trunc";
    // This reader has no MicroPDF417; the kit's tests hold it to zint's symbol instead.
}

TEST_F(DecodeTest, ASymbolWithRecordsDroppedReadsAsTheRecordsThatFit)
{
    auto* form = Build();
    // The three records are 8, 12 and 201 bytes long, each with its closing carriage return. The
    // long one does not fit, and the symbol must then hold the first two whole, not a cut piece of
    // the third.
    const std::string records = "W2 2025\r123-45-6789\r" + std::string(200, 'X') + "\r";
    PrintField(form, 6, 8, records.c_str());
    ASSERT_EQ(mKeeper.bitmaps.size(), 1u);
    EXPECT_EQ(FromBitmap(mKeeper.bitmaps[0], 17 * 3 + 69).Read(ZXing::BarcodeFormat::PDF417), "W2 2025\r123-45-6789\r");
}

TEST_F(DecodeTest, PrintedBarsReadBackAsTheData)
{
    auto* form = Build();
    PrintField(form, 4, 9, "12345");
    // ITF encodes digits in pairs, so an odd count gets a leading zero.
    EXPECT_EQ(FromRects(mKeeper.rects).Read(ZXing::BarcodeFormat::ITF), "012345");
    // A null text still prints a symbol, made of zeros.
    PrintField(form, 4, 9, nullptr);
    EXPECT_EQ(FromRects(mKeeper.rects).Read(ZXing::BarcodeFormat::ITF), "000000");
    PrintField(form, 5, 9, "w2 form-1");
    // Plain Code 39 has no lower-case letters, so the data comes back in capitals.
    EXPECT_EQ(FromRects(mKeeper.rects).Read(ZXing::BarcodeFormat::Code39), "W2 FORM-1");
}

}  // namespace
