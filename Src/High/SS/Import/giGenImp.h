// zgiGeneralImport: the one road by which importers write imported values.
//
// An importer constructs it for a form set, sets the context (a whole form,
// one row of a table, or one index of a set of field arrays), sets the
// source tag, may remove what the previous import of that source put into
// the context, imports values and itemized amounts, and asks which sources
// fed a field or the context. Every written value carries the status 64
// ("generalImport") and a mark naming its context tag, so that the next
// import of the same source removes exactly what this one wrote and leaves
// the user's own values alone. A value outside the context is refused with
// 10303 and nothing is written.
//
// The writing operations take the form that holds the field, or null for the
// context's form. Values handed to them pass to the form, which frees them
// (also when the write is refused). Lists returned by the queries do not own
// their tags: the caller deletes the list only.
#pragma once

#include <cstdint>

#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Import/giTagMgr.h"

class zccForm;
class zccFormAddress;
class zccFormSet;
class zccValue;
class zimSourceBindingList;

inline constexpr Error_t_t kgiErrNotInContext = 10303;
inline constexpr Error_t_t kgiErrNotItemizable = 10304;

// What one import covers.
class zgiImportContext : public zpBase {
public:
    enum : uint32_t { kForm = 1, kRecord = 2, kArrayedFields = 3 };

    // Takes address, arrayID and ids over (the ones the kind does not use are null).
    zgiImportContext(uint32_t kind, zccFormAddress* address, zctFormID* arrayID, uint16_t row, zgiFieldIDList* ids,
                     uint16_t index) noexcept;
    ~zgiImportContext() override;
    zgiImportContext(const zgiImportContext&) = delete;
    zgiImportContext& operator=(const zgiImportContext&) = delete;

    uint32_t GetKind() const noexcept { return mKind; }
    zccFormAddress* GetAddress() const noexcept { return mAddress; }
    const zctFormID* GetArrayID() const noexcept { return mArrayID; }
    uint16_t GetRow() const noexcept { return mRow; }
    const zgiFieldIDList* GetFieldIDs() const noexcept { return mFieldIDs; }
    uint16_t GetIndex() const noexcept { return mIndex; }

private:
    uint32_t mKind;
    zccFormAddress* mAddress;
    zctFormID* mArrayID;
    uint16_t mRow;
    zgiFieldIDList* mFieldIDs;
    uint16_t mIndex;
};

class zgiGeneralImport : public zpBase {
public:
    // The value status of imported values.
    static constexpr uint16_t kImportedStatus = 64;
    // State bits of a value that call for the tax-statement itemization form.
    static constexpr uint16_t kStatementItemizationBits = 0x6000;

    explicit zgiGeneralImport(zccFormSet* formSet) noexcept;
    ~zgiGeneralImport() override;
    zgiGeneralImport(const zgiGeneralImport&) = delete;
    zgiGeneralImport& operator=(const zgiGeneralImport&) = delete;

    // --- set-up (each takes its objects over, also on failure) ---
    void SetFormContext(zpError& rError, zccFormAddress* address);
    void SetRecordContext(zpError& rError, zccFormAddress* address, zctFormID* arrayID, uint16_t row);
    void SetArrayedFieldsContext(zpError& rError, zccFormAddress* address, zgiFieldIDList* ids, uint16_t index);
    void SetSourceTag(zgiSourceTag* tag);
    const zgiImportContext* GetContext() const noexcept { return mContext; }
    const zgiSourceTag* GetSourceTag() const noexcept { return mSourceTag; }

    // --- writing ---
    void ImportValue(zpError& rError, zccValue* value, zccForm* form, const zctFormID& fieldID, uint16_t row);
    // One line (amount in "AMT", description in "DESC") of the field's itemization.
    void ImportItemizedAmount(zpError& rError, zccValue* amount, zccValue* description, zccForm* form,
                              const zctFormID& fieldID, uint16_t row, bool startAnew);
    // Empties the field, its itemization and its mark.
    void ClearValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
    // Removes what the current source imported into the context; mode is the emptiness test's.
    void RemoveImport(zpError& rError, bool deleteEmptiedForm, uint16_t mode);
    // Clears one value of the current source. Without deleteEmptiedSubForm an
    // itemization is only cleared, never deleted, and the field keeps its value.
    void ClearImportedValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row,
                            bool deleteEmptiedSubForm);

    // --- queries ---
    zgiSourceTagList* GetFieldSourceTags(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
    zgiSourceTagList* GetContextSourceTags(zpError& rError);
    zgiSourceTagList* GetImportedSourceTags(zpError& rError);
    zgiSourceTagList* GetFormValueTags(zpError& rError, zccForm* form);
    // 213 for a field-array id the template does not know.
    zgiSourceTagList* GetRecordValueTags(zpError& rError, zccForm* form, const zctFormID& arrayID, uint16_t row);
    bool IsContextTaggedWith(zpError& rError, const zgiSourceTag* tag);
    bool IsFieldTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form, uint16_t fieldNumber,
                           uint16_t row);

    // --- the per-instance source bindings kept in the tags of imported values ---
    // Each distinct binding once, in the order of the tags; null when none.
    // Tags that are no binding (written by an importer of another kind) are
    // passed over. The caller owns the list and its bindings.
    zimSourceBindingList* GetFieldBindings(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t index);
    zimSourceBindingList* GetFormBindings(zpError& rError, zccForm* form);
    zimSourceBindingList* GetRecordBindings(zpError& rError, zccForm* form, const zctFormID& tableID,
                                            uint16_t record);

    // Whether the field of form lies in the context.
    bool IsInContext(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
    zgiSourceTagManager& GetManager() noexcept { return mManager; }

private:
    void SetContext(zpError& rError, zgiImportContext* context);
    void Initialize(zpError& rError);
    // Initialises, finds the form and the field number and checks the context.
    bool PrepareField(zpError& rError, zccForm*& form, const zctFormID& fieldID, uint16_t& fieldNumber,
                      uint16_t row);
    bool ContextArrayNumber(zpError& rError, zccForm* contextForm, uint16_t& number);
    bool InContext(zpError& rError, zccForm* contextForm, zccForm* form, uint16_t fieldNumber, uint16_t row);
    // Drops itemization and mark, then writes value (null: clears) with the status.
    void SetValue(zpError& rError, zccValue* value, uint16_t status, zccForm* form, uint16_t fieldNumber,
                  uint16_t row);
    // Drops the mark and clears the value; an itemization stays.
    void ClearFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
    zccForm* CreateItemization(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
    void ClearForm(zpError& rError, zccForm* form, bool deleteEmptiedSubForm);
    void ClearRecord(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t row);
    zccForm* FindContextForm(zpError& rError);

    zccFormSet* mFormSet;
    zgiImportContext* mContext = nullptr;
    zgiSourceTag* mSourceTag = nullptr;
    zgiSourceTagManager mManager;
    bool mInitialized = false;
};
