// Fonts and text: pango over a fixed fontconfig set, Windows face names mapped to free faces.
#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Gdi/GdiInternal.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32CodePage.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Registry.h"

// The font libraries keep caches for the whole run that the leak checker would report.
#if defined(__SANITIZE_ADDRESS__)
#define FV_GDI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with &&, because a compiler without __has_feature could not parse the
// call in the same condition.
#define FV_GDI_ASAN 1
#endif
#endif
#ifdef FV_GDI_ASAN
// Weak, so a program that defines its own suppressions replaces this one instead of failing to
// link with a duplicate symbol.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libcairo.so\nleak:libfreetype.so\n";
}
#endif

namespace fvplatform::gdi {

// The coverage holds one byte per pixel of box, with rows stride bytes apart and the first byte at
// the box's top left corner. MaskCanvas cuts the box to the target before it calls this.
void BlendCoverage(DC* d, Pixels* t, RECT box, const uint8_t* a, int stride, uint32_t color);
void FillDeviceRect(DC* d, RECT r, uint32_t color);
void ClipVector(DC* d, cairo_t* cr);

namespace {

// The font files every run sees, whatever the machine has installed.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf",
    "/usr/share/fonts/truetype/ocr-a/OCRA.ttf",
    "/usr/share/fonts/opentype/ocr-b/OCRB.otf",
};

// One row of the face table. MapFamily compares the windows name without regard to case and takes
// the first row that matches.
struct FaceMap {
    const char* windows;
    const char* family;
};

// Windows and form faces to the free faces that stand in for them.
const FaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Melkaran II", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Melkaran II Condensed", "DejaVu Sans Condensed"},
    {"Melkaran II Pi", "DejaVu Sans"},
    {"Symbol", "DejaVu Sans"},
    {"Wingdings", "DejaVu Sans"},
    {"DOD-E ZI", "OCRA"},
    {"OCR-A", "OCRA"},
    {"OCR A", "OCRA"},
    {"OCR A Extended", "OCRA"},
    {"OCR B MT", "OCR B"},
    {"OCR-B", "OCR B"},
};

// The form faces and the files that stand in for them. A form face resolves and
// enumerates only while one of its files is registered through AddFontResource,
// by the absolute path under the form-font folder: a missing form font must be
// found by the verification, not hidden by a face that is always there.
struct FormFontFile {
    // Compared exactly, case included, by FormFontPath and FormFontRelativePath, while face names
    // are compared without case.
    const char* name;     // the form-font file name
    const char* relative; // under the form-font folder
    const char* face;     // the form face it provides
    const char* fullName; // the full name it enumerates with
    LONG weight;
    BYTE italic;
};

const FormFontFile kFormFontFiles[] = {
    {"jv2_p.ttf", "truetype/liberation2/LiberationSans-Regular.ttf", "Melkaran II", "Melkaran II", FW_NORMAL, 0},
    {"jv2_b.ttf", "truetype/liberation2/LiberationSans-Bold.ttf", "Melkaran II", "Melkaran II Bold", FW_BOLD, 0},
    {"jv2_i.ttf", "truetype/liberation2/LiberationSans-Italic.ttf", "Melkaran II", "Melkaran II Italic", FW_NORMAL, 1},
    {"jv2c_p.ttf", "truetype/dejavu/DejaVuSansCondensed.ttf", "Melkaran II Condensed", "Melkaran II Condensed",
     FW_NORMAL, 0},
    {"jv2c_b.ttf", "truetype/dejavu/DejaVuSansCondensed-Bold.ttf", "Melkaran II Condensed",
     "Melkaran II Condensed Bold", FW_BOLD, 0},
    {"jv2c_i.ttf", "truetype/dejavu/DejaVuSansCondensed-Oblique.ttf", "Melkaran II Condensed",
     "Melkaran II Condensed Italic", FW_NORMAL, 1},
    {"jv2pi_p.ttf", "truetype/dejavu/DejaVuSans.ttf", "Melkaran II Pi", "Melkaran II Pi", FW_NORMAL, 0},
    {"ocra2_p.ttf", "truetype/ocr-a/OCRA.ttf", "DOD-E ZI", "DOD-E ZI", FW_NORMAL, 0},
    {"ocrbmt.ttf", "opentype/ocr-b/OCRB.otf", "OCR B MT", "OCR B MT", FW_NORMAL, 0},
};
constexpr size_t kFormFontFileCount = sizeof kFormFontFiles / sizeof kFormFontFiles[0];

// What AddFontResourceA and RemoveFontResourceA have done so far. registered counts per row of
// kFormFontFiles, so a file added twice must be removed twice before its face goes away. added
// likewise holds one entry per successful call, duplicates included.
struct FormFontState {
    std::string folder = "/usr/share/fonts";
    int registered[kFormFontFileCount] = {};
    std::vector<std::string> added; // other files added for the run, in order
};

// Allocated once and not destroyed, so code that runs during static destruction can still use it.
// FM, FS and Cache follow the same pattern.
FormFontState& FF()
{
    static auto* s = new FormFontState;
    return *s;
}

// Joins with one slash, which is why SetFormFontFolder strips trailing slashes from the folder.
// FormFileOf compares a caller's path with this exact string.
std::string FormPath(size_t i) { return FF().folder + "/" + kFormFontFiles[i].relative; }

// Tells only whether the name belongs to a form face, not whether it can be used now;
// FormFaceRegistered answers that. Windows face names ignore case, hence strcasecmp.
bool IsFormFace(const std::string& face)
{
    for (const FormFontFile& f : kFormFontFiles)
        if (strcasecmp(face.c_str(), f.face) == 0)
            return true;
    return false;
}

// One registered file is enough for the whole face. With only jv2_b.ttf added, "Melkaran II"
// resolves for regular and italic requests too, since MapFamily works by family and not by style.
bool FormFaceRegistered(const std::string& face)
{
    for (size_t i = 0; i < kFormFontFileCount; ++i)
        if (FF().registered[i] > 0 && strcasecmp(face.c_str(), kFormFontFiles[i].face) == 0)
            return true;
    return false;
}

// The start-up check of the font map: every face file it names must be there, or
// text fails with a coded error naming the file (a fallback face would move printed forms).
struct FontMapState {
    // The list is both checked by CheckFontMap and loaded by FS and RemoveFontResourceA, so the
    // files verified and the files handed to fontconfig come from one place.
    std::vector<std::string> files{std::begin(kFontFiles), std::end(kFontFiles)};
    bool checked = false;
    FontMapError status;
};

FontMapState& FM()
{
    static auto* s = new FontMapState;
    return *s;
}

// The files are looked at on the first call and the answer is kept, a failure included. A file
// that appears or vanishes later is not noticed until SetFontMapFiles clears the checked flag.
const FontMapError& FontMapStatus()
{
    FontMapState& s = FM();
    if (!s.checked) {
        s.status = CheckFontMap(s.files);
        s.checked = true;
    }
    return s.status;
}

// False, with the start-up error as the last error, when the font map is incomplete.
bool FontsReady()
{
    // Text entry points call this before they touch a context or the font system. The last error
    // is set again on each failing call, so a caller sees the code even when the check itself ran
    // long before.
    const FontMapError& e = FontMapStatus();
    if (e.code == 0)
        return true;
    SetLastError(e.code);
    return false;
}

// The font libraries' shared objects, plus the UTF-8 spelling of each Windows-1252 byte, indexed
// by the byte. One instance serves every context, and FontInst adds what depends on a face and a
// size.
struct FontSystem {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    std::string utf8[256];
};

