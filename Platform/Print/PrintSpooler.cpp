// The print spooler: built-in PDF and PNG printers, test printers, CUPS destinations, jobs.
#include "Platform/Print/PrintSpooler.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Keeps the list of printers and carries each print job from a private work file to its final
// place. One process-wide State, reached through S(), holds the settings, the cached spool folder,
// the job counter and the list of finished files, and both the printer functions and Job read and
// change it. Job::Begin picks a folder and creates the work file or page folder there, the caller
// then fills it, and Commit renames the result or submits it to CUPS. Cancel, which the destructor
// runs for a job that was never committed, deletes the work instead. The low-level helpers create
// files exclusively and report a taken name apart from other errors, so callers can try the next
// name.
struct State {
    std::string folder;
    std::string spoolBase; // the parent the spool folder was made under
    std::string spool;
    std::string defaultName;
    bool cups = true;
    bool builtIns = true;
    std::vector<PrinterInfo> tests;
    std::vector<std::string> finished;
    int nextJob = 1;
    int lastQueueJob = 0;
};

State& S()
{
    // Built on first use and never deleted, so it stays valid for code that runs during static
    // destruction. The environment is read only at that moment; SetCupsEnabled can still change
    // the flag later.
    static State* s = [] {
        auto* st = new State;
        // Only the first character counts: unset, empty or "0" leaves CUPS on, while "1" or "yes"
        // turns it off.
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
    // Thousandths of an inch: at this printer's 100 dpi, 250 comes to 25 pixels on each side.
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
        // An instance is a second set of saved options for the same queue. Listing it would give
        // two printers with one name, and lookups here go by name alone.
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

// Turns a document name into a single path component. Each byte outside the allowed set becomes
// "_", so "a/b" gives "a_b" and a two-byte UTF-8 letter gives "__"; no slash survives to lead into
// another folder.
std::string Sanitize(const std::string& name)
{
    std::string s;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                  c == '_' || c == '.';
        s += ok ? c : '_';
    }
    // Leading dots would make a hidden file or leave "..", so "../x" first becomes ".._x" and then
    // "_x". This can empty the string, hence the fallback name at the end.
    while (!s.empty() && (s[0] == '.' || s[0] == ' '))
        s.erase(0, 1);
    if (s.size() > 100)
        s.resize(100);
    return s.empty() ? "document" : s;
}

// A folder of ours: a real directory (not a link), owned by this user, open to no one else.
bool PrivateDir(const std::string& path)
{
    struct stat st;
    // lstat looks at the path itself, so a symbolic link fails the directory test even when it
    // points to a good folder. The mask 077 covers every group and other permission bit: 0700
    // passes, 0750 does not.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Makes path (0700) when it is missing; true when it is then a private folder.
bool EnsurePrivateDir(const std::string& path)
{
    // An existing path is not yet a success: it may be a file, a link or another user's folder, so
    // the check below decides for both cases.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return PrivateDir(path);
}

std::string HomeFolder()
{
    // A relative HOME is ignored, because the spool folder would then depend on the current
    // directory. The password database is the second source, and an empty result means no home is
    // known.
    if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        return h;
    struct passwd pw;
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

// The folders the spool folder may live under, the runtime folder first.
std::vector<std::string> SpoolParents()
{
    std::vector<std::string> out;
    // The runtime folder must already be private to be used; the cache folder is not checked here,
    // since SpoolFolder creates and checks the subfolder it uses.
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && r[0] == '/' && PrivateDir(r))
        out.push_back(std::string(r) + "/formovar");
    std::string cache;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && c[0] == '/')
        cache = c;
    else if (std::string home = HomeFolder(); !home.empty())
        cache = home + "/.cache";
    if (!cache.empty())
        out.push_back(cache + "/formovar");
    return out;
}

std::string RandomTag()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char r[12];
    if (getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
        for (unsigned char& c : r)
            c = static_cast<unsigned char>(std::rand());
    }
    std::string s;
    // The array size counts the terminating zero, so one is taken off to leave 62 characters. A
    // byte of 64, for example, gives index 2, which is "c".
    for (unsigned char c : r)
        s += kChars[c % (sizeof kChars - 1)];
    return s;
}

