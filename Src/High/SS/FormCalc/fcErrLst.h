// zCalcErrorList: the calculation errors of the open form sets, as the form engine hands it round.
//
// The engine installs it as the entity list's value handler and tells it
// which form set and entity are current. The list keeps one record per error
// (form, field, array index, kind, text, calculation source) in the order of
// a key taken from each form's template, so that errors read in form order;
// when a current form set is set, the counts and the index operations see
// only that form set's errors, through an index list rebuilt when marked.
// Calculation itself adds the errors; the tax frame derives its own list to
// hear about additions and removals.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccForm;
class zccFormSet;

class zosStream;

// One recorded error. In the list a numbered error carries its message's text for
// display; that text is not its own and is never stored.
struct zCalcCompError {
    zccForm* form = nullptr;
    uint16_t field = 0;
    uint16_t index = 0;
    uint16_t kind = 0;
    zpString text;
    // The code section that recorded the error.
    uint16_t source = 0;
    // The form template's number (string 9 of its strings), also the list's sort key.
    uint16_t orderKey = 0;
    // The message's number in the list's table; 0 when the error carries its own text.
    uint16_t message = 0;
    // The form's number in its form set, kept when the form is not at hand.
    uint32_t formNumber = 0;
    // The number the compiled code gave the error.
    uint16_t errorNumber = 0;
    // Fields an extended error names: (field address, text).
    std::vector<std::pair<zpString, zpString>> related;

    // Error codes of the records.
    static constexpr Error_t_t kErrNoMemory = 3;
    static constexpr Error_t_t kErrMessageAndText = 6;
    static constexpr uint8_t kFormat = 3;

    // Stores the form and takes its number.
    void SetForm(zccForm* owner);
    // The text the error carries of its own (empty for a numbered error showing its message).
    const char* OwnText() const;
    // Error 6 unless exactly one of message number and own text is given.
    zpError Validate(zpError& rError) const;
    // The binary record; Load reads into this record (its form stays unset).
    zpError Store(zpError& rError, zosStream& out) const;
    zpError Load(zpError& rError, zosStream& in);
    // The text form: five lines of numbers, a sixth with the text for message 0.
    zpError StoreText(zpError& rError, zosStream& out) const;
    zpError LoadText(zpError& rError, zosStream& in);
};

// What GetErrorInfo copies out of a record.
struct zCalcErrorInfo {
    zccForm* form = nullptr;
    uint16_t field = 0;
    uint16_t index = 0;
    zpString text;
    uint16_t kind = 0;
    uint16_t source = 0;
    // Further places the error concerns: (field address, text).
    std::vector<std::pair<zpString, zpString>> details;
};

// The entity list hears of values through it as its value handler: the handler is
// an interface of its own, so the list is installed through that base (AsValueHandler).
class zCalcErrorList : public zpBase, public zccValueHandler {
public:
    // An index past the errors seen.
    static constexpr Error_t_t kErrNoSuchError = 1002;

    zCalcErrorList(uint16_t mode, uint16_t first, uint16_t second);
    ~zCalcErrorList() override;
    zCalcErrorList(const zCalcErrorList&) = delete;
    zCalcErrorList& operator=(const zCalcErrorList&) = delete;