FontSystem& FS()
{
    // Built on first use. The file list is read here once; the other place that feeds it to
    // fontconfig is RemoveFontResourceA, which rebuilds the set.
    static FontSystem* fs = [] {
        auto* f = new FontSystem;
        // A configuration of its own, with only the files added below, keeps fonts installed on
        // the machine out of matching. Without it the same text could come out in another face on
        // another machine.
        f->config = FcConfigCreate();
        for (const std::string& file : FM().files)
            FcConfigAppFontAddFile(f->config, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcConfigBuildFonts(f->config);
        f->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(f->map), f->config);
        // At 72 dots per inch a point equals one unit. Sizes are set as absolute device units
        // elsewhere, so no second scaling by resolution may creep in.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(f->map), 72.0);
        f->context = pango_font_map_create_context(f->map);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        // Outlines stay unhinted while the metrics are rounded, so shapes keep their form and the
        // advances are still whole pixels that can be summed as integers.
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON); // whole-pixel advances, as GDI gives
        pango_cairo_context_set_font_options(f->context, o);
        cairo_font_options_destroy(o);
        // Windows-1252 bytes to UTF-8, once.
        for (int c = 0; c < 256; ++c) {
            char in = static_cast<char>(c);
            // Byte 0x80 becomes U+20AC and then three UTF-8 bytes. A result between 0x7F and 0x9F
            // is a control code with no glyph, so it is replaced with a question mark.
            WCHAR w = 0;
            if (MultiByteToWideChar(1252, 0, &in, 1, &w, 1) != 1 || (w >= 0x7F && w < 0xA0))
                w = u'?'; // bytes the code page leaves undefined show as the default character
            if (w == 0xAD)
                w = u'-'; // GDI draws the soft hyphen
            char out[8];
            // One UTF-16 unit needs at most three UTF-8 bytes, so the buffer of eight is ample. A
            // failed conversion falls back to a question mark, which leaves no entry of the table
            // empty.
            int n = WideCharToMultiByte(CP_UTF8, 0, &w, 1, out, sizeof out, nullptr, nullptr);
            f->utf8[c] = n > 0 ? std::string(out, static_cast<size_t>(n)) : "?";
        }
        return f;
    }();
    return *fs;
}

// Lists fonts instead of asking for the best match, because a match returns some font for any name
// and could not tell that a family is absent. The pattern, the object set and the font set belong
// to this function and are all released before it returns.
bool FamilyExists(const std::string& family)
{
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(FS().config, p, os);
    bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return found;
}

// One face at one size and scale, with everything measured in device units. Instance builds it and
// Cache owns it. It owns its description and its kept layouts, so copying is disabled: two copies
// would release the same objects twice.
struct FontInst {
    FontInst() = default;
    FontInst(const FontInst&) = delete;
    FontInst& operator=(const FontInst&) = delete;
    ~FontInst()
    {
        DropLayouts();
        if (desc)
            pango_font_description_free(desc);
    }
    // Const, with layouts mutable, because RenderLayout keeps layouts for a face it receives as
    // const. Each kept layout holds one reference that is given back here. Iterators into layouts
    // are invalid afterwards.
    void DropLayouts() const
    {
        for (auto& laid : layouts)
            g_object_unref(laid.second.layout);
        layouts.clear();
    }
    std::string family;
    // Set only while the Pi face is registered; Utf8Of then swaps one character for its symbol.
    bool pi = false;
    PangoFontDescription* desc = nullptr;
    // A whole number of at least 1, except for the raster dialog sizes, where DialogFaceEm moves
    // it in eighths.
    double em = 0; // device units
    // Horizontal stretch for an explicit lfWidth. The advances already include it, and
    // RenderLayout applies it to the glyphs.
    double xscale = 1.0;
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveWidth = 0, maxWidth = 0;
    int advance[256] = {};
    LOGFONTA lf{};
    // Texts laid out in this face, kept with it: a form repaints the same captions every time,
    // and laying a text out again gives the same glyphs. A few hundred are kept.
    struct Laid {
        PangoLayout* layout = nullptr;
        // In pango units, 1024 to the pixel, as measured when the layout was made.
        int baseline = 0;
    };
    static constexpr size_t kKeptLayouts = 512;
    mutable std::unordered_map<std::string, Laid> layouts;
};

// The key is the raw bytes of the font and scale that Instance assembles. Pointers handed out stay
// valid only until an entry is erased or the map is cleared, which Instance itself does when the
// map is full, so a FontInst must not be held across another Instance call or a change of the font
// set.
std::map<std::string, std::unique_ptr<FontInst>>& Cache()
{
    static auto* c = new std::map<std::string, std::unique_ptr<FontInst>>;
    return *c;
}

// The caller owns the returned layout and must unref it. Measuring and drawing both go through
// here, so the widths in FontInst::advance belong to the same glyphs that are drawn later.
PangoLayout* NewLayout(const FontInst& f, const std::string& text)
{
    PangoLayout* l = pango_layout_new(FS().context);
    pango_layout_set_font_description(l, f.desc);
    PangoAttrList* attrs = pango_attr_list_new();
    // GDI places glyphs by their advances alone: no kerning, no ligatures.
    pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
    // The layout takes its own reference to the attribute list, so the local one is dropped right
    // after.
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    return l;
}

// Used for measuring as well as drawing, so an exchanged glyph also brings its own advance. For
// the Pi face, 'G' is measured and drawn as the check mark.
const std::string& Utf8Of(const FontInst& f, unsigned char c)
{
    static const std::string check = "\xE2\x9C\x94"; // the Pi face's check glyph
    if (f.pi && c == 'G')
        return check;
    return FS().utf8[c];
}

// The few fields wanted from the font's OS/2 table, in font units; dividing by upem and
// multiplying by the em gives pixels. When ok stays false, Instance falls back to pango's metrics.
struct OS2 {
    bool ok = false;
    int avg = 0;
    int winAscent = 0, winDescent = 0;
    int upem = 1000;
};

// The HarfBuzz font belongs to the pango font and is not released here, while the table blob is a
// reference of its own and must be destroyed. A table too short to reach the last field read
// leaves ok false.
OS2 ReadOS2(PangoFont* font)
{
    OS2 r;
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb)
        return r;
    hb_face_t* face = hb_font_get_face(hb);
    r.upem = static_cast<int>(hb_face_get_upem(face));
    hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
    unsigned len = 0;
    const char* data = hb_blob_get_data(blob, &len);
    // The last field starts at byte 76 and is two bytes long, so 78 bytes are the least that can
    // be read.
    if (data && len >= 78) {
        // Font tables are big-endian. Going through unsigned char stops a byte of 0x80 or more
        // from being sign-extended into the upper bits.
        auto u16 = [&](unsigned off) {
            return (static_cast<unsigned>(static_cast<unsigned char>(data[off])) << 8) |
                   static_cast<unsigned char>(data[off + 1]);
        };
        r.avg = static_cast<int16_t>(u16(2));
        r.winAscent = static_cast<int>(u16(74));
        r.winDescent = static_cast<int>(u16(76));
        r.ok = r.upem > 0;
    }
    hb_blob_destroy(blob);
    return r;
}

// Picks the family in steps: the face table, then a family fontconfig knows by that name, then a
// substitute by pitch and family. With "Garamond" unknown and FF_ROMAN set the answer is
// Liberation Serif. "Melkaran II Pi" without a registered file skips the first two steps, and with
// no family bits it ends as Liberation Sans with pi false.
std::string MapFamily(const LOGFONTA& lf, bool& pi)
{
    // A name that fills the whole field has no terminator, so its length is bounded by the field
    // size.
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    // A form face that is not installed gets the system's substitute, as any unknown face does.
    bool absent = IsFormFace(face) && !FormFaceRegistered(face);
    pi = !absent && strcasecmp(face.c_str(), "Melkaran II Pi") == 0;
    for (const FaceMap& m : kFaces)
        if (!absent && strcasecmp(face.c_str(), m.windows) == 0)
            return m.family;
    if (!absent && !face.empty() && FamilyExists(face))
        return face; // a face of our set, or one added for the run
    int family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN)
        return "Liberation Serif";
    if (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        return "Liberation Mono";
    if (face.empty() && family == FF_DONTCARE)
        return "DejaVu Sans";
    return "Liberation Sans";
}

// The dialog face is a bitmap face with a few sizes: a request gets the largest size
// not above it (the smallest when all are), and the stand-in is drawn at that size's
// cell and widths. Dialog templates are laid out in its units, 6 by 13 at 8 points;
// a stand-in of other proportions cuts their texts or runs them into each other.
struct RasterSize {
    int cell, em, base; // cell height, character height, average of the 52 letters
};
// Sorted from small to large. DialogFaceSize depends on that order, since the last size that fits
// wins.
constexpr RasterSize kDialogFaceSizes[] = {{13, 11, 6}, {16, 13, 7}, {20, 16, 9}, {24, 19, 11}, {29, 24, 13}, {37, 30, 17}};

bool IsDialogFace(const LOGFONTA& lf)
{
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return strcasecmp(face.c_str(), "MS Sans Serif") == 0 || strcasecmp(face.c_str(), "MS Shell Dlg") == 0;
}

// h is the requested height in device units with its sign kept: negative compares character
// heights, positive compares cell heights. For -14 the em values 11 and 13 fit, so {16, 13, 7} is
// chosen; for 20 the cells 13, 16 and 20 fit, which gives {20, 16, 9}. A request below the first
// entry still gets the first.
const RasterSize* DialogFaceSize(double h)
{
    const RasterSize* chosen = &kDialogFaceSizes[0];
    for (const RasterSize& size : kDialogFaceSizes)
        if ((h < 0 ? size.em <= -h : size.cell <= h))
            chosen = &size;
    return chosen;
}

