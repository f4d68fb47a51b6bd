// zinEditControlBase: binding a value control to a field or a local, and
// reading and writing the bound local.
#include "Src/High/SS/Intrview/inEdCtBs.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Binds a value control to either a form field or a local, and reads and writes it through that
// binding. InitFromDescription evaluates the description's target and chooses the binding;
// BindToField and TieToField set a field directly for controls without one. mTied says which side
// counts. For a local, a non-null mLocal is the running frame's own array node and is used
// directly, while a null one sends mLocalNumber to the process control. Binding must therefore
// come before any read or write. Failures travel in rError, and a null value alone does not mean
// one.
static const char kThisFile[] = "inEdCtBs";

namespace {

// The edit description's parts after the header.
constexpr uint8_t kTargetPart = 12, kReaderPart = 14, kExtraPart = 15;
// Value kinds of the script: an expression, a local, a form-field address.
constexpr uint8_t kExpressionValue = 1, kLocalValue = 4, kFieldValue = 7;

}  // namespace

zinEditControlBase::zinEditControlBase() = default;

zinEditControlBase::zinEditControlBase(zpError& rError, uint16_t tied, uint16_t localNumber,
                                       zccFormFieldAddress* field, uint32_t placement, uint32_t vAlign,
                                       uint32_t hAlign, uint16_t width, uint16_t span, uint16_t leading,
                                       uint16_t extra, const zpString& reader)
    : zinControlBase(placement, vAlign, hAlign, width, span, leading), mTied(tied), mLocalNumber(localNumber),
      mExtra(extra)
{
    // Ownership is taken before anything is tested, so the passed address is released even when
    // rError already holds an error and the binding is skipped.
    std::unique_ptr<zccFormFieldAddress> owned(field);
    mReader.Assign(reader);
    if (owned && rError.IsOK())
        SetFieldAddress(rError, *owned);
}
zinEditControlBase::~zinEditControlBase() = default;

// Turns an evaluated result into a binding. The field address is tested first and sets mTied,
// which then outranks a local node found earlier. A result that is neither a field address nor a
// local node leaves the binding as the caller prepared it.
void zinEditControlBase::BindTarget(zpError& rError, zpcExpnEvaluator& evaluator, const zpcGenericValue& result)
{
    (void)evaluator;
    if (rError.IsError())
        return;
    if (result.IsFormFieldAddress()) {
        // A local holding a field address binds the control to that field.
        std::unique_ptr<zccFormFieldAddress> address(result.GetFormFieldAddressCopy(1));
        if (address) {
            mTied = 1;
            SetFieldAddress(rError, *address);
        }
    } else if (zpcLocalNode* node = result.GetLocalNode()) {
        mLocal = node;
        mLocalNumber = node->number;
        mElement = result.GetLocalElementIndex();
    }
}

void zinEditControlBase::BindToField(zpError& rError, const zccFormFieldAddress& address)
{
    if (rError.IsError())
        return;
    mTied = 1;
    // The node has to go, because ReadLocal and GetLocalValueType test mLocal without looking at
    // mTied and would go on using the old local.
    mLocal = nullptr;
    mLocalNumber = 65535;
    SetFieldAddress(rError, address);
}

