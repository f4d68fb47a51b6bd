// Font metrics and programs of the kit, and the readers of the font files.
//
// Widths are always in Windows-1252 (WinAnsiEncoding) order, thousandths of
// the size: the framework's texts are Windows-1252. Every reader checks each
// length and offset against the data and answers false with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CPDFfontMetrics {
    std::string fontName;  // PostScript name
    int16_t widths[256] = {};
    int ascent = 0, capHeight = 0, descent = 0;
    long flags = 32;
    int bbox[4] = {0, 0, 0, 0};
    float italicAngle = 0.0f;
    int stemV = 0, xHeight = 0;
};

enum class CPDFprogramKind : int { None = 0, Type1 = 1, TrueType = 2, CFF = 3 };

struct CPDFfontProgram {
    CPDFprogramKind kind = CPDFprogramKind::None;
    std::vector<uint8_t> data;
    long length1 = 0, length2 = 0, length3 = 0;
};

// The glyph name of a Windows-1252 code, or null (undefined codes).
const char* cpdf_WinAnsiGlyphName(int code);
// The Unicode value of a Windows-1252 code (0 for undefined codes).
uint16_t cpdf_WinAnsiToUnicode(int code);

bool cpdf_ParseAfm(const char* data, size_t length, CPDFfontMetrics& out, std::string& error);
// A Type 1 program as PFB segments or as a raw binary program; gives the three lengths.
bool cpdf_ReadType1(const uint8_t* data, size_t length, CPDFfontProgram& out, std::string& error);
// A TrueType or CFF-flavoured OpenType face: metrics from head, hhea, hmtx,
// cmap (3,1), OS/2 and post; the program is the whole file (TrueType) or the CFF table.
bool cpdf_ParseSfnt(const uint8_t* data, size_t length, CPDFfontMetrics& out, CPDFfontProgram& program,
                    std::string& error);

// One line of the font map: "face program [metrics]" ("#" starts a comment).
struct CPDFfontMapEntry {
    std::string face, program, metrics;
};
bool cpdf_ParseFontMap(const char* data, size_t length, const char* face, CPDFfontMapEntry& out,
                       std::string& error);

// Reads a whole file of at most maxBytes.
bool cpdf_ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// The folder of the installed PDF fonts (holds "fontmap.lst"), fixed at configure time.
const char* cpdf_InstalledFontFolder();

// Loads an external face by name through the font map. Relative map, program
// and metrics names are taken from `folder` (backslashes become "/").
bool cpdf_LoadExternalFont(const char* face, const std::string& fontMap, const std::string& folder,
                           CPDFfontMetrics& metrics, CPDFfontProgram& program, std::string& error);

// The writer's built-in fonts by number: 0-3 Helvetica family, 4-7 Times,
// 8 Symbol, 9-12 Courier family, 13 ZapfDingbats (the standard 14), 22-25 the
// Helvetica-Narrow family. Metrics are present for the numbers the build
// generated (null otherwise); the name for every standard number.
const char* cpdf_BuiltinFontName(int number);
const CPDFfontMetrics* cpdf_BuiltinMetrics(int number);