// Creates a new file of ours: exclusive, never through a symbolic link, mode 0600.
int CreateExclusive(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The umask can strip bits from the mode given to open; this sets exactly 0600.
    if (fd >= 0)
        fchmod(fd, 0600);
    return fd;
}

// A new work file in folder under an unpredictable name; its descriptor, or -1.
int CreateWorkFile(const std::string& folder, const char* suffix, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/.fvjob-" + RandomTag() + suffix;
        int fd = CreateExclusive(path);
        // Only a name collision is worth another try. Any other error, such as a missing folder or
        // a full disk, would repeat, so it is returned at once with errno intact.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives a finished file its name without replacing anything there (false: the name is taken).
bool MoveNoReplace(const std::string& from, const std::string& to, bool& taken)
{
    taken = false;
    // The kernel checks and renames in one step. Testing for the name first and renaming
    // afterwards would leave a gap in which another process could create the file and lose it.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // taken separates "try another name" from a real failure; MoveToFreeName goes on only when it
    // is set.
    if (errno == EEXIST) {
        taken = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on any existing name, links included.
    if (link(from.c_str(), to.c_str()) != 0) {
        taken = errno == EEXIST;
        return false;
    }
    // After the link both names refer to the same file, so removing the old one completes the move
    // without touching the data.
    unlink(from.c_str());
    return true;
}

// Moves a finished file to stem + ext, or stem-2 + ext, ... the first free name.
bool MoveToFreeName(const std::string& from, const std::string& stem, const std::string& ext, std::string& final)
{
    for (int n = 1; n < 10000; ++n) {
        // With stem "/out/form" and ext ".pdf" the tries are "/out/form.pdf", "/out/form-2.pdf",
        // "/out/form-3.pdf" and so on up to 9999. On success final holds the name that was used.
        final = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
        bool taken = false;
        if (MoveNoReplace(from, final, taken))
            return true;
        if (!taken)
            return false;
    }
    return false;
}

} // namespace

std::vector<PrinterInfo> Printers()
{
    std::vector<PrinterInfo> all;
    if (S().builtIns)
        all = BuiltIns();
    all.insert(all.end(), S().tests.begin(), S().tests.end());
#ifdef FV_HAVE_CUPS
    if (S().cups) {
        std::vector<PrinterInfo> c = CupsPrinters();
        for (PrinterInfo& p : c) {
            bool clash = false;
            // Names are compared without case, and the entry already in the list wins. A CUPS
            // queue called "pdf" is therefore left out while the built-in "PDF" is enabled.
            for (const PrinterInfo& q : all)
                clash = clash || strcasecmp(q.name.c_str(), p.name.c_str()) == 0;
            if (!clash)
                all.push_back(p);
        }
    }
#endif
    // The default name is not checked against the list. If it matches no printer, no entry gets
    // the default flag.
    std::string def = DefaultPrinterName();
    for (PrinterInfo& p : all)
        if (strcasecmp(p.name.c_str(), def.c_str()) == 0)
            p.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    return all;
}

bool FindPrinter(const std::string& name, PrinterInfo& out)
{
    // Builds the whole list again on each call, including the CUPS query when that is on, so the
    // answer reflects the current queues. out is left untouched when nothing matches.
    for (const PrinterInfo& p : Printers())
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
            out = p;
            return true;
        }
    return false;
}

std::string DefaultPrinterName()
{
    // The name set by the program comes first, then the environment variable, then the built-in
    // PDF printer. Setting an empty name brings the later choices back.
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
    // Each flag is paired with its member, so a new short field needs only one more row. Members
    // whose flag is missing keep the value they had in the target.
    for (const auto& f : kFields)
        if (fields & f.field)
            into.*f.member = from.*f.member;
    // A positive print quality is a resolution in dpi, while negative values are the DMRES_
    // grades. With only DM_PRINTQUALITY set, 300 makes both resolutions 300, but DMRES_HIGH leaves
    // the vertical one as it was.
    if (!(fields & DM_YRESOLUTION) && (fields & DM_PRINTQUALITY) && from.dmPrintQuality > 0)
        into.dmYResolution = from.dmPrintQuality;
}

