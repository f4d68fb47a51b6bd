// The whole of zpdfCLibFontManager: the painters' font ids mapped to the writer's PDF fonts.

#include "Src/High/SS/PDF/zpdfCLibFontManager.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Turns a painter's font id into a face, size and scale through a fixed table, and loads each face
// into the writer when it is first needed. Built-in faces come from the writer's own metrics;
// external ones come from a block in shared memory if one is available, otherwise from the font
// files. LoadFontsIntoCache writes those blocks and FromBlock reads them back, so the two must
// agree on the layout. mLoaded remembers the writer's font index for each face, and SelectFont,
// GetFont and GetTextWidth build on it.
const char kThisFile[] = "zpdfCLibFontManager";

const char kFaceNames[kzpdfFaceCount][36] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Helvetica-Narrow", "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique",
    "Melkrn__", "Courier", "OCR-A___", "OCRB____", "", "", "", "",
};
// Indexed by face, like kFaceNames. Zero or more is the writer's built-in font number; a negative
// value is an external font whose shared memory slot is -source - 1, so -3 lies in slot 2.
const int32_t kSources[kzpdfFaceCount] = {0, 1, 2, 3, 22, 24, 23, -1, 9, -2, -3, 0, 0, 0, 0};

// An id is simply the position of its row, so the order of the add calls fixes what each id means.
// Inserting a row in the middle would shift all later ids; new rows belong at the end, with
// kzpdfFontIdCount raised to match.
struct IdTable {
    uint16_t rows[kzpdfFontIdCount][3];
    IdTable()
    {
        int id = 0;
        auto add = [&](uint16_t face, uint16_t size, uint16_t scale) {
            rows[id][0] = face;
            rows[id][1] = size;
            rows[id][2] = scale;
            ++id;
        };
        const uint16_t six[] = {6, 8, 10, 12, 14, 18};
        // Ids 0 to 23, six sizes for each face: id 8 is face 1 at size 10.
        for (uint16_t f = 0; f < 4; ++f)
            for (uint16_t s : six)
                add(f, s, 100);
        for (uint16_t f = 4; f < 7; ++f)
            for (uint16_t s : six)
                add(f, s, 80);
        for (uint16_t s : {8, 10, 12, 14, 18})
            add(7, s, 100);
        for (uint16_t s : {8, 10, 12})
            add(8, s, 100);
        add(9, 12, 100);
        // Size 9 was not among the six sizes above, so it gets ids 51 to 57 here; id 51 is face 0,
        // Helvetica, at size 9.
        for (uint16_t f = 0; f < 4; ++f)
            add(f, 9, 100);
        for (uint16_t f = 4; f < 7; ++f)
            add(f, 9, 80);
        add(9, 10, 100);
        add(10, 10, 100);
        add(10, 12, 100);
        // Some of these rows repeat a face and size that already have a lower id, so two different
        // ids can stand for the same font.
        for (uint16_t f = 0; f < 4; ++f)
            for (uint16_t s : {5, 6, 7, 8, 9, 10, 11, 12, 14, 18, 24, 36})
                add(f, s, 100);
    }
};
const IdTable kIds;

// An id outside the table becomes 51, Helvetica at size 9, so the row lookups stay inside the
// table.
uint16_t Id(uint16_t id) { return id >= kzpdfFontIdCount ? 51 : id; }

// --- the cached font block ---
// 0-151 font record, 152-279 descriptor, 280-319 font file record, 320-831 widths, 832- program.
constexpr size_t kBaseFont = 0, kFirst = 72, kLast = 74, kKind = 76;
constexpr size_t kAscent = 152, kCap = 156, kDescent = 160, kFlags = 164, kBBox = 168, kItalic = 184, kStemV = 188,
                 kXHeight = 192, kFontName = 196;
constexpr size_t kLength = 288, kLength1 = 292, kLength2 = 296, kLength3 = 300, kProgramKind = 304, kDataAt = 308;
constexpr size_t kWidths = 320;

// Copied bytewise because a block in shared memory need not be aligned for a 32-bit access. The
// values are in the machine's own byte order.
void Put32(uint8_t* b, size_t at, int32_t v) { std::memcpy(b + at, &v, 4); }
int32_t Get32(const uint8_t* b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}

