// The table assignment: columns carried row by row, rows kept lined up by their records.
#include "Src/High/SS/ConvCalc/cvAssTbl.h"

#include <algorithm>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/High/SS/ConvCalc/cvPElem.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/ConvCalc/cvAssTbl";

namespace {

constexpr uint16_t kValueForm = 315;
constexpr uint16_t kHasValue = 0x0001;

// The line is a parameter because __LINE__ has to be expanded where the error arises; inside this
// function it would give the same number for each error.
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// The class ID is checked before the static_cast. Null and forms of another class both give null,
// which the callers read as "not a value form".
zccForm* AsValueForm(zccFormBase* form)
{
    return form && form->GetClassID() == kValueForm ? static_cast<zccForm*>(form) : nullptr;
}

bool Contains(const std::vector<uint16_t>& rows, uint16_t row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Keeps the list free of duplicates, so several columns writing the same row leave one entry.
// Running out of memory becomes error 3 instead of an exception.
zpError AddRow(std::vector<uint16_t>& rows, uint16_t row)
{
    if (Contains(rows, row))
        return zpError(0);
    try {
        rows.push_back(row);
    } catch (const std::bad_alloc&) {
        return Raise(3, __LINE__);
    }
    return zpError(0);
}

// The first field number and its id of a table, found by id in the form's layout.
void FindTable(zpError& rError, zccFormBase* form, const zctFormID& tableID, uint16_t& index, uint16_t& first,
               uint16_t& last, uint16_t& rows, zctFormID& firstID)
{
    if (rError.IsError())
        return;
    // A conversion form describes its tables as field arrays in its form map and needs no layout
    // lock. The table index is simply 1 here.
    if (zcvForm* conversion = dynamic_cast<zcvForm*>(form)) {
        zcvAttFieldArray array;
        if (!conversion->GetFormMap().FindFieldArrayByID(tableID, array)) {
            rError = Raise(213, __LINE__);
            return;
        }
        index = 1;
        first = array.GetFirst();
        last = array.GetLast();
        rows = array.GetCopyCount();
        conversion->GetFieldIDByNumber(rError, first, firstID);
        return;
    }
    zccForm* valueForm = AsValueForm(form);
    zctForm* layout = valueForm ? valueForm->GetFormTemplate() : nullptr;
    if (!layout) {
        rError = Raise(103, __LINE__);
        return;
    }
    layout->LockFields(rError);
    if (rError.IsError())
        return;
    // Index 0 means the table is not in the layout. That case sets 213 but still runs on to
    // UnlockFields, so the lock taken above is released on both branches.
    index = layout->FindTable(tableID);
    zctTable* table = index ? layout->GetTable(index) : nullptr;
    const zctFieldRecord* field = table ? layout->GetField(table->GetFirstField()) : nullptr;
    if (!table || !field) {
        rError = Raise(213, __LINE__);
    } else {
        first = table->GetFirstField();
        last = table->GetLastField();
        rows = table->GetRowCount();
        valueForm->GetFieldIDByNumber(rError, first, firstID);
    }
    layout->UnlockFields();
}

// Returns a reference, so a missing set needs an object that outlives the call; the static empty
// string is that object.
const zpString& SetIDOf(zccFormSetBase* set)
{
    static const zpString none;
    return set ? set->GetFormSetID() : none;
}

}  // namespace

// The value is owned: whoever creates a zcvFullValue hands its copy over and must not delete it as
// well.
zcvFullValue::~zcvFullValue() { delete mValue; }

// ------------------------------------------------------------ item maps

void zcvFieldItemMap::Apply(zpError& rError, zccForm* destination, uint16_t mask)
{
    if (rError.IsError() || !destination || !mSection)
        return;
    destination->LockValues(rError);
    if (rError.IsError())
        return;
    zccFormValue* cell = destination->GetValue(rError, mField, mRow, true);
    // Each bit of the mask has to be set in the cell. With mask 0x0005 a state of 0x0001 gives 1,
    // not 5, and the itemization is skipped. A null cell without an error does not skip, nor does
    // a mask of 0.
    bool skip = rError.IsError() || (cell && (cell->GetStateFlags() & mask) != mask);
    destination->UnlockValues();
    if (!skip)
        mSection->TransferItemization(rError, mSourceForm, mSourceField, mSourceRow, destination, mField, mRow);
}

// ------------------------------------------------------------ the table

zcvAssignTable::zcvAssignTable(zpError& rError, zcvConversionCodeSection* section, zccFormBase* destination,
                               zccFormBase* source, const zctFormID& destinationArray, const zctFormID& sourceArray)
    : mSection(section), mDestination(AsValueForm(destination)), mSource(source),
      mSourceValueForm(AsValueForm(source)), mMoves(AsValueForm(destination))
{
    if (rError.IsError())
        return;
    if (!mDestination || !mSource || !mSection) {
        rError = Raise(103, __LINE__);
        return;
    }
    uint16_t sourceRows = 0;
    FindTable(rError, mSource, sourceArray, mSourceTable, mSourceFirst, mSourceLast, sourceRows, mSourceFirstID);
    FindTable(rError, mDestination, destinationArray, mDestinationTable, mDestinationFirst, mDestinationLast,
              mDestinationRows, mDestinationFirstID);
    if (rError.IsError())
        return;
    const zpString& destinationSet = SetIDOf(mSection->GetTarget());
    const zpString& sourceSet = SetIDOf(mSection->GetSource());
    try {
        // A table can hold record objects of several assignments. Only those with this table
        // number whose form set and first field ID match the other side belong to this one; the
        // rest stay untouched. WriteRecordOrders and WriteElements store the same keys, which is
        // how the next run finds its objects again.
        if (mSourceValueForm) {
            zpMoveableArrayList& list = mSourceValueForm->GetRecordAttachmentList();
            for (uint16_t i = 0; i < list.GetCount(); ++i) {
                auto* order = dynamic_cast<zcvPersistentRecordOrder*>(list.GetAt(i));
                if (!order || order->GetTableNumber() != mSourceTable)
                    continue;
                zpString set;
                zctFormID table;
                uint16_t ignored = 0;
                order->GetTarget(set, table, ignored);
                if (set == destinationSet && table == mDestinationFirstID)
                    mOrders.push_back(order);
            }
        }
        zpMoveableArrayList& list = mDestination->GetRecordAttachmentList();
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            auto* element = dynamic_cast<zcvPersistentElement*>(list.GetAt(i));
            if (!element || element->GetTableNumber() != mDestinationTable)
                continue;
            zpString set;
            zctFormID table;
            element->GetSource(set, table);
            if (set == sourceSet && table == mSourceFirstID)
                mElements.push_back(element);
        }
        // Where each source row went last time: elements name the number the
        // row had then, record orders say which row has that number now.
        std::map<uint16_t, uint16_t> lastTime;
        for (zcvPersistentElement* element : mElements)
            if (element->GetRowValue() != 0)
                lastTime[element->GetRowValue()] = element->GetRowNumber();
        // Joins the two kinds of records. If the element on destination row 5 names 2, and the
        // record order with number 2 now sits on source row 4, then mRowOf[4] becomes 5: the
        // source row moved from 2 to 4 and keeps its destination row. A value of 0 on either side
        // means no link and is passed over.
        if (mSourceValueForm && !mOrders.empty()) {
            for (zcvPersistentRecordOrder* order : mOrders)
                if (order->GetOrder() != 0)
                    if (auto at = lastTime.find(order->GetOrder()); at != lastTime.end())
                        mRowOf[order->GetRowNumber()] = at->second;
        } else {
            // Without record orders there is no sign of moved source rows, so the old numbers are
            // taken as the present ones.
            mRowOf = lastTime;
        }
        // Unlike mRowOf, this also holds destination rows whose source row has since gone. Apply
        // needs them to tell stale carried values from values that were never carried.
        for (zcvPersistentElement* element : mElements)
            if (element->GetRowValue() != 0)
                mCarriedRows.push_back(element->GetRowNumber());
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
}

// Frees the saved values and the pending itemizations through their unique_ptrs. The record orders
// and elements are plain pointers and are not deleted here.
zcvAssignTable::~zcvAssignTable() = default;

// Row 0 stands for "no row" throughout this class, so it can serve as the not-found result.
uint16_t zcvAssignTable::GetRowOf(uint16_t sourceRow) const
{
    auto at = mRowOf.find(sourceRow);
    return at != mRowOf.end() ? at->second : 0;
}

// A row is taken if it holds user values or is already promised to a source row. mUserRows is
// filled by Prepare, so Prepare has to run before the first AssignColumn.
bool zcvAssignTable::IsTaken(uint16_t row) const
{
    if (Contains(mUserRows, row))
        return true;
    for (const auto& entry : mRowOf)
        if (entry.second == row)
            return true;
    return false;
}

// Picks the row in three steps: the one used last time, else the same number as the source row,
// else the first free one. If source row 3 is new, row 3 belongs to the user and row 1 is mapped,
// the result is 2. A result of 0 without an error means there is no room.
uint16_t zcvAssignTable::DestinationRow(zpError& rError, uint16_t sourceRow)
{
    if (uint16_t row = GetRowOf(sourceRow))
        return row;
    uint16_t row = sourceRow;
    // The empty loop only advances row. When the numbers run out the 16-bit counter wraps to 0,
    // which ends the search and is caught below.
    if (IsTaken(row))
        for (row = 1; row != 0 && IsTaken(row); ++row) {
        }
    // A destination row count of 0 means the table has no fixed limit.
    if (row == 0 || (mDestinationRows != 0 && row > mDestinationRows))
        return 0;
    try {
        // Remembered at once, so the later columns of the same source row land in the same
        // destination row.
        mRowOf[sourceRow] = row;
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
        return 0;
    }
    return row;
}

// Works in two passes: first copy the table's values and note the user's rows, then clear the
// cells. AssignColumn therefore writes into an empty table, and Apply decides which saved values
// come back.
void zcvAssignTable::Prepare(zpError& rError)
{
    if (rError.IsError() || !mDestination)
        return;
    mDestination->LockTemplate(rError);
    if (rError.IsError())
        return;
    mDestination->LockValues(rError);
    // The template lock is already held at this point, so it has to be given back before leaving.
    if (rError.IsError()) {
        mDestination->UnlockTemplate();
        return;
    }
    for (uint16_t i = 0; i < mDestination->GetValueCount() && rError.IsOK(); ++i) {
        zccFormValue* v = mDestination->GetValueAt(rError, i);
        if (!v || v->GetFieldNumber() < mDestinationFirst || v->GetFieldNumber() > mDestinationLast)
            continue;
        zccValue* copy = zcvNewValue(static_cast<const zccValue&>(*v));
        zcvFullValue* saved = copy ? new (std::nothrow) zcvFullValue(copy, v->GetFieldNumber(), v->GetElementIndex(),
                                                                     v->GetStateFlags(), v->GetFlags())
                                   : nullptr;
        // saved is null either because the copy failed or because its holder could not be
        // allocated. In the second case nobody owns the copy yet, hence the delete, which does
        // nothing on null.
        if (!saved) {
            delete copy;
            rError = Raise(3, __LINE__);
            break;
        }
        try {
            mSaved.emplace_back(saved);
        } catch (const std::bad_alloc&) {
            // If the vector cannot grow, no unique_ptr has taken the pointer, so it is deleted by
            // hand; its destructor frees the copied value too.
            delete saved;
            rError = Raise(3, __LINE__);
            break;
        }
        // The user's own rows: values the conversion may not replace, outside this run's carried rows.
        bool carried = false;
        for (const auto& entry : mRowOf)
            carried = carried || entry.second == saved->GetOldRow();
        // A user entry in a formerly carried row whose source row is gone counts here as well,
        // since mRowOf no longer lists that row. New source rows are thus steered round it.
        if (!carried && (saved->GetStateFlags() & kHasValue) && !mSection->CanOverwrite(saved->GetStateFlags()))
            rError = AddRow(mUserRows, saved->GetOldRow());
    }
    mDestination->UnlockValues();
    // Clearing waits until the walk by index is over, so that walk runs over an unchanged list.
    for (const auto& saved : mSaved) {
        if (rError.IsError())
            break;
        mDestination->SetValue(rError, saved->GetFieldNumber(), saved->GetOldRow(), nullptr, 0, nullptr, 0, 0xFFFF,
                               0xFF);
    }
    mDestination->UnlockTemplate();
}

void zcvAssignTable::AssignColumn(zpError& rError, const zctFormID& destinationColumn, const zctFormID& sourceColumn,
                                  uint32_t mode)
{
    if (rError.IsError() || !mDestination || !mSource)
        return;
    // Only the low 16 bits are kept. Apply later uses them as the state mask for the pending
    // itemizations, with the value of the last call.
    mAssignFlags = uint16_t(mode);
    uint16_t from = mSource->GetFieldNumber(rError, sourceColumn);
    uint16_t to = rError.IsOK() ? mDestination->GetFieldNumber(rError, destinationColumn) : 0;
    if (rError.IsOK() && (from == 0 || to == 0))
        rError = Raise(213, __LINE__);
    if (rError.IsError())
        return;
    zcvForm* conversion = dynamic_cast<zcvForm*>(mSource);
    uint8_t sourceType = conversion ? conversion->GetFieldType(from) : mSourceValueForm->GetFieldType(rError, from);
    uint8_t destinationType = mDestination->GetFieldType(rError, to);
    if (rError.IsError())
        return;
    // The source column's values first: the puts below must not disturb the walk.
    std::vector<std::pair<uint16_t, zccValue*>> values;
    // Entries whose value was passed on are set to null in the loop below, so this frees only what
    // an early break left behind.
    auto release = [&values] {
        for (auto& v : values)
            delete v.second;
        values.clear();
    };
    mSource->LockValues(rError);
    if (rError.IsError())
        return;
    try {
        auto take = [&](const zccFormValue& v) {
            zccValue* copy = zcvNewValue(static_cast<const zccValue&>(v));
            if (!copy) {
                rError = Raise(3, __LINE__);
                return;
            }
            values.emplace_back(v.GetElementIndex(), copy);
        };
        if (conversion) {
            // NextRecord moves the form's own cursor. It is saved and put back so that a walk
            // already under way on the same form can go on where it was.
            uint16_t saved = conversion->GetCursor();
            conversion->ResetCursor();
            uint16_t row = 0;
            zccFormValue* record = nullptr;
            while (rError.IsOK() && conversion->NextRecord(rError, nullptr, row, record, false))
                if (record->GetFieldNumber() == from)
                    take(*record);
            conversion->SetCursor(saved);
        } else {
            for (uint16_t i = 0; i < mSourceValueForm->GetValueCount() && rError.IsOK(); ++i)
                if (zccFormValue* v = mSourceValueForm->GetValueAt(rError, i))
                    if (v->GetFieldNumber() == from && (v->GetStateFlags() & kHasValue))
                        take(*v);
        }
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
    mSource->UnlockValues();
    // Ascending source rows make the result independent of the order the values are stored in:
    // when several new rows need free places, the lowest source row gets the first one.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : values) {
        if (rError.IsError())
            break;
        uint16_t sourceRow = entry.first;
        zccValue* value = entry.second;
        entry.second = nullptr;
        if (sourceType != destinationType) {
            // Another type travels through its text.
            zpString text;
            // Conversion has an error of its own. A text that does not fit the destination type is
            // reported and dropped, while rError stays clean and the rest of the column is still
            // carried.
            zpError converted(0);
            value->GetText(converted, text, 3);
            zccValue* parsed = zcvNewValue();
            if (!parsed) {
                delete value;
                rError = Raise(3, __LINE__);
                break;
            }
            if (converted.IsOK())
                parsed->SetFromText(converted, destinationType, text.GetText(), 0, 0,
                                    zccValue::GetDefaultTableNumber());
            delete value;
            value = parsed;
            if (converted.IsError()) {
                delete value;
                zctFormID id;
                zpError ignored(0);
                mDestination->GetFieldIDByNumber(ignored, to, id);
                mSection->ReportRefused(converted, mDestination, id);
                continue;
            }
        }
        uint16_t row = DestinationRow(rError, sourceRow);
        // With row 0 the value is dropped silently and mHighestRow is not raised by it. With an
        // error the check at the top of the loop ends the walk.
        if (rError.IsError() || row == 0) {
            delete value;
            continue;
        }
        bool stored = false;
        mSection->StoreFieldValue(rError, stored, mDestination, to, row, value, false, 0, true);
        // Counts the values handed to the section, including those it did not store.
        ++mCarried;
        if (rError.IsOK() && rError.GetCode() == 0 && stored) {
            // Only rows that really received a value are noted; Apply uses the list to find saved
            // values whose place is now occupied.
            rError = AddRow(mWritten, row);
            zccFormBase* child = nullptr;
            zpError found(0);
            if (conversion)
                child = conversion->FindItemizationChild(from, sourceRow);
            else
                child = mSourceValueForm->FindItemization(from, sourceRow, found);
            if (child && found.IsOK() && rError.IsOK()) {
                // Queued and not carried right away, because Apply still has to put saved values
                // back and move displaced rows. The row stays valid meanwhile, as a carried row
                // keeps its place.
                auto* pending = new (std::nothrow) zcvFieldItemMap(mSection, mSource, from, sourceRow, to, row);
                if (!pending) {
                    rError = Raise(3, __LINE__);
                } else {
                    try {
                        mPending.emplace_back(pending);
                    } catch (const std::bad_alloc&) {
                        delete pending;
                        rError = Raise(3, __LINE__);
                    }
                }
            }
        } else if (rError.GetCode() == 11200) {
            rError = 0;
        }
        if (rError.IsOK() && sourceRow > mHighestRow)
            mHighestRow = sourceRow;
    }
    release();
    if (rError.IsOK())
        mMoves.MarkAssigned(rError, to);
}

// Must follow the last AssignColumn, since it relies on the complete mWritten and mHighestRow. The
// order inside matters too: values return first, then displaced rows take their records and linked
// forms along, then itemizations are carried into the settled cells. Elements come last, so their
// row numbers are read after the move.
void zcvAssignTable::Apply(zpError& rError)
{
    if (rError.IsError() || !mDestination)
        return;
    // 1. The saved values: the user's stay where they were, stale carried ones go.
    std::map<uint16_t, uint16_t> newRowOf;
    for (const auto& saved : mSaved) {
        if (rError.IsError())
            break;
        uint16_t old = saved->GetOldRow();
        bool overwritable = mSection->CanOverwrite(saved->GetStateFlags()) != 0;
        bool carriedRow = Contains(mCarriedRows, old);
        // A carried row's conversion values are this run's to give; the user's entries in it stay.
        if (carriedRow && overwritable)
            continue;
        uint16_t target = old;
        if (!carriedRow && Contains(mWritten, old)) {
            if (!(saved->GetStateFlags() & kHasValue))
                continue;
            // A row a new carried row took: its values move to the first free row together.
            auto at = newRowOf.find(old);
            if (at == newRowOf.end()) {
                // Free means not promised, not written, not the old row of a saved value and not
                // already given to another displaced row. With rows 1 to 3 written and saved
                // values on 2, 3 and 4, displaced row 2 goes to 5 and row 3 then to 6.
                auto isFree = [&](uint16_t r) {
                    if (IsTaken(r) || Contains(mWritten, r))
                        return false;
                    for (const auto& other : mSaved)
                        if (other->GetOldRow() == r)
                            return false;
                    for (const auto& e : newRowOf)
                        if (e.second == r)
                            return false;
                    return true;
                };
                target = 0;
                // Without a fixed row count the search stops at 0xFFFE, so the 16-bit counter can
                // still pass the limit and end the loop.
                uint16_t limit = mDestinationRows != 0 ? mDestinationRows : uint16_t(0xFFFE);
                for (uint16_t r = 1; r <= limit && target == 0; ++r)
                    if (isFree(r))
                        target = r;
                // A full table is no error: the displaced value is simply not put back.
                if (target == 0)
                    continue;
                try {
                    newRowOf[old] = target;
                } catch (const std::bad_alloc&) {
                    rError = Raise(3, __LINE__);
                    break;
                }
            } else {
                target = at->second;
            }
            saved->SetNewRow(target);
        }
        // A second copy goes into the form, because mSaved keeps and later deletes its own.
        zccValue* copy = zcvNewValue(*saved->GetValue());
        if (!copy) {
            rError = Raise(3, __LINE__);
            break;
        }
        mDestination->SetValue(rError, saved->GetFieldNumber(), target, copy, saved->GetStateFlags(), nullptr,
                               saved->GetValueFlags(), 0xFFFF, 0xFF);
        // Only values that changed rows are recorded; MoveDisplacedRows builds its row list from
        // these pairs.
        if (rError.IsOK() && target != old)
            mMoves.AddPair(rError, saved->GetFieldNumber(), old, target, 0);
    }
    WriteRecordOrders(rError);
    MoveDisplacedRows(rError);
    for (const auto& pending : mPending) {
        if (rError.IsError())
            break;
        pending->Apply(rError, mDestination, mAssignFlags);
    }
    WriteElements(rError);
}

// Renumbers the source rows for the next run: afterwards each row from 1 to mHighestRow has a
// record order holding its own number. A source that is not a value form keeps no such records and
// is left alone.
void zcvAssignTable::WriteRecordOrders(zpError& rError)
{
    if (rError.IsError() || !mSourceValueForm)
        return;
    // A sorted copy is searched, so the orders appended to mOrders below do not disturb the
    // iterators.
    std::vector<zcvPersistentRecordOrder*> sorted(mOrders);
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->GetRowNumber() < b->GetRowNumber(); });
    // Rows beyond the last carried one get 0, which the constructor reads as "no number from last
    // time".
    for (zcvPersistentRecordOrder* order : sorted)
        if (order->GetRowNumber() > mHighestRow)
            order->SetOrder(0);
    for (uint16_t row = 1; row <= mHighestRow && rError.IsOK(); ++row) {
        auto at = std::find_if(sorted.begin(), sorted.end(), [row](auto* o) { return o->GetRowNumber() == row; });
        if (at != sorted.end()) {
            // The old number has to be read before SetOrder replaces it. An order of 2 found on
            // row 4 records the move 2 to 4 and then becomes 4.
            uint16_t order = (*at)->GetOrder();
            if (order != 0 && order != row)
                mMoves.AddTablePairs(rError, mDestinationTable, order, row, 1);
            (*at)->SetOrder(row);
            continue;
        }
        auto* made = new (std::nothrow) zcvPersistentRecordOrder(rError, mSourceValueForm, mSourceTable, row);
        if (!made) {
            rError = Raise(3, __LINE__);
            break;
        }
        if (rError.IsError()) {
            delete made;
            break;
        }
        made->SetTarget(SetIDOf(mSection->GetTarget()), mDestinationFirstID, row);
        try {
            mOrders.push_back(made);
        } catch (const std::bad_alloc&) {
            rError = Raise(3, __LINE__);
        }
    }
}

