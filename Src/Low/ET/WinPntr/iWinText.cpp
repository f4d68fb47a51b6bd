// zwPainter: form text in the form fonts, fitted to its box.
#include <algorithm>
#include <cstring>
#include <string>

#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"

namespace {
const char kThisFile[] = "iWinText";
// Index into the form-font style table, where 42 entries come before face 2 and that face starts
// with 8 points, so 43 is its 10-point entry.
constexpr uint32_t kSymbolStyle = 43;
constexpr uint32_t kLeaderStyle = 0;
// Must stay equal to the bold weight in the style table, because GetStyleInfo reports bold only on
// an exact match.
constexpr uint32_t kBoldWeight = 699;
// Caps a leader at 910 characters; DrawFieldText limits its pair count to this so that TextOutA
// never reads past the string.
constexpr int kLeaderPairs = 455;

const std::string& LeaderText()
{
    // Built on the first call and kept, so the pointer from c_str() stays valid while a leader is
    // drawn.
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < kLeaderPairs; ++i)
            s += ". ";
        return s;
    }();
    return text;
}

uint16_t StyleCount()
{
    // The table has to start zeroed: zwdGetFormFontTable leaves it untouched while the form fonts
    // are not installed, and the null counts pointer then gives a count of 0.
    zwdFormFontTable table{};
    zwdGetFormFontTable(table);
    return table.counts ? table.counts[0] : 0;
}

// Returns null both for a style number beyond the table and while the fonts are not installed. The
// record lives in static storage, so it outlasts the local table. The face pointer is written only
// on success.
const zwdTextStyle* StyleRecord(uint32_t style, const char** face)
{
    zwdFormFontTable table{};
    zwdGetFormFontTable(table);
    if (!table.styles || !table.counts || style >= table.counts[0])
        return nullptr;
    const zwdTextStyle* record = &table.styles[style];
    // A face number out of range gives an empty name rather than null, because callers pass the
    // name straight to strncpy or Assign.
    if (face)
        *face = record->face < kFormFontFaceCount ? table.faceNames[record->face] : "";
    return record;
}
}  // namespace

// ReleaseWrapFont clears the handle after deleting the font, so this frees only a font that was
// never released that way.
zwPainter::WinWrapCache::~WinWrapCache()
{
    if (font)
        DeleteObject(font);
}

// The low-resolution screen test comes first and therefore overrides the PostScript weight.
uint32_t zwPainter::WeightOf(const zwdTextStyle& style) const
{
    if (IsLowResolutionScreen())
        return style.lowResWeight;
    return mPostScript ? style.alternateWeight : style.weight;
}