// Works in order: target, reader text, extra number, error context, then the base class. A failure
// in the target or the reader returns before the base part is set up. A description without a
// target part keeps the binding the control already has.
void zinEditControlBase::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                             zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zpcAttValue target;
    if (description.BindAt(kTargetPart, target)) {
        zpcActivationFrame* frame = evaluator.GetFrame();
        auto bindLocal = [&](const zpcAttValue& value, uint16_t element) {
            zpcAttLocal local;
            rError = value.GetElement(local);
            if (rError.IsError())
                return;
            mLocalNumber = local.GetNumber();
            mTied = 0;
            mElement = element;
            // A local of the running frame is bound as its array; any other goes to the process control.
            mLocal = frame ? frame->FindLocal(local.GetNumber()) : nullptr;
            zpcGenericValue result;
            // The frame lookup above is only the starting point. The evaluated local may hold a
            // field address, which ties the control to that field, or give a local node, which
            // replaces the one found and brings its own element index. Otherwise the lookup's node
            // and the given element stand.
            evaluator.Evaluate(rError, value, result);
            BindTarget(rError, evaluator, result);
        };
        switch (target.GetKind()) {
        case kLocalValue: {
            zpcAttLocal local;
            rError = target.GetElement(local);
            if (rError.IsOK())
                bindLocal(target, local.GetCountOrIndex());
            break;
        }
        case kExpressionValue: {
            // local[index]
            zpcAttExpression expression;
            rError = target.GetElement(expression);
            zpcAttValue operand, index;
            expression.RewindOperands();
            // A local as first operand followed by a second operand is taken as array and index.
            // Other expressions are evaluated whole in the branch below and bound by their result.
            if (rError.IsOK() && expression.GetNextOperand(operand) && operand.GetKind() == kLocalValue &&
                expression.GetNextOperand(index)) {
                // Zero is a placeholder. The index is stored only after this call, since binding
                // the evaluated local can itself overwrite mElement.
                bindLocal(operand, 0);
                zpcGenericValue number;
                if (rError.IsOK())
                    evaluator.Evaluate(rError, index, number);
                if (rError.IsOK()) {
                    mElement = uint16_t(number.GetShort(1));
                    const zccCopyPath* path = evaluator.GetCopyPath();
                    // The last entry of the copy path is the current copy: with three entries,
                    // GetAt(2) supplies the element. Without a path the marker 65534 stays in
                    // mElement, and a frame array shorter than that answers error 1125 when read.
                    if (mElement == kCurrentCopyIndex && path && path->GetCount())
                        mElement = path->GetAt(uint16_t(path->GetCount() - 1));
                }
            } else if (rError.IsOK()) {
                zpcGenericValue result;
                evaluator.Evaluate(rError, target, result);
                BindTarget(rError, evaluator, result);
            }
            break;
        }
        case kFieldValue: {
            zpcAttFormFieldAddress element;
            rError = target.GetElement(element);
            auto address = std::unique_ptr<zccFormFieldAddress>(new (std::nothrow)
                                                                     zccFormFieldAddress(evaluator.GetFormSet()));
            if (!address) {
                rError = zpCodedError(3, kThisFile, 238, "no memory for the field address");
                return;
            }
            if (rError.IsOK())
                zpcMakeFieldAddress(rError, evaluator, element, *address);
            // The control is tied only once the address is completely made, so a failure here
            // leaves mTied and the old address unchanged.
            if (rError.IsOK()) {
                mTied = 1;
                SetFieldAddress(rError, *address);
            }
            break;
        }
        // Any other kind of target is evaluated and can bind only if the result is a field address
        // or a local node.
        default: {
            zpcGenericValue result;
            evaluator.Evaluate(rError, target, result);
            BindTarget(rError, evaluator, result);
            break;
        }
        }
        if (rError.IsError())
            return;
    }
    zpcAttValue reader;
    if (description.BindAt(kReaderPart, reader)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, reader, result);
        // A reader that evaluates to no value leaves the text already in mReader.
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, mReader, 1);
        if (rError.IsError())
            return;
    }
    mExtra = uint16_t(description.GetNumber(kExtraPart));
    RefillErrorContextText(evaluator);
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

// The text is fetched while an evaluator is at hand and kept, because SetLocalValue needs it later
// for its errors and has no evaluator to ask.
void zinEditControlBase::RefillErrorContextText(const zpcExpnEvaluator& evaluator)
{
    evaluator.GetErrorContextText(mErrorContext);
}

// Shared by the local getters. A frame local gives a clone of one element, with element 0 meaning
// the first; an element past the end, such as 4 of 3, gives error 1125 with a context naming the
// array.
zccValue* zinEditControlBase::ReadLocal(zpError& rError, uint16_t* type, uint32_t line, uint32_t readLine,
                                       const char* caller) const
{
    if (rError.IsError())
        return nullptr;
    if (mLocal) {
        const uint16_t element = mElement ? mElement : 1;
        const uint16_t count = mLocal->value.GetCount();
        if (element > count) {
            rError = zpCodedError(1125, kThisFile, line, "element past the local array");
            const std::string text = "Setting element " + std::to_string(element) + " of " + std::to_string(count) +
                                     " element local array '" + mLocal->name.GetText() + "' is not allowed.";
            rError.AddContext(zpCStringContext(kThisFile, line + 4, text.c_str()));
            return nullptr;
        }
        if (type)
            *type = mLocal->type;
        return mLocal->value.CloneValue(element);
    }
    uint16_t read = 0;
    // Here mElement is passed on unchanged, without the step from 0 to 1 used for frame arrays.
    // With no process control the result is null and the type 0, with no error set.
    zccValue* value = GetProcessControl() ? GetProcessControl()->GetLocal(rError, mLocalNumber, read, mElement) : nullptr;
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, readLine, caller));
    if (type)
        *type = read;
    return rError.IsError() ? nullptr : value;
}

zccValue* zinEditControlBase::GetLocalValue(zpError& rError) const { return ReadLocal(rError, nullptr, 358, 376, "zinEditControlBase::GetLocalValue"); }

zccValue* zinEditControlBase::GetLocalValueAndValueType(zpError& rError, uint16_t& type) const
{
    // Cleared first because ReadLocal leaves the type untouched when it returns on an earlier
    // error or on an element past the array.
    type = 0;
    return ReadLocal(rError, &type, 409, 425, "zinEditControlBase::GetLocalValueAndValueType");
}

uint16_t zinEditControlBase::GetLocalValueType(zpError& rError) const
{
    // A frame local's type is kept on its node, so no element is read or checked. For a process
    // control local the value has to be fetched to learn its type, and is freed again on return.
    if (mLocal)
        return mLocal->type;
    uint16_t type = 0;
    std::unique_ptr<zccValue> value(ReadLocal(rError, &type, 376, 394, "zinEditControlBase::GetLocalValueType"));
    return rError.IsError() ? 0 : type;
}

