// zCalcErrorList: the calculation errors of the open form sets, as the form engine hands it round.
//
// One list for every entity: errors stand in the order they were reported
// until Sort orders them by their form template's number. A filter form set
// narrows the view (counts, texts and records by position) to that form set's
// errors through a view index rebuilt when out of date. Each error carries a
// message number or a text of its own; the text shown is built when asked
// (the detailed form names the form and the field, never a value). Removing a
// form's errors takes the calculation-error mark (value flag 128) off each
// field left without errors. The engine installs the list as the entity
// list's value handler: a value that breaks its field's checks is reported
// here. The tax frame derives its own list to hear about additions.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEventTargetBase;
class zccForm;
class zccFormSet;
class zccFormSetBase;
class zccValue;

class zosStream;

// One recorded error.
struct zCalcCompError {
    zccForm* form = nullptr;
    uint16_t field = 0;
    uint16_t index = 0;
    // 1: always shown in the plain form; 36: a non-interactive or extended error.
    uint16_t kind = 0;
    // The error's own text; empty for a numbered error, whose text is its message's.
    zpString text;
    // The error code: the code section that recorded the error.
    uint16_t source = 0;
    // The form template's number (string 9 of its strings), the list's sort key.
    uint16_t orderKey = 0;
    // The message's number in the list's table; 0 when the error carries its own text.
    uint16_t message = 0;
    // The form's number in its form set, kept when the form is not at hand.
    uint32_t formNumber = 0;
    // The 32-bit value the reporter gave (the compiled code's error number); stored as 16 bits.
    uint32_t errorNumber = 0;
    // Fields an extended error names: (field address, text).
    std::vector<std::pair<zpString, zpString>> related;
    // The form's form set when the error was added: compared only, so that the errors of a
    // form set going can be dropped without reaching its forms.
    const zccFormSetBase* formSet = nullptr;
    // In the list only: removed, and dropped before the list is next read.
    bool gone = false;

    // Error codes of the records.
    static constexpr Error_t_t kErrNoMemory = 3;
    static constexpr Error_t_t kErrMessageAndText = 6;
    static constexpr uint8_t kFormat = 3;

    // Stores the form, its form set and its number.
    void SetForm(zccForm* owner);
    // The text the error carries of its own (empty for a numbered error).
    const char* OwnText() const { return text.GetText(); }
    // Error 6 unless exactly one of message number and own text is given.
    zpError Validate(zpError& rError) const;
    // The binary record; Load reads into this record (its form stays unset).
    // With a form set, each related address must parse as one of its form-field addresses.
    zpError Store(zpError& rError, zosStream& out) const;
    zpError Load(zpError& rError, zosStream& in, zccFormSet* formSet = nullptr);
    // The text form: five lines of numbers, a sixth with the text for message 0.
    zpError StoreText(zpError& rError, zosStream& out) const;
    zpError LoadText(zpError& rError, zosStream& in);
};

// What GetErrorRecord copies out of an error.
struct zCalcErrorInfo {
    zccForm* form = nullptr;
    uint16_t field = 0;
    uint16_t index = 0;
    // The error's own text (empty for a numbered error).
    zpString text;
    uint16_t kind = 0;
    uint16_t source = 0;
    uint16_t message = 0;
    uint32_t errorNumber = 0;
    // Further places the error concerns: (field address, text).
    std::vector<std::pair<zpString, zpString>> details;
};

// What every calculation error list answers.
class zccErrorListBase : public zpBase {
public:
    // Errors in view.
    virtual uint16_t GetCount() = 0;
    // Errors in view with the message number; first gets the list position of the first one.
    virtual uint16_t CountByMessage(uint16_t message, int32_t* first = nullptr) = 0;
    // The display text of the error at a view position.
    virtual zpError GetErrorText(zpError& rResult, zpString& text, uint16_t position, uint16_t detailed) = 0;
    virtual void RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index) = 0;
    // A value that could not be stored as it was, reported as a calculation error.
    virtual zpError ReportError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index,
                                const zccValue* value, Error_t_t code) = 0;
    // Narrows the view to one form set (null: every error); returns the previous one.
    virtual zccFormSet* SetFormSetFilter(zccFormSet* formSet) = 0;
};

// The entity list hears of values through it as its value handler: the handler is
// an interface of its own, so the list is installed through that base (AsValueHandler).
class zCalcErrorList : public zccErrorListBase, public zccValueHandler {
public:
    // A view position past the errors seen.
    static constexpr Error_t_t kErrNoSuchError = 1009;
    // No error at the position for a text.
    static constexpr Error_t_t kErrNoError = 118;
    // A message number without text.
    static constexpr Error_t_t kErrNoMessage = 3;

