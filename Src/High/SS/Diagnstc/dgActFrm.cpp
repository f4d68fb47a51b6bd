// The whole of the diagnostics activation frames and the routine identity.

#include "Src/High/SS/Diagnstc/dgActFrm.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Diagnstc/dgCodMgr.h"
#include "Src/High/SS/Diagnstc/dgExpnEv.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Sets up the frame of a running routine, from diagnostic or review data, and keeps the identity
// that says which routine it is. Both kinds of frame end in InitFromBytes, which takes hold of the
// routine's bytes, points mRoutine at them and calls Initialize. Only then can GetFieldAddress
// look up a numbered element in mRoutine and evaluate it with this frame as context. The
// identity's kind decides whether addresses and a context text are given at all.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgActFrm";

void zdgRoutineIP::SetRoutine(uint32_t kind, const char* group, const char* name)
{
    mKind = kind;
    // 65535 fills the review index whenever the identity is not a review, so IsEqual does not trip
    // over an old index. The position is left as it was; only Clear sets it back to 0.
    mReviewIndex = 65535;
    mGroup.Assign(group ? group : "");
    mName.Assign(name ? name : "");
}

void zdgRoutineIP::SetReview(uint16_t index)
{
    mKind = kReview;
    mReviewIndex = index;
    mGroup.Clear();
    mName.Clear();
}

void zdgRoutineIP::Clear()
{
    mKind = kNone;
    mReviewIndex = 65535;
    mGroup.Clear();
    mName.Clear();
    mPosition = 0;
}

bool zdgRoutineIP::IsEqual(const zdgRoutineIP& other) const
{
    // The position counts too, so one routine at two positions gives unequal identities.
    return mKind == other.mKind && mReviewIndex == other.mReviewIndex && mGroup == other.mGroup &&
           mName == other.mName && mPosition == other.mPosition;
}

zdgActivationFrame::zdgActivationFrame(zdgCodeManager* manager) : mManager(manager) {}
zdgActivationFrame::~zdgActivationFrame() = default;

void zdgActivationFrame::InitFromBytes(zpError& rError, const zpcAttRoutine& routine, zdlAttBytes bytes,
                                       const zpcParamList& arguments)
{
    if (rError.IsError())
        return;
    // The frame holds the bytes as long as it lives, because mRoutine is set from an address
    // inside them. Moving the handle does not move the block, so the address read next is still
    // right.
    mBytes = std::move(bytes);
    const uint8_t* base = routine.GetData();
    mRoutine.SetData(base, routine.GetAvail());
    Initialize(rError, mRoutine, arguments, 0, nullptr);
}

zccFormFieldAddress* zdgActivationFrame::GetFieldAddress(zpError& rError, uint16_t number)
{
    if (rError.IsError() || !mManager)
        return nullptr;
    // A frame that names no routine has no addresses to give.
    const uint32_t kind = mIP.GetKind();
    if (kind != zdgRoutineIP::kReview && kind != zdgRoutineIP::kProcedure && kind != zdgRoutineIP::kDiagnostic)
        return nullptr;
    zpcAttFormFieldAddress element;
    rError = mRoutine.GetFieldAddress(number, element);
    if (rError.IsError())
        return nullptr;
    // The address belongs to the caller once it is returned; when the evaluation fails it is
    // deleted here.
    auto* address = new (std::nothrow) zccFormFieldAddress(mManager->GetFormSet());
    if (!address) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a field address");
        return nullptr;
    }
    zdgExpnEvaluator evaluator;
    evaluator.SetFrame(mManager->GetFormSet(), mManager->GetErrorList(), this);
    evaluator.EvaluateFormFieldAddress(rError, element, *address);
    if (rError.IsError()) {
        delete address;
        return nullptr;
    }
    return address;
}

void zdgActivationFrame::GetContextText(zpError& rError, zpString& out) const
{
    out.Clear();
    if (rError.IsError())
        return;
    std::string text;
    // Review indexes count from 0 but are shown from 1, so index 0 reads "Review #1". For a kind
    // not handled here the text stays empty.
    if (mIP.GetKind() == zdgRoutineIP::kReview)
        text = "Review #" + std::to_string(unsigned(mIP.GetReviewIndex()) + 1);
    else if (mIP.GetKind() == zdgRoutineIP::kProcedure || mIP.GetKind() == zdgRoutineIP::kDiagnostic)
        text = std::string(mIP.GetGroup().GetText()) + " " + mIP.GetName().GetText();
    rError = out.Assign(text.c_str());
    if (rError.IsError())
        out.Clear();
}

zdgDiagnosticFrame::~zdgDiagnosticFrame() = default;

void zdgDiagnosticFrame::InitFromRoutine(zpError& rError, zdlAttDiagnosticRoutine& routine,
                                         const zpcParamList& arguments)
{
    if (rError.IsError())
        return;
    // The declarations pass from the routine to the frame, which is why the routine is not const.
    // They are in place before InitFromBytes calls Initialize.
    mCall.reset(routine.ReleaseCallDeclaration());
    mField.reset(routine.ReleaseFieldDeclaration(mFieldFlag));
    mHelpText.reset(routine.ReleaseHelpTextDeclaration());
    mMessage.reset(routine.ReleaseMessageDeclaration());
    mHelpReference.reset(routine.ReleaseHelpReferenceDeclaration());
    mCode1 = routine.GetFirstCodeWord();
    mCode2 = routine.GetSecondCodeWord();
    InitFromBytes(rError, routine, routine.GetBytes(), arguments);
}

void zdgReviewFrame::InitFromReviewRoutine(zpError& rError, const zdlAttReviewRoutine& routine,
                                           const zpcParamList& arguments)
{
    if (rError.IsError())
        return;
    const zpcAttRoutine& part = routine.GetRoutine();
    // The frame gets its own copy of the bytes, so it does not depend on the review routine's
    // buffer. The local copy may go at the end of the call, since the shared block is handed on
    // with it.
    auto bytes = std::make_shared<std::vector<uint8_t>>(part.GetData(), part.GetData() + part.GetSize());
    zpcAttRoutine copy;
    copy.SetData(bytes->data(), uint32_t(bytes->size()));
    InitFromBytes(rError, copy, bytes, arguments);
}
