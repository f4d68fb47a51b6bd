// zdgEngine: runs a form set's compiled diagnostics code and hands out its findings.
//
// A client runs one named diagnostic routine (or, failing that, the procedure
// of that name) and takes the actions it yields one at a time; a review runs
// its review routine and the engine files every action into the review's
// outline, inside the category that is open. Routines call each other (the
// callee's value 0 lands in the caller's temporary 0), and a multi-action
// statement has a server produce many actions, handed out before the next
// statement runs.
//
// Statements return a status word: 0 continue, 1 yield (an action is ready),
// 2 the routine ended, 3 stop on an error. The engine runs the script
// statements it needs itself (nothing, assignments to locals, branches, calls
// and the end); the others answer 814.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Diagnstc/dgActFrm.h"
#include "Src/High/SS/Diagnstc/dgCodMgr.h"
#include "Src/High/SS/Diagnstc/dgExpnEv.h"
#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Diagnstc/dlAtMult.h"

class zCalcErrorList;
class zccFormSet;
class zdgCategory;
class zdgDiagnosticCacheManager;
class zhhInformation;

inline constexpr Error_t_t kdgErrTimeLimit = 1113;

enum : int { kdgContinue = 0, kdgYield = 1, kdgEnded = 2, kdgStopped = 3 };

class zdgEngine;

// What a multi-action statement asks of its server.
struct zdgServerRequest {
    uint16_t kind = 0;          // 0-5
    uint16_t option = 1;        // the option word of kind 1
    zCalcErrorList* errors = nullptr;
    zhhInformation* help = nullptr;
    zccFormSet* formSet = nullptr;
};
// Makes the server of a request (null without one: the statement does nothing).
using zdgServerFactory = zdgMultiActionServerBase* (*)(zpError& rError, const zdgServerRequest& request);

class zdgEngine : public zpBase {
public:
    zdgEngine(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache,
              zhhInformation* help, uint16_t returnResult);
    ~zdgEngine() override;
    zdgEngine(const zdgEngine&) = delete;
    zdgEngine& operator=(const zdgEngine&) = delete;

    // With group, name and arguments: starts that routine, then the next action
    // (the caller owns it). Null at the end, with no error when nothing of
    // that name exists in the group (1105 for a missing group).
    zdgActionBase* RunDiagnostic(zpError& rError, const char* group, const char* name, const zpcParamList* arguments);
    zdgActionBase* GetNextAction(zpError& rError) { return RunDiagnostic(rError, nullptr, nullptr, nullptr); }

    // Starts the review routine of review; its actions go into its outline.
    void StartReview(zpError& rError, zdgReviewItem* review);
    // The statement loop: until a statement yields, the routine ends or an error stops it.
    int RunStatements(zpError& rError);
    // The next queued server action (filed into the review in review mode); null when none.
    zdgActionBase* NextServerAction(zpError& rError);
    // The action the last statement produced (handed over; in review mode the outline owns it).
    zdgActionBase* TakePendingAction();

    void Stop(zpError& rError);
    void Clear();
    bool IsRunning() const { return mRunning != 0; }

    uint16_t GetResultType() const { return mReturnResult ? mResultType : 0; }
    void GetResult(zpcGenericValue& out) const;
    uint16_t GetErrorActionCount() const { return mErrorActions; }
    uint16_t GetOtherActionCount() const { return mOtherActions; }
    zdgReviewItem* GetReviewItem() const { return mReview; }
    zdgDiagnosticCacheManager* GetCacheManager() const { return mCodeManager.GetCacheManager(); }
    zdgCodeManager& GetCodeManager() { return mCodeManager; }
    zhhInformation* GetHelpInformation() const { return mHelp; }
    zdgActivationFrame* GetCurrentFrame() const { return mFrames.empty() ? nullptr : mFrames.back().get(); }
    uint16_t GetFrameCount() const { return uint16_t(mFrames.size()); }
    void SetTimeLimit(uint32_t seconds) { mTimeLimit = seconds; }
    uint32_t GetTimeLimit() const { return mTimeLimit; }
    // "Formset: <id> <frame's context text> The current statement is: <offset>".
    void GetErrorContextText(zpError& rError, zpString& out) const;

    // Process-wide settings handed to the servers; each returns the previous value.
    static uint16_t SetNoteServerMode(uint16_t mode);
    static uint16_t SetTSJServerMode(uint16_t mode);
    static const char* SetOverrideServerText(const char* format);
    static const char* GetOverrideServerText();
    static zdgServerFactory SetServerFactory(zdgServerFactory factory);

private:
    void PushFrame(zdgActivationFrame* frame);
    void BindStatements(zpError& rError);
    bool StartDiagnosticRoutine(zpError& rError, const char* group, const char* name, const zpcParamList& arguments);
    bool StartProcedure(zpError& rError, const char* group, const char* name, const zpcParamList& arguments);
    int ExecuteStatement(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteAssignment(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteBranch(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteCall(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteEnd(zpError& rError);
    int ExecuteAction(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteCategory(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteMultiAction(zpError& rError, const zpcAttStatementBase& statement);
    void AddActionToReview(zpError& rError, zdgActionBase* action);
    zouOutlineItem* OutlineParent() const;
    void AddErrorContext(zpError& rError) const;

    zccFormSet* mFormSet;
    zCalcErrorList* mErrors;
    zhhInformation* mHelp;
    uint16_t mReturnResult;
    zdgCodeManager mCodeManager;
    zdgExpnEvaluator mEvaluator;
    std::vector<std::unique_ptr<zdgActivationFrame>> mFrames;  // the running routine last
    zpcAttStatementList mStatements;
    zdgActionBase* mPending = nullptr;
    zdgReviewItem* mReview = nullptr;
    zdgCategory* mCategory = nullptr;
    std::unique_ptr<zdgMultiActionServerBase> mServer;
    zpcGenericValue mResult;
    uint16_t mResultType = 0;
    uint16_t mRunning = 0;
    uint16_t mErrorActions = 0;
    uint16_t mOtherActions = 0;
    uint32_t mTimeLimit = 0;
    uint32_t mLastStatement = 0;
};
