// zccWriter: the base of the tax-script value outputs (text and XML).
//
// The script writers walk form sets, forms and values and hand each piece to
// an output object as a definition call or a token with a kind; the derived
// outputs render them. This base holds what every output shares: the
// standard output stream it writes to (set by the owner, not owned), the
// capture switch with its collected text, and the text escape that value
// texts pass through before they become tokens.
#pragma once

#include <cstdint>
#include <ostream>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;
class zctForm;
class zctFieldInfo;

// Token kinds handed to WriteToken.
enum : uint32_t {
    kTokenVersion = 0,
    kTokenFormSet = 1,
    kTokenFormAddress = 2,
    kTokenField = 3,
    kTokenQuotedValue = 4,
    kTokenPlainValue = 5,
    kTokenComment = 6,
    kTokenPlainText = 7,
    kTokenIndent = 8,
    kTokenCopy = 9,
    kTokenNamedBit = 10,
    kTokenSubForm = 11,
    kTokenNothing = 12,
    kTokenEmptyFormComment = 13,
};

class zccWriter {
public:
    zccWriter() = default;
    zccWriter(const zccWriter&) = delete;
    zccWriter& operator=(const zccWriter&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~zccWriter();
    virtual void CloseFormGroup() = 0;
    // Ends the output; runs also when rError already holds an error, which it keeps.
    virtual zpError Finish(zpError& rError);
    virtual void WriteFormSetDefinition(zpError& rError, zctFormSet* formSet) = 0;
    virtual void WriteFormDefinition(zpError& rError, zctForm* form) = 0;
    virtual void WriteFieldDefinition(zpError& rError, zctForm* form, const zctFieldInfo& info,
                                      const zpString& fieldID) = 0;
    virtual void WriteToken(zpError& rError, const zpString& text, uint32_t kind) = 0;
    virtual void WriteAssociatedForm(zpError& rError, zctForm* form) = 0;
    virtual void EndLine();

    // --- the output stream (not owned; null = none) ---
    void SetStream(std::ostream* stream) noexcept { mStream = stream; }
    std::ostream* GetStream() const noexcept { return mStream; }

    // --- capture: while on, token texts are collected instead of written ---
    void BeginCapture();
    void EndCapture();
    bool IsCapturing() const noexcept { return mCapture != 0; }
    zpString GetCapture() const { return mCaptureText; }

    // A value text made safe for a script line: a backslash is doubled and a
    // carriage return becomes "\r" followed by the carriage return itself (the
    // reader joins such lines again). Does nothing when rError holds an error.
    static void EscapeText(zpError& rError, const zpString& text, zpString& escaped);

protected:
    void Capture(zpError& rError, const zpString& text);

    std::ostream* mStream = nullptr;
    uint16_t mCapture = 0;
    zpString mCaptureText;
    // Counters of the value walk; the outputs do not use them.
    uint32_t mFormCount = 0;
    uint32_t mValueCount = 0;
};
