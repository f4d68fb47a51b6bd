// zccFormAddress and zccFormFieldAddress: text paths naming a form (and a field) in a form set.
//
// Persistent objects, facades, calculation and diagnostics must point at one
// form instance, or one field of it, from text or from a saved file, without
// holding memory pointers. An address is the chain of form ids from a
// top-level form down through its child forms, joined by ":", each with the
// number that tells copies apart in square brackets ("W2[2]:ITEM[17]"); at an
// itemization level the number is the instance's form number. A field address
// adds "." field id and an optional element index ("W2[2].BOX1[3]").
//
// Parsing checks every level against the form-set template (when the address
// has one and checking is on); a failure comes back as a
// zccFormAddressException inside the error, and the text is cut back to the
// levels that passed, so that a caller can append a corrected level.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccCopyPath;
class zccForm;
class zccFormSet;
class zccFormValue;
class zctForm;
class zctFieldRecord;
class zosStream;

// Error codes of addresses.
inline constexpr Error_t_t kccErrAddressNoForm = 501;
inline constexpr Error_t_t kccErrAddressSyntax = 531;
inline constexpr Error_t_t kccErrAddressCheck = 532;
inline constexpr Error_t_t kccErrAddressNoFormSet = 539;
inline constexpr Error_t_t kccErrAddressFieldNumber = 805;

// The address texts every side writes alike (forms, calculation records, the QKN addresses).
// One level: the form id and, when number is not 0, "[" number "]"; levels are joined by ":".
std::string zccFormLevelText(const std::string& formID, uint32_t number);
// The form part, ".", the field id and, when indexText is not empty, "[" indexText "]".
std::string zccFieldAddressText(const std::string& formText, const std::string& fieldID,
                                const std::string& indexText);
// The same with the index in decimal, left out when it is 0 ("W2.WAGES").
std::string zccFieldAddressText(const std::string& formText, const std::string& fieldID, uint32_t index);

class zccFormAddress : public zpBase {
public:
    // Reason codes of parse and check failures.
    enum : uint32_t {
        kReasonNoForm = 2,
        kReasonSingleWithNumber = 3,
        kReasonMultiWithoutNumber = 4,
        kReasonAboveCopyLimit = 5,
        kReasonBadItemization = 6,
        kReasonIDTooLong = 7,
        kReasonNumberTwice = 8,
        kReasonTooManyDigits = 9,
        kReasonBadCharacter = 10,
    };
    static constexpr uint16_t kMaxIDLength = 8;
    static constexpr uint16_t kMaxDigits = 5;
    // A top-level copy number is 16 bits; only an itemization level below carries a larger number.
    static constexpr uint32_t kMaxCopyNumber = 0xFFFF;

    // The number between a level's brackets: 0 (and the number) for at most kMaxDigits digits,
    // else the reason the address refuses it. Every reader of a copy number goes through here.
    static uint32_t ReadNumber(const char* text, size_t length, uint32_t& number) noexcept;

    zccFormAddress();
    zccFormAddress(const zccFormAddress& other);
    // The path of an existing form, outermost first; takes the form's form set.
    zccFormAddress(zpError& rError, const zccForm* form);
    // Stores text and parses it.
    zccFormAddress(zpError& rError, zccFormSet* formSet, const char* text, uint16_t noCheck,
                   uint16_t allowMissingNumber);
    zccFormAddress& operator=(const zccFormAddress& other);
    ~zccFormAddress() override;

    // --- virtual operations, after those of zpBase (whose Compare is kept: an address is itself only) ---
    virtual void Clear();

    // --- text ---
    // Clear, take text and parse it (missing numbers not allowed).
    void SetText(zpError& rError, const char* text, uint16_t noCheck);
    const zpString& GetText() const noexcept { return mText; }
    void SetFormSet(zccFormSet* formSet) noexcept { mFormSet = formSet; }
    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    uint16_t GetLevelCount() const noexcept { return mLevelCount; }
    uint16_t GetParsePosition() const noexcept { return mParsePosition; }

