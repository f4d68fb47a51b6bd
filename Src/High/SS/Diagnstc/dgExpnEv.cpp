#include "Src/High/SS/Diagnstc/dgExpnEv.h"

#include <cstdlib>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/High/SS/Diagnstc/dgExpnEv";

namespace {

zpError Unsupported(uint32_t line, const char* what)
{
    return zpCodedError(814, kThisFile, line, what);
}

std::string Trimmed(const char id[8])
{
    std::string s(id, 8);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

}  // namespace

void zdgExpnEvaluator::SetFrame(zccFormSet* formSet, zCalcErrorList* errors, zpcActivationFrame* frame)
{
    mFormSet = formSet;
    mErrors = errors;
    mFrame = frame;
}

void zdgExpnEvaluator::Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& out)
{
    if (rError.IsError())
        return;
    if (!value.IsReadable()) {
        rError = zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a value reaches past its block");
        return;
    }
    mElement = 1;
    switch (value.GetKind()) {
    case 2: {
        zpcAttConstant c;
        rError = value.GetElement(c);
        if (rError.IsOK() && out.Create(rError, 1, 0).IsOK())
            out.SetShort(rError, c.GetNumber(), 1);
        return;
    }
    case 3: {
        zpcAttLiteral l;
        zpString text;
        rError = value.GetElement(l);
        if (rError.IsOK())
            rError = l.GetText(text);
        if (rError.IsOK() && out.Create(rError, 1, 0).IsOK())
            out.SetText(rError, text.GetText(), 1);
        return;
    }
    case 4: {
        zpcAttLocal l;
        rError = value.GetElement(l);
        zpcLocalNode* node = rError.IsOK() && mFrame ? mFrame->FindLocal(l.GetNumber()) : nullptr;
        if (rError.IsOK() && !node)
            rError = zpCodedError(5, kThisFile, __LINE__, "the routine has no such local");
        if (rError.IsError())
            return;
        // The whole local; an element reference is read by EvaluateText.
        out = node->value;
        mElement = l.GetCountOrIndex();
        return;
    }
    case 5: {
        zpcAttTemporary t;
        rError = value.GetElement(t);
        if (rError.IsOK() && (!mFrame || !mFrame->IsValidTemporary(t.GetNumber())))
            rError = zpCodedError(5, kThisFile, __LINE__, "the routine has no such temporary");
        if (rError.IsOK())
            mFrame->GetTemporary(t.GetNumber(), out);
        return;
    }
    default:
        rError = Unsupported(__LINE__, "the diagnostics evaluator reads constants, literals, locals and temporaries");
    }
}

void zdgExpnEvaluator::EvaluateText(zpError& rError, const zpcAttValue& value, zpString& out)
{
    out.Clear();
    zpcGenericValue v;
    Evaluate(rError, value, v);
    if (rError.IsOK())
        v.GetText(rError, out, mElement ? mElement : 1);
}

uint16_t zdgExpnEvaluator::EvaluateNumber(zpError& rError, const zpcAttValue& value)
{
    if (rError.IsError())
        return 0;
    if (value.IsReadable() && value.GetKind() == 2) {
        zpcAttConstant c;
        rError = value.GetElement(c);
        return rError.IsOK() ? c.GetNumber() : 0;
    }
    zpString text;
    EvaluateText(rError, value, text);
    if (rError.IsError())
        return 0;
    const long n = std::strtol(text.GetText(), nullptr, 10);
    return n < 0 || n > 65535 ? 0 : uint16_t(n);
}

bool zdgExpnEvaluator::FormText(zpError& rError, const zpcAttFormAddress& element, std::string& out)
{
    out.clear();
    zpcAttFormAddress address;
    address.SetData(element.GetData(), element.GetAvail());
    zpcAttFormSpec spec;
    while (rError.IsOK() && address.GetNextSpec(spec)) {
        if (spec.GetFormKind() != 0) {
            rError = Unsupported(__LINE__, "the diagnostics evaluator builds forms given by id");
            return false;
        }
        char id[8];
        spec.GetFormID(id);
        if (!out.empty())
            out += ":";
        out += Trimmed(id);
        zpcAttValue copy;
        if (spec.GetCopyValue(copy)) {
            const uint16_t n = EvaluateNumber(rError, copy);
            out += "[" + std::to_string(n) + "]";
        }
    }
    if (rError.IsOK() && address.HasFormSet())
        rError = Unsupported(__LINE__, "the diagnostics evaluator builds addresses in its own form set");
    return rError.IsOK();
}

void zdgExpnEvaluator::EvaluateFormAddress(zpError& rError, const zpcAttFormAddress& element, zccFormAddress& out)
{
    std::string text;
    if (rError.IsError() || !FormText(rError, element, text))
        return;
    out.SetFormSet(mFormSet);
    out.SetText(rError, text.c_str(), 0);
}

void zdgExpnEvaluator::EvaluateFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element,
                                                zccFormFieldAddress& out)
{
    if (rError.IsError())
        return;
    zpcAttFormAddress form;
    zpcAttFieldAddress field;
    std::string text;
    if (element.GetComputedFlag() || element.GetFormSetNameFlag() || !element.GetFormAddress(form)) {
        rError = Unsupported(__LINE__, "the diagnostics evaluator builds fields of forms given by id");
        return;
    }
    if (!FormText(rError, form, text))
        return;
    uint16_t index = 0;
    if (element.GetFieldFlag() && element.GetFieldAddress(field)) {
        if (field.IsComputed()) {
            rError = Unsupported(__LINE__, "the diagnostics evaluator builds fields given by id");
            return;
        }
        char id[8];
        field.GetFieldID(id);
        text += "." + Trimmed(id);
        zpcAttValue row;
        if (field.GetIndexValue(row))
            index = EvaluateNumber(rError, row);
        if (index)
            text += "[" + std::to_string(index) + "]";
    }
    if (rError.IsError())
        return;
    out = zccFormFieldAddress(rError, mFormSet, text.c_str(), 0);
}