DEVMODEA DefaultDevMode(const PrinterInfo& printer)
{
    DEVMODEA m{};
    // The structure starts zeroed and one byte is held back, so a longer name is cut and still
    // ends in a zero.
    std::strncpy(reinterpret_cast<char*>(m.dmDeviceName), printer.name.c_str(), CCHDEVICENAME - 1);
    m.dmSpecVersion = DM_SPECVERSION;
    m.dmDriverVersion = printer.driverVersion;
    m.dmSize = sizeof(DEVMODEA);
    // dmFields tells readers which members count. Paper length and width are absent because the
    // paper size constant already fixes them.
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

// Tries the parents in order and keeps the folder it makes in State. The cached folder is reused
// only while its parent is still a candidate and it still passes the privacy check; if it was
// deleted, for instance, a new one is made.
std::string SpoolFolder()
{
    State& s = S();
    for (const std::string& parent : SpoolParents()) {
        if (!s.spool.empty() && s.spoolBase == parent && PrivateDir(s.spool))
            return s.spool;
        size_t slash = parent.rfind('/');
        // For "/home/u/.cache/formovar" this is "/home/u/.cache". Just this one level is created;
        // if anything higher is missing, mkdir fails and the next parent is tried.
        std::string above = parent.substr(0, slash);
        // The cache folder itself may be missing on a new account.
        if (!above.empty() && mkdir(above.c_str(), 0700) != 0 && errno != EEXIST)
            continue;
        if (!EnsurePrivateDir(parent))
            continue;
        std::string tmpl = parent + "/print-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data()))
            continue;
        s.spoolBase = parent;
        s.spool = buf.data();
        return s.spool;
    }
    return "";
}

std::string OutputFolder()
{
    if (!S().folder.empty())
        return S().folder;
    if (const char* e = std::getenv("FV_PRINT_DIR"); e && *e)
        return e;
    return SpoolFolder();
}

void SetOutputFolder(const std::string& folder) { S().folder = folder; }
void SetCupsEnabled(bool enabled) { S().cups = enabled; }
void SetBuiltInPrintersEnabled(bool enabled) { S().builtIns = enabled; }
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
    // The number is used up even when Begin fails below, so ids can have gaps but do not repeat
    // within a run.
    j->id_ = S().nextJob++;
    if (output && *output)
        j->output_ = output[0] == '/' ? std::string(output) : fvplatform::ToHostPath(output);
    // The work file sits beside its final name (one file system for the rename), or in the spool folder.
    std::string folder = OutputFolder();
    // A CUPS job is submitted from its work file and takes no final name, so the document's output
    // path does not affect where it is written.
    if (printer.kind == PrinterKind::Cups) {
        folder = SpoolFolder();
    } else if (!j->output_.empty()) {
        size_t slash = j->output_.rfind('/');
        // "/tmp/a.pdf" gives "/tmp", "a.pdf" gives ".", and "/a.pdf" gives "/" because the slash
        // is kept when it is the first character.
        folder = slash == std::string::npos ? "." : j->output_.substr(0, slash == 0 ? 1 : slash);
    }
    if (folder.empty())
        return nullptr;
    // A PNG job gets a folder of its own and leaves fd_ at -1. Its pages go through CreatePage,
    // and Write returns false for it.
    if (printer.kind == PrinterKind::Png) {
        std::string tmpl = folder + "/.fvjob-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data()))
            return nullptr;
        j->work_ = buf.data();
        return j;
    }
    j->fd_ = CreateWorkFile(folder, ".pdf.tmp", j->work_);
    if (j->fd_ < 0)
        return nullptr;
    return j;
}

Job::~Job()
{
    // Also runs when Begin gives up and returns null, since the half-made job is destroyed there.
    if (!done_)
        Cancel();
}

