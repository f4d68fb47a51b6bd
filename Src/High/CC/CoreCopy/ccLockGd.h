// Scope guards that keep a form (its template and values) or its values locked for a block.
//
// The constructor locks and throws the error of a failed lock (as the error's
// exception); the destructor unlocks and ignores errors.
#pragma once

#include <optional>

#include "Src/Low/CT/BaseAttr/ctLockGd.h"

class zccFormBase;

// The form's template (when it has one), then its values; released in reverse order.
class zccFormLockGuard {
public:
    explicit zccFormLockGuard(zccFormBase& form);
    ~zccFormLockGuard();
    zccFormLockGuard(const zccFormLockGuard&) = delete;
    zccFormLockGuard& operator=(const zccFormLockGuard&) = delete;

private:
    zccFormBase& mForm;
    std::optional<zctFormLockGuard> mTemplateGuard;
};

// The form's values, for code that reports a failed lock in rError instead
// of throwing it; unlocked at the end only when the lock was had.
class zccValueLockScope {
public:
    zccValueLockScope(zpError& rError, zccFormBase& form);
    ~zccValueLockScope();
    zccValueLockScope(const zccValueLockScope&) = delete;
    zccValueLockScope& operator=(const zccValueLockScope&) = delete;
    bool IsLocked() const noexcept { return mLocked; }

private:
    zccFormBase& mForm;
    bool mLocked = false;
};

// The form's values.
class zccObjectLockGuard {
public:
    explicit zccObjectLockGuard(zccFormBase& form);
    ~zccObjectLockGuard();
    zccObjectLockGuard(const zccObjectLockGuard&) = delete;
    zccObjectLockGuard& operator=(const zccObjectLockGuard&) = delete;

private:
    zccFormBase& mForm;
};
