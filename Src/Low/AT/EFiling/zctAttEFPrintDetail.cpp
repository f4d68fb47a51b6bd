// The e-file paperwork attributes.
#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"

void zctAttEFPrintDetail::SetData(const uint8_t* data, uint32_t avail)
{
    if (data == nullptr || avail < GetSize())
        return;
    mForm.SetData(data, 8);
    mField.SetData(data + 8, 8);
    mCopies = uint16_t(data[16] | data[17] << 8);
}

void zefAttMiscForms::GetAt(zpError& rError, uint16_t index, zctFormID& out) const
{
    if (rError.IsError())
        return;
    zctAttFixFormID record;
    rError = zctAttFixListBase::GetAt(index, record);
    if (rError.IsOK())
        out = record.GetID();
}

zctFormID zefAttMiscForms::GetFormID(uint16_t index) const
{
    zpError error(0);
    zctFormID id;
    GetAt(error, index, id);
    if (error.IsError())
        error.Throw();
    return id;
}
