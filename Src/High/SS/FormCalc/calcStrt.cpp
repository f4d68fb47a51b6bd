// The registration of form calculation's persistent classes at load.

#include "Src/High/SS/FormCalc/calcStrt.h"

#include <new>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/SS/FormCalc/calcBClk.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/High/SS/FormCalc/calcFSDep.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcNFin.h"

namespace {

// The version stands beside the record because the registry is handed the record alone;
// zCalcPersistentClassVersion reads it from here.
struct ClassEntry {
    zccPersistentClassRecord record;
    uint16_t version;
};

// The place of the factory must match the record's kind: form classes give MakeAtForm one position
// after the one where form set classes give MakeAtFormSet, and the other stays null. Pointers into
// this table are handed out, so its rows must stay put while the library is loaded.
ClassEntry gClasses[] = {
    {{"zCalcPersistentDependencies", 1501, zccPersistentClassRecord::kForm, zCalcPersistentDependencies::MakeEmpty,
      nullptr, nullptr, zCalcPersistentDependencies::MakeAtForm, nullptr, nullptr, nullptr},
     zCalcPersistentDependencies::kClassVersion},
    {{"zCalcPersisDepHelper", 1502, zccPersistentClassRecord::kFormSet, zCalcPersisDepHelper::MakeEmpty, nullptr,
      zCalcPersisDepHelper::MakeAtFormSet, nullptr, nullptr, nullptr, nullptr},
     1},
    {{"zCalcBillingClock", 1503, zccPersistentClassRecord::kFormSet, zCalcBillingClock::MakeEmpty, nullptr,
      zCalcBillingClock::MakeAtFormSet, nullptr, nullptr, nullptr, nullptr},
     1},
    {{"zCalcFormNotFinalPersist", 1504, zccPersistentClassRecord::kForm, zCalcFormNotFinalPersist::MakeEmpty,
      nullptr, nullptr, zCalcFormNotFinalPersist::MakeAtForm, nullptr, nullptr, nullptr},
     2},
    {{"zCalcFormSetDependencies", 1505, zccPersistentClassRecord::kFormSet, zCalcFormSetDependencies::MakeEmpty,
      nullptr, zCalcFormSetDependencies::MakeAtFormSet, nullptr, nullptr, nullptr, nullptr},
     1},
    {{"zCalcPersistentErrorList", 1506, zccPersistentClassRecord::kFormSet, zCalcPersistentErrorList::MakeEmpty,
      nullptr, zCalcPersistentErrorList::MakeAtFormSet, nullptr, nullptr, nullptr, nullptr},
     1},
};

bool gRegistered = false;

// The shared interpreter lives until the library unloads.
struct SharedInterpreterRelease {
    ~SharedInterpreterRelease() { zCalcCodeInterpreter::DestroyShared(); }
} gRelease;

// Initialising this constant performs the registration. Objects of one source file are initialised
// in order of definition, so it has to stay below gClasses, which the call reads.
const bool kRegisteredAtLoad = (zCalcRegisterPersistentClasses(), true);

}  // namespace

void zCalcRegisterPersistentClasses()
{
    if (gRegistered)
        return;
    gRegistered = true;
    for (ClassEntry& c : gClasses)
        zccPersistentBase::RegisterClassRecord(c.record);
    // Gives the form set delete handler the function that releases a form set's dependency.
    zccDeleteFormSetEventHandler::SetDependencyRelease(zCalcReleaseFormSetDependency);
}

const zccPersistentClassRecord* zCalcFindPersistentClass(uint16_t classId)
{
    (void)kRegisteredAtLoad;
    // A linear search over six rows: 1503 gives the zCalcBillingClock record, 1507 gives null.
    for (const ClassEntry& c : gClasses)
        if (c.record.classId == classId)
            return &c.record;
    return nullptr;
}

uint16_t zCalcPersistentClassVersion(uint16_t classId)
{
    // For example, 1504 gives 2 and 1505 gives 1.
    for (const ClassEntry& c : gClasses)
        if (c.record.classId == classId)
            return c.version;
    return 0;
}

