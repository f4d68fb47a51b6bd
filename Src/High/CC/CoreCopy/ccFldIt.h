// zccFieldIterator and the field matches: a form's fields in the order a user tabs through them.
//
// Screens, printing and calculation walk a form's fields in the template's
// tab order: plain field entries one by one, and table entries column by
// column within each row. A match object decides which places count; the one
// built in accepts all, zccFieldValueAttributesMatch selects by the state of
// the values.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreAttr/ctAtTab.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;

class zccFieldMatchBase : public zpBase {
public:
    // The base accepts every place.
    virtual void Match(zpError& rError, uint16_t field, uint16_t row, uint16_t& matched);
};

class zccFieldValueAttributesMatch : public zccFieldMatchBase {
public:
    zccFieldValueAttributesMatch() = default;
    zccFieldValueAttributesMatch(zccForm* form, uint8_t flagMask, uint16_t stateMask);

    // Accepts a place without a value when both masks are 0, and one with a
    // value that shares a bit with each mask that is not 0.
    void Match(zpError& rError, uint16_t field, uint16_t row, uint16_t& matched) override;
    virtual void SetAttributes(uint8_t flagMask, uint16_t stateMask);
    void SetForm(zccForm* form, uint8_t flagMask, uint16_t stateMask);

private:
    zccForm* mForm = nullptr;
    uint8_t mFlagMask = 0;
    uint16_t mStateMask = 0;
};

class zccFieldIterator : public zpBase {
public:
    // The defined row count that means "rows grow with the data".
    static constexpr uint16_t kRowsFollowData = 0xFFF0;

    zccFieldIterator();
    zccFieldIterator(zccForm* form, zccFieldMatchBase* match);
    ~zccFieldIterator() override;
    zccFieldIterator(const zccFieldIterator&) = delete;
    zccFieldIterator& operator=(const zccFieldIterator&) = delete;

    // The rows of a template table to visit.
    virtual void GetRowCount(zpError& rError, uint16_t table, uint16_t& rows);
    // The rule of the built-in row count, for a form.
    static void RowsToVisit(zpError& rError, zccForm* form, uint16_t table, uint16_t& rows);

    void Reset(zccForm* form, zccFieldMatchBase* match);

    // found is 1 when an accepted place exists; field and second are the
    // place (a table place gives its row as second).
    void First(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second, uint16_t& anchorField,
               uint16_t& tableIndex);
    void Last(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second, uint16_t& anchorField,
              uint16_t& tableIndex);
    void Next(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second, uint16_t& anchorField,
              uint16_t& tableIndex);
    void Previous(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second, uint16_t& anchorField,
                  uint16_t& tableIndex);
    void NextAfter(zpError& rError, uint16_t startField, uint16_t startRow, uint16_t& found, uint16_t& field,
                   uint16_t& second, uint16_t& anchorField, uint16_t& tableIndex);
    void PreviousBefore(zpError& rError, uint16_t startField, uint16_t startRow, uint16_t& found, uint16_t& field,
                        uint16_t& second, uint16_t& anchorField, uint16_t& tableIndex);
    // -1, 0 or 1 as the first place comes before, at or after the second.
    void ComparePositions(zpError& rError, uint16_t field1, uint16_t row1, uint16_t field2, uint16_t row2,
                          int16_t& order);

private:
    struct Place {
        uint16_t found = 0;
        uint16_t field = 0;
        uint16_t second = 0;
        uint16_t anchorField = 0;
        uint16_t tableIndex = 0;
    };
    enum class Move { kFirst, kLast, kNext, kPrevious, kNextAfter, kPreviousBefore };

    void Run(zpError& rError, Move move, uint16_t startField, uint16_t startRow, Place& out);
    // Run, its place spread over the outputs of the public moves.
    void Run(zpError& rError, Move move, uint16_t startField, uint16_t startRow, uint16_t& found, uint16_t& field,
             uint16_t& second, uint16_t& anchorField, uint16_t& tableIndex);
    bool IsTableEntry(uint16_t entry) const;
    // The columns and the template table of a table entry.
    bool TableOf(zpError& rError, uint16_t entry, zctAttTableTabOrder& columns, uint16_t& table) const;
    bool Seek(zpError& rError, int32_t entry, bool forward);
    bool Advance(zpError& rError, bool forward);
    void Find(zpError& rError, bool forward, bool placed, Place& out);
    void Resolve(zpError& rError, uint16_t field, Place& out);
    // The entry and column of (field, row); false when the field is not in the order.
    bool Locate(uint16_t field, uint16_t& entry, uint16_t& column) const;

    zccForm* mForm = nullptr;
    zccFieldMatchBase mBuiltInMatch;
    zccFieldMatchBase* mMatch = &mBuiltInMatch;
    zctAttTabOrder mTabOrder;
    uint16_t mEntry = 0;
    uint16_t mColumn = 0;
    uint16_t mRow = 0;
};

// A template's tab order read once and kept as plain data, walked place by
// place as zccFieldIterator walks it with the match that accepts every place
// (a table's rows counted by RowsToVisit). The copies of one form are tested
// one after another in print gathering (issue #234): the iterator loads and
// drops the order attribute again at every step of every copy.
// It keeps no pointer into the template's data. It is right while the template's
// tab-order attribute is the one it read: build it again after anything that
// replaces a template's blocks (print gathering keeps it for one form id's
// copies, during which nothing does).
class zccTabOrderPlaces {
public:
    // False, and nothing kept, when the order cannot be read whole (no order,
    // a bad version, a table entry naming no table order): the iterator then
    // meets the error itself at the place it does.
    bool Build(zctForm* formTemplate);
    zctForm* GetTemplate() const { return mTemplate; }

    // Gives visit(rError, field, second) each place of form in order until it
    // returns false or rError is set; form's template must be the one built from.
    template <class Visit>
    void Walk(zpError& rError, zccForm* form, Visit&& visit) const
    {
        for (const Entry& e : mEntries) {
            if (rError.IsError())
                return;
            if (!e.isTable) {
                if (e.field != 0 && !visit(rError, e.field, e.second))
                    return;
                continue;
            }
            // Row 1 is visited before the row count is asked for, as the iterator does.
            uint32_t rows = 1;
            for (uint32_t row = 1; row <= rows; ++row) {
                for (size_t c = 0; c < e.columns.size() || (c == 0 && e.columns.empty()); ++c) {
                    const uint16_t field = c < e.columns.size() ? e.columns[c] : 0;
                    if (field != 0 && (!visit(rError, field, static_cast<uint16_t>(row)) || rError.IsError()))
                        return;
                }
                if (row == 1) {
                    uint16_t counted = 0;
                    zccFieldIterator::RowsToVisit(rError, form, e.table, counted);
                    if (rError.IsError())
                        return;
                    rows = counted > 1 ? counted : 1;
                }
            }
        }
    }

private:
    struct Entry {
        bool isTable = false;
        uint16_t field = 0;
        uint16_t second = 0;
        uint16_t table = 0;
        std::vector<uint16_t> columns;
    };
    zctForm* mTemplate = nullptr;
    std::vector<Entry> mEntries;
};
