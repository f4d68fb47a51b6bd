// What the field windows need of their neighbours: the clipboard transfer, the
// limit formatter and the field-tip switch of the field editors, and the
// tax-form application's input hints and error list.
//
// Each is the smallest form that serves the windows; the subsystems that own
// them replace them as they come.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccValue;

// The clipboard's plain text into target; 25006 when it holds none or it
// cannot be read (target then stays as it was).
zpError PasteTextFromClipboard(zpString& target);
// Puts the text on the clipboard as plain text: 25007 without memory for
// it, 25008 when the clipboard cannot be opened or refuses it.
zpError CopyTextToClipboard(const zpString& text);

// A field value as text in a value format (how limits read in messages).
zpError zedFormatFieldValue(const zccValue& value, uint8_t format, zpString& text);

// 0 turns off every field tip of the field windows and editors.
extern uint16_t gShowFieldTips;

// The calculation errors recorded for fields: by default those of the running
// tax-form application's error list.
class zweFieldErrorList {
public:
    virtual ~zweFieldErrorList() = default;
    // The errors of the field (form, field index, row) as one text; an empty
    // text means there is nothing to show. Failures go to rError.
    virtual void GetFieldErrors(zpError& rError, zccForm* form, uint16_t field, uint16_t row, zpString& text);
};

// The tax-form application's answers to the field windows (its own when one
// runs, unless a provider is installed).
class zweFieldServices {
public:
    // The string id of the input hint for a display kind and value format.
    using InputHintProvider = uint16_t (*)(uint8_t kind, uint8_t format);
    static uint16_t GetInputHintID(uint8_t kind, uint8_t format);
    // Installs the provider (none: every hint is 10568); answers the previous one.
    static InputHintProvider SetInputHintProvider(InputHintProvider provider);

    // The application's error list (one that records nothing when none is set).
    static zweFieldErrorList* GetErrorList();
    // Not owned; null puts back the empty list. Answers the previous one.
    static zweFieldErrorList* SetErrorList(zweFieldErrorList* list);
};

// The input hint shown when the application has no provider.
inline constexpr uint16_t ktfDefaultInputHint = 10568;

// Registers the field windows' strings once.
void zweEnsureWindowResources();
