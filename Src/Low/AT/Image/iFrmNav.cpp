// The navigation attribute and the moves between fields over it.
#include "Src/Low/AT/Image/iFrmNav.h"

#include <exception>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/zifgServers.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Works out where a move or a point on a form image leads, using the field, array, row, entry and
// region records of a navigation attribute. Each image operation calls Prepare, which binds the
// form and reads its state, and then works inside Loaded, which turns exceptions into the returned
// error. Searches yield an entry number and a code, which become a kind with a field and a table
// or element. A step into a grid region lays out the grid and leaves the cell it finds in mCache
// for MoveInTable.
static const char kThisFile[] = "Src/Low/AT/Image/iFrmNav";

namespace {
// Version at byte 2, five coordinates from 4, five counts from 14 and five section offsets from
// 24, which end at 44.
constexpr uint32_t kHeaderSize = 44;
// Bytes per record in section order: field maps, array maps, rows, entries, regions. The record
// getters repeat these sizes as literals, so both must change together.
constexpr uint32_t kRecordSizes[5] = {4, 12, 8, 10, 14};
// Bits of an entry's flags: kPlain makes its target a field number, kArray an index into the array
// maps. DescribeField tests a further bit, 8.
constexpr uint8_t kPlain = 1, kArray = 2, kInTable = 4;

// Values are put together from single bytes, least significant first, so the data needs no
// alignment. Bytes FF FF give -1 here and 65535 in U16.
int16_t S16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Every navigation error names this unit in its context.
zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// The rows of a grid seen by navigation: the column under x and the row under y.
class zIFrmNavVisitor : public zifGrid::CompletionVisitor {
public:
    zIFrmNavVisitor(int32_t y, int32_t x, int32_t top, int32_t left) : mY(y), mX(x), mPosition(top), mLeft(left) {}
    void VisitRow(zifGrid::FormattedRow& row) override
    {
        // After the addition the position is the lower edge of this row. With the top at 100, a
        // title row of 20 and rows of 15, the edges are 120, 135 and 150.
        mPosition += int32_t(row.GetLineCount());
        if (mFirst) {
            mFirst = false;  // the column titles are only counted
            return;
        }
        // The column is settled once, from the first row with cells after the titles, and holds
        // for the whole grid.
        if (!mColumnChosen && !row.cells.empty()) {
            mColumnChosen = true;
            size_t chosen = 0;
            bool found = false;
            const zifGrid::FormattedCell& last = row.cells.back();
            // A point at or beyond the right edge of the last cell takes the last column.
            if (mX >= mLeft + last.format.left + last.format.width) {
                chosen = row.cells.size() - 1;
                found = true;
            }
            // The search runs from right to left, so the rightmost cell containing x wins. When
            // none contains it, chosen stays 0 and the first column is taken.
            for (size_t i = row.cells.size(); !found && i-- > 0;) {
                const zifGrid::FormattedCell& c = row.cells[i];
                const int32_t l = mLeft + c.format.left;
                if (mX >= l && mX < l + c.format.width) {
                    chosen = i;
                    found = true;
                }
            }
            mField = row.cells[chosen].content.GetFieldIndex();
            // A cell without a field number hands over to the first cell of the row.
            if (mField == 0)
                mField = row.cells[0].content.GetFieldIndex();
        }
        // The first row whose lower edge lies below y is wanted: with edges 120, 135 and 150, y
        // 130 takes the first row and y 135 the second. A row without a row number is passed over
        // for the next one that has it. Below the last row mRow stays 0.
        if (mPosition > mY) {
            for (const zifGrid::FormattedCell& c : row.cells)
                if (c.content.GetRowNumber() != 0) {
                    mRow = c.content.GetRowNumber();
                    mDone = true;
                    return;
                }
        }
    }
    // Ends the layout once the row is known.
    bool ShouldContinue() override { return !mDone; }
    uint16_t GetField() const { return mField; }
    uint16_t GetRow() const { return mRow; }

private:
    int32_t mY, mX, mPosition, mLeft;
    bool mFirst = true, mColumnChosen = false, mDone = false;
    uint16_t mField = 0, mRow = 0;
};

// Runs a navigation operation with the attribute loaded; thrown errors become the status.
template <class Body>
zpError Loaded(zpError& rError, zctAttBase& attribute, Body body)
{
    zifLoaded loaded(attribute);
    // The body runs only when the load succeeded, because its look-ups read the header and the
    // sections.
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    try {
        // The body may also set rError itself and return; an exception replaces whatever rError
        // held.
        body();
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::exception& e) {
        rError = zpError(zpStdException(e, kThisFile, __LINE__));
    } catch (...) {
        rError = Coded(22, __LINE__, "an unknown failure while navigating");
    }
    return rError;
}
}  // namespace

// ------------------------------------------------------------ the attribute

