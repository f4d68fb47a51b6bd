// The sample host: loads libformovar.so the way a host application does and
// walks the host's road through the exported functions only (this file knows
// nothing of the library but App/FormovarHost.h): it starts the library over
// the compiled sample templates with a private data folder, builds an
// employer with three W-2 copies and a W-3 through the entity objects, saves
// it to memory and then, once per print mode, lets an automation viewer turn
// it into a PDF that comes back through the callback and is written into the
// output folder. Afterwards the engine road (the framework linked in) runs as
// before. The entity bytes and the W-2 PDF hold SSNs: every file and folder
// this host makes is private.
//
// SampleHost [library [templates [output folder]]] [--show]
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "Tools/SampleHost/SampleEngine.h"

namespace {

constexpr const char* kFormSetId = "S2026USW2PAY";
// Box 12 and boxes 15-17 are table rows.
constexpr int32_t kFirstRow = 1;

// The library spells paths the Windows way: the file system's root is drive
// C:, and backslashes separate.
std::string FrameworkPath(std::string path)
{
    if (!path.empty() && path[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr)
            path = std::string(here) + "/" + path;
    }
    path = "C:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Writes bytes into a private temporary file beside the path and renames it
// over the path, so a rerun replaces an earlier PDF and a failed write leaves
// the old one whole; false when the file cannot be written whole.
bool ReplaceFile(const std::string& path, const void* data, uint32_t size)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const char* at = static_cast<const char*>(data);
    uint32_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        left -= uint32_t(n);
    }
    const bool synced = left == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// One made-up employee: the boxes the host fills, amounts in cents.
struct Employee {
    const char* first;
    const char* last;
    const char* ssn;
    const char* address;
    const char* city;
    long wages, federal, ssWages, ssTax, medWages, medTax;
    const char* box12Code;
    long box12;
    const char* state;
    long stateWages, stateTax;
};

const Employee kEmployees[] = {
    {"Avery", "Lindqvist", "212-34-5671", "14 Harbor Lane", "Portland, OR 97201", 5234500, 612000, 5234500, 324539,
     5234500, 75900, "D", 250000, "OR", 5234500, 310000},
    {"Jordan", "Okafor", "345-67-8912", "902 Cedar Street", "Salem, OR 97301", 4187650, 455000, 4187650, 259634,
     4187650, 60721, "DD", 640000, "OR", 4187650, 248000},
    {"Riley", "Castellano", "456-78-9123", "7 Quarry Road", "Eugene, OR 97401", 6120000, 801500, 6120000, 379440,
     6120000, 88740, "E", 300000, "OR", 6120000, 372500},
};

std::string Amount(long cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", cents / 100, cents % 100);
    return text;
}

// A callback of version 9 that says it is an automation host.
class AutomationHost : public IEditableViewerCallbackV9 {
public:
    AutomationHost(std::string pdfPath, const void* image) : mPdfPath(std::move(pdfPath)), mImage(image) {}

    void* QueryInterface(const char* name) override
    {
        static const char* const kNames[] = {"IEditableViewerCallbackV3", "IEditableViewerCallbackV4",
                                             "IEditableViewerCallbackV5", "IEditableViewerCallbackV6",
                                             "IEditableViewerCallbackV7", "IEditableViewerCallbackV8",
                                             "IEditableViewerCallbackV9", "IFormovarExtensible"};
        for (const char* answered : kNames)
            if (name != nullptr && std::strcmp(name, answered) == 0) {
                AddRef();
                return this;
            }
        return nullptr;
    }
    void AddRef() override { ++references; }
    void Release() override { --references; }
    bool SaveEntityData(const void*, uint32_t, HWND__*) override { return false; }
    void SavePdfData(const void*, uint32_t, HWND__*) override { ++legacyPdfs; }
    void Unused5() override {}
    void Unused6() override {}
    void Unused7() override {}
    void OnViewerClosing(int32_t reason) override
    {
        closed = true;
        closingReason = reason;
    }
    void Unused9() override {}
    void Unused10() override {}
    void ReleaseMemoryImage(const void* data) override { imageBack = imageBack || data == mImage; }
    void Unused12() override {}
    bool SubmitFormV3(HWND__*, const void*, uint32_t, uint32_t, const char*, char*) override { return false; }
    bool QueryFlag() override { return false; }
    int16_t GetTextBufferSize() override { return 64; }
    bool SubmitFormV4(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*) override
    {
        return false;
    }
    bool SubmitFormV5(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*, int32_t) override
    {
        return false;
    }
    bool SubmitForm(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*, uint8_t,
                    int32_t) override
    {
        return false;
    }
    bool IsProceedBlocked() override { return false; }
    void SavePdfData(const void* data, uint32_t size, HWND__*, int32_t flag) override
    {
        ++pdfs;
        pdfFlag = flag;
        pdfSize = size;
        written = data != nullptr && size > 0 && ReplaceFile(mPdfPath, data, size);
    }
    void ShowSavedTaxForms() override {}
    bool CanShowSavedTaxForms() override { return false; }
    void ShowLinks(const FormovarLinkList*) override {}
    int32_t GetFormYear() override { return 2026; }
    void Unused25() override {}
    void Unused26() override {}
    bool IsPaycheckServiceOn() override { return false; }
    bool IsAutomation() override { return true; }

