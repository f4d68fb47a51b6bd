// The filing reject status attribute.
#include "Src/Low/AT/EFiling/zefAttFilingRejectStatus.h"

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