zpError zIFrmNAtt::Load()
{
    zpError status = zctAttBase::Load();
    if (status.IsError())
        return status;
    // The checks run from the coarse to the fine, and the first that fails sets the code: 3
    // without data, 120 for data too short, 10255 for a version other than 2.
    const uint8_t* data = GetData();
    const uint32_t size = GetDataSize();
    Error_t_t code = 0;
    if (!data || size == 0)
        code = 3;
    else if (size < kHeaderSize)
        code = 120;
    else if (U16(data + 2) != 2)
        code = 10255;
    if (code == 0) {
        mHeader.leftX = S16(data + 4);
        mHeader.rightX = S16(data + 6);
        mHeader.lowestY = S16(data + 8);
        mHeader.highestY1 = S16(data + 10);
        mHeader.highestY0 = S16(data + 12);
        uint16_t* counts[5] = {&mHeader.fieldCount, &mHeader.arrayCount, &mHeader.rowCount, &mHeader.entryCount,
                               &mHeader.regionCount};
        for (int i = 0; i < 5 && code == 0; ++i) {
            *counts[i] = U16(data + 14 + 2 * i);
            // The offset is 32-bit and the sum 64-bit, so it cannot wrap. Ten entries at offset
            // 100 need 10 * 10 bytes and so a size of at least 200.
            const uint64_t offset = U32(data + 24 + 4 * i);
            if (offset + uint64_t(*counts[i]) * kRecordSizes[i] > size)
                code = 120;
            else
                mSections[i] = data + offset;
        }
    }
    if (code != 0) {
        zctAttBase::Unload();
        // Counts already read are dropped with the rest of the header, so that loops over them
        // find nothing after a failed load.
        mHeader = Header{};
        const char* text = code == 3       ? "no navigation data"
                           : code == 10255 ? "a navigation attribute of another version"
                                           : "a navigation section past the attribute's data";
        return Coded(code, __LINE__, text);
    }
    return status;
}

// The index is not checked in the five record getters; callers must keep it below the count of the
// section and have the attribute loaded.
zIFrmNAtt::FieldMap zIFrmNAtt::GetFieldMap(uint16_t i) const
{
    const uint8_t* p = mSections[0] + 4u * i;
    return FieldMap{U16(p), U16(p + 2)};
}

zIFrmNAtt::ArrayMap zIFrmNAtt::GetArrayMap(uint16_t i) const
{
    // Byte 9 of the record is not read.
    const uint8_t* p = mSections[1] + 12u * i;
    return ArrayMap{U16(p), U16(p + 2), U16(p + 4), U16(p + 6), p[8], U16(p + 10)};
}

zIFrmNAtt::RowRecord zIFrmNAtt::GetRow(uint16_t i) const
{
    const uint8_t* p = mSections[2] + 8u * i;
    return RowRecord{S16(p), S16(p + 2), U16(p + 4), U16(p + 6)};
}

zIFrmNAtt::Entry zIFrmNAtt::GetEntry(uint16_t i) const
{
    // Byte 5 is signed: MoveInTable treats a negative link as the way on from the last visible row
    // and a positive one as the way back from the first.
    const uint8_t* p = mSections[3] + 10u * i;
    return Entry{S16(p), S16(p + 2), p[4], int8_t(p[5]), U16(p + 6), U16(p + 8)};
}

zIFrmNAtt::Region zIFrmNAtt::GetRegion(uint16_t i) const
{
    const uint8_t* p = mSections[4] + 14u * i;
    return Region{S16(p), S16(p + 2), S16(p + 4), S16(p + 6), S16(p + 8), S16(p + 10), U16(p + 12)};
}

// ------------------------------------------------------------ the navigator

void zIFrmNav::Reset(zFormImage* image, uint16_t a, uint16_t b)
{
    mImage = image;
    mValueA = a;
    mValueB = b;
    // Holds until Prepare reads the real state from the image.
    mVariant = 1;
    Forget();
}

zpError zIFrmNav::Prepare(zpError& rError)
{
    // An error from an earlier call is handed back untouched, so calls can be chained on one
    // rError.
    if (rError.IsError())
        return rError;
    if (!mImage || !mImage->GetForm())
        return rError = Coded(10250, __LINE__, "navigation without an image or its form");
    zccValueForm* form = mImage->GetForm();
    // The attribute belongs to the form's template, so a change of form binds it anew and forgets
    // what was worked out for the old one.
    if (form != mBoundForm) {
        Forget();
        SetForm(form->GetFormTemplate());
        mBoundForm = form;
    }
    uint16_t state = 0;
    if (mImage->GetFormSetState(rError, state).IsError())
        return rError;
    // The state decides the lower limit in PointSearch and whether zifFieldMatch drops hidden
    // fields, so answers from another state no longer hold.
    if (state != mVariant) {
        mVariant = state;
        Forget();
    }
    return rError;
}

bool zIFrmNav::GridNavigationOn() const
{
    // Needs an image with a form, at least one grid region in the header and the grid table switch
    // turned on.
    return mImage && mImage->GetForm() && GetHeader().regionCount > 0 && zFormImage::GetGridTableSwitch() != 0;
}

uint16_t zIFrmNav::FirstVisibleRow(uint16_t tableField) const
{
    if (!mImage || !mImage->GetFormTemplate() || tableField == 0)
        return 0;
    const uint16_t number = mImage->GetFormTemplate()->GetTableIndexOfField(tableField);
    // The result is the distance between element numbers and visible rows: with 10, element 13 is
    // visible row 3. It is 0 for a field that is not a table.
    return number ? mImage->GetScrollRow(number) : 0;
}

