// Printing: documents on the PDF and PNG printers, the abort procedure, the spooler calls and the print dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32CodePage.h"
#include "Platform/Win32/Win32File.h"
#include "Tests/Platform/Print/PrintOutputFolder.h"

namespace fs = std::filesystem;
using namespace fvplatform;

namespace {

// Runs the command through the shell with its error output merged in, so a failing check can print
// why. The status is the raw value from pclose, which is 0 when the command exits with 0. If the
// pipe can't be opened the result is empty.
std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}

class PrintTest : public PrintOutputFolder {
protected:
    // Sorted because a directory listing has no fixed order, while the tests compare with literal
    // lists. Byte order counts: "report-2.pdf" comes before "report.pdf", since '-' sorts before
    // '.'.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> v;
        for (auto& e : fs::directory_iterator(dir_))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Starts a page, draws text, a bar and a box, and leaves the page open, so that the caller
    // chooses between EndPage, EndDoc, AbortDoc and deleting the context.
    void PrintPage(HDC dc, const char* text)
    {
        ASSERT_GT(StartPage(dc), 0);
        // A negative height asks for the character height without internal leading. At 600 dots
        // per inch 12 points give 12 * 600 / 72 = 100 units, at 300 they give 50.
        HFONT f = CreateFontA(-MulDivSafe(12, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                              "Arial");
        HGDIOBJ old = SelectObject(dc, f);
        TextOutA(dc, 100, 100, text, static_cast<int>(std::strlen(text)));
        PatBlt(dc, 100, 300, 600, 10, BLACKNESS);
        Rectangle(dc, 100, 400, 700, 700);
        // The font must be out of the context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Multiplies in 64 bits so the product can't overflow an int, and truncates the quotient where
    // the Windows MulDiv rounds.
    static int MulDivSafe(int a, int b, int c) { return static_cast<int>(static_cast<long long>(a) * b / c); }
};

// The abort procedure is a plain function pointer and can't capture anything, so its answer and
// its call count live in globals. A test that uses them must set both first.
bool gAbortAnswer = true;
int gAbortCalls = 0;
BOOL TestAbortProc(HDC, int)
{
    ++gAbortCalls;
    return gAbortAnswer ? TRUE : FALSE;
}

} // namespace

TEST_F(PrintTest, TwoPageJobToThePdfPrinterGivesACheckedPdfWithItsText)
{
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    // Letter paper, 8.5 by 11 inches, at 600 dots per inch: 5100 by 6600.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    DOCINFOA di{sizeof(DOCINFOA), "W-2 forms", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    PrintPage(dc, "Wages tips other compensation");
    ASSERT_GT(EndPage(dc), 0);
    PrintPage(dc, "Federal income tax withheld");
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    std::vector<std::string> files = print::FinishedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).filename(), "W-2 forms.pdf");
    EXPECT_EQ(Files(), std::vector<std::string>{"W-2 forms.pdf"}); // no temporary file left
    int status = 0;
    // The quotes are needed because the file name contains a space.
    std::string check = Shell("qpdf --check '" + files[0] + "'", &status);
    EXPECT_EQ(status, 0) << check;
    std::string text = Shell("pdftotext '" + files[0] + "' -");
    EXPECT_NE(text.find("Wages tips other compensation"), std::string::npos) << text;
    EXPECT_NE(text.find("Federal income tax withheld"), std::string::npos) << text;
    // pdftotext ends each page with a form feed. With two pages the first and the last one differ;
    // with a single page, or with none, both searches give the same position.
    EXPECT_NE(text.find('\f'), text.rfind('\f')); // two pages
    std::string info = Shell("pdfinfo '" + files[0] + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // The page size in points: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_NE(info.find("612 x 792"), std::string::npos) << info;
}