bool Job::Write(const void* data, size_t size)
{
    // A failure is remembered: later writes are refused and Commit discards the file, so a
    // document with a hole in it is not delivered.
    if (fd_ < 0 || writeFailed_)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take only part of the data, so the loop advances by what was accepted. An
        // interrupted call is repeated and does not count as a failure.
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            writeFailed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string Job::PagePath(int page) const
{
    // Page 3 gives "/page-0003.png". The buffer has room for any int, as even eleven characters of
    // number make 21 plus the zero.
    char name[32];
    std::snprintf(name, sizeof name, "/page-%04d.png", page);
    return work_ + name;
}

int Job::CreatePage(int page) { return printer_.kind == PrinterKind::Png ? CreateExclusive(PagePath(page)) : -1; }

bool Job::Commit()
{
    if (done_)
        return false;
    // Set before any work, so a second Commit returns false and the destructor will not cancel.
    // From here on, each path must remove the work file itself.
    done_ = true;
    State& s = S();
    if (fd_ >= 0) {
        // fsync brings out late write errors, such as a full disk, before the file is given its
        // final name.
        bool flushed = !writeFailed_ && fsync(fd_) == 0;
        // close stands on the left so that it runs even when the flush has failed; the other way
        // round, && would skip it and leak the descriptor.
        flushed = close(fd_) == 0 && flushed;
        fd_ = -1;
        if (!flushed) {
            unlink(work_.c_str());
            return false;
        }
    }
    if (printer_.kind == PrinterKind::Cups) {
        bool ok = false;
#ifdef FV_HAVE_CUPS
        cups_option_t* options = nullptr;
        int count = 0;
        if (copies_ > 1)
            count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
        if (!pageRanges_.empty())
            count = cupsAddOption("page-ranges", pageRanges_.c_str(), count, &options);
        const char* media = paper_ == DMPAPER_LETTER ? "na_letter_8.5x11in"
                            : paper_ == DMPAPER_LEGAL ? "na_legal_8.5x14in"
                            : paper_ == DMPAPER_A4    ? "iso_a4_210x297mm"
                                                      : nullptr;
        // Scaling is turned off only together with a known paper size. For another size neither
        // option is sent, and the queue's own settings apply.
        if (media) {
            count = cupsAddOption("media", media, count, &options);
            count = cupsAddOption("print-scaling", "none", count, &options);
        }
        int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer_.name.c_str(), work_.c_str(),
                                document_.empty() ? "document" : document_.c_str(), count, options);
        cupsFreeOptions(count, options);
        // cupsPrintFile2 returns 0 on failure. The last accepted id in State is then left alone,
        // so LastQueueJobId still reports the earlier job.
        if (id > 0) {
            queueJobId_ = id;
            s.lastQueueJob = id;
            ok = true;
        } else {
            DWORD error = CupsErrorToWin32(static_cast<int>(cupsLastError()));
            // libcups reports a queue that has gone as a local failure: ask the server whether it is there.
            if (error == ERROR_GEN_FAILURE) {
                // A found destination means the queue exists and the general error stands. The
                // error becomes "invalid printer name" only if the server answered normally or
                // with "not found"; when the lookup itself failed, nothing is known about the
                // queue.
                if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer_.name.c_str(), nullptr))
                    cupsFreeDests(1, dest);
                else if (cupsLastError() == IPP_STATUS_OK || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
                    error = ERROR_INVALID_PRINTER_NAME;
            }
            ::SetLastError(error);
        }
#else
        ::SetLastError(ERROR_NOT_SUPPORTED);
#endif
        // Removed whether or not the queue took the job; cupsPrintFile2 has sent the contents by
        // the time it returns.
        unlink(work_.c_str());
        return ok;
    }
    std::string base = Sanitize(document_);
    if (printer_.kind == PrinterKind::Pdf) {
        std::string final = output_;
        bool moved = false;
        // The output folder is asked for again here, so it should not change between Begin and
        // Commit. A move to another file system fails, and the job with it.
        if (final.empty())
            moved = MoveToFreeName(work_, OutputFolder() + "/" + base, ".pdf", final);
        else
            moved = std::rename(work_.c_str(), final.c_str()) == 0; // the file the document names
        if (!moved) {
            unlink(work_.c_str());
            return false;
        }
        s.finished.push_back(final);
        return true;
    }
    // PNG pages: each takes the document's name and its page number.
    std::string stem = output_.empty() ? OutputFolder() + "/" + base : output_;
    // The extension is dropped so the page number can go before it: "/tmp/w2.png" with two pages
    // gives "/tmp/w2-1.png" and "/tmp/w2-2.png".
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    bool ok = true;
    // Pages are looked up by number from 1 to the AddPage count, so the caller must number them
    // from 1 without gaps and call AddPage for each.
    for (int p = 1; p <= pages_; ++p) {
        std::string final;
        bool moved = false;
        if (output_.empty())
            moved = MoveToFreeName(PagePath(p), stem + "-" + std::to_string(p), ".png", final);
        else
            moved = std::rename(PagePath(p).c_str(), (final = stem + "-" + std::to_string(p) + ".png").c_str()) == 0;
        if (!moved) {
            // One failed page does not stop the rest: pages already moved stay in place and in the
            // finished list, yet the job reports failure.
            ok = false;
            unlink(PagePath(p).c_str());
        } else {
            s.finished.push_back(final);
        }
    }
    // Works only on an empty folder, which is why a page that could not be moved is deleted above.
    rmdir(work_.c_str());
    return ok;
}

