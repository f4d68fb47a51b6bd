// The e-file facts of a form-set template that the editors read.
#include "Src/High/SS/Edit/efFSInfo.h"

#include "Src/Low/CT/CoreAttr/ctFsLbls.h"

// Each query returns false at once if rError already holds an error; otherwise it loads one
// attribute of the form set, unloads it and passes a failure on through rError, except that
// HasElfIDs turns code 202 into a plain false.
bool zefFormSetInfo::HasElfIDs(zpError& rError)
{
    if (rError.IsError())
        return false;
    zattElfIDs ids(mFormSet);
    zpError error = ids.Load();
    ids.Unload();
    if (error.GetCode() == 202)
        return false;
    rError = error;
    return error.IsOK();
}

bool zefFormSetInfo::GetElfIDs(zpError& rError, zctFormID& form, zctFormID& field)
{
    if (rError.IsError())
        return false;
    zattElfIDs ids(mFormSet);
    rError = ids.Load();
    if (rError.IsOK())
        ids.GetIDs(form, field);
    // Unload also follows a failed Load; form and field are then left as they came in.
    ids.Unload();
    return rError.IsOK();
}

bool zefFormSetInfo::GetStateEFStatusFieldAddress(zpError& rError, zctFormID& form, zctFormID& field)
{
    if (rError.IsError())
        return false;
    zctAttStateEFStatus status(mFormSet);
    rError = status.Load();
    const bool found = rError.IsOK();
    if (found)
        status.GetAddress(form, field);
    status.Unload();
    return found;
}
