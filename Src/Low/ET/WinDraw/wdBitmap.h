// The window-drawing layer's bitmap cache and its shared palette.
//
// Windows that draw from a tree of nodes show the same few bitmap resources
// again and again: each is loaded once, in the form the display needs (an
// 8-bit palette-indexed DIB, or a device bitmap), shared by reference count,
// and kept among the ten most recently released entries for the next paint.
// A bitmap may come with a data resource (RCDATA of the data id) that names
// rectangles and colours inside it; it is read on the first question and
// checked token by token against the resource's size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zafBitmap;
class zafDIB;
class zafPalette;

// Tokens of a bitmap's data resource.
enum : uint16_t {
    kwdGridBlock = 5601,
    kwdRectBlock = 5602,
    kwdColorBlock = 5603,
    kwdGridEnd = 5604,
    kwdRectEnd = 5605,
    kwdColorEnd = 5606,
    kwdGridRow = 5607,
    kwdDataEnd = 65535,
};
// The bitmap resource the shared palette is made from.
inline constexpr uint32_t kwdPaletteBitmap = 5600;

struct zwdBitmapID {
    uint32_t resourceId = 0;
    HINSTANCE module = nullptr;
    uint32_t dataId = 0;
    HINSTANCE dataModule = nullptr;
    zpString name;

    zwdBitmapID() = default;
    zwdBitmapID(const char* resourceName, uint32_t data);
    explicit zwdBitmapID(uint32_t id);
    zwdBitmapID(uint32_t id, HINSTANCE mod, uint32_t data, HINSTANCE dataMod);
    zwdBitmapID(const zwdBitmapID& other) = default;
    zwdBitmapID& operator=(const zwdBitmapID& other) = default;

    bool operator==(const zwdBitmapID& other) const;
    bool operator!=(const zwdBitmapID& other) const { return !(*this == other); }

private:
    void ApplyDefaults();
};

class zwdBitmapRectInfo : public zpBase {
public:
    zwdBitmapRectInfo(const RECT& r, uint32_t k) : rect(r), key(k) {}
    RECT rect;
    uint32_t key;
};

class zwdBitmapColorInfo : public zpBase {
public:
    zwdBitmapColorInfo(COLORREF c, uint32_t k) : colour(c), key(k) {}
    COLORREF colour;
    uint32_t key;
};

class zwdBitmapData : public zpBase {
public:
    zpError AddRect(const RECT& rect, uint32_t key);
    zpError AddColor(COLORREF colour, uint32_t key);
    int CountRects(uint32_t key) const;
    int CountColors(uint32_t key) const;
    // The n-th entry with the key, counting from 1; null when there is none.
    const zwdBitmapRectInfo* FindRect(uint32_t key, int n) const;
    const zwdBitmapColorInfo* FindColor(uint32_t key, int n) const;

private:
    std::vector<std::unique_ptr<zwdBitmapRectInfo>> mRects;
    std::vector<std::unique_ptr<zwdBitmapColorInfo>> mColors;
};

// One cache entry.
class zwdBitmapInfo : public zpBase {
public:
    explicit zwdBitmapInfo(const zwdBitmapID& id);
    zwdBitmapInfo(const zwdBitmapInfo&) = delete;
    zwdBitmapInfo& operator=(const zwdBitmapInfo&) = delete;
    ~zwdBitmapInfo() override;

    virtual zafDIB* GetDIB(zpError& status);
    virtual zafBitmap* GetDDB(zpError& status);
    virtual zafDIB* CreateDIB(zpError& status);
    virtual zafBitmap* CreateDDB(zpError& status);
    virtual zafBitmap* LoadDDB(zpError& status);
    virtual zafBitmap* CreateDDBFromDIBResource(zpError& status);

    const zwdBitmapID& GetID() const { return mId; }
    int32_t GetRefCount() const { return mRefCount; }
    void AddRef() { ++mRefCount; }
    // Lowers the count, not below 0; answers the count.
    int32_t DropRef();
    // The data, read on the first call; null when the bitmap has none or it does not read.
    const zwdBitmapData* GetData();
    int32_t GetDataState() const { return mDataState; }
    bool HasDIB() const { return mDIB != nullptr; }
    bool HasDDB() const { return mDDB != nullptr; }

private:
    zpError ReadData(const BYTE* p, const BYTE* end);