    int references = 1;
    int pdfs = 0;
    int legacyPdfs = 0;
    int32_t pdfFlag = -1;
    uint32_t pdfSize = 0;
    bool written = false;
    bool closed = false;
    int32_t closingReason = -1;
    bool imageBack = false;

private:
    std::string mPdfPath;
    const void* mImage;
};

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

bool SetField(IVKRForm* form, const char* field, const std::string& value, int32_t row = 0)
{
    uint32_t error = 0;
    form->SetFieldValue(&error, field, value.c_str(), row);
    if (error != 0)
        std::fprintf(stderr, "SampleHost: setting %s failed with status %u\n", field, unsigned(error));
    return error == 0;
}

bool FillEmployer(IVKRForm* form)
{
    return SetField(form, "EIN", "12-3456789") && SetField(form, "ERNAME", "Sample Employer Inc.") &&
           SetField(form, "ERADDR", "100 Main Street") && SetField(form, "ERCITY", "Portland, OR 97204");
}

// The employer with three W-2 copies and a W-3 whose totals the host adds up;
// its memory image (malloc'ed) in data and size.
bool BuildEmployer(const Exports& host, void*& data, uint32_t& size)
{
    uint32_t error = 0;
    IVKREntity* entity = host.createEntity(&error);
    if (entity == nullptr) {
        std::fprintf(stderr, "SampleHost: CreateVKREntity failed with status %u\n", unsigned(error));
        return false;
    }
    bool ok = false;
    IVKRFormSet* set = entity->AddFormSet(&error, kFormSetId);
    if (set == nullptr) {
        std::fprintf(stderr, "SampleHost: adding %s failed with status %u\n", kFormSetId, unsigned(error));
    } else {
        ok = true;
        long wages = 0, federal = 0, ssWages = 0, ssTax = 0, medWages = 0, medTax = 0, stateWages = 0, stateTax = 0;
        for (const Employee& e : kEmployees) {
            error = 0;
            IVKRForm* w2 = set->AddForm(&error, "W2");
            if (w2 == nullptr) {
                std::fprintf(stderr, "SampleHost: adding a W-2 failed with status %u\n", unsigned(error));
                ok = false;
                break;
            }
            ok = FillEmployer(w2) && SetField(w2, "EMPSSN", e.ssn) && SetField(w2, "EEFNAME", e.first) &&
                 SetField(w2, "EELNAME", e.last) && SetField(w2, "EEADDR", e.address) &&
                 SetField(w2, "EECITY", e.city) && SetField(w2, "WAGES", Amount(e.wages)) &&
                 SetField(w2, "FEDWH", Amount(e.federal)) && SetField(w2, "SSWAGES", Amount(e.ssWages)) &&
                 SetField(w2, "SSTAX", Amount(e.ssTax)) && SetField(w2, "MEDWAGES", Amount(e.medWages)) &&
                 SetField(w2, "MEDTAX", Amount(e.medTax)) && SetField(w2, "B12CODE", e.box12Code, kFirstRow) &&
                 SetField(w2, "B12AMT", Amount(e.box12), kFirstRow) && SetField(w2, "STATE", e.state, kFirstRow) &&
                 SetField(w2, "STATEID", "OR-1234567", kFirstRow) && SetField(w2, "STWAGES", Amount(e.stateWages), kFirstRow) &&
                 SetField(w2, "STTAX", Amount(e.stateTax), kFirstRow);
            w2->Release();
            if (!ok)
                break;
            wages += e.wages, federal += e.federal, ssWages += e.ssWages, ssTax += e.ssTax;
            medWages += e.medWages, medTax += e.medTax, stateWages += e.stateWages, stateTax += e.stateTax;
        }
        // Form calculation comes later: the host adds the W-3 up itself.
        IVKRForm* w3 = ok ? set->AddForm(&error, "W3") : nullptr;
        if (ok && w3 == nullptr) {
            std::fprintf(stderr, "SampleHost: adding the W-3 failed with status %u\n", unsigned(error));
            ok = false;
        }
        if (w3 != nullptr) {
            ok = FillEmployer(w3) && SetField(w3, "TOTFORMS", std::to_string(std::size(kEmployees))) &&
                 SetField(w3, "K941", "X") && SetField(w3, "EMPNONE", "X") && SetField(w3, "WAGES", Amount(wages)) &&
                 SetField(w3, "FEDWH", Amount(federal)) && SetField(w3, "SSWAGES", Amount(ssWages)) &&
                 SetField(w3, "SSTAX", Amount(ssTax)) && SetField(w3, "MEDWAGES", Amount(medWages)) &&
                 SetField(w3, "MEDTAX", Amount(medTax)) && SetField(w3, "STATE", "OR") &&
                 SetField(w3, "STATEID", "OR-1234567") && SetField(w3, "STWAGES", Amount(stateWages)) &&
                 SetField(w3, "STTAX", Amount(stateTax));
            w3->Release();
            std::printf("  W-3 totals: wages %s, federal tax withheld %s\n", Amount(wages).c_str(),
                        Amount(federal).c_str());
        }
        set->Release();
    }
    if (ok) {
        error = 0;
        entity->SaveToMemory(&error, &data, &size);
        if (error != 0 || data == nullptr) {
            std::fprintf(stderr, "SampleHost: SaveToMemory failed with status %u\n", unsigned(error));
            ok = false;
        }
    }
    entity->Release();
    return ok;
}

// One automation request: the viewer opens the image, imports nothing and
// hands the PDF of the print mode to the callback, which writes it.
bool PrintMode(const Exports& host, const void* image, uint32_t size, uint32_t mode, const std::string& path)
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
        viewer->ImportPayrollData(&word, &messages, kFormSetId, "", "2026");
    if (messages != nullptr) {
        std::printf("  import messages: %s\n", messages);
        std::free(messages);
    }
    // A viewer that closed has let go of the host's reference itself.
    if (!callback.closed)
        viewer->Release();
    const bool ok = error == 0 && word == 0 && callback.pdfs == 1 && callback.written && callback.pdfFlag == 1;
    std::printf("  print mode %u: status %u, PDF %u bytes (flag %d), image back %s, viewer %s\n", unsigned(mode),
                unsigned(word), unsigned(callback.pdfSize), int(callback.pdfFlag), callback.imageBack ? "yes" : "no",
                callback.closed ? "closed" : "still open");
    if (!ok)
        std::fprintf(stderr, "SampleHost: print mode %u made no PDF\n", unsigned(mode));
    return ok;
}