void PutName(uint8_t* b, size_t at, size_t room, const std::string& s)
{
    // Copies at most room - 1 bytes and writes no terminator; it relies on the block having been
    // zeroed.
    std::memcpy(b + at, s.data(), std::min(s.size(), room - 1));
}
std::string GetName(const uint8_t* b, size_t at, size_t room)
{
    const char* p = reinterpret_cast<const char*>(b + at);
    // The search for the terminator stops at the end of the field, so a name without one cannot
    // run into the next field.
    return std::string(p, strnlen(p, room));
}

std::string CheckedBaseName(const std::string& name)
{
    if (name.size() <= 31)
        return name;
    // Level -1 is fatal: under the document's error handler this throws, and the cut name below is
    // returned only if the installed handler comes back.
    cpdf_GlobalError(-1, "font loading", "baseFont2 buffer too small");
    return name.substr(0, 31);
}

int CreateBuiltin(int number, const char* face)
{
    // Fonts are shared by face name, so a face that falls back to Helvetica reuses the Helvetica
    // entry if there is one.
    int existing = cpdf_findFont(face);
    if (existing >= 0)
        return existing;
    // Static because the font keeps a pointer to it. Without metrics all characters then measure
    // 0.
    static const int16_t kNoWidths[256] = {};
    int i = cpdf_newFont();
    fontinfo_& f = cpdf_font(i);
    f.faceName = face;
    const char* base = cpdf_BuiltinFontName(number);
    f.baseFont = CheckedBaseName(base ? base : face);
    f.fontNumber = number;
    // Numbers below 14 are treated as the PDF standard fonts and get no descriptor. The narrow
    // faces, 22 to 24, become kind 1 and get one below.
    f.kind = number < 14 ? 0 : 1;
    f.encoding = "WinAnsiEncoding";
    f.firstChar = 32;
    f.lastChar = 255;
    const CPDFfontMetrics* m = cpdf_BuiltinMetrics(number);
    f.widths = m ? m->widths : kNoWidths;
    if (f.kind == 1) {
        CPDFfontDescriptor* d = cpdf_newFontDescriptor();
        if (m) {
            d->ascent = m->ascent;
            d->capHeight = m->capHeight;
            d->descent = m->descent;
            d->flags = m->flags;
            std::memcpy(d->bbox, m->bbox, sizeof d->bbox);
            d->italicAngle = m->italicAngle;
            d->stemV = m->stemV;
            d->xHeight = m->xHeight;
        }
        d->fontName = f.baseFont;
        f.descriptor = d;
    }
    return i;
}

// Fills a writer font from metrics and a program held elsewhere.
void FillDescriptor(CPDFfontDescriptor& d, const CPDFfontMetrics& m, const std::string& name)
{
    d.ascent = m.ascent;
    d.capHeight = m.capHeight;
    d.descent = m.descent;
    d.flags = m.flags;
    std::memcpy(d.bbox, m.bbox, sizeof d.bbox);
    d.italicAngle = m.italicAngle;
    d.stemV = m.stemV;
    d.xHeight = m.xHeight;
    d.fontName = name;
}

