// zfeCalcFacade: the steps around a return delivered as data, for callers without windows.
//
// The PDF printer facade (and the e-file conversion later) recognise the
// kind of package, load it into an entity through the tax-data component on
// the API bus, add temporary forms of chosen kinds and run the calculations
// to the end, always on the engine gFormEngine points to.
#pragma once

#include <cstdint>
#include <string>

#include "Interface/IData.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccFormSet;

class zfeCalcFacade {
public:
    static constexpr Error_t_t kErrNoMainFormSet = 530;
    static constexpr Error_t_t kErrNoTargetTemplate = 539;

    // At least two bytes, "PK" first.
    static bool IsZipPackage(const Velanor::Osk::Vmo::IData& data);
    // "<TaxReturns" in the first 1000 bytes, before any zero byte.
    static bool IsTaxReturnsXml(const Velanor::Osk::Vmo::IData& data);

    // Reads the package into a new entity of the engine's list; a component
    // failure becomes rResult with the context "ComponentFrameworkException: ...".
    static void LoadZipPackage(zpError& rResult, zccEntity*& entity, const Velanor::Osk::Vmo::IData& data, bool flag);
    static void LoadXmlPackage(zpError& rResult, zccEntity*& entity, const Velanor::Osk::Vmo::IData& data, bool flag);

    // Items of the comma-separated text, matched exactly: "QsfPayrollW2" 0,
    // "FilingInstructions" 1, "Sabremundo" 2, "All" 3; others do nothing.
    static void AddTemporaryForms(zccEntity* entity, const std::string& kinds);
    // Failures are raised.
    static void RunCalcs(zccEntity* entity, const std::string& productType);
    static void RunFedToStateUpdate(zccEntity* entity);

private:
    static void LoadPackage(zpError& rResult, zccEntity*& entity, const Velanor::Osk::Vmo::IData& data, bool flag,
                            const char* instance);
    static zccFormSet* FindMainFormSet(zccEntity* entity);
    static void CalculateUntilDone();
};
