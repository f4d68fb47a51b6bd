// Printer contexts: page geometry from the device mode, the document and page calls, escapes.
#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gdi/GdiInternal.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"

namespace fvplatform::gdi {

// Turns the device mode into page metrics on d. The paper size in inches is settled first, then
// the resolution, and their product gives the physical page in device pixels. The page calls below
// divide by the same logPixels values to get back to points, so size and resolution have to be
// changed together.
void SetupPrinterGeometry(DC* d)
{
    fvplatform::print::PrinterInfo info;
    fvplatform::print::FindPrinter(d->printerName, info);
    const DEVMODEA& m = d->devMode;
    double wIn = 8.5, hIn = 11.0;
    switch (m.dmPaperSize) {
    case DMPAPER_LEGAL: hIn = 14.0; break;
    case DMPAPER_A4: wIn = 210 / 25.4; hIn = 297 / 25.4; break;
    default: break;
    }
    // Explicit dimensions are in tenths of a millimetre, 254 to the inch, and override the named
    // size: 2100 gives 8.27 inches. They are applied before the landscape swap, so they describe
    // the portrait sheet.
    if ((m.dmFields & DM_PAPERWIDTH) && m.dmPaperWidth > 0)
        wIn = m.dmPaperWidth / 254.0;
    if ((m.dmFields & DM_PAPERLENGTH) && m.dmPaperLength > 0)
        hIn = m.dmPaperLength / 254.0;
    if (m.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(wIn, hIn);
    int dpi = info.dpi > 0 ? info.dpi : 600;
    int dx = dpi;
    // The DMRES_ values are negative codes for fractions of the printer's own resolution, with a
    // floor of 72: on a 300 dpi printer draft would be 37 and becomes 72. A positive value is
    // itself a dpi, capped at 2400, and zero leaves the printer's resolution.
    switch (m.dmPrintQuality) {
    case DMRES_HIGH: dx = dpi; break;
    case DMRES_MEDIUM: dx = std::max(72, dpi / 2); break;
    case DMRES_LOW: dx = std::max(72, dpi / 4); break;
    case DMRES_DRAFT: dx = std::max(72, dpi / 8); break;
    default:
        if (m.dmPrintQuality > 0)
            dx = std::min<int>(m.dmPrintQuality, 2400);
        break;
    }
    int dy = (m.dmFields & DM_YRESOLUTION) && m.dmYResolution > 0 ? std::min<int>(m.dmYResolution, 2400) : dx;
    d->logPixelsX = dx;
    d->logPixelsY = dy;
    // Letter at 600 dpi comes to 5100 x 6600 and A4 to 4961 x 7016, rounded to the nearest pixel.
    d->physWidth = static_cast<int>(std::lround(wIn * dx));
    d->physHeight = static_cast<int>(std::lround(hIn * dy));
    // Margins are held in thousandths of an inch, so 250 at 600 dpi is 150 pixels. The same margin
    // comes off both sides, which leaves 4800 printable pixels of a 5100 pixel width.
    d->offsetX = info.marginX * dx / 1000;
    d->offsetY = info.marginY * dy / 1000;
    d->horzRes = d->physWidth - 2 * d->offsetX;
    d->vertRes = d->physHeight - 2 * d->offsetY;
    d->technology = DT_RASPRINTER;
    d->bitsPixel = 24;
    d->rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB | RC_SCALING;
    d->pageKind = info.kind == fvplatform::print::PrinterKind::Png ? PageKind::Png : PageKind::Pdf;
}

// Tears down whatever part of a job exists, so it also serves a StartDocA that failed halfway. The
// order matters: the drawing context goes first, then the surface, then the job that the surface
// writes into.
void ClosePrintJob(DC* d, bool commit)
{
    if (d->cr) {
        cairo_destroy(d->cr);
        d->cr = nullptr;
    }
    if (d->pdf) {
        // Finishing pushes the rest of the PDF through WriteToJob, which holds a plain pointer to
        // the job. Resetting the job before this would leave that pointer dangling.
        cairo_surface_finish(d->pdf);
        cairo_surface_destroy(d->pdf);
        d->pdf = nullptr;
    }
    if (d->job) {
        if (commit)
            d->job->Commit();
        else
            d->job->Cancel();
        d->job.reset();
    }
    // A recording context keeps its backing, because NewPage refills that one buffer in place and
    // does not allocate another.
    if (d->dcKind == DCKind::Printer)
        d->backing.reset();
    d->inDoc = false;
    d->inPage = false;
}

// Builds a context that logs its calls and draws into memory, with no spooler job behind it.
// Register takes ownership of the object; the raw pointer stays good because only the unique_ptr
// moves.
HDC CreateRecordingDC(const RecordingOptions& o)
{
    auto dc = std::make_unique<DC>();
    DC* d = dc.get();
    d->dcKind = DCKind::Recording;
    d->recording = true;
    Register(std::move(dc));
    d->st = DCState{};
    // The same defaults as every context.
    SelectObject(static_cast<HDC>(d->handle), Stock(BLACK_PEN));
    SelectObject(static_cast<HDC>(d->handle), Stock(WHITE_BRUSH));
    SelectObject(static_cast<HDC>(d->handle), Stock(SYSTEM_FONT));
    SelectPalette(static_cast<HDC>(d->handle), static_cast<HPALETTE>(Stock(DEFAULT_PALETTE)), FALSE);
    // Cleared after the default selections, so the log starts empty and holds what the caller does
    // from here on.
    d->log.clear();
    d->logPixelsX = d->logPixelsY = o.dpi > 0 ? o.dpi : 96;
    d->horzRes = std::max(1, o.width);
    d->vertRes = std::max(1, o.height);
    // Without an explicit sheet size, the page is the printable area plus the offset on both
    // sides: width 800 with offset 20 gives 840.
    d->physWidth = o.physWidth > 0 ? o.physWidth : d->horzRes + 2 * o.offsetX;
    d->physHeight = o.physHeight > 0 ? o.physHeight : d->vertRes + 2 * o.offsetY;
    d->offsetX = o.offsetX;
    d->offsetY = o.offsetY;
    d->technology = o.printer ? DT_RASPRINTER : DT_RASDISPLAY;
    if (o.banding)
        d->rasterCaps |= RC_BANDING;
    d->escapes = o.escapes;
    d->printerName = o.technology; // the GETTECHNOLOGY answer
    d->backing = std::make_shared<Pixels>();
    d->backing->width = d->horzRes;
    d->backing->height = d->vertRes;
    d->backing->data.assign(static_cast<size_t>(d->horzRes) * d->vertRes, 0xFFFFFFFFu);
    return static_cast<HDC>(d->handle);
}

// Returns a copy of the log, so a later ClearRecording does not affect it. A handle that is not a
// DC gives an empty list.
std::vector<std::string> GetRecording(HDC dc)
{
    DC* d = As<DC>(dc, Kind::DC);
    return d ? d->log : std::vector<std::string>{};
}

void ClearRecording(HDC dc)
{
    if (DC* d = As<DC>(dc, Kind::DC))
        d->log.clear();
}

} // namespace fvplatform::gdi

using namespace fvplatform::gdi;

namespace {

// The gate for the document and page calls. An Info context can be asked about its geometry but is
// refused here.
bool Printing(DC* d) { return d->dcKind == DCKind::Printer || d->dcKind == DCKind::Recording; }

// cairo writes the document into the job's own open work file, never opening a path itself.
cairo_status_t WriteToJob(void* job, const unsigned char* data, unsigned int length)
{
    return static_cast<fvplatform::print::Job*>(job)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
}

// Prepares the drawing target for one page, in one of three ways: wipe the recording's buffer,
// allocate a white bitmap for PNG output, or open a cairo context on the PDF surface. StartPage
// calls it before it sets inPage.
void NewPage(DC* d)
{
    if (d->dcKind == DCKind::Recording) {
        std::fill(d->backing->data.begin(), d->backing->data.end(), 0xFFFFFFFFu);
        // One band covers the whole page, so NEXTBAND hands out the full rectangle once and an
        // empty one after that.
        d->bandsLeft = 1;
        return;
    }
    if (d->pageKind == PageKind::Png) {
        d->backing = std::make_shared<Pixels>();
        d->backing->width = d->horzRes;
        d->backing->height = d->vertRes;
        d->backing->data.assign(static_cast<size_t>(d->horzRes) * d->vertRes, 0xFFFFFFFFu);
        return;
    }
    // PDF sizes are in points, 72 to the inch: 5100 pixels at 600 dpi is 612. The size has to be
    // set before anything is drawn on the page.
    double wpt = d->physWidth * 72.0 / d->logPixelsX, hpt = d->physHeight * 72.0 / d->logPixelsY;
    cairo_pdf_surface_set_size(d->pdf, wpt, hpt);
    d->cr = cairo_create(d->pdf);
    // From here on drawing code works in device pixels. The scale comes before the translation, so
    // the offset is counted in pixels as well and not in points.
    cairo_scale(d->cr, 72.0 / d->logPixelsX, 72.0 / d->logPixelsY);
    cairo_translate(d->cr, d->offsetX, d->offsetY); // device (0, 0) is the printable corner
}

} // namespace

int SetAbortProc(HDC dc, ABORTPROC proc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d))
        return SP_ERROR;
    d->abortProc = proc;
    return 1;
}

