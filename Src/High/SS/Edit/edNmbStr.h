// zedNumericStringEditor: whole numbers, money and numbers with decimal
// places. Digits, one point, a leading minus and (where the format shows
// them) thousands separators; a number is always cut before a second point,
// and the finished value is checked against the field's limits.
#pragma once

#include "Src/High/SS/Edit/edStrEdB.h"

class zedNumericStringEditor : public zedStringEditorBase {
public:
    using zedStringEditorBase::zedStringEditorBase;

    zpError SetUp(const zedValueDisplayInfo& info) override;
    zpError ValueToText(const zccValue* value, zpString& text, uint16_t& changed) override;
    zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value) override;
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override;
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override;

    // Cleans a number text for display; 1 when it changed the text.
    uint16_t CleanNumber(zpError& rError, zpString& text) const;
    // Removes what cannot stand in a number; 1 when anything went.
    static uint16_t StripNonNumeric(zpError& rError, zpString& text, bool separatorsAllowed);
    zpError ReplaceRange(const zpString& text, uint16_t start, uint16_t end, const zpString& inserted,
                         zedEditResult& result) const;

    const zedNumericRules& GetRules() const { return mRules; }

private:
    zedNumericRules mRules;
};