void zcvAssignTable::MoveDisplacedRows(zpError& rError)
{
    // Only a zccValueForm offers the moves used here; for another form the step is left out
    // without an error.
    auto* form = dynamic_cast<zccValueForm*>(mDestination);
    if (rError.IsError() || !form)
        return;
    // Carried rows keep their destination rows, so only the rows of displaced
    // values move; their record objects and linked forms go with them. The
    // values themselves were put at their new rows already.
    ElementIndexPairList rows(0, 1);
    // The pairs are kept per field, while records and linked forms belong to whole rows, so the
    // pairs of all mappings are gathered into one row list first.
    for (uint16_t i = 0; i < mMoves.GetCount() && rError.IsOK(); ++i) {
        const ElementIndexPairList& pairs = mMoves.GetAt(i)->GetSavedValuePairs();
        for (uint16_t k = 0; k < pairs.GetCount() && rError.IsOK(); ++k)
            if (const ElementIndexPair* pair = pairs.GetAt(k))
                rows.Add(rError, pair->oldIndex, pair->newIndex, true);
    }
    if (rError.IsError() || rows.GetCount() == 0)
        return;
    form->MoveRecordAttachments(rError, mDestinationTable, rows);
    zctForm* layout = form->GetFormTemplate();
    if (rError.IsError() || !layout)
        return;
    layout->LockFields(rError);
    if (rError.IsError())
        return;
    zctFormID linked;
    bool links = layout->GetTableLinkFormID(rError, mDestinationTable, linked);
    layout->UnlockFields();
    if (links)
        form->MoveLinkedForms(rError, mDestinationTable, rows);
    else
        rError = 0;
}