    // ---- virtual operations, in slot order ----
    // Errors of the current form set, or of all when none is set.
    virtual uint16_t GetCount();
    // Errors of one kind among those GetCount sees.
    virtual uint16_t CountOfKind(uint16_t kind);
    // Option 1 is the record's own text (what the summary and the field
    // editors show); any other option puts the form's id and ": " in front.
    virtual zpError GetErrorText(zpError& rResult, zpString& text, uint16_t index, uint16_t option);
    virtual void RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index);
    // Records an error and tells OnErrorAdded, whose answer is the result.
    virtual zpError AddError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, uint16_t kind,
                             const zpString& text, uint16_t source);
    // Null for none; returns the previous one and marks the index list.
    virtual zccFormSet* SetFormSet(zccFormSet* formSet);
    virtual void RemoveSourceErrors(zccForm* form, uint16_t source);
    virtual void RemoveFormErrors(zccForm* form);
    // Sorts the errors by key (stable) and marks the index list.
    virtual void Refresh();
    virtual void RemoveAllErrors();
    // Called after an error was added; the base answers success.
    virtual zpError OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind);
    virtual zpError GetErrorInfo(zpError& rResult, uint16_t index, zCalcErrorInfo& info);
    virtual bool HasFieldError(zccForm* form, uint16_t field, uint16_t index);

    // ---- the value handler ----
    // What the entity list keeps: this list seen as its value handler.
    void* AsValueHandler() noexcept { return static_cast<zccValueHandler*>(this); }
    // The list an entity list keeps as its value handler; null for none or another handler.
    static zCalcErrorList* FromValueHandler(void* handler) noexcept
    {
        return handler ? dynamic_cast<zCalcErrorList*>(static_cast<zccValueHandler*>(handler)) : nullptr;
    }
    uint32_t GetErrorCount() override { return GetCount(); }
    // Marked values and violations change nothing the list holds: a violation is
    // accepted, as it is without a handler (the value is stored, marked overridden).
    void OnMarkedValue(zccForm*, uint16_t, uint16_t) override {}
    zpError OnValueViolation(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex, zccFormValue* entry,
                             Error_t_t violation) override;
    zccFormSetBase* SelectFormSet(zccFormSetBase* formSet) override;

    // ---- messages by number ----
    static constexpr uint16_t kMessageCount = 38;
    static constexpr uint16_t kMessageTooLarge = 1;
    static constexpr uint16_t kMessageOverflow = 34;
    static constexpr uint16_t kMessageNotApproved = 35;
    // An error with the text of message number (3 for a number without text).
    zpError AddMessageError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, uint16_t message,
                            uint16_t source);
    // The message's text for the field: message 34 on a field of the second group (or of a
    // form whose template says so) reads as a too-large-value error. Null for a number without text.
    static const char* MessageText(uint16_t message, zccForm* form = nullptr, uint16_t field = 0);
    // Replaces message 35 (null puts the built-in text back); the text is kept by reference.
    static void SetNotApprovedMessage(const char* text) noexcept;
    // Errors of the message among those of the current form set (every error when none is set),
    // walking from the last; first gets the list position of the first one (not a view position).
    uint16_t CountByMessage(uint16_t message, int32_t* first = nullptr);
    // The view position of a list position (-1 when the current form set does not see it).
    int32_t ToViewPosition(int32_t listPosition);
    // The compact text of the index-th error seen: "W2 1 WAGES 0 - message.".
    zpError GetErrorLine(zpError& rResult, zpString& text, uint16_t index);
    // Orders the errors by form number.
    void Sort() { Refresh(); }

    // ---- records ----
    // Every record, of every form set, in stored order.
    const std::vector<zCalcCompError>& GetRecords() const noexcept { return mErrors; }
    // The key errors of a form sort by: string 9 of its template's string table as a number.
    static uint16_t OrderKeyOf(zccForm* form);

    // ---- what the engine sets ----
    // What the engine calls when it opens a form set; stores nothing yet.
    void AttachErrorList(zpError& rError, zccFormSet* formSet);
    // Gives the form set (an alias: its target) its persistent error list when it has none.
    zpError EnsurePersistentErrorList(zpError& rResult, zccFormSetBase* formSet);
    // Takes a loaded record in at its key's place; a numbered error gets its message's text.
    void AddRecord(zCalcCompError record);
    zccFormSet* SetCurrentFormSet(zccFormSet* formSet) noexcept;
    zccFormSet* GetCurrentFormSet() const noexcept { return mCurrentFormSet; }
    zccEntity* SetCurrentEntity(zccEntity* entity) noexcept;
    zccEntity* GetCurrentEntity() const noexcept { return mCurrentEntity; }

    // The text shown for a form that is not final; kept by reference (null for none).
    void SetNotFinalText(const char* text) noexcept { mNotFinalText = text; }
    const char* GetNotFinalText() const noexcept { return mNotFinalText; }

    uint16_t GetMode() const noexcept { return mMode; }

protected:
    // The stored position of the index-th error seen; -1 when out of range.
    int32_t Position(uint16_t index);
    void MarkIndex() noexcept { mIndexStale = true; }

private:
    template <class Match>
    void RemoveWhere(Match match);
    void RebuildIndex();

    uint16_t mMode;
    uint16_t mFirst;
    uint16_t mSecond;
    zccFormSet* mCurrentFormSet = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    const char* mNotFinalText = nullptr;
    std::vector<zCalcCompError> mErrors;
    std::vector<uint32_t> mIndex;  // positions in mErrors of the current form set's errors
    bool mIndexStale = true;
    uint16_t mNextMessage = 0;  // the message number AddMessageError hands to AddError

public:
    // Gives the newest error of the field element the number the code gave it and the fields it names.
    void SetLastErrorDetails(zccForm* form, uint16_t field, uint16_t index, uint16_t errorNumber,
                             const std::vector<std::pair<zpString, zpString>>& related);
};