// Opens a document. A recording needs no more than its flags and returns 1; a printer gets a
// spooler job and, for PDF output, a surface streaming into it, and returns the job's id. inDoc is
// set last, so a failure on the way leaves the context ready for another attempt.
int StartDocA(HDC dc, const DOCINFOA* doc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d) || d->inDoc || !doc)
        return SP_ERROR;
    std::string name = doc->lpszDocName ? doc->lpszDocName : "";
    Record(d, "StartDoc \"" + name + "\"");
    d->aborted = false;
    d->pageNumber = 0;
    if (d->dcKind == DCKind::Recording) {
        d->inDoc = true;
        return 1;
    }
    fvplatform::print::PrinterInfo info;
    if (!fvplatform::print::FindPrinter(d->printerName, info)) {
        ::SetLastError(ERROR_INVALID_PRINTER_NAME);
        return SP_ERROR;
    }
    // The name "FILE:" counts as no output path, the same as a null one.
    const char* output = doc->lpszOutput && std::strcmp(doc->lpszOutput, "FILE:") != 0 ? doc->lpszOutput : nullptr;
    d->job = fvplatform::print::Job::Begin(info, name, output);
    if (!d->job)
        return SP_ERROR;
    // A queue makes the copies itself, as a driver that reports DC_COPIES does.
    if (info.kind == fvplatform::print::PrinterKind::Cups && (d->devMode.dmFields & DM_COPIES))
        d->job->SetCopies(d->devMode.dmCopies);
    if (d->devMode.dmFields & DM_PAPERSIZE)
        d->job->SetPaper(d->devMode.dmPaperSize);
    if (d->pageKind == PageKind::Pdf) {
        double wpt = d->physWidth * 72.0 / d->logPixelsX, hpt = d->physHeight * 72.0 / d->logPixelsY;
        // The surface keeps this plain job pointer for its whole life, so every path that resets
        // the job destroys the surface first.
        d->pdf = cairo_pdf_surface_create_for_stream(WriteToJob, d->job.get(), wpt, hpt);
        if (cairo_surface_status(d->pdf) != CAIRO_STATUS_SUCCESS) {
            ClosePrintJob(d, false);
            return SP_ERROR;
        }
        cairo_pdf_surface_set_metadata(d->pdf, CAIRO_PDF_METADATA_TITLE, name.c_str());
        cairo_pdf_surface_set_metadata(d->pdf, CAIRO_PDF_METADATA_CREATOR, "Formovar");
    }
    d->inDoc = true;
    return d->job->Id();
}