    // detailed: texts built while adding name the form and the field; prefix and suffix
    // (kept by reference, null for none) go round the field's name there.
    zCalcErrorList(uint16_t detailed, const char* prefix = nullptr, const char* suffix = nullptr);
    // The numbers callers pass for no prefix and no suffix (0, 0), forwarded ones included.
    zCalcErrorList(uint16_t detailed, int noPrefix, int noSuffix) : zCalcErrorList(detailed)
    {
        (void)noPrefix;
        (void)noSuffix;
    }
    ~zCalcErrorList() override;
    zCalcErrorList(const zCalcErrorList&) = delete;
    zCalcErrorList& operator=(const zCalcErrorList&) = delete;

    // ---- virtual operations, in slot order ----
    uint16_t GetCount() override;
    // Walks the whole list from its last error; a filter counts only its form set's errors.
    uint16_t CountByMessage(uint16_t message, int32_t* first = nullptr) override;
    // detailed not 0: the form's title, the field's name and the message; else the message alone.
    zpError GetErrorText(zpError& rResult, zpString& text, uint16_t position, uint16_t detailed) override;
    // Removes the field element's errors and takes its mark off.
    void RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index) override;
    // The code becomes a message (MapErrorCodeToMessage); 0 adds nothing. The result is the add's.
    zpError ReportError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, const zccValue* value,
                        Error_t_t code) override;
    // Sets the filter and rebuilds the view at once.
    zccFormSet* SetFormSetFilter(zccFormSet* formSet) override;
    // Removes a form's errors of one code; passOn is the change's sender when the marks go.
    virtual void RemoveFormErrorsWithCode(uint16_t code, zccForm* form, zccEventTargetBase* passOn);
    virtual void RemoveFormErrors(zccForm* form);
    // Orders the errors by their template's number (stable) and marks the view.
    virtual void Sort();
    // The compact text of an error in view: "W2 1 WAGES 0 - message.".
    virtual zpError GetErrorLine(zpError& rResult, zpString& text, uint16_t position);
    // Called after an error was added, with its text as built while adding; the base answers success.
    virtual zpError OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t hook);
    // Copies the data of an error in view out (1009 and nothing when out of range).
    virtual zpError GetErrorRecord(zpError& rResult, uint16_t position, zCalcErrorInfo& info);
    // Whether an error of exactly this field element is in the list (the filter plays no part).
    virtual bool HasFieldError(zccForm* form, uint16_t field, uint16_t index);

    // ---- adding ----
    // Each makes an error of its own part and passes it to the common step.
    zpError AddTextError(zpError& rResult, uint16_t code, zccForm* form, uint16_t field, uint16_t index,
                         const zpString& text, uint32_t value = 0, uint32_t kind = 0);
    zpError AddTextErrorWithFields(zpError& rResult, uint16_t code, zccForm* form, uint16_t field, uint16_t index,
                                   const zpString& text,
                                   const std::vector<std::pair<zpString, zpString>>& related, uint16_t hook = 0,
                                   uint32_t value = 0);
    zpError AddTextErrorEx(zpError& rResult, uint16_t code, zccForm* form, uint16_t field, uint16_t index,
                           const zpString& text, uint16_t hook, uint32_t value, uint32_t kind);
    // An error of the message number (3 for a number without text); the number is the hook value.
    zpError AddMessageError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, uint16_t message,
                            uint16_t source, uint32_t value = 0);
    // The common step: fills the error, appends it, tells OnErrorAdded; an error carrying neither
    // or both of a message number and a text is raised as an exception.
    zpError AddError(zpError& rResult, zCalcCompError error, uint16_t code, zccForm* form, uint16_t field,
                     uint16_t index, uint16_t hook, uint32_t value, uint32_t kind);
    // A text error whose kind is also its hook value (what the earlier callers pass).
    zpError AddError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, uint16_t kind,
                     const zpString& text, uint16_t source)
    {
        return AddTextErrorEx(rResult, source, form, field, index, text, kind, 0, kind);
    }

    // ---- earlier names of the slots ----
    uint16_t CountOfKind(uint16_t message) { return CountByMessage(message); }
    zccFormSet* SetFormSet(zccFormSet* formSet) { return SetFormSetFilter(formSet); }
    void RemoveSourceErrors(zccForm* form, uint16_t source) { RemoveFormErrorsWithCode(source, form, nullptr); }
    void Refresh() { Sort(); }
    zpError GetErrorInfo(zpError& rResult, uint16_t position, zCalcErrorInfo& info)
    {
        return GetErrorRecord(rResult, position, info);
    }
    // Drops every error without reaching the forms.
    void RemoveAllErrors();
    // Drops the errors of a form, or of every form of a form set, that is going: the forms are
    // not reached, so no mark is taken off.
    void ForgetFormErrors(const zccForm* form);
    void ForgetFormSetErrors(const zccFormSetBase* formSet);

    // ---- the value handler ----
    // What the entity list keeps: this list seen as its value handler.
    void* AsValueHandler() noexcept { return static_cast<zccValueHandler*>(this); }
    // The list an entity list keeps as its value handler; null for none or another handler.
    static zCalcErrorList* FromValueHandler(void* handler) noexcept
    {
        return handler ? dynamic_cast<zCalcErrorList*>(static_cast<zccValueHandler*>(handler)) : nullptr;
    }
    uint32_t GetErrorCount() override { return GetCount(); }
    // A marked value about to be replaced: the errors reported on it outside calculation go.
    void OnMarkedValue(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex) override;
    // Reported through ReportError; the value stays stored (marked by the form) either way.
    zpError OnValueViolation(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex, zccFormValue* entry,
                             Error_t_t violation) override;
    zccFormSetBase* SelectFormSet(zccFormSetBase* formSet) override;

    // ---- messages by number ----
    static constexpr uint16_t kMessageCount = 38;
    static constexpr uint16_t kMessageTooLarge = 1;
    static constexpr uint16_t kMessageOverflow = 34;
    static constexpr uint16_t kMessageNotApproved = 35;
    // The message's text for the field: message 34 on a field of the second group (or of a
    // form whose template says so) reads as a too-large-value error. Null for a number without text.
    static const char* MessageText(uint16_t message, zccForm* form = nullptr, uint16_t field = 0);
    // Whether the error is shown as a too-large-value error (never in the detailed form).
    static bool IsTooLargeValueError(uint16_t message, zccForm* form, uint16_t field);
    // Replaces message 35 (null puts the built-in text back); the text is kept by reference.
    static void SetNotApprovedMessage(const char* text) noexcept;
    // The message a value error's code stands for (0: none).
    static uint16_t MapErrorCodeToMessage(Error_t_t code) noexcept;
    // The view position of a list position (-1 when the filter does not see it).
    int32_t ToViewPosition(int32_t listPosition);

    // ---- records ----
    // Every error, of every form set, in list order.
    const std::vector<zCalcCompError>& GetRecords() const
    {
        Compact();
        return mErrors;
    }
    // The key errors of a form sort by: string 9 of its template's string table as a number.
    static uint16_t OrderKeyOf(zccForm* form);

    // ---- what the engine sets ----
    // What the engine and the conversion call when they open a form set: its errors are
    // stored with it from now on.
    void AttachErrorList(zpError& rError, zccFormSet* formSet);
    // Gives the form set (an alias: its target) its persistent error list when it has none.
    zpError EnsurePersistentErrorList(zpError& rResult, zccFormSetBase* formSet);
    // Appends a loaded error (its form set, when unset, taken from its form).
    void AddRecord(zCalcCompError record);
    zccFormSet* SetCurrentFormSet(zccFormSet* formSet) { return SetFormSetFilter(formSet); }
    zccFormSet* GetCurrentFormSet() const noexcept { return mFilter; }
    zccEntity* SetCurrentEntity(zccEntity* entity) noexcept;
    zccEntity* GetCurrentEntity() const noexcept { return mCurrentEntity; }

    // The text shown for a form that is not final; kept by reference (null for none).
    void SetNotFinalText(const char* text) noexcept { mNotFinalText = text; }
    const char* GetNotFinalText() const noexcept { return mNotFinalText; }

    uint16_t GetMode() const noexcept { return mDetailed; }
    bool IsSorted() const noexcept { return mSorted; }

