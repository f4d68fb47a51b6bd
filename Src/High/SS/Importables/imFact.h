// The context of one import run: the importable factory, its error log and
// the host's callbacks.
//
// Every object of a run shares one zimImportableFactory: the form-set
// templates, the importable index, one mapping index per template that maps
// importables, the run's messages about data that could not be imported, the
// host's collision and progress hooks and two settings the import
// expressions read. It creates the root instances of parsed trees.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Import/imStatCb.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/Low/ET/Import/imImpIdx.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zCalcQueue;
class zctFormSet;
class zctFormSetList;
class zimImportableInstance;
class zimUniqueInstanceTag;

// The human-readable messages of an import run, in the order they came.
class zimErrorLog : public zpBase {
public:
    // The longest message; longer inserted texts are cut to fit, never dropped.
    static constexpr uint32_t kMaxMessage = 511;

    zimErrorLog() = default;
    ~zimErrorLog() override = default;
    zimErrorLog(const zimErrorLog&) = delete;
    zimErrorLog& operator=(const zimErrorLog&) = delete;

    void AddMessage(zpError& rError, const zpString& message);
    // "The import value "text" cannot be imported into "target"."
    void AddValueError(zpError& rError, const char* valueText, const char* targetText);
    // Reason 0 a missing required value, 1 no more copies, 2 a stated reason; any other is 3.
    void AddInstanceError(zpError& rError, uint16_t reason, const char* nameText, const char* reasonText);

    uint16_t GetCount() const { return uint16_t(mMessages.size()); }
    // A shared copy of message index (empty past the end).
    void GetMessage(uint16_t index, zpString& out) const;
    void Clear() { mMessages.clear(); }

private:
    // format's "%s" in turn replaced by texts, cut so the whole fits kMaxMessage.
    void AddFormatted(zpError& rError, const char* format, std::vector<const char*> texts);

    std::vector<zpString> mMessages;
};

// The host's answers to collisions with data the user entered.
class zimImportCollisionCallback : public zpBase {
public:
    ~zimImportCollisionCallback() override = default;
    // Non-zero: every collision is answered with replace.
    virtual uint16_t ReplaceWithoutAsking() = 0;
    // The choice for one field that already holds the user's data.
    virtual uint16_t AskFieldCollision(zpError& rError, const zpString& firstDescription,
                                       const zpString& secondDescription, const zpString& valueLabel,
                                       const zpString& newText, const zpString& currentText) = 0;
    // 1 replace the existing copies or rows (their texts given), any other value add.
    virtual uint16_t AskCopyCollision(zpError& rError, const zpString& firstDescription,
                                      const zpString& secondDescription, const std::vector<zpString>& existing) = 0;
};

// How a parser tells its host how far it got.
class zimParseStatusCallback : public zpBase {
public:
    ~zimParseStatusCallback() override = default;
    virtual void ReportParseProgress(uint16_t percent) = 0;
};

class zimImportableFactory : public zpBase {
public:
    // Takes both callbacks over (either may be null). The index's errors arrive in rError.
    zimImportableFactory(zpError& rError, zctFormSetList* templates, zCalcQueue* calcQueue,
                         zimImportCollisionCallback* collision, zimImportStatusCallback* status);
    ~zimImportableFactory() override;
    zimImportableFactory(const zimImportableFactory&) = delete;
    zimImportableFactory& operator=(const zimImportableFactory&) = delete;

    // A new root instance the caller owns (the tag is taken over); null, without an error, when undeclared.
    zimImportableInstance* CreateInstance(zpError& rError, const char* name, zimUniqueInstanceTag* tag);
    // The mapping index built for that template, or null.
    zimImportableMappingIndex* FindMappingIndex(const zctFormSet* formSetTemplate) const;
    uint16_t GetMappingIndexCount() const { return uint16_t(mMappingIndexes.size()); }
    // Every mapping index keeps the mappings it loads for the factory's life (a run of many instances).
    void SetKeepMappings(bool on);

    zctFormSetList* GetFormSetTemplateList() const { return mTemplates; }
    zCalcQueue* GetCalcQueue() const { return mCalcQueue; }
    zimErrorLog& GetErrorLog() { return mErrorLog; }
    zimImportableIndex& GetImportableIndex() { return *mIndex; }
    zimImportCollisionCallback* GetCollisionCallback() const { return mCollision.get(); }
    zimImportStatusCallback* GetStatusCallback() const { return mStatus.get(); }
    uint32_t GetProductType() const { return mProductType; }
    void SetProductType(uint32_t type) { mProductType = type; }
    // A run of many instances defers the calculations each undo of an earlier import would
    // run at once (a whole queue per instance, every total over every copy again): the forms
    // are queued as before, and the run calculates them once at its end (RunDeferredCalculations).
    void SetDeferCalculations(bool on) noexcept { mDeferCalculations = on; }
    bool DefersCalculations() const noexcept { return mDeferCalculations; }
    void NoteDeferredCalculations() noexcept { mDeferredPending = true; }
    // Runs what was deferred, once; nothing when nothing was.
    void RunDeferredCalculations(zpError& rError);
    uint16_t UsesAccrualBasis() const { return mUsesAccrualBasis; }
    // The accrual basis is the negation of the cash basis.
    void SetCashBasis(uint16_t cash) { mUsesAccrualBasis = cash == 0 ? 1 : 0; }

private:
    void BuildMappingIndexes(zpError& rError);

    zctFormSetList* mTemplates;
    zCalcQueue* mCalcQueue;
    bool mDeferCalculations = false;
    bool mDeferredPending = false;
    zimErrorLog mErrorLog;
    std::unique_ptr<zimImportCollisionCallback> mCollision;
    std::unique_ptr<zimImportStatusCallback> mStatus;
    std::unique_ptr<zimImportableIndex> mIndex;
    std::vector<std::unique_ptr<zimImportableMappingIndex>> mMappingIndexes;
    uint16_t mUsesAccrualBasis = 0;
    uint32_t mProductType = 0;
};
