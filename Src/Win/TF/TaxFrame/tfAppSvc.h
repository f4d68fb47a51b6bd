// ztfApplicationServices: what the tax-form layer asks of the application object.
//
// The application object forwards to these (it owns the form engine); the
// documents and file commands reach the entity list, the idle-calculation
// suspension and the engine's entity activation through them.
#pragma once

#include <cstdint>
#include <functional>

#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccFormSetBase;

class ztfApplicationServices {
public:
    // The entity list the form engine was started with (null before start-up).
    static zccEntityList* GetEntityList();
    static void SetEntityList(zccEntityList* list);

    // Starts at 1 until start-up reads the preference; callers pair these.
    static void SuspendIdleCalculations();
    static void ResumeIdleCalculations();
    static bool AreIdleCalculationsEnabled();
    static int32_t GetSuspensionCount();
    static void SetSuspensionCount(int32_t count);

    // A null form set succeeds without the engine; otherwise the engine's
    // activation (or deactivation) of its entity through the hook.
    using Activation = std::function<zpError(zccFormSetBase* formSet, bool activate)>;
    static zpError SetEntityActive(zpError& rError, zccFormSetBase* formSet, bool activate);
    static Activation SetActivation(Activation activation);
};
