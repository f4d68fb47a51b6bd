// The state assignment table attribute.
#include "Src/Low/AT/EFiling/zefStateAssignmentTableInfo.h"

#include "Src/Low/AT/EFConv/efAtBank.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

static const char kThisFile[] = "zefStateAssignmentTableInfo";

namespace {
const char* const kNames[zefStateAssignmentTableInfo::kNamedEntries] = {
    "EF_Amend1_Selected", "EF_Amend1_Status", "EF_Amend1_TransmitDate", "EF_Amend1_AcceptDate",
    "EF_Amend2_Selected", "EF_Amend2_Status", "EF_Amend2_TransmitDate", "EF_Amend2_AcceptDate"};
}

zefStateAssignmentTableInfo::~zefStateAssignmentTableInfo() = default;

zpError zefStateAssignmentTableInfo::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (GetData() == nullptr) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(203, kThisFile, 30, false));
    }
    mList.SetData(GetData(), GetDataSize());
    return zpError(0);
}

zpError zefStateAssignmentTableInfo::Unload()
{
    mList.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

const char* zefStateAssignmentTableInfo::GetEntryName(uint16_t entry)
{
    if (entry >= kListEntries && entry < kListEntries + kNamedEntries)
        return kNames[entry - kListEntries];
    return "";
}

zpError zefStateAssignmentTableInfo::GetFieldAddress(uint16_t entry, zctFormID& form, zctFormID& field) const
{
    if (entry < kListEntries) {
        if (!IsLoaded())
            return zpError(zpExceptionBase(203, kThisFile, 52, false));
        return zefGetListAddress(mList, entry, form, field);
    }
    // The named fields of the e-file context.
    zctFieldAddress named;
    if (zAttNamedFieldAddressList::Lookup(GetFormSet(), 1, GetEntryName(entry), named)) {
        form.SetRaw(named.mFormID);
        field.SetRaw(named.mFieldID);
    }
    return zpError(0);
}
