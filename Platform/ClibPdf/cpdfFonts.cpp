// The font readers: Type 1 programs, sfnt tables, the font map and external font files.

#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

#include "Platform/ClibPdf/cpdfFontData.h"

namespace {

// Turns font files into the metrics and the embeddable program that a PDF font needs, and serves
// the built-in metrics generated at build time. cpdf_LoadExternalFont drives the readers: it finds
// the face in the font map, reads the program file, and then takes either the sfnt path, where one
// file gives both results, or the Type 1 path, where an AFM file supplies the metrics. The readers
// work on bytes in memory, reset their outputs first and answer false with a message, so outputs
// count only after true. Font files are big-endian except for PFB segment lengths.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
int16_t BeS16(const uint8_t* p) { return int16_t(Be16(p)); }

// Returns the first match at or after from, or null. The bound i + n <= length keeps memcmp inside
// the data.
const uint8_t* Find(const uint8_t* data, size_t length, const char* what, size_t from = 0)
{
    size_t n = std::strlen(what);
    for (size_t i = from; i + n <= length; ++i)
        if (std::memcmp(data + i, what, n) == 0)
            return data + i;
    return nullptr;
}

}  // namespace

// Splits the program into clear text, encrypted part and trailer, whose sizes PDF wants as Length1
// to Length3. For a PFB the segment headers are dropped; a raw program is kept byte for byte. In
// both cases the three lengths add up to the size of out.data.
bool cpdf_ReadType1(const uint8_t* data, size_t length, CPDFfontProgram& out, std::string& error)
{
    out = CPDFfontProgram();
    out.kind = CPDFprogramKind::Type1;
    if (!data || length < 2) {
        error = "font program too short";
        return false;
    }
    if (data[0] == 0x80) {
        // PFB: segments of 0x80, type (1 text, 2 binary, 3 end), 32-bit little-endian length.
        std::vector<uint8_t> parts[3];
        // Index of the part being filled: 0 clear text, 1 binary, 2 trailer. It only moves
        // forward.
        int part = 0;
        size_t pos = 0;
        while (true) {
            // Running out of data before the end segment (type 3) lands here too, so a truncated
            // PFB is refused.
            if (pos + 2 > length || data[pos] != 0x80) {
                error = "damaged PFB segment header";
                return false;
            }
            int type = data[pos + 1];
            if (type == 3)
                break;
            if (pos + 6 > length || (type != 1 && type != 2)) {
                error = "damaged PFB segment header";
                return false;
            }
            uint32_t n = uint32_t(data[pos + 2]) | uint32_t(data[pos + 3]) << 8 | uint32_t(data[pos + 4]) << 16 |
                         uint32_t(data[pos + 5]) << 24;
            pos += 6;
            // pos is at most length after the header check, so the subtraction cannot wrap; pos +
            // n is not formed before this test.
            if (n > length - pos) {
                error = "PFB segment longer than the file";
                return false;
            }
            // Adjacent segments of one type join the same part: types 1, 2, 2, 1, 3 give one clear
            // text, one binary part made of two segments, and a trailer.
            if (type == 2 && part == 0)
                part = 1;
            else if (type == 1 && part == 1)
                part = 2;
            else if (type == 2 && part == 2) {
                error = "PFB binary segment after the trailer";
                return false;
            }
            parts[part].insert(parts[part].end(), data + pos, data + pos + n);
            pos += n;
        }
        // The trailer may be empty, the other two may not. A PFB that opens with a binary segment
        // also fails here, as part 0 got nothing.
        if (parts[0].empty() || parts[1].empty()) {
            error = "PFB without a clear-text or binary part";
            return false;
        }
        out.length1 = long(parts[0].size());
        out.length2 = long(parts[1].size());
        out.length3 = long(parts[2].size());
        for (auto& p : parts)
            out.data.insert(out.data.end(), p.begin(), p.end());
        return true;
    }
    if (length < 2 || data[0] != '%' || data[1] != '!') {
        error = "not a Type 1 font program";
        return false;
    }
    const uint8_t* ee = Find(data, length, "eexec");
    if (!ee) {
        error = "Type 1 program without eexec";
        return false;
    }
    // The clear text runs through the 5 letters of eexec and the blanks after it. The Type 1
    // format forbids the first encrypted byte to be a blank, so this loop does not eat into the
    // encrypted part.
    size_t l1 = size_t(ee - data) + 5;
    while (l1 < length && (data[l1] == '\r' || data[l1] == '\n' || data[l1] == ' ' || data[l1] == '\t'))
        ++l1;
    size_t trailer = length;
    const uint8_t* cm = nullptr;
    // Keeps the last cleartomark after eexec, since the trailer stands at the end of the program.
    for (const uint8_t* p = Find(data, length, "cleartomark", l1); p;
         p = Find(data, length, "cleartomark", size_t(p - data) + 1))
        cm = p;
    if (cm) {
        size_t t = size_t(cm - data);
        size_t zeros = 0;
        // Walks back from cleartomark over the zeros and line breaks before it, counting the zeros
        // alone and stopping at the start of the encrypted part.
        while (t > l1 && (data[t - 1] == '0' || data[t - 1] == '\r' || data[t - 1] == '\n' || data[t - 1] == ' ' ||
                          data[t - 1] == '\t')) {
            zeros += data[t - 1] == '0';
            --t;
        }
        // A standard trailer has 512 zeros. With fewer than 64 the zeros are not taken for a
        // trailer, everything after eexec counts as encrypted, and length3 becomes 0.
        if (zeros >= 64)
            trailer = t;
    }
    if (trailer <= l1) {
        error = "Type 1 program without an encrypted part";
        return false;
    }
    out.length1 = long(l1);
    out.length2 = long(trailer - l1);
    out.length3 = long(length - trailer);
    out.data.assign(data, data + length);
    return true;
}

