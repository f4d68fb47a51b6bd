// Keyboard and mouse moves between the fields of a form image.
//
// The form template stores a navigation attribute (9140 + image set): the
// entry boxes of the fields grouped in rows, in tab order, with the table
// (grid) regions of the page. zIFrmNAtt loads it and checks every section
// against the block; zIFrmNav answers the moves over it; zIFieldWidth
// measures a field's entry. zifFieldIterator and zifFieldMatch let the data
// model's iteration skip the fields the current layout hides.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pError.h"

class zFormImage;
class zccValueForm;
class zctForm;

// Result kinds of the moves.
enum : uint16_t {
    kNavNoMove = 0,
    kNavNotFound = 1,
    kNavTable = 2,
    kNavCell = 3,
    kNavField = 4,
};

class zIFrmNAtt : public zctAttBase {
public:
    explicit zIFrmNAtt(uint16_t imageSet) : zctAttBase(uint16_t(9140 + imageSet)) {}
    // 3 without data, 10255 for a version other than 2, 120 for a section past the block.
    zpError Load() override;
    zpError Load(zpError& rError) { return rError = Load(); }

    struct Header {
        int16_t leftX, rightX, lowestY, highestY1, highestY0;
        uint16_t fieldCount, arrayCount, rowCount, entryCount, regionCount;
    };
    struct FieldMap {
        uint16_t field, entry;
    };
    struct ArrayMap {
        uint16_t field, element, tableField, rowValue;
        uint8_t rowsVisible;
        uint16_t entry;
    };
    struct RowRecord {
        int16_t y1, y0;
        uint16_t flags, firstEntry;
    };
    struct Entry {
        int16_t left, right;
        uint8_t flags;
        int8_t link;
        uint16_t row, target;
    };
    struct Region {
        int16_t left, right, top1, top0, bottom1, bottom0;
        uint16_t tableField;
    };

    const Header& GetHeader() const { return mHeader; }
    FieldMap GetFieldMap(uint16_t i) const;
    ArrayMap GetArrayMap(uint16_t i) const;
    RowRecord GetRow(uint16_t i) const;
    Entry GetEntry(uint16_t i) const;
    Region GetRegion(uint16_t i) const;

private:
    Header mHeader{};
    const uint8_t* mSections[5] = {};
};

class zIFrmNav : public zIFrmNAtt {
public:
    zIFrmNav() : zIFrmNav(nullptr, 0, 2) {}
    zIFrmNav(zFormImage* image, uint16_t a, uint16_t b) : zIFrmNAtt(1), mImage(image), mValueA(a), mValueB(b) {}

    void Reset(zFormImage* image, uint16_t a, uint16_t b);
    void Forget() { mCache = Cache{}; }

    zpError Prepare(zpError& rError);
    zpError FirstOrLast(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, uint16_t which);
    // direction: 0 row above, 1 row below, 2 previous, 3 next in tab order.
    zpError Step(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, uint16_t direction,
                 uint16_t currentField, uint16_t currentElement, uint16_t currentTable);
    zpError FieldAtPoint(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& table, int16_t x, int16_t y);
    zpError TableCellAtPoint(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element, uint16_t tableField,
                             int16_t x, int16_t y);
    zpError TableEnd(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element, uint16_t tableField,
                     uint16_t which);
    zpError MoveInTable(zpError& rError, uint16_t& kind, uint16_t& field, uint16_t& element, uint16_t tableField,
                        uint16_t direction, uint16_t currentField, uint16_t currentElement, uint16_t currentTable);
    zpError DescribeField(zpError& rError, uint16_t& kind, uint16_t& hidden, uint16_t& variant, uint16_t field,
                          uint16_t element, uint16_t table);
    // Slot 10: the row value of an array entry.
    virtual zpError GetArrayRowValue(zpError& rError, uint16_t& value, uint16_t entry);

    uint16_t GetLayoutVariant() const { return mVariant; }
    uint16_t GetValueA() const { return mValueA; }
    uint16_t GetValueB() const { return mValueB; }
    // How many point lookups were answered by searching (what a test can see of the cache).
    uint32_t GetPointSearches() const { return mPointSearches; }

protected:
    static constexpr uint16_t kNone = 65535;
    // Row searches.
    enum : uint16_t { kOutside = 100, kMissing = 101, kHit = 102, kNearest = 103 };