int StartPage(HDC dc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d) || !d->inDoc || d->inPage)
        return SP_ERROR;
    Record(d, "StartPage");
    NewPage(d);
    d->inPage = true;
    ++d->pageNumber;
    return 1;
}

// Completes the page, then asks the abort procedure whether to go on. A PNG page is encoded and
// written here, while a PDF page is emitted into the surface and its context dropped, since
// NewPage makes a fresh one.
int EndPage(HDC dc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d) || !d->inPage)
        return SP_ERROR;
    Record(d, "EndPage");
    if (d->dcKind == DCKind::Printer) {
        if (d->pageKind == PageKind::Png) {
            // WritePixelsPngTo takes over the descriptor from CreatePage and closes it. One page
            // that cannot be written cancels the whole job.
            if (d->job && !WritePixelsPngTo(*d->backing, d->job->CreatePage(d->pageNumber))) {
                ClosePrintJob(d, false);
                return SP_ERROR;
            }
            if (d->job)
                d->job->AddPage();
        } else if (d->cr) {
            cairo_show_page(d->cr);
            cairo_destroy(d->cr);
            d->cr = nullptr;
            if (d->job)
                d->job->AddPage();
        }
    }
    // Cleared before the abort procedure runs, so a call it makes back into these functions finds
    // the page already closed.
    d->inPage = false;
    // Between pages the application may cancel through its abort procedure.
    if (d->abortProc && !d->abortProc(dc, 0)) {
        Record(d, "Aborted");
        d->aborted = true;
        ClosePrintJob(d, false);
        return SP_APPABORT;
    }
    return 1;
}