bool Job::SetPageRanges(const std::string& ranges)
{
    // Ranges of page numbers from 1: "3", "1-2", "2-", joined by commas.
    size_t i = 0;
    // Reads digits from i and moves past them. It accepts one to six digits without a leading
    // zero, so "0", "07" and "1234567" fail.
    auto number = [&] {
        size_t start = i;
        while (i < ranges.size() && ranges[i] >= '0' && ranges[i] <= '9')
            ++i;
        return i > start && ranges[start] != '0' && i - start <= 6;
    };
    while (i < ranges.size()) {
        if (!number())
            return false;
        if (i < ranges.size() && ranges[i] == '-') {
            ++i;
            // The end of a range may be left out, so "2-" and "2-,5" pass. For "1-2,4" the loop
            // reads 1, the dash and 2, steps over the comma, then reads 4 and ends.
            if (i < ranges.size() && ranges[i] != ',' && !number())
                return false;
        }
        if (i < ranges.size()) {
            // After a number or range only a comma may follow, and it cannot be the last
            // character: "1,2" passes, "1," and "1 2" do not.
            if (ranges[i] != ',' || i + 1 == ranges.size())
                return false;
            ++i;
        }
    }
    // Stored only after the whole string has passed, so a rejected value leaves the earlier ranges
    // in force. An empty string skips the loop and clears them.
    pageRanges_ = ranges;
    return true;
}

// Takes a plain int so that callers need no CUPS header. Statuses without a case become
// ERROR_GEN_FAILURE, which Commit treats as a cue to ask the server about the queue.
DWORD CupsErrorToWin32(int status)
{
#ifdef FV_HAVE_CUPS
    switch (static_cast<ipp_status_t>(status)) {
    case IPP_STATUS_ERROR_NOT_FOUND: // no such queue
    case IPP_STATUS_ERROR_GONE:
        return ERROR_INVALID_PRINTER_NAME;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: // the queue refuses jobs
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
        return ERROR_INVALID_PRINTER_STATE;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return ERROR_ACCESS_DENIED;
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
    case IPP_STATUS_ERROR_TOO_MANY_DOCUMENTS:
        return ERROR_PRINTQ_FULL;
    case IPP_STATUS_ERROR_BAD_REQUEST:
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return ERROR_INVALID_PARAMETER;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: // the server cannot be reached
        return RPC_S_SERVER_UNAVAILABLE;
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return ERROR_PRINT_CANCELLED;
    default:
        return ERROR_GEN_FAILURE;
    }
#else
    (void)status;
    return ERROR_NOT_SUPPORTED;
#endif
}

int LastQueueJobId() { return S().lastQueueJob; }

void Job::Cancel()
{
    // Marks the job as finished, so a later Commit returns false and the destructor does not
    // cancel again.
    done_ = true;
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (printer_.kind == PrinterKind::Png) {
        // Goes by what is in the folder and not by the page count, so a page that was created but
        // not yet added is deleted too. The folder must be empty before rmdir can remove it.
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