// Leaves the structure as it was when the style is unknown, so callers pass a zeroed one.
void zwPainter::BuildLogFont(uint32_t style, LOGFONT& font)
{
    const char* face = nullptr;
    const zwdTextStyle* record = StyleRecord(style, &face);
    if (!record)
        return;
    // A negative height makes GDI match the character height instead of the cell height, which
    // also includes internal leading.
    font.lfHeight = -PointsToDevice(record->pointSize);
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfWeight = LONG(WeightOf(*record));
    font.lfItalic = record->italic;
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = CLIP_TT_ALWAYS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = 0;
    // Clearing the whole array and copying at most LF_FACESIZE - 1 characters keeps the name
    // terminated even when it is cut.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}

// On an earlier error or an unknown style the output arguments keep their old values.
zpError zwPainter::GetStyleInfo(zpError& rError, uint32_t style, zpString& face, uint16_t& size, uint16_t& bold,
                                uint8_t& italic, uint8_t& widthPercent)
{
    if (rError.IsError())
        return rError;
    const char* name = nullptr;
    const zwdTextStyle* record = StyleRecord(style, &name);
    if (!record)
        return rError = zpRaisedError(kPainterBadStyle, kThisFile, 90, false);
    face.Assign(name);
    size = record->pointSize;
    bold = WeightOf(*record) == kBoldWeight ? 1 : 0;
    italic = record->italic;
    widthPercent = record->widthPercent;
    return rError;
}

// Puts the original font back into both contexts before deleting the painter's own, because GDI
// cannot properly delete a font that is still selected. The cleared handle then forces
// SelectTextFont to create a new font on its next call.
void zwPainter::ReleaseFont()
{
    if (mTextFont) {
        if (mDC && mPreviousFont)
            ::SelectObject(AttribDC(), mPreviousFont);
        if (mDC && OutputDC() != AttribDC() && mPreviousFont)
            ::SelectObject(OutputDC(), mPreviousFont);
        DeleteObject(mTextFont);
        mTextFont = nullptr;
    }
    mPreviousFont = nullptr;
    mCachedFont.lfHeight = -1;
    mCurrentStyle = 0;
}

// Can be called again after a device change, since it deletes the old pair first. With fewer than
// 44 styles the symbol font stays null, and DrawFieldText raises an error for decoration 2.
void zwPainter::BuildFixedFonts()
{
    DeleteFixedFonts();
    LOGFONT lf{};
    if (kSymbolStyle < StyleCount()) {
        BuildLogFont(kSymbolStyle, lf);
        mSymbolFont = CreateFontIndirectA(&lf);
    }
    // Clears the symbol font's values, which would otherwise survive if BuildLogFont found no
    // leader style.
    std::memset(&lf, 0, sizeof lf);
    BuildLogFont(kLeaderStyle, lf);
    mLeaderFont = CreateFontIndirectA(&lf);
    // The pitch is the device width of one ". " pair. If it cannot be measured it stays at -1, and
    // DrawFieldText then draws no dots.
    if (mLeaderFont && mDC) {
        HGDIOBJ previous = ::SelectObject(AttribDC(), mLeaderFont);
        SIZE size{0, 0};
        if (GetTextExtentPoint32A(AttribDC(), ". ", 2, &size))
            mLeaderPitch = int16_t(size.cx);
        ::SelectObject(AttribDC(), previous);
    }
}

void zwPainter::DeleteFixedFonts()
{
    if (mSymbolFont)
        DeleteObject(mSymbolFont);
    if (mLeaderFont)
        DeleteObject(mLeaderFont);
    mSymbolFont = mLeaderFont = nullptr;
    mLeaderPitch = -1;
}

// The painter's font goes into both contexts; the attribute context remembers the previous one.
static HGDIOBJ SelectBoth(CDC* dc, HGDIOBJ font)
{
    // Only the attribute context's old font is returned, so restoring through this function puts
    // that one font into both contexts.
    HGDIOBJ previous = ::SelectObject(dc->m_hAttribDC, font);
    if (dc->m_hDC != dc->m_hAttribDC)
        ::SelectObject(dc->m_hDC, font);
    return previous;
}

// Makes the style's font current in both contexts, reusing the present one when style, height,
// italic and width percentage all match. The height handed back is the negative LOGFONT height,
// which MeasureRuns compares between passes to see whether shrinking still has an effect.
zpError zwPainter::SelectTextFont(zpError& rError, uint32_t style, int16_t reduction, int32_t& height,
                                  uint16_t italicMode)
{
    if (rError.IsError())
        return rError;
    const char* face = nullptr;
    const zwdTextStyle* record = StyleRecord(style, &face);
    if (!record)
        return rError = zpRaisedError(kPainterBadStyle, kThisFile, 90, false);
    if (!mDC || !AttribDC())
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 255, false);
    int32_t h = -PointsToDevice(record->pointSize);
    // Heights are negative, so adding the reduction makes the font smaller: -40 with a reduction
    // of 3 becomes -37. Styles narrower than 40 percent keep their height.
    if (reduction > 0 && record->widthPercent >= 40)
        h += reduction;
    height = h;
    uint8_t percent = record->widthPercent;
    // Asking for 99 percent sends a full-width font through the condensing pass below.
    if (percent == 100 && mPrintDC && mPrintDC->GetSetting(zwPrintDeviceContext::kCondensation))
        percent = 99;
    // Mode 0 follows the style table, 1 forces italic and any other value forces upright.
    uint8_t italic = italicMode == 0 ? record->italic : italicMode == 1 ? 1 : 0;
    if (mTextFont && mCurrentStyle == style && mCachedFont.lfHeight == h && mCachedFont.lfItalic == italic &&
        mCachedWidthPercent == percent)
        return rError;
    mCachedFont.lfHeight = h;
    mCachedFont.lfWeight = LONG(WeightOf(*record));
    mCachedFont.lfItalic = italic;
    mCachedFont.lfCharSet = DEFAULT_CHARSET;
    mCachedFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    mCachedFont.lfClipPrecision = CLIP_TT_ALWAYS;
    std::memset(mCachedFont.lfFaceName, 0, sizeof mCachedFont.lfFaceName);
    std::strncpy(mCachedFont.lfFaceName, face, LF_FACESIZE - 1);
    mCachedFont.lfWidth = 0;
    mCachedWidthPercent = percent;
    // Runs at most twice. The first pass creates the font at its natural width; if it must be
    // condensed, its average character width is scaled and the font is created again. At 99
    // percent an average of 20 gives 19.8, cut to 19.
    for (;;) {
        HFONT font = CreateFontIndirectA(&mCachedFont);
        if (!font) {
            // The previous font is still selected here; the height of -1 marks the cached
            // description as no longer describing it.
            mCachedFont.lfHeight = -1;
            return rError = zpRaisedError(kPainterNoDevice, kThisFile, 255, false);
        }
        // The new font is selected before the old one is deleted. The context's original font is
        // recorded only when the painter had none of its own, so ReleaseFont can still restore it
        // after many changes.
        if (mTextFont) {
            SelectBoth(mDC, font);
            DeleteObject(mTextFont);
        } else {
            mPreviousFont = SelectBoth(mDC, font);
        }
        mTextFont = font;
        if (percent == 100 || mCachedFont.lfWidth != 0)
            break;
        TEXTMETRICA tm{};
        GetTextMetricsA(AttribDC(), &tm);
        mCachedFont.lfWidth = LONG(float(percent) / 100.0f * float(tm.tmAveCharWidth));
        // A width of 0 asks GDI for the default width again, so without this exit the loop would
        // not end.
        if (mCachedFont.lfWidth == 0)
            break;  // too narrow a font to condense
    }
    mCurrentStyle = style;
    return rError;
}

