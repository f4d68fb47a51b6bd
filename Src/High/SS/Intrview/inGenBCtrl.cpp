// The generic, product-download and call-topic buttons.
#include "Src/High/SS/Intrview/inGenBCtrl.h"

#include <memory>
#include <string>

#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inKeyVal.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// The part after the button's own: the parameters of a generic button, the topic of a call-topic one.
constexpr uint8_t kParameterPart = 15, kTopicPart = 15;

}  // namespace

// Sends the button to the visitor's general case, so a visitor that does not override this treats
// it as another control. Product-download buttons arrive here too, since they inherit Accept.
int zinControlBaseVisitor::VisitGenericButtonControl(zinGenericButtonControl& control)
{
    return VisitOtherControl(control);
}
int zinControlBaseVisitor::VisitCallTopicButtonControl(zinCallTopicButtonControl& control)
{
    return VisitOtherControl(control);
}

// Works out the parameter text before the base part. If the evaluation fails, the base
// initialisation is skipped and rError tells the caller.
void zinGenericButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                  zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // Cleared first, so a second initialisation without a parameter part, or with one that has no
    // value, leaves empty text rather than the old pairs.
    mParameters.Clear();
    zpcAttValue value;
    if (description.BindAt(kParameterPart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, mParameters, 1);
    }
    if (rError.IsOK())
        zinButtonControl::InitFromDescription(rError, description, evaluator);
}

bool zinGenericButtonControl::GetParameter(const char* key, zpString& out) const
{
    std::string value;
    // A null key is looked up as the empty string, since std::string cannot be built from null.
    const bool found = zinFindKeyValue(mParameters.GetText(), key ? key : "", value);
    out.Assign(value);
    return found;
}

void zinGenericButtonControl::SetStatusMessage(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return;
    zinPCM* pcm = GetProcessControl();
    if (!pcm) {
        rError = zpCodedError(4, "inGenBCtrl", 88, "a status message without a process control");
        return;
    }
    pcm->SetStatusVars(rError, 1, text);
    if (rError.IsError())
        rError.AddContext(zpCStringContext("inGenBCtrl", 93, "zinGenericButtonControl::SetStatusMessage"));
}

void zinCallTopicButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                    zpcExpnEvaluator& evaluator)
{
    // Dropped before anything can fail, so an error below never leaves the target of an earlier
    // description.
    mTarget = nullptr;
    zinButtonControl::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    zinPCM* pcm = GetProcessControl();
    auto* interview = dynamic_cast<zinExpnEvaluator*>(&evaluator);
    zinInterviewItemManager* manager = pcm ? pcm->GetTopicStageItemManager() : nullptr;
    zinAttTopicAddress attribute;
    // None of these is an error: rError stays OK, the target stays null and the button then only
    // answers.
    if (!interview || !manager || !description.BindAt(kTopicPart, attribute))
        return;
    // The caller owns the returned address, and the unique_ptr frees it on the error path as well.
    // The target found through it belongs to the manager's side.
    std::unique_ptr<zinTopicAddress> address(interview->EvaluateTopicAddress(rError, attribute));
    if (rError.IsOK() && address)
        mTarget = manager->FindItemByTopicAddress(rError, *address);
}

zpError zinCallTopicButtonControl::Pushed()
{
    zpError error = zinButtonControl::Pushed();
    zinPCM* pcm = GetProcessControl();
    // A failed answer stops here, so the stage does not call the topic on top of it.
    if (error.IsError() || !pcm)
        return error;
    zinInterviewItem* current = pcm->GetStageContext();
    // Without a target or a current item the push ends as a plain answer, with the base result
    // returned unchanged.
    if (mTarget && current) {
        pcm->CallTopicFromStage(error, mTarget, current);
        if (error.IsError())
            error.AddContext(zpCStringContext("inCTBCtrl", 131, "zinCallTopicButtonControl::Pushed"));
    }
    return error;
}
