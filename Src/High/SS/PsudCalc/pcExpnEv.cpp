// zpcExpnEvaluator: values, expressions, built-in functions and the services
// for form instances, records and help content.
#include "Src/High/SS/PsudCalc/pcExpnEv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/CoreAttr/ctFldNm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pProdType.h"

// Computes the values of script elements: Evaluate blanks the result and walks the element, the
// Visit methods fill it in, and VisitExpression sends each operation to a handler by its class.
// The handlers evaluate their operands through Evaluate again, so nested expressions recurse.
// SetFrame has to come first, as the lookups use the form set, context and frame it stores. The
// later part lists form and record addresses for an address element, and gathers the locals and
// fields that help content refers to before a text block or FAQ list is built from it. Failures
// are passed along in rError, and work is mostly skipped once it is set.
static const char kThisFile[] = "pcExpnEv";

namespace {

constexpr uint16_t kIndexConstant = 65534;

zpError NoMemory(uint32_t line, const char* what) { return zpCodedError(3, kThisFile, line, what); }

void SetFlag(zpError& rError, zpcGenericValue& result, bool flag) { result.SetShort(rError, flag ? 1 : 0, 1); }

template <class Element>
bool Bind(const zpcAttValue& value, Element& element)
{
    return value.GetElement(element).IsOK();
}

}  // namespace

// ---- referenced fields ----

int zpcFormAndFields::Compare(const zpBase& other) const
{
    // The answer is 0 for the same address text and 1 for everything else, another type included.
    // It tells equal from different and gives no order, so it is no use for sorting.
    const auto* o = dynamic_cast<const zpcFormAndFields*>(&other);
    if (!o)
        return 1;
    return std::strcmp(mAddress.GetText().GetText(), o->mAddress.GetText().GetText()) == 0 ? 0 : 1;
}

void zpcFormAndFields::AddField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError())
        return;
    // A field already noted with the same element index is not added twice; the same field with
    // another index is a separate entry.
    uint16_t at = 0;
    if (Find(fieldNumber, elementIndex, at))
        return;
    try {
        // Room is made in both lists before either grows. The two push_back calls below then
        // cannot fail, and entry i of one list keeps belonging to entry i of the other.
        mFields.reserve(mFields.size() + 1);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(__LINE__, "no memory for a referenced field");
        return;
    }
    try {
        mIndexes.reserve(mIndexes.size() + 1);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(__LINE__, "no memory for a referenced field");
        return;
    }
    mFields.push_back(fieldNumber);
    mIndexes.push_back(elementIndex);
}

// The position is written only when the pair is found.
bool zpcFormAndFields::Find(uint16_t fieldNumber, uint16_t elementIndex, uint16_t& position) const
{
    for (size_t i = 0; i < mFields.size(); ++i)
        if (mFields[i] == fieldNumber && mIndexes[i] == elementIndex) {
            position = uint16_t(i);
            return true;
        }
    return false;
}

void zpcFormAndFields::GetAt(uint16_t position, uint16_t& fieldNumber, uint16_t& elementIndex) const
{
    // A position past the end gives 0 for both numbers instead of failing.
    fieldNumber = position < mFields.size() ? mFields[position] : 0;
    elementIndex = position < mIndexes.size() ? mIndexes[position] : 0;
}

// ---- binding ----

void zpcExpnEvaluator::SetFrame(zccFormSet* formSet, zpcEvaluatorContext* context, zpcActivationFrame* frame, void*)
{
    // Kept as plain pointers that the evaluator does not own, so they must stay alive while it is
    // used.
    mFormSet = formSet;
    mContext = context;
    mFrame = frame;
    // The import functions of the derived evaluators use the entity's import sources.
    zccEntity* entity = formSet ? formSet->GetEntity() : nullptr;
    // Made on first need; a failure leaves the evaluator without one.
    zpError ignored(0);
    mImportSources = entity ? zimSourceInstanceDatabase::GetOrCreate(ignored, entity) : nullptr;
    // A database handed back together with an error is not used either.
    if (ignored.IsError())
        mImportSources = nullptr;
}

zccCopyPath* zpcExpnEvaluator::GetCopyPath() const { return mFrame ? mFrame->GetCopyPath() : nullptr; }

// With an error held the result keeps what it had. Otherwise it is blanked first, so a visit that
// finds nothing leaves a blank and not the value of an earlier evaluation.
void zpcExpnEvaluator::Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    result.SetBlank(1);
    WalkValue(rError, value, result);
}

// Stops at the first failing operand; the results after it stay as the caller made them.
void zpcExpnEvaluator::EvaluateOperands(zpError& rError, uint16_t count, const zpcAttValue* values,
                                        zpcGenericValue* results)
{
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i)
        Evaluate(rError, values[i], results[i]);
}

// ---- the visits ----

void zpcExpnEvaluator::VisitLiteral(zpError& rError, const zpcAttLiteral& literal, zpcGenericValue& result)
{
    zpString text;
    rError = literal.GetText(text);
    if (rError.IsError())
        return;
    switch (literal.GetType()) {
    case 1: {
        // The places are the digits after the first point.
        uint16_t places = 0;
        const char* point = std::strchr(text.GetText(), '.');
        for (const char* p = point ? point + 1 : ""; *p; ++p)
            if (*p >= '0' && *p <= '9')
                ++places;
        // A whole number gets type 10, one with decimals 12 plus the number of places, at most 8.
        // So "7" and "7." give 10, "12.50" gives 14, and ten places give 20.
        const uint8_t type = places == 0 ? 10 : uint8_t(12 + std::min<uint16_t>(places, 8));
        // The constructor reports a bad text through rError and still leaves an object behind,
        // which has to be deleted here. Otherwise the result takes it over.
        auto* v = new zccValue(rError, type, text.GetText(), 0);
        if (rError.IsError())
            delete v;
        else
            result.SetValue(v, 1);
        break;
    }
    case 2:
        result.SetText(rError, text.GetText(), 1);
        break;
    case 3: {
        // Type 4 is the one built-in function 4 makes from a zpDate.
        auto* v = new zccValue(rError, 4, text.GetText(), 0);
        if (rError.IsError())
            delete v;
        else
            result.SetValue(v, 1);
        break;
    }
    // A literal of another type leaves the result as it came, blank when called through Evaluate.
    default:
        break;
    }
}

