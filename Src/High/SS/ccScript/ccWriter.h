// zccWriter: the base of the tax-script value outputs (text and XML).
//
// The base walks a form set's forms in sort-key order, each form's values and
// each value's state, and hands every piece to the derived output as a
// definition call or a token with a kind; the derived outputs render them.
// It also lists the form templates of a form-set template with their fields.
// Besides the walk it holds what every output shares: the stream it writes
// to (set by the owner, not owned), the capture switch with its collected
// text, the write switches, and the text escape that value texts pass through
// before they become tokens.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <vector>

class zctFormSet;
class zctForm;
class zctFieldInfo;
class zccForm;
class zccFormBase;
class zccFormSetBase;
class zccFormValue;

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

    // --- write switches ---
    void SetOmitNamedBits(uint16_t omit) noexcept { mOmitNamedBits = omit; }
    // 1: every field; 0: fields of kind 1 and 2 left out; any other: no field.
    void SetFieldFilter(uint16_t filter) noexcept { mFieldFilter = filter; }
    // Also chooses the text mode of the values: 3 with full text, 1 otherwise.
    void SetFullValueText(uint16_t full) noexcept
    {
        mFullText = full;
        mTextMode = full != 0 ? 3 : 1;
    }
    uint16_t GetOmitNamedBits() const noexcept { return mOmitNamedBits; }
    uint16_t GetFieldFilter() const noexcept { return mFieldFilter; }
    uint32_t GetTextMode() const noexcept { return mTextMode; }

    // --- the value walk; each returns early once rError holds an error ---
    // The form set's forms sorted by BuildFormSortKey. Order mode 1: a form's
    // values in its own order, 2: by field id and row, other: no values.
    void WriteFormSet(zpError& rError, zccFormSetBase* formSet, uint16_t withValues, uint32_t* orderMode);
    // The "@" line, then each form of the list in list order.
    void WriteForms(zpError& rError, zccFormSetBase* formSet, const std::vector<zccForm*>& forms,
                    uint16_t withValues, uint32_t* orderMode);
    void WriteForm(zpError& rError, zccForm* form, uint16_t withValues, uint32_t* orderMode);
    void WriteFormValues(zpError& rError, zccForm* form, uint16_t* empty);
    void WriteFormValuesSorted(zpError& rError, zccForm* form, uint16_t* empty);
    void WriteValueList(zpError& rError, zccForm* form, const std::vector<zccFormValue*>& values, uint16_t* empty);
    void WriteField(zpError& rError, zccForm* form, uint16_t* fieldNumber, uint16_t* row, uint16_t writeValue,
                    uint16_t* first);
    void WriteFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t* first);
    void WriteFormAddress(zpError& rError, zccForm* form, uint16_t* first);
    void WriteParentField(zpError& rError, zccForm* subForm, uint16_t* first);
    void WriteEmptyFormComment(zpError& rError, zccForm* form, uint16_t* flag);
    void WriteFormStart(zpError& rError, zccForm* form, uint16_t* flag);
    // Attached persistent objects have no place in a script.
    void WritePersistentObjects(zpError& rError, void* objects);

    // --- the template listing ---
    void WriteTemplateListing(zpError& rError, zctFormSet* formSet);
    void WriteFormTemplateHeader(zpError& rError, zctFormSet* formSet, zctForm* form);
    void WriteFormFields(zpError& rError, zctForm* form);

    // --- support ---
    static zpString GetFormAddressText(zpError& rError, zccForm* form);
    // "W2[00002]", "W2[00002].L12[00003]:ITEMD[00001]": padded numbers sort as numbers.
    static void BuildFormSortKey(zpError& rError, zccForm* form, std::string& key);
    static int CompareForms(zccForm* a, zccForm* b);
    static int CompareValues(zccFormValue* a, zccFormValue* b, zccForm* form);
    // Whether a value may go out as a plain token and still read back whole.
    static bool IsPlainSafe(const zpString& escaped);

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
    uint16_t mOmitNamedBits = 0;
    uint16_t mFieldFilter = 0;
    uint16_t mFullText = 0;
    uint32_t mTextMode = 1;
};
