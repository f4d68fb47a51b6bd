// The plain and graphic buttons.
#include "Src/High/SS/Intrview/inBtCtrl.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/MisAttrb/zAttTemporaryFormType.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Sets up the push buttons of a dialog from their descriptions and carries out a push. Each
// InitFromDescription reads the parts of its own kind and then calls the one of its base class, so
// title, key, type and answer are filled in zinButtonControl for plain, graphic and print buttons
// alike. A push sends the answer to the process control; the print button then looks up its stored
// form addresses again and passes the forms to its handler. Errors travel through rError, and once
// it is set the remaining part evaluations are skipped.
static const char kThisFile[] = "inBtCtrl";

namespace {

// The button description's parts after the header.
constexpr uint8_t kTypePart = 11, kTitlePart = 13, kAnswerPart = 14;
constexpr uint8_t kFirstGraphicPart = 15, kGraphicPart = 16;
// Same number as kFirstGraphicPart: a part number has a meaning only within one kind of
// description, so part 15 is a text for a graphic button and a list of form addresses for a print
// button.
constexpr uint8_t kPrintFormsPart = 15;
constexpr uint16_t kPrintedTemporaryType = 1;

// A missing form that a print button still lists: a temporary form of type 1.
bool IsListedTemporary(zpError& rError, const zccFormAddress& address)
{
    zctForm* tmpl = address.FindFormTemplate(rError);
    if (!tmpl || rError.IsError() || !tmpl->IsTemporaryForm())
        return false;
    zAttTemporaryFormType type(tmpl);
    // A type that fails to load makes the form count as not listed; the failure stays in loaded
    // and does not reach rError, so the caller goes on with its other addresses.
    const zpError loaded = type.Load();
    const bool listed = loaded.IsOK() && type.GetType().Is(kPrintedTemporaryType);
    if (loaded.IsOK())
        type.Unload();
    return listed;
}

// Element 1 of the bound value as text; out stays empty without the value.
void EvaluateText(zpError& rError, const zinAttDialogControlBase& description, uint8_t part,
                  zpcExpnEvaluator& evaluator, zpString& out)
{
    zpcAttValue value;
    if (rError.IsError() || !description.BindAt(part, value))
        return;
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    if (rError.IsOK() && result.HasValue(1))
        result.GetText(rError, out, 1);
}

}  // namespace

void zinButtonControl::ExtractKey(zpError& rError)
{
    // Cleared first, so that a title without a complete pair of brackets ends with an empty key
    // and stays uncut.
    mKey.Clear();
    const int32_t open = mTitle.Find('<');
    if (open < 0)
        return;
    const int32_t close = mTitle.Find('>', uint32_t(open));
    if (close < 0)
        return;
    const std::string title = mTitle.GetText();
    // For "Yes <OK>" open is 4 and close is 7, so two characters from position 5 are taken and the
    // key becomes "ok". "<>" gives an empty key.
    rError = mKey.Assign(title.substr(size_t(open) + 1, size_t(close - open - 1)));
    if (rError.IsOK())
        rError = mKey.MakeLower();
    // The title is cut last, when the key is stored; after an error it still has its brackets.
    if (rError.IsOK())
        rError = mTitle.Delete(uint32_t(open), uint32_t(close));
}

void zinButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    EvaluateText(rError, description, kTitlePart, evaluator, mTitle);
    if (rError.IsOK())
        ExtractKey(rError);
    mType = uint16_t(description.GetNumber(kTypePart));
    EvaluateText(rError, description, kAnswerPart, evaluator, mAnswer);
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

zpError zinButtonControl::Pushed()
{
    zpError error(0);
    if (zinPCM* pcm = GetProcessControl()) {
        // mTitle has already been through ExtractKey here, so the key is not meant to be part of
        // the answer. Without a process control the push does nothing and reports no error.
        pcm->SetUserAnswer(error, mAnswer.IsEmpty() ? mTitle : mAnswer);
        if (error.IsError())
            error.AddContext(zpCStringContext(kThisFile, 69, "zinButtonControl::Pushed"));
    }
    return error;
}