void zpcExpnEvaluator::VisitConstant(zpError& rError, const zpcAttConstant& constant, zpcGenericValue& result)
{
    const uint16_t number = constant.GetNumber();
    if (number != kIndexConstant) {
        result.SetShort(rError, number, 1);
        return;
    }
    const zccCopyPath* path = GetCopyPath();
    if (!path) {
        rError = zpCodedError(15, kThisFile, __LINE__,
                              "We are trying to evaluate the _INDEX_ constant, however our CopyNumberContext list is NULL.");
        return;
    }
    if (path->GetCount() == 0) {
        rError = zpCodedError(1125, kThisFile, __LINE__,
                              "We are trying to evaluate the _INDEX_ constant, however our CopyNumberContext list is empty.");
        return;
    }
    // The last entry belongs to the innermost level: a path of 2, 5 gives 5. An entry of 0 is
    // stored in the result and then refused with error 1125, the code an empty path gets too; a
    // missing path is error 15.
    const uint16_t last = path->GetAt(uint16_t(path->GetCount() - 1));
    result.SetShort(rError, last, 1);
    if (rError.IsOK() && last == 0)
        rError = zpCodedError(1125, kThisFile, __LINE__,
                              "We are trying to evaluate the _INDEX_ constant, however the value of _INDEX_ is 0 which is not valid.");
}

void zpcExpnEvaluator::VisitLocal(zpError&, const zpcAttLocal& local, zpcGenericValue& result)
{
    // Without a frame the result stays blank and no error is raised.
    if (!mFrame)
        return;
    uint16_t type = 0;
    mFrame->GetLocalValue(local.GetNumber(), result, type, local.GetCountOrIndex());
}

void zpcExpnEvaluator::VisitTemporary(zpError&, const zpcAttTemporary& temporary, zpcGenericValue& result)
{
    if (!mFrame || !mFrame->IsValidTemporary(temporary.GetNumber()))
        return;
    // Read into a value of its own first, so that a temporary that holds nothing does not replace
    // the blank result with an empty shell.
    zpcGenericValue held;
    mFrame->GetTemporary(temporary.GetNumber(), held);
    if (held.GetImpl())
        result = held;
}

void zpcExpnEvaluator::VisitFormAddress(zpError& rError, const zpcAttFormAddress& element, zpcGenericValue& result)
{
    auto* address = new (std::nothrow) zccFormAddress;
    if (!address) {
        rError = NoMemory(__LINE__, "no memory for a form address");
        return;
    }
    address->SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, *this, element, *address, false);
    // The result takes the address over on success; after an error nobody else would free it.
    if (rError.IsError())
        delete address;
    else
        result.SetFormAddress(address, 1);
}

void zpcExpnEvaluator::VisitFormSetAddress(zpError& rError, const zpcAttFormSetAddress& element,
                                           zpcGenericValue& result)
{
    zpString name;
    rError = element.GetName(name);
    if (rError.IsError() || name.IsEmpty())
        return;
    zccEntity* entity = mFormSet ? mFormSet->GetEntity() : nullptr;
    // A set that is not found, or is of another class, gives a null form set and no error.
    result.SetFormSet(entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(name)) : nullptr);
}

// Keeps one record for each form address and adds the field to it. Two fields of the same form
// thus share a record, and AddField drops repeats. mReferencedFields must be set, which the caller
// tests.
void zpcExpnEvaluator::RecordField(zpError& rError, const zccFormFieldAddress& address)
{
    const uint16_t number = address.GetFieldNumber(rError);
    if (rError.IsError())
        return;
    const zpString& text = address.GetFormText();
    // The address texts are compared, so no form has to be looked up to tell whether it is already
    // listed.
    for (auto& record : *mReferencedFields)
        if (std::strcmp(record->GetFormAddress().GetText().GetText(), text.GetText()) == 0) {
            record->AddField(rError, number, address.GetIndex());
            return;
        }
    auto* record = new (std::nothrow) zpcFormAndFields(address);
    if (!record) {
        rError = NoMemory(__LINE__, "no memory for a referenced form");
        return;
    }
    mReferencedFields->emplace_back(record);
    record->AddField(rError, number, address.GetIndex());
}

void zpcExpnEvaluator::VisitFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element,
                                             zpcGenericValue& result)
{
    result.SetBlank(1);
    auto* address = new (std::nothrow) zccFormFieldAddress(mFormSet);
    if (!address) {
        rError = NoMemory(__LINE__, "no memory for a field address");
        return;
    }
    // Owns the address until the result takes it, so each failure on the way frees it.
    std::unique_ptr<zccFormFieldAddress> owned(address);
    zpcMakeFieldAddress(rError, *this, element, *owned);
    // Recording happens only while a list is set, and it must come before the release below, after
    // which the address belongs to the result.
    if (rError.IsOK() && mReferencedFields)
        RecordField(rError, *owned);
    if (rError.IsOK())
        result.SetFormFieldAddress(rError, owned.release(), 1);
}

void zpcExpnEvaluator::VisitHelpContent(zpError& rError, zhhAttContent& content, zpcGenericValue& result)
{
    // A new value drops what the result held but keeps its reference mode.
    result = zpcGenericValue(result.IsReference());
    auto* block = new (std::nothrow) zhbTextBlock;
    if (!block) {
        rError = NoMemory(__LINE__, "no memory for a help text block");
        return;
    }
    // The adapter gives the attribute the same interface as a stored FAQ list, so both go through
    // the same gathering of references.
    zpcAttHelpContent source(content);
    ResolveHelpContent(rError, source, *block);
    if (rError.IsError())
        delete block;
    else
        result.SetHelpText(rError, block, 1);
}

// ---- expressions ----

void zpcExpnEvaluator::VisitExpression(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result)
{
    result.SetBlank(1);
    const uint32_t code = expression.GetOpCode();
    // The joins are class 5, numbers 9 to 11, but are taken out before the dispatch: they accept
    // any number of operands, while EvaluateGeneralBuiltIn evaluates at most two. They also read
    // the operands one at a time instead of collecting them.
    if (code == 0x5000B) {
        JoinTexts(rError, expression, result);
        return;
    }
    if (code == 0x50009 || code == 0x5000A) {
        JoinHelpTexts(rError, expression, result, code == 0x50009);
        return;
    }
    const uint16_t count = expression.GetOperandCount();
    std::vector<zpcAttValue> operands;
    try {
        operands.resize(count);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(__LINE__, "no memory for the operands");
        return;
    }
    // The operands are only fetched here, not evaluated, because the address functions need the
    // address itself and not the value behind it.
    expression.RewindOperands();
    for (uint16_t i = 0; i < count; ++i)
        if (!expression.GetNextOperand(operands[i])) {
            rError = zpCodedError(4, kThisFile, __LINE__, "an operand passes its block");
            return;
        }
    const zpcAttValue* values = operands.data();
    // The high half of the code is the class and the low half the operation: 0x20003 is operation
    // 3 of class 2 and goes to the math operators. An unknown class leaves the result blank
    // without an error.
    const uint16_t number = uint16_t(code & 0xFFFF);
    switch (code >> 16) {
    case 1: EvaluateDateOperation(rError, number, count, values, result); break;
    case 2: EvaluateMathOperation(rError, number, count, values, result); break;
    case 3: EvaluateComparison(rError, number, count, values, result); break;
    case 4: EvaluateStringOperation(rError, number, count, values, result); break;
    case 5: EvaluateBuiltIn(rError, number, count, values, result); break;
    case 6: EvaluateDiagnosticsBuiltIn(rError, number, count, values, result); break;
    case 7: EvaluateInterviewBuiltIn(rError, number, count, values, result); break;
    default: break;
    }
}

