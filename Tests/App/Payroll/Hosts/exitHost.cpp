// A host that loads the library, starts it, builds an entity with a W-2 and
// then ends in the way its last argument names:
//   exitHost library forms-folder data-folder exit|return|dlclose
// "exit" calls exit(0) with the library loaded, "return" returns from main
// with it loaded, "dlclose" unloads it and then calls exit(0). Status 2 means
// the library did not start.
//
// Built with FV_HOST_HOLDS_FRAMEWORK the host links the framework itself, as
// the test programs do, and keeps a list of its own alive across the
// library's whole life and past it: the library's copy of the framework and
// the host's live side by side, and each must free only what it owns, however
// the process ends. Status 4 means the host's own list was damaged.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "App/FormovarHost.h"

#if defined(FV_HOST_HOLDS_FRAMEWORK)
#include "Src/Low/P/Primary/pList.h"

namespace {

// Destroyed at exit, after the library has gone whichever way it went.
zpList gHostList;
int gHostItems[64];

bool FillHostList(int from)
{
    for (int i = from; i < from + 32; ++i)
        if (gHostList.Append(&gHostItems[i]).IsError())
            return false;
    return true;
}

} // namespace
#endif

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
#if defined(FV_HOST_HOLDS_FRAMEWORK)
    if (!FillHostList(0))
        return 4;
#endif
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto initV2 = reinterpret_cast<bool (*)(const char*, const char*)>(dlsym(module, "FormovarInitV2"));
    auto createEntity = reinterpret_cast<IVKREntity* (*)(uint32_t*)>(dlsym(module, "CreateVKREntity"));
    if (initV2 == nullptr || createEntity == nullptr || !initV2(argv[2], argv[3]))
        return 2;
    uint32_t error = 0;
    IVKREntity* entity = createEntity(&error);
    if (entity == nullptr)
        return 2;
    if (IVKRFormSet* set = entity->AddFormSet(&error, "S2026USW2PAY")) {
        if (IVKRForm* w2 = set->AddForm(&error, "W2")) {
            w2->SetFieldValue(&error, "EMPSSN", "212-34-5671", 0);
            w2->Release();
        }
        set->Release();
    }
    entity->Release();

    if (std::strcmp(argv[4], "dlclose") == 0) {
        if (dlclose(module) != 0)
            return 3;
#if defined(FV_HOST_HOLDS_FRAMEWORK)
        // The host's framework is still whole once the library's copy is gone.
        if (!FillHostList(32) || gHostList.GetCount() != 64)
            return 4;
#endif
        std::exit(0);
    }
    if (std::strcmp(argv[4], "exit") == 0)
        std::exit(0);
    return 0;
}