// Reads a cached block back; false when it is not a sound block.
bool FromBlock(const uint8_t* b, uint32_t size, fontinfo_& f, CPDFfontDescriptor& d, CPDFfontFile& ff)
{
    if (!b || size < kzpdfFontBlockMinimum)
        return false;
    int32_t length = Get32(b, kLength);
    int32_t kind = Get32(b, kProgramKind);
    // The program must fit in what follows the header: with the header ending at 832, a block of
    // 2000 bytes can hold at most 1168 bytes of program. The stored offset must also match the
    // header size, which rejects a block of another layout.
    if (length < 1 || uint32_t(length) > size - kzpdfFontBlockHeader || Get32(b, kDataAt) != int32_t(kzpdfFontBlockHeader) ||
        kind < 1 || kind > 3)
        return false;
    f.baseFont = GetName(b, kBaseFont, 32);
    std::memcpy(&f.firstChar, b + kFirst, 2);
    std::memcpy(&f.lastChar, b + kLast, 2);
    // These bounds keep later lookups inside the 256 widths, because GetTextWidth indexes the
    // table with any character between first and last.
    if (f.firstChar < 0 || f.lastChar > 255 || f.firstChar > f.lastChar || f.baseFont.empty())
        return false;
    // Slots follow each other unpadded: copy the widths out rather than point at them.
    f.ownedWidths.resize(256);
    std::memcpy(f.ownedWidths.data(), b + kWidths, 512);
    d.ascent = Get32(b, kAscent);
    d.capHeight = Get32(b, kCap);
    d.descent = Get32(b, kDescent);
    d.flags = Get32(b, kFlags);
    for (int k = 0; k < 4; ++k)
        d.bbox[k] = Get32(b, kBBox + 4 * size_t(k));
    std::memcpy(&d.italicAngle, b + kItalic, 4);
    d.stemV = Get32(b, kStemV);
    d.xHeight = Get32(b, kXHeight);
    d.fontName = GetName(b, kFontName, 64);
    ff.kind = CPDFprogramKind(kind);
    ff.length = length;
    ff.length1 = Get32(b, kLength1);
    ff.length2 = Get32(b, kLength2);
    ff.length3 = Get32(b, kLength3);
    // The program is not copied. The font points into the shared memory, which therefore has to
    // stay mapped as long as the writer may use the font.
    ff.data = b + kzpdfFontBlockHeader;
    return true;
}

}  // namespace

zpdfCLibFontManager::zpdfCLibFontManager(zpdfCLibSharedMemory* shared) : mShared(shared)
{
    for (uint16_t& s : mLoaded)
        s = kzpdfFaceNotLoaded;
}

zpdfCLibFontManager::~zpdfCLibFontManager() = default;

uint16_t zpdfCLibFontManager::GetFace(uint16_t id) { return kIds.rows[Id(id)][0]; }
uint16_t zpdfCLibFontManager::GetSize(uint16_t id) { return kIds.rows[Id(id)][1]; }
uint16_t zpdfCLibFontManager::GetScale(uint16_t id) { return kIds.rows[Id(id)][2]; }
const char* zpdfCLibFontManager::GetFaceName(uint16_t face) { return face < kzpdfFaceCount ? kFaceNames[face] : ""; }
int32_t zpdfCLibFontManager::GetSource(uint16_t face) { return face < kzpdfFaceCount ? kSources[face] : 0; }

int zpdfCLibFontManager::LoadExternal(const char* faceName, int32_t source)
{
    const uint8_t* block = nullptr;
    uint32_t blockSize = 0;
    if (mShared) {
        zpError e(kNoError);
        // Source -1 maps to slot 0, -2 to slot 1. Any error here only clears the block, and the
        // font files are tried instead; the error itself does not reach the caller.
        block = mShared->GetFont(e, uint32_t(-source - 1));
        blockSize = e.IsOK() ? mShared->GetFontSize(e, uint32_t(-source - 1)) : 0;
        if (e.IsError())
            block = nullptr;
    }
    fontinfo_ f;
    CPDFfontDescriptor d;
    CPDFfontFile ff;
    bool ok = false;
    if (block) {
        // A block that is present but fails the checks is not replaced by the font file; it leads
        // to the Helvetica substitute below.
        ok = FromBlock(block, blockSize, f, d, ff);
        f.kind = 3;
    } else {
        CPDFfontMetrics m;
        CPDFfontProgram p;
        std::string error;
        ok = std::strlen(faceName) < 1024 && cpdf_loadExternalFont(faceName, m, p, error);
        if (ok) {
            f.kind = 2;
            f.baseFont = CheckedBaseName(m.fontName.empty() ? faceName : m.fontName);
            f.ownedWidths.assign(m.widths, m.widths + 256);
            FillDescriptor(d, m, f.baseFont);
            ff.kind = p.kind;
            ff.length = long(p.data.size());
            ff.length1 = p.length1;
            ff.length2 = p.length2;
            ff.length3 = p.length3;
            ff.owned = std::move(p.data);
            ff.data = ff.owned.data();
        }
    }
    if (!ok) {
        // Level 1 is not fatal, so the handler returns and the substitution goes ahead.
        cpdf_GlobalError(1, "ClibPDF", "Font not found: %s >> substituting Helvetica.", faceName);
        return CreateBuiltin(0, "Helvetica");
    }
    int i = cpdf_newFont();
    fontinfo_& w = cpdf_font(i);
    // The name the new entry came with is saved, because the move below overwrites the whole
    // record.
    std::string resource = w.name;
    w = std::move(f);
    w.name = resource;
    w.faceName = faceName;
    // External fonts are numbered from 41 in the order they are loaded: the first gets 41, the
    // second 42.
    w.fontNumber = 41 + mExternalCount++;
    w.encoding = "WinAnsiEncoding";
    // A font from a file covers 32 to 255; one from a block keeps the range stored there.
    if (w.kind == 2) {
        w.firstChar = 32;
        w.lastChar = 255;
    }
    // Taken only after the move, so that it points at the widths this entry now owns.
    w.widths = w.ownedWidths.data();
    CPDFfontDescriptor* wd = cpdf_newFontDescriptor();
    *wd = d;
    CPDFfontFile* wf = cpdf_newFontFile();
    *wf = std::move(ff);
    // The program bytes have moved, so the pointer is taken again from their new owner. For a
    // block font owned is empty and the pointer into shared memory stays.
    if (!wf->owned.empty())
        wf->data = wf->owned.data();
    wd->fontFile = wf;
    // The assignments above replaced the whole records, so both are marked again as having no
    // object number and not being written.
    wd->objectNumber = wd->written = 0;
    wf->objectNumber = wf->written = 0;
    w.descriptor = wd;
    return i;
}