// Shared by the four operator classes. Surplus operands are not evaluated, and missing ones reach
// the operator as null: a math operation with one operand passes its copy and a null.
void zpcExpnEvaluator::BinaryOperation(zpError& rError, uint16_t cls, uint16_t number, uint16_t count,
                                       const zpcAttValue* operands, zpcGenericValue& result)
{
    // Classes 1 to 3 use two operands, texts three.
    const uint16_t used = cls == 4 ? 3 : 2;
    zpcGenericValue values[3];
    const uint16_t n = std::min(count, used);
    EvaluateOperands(rError, n, operands, values);
    if (rError.IsError())
        return;
    // Operations 5 and 6, equal and not equal, are answered from the generic values as soon as one
    // side is a help text; the path below would reduce both sides to zccValue copies.
    if (cls == 3 && (number == 5 || number == 6) && (values[0].IsHelpText() || values[1].IsHelpText())) {
        const bool equal = values[0].IsEqual(values[1]);
        SetFlag(rError, result, number == 5 ? equal : !equal);
        return;
    }
    // The operators work on clones that belong to this method, so they are freed below whether the
    // operator succeeded or not.
    zccValue* copies[3] = {nullptr, nullptr, nullptr};
    for (uint16_t i = 0; i < n; ++i)
        copies[i] = values[i].CloneValue(1);
    zccValue* made = nullptr;
    bool compared = false;
    switch (cls) {
    case 1: made = zcpEvaluator::OperatorDate(rError, number, copies[0], copies[1]); break;
    case 2: made = zcpEvaluator::OperatorMath(rError, number, copies[0], copies[1]); break;
    case 3: compared = zcpEvaluator::OperatorCompare(rError, number, copies[0], copies[1]); break;
    default: made = zcpEvaluator::OperatorString(rError, number, copies[0], copies[1], copies[2]); break;
    }
    for (zccValue* c : copies)
        delete c;
    if (rError.IsError()) {
        delete made;
        return;
    }
    // An operator that returns null without an error leaves the result as it is.
    if (cls == 3)
        SetFlag(rError, result, compared);
    else if (made)
        result.SetValue(made, 1);
}

void zpcExpnEvaluator::EvaluateDateOperation(zpError& rError, uint16_t number, uint16_t count,
                                             const zpcAttValue* operands, zpcGenericValue& result)
{
    BinaryOperation(rError, 1, number, count, operands, result);
}
void zpcExpnEvaluator::EvaluateMathOperation(zpError& rError, uint16_t number, uint16_t count,
                                             const zpcAttValue* operands, zpcGenericValue& result)
{
    BinaryOperation(rError, 2, number, count, operands, result);
}
void zpcExpnEvaluator::EvaluateComparison(zpError& rError, uint16_t number, uint16_t count,
                                          const zpcAttValue* operands, zpcGenericValue& result)
{
    BinaryOperation(rError, 3, number, count, operands, result);
}
void zpcExpnEvaluator::EvaluateStringOperation(zpError& rError, uint16_t number, uint16_t count,
                                               const zpcAttValue* operands, zpcGenericValue& result)
{
    BinaryOperation(rError, 4, number, count, operands, result);
}

void zpcExpnEvaluator::JoinTexts(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result)
{
    std::string joined;
    expression.RewindOperands();
    zpcAttValue operand;
    for (uint16_t i = 0; i < expression.GetOperandCount() && rError.IsOK(); ++i) {
        if (!expression.GetNextOperand(operand)) {
            rError = zpCodedError(4, kThisFile, __LINE__, "an operand passes its block");
            break;
        }
        zpcGenericValue v;
        Evaluate(rError, operand, v);
        zpString text;
        v.GetText(rError, text, 1);
        if (rError.IsOK())
            joined.append(text.GetText(), text.GetLength());
    }
    // Uses an error of its own so that the text is set after a failure too: the result then holds
    // what was joined before the failing operand, while rError still carries the error.
    zpError ignored(0);
    result.SetText(ignored, joined.c_str(), 1);
}

void zpcExpnEvaluator::JoinHelpTexts(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result, bool join)
{
    result = zpcGenericValue(result.IsReference());
    auto* block = new (std::nothrow) zhbTextBlock;
    if (!block) {
        rError = NoMemory(__LINE__, "no memory for a help text block");
        return;
    }
    expression.RewindOperands();
    zpcAttValue operand;
    for (uint16_t i = 0; i < expression.GetOperandCount() && rError.IsOK(); ++i) {
        if (!expression.GetNextOperand(operand)) {
            rError = zpCodedError(4, kThisFile, __LINE__, "an operand passes its block");
            break;
        }
        zpcGenericValue v;
        Evaluate(rError, operand, v);
        const zhbTextBlock* part = rError.IsOK() ? v.GetHelpTextBlock(1) : nullptr;
        // An operand that is not a help text is passed over without an error.
        if (!part)
            continue;
        // The block takes its form set and its form from the first part that has one; later parts
        // do not change them.
        if (!block->GetFormSet())
            block->SetFormSet(part->GetFormSet());
        if (!block->GetForm())
            block->SetForm(part->GetForm());
        block->AppendTextBlock(rError, *part, join ? 1 : 0);
    }
    // The unfinished block is dropped after an error, so the result holds no help text made of
    // some of the parts.
    if (rError.IsError())
        delete block;
    else
        result.SetHelpText(rError, block, 1);
}

// ---- built-in functions ----

