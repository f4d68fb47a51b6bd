// The carried row's order record.
#include "Src/High/SS/ConvCalc/cvPOrder.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kOrderFile[] = "Src/High/SS/ConvCalc/cvPOrder";

namespace {

zccPersistentClassRecord gOrderRecord =
    zccClassRecord<zcvPersistentRecordOrder, zccPersistentClassRecord::kRecord>("zcvPersistentRecordOrder");

}  // namespace

void zcvRegisterRecordOrderClasses()
{
    zccPersistentBase::RegisterClassRecord(gOrderRecord);
    zcvRegisterElementClass();
}

// ------------------------------------------------------------------ order

zcvPersistentRecordOrder::zcvPersistentRecordOrder(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
    : zccPersistentBase(rError, form, table, row, zccPersistentBase::kKindRecord)
{
}
zcvPersistentRecordOrder::~zcvPersistentRecordOrder() = default;

const zccPersistentClassRecord* zcvPersistentRecordOrder::GetClassRecord() const { return &gOrderRecord; }

int zcvPersistentRecordOrder::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvPersistentRecordOrder*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mOrder < o->mOrder ? -1 : mOrder > o->mOrder ? 1 : 0;
}

void zcvPersistentRecordOrder::SetTarget(const zpString& formSetID, const zctFormID& tableID, uint16_t order)
{
    mFormSet.Assign(formSetID);
    mTable = tableID;
    mOrder = order;
}

void zcvPersistentRecordOrder::GetTarget(zpString& formSetID, zctFormID& tableID, uint16_t& order) const
{
    formSetID.Assign(mFormSet);
    tableID = mTable;
    order = mOrder;
}

void zcvPersistentRecordOrder::SetOrder(uint16_t order)
{
    mPrevious = mOrder;
    mOrder = order;
}

int16_t zcvPersistentRecordOrder::CompareByOrder(const zpBase* element, const void* key, uintptr_t)
{
    uint16_t a = static_cast<const zcvPersistentRecordOrder*>(element)->mOrder;
    uint16_t b = *static_cast<const uint16_t*>(key);
    return int16_t(a < b ? -1 : a > b ? 1 : 0);
}

int16_t zcvPersistentRecordOrder::CompareByRow(const zpBase* element, const void* key, uintptr_t)
{
    uint16_t a = static_cast<const zcvPersistentRecordOrder*>(element)->GetRowNumber();
    uint16_t b = *static_cast<const uint16_t*>(key);
    return int16_t(a < b ? -1 : a > b ? 1 : 0);
}

zpError zcvPersistentRecordOrder::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << kMarker;
    zcvWriteIdBlock(out, mFormSet);
    zcvWriteTableID(out, mTable);
    out << mOrder << mPrevious;
    return out.GetStatus();
}

zpError zcvPersistentRecordOrder::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zcvLoadRecordHead(*this, in, keep, kMarker, kOrderFile, __LINE__);
    if (error.IsError())
        return error;
    zcvReadIdBlock(in, mFormSet);
    zcvReadTableID(in, mTable);
    uint16_t order = 0, previous = 0;
    in >> order >> previous;
    if (in.GetStatus().IsOK()) {
        mOrder = order;
        mPrevious = previous;
    }
    return in.GetStatus();
}

