// zdgDiagnosticAction: the finding of one action statement of a diagnostic routine.
//
// Beside the finding it carries the routine's call of an interview topic:
// the topic's name, its values as 16-bit numbers and the two call words
// (2 and 4 when the routine declares no call).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Diagnstc/dgRvwItm.h"

class zdgDiagnosticAction : public zdgActionBase {
public:
    static constexpr uint16_t kClassID = 2602;
    // Takes the help text, the help reference and the call text.
    zdgDiagnosticAction(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, uint32_t severity,
                        zccFormSet* formSet, uint32_t formNumber, uint16_t fieldNumber, uint16_t fieldIndex,
                        uint16_t hasField, uint16_t promotion, const zpString& title, uint16_t codeWord,
                        uint16_t secondFlag, zhbTextBlock* helpText, zdgHelpReference* helpReference, zpString* callText,
                        std::vector<uint16_t> callValues, uint32_t callWord1, uint32_t callWord2);
    ~zdgDiagnosticAction() override;
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zdgActionBase::IsKindOf(classId); }
    int Compare(const zpBase& other) const override;
    zdgActionBase* Clone(zpError& rError) const override;

    const zpString* GetCallText() const { return mCallText.get(); }
    uint16_t GetCallValueCount() const { return uint16_t(mCallValues.size()); }
    uint16_t GetCallValue(uint16_t index) const { return index < mCallValues.size() ? mCallValues[index] : 0; }
    uint32_t GetCallWord1() const { return mCallWord1; }
    uint32_t GetCallWord2() const { return mCallWord2; }

private:
    std::unique_ptr<zpString> mCallText;
    std::vector<uint16_t> mCallValues;
    uint32_t mCallWord1;
    uint32_t mCallWord2;
};