    zwdBitmapID mId;
    std::unique_ptr<zwdBitmapData> mData;
    int32_t mDataState = -1;
    zafDIB* mDIB = nullptr;
    zafBitmap* mDDB = nullptr;
    int32_t mRefCount = 0;
};

class zwdBitmapList : public zpBase {
public:
    explicit zwdBitmapList(uint16_t kept = 10) : mKept(kept) {}
    zwdBitmapList(const zwdBitmapList&) = delete;
    zwdBitmapList& operator=(const zwdBitmapList&) = delete;
    ~zwdBitmapList() override = default;

    // The entry for the identifier (reference count unchanged); null without memory.
    zwdBitmapInfo* Acquire(const zwdBitmapID& id);
    void AddRef(zwdBitmapInfo* entry)
    {
        if (entry)
            entry->AddRef();
    }
    void Release(const zwdBitmapID& id);
    // Acquire and one reference; the caller releases the identifier, also after null.
    zafDIB* GetBitmapDIB(const zwdBitmapID& id);
    zafBitmap* GetBitmapDDB(const zwdBitmapID& id);

    BOOL GetSize(const zwdBitmapID& id, SIZE& size);
    int CountRects(const zwdBitmapID& id, uint32_t key);
    BOOL GetRect(const zwdBitmapID& id, uint32_t key, RECT& rect, int n);
    int CountColors(const zwdBitmapID& id, uint32_t key);
    BOOL GetColor(const zwdBitmapID& id, uint32_t key, COLORREF& colour, int n);
    BOOL HitTest(const zwdBitmapID& id, POINT point, COLORREF transparent);

    // Entries in use and released, and an entry's place among them (tests, diagnostics).
    uint16_t GetInUseCount() const { return static_cast<uint16_t>(mInUse.size()); }
    uint16_t GetReleasedCount() const { return static_cast<uint16_t>(mReleased.size()); }
    const zwdBitmapInfo* FindInUse(const zwdBitmapID& id) const;
    const zwdBitmapInfo* FindReleased(const zwdBitmapID& id) const;
    void Clear();

private:
    // The entry with one reference for a question; released by the caller.
    zwdBitmapInfo* Borrow(const zwdBitmapID& id);

    uint16_t mKept;
    std::vector<std::unique_ptr<zwdBitmapInfo>> mInUse;
    std::vector<std::unique_ptr<zwdBitmapInfo>> mReleased;
};

// The process-wide cache and its operations.
zwdBitmapList& zwdGetBitmapList();
zafDIB* zwdGetBitmapDIB(const zwdBitmapID& id);
zafBitmap* zwdGetBitmapDDB(const zwdBitmapID& id);
void zwdReleaseBitmap(const zwdBitmapID& id);
BOOL zwdGetBitmapSize(const zwdBitmapID& id, SIZE& size);
int zwdCountBitmapRects(const zwdBitmapID& id, uint32_t key);
BOOL zwdGetBitmapRect(const zwdBitmapID& id, uint32_t key, RECT& rect, int n);
int zwdCountBitmapColors(const zwdBitmapID& id, uint32_t key);
BOOL zwdGetBitmapColor(const zwdBitmapID& id, uint32_t key, COLORREF& colour, int n);
BOOL zwdHitTestBitmap(const zwdBitmapID& id, POINT point, COLORREF transparent);

// The palette every node draws with: the application's, or one made from
// bitmap resource 5600 and handed to the application.
class zwdPalette {
public:
    zwdPalette() = default;
    zwdPalette(const zwdPalette&) = delete;
    zwdPalette& operator=(const zwdPalette&) = delete;
    virtual ~zwdPalette();

    zafPalette* GetPalette();
    // Replaces the source when it differs and asks for a rebuild.
    void SetSource(const zwdBitmapID& id);
    const zwdBitmapID* GetSource() const { return mSource.get(); }
    // Forgets the source and what was built (tests: a fresh process).
    void Reset();

private:
    std::unique_ptr<zwdBitmapID> mSource;
    zafPalette* mPalette = nullptr;
    // A palette built while no application object took it.
    std::unique_ptr<zafPalette> mOwned;
    int32_t mRebuild = 0;
};

zwdPalette& zwdGetPaletteSource();
zafPalette* zwdGetSharedPalette();