TEST_F(PrintTest, AbortedJobsWriteNothing)
{
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    DOCINFOA di{sizeof(DOCINFOA), "dropped", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    PrintPage(dc, "never seen");
    // The page is complete before the abort, so the test shows that finished pages are dropped as
    // well and not just an open one.
    EndPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(EndDoc(dc), SP_ERROR); // the document is gone
    EXPECT_TRUE(Files().empty());
    // A document left open when its context is deleted is dropped too.
    ASSERT_GT(StartDocA(dc, &di), 0);
    // The same context took a new document after the abort, so aborting ends the document and not
    // the context.
    PrintPage(dc, "left open");
    DeleteDC(dc);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(print::FinishedFiles().empty());
}

TEST_F(PrintTest, TheAbortProcedureRunsBetweenPagesAndCancelsTheJob)
{
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    gAbortCalls = 0;
    gAbortAnswer = true;
    // Set before StartDoc, so the procedure is in place for the whole document.
    ASSERT_EQ(SetAbortProc(dc, TestAbortProc), 1);
    DOCINFOA di{sizeof(DOCINFOA), "cancelled", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    PrintPage(dc, "page one");
    EXPECT_GT(EndPage(dc), 0);
    // One call by the time page one has ended, so starting the document and the page adds none.
    EXPECT_EQ(gAbortCalls, 1);
    gAbortAnswer = false; // the user pressed Cancel during page two
    PrintPage(dc, "page two");
    // The refusing answer ends the whole document and not just this page: the two calls after it
    // fail as they do with no document open.
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_TRUE(Files().empty());
}

TEST_F(PrintTest, PageCallsOutOfOrderFail)
{
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR); // no document
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    DOCINFOA di{sizeof(DOCINFOA), "order", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    EXPECT_EQ(StartDocA(dc, &di), SP_ERROR); // one document at a time
    // A document is open here but no page is, and that is an error too.
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_GT(EndDoc(dc), 0); // ends the open page first
    DeleteDC(dc);
    EXPECT_EQ(Files().size(), 1u);
    // An unknown name gives no context at all, rather than one for the default printer.
    EXPECT_EQ(CreateDCA(nullptr, "No such printer", nullptr, nullptr), nullptr);
}

TEST_F(PrintTest, TheNamedOutputFileAndRepeatedNamesAreKept)
{
    std::string out = (dir_ / "chosen.pdf").string();
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    // The third member names the output file and wins over the document name: "any.pdf" does not
    // appear in the list below.
    DOCINFOA di{sizeof(DOCINFOA), "any", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    PrintPage(dc, "to a file");
    // The page is still open here, so EndDoc has to end it before it can write the file.
    ASSERT_GT(EndDoc(dc), 0);
    DOCINFOA again{sizeof(DOCINFOA), "report", nullptr, nullptr, 0};
    // The second round finds "report.pdf" taken and gets "report-2.pdf", so the first document
    // survives.
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(StartDocA(dc, &again), 0);
        PrintPage(dc, "again");
        ASSERT_GT(EndDoc(dc), 0);
    }
    DeleteDC(dc);
    EXPECT_EQ(Files(), (std::vector<std::string>{"chosen.pdf", "report-2.pdf", "report.pdf"}));
}

TEST_F(PrintTest, LandscapeDeviceModeAndResetBetweenPages)
{
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    // The flags say which members count. Paper size is not among them, so it stays Letter: turned
    // on its side at 300 dots per inch it is 11 * 300 = 3300 by 8.5 * 300 = 2550.
    dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPrintQuality = 300;
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, &dm);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2550);
    DOCINFOA di{sizeof(DOCINFOA), "mixed", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    PrintPage(dc, "landscape");
    EndPage(dc);
    // Quality is no longer flagged, yet the width below is 2550 = 8.5 * 300. The reset therefore
    // keeps the context's own resolution; falling back to 600 would give 5100.
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    // Done between EndPage and the next StartPage. Success returns the same handle, so the
    // document carries on in it with the new page size.
    ASSERT_EQ(ResetDCA(dc, &dm), dc);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550);
    PrintPage(dc, "portrait");
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string info = Shell("pdfinfo -f 1 -l 2 '" + (dir_ / "mixed.pdf").string() + "'");
    // Each page keeps the size it was started with, here in points.
    EXPECT_NE(info.find("Page    1 size:  792 x 612"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  612 x 792"), std::string::npos) << info;
}

TEST_F(PrintTest, ThePngPrinterWritesEveryPageAsAnImage)
{
    HDC dc = CreateDCA(nullptr, "PNG", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 25);
    // The printable area: 8.5 inches at 100 dots per inch is 850, less 25 on either side is 800.
    // Down the page it is 1100 - 50 = 1050.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1050);
    DOCINFOA di{sizeof(DOCINFOA), "pages", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(StartPage(dc), 0);
        // The square moves down by 100 on the second page, so the two images can be told apart.
        PatBlt(dc, 10, 10 + i * 100, 50, 50, BLACKNESS);
        fvplatform::gdi::Image page;
        EXPECT_TRUE(fvplatform::gdi::GetDCImage(dc, page)); // the page as it is drawn
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(Files(), (std::vector<std::string>{"pages-1.png", "pages-2.png"}));
    fvplatform::gdi::Image img;
    ASSERT_TRUE(fvplatform::gdi::ReadImagePng((dir_ / "pages-2.png").string(), img));
    // The image covers the printable area and not the whole sheet, so its pixels match device
    // coordinates.
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 1050);
    // The second page's square spans 10 to 59 across and 110 to 159 down, so (20, 120) is black.
    // (20, 20) would be black on page one and must be white here. The mask leaves the top byte out
    // of the comparison.
    EXPECT_EQ(img.At(20, 120) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.At(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PrintTest, EnumPrintersPacksRecordsAndTellsTheNeededSize)
{
    // Joins the two built-in printers, which is why the count below is three.
    print::PrinterInfo hidden;
    hidden.name = "Hidden Fax";
    hidden.driver = "fax";
    hidden.port = "FAX:";
    hidden.attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_HIDDEN;
    print::AddTestPrinter(hidden);
    DWORD needed = 0, count = 0;
    // The first of the usual two calls: with no buffer it fails but still tells the size to
    // allocate.
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(needed, 0u);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buf.data(), needed, &needed, &count));
    ASSERT_EQ(count, 3u);
    // The records lie at the front of the buffer and their strings behind them in the same block,
    // so the pointers are good only while the buffer lives.
    auto* p = reinterpret_cast<PRINTER_INFO_5A*>(buf.data());
    EXPECT_STREQ(p[0].pPrinterName, "PDF");
    EXPECT_TRUE(p[0].Attributes & PRINTER_ATTRIBUTE_DEFAULT);
    EXPECT_STREQ(p[1].pPortName, "PNG:");
    EXPECT_STREQ(p[2].pPrinterName, "Hidden Fax");
    // A hidden printer is still listed and just carries the flag; leaving it out is up to the
    // caller.
    EXPECT_TRUE(p[2].Attributes & PRINTER_ATTRIBUTE_HIDDEN);
    // Level 2 carries a device mode inside the same buffer.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf2(needed);
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buf2.data(), needed, &needed, &count));
    auto* p2 = reinterpret_cast<PRINTER_INFO_2A*>(buf2.data());
    ASSERT_NE(p2[0].pDevMode, nullptr);
    EXPECT_GE(reinterpret_cast<BYTE*>(p2[0].pDevMode), buf2.data());
    // One past the device mode is its end, so the two bounds together show that the whole
    // structure lies inside the buffer.
    EXPECT_LE(reinterpret_cast<BYTE*>(p2[0].pDevMode + 1), buf2.data() + buf2.size());
    EXPECT_EQ(p2[0].pDevMode->dmPaperSize, DMPAPER_LETTER);
    // Level 3 is refused here, although levels 2 and 5 are answered.
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 3, buf2.data(), needed, &needed, &count));
}

