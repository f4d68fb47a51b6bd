// zedCreditCardEditor: card numbers in a 16-digit layout, or a 15-digit one
// for numbers that begin with 3, picked from the first digit as the user
// types. A leading 9 goes with the digit after it. Whether the digits form a
// card number at all is the value parser's verdict.
#pragma once

#include "Src/High/SS/Edit/edStrEdB.h"

class zedCreditCardEditor : public zedStringEditorBase {
public:
    using zedStringEditorBase::zedStringEditorBase;

    struct Bounds {
        uint16_t minLength = 0;
        uint16_t maxLength = 0;
        uint16_t minSeparators = 0;
        uint16_t maxSeparators = 0;
    };

    zpError SetUp(const zedValueDisplayInfo& info) override;
    zpError ValueToText(const zccValue* value, zpString& text, uint16_t& changed) override;
    zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value) override;
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override;
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override;
    zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                      zedEditResult& result) override;

    void SelectLayout(const zpString& text, zpString& mask, Bounds& bounds) const;
    uint16_t ApplyCardMask(zpError& rError, zpString& text, uint16_t& caret, uint16_t quiet, uint16_t& invalid) const;
    zpError ReplaceRange(const zpString& text, uint16_t start, uint16_t end, const zpString& inserted,
                         uint16_t quiet, zedEditResult& result) const;
    bool CountSeparators(const zpString& text, uint16_t& count) const;
    bool IsValidLayout(const zpString& text, const Bounds& bounds) const;
    bool IsSeparator(char c) const;
    static bool IsPlaceholder(char c) { return c == '#'; }

    const zpString& GetCurrentMask() const { return mCurrentMask; }

private:
    zpError SelectCurrent(const zpString& text);

    zpString mCurrentMask;
    Bounds mCurrent;
    zpString mSixteenMask;
    Bounds mSixteen;
    zpString mFifteenMask;
    Bounds mFifteen;
    zpString mSeparators;
};
