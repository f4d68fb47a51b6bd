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

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

zccForm* AsValueForm(zccFormBase* form)
{
    return form && form->GetClassID() == kValueForm ? static_cast<zccForm*>(form) : nullptr;
}

// The first field number and its id of a table, found by id in the form's layout.
void FindTable(zpError& rError, zccFormBase* form, const zctFormID& tableID, uint16_t& index, uint16_t& first,
               uint16_t& last, uint16_t& rows, zctFormID& firstID)
{
    if (rError.IsError())
        return;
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

const zpString& SetIDOf(zccFormSetBase* set)
{
    static const zpString none;
    return set ? set->GetFormSetID() : none;
}

}  // namespace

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
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
}

zcvAssignTable::~zcvAssignTable() = default;

void zcvAssignTable::Prepare(zpError& rError)
{
    if (rError.IsError() || !mDestination)
        return;
    mDestination->LockTemplate(rError);
    if (rError.IsError())
        return;
    mDestination->LockValues(rError);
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
        if (!saved) {
            delete copy;
            rError = Raise(3, __LINE__);
            break;
        }
        try {
            mSaved.emplace_back(saved);
        } catch (const std::bad_alloc&) {
            delete saved;
            rError = Raise(3, __LINE__);
            break;
        }
    }
    mDestination->UnlockValues();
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
            // A record without a value carries none (what it held before it was cleared is gone).
            if (!(v.GetStateFlags() & kHasValue)) {
                values.emplace_back(v.GetElementIndex(), nullptr);
                return;
            }
            zccValue* copy = zcvNewValue(static_cast<const zccValue&>(v));
            if (!copy) {
                rError = Raise(3, __LINE__);
                return;
            }
            values.emplace_back(v.GetElementIndex(), copy);
        };
        if (conversion) {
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
                    if (v->GetFieldNumber() == from)
                        take(*v);
        }
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
    mSource->UnlockValues();
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : values) {
        if (rError.IsError())
            break;
        uint16_t sourceRow = entry.first;
        zccValue* value = entry.second;
        entry.second = nullptr;
        if (value != nullptr && sourceType != destinationType) {
            // Another type travels through its text.
            zpString text;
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
        // Each value goes to its source row: the destination rows mirror the source rows.
        const uint16_t row = sourceRow;
        bool stored = false;
        mSection->StoreFieldValue(rError, stored, mDestination, to, row, value, false, 0, true);
        ++mCarried;
        if (rError.IsOK() && rError.GetCode() == 0 && stored) {
            zccFormBase* child = nullptr;
            zpError found(0);
            if (conversion)
                child = conversion->FindItemizationChild(from, sourceRow);
            else
                child = mSourceValueForm->FindItemization(from, sourceRow, found);
            if (child && found.IsOK() && rError.IsOK()) {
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

zcvPersistentRecordOrder* zcvAssignTable::OrderNumbered(uint16_t order) const
{
    if (order == 0)
        return nullptr;
    for (zcvPersistentRecordOrder* candidate : mOrders)
        if (candidate->GetOrder() == order)
            return candidate;
    return nullptr;
}

zcvPersistentElement* zcvAssignTable::ElementOnRow(uint16_t row) const
{
    for (zcvPersistentElement* element : mElements)
        if (element->GetRowNumber() == row)
            return element;
    return nullptr;
}

bool zcvAssignTable::PutSaved(zpError& rError, const zcvFullValue& saved, uint16_t row)
{
    // A record without a value carries only its state: none is nothing to put back, and a state
    // alone never goes over a value.
    if (!(saved.GetStateFlags() & kHasValue)) {
        if (saved.GetStateFlags() == 0)
            return false;
        mDestination->LockValues(rError);
        if (rError.IsError())
            return false;
        const zccFormValue* existing = mDestination->GetValue(rError, saved.GetFieldNumber(), row, true);
        const bool free = rError.IsOK() && (!existing || !(existing->GetStateFlags() & kHasValue));
        mDestination->UnlockValues();
        if (free)
            mDestination->SetValue(rError, saved.GetFieldNumber(), row, nullptr, saved.GetStateFlags(), nullptr,
                                   saved.GetValueFlags(), 0xFFFF, 0xFF);
        return free && rError.IsOK();
    }
    zccValue* copy = zcvNewValue(*saved.GetValue());
    if (!copy) {
        rError = Raise(3, __LINE__);
        return false;
    }
    mDestination->LockValues(rError);
    if (rError.IsError()) {
        delete copy;
        return false;
    }
    const zccFormValue* existing = mDestination->GetValue(rError, saved.GetFieldNumber(), row, true);
    const bool write = rError.IsOK() && (!existing || mSection->CanOverwrite(mDestination, existing) != 0);
    mDestination->UnlockValues();
    if (!write) {
        delete copy;
        return false;
    }
    mDestination->SetValue(rError, saved.GetFieldNumber(), row, copy, saved.GetStateFlags(), nullptr,
                           saved.GetValueFlags(), 0xFFFF, 0xFF);
    return rError.IsOK();
}

void zcvAssignTable::Apply(zpError& rError)
{
    if (rError.IsError() || !mDestination)
        return;
    // 1. The saved values follow the source row they were carried from; the others take a free row.
    for (const auto& saved : mSaved) {
        if (rError.IsError())
            break;
        const uint16_t old = saved->GetOldRow();
        uint16_t n = old;
        if (zcvPersistentElement* element = ElementOnRow(old))
            n = element->GetRowValue();
        uint16_t target = 0;
        if (zcvPersistentRecordOrder* order = OrderNumbered(n)) {
            if (order->GetRowNumber() <= mHighestRow) {
                target = order->GetRowNumber();
            } else {
                mOrders.erase(std::find(mOrders.begin(), mOrders.end(), order));
                order->SetOrder(0);
            }
        }
        if (target == 0) {
            target = saved->GetNewRow();
            if (target == 0) {
                target = mDestination->GetFirstFreeRowOfArray(rError, mDestinationTable);
                if (rError.IsError())
                    break;
                for (const auto& other : mSaved)
                    if (other->GetOldRow() == old)
                        other->SetNewRow(target);
            }
        }
        if (target == 0)
            continue;
        if (PutSaved(rError, *saved, target) && target != old)
            mMoves.AddPair(rError, saved->GetFieldNumber(), old, target, 0);
    }
    WriteRecordOrders(rError);
    MoveRows(rError);
    WriteElements(rError);
}

void zcvAssignTable::WriteRecordOrders(zpError& rError)
{
    if (rError.IsError() || !mSourceValueForm)
        return;
    std::vector<zcvPersistentRecordOrder*> sorted(mOrders);
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->GetRowNumber() < b->GetRowNumber(); });
    for (zcvPersistentRecordOrder* order : sorted)
        if (order->GetRowNumber() > mHighestRow)
            order->SetOrder(0);
    for (uint16_t row = 1; row <= mHighestRow && rError.IsOK(); ++row) {
        auto at = std::find_if(sorted.begin(), sorted.end(), [row](auto* o) { return o->GetRowNumber() == row; });
        if (at != sorted.end()) {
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

void zcvAssignTable::MoveRows(zpError& rError)
{
    auto* form = dynamic_cast<zccValueForm*>(mDestination);
    if (rError.IsError() || !form)
        return;
    // The saved values were put at their rows already, so only the table's records move. They move once
    // by every pair the columns gave, not once per column (a second move would shift them again).
    ElementIndexPairList rows(0, 1);
    for (uint16_t i = 0; i < mMoves.GetCount() && rError.IsOK(); ++i) {
        const zcvTableValueMapping* mapping = mMoves.GetAt(i);
        for (const ElementIndexPairList* pairs : {&mapping->GetSavedValuePairs(), &mapping->GetAutomaticPairs()})
            for (uint16_t k = 0; k < pairs->GetCount() && rError.IsOK(); ++k)
                if (const ElementIndexPair* pair = pairs->GetAt(k))
                    if (!zcvHasPair(rows, pair->oldIndex, pair->newIndex))
                        rows.Add(rError, pair->oldIndex, pair->newIndex, true);
    }
    if (rError.IsOK() && rows.GetCount() != 0)
        form->MoveRecordAttachments(rError, mDestinationTable, rows);
    if (rError.IsOK() && mMoves.GetCombinedPairs().GetCount() != 0) {
        zctForm* layout = form->GetFormTemplate();
        if (!layout)
            return;
        layout->LockFields(rError);
        if (rError.IsError())
            return;
        zctFormID linked;
        bool links = layout->GetTableLinkFormID(rError, mDestinationTable, linked);
        layout->UnlockFields();
        if (links)
            form->MoveLinkedForms(rError, mDestinationTable, mMoves.GetCombinedPairs());
        else
            rError = 0;
    }
    for (const auto& pending : mPending) {
        if (rError.IsError())
            break;
        pending->Apply(rError, mDestination, mAssignFlags);
    }
}

void zcvAssignTable::WriteElements(zpError& rError)
{
    if (rError.IsError())
        return;
    // Every row up to the highest names its own row; the rows above it name none.
    std::vector<zcvPersistentElement*> sorted(mElements);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->GetRowNumber() < b->GetRowNumber(); });
    for (zcvPersistentElement* element : sorted)
        if (element->GetRowNumber() > mHighestRow)
            element->SetRowValue(0);
    for (uint16_t row = 1; row <= mHighestRow && rError.IsOK(); ++row) {
        auto at = std::find_if(sorted.begin(), sorted.end(), [row](auto* e) { return e->GetRowNumber() == row; });
        if (at != sorted.end()) {
            (*at)->SetRowValue(row);
            continue;
        }
        auto* made = new (std::nothrow) zcvPersistentElement(rError, mDestination, mDestinationTable, row);
        if (!made) {
            rError = Raise(3, __LINE__);
            break;
        }
        if (rError.IsError()) {
            delete made;
            break;
        }
        made->SetSource(SetIDOf(mSection->GetSource()), mSourceFirstID);
        made->SetRowValue(row);
        try {
            mElements.push_back(made);
        } catch (const std::bad_alloc&) {
            rError = Raise(3, __LINE__);
        }
    }
}
