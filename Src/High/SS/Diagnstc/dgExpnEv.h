// zdgExpnEvaluator: evaluates the values of a running diagnostics routine.
//
// It reads constants, literals, the frame's locals and temporaries, and
// builds form and form-field addresses whose forms and fields are given by
// id (with copy and row values). Expressions and computed ids need the
// script expression evaluator; they answer error 814 here.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pError.h"

class zCalcErrorList;
class zccFormAddress;
class zccFormFieldAddress;
class zccFormSet;
class zpcActivationFrame;
class zpcGenericValue;
class zpString;

class zdgExpnEvaluator {
public:
    static constexpr uint16_t kKind = 2609;
    uint16_t GetKind() const { return kKind; }

    void SetFrame(zccFormSet* formSet, zCalcErrorList* errors, zpcActivationFrame* frame);
    zccFormSet* GetFormSet() const { return mFormSet; }

    void Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& out);
    void EvaluateText(zpError& rError, const zpcAttValue& value, zpString& out);
    // The value as a 16-bit number (a text is read as decimal).
    uint16_t EvaluateNumber(zpError& rError, const zpcAttValue& value);
    void EvaluateFormAddress(zpError& rError, const zpcAttFormAddress& element, zccFormAddress& out);
    void EvaluateFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element, zccFormFieldAddress& out);

private:
    // The address text of the form levels ("W2[1]:ITEM[2]").
    bool FormText(zpError& rError, const zpcAttFormAddress& element, std::string& out);

    zccFormSet* mFormSet = nullptr;
    zCalcErrorList* mErrors = nullptr;
    zpcActivationFrame* mFrame = nullptr;
    uint16_t mElement = 1;  // the element of the last local read
};
