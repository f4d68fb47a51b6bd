// The PDF painter over the writer's document: slip sheets, bitmaps as
// images, the "%*PDFIMG-1.0" format, and the print layer's cancel flag.
#include "Src/High/SS/PDF/zpdfCLibPainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {

using Image = zpdfCLibPainter::ImageData;

// Compress runs before BuildHeader because the header states the final length and whether a filter
// was used. The image keeps a pointer to the caller's bytes when they stay uncompressed, so data
// must outlive it.
std::string Header(bool tagged, uint16_t width, uint16_t rows, const std::vector<uint8_t>& data, Image& image)
{
    zpError e(kNoError);
    image.data = data.data();
    image.length = uint32_t(data.size());
    zpdfCLibPainter::Compress(e, image);
    std::string header;
    zpdfCLibPainter::BuildHeader(e, tagged, width, rows, image, header);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    return header;
}

std::vector<uint8_t> Noise(size_t n)
{
    // The fixed seed gives the same bytes on every run and platform, so whether they shrink is not
    // left to chance.
    std::mt19937 random(7);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out)
        b = uint8_t(random());
    return out;
}

TEST(PdfImageFormat, GoldenHeadersOfBothForms)
{
    Image image;
    const std::vector<uint8_t> data(4, 0xAA);  // too short to compress
    // The tagged form is for files: it opens with its own format mark, ends lines with CR LF and
    // names the data's offset. The untagged form has neither mark nor offset and ends lines with a
    // bare CR.
    EXPECT_EQ(Header(true, 16, 2, data, image),
              "%*PDFIMG-1.0\r\n/Width 16\r\n/Height 2\r\n/BitsPerComponent 1\r\n/ColorSpace /DeviceGray\r\n"
              "/Length 4\r\n>>\r\nImageDataOffset        133\r\nstream\r\n");
    // Measures the expected text itself, showing that 133 counts the whole header up to the first
    // data byte.
    EXPECT_EQ(std::string("%*PDFIMG-1.0\r\n/Width 16\r\n/Height 2\r\n/BitsPerComponent 1\r\n/ColorSpace "
                          "/DeviceGray\r\n/Length 4\r\n>>\r\nImageDataOffset        133\r\nstream\r\n")
                  .size(),
              133u);
    Image plain;
    EXPECT_EQ(Header(false, 16, 2, data, plain),
              "/Width 16\r/Height 2\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length 4\r>>\rstream\r");
}

TEST(PdfImageFormat, TheOffsetIsTenCharactersAndNamesTheDataStart)
{
    // Sizes run from 2 bytes to nearly 2 million, so the digits of width, height and length change
    // the header's size from case to case.
    for (uint16_t width : {16, 160, 1600, 16000}) {
        for (uint16_t rows : {1, 9, 99, 999}) {
            const std::vector<uint8_t> data(size_t(width / 8) * rows, 0);
            Image image;
            const std::string header = Header(true, width, rows, data, image);
            const size_t at = header.find("ImageDataOffset ");
            ASSERT_NE(at, std::string::npos);
            // "ImageDataOffset " is 16 characters long; what follows up to the line end is the
            // padded number. Its fixed width keeps the header's size from depending on the very
            // number that states it.
            const std::string number = header.substr(at + 16, header.find("\r\n", at) - at - 16);
            EXPECT_EQ(number.size(), 10u) << width << "x" << rows;
            EXPECT_EQ(std::stoul(number), header.size()) << width << "x" << rows;
        }
    }
}

TEST(PdfImageFormat, CompressionOnlyWhenItPays)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        bool compressed;
    };
    // Below 16 bytes no compression is tried, even for zeros that would shrink well. From there on
    // it is used only if the result is smaller, which noise does not allow.
    const Case cases[] = {
        {"15 bytes", std::vector<uint8_t>(15, 0), false},
        {"16 bytes", std::vector<uint8_t>(16, 0), true},
        {"4000 blank bytes", std::vector<uint8_t>(4000, 0), true},
        {"noise that does not shrink", Noise(512), false},
    };
    for (const Case& c : cases) {
        Image image;
        const std::string header = Header(false, 16, uint16_t(c.data.size() / 2), c.data, image);
        EXPECT_EQ(image.compressed != 0, c.compressed) << c.what;
        EXPECT_EQ(header.find("/Filter /FlateDecode") != std::string::npos, c.compressed) << c.what;
        // Both searches must end at the same place: the first length in the header is the one of
        // the stored data, compressed or not.
        EXPECT_EQ(header.find("/Length " + std::to_string(image.length) + "\r"), header.find("/Length ")) << c.what;
        if (c.compressed)
            EXPECT_LT(image.length, c.data.size()) << c.what;
        else
            EXPECT_EQ(image.data, c.data.data()) << c.what;
    }
}

class PdfPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cpdf_setClock(FixedClock);
        mOptions.SetCompress(0);
        // The abort flag is global, so it is cleared before and after each test. One left set
        // would make page starts in another test fail.
        zafClearPrintUserAbort();
    }
    void TearDown() override
    {
        zafClearPrintUserAbort();
        cpdf_setClock(nullptr);
    }
    static std::string Bytes(zpdfCLibDocument& document)
    {
        uint32_t n = 0;
        const char* b = document.GetBuffer(n);
        return std::string(b ? b : "", n);
    }
    zpdfCLibDocumentOptions mOptions;
};

TEST_F(PdfPainterTest, SlipSheetsCarryNoWatermark)
{
    zpdfDoNotFileRecord record;
    record.SetText(zpString("MARK"));
    mOptions.SetDoNotFile(record);
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    zpdfCLibPainter painter(e, &document);
    std::vector<std::string> contents;
    // The label is compared by its beginning and without regard to case, so "Slip Sheet 3" and
    // "sLIP sHEET" count as slip sheets. "Slip Shee" is one letter short and gets the mark.
    for (const char* label : {"Form W-2", "Slip Sheet 3", "sLIP sHEET", "Form W-3", "Slip Shee"}) {
        painter.StartNamedPage(e, label);
        painter.EndPage(e);
        // The size is read before the push, so the first round asks for page 1, the page that has
        // just ended.
        contents.push_back(PageContent(int(contents.size() + 1)));
    }
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    const std::vector<bool> marked = {true, false, false, true, true};
    for (size_t i = 0; i < contents.size(); ++i)
        EXPECT_EQ(contents[i].find("(MARK) Tj") != std::string::npos, marked[i]) << i;
    // The mark is held back for single pages only. The document's own switch must be on again
    // afterwards, or "Form W-3" would have lost its mark as well.
    EXPECT_EQ(document.GetDoNotFileOn(), 1);
}

// A document of another kind cannot start labelled pages.
class OtherDocument : public zpdfDocument {
public:
    zpError Close(zpError& e) override { return e; }
    zpdfPage* NewPage(zpError&, uint16_t, uint32_t) override { return nullptr; }
    zpdfPage* GetPage(zpError&, uint32_t) override { return nullptr; }
    uint32_t GetPageCount() override { return 0; }
    void MeasureText(uint16_t& w, uint32_t, const char*, const zTextStyleIndex&) override { w = 0; }
    zpError AddBookmark(zpError& e, const char*, zpdfPage*) override { return e; }
    zpError WriteTo(zpError& e, zosStream&) override { return e; }
};

TEST_F(PdfPainterTest, LabelledPagesNeedTheWritersDocument)
{
    OtherDocument other;
    zpError e(kNoError);
    zpdfCLibPainter painter(e, &other);
    painter.StartNamedPage(e, "Form W-2");
    // Labelled starts need more than the general document interface offers, so a document of
    // another kind is refused with an error.
    EXPECT_EQ(e.GetCode(), 1114);
    zpError none(kNoError);
    zpdfCLibPainter alone(none, nullptr);
    alone.StartNamedPage(none, "Form W-2");
    EXPECT_TRUE(none.IsOK());
    // Without a document the painter accepts the page and still counts it.
    EXPECT_EQ(alone.GetPageCount(), 1);
}

