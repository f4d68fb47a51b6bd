// The test host: a payroll host as small as one can be, for the display
// tests. Like a real host it knows nothing of the library but the two host
// headers: it loads libformovar.so with dlopen, starts it over the sample
// templates, builds the three-employee sample employer, shows its W-2s in the
// plain viewer under its own message loop and, when the user saves, writes
// the bytes it got into the output file (a private file).
//
// FormovarTestHost library templates data-folder output-file [shown-file]
// Writes the employer it shows into shown-file when one is named, prints
// "showing", then "saves N closed yes|no" when the viewer is done; exit
// status 0 when the viewer was shown and closed.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "App/FormovarHost.h"
#include "App/FormovarPlatform.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/SampleHost/SampleShow.h"

int main(int argc, char** argv)
{
    ::umask(077);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: FormovarTestHost library templates data-folder output-file [shown-file]\n");
        return 64;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "FormovarTestHost: %s\n", dlerror());
        return 1;
    }
    auto initV2 = reinterpret_cast<bool (*)(const char*, const char*)>(dlsym(module, "FormovarInitV2"));
    auto createViewer = reinterpret_cast<IEditableViewer* (*)(uint32_t*, IEditableViewerCallback*, HWND__*)>(
        dlsym(module, "CreateEditableViewer"));
    auto createEntity = reinterpret_cast<IVKREntity* (*)(uint32_t*)>(dlsym(module, "CreateVKREntity"));
    HostLoop loop;
    if (initV2 == nullptr || createViewer == nullptr || createEntity == nullptr || !loop.Load(module)) {
        std::fprintf(stderr, "FormovarTestHost: the library lacks a host or loop function\n");
        return 1;
    }
    const std::string data = argv[3];
    ::mkdir(data.c_str(), 0700);
    ::mkdir((data + "/cache").c_str(), 0700);
    if (!initV2((SampleFrameworkPath(argv[2]) + "\\").c_str(), SampleFrameworkPath(data).c_str())) {
        std::fprintf(stderr, "FormovarTestHost: the library did not start\n");
        return 1;
    }
    void* image = nullptr;
    uint32_t size = 0;
    if (!BuildSampleEmployer(createEntity, image, size))
        return 1;
    if (argc == 6 && !ReplaceFile(argv[5], image, size)) {
        std::fprintf(stderr, "FormovarTestHost: cannot write %s\n", argv[5]);
        return 1;
    }
    ShowOutcome outcome;
    std::printf("showing\n");
    const bool shown = ShowInViewer(createViewer, loop, image, size, "W2      ", outcome);
    std::free(image);
    if (outcome.saves > 0 && !ReplaceFile(argv[4], outcome.entity.data(), uint32_t(outcome.entity.size()))) {
        std::fprintf(stderr, "FormovarTestHost: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("saves %d closed %s\n", outcome.saves, outcome.closed ? "yes" : "no");
    // Unloading runs the library's exit while its objects are all there.
    dlclose(module);
    return shown && outcome.closed ? 0 : 1;
}
