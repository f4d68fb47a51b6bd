// The AFM reader; the build's metrics generator compiles it as well.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "Platform/ClibPdf/cpdfFontData.h"

namespace {

// Reads the text of an AFM font metrics file into CPDFfontMetrics, with the widths reordered by
// Windows-1252 code. cpdf_ParseAfm walks the lines once: header keys go to the result or to
// locals, and character lines collect widths by glyph name. The 256 widths and the fallbacks for
// absent values are worked out after the last line, when everything the file gives is known. The
// helpers return views into the caller's buffer, which must stay unchanged during the call.
bool ToInt(std::string_view s, long& v)
{
    if (s.empty() || s.size() > 15)
        return false;
    double d = 0;  // AFM numbers may carry a fraction; never the locale's decimal comma
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole word has to be a number, so "12x" fails on r.ptr. The range test is negated so
    // that a NaN, which from_chars accepts, fails as well.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(d > -100000.0 && d < 100000.0))
        return false;
    // Rounds half away from zero before the cast truncates: 2.5 gives 3 and -2.5 gives -3.
    v = long(d < 0 ? d - 0.5 : d + 0.5);
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits on blanks.
std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// ToInt lets through values near 100000, more than int16_t holds, so 40000 becomes 32767 instead
// of wrapping.
int16_t Clamp(long v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

bool cpdf_ParseAfm(const char* data, size_t length, CPDFfontMetrics& out, std::string& error)
{
    out = CPDFfontMetrics();
    if (!data || length < 16 || std::string_view(data, 16) != "StartFontMetrics") {
        error = "not an AFM file";
        return false;
    }
    std::map<std::string_view, long> byName;
    long ascender = 0, descender = 0, stdVW = 0, dTop = 0, pBottom = 0;
    bool fixedPitch = false, inChars = false;
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length && data[end] != '\n' && data[end] != '\r')
            ++end;
        std::string_view line = Trim(std::string_view(data + pos, end - pos));
        // Steps over one line-end byte; the second byte of a CR LF pair then shows up as an empty
        // line and is skipped.
        pos = end + 1;
        if (line.empty())
            continue;
        if (inChars) {
            if (line.substr(0, 14) == "EndCharMetrics") {
                inChars = false;
                continue;
            }
            // C code ; WX width ; N name ; B llx lly urx ury ;
            long wx = -1, bb[4] = {0, 0, 0, 0};
            bool haveBox = false;
            std::string_view name;
            size_t p = 0;
            while (p < line.size()) {
                size_t q = line.find(';', p);
                if (q == std::string_view::npos)
                    q = line.size();
                auto w = Words(line.substr(p, q - p));
                p = q + 1;
                if (w.empty())
                    continue;
                if ((w[0] == "WX" || w[0] == "W0X") && w.size() == 2) {
                    if (!ToInt(w[1], wx)) {
                        error = "bad character width";
                        return false;
                    }
                } else if (w[0] == "N" && w.size() == 2) {
                    name = w[1];
                } else if (w[0] == "B" && w.size() == 5) {
                    haveBox = true;
                    for (int k = 0; k < 4; ++k)
                        if (!ToInt(w[k + 1], bb[k])) {
                            error = "bad character box";
                            return false;
                        }
                }
            }
            // A wx still at -1 means the line gave no width, and the line is ignored. emplace
            // keeps the first width when a name occurs twice.
            if (!name.empty() && wx >= 0) {
                byName.emplace(name, wx);
                // The top of d and the bottom of p stand in below for an absent Ascender or
                // Descender.
                if (haveBox && name == "d")
                    dTop = bb[3];
                if (haveBox && name == "p")
                    pBottom = bb[1];
            }
            continue;
        }
        // The line is trimmed and not empty, so w[0] exists.
        auto w = Words(line);
        std::string_view key = w[0];
        long v = 0;
        if (key == "FontName" && w.size() >= 2) {
            if (w[1].size() > 127) {
                error = "font name too long";
                return false;
            }
            out.fontName = std::string(w[1]);
        } else if (key == "ItalicAngle" && w.size() >= 2) {
            double a = 0;
            // A word that is no number leaves a at 0, as for an upright font.
            std::from_chars(w[1].data(), w[1].data() + w[1].size(), a);
            out.italicAngle = float(a > -90.0 && a < 90.0 ? a : 0.0);
        } else if (key == "IsFixedPitch" && w.size() >= 2) {
            fixedPitch = w[1] == "true";
        } else if (key == "FontBBox" && w.size() >= 5) {
            for (int k = 0; k < 4; ++k) {
                if (!ToInt(w[k + 1], v)) {
                    error = "bad font box";
                    return false;
                }
                out.bbox[k] = int(v);
            }
        } else if (key == "CapHeight" && w.size() >= 2 && ToInt(w[1], v)) {
            // Unlike a bad FontBBox, a bad number here fails the condition, so the line is passed
            // over and the value stays 0.
            out.capHeight = int(v);
        } else if (key == "XHeight" && w.size() >= 2 && ToInt(w[1], v)) {
            out.xHeight = int(v);
        } else if (key == "Ascender" && w.size() >= 2 && ToInt(w[1], v)) {
            ascender = v;
        } else if (key == "Descender" && w.size() >= 2 && ToInt(w[1], v)) {
            descender = v;
        } else if (key == "StdVW" && w.size() >= 2 && ToInt(w[1], v)) {
            stdVW = v;
        } else if (key == "StartCharMetrics") {
            inChars = true;
        }
    }
    if (out.fontName.empty() || byName.empty()) {
        error = "AFM file without a font name or character metrics";
        return false;
    }
    // Codes from 32 up whose glyph the file lacks take the width of space, or 0 if that is absent
    // too.
    long missing = byName.count("space") ? byName["space"] : 0;
    for (int code = 0; code < 256; ++code) {
        const char* g = cpdf_WinAnsiGlyphName(code);
        auto it = g ? byName.find(g) : byName.end();
        out.widths[code] = Clamp(it != byName.end() ? it->second : (code >= 32 ? missing : 0));
    }
    // A value of 0 counts as not given: the file's own value comes first, then the letter's box,
    // then the font box.
    out.ascent = int(ascender ? ascender : (dTop ? dTop : out.bbox[3]));
    out.descent = int(descender ? descender : (pBottom ? pBottom : out.bbox[1]));
    bool bold = out.fontName.find("Bold") != std::string::npos;
    out.stemV = int(stdVW ? stdVW : (bold ? 140 : 88));
    // PDF font descriptor flags: 32 nonsymbolic, 1 fixed pitch, 64 italic. A fixed-pitch italic
    // face gives 97.
    out.flags = 32 | (fixedPitch ? 1 : 0) | (out.italicAngle != 0.0f ? 64 : 0);
    return true;
}