void zinEditControlBase::SetLocalValue(zpError& rError, const zpcGenericValue& value)
{
    if (rError.IsError())
        return;
    if (mLocal) {
        const uint16_t element = mElement ? mElement : 1;
        if (element > mLocal->value.GetCount()) {
            rError = zpCodedError(1125, kThisFile, 440, "element past the local array");
        } else {
            // Only the first element of the given value goes into the frame array, at the bound
            // position; the process control below receives the whole value together with mElement.
            zpcGenericValue one;
            value.CopyElementTo(1, one);
            mLocal->value.SetElement(element, one, rError);
        }
    } else if (GetProcessControl()) {
        GetProcessControl()->SetLocal(rError, mLocalNumber, value, mElement);
    }
    // Both ways of writing meet here, so a failure in either carries the context text saved when
    // the control was set up.
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, 443, mErrorContext.GetText()));
}

zccForm* zinEditControlBase::GetForm(zpError& rError, bool findOnly)
{
    if (rError.IsError() || !mTied || !GetFieldAddress())
        return nullptr;
    zccFormFieldAddress address(*GetFieldAddress());
    zccForm* form = address.FindForm(rError);
    // Creation through the base class is reached only when the search ended without an error,
    // found nothing, and findOnly is false. With findOnly, null and no error means that the form
    // does not exist.
    if (form || findOnly || rError.IsError())
        return rError.IsError() ? nullptr : form;
    return zinControlBase::GetForm(rError, nullptr);
}

// The result says whether a reader text exists; whether copying it into out worked is told by
// rError.
bool zinEditControlBase::GetReaderText(zpError& rError, zpString& out) const
{
    if (mReader.IsEmpty())
        return false;
    rError = out.Assign(mReader);
    return true;
}

void zinEditControlBase::GetLocalName(zpString& out) const
{
    out.Clear();
    // A local known only by its number has no node here and so gives an empty name. For a node
    // named x, one element gives "x", while three elements with mElement 0 give "x[1]".
    if (mTied || !mLocal)
        return;
    std::string name = mLocal->name.GetText();
    if (mLocal->value.GetCount() > 1)
        name += "[" + std::to_string(mElement ? mElement : 1) + "]";
    out.Assign(name);
}

std::string zinEditControlBase::GetTargetName() const
{
    if (mTied)
        return GetFieldAddress() ? GetFieldAddress()->GetText().GetText() : std::string();
    zpString name;
    GetLocalName(name);
    return name.GetText();
}

bool zinEditControlBase::HasValue(zpError& rError)
{
    if (rError.IsError())
        return false;
    if (!mTied) {
        // What a local holds is not asked here: only its read errors count.
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, 69, "zinEditControlBase::HasValue"));
        return false;
    }
    // The copy is made only to see whether there is a value, and is freed on return.
    std::unique_ptr<zccValue> value(CopyFieldValue(rError));
    return value != nullptr && rError.IsOK();
}

zccValue* zinEditControlBase::CopyFieldValue(zpError& rError, bool* formFound) const
{
    if (formFound)
        *formFound = false;
    if (rError.IsError() || !GetFieldAddress())
        return nullptr;
    zccFormFieldAddress address(*GetFieldAddress());
    zccForm* form = address.FindForm(rError);
    if (!form || rError.IsError())
        return nullptr;
    if (formFound)
        *formFound = true;
    // The values stay locked while the form's value is looked up and copied. The copy must be
    // complete before UnlockValues, and no return may be put between the two calls, or the form
    // would stay locked.
    form->LockValues(rError);
    if (rError.IsError())
        return nullptr;
    const zccFormValue* value = address.GetFieldValue(rError, false);
    // Only the zccValue part of the form's value is copied, so the caller's object does not depend
    // on the form.
    zccValue* copy = value && rError.IsOK() ? new zccValue(static_cast<const zccValue&>(*value)) : nullptr;
    form->UnlockValues();
    return copy;
}

bool zinEditControlBase::GetBoundFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const
{
    const zccFormFieldAddress* address = GetFieldAddress();
    if (rError.IsError() || !address)
        return false;
    // Both outputs are written even if finding the number fails, so they are to be used only when
    // the result is true.
    fieldNumber = address->GetFieldNumber(rError);
    index = address->GetIndex();
    return rError.IsOK();
}

bool zinEditControlBase::GetFieldIdAndIndex(zctFormID& fieldID, uint16_t& index) const
{
    const zccFormFieldAddress* address = GetFieldAddress();
    if (!address)
        return false;
    fieldID = address->GetFieldID();
    index = address->GetIndex();
    return true;
}

// Unlike BindToField, this also replaces the extra number, sets the local number to 0 instead of
// 65535, and takes a reader text if one is given; a null reader keeps the present text. The tie
// and the cleared local take effect even if storing the address fails, so rError must be checked
// before the control is used.
void zinEditControlBase::TieToField(zpError& rError, const zccFormFieldAddress& address, uint16_t extra,
                                    const zpString* reader)
{
    if (rError.IsError())
        return;
    SetFieldAddress(rError, address);
    mTied = 1;
    mLocal = nullptr;
    mLocalNumber = 0;
    mExtra = extra;
    if (reader && rError.IsOK())
        rError = mReader.Assign(*reader);
}
