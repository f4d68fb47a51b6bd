// What form calculation registers and builds when the library loads.
//
// The persistent classes of form calculation (1501-1506) are registered with
// the persistent-class registry. The shared FormCalc interpreter goes when the
// library unloads.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"

#include "Src/High/SS/FormCalc/calcPDep.h"

// Registers the classes (once; later calls do nothing).
void zCalcRegisterPersistentClasses();
// The record of a class id (null when it is none of form calculation's).
const zccPersistentClassRecord* zCalcFindPersistentClass(uint16_t classId);
// The class version of a registered class id (0 when unknown).
uint16_t zCalcPersistentClassVersion(uint16_t classId);
