// zinExpnEvaluator: the expression evaluator of interview scripts.
//
// Over the script evaluator it adds the interview's built-in functions (they
// read the running topic, its copy numbers, items, import sources and a few
// host services), turns compiled topic addresses into runtime ones, answers
// the interview flag and names the function and frame in error contexts. The
// host services are optional hooks: an empty one is never called.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"

class zctForm;
class zinAttTopicAddress;
class zpcAttLocal;
class zinInterviewItem;
class zinInterviewItemManager;
class zimSourceInstanceDatabase;
class zinTopicAddress;
class zouOutlineItem;

class zinExpnEvaluator : public zpcExpnEvaluator {
public:
    static constexpr uint16_t kClassID = 1432;

    using HasImportSourceHook = std::function<uint16_t(zpError&, const std::vector<std::string>&, uint8_t, zccFormSet*)>;
    using TextToTextHook = std::function<std::string(zpError&, const std::string&)>;
    using TextToNumberHook = std::function<uint16_t(zpError&, const std::string&)>;
    using NumberHook = std::function<uint16_t(zpError&, uint16_t)>;
    using FeatureAllowedHook = zinFeatureAllowedHook;
    using PrepareForIDEHook = zinPrepareForIDEHook;
    using DateTextHook = zinDateTextHook;

    zinExpnEvaluator();
    uint16_t GetClassID() const { return kClassID; }
    // Anything holding the evaluator as a pseudo-calc one is told the interview's number.
    uint16_t GetEvaluatorKind() const override { return kClassID; }

    // The manager's form set and the frame (either may be null).
    void Bind(zinInterviewItemManager* manager, zpcActivationFrame* frame);
    uint32_t GetContextValue() const noexcept { return mContextValue; }
    void SetInterviewFlag(uint16_t flag) noexcept { mInterviewFlag = flag; }
    uint16_t GetInterviewFlag() const noexcept { return mInterviewFlag; }

    void SetHasImportSourceHook(HasImportSourceHook hook) { mHasImportSource = std::move(hook); }
    void SetGetImportAggregatorIdHook(TextToTextHook hook) { mGetAggregatorId = std::move(hook); }
    void SetOpIsQuorrelinHook(TextToNumberHook hook) { mOpIsQuorrelin = std::move(hook); }
    void SetHasOffersHook(NumberHook hook) { mHasOffers = std::move(hook); }
    void SetFeatureAllowedHook(FeatureAllowedHook hook) { mFeatureAllowed = std::move(hook); }
    void SetPrepareForIDEHook(PrepareForIDEHook hook) { mPrepareForIDE = std::move(hook); }
    void SetDateTextHook(DateTextHook hook) { mDateText = std::move(hook); }
    // With a process control the three hooks above are read from it when a function runs, so a
    // callback the host sets or clears meanwhile counts; the evaluator's own serve without one.
    void SetProcessControl(const zinPCM* pcm) noexcept { mProcessControl = pcm; }

    // A new address the caller owns; null on error or for an unknown kind.
    zinTopicAddress* EvaluateTopicAddress(zpError& rError, const zinAttTopicAddress& address);
    // The local and element a topic reference names: given directly (ref) or with the
    // element computed (ref2). False for the other kinds and on error.
    bool GetTopicRefLocal(zpError& rError, const zinAttTopicAddress& address, zpcAttLocal& local,
                          uint16_t& element);

    void GetErrorContextText(zpString& out) const override;
    // Function 12 answers the interview flag.
    void EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                         zpcGenericValue& result) override;
    void EvaluateInterviewBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                  zpcGenericValue& result) override;
    // The sources the entity's data was imported from; null before any import.
    zimSourceInstanceDatabase* GetSourceInstanceDatabase() const;

private:
    zpError ContextError(Error_t_t code, uint16_t function, uint32_t line, const char* detail) const;
    void TopicFunction(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                       zpcGenericValue& result, zinInterviewItemManager& manager, zinInterviewItem& current);
    void FieldFunction(zpError& rError, uint16_t number, const zpcAttValue* operands, zpcGenericValue& result);
    void ImportSourceFunction(zpError& rError, uint16_t number, const zpcAttValue* operands,
                              const std::vector<zpcGenericValue>& values, zpcGenericValue& result);
    void IsFieldsImportSourceType(zpError& rError, uint16_t count, const zpcAttValue* operands,
                                  zpcGenericValue& result);
    void IsPureTransferred(zpError& rError, uint16_t count, const zpcAttValue* operands, zpcGenericValue& result);
    // A table operand: its address, the form it names (null when none is found) and the table's id;
    // false when the operand holds no form address (or cannot be read: rError says which).
    bool ReadTableOperand(zpError& rError, const zpcAttValue& operand, zpcAttTableAddress& table, zccForm*& form,
                          zctFormID& tableID);
    zinTopicAddress* AddressOfItem(zpError& rError, const zouOutlineItem* item) const;

    zinInterviewItemManager* mManager = nullptr;
    uint32_t mContextValue = 0;
    uint16_t mInterviewFlag = 0;
    HasImportSourceHook mHasImportSource;
    TextToTextHook mGetAggregatorId;
    TextToNumberHook mOpIsQuorrelin;
    NumberHook mHasOffers;
    FeatureAllowedHook mFeatureAllowed;
    PrepareForIDEHook mPrepareForIDE;
    DateTextHook mDateText;
    const zinPCM* mProcessControl = nullptr;
};

// The source-type code of a stored type byte: 1 -> 8, 2 -> 1, 4 -> 2, 8 -> 4; 16, 32, 64 stay; 128 is dropped.
uint16_t zimSourceTypeFromByte(uint8_t byte);