// Closes a page left open, finishes the PDF and commits the job.
int EndDoc(HDC dc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d) || !d->inDoc)
        return SP_ERROR;
    if (d->inPage) {
        int r = EndPage(dc);
        // Both SP_ERROR and SP_APPABORT are negative. After an abort EndPage has already torn the
        // job down, so there is nothing left to commit.
        if (r < 0)
            return r;
    }
    Record(d, "EndDoc");
    if (d->dcKind == DCKind::Recording) {
        d->inDoc = false;
        return 1;
    }
    bool ok = true;
    if (d->cr) {
        cairo_destroy(d->cr);
        d->cr = nullptr;
    }
    if (d->pdf) {
        cairo_surface_finish(d->pdf);
        // The status is read after the finish, because the end of the document is written there
        // and a write error from WriteToJob shows up only then.
        ok = cairo_surface_status(d->pdf) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(d->pdf);
        d->pdf = nullptr;
    }
    if (d->job) {
        // Commit runs only if the PDF came out whole; a failure of either one cancels the job.
        ok = ok && d->job->Commit();
        if (!ok)
            d->job->Cancel();
        d->job.reset();
    }
    d->inDoc = false;
    d->inPage = false;
    return ok ? 1 : SP_ERROR;
}

// A recording accepts this even with no document open, whereas a printer answers SP_ERROR.
int AbortDoc(HDC dc)
{
    DC* d = GetDCObject(dc);
    if (!d || !Printing(d))
        return SP_ERROR;
    Record(d, "AbortDoc");
    if (d->dcKind == DCKind::Recording) {
        d->inDoc = d->inPage = false;
        return 1;
    }
    if (!d->inDoc)
        return SP_ERROR;
    ClosePrintJob(d, false);
    return 1;
}

