// The host's drawing and printing of one form: the scale follows the
// resolution the host names, and a print reaches the host's printer with the
// form's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "App/Payroll/VKRForm.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// The template names this set id twice, for the form set and for its form. SetUp then looks the
// set up and adds it by the same id, so a change here carries through all four uses.
constexpr const char* kSet = "S2026USHOSTDRW";
// The tests find this text in recorded calls, in a regular expression and in the text of a printed
// file. It has no spaces and no characters special to a regular expression, so ValuePlace can
// append it to its pattern unescaped.
constexpr const char* kValue = "Harbor4417";

// One form with a value box on its screen image and on its printed page.
std::string HostFormTemplate()
{
    // Both images below take this same box, so the value shows on screen and on paper alike.
    const std::string box = "<fieldImage field=\"TOTAL\" x=\"10\" y=\"40\" width=\"200\" height=\"13\" style=\"48\" "
                            "align=\"0\"/>";
    // Image set 1 is the screen image, 400 wide and 200 high at 100 units per inch; the size
    // test's expected numbers derive from it. Image set 0 is 750 by 1000 and carries the printed
    // page. Changing either size or the resolution means reworking the tests' numbers.
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"") + kSet +
           "\" number=\"1\" flags=\"65536\" string3=\"2026\" lname=\"Host drawing\" sname=\"Host\"/><strings id=\"7000\"><s></s></strings></home>"
           "<home group=\"2\"><form id=\"18000\" form=\"HOSTFORM\" set=\"" +
           kSet +
           "\" number=\"1\" setNumber=\"1\" flags=\"0\" copyType=\"1\" maxCopies=\"1\" sname=\"HOSTFORM\" "
           "lname=\"HOSTFORM\"/><fields id=\"1900\"><field id=\"TOTAL\" kind=\"7\"/></fields>"
           "<tabOrder id=\"2110\"><entry field=\"1\" table=\"0\"/></tabOrder>"
           "<image set=\"1\" valueWidth=\"2\" resolution=\"100 100\" width=\"400\"><subPage height=\"200\">"
           "<hline x=\"0\" y=\"20\" length=\"300\"/><field ref=\"TOTAL\"/></subPage>" +
           box +
           "</image><image set=\"0\" valueWidth=\"2\" resolution=\"100 100\" width=\"750\"><subPage height=\"1000\">"
           "<hline x=\"0\" y=\"20\" length=\"300\"/><field ref=\"TOTAL\"/></subPage>"
           "<printedPage height=\"1000\" width=\"750\" left=\"0\" top=\"50\" right=\"750\" bottom=\"1000\" "
           "placement=\"0\"/>" +
           box + "</image></home></template>";
}

// Gives a test one live form whose TOTAL holds kValue, built from a template written to disk for
// that test. Tests reach the form through the host's interface, or cast it to VKRForm for
// PrintOnPrinter, then judge the outcome from the recorded device calls or the finished print
// files.
class HostFormDrawTest : public fvtest::PayrollTest {
protected:
    // The template file has to be in the forms folder before Init, and the lookup after Init
    // proves it was picked up. A failed ASSERT returns from here at once, yet gtest still runs
    // TearDown, so the pointers may then still be null.
    void SetUp() override
    {
        PayrollTest::SetUp();
        std::filesystem::create_directories(folder + "/forms");
        std::filesystem::create_directories(folder + "/prints");
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(HostFormTemplate(), message)) << message;
        ASSERT_TRUE(builder.WriteFile(folder + "/forms/HOSTDRAW.1PW").IsOK());
        app->realKernel = true;
        ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
        ASSERT_NE(app->GetEntityList()->GetFormSetTemplateList()->FindFormSet(kSet), nullptr);
        // Prints go to files in this test's own folder, with CUPS off. The list of finished files
        // is emptied so a test counts its own jobs, and "PDF" becomes the printer used when the
        // host passes no device names.
        fvplatform::print::SetOutputFolder(folder + "/prints");
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("PDF");