int zpdfCLibFontManager::LoadFace(uint16_t face, float)
{
    if (face >= kzpdfFaceCount)
        face = 0;
    // An index at or past the writer's font count belongs to an earlier font table: a remembered 5
    // with only 3 fonts present is loaded anew. A substitute is remembered like any other font, so
    // a missing one is not searched for on each call.
    if (mLoaded[face] != kzpdfFaceNotLoaded && mLoaded[face] < cpdf_fontCount())
        return mLoaded[face];
    int32_t source = kSources[face];
    int index = source >= 0 ? CreateBuiltin(source, kFaceNames[face]) : LoadExternal(kFaceNames[face], source);
    mLoaded[face] = uint16_t(index);
    return index;
}

void zpdfCLibFontManager::SelectFont(uint16_t id, zpdfCLibFontSelection& selection)
{
    id = Id(id);
    // The id alone is not enough: the writer's font may have been changed by other code, or a new
    // page begun, and then it must be set again.
    if (selection.lastId == int16_t(id) && cpdf_currentFont() == selection.lastFont &&
        cpdf_currentPageNumber() == selection.lastPage)
        return;
    int index = LoadFace(GetFace(id), GetSize(id));
    // Only the size goes to the writer. The row's scale, such as 80 for the narrow faces, is left
    // to callers through GetScale.
    cpdf_setFont(index, float(GetSize(id)));
    selection.lastId = int16_t(id);
    selection.lastFont = cpdf_currentFont();
    selection.lastPage = cpdf_currentPageNumber();
}

void zpdfCLibFontManager::GetFont(uint16_t id, zpdfCLibFontSelection& selection, float& size, int& fontIndex)
{
    id = Id(id);
    uint16_t face = GetFace(id);
    // Loading goes through SelectFont, so the first call for a face also changes the writer's
    // current font; later calls only look it up.
    if (mLoaded[face] == kzpdfFaceNotLoaded)
        SelectFont(id, selection);
    size = float(GetSize(id));
    fontIndex = mLoaded[face];
}

double zpdfCLibFontManager::GetTextWidth(uint16_t id, const char* text, uint32_t length)
{
    if (!text || length == 0)
        return 0.0;
    id = Id(id);
    const fontinfo_& f = cpdf_font(LoadFace(GetFace(id), GetSize(id)));
    long sum = 0;
    for (uint32_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Characters outside the font's range add no width.
        if (f.widths && c >= f.firstChar && c <= f.lastChar)
            sum += f.widths[c];
    }
    // Widths are in thousandths of the font size: a sum of 2500 at size 12 gives 30 points. The
    // row's scale is not included.
    return double(sum) * GetSize(id) / 1000.0;
}

