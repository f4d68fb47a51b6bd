// The print spooler behind the printer services: the printers there are and where a job's output goes.
//
// Two printers are built in: "PDF", which writes each document to a PDF file
// in the output folder (or to the file the document names), and "PNG", which
// writes each page (its printable area) as a PNG image there; both are what tests and headless runs
// print on. When the build has libcups, the machine's CUPS destinations are
// listed after them and their jobs are submitted through CUPS. A job's output
// is written to a work file of its own (created exclusively, mode 0600) and only
// takes its final name when the document ends normally, never replacing a file
// it did not name: an aborted job leaves nothing behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"

// What the print calls report when a queue fails a job (GetLastError).
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_INVALID_PRINTER_STATE
#define ERROR_INVALID_PRINTER_STATE 1906L
#endif
#ifndef ERROR_PRINTQ_FULL
#define ERROR_PRINTQ_FULL 61L
#endif
#ifndef ERROR_PRINT_CANCELLED
#define ERROR_PRINT_CANCELLED 63L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#ifndef RPC_S_SERVER_UNAVAILABLE
#define RPC_S_SERVER_UNAVAILABLE 1722L
#endif

namespace fvplatform::print {

enum class PrinterKind { Pdf, Png, Cups };

struct PrinterInfo {
    std::string name;
    std::string driver;   // the driver name a context is created with
    std::string driverPath; // "driver file" of the driver information
    std::string port;
    std::string comment;
    std::string location;
    PrinterKind kind = PrinterKind::Pdf;
    DWORD attributes = 0; // PRINTER_ATTRIBUTE_ values
    int dpi = 600;
    int marginX = 0; // unprintable margin, thousandths of an inch
    int marginY = 0;
    bool color = true;
    WORD driverVersion = 0x0100;
    std::string manufacturer; // of the driver (level 6)
    std::string model;        // the printer data "Model"; empty: none
};

// The printers, built-in ones first, then test printers, then CUPS destinations.
std::vector<PrinterInfo> Printers();
bool FindPrinter(const std::string& name, PrinterInfo& out);
std::string DefaultPrinterName();
void SetDefaultPrinterName(const std::string& name);
// The printer's default device mode (letter, portrait, its resolution).
DEVMODEA DefaultDevMode(const PrinterInfo& printer);
// Copies into `into` the fields of `from` that `fields` names (DM_ flags); a print quality
// without a vertical resolution sets both.
void MergeDevMode(DEVMODEA& into, const DEVMODEA& from, DWORD fields);

// Folder of the built-in printers' output: the one set, FV_PRINT_DIR, else the private
// spool folder. Never a shared folder: printed forms carry SSNs.
std::string OutputFolder();
void SetOutputFolder(const std::string& folder);
// The process's private spool folder (0700, made with mkdtemp in "formovar" under
// $XDG_RUNTIME_DIR, else $XDG_CACHE_HOME or ~/.cache); empty when none can be made safely.
std::string SpoolFolder();
// Tests keep the machine's printers out of the list.
void SetCupsEnabled(bool enabled);
// Tests of a machine without any printer leave the built-in ones out too.
void SetBuiltInPrintersEnabled(bool enabled);
void AddTestPrinter(const PrinterInfo& printer);
void ClearTestPrinters();
// The Windows error number for a CUPS (IPP) status.
DWORD CupsErrorToWin32(int ippStatus);
// The queue's job id of the last job CUPS accepted (0 for none).
int LastQueueJobId();

// Files the built-in printers finished, oldest first.
std::vector<std::string> FinishedFiles();
void ClearFinishedFiles();

// One document on its way to a printer.
class Job {
public:
    // output: the file the document names (DOCINFO lpszOutput), or null.
    static std::unique_ptr<Job> Begin(const PrinterInfo& printer, const std::string& document, const char* output);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    int Id() const { return id_; }
    PrinterKind Kind() const { return printer_.kind; }
    // The work file (PDF, CUPS) or the folder of PNG pages; made new, 0600 (0700), never through a link.
    const std::string& WorkPath() const { return work_; }
    // Appends to the open work file; false once a write has failed.
    bool Write(const void* data, size_t size);
    std::string PagePath(int page) const; // PNG printer: the work file of one page
    // PNG printer: creates the page's work file (exclusive, 0600) and gives its descriptor, or -1.
    int CreatePage(int page);
    void AddPage() { ++pages_; }
    // What a CUPS queue prints of the document: how many copies, and which pages
    // ("1-2,4"; empty: all). False, and nothing changed, for a malformed range.
    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies > 9999 ? 9999 : copies; }
    bool SetPageRanges(const std::string& ranges);
    // The paper the document is laid out on (a DMPAPER_ size): the queue prints on it
    // unscaled, so that forms keep their measure. Other sizes are left to the queue.
    void SetPaper(short paperSize) { paper_ = paperSize; }
    // The queue's own id of the job once CUPS has accepted it, else 0.
    int QueueJobId() const { return queueJobId_; }
    // Gives the output its final name, or hands it to CUPS; false on failure.
    bool Commit();
    void Cancel();

private:
    Job() = default;
    PrinterInfo printer_;
    std::string document_;
    std::string output_;
    std::string work_;
    int fd_ = -1;
    bool writeFailed_ = false;
    int id_ = 0;
    int pages_ = 0;
    int copies_ = 1;
    short paper_ = 0;
    std::string pageRanges_;
    int queueJobId_ = 0;
    bool done_ = false;
};

} // namespace fvplatform::print
