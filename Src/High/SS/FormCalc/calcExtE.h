// The form side of an external calculation engine.
//
// A host may plug an engine into the calculation queue (through the form
// engine); nothing in the library installs one. The engine sees form values
// only as records of texts and numbers: the queue sends it every value of the
// open entities once, then the changes the event handler collected, and
// stores the records it returns. While no engine is installed none of this
// runs and no handler exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccForm;
class zccFormSet;
class zccFormValue;
class zccValue;

// One level of a form path.
struct zExternalCalcEngineFormLevel {
    std::string formID;  // up to its first blank
    uint32_t copyNumber = 0;
};

// Where a value lives.
struct zExternalCalcEngineFieldAddress {
    std::string formSetID;
    std::vector<zExternalCalcEngineFormLevel> levels;  // outermost first, the form itself last
    std::string fieldID;                               // empty for a whole form
    uint32_t index = 0;                                // 0 for a plain field
};

struct zExternalCalcEngineItemizationEntry {
    std::string description;
    std::string amount;
    uint32_t split = 0;  // 0 plain, 1 spouse, 2 joint
};

// One value travelling to or from the engine.
struct zExternalCalcEngineFormValue {
    // What a record asks of the form (in returned records anything but 0 and 1 clears the field).
    enum : uint32_t { kChanged = 0, kUnchanged = 1, kRemoved = 2, kFormDeleted = 3 };
    enum : uint32_t { kSplitNone = 0, kSplitSpouse = 1, kSplitJoint = 2 };
    enum : uint32_t { kCalcPlain = 0, kCalcDropAssign = 1, kCalcDefault = 2 };

    zExternalCalcEngineFieldAddress address;
    std::string value;  // empty when the field holds none
    uint8_t override = 0;
    uint8_t entered = 0;
    uint32_t changeKind = kChanged;
    uint32_t split = kSplitNone;
    uint32_t calcKind = kCalcPlain;
    std::vector<zExternalCalcEngineItemizationEntry> itemization;
};

using zExternalCalcEngineFormValueList = std::vector<zExternalCalcEngineFormValue>;

// The engine a host plugs in.
class zExternalCalcEngine {
public:
    virtual ~zExternalCalcEngine();
    // The values that changed (all of them the first time).
    virtual void TakeValues(const zExternalCalcEngineFormValueList& values) = 0;
    // Whether it has something to calculate.
    virtual bool MustCalculate() = 0;
    // Calculates into results; false when it could not.
    virtual bool Calculate(zExternalCalcEngineFormValueList& results) = 0;
};

// State bits of form values read here.
enum : uint16_t {
    kExtStateHasValue = 1,
    kExtStateComputed = 2,
    kExtStateOverride = 8,
    kExtStateItemized = 16,
    kExtStateDropAssign = 32,
    kExtStateComputedExternally = 128,
    kExtStateCalcDefault = 4096,
    kExtStateSpouse = 8192,
    kExtStateJoint = 16384,
};

// Free operations between form data and records; each does nothing once rError holds an error.
namespace zExternalCalcEngineFormValueUtility {

void CollectAllFormValues(zpError& rError, zccEntityList* entityList, zExternalCalcEngineFormValueList& out);
void CollectFormSetValues(zpError& rError, zccFormSet* formSet, zExternalCalcEngineFormValueList& out);
// False when the value is not sent.
bool MakeFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, const zccFormValue* value,
                   zExternalCalcEngineFormValue& record, bool fullCollection);
void MakeDeletedFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, zExternalCalcEngineFormValue& record);
void MakeOverrideOffFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field, uint16_t row,
                              zExternalCalcEngineFormValue& record);
void GetFormLevels(zpError& rError, const zccForm* form, std::vector<zExternalCalcEngineFormLevel>& levels);
void ReadItemization(zpError& rError, zccForm* form, uint16_t field, uint16_t index,
                     zExternalCalcEngineFormValue& record);
bool IsEnteredValue(const zccFormValue* value);
bool IsExchangedField(zccForm* form, uint16_t field, uint16_t index);
std::string ValueToText(const zccFormValue* value);
// A new value the caller owns (null when none could be made).
zccValue* TextToValue(zpError& rError, const std::string& text, uint8_t fieldType);
void StoreFormValues(zccEntityList* entityList, const zExternalCalcEngineFormValueList& records);
void StoreFormValue(zpError& rError, zccForm* form, const zExternalCalcEngineFieldAddress& address,
                    const std::string& text, uint32_t changeKind, uint32_t split, uint32_t calcKind);
// The state bits a returned value is stored with; false when it must not replace old.
bool GetStoreStateBits(const zccFormValue* old, uint32_t split, uint32_t calcKind, uint16_t& bits);
// Takes the value (null clears the field).
zpError SetFieldValue(zccForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t bits);
zccForm* FindOrCreateForm(zpError& rError, zccEntityList* entityList, const zExternalCalcEngineFieldAddress& address);
zccFormSet* FindFormSet(zpError& rError, zccEntityList* entityList, const std::string& formSetID);
// "W2:STATE[2].AMOUNT[3]": the form-set id is not part of it.
void GetFieldAddressText(zpError& rError, std::string& text, const zExternalCalcEngineFieldAddress& address);

}  // namespace zExternalCalcEngineFormValueUtility

// Collects the records of data changes between two hand-overs to the engine.
class zExternalCalcEngineCalcEventHandler : public zccEventTargetBase {
public:
    // Registers for every event of the entity list (the outcome goes to rError).
    zExternalCalcEngineCalcEventHandler(zpError& rError, zccEntityList* entityList);
    virtual ~zExternalCalcEngineCalcEventHandler();
    zExternalCalcEngineCalcEventHandler(const zExternalCalcEngineCalcEventHandler&) = delete;
    zExternalCalcEngineCalcEventHandler& operator=(const zExternalCalcEngineCalcEventHandler&) = delete;

    zpError HandleEvent(zccEvent& event) override;

    void ClearPendingValues() { mPending.clear(); }
    // out becomes the pending records, which are forgotten.
    void TakePendingValues(zExternalCalcEngineFormValueList& out);
    bool HasPendingValues() const noexcept { return !mPending.empty(); }
    const zExternalCalcEngineFormValueList& GetPendingValues() const noexcept { return mPending; }

private:
    zccEntityList* mEntityList = nullptr;
    zExternalCalcEngineFormValueList mPending;
};