        uint32_t error = 0;
        entity = CreateVKREntity(&error);
        ASSERT_EQ(error, 0u);
        set = entity->AddFormSet(&error, kSet);
        ASSERT_NE(set, nullptr);
        // The id is given in lower case on purpose: it still has to find the template's HOSTFORM,
        // and the print job later carries the upper-case id.
        form = set->AddForm(&error, "hostform");
        ASSERT_NE(form, nullptr);
        form->SetFieldValue(&error, "TOTAL", kValue, 0);
        ASSERT_EQ(error, 0u);
    }
    void TearDown() override
    {
        // Contexts are deleted here rather than in the tests, so a test that stops at a failed
        // ASSERT leaks none.
        for (HDC dc : contexts)
            ::DeleteDC(dc);
        if (form != nullptr)
            form->Release();
        if (set != nullptr)
            set->Release();
        if (entity != nullptr)
            entity->Release();
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetOutputFolder("");
        PayrollTest::TearDown();
    }

    // The fixture owns the context it returns: a test must not delete it, since TearDown does.
    HDC Recording(int dpi, bool printer = false)
    {
        fvplatform::gdi::RecordingOptions options;
        options.dpi = dpi;
        options.width = 2400;
        options.height = 2400;
        options.printer = printer;
        HDC dc = fvplatform::gdi::CreateRecordingDC(options);
        contexts.push_back(dc);
        return dc;
    }
    // The recorded calls of a drawing of the form at the region's resolution.
    std::vector<std::string> Draw(HDC dc, uint32_t resolution, int32_t zoom = 100)
    {
        // Without clearing, a second drawing on the same context would be searched together with
        // the first, and ValuePlace would return the older position.
        fvplatform::gdi::ClearRecording(dc);
        uint32_t error = 0;
        const FormovarDrawRegion region{resolution, resolution, 2400, 2400};
        form->DrawOnDC(&error, reinterpret_cast<HDC__*>(dc), zoom, &region, 0);
        EXPECT_EQ(error, 0u) << resolution;
        return fvplatform::gdi::GetRecording(dc);
    }
    // Where the value's text went: x and y of its text call; -1 when it never did.
    static std::pair<int, int> ValuePlace(const std::vector<std::string>& calls)
    {
        // Accepts TextOut and ExtTextOut, with x and y as the first two numbers, negative ones
        // included. A call starting "ExtTextOut 12 41 " with the value further along gives {12,
        // 41}; the first matching call wins.
        const std::regex text(R"((?:Ext)?TextOut (-?\d+) (-?\d+) .*)" + std::string(kValue));
        for (const std::string& call : calls) {
            std::smatch m;
            if (std::regex_search(call, m, text))
                return {std::stoi(m[1]), std::stoi(m[2])};
        }
        return {-1, -1};
    }
    static std::string Joined(const std::vector<std::string>& calls)
    {
        std::string all;
        for (const std::string& call : calls)
            all += call + "\n";
        return all;
    }
    // The text pdftotext finds in a printed file.
    static std::string PrintedText(const std::string& path)
    {
        // The "-" makes pdftotext write to standard output, which RunTool collects in out.
        std::string out;
        fvtest::RunTool("pdftotext " + path + " -", out);
        return out;
    }

    IVKREntity* entity = nullptr;
    IVKRFormSet* set = nullptr;
    IVKRForm* form = nullptr;
    std::vector<HDC> contexts;
};

// The context stays at 100 dpi throughout, so a change in position can come only from the region's
// resolution or the zoom. The expected scale is their product: resolution 200 at zoom 50 gives 2 x
// 0.5, or 100 hundredths.
TEST_F(HostFormDrawTest, TheDrawingFollowsTheResolutionOfTheRegionRecord)
{
    HDC dc = Recording(100);
    const std::pair<int, int> base = ValuePlace(Draw(dc, 100));
    ASSERT_GT(base.second, 0) << Joined(Draw(dc, 100));
    struct Case {
        uint32_t resolution;
        int32_t zoom;
        int scale100;  // expected scale, in hundredths
    } cases[] = {{200, 100, 200}, {300, 100, 300}, {50, 100, 50}, {200, 50, 100}, {100, 200, 200}};
    for (const Case& c : cases) {
        // If the base y were 40, resolution 300 at zoom 100 would expect 40 * 300 / 100 = 120,
        // give or take 4.
        const std::pair<int, int> place = ValuePlace(Draw(dc, c.resolution, c.zoom));
        // Text boxes are placed by truncation and inset by a point or two: a few units of slack.
        EXPECT_NEAR(place.second, base.second * c.scale100 / 100, 4) << c.resolution << " at " << c.zoom;
        EXPECT_NEAR(place.first, base.first * c.scale100 / 100, 4) << c.resolution << " at " << c.zoom;
    }
    // The high 16 bits of the record are not read.
    EXPECT_EQ(ValuePlace(Draw(dc, 0x10000 | 200)), ValuePlace(Draw(dc, 200)));
}

