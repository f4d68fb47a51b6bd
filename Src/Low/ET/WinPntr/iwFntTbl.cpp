// The form-font table's data.
#include "Src/Low/ET/WinPntr/iwFntTbl.h"

#include <array>

namespace {

// The order is fixed by the face numbers that BuildStyles passes to add.
const char kFaceNames[kFormFontFaceCount][32] = {"Melkaran II", "Melkaran II Condensed", "Melkaran II Pi",
                                                 "Courier New", "DOD-E ZI",           "OCR B MT",
                                                 "Arial"};

// IsBold, IsItalic and BuildStyles refer to these names by position, so a new name in the middle
// would shift all three.
const char kFullNames[kFormFontFullNameCount][64] = {
    "Melkaran II",        "Melkaran II Bold",           "Melkaran II Italic",
    "Melkaran Bold Italic", "Melkaran II Condensed",    "Melkaran II Condensed Bold",
    "Melkaran II Condensed Italic", "Melkaran II Pi",   "Courier New",
    "DOD-E ZI",           "OCR B MT",                   "Arial",
    "Arial Bold",         "Arial Italic",               "Arial Bold Italic"};

const uint16_t kCounts[4] = {kFormFontStyleCount, kFormFontFaceCount, 48, kFormFontVerifyCount};
// Until this is set, zwdGetFormFontTable hands out nothing and the painter finds no style.
bool gInstalled = false;

const char kFiles[kFormFontFileCount][20] = {"jv2_p.ttf",   "jv2_b.ttf",   "jv2_i.ttf",
                                             "jv2c_p.ttf",  "jv2c_b.ttf",  "jv2c_i.ttf",
                                             "jv2pi_p.ttf", "ocra2_p.ttf", "ocrbmt.ttf"};

// Full names whose face is bold.
bool IsBold(uint8_t fullName) { return fullName == 1 || fullName == 3 || fullName == 5 || fullName == 12 || fullName == 14; }
bool IsItalic(uint8_t fullName)
{
    return fullName == 2 || fullName == 3 || fullName == 6 || fullName == 13 || fullName == 14;
}

// The order of the add calls defines the style numbers, so an entry inserted early renumbers all
// later ones. The calls make 110 entries, and the array must have room for them.
std::array<zwdTextStyle, kFormFontStyleCount> BuildStyles()
{
    std::array<zwdTextStyle, kFormFontStyleCount> t{};
    size_t n = 0;
    auto add = [&](uint8_t face, uint8_t fullName, uint8_t size) {
        // The same weight goes into all three weight fields, so the painter's choice between them
        // makes no difference with this data.
        uint32_t weight = IsBold(fullName) ? 699 : 399;
        t[n++] = zwdTextStyle{face, fullName, size, 0, weight, weight, weight, uint8_t(IsItalic(fullName) ? 1 : 0),
                              100, {0, 0}};
    };
    const uint8_t six[6] = {6, 8, 10, 12, 14, 18};
    // Styles 0 to 23, six sizes for each name: style 7 is full name 1 at 8 points.
    for (uint8_t full : {0, 1, 2, 3})
        for (uint8_t s : six)
            add(0, full, s);
    for (uint8_t full : {4, 5, 6})
        for (uint8_t s : six)
            add(1, full, s);
    // Styles 42 to 46; the painter's fixed symbol style 43 is the 10-point one.
    for (uint8_t s : {8, 10, 12, 14, 18})
        add(2, 7, s);
    for (uint8_t s : {8, 10, 12})
        add(3, 8, s);
    add(4, 9, 12);
    // The 9-point sizes follow here as styles 51 to 57, apart from the other sizes of their faces.
    for (uint8_t full : {0, 1, 2, 3})
        add(0, full, 9);
    for (uint8_t full : {4, 5, 6})
        add(1, full, 9);
    add(4, 9, 10);
    add(5, 10, 10);
    add(5, 10, 12);
    const uint8_t arial[12] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 18, 24, 36};
    // Styles 62 to 109, twelve for each name: full name 12 at 12 points is 62 + 12 + 7 = 81.
    for (uint8_t full : {11, 12, 13, 14})
        for (uint8_t s : arial)
            add(6, full, s);
    return t;
}

const std::array<zwdTextStyle, kFormFontStyleCount>& Styles()
{
    // Built on first use and then kept, so pointers to its records stay valid between calls.
    static const std::array<zwdTextStyle, kFormFontStyleCount> styles = BuildStyles();
    return styles;
}

}  // namespace

void zwdGetFormFontTable(zwdFormFontTable& table)
{
    // The caller's table is left untouched here, so it must be zeroed beforehand to show that
    // nothing was filled in.
    if (!gInstalled)
        return;
    table.faceNames = kFaceNames;
    table.fullNames = kFullNames;
    table.styles = Styles().data();
    table.counts = kCounts;
    table.verification = kFormFontVerifyStyles;
}

void zwdSetFormFontsInstalled(bool installed) { gInstalled = installed; }

bool zwdAreFormFontsInstalled() { return gInstalled; }

const char* zwdGetFullName(uint32_t index) { return index < kFormFontFullNameCount ? kFullNames[index] : ""; }

// Works whether or not the fonts are installed, unlike the table call above; a number out of range
// gives null.
const zwdTextStyle* zwdGetTextStyle(uint32_t style)
{
    return style < kFormFontStyleCount ? &Styles()[style] : nullptr;
}

// Appends to the list and keeps what the caller already has in it.
void zwdGetFormFontFiles(std::vector<std::string>& files)
{
    for (const auto& f : kFiles)
        files.emplace_back(f);
}
