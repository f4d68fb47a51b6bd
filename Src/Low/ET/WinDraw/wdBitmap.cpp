// The whole of the bitmap cache: ids, data, DIBs and DDBs, rectangles, colours and the palette.

#include "Src/Low/ET/WinDraw/wdBitmap.h"

#include <cstring>
#include <new>

#include "Platform/Win32/Win32Resource.h"
#include "Src/Low/ET/WinDraw/wdDest.h"
#include "Src/Low/ET/WinDraw/wdRect.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

// ---- identifiers ----

zwdBitmapID::zwdBitmapID(const char* resourceName, uint32_t data) : dataId(data)
{
    // Names the bitmap by a string; a null name becomes an empty one. The loaders turn to the name
    // when resourceId is 0.
    zpError status(kNoError);
    name = zpString(status, resourceName ? resourceName : "");
    ApplyDefaults();
}

// With the number alone, the data resource gets the same number and module as the bitmap: 120
// gives a resourceId and a dataId of 120.
zwdBitmapID::zwdBitmapID(uint32_t id) : resourceId(id) { ApplyDefaults(); }

zwdBitmapID::zwdBitmapID(uint32_t id, HINSTANCE mod, uint32_t data, HINSTANCE dataMod)
    : resourceId(id), module(mod), dataId(data), dataModule(dataMod)
{
    ApplyDefaults();
}

// Fills the gaps when the id is made, so that equality compares complete ids: 120 alone equals 120
// with data 120 in the same modules. The module must be settled before dataModule, which falls
// back to it.
void zwdBitmapID::ApplyDefaults()
{
    if (!module)
        module = AfxGetResourceHandle();
    if (dataId == 0)
        dataId = resourceId;
    if (!dataModule)
        dataModule = module;
}

bool zwdBitmapID::operator==(const zwdBitmapID& other) const
{
    // All five parts must match, since the cache takes equal ids to mean one shared entry.
    return resourceId == other.resourceId && module == other.module && dataId == other.dataId &&
           dataModule == other.dataModule && !(name != other.name);
}

// ---- data ----

zpError zwdBitmapData::AddRect(const RECT& rect, uint32_t key)
{
    // Running out of memory becomes error 3, because ReadData reports through zpError. Rectangles
    // may share a key; their order of insertion is what FindRect counts by.
    try {
        mRects.push_back(std::make_unique<zwdBitmapRectInfo>(rect, key));
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    return zpError(kNoError);
}

zpError zwdBitmapData::AddColor(COLORREF colour, uint32_t key)
{
    try {
        mColors.push_back(std::make_unique<zwdBitmapColorInfo>(colour, key));
    } catch (const std::bad_alloc&) {
        return zpError(3);
    }
    return zpError(kNoError);
}

int zwdBitmapData::CountRects(uint32_t key) const
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& r : mRects)
        n += r->key == key;
    return n;
}

int zwdBitmapData::CountColors(uint32_t key) const
{
    int n = 0;
    for (const auto& c : mColors)
        n += c->key == key;
    return n;
}

const zwdBitmapRectInfo* zwdBitmapData::FindRect(uint32_t key, int n) const
{
    // n counts from 1 and drops only on a matching key. With keys 5, 7, 5 and a request for key 5,
    // n 2, the first entry leaves n at 1, the second is passed over and the third brings it to 0.
    // An n of 0 or less finds nothing.
    for (const auto& r : mRects)
        if (r->key == key && --n == 0)
            return r.get();
    return nullptr;
}

const zwdBitmapColorInfo* zwdBitmapData::FindColor(uint32_t key, int n) const
{
    // Counts as FindRect does, from 1 among the colours with this key.
    for (const auto& c : mColors)
        if (c->key == key && --n == 0)
            return c.get();
    return nullptr;
}

// ---- one entry ----

zwdBitmapInfo::zwdBitmapInfo(const zwdBitmapID& id) : mId(id) {}

zwdBitmapInfo::~zwdBitmapInfo()
{
    // The entry owns both forms, so pointers given out by GetDIB and GetDDB end with it and
    // callers must not delete them.
    delete mDIB;
    delete mDDB;
}

