// The e-file paperwork attributes.
#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"

#include <new>

#include "Src/Low/P/Primary/pList.h"

zAttEFPrint::~zAttEFPrint() = default;

void zctAttEFPrintDetail::SetData(const uint8_t* data, uint32_t avail)
{
    if (data == nullptr || avail < GetSize())
        return;
    mForm.SetData(data, 8);
    mField.SetData(data + 8, 8);
    mCopies = uint16_t(data[16] | data[17] << 8);
}

uint16_t zctAttEFPrintDetailList::GetNext(zctFormID& form, zctFormID& field, uint16_t& copies)
{
    zctAttEFPrintDetail record;
    if (!GetNext(record))
        return 0;
    form = record.GetFormID();
    field = record.GetFieldID();
    copies = record.GetCopies();
    return 1;
}

uint16_t zctAttEFPrintDetailList::GetNextForm(zctFormID& form, uint16_t& copies)
{
    zctFormID field;
    return GetNext(form, field, copies);
}

void zctAttEFPrintDetailList::ReadAll(zpError& rError, zpList& list)
{
    rError = Load();
    if (rError.IsError())
        return;
    zctAttEFPrintDetail record;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        rError = GetAt(i, record);
        if (rError.IsError())
            break;
        auto* made = new (std::nothrow) zAttEFPrint(record.GetFormID(), record.GetFieldID(), record.GetCopies());
        if (made == nullptr) {
            rError = 3;
            break;
        }
        rError = list.Append(made);
        if (rError.IsError()) {
            delete made;
            break;
        }
    }
    zpError unloaded = Unload();
    if (rError.IsOK())
        rError = unloaded;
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