TEST_F(PrintTest, OpenPrinterDriverInformationAndDocumentProperties)
{
    HANDLE h = nullptr;
    // A writable array, because the Windows call takes a pointer to non-const characters.
    char bad[] = "Missing";
    EXPECT_FALSE(OpenPrinterA(bad, &h, nullptr));
    char name[] = "pdf"; // names match without regard to case
    ASSERT_TRUE(OpenPrinterA(name, &h, nullptr));
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterDriverA(h, nullptr, 2, nullptr, 0, &needed));
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterDriverA(h, nullptr, 2, buf.data(), needed, &needed));
    EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_2A*>(buf.data())->pDriverPath, "fvpdf.drv");
    // With no buffers and mode 0 the call returns the size of the device mode instead of filling
    // one.
    EXPECT_EQ(DocumentPropertiesA(nullptr, h, name, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEA)));
    DEVMODEA in{}, out{};
    // Just the flagged members are taken from the input. Quality is not flagged, so the output
    // shows the printer's own 600 and not the 0 that the zeroed structure holds.
    in.dmFields = DM_ORIENTATION | DM_COPIES;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmCopies = 3;
    EXPECT_EQ(DocumentPropertiesA(nullptr, h, name, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 3);
    EXPECT_EQ(out.dmPrintQuality, 600);
    EXPECT_STREQ(reinterpret_cast<char*>(out.dmDeviceName), "PDF");
    ASSERT_TRUE(ClosePrinter(h));
    EXPECT_FALSE(GetPrinterA(h, 2, buf.data(), needed, &needed)); // closed
}