void zpcExpnEvaluator::EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                       zpcGenericValue& result)
{
    // These numbers need their operands as addresses, so they branch off before
    // EvaluateGeneralBuiltIn would evaluate them.
    switch (number) {
    case 17: case 18: case 20: case 21: case 22: case 23: case 24: case 25: case 27:
        EvaluateAddressBuiltIn(rError, number, count, operands, result);
        break;
    default:
        EvaluateGeneralBuiltIn(rError, number, count, operands, result);
        break;
    }
}

void zpcExpnEvaluator::EvaluateGeneralBuiltIn(zpError& rError, uint16_t number, uint16_t count,
                                              const zpcAttValue* operands, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    result.SetBlank(1);
    // These functions ask about the operand rather than its value: number 8 needs the element
    // count and the local's node, 29 the field address and the others the state flags.
    const bool byReference = number == 1 || number == 2 || number == 8 || number == 14 || number == 15 ||
                             number == 28 || number == 29;
    zpcGenericValue values[2] = {zpcGenericValue(byReference ? 1 : 0), zpcGenericValue()};
    // Both operands are evaluated before the switch, so "and" (5) and "or" (6) do not stop early:
    // an error in the second operand fails the function even when the first one has settled the
    // answer.
    EvaluateOperands(rError, std::min<uint16_t>(count, 2), operands, values);
    if (rError.IsError())
        return;
    const uint16_t flags = values[0].GetStateFlags(1);
    switch (number) {
    case 1:
    case 2: {
        static const uint16_t kBits[] = {0x0040, 0x0400, 0x0004, 0x0100};
        const uint16_t selector = values[1].GetShort(1);
        // The bound keeps the table from being read past its end. A selector of 4 or more counts
        // as a flag that is not set, so function 1 answers 0 for it and function 2 answers 1.
        const bool set = selector < 4 && (flags & kBits[selector]) != 0;
        SetFlag(rError, result, number == 1 ? set : !set);
        break;
    }
    case 3:
        if (mContext) {
            // The evaluator's form set is made current just for the question, and the previous one
            // is put back afterwards. Without a context the result stays blank.
            zccFormSet* previous = mContext->MakeCurrent(mFormSet);
            const bool answer = mContext->Ask();
            mContext->MakeCurrent(previous);
            SetFlag(rError, result, answer);
        }
        break;
    case 4: {
        std::unique_ptr<zccValue> value(values[0].CloneValue(1));
        if (!value)
            break;
        zpDate date;
        // The conversion has its own error because code 1 is an acceptable outcome that leaves the
        // result blank; other codes fail the evaluation.
        zpError converted(0);
        value->GetDate(converted, date);
        if (converted.GetCode() == 1)
            break;
        if (converted.IsError()) {
            rError = converted;
            break;
        }
        zccValue* made = nullptr;
        try {
            made = new zccValue(rError, 4, date, 0);
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the date value");
            break;
        }
        if (rError.IsError())
            delete made;
        else
            result.SetValue(made, 1);
        break;
    }
    case 5: SetFlag(rError, result, values[0].IsTrue(1) && values[1].IsTrue(1)); break;
    case 6: SetFlag(rError, result, values[0].IsTrue(1) || values[1].IsTrue(1)); break;
    case 7: SetFlag(rError, result, !values[0].IsTrue(1)); break;
    case 8: {
        const uint16_t i = values[1].GetShort(1);
        const uint16_t n = values[0].GetCount();
        // Elements count from 1, as in the engine's Assign. Of 3 elements, 3 is copied, while 0
        // and 4 give error 1125 with both numbers in the text.
        if (i >= 1 && i <= n) {
            values[0].CopyElementTo(i, result);
            break;
        }
        std::string text = "Accessing element " + std::to_string(i) + " of " + std::to_string(n) +
                           " element local array ";
        if (const zpcLocalNode* local = values[0].GetLocalNode())
            text += "'" + std::string(local->name.GetText()) + "' ";
        text += "is not allowed.";
        rError = zpCodedError(1125, kThisFile, __LINE__, text.c_str());
        break;
    }
    case 14:
        // Bit 0x0001 is required, and bit 0x0002 spoils the answer unless 0x0008 or 0x0010 is set
        // too. So flags of 0x0001 give 1, 0x0003 give 0 and 0x000B give 1 again.
        SetFlag(rError, result, (flags & 0x0001) && ((flags & 0x0008) || (flags & 0x0010) || !(flags & 0x0002)));
        break;
    case 15: SetFlag(rError, result, (flags & 0x0008) != 0); break;
    case 16:
    case 19: SetFlag(rError, result, values[0].HasValue(1)); break;
    case 26: {
        const std::string type = std::to_string(zptProductTypeAccess::Instance().GetProductType());
        auto* made = new zccValue(rError, 7, type.c_str(), 0);
        if (rError.IsError())
            delete made;
        else
            result.SetValue(made, 1);
        break;
    }
    case 28: SetFlag(rError, result, (flags & 0x0010) != 0); break;
    case 29: {
        std::unique_ptr<zccFormFieldAddress> address(values[0].GetFormFieldAddressCopy(1));
        if (!address)
            break;
        const uint16_t fieldNumber = address->GetFieldNumber(rError);
        zctForm* formTemplate = rError.IsOK() ? address->FindFormTemplate(rError) : nullptr;
        if (rError.IsError() || !formTemplate)
            break;
        // A field without a name is named by its id; any other failure of the list leaves the text empty.
        zpString name;
        zctAttFieldNameList names(formTemplate);
        // A separate error, since code 200 is an expected outcome here and must not fail the
        // evaluation.
        zpError listed = names.Load();
        if (listed.IsOK()) {
            zctAttString entry;
            listed = names.GetFieldData(fieldNumber, entry);
            names.Unload();
            if (listed.IsOK())
                name.Assign(entry.GetText(), entry.GetLength());
        }
        // The code may come from loading the list or from looking up the entry; both lead to the
        // id. Its length is given because the 8 characters are not relied on to end in a zero.
        if (listed.GetCode() == 200)
            name.Assign(std::string(address->GetFieldID().GetChars(), 8).c_str());  // the 8 characters, blanks and all
        auto* made = new zccValue(rError, 7, name.GetText(), 0);
        if (rError.IsError())
            delete made;
        else
            result.SetValue(made, 1);
        break;
    }
    default:
        break;
    }
}

