// The sample host: loads libformovar.so the way a host application does and
// walks as far down the host's road as the library goes.
#include <dlfcn.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string library = argc > 1 ? argv[1] : "libformovar.so";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "SampleHost: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    std::printf("Formovar forms library %s loaded from %s\n", FV_VERSION_TEXT, library.c_str());
    dlclose(module);
    return 0;
}