// Leaves out.fontName empty; cpdf_LoadExternalFont sets it from the face name. All metrics are
// scaled to thousandths of the em, and a face needs a Windows format 4 cmap to be accepted.
bool cpdf_ParseSfnt(const uint8_t* data, size_t length, CPDFfontMetrics& out, CPDFfontProgram& program,
                    std::string& error)
{
    out = CPDFfontMetrics();
    program = CPDFfontProgram();
    if (!data || length < 12) {
        error = "sfnt file too short";
        return false;
    }
    uint32_t version = Be32(data);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */) {
        error = "not an sfnt file";
        return false;
    }
    uint16_t numTables = Be16(data + 4);
    // The directory is a 12-byte header and 16 bytes per table, so 10 tables need 172 bytes.
    if (size_t(12) + size_t(numTables) * 16 > length) {
        error = "sfnt table directory beyond the file";
        return false;
    }
    struct Table {
        const uint8_t* p = nullptr;
        uint32_t n = 0;
    } head, hhea, hmtx, cmap, os2, post, cff, glyf;
    for (uint16_t i = 0; i < numTables; ++i) {
        const uint8_t* rec = data + 12 + size_t(i) * 16;
        uint32_t off = Be32(rec + 8), n = Be32(rec + 12);
        // Tested by subtraction because off + n could wrap in 32 bits. Every table kept below
        // therefore lies wholly inside data.
        if (off > length || n > length - off) {
            error = "sfnt table beyond the file";
            return false;
        }
        Table t{data + off, n};
        std::string_view tag(reinterpret_cast<const char*>(rec), 4);
        if (tag == "head") head = t;
        else if (tag == "hhea") hhea = t;
        else if (tag == "hmtx") hmtx = t;
        else if (tag == "cmap") cmap = t;
        else if (tag == "OS/2") os2 = t;
        else if (tag == "post") post = t;
        else if (tag == "CFF ") cff = t;
        else if (tag == "glyf") glyf = t;
    }
    // These minimum sizes cover the fixed offsets read from head, hhea and cmap further down,
    // which are not checked again there.
    if (head.n < 54 || hhea.n < 36 || !hmtx.p || cmap.n < 4) {
        error = "sfnt file without head, hhea, hmtx or cmap";
        return false;
    }
    if (!cff.p && !glyf.p) {
        error = "sfnt file without outlines";
        return false;
    }
    uint16_t upem = Be16(head.p + 18);
    if (upem < 16 || upem > 16384) {
        error = "bad units per em";
        return false;
    }
    // Font units to thousandths, cut toward zero: with 2048 units per em, 1229 becomes 600 and
    // -434 becomes -211. The range check above rules out a division by zero.
    auto scale = [upem](long v) { return int(v * 1000 / long(upem)); };
    out.bbox[0] = scale(BeS16(head.p + 36));
    out.bbox[1] = scale(BeS16(head.p + 38));
    out.bbox[2] = scale(BeS16(head.p + 40));
    out.bbox[3] = scale(BeS16(head.p + 42));
    out.ascent = scale(BeS16(hhea.p + 4));
    out.descent = scale(BeS16(hhea.p + 6));
    uint16_t numberOfHMetrics = Be16(hhea.p + 34);
    // Each full hmtx entry is 4 bytes, advance and side bearing. widthOf relies on this check and
    // on the count not being 0.
    if (numberOfHMetrics == 0 || size_t(numberOfHMetrics) * 4 > hmtx.n) {
        error = "hmtx shorter than its metric count";
        return false;
    }
    // Estimates for faces whose OS/2 table is absent or older than version 2, the first with the
    // two height fields.
    out.capHeight = out.ascent;
    out.xHeight = out.ascent / 2;
    if (os2.n >= 90 && Be16(os2.p) >= 2) {
        out.xHeight = scale(BeS16(os2.p + 86));
        out.capHeight = scale(BeS16(os2.p + 88));
    }
    bool fixed = false;
    if (post.n >= 16) {
        // The angle is signed 16.16 fixed point: 0xFFF40000 is -786432, which gives -12 degrees.
        out.italicAngle = float(int32_t(Be32(post.p + 4))) / 65536.0f;
        fixed = Be32(post.p + 12) != 0;
    }
    out.flags = 32 | (fixed ? 1 : 0) | (out.italicAngle != 0.0f ? 64 : 0);
    // A fixed value, as none of the tables read here gives a stem width.
    out.stemV = 80;

    // The (3,1) or (3,0) subtable of format 4.
    const uint8_t* sub = nullptr;
    size_t subLen = 0;
    bool symbol = false;
    uint16_t nSub = Be16(cmap.p + 2);
    if (4 + size_t(nSub) * 8 > cmap.n) {
        error = "cmap directory beyond its table";
        return false;
    }
    for (uint16_t i = 0; i < nSub; ++i) {
        const uint8_t* r = cmap.p + 4 + size_t(i) * 8;
        uint16_t pid = Be16(r), eid = Be16(r + 2);
        uint32_t off = Be32(r + 4);
        // Platform 3 is Windows, encoding 1 Unicode and 0 symbol. cmap.n is at least 4, so the
        // subtraction holds and the format and length fields can be read.
        if (pid != 3 || (eid != 1 && eid != 0) || off > cmap.n - 4)
            continue;
        const uint8_t* s = cmap.p + off;
        if (Be16(s) != 4)
            continue;
        size_t sl = Be16(s + 2);
        if (sl < 16 || sl > cmap.n - off)
            continue;
        // A symbol subtable is taken only while nothing else was found, and a Unicode one replaces
        // it whatever their order.
        if (!sub || eid == 1) {
            sub = s;
            subLen = sl;
            symbol = eid == 0;
        }
    }
    if (!sub) {
        error = "no Windows format 4 cmap";
        return false;
    }
    uint16_t segX2 = Be16(sub + 6);
    // segX2 is twice the segment count, hence even. Four arrays of segX2 bytes plus 16 fixed bytes
    // must fit; 40 segments need 16 + 320 = 336 bytes.
    if (segX2 == 0 || (segX2 & 1) || 16 + size_t(segX2) * 4 > subLen) {
        error = "damaged cmap format 4";
        return false;
    }
    const uint8_t* ends = sub + 14;
    // The extra 2 skips the padding word between the end codes and the start codes.
    const uint8_t* starts = ends + segX2 + 2;
    const uint8_t* deltas = starts + segX2;
    const uint8_t* ranges = deltas + segX2;
    // Maps a character to its glyph index, 0 when there is none. Segments are sorted by end code,
    // so the first one ending at or after u is the only candidate, and a start beyond u means a
    // gap.
    auto glyphOf = [&](uint32_t u) -> uint32_t {
        for (uint16_t s = 0; s < segX2 / 2; ++s) {
            uint16_t e = Be16(ends + s * 2), st = Be16(starts + s * 2);
            if (u > e)
                continue;
            if (u < st)
                return 0;
            uint16_t ro = Be16(ranges + s * 2);
            // The delta is added modulo 65536, which is how a segment maps to lower glyph numbers:
            // 65 with delta 65507 gives glyph 36.
            if (ro == 0)
                return (u + Be16(deltas + s * 2)) & 0xFFFF;
            // A range offset counts from its own position in the table, so the glyph's place is
            // worked out from there, 2 bytes per character. The result comes from the file and is
            // checked against the subtable.
            size_t at = size_t(ranges + s * 2 - sub) + ro + (u - st) * 2;
            if (at + 2 > subLen)
                return 0;
            uint16_t g = Be16(sub + at);
            // A 0 in the glyph array means no glyph and must stay 0, so the delta is left out.
            return g ? (g + Be16(deltas + s * 2)) & 0xFFFF : 0;
        }
        return 0;
    };
    auto widthOf = [&](uint32_t g) -> int {
        // Glyphs past the full entries share the last advance: with 3 entries, glyph 10 uses entry
        // 2.
        uint32_t i = g < numberOfHMetrics ? g : numberOfHMetrics - 1u;
        return scale(Be16(hmtx.p + i * 4));
    };
    // Glyph 0 is the face's missing-character shape.
    int missing = widthOf(0);
    for (int code = 0; code < 256; ++code) {
        uint32_t u = cpdf_WinAnsiToUnicode(code);
        // Symbol faces usually place their characters from 0xF000 up, so 0x41 is looked up as
        // 0xF041 first and as plain 0x41 if that finds nothing.
        uint32_t g = u ? glyphOf(symbol ? 0xF000 + u : u) : 0;
        if (!g && u && symbol)
            g = glyphOf(u);
        out.widths[code] = int16_t(code < 32 ? 0 : g ? widthOf(g) : missing);
    }
    // CFF outlines win if both kinds are present, and just that table is embedded; a TrueType
    // program stays the whole file.
    if (cff.p) {
        program.kind = CPDFprogramKind::CFF;
        program.data.assign(cff.p, cff.p + cff.n);
    } else {
        program.kind = CPDFprogramKind::TrueType;
        program.data.assign(data, data + length);
    }
    program.length1 = long(program.data.size());
    return true;
}

