// zcvConversionCodeSection: the working context of one run of a converter's code.
//
// It knows the two form sets values move between, loads the converter's code
// and both map sets from the target's template and hands the code to the
// conversion interpreter. While the code runs it keeps the primary form
// (values are read there) and the secondary form (values are written there),
// opens further forms along form paths (creating missing ones only where an
// operation writes), maps the code's form and field numbers to the forms'
// own, writes values marked as converted (mode 4, plus 0x100 with the
// from-state flag), carries the client-entered and filer flags, splits
// joint amounts between the filers and counts what it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvIntrp.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormBase;
class zccFormSet;
class zccFormSetBase;
class zccValue;
class zcvAssignTable;
class zcvClientConvInfo;
class zcvForm;
class zccFormValue;
class zctForm;
class zctFormID;
class zctTable;
class zctFormSet;

class zcvConversionCodeSection : public zpBase {
public:
    enum : uint16_t { kSecondary = 0, kPrimary = 1 };
    // Selector of a form set: the source (1) or the target (any other value).
    enum : uint16_t { kTargetSet = 0, kSourceSet = 1 };

    zcvConversionCodeSection(const zcvClientConvInfo* converter, zccFormSetBase* source, zccFormSet* target,
                             uint16_t fromState, uint32_t mode, zcvStopCallback stop);
    ~zcvConversionCodeSection() override;
    zcvConversionCodeSection(const zcvConversionCodeSection&) = delete;
    zcvConversionCodeSection& operator=(const zcvConversionCodeSection&) = delete;

    // Runs the converter's main code on interpreter (null: only loads and unloads the maps).
    zpError Run(zpError& rError, zcvCodeInterpreter* interpreter);
    uint32_t GetWrittenCount() const { return mWritten; }
    // Both map sets of the converter from the target's template (Run loads and unloads them itself).
    zpError LoadMaps(zpError& rError);
    void UnloadMaps();
    // Where the write failures of opcodes 106 and 107 are reported (not owned; may be null).
    void SetMessageList(std::vector<std::string>* messages) { mMessages = messages; }

    // --- selections ---
    zpError SelectForms(zpError& rError, uint16_t selector, uint16_t slot, uint16_t count, const zcvPathEntry* path);
    void ReleaseForms();
    // Opens a form along a path into slot, saving the slot; PopContext gives it back.
    void OpenForm(zpError& rError, uint16_t selector, uint16_t slot, bool create, uint16_t count,
                  const zcvPathEntry* path);
    void PopContext();
    zccFormBase* GetPrimaryForm() const { return mPrimary; }
    zccFormBase* GetSecondaryForm() const { return mSecondary; }
    void SetPrimaryForm(zccFormBase* form, bool fromSource);
    void SetSecondaryForm(zccFormBase* form) { mSecondary = form; }

    // --- reading (failures stay here: the result is absent or 0) ---
    zccValue* GetField(zccFormBase*& outForm, uint16_t field, uint16_t index);
    zccValue* SumField(zccFormBase*& outForm, uint16_t field, uint16_t first, uint16_t last);
    uint16_t HighestCopyNumber(uint16_t selector, uint16_t count, const zcvPathEntry* path);
    uint16_t PrimaryFormExists(uint16_t selector, uint16_t count, const zcvPathEntry* path);
    // kind 1 first free row, 2 last used row, 3 used rows.
    zccValue* ArrayQuery(zpError& rError, uint16_t kind, uint16_t selector, const zctFormID& arrayID, uint16_t count,
                         const zcvPathEntry* path);
    uint16_t IsOverridden(uint16_t field, uint16_t index);
    zpError CheckValue(const zccValue* value) const;
    zccValue* FilingStatusLetter() const;
    // kind 128 taxpayer, 129 spouse, 130 the value, 131 the filer tag.
    zccValue* FilingStatusTotal(uint16_t kind, uint16_t otherField, uint16_t field, uint16_t index);

    // --- switches ---
    void SetEnabled(zpError& rError, uint16_t on);
    uint16_t IsEnabled() const { return mEnabled; }
    void SetMark() { mMark = 1; }
    uint16_t GetMark() const { return mMark; }
    void SetFilingStatusSwitch(uint16_t on) { mFilingSwitch = on; }
    uint16_t GetFilingStatusSwitch() const { return mFilingSwitch; }
    void ToggleFilingStatusBlock(uint16_t writes);
    bool IsBlockOpen() const { return mBlockOpen != 0; }

    // --- writing ---
    // The form's own field number of a code field number (0 when none).
    uint16_t MapFieldNumber(zccFormBase* form, uint16_t field, uint16_t slot);
    // 103: no value at the field of the secondary form (path: opened temporarily, never created).
    zpError ClearTargetField(zpError& rError, uint16_t field, uint16_t index);
    // 106, 107: value (taken over; null empties) at the secondary form's field.
    zpError SetTargetField(zpError& rError, zccValue* value, uint16_t field, uint16_t row, bool keepMark,
                           bool alreadyMapped);
    // 104, 105: the value read from source at the secondary form's field.
    zpError TransferField(zpError& rError, zccValue* value, zccFormBase* sourceForm, uint16_t sourceField,
                          uint16_t sourceIndex, uint16_t field, uint16_t row, bool keepMark);
    void StoreFieldValue(zpError& rError, bool& stored, zccForm* form, uint16_t field, uint16_t row, zccValue* value,
                         bool keepMarkWhenEmpty, uint16_t extraFlags, bool markConverted);
    // 1 when a value with these state flags may be replaced by a conversion.
    uint16_t CanOverwrite(uint16_t state) const;
    // The same for a value on a form: a box of a choice group answers by its group's header.
    uint16_t CanOverwrite(zccForm* form, const zccFormValue* existing) const;
    // 65535: the first row of the field's table that is free for a conversion (65535 when none).
    uint16_t ResolveRow(zpError& rError, zccFormBase* form, uint16_t field, uint16_t row);
    void CleanEstimate(zccForm* form, uint16_t field, uint16_t row);

