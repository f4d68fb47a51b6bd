// Writes arbitrary bytes as an alias cache file (".ctaf"), opens it and reads every map it lists.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // One folder serves the whole process, and each input overwrites the same file in it. The
    // string is constructed before the exit handler is registered, so the handler runs before the
    // string is destroyed.
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/fvctafXXXXXX";
        if (!mkdtemp(pattern))
            return 0;
        folder = pattern;
        std::atexit([] {
            // The file has to go first, as rmdir removes only an empty directory.
            std::remove((folder + "/FUZZ.ctaf").c_str());
            rmdir(folder.c_str());
        });
    }
    std::string file = folder + "/FUZZ.ctaf";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    zctFormSet set("FUZZ"), companion("FUZZC");
    zpError e(0);
    std::string text = folder + "\\";
    // The cache gets its folder with backslashes, so "/tmp/x\" becomes "\tmp\x\", while fopen
    // above used the slash form.
    for (char& c : text)
        if (c == '/')
            c = '\\';
    zosPath path(e, text.c_str());
    zctAliasCacheFile cache(e, &set, &companion, path);
    if (e.IsError() || cache.Open().IsError())
        return 0;
    for (const auto& entry : cache.GetEntries()) {
        zpError find(0);
        if (zctAliasedFieldMap* map = cache.FindAliasedFieldMap(find, entry->GetFormID())) {
            // Unload is paired with a successful Load; a map that fails to load is passed over and
            // the next entry is tried.
            if (map->Load().IsOK()) {
                zctAliasedField field;
                zctAliasedForm form;
                // The cap of 64 entries bounds the time a map with a large count can take.
                for (uint16_t i = 0; i < map->GetCount() && i < 64; ++i)
                    map->GetEntry(i, field, form);
                map->Unload();
            }
        }
    }
    cache.Close();
    return 0;
}