protected:
    // The list position of the error at a view position; -1 (and 1009 in rResult) when out of range.
    int32_t Find(zpError& rResult, uint16_t position);
    int32_t Position(uint16_t position)
    {
        zpError ignored(0);
        return Find(ignored, position);
    }
    void MarkIndex() const noexcept { mIndexStale = true; }
    // The display text of an error (118 for none).
    zpError BuildText(zpError& rResult, zpString& text, const zCalcCompError* error, uint16_t detailed,
                      const char* prefix, const char* suffix);

private:
    // Removes the matching errors; with unmark, takes the mark off each field left without error.
    // form, when given, is the form of every error match can take.
    template <class Match>
    void RemoveWhere(Match match, bool unmark, zccEventTargetBase* passOn, const zccForm* form);
    // Drops the removed errors.
    void Compact() const;
    // The list positions of each form's errors, made again after the list moved.
    std::unordered_map<const zccForm*, std::vector<uint32_t>>& PositionsByForm() const;
    void RebuildIndex();
    bool InFilter(const zCalcCompError& error) const noexcept;

    std::vector<uint32_t> mIndex;  // list positions of the filter form set's errors
    mutable bool mIndexStale = true;
    // A removal by form only marks its errors gone: erasing each at once moved every later error,
    // and each code section run removes its form's errors. Readers drop them first.
    mutable std::vector<zCalcCompError> mErrors;
    mutable uint32_t mGone = 0;
    mutable std::unordered_map<const zccForm*, std::vector<uint32_t>> mPositions;
    mutable bool mPositionsValid = false;
    bool mSorted = true;
    uint16_t mDetailed;
    const char* mPrefix;
    const char* mSuffix;
    zccFormSet* mFilter = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    const char* mNotFinalText = nullptr;

public:
    // Gives the newest error of the field element the number the code gave it and the fields it names.
    void SetLastErrorDetails(zccForm* form, uint16_t field, uint16_t index, uint16_t errorNumber,
                             const std::vector<std::pair<zpString, zpString>>& related);
};
