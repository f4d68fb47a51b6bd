// The filing reject status attribute.
#include "Src/Low/AT/EFiling/zefAttFilingRejectStatus.h"

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

static const char kThisFile[] = "Src/Low/AT/EFiling/zefAttFilingRejectStatus";

zefAttFilingRejectStatus::~zefAttFilingRejectStatus() = default;

zpError zefAttFilingRejectStatus::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, __LINE__, true));
    mCursor.SetData(GetData(), GetDataSize());
    return 0;
}

void zefAttFilingRejectStatus::GetColumnAddress(zpError& rError, uint16_t column, zctFormID& form,
                                                zctFormID& field) const
{
    zctAttFixFieldAddressPart element;
    rError = mCursor.GetAt(column, element);
    if (rError.IsOK())
        element.GetAddress(form, field);
}