// The stand-in's character height at which its 52 letters measure the size's average
// (just above it: the dialog units are its truncated 52nd), drawn upright and unscaled.
double DialogFaceEm(FontInst& f, const RasterSize& size)
{
    auto letters = [&f](double em) {
        pango_font_description_set_absolute_size(f.desc, em * PANGO_SCALE);
        int sum = 0;
        // Steps from 'Z' straight to 'a', because six other characters lie between the two ranges
        // and would spoil the sum of 52.
        for (char c = 'A'; c <= 'z'; c = c == 'Z' ? 'a' : static_cast<char>(c + 1)) {
            PangoLayout* l = NewLayout(f, std::string(1, c));
            PangoRectangle logical;
            pango_layout_get_extents(l, nullptr, &logical);
            sum += static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
            g_object_unref(l);
        }
        return sum;
    };
    double em = size.em;
    // For base 6 the sum has to reach 6 * 52 + 2 = 314, and the first loop shrinks the em while
    // the sum is above 340. Both ends divided by 52 truncate to 6, so dialog units computed from
    // the sum come out as the raster size's own average.
    const int least = size.base * 52 + 2;
    // The em stops shrinking at about 4 pixels here and stops growing at twice the size's em
    // below, so a face with unusual widths cannot keep either loop running.
    while (em > 4 && letters(em) > least + 26)
        em -= 0.125;
    while (letters(em) < least && em < size.em * 2)
        em += 0.125;
    return em;
}

// Finds or builds the face for the context's current font and scale. The order of the build
// matters: family and style first, then the ratio of cell to em, then the em, and only then the
// metrics and advances, which are measured at the final size. The returned pointer belongs to the
// cache.
FontInst* Instance(DC* d)
{
    Font* font = As<Font>(d->st.font, Kind::Font);
    LOGFONTA lf = font ? font->lf : LOGFONTA{};
    // A context without a valid font object is treated as if a 16-unit MS Sans Serif were
    // selected, so callers need no null check.
    if (!font) {
        lf.lfHeight = 16;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    }
    // Mirrored axes share an instance with upright ones, because only the size of the scale
    // affects the glyphs.
    double sy = std::fabs(ScaleY(d)), sx = std::fabs(ScaleX(d));
    // The font and the scale as raw bytes: every text asks, so nothing is formatted.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    key.append(reinterpret_cast<const char*>(&sx), sizeof sx);
    key.append(reinterpret_cast<const char*>(&sy), sizeof sy);
    // The resolution belongs in the key because it decides the default height and whether a raster
    // dialog size applies. Anything else that comes to influence the build below must be added
    // too, or a cached face of the wrong kind is returned.
    key.append(reinterpret_cast<const char*>(&d->logPixelsY), sizeof d->logPixelsY);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    // Clearing destroys the instances of all earlier calls, so the callers in this file fetch a
    // face, use it and let it go.
    if (cache.size() >= 512)
        cache.clear(); // many zoom levels: start again rather than grow without bound

    auto f = std::make_unique<FontInst>();
    f->lf = lf;
    f->family = MapFamily(lf, f->pi);
    f->desc = pango_font_description_new();
    pango_font_description_set_family(f->desc, f->family.c_str());
    // The built-in set has only regular and bold files, so the weight is reduced to two steps: 500
    // draws as regular, 600 as bold. An unset weight counts as 400.
    int weight = lf.lfWeight == 0 ? 400 : static_cast<int>(lf.lfWeight);
    pango_font_description_set_weight(f->desc, weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(f->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    // Height: negative = character (em) height, positive = cell height, 0 = a default.
    pango_font_description_set_absolute_size(f->desc, 1000.0 * PANGO_SCALE);
    PangoFont* ref = pango_font_map_load_font(FS().map, FS().context, f->desc);
    OS2 os2 = ref ? ReadOS2(ref) : OS2{};
    if (ref)
        g_object_unref(ref);
    // With ascent 1800, descent 500 and 2048 units to the em, the ratio is about 1.123. A cell
    // height of 16 then means an em of 16 / 1.123 = 14.2, rounded to 14 below.
    double cellPerEm = os2.ok && os2.winAscent + os2.winDescent > 0
                           ? static_cast<double>(os2.winAscent + os2.winDescent) / os2.upem
                           : 1.15;
    double h = lf.lfHeight * sy;
    // On the screen's own scale only: printers and zoomed contexts get the outline stand-in.
    const RasterSize* raster =
        IsDialogFace(lf) && lf.lfHeight != 0 && sx == 1.0 && sy == 1.0 && d->logPixelsY == 96 ? DialogFaceSize(h) : nullptr;
    if (raster)
        f->em = DialogFaceEm(*f, *raster);
    else if (lf.lfHeight < 0)
        f->em = -h;
    else if (lf.lfHeight > 0)
        f->em = h / cellPerEm;
    else
        f->em = 12.0 * d->logPixelsY / 72.0 / cellPerEm * 1.15;
    // Raster sizes keep their fractional em, since rounding would undo the fit to the letter
    // widths. Others become whole pixels, and never less than 1 even when a tiny zoom scales the
    // height towards zero.
    if (!raster)
        f->em = std::max(1.0, std::round(f->em));
    pango_font_description_set_absolute_size(f->desc, f->em * PANGO_SCALE);

    if (os2.ok) {
        // Continuing with em 14: 1800 * 14 / 2048 = 12.3 gives an ascent of 12, and 500 * 14 /
        // 2048 = 3.4 gives a descent of 3.
        f->ascent = static_cast<int>(std::lround(os2.winAscent * f->em / os2.upem));
        f->descent = static_cast<int>(std::lround(os2.winDescent * f->em / os2.upem));
    } else {
        PangoFontMetrics* m = pango_context_get_metrics(FS().context, f->desc, nullptr);
        f->ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
        f->descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
        pango_font_metrics_unref(m);
    }
    double inkBelow = 0;
    // Each character is laid out alone, which is valid as a width within a run because NewLayout
    // turns kerning and ligatures off. The same pass finds the lowest ink.
    for (int c = 32; c < 256; ++c) {
        PangoLayout* l = NewLayout(*f, Utf8Of(*f, static_cast<unsigned char>(c)));
        PangoRectangle ink, logical;
        pango_layout_get_extents(l, &ink, &logical);
        f->advance[c] = static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
        if (ink.height > 0)
            inkBelow = std::max(inkBelow, static_cast<double>(ink.y + ink.height - pango_layout_get_baseline(l)) / PANGO_SCALE);
        g_object_unref(l);
    }
    // The face's real extent below the baseline, over every glyph drawn (the bar, brackets and
    // the underscore reach lower than the letters): a smaller descent would ink the row below the cell.
    f->descent = std::max(f->descent, static_cast<int>(std::ceil(inkBelow - 0.01)));
    f->internalLeading = std::max(0, f->ascent + f->descent - static_cast<int>(f->em));
    // The average character width as GDI reports it: the weighted mean of the
    // lower-case letters and the space (the table's own average varies by font version).
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                     56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};
    double weighted = 0;
    for (int i = 0; i < 26; ++i)
        weighted += kWeights[i] * static_cast<double>(f->advance['a' + i]);
    weighted += kWeights[26] * static_cast<double>(f->advance[0x20]);
    int avg = static_cast<int>(std::lround(weighted / 1000.0));
    (void)os2.avg;
    // An explicit width scales the face horizontally against its average character width.
    if (lf.lfWidth > 0 && avg > 0) {
        // A request for width 8 at scale 1 on a face averaging 6 gives a factor of 1.333, so an
        // advance of 5 becomes 7. The average is then set to the requested width itself, so that
        // it reports back what was asked for and not a rounded product.
        f->xscale = (lf.lfWidth * sx) / avg;
        for (int c = 32; c < 256; ++c)
            f->advance[c] = static_cast<int>(std::lround(f->advance[c] * f->xscale));
        avg = static_cast<int>(std::lround(lf.lfWidth * sx));
    }
    f->aveWidth = std::max(1, avg);
    for (int c = 32; c < 256; ++c)
        f->maxWidth = std::max(f->maxWidth, f->advance[c]);
    // Control characters take no room in a run, and leaving them out of the measuring loop keeps
    // them out of maxWidth too.
    for (int c = 0; c < 32; ++c)
        f->advance[c] = 0;
    FontInst* raw = f.get();
    cache[key] = std::move(f);
    return raw;
}

// Advances of each character in device units, with the DC's extra spacing.
std::vector<int> Advances(DC* d, FontInst* f, const char* text, int length)
{
    std::vector<int> adv(static_cast<size_t>(std::max(length, 0)));
    int extra = static_cast<int>(std::lround(d->st.charExtra * std::fabs(ScaleX(d))));
    int breaks = 0;
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) == ' ')
            ++breaks;
    int justify = d->st.justifyBreaks > 0 ? d->st.justifyExtra : 0;
    int seen = 0;
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int a = f->advance[c] + extra;
        if (c == ' ' && justify && breaks > 0) {
            // Spread the justification over the break characters; the remainder goes to the first ones.
            int per = justify / d->st.justifyBreaks, rem = justify % d->st.justifyBreaks;
            a += per + (seen < rem ? 1 : 0);
            ++seen;
        }
        adv[static_cast<size_t>(i)] = a;
    }
    return adv;
}

