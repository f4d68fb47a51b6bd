// The whole of zefAttEFBankTransAttr: the bank-product record addresses read.

#include "Src/Low/AT/EFiling/zefAttEFBankTransAttr.h"

#include "Src/Low/AT/EFConv/efAtBank.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/Low/AT/EFiling/zefAttEFBankTransAttr";

zefAttEFBankTransAttr::~zefAttEFBankTransAttr() = default;

zpError zefAttEFBankTransAttr::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (GetData() == nullptr) {
        zctAttBase::Unload();
        return zpCodedError(203, kThisFile, __LINE__, "the bank transmission attribute has no data");
    }
    if (GetDataSize() < kAddressSize) {
        zctAttBase::Unload();
        return zpCodedError(120, kThisFile, __LINE__, "the bank transmission attribute is cut short");
    }
    mList.SetData(GetData() + kAddressSize, GetDataSize() - kAddressSize);
    return zpError(0);
}

zpError zefAttEFBankTransAttr::Unload()
{
    mList.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zefAttEFBankTransAttr::GetEntryAddress(uint16_t n, zctFormID& form, zctFormID& field) const
{
    if (!IsLoaded())
        return zpCodedError(203, kThisFile, __LINE__, "the bank transmission attribute is not loaded");
    return zefGetListAddress(mList, n, form, field);
}

void zefAttEFBankTransAttr::GetLeadAddress(zctFormID& form, zctFormID& field) const
{
    if (!IsLoaded())
        return;
    form.SetRaw(reinterpret_cast<const char*>(GetData()));
    field.SetRaw(reinterpret_cast<const char*>(GetData()) + 8);
}