// Takes the first line whose face matches exactly, case included. face must not be null. A damaged
// line before the match fails the whole lookup, while lines after it are not looked at.
bool cpdf_ParseFontMap(const char* data, size_t length, const char* face, CPDFfontMapEntry& out,
                       std::string& error)
{
    out = CPDFfontMapEntry();
    size_t pos = 0;
    while (data && pos < length) {
        size_t end = pos;
        while (end < length && data[end] != '\n')
            ++end;
        std::string_view line(data + pos, end - pos);
        pos = end + 1;
        if (size_t h = line.find('#'); h != std::string_view::npos)
            line = line.substr(0, h);
        std::vector<std::string> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
                ++j;
            if (j > i)
                words.emplace_back(line.substr(i, j - i));
            i = j;
        }
        if (words.empty())
            continue;
        if (words.size() < 2 || words.size() > 3 || words[0].size() > 255 || words[1].size() > 1023 ||
            (words.size() == 3 && words[2].size() > 1023)) {
            error = "damaged font map line";
            return false;
        }
        if (words[0] == face) {
            out.face = words[0];
            out.program = words[1];
            // A "-" means the same as leaving the metrics out, so the loader treats the program as
            // an sfnt file.
            if (words.size() == 3 && words[2] != "-")
                out.metrics = words[2];
            return true;
        }
    }
    error = "face not in the font map";
    return false;
}

