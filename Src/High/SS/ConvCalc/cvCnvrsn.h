// zcvConversion: one run of one converter from a source form set into a target.
//
// The run raises the target's update-begin event, clears the values earlier
// conversions wrote (unless kept), checks that the converter reads this
// source and writes this target, runs the code section, raises the
// update-end event and, for update converters, records the source's data
// version with the target so that an unchanged source can be skipped later.
// Year-to-year runs add what they carried to the target's running total.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvIntrp.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zCalcErrorList;
class zCalcQueue;
class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zccFormSetBase;
class zccValue;
class zcvConversionCodeSection;
class zosStream;
class zctFormSet;
class zctAttFieldPickListList;
class zcvEntity;
class zcvFormSet;

class zcvConversion : public zpBase {
public:
    static constexpr const char* kYearToYearTotal = "TotalY2YValuesXferred";

    zcvConversion();
    ~zcvConversion() override;
    zcvConversion(const zcvConversion&) = delete;
    zcvConversion& operator=(const zcvConversion&) = delete;

    // 103 for a null target or one without template; the source may be null (the check then fails).
    void Init(zpError& rError, const zcvClientConvInfo& converter, zccFormSetBase* source, zccFormSet* target,
              uint16_t mode);
    // Target only, for RunDirect (6 for a null target, 103 for one without template).
    void Init(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* target);
    // One run from source without the version, record-order and clearing steps (mode 4).
    void RunDirect(zpError& rError, zccFormSetBase* source, zCalcErrorList* errorLists);
    // The source is the form set of the converter's source id in an entity data stream,
    // read through the converter's maps when the run starts (520 when the stream's
    // directory lacks it); also the way a file converter (kind 3) reads its source.
    void InitFromStream(zpError& rError, const zcvClientConvInfo& converter, zosStream* source, zccFormSet* target,
                        uint16_t mode);
    // The run creates the target in a new entity from the converter's target template
    // (103 without one, or without a stream) and stores that entity into target when it
    // succeeded; the entity itself goes when the run ends.
    void InitToStream(zpError& rError, const zcvClientConvInfo& converter, zccFormSetBase* source, zosStream* target,
                      uint16_t mode);
    // Both: the source read from one stream, the new entity stored into the other.
    void InitToStream(zpError& rError, const zcvClientConvInfo& converter, zosStream* source, zosStream* target,
                      uint16_t mode);
    // One run; the target is given a calculation error list when it has none. queue runs the
    // calculations a year-to-year run asks for. An interruption (10003) comes back as 10108.
    void Run(zpError& rError, zccEntityList* entities, zCalcErrorList* errorLists, zCalcQueue* queue,
             zcvStopCallback stop, uint16_t clearTarget, uint16_t intermediateFile,
             std::vector<std::string>* messages);

    // Process-wide: skip update runs whose source has not changed (returns the previous value).
    static uint16_t SetSkipUnchanged(uint16_t on);
    static uint16_t GetSkipUnchanged();
    static uint16_t GetActiveCount();
    // The status every conversion interpreter is made with.
    static zpError& GetInterpreterStatus();

    // A text value (type 7) filtered by mode: 1 letters and blanks; 2 lower case raised;
    // 3 letters raised and blanks; 4 letters raised, digits and blanks; 5 letters;
    // 6 letters raised; above 6 nothing. Other types and mode 0 leave the value.
    static void FilterText(zpError& rError, zccValue& value, uint8_t type, uint16_t mode);
    // Sets value to the pick-list entry of field that shares the longest prefix with its
    // text (ASCII case ignored; digits-only texts lose their leading zeros first; the first
    // entry on a tie, entry 0 when none shares a character). Without a readable pick list
    // the value keeps its (normalised) text.
    static void MatchPickListEntry(zpError& rError, zccValue& value, zctAttFieldPickListList& pickList,
                                   uint16_t field);

    uint32_t GetTransferredCount() const { return mTransferred; }
    const zcvClientConvInfo& GetConverter() const { return mConverter; }

    // --- the steps (public for the auto-run and the tests) ---
    // Removes the values earlier conversions wrote from the target (kept: overrides, and
    // without the from-state flag values marked 0x100).
    void ClearTarget(zpError& rError);
    // Kinds 0 and 1: the converter reads the source and writes the target.
    bool CheckFormSets() const;
    // Kind 1: whether the target already holds the source's current data version.
    bool IsUpToDate(uint32_t version);
    void RecordVersion(uint32_t version);
    void PrepareRecordOrder(zpError& rError);
    void AddToYearToYearTotal(uint32_t count);

private:
    void ClearForm(zpError& rError, zccForm* form, uint16_t select, uint16_t keep, bool child);
    // Reads the source form set out of the source stream into a reading entity.
    void LoadSourceFromStream(zpError& rError);
    void ReleaseReader();
    // The source of a run with the intermediate-file flag: the source stream read as an
    // intermediate conversion file through the converter's maps (6 without a stream).
    void LoadIntermediateFile(zpError& rError, zcvStopCallback stop, std::vector<std::string>* messages);
    // The new entity of a run to a target stream, with its one form set as the target.
    void CreateTargetEntity(zpError& rError, zccEntityList* entities);
    // Runs the queued calculations to the end and stores the new entity into the target stream.
    void StoreTargetEntity(zpError& rError, zCalcQueue* queue, zcvStopCallback stop);
    void ReleaseTargetEntity();

    zcvClientConvInfo mConverter;
    zccFormSet* mTarget = nullptr;
    zctFormSet* mTargetTemplate = nullptr;
    zccFormSetBase* mSource = nullptr;
    zosStream* mSourceStream = nullptr;
    zosStream* mTargetStream = nullptr;
    zcvEntity* mReader = nullptr;  // owned: holds a source read from a stream
    zcvFormSet* mIntermediate = nullptr;  // owned: the source read from an intermediate file
    zccEntity* mNewEntity = nullptr;  // owned: the entity a run to a target stream creates
    zccEntity* mPreviousCurrent = nullptr;
    bool mTotalAdded = false;
    zcvConversionCodeSection* mSection = nullptr;
    zcvCodeInterpreter* mInterpreter = nullptr;
    uint16_t mMode = 4;
    bool mDirect = false;
    uint32_t mTransferred = 0;
};
