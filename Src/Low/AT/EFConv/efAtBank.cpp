// The bank-product, purchasable-service and state e-file type attributes.
#include "Src/Low/AT/EFConv/efAtBank.h"

static const char kThisFile[] = "Src/Low/AT/EFConv/efAtBank";

namespace {

zpError Coded(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, false)); }

// Loads the block; 203 without data, 120 when it is shorter than need bytes.
zpError LoadAtLeast(zctAttBase& attribute, uint32_t need, uint32_t line)
{
    zpError error = attribute.zctAttBase::Load();
    if (error.IsError())
        return error;
    if (attribute.GetData() == nullptr) {
        attribute.zctAttBase::Unload();
        return Coded(203, line);
    }
    if (attribute.GetDataSize() < need) {
        attribute.zctAttBase::Unload();
        return Coded(120, line);
    }
    return zpError(0);
}

}  // namespace

zpError zefGetListAddress(const zctAttFixListPartBase& list, uint16_t n, zctFormID& form, zctFormID& field)
{
    zctAttFixFieldAddressPart record;
    zpError error = list.GetAt(n, record);
    if (error.IsOK())
        record.GetAddress(form, field);
    return error;
}

// ------------------------------------------------------------ bank product

zefBankProductData::~zefBankProductData() = default;

zpError zefBankProductData::Load()
{
    mVersion = 0;
    mFormA = zctAttFixFormID();
    mFormB = zctAttFixFormID();
    for (zctAttFixFieldAddressPart& part : mAddress)
        part = zctAttFixFieldAddressPart();
    zpError error = LoadAtLeast(*this, 1, 60);
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    const uint32_t size = GetDataSize();
    uint32_t at = 0;
    uint8_t version = 0;
    bool formB = false;
    if (data[0] == 0) {
        if (size < 2) {
            zctAttBase::Unload();
            return Coded(120, 71);
        }
        version = data[1];
        at = 2;
        formB = version > 0;
    }
    const uint32_t need = at + (formB ? 8 : 0) + 8 + 4 * 16;
    if (size < need) {
        zctAttBase::Unload();
        return Coded(120, 79);
    }
    mVersion = version;
    if (formB) {
        mFormB.SetData(data + at, size - at);
        at += 8;
    }
    mFormA.SetData(data + at, size - at);
    at += 8;
    for (zctAttFixFieldAddressPart& part : mAddress) {
        part.SetData(data + at, size - at);
        at += 16;
    }
    return zpError(0);
}

zefBankProductPimbrookData::~zefBankProductPimbrookData() = default;

zpError zefBankProductPimbrookData::Load()
{
    zpError error = LoadAtLeast(*this, (kSingles + kListed) * 16, 100);
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    const uint32_t size = GetDataSize();
    uint32_t at = 0;
    for (zctAttFixFieldAddressPart& part : mAddress) {
        part.SetData(data + at, size - at);
        at += 16;
    }
    for (zctAttFixFieldAddressPart& part : mList) {
        part.SetData(data + at, size - at);
        at += 16;
    }
    return zpError(0);
}

// ---------------------------------------------------------------- services

zefPurchasableServicesInfo::~zefPurchasableServicesInfo() = default;

zpError zefPurchasableServicesInfo::Load()
{
    zpError error = LoadAtLeast(*this, 0, 125);
    if (error.IsError())
        return error;
    mList.SetData(GetData(), GetDataSize());
    return zpError(0);
}

zpError zefPurchasableServicesInfo::Unload()
{
    mList.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zefPurchasableServicesInfo::GetServiceFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const
{
    return zefGetListAddress(mList, n, form, field);
}

// -------------------------------------------------------------- state e-file type

zefStateEFTypeInfo::~zefStateEFTypeInfo() = default;

zpError zefStateEFTypeInfo::Load()
{
    mFlag = 0;
    zpError error = LoadAtLeast(*this, 1, 150);
    if (error.IsError())
        return error;
    mFlag = GetData()[0];
    mList.SetData(GetData() + 1, GetDataSize() - 1);
    return zpError(0);
}

zpError zefStateEFTypeInfo::Unload()
{
    mList.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zefStateEFTypeInfo::GetRecord(uint16_t n, zctFormID& form, zctFormID& field) const
{
    if (!IsLoaded())
        return Coded(203, 172);
    return zefGetListAddress(mList, n, form, field);
}
