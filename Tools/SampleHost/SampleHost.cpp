// The sample host: loads libformovar.so the way a host application does and
// walks the host's road through the exported functions only (this file knows
// nothing of the library but App/FormovarHost.h): it starts the library over
// the compiled sample templates with a private data folder, builds an
// employer with three W-2 copies and a W-3 through the entity objects, saves
// it to memory and then, once per print mode, lets an automation viewer turn
// it into a PDF that comes back through the callback and is written into the
// output folder. With --show (a display needed, else it exits 2) the employer
// then opens in the plain viewer on the display under the host's message
// loop, and what the user saved comes back (SampleShow.cpp). Afterwards the
// engine road (the framework linked in) runs as before and prints the W-2
// values the user changed. The entity bytes and the W-2 PDF hold SSNs: every
// file and folder this host makes is private. With --help FORM [FIELD] it
// only prints the help of a sample form or field (SampleHelp.cpp); with
// --show --help FORM [FIELD] it opens the sample tax document's help window on the Tax
// Help of the form or field (headless: only writes what the window shows); with
// --help-page FORM it opens the form's HTML help page (headless: names it). With
// --xml-to-pdf it only prints a payroll XML file without a host
// (SampleXmlToPdf.cpp): its arguments are the templates, the payroll file and
// the output folder.
//
// After the hand-built employer the host imports its payroll file (the
// sample's W2-2026.xml) into an employer without W-2s and gets the two PDFs
// of the imported employer; with --payroll FILE it imports that file only.
//
// SampleHost [library [templates [output folder]]] [--show] [--help FORM [FIELD]] [--payroll FILE]
//            [--help-page FORM]
// SampleHost --xml-to-pdf [templates [payroll [output folder]]] [--payroll-version V]
// SampleHost --xml-to-mef [templates [payroll [output folder]]] [--payroll-version V]
//            the same import, then the employer written as MeF XML and read back
// SampleHost [library [templates [output folder]]] --interview ANSWERS [--interview-stop STEP]
//            runs the sample interview only (SampleInterview.cpp) and prints the W-2s it filled
//            (with --show each dialog in the interview window on the display, the answers unused)
// SampleHost --txf FILE [templates]
//            imports a TXF file into the sample employer (SampleTxf.cpp) and prints what it landed
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "Tools/SampleHost/SampleCallback.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/SampleHost/SampleEngine.h"
#include "Tools/SampleHost/SampleHelp.h"
#include "Tools/SampleHost/SampleQkn.h"
#include "Tools/SampleHost/SampleInterview.h"
#include "Tools/SampleHost/SampleShow.h"
#include "Tools/SampleHost/SampleTxf.h"
#include "Tools/SampleHost/SampleXmlToPdf.h"

namespace {

constexpr const char* kFormSetId = kSampleFormSetId;
// Payroll data without records: an automation request that prints the employer as it was opened.
constexpr const char* kNoPayroll = "<PayrollData/>";

// A callback of version 9 that says it is an automation host.
class AutomationHost : public SampleCallback {
public:
    AutomationHost(std::string pdfPath, const void* image) : SampleCallback(image), mPdfPath(std::move(pdfPath)) {}

    using SampleCallback::SavePdfData;
    void SavePdfData(const void* data, uint32_t size, HWND__*, int32_t flag) override
    {
        ++pdfs;
        pdfFlag = flag;
        pdfSize = size;
        written = data != nullptr && size > 0 && ReplaceFile(mPdfPath, data, size);
    }
    bool IsAutomation() override { return true; }