int32_t zwdBitmapInfo::DropRef()
{
    // The count stops at 0, so a surplus release cannot make it negative.
    if (mRefCount > 0)
        --mRefCount;
    return mRefCount;
}

zafDIB* zwdBitmapInfo::GetDIB(zpError& status)
{
    // Made on first request and then kept. A failure leaves the pointer null, so the next request
    // tries again.
    if (!mDIB)
        mDIB = CreateDIB(status);
    return mDIB;
}

zafBitmap* zwdBitmapInfo::GetDDB(zpError& status)
{
    if (!mDDB)
        mDDB = CreateDDB(status);
    return mDDB;
}

// Loads by number when there is one, otherwise finds the resource by name and unpacks it. Only an
// allocation failure is put in status; a failed load shows as a null result, so callers must test
// the pointer.
zafDIB* zwdBitmapInfo::CreateDIB(zpError& status)
{
    zafPalette* palette = zwdGetSharedPalette();
    zpError made(kNoError);
    zafDIB* dib = nullptr;
    if (mId.resourceId != 0) {
        dib = new (std::nothrow) zafDIB(made, static_cast<uint16_t>(mId.resourceId), false, palette, mId.module);
    } else {
        dib = new (std::nothrow) zafDIB(palette, false);
        if (dib) {
            HRSRC found = FindResourceA(mId.module, mId.name.GetText(), RT_BITMAP);
            HGLOBAL data = found ? LoadResource(mId.module, found) : nullptr;
            const void* bytes = data ? LockResource(data) : nullptr;
            made = bytes ? dib->LoadPacked(static_cast<const BYTE*>(bytes), SizeofResource(mId.module, found))
                         : zpError(149);
        }
    }
    if (!dib) {
        status = zpError(3);
        return nullptr;
    }
    if (made.IsError()) {
        delete dib;
        return nullptr;
    }
    return dib;
}

zafBitmap* zwdBitmapInfo::CreateDDB(zpError& status)
{
    // Below colour class 3 the bitmap is loaded directly; otherwise it is built from the DIB
    // resource with the shared palette selected.
    return zwdDisplayColorClass() < 3 ? LoadDDB(status) : CreateDDBFromDIBResource(status);
}