TEST_F(PdfPainterTest, CheckImage)
{
    zpError e(kNoError);
    zpdfCLibPainter alone(e, nullptr);
    struct Case {
        const char* name;
        uint16_t width;
        Error_t_t code;
    };
    // Names of one or no characters fail with 6 at widths that are otherwise accepted, and a width
    // of 8 fails with 4 although its name is good.
    for (const Case& c : {Case{"ab", 16, 0}, Case{"ab", 8, 4}, Case{"a", 16, 6}, Case{"", 32, 6}, Case{"img", 48, 0}}) {
        zpError r(kNoError);
        alone.CheckImage(r, c.name, 0, 0, 72, c.width, 1);
        EXPECT_EQ(r.GetCode(), c.code) << c.name << " " << c.width;
    }
    zpdfCLibDocument document(e, mOptions);
    zpdfCLibPainter painter(e, &document);
    zpError noPage(kNoError);
    // With a document the painter also needs an open page: the same arguments fail here and pass
    // once StartPage has run.
    painter.CheckImage(noPage, "ab", 0, 0, 72, 16, 1);
    EXPECT_EQ(noPage.GetCode(), 4);
    painter.StartPage(e);
    painter.CheckImage(e, "ab", 0, 0, 72, 16, 1);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(PdfPainterTest, ImageFilesAndRecords)
{
    const std::vector<uint8_t> data(2 * 40, 0xF0);
    const std::string path = std::string(::testing::TempDir()) + "fvimage.pdfimg";
    zpError e(kNoError);
    // Saving files and making records draw nothing, so a painter without a document is enough for
    // them.
    zpdfCLibPainter alone(e, nullptr);
    alone.SaveImageFile(e, path.c_str(), 0, 0, 72, 16, 40, data.data());
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string file = whole.str();
    Image image;
    const std::string header = Header(true, 16, 40, data, image);
    // The file is the tagged header followed directly by the stored data. The size check after it
    // rules out anything further.
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    EXPECT_EQ(file.size(), header.size() + image.length);
    EXPECT_NE(header.find("/Filter /FlateDecode"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Only the owner may read or write the file, as it can carry the picture of a filled form.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::remove(path.c_str());

    zpError nullData(kNoError);
    alone.SaveImageFile(nullData, path.c_str(), 0, 0, 72, 16, 40, nullptr);
    EXPECT_EQ(nullData.GetCode(), 6);

    zifBuffer record;
    alone.MakeImageRecord(e, record, 72, 16, 40, data.data());
    ASSERT_TRUE(e.IsOK());
    Image plain;
    const std::string untagged = Header(false, 16, 40, data, plain);
    // Of the 25 extra bytes, 12 are the three words in front and one is the newline between header
    // and data. The remaining 12 are covered only by this total.
    ASSERT_EQ(record.GetSize(), untagged.size() + plain.length + 25);
    uint32_t words[3];
    // Copied out with memcpy, so the record's bytes need not be aligned for 32-bit access.
    std::memcpy(words, record.GetData(), 12);
    EXPECT_EQ(words[0], 16u);
    EXPECT_EQ(words[1], 40u);
    // The third word counts header, newline and data, but not the 12 bytes of the words
    // themselves.
    EXPECT_EQ(words[2], untagged.size() + 1 + plain.length);
    const char* text = reinterpret_cast<const char*>(record.GetData()) + 12;
    EXPECT_EQ(std::string(text, untagged.size()), untagged);
    EXPECT_EQ(text[untagged.size()], '\n');
    // A folder in the file's place: the file layer's error comes back.
    const std::string taken = std::string(::testing::TempDir()) + "fvtaken.pdfimg";
    std::filesystem::create_directory(taken);
    zpError failed(kNoError);
    alone.SaveImageFile(failed, taken.c_str(), 0, 0, 72, 16, 40, data.data());
    EXPECT_TRUE(failed.IsError());
    // The code 4 is what an unreadable image file gives when drawn. A failed save must be told
    // apart from it.
    EXPECT_NE(failed.GetCode(), 4);
    std::filesystem::remove(taken);
}

TEST_F(PdfPainterTest, BitmapsRecordsAndFilesLandOnThePage)
{
    const std::vector<uint8_t> data(2 * 72, 0x0F);
    const std::string path = std::string(::testing::TempDir()) + "fvplaced.pdfimg";
    std::string pdf;
    {
        zpError e(kNoError);
        zpdfCLibDocument document(e, mOptions);
        zpdfCLibPainter painter(e, &document);
        zpdfCLibPainter(e, nullptr).SaveImageFile(e, path.c_str(), 0, 0, 72, 16, 72, data.data());
        zpError early(kNoError);
        // Drawing before any page has started is accepted without an error.
        painter.DrawBitmap(early, 0, 0, 72, 16, 72, data.data());
        EXPECT_TRUE(early.IsOK());
        painter.StartPage(e);
        painter.DrawBitmap(e, 100, 100, 72, 16, 72, data.data());
        zifBuffer record;
        painter.MakeImageRecord(e, record, 72, 16, 72, data.data());
        // The record and the file hold the same bits as the bitmap, each placed elsewhere, so that
        // reuse of the image can be seen in the content.
        painter.DrawImageRecord(e, 10, 10, 72, 16, 72, record.GetData());
        painter.DrawImageFile(e, path.c_str(), 200, 200, 72, 16, 72);
        zpError none(kNoError);
        painter.DrawBitmap(none, 0, 0, 72, 16, 72, nullptr);
        EXPECT_EQ(none.GetCode(), 6);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        const std::string content = PageContent(1);
        // 72 rows at 72 dpi: one inch high, the top at y 100 of the 744-point printable height.
        EXPECT_NE(content.find(" 100 572 cm /Img0 Do"), std::string::npos) << content;
        painter.EndPage(e);
        // The same bits three times are one image.
        const std::string drawn = PageContent(1);
        // Tops at 10 and 200 with a height of 72 give 744 - 10 - 72 = 662 and 744 - 200 - 72 =
        // 472, as the content counts upwards from the bottom.
        EXPECT_NE(drawn.find(" 10 662 cm /Img0 Do"), std::string::npos) << drawn;
        EXPECT_NE(drawn.find(" 200 472 cm /Img0 Do"), std::string::npos) << drawn;
        document.Close(e);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        pdf = Bytes(document);
    }
    std::remove(path.c_str());
    // The first and the last image object are the same one, so the three drawings share a single
    // copy of the data.
    EXPECT_EQ(pdf.find("/Subtype /Image"), pdf.rfind("/Subtype /Image"));
    ExpectSoundXref(pdf);
    // Comes last, so a machine without the tool still runs all the checks above before the test is
    // marked as skipped.
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    std::string output;
    EXPECT_EQ(QpdfCheck(pdf, output), 0) << output;
}

TEST_F(PdfPainterTest, TheCancelFlagStopsThePrintLayersPages)
{
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    zflPDFPainter painter(e, &document);
    EXPECT_EQ(painter.CheckAbort(), 0);
    painter.StartPage(e);
    painter.EndPage(e);
    ASSERT_TRUE(e.IsOK());
    zafSetPrintUserAbort();
    EXPECT_EQ(gPrintUserAbort, 1);
    EXPECT_EQ(painter.CheckAbort(), 1);
    painter.StartPage(e);
    EXPECT_EQ(e.GetCode(), 10261);
    // The refused start added no page, so the document still has just the one finished before the
    // cancel.
    EXPECT_EQ(document.GetPageCount(), 1);
    zafClearPrintUserAbort();
    EXPECT_EQ(painter.CheckAbort(), 0);
    // Needs a fresh error because e still holds 10261 from the refused start.
    zpError again(kNoError);
    painter.StartPage(again);
    EXPECT_TRUE(again.IsOK());
    EXPECT_EQ(document.GetPageCount(), 2);
}

// The abort dialog's Cancel arrives as a message while a page starts.
int gPumped = 0;
// Counts each message that is delivered, and a wParam of 1 also sets the abort flag. Since the
// messages are posted, they wait in the queue, and the count moves only when the painter itself
// fetches and dispatches them.
LRESULT CancelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 7) {
        ++gPumped;
        if (wParam == 1)
            zafSetPrintUserAbort();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(PdfPainterTest, PageStartsPumpMessagesUntilCancelled)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = CancelProc;
    wc.lpszClassName = "FvPdfCancelTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "FvPdfCancelTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    gPumped = 0;
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    zflPDFPainter painter(e, &document);
    PostMessageA(window, WM_USER + 7, 0, 0);
    painter.StartNamedPage(e, "Form W-2");
    EXPECT_EQ(gPumped, 1);
    painter.EndPage(e);
    // The second message cancels; the third stays queued once the flag is set.
    PostMessageA(window, WM_USER + 7, 1, 0);
    // Posted after the cancelling message, so it would raise the count to 3 if the page start went
    // on pumping once the flag was set.
    PostMessageA(window, WM_USER + 7, 0, 0);
    painter.StartPage(e);
    EXPECT_EQ(e.GetCode(), 10261);
    EXPECT_EQ(gPumped, 2);
    EXPECT_EQ(painter.CheckAbort(), 1);
    EXPECT_EQ(gPumped, 2);  // the abort check does not pump
    zafClearPrintUserAbort();
    MSG left{};
    // Takes the message that is still queued without dispatching it, so nothing is left over for a
    // later test that pumps.
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
}

}  // namespace