// Measures with the font now selected in the attribute context; a failed call leaves the size at
// zero.
bool zwPainter::TextExtent(const char* text, int length, SIZE& size) const
{
    size = SIZE{0, 0};
    return GetTextExtentPoint32A(AttribDC(), text, length, &size) != 0;
}

// Measures all runs together and, if fit is set, shrinks them one device unit per pass until they
// fit or the spaces can absorb the rest. Returns 1 when the text was compressed and 0 otherwise,
// also on error. The caller must draw with the returned reduction, since the totals belong to that
// font size.
uint16_t zwPainter::MeasureRuns(zpError& rError, int16_t width, uint16_t runCount, const zTextStyleIndex* styles,
                                const uint16_t* lengths, const char* const* texts, int32_t& totalWidth,
                                int32_t& breakCount, int32_t& breakCharWidth, int16_t& reduction, uint16_t fit,
                                uint16_t justify)
{
    if (rError.IsError())
        return 0;
    int32_t available = width - mThick;
    if (!styles || !lengths || !texts) {
        rError = zpRaisedError(6, kThisFile, 349, false);
        return 0;
    }
    if (!mDC || !AttribDC()) {
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 355, false);
        return 0;
    }
    reduction = 0;
    uint16_t compressed = 0, counting = 0;
    int32_t previousHeight = 0;
    for (;;) {
        // The totals start again on each pass because a smaller font changes every width.
        totalWidth = 0;
        breakCount = 0;
        breakCharWidth = 0;
        int32_t breakTotal = 0;
        int32_t lastHeight = 0;
        for (uint16_t i = 0; i < runCount; ++i) {
            if (!texts[i]) {
                rError = zpRaisedError(6, kThisFile, 382, false);
                return 0;
            }
            zpError select(kNoError);
            SelectTextFont(select, styles[i].GetStyle(), reduction, lastHeight, 0);
            if (select.IsError()) {
                rError = zpRaisedError(kPainterNoDevice, kThisFile, 388, false);
                return 0;
            }
            zpError assign = mTextBuffer.Assign(texts[i], lengths[i]);
            if (assign.IsError()) {
                rError = assign;
                return 0;
            }
            SIZE size;
            TextExtent(mTextBuffer.GetText(), int(mTextBuffer.GetLength()), size);
            totalWidth += size.cx;
            // Break characters are counted at once for justified text, otherwise only after the
            // first reduction. Until then breakCount stays 0, and callers skip
            // SetTextJustification.
            if (justify || (counting && compressed)) {
                TEXTMETRICA tm{};
                GetTextMetricsA(AttribDC(), &tm);
                char breakChar = char(tm.tmBreakChar);
                SIZE one;
                TextExtent(&breakChar, 1, one);
                breakCharWidth = one.cx;
                for (uint32_t k = 0; k < mTextBuffer.GetLength(); ++k) {
                    if (mTextBuffer.GetText()[k] == breakChar) {
                        ++breakCount;
                        breakTotal += one.cx;
                    }
                }
            }
        }
        if (!fit || totalWidth <= available)
            return compressed;
        // A single run of up to three characters is never shrunk on a printer; the caller gets its
        // full width and reports it as too wide if need be.
        if (runCount == 1 && lengths[0] < 4 && mPrintDC)
            return compressed;
        if (!justify && !counting) {
            counting = 1;
            continue;
        }
        // A height that no longer changes (a style that is not reduced) cannot shrink either.
        if (lastHeight == 0 || (compressed && lastHeight == previousHeight)) {
            reduction = 0;
            return compressed;
        }
        // Stops shrinking once the excess is less than half the total width of the spaces. With
        // 200 available, a total of 206 and spaces adding up to 20, the excess 6 is below 10, so
        // the caller can take it out of the spaces.
        if (totalWidth - available < breakTotal / 2)
            return 1;
        previousHeight = lastHeight;
        compressed = 1;
        // One more device unit for the next pass, so a height of -40 is tried as -39, then -38.
        ++reduction;
    }
}

