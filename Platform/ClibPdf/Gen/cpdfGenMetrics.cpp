// Build step: turns AFM files into the kit's built-in metric tables.
//   cpdfgenmetrics OUT.inc NUMBER=FILE.afm ...
// A missing AFM file leaves its number out (the writer then has no widths for it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/ClibPdf/cpdfFontData.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.inc NUMBER=FILE.afm ...\n", argv[0]);
        return 2;
    }
    std::string out = "// Generated from AFM files by cpdfgenmetrics; do not edit.\n"
                      "const GeneratedFont kGeneratedFonts[] = {\n";
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos)
            return 2;
        int number = std::atoi(arg.substr(0, eq).c_str());
        std::vector<uint8_t> bytes;
        std::string error;
        CPDFfontMetrics m;
        if (!cpdf_ReadFile(arg.substr(eq + 1), 4u << 20, bytes, error) ||
            !cpdf_ParseAfm(reinterpret_cast<const char*>(bytes.data()), bytes.size(), m, error)) {
            std::fprintf(stderr, "cpdfgenmetrics: %s: %s (left out)\n", arg.c_str(), error.c_str());
            continue;
        }
        out += "    {" + std::to_string(number) + ", {\"" + m.fontName + "\", {";
        for (int c = 0; c < 256; ++c)
            out += std::to_string(m.widths[c]) + (c % 16 == 15 ? ",\n        " : ",");
        char tail[256];
        std::snprintf(tail, sizeof tail, "}, %d, %d, %d, %ld, {%d, %d, %d, %d}, %d.0f, %d, %d}},\n", m.ascent,
                      m.capHeight, m.descent, m.flags, m.bbox[0], m.bbox[1], m.bbox[2], m.bbox[3],
                      int(m.italicAngle), m.stemV, m.xHeight);
        out += tail;
    }
    out += "    {-1, {}},\n};\n";
    FILE* f = std::fopen(argv[1], "w");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cpdfgenmetrics: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
