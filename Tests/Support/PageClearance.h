// Whether a printed page's text stands clear of its rules: the page rendered
// by Ghostscript twice at 200 dpi, whole and with its text filtered out, and the
// text pixels that touch a pixel of a rule or box counted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fvtest {

// One page of a PDF rendered by Ghostscript into grey pixels, whole or with its text left out.
struct Grey {
    int width = 0, height = 0;
    std::string pixels;
    bool Dark(int x, int y) const { return static_cast<unsigned char>(pixels[size_t(y) * width + x]) < 128; }
};

inline bool Render(const std::string& pdf, int page, bool withoutText, const std::string& out, Grey& grey)
{
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r200 -dTextAlphaBits=1 "
                                "-dGraphicsAlphaBits=1 -dFirstPage=" +
                                std::to_string(page) + " -dLastPage=" + std::to_string(page) +
                                (withoutText ? " -dFILTERTEXT" : "") + " -sOutputFile=" + out + " " + pdf;
    if (std::system(command.c_str()) != 0)
        return false;
    std::FILE* f = std::fopen(out.c_str(), "rb");
    if (f == nullptr)
        return false;
    // "P5", the width, the height and the largest value, with comment lines ("# ...") between them.
    int fields[3] = {0, 0, 0};
    bool header = std::fgetc(f) == 'P' && std::fgetc(f) == '5';
    for (int& field : fields) {
        int c = std::fgetc(f);
        while (header && (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#')) {
            if (c == '#')
                while (c != '\n' && c != EOF)
                    c = std::fgetc(f);
            c = std::fgetc(f);
        }
        header = header && c >= '0' && c <= '9';
        for (; header && c >= '0' && c <= '9'; c = std::fgetc(f))
            field = field * 10 + (c - '0');
    }
    grey.width = fields[0];
    grey.height = fields[1];
    header = header && fields[2] == 255;
    grey.pixels.assign(size_t(std::max(grey.width, 0)) * size_t(std::max(grey.height, 0)), '\0');
    const bool read = header && std::fread(grey.pixels.data(), 1, grey.pixels.size(), f) == grey.pixels.size();
    std::fclose(f);
    return read && grey.width > 0 && grey.height > 0;
}

// Text pixels (dark on the whole page, not on the page without its text) that touch a pixel of a rule or box.
inline int TextPixelsOnRules(const Grey& whole, const Grey& rules)
{
    int touching = 0;
    for (int y = 1; y + 1 < whole.height; ++y)
        for (int x = 1; x + 1 < whole.width; ++x) {
            if (!whole.Dark(x, y) || rules.Dark(x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = rules.Dark(x + dx, y + dy);
            touching += near ? 1 : 0;
        }
    return touching;
}

// The touching pixels of each page of the PDF at pdfPath (empty when the pages cannot be
// counted or a page cannot be rendered); scratch is a private folder for the renders.
inline std::vector<int> TextPixelsOnRulesByPage(const std::string& pdfPath, const std::string& scratch)
{
    std::vector<int> touching;
    std::FILE* pages = ::popen(("qpdf --show-npages " + pdfPath).c_str(), "r");
    if (pages == nullptr)
        return touching;
    int count = 0;
    const bool counted = std::fscanf(pages, "%d", &count) == 1;
    ::pclose(pages);
    for (int page = 1; counted && page <= count; ++page) {
        Grey whole, rules;
        if (!Render(pdfPath, page, false, scratch + "/whole.pgm", whole) ||
            !Render(pdfPath, page, true, scratch + "/rules.pgm", rules) || whole.pixels.size() != rules.pixels.size())
            return {};
        touching.push_back(TextPixelsOnRules(whole, rules));
    }
    return touching;
}

}  // namespace fvtest