TEST_F(PrintTest, PrintDialogDefaultsAndTheAnsweringHook)
{
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    // PD_RETURNDEFAULT asks for the default printer's data without showing a dialog, so no hook is
    // needed yet. The two global handles it fills in are the caller's to free.
    pd.Flags = PD_RETURNDEFAULT | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
    ASSERT_TRUE(PrintDlgA(&pd));
    ASSERT_NE(pd.hDevNames, nullptr);
    ASSERT_NE(pd.hDevMode, nullptr);
    auto* names = static_cast<BYTE*>(GlobalLock(pd.hDevNames));
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    // The offsets count from the start of the block, and the names follow the header in it.
    EXPECT_STREQ(reinterpret_cast<char*>(names + dn.wDeviceOffset), "PDF");
    EXPECT_STREQ(reinterpret_cast<char*>(names + dn.wOutputOffset), "PDF:");
    EXPECT_EQ(dn.wDefault, DN_DEFAULTPRN);
    GlobalUnlock(pd.hDevNames);
    // Shown dialogs are answered by the hook: Cancel, then OK on the PNG printer with a context.
    auto old = print::SetPrintDialogHook([](PRINTDLGA&) { return FALSE; });
    PRINTDLGA shown{};
    shown.lStructSize = sizeof shown;
    EXPECT_FALSE(PrintDlgA(&shown));
    print::SetPrintDialogHook([](PRINTDLGA& d) {
        // The hook frees the block it replaces, since the caller will see just the new handle.
        GlobalFree(d.hDevNames);
        d.hDevNames = print::MakeDevNames("Formovar PNG", "PNG", "PNG:", false);
        return TRUE;
    });
    PRINTDLGA ok{};
    ok.lStructSize = sizeof ok;
    ok.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&ok));
    ASSERT_NE(ok.hDC, nullptr);
    // 100 dots per inch belongs to the PNG printer and 600 to the PDF one, so the context was made
    // from the hook's answer and not from the default.
    EXPECT_EQ(GetDeviceCaps(ok.hDC, LOGPIXELSX), 100);
    DeleteDC(ok.hDC);
    // The hook is shared by the whole process, so the earlier one goes back before the test ends.
    print::SetPrintDialogHook(old);
    // The cancelled call may or may not have left handles behind, so its pair is checked and freed
    // like the others.
    for (HGLOBAL g : {pd.hDevNames, pd.hDevMode, shown.hDevNames, shown.hDevMode, ok.hDevNames, ok.hDevMode})
        if (g)
            GlobalFree(g);
    EXPECT_TRUE(SetDefaultPrinterA("PNG"));
    char buf[32];
    DWORD size = sizeof buf;
    ASSERT_TRUE(GetDefaultPrinterA(buf, &size));
    EXPECT_STREQ(buf, "PNG");
    EXPECT_FALSE(SetDefaultPrinterA("nope"));
}

TEST_F(PrintTest, BitmapsAndFillsReachThePdfPage)
{
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PRINTQUALITY;
    dm.dmPrintQuality = 72; // one device unit per point, so the raster below reads back the same positions
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, &dm);
    DOCINFOA di{sizeof(DOCINFOA), "bitmap", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    // A black-on-white monochrome bitmap ANDed onto a grey fill: black stays, white lets the grey through.
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT r{100, 100, 200, 200};
    FillRect(dc, &r, grey);
    // Rows of such a bitmap are padded to 16 bits, hence a zero byte after each 0xF0. The bits
    // 11110000 are four white pixels followed by four black ones.
    const uint8_t bits[] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0}; // 8 x 4: left half white, right half black
    HBITMAP bmp = CreateBitmap(8, 4, 1, 1, bits);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Ten times larger, the bitmap covers 100 to 179 across and 100 to 139 down, with its colours
    // changing at 140. White AND grey stays grey; black AND anything is black.
    ASSERT_TRUE(StretchBlt(dc, 100, 100, 80, 40, mem, 0, 0, 8, 4, SRCAND));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteObject(grey);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string pdf = (dir_ / "bitmap.pdf").string();
    int status = 0;
    Shell("pdftoppm -r 72 -gray -f 1 -l 1 '" + pdf + "' '" + (dir_ / "page").string() + "'", &status);
    ASSERT_EQ(status, 0);
    std::string pgm;
    // pdftoppm adds a page number to the prefix it is given, so the image is found by its
    // extension.
    for (auto& e : fs::directory_iterator(dir_))
        if (e.path().extension() == ".pgm")
            pgm = e.path().string();
    ASSERT_FALSE(pgm.empty());
    FILE* f = std::fopen(pgm.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0, maxv = 0;
    ASSERT_EQ(std::fscanf(f, "P5 %d %d %d", &w, &h, &maxv), 3);
    // One whitespace byte separates the header from the pixels. Without skipping it, every pixel
    // would be read one place off.
    std::fgetc(f);
    std::vector<unsigned char> px(static_cast<size_t>(w) * h);
    ASSERT_EQ(std::fread(px.data(), 1, px.size(), f), px.size());
    std::fclose(f);
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * w + x]); };
    // The tolerances leave room for the renderer's rounding. The third sample, at 170 down, is
    // below the bitmap's end at 140 but still inside the fill, which reaches 200.
    EXPECT_NEAR(at(120, 120), 128, 10); // white bits: the grey shows through
    EXPECT_LT(at(160, 120), 20);        // black bits
    EXPECT_NEAR(at(120, 170), 128, 10); // grey below the bitmap
    EXPECT_GT(at(300, 300), 240);       // the rest of the page
}
