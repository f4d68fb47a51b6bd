// zefConversion: the e-file conversion of a return's form sets.
//
// The selection tests say whether a form set has been chosen for e-filing,
// by looking at the fields of the return that its template names; they read
// the return only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Non-zero asks the run to stop (the code section's and the XML conversion's check).
using zefCancelCallback = uint16_t (*)();

class zCalcErrorList;
class zccEntity;
class zccEntityList;
class zdgDiagnosticCacheManager;
class zccFormSet;
class zccFormSetBase;
class zctFormSet;
class zefCodeSection;
class zosExpandableBuffer;
class zosStream;
struct zefConversionListEntry;
struct zefStatus;

// A form set found in the entity, or loaded for the holder alone (owned then).
struct zefFormSetHolder {
    zefFormSetHolder() = default;
    ~zefFormSetHolder();
    zefFormSetHolder(const zefFormSetHolder&) = delete;
    zefFormSetHolder& operator=(const zefFormSetHolder&) = delete;
    zccFormSet* mFormSet = nullptr;
    uint8_t mOwns = 0;
};

class zefConversion {
public:
    using EntryList = std::vector<zefConversionListEntry*>;
    using StatusList = std::vector<std::unique_ptr<zefStatus>>;

    // Status kinds the driver sets itself.
    static constexpr uint32_t kKindDone = 0;
    static constexpr uint32_t kKindNotEFiled = 1;
    static constexpr uint32_t kKindMissing = 3;
    static constexpr uint32_t kKindNoStream = 9;
    static constexpr uint32_t kKindFailure = 19;
    static constexpr uint32_t kKindOther = 21;

    // Entity mode: converts the open entity.
    zefConversion(zccEntityList* entities, zccEntity* entity, uint16_t compressPayload, uint16_t xmlOption,
                  uint16_t skipDualPayload);
    // Stream mode: each pass reads the stored entity (not owned) into a temporary entity of the list.
    zefConversion(zccEntityList* entities, zosStream* input, uint16_t compressPayload, uint16_t xmlOption,
                  uint16_t skipDualPayload);

    // The convert pass; hasErrors: whether any status is an error.
    zpError ConvertForEFile(StatusList& statuses, uint16_t& hasErrors, EntryList& entries, uint16_t encode,
                            const zpString& codeText, uint32_t codeA, zefCancelCallback codeB);
    zpError ConvertSelection(StatusList& statuses, EntryList& entries, uint16_t encode, const zpString& codeText,
                             uint32_t codeA, zefCancelCallback codeB);
    // One status per entry in list order (a cancel ends the list early).
    zpError ConvertEntries(StatusList& statuses, EntryList& entries, uint16_t encode, const zpString& codeText,
                           uint32_t codeA, zefCancelCallback codeB);
    // ConvertEntries, then hasErrors: whether any status is an error.
    zpError ConvertEntriesReportErrors(StatusList& statuses, uint16_t& hasErrors, EntryList& entries, uint16_t encode,
                                       const zpString& codeText, uint32_t codeA, zefCancelCallback codeB);
    // xml may be null: XML-selected form sets then go with the others.
    zpError ClassifyEntries(EntryList& entries, EntryList& linked, EntryList& plain, EntryList* xml);
    // --- the check pass: the e-file review of each form set; only error statuses are kept ---
    static constexpr uint32_t kKindReviewFailed = 5;
    static constexpr uint32_t kKindFederalFailed = 6;
    static constexpr uint32_t kKindBothFailed = 7;
    static constexpr uint32_t kKindNotReviewed = 8;
    // checked: how many reviews ran.
    zpError CheckForEFile(StatusList& statuses, EntryList& entries, uint16_t& checked, zCalcErrorList* errors,
                          zdgDiagnosticCacheManager* cache);
    zpError CheckEntries(EntryList& entries, uint16_t& checked, StatusList& statuses, uint16_t& failed,
                         zCalcErrorList* errors, zdgDiagnosticCacheManager* cache);
    zpError CheckEntriesKeepErrors(EntryList& entries, uint16_t& checked, StatusList& statuses, uint16_t& failed,
                                   zCalcErrorList* errors, zdgDiagnosticCacheManager* cache);
    void CheckFormSet(zpError& rError, zctFormSet* formSetTemplate, const zpString& name, uint16_t force,
                      uint16_t& checked, uint32_t& kind, uint32_t& reviewKind, zCalcErrorList* errors,
                      zdgDiagnosticCacheManager* cache);
    // reviewKind: 0 clean, 5 an item found an error, 8 not reviewed. With texts,
    // the failing item's result texts replace its contents.
    static void RunEFileReview(zpError& rError, zccFormSet* formSet, uint32_t& reviewKind, zCalcErrorList* errors,
                               zdgDiagnosticCacheManager* cache, std::vector<zpString>* texts = nullptr);
    // Removes the statuses of kinds 0, 1 and 2.
    static void KeepErrors(StatusList& statuses);