TEST_F(HostFormDrawTest, ARecordWithoutAResolutionIsRefusedAndDrawsNothing)
{
    // The device has a resolution of its own, 200 dpi, so the refusals show that it does not stand
    // in for a zero in the record.
    HDC dc = Recording(200);
    // Neither value, or one of the pair alone: the painter's 10250, nothing drawn.
    const FormovarDrawRegion regions[] = {{0, 0, 2400, 2400}, {300, 0, 2400, 2400}, {0, 300, 2400, 2400}};
    for (const FormovarDrawRegion& region : regions) {
        uint32_t error = 0;
        fvplatform::gdi::ClearRecording(dc);
        form->DrawOnDC(&error, reinterpret_cast<HDC__*>(dc), 100, &region, 0);
        EXPECT_EQ(error, 10250u) << region.horizontalResolution << " x " << region.verticalResolution;
        EXPECT_EQ(ValuePlace(fvplatform::gdi::GetRecording(dc)).first, -1) << Joined(fvplatform::gdi::GetRecording(dc));
    }
}

// GetDrawSize takes no region, so the scale comes from the device: 400 x 200 at 200 dpi and zoom
// 100 is 800 x 400, and at 100 dpi and zoom 50 it is 200 x 100.
TEST_F(HostFormDrawTest, TheMeasuredSizeFollowsTheDeviceAndTheZoom)
{
    struct Case {
        int dpi;
        int32_t zoom;
        int32_t width, height;  // the screen image is 400 x 200 at 100 units per inch
    } cases[] = {{100, 100, 400, 200}, {200, 100, 800, 400}, {100, 50, 200, 100}, {50, 100, 200, 100}};
    for (const Case& c : cases) {
        HDC dc = Recording(c.dpi);
        uint32_t error = 0;
        int32_t width = 0, height = 0;
        form->GetDrawSize(&error, reinterpret_cast<HDC__*>(dc), c.zoom, &width, &height, 0);
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(width, c.width) << c.dpi << " at " << c.zoom;
        EXPECT_EQ(height, c.height) << c.dpi << " at " << c.zoom;
    }
}

TEST_F(HostFormDrawTest, DrawingWithoutADeviceOrARegionAnswers103)
{
    HDC dc = Recording(100);
    const FormovarDrawRegion region{100, 100, 400, 200};
    uint32_t error = 0;
    form->DrawOnDC(&error, nullptr, 100, &region, 0);
    EXPECT_EQ(error, 103u);
    // Reset so that the second 103 has to come from the call with the null region.
    error = 0;
    form->DrawOnDC(&error, reinterpret_cast<HDC__*>(dc), 100, nullptr, 0);
    EXPECT_EQ(error, 103u);
    EXPECT_TRUE(fvplatform::gdi::GetRecording(dc).empty());
}

TEST_F(HostFormDrawTest, APrintOnAPrinterContextDrawsTheValuesOnEveryCopy)
{
    HDC dc = Recording(300, true);
    for (int16_t copies : {int16_t(1), int16_t(2)}) {
        zwPrintDeviceContext printer;
        ASSERT_TRUE(printer.Attach(dc));
        fvplatform::gdi::ClearRecording(dc);
        zpError error(kNoError);
        static_cast<VKRForm*>(form)->PrintOnPrinter(error, printer, copies, 0);
        // Detached ahead of the assertions, so a failing one cannot return while the wrapper still
        // holds a context that the fixture deletes.
        printer.Detach();
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        const std::vector<std::string> calls = fvplatform::gdi::GetRecording(dc);
        ASSERT_FALSE(calls.empty());
        // The job carries the form's id; one page per copy, each with the value.
        const auto start = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& call) { return call.rfind("StartDoc", 0) == 0; });
        ASSERT_NE(start, calls.end()) << Joined(calls);
        EXPECT_EQ(*start, "StartDoc \"HOSTFORM\"");
        EXPECT_EQ(calls.back(), "EndDoc");
        // Counting starts at StartDoc, so calls made before the job are left out. Two copies must
        // give two StartPage calls and two calls with the value; a value drawn twice on a page
        // would give four and fail.
        int pages = 0, values = 0;
        for (auto call = start; call != calls.end(); ++call) {
            pages += *call == "StartPage" ? 1 : 0;
            values += call->find(kValue) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(pages, copies);
        EXPECT_EQ(values, copies) << Joined(calls);
    }
}

