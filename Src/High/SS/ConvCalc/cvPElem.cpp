// The filled row's element record.
#include "Src/High/SS/ConvCalc/cvPElem.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/Low/P/OSFS/osStream.h"

static const char kElementFile[] = "Src/High/SS/ConvCalc/cvPElem";

namespace {

zccPersistentClassRecord gElementRecord =
    zccClassRecord<zcvPersistentElement, zccPersistentClassRecord::kRecord>("zcvPersistentElement");

}  // namespace

void zcvRegisterElementClass() { zccPersistentBase::RegisterClassRecord(gElementRecord); }

// ---------------------------------------------------------------- element

zcvPersistentElement::zcvPersistentElement(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
    : zccPersistentBase(rError, form, table, row, zccPersistentBase::kKindRecord)
{
}
zcvPersistentElement::~zcvPersistentElement() = default;

const zccPersistentClassRecord* zcvPersistentElement::GetClassRecord() const { return &gElementRecord; }

int zcvPersistentElement::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvPersistentElement*>(&other);
    if (!o)
        return zpBase::Compare(other);
    uint16_t a = GetRowNumber(), b = o->GetRowNumber();
    return a < b ? -1 : a > b ? 1 : 0;
}

void zcvPersistentElement::SetSource(const zpString& formSetID, const zctFormID& tableID)
{
    mFormSet.Assign(formSetID);
    mTable = tableID;
}

void zcvPersistentElement::GetSource(zpString& formSetID, zctFormID& tableID) const
{
    formSetID.Assign(mFormSet);
    tableID = mTable;
}

int16_t zcvPersistentElement::CompareByRow(const zpBase* element, const void* key, uintptr_t)
{
    uint16_t a = static_cast<const zcvPersistentElement*>(element)->GetRowNumber();
    uint16_t b = *static_cast<const uint16_t*>(key);
    return int16_t(a < b ? -1 : a > b ? 1 : 0);
}

zpError zcvPersistentElement::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << kMarker;
    zcvWriteIdBlock(out, mFormSet);
    zcvWriteTableID(out, mTable);
    out << mRow;
    return out.GetStatus();
}

zpError zcvPersistentElement::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zcvLoadRecordHead(*this, in, keep, kMarker, kElementFile, __LINE__);
    if (error.IsError())
        return error;
    zcvReadIdBlock(in, mFormSet);
    zcvReadTableID(in, mTable);
    uint16_t row = 0;
    in >> row;
    if (in.GetStatus().IsOK())
        mRow = row;
    return in.GetStatus();
}
