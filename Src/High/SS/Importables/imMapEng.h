// zimImportableMappingEngine: writes one imported instance into the forms.
//
// The mapping of the instance's importable runs its statements against the
// instance; the values they yield are grouped per field, converted to the
// field's type and written through the general import, which tags each with
// the instance's source. Before that an earlier import of the same instance
// is undone, the fields the mapping owns are cleared when the source
// replaces, and the places where the user's own data already lives become
// collision contexts; the host's collision callback decides what happens to
// them. A check-only engine runs the same road but writes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Importables/imColCtx.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFldAdr.h"
#include "Src/High/SS/Importables/imGenVal.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/Low/AT/Import/imAtMap.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormAddress;
class zccFormFieldAddress;
class zccFormValue;
class zccValue;
class zgiGeneralImport;
class zimErrorLog;
class zimImportCollisionCallback;
class zimImportStatusCallback;
class zimImportableInstance;
class zimImportableMappingIndex;
class zimImportableMappingTarget;

// The instance's importable has no mapping.
inline constexpr Error_t_t kimErrNoMapping = 10331;

class zimImportableMappingEngine : public zpBase {
public:
    // Choices for a field that already holds the user's data.
    enum : uint16_t { kAdd = 0, kReplace = 1, kKeep = 2 };

    zimImportableMappingEngine(zimImportableMappingIndex* index, uint8_t checkOnly);
    ~zimImportableMappingEngine() override;
    zimImportableMappingEngine(const zimImportableMappingEngine&) = delete;
    zimImportableMappingEngine& operator=(const zimImportableMappingEngine&) = delete;

    // Maps one instance onto one target; messages go to log.
    void MapInstance(zpError& rError, zimImportableInstance* instance, zimImportableMappingTarget* target,
                     zimErrorLog* log, zimImportCollisionCallback* collision, zimImportStatusCallback* status,
                     uint16_t usesAccrualBasis);
    // The same run below a base form address, with the factory's log and
    // collision callback; option is the uses-accrual-basis setting.
    void Run(zpError& rError, zimImportableInstance* source, const zccFormAddress& base, uint32_t first,
             uint32_t second, zimImportStatusCallback* progress, uint16_t option);

    // --- statement executors ---
    void ExecuteStatementList(zpError& rError, const zimAttImportableMappingStatementList& list);
    // slot: the place of the statement decoded from wrapper among a kept list's (filled when empty).
    void ExecuteStatement(zpError& rError, const zimAttImportableMappingStatementWrapper& wrapper,
                          const zimAttImportableMappingStatement** slot = nullptr);
    void ExecuteAssignment(zpError& rError, const zimAttImportableMappingAssignmentStatement& statement);
    void ExecuteItemize(zpError& rError, const zimAttImportableMappingItemizeStatement& statement);
    void ExecuteIf(zpError& rError, const zimAttImportableMappingIfStatement& statement);

    // --- target checks ---
    // The form-field address of a single field address below the target; null on error.
    std::unique_ptr<zccFormFieldAddress> BuildFieldAddress(zpError& rError, const zimFieldAddress& address);
    // Whether the addressed place exists; an address that cannot be built (532) counts as absent.
    bool TargetRowExists(zpError& rError, const zimFieldAddress& address);
    // A value the user entered: set, and neither computed, estimated nor imported.
    static bool ValueHasData(const zccFormValue* value);
    // Whether the form (only fieldNumber's table at index, when given) or a child form holds user data.
    static bool FormHasData(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index);
    // 1 when the field at index holds user data; text gets the value's text.
    static uint16_t GetExistingValueText(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index,
                                         zpString& text);
    // The odometer over counters (reset value 1): false when every counter from position 1 on is 1.
    static bool NextCombination(uint16_t count, uint16_t* counters);
    // The forms below form along the entry's path from depth on, any copy at each step.
    static void CollectForms(zccForm* form, const zimAttImportableMappingFieldEntry& entry,
                             std::vector<zccForm*>& out, uint16_t depth);

    const std::vector<std::unique_ptr<zimCollisionContext>>& GetContexts() const { return mContexts; }

private:
    using ValueList = std::vector<std::unique_ptr<zimGenericMappingValue>>;

    void Prepare(zpError& rError);
    void RunStatement(zpError& rError, const zimAttImportableMappingStatement& statement);
    // The wrapper's expression, the kept one when there is one (else made into own, kept when it can be).
    const zimAttExpression* ExpressionOf(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                         std::unique_ptr<zimAttExpression>& own);
    // A value reference becomes its values, anything else one computed yes/no value.
    void ResolveExpression(zpError& rError, const zimAttExpressionWrapper& wrapper, ValueList& out);
    void AssignValues(zpError& rError, ValueList& values, const zimAttFieldAddress& attribute,
                      ValueList* descriptions);
    // The address read from attribute, copied from the kept one when there is one (prototype: that
    // one, found or kept by an earlier call for the same attribute, else null); null without memory.
    std::unique_ptr<zimFieldAddress> NewFieldAddress(zpError& rError, const zimAttFieldAddress& attribute,
                                                     const zimFieldAddress*& prototype);
    void ExpandFieldAddress(zpError& rError, const zimFieldAddress& address,
                            std::vector<std::unique_ptr<zimFieldAddress>>& out);
    void WriteField(zpError& rError, const zimFieldAddress& address, zimWrappedValues& group);
    void ResolveContextCollision(zpError& rError, zccFormFieldAddress& address);
    uint16_t CheckFieldCollision(zpError& rError, zccFormFieldAddress& address, zimWrappedValues& group);
    // Takes value over.
    void AssignToField(zpError& rError, zccValue* value, zccValue* description, const zpString& text, zccForm* form,
                       const zctFormID& fieldID, uint16_t index, bool replace, bool itemize);
    zccValue* ConvertValueForField(zpError& rError, zccValue* value, const zpString& text, zccForm* form,
                                   uint16_t fieldNumber, bool itemize);
    void ClearMappedFields(zpError& rError);
    void ClearField(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t index);
    void UndoPreviousImport(zpError& rError, zimImportableMappingTarget* target);
    void BuildCollisionContexts(zpError& rError);
    void ReportProgress();
    // Logs a 532 of an address level that cannot be made and clears it; other errors stay.
    void Absorb532(zpError& rError, zimWrappedValues& group);

    zimImportableMappingIndex* mIndex;
    std::unique_ptr<zimExpressionEvaluator> mEvaluator;
    zimImportableInstance* mInstance = nullptr;
    zimImportableMappingTarget* mTarget = nullptr;
    zimErrorLog* mLog = nullptr;
    zimImportCollisionCallback* mCollision = nullptr;
    zimImportStatusCallback* mStatus = nullptr;
    // The mapping run: the index's kept one, or one loaded for this instance alone (own).
    const zimAttImportableMapping* mMapping = nullptr;
    std::unique_ptr<zimAttImportableMapping> mOwnMapping;
    zimKeptMapping* mKept = nullptr;
    std::unique_ptr<zgiGeneralImport> mImport;
    uint32_t mWrittenCount = 0;
    uint32_t mLastNotification = 0;
    std::vector<std::unique_ptr<zimCollisionContext>> mContexts;
    uint8_t mCheckOnly;
};
