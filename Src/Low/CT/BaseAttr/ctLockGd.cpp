// The template attribute and form template lock guards.
#include "Src/Low/CT/BaseAttr/ctLockGd.h"

#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Locks are tied to scope: if a constructor throws, its destructor does not run, so a failed lock
// is never followed by an unlock.
zctAttLockGuard::zctAttLockGuard(zctAttBase& attribute) : mAttribute(attribute)
{
    zpError error = mAttribute.Load();
    if (error.IsError())
        error.Throw();
}

zctAttLockGuard::~zctAttLockGuard() { mAttribute.Unload(); }

zctFormLockGuard::zctFormLockGuard(zctForm& form) : mForm(form)
{
    zpError error = mForm.LockFields();
    if (error.IsError())
        error.Throw();
}

zctFormLockGuard::~zctFormLockGuard() { mForm.UnlockFields(); }
