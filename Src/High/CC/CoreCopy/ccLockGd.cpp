// The form and form-value lock guards.
#include "Src/High/CC/CoreCopy/ccLockGd.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {
zctForm* TemplateOf(zccFormBase& form)
{
    // A form that is not a zccForm has no template to lock and gives null, as does a zccForm
    // without one; the guard then locks the values alone.
    auto* full = dynamic_cast<zccForm*>(&form);
    return full != nullptr ? full->GetFormTemplate() : nullptr;
}
}  // namespace

zccFormLockGuard::zccFormLockGuard(zccFormBase& form) : mForm(form)
{
    if (zctForm* formTemplate = TemplateOf(form))
        mTemplateGuard.emplace(*formTemplate);
    zpError error(0);
    mForm.LockValues(error);
    if (error.IsError())
        error.Throw();  // the template guard unlocks on the way out
}

zccFormLockGuard::~zccFormLockGuard()
{
    // The values go first because they were locked last; the template stays locked until they are
    // released.
    mForm.UnlockValues();
    mTemplateGuard.reset();
}

zccValueLockScope::zccValueLockScope(zpError& rError, zccFormBase& form) : mForm(form)
{
    mForm.LockValues(rError);
    // The lock error stays in rError for the caller, and mLocked keeps the destructor from
    // releasing a lock that was not obtained.
    mLocked = rError.IsOK();
}

zccValueLockScope::~zccValueLockScope()
{
    if (mLocked)
        mForm.UnlockValues();
}

zccObjectLockGuard::zccObjectLockGuard(zccFormBase& form) : mForm(form)
{
    zpError error(0);
    mForm.LockValues(error);
    if (error.IsError())
        error.Throw();
}

zccObjectLockGuard::~zccObjectLockGuard() { mForm.UnlockValues(); }