const char* cpdf_InstalledFontFolder()
{
#ifdef CPDF_INSTALLED_FONT_FOLDER
    return CPDF_INSTALLED_FONT_FOLDER;
#else
    return "";
#endif
}

namespace {
std::string HostPath(std::string p)
{
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Returns an empty string for a name it refuses, which callers must test for. An absolute name is
// returned as it stands, without the folder; "a/../b" is refused even though it would end up
// inside.
std::string InFolder(const std::string& folder, const std::string& name)
{
    std::string n = HostPath(name);
    if (!n.empty() && n[0] == '/')
        return n;
    // A relative name stays inside the folder.
    if (n.empty() || n == ".." || n.compare(0, 3, "../") == 0 || n.find("/../") != std::string::npos ||
        (n.size() >= 3 && n.compare(n.size() - 3, 3, "/..") == 0))
        return std::string();
    std::string f = HostPath(folder);
    if (f.empty())
        return std::string();  // never the current directory
    if (f.back() != '/')
        f += '/';
    return f + n;
}
}  // namespace

// The map decides the format: an entry without metrics is read as sfnt, one with metrics as Type 1
// plus AFM. Files are limited to 1 MiB for the map and 32 MiB for the others. One buffer serves
// all the reads, so each file must be parsed before the next is read.
bool cpdf_LoadExternalFont(const char* face, const std::string& fontMap, const std::string& folder,
                           CPDFfontMetrics& metrics, CPDFfontProgram& program, std::string& error)
{
    constexpr size_t kMaxFont = 32u << 20;
    if (!face || std::strlen(face) >= 1024) {
        error = "bad face name";
        return false;
    }
    std::string mapPath = InFolder(folder, fontMap);
    if (mapPath.empty()) {
        error = "no font folder, or a font map name outside it";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!cpdf_ReadFile(mapPath, 1u << 20, bytes, error))
        return false;
    CPDFfontMapEntry entry;
    if (!cpdf_ParseFontMap(reinterpret_cast<const char*>(bytes.data()), bytes.size(), face, entry, error))
        return false;
    std::string programPath = InFolder(folder, entry.program);
    if (programPath.empty()) {
        error = "font program outside the font folder";
        return false;
    }
    if (!cpdf_ReadFile(programPath, kMaxFont, bytes, error))
        return false;
    if (entry.metrics.empty()) {
        if (!cpdf_ParseSfnt(bytes.data(), bytes.size(), metrics, program, error))
            return false;
        // The name comes from the map here, while on the Type 1 path it is the FontName of the AFM
        // file.
        metrics.fontName = face;
        return true;
    }
    if (!cpdf_ReadType1(bytes.data(), bytes.size(), program, error))
        return false;
    std::string metricsPath = InFolder(folder, entry.metrics);
    if (metricsPath.empty()) {
        error = "font metrics outside the font folder";
        return false;
    }
    if (!cpdf_ReadFile(metricsPath, kMaxFont, bytes, error))
        return false;
    return cpdf_ParseAfm(reinterpret_cast<const char*>(bytes.data()), bytes.size(), metrics, error);
}

// --- built-in fonts ---

namespace {
// The generator writes its entries as plain brace lists, so the field order here and in
// CPDFfontMetrics must match the order it prints.
struct GeneratedFont {
    int number;
    CPDFfontMetrics metrics;
};
#include "cpdfStdMetrics.inc"  // generated at build time from the AFM files

// Position is the font number, so entries must not be reordered.
const char* const kStandardNames[14] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Symbol",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "ZapfDingbats",
};
// Position is the font number less 22.
const char* const kNarrowNames[4] = {
    "Helvetica-Narrow", "Helvetica-Narrow-Oblique", "Helvetica-Narrow-Bold", "Helvetica-Narrow-BoldOblique",
};
}  // namespace

// Numbers 14 to 21 and all outside 0 to 25 give null.
const char* cpdf_BuiltinFontName(int number)
{
    if (number >= 0 && number < 14)
        return kStandardNames[number];
    if (number >= 22 && number < 26)
        return kNarrowNames[number - 22];
    return nullptr;
}

// The pointer refers to the static table and stays valid while the program runs; the caller does
// not free it.
const CPDFfontMetrics* cpdf_BuiltinMetrics(int number)
{
    for (const GeneratedFont& f : kGeneratedFonts)
        if (f.number == number)
            return &f.metrics;
    return nullptr;
}
