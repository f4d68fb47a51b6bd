// zdgCodeManager: finds the routines of a form set's compiled diagnostics code.
//
// A routine is found by group and name: the group-name table gives the
// group's code block, the block's index (3401) gives the routine's number and
// the block's code (3402) the routine. One code block and one review routine
// are kept loaded at a time; asking for another replaces them. Routines are
// given out over their own copy of their bytes, so they outlive the block.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/AT/Diagnstc/dgAtCBIx.h"
#include "Src/Low/AT/Diagnstc/dgAtCode.h"
#include "Src/Low/AT/Diagnstc/dgAtRvCd.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"

class zCalcErrorList;
class zccFormSet;
class zdgDiagnosticCacheManager;

inline constexpr Error_t_t kdgErrNoRoutine = 1101;
inline constexpr Error_t_t kdgErrNoGroup = 1105;

// A procedure over its own bytes.
class zdgProcedure : public zpcAttRoutine {
public:
    void KeepBytes(zdlAttBytes bytes) { mBytes = std::move(bytes); }
    const zdlAttBytes& GetBytes() const { return mBytes; }

private:
    zdlAttBytes mBytes;
};

class zdgCodeManager : public zpBase {
public:
    zdgCodeManager(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache);
    ~zdgCodeManager() override;
    zdgCodeManager(const zdgCodeManager&) = delete;
    zdgCodeManager& operator=(const zdgCodeManager&) = delete;

    // New routines the caller owns; null with 1105 (no group) or 1101 (no routine).
    zdlAttDiagnosticRoutine* FindDiagnostic(zpError& rError, const char* group, const char* name);
    zdgProcedure* FindProcedure(zpError& rError, const char* group, const char* name);

    uint16_t GetReviewCount(zpError& rError);
    // A new element the caller owns; 3 when there is none.
    zdlAttReviewInfo* GetReviewInfo(zpError& rError, uint16_t index);
    // Kept loaded and owned here until another index is asked for.
    zdlAttReviewRoutine* GetReviewRoutine(zpError& rError, uint16_t index);

    zccFormSet* GetFormSet() const { return mFormSet; }
    zCalcErrorList* GetErrorList() const { return mErrors; }
    zdgDiagnosticCacheManager* GetCacheManager() const { return mCache; }
    // The block the code attribute holds; 65535 when none.
    uint16_t GetLoadedBlock() const { return mLoadedBlock; }
    // How many times a code block was loaded (for the tests of the one-block rule).
    uint32_t GetBlockLoads() const { return mBlockLoads; }
    void ReleaseAll();

private:
    // Reads routine number of the located block; procedure or diagnostic by flag.
    zpcAttRoutine* FindRoutine(zpError& rError, const char* group, const char* name, bool procedure);
    zpError LoadReviewCode();

    zccFormSet* mFormSet;
    zCalcErrorList* mErrors;
    zdgDiagnosticCacheManager* mCache;
    std::unique_ptr<zdgAttReviewCode> mReviewCode;
    std::unique_ptr<zdgAttCodeBlockIndex> mIndex;
    zdgAttCode mCode;
    std::unique_ptr<zdlAttReviewRoutine> mReviewRoutine;
    uint16_t mReviewIndex = 65535;
    uint16_t mLoadedBlock = 65535;
    uint32_t mBlockLoads = 0;
};

// The form-set template of a form set; null without one.
zctFormSet* zdgTemplateOf(zccFormSet* formSet);
