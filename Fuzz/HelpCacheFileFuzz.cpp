// Writes arbitrary bytes as a help cache file ("S2026USW2PAY.hefs") and reads it the ways the
// registry does: the header check, then each section into a server, a menu and a topic list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Src/High/SS/Hlx_Help/hhCache.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/fvhefsXXXXXX";
        if (!mkdtemp(pattern))
            return 0;
        folder = pattern;
        std::atexit([] {
            std::remove((folder + "/S2026USW2PAY.hefs").c_str());
            rmdir(folder.c_str());
        });
    }
    FILE* out = std::fopen((folder + "/S2026USW2PAY.hefs").c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // A template without attributes whose check sum is the one the header names,
    // so that the sections of a well-formed header are read too.
    zctFormSet formSet("S2026USW2PAY");
    if (size >= 28)
        formSet.SetCheckSum(uint32_t(data[24]) | uint32_t(data[25]) << 8 | uint32_t(data[26]) << 16 |
                            uint32_t(data[27]) << 24);
    std::string text = folder + "/";
    for (char& c : text)
        if (c == '/')
            c = '\\';
    zpError e(0);
    zosPath path(e, text.c_str());
    zhhContentServer::SetDeferCompression(1);
    zhhHelpCache cache(e, path, &formSet);
    cache.Open(e);
    cache.OpenStream(e, zhhHelpCache::kRead);
    if (e.IsOK() && cache.IsValid() != 0) {
        zhhContentServer server(e, &formSet);
        zhhMenu menu;
        zhhTopicList topics;
        zpError s(0), m(0), t(0);
        cache.ReadServer(s, server);
        server.Finish(s);
        cache.ReadMenu(m, menu);
        cache.ReadTopicList(t, topics);
        // What was read answers look-ups without reaching outside its bytes.
        uint32_t kind = 0;
        uint16_t subfile = 0, v1 = 0, v2 = 0;
        server.GetNameMap().Find(zpString("WAGES"), kind, subfile, v1, v2);
        server.GetFormMap().Find(0, "W2      ", zpString("Form help"), subfile);
        topics.FindNearest(zpString("W"));
    }
    cache.Close(e);
    return 0;
}