std::string Utf8(const FontInst& f, const char* text, int length)
{
    std::string s;
    for (int i = 0; i < length; ++i)
        s += Utf8Of(f, static_cast<unsigned char>(text[i]));
    return s;
}

// Draws at x and top in whatever frame the caller has set on cr, and restores cr before returning.
// The layout comes from the face's own cache, keyed by the UTF-8 text; position and colour are not
// part of the layout and may differ from call to call.
void RenderLayout(cairo_t* cr, const FontInst& f, const std::string& s, double x, double top)
{
    auto kept = f.layouts.find(s);
    if (kept == f.layouts.end()) {
        if (f.layouts.size() >= FontInst::kKeptLayouts)
            f.DropLayouts();  // many different texts (values): start again rather than grow
        PangoLayout* made = NewLayout(f, s);
        kept = f.layouts.emplace(s, FontInst::Laid{made, pango_layout_get_baseline(made)}).first;
    }
    PangoLayout* l = kept->second.layout;
    cairo_save(cr);
    // Translating before scaling keeps x in unstretched device units; only the glyphs widen.
    cairo_translate(cr, x, top);
    if (f.xscale != 1.0)
        cairo_scale(cr, f.xscale, 1.0);
    cairo_move_to(cr, 0, 0);
    // Put the baseline where the Windows ascent says, whatever pango's own ascent is.
    cairo_rel_move_to(cr, 0, f.ascent - static_cast<double>(kept->second.baseline) / PANGO_SCALE);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
}

// The baseline's direction: the run is laid out at (x, top) in its own frame, which turns
// counter-clockwise on the device by the escapement around the reference point.
struct RunFrame {
    double ox = 0, oy = 0;
    double angle = 0; // radians, counter-clockwise as the device shows it
    bool Turned() const { return angle != 0; }
    void Apply(cairo_t* cr) const
    {
        if (!Turned())
            return;
        cairo_translate(cr, ox, oy);
        // Positive angles in cairo turn clockwise on a device whose y axis points down, hence the
        // minus sign.
        cairo_rotate(cr, -angle);
    }
    // The device box that holds the frame's box [l, r) x [t, b).
    RECT Bound(double l, double t, double r, double b) const
    {
        if (!Turned())
            return RECT{static_cast<LONG>(std::floor(l)), static_cast<LONG>(std::floor(t)), static_cast<LONG>(std::ceil(r)),
                        static_cast<LONG>(std::ceil(b))};
        double c = std::cos(angle), s = std::sin(angle);
        double xs[4], ys[4];
        int i = 0;
        for (double px : {l, r})
            for (double py : {t, b}) {
                // The same rotation as Apply, written out; the two must change together, or the
                // mask box no longer covers what is drawn. For a quarter turn the frame point (10,
                // 0) lands at (ox, oy - 10), so the text runs upwards. The extra pixel on each
                // side below covers rounding in the sine and cosine.
                xs[i] = ox + px * c + py * s;
                ys[i] = oy - px * s + py * c;
                ++i;
            }
        return RECT{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))) - 1,
                    static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))) - 1,
                    static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))) + 1,
                    static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4))) + 1};
    }
};

// A gray mask over a device box cut to the target, drawn with cairo and then blended in one colour.
struct MaskCanvas {
    RECT box{0, 0, 0, 0};
    int stride = 0;
    std::vector<uint8_t> a;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    MaskCanvas(const Pixels* t, RECT want)
    {
        box = RECT{std::max<LONG>(want.left, 0), std::max<LONG>(want.top, 0), std::min<LONG>(want.right, t->width),
                   std::min<LONG>(want.bottom, t->height)};
        if (box.right <= box.left || box.bottom <= box.top)
            return;
        int w = box.right - box.left, h = box.bottom - box.top;
        // Cairo pads rows to its own alignment, so the stride can exceed the width and must travel
        // with the buffer to BlendCoverage.
        stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
        a.assign(static_cast<size_t>(stride) * h, 0);
        // The surface draws straight into the vector's memory, so the vector must not be resized
        // while the surface exists. This is also why the class cannot be copied.
        surface = cairo_image_surface_create_for_data(a.data(), CAIRO_FORMAT_A8, w, h, stride);
        cr = cairo_create(surface);
        // Lets callers draw in target coordinates although the mask starts at the box's corner.
        cairo_translate(cr, -box.left, -box.top);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
    }
    MaskCanvas(const MaskCanvas&) = delete;
    MaskCanvas& operator=(const MaskCanvas&) = delete;
    ~MaskCanvas() { Close(); }
    bool Empty() const { return !cr; }
    // May be called repeatedly, since the pointers are cleared; Blend and the destructor both rely
    // on this.
    void Close()
    {
        if (cr)
            cairo_destroy(cr);
        if (surface) {
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
        }
        cr = nullptr;
        surface = nullptr;
    }
    void Blend(DC* d, Pixels* t, uint32_t color)
    {
        // The surface is flushed and released before its bytes are read, because cairo may hold
        // back drawing until then.
        Close();
        if (!a.empty())
            BlendCoverage(d, t, box, a.data(), stride, color);
    }
};