    int pdfs = 0;
    int32_t pdfFlag = -1;
    uint32_t pdfSize = 0;
    bool written = false;

private:
    std::string mPdfPath;
};

// The import's messages name values that could not be imported; the host shows them and frees the text.
void PrintMessages(char* messages)
{
    if (messages == nullptr)
        return;
    std::printf("  import messages:\n");
    for (const char* line = messages; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end != nullptr ? size_t(end - line) : std::strlen(line);
        std::printf("    %.*s\n", int(length), line);
        line += length + (end != nullptr ? 1 : 0);
    }
    std::free(messages);
}

template <class Fn>
Fn HostFunction(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

struct Exports {
    bool (*initV2)(const char*, const char*) = nullptr;
    IEditableViewer* (*createViewer)(uint32_t*, IEditableViewerCallback*, HWND__*) = nullptr;
    IVKREntity* (*createEntity)(uint32_t*) = nullptr;
    bool (*available)(const char*, const char*) = nullptr;
    double (*limit)() = nullptr;
};

// One automation request: the viewer opens the image, imports the payroll
// text (none: nothing) for 2026 and hands the PDF of the print mode to the
// callback, which writes it.
bool PrintMode(const Exports& host, const void* image, uint32_t size, uint32_t mode, const std::string& path,
               const std::string& payroll = kNoPayroll)
{
    AutomationHost callback(path, image);
    uint32_t error = 0;
    IEditableViewer* viewer = host.createViewer(&error, &callback, nullptr);
    if (viewer == nullptr) {
        std::fprintf(stderr, "SampleHost: no viewer (status %u)\n", unsigned(error));
        return false;
    }
    viewer->OpenFromMemory(&error, image, size);
    if (error != 0)
        std::fprintf(stderr, "SampleHost: OpenFromMemory failed with status %u\n", unsigned(error));
    uint32_t word = mode;
    char* messages = nullptr;
    if (error == 0)
        viewer->ImportPayrollData(&word, &messages, kFormSetId, payroll.c_str(), "2026");
    // Why no PDF came, for stderr: the viewer's word says only that none did.
    std::string why;
    if (const char* line = messages != nullptr ? std::strstr(messages, "No PDF was made: ") : nullptr)
        why = std::string(line, std::strcspn(line, "\n")).substr(0, 400);
    PrintMessages(messages);
    // A viewer that closed has let go of the host's reference itself.
    if (!callback.closed)
        viewer->Release();
    const bool ok = error == 0 && word == 0 && callback.pdfs == 1 && callback.written && callback.pdfFlag == 1;
    std::printf("  print mode %u: status %u, PDF %u bytes (flag %d), image back %s, viewer %s\n", unsigned(mode),
                unsigned(word), unsigned(callback.pdfSize), int(callback.pdfFlag), callback.imageBack ? "yes" : "no",
                callback.closed ? "closed" : "still open");
    if (!ok)
        std::fprintf(stderr, "SampleHost: print mode %u made no PDF%s%s\n", unsigned(mode), why.empty() ? "" : ": ",
                     why.c_str());
    return ok;
}

bool ReadText(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Held through every import: sized once, not doubled past the file's size.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0)
        text.reserve(size_t(info.st_size));
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// The W-2 copies of the form set, counted through the host's objects.
int CountW2s(IVKRFormSet* set)
{
    int count = 0;
    for (int32_t copy = 1; copy < 0xFFFF; ++copy) {
        uint32_t error = 0;
        IVKRForm* form = set->GetForm(&error, "W2", copy);
        if (form == nullptr)
            break;
        form->Release();
        ++count;
    }
    return count;
}

// The host's payroll file imported into the employer's form set, which
// holds no W-2 yet: once per print mode through the automation viewer,
// then twice into one entity, which keeps the same W-2s.
bool RunImportRoad(const Exports& host, const std::string& payrollPath, const std::string& output)
{
    std::string payroll;
    if (!ReadText(payrollPath, payroll) || payroll.empty()) {
        std::fprintf(stderr, "SampleHost: cannot read the payroll file %s\n", payrollPath.c_str());
        return false;
    }
    std::printf("Import road: payroll file of %zu bytes\n", payroll.size());
    void* image = nullptr;
    uint32_t size = 0;
    if (!BuildEmptyEmployer(host.createEntity, image, size))
        return false;
    const std::string copies = output + "/W2-imported-copies.pdf";
    const std::string w3 = output + "/W3-imported.pdf";
    bool ok = PrintMode(host, image, size, 1, copies, payroll);
    ok = PrintMode(host, image, size, 0, w3, payroll) && ok;
    std::free(image);

    uint32_t error = 0;
    IVKREntity* entity = host.createEntity(&error);
    IVKRFormSet* set = entity != nullptr ? entity->AddFormSet(&error, kFormSetId) : nullptr;
    int counts[2] = {0, 0};
    for (int round = 0; set != nullptr && round < 2; ++round) {
        error = 0;
        char* messages = nullptr;
        set->ImportPayrollData(&error, &messages, payroll.c_str(), "2026");
        PrintMessages(messages);
        if (error != 0) {
            std::fprintf(stderr, "SampleHost: ImportPayrollData failed with status %u\n", unsigned(error));
            ok = false;
            break;
        }
        counts[round] = CountW2s(set);
    }
    std::printf("  imported twice: %d W-2 copies after the first import, %d after the second\n", counts[0],
                counts[1]);
    ok = ok && counts[0] > 0 && counts[0] == counts[1];
    if (set != nullptr)
        set->Release();
    if (entity != nullptr)
        entity->Release();
    if (ok)
        std::printf("PDF of the imported employee copies: %s\nPDF of the imported W-3: %s\n", copies.c_str(),
                    w3.c_str());
    return ok;
}

bool StartLibrary(void* module, const std::string& templates, const std::string& output, Exports& host)
{
    host.initV2 = HostFunction<decltype(host.initV2)>(module, "FormovarInitV2");
    host.createViewer = HostFunction<decltype(host.createViewer)>(module, "CreateEditableViewer");
    host.createEntity = HostFunction<decltype(host.createEntity)>(module, "CreateVKREntity");
    host.available = HostFunction<decltype(host.available)>(module, "IsFormTemplateAvailable");
    host.limit = HostFunction<decltype(host.limit)>(module, "GetVKRAmountLimit");
    if (!host.initV2 || !host.createViewer || !host.createEntity || !host.available || !host.limit) {
        std::fprintf(stderr, "SampleHost: the library lacks a host function\n");
        return false;
    }
    // The data folder and its template cache are private.
    const std::string data = output + "/FormovarSampleHostData";
    ::mkdir(data.c_str(), 0700);
    ::mkdir((data + "/cache").c_str(), 0700);
    const std::string forms = SampleFrameworkPath(templates) + "\\";
    const bool running = host.initV2(forms.c_str(), SampleFrameworkPath(data).c_str());
    std::printf("Host road: library %s, amount limit %.2f\n", running ? "running" : "not running", host.limit());
    if (!running)
        return false;
    std::printf("  template W2 of %s: %s\n", kFormSetId, host.available(kFormSetId, "W2") ? "available" : "missing");
    return true;
}

// payroll: the host's payroll file to import after the hand-built employer;
// with importOnly the import road alone.
int RunHostRoad(void* module, const std::string& templates, const std::string& output, const std::string& payroll,
                bool importOnly)
{
    Exports host;
    if (!StartLibrary(module, templates, output, host))
        return 1;
    if (importOnly)
        return RunImportRoad(host, payroll, output) ? 0 : 1;

    void* image = nullptr;
    uint32_t size = 0;
    if (!BuildSampleEmployer(host.createEntity, image, size))
        return 1;
    std::printf("  employer with %zu W-2 copies and a W-3: %u bytes in memory\n", std::size(kSampleEmployees),
                unsigned(size));
    const std::string copies = output + "/W2-employee-copies.pdf";
    const std::string w3 = output + "/W3.pdf";
    bool ok = PrintMode(host, image, size, 1, copies);
    ok = PrintMode(host, image, size, 0, w3) && ok;
    std::free(image);
    if (!ok)
        return 1;
    std::printf("PDF of the employee copies: %s\nPDF of the W-3: %s\n", copies.c_str(), w3.c_str());
    return RunImportRoad(host, payroll, output) ? 0 : 1;
}

// The gist library the build lays out in the payroll components folder beside the library loaded.
std::string SampleGistLibrary(const std::string& library)
{
    const size_t slash = library.find_last_of('/');
    if (slash == std::string::npos)
        return FV_SAMPLE_GIST_LIB;
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::absolute(library.substr(0, slash) + "/Components/payroll/libfvgist.so", error);
    return error ? std::string(FV_SAMPLE_GIST_LIB) : path.lexically_normal().string();
}

// The sample interview over a new employer, then its W-2 employee copies
// through the automation viewer.
int RunInterviewRoad(void* module, const SampleInterviewRun& run)
{
    Exports host;
    if (!StartLibrary(module, run.templates, run.output, host))
        return 1;
    std::string image;
    if (RunSampleInterview(run, image) != 0)
        return 1;
    const std::string copies = run.output + "/W2-from-interview.pdf";
    if (!PrintMode(host, image.data(), uint32_t(image.size()), 1, copies))
        return 1;
    std::printf("PDF of the interview's employee copies: %s\n", copies.c_str());
    return 0;
}

bool HasDisplay()
{
    const char* forced = std::getenv("FV_DISPLAY");
    if (forced != nullptr && *forced)
        return std::strcmp(forced, "x11") == 0;
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display;
}

// The output folder: the one named, else a new private one.
std::string OutputFolder(const std::vector<std::string>& args)
{
    if (args.size() > 2) {
        ::mkdir(args[2].c_str(), 0700);
        return args[2];
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/formovar-sample-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::string();
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    // The entity and the PDFs carry SSNs: nothing this host makes is readable by others.
    ::umask(077);
    std::vector<std::string> args;
    bool show = false;
    bool importOnly = false;
    std::string payroll = FV_SAMPLE_PAYROLL_FILE;
    std::vector<std::string> help;
    std::string helpPage;
    bool xmlToPdf = false;
    bool mefOf = false;
    std::string payrollVersion;
    SampleInterviewRun interview;
    std::string txf;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--interview" && i + 1 < argc) {
            interview.answers = argv[++i];
        } else if (std::string(argv[i]) == "--interview-stop" && i + 1 < argc) {
            interview.stopAt = std::atoi(argv[++i]);
            if (interview.stopAt < 1) {
                std::fprintf(stderr, "SampleHost: --interview-stop needs a step number\n");
                return 2;
            }
        } else if (std::string(argv[i]) == "--txf") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "SampleHost: --txf needs a TXF file\n");
                return 2;
            }
            txf = argv[++i];
        } else if (std::string(argv[i]) == "--xml-to-pdf") {
            xmlToPdf = true;
        } else if (std::string(argv[i]) == "--xml-to-mef") {
            xmlToPdf = true;
            mefOf = true;
        } else if (std::string(argv[i]) == "--payroll-version" && i + 1 < argc) {
            payrollVersion = argv[++i];
        } else if (std::string(argv[i]) == "--show") {
            show = true;
        } else if (std::string(argv[i]) == "--payroll" && i + 1 < argc) {
            payroll = argv[++i];
            importOnly = true;
        } else if (std::string(argv[i]) == "--help-page") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "SampleHost: --help-page needs a form id\n");
                return 2;
            }
            helpPage = argv[++i];
        } else if (std::string(argv[i]) == "--help") {
            help.assign(argv + i + 1, argv + std::min(argc, i + 3));
            i += static_cast<int>(help.size());
        } else {
            args.push_back(argv[i]);
        }
    }
    NameSampleGistLibrary(FV_SAMPLE_GIST_LIB);
    if (!helpPage.empty()) {
        // The library named, else the one this host was built with.
        std::string folder = FV_SAMPLE_LIBRARY_DIR;
        if (!args.empty() && args[0].find('/') != std::string::npos)
            folder = args[0].substr(0, args[0].find_last_of('/'));
        return RunSampleHelpPage(folder, helpPage);
    }
    if (std::find(argv + 1, argv + argc, std::string("--help")) != argv + argc) {
        if (help.empty() || help[0].rfind("--", 0) == 0) {
            std::fprintf(stderr, "SampleHost: --help needs a form id\n");
            return 2;
        }
        if (help.size() > 1 && help[1].rfind("--", 0) == 0)
            help.resize(1);
        const std::string templates = args.size() > 1 ? args[1] : FV_SAMPLE_TEMPLATES_DIR;
        const std::string output = OutputFolder(args);
        if (output.empty())
            return 1;
        if (show)
            return RunSampleHelpWindow(templates, output, help[0], help.size() > 1 ? help[1] : "");
        return RunSampleHelp(templates, output + "/FormovarSampleHelpCache", help[0], help.size() > 1 ? help[1] : "");
    }
    if (!txf.empty())
        return RunSampleTxfImport(args.size() > 0 ? args[0] : FV_SAMPLE_TEMPLATES_DIR, txf);
    if (xmlToPdf) {
        const std::string templates = args.size() > 0 ? args[0] : FV_SAMPLE_TEMPLATES_DIR;
        const std::string payroll = args.size() > 1 ? args[1] : FV_SAMPLE_PAYROLL_FILE;
        const std::string output = OutputFolder(args);
        if (output.empty()) {
            std::fprintf(stderr, "SampleHost: no output folder\n");
            return 1;
        }
        return mefOf ? RunSampleXmlToMef(templates, payroll, output, payrollVersion)
                     : RunSampleXmlToPdf(templates, payroll, output, payrollVersion);
    }
    // The library puts its windows on the display the environment names when it is loaded.
    if (show && !HasDisplay()) {
        std::fprintf(stderr, "SampleHost: --show needs a display: DISPLAY is not set (or FV_DISPLAY=headless)\n");
        return 2;
    }
    const std::string library = args.size() > 0 ? args[0] : "libformovar.so";
    const std::string templates = args.size() > 1 ? args[1] : FV_SAMPLE_TEMPLATES_DIR;
    const std::string output = OutputFolder(args);
    if (output.empty()) {
        std::fprintf(stderr, "SampleHost: no output folder\n");
        return 1;
    }
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "SampleHost: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    std::printf("Formovar forms library %s loaded from %s\n", FV_VERSION_TEXT, library.c_str());
    if (!interview.answers.empty()) {
        interview.templates = templates;
        interview.output = output;
        interview.show = show;
        const int status = RunInterviewRoad(module, interview);
#if !defined(__SANITIZE_ADDRESS__)
        dlclose(module);
#endif
        return status;
    }
    NameSampleGistLibrary(SampleGistLibrary(library));
    int result = RunHostRoad(module, templates, output, payroll, importOnly);
    if (importOnly) {
        dlclose(module);
        return result;
    }
    std::string shown, saved;
    if (result == 0 && show)
        result = RunShowRoad(module, output, shown, saved);
    if (result == 0)
        result = RunSampleQkn(templates, SampleGistLibrary(library), output);
    if (result == 0)
        result = RunSampleEngine(templates, output + "/FormovarSampleEmployer.dat", shown, saved);
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the library stays mapped: unmapped, what its globals still hold
    // would be reported as leaked, without the names of where it came from.
    (void)module;
#else
    dlclose(module);
#endif
    return result;
}
