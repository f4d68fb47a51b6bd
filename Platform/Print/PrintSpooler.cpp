// The print spooler: built-in PDF and PNG printers, test printers, CUPS destinations, jobs.
#include "Platform/Print/PrintSpooler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#ifdef FV_HAVE_CUPS
#include <cups/cups.h>
#endif

#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32File.h"

namespace fvplatform::print {

namespace {

struct State {
    std::string folder;
    std::string defaultName;
    bool cups = true;
    std::vector<PrinterInfo> tests;
    std::vector<std::string> finished;
    int nextJob = 1;
};

State& S()
{
    static State* s = [] {
        auto* st = new State;
        if (const char* e = std::getenv("FV_PRINT_NO_CUPS"))
            st->cups = !(*e && *e != '0');
        return st;
    }();
    return *s;
}

// A local printer that writes files: its name is its port and the last word of its driver.
PrinterInfo FilePrinter(const char* name, const char* driverPath, const char* comment, PrinterKind kind, int dpi)
{
    PrinterInfo p;
    p.name = name;
    p.driver = std::string("Formovar ") + name;
    p.driverPath = driverPath;
    p.port = std::string(name) + ":";
    p.comment = comment;
    p.kind = kind;
    p.attributes = PRINTER_ATTRIBUTE_LOCAL;
    p.dpi = dpi;
    return p;
}

std::vector<PrinterInfo> BuiltIns()
{
    PrinterInfo pdf = FilePrinter("PDF", "fvpdf.drv", "Writes each document to a PDF file", PrinterKind::Pdf, 600);
    PrinterInfo png = FilePrinter("PNG", "fvpng.drv", "Writes each page to a PNG image", PrinterKind::Png, 100);
    png.marginX = png.marginY = 250; // a quarter inch the printer cannot reach
    return {pdf, png};
}

#ifdef FV_HAVE_CUPS
std::vector<PrinterInfo> CupsPrinters()
{
    std::vector<PrinterInfo> out;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance)
            continue;
        PrinterInfo p;
        p.name = dests[i].name;
        p.driver = "CUPS";
        p.driverPath = "cups";
        p.port = std::string("cups:") + dests[i].name;
        if (const char* v = cupsGetOption("printer-info", dests[i].num_options, dests[i].options))
            p.comment = v;
        if (const char* v = cupsGetOption("printer-location", dests[i].num_options, dests[i].options))
            p.location = v;
        p.kind = PrinterKind::Cups;
        p.attributes = PRINTER_ATTRIBUTE_LOCAL;
        p.dpi = 300;
        p.marginX = p.marginY = 250;
        out.push_back(p);
    }
    cupsFreeDests(n, dests);
    return out;
}
#endif

std::string Sanitize(const std::string& name)
{
    std::string s;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                  c == '_' || c == '.';
        s += ok ? c : '_';
    }
    while (!s.empty() && (s[0] == '.' || s[0] == ' '))
        s.erase(0, 1);
    if (s.size() > 100)
        s.resize(100);
    return s.empty() ? "document" : s;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

std::vector<PrinterInfo> Printers()
{
    std::vector<PrinterInfo> all = BuiltIns();
    all.insert(all.end(), S().tests.begin(), S().tests.end());
#ifdef FV_HAVE_CUPS
    if (S().cups) {
        std::vector<PrinterInfo> c = CupsPrinters();
        for (PrinterInfo& p : c) {
            bool clash = false;
            for (const PrinterInfo& q : all)
                clash = clash || strcasecmp(q.name.c_str(), p.name.c_str()) == 0;
            if (!clash)
                all.push_back(p);
        }
    }
#endif
    std::string def = DefaultPrinterName();
    for (PrinterInfo& p : all)
        if (strcasecmp(p.name.c_str(), def.c_str()) == 0)
            p.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    return all;
}

bool FindPrinter(const std::string& name, PrinterInfo& out)
{
    for (const PrinterInfo& p : Printers())
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
            out = p;
            return true;
        }
    return false;
}

std::string DefaultPrinterName()
{
    if (!S().defaultName.empty())
        return S().defaultName;
    if (const char* e = std::getenv("FV_DEFAULT_PRINTER"); e && *e)
        return e;
    return "PDF";
}

void SetDefaultPrinterName(const std::string& name) { S().defaultName = name; }

void MergeDevMode(DEVMODEA& into, const DEVMODEA& from, DWORD fields)
{
    static constexpr struct {
        DWORD field;
        short DEVMODEA::*member;
    } kFields[] = {
        {DM_ORIENTATION, &DEVMODEA::dmOrientation}, {DM_PAPERSIZE, &DEVMODEA::dmPaperSize},
        {DM_PAPERLENGTH, &DEVMODEA::dmPaperLength}, {DM_PAPERWIDTH, &DEVMODEA::dmPaperWidth},
        {DM_COPIES, &DEVMODEA::dmCopies},           {DM_PRINTQUALITY, &DEVMODEA::dmPrintQuality},
        {DM_YRESOLUTION, &DEVMODEA::dmYResolution}, {DM_COLOR, &DEVMODEA::dmColor},
        {DM_COLLATE, &DEVMODEA::dmCollate},
    };
    for (const auto& f : kFields)
        if (fields & f.field)
            into.*f.member = from.*f.member;
    if (!(fields & DM_YRESOLUTION) && (fields & DM_PRINTQUALITY) && from.dmPrintQuality > 0)
        into.dmYResolution = from.dmPrintQuality;
}

