// Feeds the bytes, as a registry store file, to the registry: a store that is
// not whole (its check line missing or wrong, a line cut or malformed) is
// refused as damaged, and what does load reads back within its buffers (a name
// or value too long for them is answered ERROR_MORE_DATA).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32Registry.h"

namespace {

// One private folder for the run; each input replaces its store file.
const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fvregfuzzXXXXXX";
        const char* made = ::mkdtemp(pattern);
        std::string dir = made != nullptr ? made : "";
        if (!dir.empty())
            fvplatform::SetRegistryFolder(dir);
        return dir;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Folder().empty())
        return 0;
    {
        std::ofstream out(Folder() + "/HKEY_USERS.reg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_USERS, "Software\\Maker", &key) != ERROR_SUCCESS)
        return 0;
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD nameSize = sizeof name;
        BYTE value[64];
        DWORD valueSize = sizeof value;
        DWORD type = 0;
        const LONG rc = RegEnumValueA(key, i, name, &nameSize, nullptr, &type, value, &valueSize);
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA && rc != ERROR_BADDB)
            break;
        // Only a call that succeeded says what it wrote: one that answered ERROR_MORE_DATA
        // leaves the sizes as they were.
        if (rc == ERROR_SUCCESS && (nameSize >= sizeof name || valueSize > sizeof value))
            std::abort();
    }
    RegCloseKey(key);
    return 0;
}
