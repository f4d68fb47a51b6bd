// Scope guards that keep a template attribute or a form template locked for a block.
//
// The constructor locks and throws the error of a failed lock (as the error's
// exception); the destructor unlocks and ignores errors.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctForm;

class zctAttLockGuard {
public:
    explicit zctAttLockGuard(zctAttBase& attribute);
    ~zctAttLockGuard();
    zctAttLockGuard(const zctAttLockGuard&) = delete;
    zctAttLockGuard& operator=(const zctAttLockGuard&) = delete;

private:
    zctAttBase& mAttribute;
};

class zctFormLockGuard {
public:
    explicit zctFormLockGuard(zctForm& form);
    ~zctFormLockGuard();
    zctFormLockGuard(const zctFormLockGuard&) = delete;
    zctFormLockGuard& operator=(const zctFormLockGuard&) = delete;

private:
    zctForm& mForm;
};