void zpcExpnEvaluator::EvaluateAddressBuiltIn(zpError& rError, uint16_t number, uint16_t count,
                                              const zpcAttValue* operands, zpcGenericValue& result)
{
    // The cases below read the first operand without testing the count again, so an empty operand
    // list has to stop here.
    if (rError.IsError() || count == 0)
        return;
    result.SetBlank(1);
    switch (number) {
    case 17: {
        zpcAttFormFieldAddress field;
        zpcAttFormAddress form;
        // An operand of another kind does not bind, and the result then stays blank without an
        // error. The other cases treat such an operand in the same way.
        if (count >= 2 && Bind(operands[0], field) && Bind(operands[1], form))
            IsFieldLinkedToForm(rError, field, form, result);
        break;
    }
    case 18: {
        zpcAttFormAddress form;
        if (Bind(operands[0], form))
            GetFormCopyCount(rError, form, result);
        break;
    }
    case 20: case 21: case 22: {
        zpcAttTableAddress table;
        if (!Bind(operands[0], table))
            break;
        if (number == 20)
            GetFirstFreeTableRow(rError, table, result);
        else if (number == 21)
            GetLastUsedTableRow(rError, table, result);
        else
            GetTableRowCount(rError, table, result);
        break;
    }
    case 23: case 24: case 25: {
        zpcAttFormAddress form;
        // Numbers 23, 24 and 25 become modes 0, 1 and 2, the positions in the field table of
        // HasSpecialFormValue.
        if (Bind(operands[0], form))
            HasSpecialFormValue(rError, form, uint16_t(number - 23), result);
        break;
    }
    case 27: {
        zpcAttFormAddress form;
        if (!Bind(operands[0], form))
            break;
        zccFormAddress address;
        address.SetFormSet(mFormSet);
        zpcMakeFormAddress(rError, *this, form, address, false);
        zccForm* found = rError.IsOK() ? address.FindForm(rError) : nullptr;
        if (rError.IsError())
            break;
        bool any = false;
        if (found) {
            // The values stay locked while the iterator looks at them, and each successful lock is
            // released before the result is set. A form that does not exist answers 0.
            found->LockValues(rError);
            if (rError.IsError())
                break;
            zccFormValueIterator values(found, 0, 0x0041, 0, false);
            any = values.First() != nullptr;
            found->UnlockValues();
        }
        SetFlag(rError, result, any);
        break;
    }
    default:
        break;
    }
}

void zpcExpnEvaluator::IsFieldLinkedToForm(zpError& rError, const zpcAttFormFieldAddress& field,
                                           const zpcAttFormAddress& form, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    zccFormFieldAddress fieldAddress(mFormSet);
    zpcMakeFieldAddress(rError, *this, field, fieldAddress);
    zccFormAddress formAddress;
    formAddress.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, *this, form, formAddress, false);
    if (rError.IsError()) {
        // An address that cannot be built answers nothing.
        rError = zpError(0);
        return;
    }
    zccForm* owner = fieldAddress.FindForm(rError);
    if (rError.IsError())
        return;
    // A missing owner holds no link, so the answer is a plain 0 and not an error.
    if (!owner) {
        SetFlag(rError, result, false);
        return;
    }
    const uint16_t fieldNumber = fieldAddress.GetFieldNumber(rError);
    zccForm* target = rError.IsOK() ? formAddress.FindForm(rError) : nullptr;
    zccForm* linked = rError.IsOK() ? owner->GetLinkedForm(rError, fieldNumber, fieldAddress.GetIndex()) : nullptr;
    // The null test is needed: with no link set and a target form that does not exist both
    // pointers are null and would compare as equal.
    if (rError.IsOK())
        SetFlag(rError, result, linked != nullptr && linked == target);
}

void zpcExpnEvaluator::GetFormCopyCount(zpError& rError, const zpcAttFormAddress& form, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    // Walking the levels moves a cursor, so a second view on the same data is used and the const
    // element is left alone.
    zpcAttFormAddress specs;
    specs.SetData(form.GetData(), form.GetAvail());
    const uint16_t levels = specs.GetSpecCount();
    if (levels == 0)
        return;
    zpcAttFormSpec last;
    specs.RewindSpecs();
    // The loop reads through all levels so that last ends on the innermost one, whose form is to
    // be counted.
    for (uint16_t i = 0; i < levels; ++i)
        if (!specs.GetNextSpec(last))
            return;
    // With a single level the form hangs directly under the form set, which is then asked; with
    // more levels the parent form is asked further down.
    if (levels == 1) {
        // A form set that cannot be found is 539 here, whatever the lookup said.
        zpError lookup(0);
        zccFormSet* formSet = zpcResolveFormSet(lookup, *this, form);
        if (!formSet) {
            SetFlag(rError, result, false);
            rError = zpCodedError(kccErrAddressNoFormSet, kThisFile, __LINE__, "no form set for the copy count");
            return;
        }
        zctFormID id;
        zpcResolveFormID(rError, *this, last, id);
        // The answer is the highest copy number in use and not a count of the forms: with copies 1
        // and 4 present it is 4.
        if (rError.IsOK())
            result.SetShort(rError, formSet->GetHighestCopyNumber(id), 1);
        return;
    }
    zccFormAddress parentAddress;
    parentAddress.SetFormSet(mFormSet);
    // The last argument asks for the address without its innermost level, which makes it the
    // parent's.
    zpcMakeFormAddress(rError, *this, form, parentAddress, true);
    zccForm* parent = rError.IsOK() ? parentAddress.FindForm(rError) : nullptr;
    if (rError.IsError())
        return;
    zctFormID id;
    zpcResolveFormID(rError, *this, last, id);
    // Without a parent form there can be no copies, so the answer is 0.
    if (rError.IsOK())
        result.SetShort(rError, parent ? parent->GetHighestChildCopyNumber(id) : 0, 1);
}

// The common part of functions 20 to 22, which differ only in the question they put to the form. A
// form that does not exist answers 0.
void zpcExpnEvaluator::TableRowFunction(zpError& rError, uint16_t number, const zpcAttTableAddress& table,
                                        zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    zpcAttFormAddress form;
    zccFormAddress address;
    address.SetFormSet(mFormSet);
    if (table.GetFormAddress(form))
        zpcMakeFormAddress(rError, *this, form, address, false);
    zccForm* found = rError.IsOK() ? address.FindForm(rError) : nullptr;
    if (rError.IsError())
        return;
    uint16_t answer = 0;
    if (found) {
        char chars[8];
        // Ids are 8 characters filled up with blanks and without an ending zero, so the buffer is
        // blanked before the table id is written into it.
        std::memset(chars, ' ', sizeof chars);
        table.GetTableID(chars);
        zctFormID id;
        id.SetRaw(chars);
        if (number == 20)
            answer = found->GetFirstFreeRowOfArrayID(rError, id);
        else if (number == 21)
            answer = found->GetLastUsedRow(rError, id);
        else
            answer = found->GetUsedRowCountOfArrayID(rError, id);
    }
    if (rError.IsOK())
        result.SetShort(rError, answer, 1);
}

