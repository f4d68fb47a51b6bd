// Reading a whole font file, refused beyond a byte limit.

#include <cstdio>
#include <sys/stat.h>

#include "Platform/ClibPdf/cpdfFontData.h"

// Loads a regular file into `out` with one read, after checking its type and size on the open
// handle, so that check and read concern the same file. `error` is written on failure alone.
bool cpdf_ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > maxBytes) {
        std::fclose(f);
        error = "not a readable font file of a sensible size: " + path;
        return false;
    }
    out.resize(size_t(st.st_size));
    // An empty file succeeds with an empty `out`; the read is skipped because an empty vector may
    // have no buffer.
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    if (got != out.size()) {
        error = "short read of " + path;
        return false;
    }
    return true;
}