// The tests run in order of priority, so the first match wins: flags 0x000C give red because
// 0x0008 is tested before 0x0004. Flags 0x0002 alone end in black, while 0 or 0x1002 give blue.
COLORREF zwPainter::GetFieldColor(int32_t flags, int8_t attribute)
{
    if (!mFieldColours)
        return RGB(0, 0, 0);
    if (attribute < 0 || (flags & 0x0008))
        return RGB(255, 0, 0);
    if (flags & (0x0440 | 0x8000))
        return RGB(0, 128, 0);
    if (flags & 0x0004)
        return RGB(0, 128, 128);
    if (flags & 0x0010)
        return RGB(128, 0, 128);
    if (!(flags & 0x0002) || (flags & 0x1000))
        return RGB(0, 0, 255);
    return RGB(0, 0, 0);
}

// Paints from back to front: erase, frame, background, decoration, marker, then text. A later step
// would be covered if it were moved before the erase or the fill. The text is measured before it
// is aligned, because the offset depends on its final width.
zpError zwPainter::DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                            uint16_t, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                            uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                            const char* text, uint16_t fit)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 787))
        return rError;
    if (kind == 23)
        return Draw3DFrame(rError, x, y, width, height, format, 0);
    HDC dc = OutputDC();
    int32_t t = mThin, T = mThick;
    if (!mBoxEraseOff)
        EraseBox(rError, int16_t(x + t), int16_t(y + t), int16_t(width - T), int16_t(height - t));
    if (frameFlag) {
        // Each bar is longer by one thin line, so the four meet in the lower right corner: with t
        // = 1 and a width of 100 the horizontal bars are 101 long.
        const int32_t edges[4][4] = {{x, y, width + t, t}, {x, y + height, width + t, t}, {x, y, t, height + t},
                                     {x + width, y, t, height + t}};
        for (const auto& e : edges) {
            if (mPatternRect)
                PatternRect(e[0], e[1], e[2], e[3], 0, 0);
            else
                PatBlt(dc, e[0], e[1], e[2], e[3], BLACKNESS);
        }
    }
    COLORREF background = 0;
    if (GetTextBackground(valueState, fieldFlags, valueFlags, background))
        FillSolid(x + t, y + t, width - t, height - t, background);
    DrawBoxDecoration(rError, x, y, width, height, int16_t(x + width - 5), int16_t(y + 2 * t));
    if (rError.IsError())
        return rError;
    DrawFieldMarker(rError, fieldFlags, valueState, 0, 0, int16_t(x + T), int16_t(y + T));
    // Null text is not an error; the box, its decoration and its marker are already drawn.
    if (rError.IsError() || !text)
        return rError;
    int32_t indent = GetMarkerIndent(kind, fieldFlags);
    int32_t tx = x + T + indent;
    // The text loses T on the left and half of T on the right. With T = 2, a width of 100 and no
    // indent, w is 97, and MeasureRuns takes off another T and fits to 95.
    int32_t w = width - (T + T / 2) - indent;
    int32_t total = 0, breaks = 0, breakWidth = 0;
    int16_t reduction = 0;
    // Run lengths are 16-bit, so longer text is cut at 65535 characters instead of wrapping round
    // to a short length.
    uint16_t length = uint16_t(std::min<size_t>(std::strlen(text), 0xFFFF));
    const char* texts[1] = {text};
    uint16_t compressed = MeasureRuns(rError, int16_t(w), 1, &style, &length, texts, total, breaks, breakWidth,
                                      reduction, fit, 0);
    if (rError.IsError())
        return rError;
    // Text still wider than the box after compression depends on narrower spaces, so it overrides
    // the requested alignment.
    if (total > w && compressed)
        alignment = 3;
    bool justified = false;
    if (alignment == 1) {
        tx += w - total;
    } else if (alignment == 2) {
        tx += (w - total) / 2;
    } else if (alignment == 3 && breaks > 0) {
        // The difference may be negative: with w = 97, a total of 100 and 3 spaces, each space
        // loses one unit.
        SetTextJustification(dc, w - total, breaks);
        justified = true;
    }
    int32_t fontHeight = 0;
    zpError select(kNoError);
    // Measuring leaves its last trial font selected, so the font is chosen again with the final
    // reduction; bit 0x10 of the value flags forces italic.
    SelectTextFont(select, style.GetStyle(), reduction, fontHeight, (valueFlags & 0x10) ? 1 : 0);
    if (select.IsError()) {
        if (justified)
            SetTextJustification(dc, 0, 0);
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 978, false);
    }
    COLORREF previousColour = SetTextColor(dc, GetFieldColor(valueState, valueFlags));
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    int32_t baseline = y + height - T - (frameFlag ? t : 0);
    TextOutA(dc, tx - GetTextOffset(valueState, fieldFlags), baseline, text, length);
    SetTextColor(dc, previousColour);
    // Justification stays in the device context and would stretch the spaces of whatever is drawn
    // next.
    SetTextJustification(dc, 0, 0);
    // Both conditions are raised after the text is on the page, so they tell the caller how it was
    // placed. Compression is tested first and hides the too-wide result.
    if (compressed)
        return rError = zpRaisedError(kPainterCompressed, kThisFile, 1018, false);
    if (total > w)
        return rError = zpRaisedError(kPainterTooWide, kThisFile, 1023, false);
    return rError;
}