void zpcExpnEvaluator::GetTableRowCount(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result)
{
    TableRowFunction(rError, 22, table, result);
}
void zpcExpnEvaluator::GetFirstFreeTableRow(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result)
{
    TableRowFunction(rError, 20, table, result);
}
void zpcExpnEvaluator::GetLastUsedTableRow(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result)
{
    TableRowFunction(rError, 21, table, result);
}

void zpcExpnEvaluator::HasSpecialFormValue(zpError& rError, const zpcAttFormAddress& form, uint16_t mode,
                                           zpcGenericValue& result)
{
    // The order must match functions 23 to 25, as the mode is used as the index.
    static const char* const kFields[] = {"__POR__", "__TPFM__", "__SPFM__"};
    if (rError.IsError() || mode > 2)
        return;
    zccFormAddress address;
    address.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, *this, form, address, false);
    zccForm* found = rError.IsOK() ? address.FindForm(rError) : nullptr;
    if (rError.IsError())
        return;
    bool has = false;
    if (found) {
        found->LockValues(rError);
        if (rError.IsError())
            return;
        // A lookup that fails counts as "no value" and leaves rError alone. The values are
        // unlocked on either outcome.
        zpError lookup(0);
        has = found->GetFieldValue(lookup, zctFormID(kFields[mode]), 0, false) != nullptr && lookup.IsOK();
        found->UnlockValues();
    }
    SetFlag(rError, result, has);
}

// ---- services ----

namespace {

// Starts at the parent, so a form is not its own ancestor; a null form has none.
bool IsAncestor(const zccForm* ancestor, const zccForm* form)
{
    for (const zccForm* f = form ? form->GetParentForm() : nullptr; f; f = f->GetParentForm())
        if (f == ancestor)
            return true;
    return false;
}

// Looks only above the form, whose own copy number does not count. The form must not be null.
bool AncestorHasCopy(const zccForm* form)
{
    for (const zccForm* f = form->GetParentForm(); f; f = f->GetParentForm())
        if (f->GetCopyNumber() != 0)
            return true;
    return false;
}

}  // namespace

void zpcExpnEvaluator::CollectRelatedForms(zpError& rError, zccForm* current, const zctFormID& formID,
                                           zpcFormAddressList& out)
{
    if (rError.IsError() || !mFormSet)
        return;
    // Remembers where this call's entries begin, for the cleanup at the end.
    const size_t before = out.size();
    for (zccFormBase* base : mFormSet->GetFormsByFormID(formID)) {
        auto* form = dynamic_cast<zccForm*>(base);
        if (!form)
            continue;
        // Without a current form each form with the id is taken. Otherwise a form on the same
        // line, above or below the current one, is related in any case.
        bool take = !current || form == current || IsAncestor(current, form) || IsAncestor(form, current);
        if (!take)
            take = !AncestorHasCopy(current) && !AncestorHasCopy(form) &&
                   !(form->GetCopyNumber() != 0 && current->GetCopyNumber() != 0);
        if (!take)
            continue;
        auto* address = new (std::nothrow) zccFormAddress(rError, form);
        if (!address) {
            rError = NoMemory(__LINE__, "no memory for a form address");
            break;
        }
        // Put into the list before the error is tested, so that the list owns the address and the
        // cleanup below frees it.
        out.emplace_back(address);
        if (rError.IsError())
            break;
    }
    // Only what this call added goes; the caller's earlier entries stay.
    if (rError.IsError())
        out.resize(before);
}

// Turns each level of the element into a form id with a copy number and then expands the levels
// into addresses. Copy numbers the element leaves open come from the current address or, once at
// most, from defaultCopy.
void zpcExpnEvaluator::CollectFormAddresses(zpError& rError, const zccFormAddress* current,
                                            const zpcAttFormAddress& element, zpcFormAddressList& out,
                                            uint16_t defaultCopy)
{
    if (rError.IsError())
        return;
    zpcFormAddrInfoList levels;
    zccFormSet* formSet = zpcResolveFormSet(rError, *this, element);
    if (rError.IsError())
        return;
    if (formSet) {
        // The form set found stays bound after the return, so a row value evaluated later by
        // CollectRecordContextsInto is looked up there as well, until SetFrame binds another.
        mFormSet = formSet;
        zpString setID;
        if (zctFormSet* setTemplate = formSet->GetFormSetTemplate())
            setTemplate->GetIDString(setID);
        zpcAttFormAddress specs;
        specs.SetData(element.GetData(), element.GetAvail());
        specs.RewindSpecs();
        zpcAttFormSpec spec;
        bool defaulted = false;
        for (uint16_t i = 0; i < specs.GetSpecCount() && specs.GetNextSpec(spec); ++i) {
            auto* level = new (std::nothrow) zpcFormAddrInfo;
            if (!level) {
                rError = NoMemory(__LINE__, "no memory for an address level");
                return;
            }
            levels.emplace_back(level);
            zpcResolveCopyNumber(rError, *this, spec, level->formID, level->copyNumber);
            if (rError.IsError())
                return;
            // 65535 marks a level without a copy number. With levels A and B both open and
            // defaultCopy 1, no current address gives A 1 and B 0; a current address with copy 3
            // of A, and none of B, gives A 3 and B 1.
            if (level->copyNumber == 65535) {
                level->copyNumber = current ? uint16_t(current->GetCopyNumberOf(level->formID)) : 0;
                if (level->copyNumber == 0 && !defaulted) {
                    level->copyNumber = defaultCopy;
                    defaulted = true;
                }
            }
            level->formSetID = setID;
        }
    }
    // Expanded into a list of its own, so out gets the whole set of addresses or, after an error,
    // none.
    zpcFormAddressList made;
    zpcExpandFormAddresses(rError, *this, current, levels, made, 0);
    if (rError.IsError())
        return;
    for (auto& a : made)
        out.push_back(std::move(a));
}

