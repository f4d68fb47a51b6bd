// Rectangle lists, clipping, the rectangle and colour parsers and the control id list.

#include "Src/Low/ET/WinDraw/wdRect.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Win32/Win32Resource.h"

// Running out of memory comes back as error 3 instead of an exception, and the list then keeps
// what it had.
zpError zwdRectList::Add(const RECT& rect)
{
    try {
        mRects.push_back(rect);
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    return zpError(kNoError);
}

namespace {

// Right and bottom edges are exclusive, so rectangles that only touch do not meet: spans 0 to 10
// and 10 to 20 share nothing.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The distinct edges strictly inside (low, high), framed by the two.
std::vector<LONG> Edges(LONG low, LONG high, const zwdRectList& list, bool vertical)
{
    std::vector<LONG> edges{low, high};
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        const RECT& r = *list.GetAt(i);
        const LONG pair[2] = {vertical ? r.top : r.left, vertical ? r.bottom : r.right};
        for (LONG e : pair)
            if (e > low && e < high)
                edges.push_back(e);
    }
    // Sorting must come first, because unique drops only neighbouring duplicates. Strictly rising
    // edges give every cell between two of them a positive size.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

} // namespace

// Cuts rect into a grid along the edges of the listed rectangles and joins the uncovered cells of
// each row into runs. For 0,0,10,10 less 2,2,5,5 both axes split at 0, 2, 5, 10, giving four
// pieces: 0,0,10,2, then 0,2,2,5 and 5,2,10,5, then 0,5,10,10. Runs are not joined across rows.
std::unique_ptr<zwdRectList> zwdRectList::Subtract(const RECT& rect, const zwdRectList* list)
{
    std::unique_ptr<zwdRectList> out(new (std::nothrow) zwdRectList);
    if (!out)
        return nullptr;
    // With nothing to take away, rect is returned as the single entry, even an empty one, since
    // the emptiness test comes later.
    if (!list || list->GetCount() == 0) {
        if (out->Add(rect).IsError())
            return nullptr;
        return out;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return out;
    try {
        const std::vector<LONG> rows = Edges(rect.top, rect.bottom, *list, true);
        const std::vector<LONG> columns = Edges(rect.left, rect.right, *list, false);
        for (size_t r = 0; r + 1 < rows.size(); ++r) {
            size_t c = 0;
            while (c + 1 < columns.size()) {
                // No listed edge runs through the inside of a cell, so a cell that meets a listed
                // rectangle lies wholly within it; no partial cover has to be handled.
                auto covered = [&](size_t column) {
                    RECT cell{columns[column], rows[r], columns[column + 1], rows[r + 1]};
                    for (uint16_t i = 0; i < list->GetCount(); ++i)
                        if (Meets(cell, *list->GetAt(i)))
                            return true;
                    return false;
                };
                if (covered(c)) {
                    ++c;
                    continue;
                }
                // end is the index of the run's right edge, so the cell starting at end is the
                // first one not taken in.
                size_t end = c + 1;
                while (end + 1 < columns.size() && !covered(end))
                    ++end;
                if (out->Add(RECT{columns[c], rows[r], columns[end], rows[r + 1]}).IsError())
                    return nullptr;
                c = end;
            }
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return out;
}

// Only ever shrinks dst: a width of 50 against a source width of 20 becomes 20, while a dst
// already smaller stays as it is.
void zwdCutRectToSize(RECT& dst, const RECT& src)
{
    dst.right = std::min(dst.right, dst.left + (src.right - src.left));
    dst.bottom = std::min(dst.bottom, dst.top + (src.bottom - src.top));
}

// Both rectangles are left untouched when nothing remains. Otherwise they end up equal in size:
// dst 10,10,30,30 with src 0,0,20,20 and clip 15,0,25,100 gives dst 15,10,25,30 and src 5,0,15,20.
BOOL zwdClipRectPairNoSizeCut(RECT& dst, RECT& src, const RECT& clip)
{
    RECT cut{std::max(dst.left, clip.left), std::max(dst.top, clip.top), std::min(dst.right, clip.right),
             std::min(dst.bottom, clip.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom)
        return FALSE;
    // The shift is measured from the old corner of dst, so dst may be overwritten only after src
    // has been moved.
    src.left += cut.left - dst.left;
    src.top += cut.top - dst.top;
    src.right = src.left + (cut.right - cut.left);
    src.bottom = src.top + (cut.bottom - cut.top);
    dst = cut;
    return TRUE;
}

// The size cut is applied to dst even when the clip then leaves nothing and FALSE is returned.
BOOL zwdClipRectPair(RECT& dst, RECT& src, const RECT& clip)
{
    zwdCutRectToSize(dst, src);
    return zwdClipRectPairNoSizeCut(dst, src, clip);
}

BOOL zwdIntersectsAny(const RECT& rect, const RECT* list, int count)
{
    for (int i = 0; list && i < count; ++i)
        if (Meets(rect, list[i]))
            return TRUE;
    return FALSE;
}

void zwdRectIterator::Start(const zwdRectList* rectList, const RECT& destination, const RECT& source,
                            const RECT& clipRect)
{
    list = rectList;
    dst = destination;
    src = source;
    clip = clipRect;
    count = rectList ? rectList->GetCount() : 0;
    next = 0;
    // Clipping the pair once here makes both sizes equal, so Next only has to cut it to each
    // listed rectangle.
    valid = zwdClipRectPair(dst, src, clip);
}

BOOL zwdRectIterator::Next(RECT& outDst, RECT& outSrc)
{
    if (!valid)
        return FALSE;
    outDst = dst;
    outSrc = src;
    // A null list and an empty one are treated alike: the whole pair is handed out once, and
    // clearing valid ends the iteration.
    if (count == 0) {
        valid = FALSE;
        return TRUE;
    }
    while (next < count) {
        // next moves on before the test, so rectangles that miss the pair are skipped for good.
        // Overlapping entries yield overlapping pieces.
        const RECT& r = *list->GetAt(next++);
        if (Meets(r, dst))
            return zwdClipRectPair(outDst, outSrc, r);
    }
    valid = FALSE;
    return FALSE;
}

namespace {

// The first n decimal numbers of the text; 10250 when one is missing or does not fit 32 bits.
zpError ParseNumbers(const char* text, size_t minimum, long* values, int n)
{
    if (!text || std::strlen(text) < minimum)
        return zpError(kwdBadText);
    // strtok_r writes terminators into the text it splits, hence the private copy.
    std::string copy;
    try {
        copy = text;
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    char* save = nullptr;
    char* token = strtok_r(copy.data(), ", :-;", &save);
    for (int i = 0; i < n; ++i) {
        if (!token)
            return zpError(kwdBadText);
        // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(token, &end, 10);
        if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            return zpError(kwdBadText);
        // Read as the C library's atoi reads: digits up to the first other character.
        values[i] = static_cast<long>(v);
        token = strtok_r(nullptr, ", :-;", &save);
    }
    return zpError(kNoError);
}

// False when the string is absent or empty. The buffer holds at most 1023 characters and the
// terminator; longer text is cut off.
bool LoadText(UINT id, std::string& text)
{
    char buffer[1024];
    int n = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text.assign(buffer, static_cast<size_t>(n));
    return true;
}

} // namespace

zpError ParseRect(const char* text, RECT& rect)
{
    // Fields read before a missing one keep their values.
    long v[4] = {rect.left, rect.top, rect.right, rect.bottom};
    zpError e = ParseNumbers(text, 7, v, 4);
    rect = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    return e;
}

zpError ParseRect(UINT stringId, RECT& rect)
{
    std::string text;
    if (!LoadText(stringId, text))
        return zpError(kwdBadText);
    return ParseRect(text.c_str(), rect);
}

// An error already in rError is kept and nothing is parsed, so several calls can share one error
// and be checked once at the end.
RECT ParseRect(zpError& rError, const char* text)
{
    RECT rect = zwdZeroRect();
    if (rError.IsError())
        return rect;
    rError = ParseRect(text, rect);
    return rect;
}

RECT ParseRect(zpError& rError, UINT stringId)
{
    RECT rect = zwdZeroRect();
    if (rError.IsError())
        return rect;
    rError = ParseRect(stringId, rect);
    return rect;
}

// colour is written only when all three numbers were read. Each keeps just its low byte, so 256
// becomes 0. Red goes in the lowest byte: "255, 128, 0" gives 0x020080FF.
zpError ParseColor(const char* text, COLORREF& colour)
{
    long v[3];
    zpError e = ParseNumbers(text, 5, v, 3);
    if (e.IsError())
        return e;
    colour = 0x02000000u | (static_cast<COLORREF>(v[2] & 0xFF) << 16) | (static_cast<COLORREF>(v[1] & 0xFF) << 8) |
             static_cast<COLORREF>(v[0] & 0xFF);
    return zpError(kNoError);
}

zpError ParseColor(UINT stringId, COLORREF& colour)
{
    std::string text;
    if (!LoadText(stringId, text))
        return zpError(kwdBadText);
    return ParseColor(text.c_str(), colour);
}

// Returns 0 on any failure, which is not a palette-relative value because the top byte is missing.
COLORREF ParseColor(zpError& rError, const char* text)
{
    COLORREF colour = 0;
    if (rError.IsError())
        return 0;
    rError = ParseColor(text, colour);
    return colour;
}

COLORREF ParseColor(zpError& rError, UINT stringId)
{
    COLORREF colour = 0;
    if (rError.IsError())
        return 0;
    rError = ParseColor(stringId, colour);
    return colour;
}

// Stores the bare pointer without looking for duplicates; the node must outlive its use through
// the list.
zpError zwdDrawList::Add(zwdDraw* node)
{
    try {
        mNodes.push_back(node);
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    return zpError(kNoError);
}

zpError zwdControlIDList::Add(uint32_t id)
{
    for (const auto& entry : mIds)
        if (!entry)
            return zpError(3);
        else if (entry->GetID() == id)
            return zpError(kNoError);
    try {
        mIds.push_back(std::make_unique<zwdControlID>(id));
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    return zpError(kNoError);
}

// Stopping at the first match is enough, as Add refuses an id already present; the break also
// matters because erase invalidates the iterator.
zpError zwdControlIDList::Remove(uint32_t id)
{
    for (auto it = mIds.begin(); it != mIds.end(); ++it) {
        if (!*it)
            return zpError(3);
        if ((*it)->GetID() == id) {
            mIds.erase(it);
            break;
        }
    }
    return zpError(kNoError);
}

// A missing window or handle gives 0,0, the same as a true zero offset. With the main window's
// corner at screen 100,100, the client origin of window at 130,150 and point 5,5, the result is
// -35,-55.
POINT zwdMainWindowOffset(CWnd* window, POINT point)
{
    CWnd* main = AfxGetMainWnd();
    if (!window || !main || !main->m_hWnd || !window->m_hWnd)
        return POINT{0, 0};
    RECT r;
    main->GetWindowRect(&r);
    window->ScreenToClient(&r);
    return POINT{r.left - point.x, r.top - point.y};
}
