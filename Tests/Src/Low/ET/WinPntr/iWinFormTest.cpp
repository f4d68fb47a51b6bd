// A builder-made form painted through the GDI painter: into a window's backing image and onto the PNG printer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tests/Src/Low/ET/WinPntr/WinFormFonts.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

using namespace imgtest;

// Form world and print output in one fixture. It derives from ImageWorld, so it sets up the print
// folder itself instead of through PaintingFixture.
class PaintedFormTest : public ImageWorld {
protected:
    void SetUp() override
    {
        ImageWorld::SetUp();
        // The process ID keeps test processes that run at the same time out of each other's
        // folder, which is removed and made anew for each test.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("fvpaintform-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        fvplatform::print::SetOutputFolder(dir_.string());
        fvplatform::print::SetCupsEnabled(false);
        // Forgets files finished by earlier tests, since the printing test takes the last entry of
        // that list as its own page.
        fvplatform::print::ClearFinishedFiles();
    }
    void TearDown() override
    {
        fvplatform::print::ClearTestPrinters();
        fvplatform::print::SetOutputFolder("");
        std::filesystem::remove_all(dir_);
        ImageWorld::TearDown();
    }
    // Uses EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void.
    zccValueForm* Filled()
    {
        zccValueForm* form = Top("F");
        EXPECT_EQ(Set(form, kTxt, 0, Text("Dana Ortiz")), 0);
        EXPECT_EQ(Set(form, kMon, 0, Num(11, 4825000)), 0);
        return form;
    }
    std::filesystem::path dir_;
};

TEST_F(PaintedFormTest, WindowImageIntoABackingImageAt96Dpi)
{
    zccValueForm* form = Filled();
    // A colour backing image, as a window's (a memory context alone would give a monochrome one).
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC screen = CreateCompatibleDC(display);
    ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    HBITMAP bitmap = CreateCompatibleBitmap(display, 820, 680);
    DeleteDC(display);
    HGDIOBJ oldBitmap = SelectObject(screen, bitmap);
    // A new bitmap has no defined background, so it is painted white before the form; the golden
    // image covers the unpainted area too.
    PatBlt(screen, 0, 0, 820, 680, WHITENESS);
    CDC dc;
    dc.Attach(screen);
    zwPainter painter(1);
    painter.AttachDC(&dc);
    zpError err(0);
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    zpError paint = image.PaintRegion(err, 0, 0, 820, 680, 0, 1);
    // 10253 and 10254 report text that did not fit its box at full size, and the picture is still
    // complete. Other errors fail the test.
    EXPECT_TRUE(paint.IsOK() || paint.GetCode() == 10253 || paint.GetCode() == 10254) << fvtest::ErrorText(paint);
    fvplatform::gdi::Image picture;
    ASSERT_TRUE(fvplatform::gdi::GetBitmapImage(bitmap, picture));
    ExpectPaintingGolden("form-window-96dpi", picture);
    image.AttachPainter(err, nullptr);
    painter.AttachDC(nullptr);
    // The bitmap has to leave the context before DeleteObject, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(screen, oldBitmap);
    DeleteObject(bitmap);
}

TEST_F(PaintedFormTest, PrintedPageOnThePngPrinterAt150Dpi)
{
    zccValueForm* form = Filled();
    fvplatform::print::PrinterInfo info;
    info.name = "Form PNG";
    info.driver = "winspool";
    info.port = "PNG:";
    info.kind = fvplatform::print::PrinterKind::Png;
    info.dpi = 150;
    info.marginX = info.marginY = 250;
    // The printer must be registered before CreateForPrinterName looks it up by name.
    fvplatform::print::AddTestPrinter(info);
    zwPrintDeviceContext dc;
    ASSERT_TRUE(dc.CreateForPrinterName(1, "Form PNG"));
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&dc);
    zpError err(0);
    PrintImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    painter.StartDocument(err, "Form", 0);
    painter.StartPage(err);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
    ASSERT_TRUE(pages.Load().IsOK());
    zImageSubPage page(image.GetValueWidth());
    ASSERT_TRUE(pages.GetSubPage(err, 0, page).IsOK());
    zImageClip clip{1, -1, -1, 2000, 2000};
    // Drawing gets a status of its own. A fitting code such as 10253 would otherwise stay in err,
    // which goes on to EndPage and EndDocument and must be clean at the end.
    zpError draw(0);
    image.DrawSubPage(draw, clip, page, 0, &painter, 1);
    EXPECT_TRUE(draw.IsOK() || draw.GetCode() == 10253 || draw.GetCode() == 10254) << fvtest::ErrorText(draw);
    pages.Unload();
    painter.EndPage(err);
    painter.EndDocument(err);
    image.AttachPainter(err, nullptr);
    painter.AttachDC(nullptr);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The PNG is looked for only after EndDocument, when the job is complete.
    auto files = fvplatform::print::FinishedFiles();
    ASSERT_FALSE(files.empty());
    fvplatform::gdi::Image picture;
    ASSERT_TRUE(fvplatform::gdi::ReadImagePng(files.back(), picture));
    // The top of the page holds the form's first sub-page.
    fvplatform::gdi::Image top;
    top.width = picture.width;
    top.height = 480;
    // Pixels are stored row by row from the top, so the first width x 480 of them are the top 3.2
    // inches at 150 dpi. The page must have at least 480 rows for this range to exist.
    top.pixels.assign(picture.pixels.begin(), picture.pixels.begin() + size_t(top.width) * top.height);
    ExpectPaintingGolden("form-print-150dpi", top);
}

}  // namespace