zafBitmap* zwdBitmapInfo::LoadDDB(zpError& status)
{
    zpError made(kNoError);
    zafBitmap* bitmap = mId.resourceId != 0
                            ? new (std::nothrow) zafBitmap(made, static_cast<uint16_t>(mId.resourceId), mId.module)
                            : new (std::nothrow) zafBitmap(made, mId.name.GetText());
    if (!bitmap) {
        status = zpError(3);
        return nullptr;
    }
    // An object without a GDI handle counts as a failure too, even if no error was reported.
    if (made.IsError() || !bitmap->m_hObject) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// Builds a screen-compatible bitmap from a packed DIB, which is a header, optional masks, a colour
// table and then the pixels. The sizes in the header are checked against the resource before any
// pixel is handed to GDI. As in CreateDIB, null is the sign of failure and status tells only of
// memory.
zafBitmap* zwdBitmapInfo::CreateDDBFromDIBResource(zpError& status)
{
    LPCSTR name = mId.resourceId != 0 ? MAKEINTRESOURCEA(mId.resourceId) : mId.name.GetText();
    HRSRC found = FindResourceA(mId.module, name, RT_BITMAP);
    HGLOBAL data = found ? LoadResource(mId.module, found) : nullptr;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    const DWORD size = found ? SizeofResource(mId.module, found) : 0;
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    // Copied into a local, so the fields are read without relying on the alignment of the resource
    // bytes.
    std::memcpy(&header, bytes, sizeof header);
    // A negative height is let through, as it marks a DIB stored from the top row down.
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biPlanes != 1 || header.biBitCount == 0 || header.biBitCount > 32)
        return nullptr;
    // A table shorter than the bit count allows says so in its header.
    size_t colours = header.biBitCount <= 8 ? (size_t{1} << header.biBitCount) : 0;
    if (header.biClrUsed != 0 && header.biClrUsed < colours)
        colours = header.biClrUsed;
    // Three colour masks follow a plain header that says BI_BITFIELDS; later headers hold them.
    const size_t masks = header.biCompression == BI_BITFIELDS && header.biSize < 52 ? 12 : 0;
    // A 40-byte header with 8 bits per pixel and biClrUsed 0 gives 40 + 0 + 4 * 256 = 1064; the
    // same header with 16 bits and BI_BITFIELDS gives 40 + 12 = 52.
    const size_t offset = header.biSize + masks + 4 * colours;
    // Widened before the sign changes, because the most negative 32-bit height has no positive
    // counterpart in 32 bits.
    const uint64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, and (240 + 31) /
    // 32 * 4 gives 32 bytes. In 64 bits the product with rows cannot wrap. The check below tests
    // offset against size first, so that its subtraction cannot go below zero.
    const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    // The pixels must lie inside the resource.
    if (offset > size || stride * rows > size - offset)
        return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    HPALETTE previous = nullptr;
    // The palette must be selected and realized before CreateDIBitmap, which matches the colours
    // to what this device context holds.
    if (zafPalette* palette = zwdGetSharedPalette()) {
        previous = SelectPalette(screen, palette->GetHandle(), FALSE);
        RealizePalette(screen);
    }
    HBITMAP handle = CreateDIBitmap(screen, &header, CBM_INIT, bytes + offset,
                                    reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
    // The screen context is put back as it was before it is released.
    if (previous)
        SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    if (!handle)
        return nullptr;
    zafBitmap* bitmap = new (std::nothrow) zafBitmap(handle);
    if (!bitmap) {
        // No object took over the handle, so it has to be deleted here.
        DeleteObject(handle);
        status = zpError(3);
    }
    return bitmap;
}

namespace {

const BYTE* ReadToken(zpError& e, const BYTE* p, const BYTE* end, uint16_t& token)
{
    return zafResourceReadWord(e, p, end, token);
}

} // namespace

// Reads a run of token-marked blocks up to kwdDataEnd: at most one grid block, and any number of
// rectangle and colour blocks. Results go into mData, which the caller must have created. An error
// returns at once and leaves what was added so far, which GetData then discards.
zpError zwdBitmapInfo::ReadData(const BYTE* p, const BYTE* end)
{
    zpError e(kNoError);
    bool gridSeen = false;
    for (;;) {
        uint16_t token = 0;
        p = ReadToken(e, p, end, token);
        if (e.IsError())
            return e;
        if (token == kwdDataEnd)
            return e;
        if (token == kwdGridBlock) {
            if (gridSeen)
                return zpError(kwdBadText);
            gridSeen = true;
            // Tokens between the grid's markers are the keys of its cells, row by row. For 11 12
            // 13, a row mark, 14 15 16 and the end, rows becomes 2 and columns 3.
            std::vector<uint32_t> keys;
            int rows = 0, columns = 0, inRow = 0, previousRow = 0;
            bool separator = false;
            for (;;) {
                p = ReadToken(e, p, end, token);
                if (e.IsError())
                    return e;
                if (token == kwdRectEnd || token == kwdColorEnd || token == kwdDataEnd)
                    return zpError(kwdBadText);
                if (token == kwdGridRow) {
                    // Two row marks with no key between them are refused; a single one before the
                    // first key or after the last is accepted.
                    if (separator)
                        return zpError(kwdBadText);
                    separator = true;
                    // The length of a finished row is kept only if it had keys, so a leading mark
                    // does not record a row of 0.
                    if (inRow > 0)
                        previousRow = inRow;
                    inRow = 0;
                    continue;
                }
                if (token == kwdGridEnd)
                    break;
                separator = false;
                if (keys.size() >= 99)
                    return zpError(kwdBadText);
                // A row starts with its first key, not with the mark. The second row fixes the
                // column count from the length of the first, and each later row checks the one
                // before it. The last row has no successor to check it, so it may be shorter.
                if (inRow == 0) {
                    ++rows;
                    if (rows == 2)
                        columns = previousRow;
                    else if (rows > 2 && previousRow != columns)
                        return zpError(kwdBadText);
                }
                ++inRow;
                if (columns > 0 && inRow > columns)
                    return zpError(kwdBadText);
                keys.push_back(token);
            }
            // An empty grid adds nothing, though it still counts as the one grid allowed.
            if (keys.empty())
                continue;
            // One row (perhaps closed by a separator) sets the column count itself.
            if (rows == 1)
                columns = inRow > 0 ? inRow : previousRow;
            if (columns <= 0)
                return zpError(kwdBadText);
            zpError status(kNoError);
            SIZE size{0, 0};
            // Measures whichever form already exists, and otherwise makes the one zwdUseDIB
            // chooses, so that no second form is created just for its size.
            zafBitmap* form = mDIB ? static_cast<zafBitmap*>(mDIB)
                                   : mDDB ? mDDB
                                          : zwdUseDIB() ? static_cast<zafBitmap*>(GetDIB(status)) : GetDDB(status);
            if (!form)
                return zpError(kwdBadText);
            size.cx = form->GetWidth();
            size.cy = form->GetHeight();
            // Whole-number division: a width of 100 in 3 columns gives cells of 33, and the last
            // pixel column belongs to none.
            const LONG cellWidth = size.cx / columns, cellHeight = size.cy / rows;
            for (size_t i = 0; i < keys.size(); ++i) {
                const LONG column = static_cast<LONG>(i % static_cast<size_t>(columns));
                const LONG row = static_cast<LONG>(i / static_cast<size_t>(columns));
                // On a 60 by 32 bitmap with 3 columns and 2 rows, index 4 is column 1, row 1 and
                // gets left 20, top 16, right 40, bottom 32. Neighbouring cells share an edge
                // value.
                RECT r{column * cellWidth, row * cellHeight, column * cellWidth + cellWidth,
                       row * cellHeight + cellHeight};
                if ((e = mData->AddRect(r, keys[i])).IsError())
                    return e;
            }
            continue;
        }
        // Both kinds hold pairs of a key and a text and differ in the end mark and the parser, so
        // one loop serves them.
        if (token == kwdRectBlock || token == kwdColorBlock) {
            const bool rects = token == kwdRectBlock;
            const uint16_t ending = rects ? kwdRectEnd : kwdColorEnd;
            for (;;) {
                p = ReadToken(e, p, end, token);
                if (e.IsError())
                    return e;
                if (token == ending)
                    break;
                // An end mark of another block means this one was never closed.
                if (token == kwdGridEnd || token == kwdRectEnd || token == kwdColorEnd || token == kwdDataEnd)
                    return zpError(kwdBadText);
                zpString text;
                p = zafResourceReadString(e, p, end, text);
                if (e.IsError())
                    return e;
                if (rects) {
                    RECT r{0, 0, 0, 0};
                    // The rectangle is added only if its text could be parsed; token still holds
                    // the key read before the text.
                    if ((e = ParseRect(text.GetText(), r)).IsError() || (e = mData->AddRect(r, token)).IsError())
                        return e;
                } else {
                    COLORREF c = 0;
                    if ((e = ParseColor(text.GetText(), c)).IsError() || (e = mData->AddColor(c, token)).IsError())
                        return e;
                }
            }
            continue;
        }
        return zpError(kwdBadText);
    }
}

const zwdBitmapData* zwdBitmapInfo::GetData()
{
    // The state is -1 until the resource has been looked for, then 1 if it exists or 0 if not. An
    // absent resource is thus remembered and not searched for again.
    if (mDataState == -1) {
        HRSRC found = FindResourceA(mId.dataModule, MAKEINTRESOURCEA(mId.dataId), RT_RCDATA);
        mDataState = found ? 1 : 0;
    }
    if (mDataState == 0)
        return nullptr;
    if (mData)
        return mData.get();
    zafResource resource;
    if (resource.Load(static_cast<uint16_t>(mId.dataId), RT_RCDATA, mId.dataModule).IsError())
        return nullptr;
    const BYTE* bytes = resource.Lock();
    if (!bytes)
        return nullptr;
    // Must exist before ReadData, which adds to it. A non-null mData also marks the data as read.
    mData.reset(new (std::nothrow) zwdBitmapData);
    if (!mData)
        return nullptr;
    if (ReadData(bytes, bytes + resource.GetSize()).IsError()) {
        // Nothing half-read stays: the next question reads the resource again.
        mData.reset();
        return nullptr;
    }
    return mData.get();
}

// ---- the cache ----

zwdBitmapInfo* zwdBitmapList::Acquire(const zwdBitmapID& id)
{
    // Looks among the entries in use, then among the released ones, and makes a new entry last. No
    // reference is counted here; the callers add it. A new entry loads nothing until one of its
    // forms or its data is asked for.
    for (const auto& entry : mInUse)
        if (entry->GetID() == id)
            return entry.get();
    try {
        for (auto it = mReleased.begin(); it != mReleased.end(); ++it) {
            if ((*it)->GetID() == id) {
                // The entry is moved over with all it has loaded. Should push_back fail, the slot
                // in mReleased is still intact, because the erase comes after it. Erasing
                // invalidates the iterator, hence the immediate return.
                mInUse.push_back(std::move(*it));
                mReleased.erase(it);
                return mInUse.back().get();
            }
        }
        // Held by a unique_ptr, so the entry is freed if push_back throws.
        std::unique_ptr<zwdBitmapInfo> entry(new zwdBitmapInfo(id));
        mInUse.push_back(std::move(entry));
        return mInUse.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zwdBitmapList::Release(const zwdBitmapID& id)
{
    // Only entries in use are searched, so releasing an id that is not in use does nothing.
    for (auto it = mInUse.begin(); it != mInUse.end(); ++it) {
        if ((*it)->GetID() != id)
            continue;
        if ((*it)->DropRef() <= 0) {
            // Taken out of its slot before the erase, which would otherwise destroy the bitmap.
            std::unique_ptr<zwdBitmapInfo> entry = std::move(*it);
            mInUse.erase(it);
            // The front entry is the one released longest ago. With mKept at 10 and ten entries
            // waiting, it is deleted to make room. The test for empty matters when mKept is 0, as
            // there may be no front to erase.
            if (mReleased.size() >= mKept && !mReleased.empty())
                mReleased.erase(mReleased.begin());
            try {
                mReleased.push_back(std::move(entry));
            } catch (const std::bad_alloc&) {
                // The entry that cannot be kept goes.
            }
        }
        return;
    }
}

zafDIB* zwdBitmapList::GetBitmapDIB(const zwdBitmapID& id)
{
    zwdBitmapInfo* entry = Acquire(id);
    if (!entry)
        return nullptr;
    // The reference is counted before the load and stays even if the load fails, so a null result
    // must be matched by a Release as well.
    entry->AddRef();
    zpError status(kNoError);
    return entry->GetDIB(status);
}

zafBitmap* zwdBitmapList::GetBitmapDDB(const zwdBitmapID& id)
{
    zwdBitmapInfo* entry = Acquire(id);
    if (!entry)
        return nullptr;
    // Counted as in GetBitmapDIB: one Release is due for each call, whatever the result.
    entry->AddRef();
    zpError status(kNoError);
    return entry->GetDDB(status);
}

// Holds the entry for the length of one question; the caller ends with Release(id). An entry with
// count 2 goes to 3 and back to 2, while an unused one moves to the released entries and keeps
// what it loaded for the next question.
zwdBitmapInfo* zwdBitmapList::Borrow(const zwdBitmapID& id)
{
    zwdBitmapInfo* entry = Acquire(id);
    if (entry)
        entry->AddRef();
    return entry;
}

BOOL zwdBitmapList::GetSize(const zwdBitmapID& id, SIZE& size)
{
    zwdBitmapInfo* entry = Borrow(id);
    BOOL found = FALSE;
    if (entry) {
        zpError status(kNoError);
        // Prefers a form that is already there, so asking for the size does not load the bitmap a
        // second time in the other form.
        zafBitmap* form = entry->HasDIB()   ? static_cast<zafBitmap*>(entry->GetDIB(status))
                          : entry->HasDDB() ? entry->GetDDB(status)
                          : zwdUseDIB()     ? static_cast<zafBitmap*>(entry->GetDIB(status))
                                            : entry->GetDDB(status);
        if (form) {
            size.cx = form->GetWidth();
            size.cy = form->GetHeight();
            found = TRUE;
        }
    }
    // Right even when entry is null: the id is then not in use, and Release finds nothing to drop.
    Release(id);
    return found;
}

int zwdBitmapList::CountRects(const zwdBitmapID& id, uint32_t key)
{
    zwdBitmapInfo* entry = Borrow(id);
    const zwdBitmapData* data = entry ? entry->GetData() : nullptr;
    int n = data ? data->CountRects(key) : 0;
    Release(id);
    return n;
}

BOOL zwdBitmapList::GetRect(const zwdBitmapID& id, uint32_t key, RECT& rect, int n)
{
    zwdBitmapInfo* entry = Borrow(id);
    const zwdBitmapData* data = entry ? entry->GetData() : nullptr;
    const zwdBitmapRectInfo* found = data ? data->FindRect(key, n) : nullptr;
    // Copied out before Release, which may delete the entry that found points into. Without a
    // match the caller's rectangle is left untouched.
    if (found)
        rect = found->rect;
    Release(id);
    return found != nullptr;
}

int zwdBitmapList::CountColors(const zwdBitmapID& id, uint32_t key)
{
    zwdBitmapInfo* entry = Borrow(id);
    const zwdBitmapData* data = entry ? entry->GetData() : nullptr;
    int n = data ? data->CountColors(key) : 0;
    Release(id);
    return n;
}

BOOL zwdBitmapList::GetColor(const zwdBitmapID& id, uint32_t key, COLORREF& colour, int n)
{
    zwdBitmapInfo* entry = Borrow(id);
    const zwdBitmapData* data = entry ? entry->GetData() : nullptr;
    const zwdBitmapColorInfo* found = data ? data->FindColor(key, n) : nullptr;
    // As in GetRect, the value is copied while the entry is still held.
    if (found)
        colour = found->colour;
    Release(id);
    return found != nullptr;
}

BOOL zwdBitmapList::HitTest(const zwdBitmapID& id, POINT point, COLORREF transparent)
{
    zwdBitmapInfo* entry = Borrow(id);
    BOOL hit = FALSE;
    if (entry) {
        zpError status(kNoError);
        // Tests the form zwdUseDIB selects; a bitmap that cannot be made is never hit.
        zafBitmap* form = zwdUseDIB() ? static_cast<zafBitmap*>(entry->GetDIB(status)) : entry->GetDDB(status);
        hit = form ? form->IsOpaqueAt(point, transparent) : FALSE;
    }
    Release(id);
    return hit;
}

// Looks without counting a reference or moving the entry, so the pointer is good only until the
// cache changes.
const zwdBitmapInfo* zwdBitmapList::FindInUse(const zwdBitmapID& id) const
{
    for (const auto& entry : mInUse)
        if (entry->GetID() == id)
            return entry.get();
    return nullptr;
}

const zwdBitmapInfo* zwdBitmapList::FindReleased(const zwdBitmapID& id) const
{
    for (const auto& entry : mReleased)
        if (entry->GetID() == id)
            return entry.get();
    return nullptr;
}

void zwdBitmapList::Clear()
{
    // Deletes entries whatever their reference counts, so no pointer obtained from the cache may
    // be used afterwards.
    mInUse.clear();
    mReleased.clear();
}

zwdBitmapList& zwdGetBitmapList()
{
    // Created on the first call and shared by all the functions below.
    static zwdBitmapList list(10);
    return list;
}

// Each call of this function or the next needs a matching zwdReleaseBitmap; the question functions
// below release for themselves.
zafDIB* zwdGetBitmapDIB(const zwdBitmapID& id) { return zwdGetBitmapList().GetBitmapDIB(id); }
zafBitmap* zwdGetBitmapDDB(const zwdBitmapID& id) { return zwdGetBitmapList().GetBitmapDDB(id); }
void zwdReleaseBitmap(const zwdBitmapID& id) { zwdGetBitmapList().Release(id); }
BOOL zwdGetBitmapSize(const zwdBitmapID& id, SIZE& size) { return zwdGetBitmapList().GetSize(id, size); }
int zwdCountBitmapRects(const zwdBitmapID& id, uint32_t key) { return zwdGetBitmapList().CountRects(id, key); }
BOOL zwdGetBitmapRect(const zwdBitmapID& id, uint32_t key, RECT& rect, int n)
{
    return zwdGetBitmapList().GetRect(id, key, rect, n);
}
int zwdCountBitmapColors(const zwdBitmapID& id, uint32_t key) { return zwdGetBitmapList().CountColors(id, key); }
BOOL zwdGetBitmapColor(const zwdBitmapID& id, uint32_t key, COLORREF& colour, int n)
{
    return zwdGetBitmapList().GetColor(id, key, colour, n);
}
BOOL zwdHitTestBitmap(const zwdBitmapID& id, POINT point, COLORREF transparent)
{
    return zwdGetBitmapList().HitTest(id, point, transparent);
}

// ---- the palette ----

zwdPalette::~zwdPalette() = default;

void zwdPalette::SetSource(const zwdBitmapID& id)
{
    // Setting the same source again keeps the palette already built. A new one only raises the
    // flag, and the next GetPalette does the building.
    if (mSource && *mSource == id)
        return;
    mSource.reset(new (std::nothrow) zwdBitmapID(id));
    mRebuild = 1;
}

void zwdPalette::Reset()
{
    mSource.reset();
    // Only the pointer is dropped here: the palette it names belongs to mOwned or was handed to
    // the application.
    mPalette = nullptr;
    mOwned.reset();
    mRebuild = 0;
}

// Returns the application's palette, or builds one from the source bitmap and installs it. Callers
// do not own the result, and a later rebuild may replace it.
zafPalette* zwdPalette::GetPalette()
{
    zafApplication* app = zafGetApplication();
    // Without an application object the palette built here stands in for its palette.
    zafPalette* appPalette = app ? app->GetPalette() : mOwned.get();
    if (app && appPalette && !mSource)
        return appPalette;
    if (!appPalette && !mSource) {
        // With neither a palette nor a chosen source, the default palette bitmap becomes the
        // source.
        mSource.reset(new (std::nothrow) zwdBitmapID(kwdPaletteBitmap));
        if (!mSource)
            return nullptr;
    }
    // mPalette is the palette built last. If the current one differs, it was replaced from
    // elsewhere or the last build failed, and the source's palette is built again.
    if (!appPalette || appPalette != mPalette)
        mRebuild = 1;
    if (mRebuild) {
        mRebuild = 0;
        zpError status(kNoError);
        // Read straight from the resource with a null palette. Going through the bitmap list would
        // call CreateDIB, which asks for the shared palette and so comes back to this method.
        zafDIB dib(status, static_cast<uint16_t>(mSource->resourceId), true, nullptr, mSource->module);
        zafPalette* made = nullptr;
        if (status.IsOK()) {
            made = new (std::nothrow) zafPalette(status, &dib);
            if (made && status.IsError()) {
                delete made;
                made = nullptr;
            }
        }
        if (app) {
            if (made) {
                // A palette built before there was an application is dropped. The new one goes to
                // the application and not into mOwned, so this object does not delete it.
                mOwned.reset();
                app->SetPalette(made);
            }
        } else {
            mOwned.reset(made);
        }
        // After a failed build this is null, and the comparison above starts another attempt on
        // the next call.
        mPalette = made;
    }
    return mPalette;
}

zwdPalette& zwdGetPaletteSource()
{
    static zwdPalette palette;
    return palette;
}

zafPalette* zwdGetSharedPalette() { return zwdGetPaletteSource().GetPalette(); }