    // An XML list gets the federal form set added unless one of its entries is federal or state-estimated.
    static bool NeedsImplicitFederal(const EntryList& xml);
    // A new implicit entry for the federal form set; throws 539 when there is none.
    std::unique_ptr<zefConversionListEntry> CreateFederalEntry();
    // The federal entry's path for a linked state: the state's output path with the ".tmp"
    // extension; none when the state has no output path.
    static zpError SetFederalTempPath(zefConversionListEntry& federal, const zefConversionListEntry& state);
    static void OrderStatuses(StatusList& statuses, const EntryList& entries, StatusList& produced,
                              EntryList& processed);
    static void AddStatus(const zpString& name, zctFormSet* formSetTemplate, uint32_t kind, const zpString& text,
                          StatusList& statuses, const zpError& error);
    static void AddStatusNoText(const zpString& name, zctFormSet* formSetTemplate, uint32_t kind,
                                StatusList& statuses, const zpError& error);
    static bool HasErrors(const StatusList& statuses);
    // The status kind of a code the conversion code stopped with (21 for any other).
    static uint32_t KindOfStopCode(Error_t_t code);
    // Found or loaded; a form set that was not open is owned by the holder. Throws 15 when
    // the name is not one of the entity's form sets.
    static std::unique_ptr<zefFormSetHolder> LoadFormSetByName(const zpString& name, zccEntity* entity);

    // Complementing every byte; doing it twice restores the data.
    static void EncodeBuffer(zosExpandableBuffer& buffer);
    static void DecodeBuffer(zosExpandableBuffer& buffer) { EncodeBuffer(buffer); }
    static void EncodeBytes(unsigned char* bytes, size_t count);
    // In blocks of 1024 bytes (113: cannot open, 119: read or write failed); blockSizes (may be null) gets each block's size.
    static zpError EncodeFile(const char* path, std::vector<size_t>* blockSizes = nullptr);
    static zpError DecodeFile(const char* path) { return EncodeFile(path); }

    // Results of the selection tests.
    static constexpr uint32_t kSelected = 0;
    static constexpr uint32_t kNotEFiled = 1;
    static constexpr uint32_t kNothingSelected = 2;

    // The e-file ids' field, extension entries 0 and 8, amended entry 0, then
    // the state-estimated value: the first that holds a value selects.
    static uint32_t GetFormSetSelection(zpError& rError, zccFormSet* formSet);
    // 0 when the field holds a value, else 2.
    static uint32_t TestSelectionField(zpError& rError, zccFormSet* formSet, const zctFormID& formId,
                                       const zctFormID& fieldId);
    // 0 when the form set's named value "StateEstimatedSelected" has text, else 2; never an error.
    static uint32_t GetStateEstimatedSelection(zpError& rError, zccFormSet* formSet);
    // The check box of attribute 2199 holds a text starting with "X" or "x" (zefIsReturnPaidWithMarked).
    static bool IsEFileCheckBoxChecked(zccFormSet* formSet);

private:
    // The FormML after the converted text; an error reported without a throw stays the entry's error.
    void AddDualPayload(zpError& rError, uint32_t& kind, zpString& text, zefConversionListEntry& entry,
                        zccFormSet* set, zefCodeSection& section, zosStream& out, bool wrote);
    void ConvertOne(zefConversionListEntry& entry, StatusList& statuses, uint16_t encode, const zpString& codeText,
                    uint32_t codeA, zefCancelCallback codeB, uint16_t linkedIndex, bool& cancelled, bool& federalDone,
                    size_t& federalPosition);

    // In stream mode, the stored entity read into a temporary one for the time of a pass.
    class StreamEntity {
    public:
        StreamEntity(zpError& rError, zefConversion& owner);
        ~StreamEntity();
        StreamEntity(const StreamEntity&) = delete;
        StreamEntity& operator=(const StreamEntity&) = delete;

    private:
        zefConversion& mOwner;
        std::unique_ptr<zccEntity> mEntity;
        bool mAttached = false;
    };

    zccEntityList* mEntities;
    zosStream* mInput = nullptr;
    uint16_t mCompressPayload;
    uint16_t mXmlOption;
    uint16_t mSkipDualPayload;
    zccEntity* mEntity;
    uint16_t mMode;  // 1 entity, 0 stream
};

// The form set's return-paid-with check box (the field attribute 2199 names) holds a text starting
// with "X" or "x"; false without the field or the attribute.
bool zefIsReturnPaidWithMarked(zccFormSet* formSet);