// With the names "Ok" and "Cancel", the values 7 and 9 and the key "cancel" the result is 9;
// without a value table it is the index 1. A values table too short for the index gives 0. Without
// values, 0 stands both for the first name and for no match.
uint32_t zinButtonControl::LookUpKey() const
{
    if (mKey.IsEmpty() || !mNames)
        return 0;
    for (size_t i = 0; i < mNames->size(); ++i) {
        // A copy is lowered, because the name table belongs to someone else; mKey was lowered by
        // ExtractKey.
        zpString name((*mNames)[i]);
        name.MakeLower();
        if (name == mKey)
            return mValues ? (i < mValues->size() ? (*mValues)[i] : 0) : uint32_t(i);
    }
    return 0;
}

void zinGraphicButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                  zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // Checked before anything is read, so a description of another kind leaves the control
    // unchanged.
    if (description.GetKind() != kKind) {
        rError = zpCodedError(4, "inGBCtrl", 61, "a graphic button of another description");
        return;
    }
    EvaluateText(rError, description, kFirstGraphicPart, evaluator, mFirst);
    EvaluateText(rError, description, kGraphicPart, evaluator, mGraphic);
    zinButtonControl::InitFromDescription(rError, description, evaluator);
    if (rError.IsOK())
        rError = mGraphic.MakeLower();
    if (rError.IsOK())
        rError = mGraphic.StripNonAlnum(false);
}

// ---- zinPrintButtonControl ----

zinPrintButtonControl::zinPrintButtonControl() = default;
// The header only forward-declares zccFormAddress; destroying the owned addresses needs the full
// type, so the destructor is defined here.
zinPrintButtonControl::~zinPrintButtonControl() = default;

void zinPrintButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    mTemporary = 0;
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (description.GetPartData(kPrintFormsPart, at, avail)) {
        zctAttVarListPartBase list(0, 0, 0);
        list.SetData(at, avail);
        // Addresses are taken relative to the form the current item handles,
        // else to the whole form set; a copy-less level lists every copy.
        zinPCM* pcm = GetProcessControl();
        zinInterviewItem* item = pcm ? pcm->GetStageContext() : nullptr;
        const zccFormAddress* base = item ? item->GetContextAddress() : nullptr;
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            zpcAttFormAddress element;
            rError = list.GetAt(i, element);
            zpcFormAddressList expanded;
            if (rError.IsOK())
                evaluator.CollectFormAddresses(rError, base, element, expanded, 0);
            if (rError.IsError())
                break;
            zpcFormAddressList kept;
            for (auto& address : expanded) {
                // Null without an error means that the form does not exist. Of an existing form, a
                // missing ordinary one and a missing temporary one of type 1, the first and third
                // are kept and mTemporary becomes 1.
                const bool exists = address->FindForm(rError) != nullptr;
                bool keep = exists;
                if (!exists && rError.IsOK() && IsListedTemporary(rError, *address)) {
                    keep = true;
                    mTemporary = 1;
                }
                if (rError.IsError())
                    break;
                if (keep)
                    kept.push_back(std::move(address));
            }
            for (auto& address : kept)
                mForms.push_back(std::move(address));
        }
    }
    zinButtonControl::InitFromDescription(rError, description, evaluator);
}

zpError zinPrintButtonControl::Pushed()
{
    zpError error = zinButtonControl::Pushed();
    std::vector<zccForm*> forms;
    for (size_t i = 0; error.IsOK() && i < mForms.size(); ++i) {
        // Looked up anew, since forms may have come or gone since the description was read. A
        // missing form that is not a listed temporary one is left out silently.
        zccForm* form = mForms[i]->FindForm(error);
        if (form) {
            forms.push_back(form);
        } else if (error.IsOK() && IsListedTemporary(error, *mForms[i]) && error.IsOK()) {
            error = zpCodedError(1114, "inPBCtrl", 90, "a temporary form to print is gone");
        }
    }
    if (error.IsError())
        return error;
    // Tested after the answer has been given, so error 103 does not take the answer back. With a
    // handler, Print is called even when forms is empty.
    if (!mHandler)
        return zpCodedError(103, "inPBCtrl", 99, "no print handler");
    return mHandler->Print(error, forms);
}

int zinControlBaseVisitor::VisitGraphicButtonControl(zinGraphicButtonControl& control)
{
    return VisitOtherControl(control);
}