    // --- levels ---
    // Error 6 for a level at or past the count.
    void GetLevel(zpError& rError, uint16_t level, zctFormID& formID, uint32_t& number) const;
    // The same for a 16-bit copy number; on an error the id and number stay as they were.
    void GetLevel(zpError& rError, uint16_t level, zctFormID& formID, uint16_t& number) const;
    // Blanks and 0 for an empty address.
    void GetLastLevel(zctFormID& formID, uint32_t& number) const;
    void GetFormID(zctFormID& formID, uint32_t& number) const { GetLastLevel(formID, number); }
    // The number of the first level with the id; 0 when none.
    uint32_t GetCopyNumberOf(const zctFormID& formID) const;
    // The bracketed numbers in text order (at most 20: error 6 beyond).
    void GetCopyPath(zpError& rError, zccCopyPath& path) const;
    // Appends ":" id "[" number "]" and parses the new level with checking.
    void AppendLevel(zpError& rError, const zctFormID& formID, uint32_t number, uint16_t allowMissingNumber);
    void AppendLevelByUUID(zpError& rError, const zctFormID& formID, const std::string& uuidText);

    // --- resolving ---
    zccForm* FindForm(zpError& rError);
    bool Exists(zpError& rError) { return FindForm(rError) != nullptr; }
    zccForm* FindFormByUUID(zpError& rError, const zctFormID& formID, const std::string& uuidText);
    // The template of the last level; 501 when the form-set template lacks it.
    zctForm* FindFormTemplate(zpError& rError) const;
    zccForm* FindOrCreateForm(zpError& rError, bool completeNumber);
    zccForm* FindOrCreateFormWithUUID(zpError& rError, const zctFormID& formID, const std::string& uuidText,
                                      bool completeNumber);

    // --- stream form: template id length, LF, id, text length, LF, text ---
    void Read(zpError& rError, zosStream& in);
    void Write(zpError& rError, zosStream& out) const;

protected:
    // Parses from the parse position on.
    void Parse(zpError& rError, uint16_t noCheck, uint16_t allowMissingNumber);
    // The template of id in the form-set template; null without one.
    zctForm* TemplateOf(const zctFormID& formID) const;

    zpString mText;
    zccFormSet* mFormSet = nullptr;
    uint16_t mLevelCount = 0;
    uint16_t mCursor = 0;
    uint16_t mParsePosition = 0;
};

class zccFormFieldAddress : public zccFormAddress {
public:
    zccFormFieldAddress();
    explicit zccFormFieldAddress(zccFormSet* formSet);
    // form-address "." field-id [ "[" index "]" ]
    zccFormFieldAddress(zpError& rError, zccFormSet* formSet, const char* text, uint16_t noCheck);
    zccFormFieldAddress(const zccFormFieldAddress& other);
    // Field id blank, index 0.
    explicit zccFormFieldAddress(const zccFormAddress& address);
    zccFormFieldAddress& operator=(const zccFormFieldAddress& other);
    ~zccFormFieldAddress() override;

    void Clear() override;

    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    uint16_t GetIndex() const noexcept { return mIndex; }
    // The form address, ".", the field id and "[" index "]" when the index is not 0.
    zpString GetText() const;
    // The form-address part alone.
    const zpString& GetFormText() const noexcept { return mText; }

    // The field's 1-based number in the last level's template; 0 when absent.
    uint16_t GetFieldNumber(zpError& rError) const;
    bool FieldExists(zpError& rError) const { return GetFieldNumber(rError) != 0; }
    // A table field takes 1..rows, any other field 0.
    bool IsIndexInRange(zpError& rError, uint16_t index) const;

    zccFormValue* GetFieldValue(zpError& rError, bool includeEmpty);
    zccFormValue* GetFieldValueLocked(zpError& rError, bool includeEmpty);
    // The caller holds the form's template lock (LockTemplate) while it uses the record.
    const zctFieldRecord* GetFieldTemplate(zpError& rError);

    // Without force: 532 for an unknown field or an index out of range; with
    // force both are stored first and the checks' result returned.
    void Set(zpError& rError, const zctFormID& fieldID, uint16_t index, bool force);
    // 805 for a number the template does not name.
    void SetFieldNumber(zpError& rError, uint16_t fieldNumber, uint16_t index);

    void Read(zpError& rError, zosStream& in);
    void Write(zpError& rError, zosStream& out) const;

private:
    void ParseFieldPart(zpError& rError, const char* text, uint16_t noCheck);

    zctFormID mFieldID;
    uint16_t mIndex = 0;
};
