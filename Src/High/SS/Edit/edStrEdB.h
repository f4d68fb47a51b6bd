// The string editors: a value's display text, each keystroke, paste and
// deletion answered with an edit result, and the finished text back as a value.
//
// An editor keeps no text: every operation gets the current text and selection
// and answers what the edit window must change. The owning edit control
// (zedEditControl) knows the type, format, limits and the e-file rule; the
// editor asks it. The text editor is here; the masked, numeric and card
// editors have their own sources.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zedEditControl;

// The answer to one editing operation.
class zedEditResult : public zpBase {
public:
    zedEditResult() = default;
    zedEditResult(uint16_t rejected, uint16_t apply, uint16_t start, uint16_t end, const zpString& text);

    bool IsRejected() const { return mRejected != 0; }
    void SetRejected(bool on) { mRejected = on ? 1 : 0; }
    bool IsApplied() const { return mApply != 0; }
    void SetApplied(bool on) { mApply = on ? 1 : 0; }
    void GetRange(uint16_t& start, uint16_t& end) const { start = mStart, end = mEnd; }
    uint16_t GetRangeStart() const { return mStart; }
    uint16_t GetRangeEnd() const { return mEnd; }
    // Also puts the caret at end and clears caret set.
    void SetRange(uint16_t start, uint16_t end);
    bool HasCaret() const { return mCaretSet != 0; }
    uint16_t GetCaret() const { return mCaret; }
    void SetCaret(uint16_t position) { mCaret = position, mCaretSet = 1; }
    zpString& GetText() { return mText; }
    const zpString& GetText() const { return mText; }
    // Applied, and a range or a text to put in.
    bool IsTextChange() const { return mApply != 0 && (mStart != mEnd || !mText.IsEmpty()); }

private:
    uint16_t mRejected = 0;
    uint16_t mApply = 0;
    uint16_t mCaretSet = 0;
    uint16_t mStart = 0;
    uint16_t mEnd = 0;
    uint16_t mCaret = 0;
    zpString mText;
};

// The owner's knowledge of the value being edited.
class zedValueAttributes : public zpBase {
public:
    static constexpr uint8_t kEstimated = 0x10;
    static constexpr uint8_t kErrorMark = 0x80;

    zedValueAttributes() = default;
    zedValueAttributes(uint8_t type, uint8_t format, uint8_t flags) : mType(type), mFormat(format), mFlags(flags) {}

    void Set(uint8_t type, uint8_t format, uint8_t flags) { mType = type, mFormat = format, mFlags = flags, mModified = 0; }
    uint8_t GetType() const { return mType; }
    uint8_t GetFormat() const { return mFormat; }
    uint8_t GetFlags() const { return mFlags; }
    bool IsEstimated() const { return (mFlags & kEstimated) != 0; }
    bool IsErrorMarked() const { return (mFlags & kErrorMark) != 0; }
    bool IsModified() const { return mModified != 0; }
    bool SetEstimated(bool on);
    void SetErrorMarked(bool on);
    void SetModified(uint16_t flag) { mModified = flag; }

private:
    uint8_t mType = 0;
    uint8_t mFormat = 0;
    uint8_t mFlags = 0;
    uint16_t mModified = 0;
};

class zedValueDisplayInfo;

class zedStringEditorBase : public zpBase {
public:
    explicit zedStringEditorBase(zedEditControl* owner = nullptr) : mOwner(owner) {}
    void SetOwner(zedEditControl* owner) { mOwner = owner; }
    zedEditControl* GetOwner() const { return mOwner; }

    // --- virtual operations, in slot order ---
    virtual zpError SetUp(const zedValueDisplayInfo& info) = 0;
    // No value empties the text; changed is 1 when the editor had to alter it.
    virtual zpError ValueToText(const zccValue* value, zpString& text, uint16_t& changed);
    // The new value (the caller owns it) or none, and the status of the text.
    virtual zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value);
    virtual zpError LimitText(uint16_t limit, const zpString& text, zedEditResult& result);
    virtual zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) = 0;
    virtual zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                              zedEditResult& result) = 0;
    // Key 0 Delete, 1 Backspace; any other key leaves the result alone.
    virtual zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                              zedEditResult& result);

    // The format mode handed to the value formatter for the owner's format byte.
    static uint16_t FormatMode(uint8_t valueType, uint8_t format);

protected:
    zedEditControl* mOwner = nullptr;
};

// Status codes of TextToValue.
enum : uint16_t {
    kedStatusAccepted = 0,
    kedStatusTooLarge = 1,
    kedStatusBelowLow = 3,
    kedStatusAboveHigh = 4,
    kedStatusIncomplete = 5,
    kedStatusBadDate = 6,
    kedStatusBadSsn = 7,
    kedStatusShortEin = 8,
    kedStatusBadEfileChars = 9,
    kedStatusEfileTooLong = 10,
    kedStatusBadCard = 11,
    kedStatusBadYear = 12,
};

class zedTextStringEditor : public zedStringEditorBase {
public:
    using zedStringEditorBase::zedStringEditorBase;

    zpError SetUp(const zedValueDisplayInfo& info) override;
    zpError ValueToText(const zccValue* value, zpString& text, uint16_t& changed) override;
    zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value) override;
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override;
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override;

    bool IsAllowedChar(char c) const;

    // One row of the text rules.
    struct Rules {
        uint16_t upperCase = 0;
        uint16_t capitals = 0;
        uint16_t smallLetters = 0;
        uint16_t whiteSpace = 0;
        uint16_t others = 0;
        uint16_t digits = 0;
    };
    const Rules& GetRules() const { return mRules; }
    void SetRules(const Rules& rules) { mRules = rules; }

private:
    Rules mRules;
};

// One row of the numeric rules.
struct zedNumericRules {
    uint16_t separators = 0;
    uint16_t decimalPoint = 0;
    uint16_t decimalPlaces = 0;
};

// One row of the mask rules; the free-text flag comes from the field format.
struct zedMaskRules {
    const char* mask = "";
    const char* literals = "";
    uint16_t kind = 0;
};

// The two card layouts of one format.
struct zedCardLayout {
    const char* mask = "";
    uint16_t minLength = 0;
    uint16_t maxLength = 0;
    uint16_t minSeparators = 0;
    uint16_t maxSeparators = 0;
};
struct zedCardLayouts {
    zedCardLayout sixteen;
    zedCardLayout fifteen;
    const char* separators = "";
};

// Which editor serves a value type and how the editors set themselves up.
// Stateless; one instance serves the process.
class zedValueDisplayInfo {
public:
    enum class Editor { kNone, kText, kMasked, kNumeric, kCreditCard };

    static const zedValueDisplayInfo& Get();
    Editor GetEditorKind(uint8_t valueType, uint8_t format) const;
    // The first row of type and format; false (rules untouched) when there is none.
    bool GetTextRules(uint8_t valueType, uint8_t format, zedTextStringEditor::Rules& out) const;
    bool GetNumericRules(uint8_t valueType, uint8_t format, zedNumericRules& out) const;
    bool GetMaskRules(uint8_t valueType, uint8_t format, zedMaskRules& out) const;
    bool GetCardLayouts(uint8_t valueType, uint8_t format, zedCardLayouts& out) const;
};
