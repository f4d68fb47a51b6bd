// zinTextEditBase and zinEditTextControl: text in and out through the edit models.
#include "Src/High/SS/Intrview/inTxEdBs.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Shows a bound value as text and takes typed text back through one of two edit models,
// mLocalModel for a local variable or mFieldModel for a form field. CreateControl picks the model
// once the base class knows the binding, and the load and store paths then choose by which pointer
// is set. Typed text waits in mText between SetEnteredText and ValidateAndStoreValue, while
// LoadValue overwrites it with the text of the stored value. With neither model, loading gives an
// empty text and storing returns 1.
static const char kThisFile[] = "zinTextEditBase";

namespace {

// The edit text's style (flagged) and read-only byte.
constexpr uint8_t kStylePart = 17, kReadOnlyPart = 18;

void Context(zpError& rError, uint32_t line, const std::string& text)
{
    rError.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
}

// The whole text as if pasted into an empty field: the model refuses
// characters its type does not take (answered as too large). (Pasted over
// itself, a model that checks the length, as the card editor does, would see
// one character too many.)
uint16_t PasteWhole(zpError& rError, zedEditControl& model, const zpString& text)
{
    // An error already set gives 1, the same answer ValidateAndStoreValue gives on failure, and
    // the model is not touched.
    if (rError.IsError())
        return 1;
    zedEditResult result;
    rError = model.PasteText(zpString(), 0, 0, text, result);
    // After a failed paste the status still reads accepted, so a caller has to test rError before
    // it looks at the status.
    return rError.IsOK() && result.IsRejected() ? uint16_t(kedStatusTooLarge) : uint16_t(kedStatusAccepted);
}

// Incomplete text is stored like accepted text; any other status stops the store.
bool Takes(uint16_t status) { return status == kedStatusAccepted || status == kedStatusIncomplete; }

}  // namespace

zinTextEditBase::zinTextEditBase() = default;

zinTextEditBase::zinTextEditBase(zpError& rError, uint16_t tied, uint16_t localNumber, zccFormFieldAddress* field,
                                 uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                                 uint16_t leading, uint16_t extra, const zpString& reader)
    : zinEditControlBase(rError, tied, localNumber, field, placement, vAlign, hAlign, width, span, leading, extra,
                         reader)
{
    if (rError.IsOK())
        CreateControl(rError, true);
}
zinTextEditBase::~zinTextEditBase() = default;

void zinTextEditBase::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                          zpcExpnEvaluator& evaluator)
{
    // The base reads the binding that CreateControl depends on. No error test is needed between
    // the two, as CreateControl returns at once when rError is set.
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    CreateControl(rError, true);
}

void zinTextEditBase::BuildFieldModel(zpError& rError, zpString& text)
{
    uint16_t field = 0, index = 0;
    GetBoundFieldNumberAndIndex(rError, field, index);
    if (rError.IsError())
        return;
    // Released against the order of making: the field model was built over the form model, and the
    // form model over the address replaced below.
    mFieldModel.reset();
    mFormModel.reset();
    // The model keeps the address it was made over.
    mModelAddress.reset(new (std::nothrow) zccFormFieldAddress(*GetFieldAddress()));
    // Without an address no form model is tried, so the one null test below covers both
    // allocations.
    if (mModelAddress)
        mFormModel.reset(new (std::nothrow) zedForm(rError, mModelAddress.get()));
    if (!mFormModel) {
        rError = zpCodedError(3, kThisFile, 90, "no memory for the form model");
        return;
    }
    if (rError.IsError())
        return;
    // The text goes in by reference and comes back formatted: CreateControl passes mText,
    // LoadValue its own out.
    mFieldModel.reset(new (std::nothrow) zedFieldEditControl(rError, text, mFormModel.get(), field, index, 0, 0));
    if (!mFieldModel)
        rError = zpCodedError(3, kThisFile, 101, "no memory for the field edit model");
    // A model whose constructor reported an error is dropped, so a non-null mFieldModel is one
    // that was built successfully.
    if (rError.IsError())
        mFieldModel.reset();
}

void zinTextEditBase::CreateControl(zpError& rError, bool fromValue)
{
    if (rError.IsError())
        return;
    // A tied control without a field address gets no model, and that is not reported as an error.
    if (IsTiedToField()) {
        if (GetFieldAddress())
            BuildFieldModel(rError, mText);
        return;
    }
    // Stays 32 when fromValue is false, which leads to a text model below.
    uint16_t type = 32;
    std::unique_ptr<zccValue> value;
    if (fromValue) {
        value.reset(GetLocalValueAndValueType(rError, type));
        if (rError.IsError()) {
            Context(rError, 111, "zinTextEditBase::CreateControl");
            return;
        }
    }
    // The type of an existing value wins; the local's own type counts only when there is no value.
    // So a local of type 16 without a value still gets a number model, and one of type 32 a text
    // model.
    uint8_t editType = zccValue::kText;
    if (value)
        editType = value->GetType();
    else if (fromValue && type == 16)
        editType = zccValue::kNumber;
    mLocalModel.reset(new (std::nothrow) zedEditControl);
    if (!mLocalModel) {
        rError = zpCodedError(3, kThisFile, 135, "no memory for the edit model");
        return;
    }
    rError = mLocalModel->Init(mText, value.get(), editType, 0, 0, 0);
}