void zcvAssignTable::WriteElements(zpError& rError)
{
    if (rError.IsError())
        return;
    // Every destination row filled from a source row names that row; the others name none.
    for (zcvPersistentElement* element : mElements) {
        uint16_t from = 0;
        // Source rows above mHighestRow had nothing carried in this run, so their old mapping does
        // not count and the element is set to 0.
        for (const auto& entry : mRowOf)
            if (entry.second == element->GetRowNumber() && entry.first <= mHighestRow)
                from = entry.first;
        element->SetRowValue(from);
    }
    for (const auto& entry : mRowOf) {
        if (rError.IsError())
            break;
        if (entry.first > mHighestRow)
            continue;
        bool present = false;
        for (zcvPersistentElement* element : mElements)
            present = present || element->GetRowNumber() == entry.second;
        if (present)
            continue;
        // A destination row filled for the first time has no element yet. Without one the next run
        // would not know the row as carried and would treat its values as foreign.
        auto* made = new (std::nothrow) zcvPersistentElement(rError, mDestination, mDestinationTable, entry.second);
        if (!made) {
            rError = Raise(3, __LINE__);
            break;
        }
        if (rError.IsError()) {
            delete made;
            break;
        }
        made->SetSource(SetIDOf(mSection->GetSource()), mSourceFirstID);
        // Stores the present source row number, the same one WriteRecordOrders puts on that source
        // row. The constructor joins the two by this number, so both have to be written in the
        // same run.
        made->SetRowValue(entry.first);
        try {
            mElements.push_back(made);
        } catch (const std::bad_alloc&) {
            rError = Raise(3, __LINE__);
        }
    }
}