// Paints a box of the run's frame in one colour (the opaque background of turned text).
void FillFrameBox(DC* d, const RunFrame& frame, double l, double t, double r, double b, uint32_t color)
{
    auto path = [&](cairo_t* cr) {
        frame.Apply(cr);
        cairo_rectangle(cr, l, t, r - l, b - t);
    };
    // Contexts have either a pixel target, painted through a mask, or a cairo context of their
    // own, painted directly as vectors under the clip. A context with neither draws nothing.
    // DrawRunAt makes the same choice.
    if (Pixels* px = d->Target()) {
        MaskCanvas m(px, frame.Bound(l, t, r, b));
        if (m.Empty())
            return;
        // Without smoothing every mask byte is either empty or full, so the background gets hard
        // edges and no half-blended rim.
        cairo_set_antialias(m.cr, CAIRO_ANTIALIAS_NONE);
        path(m.cr);
        cairo_fill(m.cr);
        m.Blend(d, px, color);
    } else if (d->cr) {
        cairo_save(d->cr);
        ClipVector(d, d->cr);
        cairo_set_source_rgb(d->cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
        path(d->cr);
        cairo_fill(d->cr);
        cairo_restore(d->cr);
    }
}

// Draws one run at a position of its frame (left, top of the cell).
void DrawRunAt(DC* d, FontInst* f, const RunFrame& frame, double x, double top, const char* text, int length,
               const std::vector<int>& adv, bool perChar, uint32_t color)
{
    int width = 0;
    for (int a : adv)
        width += a;
    auto draw = [&](cairo_t* cr) {
        // Laying out the whole run at once places glyphs by the face's own advances, so it is
        // right only while adv holds those same advances. DrawTextRun sets perChar as soon as
        // spacing, stretching or a dx array changes them.
        if (!perChar) {
            RenderLayout(cr, *f, Utf8(*f, text, length), x, top);
            return;
        }
        double cx = x;
        for (int i = 0; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Spaces and control characters have nothing to draw, but their advance still moves
            // the pen.
            if (c > ' ')
                RenderLayout(cr, *f, Utf8Of(*f, c), cx, top);
            cx += adv[static_cast<size_t>(i)];
        }
    };
    if (Pixels* t = d->Target()) {
        // Ink can reach outside the cell, as with slanted letters or accents, so the mask is
        // widened by about one em on every side. A smaller box would cut such glyphs.
        int margin = static_cast<int>(f->em) + 2;
        MaskCanvas m(t, frame.Bound(std::floor(x) - margin, std::floor(top) - margin, std::ceil(x) + width + margin,
                                    std::ceil(top) + f->ascent + f->descent + margin));
        if (m.Empty())
            return;
        cairo_t* cr = m.cr;
        frame.Apply(cr);
        if (f->lf.lfQuality == NONANTIALIASED_QUALITY || d->TargetMono()) {
            cairo_font_options_t* o = cairo_font_options_create();
            cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
            cairo_set_font_options(cr, o);
            cairo_font_options_destroy(o);
        }
        draw(cr);
        if (f->lf.lfUnderline || f->lf.lfStrikeOut) {
            // One fourteenth of the em, and at least one pixel: an em of 11 gives 1, an em of 28
            // gives 2. The lines go into the same mask as the glyphs, so they turn with the run
            // and overlapping parts are not blended twice.
            double th = std::max(1.0, std::round(f->em / 14.0));
            if (f->lf.lfUnderline)
                cairo_rectangle(cr, std::floor(x), std::floor(top) + f->ascent + std::max(1.0, std::round(f->descent / 2.0)) - th / 2,
                                width, th);
            if (f->lf.lfStrikeOut)
                cairo_rectangle(cr, std::floor(x), std::floor(top) + f->ascent - std::round(f->em * 0.3), width, th);
            cairo_fill(cr);
        }
        m.Blend(d, t, color);
    } else if (d->cr) {
        cairo_t* cr = d->cr;
        cairo_save(cr);
        // The clip and the frame are set inside the save and restore pair, so nothing of this run
        // leaks into the next drawing on a page.
        ClipVector(d, cr);
        cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
        frame.Apply(cr);
        draw(cr);
        if (f->lf.lfUnderline) {
            double th = std::max(1.0, std::round(f->em / 14.0));
            cairo_rectangle(cr, x, top + f->ascent + std::max(1.0, std::round(f->descent / 2.0)) - th / 2, width, th);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

} // namespace

// The size is in device units; callers turn it into logical units with LogicalWidth and
// LogicalHeight. The height is that of the face's cell and does not depend on the text, so an
// empty text still has a height.
SIZE MeasureRun(DC* d, const char* text, int length)
{
    FontInst* f = Instance(d);
    int w = 0;
    for (int a : Advances(d, f, text, length))
        w += a;
    return SIZE{w, f->ascent + f->descent};
}

// x and y are logical, everything after LtoD is in device units. The steps are: advances,
// reference point, alignment, background, glyphs, and last the current position. Callers make sure
// that the font map is complete and the text pointer is valid.
void DrawTextRun(DC* d, int x, int y, const char* text, int length, const INT* dx, int dxCount)
{
    FontInst* f = Instance(d);
    std::vector<int> adv = Advances(d, f, text, length);
    bool perChar = f->xscale != 1.0 || d->st.charExtra != 0 || d->st.justifyBreaks > 0;
    if (dx) {
        perChar = true;
        // Caller widths replace the computed advances entirely, extra spacing and justification
        // included. Each one is rounded to device units alone. Characters beyond dxCount keep
        // their own advance.
        for (int i = 0; i < length && i < dxCount; ++i)
            adv[static_cast<size_t>(i)] = static_cast<int>(std::lround(dx[i] * ScaleX(d)));
    }
    int width = 0;
    for (int a : adv)
        width += a;
    UINT align = d->st.textAlign;
    POINT p = (align & TA_UPDATECP) ? LtoD(d, d->st.pos.x, d->st.pos.y) : LtoD(d, x, y);
    // In the compatible graphics mode the glyphs turn with the baseline: the orientation is not used.
    RunFrame frame;
    // The escapement counts tenths of a degree, so 900 becomes 900 * pi / 1800, a quarter turn.
    // The remainder makes a full turn of 3600 the same as no turn and takes the plain path.
    int escapement = f->lf.lfEscapement % 3600;
    if (escapement != 0) {
        frame.ox = p.x;
        frame.oy = p.y;
        frame.angle = escapement * M_PI / 1800.0;
        // The frame now carries the reference point, so alignment below is worked out around its
        // origin and turns with the text.
        p = POINT{0, 0};
    }
    double left = p.x;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE contains the bit of TA_BOTTOM. The
    // wider value has to be compared in full first, or centred text would be taken for
    // right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    double top = p.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= f->ascent;
    else if (align & TA_BOTTOM)
        top -= f->ascent + f->descent;
    if (d->st.bkMode == OPAQUE) {
        if (frame.Turned()) {
            FillFrameBox(d, frame, left, top, left + width, top + f->ascent + f->descent, ResolveColor(d, d->st.bk));
        } else {
            RECT cell{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left) + width,
                      static_cast<LONG>(top) + f->ascent + f->descent};
            FillDeviceRect(d, cell, ResolveColor(d, d->st.bk));
        }
    }
    DrawRunAt(d, f, frame, left, top, text, length, adv, perChar, ResolveColor(d, d->st.text));
    if (align & TA_UPDATECP) {
        // The current position moves past the text (back for right alignment).
        int lw = static_cast<int>(std::lround(width / ScaleX(d)));
        if ((align & TA_CENTER) == TA_CENTER)
            lw = 0;
        else if (align & TA_RIGHT)
            lw = -lw;
        d->st.pos.x += lw;
    }
}

} // namespace fvplatform::gdi

using namespace fvplatform::gdi;

namespace {

// Uses the size of the scale without its sign, so a mirrored axis still reports a positive width.
// At a scale of 0.5, 10 device units are 20 logical ones.
int LogicalWidth(DC* d, int device) { return static_cast<int>(std::lround(device / std::fabs(ScaleX(d)))); }
int LogicalHeight(DC* d, int device) { return static_cast<int>(std::lround(device / std::fabs(ScaleY(d)))); }

// A negative length means the text ends at its terminator. Null text counts as empty whatever
// length is given.
int TextLen(LPCSTR text, int length) { return text ? (length < 0 ? static_cast<int>(std::strlen(text)) : length) : 0; }

} // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    if (!d || (length > 0 && !text) || length < 0)
        return FALSE;
    // Recorded in the caller's logical coordinates before anything is drawn. Null text is accepted
    // with a length of zero, so the string is built from an empty literal then.
    Record(d, "TextOut " + std::to_string(x) + " " + std::to_string(y) + " \"" + std::string(text ? text : "", length) + "\"");
    DrawTextRun(d, x, y, text, length, nullptr, 0);
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    if (!d || (length && !text))
        return FALSE;
    Record(d, "ExtTextOut " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(options) + " \"" +
                  std::string(text ? text : "", length) + "\"");
    // The clip and background mode are changed for this call only and are put back from here at
    // the end.
    DCState saved = d->st;
    // This happens for an empty text too, so a call with ETO_OPAQUE and length zero simply fills
    // the rectangle with the background colour.
    if (rect && (options & ETO_OPAQUE))
        FillDeviceRect(d, LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom), ResolveColor(d, d->st.bk));
    if (rect && (options & ETO_CLIPPED)) {
        RECT r = LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom);
        // Without a clip there is no region to intersect, so a rectangle far larger than a drawing
        // surface stands for everything.
        std::vector<RECT> base = d->st.hasClip ? d->st.clip : std::vector<RECT>{RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28}};
        d->st.clip = RegionCombine(base, {r}, RGN_AND);
        d->st.hasClip = true;
    }
    if (rect && (options & ETO_OPAQUE))
        d->st.bkMode = TRANSPARENT; // the rectangle is the background
    if (length)
        DrawTextRun(d, x, y, text, static_cast<int>(length), dx, static_cast<int>(length));
    POINT pos = d->st.pos;
    // Only the fields changed above are restored, not the whole state: DrawTextRun may have moved
    // the current position for TA_UPDATECP, and that must outlast the call.
    d->st.clip = saved.clip;
    d->st.hasClip = saved.hasClip;
    d->st.bkMode = saved.bkMode;
    d->st.pos = pos;
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    if (!d || !size || length < 0 || (length && !text))
        return FALSE;
    SIZE s = MeasureRun(d, text, length);
    *size = SIZE{LogicalWidth(d, s.cx), LogicalHeight(d, s.cy)};
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, SIZE* size) { return GetTextExtentPoint32A(dc, text, length, size); }

BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, SIZE* size)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    if (!d || length < 0 || (length && !text))
        return FALSE;
    FontInst* f = Instance(d);
    std::vector<int> adv = Advances(d, f, text, length);
    int total = 0, n = 0;
    for (int i = 0; i < length; ++i) {
        total += adv[static_cast<size_t>(i)];
        // Converts the running total, not each advance, so rounding does not add up. At scale 2,
        // three advances of 5 give 3, 5 and 8 logical units; converting each one alone would give
        // 3, 6 and 9.
        int lw = LogicalWidth(d, total);
        if (dx)
            dx[i] = lw;
        if (lw <= maxExtent)
            n = i + 1;
    }
    if (fit)
        *fit = n;
    // The size covers the whole text, not only the characters that fit.
    if (size)
        *size = SIZE{LogicalWidth(d, total), LogicalHeight(d, f->ascent + f->descent)};
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    if (!d || !tm)
        return FALSE;
    FontInst* f = Instance(d);
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = LogicalHeight(d, f->ascent);
    tm->tmDescent = LogicalHeight(d, f->descent);
    // Added from the two rounded parts, so that height equals ascent plus descent exactly for
    // callers that place baselines.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = LogicalHeight(d, f->internalLeading);
    tm->tmExternalLeading = LogicalHeight(d, f->externalLeading);
    tm->tmAveCharWidth = LogicalWidth(d, f->aveWidth);
    tm->tmMaxCharWidth = LogicalWidth(d, f->maxWidth);
    tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = d->logPixelsX;
    tm->tmDigitizedAspectY = d->logPixelsY;
    tm->tmFirstChar = 32;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = 128;
    tm->tmBreakChar = 32;
    tm->tmItalic = f->lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = f->lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = f->lf.lfStrikeOut ? 1 : 0;
    // Judged by the family actually drawn, not by the pitch the caller asked for, so the flags fit
    // the widths reported above.
    bool fixed = f->family == "Liberation Mono" || f->family == "OCRA" || f->family == "OCR B";
    int family = fixed ? FF_MODERN : (f->family == "Liberation Serif" ? FF_ROMAN : FF_SWISS);
    // TMPF_FIXED_PITCH set means a variable-pitch font, as GDI has it.
    tm->tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm->tmCharSet = f->lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR face)
{
    if (!FontsReady())
        return 0;
    DC* d = GetDCObject(dc);
    if (!d)
        return 0;
    FontInst* f = Instance(d);
    std::string name(f->lf.lfFaceName, strnlen(f->lf.lfFaceName, LF_FACESIZE));
    if (name.empty())
        name = f->family;
    // With no buffer the result counts the terminator; with a buffer it does not. "Arial" answers
    // 6 without a buffer, and with room for 4 it writes "Ari" and returns 3.
    if (!face)
        return static_cast<int>(name.size()) + 1;
    if (size <= 0)
        return 0;
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return static_cast<int>(n);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths)
{
    if (!FontsReady())
        return FALSE;
    DC* d = GetDCObject(dc);
    // advance has 256 entries, so a last character above 255 is refused before the loop can read
    // past them.
    if (!d || !widths || last < first || last > 255)
        return FALSE;
    FontInst* f = Instance(d);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = LogicalWidth(d, f->advance[c]);
    return TRUE;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths) { return GetCharWidth32A(dc, first, last, widths); }

namespace {

// The index of the form-font file a path names, or -1.
int FormFileOf(const char* file)
{
    for (size_t i = 0; i < kFormFontFileCount; ++i)
        if (FormPath(i) == file)
            return static_cast<int>(i);
    return -1;
}

bool IsReadableFile(const char* file)
{
    struct stat st;
    return stat(file, &st) == 0 && S_ISREG(st.st_mode) && access(file, R_OK) == 0;
}

// A form file's registration moves only what a form face maps to (the face or the system's
// substitute); every other face's instance, its metrics and its kept layouts stay as they are.
void DropFormFaceInstances()
{
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        const LOGFONTA& lf = it->second->lf;
        if (IsFormFace(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))))
            it = cache.erase(it);
        else
            ++it;
    }
}

// Pango keeps its own results of font matching, so it has to be told before instances are built
// anew. All instances go, since any name may now resolve to another family.
void FontSetChanged()
{
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(FS().map));
    Cache().clear();
}

} // namespace

