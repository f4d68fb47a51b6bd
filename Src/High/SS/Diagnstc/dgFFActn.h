// zdgFormFieldAction: a finding about one field value that a server produced.
//
// Its title is the plain text of its help text. The no-edit flag tells the
// interview whether to put an edit control for the field into the step: 0
// from the error server, 1 from the servers of overrides, client-entered
// values, notes and spouse or joint amounts.
#pragma once

#include <cstdint>

#include "Src/High/SS/Diagnstc/dgRvwItm.h"

class zdgFormFieldAction : public zdgActionBase {
public:
    static constexpr uint16_t kClassID = 2603;
    // Takes the help text and the help reference.
    zdgFormFieldAction(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, uint32_t severity,
                       zccFormSet* formSet, uint32_t formNumber, uint16_t fieldNumber, uint16_t fieldIndex,
                       uint16_t promotion, zhbTextBlock* helpText, zdgHelpReference* helpReference, uint8_t noEdit);
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zdgActionBase::IsKindOf(classId); }
    int Compare(const zpBase& other) const override;
    zdgActionBase* Clone(zpError& rError) const override;
    uint8_t GetNoEdit() const { return mNoEdit; }

private:
    uint8_t mNoEdit;
};
