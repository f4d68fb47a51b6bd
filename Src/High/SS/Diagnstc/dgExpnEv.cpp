// The whole of zdgExpnEvaluator: the built-ins of the diagnostics scripts.

#include "Src/High/SS/Diagnstc/dgExpnEv.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/High/SS/Diagnstc/dgServrs.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/P/Primary/pString.h"

void zdgExpnEvaluator::SetFrame(zccFormSet* formSet, zCalcErrorList* errors, zpcActivationFrame* frame)
{
    mErrors = errors;
    zpcExpnEvaluator::SetFrame(formSet, nullptr, frame, nullptr);
}

void zdgExpnEvaluator::EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                       zpcGenericValue& result)
{
    if (number != 12) {
        zpcExpnEvaluator::EvaluateBuiltIn(rError, number, count, operands, result);
        return;
    }
    if (rError.IsOK() && result.Create(rError, 1, 0).IsOK())
        result.SetShort(rError, 1, 1);
}

void zdgExpnEvaluator::EvaluateText(zpError& rError, const zpcAttValue& value, zpString& out)
{
    out.Clear();
    zpcEvaluateToText(rError, out, value, *this);
}

uint16_t zdgExpnEvaluator::EvaluateNumber(zpError& rError, const zpcAttValue& value)
{
    zpString text;
    EvaluateText(rError, value, text);
    if (rError.IsError())
        return 0;
    const long n = std::strtol(text.GetText(), nullptr, 10);
    return n < 0 || n > 65535 ? 0 : uint16_t(n);
}

void zdgExpnEvaluator::EvaluateFormAddress(zpError& rError, const zpcAttFormAddress& element, zccFormAddress& out)
{
    if (rError.IsError())
        return;
    out.SetFormSet(GetFormSet());
    zpcMakeFormAddress(rError, *this, element, out, false);
}

void zdgExpnEvaluator::EvaluateFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element,
                                                zccFormFieldAddress& out)
{
    if (rError.IsError())
        return;
    out.SetFormSet(GetFormSet());
    zpcMakeFieldAddress(rError, *this, element, out);
}

void zdgExpnEvaluator::EvaluateDiagnosticsBuiltIn(zpError& rError, uint16_t number, uint16_t count,
                                                  const zpcAttValue* operands, zpcGenericValue& result)
{
    result.SetBlank(1);
    if (rError.IsError() || !mEngine)
        return;
    zdgReviewItem* review = mEngine->GetReviewItem();
    uint32_t n = 0;
    switch (number) {
    case 1:
        n = review ? review->CountErrors() : mEngine->GetErrorActionCount();
        break;
    case 2:
        n = review ? review->CountNonErrors() : mEngine->GetOtherActionCount();
        break;
    case 3:
        n = review ? review->IsFailed(0) : 0;
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        std::vector<std::unique_ptr<zccFormAddress>> forms;
        for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
            zpcAttFormAddress element;
            if (operands[i].GetKind() != 6 || operands[i].GetElement(element).IsError())
                continue;
            auto address = std::make_unique<zccFormAddress>();
            EvaluateFormAddress(rError, element, *address);
            forms.push_back(std::move(address));
        }
        n = zdgCountServerActions(rError, number, mErrors, mEngine->GetHelpInformation(), GetFormSet(),
                                  review ? review->GetFilingCheckLevel() : 0, std::move(forms));
        break;
    }
    default:
        return;
    }
    if (rError.IsOK() && result.Create(rError, 1, 0).IsOK())
        result.SetShort(rError, int32_t(n), 1);
}