int RunHostRoad(void* module, const std::string& templates, const std::string& output)
{
    Exports host;
    host.initV2 = HostFunction<decltype(host.initV2)>(module, "FormovarInitV2");
    host.createViewer = HostFunction<decltype(host.createViewer)>(module, "CreateEditableViewer");
    host.createEntity = HostFunction<decltype(host.createEntity)>(module, "CreateVKREntity");
    host.available = HostFunction<decltype(host.available)>(module, "IsFormTemplateAvailable");
    host.limit = HostFunction<decltype(host.limit)>(module, "GetVKRAmountLimit");
    if (!host.initV2 || !host.createViewer || !host.createEntity || !host.available || !host.limit) {
        std::fprintf(stderr, "SampleHost: the library lacks a host function\n");
        return 1;
    }
    // The data folder and its template cache are private.
    const std::string data = output + "/FormovarSampleHostData";
    ::mkdir(data.c_str(), 0700);
    ::mkdir((data + "/cache").c_str(), 0700);
    const std::string forms = FrameworkPath(templates) + "\\";
    const bool running = host.initV2(forms.c_str(), FrameworkPath(data).c_str());
    std::printf("Host road: library %s, amount limit %.2f\n", running ? "running" : "not running", host.limit());
    if (!running)
        return 1;
    std::printf("  template W2 of %s: %s\n", kFormSetId, host.available(kFormSetId, "W2") ? "available" : "missing");

    void* image = nullptr;
    uint32_t size = 0;
    if (!BuildEmployer(host, image, size))
        return 1;
    std::printf("  employer with %zu W-2 copies and a W-3: %u bytes in memory\n", std::size(kEmployees),
                unsigned(size));
    const std::string copies = output + "/W2-employee-copies.pdf";
    const std::string w3 = output + "/W3.pdf";
    bool ok = PrintMode(host, image, size, 1, copies);
    ok = PrintMode(host, image, size, 0, w3) && ok;
    std::free(image);
    if (!ok)
        return 1;
    std::printf("PDF of the employee copies: %s\nPDF of the W-3: %s\n", copies.c_str(), w3.c_str());
    return 0;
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
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--show")
            show = true;
        else
            args.push_back(argv[i]);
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
    int result = RunHostRoad(module, templates, output);
    if (result == 0)
        result = RunSampleEngine(templates, output + "/FormovarSampleEmployer.dat", show);
    dlclose(module);
    return result;
}
