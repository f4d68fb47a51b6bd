// Text wrapping of the painter base: lines split at line ends, then filled
// greedily with whole words measured by the concrete painter.
#include <cctype>
#include <new>

#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Turns a text into offset and count entries that index the original characters, leaving the text
// itself unchanged. WrapText cuts it at CR, LF or CRLF and passes the pieces to WrapSegment, which
// asks FitText for one line after another; FitText shortens its candidate with FindBreakBackward
// until MeasureText reports that it fits. A WrapCache carries the device width through these
// calls, and WrapText owns it from creation to deletion.
static const char kThisFile[] = "Src/Low/AT/Image/iPntWrap";

namespace {

bool IsBreak(char c) { return c == ' ' || (c >= 9 && c <= 13); }

[[noreturn]] void Raise(Error_t_t code, uint32_t line) { zpCodedError(code, kThisFile, line, nullptr).Throw(); }

}  // namespace

zPainterBase::WrapCache* zPainterBase::CreateWrapCache(uint32_t style, int16_t width)
{
    int16_t deviceWidth = int16_t(int32_t(width * mImageToDeviceX));
    return new (std::nothrow) WrapCache(style, width, deviceWidth);
}

void zPainterBase::SelectWrapFont(const zTextStyleIndex&, WrapCache*) {}

void zPainterBase::ReleaseWrapFont(WrapCache*, uint16_t) {}

void zPainterBase::MeasureText(int16_t& width, uint32_t, const char*, WrapCache* cache)
{
    // Reports exactly the available width, so with this body the first candidate fits and lines
    // run up to 400 characters.
    width = cache ? cache->deviceWidth : 0;
}

void zPainterBase::WrapText(LineList& lines, const zpString& text, uint32_t style, int16_t width)
{
    zTextStyleIndex index;
    index.SetStyle(style, 1);
    WrapCache* cache = CreateWrapCache(style, width);
    if (!cache)
        Raise(3, 267);
    try {
        SelectWrapFont(index, cache);
        const char* start = text.GetText();
        uint32_t length = text.GetLength();
        uint32_t lineStart = 0;
        for (uint32_t i = 0; i < length; ++i) {
            if (start[i] == 13) {
                WrapSegment(lines, start, start + lineStart, start + i, cache);
                // CRLF is one line end: "a", CR, LF, "b" gives (0,1) and (3,1); without the skip
                // an empty line (2,0) would appear between them.
                if (i + 1 < length && start[i + 1] == 10)
                    ++i;
                lineStart = i + 1;
            } else if (start[i] == 10) {
                WrapSegment(lines, start, start + lineStart, start + i, cache);
                lineStart = i + 1;
            }
        }
        // Runs for an empty remainder too, so an empty text yields the entry (0,0) and a text
        // ending in CR gets a final empty line.
        WrapSegment(lines, start, start + lineStart, start + length, cache);
    } catch (...) {
        // The font is released while the cache still exists, with 1 after a failure and 0 after
        // success.
        ReleaseWrapFont(cache, 1);
        delete cache;
        throw;
    }
    ReleaseWrapFont(cache, 0);
    delete cache;
}

void zPainterBase::WrapSegment(LineList& lines, const char* textStart, const char* first, const char* pastLast,
                               WrapCache* cache)
{
    uint32_t offset = uint32_t(first - textStart);
    uint32_t length = uint32_t(pastLast - first);
    if (length == 0) {
        lines.push_back({offset, 0});
        return;
    }
    uint32_t consumed = 0;
    while (consumed < length) {
        uint32_t count = 0;
        FitText(count, length - consumed, first + consumed, cache);
        // FitText gives 0 when not even one character fits; without progress the loop would not
        // end.
        if (count == 0)
            Raise(5, 220);
        if (count > length - consumed)
            Raise(5, 224);
        if (consumed + count > length)
            Raise(5, 228);
        lines.push_back({offset + consumed, count});
        consumed += count;
    }
}

void zPainterBase::FitText(uint32_t& count, uint32_t length, const char* text, WrapCache* cache)
{
    count = 0;
    if (length == 0)
        return;
    if (!cache || cache->deviceWidth < 1)
        Raise(6, 141);
    uint32_t n = length < 400 ? length : 400;
    for (uint32_t pass = 1; pass < 32000; ++pass) {
        uint32_t trailing = 0;
        // The break ending a candidate is counted but not measured: "one two " is measured as 7
        // characters and returned as 8, so the next line starts at its word.
        if (n > 2 && IsBreak(text[n - 1])) {
            --n;
            trailing = 1;
        }
        int16_t width = 0;
        MeasureText(width, n, text, cache);
        if (width <= cache->deviceWidth) {
            count = n + trailing;
            return;
        }
        FindBreakBackward(n, text, cache);
        if (n == 0)
            return;
    }
    count = length < uint32_t(cache->width) ? length : uint32_t(cache->width);
}

void zPainterBase::FindBreakBackward(uint32_t& n, const char* text, WrapCache*)
{
    if (n == 1) {
        n = 0;
        return;
    }
    if (n == 0)
        return;
    --n;
    uint32_t fallback = n;
    int64_t mark = -1;
    // Searches back for a run of breaks and cuts behind it: "one two three" goes from 13 to 8.
    // Where no such run with a character before it turns up above index 0, as in one long word, a
    // single character is dropped instead.
    for (uint32_t i = n; i >= 1; --i) {
        if (IsBreak(text[i])) {
            if (mark < 0)
                mark = i;
        } else if (mark >= 0) {
            n = uint32_t(mark) + 1;
            return;
        }
    }
    n = fallback;
}
