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
// The statement loop, its time limit and the shared statement kinds are the
// script engine's; this engine adds the frame stack with calls and returns,
// and the action, category and multi-action statements. Statuses: 0 continue,
// 1 yield (an action is ready), 2 the routine ended, 3 stop on an error.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Diagnstc/dgActFrm.h"
#include "Src/High/SS/Diagnstc/dgCodMgr.h"
#include "Src/High/SS/Diagnstc/dgExpnEv.h"
#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/High/SS/PsudCalc/pcEngine.h"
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
// The engine makes the finding servers unless another factory is installed.
using zdgServerFactory = zdgMultiActionServerBase* (*)(zpError& rError, const zdgServerRequest& request);

class zdgEngine : public zpcEngine {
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
    // The same as RunDiagnostic, for callers that name the run by routine.
    zdgActionBase* RunRoutine(zpError& rError, const char* group, const char* name, const zpcParamList* arguments)
    {
        return RunDiagnostic(rError, group, name, arguments);
    }
    zdgActionBase* GetNextAction(zpError& rError) { return RunDiagnostic(rError, nullptr, nullptr, nullptr); }

    // Starts the review routine of review; its actions go into its outline.
    void StartReview(zpError& rError, zdgReviewItem* review);
    // The statement loop: until a statement yields, the routine ends or an error
    // stops it; anything but a yield ends the run.
    int RunStatements(zpError& rError);
    // The next queued server action (filed into the review in review mode); null when none.
    zdgActionBase* NextServerAction(zpError& rError);
    // The action the last statement produced (handed over; in review mode the outline owns it).
    zdgActionBase* TakePendingAction();

    zpError Stop(zpError& rError) override;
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
    // The values of a host that runs a review inside its own run (the interview's two context
    // values and its review context); all 0 otherwise.
    void SetHostContext(uint32_t contextB, uint32_t contextA, uint32_t reviewContext)
    {
        mHostContextB = contextB;
        mHostContextA = contextA;
        mHostReviewContext = reviewContext;
    }
    uint32_t GetHostContextB() const { return mHostContextB; }
    uint32_t GetHostContextA() const { return mHostContextA; }
    uint32_t GetHostReviewContext() const { return mHostReviewContext; }
    zdgActivationFrame* GetCurrentFrame() const { return mFrames.empty() ? nullptr : mFrames.back().get(); }
    uint16_t GetFrameCount() const { return uint16_t(mFrames.size()); }
    // The stack owns a pushed frame; a popped one (the top, null when none) is the caller's.
    void PushFrame(zdgActivationFrame* frame);
    zdgActivationFrame* PopFrame();

    zpcExpnEvaluator& GetEvaluator() override { return mEvaluator; }
    int ExecuteStatement(zpError& rError, zpcAttStatementBase& statement) override;
    zpcAttStatementBase* CreateStatement(uint8_t kind) override;

    // Process-wide settings handed to the servers; each returns the previous value.
    static uint16_t SetNoteServerMode(uint16_t mode);
    static uint16_t SetTSJServerMode(uint16_t mode);
    static const char* SetOverrideServerText(const char* format);
    static const char* GetOverrideServerText();
    static zdgServerFactory SetServerFactory(zdgServerFactory factory);
    static zdgServerFactory GetServerFactory();

private:
    // Pushes frame (deleted on an error) and starts its statements.
    bool Enter(zpError& rError, zdgActivationFrame* frame);
    // Starts the base loop on the statements of the frame on top.
    void BindStatements(zpError& rError);
    void EndRun();
    bool StartDiagnosticRoutine(zpError& rError, const char* group, const char* name, const zpcParamList& arguments);
    bool StartProcedure(zpError& rError, const char* group, const char* name, const zpcParamList& arguments);
    int ExecuteCall(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteEnd(zpError& rError);
    int ExecuteAction(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteCategory(zpError& rError, const zpcAttStatementBase& statement);
    int ExecuteMultiAction(zpError& rError, const zpcAttStatementBase& statement);
    void AddActionToReview(zpError& rError, zdgActionBase* action);
    zouOutlineItem* OutlineParent() const;
    void AddErrorContext(zpError& rError);

    zCalcErrorList* mErrors;
    zhhInformation* mHelp;
    uint16_t mReturnResult;
    zdgCodeManager mCodeManager;
    zdgExpnEvaluator mEvaluator;
    std::vector<std::unique_ptr<zdgActivationFrame>> mFrames;  // the running routine last
    zdgActionBase* mPending = nullptr;
    zdgReviewItem* mReview = nullptr;
    zdgCategory* mCategory = nullptr;
    std::unique_ptr<zdgMultiActionServerBase> mServer;
    zpcGenericValue mResult;
    uint16_t mResultType = 0;
    uint16_t mRunning = 0;
    uint16_t mErrorActions = 0;
    uint16_t mOtherActions = 0;
    uint32_t mHostContextB = 0;
    uint32_t mHostContextA = 0;
    uint32_t mHostReviewContext = 0;
};
