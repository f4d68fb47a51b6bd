// zpcTestEngine: the smallest derived engine, for tests and fuzzing.
//
// It runs the routines of one script attribute end to end before the
// interview and diagnostics engines exist: call statements of call kind 0
// name a routine of the same attribute, which runs to its end in a frame of
// its own with the evaluated arguments; its temporary 0 comes back as the
// caller's pending result. Every other call kind answers error 6.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcEngine.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"

class zccCopyPath;
class zpcAttScript;

// A frame whose field table is the routine's, built with the evaluator it is given.
class zpcTestFrame : public zpcActivationFrame {
public:
    zpcTestFrame() = default;
    void Bind(const zpcAttRoutine& routine, zpcExpnEvaluator* evaluator, zccFormSet* formSet);
    zccFormFieldAddress* GetFieldAddress(zpError& rError, uint16_t number) override;

private:
    const uint8_t* mRoutine = nullptr;
    uint32_t mAvail = 0;
    zpcExpnEvaluator* mEvaluator = nullptr;
    zccFormSet* mFormSet = nullptr;
};

class zpcTestEngine : public zpcEngine {
public:
    static constexpr uint16_t kMaxDepth = 16;

    explicit zpcTestEngine(const zpcAttScript& script) : mScript(script) {}

    zpcExpnEvaluator& GetEvaluator() override { return mEvaluator; }
    zpcAttStatementBase* CreateStatement(uint8_t kind) override;
    int ExecuteStatement(zpError& rError, zpcAttStatementBase& statement) override;
    void OnStatement(zpError& rError, uint8_t& kind, int& result, uint16_t& proceed) override;

    // Runs the named routine to its end in frame (initialized here with the
    // arguments and a copy of path, which may be null).
    int RunRoutine(zpError& rError, const char* name, zpcTestFrame& frame, const zpcParamList& arguments,
                   const zccCopyPath* path);

private:
    int Call(zpError& rError, zpcAttStatementBase& statement);

    const zpcAttScript& mScript;
    zpcExpnEvaluator mEvaluator;
    uint16_t mDepth = 0;
    uint64_t mDeadline = 0;  // shared by nested runs; 0 = none
};
