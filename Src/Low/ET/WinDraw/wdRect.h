// Rectangle lists, the rectangle functions and the clipping iterator of the
// window-drawing layer, its text parsers for rectangles and colours, and the
// small lists and the flag guard that the drawing nodes keep.
//
// Drawing a node less the parts its children cover, or a tile only where a
// list of rectangles lets it show, comes down to cutting destination/source
// pairs of rectangles; every destination does it through these functions so
// that the pieces agree to the pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zwdDraw;

// A text that does not parse.
inline constexpr Error_t_t kwdBadText = 10250;

class zwdRectList : public zpBase {
public:
    zwdRectList() = default;
    zwdRectList(const zwdRectList&) = delete;
    zwdRectList& operator=(const zwdRectList&) = delete;
    ~zwdRectList() override = default;

    zpError Add(const RECT& rect);
    void Clear() { mRects.clear(); }
    // Null beyond the end.
    const RECT* GetAt(uint16_t index) const { return index < mRects.size() ? &mRects[index] : nullptr; }
    uint16_t GetCount() const { return static_cast<uint16_t>(mRects.size()); }
    // rect less the union of the list's rectangles, as horizontal runs in band order; null without memory.
    static std::unique_ptr<zwdRectList> Subtract(const RECT& rect, const zwdRectList* list);

private:
    std::vector<RECT> mRects;
};

// The RECT builders.
inline RECT zwdZeroRect() { return RECT{0, 0, 0, 0}; }
inline RECT zwdMakeRect(LONG left, LONG top, LONG right, LONG bottom) { return RECT{left, top, right, bottom}; }
inline RECT zwdCopyRect(const RECT& rect) { return rect; }

// dst cut to src's size (right at most left + width of src, bottom likewise).
void zwdCutRectToSize(RECT& dst, const RECT& src);
// dst cut to src's size, then to clip; src moved and sized along. 0 when nothing is left.
BOOL zwdClipRectPair(RECT& dst, RECT& src, const RECT& clip);
// The same without the size cut.
BOOL zwdClipRectPairNoSizeCut(RECT& dst, RECT& src, const RECT& clip);
// Whether rect meets one of the first count rectangles of list.
BOOL zwdIntersectsAny(const RECT& rect, const RECT* list, int count);

// The pieces of a destination/source pair that meet a list's rectangles (the
// whole pair, cut to the clip, without a list).
struct zwdRectIterator {
    const zwdRectList* list = nullptr;
    RECT dst{};
    RECT src{};
    RECT clip{};
    uint16_t count = 0;
    uint16_t next = 0;
    BOOL valid = FALSE;

    void Start(const zwdRectList* rectList, const RECT& destination, const RECT& source, const RECT& clipRect);
    // 1 with the next piece; 0 when there is none.
    BOOL Next(RECT& outDst, RECT& outSrc);
};

// "l, t, r, b" (separators any of ", :-;"): 10250 when shorter than 7
// characters or a number is missing or does not fit 32 bits.
zpError ParseRect(const char* text, RECT& rect);
zpError ParseRect(UINT stringId, RECT& rect);
RECT ParseRect(zpError& rError, const char* text);
RECT ParseRect(zpError& rError, UINT stringId);
// "r, g, b" as a palette-relative colour (top byte 2): 10250 when shorter than 5 characters or a number is missing.
zpError ParseColor(const char* text, COLORREF& colour);
zpError ParseColor(UINT stringId, COLORREF& colour);
COLORREF ParseColor(zpError& rError, const char* text);
COLORREF ParseColor(zpError& rError, UINT stringId);

// The nodes a caller collects (not owned).
class zwdDrawList : public zpBase {
public:
    zpError Add(zwdDraw* node);
    zwdDraw* GetAt(uint16_t index) const { return index < mNodes.size() ? mNodes[index] : nullptr; }
    uint16_t GetCount() const { return static_cast<uint16_t>(mNodes.size()); }

private:
    std::vector<zwdDraw*> mNodes;
};

class zwdControlID : public zpBase {
public:
    explicit zwdControlID(uint32_t id) : mId(id) {}
    uint32_t GetID() const { return mId; }

private:
    uint32_t mId;
};

// Child-control ids a window's drawing leaves unpainted.
class zwdControlIDList : public zpBase {
public:
    // Success without adding when the id is there already.
    zpError Add(uint32_t id);
    // 0 beyond the end.
    uint32_t GetAt(uint16_t index) const { return index < mIds.size() ? mIds[index]->GetID() : 0; }
    uint16_t GetCount() const { return static_cast<uint16_t>(mIds.size()); }
    // The first entry with the id; success also when there is none.
    zpError Remove(uint32_t id);

private:
    std::vector<std::unique_ptr<zwdControlID>> mIds;
};

// Sets a flag to 1 for a scope and puts the saved value back at the end.
class zwdFlag {
public:
    explicit zwdFlag(int32_t& flag) : mFlag(&flag), mSaved(flag) { flag = 1; }
    zwdFlag(const zwdFlag&) = delete;
    zwdFlag& operator=(const zwdFlag&) = delete;
    virtual ~zwdFlag() { *mFlag = mSaved; }

private:
    int32_t* mFlag;
    int32_t mSaved;
};

// The offset of the main window's top-left corner, in window's client
// coordinates, from point.
POINT zwdMainWindowOffset(CWnd* window, POINT point);
