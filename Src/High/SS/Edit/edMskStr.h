// zedMaskedStringEditor: dates, SSNs, EINs, ZIP codes, telephone numbers and
// years typed against a mask. The editor puts the separators in itself, pads
// a month or day whose separator comes early, and, for the formats that allow
// it, takes free text (such as "Various" in a date) past the mask.
//
// The mask application and the minimal replacement are shared with the card
// editor, which differs only in the options it hands them.
#pragma once

#include <functional>

#include "Src/High/SS/Edit/edStrEdB.h"
#include "Src/Low/P/Primary/pDate.h"

// How a mask is run over a text.
struct zedMaskStyle {
    const char* mask = "";
    const char* literals = "";
    // A separator typed early completes a month, day or year group with zeros.
    bool earlyDateSeparator = false;
    // Leading nines (and the digit after a single one) are dropped.
    bool leadingNines = false;
    // Masks of 40 characters or more are refused (error 4 at that line).
    uint32_t tooLongLine = 0;
};

// Reformats text through the mask; 1 when the text changed. caret counts
// input characters on the way in and output characters on the way out.
uint16_t zedApplyMask(zpError& rError, const zedMaskStyle& style, zpString& text, uint16_t& caret, uint16_t quiet,
                      uint16_t& invalid);
// The smallest edit that turns before into after; the caret is set when it
// is not at the end of the inserted part.
zpError zedMinimalReplacement(const zpString& before, const zpString& after, uint16_t caret, bool signal,
                              zedEditResult& result);

// Orders start and end and keeps them inside text.
void zedClipRange(const zpString& text, uint16_t& start, uint16_t& end);
// after = text with the characters from start to end replaced by inserted.
zpError zedSpliceText(const zpString& text, uint16_t start, uint16_t end, const zpString& inserted, zpString& after);

class zedMaskedStringEditor : public zedStringEditorBase {
public:
    using zedStringEditorBase::zedStringEditorBase;

    // Mask kinds.
    static constexpr uint16_t kOtherMask = 0;
    static constexpr uint16_t kDateMask = 1;
    static constexpr uint16_t kSsnMask = 2;
    static constexpr uint16_t kEinMask = 3;

    zpError SetUp(const zedValueDisplayInfo& info) override;
    zpError ValueToText(const zccValue* value, zpString& text, uint16_t& changed) override;
    zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value) override;
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override;
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override;
    zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                      zedEditResult& result) override;

    uint16_t ApplyMask(zpError& rError, zpString& text, uint16_t& caret, uint16_t quiet, uint16_t& invalid) const;
    bool FitsMask(const zpString& text) const;
    zpError ReplaceRange(const zpString& text, uint16_t start, uint16_t end, const zpString& inserted,
                         uint16_t quiet, zedEditResult& result) const;
    static zpError ParseDate(zpDate& date, const zpString& text, uint8_t type, uint8_t format);
    bool IsLiteral(char c) const;
    static bool IsPlaceholder(char c) { return c == '#' || IsDatePlaceholder(c); }
    static bool IsDatePlaceholder(char c) { return c == 'M' || c == 'D' || c == 'Y'; }

    // The year two-digit years are read against; the system's by default.
    // Tests set their own (an empty function restores the system's).
    static void SetCurrentYearSource(std::function<uint16_t()> source);
    // A two-digit year: this century up to next year, else the last one.
    static uint16_t ExpandTwoDigitYear(uint16_t year);

    const zpString& GetMask() const { return mMask; }
    const zpString& GetLiterals() const { return mLiterals; }
    bool IsFreeTextAllowed() const { return mFreeText != 0; }
    uint16_t GetMaskKind() const { return mKind; }

private:
    bool IsFreeText(const zpString& text) const { return mFreeText != 0 && !FitsMask(text); }

    zpString mMask;
    zpString mLiterals;
    uint16_t mFreeText = 0;
    uint16_t mKind = kOtherMask;
};