int AddFontResourceA(LPCSTR file)
{
    // Only absolute paths: a bare name is never searched for.
    if (!file || file[0] != '/' || !IsReadableFile(file)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    FontSystem& fs = FS();
    int form = FormFileOf(file);
    if (form >= 0) {
        // Its stand-in is part of the layer's own set; registering makes the form face visible.
        ++FF().registered[form];
        DropFormFaceInstances();
        return 1;
    }
    // A file fontconfig refuses is not listed in added and leaves the caches untouched.
    if (!FcConfigAppFontAddFile(fs.config, reinterpret_cast<const FcChar8*>(file)))
        return 0;
    FF().added.emplace_back(file);
    FontSetChanged();
    return 1;
}

BOOL RemoveFontResourceA(LPCSTR file)
{
    if (!file || !*file)
        return FALSE;
    int form = FormFileOf(file);
    if (form >= 0) {
        // A removal without a matching earlier add fails and keeps the count from going below
        // zero.
        if (FF().registered[form] <= 0)
            return FALSE;
        --FF().registered[form];
        DropFormFaceInstances();
        return TRUE;
    }
    auto& added = FF().added;
    auto it = std::find(added.begin(), added.end(), std::string(file));
    if (it == added.end())
        return FALSE;
    // Takes out one entry only; a file added twice stays in the rebuilt set. The erase comes
    // before the rebuild, which loads whatever is left in the list.
    added.erase(it);
    // fontconfig cannot take one application font back: rebuild the set without it.
    FontSystem& fs = FS();
    FcConfigAppFontClear(fs.config);
    // The clear above dropped the layer's own files too, so they go back first, followed by the
    // remaining added files in their old order.
    for (const std::string& f : FM().files)
        FcConfigAppFontAddFile(fs.config, reinterpret_cast<const FcChar8*>(f.c_str()));
    for (const std::string& f : added)
        FcConfigAppFontAddFile(fs.config, reinterpret_cast<const FcChar8*>(f.c_str()));
    FcConfigBuildFonts(fs.config);
    FontSetChanged();
    return TRUE;
}

// ---- Font enumeration ----

int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data)
{
    DC* d = GetDCObject(dc);
    if (!d || !proc)
        return 0;
    std::vector<std::string> faces;
    if (!family || !*family) {
        for (const FaceMap& m : kFaces)
            if (!IsFormFace(m.windows) || FormFaceRegistered(m.windows))
                faces.push_back(m.windows);
        for (const char* f : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans", "OCRA", "OCR B"})
            faces.push_back(f);
    } else {
        std::string want = family;
        // Windows names from the table count as known even though fontconfig has no family of that
        // name.
        bool known = false;
        for (const FaceMap& m : kFaces)
            known = known || strcasecmp(m.windows, want.c_str()) == 0;
        if (IsFormFace(want) && !FormFaceRegistered(want))
            return 1; // a form face whose files are not registered is not installed
        if (!known && !FamilyExists(want))
            return 1; // nothing to enumerate: the callback is not called
        faces.push_back(want);
    }
    struct Style {
        LONG weight;
        BYTE italic;
        const char* name;
        const char* suffix;
    };
    const Style styles[] = {{FW_NORMAL, 0, "Regular", ""},
                            {FW_BOLD, 0, "Bold", " Bold"},
                            {FW_NORMAL, 1, "Italic", " Italic"},
                            {FW_BOLD, 1, "Bold Italic", " Bold Italic"}};
    int result = 1;
    DCState saved = d->st;
    for (const std::string& face : faces) {
        std::vector<Style> faceStyles;
        // Runs parallel to faceStyles: entry k of one belongs to entry k of the other, so each
        // push needs its partner.
        std::vector<std::string> fullNames;
        if (IsFormFace(face)) {
            // One entry per registered file, under the full name the form-font table expects.
            bool bold = false, italic = false;
            for (size_t i = 0; i < kFormFontFileCount; ++i) {
                const FormFontFile& ff = kFormFontFiles[i];
                if (FF().registered[i] <= 0 || strcasecmp(face.c_str(), ff.face) != 0)
                    continue;
                faceStyles.push_back({ff.weight, ff.italic, ff.weight == FW_BOLD ? "Bold" : ff.italic ? "Italic" : "Regular", ""});
                fullNames.emplace_back(ff.fullName);
                bold = bold || ff.weight == FW_BOLD;
                italic = italic || ff.italic;
            }
            // No file of its own stands behind this entry; it appears only while both a bold and
            // an italic file of the face are registered.
            if (bold && italic && strcasecmp(face.c_str(), "Melkaran II") == 0) {
                faceStyles.push_back(styles[3]);
                fullNames.emplace_back("Melkaran Bold Italic");
            }
        } else {
            for (const Style& st : styles) {
                faceStyles.push_back(st);
                fullNames.push_back(face + st.suffix); // the full name the installed face carries
            }
        }
        for (size_t k = 0; k < faceStyles.size(); ++k) {
            const Style& st = faceStyles[k];
            ENUMLOGFONTA elf{};
            // Twelve points, as a character height: -16 at 96 dots per inch.
            elf.elfLogFont.lfHeight = -static_cast<LONG>(std::lround(12.0 * d->logPixelsY / 72.0));
            elf.elfLogFont.lfWeight = st.weight;
            elf.elfLogFont.lfItalic = st.italic;
            elf.elfLogFont.lfCharSet = ANSI_CHARSET;
            elf.elfLogFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
            // One less than the field is copied into a zeroed structure, so a name cut short still
            // ends in a terminator.
            std::strncpy(elf.elfLogFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
            const std::string& full = fullNames[k];
            std::strncpy(reinterpret_cast<char*>(elf.elfFullName), full.c_str(), LF_FULLFACESIZE - 1);
            std::strncpy(reinterpret_cast<char*>(elf.elfStyle), st.name, LF_FACESIZE - 1);
            NEWTEXTMETRICA ntm{};
            HFONT f = CreateFontIndirectA(&elf.elfLogFont);
            HFONT old = d->st.font;
            // The font is placed in the state directly and taken out again before it is deleted,
            // so the context never keeps a handle to a deleted font. Cached instances are keyed by
            // the font's values, not by the handle, and outlive it.
            d->st.font = f; // measured without a selection
            GetTextMetricsA(dc, &ntm);
            d->st.font = old;
            DeleteObject(f);
            ntm.ntmSizeEM = 2048;
            ntm.ntmCellHeight = static_cast<UINT>(ntm.tmHeight);
            ntm.ntmAvgWidth = static_cast<UINT>(ntm.tmAveCharWidth);
            result = proc(&elf.elfLogFont, &ntm, TRUETYPE_FONTTYPE, data);
            if (!result) {
                d->st = saved;
                return 0;
            }
            if (!family || !*family)
                break; // one entry per family
        }
    }
    return result;
}

// ---- DrawText ----

namespace {

// One output line of DrawTextA, after prefix handling, wrapping and shortening. prefixAt counts
// within text, and -1 means that nothing is underlined.
struct Line {
    std::string text;
    int prefixAt = -1; // index of the character to underline
};

// Logical width, the unit DrawTextA and Tabbed calculate in.
int Width(DC* d, const std::string& s)
{
    return LogicalWidth(d, MeasureRun(d, s.data(), static_cast<int>(s.size())).cx);
}

// Replaces each tab with spaces up to the next stop, to within half a space. With an average width
// of 6 and 8 characters per tab, stops are 48 apart; text 50 wide aims for 96, and 15 spaces of 3
// bring it to 95. Text that ends exactly on a stop goes on to the next one, so a tab always adds
// at least one space.
std::string ExpandTabs(DC* d, const std::string& s, int tabChars)
{
    TEXTMETRICA tm;
    GetTextMetricsA(static_cast<HDC>(d->handle), &tm);
    std::string out;
    int spaceW = std::max(1, Width(d, " "));
    int stop = std::max(1, tabChars * tm.tmAveCharWidth);
    for (char c : s) {
        if (c != '\t') {
            out += c;
            continue;
        }
        int w = Width(d, out);
        int next = (w / stop + 1) * stop;
        do {
            out += ' ';
        } while (Width(d, out) + spaceW / 2 < next);
    }
    return out;
}

} // namespace

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (!FontsReady())
        return 0;
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return 0;
    int n = TextLen(text, length);
    Record(d, "DrawText \"" + std::string(text ? text : "", static_cast<size_t>(n)) + "\"" +
                  " " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " + std::to_string(rect->right) +
                  " " + std::to_string(rect->bottom) + " " + std::to_string(format));
    std::string src(text ? text : "", static_cast<size_t>(n));

    // Prefix characters: "&x" underlines x, "&&" is one ampersand.
    std::string plain;
    // Index into plain, not into the source text. "a&&b &c" becomes "a&b c" with prefix 4. When
    // several characters are marked, the last one wins; an ampersand at the very end is kept as
    // text.
    int prefix = -1;
    if (!(format & DT_NOPREFIX)) {
        for (size_t i = 0; i < src.size(); ++i) {
            if (src[i] == '&' && i + 1 < src.size()) {
                if (src[i + 1] == '&') {
                    plain += '&';
                    ++i;
                    continue;
                }
                prefix = static_cast<int>(plain.size());
                continue;
            }
            plain += src[i];
        }
        if (format & DT_HIDEPREFIX)
            prefix = -1;
    } else {
        plain = src;
    }

    // With DT_TABSTOP, the second byte of the format carries the tab width in characters; zero
    // falls back to 8.
    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (tabChars <= 0)
        tabChars = 8;
    int boxW = rect->right - rect->left;

    std::vector<Line> lines;
    // start is the line's offset in plain, which turns the text-wide prefix index into one within
    // the line. Lines that do not contain the marked character keep -1.
    auto push = [&](const std::string& s, int start) {
        Line l;
        l.text = s;
        if (prefix >= start && prefix < start + static_cast<int>(s.size()))
            l.prefixAt = prefix - start;
        lines.push_back(l);
    };
    std::vector<std::pair<std::string, int>> paragraphs;
    if (format & DT_SINGLELINE) {
        std::string s;
        for (char c : plain)
            if (c != '\r' && c != '\n')
                s += c;
        paragraphs.push_back({s, 0});
    } else {
        size_t start = 0;
        // Runs one step past the end so that the last paragraph is stored as well. "a\r\nb" gives
        // "a" at 0 and "b" at 3, the pair counting as one break. Text that ends in a break
        // therefore gets an empty last line, which adds to the height.
        for (size_t i = 0; i <= plain.size(); ++i) {
            if (i == plain.size() || plain[i] == '\n' || plain[i] == '\r') {
                paragraphs.push_back({plain.substr(start, i - start), static_cast<int>(start)});
                if (i < plain.size() && plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
    }
    for (auto& [para, start] : paragraphs) {
        std::string p = (format & DT_EXPANDTABS) ? ExpandTabs(d, para, tabChars) : para;
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            push(p, start);
            continue;
        }
        // Greedy word wrap; a word wider than the box stays whole on its line.
        size_t pos = 0;
        while (pos < p.size()) {
            size_t cut = std::string::npos, scan = pos;
            // Extends the line word by word and remembers the last end that fitted. When "one two"
            // fits but "one two three" does not, cut is 7 and the next line starts at 8. Each
            // round moves pos forward: either cut lies beyond it, or it stands on a space that is
            // skipped below.
            for (;;) {
                size_t next = p.find(' ', scan);
                if (next == std::string::npos)
                    next = p.size();
                if (Width(d, p.substr(pos, next - pos)) <= boxW) {
                    cut = next;
                    if (next == p.size())
                        break;
                    scan = next + 1;
                } else {
                    if (cut == std::string::npos)
                        cut = next;
                    break;
                }
            }
            push(p.substr(pos, cut - pos), start + static_cast<int>(pos));
            pos = cut;
            while (pos < p.size() && p[pos] == ' ')
                ++pos; // spaces at a break vanish
        }
        // The loop above does nothing for an empty paragraph, but a blank line still has to take
        // up its height.
        if (p.empty())
            push("", start);
    }

    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

    // Ellipsis for lines that are too wide.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (Line& l : lines) {
            if (Width(d, l.text) <= boxW)
                continue;
            std::string t = l.text;
            // Characters are dropped from the end until the rest and the dots fit. In a box
            // narrower than the dots, the dots alone remain.
            while (!t.empty() && Width(d, t + "...") > boxW)
                t.pop_back();
            l.text = t + "...";
            // The marked character was cut off, so its underline must not appear under the dots.
            if (l.prefixAt >= static_cast<int>(t.size()))
                l.prefixAt = -1;
            // The caller's buffer (room for four more characters, as Windows asks) gets the text shown.
            if ((format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && text &&
                lines.size() == 1) {
                size_t room = static_cast<size_t>(n) + 4;
                size_t k = std::min(l.text.size(), room);
                char* out = const_cast<char*>(text);
                std::memcpy(out, l.text.data(), k);
                if (k < room)
                    out[k] = 0;
            }
        }
    }

    int maxW = 0;
    for (const Line& l : lines)
        maxW = std::max(maxW, Width(d, l.text));
    int totalH = lineH * static_cast<int>(lines.size());

    // Measuring only: the left and top edges stay, and nothing is drawn. Wrapping has already used
    // the width passed in, so the caller sets it beforehand; a single long word can make the
    // result wider than that.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + totalH;
        return totalH;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineH) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineH;
    }
    DCState saved = d->st;
    // The clip is narrowed through the state saved just above, which is what undoes it after the
    // lines are drawn.
    if (!(format & DT_NOCLIP))
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // x and y below already include the alignment. With the caller's own setting the lines would
    // be shifted a second time, and with TA_UPDATECP the coordinates would be ignored.
    d->st.textAlign = TA_LEFT | TA_TOP;
    for (const Line& l : lines) {
        int w = Width(d, l.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxW - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        if (!l.text.empty())
            DrawTextRun(d, x, y, l.text.data(), static_cast<int>(l.text.size()), nullptr, 0);
        if (l.prefixAt >= 0) {
            int ux = x + Width(d, l.text.substr(0, static_cast<size_t>(l.prefixAt)));
            int uw = Width(d, l.text.substr(static_cast<size_t>(l.prefixAt), 1));
            // The underline lies just below the baseline and is one logical unit high. When the
            // scale squeezes that to nothing, the maximum below keeps one device row.
            POINT a = LtoD(d, ux, y + tm.tmAscent + 1), b = LtoD(d, ux + uw, y + tm.tmAscent + 2);
            FillDeviceRect(d, RECT{a.x, a.y, b.x, std::max(b.y, a.y + 1)}, ResolveColor(d, d->st.text));
        }
        y += lineH;
    }
    d->st.clip = saved.clip;
    d->st.hasClip = saved.hasClip;
    d->st.textAlign = saved.textAlign;
    if (format & DT_SINGLELINE) {
        // The result is the distance from the rectangle's top to the bottom of the line. A box of
        // 20 with a line of 12 starts it at 4 and returns 16.
        if (format & DT_VCENTER)
            return (rect->bottom - rect->top + lineH) / 2;
        if (format & DT_BOTTOM)
            return rect->bottom - rect->top;
    }
    return totalH;
}

int DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params)
{
    if (params && rect) {
        // Works on a copy, so the caller's rectangle keeps its edges unless measuring was asked
        // for.
        RECT r = *rect;
        r.left += params->iLeftMargin;
        r.right -= params->iRightMargin;
        int h = DrawTextA(dc, text, length, &r, format);
        if (format & DT_CALCRECT) {
            // The inner left edge already contains the left margin, so only the right one is added
            // back. Text 40 wide with margins of 5 in a rectangle starting at 0 ends at 45 inside
            // and 50 outside.
            rect->right = r.right + params->iRightMargin;
            rect->bottom = r.bottom;
        }
        params->uiLengthDrawn = static_cast<UINT>(TextLen(text, length));
        return h;
    }
    return DrawTextA(dc, text, length, rect, format);
}