// Draws several runs on one baseline, each in its own style but all with the same reduction. The
// symbol at the right edge is drawn first because it narrows the space for the text; the dot
// leader comes last because it fills what the text leaves.
zpError zwPainter::DrawFieldText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                 const zFieldTextRuns& runs)
{
    if (rError.IsError())
        return rError;
    if (!runs.runTexts || !runs.runLengths || !runs.runStyles)
        return rError = zpRaisedError(6, kThisFile, 493, false);
    if (NoDevice(rError, kThisFile, 499))
        return rError;
    HDC dc = OutputDC();
    int32_t T = mThick;
    int32_t baseline = y + height;
    int32_t tx = x, w = width;
    if (!runs.noInset) {
        baseline -= T;
        tx += T;
        w -= T;
    }
    int32_t right = x + width;
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    COLORREF previousColour = SetTextColor(dc, FormColour(runs.colour));
    // Every exit after the colour change goes through here, so the context gets its old text
    // colour back on errors too.
    auto finish = [&](const zpError& e) {
        SetTextColor(dc, previousColour);
        return rError = e;
    };
    if (runs.decoration == 2) {
        if (!mSymbolFont)
            return finish(zpRaisedError(kPainterNoDevice, kThisFile, 532, false));
        ReleaseFont();  // the symbol font takes the painter's place for a moment
        HGDIOBJ previous = SelectBoth(mDC, mSymbolFont);
        if (!previous)
            return finish(zpRaisedError(kPainterNoDevice, kThisFile, 539, false));
        SIZE g;
        TextExtent("G", 1, g);
        // Taking the glyph's width off first makes tx + w its left edge: with tx = 10, w = 100 and
        // a glyph of 8, w becomes 92 and the glyph starts at 102.
        w -= g.cx;
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, tx + w, baseline, "G", 1);
        SelectBoth(mDC, previous);
    }
    int32_t total = 0, breaks = 0, breakWidth = 0;
    int16_t reduction = 0;
    uint8_t alignment = runs.alignment;
    // Alignment 3 asks for break counting from the first pass, so that text which already fits can
    // be spread.
    uint16_t compressed = MeasureRuns(rError, int16_t(w), runs.runCount, runs.runStyles, runs.runLengths, runs.runTexts,
                                      total, breaks, breakWidth, reduction, runs.fit, alignment == 3 ? 1 : 0);
    if (rError.IsError())
        return finish(rError);
    // Unlike DrawText, any compression leads to justification here, even when the smaller text
    // fits.
    if (compressed)
        alignment = 3;
    if (alignment == 1)
        tx += w - total;
    else if (alignment == 2)
        tx += (w - total) / 2;
    else if (alignment == 3 && breaks > 0)
        SetTextJustification(dc, w - total, breaks);
    for (uint16_t i = 0; i < runs.runCount; ++i) {
        int32_t fontHeight = 0;
        zpError select(kNoError);
        SelectTextFont(select, runs.runStyles[i].GetStyle(), reduction, fontHeight, 0);
        if (select.IsError()) {
            SetTextJustification(dc, 0, 0);
            return finish(zpRaisedError(kPainterNoDevice, kThisFile, 623, false));
        }
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, tx, baseline, runs.runTexts[i], runs.runLengths[i]);
        SIZE size;
        TextExtent(runs.runTexts[i], runs.runLengths[i], size);
        tx += size.cx;
    }
    SetTextJustification(dc, 0, 0);
    if (runs.decoration == 1 || runs.decoration == 2) {
        // With decoration 2 the dots end at the symbol's left edge, as w has already lost its
        // width; otherwise they run to the edge of the box.
        int32_t leaderRight = runs.decoration == 2 ? x + (runs.noInset ? 0 : T) + w : right;
        int32_t space = leaderRight - (tx + T);
        if (space > 0) {
            if (!mLeaderFont)
                return finish(zpRaisedError(kPainterNoDevice, kThisFile, 690, false));
            ReleaseFont();
            HGDIOBJ previous = SelectBoth(mDC, mLeaderFont);
            if (!previous)
                return finish(zpRaisedError(kPainterNoDevice, kThisFile, 697, false));
            // Only whole pairs are drawn, set flush right. A space of 100 with a pitch of 8 gives
            // 12 pairs, 24 characters, starting 96 units before the right end.
            int32_t n = mLeaderPitch > 0 ? space / mLeaderPitch : 0;
            n = std::min<int32_t>(n, kLeaderPairs);
            if (n > 0)
                TextOutA(dc, leaderRight - n * mLeaderPitch, baseline, LeaderText().c_str(), int(2 * n));
            SelectBoth(mDC, previous);
        }
    }
    if (compressed)
        return finish(zpRaisedError(kPainterCompressed, kThisFile, 734, false));
    if (total > w)
        return finish(zpRaisedError(kPainterTooWide, kThisFile, 739, false));
    return finish(rError);
}

