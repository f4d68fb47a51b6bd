// zccFileIOValue: one stored field value of a form with everything that names it outside the form.
//
// Value forms hand their values out one by one in this record for export,
// and the form's text dump writes each value through it. It fixes the text
// of a value with its state letters ("1,234.~ed", "~co") and reads it back.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

class zccFileIOValue : public zpBase {
public:
    // State bits with letters, in the order they are written.
    static constexpr uint16_t kStateHasValue = 1;

    zccFileIOValue();
    // Releases the value's text.
    ~zccFileIOValue() override;
    zccFileIOValue(const zccFileIOValue&) = delete;
    zccFileIOValue& operator=(const zccFileIOValue&) = delete;

    // --- fields ---
    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    void SetFieldID(const zctFormID& id) noexcept { mFieldID = id; }
    uint16_t GetFieldNumber() const noexcept { return mFieldNumber; }
    void SetFieldNumber(uint16_t number) noexcept { mFieldNumber = number; }
    const zpString& GetElementLabel() const noexcept { return mElementLabel; }
    void SetElementLabel(const zpString& label) { mElementLabel = label; }
    uint16_t GetElementIndex() const noexcept { return mElementIndex; }
    void SetElementIndex(uint16_t index) noexcept { mElementIndex = index; }
    uint8_t GetFormatCode() const noexcept { return mFormatCode; }
    void SetFormatCode(uint8_t code) noexcept { mFormatCode = code; }
    uint16_t GetStateFlags() const noexcept { return mStateFlags; }
    void SetStateFlags(uint16_t flags) noexcept { mStateFlags = flags; }
    bool HasValue() const noexcept { return (mStateFlags & kStateHasValue) != 0; }

    void SetAll(const zctFormID& fieldID, uint16_t fieldNumber, const zpString& label, uint16_t elementIndex,
                uint8_t formatCode, uint16_t stateFlags);
    void GetAll(zctFormID& fieldID, uint16_t& fieldNumber, zpString& label, uint16_t& elementIndex,
                uint8_t& formatCode, uint16_t& stateFlags) const;

    // --- the value ---
    const zccValue& GetValue() const noexcept { return mValue; }
    zccValue& GetValue() noexcept { return mValue; }
    // A copy (its text in the default string table).
    void SetValue(const zccValue& value);
    // Empties the value (type 0).
    void ClearValue();

    // --- texts ---
    // The value text (or "~" without a value) and the state letters.
    void WriteValueText(zpError& rError, zosStream& stream) const;
    // The reading counterpart: the value takes the type; trailing state letters go into the state word.
    void SetValueText(zpError& rError, const char* text, uint8_t type);

    // The state bit of a letter; 0 for any other character.
    static uint16_t StateBitOfLetter(char c) noexcept;
    // The bits of the text's trailing state letters; with cut the text loses them.
    static uint16_t ParseStateLetters(zpString& text, bool cut);
    // The letters hold 'c' and not 'o'.
    static bool IsCheckedOnly(const char* text);

private:
    zctFormID mFieldID;
    zpString mElementLabel;
    uint16_t mStateFlags = 0;
    uint8_t mFormatCode = 0;
    zccValue mValue;
    uint16_t mFieldNumber = 0;
    uint16_t mElementIndex = 0;
};