namespace {

// Where the collection puts its next context; null when there is no memory for it.
zpcFormRecordContext* NextContext(std::vector<std::unique_ptr<zpcFormRecordContext>>& out)
{
    auto* context = new (std::nothrow) zpcFormRecordContext;
    if (context)
        out.emplace_back(context);
    return context;
}

zpcFormRecordContext* NextContext(std::vector<zpcFormRecordContext>& out)
{
    // The pointer holds only until the list grows again, so the caller has to finish with one
    // context before it asks for the next.
    try {
        return &out.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Nothing is reserved for this kind of list. The overload exists so that the template can be
// compiled for both.
void ReserveContexts(std::vector<std::unique_ptr<zpcFormRecordContext>>&, size_t) {}

void ReserveContexts(std::vector<zpcFormRecordContext>& out, size_t more)
{
    try {
        out.reserve(out.size() + more);
    } catch (const std::bad_alloc&) {
        // Only a hint: each context grows the list itself.
    }
}

}  // namespace

// Makes the contexts for the records of a table in each form the address stands for. Without a
// table id each address gives one context with record 0; with a row in the element it gives that
// record; otherwise the rows are walked. The template serves lists of pointers and lists of
// values, with the NextContext and ReserveContexts overloads covering the difference.
template <class Contexts>
void zpcExpnEvaluator::CollectRecordContextsInto(zpError& rError, const zccFormAddress* current,
                                                 const zpcAttTableAddress& table, Contexts& out,
                                                 uint16_t defaultCopy, uint16_t filter,
                                                 const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad)
{
    if (rError.IsError())
        return;
    const size_t before = out.size();
    // Takes off only what this call added, so the caller's earlier contexts survive a failure.
    auto fail = [&]() { out.erase(out.begin() + long(before), out.end()); };
    zpcFormAddressList addresses;
    zpcAttFormAddress form;
    if (table.GetFormAddress(form))
        CollectFormAddresses(rError, current, form, addresses, defaultCopy);
    if (rError.IsError())
        return;
    ReserveContexts(out, addresses.size());
    char chars[8];
    std::memset(chars, ' ', sizeof chars);
    const bool hasTable = table.GetTableID(chars) != 0;
    zctFormID tableID;
    tableID.SetRaw(chars);
    bool fixedRecord = false;
    uint16_t record = 0;
    zpcAttValue rowValue;
    if (hasTable && !tableID.IsBlank() && table.GetRowValue(rowValue)) {
        zpcGenericValue row;
        Evaluate(rError, rowValue, row);
        if (rError.IsError())
            return;
        record = row.GetShort(1);
        // From a row value of kind 2, 65535 means that no row was given, and defaultCopy takes its
        // place. From another kind it is kept as the row number.
        if (rowValue.GetKind() == 2 && record == 65535)
            record = defaultCopy;
        fixedRecord = true;
    }
    // withIDs: the table id; moreToo: the further ids after it (rows found by walking only).
    auto add = [&](std::unique_ptr<zccFormAddress> address, uint16_t number, bool withIDs, bool moreToo) {
        zpcFormRecordContext* context = NextContext(out);
        if (!context) {
            rError = NoMemory(__LINE__, "no memory for a record context");
            return;
        }
        context->SetFormAddress(address.release());
        if (withIDs) {
            context->AddFieldArrayID(rError, tableID.GetChars());
            if (moreIDs && moreToo)
                for (const zctFormID& id : *moreIDs)
                    context->AddFieldArrayID(rError, id.GetChars());
        }
        context->SetRecordNumber(number);
    };
    for (auto& address : addresses) {
        if (rError.IsError())
            break;
        // Comes before the lookup, so without a table id a form that does not exist still gets its
        // context; below, such a form is passed over.
        if (tableID.IsBlank()) {
            add(std::move(address), 0, false, false);
            continue;
        }
        zccForm* found = address->FindForm(rError);
        if (rError.IsError() || !found)
            continue;
        if (fixedRecord) {
            add(std::move(address), record, true, false);
            continue;
        }
        // The walk has to reach the last used row of any of the ids. With pad it also reaches the
        // filter: if row 3 is the last used and the filter is 5, row 5 is still listed, while
        // without pad nothing is.
        uint16_t last = found->GetLastUsedRow(rError, tableID);
        if (pad && filter > last)
            last = filter;
        if (moreIDs)
            for (const zctFormID& id : *moreIDs)
                last = std::max(last, found->GetLastUsedRow(rError, id));
        for (uint16_t r = 1; r <= last && rError.IsOK(); ++r) {
            if (filter != 0 && r != filter)
                continue;
            bool used = found->IsRowUsedByArrayID(rError, tableID, r);
            if (moreIDs)
                for (const zctFormID& id : *moreIDs)
                    used = used || found->IsRowUsedByArrayID(rError, id, r);
            // Unused rows are gaps. With rows 1 and 3 used the walk gives 1 and 3, and with
            // includeEmpty or pad also 2.
            if (!used && !includeEmpty && !pad)
                continue;
            // Each context owns its address, so every row needs a copy of the form's.
            auto copy = std::make_unique<zccFormAddress>(*address);
            add(std::move(copy), r, true, true);
        }
    }
    if (rError.IsError())
        fail();
}

void zpcExpnEvaluator::CollectRecordContexts(zpError& rError, const zccFormAddress* current,
                                             const zpcAttTableAddress& table,
                                             std::vector<std::unique_ptr<zpcFormRecordContext>>& out,
                                             uint16_t defaultCopy, uint16_t filter,
                                             const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad)
{
    CollectRecordContextsInto(rError, current, table, out, defaultCopy, filter, moreIDs, includeEmpty, pad);
}

void zpcExpnEvaluator::CollectRecordContexts(zpError& rError, const zccFormAddress* current,
                                             const zpcAttTableAddress& table, std::vector<zpcFormRecordContext>& out,
                                             uint16_t defaultCopy, uint16_t filter,
                                             const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad)
{
    CollectRecordContextsInto(rError, current, table, out, defaultCopy, filter, moreIDs, includeEmpty, pad);
}

void zpcExpnEvaluator::CollectReferences(zpError& rError, zpcHelpContent& content, zhhExtRefList& refs,
                                         zhhExtAddrList& addrs)
{
    std::vector<zpcHelpContent::LocalReference> locals;
    content.GetLocalReferences(rError, locals);
    const zccCopyPath* path = GetCopyPath();
    for (const auto& ref : locals) {
        if (rError.IsError())
            return;
        uint16_t index = ref.index;
        // Three sources for the element index: another local's value, or 1 when that has none; the
        // last entry of the copy path for the index constant, so 4 for a path of 2, 4; otherwise
        // the number in the reference.
        if (ref.indexInLocal) {
            zpcGenericValue held;
            uint16_t type = 0;
            index = 1;
            if (mFrame && mFrame->GetLocalValue(ref.indexLocal, held, type, 0) && held.HasValue(1))
                index = held.GetShort(1);
        } else if (index == kIndexConstant && path && path->GetCount() > 0)
            index = path->GetAt(uint16_t(path->GetCount() - 1));
        zpcGenericValue value;
        uint16_t type = 0;
        if (mFrame)
            mFrame->GetLocalValue(ref.local, value, type, index);
        // A local without a value is filed as the number 0, so that the key still has an entry
        // when the help text looks it up.
        zccValue* copy = value.HasValue(1) ? value.CloneValue(1) : nullptr;
        if (!copy)
            copy = zcpEvaluator::NewNumberValue(rError, 0, 10);
        if (rError.IsError()) {
            delete copy;
            return;
        }
        // Filed under the content's own key, the one the help text looks it up by.
        auto* entry = new (std::nothrow) zhhExternalReference(ref.key.id, copy, ref.key.index, int16_t(ref.key.flag));
        // The entry owns the copy once it exists; when it cannot be made the copy has to be freed
        // here.
        if (!entry) {
            delete copy;
            rError = NoMemory(__LINE__, "no memory for a help reference");
            return;
        }
        refs.Add(entry);
    }
    std::vector<uint16_t> fields;
    content.GetFieldReferences(rError, fields);
    for (uint16_t k : fields) {
        if (rError.IsError() || !mFrame || k == 0)
            return;
        // References count fields from 1 and the frame from 0, so reference 1 asks for position 0.
        // The entry itself is filed under k, the number the content uses.
        std::unique_ptr<zccFormFieldAddress> address(mFrame->GetFieldAddress(rError, uint16_t(k - 1)));
        if (rError.IsError() || !address)
            continue;
        zhhExternalAddress* entry = mFrame->MakeExternalAddress(rError, k, *address);
        if (entry)
            addrs.Add(entry);
    }
}

// The order matters: the content is expanded and parsed first, as its references are read from it,
// and their values are gathered before the text is built with them. The block is cleared at the
// start, so an error on the way does not leave an earlier text in it.
void zpcExpnEvaluator::ResolveHelpContent(zpError& rError, zpcHelpContent& content, zhbTextBlock& block,
                                          uint16_t* flag)
{
    if (rError.IsError())
        return;
    if (flag)
        *flag = 0;
    block.Clear();
    content.Prepare(rError);
    zhhExtRefList refs;
    zhhExtAddrList addrs;
    CollectReferences(rError, content, refs, addrs);
    if (rError.IsError())
        return;
    block.SetFormSet(mFormSet);
    content.BuildTextBlock(rError, block, refs, addrs);
}

// Goes the same way as ResolveHelpContent but ends in a new list that the caller owns. A list that
// was made before an error came up is deleted and null is returned.
zpBase* zpcExpnEvaluator::ResolveFAQList(zpError& rError, zpcHelpContent& content, uint16_t* flag)
{
    if (rError.IsError())
        return nullptr;
    if (flag)
        *flag = 0;
    content.Prepare(rError);
    zhhExtRefList refs;
    zhhExtAddrList addrs;
    CollectReferences(rError, content, refs, addrs);
    zpBase* list = rError.IsOK() ? content.BuildFAQList(rError, refs, addrs, mFormSet) : nullptr;
    if (rError.IsError()) {
        delete list;
        return nullptr;
    }
    return list;
}

// ---- the help attribute behind the interface ----

void zpcHelpContent::AppendLocalReferences(const std::vector<zhhExternalKey>& keys, std::vector<LocalReference>& out)
{
    for (const zhhExternalKey& key : keys) {
        LocalReference ref;
        ref.local = uint8_t(key.id);
        // The flag decides how the key's index is read, which is why it is stored both ways. A key
        // with id 3 and index 5 means element 5 of local 3 when the flag is 0, and otherwise the
        // element of local 3 whose number is held in local 5.
        ref.indexInLocal = key.flag != 0;
        ref.index = key.index;
        ref.indexLocal = uint8_t(key.index);
        ref.key = key;
        out.push_back(ref);
    }
}

void zpcAttHelpContent::Prepare(zpError& rError)
{
    if (rError.IsError())
        return;
    // Expansion comes before parsing, and each is done only if it has not been done yet, so
    // content used for several evaluations is prepared once.
    if (!mContent.IsExpanded())
        mContent.Expand(rError, nullptr);
    if (rError.IsOK() && !mContent.HasUnits())
        mContent.Parse(rError);
}

void zpcAttHelpContent::GetLocalReferences(zpError& rError, std::vector<LocalReference>& out) const
{
    out.clear();
    std::vector<zhhExternalKey> keys;
    mContent.CollectExternalRefs(rError, keys);
    AppendLocalReferences(keys, out);
}

void zpcAttHelpContent::GetFieldReferences(zpError& rError, std::vector<uint16_t>& out) const
{
    out.clear();
    mContent.CollectExternalAddresses(rError, out);
}

void zpcAttHelpContent::BuildTextBlock(zpError& rError, zhbTextBlock& block, zhhExtRefList& refs,
                                       zhhExtAddrList& addrs)
{
    block.AddAttributeElements(rError, mContent, &refs, &addrs, 1);
}

// ---- a stored FAQ list behind the interface ----

void zpcFAQListContent::GetLocalReferences(zpError& rError, std::vector<LocalReference>& out) const
{
    out.clear();
    std::vector<zhhExternalKey> all, keys;
    mList.CollectExternalReferences(rError, all);
    for (const zhhExternalKey& key : all)
        zhhAddExternalKey(keys, key);
    AppendLocalReferences(keys, out);
}

void zpcFAQListContent::GetFieldReferences(zpError& rError, std::vector<uint16_t>& out) const
{
    out.clear();
    mList.CollectExternalAddresses(rError, out);
    // std::unique only removes equal neighbours, so the list has to be sorted first: 7, 2, 7
    // becomes 2, 7. Each field then gets one external address, however many entries mention it.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

zpBase* zpcFAQListContent::BuildFAQList(zpError& rError, zhhExtRefList& refs, zhhExtAddrList& addrs,
                                        zccFormSet* formSet)
{
    auto* list = new (std::nothrow) zhbFAQList(rError, mList, &refs, &addrs, nullptr);
    if (!list) {
        rError = NoMemory(__LINE__, "no memory for a FAQ list");
        return nullptr;
    }
    list->SetContext(formSet);
    // The constructor may have set rError; the list is returned all the same, and ResolveFAQList
    // deletes it in that case.
    return list;
}
