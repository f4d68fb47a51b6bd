// The printer test page: its texts on a recording printer and its picture on the PNG printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "Tests/Src/Low/ET/WinPntr/WinFormFonts.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

using fvplatform::gdi::RecordingOptions;

constexpr std::time_t kFixedTime = 1767258000;  // Thursday, January 01, 2026 09:00 AM UTC

class TestPageTest : public PaintingFixture {
protected:
    void SetUp() override
    {
        PaintingFixture::SetUp();
        const char* tz = std::getenv("TZ");
        previousTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        zwPainter::SetTestPageClock([] { return kFixedTime; });
    }
    void TearDown() override
    {
        zwPainter::SetTestPageClock(nullptr);
        if (hadTz_)
            setenv("TZ", previousTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        PaintingFixture::TearDown();
    }
    // The test page on a recording printer; gives the texts it wrote.
    std::vector<std::string> Page(const RecordingOptions& o, zwPrintDeviceContext* settings = nullptr)
    {
        auto dc = std::make_unique<zwPrintDeviceContext>();
        if (settings)
            for (uint16_t i = 0; i < 8; ++i)
                dc->SetSetting(i, settings->GetSetting(i));
        HDC hdc = fvplatform::gdi::CreateRecordingDC(o);
        dc->Attach(hdc);
        zwPainter painter(0);
        painter.SetPrintDeviceContext(dc.get());
        zpError e(kNoError);
        painter.StartDocument(e, "Test page", 0);
        painter.PrintTestPage();
        painter.EndDocument(e);
        EXPECT_TRUE(e.IsOK());
        auto texts = Calls(hdc, "TextOut");
        rects_ = Calls(hdc, "FillRect");
        painter.AttachDC(nullptr);
        return texts;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const auto& l : lines)
            if (l.find("\"" + text + "\"") != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> rects_;
    std::string previousTz_;
    bool hadTz_ = false;
};

TEST_F(TestPageTest, MarginsAndSupportLines)
{
    fvplatform::print::PrinterInfo info = TestPrinter("Support Laser");
    info.driverVersion = 0x0203;
    fvplatform::print::AddTestPrinter(info);
    RecordingOptions o;
    o.printer = true;
    o.dpi = 600;
    o.width = 4800;
    o.height = 6300;
    o.offsetX = 150;
    o.offsetY = 75;
    o.escapes = {DRAWPATTERNRECT};
    o.technology = "Support Laser";  // the recording's printer name
    auto texts = Page(o);
    EXPECT_TRUE(Has(texts, "THIS IS A PRINTER TEST PAGE: Thursday, January 01, 2026 09:00 AM"));
    EXPECT_TRUE(Has(texts, "If you aren't having printing problems, you can disregard this page."));
    EXPECT_TRUE(Has(texts, "0.2500 inch (150 du)"));
    EXPECT_TRUE(Has(texts, "0.1250 inch (75 du)"));
    EXPECT_TRUE(Has(texts, "2.03"));
    EXPECT_TRUE(Has(texts, "Not Supported"));
    EXPECT_TRUE(Has(texts, "Supported; Disabled (requires banding)"));
    EXPECT_TRUE(Has(texts, "600 by 600"));
    EXPECT_FALSE(Has(texts, "Detected"));
    // Four corner squares and 21 rules.
    EXPECT_EQ(rects_.size(), 25u);
}

TEST_F(TestPageTest, BandingAndPatternRowsFollowTheSettings)
{
    RecordingOptions o;
    o.printer = true;
    o.banding = true;
    o.escapes = {NEXTBAND, BANDINFO, DRAWPATTERNRECT, POSTSCRIPT_PASSTHROUGH};
    auto supported = Page(o);
    EXPECT_TRUE(Has(supported, "Supported"));
    EXPECT_FALSE(Has(supported, "Supported; Disabled (requires banding)"));
    EXPECT_TRUE(Has(supported, "Detected"));

    zwPrintDeviceContext settings;
    settings.SetSetting(zwPrintDeviceContext::kUseBanding, 0);
    auto noBanding = Page(o, &settings);
    EXPECT_TRUE(Has(noBanding, "Supported; Disabled"));
    EXPECT_TRUE(Has(noBanding, "Supported; Disabled (requires banding)"));

    settings.SetSetting(zwPrintDeviceContext::kUseBanding, 1);
    settings.SetSetting(zwPrintDeviceContext::kUsePatternRect, 0);
    auto noPattern = Page(o, &settings);
    EXPECT_TRUE(Has(noPattern, "Supported; Disabled"));
    EXPECT_FALSE(Has(noPattern, "Supported; Disabled (requires banding)"));
}

TEST_F(TestPageTest, NothingWithoutADevice)
{
    zwPainter painter(0);
    painter.PrintTestPage();
    EXPECT_EQ(painter.GetDC(), nullptr);
}

TEST_F(TestPageTest, PageOnThePngPrinterMatchesItsGoldenImage)
{
    fvplatform::print::PrinterInfo info = TestPrinter("Test PNG", 40, 250);
    fvplatform::print::AddTestPrinter(info);
    zwPrintDeviceContext dc;
    ASSERT_TRUE(dc.CreateForPrinterName(1, "Test PNG"));
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&dc);
    zpError e(kNoError);
    painter.StartDocument(e, "Test page", 0);
    painter.PrintTestPage();
    painter.EndDocument(e);
    painter.AttachDC(nullptr);
    ASSERT_TRUE(e.IsOK());
    auto files = fvplatform::print::FinishedFiles();
    ASSERT_FALSE(files.empty());
    fvplatform::gdi::Image image;
    ASSERT_TRUE(fvplatform::gdi::ReadImagePng(files.back(), image)) << files.back();
    ExpectPaintingGolden("test-page-40dpi", image);
}

}  // namespace
