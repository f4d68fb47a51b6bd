// zpcEngine: runs the statements of one compiled script routine.
//
// The engine executes the statement kinds every script language shares
// (no-op, assignment, branch, end of routine, dynamic-link assignment,
// built-in procedure, temporary assignment) one at a time against an
// activation frame and a form set; every value comes from the evaluator the
// derived engine owns. Calls and every other kind belong to the derived
// engines (interview, diagnostics). A run ends when a statement answers a
// non-zero result: 1 suspend, 2 finished, 3 error. A time limit in whole
// seconds ends a run that takes longer with error 1113; the step budget
// (pStepBdg.h), taken anew by each routine started outside a run and spent by
// every statement up to its end, suspensions and nested runs included, ends it
// with kpErrStepBudget. An error raised while a statement runs carries the
// engine's context text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pStepBdg.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zccValue;
class zosStream;
class zpcActivationFrame;
class zpcAttStatementBase;
class zpcAttStatementList;
class zpcEvaluatorContext;
class zpcExpnEvaluator;

class zpcEngine : public zpBase {
public:
    enum Result : int { kContinue = 0, kSuspend = 1, kFinished = 2, kFailed = 3 };
    // Seconds of a steady clock; tests install their own.
    using Clock = std::function<uint64_t()>;

    zpcEngine() = default;
    ~zpcEngine() override;
    zpcEngine(const zpcEngine&) = delete;
    zpcEngine& operator=(const zpcEngine&) = delete;

    virtual void Reset();
    virtual void GetErrorContextText(zpError& rError, zpString& text);
    virtual zpcExpnEvaluator& GetEvaluator() = 0;
    // Takes the list over; the frame stays the caller's.
    virtual zpError Start(zpError& rError, zpcAttStatementList* statements, zpcActivationFrame* frame);
    virtual zpError Stop(zpError& rError);
    virtual void GetPosition(uint32_t& statements, uint32_t& dialogs);
    virtual int ExecuteStatement(zpError& rError, zpcAttStatementBase& statement);
    virtual zpcAttStatementBase* CreateStatement(uint8_t kind);
    virtual void OnStatement(zpError& rError, uint8_t& kind, int& result, uint16_t& proceed);
    virtual void ReportError(zpError& rError, const char* text);
    virtual std::string GetStatementKindName();

    int Run(zpError& rError, uint8_t& kind);
    void RequestStop() { mStopRequest = 1; }
    void SetTimeLimit(uint32_t seconds) { mTimeLimit = seconds; }
    uint32_t GetTimeLimit() const { return mTimeLimit; }
    void SetFormSet(zccFormSet* formSet) { mFormSet = formSet; }
    zccFormSet* GetFormSet() const { return mFormSet; }
    void SetContext(zpcEvaluatorContext* context) { mContext = context; }
    zpcEvaluatorContext* GetContext() const { return mContext; }
    void SetFrame(zpcActivationFrame* frame) { mFrame = frame; }
    zpcActivationFrame* GetFrame() const { return mFrame; }
    uint8_t GetCurrentStatementKind() const { return mCurrentKind; }
    int GetResult() const { return mResult; }
    zpcAttStatementList* GetStatementList() const { return mStatements.get(); }
    uint32_t GetStatementOffset() const;
    void SetStatementOffset(uint32_t offset);
    // A new copy of element 1 of the local at index (the caller owns it).
    zccValue* GetLocalElement(uint8_t local, uint16_t& type, uint16_t index) const;
    // Stores value (taken over) as element 1 of a new value at index (0: the whole local).
    void SetLocalElement(uint8_t local, zccValue* value, uint16_t index);

    // Result, kind and, while the routine is not finished, the cursor offset, a line each.
    void SaveState(zpError& rError, zosStream& stream) const;
    void RestoreState(zpError& rError, zosStream& stream, zpcAttStatementList* statements, zpcActivationFrame* frame);

    static Clock SetClock(Clock clock);
    static uint64_t Now();

protected:
    // The evaluator bound to the engine's form set, context and frame.
    zpcExpnEvaluator& BoundEvaluator();

    int mResult = 0;
    uint8_t mCurrentKind = 0;
    std::unique_ptr<zpcAttStatementList> mStatements;
    uint16_t mStopRequest = 0;
    zccFormSet* mFormSet = nullptr;
    zpcEvaluatorContext* mContext = nullptr;
    zpcActivationFrame* mFrame = nullptr;
    uint32_t mTimeLimit = 0;

private:
    // A new budget, unless a run is going on (a routine it starts spends the running one's).
    void TakeStepBudget()
    {
        if (mRunDepth == 0)
            mStepsLeft = zpGetStepBudget();
    }
    // The error's text of where the engine stands, as a statement's error gets it.
    void AddRunContext(zpError& rError);

    uint64_t mStepsLeft = zpGetStepBudget();
    uint16_t mRunDepth = 0;
    int Assign(zpError& rError, zpcAttStatementBase& statement);
    int Branch(zpError& rError, zpcAttStatementBase& statement);
    int DynLinkAssign(zpError& rError, zpcAttStatementBase& statement);
    int BuiltInProc(zpError& rError, zpcAttStatementBase& statement);
    int TempAssign(zpError& rError, zpcAttStatementBase& statement);
};