    zFormImage* mImage;
    uint16_t mValueA, mValueB;

    // Entry of (field, element, table); kNone when none.
    uint16_t FindEntry(uint16_t field, uint16_t element, uint16_t table) const;
    uint16_t FindArrayMap(uint16_t field, uint16_t element) const;
    uint16_t FirstVisibleRow(uint16_t tableField) const;
    bool Absent(const Entry& e) const { return mVariant == 0 && (e.flags & 8) != 0; }
    bool RowAbsent(const RowRecord& r) const { return mVariant == 0 && (r.flags & 0x8000) != 0; }
    int16_t RowY(const RowRecord& r) const { return mVariant == 0 ? r.y0 : r.y1; }
    int16_t RegionTop(const Region& r) const { return mVariant == 0 ? r.top0 : r.top1; }
    int16_t RegionBottom(const Region& r) const { return mVariant == 0 ? r.bottom0 : r.bottom1; }
    bool GridNavigationOn() const;
    // (code, entry) of choosing in a row; mode 0 point, 1 any entry, 2 this table only.
    uint16_t ChooseInRow(uint16_t row, int32_t x, uint16_t mode, uint16_t tie, uint16_t tableField,
                         uint16_t& entry) const;
    // The plain move from start; reached is the entry the move ended on.
    uint16_t PlainStep(uint16_t start, uint16_t direction, uint16_t& reached) const;
    // The row search of a point (image units) with the choice in its row.
    uint16_t PointSearch(int32_t x, int32_t y, uint16_t& entry) const;
    // True when the entry is an array element of that table; map is its array map record.
    bool CellOfTable(uint16_t entry, uint16_t tableField, ArrayMap& map) const;
    void Answer(uint16_t code, uint16_t entry, uint16_t& kind, uint16_t& field, uint16_t& table) const;
    // The cell under (x, y) of the table of a region through the grid engine; false when none.
    bool CrossGrid(uint16_t tableField, int32_t x, int32_t y, uint16_t& field, uint16_t& row);
    bool PointInRegion(int32_t x, int32_t y, Region& region) const;
    bool ToImage(zpError& rError, int16_t dx, int16_t dy, int16_t& x, int16_t& y) const;
    bool CacheMatches(uint16_t state, int16_t x, int16_t y) const;
    void StoreCache(uint16_t state, int16_t x, int16_t y);

private:
    struct Cache {
        uint16_t state = 0;
        int16_t x = 0, y = 0;
        uint16_t code = 0, entry = 0;
        uint16_t field = 0, element = 0, table = 0;
        int16_t originX = 0, originY = 0;
        uint16_t zoom = 0;
    };
    zccValueForm* mBoundForm = nullptr;
    uint16_t mVariant = 1;
    Cache mCache;
    uint32_t mPointSearches = 0;
};

class zIFieldWidth : public zIFrmNav {
public:
    // 6 without a form template, 5 when the field has no entry.
    zpError Measure(zpError& rError, uint16_t& width, zctForm* formTemplate, uint16_t field, uint16_t isArray);

private:
    zctForm* mBoundTemplate = nullptr;
};

class zifFieldMatch : public zccFieldValueAttributesMatch {
public:
    zifFieldMatch(zFormImage* image, uint8_t flagMask, uint16_t stateMask, uint16_t skipHidden);
    void Reset(zFormImage* image, uint8_t flagMask, uint16_t stateMask, uint16_t skipHidden);
    void Match(zpError& rError, uint16_t field, uint16_t row, uint16_t& matched) override;
    virtual void SetSkipHidden(uint16_t on) { mSkipHidden = on; }
    uint16_t WasHidden() const { return mLastHidden; }

private:
    zFormImage* mImage;
    uint16_t mSkipHidden;
    uint16_t mLastHidden = 0;
};

class zifFieldIterator : public zccFieldIterator {
public:
    zifFieldIterator(zFormImage* image, zifFieldMatch* match);
    void Reset(zFormImage* image, zifFieldMatch* match);

private:
    zFormImage* mImage;
    zifFieldMatch* mMatch;
};