TEST_F(HostFormDrawTest, APrintOnTheHostsPrinterSettingsReachesThatPrinter)
{
    ASSERT_TRUE(fvtest::HaveTool("pdftotext"));
    struct Case {
        const char* name;
        bool names;  // the host hands in its device names (else: the default printer)
        int32_t copies;
    } cases[] = {{"named printer", true, 1}, {"default printer", false, 1}, {"two copies", true, 2}};
    for (const Case& c : cases) {
        fvplatform::print::ClearFinishedFiles();
        // Null names select the default printer set in SetUp. The block stays the caller's, which
        // frees it after the print.
        HGLOBAL names = c.names ? fvplatform::print::MakeDevNames("fvpdf.drv", "PDF", "PDF", false) : nullptr;
        uint32_t error = 0;
        form->PrintOnDC(&error, 0, c.copies, reinterpret_cast<HGLOBAL__*>(names), nullptr, 1);
        if (names != nullptr)
            ::GlobalFree(names);
        EXPECT_EQ(error, 0u) << c.name;
        // Two copies still make one file, with the value found twice in its text.
        const std::vector<std::string> files = fvplatform::print::FinishedFiles();
        ASSERT_EQ(files.size(), 1u) << c.name;
        const std::string text = PrintedText(files[0]);
        size_t seen = 0;
        for (size_t at = text.find(kValue); at != std::string::npos; at = text.find(kValue, at + 1))
            ++seen;
        EXPECT_EQ(seen, static_cast<size_t>(c.copies)) << c.name << ": " << text;
    }
}

TEST_F(HostFormDrawTest, APrintThatCannotStartAnswersItsErrorAndLeavesNothing)
{
    HGLOBAL unknown = fvplatform::print::MakeDevNames("fvpdf.drv", "NO SUCH PRINTER", "NONE", false);
    // A block too small to hold the names.
    HGLOBAL damaged = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3);
    // A DEVNAMES block opens with four 16-bit offsets, 8 bytes in all, so the 3 bytes asked for
    // cannot hold even those. The other block is well formed but names a printer that does not
    // exist; both end in the same code.
    struct Case {
        const char* name;
        HGLOBAL names;
        uint32_t code;
    } cases[] = {{"unknown printer", unknown, 10250}, {"damaged names", damaged, 10250}};
    for (const Case& c : cases) {
        uint32_t error = 0;
        form->PrintOnDC(&error, 0, 1, reinterpret_cast<HGLOBAL__*>(c.names), nullptr, 1);
        EXPECT_EQ(error, c.code) << c.name;
    }
    ::GlobalFree(unknown);
    ::GlobalFree(damaged);

    // A context without a device behind it.
    zwPrintDeviceContext none;
    zpError error(kNoError);
    static_cast<VKRForm*>(form)->PrintOnPrinter(error, none, 1, 0);
    EXPECT_EQ(error.GetCode(), 10250);

    // A form deleted through another wrapper.
    uint32_t code = 0;
    // This second wrapper shares the form with the fixture's own. Deleting through it leaves the
    // fixture's wrapper alive without a form, and TearDown still releases that wrapper.
    IVKRForm* other = set->GetFirstCopy(&code, "HOSTFORM");
    ASSERT_NE(other, nullptr);
    other->Delete(&code);
    EXPECT_EQ(code, 0u);
    other->Release();
    form->PrintOnDC(&code, 0, 1, nullptr, nullptr, 1);
    EXPECT_EQ(code, 103u);
    HDC dc = Recording(100);
    // This printer has a working device, unlike the one above, so the 103 is due to the deleted
    // form and not to the context.
    zwPrintDeviceContext printer;
    ASSERT_TRUE(printer.Attach(dc));
    zpError gone(kNoError);
    static_cast<VKRForm*>(form)->PrintOnPrinter(gone, printer, 1, 0);
    printer.Detach();
    EXPECT_EQ(gone.GetCode(), 103);
    EXPECT_TRUE(fvplatform::gdi::GetRecording(dc).empty());
    // SetUp emptied this list and nothing here clears it again, so it covers all the failed prints
    // of the test.
    EXPECT_TRUE(fvplatform::print::FinishedFiles().empty());
}

}  // namespace