zpError zpdfCLibFontManager::LoadFontsIntoCache(zpError& rError, zpdfCLibResource* slots, uint32_t count)
{
    if (rError.IsError())
        return rError;
    uint32_t stored = 0;
    // Walks the possible external sources and takes the first id whose face uses each one. With
    // the present tables only -1, -2 and -3 are found, which fill slots 0 to 2.
    for (int32_t source = -1; source >= -14; --source) {
        int face = -1;
        for (uint16_t id = 0; id < kzpdfFontIdCount && face < 0; ++id)
            if (kSources[GetFace(id)] == source)
                face = GetFace(id);
        if (face < 0)
            continue;
        uint32_t slot = uint32_t(-source - 1);
        // Too few slots is error 5. Slots filled before this or a later failure keep their blocks.
        if (slot >= count || !slots)
            return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
        CPDFfontMetrics m;
        CPDFfontProgram p;
        std::string error;
        if (!cpdf_loadExternalFont(kFaceNames[face], m, p, error)) {
            std::string text = std::string("The following font failed to load: ") + kFaceNames[face];
            rError = zpCodedError(10296, kThisFile, __LINE__, text.c_str());
            rError.AddContext(zpCStringContext(kThisFile, __LINE__,
                                               "Possible cause : The fonts are wrong or corrupted! Get/Resync the "
                                               "correct ones from the depot."));
            return rError;
        }
        // The upper bound keeps the program length within a signed 32-bit field and the sum below
        // from overflowing.
        if (p.data.empty() || p.data.size() > 0x7FFFFFF0u - kzpdfFontBlockHeader)
            return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
        uint32_t need = uint32_t(p.data.size()) + kzpdfFontBlockHeader;
        if (need < kzpdfFontBlockMinimum)
            need = kzpdfFontBlockMinimum;
        // The parentheses zero the block, which ends the names and leaves unused bytes as 0.
        uint8_t* b = new (std::nothrow) uint8_t[need]();
        if (!b)
            return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
        std::string base = m.fontName.empty() ? kFaceNames[face] : m.fontName;
        // Cut to the 31 characters the field can hold beside its terminator, without the fatal
        // report CheckedBaseName would make.
        if (base.size() > 31)
            base.resize(31);
        PutName(b, kBaseFont, 32, base);
        int16_t first = 32, last = 255;
        std::memcpy(b + kFirst, &first, 2);
        std::memcpy(b + kLast, &last, 2);
        Put32(b, kKind, 3);
        Put32(b, kAscent, m.ascent);
        Put32(b, kCap, m.capHeight);
        Put32(b, kDescent, m.descent);
        Put32(b, kFlags, int32_t(m.flags));
        for (int k = 0; k < 4; ++k)
            Put32(b, kBBox + 4 * size_t(k), m.bbox[k]);
        std::memcpy(b + kItalic, &m.italicAngle, 4);
        Put32(b, kStemV, m.stemV);
        Put32(b, kXHeight, m.xHeight);
        PutName(b, kFontName, 64, base);
        Put32(b, kLength, int32_t(p.data.size()));
        Put32(b, kLength1, int32_t(p.length1));
        Put32(b, kLength2, int32_t(p.length2));
        Put32(b, kLength3, int32_t(p.length3));
        Put32(b, kProgramKind, int32_t(p.kind));
        Put32(b, kDataAt, int32_t(kzpdfFontBlockHeader));
        std::memcpy(b + kWidths, m.widths, 512);
        std::memcpy(b + kzpdfFontBlockHeader, p.data.data(), p.data.size());
        // The slot takes ownership of the block, and length is the whole block with its header,
        // not just the program.
        slots[slot].data.reset(b);
        slots[slot].length = need;
        ++stored;
    }
    // count must equal the number of external fonts exactly: with three sources, passing 4 ends in
    // this error although each load worked.
    if (stored != count) {
        rError = zpCodedError(10296, kThisFile, __LINE__, "Failed to load all of the fonts.");
    }
    return rError;
}
