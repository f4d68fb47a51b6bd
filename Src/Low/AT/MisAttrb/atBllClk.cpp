// The billing clock ids.
#include "Src/Low/AT/MisAttrb/atBllClk.h"

// Splits one block into a form id and the field id stored right behind it; GetIDs reads the two
// members that Load sets.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/atBllClk";

zattBillingClockIDs::~zattBillingClockIDs() = default;

zpError zattBillingClockIDs::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    if (!data)
        return zpError(zpExceptionBase(203, kThisFile, 64, true));
    uint32_t size = GetDataSize();
    if (size < 16) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    mForm.SetData(data, size);
    // The form id fills bytes 0 to 7, so a 16-byte block leaves 8 for the field id.
    mField.SetData(data + 8, size - 8);
    return 0;
}

void zattBillingClockIDs::GetIDs(zctFormID& form, zctFormID& field) const
{
    mForm.GetFormID(form);
    mField.GetFieldID(field);
}