    // --- whole tables, forms and itemizations ---
    zpError CreateAssignTable(zpError& rError, const zctFormID& destination, const zctFormID& source);
    zpError AddAssignment(zpError& rError, const zctFormID& sourceColumn, const zctFormID& destinationColumn);
    zpError ApplyAssignTable(zpError& rError);
    zpError TransferAllFields(zpError& rError, uint16_t splitByFiler, uint16_t jointByDefault);
    zpError TransferItemization(zpError& rError, zccFormBase* sourceForm, uint16_t sourceField, uint16_t index,
                                zccFormBase* target, uint16_t targetField, uint16_t row);
    void AddWritten(uint32_t n) { mWritten += n; }
    // 1 when a value with these state flags belongs to the filer the converter runs for.
    bool IsForThisFiler(uint16_t state) const;

    // Reports a write failure of opcodes 106 and 107 (never the value).
    void ReportWriteFailure(const zpError& error, uint16_t field);
    // The same for a field of any form named by its id.
    void ReportRefused(const zpError& error, zccFormBase* form, const zctFormID& fieldID);
    void ReportText(const std::string& text);

    zccFormSetBase* GetSource() const { return mSource; }
    zccFormSet* GetTarget() const { return mTarget; }
    const zcvClientConvInfo* GetConverter() const { return mConverter; }
    uint32_t GetMode() const { return mMode; }
    uint16_t GetFromState() const { return mFromState; }
    zcvAttFormSetMaps& GetTargetMaps() { return mTargetMaps; }
    zcvAttFormSetMaps& GetSourceMaps() { return mSourceMaps; }
    bool IsPrimaryValueForm() const { return mPrimaryIsValueForm != 0; }
    bool IsPrimaryFromSource() const { return mPrimaryFromSource != 0; }

private:
    struct Context {
        zccFormSetBase* formSet;
        zccFormBase* previous;
        uint16_t slot;
        uint16_t primaryIsValueForm;
        uint16_t primaryFromSource;
    };
    struct CacheEntry {
        zccFormBase* form = nullptr;
        zcvAttFormMap* map = nullptr;
    };

    zccFormBase* FindByPath(zpError& rError, zccFormSetBase* set, bool sourceSide, bool create, uint16_t count,
                            const zcvPathEntry* path);
    void CacheForm(zpError& rError, zccFormBase* form, bool sourceSide);
    void ReleaseCache();
    // State flags of the value or record at (field, index) of the primary form (0 when none).
    uint16_t PrimaryState(uint16_t field, uint16_t index);
    // --- bulk transfers ---
    void TransferTableRows(zpError& rError, uint16_t splitByFiler, uint16_t jointByDefault, zcvForm* source,
                           uint16_t sourceField, zccForm* target, uint16_t targetField, zctForm* layout,
                           zctTable* table);
    void TransferItemizationFromCopy(zpError& rError, uint16_t splitByFiler, uint16_t jointByDefault, zcvForm* source,
                                     const zctFormID& sourceFieldID, uint16_t row, zccForm* target,
                                     uint16_t targetField, uint16_t targetRow);
    void TransferItemizationRows(zpError& rError, zccFormBase* source, zccForm* target);
    // A copy of record at (field, row) of target, marked converted; refused values are reported.
    void PutCopied(zpError& rError, zccForm* target, uint16_t field, uint16_t row, const zccFormValue& record,
                   bool halve);
    void EnsureLinkedForm(zpError& rError, zccForm* form, uint16_t field, const zccValue* value);

    zcvCodeInterpreter* mInterpreter = nullptr;
    zccFormSetBase* mSource;
    zccFormSet* mTarget;
    zccFormBase* mPrimary = nullptr;
    zccFormBase* mSecondary = nullptr;
    uint16_t mPrimaryIsValueForm = 0;
    uint16_t mPrimaryFromSource = 0;
    uint16_t mEnabled = 1;
    uint16_t mMark = 0;
    zcvAssignTable* mAssignTable = nullptr;
    zctFormSet* mTargetTemplate = nullptr;
    const zcvClientConvInfo* mConverter;
    uint16_t mConversionNumber = 0;
    zcvAttFormSetMaps mTargetMaps;
    zcvAttFormSetMaps mSourceMaps;
    uint16_t mFromState;
    zcvStopCallback mStop;
    uint32_t mMode;
    CacheEntry mCache[2];
    uint16_t mNextCache = 0;
    uint32_t mWritten = 0;
    uint16_t mFilingSwitch = 0;
    uint16_t mBlockOpen = 0;
    uint16_t mBlockWrites = 0;
    std::vector<Context> mContexts;
    std::vector<std::string>* mMessages = nullptr;
};