namespace {
// Splits at tabs and lays segments on the tab stops; returns the total width.
int Tabbed(DC* d, HDC dc, int x, int y, LPCSTR text, int length, int tabs, const INT* stops, int origin, bool draw)
{
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    int defaultStop = 8 * tm.tmAveCharWidth;
    int cx = x;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t')
            continue;
        if (draw && i > start)
            DrawTextRun(d, cx, y, text + start, i - start, nullptr, 0);
        cx += Width(d, std::string(text + start, static_cast<size_t>(i - start)));
        if (i < length) {
            int next = 0;
            if (tabs <= 0 || !stops) {
                // Stops repeat from the origin, and a position exactly on one moves to the next.
                // With a step of 40, both 40 and 60 lead to 80.
                next = origin + ((cx - origin) / std::max(1, defaultStop) + 1) * defaultStop;
            } else if (tabs == 1) {
                int step = std::max(1, stops[0]);
                next = origin + ((cx - origin) / step + 1) * step;
            } else {
                next = cx;
                for (int k = 0; k < tabs; ++k)
                    if (origin + stops[k] > cx) {
                        next = origin + stops[k];
                        break;
                    }
            }
            cx = next;
        }
        start = i + 1;
    }
    return cx - x;
}
} // namespace

LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int length, int tabs, const INT* tabStops, int origin)
{
    if (!FontsReady())
        return 0;
    DC* d = GetDCObject(dc);
    if (!d || length < 0 || (length && !text))
        return 0;
    UINT align = d->st.textAlign;
    // Tabbed passes a position for each segment. With TA_UPDATECP set, DrawTextRun would ignore it
    // and draw from the current position instead, so the gaps at the tabs would be lost.
    d->st.textAlign = align & ~static_cast<UINT>(TA_UPDATECP);
    int w = Tabbed(d, dc, x, y, text, length, tabs, tabStops, origin, true);
    d->st.textAlign = align;
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(tm.tmHeight)));
}

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int length, int tabs, const INT* tabStops)
{
    if (!FontsReady())
        return 0;
    DC* d = GetDCObject(dc);
    if (!d || length < 0 || (length && !text))
        return 0;
    int w = Tabbed(d, dc, 0, 0, text, length, tabs, tabStops, 0, false);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // Width in the low word and height in the high word, 16 bits each.
    return MAKELONG(static_cast<WORD>(w), static_cast<WORD>(tm.tmHeight));
}

namespace fvplatform::gdi {

// Stops at the first file that is absent, not a regular file or not readable, and reports that
// one. Code 0 means that every file passed, which is also the answer for an empty list.
FontMapError CheckFontMap(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        struct stat st;
        if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(file.c_str(), R_OK) != 0) {
            size_t slash = file.rfind('/');
            std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
            // The condensed faces are tested first because their names also begin with "DejaVu"
            // and come from another package. A name that matches no prefix gets a text without a
            // package hint.
            std::string package = name.rfind("DejaVuSansCondensed", 0) == 0 ? "fonts-dejavu-extra"
                                  : name.rfind("DejaVu", 0) == 0            ? "fonts-dejavu-core"
                                  : name.rfind("Liberation", 0) == 0        ? "fonts-liberation2"
                                  : name.rfind("OCRA", 0) == 0              ? "fonts-ocr-a"
                                  : name.rfind("OCRB", 0) == 0              ? "fonts-ocr-b"
                                                                            : "";
            FontMapError e;
            e.code = ERROR_FILE_NOT_FOUND;
            e.file = file;
            e.text = "A face of the font map is missing: " + file +
                     (package.empty() ? std::string() : " (package " + package + "; run scripts/setup)");
            return e;
        }
    }
    return FontMapError{};
}

const FontMapError& FontMapStartup() { return FontMapStatus(); }

std::vector<std::string> FontMapFiles() { return FM().files; }

void SetFontMapFiles(const std::vector<std::string>& files)
{
    FontMapState& s = FM();
    // An empty list restores the built-in files. Clearing checked makes the next text call look at
    // the files again.
    s.files = files.empty() ? std::vector<std::string>(std::begin(kFontFiles), std::end(kFontFiles)) : files;
    s.checked = false;
}

// Registration counts belong to the table rows, not to paths, so they outlast a change of folder;
// from then on files are recognised under the new one only.
void SetFormFontFolder(const std::string& folder)
{
    FormFontState& s = FF();
    s.folder = folder.empty() ? std::string("/usr/share/fonts") : folder;
    // "/fonts/" becomes "/fonts", so that FormPath does not produce a doubled slash that no
    // caller's path would match. A lone "/" is kept.
    while (s.folder.size() > 1 && s.folder.back() == '/')
        s.folder.pop_back();
    Cache().clear();
}

const std::string& FormFontFolder() { return FF().folder; }

// Only builds the path; whether a file exists there is not checked. A null name yields an empty
// string, like an unknown one.
std::string FormFontPath(const char* name)
{
    for (size_t i = 0; name && i < kFormFontFileCount; ++i)
        if (std::strcmp(kFormFontFiles[i].name, name) == 0)
            return FormPath(i);
    return std::string();
}

std::string FormFontRelativePath(const char* name)
{
    for (const FormFontFile& f : kFormFontFiles)
        if (name && std::strcmp(f.name, name) == 0)
            return f.relative;
    return std::string();
}

// Follows the same rules as drawing, with no pitch or family bits set: an unknown name gives
// Liberation Sans, and an empty or null one gives DejaVu Sans. The answer for a form face changes
// with its registration.
std::string MappedFamily(const char* face)
{
    LOGFONTA lf{};
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    bool pi = false;
    FS();
    return MapFamily(lf, pi);
}

} // namespace fvplatform::gdi
