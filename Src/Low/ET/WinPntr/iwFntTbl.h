// The form-font table: the faces, full names and text styles every painter,
// field editor and the font installer take their fonts from.
//
// Text-style numbers index the 109 styles; a number at or beyond the count
// gives no font. The table is static data with no other dependency. The
// descriptor is handed out only while the form fonts are installed: the font
// target sets that process-wide flag when it has added them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct zwdTextStyle {
    uint8_t face;       // index into the face names
    uint8_t fullName;   // index into the full names
    uint8_t pointSize;
    uint8_t reserved1;
    uint32_t weight;          // normal
    uint32_t alternateWeight; // while the GDI painter's alternate-weight switch is on
    uint32_t lowResWeight;    // on a low-resolution screen
    uint8_t italic;
    uint8_t widthPercent;
    uint8_t reserved2[2];
};
static_assert(sizeof(zwdTextStyle) == 20, "a text style record is 20 bytes");

struct zwdFormFontTable {
    const char (*faceNames)[32];   // 7 entries
    const char (*fullNames)[64];   // 15 entries
    const zwdTextStyle* styles;    // 109 entries
    const uint16_t* counts;        // styles, faces, 48, verification styles
    const uint16_t* verification;  // the styles the installer checks
};

inline constexpr uint16_t kFormFontStyleCount = 109;
inline constexpr uint16_t kFormFontFaceCount = 7;
inline constexpr uint16_t kFormFontFullNameCount = 15;
inline constexpr uint16_t kFormFontVerifyCount = 10;
inline constexpr uint16_t kFormFontFileCount = 9;

inline constexpr uint16_t kFormFontVerifyStyles[kFormFontVerifyCount] = {1, 7, 13, 25, 31, 37, 42, 47, 50, 59};

// Fills the descriptor while the form fonts are installed; otherwise leaves it untouched.
void zwdGetFormFontTable(zwdFormFontTable& table);
void zwdSetFormFontsInstalled(bool installed);
bool zwdAreFormFontsInstalled();
// The full name of an index, or "" beyond the count.
const char* zwdGetFullName(uint32_t index);
// The style record of a number, or null at or beyond the count.
const zwdTextStyle* zwdGetTextStyle(uint32_t style);
// Appends the nine form-font file names, in installation order.
void zwdGetFormFontFiles(std::vector<std::string>& files);
