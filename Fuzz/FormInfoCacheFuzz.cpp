// Writes arbitrary bytes as the display cache file ("cache.fdfi") and opens it: header, table and every block.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Src/High/SS/FormDisp/fdFICach.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/fvfdfiXXXXXX";
        if (!mkdtemp(pattern))
            return 0;
        folder = pattern;
        std::atexit([] {
            std::remove((folder + "/cache.fdfi").c_str());
            rmdir(folder.c_str());
        });
    }
    const std::string file = folder + "/cache.fdfi";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::string text = file;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    zpError e(0);
    zosPath path(e, text.c_str());
    zfdFormInfoCache cache(e, path);
    std::ifstream in(file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Either read as it was or made afresh (an 18-byte header and its check record).
    const bool kept = after.size() == size && (size == 0 || std::memcmp(after.data(), data, size) == 0);
    if (!kept && after.size() != kfdCacheHeaderSize + kZctCheckRecordSize)
        std::abort();
    if (kept && cache.GetEntryCount() != 0) {
        // Every listed block loads for a form set of no template (key "") only when one is so named.
        zfdLoadedFormSet loaded(nullptr);
        zpError load(0);
        cache.Load(load, loaded);
    }
    return 0;
}