int Escape(HDC dc, int escape, int inSize, LPCSTR in, LPVOID out)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return 0;
    // A recording supports the escapes it was created with, so a test can pose as different
    // drivers. Real printer and Info contexts share a fixed list, and other contexts answer just
    // the query itself.
    auto supported = [&](int e) {
        if (d->dcKind == DCKind::Recording)
            return e == QUERYESCSUPPORT || std::find(d->escapes.begin(), d->escapes.end(), e) != d->escapes.end();
        if (d->dcKind == DCKind::Printer || d->dcKind == DCKind::Info)
            return e == QUERYESCSUPPORT || e == GETTECHNOLOGY || e == GETPHYSPAGESIZE || e == GETPRINTINGOFFSET ||
                   e == NEWFRAME || e == ABORTDOC;
        return e == QUERYESCSUPPORT;
    };
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inSize < static_cast<int>(sizeof(int)))
            return 0;
        int e;
        std::memcpy(&e, in, sizeof e);
        return supported(e) ? 1 : 0;
    }
    case GETTECHNOLOGY: {
        if (!supported(escape) || !out)
            return 0;
        std::string t = d->dcKind == DCKind::Recording ? d->printerName : "Formovar Raster";
        std::strncpy(static_cast<char*>(out), t.c_str(), 255);
        // The terminator goes at the string's end or at index 255, whichever is first, since
        // strncpy adds none to a longer string.
        static_cast<char*>(out)[255 < t.size() ? 255 : t.size()] = 0;
        return 1;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
        if (!supported(escape) || !out)
            return 0;
        POINT p = escape == GETPHYSPAGESIZE ? POINT{d->physWidth, d->physHeight} : POINT{d->offsetX, d->offsetY};
        std::memcpy(out, &p, sizeof p);
        return 1;
    }
    case NEWFRAME: return supported(escape) ? EndPage(dc) : 0;
    case ABORTDOC: return supported(escape) ? AbortDoc(dc) : 0;
    case NEXTBAND: {
        if (!supported(escape) || !out)
            return 0;
        RECT r{0, 0, 0, 0};
        // Callers loop until they get an empty rectangle: the first call on a page returns all of
        // it and takes bandsLeft from 1 to 0, the second returns zeros.
        if (d->bandsLeft > 0) {
            --d->bandsLeft;
            r = RECT{0, 0, d->horzRes, d->vertRes};
        }
        std::memcpy(out, &r, sizeof r);
        Record(d, "NextBand " + std::to_string(r.right) + " " + std::to_string(r.bottom));
        return 1;
    }
    case DRAWPATTERNRECT: {
        // The input is 20 packed bytes: four 32-bit values for x, y, width and height, then 16-bit
        // style and pattern at offsets 16 and 18. They are copied out one by one because the
        // buffer need not be aligned.
        if (!supported(escape) || !in || inSize < 20)
            return 0;
        int32_t x, y, w, h;
        uint16_t style, pattern;
        std::memcpy(&x, in, 4);
        std::memcpy(&y, in + 4, 4);
        std::memcpy(&w, in + 8, 4);
        std::memcpy(&h, in + 12, 4);
        std::memcpy(&style, in + 16, 2);
        std::memcpy(&pattern, in + 18, 2);
        Record(d, "DrawPatternRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                      std::to_string(h) + " " + std::to_string(style) + " " + std::to_string(pattern));
        // Draw it too, so that the page image shows it.
        uint32_t c = style == 0 ? 0xFF000000u : style == 1 ? 0xFFFFFFFFu : 0xFF000000u | (0x010101u * (255 - pattern * 255 / 100));
        HBRUSH b = CreateSolidBrush(ToColorRef(c));
        RECT rc{x, y, x + w, y + h};
        FillRect(dc, &rc, b);
        DeleteObject(b);
        return 1;
    }
    default:
        return supported(escape) ? 1 : 0;
    }
}

int ExtEscape(HDC dc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out)
{
    (void)outSize;
    return Escape(dc, escape, inSize, in, out);
}
