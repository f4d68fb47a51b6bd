// The WinAnsi code page: glyph names and Unicode values of its bytes.

#include "Platform/ClibPdf/cpdfFontData.h"

namespace {
// Maps a WinAnsi byte to its PostScript glyph name and to its Unicode value through two tables
// indexed by the code. Position is meaning in both: an entry added or dropped shifts all that
// follow. Bytes without a character hold null here and 0 in kHigh, and the gaps at 129, 141, 143,
// 144 and 157 have to agree in the two tables. Names are not unique, since 160 repeats "space" and
// 173 repeats "hyphen", so a name cannot be turned back into one code.
const char* const kNames[256] = {
    // 0-31
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 32-63
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    // 64-95
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    // 96-127
    "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde", nullptr,
    // 128-159
    "Euro", nullptr, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", nullptr, "Zcaron", nullptr,
    nullptr, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", nullptr, "zcaron", "Ydieresis",
    // 160-191
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown",
    // 192-223
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    // 224-255
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

// Unicode of 128-159; the other defined codes are their own value.
const uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

// Takes an int so that out-of-range codes can be refused rather than wrapped. Null means either
// such a code or a byte without a glyph, and callers have to expect it. The string is static and
// must not be freed.
const char* cpdf_WinAnsiGlyphName(int code)
{
    return code >= 0 && code < 256 ? kNames[code] : nullptr;
}

uint16_t cpdf_WinAnsiToUnicode(int code)
{
    // Control codes and 127 have no character and give 0, matching the null names in kNames.
    if (code < 32 || code > 255 || code == 127)
        return 0;
    // Here the code page departs from Unicode: 128 reads entry 0 and gives 0x20AC, 149 reads entry
    // 21 and gives 0x2022. The unassigned codes give 0.
    if (code >= 128 && code < 160)
        return kHigh[code - 128];
    // The remaining codes equal their Unicode values, so 160 stays 0xA0 and 173 stays 0xAD
    // although their glyph names are those of the plain space and hyphen.
    return uint16_t(code);
}
