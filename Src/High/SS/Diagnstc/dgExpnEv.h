// zdgExpnEvaluator: the script evaluator of the diagnostics engine.
//
// It is the script evaluator bound to the engine's form set, calculation
// error list and running frame, with the diagnostics' own answer to built-in
// function 12 (1), the diagnostic functions (class 6), and the few conversions the engine needs: a value as
// text, as a 16-bit number, and compiled addresses as form addresses.
#pragma once

#include <cstdint>

#include "Src/High/SS/PsudCalc/pcExpnEv.h"

class zCalcErrorList;
class zdgEngine;

class zdgExpnEvaluator : public zpcExpnEvaluator {
public:
    static constexpr uint16_t kKind = 2609;
    uint16_t GetEvaluatorKind() const override { return kKind; }
    uint16_t GetKind() const { return kKind; }

    using zpcExpnEvaluator::SetFrame;
    void SetFrame(zccFormSet* formSet, zCalcErrorList* errors, zpcActivationFrame* frame);
    zCalcErrorList* GetErrorList() const { return mErrors; }

    void EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                         zpcGenericValue& result) override;
    // 1 and 2: the errors and the other findings so far (of the review in review
    // mode); 3: the review failed or its data changed; 5 to 10: the findings a
    // server of that kind would make over the forms given; any other a blank.
    void EvaluateDiagnosticsBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                    zpcGenericValue& result) override;
    void SetEngine(zdgEngine* engine) { mEngine = engine; }

    void EvaluateText(zpError& rError, const zpcAttValue& value, zpString& out);
    // The value as a 16-bit number (a text is read as decimal).
    uint16_t EvaluateNumber(zpError& rError, const zpcAttValue& value);
    void EvaluateFormAddress(zpError& rError, const zpcAttFormAddress& element, zccFormAddress& out);
    void EvaluateFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element, zccFormFieldAddress& out);

private:
    zCalcErrorList* mErrors = nullptr;
    zdgEngine* mEngine = nullptr;
};