// Returns null if memory runs out; SelectWrapFont and ReleaseWrapFont accept that, because
// dynamic_cast turns null into null.
zPainterBase::WrapCache* zwPainter::CreateWrapCache(uint32_t style, int16_t width)
{
    return new (std::nothrow) WinWrapCache(style, width, int16_t(int32_t(width * mImageToDeviceX)));
}

// Selects the full-size font in the attribute context only, as wrapping measures and does not
// draw. It bypasses the painter's cached font, so ReleaseWrapFont must follow to put the old font
// back.
void zwPainter::SelectWrapFont(const zTextStyleIndex& style, WrapCache* cache)
{
    auto* win = dynamic_cast<WinWrapCache*>(cache);
    if (!win || !mDC || !AttribDC())
        return;
    LOGFONT lf{};
    BuildLogFont(style.GetStyle(), lf);
    win->font = CreateFontIndirectA(&lf);
    if (win->font)
        win->previousFont = ::SelectObject(AttribDC(), win->font);
}

void zwPainter::ReleaseWrapFont(WrapCache* cache, uint16_t)
{
    auto* win = dynamic_cast<WinWrapCache*>(cache);
    if (!win)
        return;
    // The old font goes back first, so that the wrap font is no longer selected when it is
    // deleted.
    if (mDC && AttribDC() && win->previousFont)
        ::SelectObject(AttribDC(), win->previousFont);
    if (win->font && mDC)
        DeleteObject(win->font);
    win->font = nullptr;
    win->previousFont = nullptr;
}

// Uses whatever font the attribute context holds, so SelectWrapFont has to come first. Without a
// device or text the width is left unchanged.
void zwPainter::MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache*)
{
    if (!mDC || !AttribDC() || !text)
        return;
    SIZE size;
    TextExtent(text, int(length), size);
    width = int16_t(size.cx);
}