// Binary search, so the array maps must be in ascending order of field and, within a field, of
// element. With no maps high starts at -1 and the result is kNone.
uint16_t zIFrmNav::FindArrayMap(uint16_t field, uint16_t element) const
{
    int32_t low = 0, high = int32_t(GetHeader().arrayCount) - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        const ArrayMap m = GetArrayMap(uint16_t(mid));
        if (m.field == field && m.element == element)
            return uint16_t(mid);
        if (m.field < field || (m.field == field && m.element < element))
            low = mid + 1;
        else
            high = mid - 1;
    }
    return kNone;
}

uint16_t zIFrmNav::FindEntry(uint16_t field, uint16_t element, uint16_t table) const
{
    // Element 0 means a plain field, found by binary search in the field maps, which must ascend
    // by field number.
    if (element == 0) {
        int32_t low = 0, high = int32_t(GetHeader().fieldCount) - 1;
        while (low <= high) {
            const int32_t mid = (low + high) / 2;
            const FieldMap m = GetFieldMap(uint16_t(mid));
            if (m.field == field)
                return m.entry;
            if (m.field < field)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return kNone;
    }
    const uint16_t first = FirstVisibleRow(table ? table : field);
    // Elements up to the scroll row lie above the visible part and have no entry.
    if (element <= first)
        return kNone;
    // The array maps number the visible rows from 1, so with scroll row 10 element 13 is looked up
    // as 3. The entry returned is not checked against the entry count; callers do that.
    const uint16_t map = FindArrayMap(field, uint16_t(element - first));
    return map == kNone ? kNone : GetArrayMap(map).entry;
}

// Looks for an entry of one row at x. Mode 0 accepts only an entry that contains x, mode 1 also a
// neighbour, and mode 2 does the same among cells of tableField alone. Entries must run from left
// to right.
uint16_t zIFrmNav::ChooseInRow(uint16_t row, int32_t x, uint16_t mode, uint16_t tie, uint16_t tableField,
                               uint16_t& entry) const
{
    const Header& h = GetHeader();
    // The throw becomes rError in Loaded.
    if (row >= h.rowCount)
        throw zpExceptionBase(5, kThisFile, __LINE__, true);
    const uint16_t first = GetRow(row).firstEntry;
    // A row ends where the next one starts, and the last row ends with the entries.
    uint16_t end = row + 1 < h.rowCount ? GetRow(uint16_t(row + 1)).firstEntry : h.entryCount;
    if (end > h.entryCount)
        end = h.entryCount;
    uint16_t remembered = kNone;
    for (uint16_t i = first; i < end; ++i) {
        const Entry e = GetEntry(i);
        if (Absent(e))
            continue;
        if (mode == 2) {
            if ((e.flags & kInTable) == 0 || (e.flags & kArray) == 0 || e.target >= h.arrayCount ||
                GetArrayMap(e.target).tableField != tableField)
                continue;
        }
        if (e.right >= x) {
            if (x >= e.left) {
                entry = i;
                return kHit;
            }
            // x lies in the gap before this entry, and later entries are further right, so an
            // exact search can stop.
            if (mode == 0)
                return kMissing;
            // In a gap, tie 3 takes the entry before it and other values the one after it. With
            // entries at 0 to 50 and 80 to 120, x 60 gives the first for tie 3 and the second for
            // tie 4.
            entry = tie == 3 && remembered != kNone ? remembered : i;
            return kNearest;
        }
        remembered = i;
    }
    // Here x lies right of the last usable entry, or the row has none. Otherwise that last entry
    // is the neighbour.
    if (mode == 0 || remembered == kNone)
        return kMissing;
    entry = remembered;
    return kNearest;
}

uint16_t zIFrmNav::PlainStep(uint16_t start, uint16_t direction, uint16_t& reached) const
{
    const Header& h = GetHeader();
    reached = start;
    // Directions 2 and 3 go back and forward through the entries in their stored order, across row
    // ends, while 0 and 1 go up and down by rows.
    if (direction == 2 || direction == 3) {
        const int step = direction == 3 ? 1 : -1;
        for (int32_t i = int32_t(start) + step; i >= 0 && i < h.entryCount; i += step) {
            // Set for absent entries too, so after kOutside it is the last entry looked at, or
            // start if there was none.
            reached = uint16_t(i);
            if (!Absent(GetEntry(uint16_t(i))))
                return kHit;
        }
        return kOutside;
    }
    const Entry s = GetEntry(start);
    const int step = direction == 1 ? 1 : -1;
    int32_t target = int32_t(s.row) + step;
    // Rows that are absent are passed over, but only the first present one is searched, even if no
    // entry in it can be used.
    while (target >= 0 && target < h.rowCount && RowAbsent(GetRow(uint16_t(target))))
        target += step;
    if (target < 0 || target >= h.rowCount)
        return kOutside;
    // The middle of the starting field is what the move keeps to: a field from 100 to 200 looks
    // for x 150 in the new row.
    const int32_t centre = (int32_t(s.left) + s.right) / 2;
    uint16_t chosen = kNone;
    const uint16_t code = ChooseInRow(uint16_t(target), centre, 1, direction == 1 ? 3 : 4, 0, chosen);
    if (code == kHit || code == kNearest)
        reached = chosen;
    return code;
}

uint16_t zIFrmNav::PointSearch(int32_t x, int32_t y, uint16_t& entry) const
{
    const Header& h = GetHeader();
    // The lower limit depends on the form's state, read by Prepare.
    const int16_t highest = mVariant == 0 ? h.highestY0 : h.highestY1;
    if (y < h.lowestY || y > highest)
        return kOutside;
    // Rows match exactly; a point between two rows' y finds nothing.
    for (uint16_t i = 0; i < h.rowCount; ++i) {
        const RowRecord r = GetRow(i);
        // The first present row at this y decides, even when none of its entries contains x.
        if (!RowAbsent(r) && RowY(r) == y)
            return ChooseInRow(i, x, 0, 0, 0, entry);
    }
    return kMissing;
}

bool zIFrmNav::CellOfTable(uint16_t entry, uint16_t tableField, ArrayMap& map) const
{
    const Entry e = GetEntry(entry);
    // An entry that is no array cell, or whose target lies past the array maps, belongs to no
    // table. When only the table differs, map has still been filled.
    if ((e.flags & kArray) == 0 || e.target >= GetHeader().arrayCount)
        return false;
    map = GetArrayMap(e.target);
    return map.tableField == tableField;
}

void zIFrmNav::Answer(uint16_t code, uint16_t entry, uint16_t& kind, uint16_t& field, uint16_t& table) const
{
    // Without a hit field and table are left alone, so callers that need zeros must set them
    // first.
    if (code == kOutside) {
        kind = kNavNoMove;
        return;
    }
    if (code != kHit && code != kNearest) {
        kind = kNavNotFound;
        return;
    }
    const Entry e = GetEntry(entry);
    // The array bit is tested before the plain one. A plain field leaves table as the caller set
    // it.
    if ((e.flags & kArray) != 0 && e.target < GetHeader().arrayCount) {
        const ArrayMap m = GetArrayMap(e.target);
        kind = kNavTable;
        field = m.field;
        table = m.tableField;
    } else if ((e.flags & kPlain) != 0) {
        kind = kNavField;
        field = e.target;
    } else {
        kind = kNavNotFound;
    }
}

bool zIFrmNav::ToImage(zpError& rError, int16_t dx, int16_t dy, int16_t& x, int16_t& y) const
{
    zPainterBase* painter = mImage ? mImage->GetPainter() : nullptr;
    if (!painter) {
        rError = Coded(10250, __LINE__, "navigation by a point without a painter");
        return false;
    }
    // Points arrive in device units, but the records hold image units.
    painter->DeviceToImage(dx, dy, x, y);
    return true;
}

bool zIFrmNav::CacheMatches(uint16_t state, int16_t x, int16_t y) const
{
    zPainterBase* painter = mImage ? mImage->GetPainter() : nullptr;
    // State 1 marks an answer for a point and state 2 a grid cell left by Step, so one kind is
    // never taken for the other.
    if (!painter || mCache.state != state || mCache.x != x || mCache.y != y)
        return false;
    int16_t ox = 0, oy = 0;
    painter->GetOrigin(ox, oy);
    // A scrolled or zoomed view makes the remembered answer invalid even for the same point.
    return ox == mCache.originX && oy == mCache.originY && painter->GetZoom() == mCache.zoom;
}

// Stores only the key of the answer; the caller must fill in code and entry right after it.
void zIFrmNav::StoreCache(uint16_t state, int16_t x, int16_t y)
{
    mCache.state = state;
    mCache.x = x;
    mCache.y = y;
    if (zPainterBase* painter = mImage ? mImage->GetPainter() : nullptr) {
        painter->GetOrigin(mCache.originX, mCache.originY);
        mCache.zoom = painter->GetZoom();
    }
}

bool zIFrmNav::PointInRegion(int32_t x, int32_t y, Region& region) const
{
    for (uint16_t i = 0; i < GetHeader().regionCount; ++i) {
        const Region r = GetRegion(i);
        // All four edges belong to the region. Where regions overlap, the first one wins.
        if (x >= r.left && x <= r.right && y >= RegionTop(r) && y <= RegionBottom(r)) {
            region = r;
            return true;
        }
    }
    return false;
}

// Lays out the table with the grid engine and lets the visitor pick the cell at x and y. Field may
// be set while row is 0, for a point below the last row, and the result is then false.
bool zIFrmNav::CrossGrid(uint16_t tableField, int32_t x, int32_t y, uint16_t& field, uint16_t& row)
{
    field = row = 0;
    zctForm* formTemplate = mImage->GetFormTemplate();
    const uint16_t number = formTemplate ? formTemplate->GetTableIndexOfField(tableField) : 0;
    if (number == 0)
        throw zpExceptionBase(22, kThisFile, __LINE__, true);
    zpError status(kNoError);
    zImageRect rect;
    // Reported by an exception, since the result of this method only says whether a cell was
    // found.
    if (mImage->GetFieldArrayRect(status, number, rect).IsError())
        status.Throw();
    zifGrid::FormWindowImageDataServer server(*mImage, number);
    zifGrid::FormWindowWithHeadersContentServer content(*mImage, number);
    zifGrid::NonSplittingPageFormatter page;
    zifGrid::RecordFormatter record;
    zifGrid::CellFormatter cells(mImage->GetPainter());
    // The visitor takes y before x and top before left.
    zIFrmNavVisitor visitor(y, x, rect.top, rect.left);
    zifGrid::GridEngine(server, content, page, record, cells, visitor).Run();
    field = visitor.GetField();
    row = visitor.GetRow();
    return field != 0 && row != 0;
}

zpError zIFrmNav::FirstOrLast(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, uint16_t which)
{
    kind = kNavNotFound;
    field = table = 0;
    if (Prepare(rError).IsError())
        return rError;
    if (which > 1)
        return rError = Coded(10250, __LINE__, "neither the first nor the last");
    return Loaded(rError, *this, [&] {
        const uint16_t count = GetHeader().entryCount;
        for (uint16_t k = 0; k < count; ++k) {
            // Which 0 counts from the front, 1 from the back: of 5 entries, k 0 gives entry 0 or
            // 4. If every entry is absent the kind stays kNavNotFound.
            const uint16_t i = which == 0 ? k : uint16_t(count - 1 - k);
            if (!Absent(GetEntry(i))) {
                Answer(kHit, i, kind, field, table);
                return;
            }
        }
    });
}

zpError zIFrmNav::Step(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, uint16_t direction,
                       uint16_t currentField, uint16_t currentElement, uint16_t currentTable)
{
    kind = kNavNotFound;
    field = table = 0;
    if (Prepare(rError).IsError())
        return rError;
    return Loaded(rError, *this, [&] {
        const Header& h = GetHeader();
        const uint16_t start = FindEntry(currentField, currentElement, currentTable);
        // Without grid navigation an unknown starting field is simply not found; with it, it is
        // error 6.
        if (start == kNone || start >= h.entryCount) {
            if (GridNavigationOn())
                rError = Coded(6, __LINE__, "a step from a field outside the tab order");
            return;
        }
        uint16_t reached = start;
        const uint16_t code = PlainStep(start, direction, reached);
        // The plain step comes first because its target limits the search: a grid region counts
        // only if it lies between the start and the field reached.
        if (GridNavigationOn()) {
            const Entry s = GetEntry(start), r = GetEntry(reached);
            // An entry with a row number past the rows is taken to lie at y 0.
            const int32_t startY = s.row < h.rowCount ? RowY(GetRow(s.row)) : 0;
            const int32_t reachedY = r.row < h.rowCount ? RowY(GetRow(r.row)) : 0;
            bool found = false;
            Region chosen{};
            int32_t bound = 0;
            for (uint16_t i = 0; i < h.regionCount; ++i) {
                const Region g = GetRegion(i);
                // For up and down the region must share some x with the starting field; for left
                // and right its height must include the starting row.
                const bool overlaps = g.left <= s.right && g.right >= s.left;
                const bool spans = RegionTop(g) <= startY && startY <= RegionBottom(g);
                bool take = false;
                switch (direction) {
                case 0:
                    // Each accepted region moves the bound closer to the start, so the nearest one
                    // is left. From y 300 with the plain target at 100, regions ending at 150 and
                    // 220 are both accepted in turn and 220 stays.
                    take = overlaps && RegionBottom(g) >= (found ? bound : reachedY) && RegionBottom(g) < startY;
                    if (take)
                        bound = RegionBottom(g);
                    break;
                case 1:
                    take = overlaps && RegionTop(g) <= (found ? bound : reachedY) && RegionTop(g) > startY;
                    if (take)
                        bound = RegionTop(g);
                    break;
                case 2:
                    take = spans && g.right >= (found ? bound : r.right) && g.right <= s.left;
                    if (take)
                        bound = g.right;
                    break;
                default:
                    // The strict comparison keeps the earlier of two regions with the same left
                    // edge, whereas the other directions take the later one.
                    take = spans && g.left >= s.right && g.left < (found ? bound : r.left);
                    if (take)
                        bound = g.left;
                    break;
                }
                if (take) {
                    found = true;
                    chosen = g;
                }
            }
            if (found) {
                // The grid is entered at the edge facing the start: its bottom when moving up, its
                // top when moving down, its right edge when moving left and its left edge when
                // moving right.
                const int32_t centre = (int32_t(s.left) + s.right) / 2;
                int32_t tx = centre, ty = reachedY;
                if (direction == 0)
                    ty = RegionBottom(chosen);
                else if (direction == 1)
                    ty = RegionTop(chosen);
                else
                    tx = direction == 2 ? chosen.right : chosen.left;
                uint16_t f = 0, row = 0;
                try {
                    CrossGrid(chosen.tableField, tx, ty, f, row);
                } catch (const zpExceptionBase& e) {
                    rError = e;
                    return;
                } catch (...) {
                    rError = Coded(22, __LINE__, "laying out a grid failed");
                    return;
                }
                // The table is reported even when no cell was found in it; field may then be 0 and
                // nothing is stored for MoveInTable.
                kind = kNavTable;
                table = chosen.tableField;
                field = f;
                if (f != 0 && row != 0) {
                    // Replaces a remembered point answer as well, since both share one cache.
                    mCache = Cache{};
                    mCache.state = 2;
                    mCache.field = f;
                    mCache.element = row;
                    mCache.table = chosen.tableField;
                }
                return;
            }
        }
        Answer(code, reached, kind, field, table);
    });
}

zpError zIFrmNav::FieldAtPoint(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, int16_t dx,
                               int16_t dy)
{
    // On an error, kind, field and table keep the caller's values, because this operation does not
    // reset them.
    if (Prepare(rError).IsError())
        return rError;
    int16_t x = 0, y = 0;
    if (!ToImage(rError, dx, dy, x, y))
        return rError;
    return Loaded(rError, *this, [&] {
        const Header& h = GetHeader();
        // With no entries the answer is settled before the cache or the grid regions are asked.
        if (h.entryCount == 0) {
            kind = kNavNotFound;
            return;
        }
        uint16_t code = kMissing, entry = kNone;
        if (CacheMatches(1, x, y)) {
            code = mCache.code;
            entry = mCache.entry;
        } else {
            Region region{};
            // A point in a grid region answers with the table alone: field is left as it was, and
            // nothing goes into the cache.
            if (GridNavigationOn() && PointInRegion(x, y, region)) {
                kind = kNavTable;
                table = region.tableField;
                return;
            }
            ++mPointSearches;
            code = PointSearch(x, y, entry);
            StoreCache(1, x, y);
            mCache.code = code;
            mCache.entry = entry;
        }
        // Only a field that contains the point counts here, not a neighbour.
        if (code == kNearest)
            code = kMissing;
        Answer(code, entry, kind, field, table);
    });
}

zpError zIFrmNav::TableCellAtPoint(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element,
                                   uint16_t tableField, int16_t dx, int16_t dy)
{
    kind = kNavNotFound;
    field = element = 0;
    if (Prepare(rError).IsError())
        return rError;
    int16_t x = 0, y = 0;
    if (!ToImage(rError, dx, dy, x, y))
        return rError;
    return Loaded(rError, *this, [&] {
        const Header& h = GetHeader();
        if (h.entryCount == 0)
            return;
        uint16_t code = kMissing, entry = kNone;
        // Reuses the answer FieldAtPoint stored for the same point, but stores none itself.
        if (CacheMatches(1, x, y)) {
            code = mCache.code;
            entry = mCache.entry;
        } else {
            Region region{};
            if (GridNavigationOn() && PointInRegion(x, y, region) && region.tableField == tableField) {
                uint16_t f = 0, row = 0;
                // When the grid has no cell at the point, the search goes on among the ordinary
                // entries.
                if (CrossGrid(tableField, x, y, f, row)) {
                    kind = kNavCell;
                    field = f;
                    element = row;
                    return;
                }
            }
            code = PointSearch(x, y, entry);
        }
        if (code == kOutside) {
            kind = kNavNoMove;
        } else if (code == kHit) {
            ArrayMap m{};
            // A hit on something outside this table is kNavNoMove, while a point that hits nothing
            // stays kNavNotFound.
            kind = kNavNoMove;
            if (CellOfTable(entry, tableField, m)) {
                kind = kNavCell;
                field = m.field;
                // From visible row back to element number: visible row 3 with scroll row 10 is
                // element 13.
                element = uint16_t(m.element + FirstVisibleRow(tableField));
            }
        }
    });
}

zpError zIFrmNav::TableEnd(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element, uint16_t tableField,
                           uint16_t which)
{
    kind = kNavNotFound;
    field = element = 0;
    if (Prepare(rError).IsError())
        return rError;
    if (which > 1)
        return rError = Coded(10250, __LINE__, "neither the first nor the last");
    return Loaded(rError, *this, [&] {
        const Header& h = GetHeader();
        for (uint16_t k = 0; k < h.entryCount; ++k) {
            const uint16_t i = which == 0 ? k : uint16_t(h.entryCount - 1 - k);
            const Entry e = GetEntry(i);
            // Entries of plain fields and other tables lie in the same list and are passed over.
            if (Absent(e) || (e.flags & kArray) == 0 || e.target >= h.arrayCount)
                continue;
            const ArrayMap m = GetArrayMap(e.target);
            if (m.tableField != tableField)
                continue;
            kind = kNavCell;
            field = m.field;
            element = m.element;
            // The last cell found is only on the last visible row, so its element is replaced by
            // the row number GetArrayRowValue works out.
            if (which == 1) {
                uint16_t value = 0;
                if (GetArrayRowValue(rError, value, i).IsOK())
                    element = value;
            }
            return;
        }
    });
}

zpError zIFrmNav::MoveInTable(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element,
                              uint16_t tableField, uint16_t direction, uint16_t currentField, uint16_t currentElement,
                              uint16_t currentTable)
{
    kind = kNavNotFound;
    field = element = 0;
    if (Prepare(rError).IsError())
        return rError;
    // A cell left by Step for this table is the answer itself, and no further move is worked out
    // from it.
    if (GridNavigationOn() && mCache.state == 2 && mCache.table == tableField) {
        kind = kNavCell;
        field = mCache.field;
        element = mCache.element;
        return rError;
    }
    Forget();
    return Loaded(rError, *this, [&] {
        const Header& h = GetHeader();
        const uint16_t first = FirstVisibleRow(tableField);
        uint16_t start = FindEntry(currentField, currentElement, currentTable);
        uint16_t skipped = 0;
        // An element beyond the visible rows has no entry of its own, so the cell in the same
        // place of a visible page stands in for it.
        if (start == kNone && currentElement > 0) {
            const uint16_t map = FindArrayMap(currentField, 1);
            const uint8_t rows = map == kNone ? 0 : GetArrayMap(map).rowsVisible;
            if (rows > 0 && currentElement > first) {
                const uint16_t e = uint16_t(currentElement - first);
                // With 5 visible rows and no scrolling, element 13 gives k = 12 % 5 + 1 = 3 and
                // skipped = 10. cellOf adds the 10 back to whatever it finds.
                const uint16_t k = uint16_t(((e - 1) % rows) + 1);
                skipped = uint16_t(e - k);
                const uint16_t again = FindArrayMap(currentField, k);
                start = again == kNone ? kNone : GetArrayMap(again).entry;
            }
        }
        if (start == kNone || start >= h.entryCount)
            return;
        const Entry s = GetEntry(start);
        // Turns a search result into a cell. The element is the visible row plus the scroll row,
        // the skipped pages and, when the move leaves the visible rows, one page more or less.
        auto cellOf = [&](uint16_t code, uint16_t entry, int32_t window) {
            if (code == kOutside) {
                kind = kNavNoMove;
                return;
            }
            if (code != kHit && code != kNearest) {
                kind = kNavNotFound;
                return;
            }
            ArrayMap m{};
            kind = kNavNoMove;
            if (CellOfTable(entry, tableField, m)) {
                kind = kNavCell;
                field = m.field;
                element = uint16_t(int32_t(m.element) + first + skipped + window);
            }
        };
        // Moves up and down inside the table can run past the visible rows, which only the link of
        // the entry shows. Other moves go through PlainStep below.
        if ((direction == 0 || direction == 1) && currentTable == tableField && (s.flags & kInTable) != 0 &&
            (s.flags & kArray) != 0 && s.target < h.arrayCount) {
            const ArrayMap sm = GetArrayMap(s.target);
            int32_t target = 0, window = 0;
            if (direction == 1) {
                uint16_t last = 0;
                if (GetArrayRowValue(rError, last, start).IsError())
                    return;
                if (s.link < 0) {
                    // On the last row there is nothing further down.
                    if (currentElement >= last) {
                        kind = kNavNoMove;
                        return;
                    }
                    // The move lands on the first visible row, one page on. With visible rows 10
                    // to 14 and link -5, row 14 goes to 14 - 5 + 1 = 10, and element 5 becomes 1 +
                    // 5 = 6.
                    target = int32_t(s.row) + s.link + 1;
                    window = sm.rowsVisible;
                } else {
                    target = int32_t(s.row) + 1;
                }
            } else {
                if (s.link > 0) {
                    // Element 1 has nothing above it.
                    if (currentElement < 2) {
                        kind = kNavNoMove;
                        return;
                    }
                    // The reverse case: from row 10 with link 5 the target is row 14 one page
                    // back, so element 6 becomes 5 + 5 - 5 = 5.
                    target = int32_t(s.row) + s.link - 1;
                    window = -int32_t(sm.rowsVisible);
                } else {
                    target = int32_t(s.row) - 1;
                }
            }
            // The row is a 16-bit number: up from row 0 wraps past the last
            // row and the row look-up reports code 5.
            uint16_t entry = kNone;
            const int32_t centre = (int32_t(s.left) + s.right) / 2;
            // Mode 2 passes over cells of other tables that share the row.
            const uint16_t code =
                ChooseInRow(uint16_t(target), centre, 2, direction == 1 ? 3 : 4, tableField, entry);
            cellOf(code, entry, window);
            return;
        }
        uint16_t reached = start;
        const uint16_t code = PlainStep(start, direction, reached);
        // No page is added here, and a step that ends outside the table becomes kNavNoMove.
        cellOf(code, reached, 0);
    });
}

zpError zIFrmNav::DescribeField(zpError& rError, uint16_t& kind, uint16_t& hidden, uint16_t& variant, uint16_t field,
                                uint16_t element, uint16_t table)
{
    kind = kNavNotFound;
    hidden = 0;
    if (Prepare(rError).IsError())
        return rError;
    // Set before the attribute is loaded, so the caller has the state even when loading fails.
    variant = mVariant;
    return Loaded(rError, *this, [&] {
        const uint16_t entry = FindEntry(field, element, table);
        if (entry == kNone || entry >= GetHeader().entryCount)
            return;
        const Entry e = GetEntry(entry);
        // A field without an entry leaves kind at kNavNotFound, and hidden is then 0 and says
        // nothing about it.
        kind = (e.flags & kArray) != 0 ? kNavCell : kNavField;
        hidden = (e.flags & 8) != 0 ? 1 : 0;
    });
}

// Gives the number of the last row of the table an entry belongs to. It reads the records, so it
// must run with the attribute loaded.
zpError zIFrmNav::GetArrayRowValue(zpError& rError, uint16_t& value, uint16_t entry)
{
    value = 0;
    if (rError.IsError())
        return rError;
    const Header& h = GetHeader();
    if (entry >= h.entryCount)
        return rError = Coded(5, __LINE__, "no tab entry of that number");
    const Entry e = GetEntry(entry);
    // An entry that is no array cell gives 0 without an error.
    if ((e.flags & kArray) == 0 || e.target >= h.arrayCount)
        return rError;
    const ArrayMap m = GetArrayMap(e.target);
    // Without visible rows the number stored in the record is used as it stands.
    if (m.rowsVisible == 0) {
        value = m.rowValue;
        return rError;
    }
    uint16_t used = 0;
    zctForm* formTemplate = mImage ? mImage->GetFormTemplate() : nullptr;
    if (mImage && mImage->GetForm() && formTemplate) {
        const uint16_t number = formTemplate->GetTableIndexOfField(m.tableField);
        used = mImage->GetForm()->GetLastUsedRowOfArray(rError, number);
        if (rError.IsError())
            return rError;
    }
    // At least the visible rows count, even when fewer are in use: 3 used, 5 visible and scroll
    // row 10 give 15.
    value = uint16_t((used > m.rowsVisible ? used : m.rowsVisible) + FirstVisibleRow(m.tableField));
    return rError;
}

// ------------------------------------------------------------ field width

zpError zIFieldWidth::Measure(zpError& rError, uint16_t& width, zctForm* formTemplate, uint16_t field,
                              uint16_t isArray)
{
    width = 0;
    if (rError.IsError())
        return rError;
    if (!formTemplate)
        return rError = Coded(6, __LINE__, "a field width without a form template");
    // Works from a template alone, so it binds the attribute itself where the image operations
    // would call Prepare.
    if (formTemplate != mBoundTemplate) {
        SetForm(formTemplate);
        mBoundTemplate = formTemplate;
    }
    return Loaded(rError, *this, [&] {
        uint16_t entry = kNone;
        if (isArray) {
            // The cell on the first visible row gives the width of an array field.
            const uint16_t map = FindArrayMap(field, 1);
            if (map != kNone)
                entry = GetArrayMap(map).entry;
        } else {
            entry = FindEntry(field, 0, 0);
        }
        if (entry == kNone || entry >= GetHeader().entryCount) {
            rError = Coded(5, __LINE__, "the field has no tab entry");
            return;
        }
        const Entry e = GetEntry(entry);
        // Both edges belong to the field, so 10 to 29 is 20 wide.
        width = uint16_t(e.right - e.left + 1);
    });
}

// ------------------------------------------------------------ matching and iteration

zifFieldMatch::zifFieldMatch(zFormImage* image, uint8_t flagMask, uint16_t stateMask, uint16_t skipHidden)
    : zccFieldValueAttributesMatch(image ? image->GetForm() : nullptr, flagMask, stateMask), mImage(image),
      mSkipHidden(skipHidden)
{
}

void zifFieldMatch::Reset(zFormImage* image, uint8_t flagMask, uint16_t stateMask, uint16_t skipHidden)
{
    mImage = image;
    // Without an image the base class gets a null form, as in the constructor.
    SetForm(image ? image->GetForm() : nullptr, flagMask, stateMask);
    mSkipHidden = skipHidden;
    mLastHidden = 0;
}

void zifFieldMatch::Match(zpError& rError, uint16_t field, uint16_t row, uint16_t& matched)
{
    // The base class decides first; the code below can only take a match away, never add one.
    zccFieldValueAttributesMatch::Match(rError, field, row, matched);
    if (rError.IsError() || !matched || !mImage)
        return;
    zIFrmNav navigator(mImage, 0, 2);
    uint16_t kind = 0, hidden = 0, variant = 1;
    // A separate error keeps failures of the navigation look-up from the caller. The match of the
    // base class then stands and mLastHidden keeps its former value.
    zpError described(kNoError);
    // The field is passed as its own table, so FindEntry takes the scroll row of that field when
    // row is not 0.
    navigator.DescribeField(described, kind, hidden, variant, field, row, field);
    if (described.IsError() || kind == kNavNotFound)
        return;
    // A hidden field is dropped only in state 0 and only if asked for; otherwise it stays matched
    // and mLastHidden records that it is hidden.
    if (hidden && variant == 0 && mSkipHidden) {
        matched = 0;
        return;
    }
    mLastHidden = hidden;
}

zifFieldIterator::zifFieldIterator(zFormImage* image, zifFieldMatch* match)
    : zccFieldIterator(image ? image->GetForm() : nullptr, match), mImage(image), mMatch(match)
{
}

void zifFieldIterator::Reset(zFormImage* image, zifFieldMatch* match)
{
    mImage = image;
    mMatch = match;
    // The base class walks the form of the image, so the image kept here and its form must change
    // together.
    zccFieldIterator::Reset(image ? image->GetForm() : nullptr, match);
}