DEVMODEA DefaultDevMode(const PrinterInfo& printer)
{
    DEVMODEA m{};
    std::strncpy(reinterpret_cast<char*>(m.dmDeviceName), printer.name.c_str(), CCHDEVICENAME - 1);
    m.dmSpecVersion = DM_SPECVERSION;
    m.dmDriverVersion = printer.driverVersion;
    m.dmSize = sizeof(DEVMODEA);
    m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR |
                 DM_SCALE | DM_COLLATE;
    m.dmOrientation = DMORIENT_PORTRAIT;
    m.dmPaperSize = DMPAPER_LETTER;
    m.dmScale = 100;
    m.dmCopies = 1;
    m.dmPrintQuality = static_cast<short>(printer.dpi);
    m.dmYResolution = static_cast<short>(printer.dpi);
    m.dmColor = printer.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    std::strncpy(reinterpret_cast<char*>(m.dmFormName), "Letter", CCHFORMNAME - 1);
    return m;
}

std::string OutputFolder()
{
    if (!S().folder.empty())
        return S().folder;
    if (const char* e = std::getenv("FV_PRINT_DIR"); e && *e)
        return e;
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

void SetOutputFolder(const std::string& folder) { S().folder = folder; }
void SetCupsEnabled(bool enabled) { S().cups = enabled; }
void AddTestPrinter(const PrinterInfo& printer) { S().tests.push_back(printer); }
void ClearTestPrinters() { S().tests.clear(); }
std::vector<std::string> FinishedFiles() { return S().finished; }
void ClearFinishedFiles() { S().finished.clear(); }

// ---- Jobs ----

std::unique_ptr<Job> Job::Begin(const PrinterInfo& printer, const std::string& document, const char* output)
{
    std::unique_ptr<Job> j(new Job);
    j->printer_ = printer;
    j->document_ = document;
    j->id_ = S().nextJob++;
    if (output && *output)
        j->output_ = output[0] == '/' ? std::string(output) : fvplatform::ToHostPath(output);
    std::string folder = OutputFolder();
    if (printer.kind == PrinterKind::Cups) {
        const char* t = std::getenv("TMPDIR");
        folder = t && *t ? t : "/tmp";
    } else if (!j->output_.empty()) {
        size_t slash = j->output_.rfind('/');
        folder = slash == std::string::npos ? "." : j->output_.substr(0, slash == 0 ? 1 : slash);
    }
    char name[64];
    std::snprintf(name, sizeof name, "/.fvjob-%d-%d", static_cast<int>(getpid()), j->id_);
    j->work_ = folder + name + (printer.kind == PrinterKind::Png ? "" : ".pdf.tmp");
    if (printer.kind == PrinterKind::Png && mkdir(j->work_.c_str(), 0700) != 0)
        return nullptr;
    return j;
}

Job::~Job()
{
    if (!done_)
        Cancel();
}

std::string Job::PagePath(int page) const
{
    char name[32];
    std::snprintf(name, sizeof name, "/page-%04d.png", page);
    return work_ + name;
}

bool Job::Commit()
{
    if (done_)
        return false;
    done_ = true;
    State& s = S();
    if (printer_.kind == PrinterKind::Cups) {
        bool ok = false;
#ifdef FV_HAVE_CUPS
        ok = cupsPrintFile(printer_.name.c_str(), work_.c_str(), document_.empty() ? "document" : document_.c_str(), 0,
                           nullptr) > 0;
#endif
        unlink(work_.c_str());
        return ok;
    }
    std::string base = Sanitize(document_);
    if (printer_.kind == PrinterKind::Pdf) {
        std::string final = output_;
        if (final.empty()) {
            final = OutputFolder() + "/" + base + ".pdf";
            for (int n = 2; Exists(final); ++n)
                final = OutputFolder() + "/" + base + "-" + std::to_string(n) + ".pdf";
        }
        if (std::rename(work_.c_str(), final.c_str()) != 0) {
            unlink(work_.c_str());
            return false;
        }
        s.finished.push_back(final);
        return true;
    }
    // PNG pages: each takes the document's name and its page number.
    std::string stem = output_.empty() ? OutputFolder() + "/" + base : output_;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    bool ok = true;
    for (int p = 1; p <= pages_; ++p) {
        std::string final = stem + "-" + std::to_string(p) + ".png";
        if (std::rename(PagePath(p).c_str(), final.c_str()) != 0) {
            ok = false;
            unlink(PagePath(p).c_str());
        } else {
            s.finished.push_back(final);
        }
    }
    rmdir(work_.c_str());
    return ok;
}

void Job::Cancel()
{
    done_ = true;
    if (printer_.kind == PrinterKind::Png) {
        if (DIR* dir = opendir(work_.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    unlink((work_ + "/" + e->d_name).c_str());
            }
            closedir(dir);
        }
        rmdir(work_.c_str());
    } else {
        unlink(work_.c_str());
    }
}

} // namespace fvplatform::print
