// A host that loads the library, starts it, builds an entity with a W-2 and
// then ends in the way its last argument names:
//   exitHost library forms-folder data-folder exit|return|dlclose
// "exit" calls exit(0) with the library loaded, "return" returns from main
// with it loaded, "dlclose" unloads it and then calls exit(0). Status 2 means
// the library did not start.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "App/FormovarHost.h"

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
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
        std::exit(0);
    }
    if (std::strcmp(argv[4], "exit") == 0)
        std::exit(0);
    return 0;
}