void zinTextEditBase::LoadValue(zpError& rError, zpString& out)
{
    if (rError.IsError())
        return;
    out.Clear();
    if (mLocalModel) {
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError()) {
            Context(rError, 164, "zinTextEditBase::LoadValue");
            return;
        }
        // A local without a value leaves out empty and the model as it was.
        if (value)
            rError = mLocalModel->Init(out, value.get(), value->GetType(), 0, 0, 0);
    } else if (mFieldModel) {
        zccForm* form = GetForm(rError, true);
        // Built again over the form as it stands now, which formats the stored value.
        if (form && rError.IsOK())
            BuildFieldModel(rError, out);
    }
    // mText follows what is shown, so storing without any typing sends the same text through the
    // model again.
    if (rError.IsOK())
        rError = mText.Assign(out);
}

uint16_t zinTextEditBase::ValidateAndStoreValue(zpError& rError, uint16_t flag)
{
    (void)flag;
    if (rError.IsError())
        return 1;
    // A refusal is the model's answer, not an error: nothing is stored and the host shows why.
    if (mLocalModel) {
        zccValue* made = nullptr;
        // The paste only checks what may be entered; TextToValue runs after an accepted paste and
        // can still change the status.
        uint16_t status = PasteWhole(rError, *mLocalModel, mText);
        if (rError.IsOK() && status == kedStatusAccepted)
            rError = mLocalModel->TextToValue(mText, status, made);
        // Taken over before the error test, so that the early returns below free the value.
        std::unique_ptr<zccValue> value(made);
        if (rError.IsError()) {
            zpString name;
            GetLocalName(name);
            Context(rError, 265,
                    std::string("There was an error in an interview Edit control storing a value to the local "
                                "variable: ") +
                        name.GetText() + ". " + GetErrorContextText().GetText());
            return 1;
        }
        // A refusal leaves before SetLocalValue, so the local keeps its old value.
        if (!Takes(status))
            return status;
        uint8_t editType = zccValue::kText;
        if (value) {
            editType = value->GetType();
        } else {
            // Text that made no value carries no type, so the type comes from the local, as in
            // CreateControl.
            const uint16_t type = GetLocalValueType(rError);
            if (rError.IsError()) {
                Context(rError, 280, "zinTextEditBase::ValidateAndStoreValue");
                return 1;
            }
            if (type == 16)
                editType = zccValue::kNumber;
        }
        // Run again over the new value, so that mText ends up as the model formats it.
        rError = mLocalModel->Init(mText, value.get(), editType, 0, 0, 0);
        zpcGenericValue stored;
        if (rError.IsOK())
            stored.Create(rError, 1, 0);
        if (rError.IsOK()) {
            // release gives the value up to stored, so the unique_ptr no longer frees it; text
            // that made no value is stored as a blank.
            if (value)
                stored.SetValue(value.release(), 1);
            else
                stored.SetBlank(1);
            SetLocalValue(rError, stored);
        }
        if (rError.IsError()) {
            Context(rError, 299, "zinTextEditBase::ValidateAndStoreValue");
            return 1;
        }
        return status;
    }
    if (mFieldModel) {
        // The paste comes before GetForm, so refused text does not bring a form into being; empty
        // text skips that step as well.
        uint16_t status = PasteWhole(rError, *mFieldModel, mText);
        // A form the entry makes is made here, so that the process control hears of it.
        if (rError.IsOK() && status == kedStatusAccepted && !mText.IsEmpty())
            GetForm(rError, false);
        // CommitText sets the final status, so a refusal can still come back after an accepted
        // paste.
        if (rError.IsOK() && status == kedStatusAccepted)
            rError = mFieldModel->CommitText(mText, status);
        if (rError.IsError()) {
            if (const zccFormFieldAddress* address = GetFieldAddress())
                Context(rError, 322,
                        std::string("There was an error in an interview Edit control storing a value to the formfield "
                                    "address: ") +
                            address->GetText().GetText() + ". " + GetErrorContextText().GetText());
            return 1;
        }
        return status;
    }
    // Reached when no model was built: the answer is 1 although rError stays clear.
    return 1;
}

void zinEditTextControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                             zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // Kept apart from the text, so that GetText can tell an empty style from none at all.
    mHasStyle = zinReadDescriptionText(rError, description, kStylePart, mStyle) ? 1 : 0;
    mReadOnly = uint16_t(description.GetNumber(kReadOnlyPart));
    zinTextEditBase::InitFromDescription(rError, description, evaluator);
}

bool zinEditTextControl::GetText(zpString& out) const
{
    // Without a style, out keeps whatever the caller had in it.
    if (!mHasStyle)
        return false;
    out.Assign(mStyle);
    return true;
}

int zinControlBaseVisitor::VisitCCEditControl(zinCCEditControl& control) { return VisitOtherControl(control); }
