// The form template's identity and field lock.
#include "Src/Low/CT/CoreTmpl/ctForm.h"

zctForm::~zctForm() = default;

zpError zctForm::LockFields()
{
    ++mFieldLocks;
    return 0;
}

zpError zctForm::UnlockFields()
{
    if (mFieldLocks > 0)
        --mFieldLocks;
    return 0;
}
