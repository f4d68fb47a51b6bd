// What form calculation registers and builds when the library loads.
//
// The persistent classes of form calculation (1501-1506) are registered with
// the persistent-class registry; those whose stored records come later
// register empty objects that store nothing and read any stored block as
// one to drop. The shared FormCalc interpreter goes when the library unloads.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccForm;

// An empty calculation record of one of the registered classes.
class zCalcPersistentRecord : public zccPersistentBase {
public:
    explicit zCalcPersistentRecord(uint16_t classId) noexcept : mClassID(classId) {}
    uint16_t GetClassID() const override { return mClassID; }
    bool IsStorable() const override { return false; }
    const zccPersistentClassRecord* GetClassRecord() const override;

private:
    uint16_t mClassID;
};

// The dependency record of one form's copies (made for every linked copy list).
class zCalcPersistentDependencies : public zCalcPersistentRecord {
public:
    static constexpr uint16_t kClassID = 1501;
    zCalcPersistentDependencies(zpError& rError, zccForm* form) : zCalcPersistentRecord(kClassID), mForm(form)
    {
        (void)rError;
    }
    zccForm* GetForm() const { return mForm; }

private:
    zccForm* mForm;
};

// Registers the classes (once; later calls do nothing).
void zCalcRegisterPersistentClasses();
// The record of a class id (null when it is none of form calculation's).
const zccPersistentClassRecord* zCalcFindPersistentClass(uint16_t classId);
// The class version of a registered class id (0 when unknown).
uint16_t zCalcPersistentClassVersion(uint16_t classId);
