// zCalcCodeInterpreter: the one FormCalc interpreter every code-section copy runs on.
//
// It adds the form calculation opcodes 101-160 to the base interpreter: an
// operator table (an opcode whose operator has not been written yet answers
// 814, which the base loop clears), a 300-entry operand stack, and the user
// interrupt poll, asked on the first counted opcode of a section and then
// once every 100. The operators work on the calculation queue's running form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/PCodCalc/cpIntrp.h"

class zcaAttCodeSection;
class zccForm;
class zccValue;

// Operand kinds beside the base's.
enum : uint16_t {
    kCalcOperandFormID = 5,
    kCalcOperandPath = 6,
    kCalcOperandEnterableField = 7,
    kCalcOperandFieldAddress = 8,
    kCalcOperandFormFieldAddress = 9,
};

// Base of every FormCalc operator.
class zCalcCodeOperator {
public:
    virtual ~zCalcCodeOperator();
    virtual void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands,
                         zcaAttCodeSection* section, uint16_t interruptible, uint16_t* counter) = 0;
};

class FieldOps : public zCalcCodeOperator {};
class CodeFieldOps : public zCalcCodeOperator {};

// Reads of a field of the running form (131-133); slot 2 pushes the result.
class LocalFieldOps : public FieldOps {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t interruptible, uint16_t* counter) override;
    virtual void Push(zpError& rError, zcpOperandStack& stack, uint16_t field, uint16_t index) = 0;
};

// Assignments (114, 115, 124); slots 2 and 3 give the drop and default flags.
class CodeAssignFieldOps : public CodeFieldOps {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t interruptible, uint16_t* counter) override;
    virtual bool IsDrop() const = 0;
    virtual bool IsDefault() const = 0;
};

// The write rule of a calculated value into the running form: overridden
// fields are never touched, enterable values never blanked, drop and default
// assignments only fill empty fields, and a default never checks a box whose
// group partner is checked. Takes the value (null: a blank).
void AssignLocalField(zpError& rError, zccForm* form, bool enterable, uint16_t field, uint16_t index,
                      zccValue* value, bool drop, bool isDefault);
// State flags a write stores: 0 blank, 2 calculated, 32 drop, 4098 default.
uint16_t CalcWriteMode(const zccValue* value, bool drop, bool isDefault);
// " (in FORM:SECTION)" of the running copy, for messages.
std::string zCalcContextText();
// 900 for an index outside the rows of the field's table (index 0, or any index on a field in no table).
void zCalcCheckFieldIndex(zpError& rError, zccForm* form, uint16_t field, uint16_t index);

// The stack entries, made before the base interpreter that addresses them.
struct zCalcStackStorage {
    explicit zCalcStackStorage(int16_t capacity);
    std::vector<zcpOperand> mEntries;
    std::vector<zcpOperand*> mPointers;
};

class zCalcCodeInterpreter : private zCalcStackStorage, public zcpCodeInterpreter {
public:
    static constexpr int16_t kStackSize = 300;
    static constexpr uint16_t kPollInterval = 100;

    zCalcCodeInterpreter();
    ~zCalcCodeInterpreter() override;

    void BeforeOpcode(zpError& rError) override;
    void PopOperand() override;
    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override;
    void AfterOpcode() override;
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t parameterCount) override;
    // Slot 8: the section of a copy's run; the opcode counter starts again.
    virtual void SetCalcCodeSection(zcaAttCodeSection* section, void* unused, uint16_t interruptible);

    // Drops what a run left on the stack (a section should leave nothing).
    void ResetStack() { ClearStack(); }
    uint16_t GetOpcodeCounter() const { return mCounter; }
    uint16_t IsInterruptible() const { return mInterruptible; }
    zCalcCodeOperator* GetCalcOperator(uint8_t opcode) const;
    // Puts op in the table for the opcode and gives back the one it replaces (op itself for an
    // opcode outside 101-160); tests stand in for operators not written yet.
    std::unique_ptr<zCalcCodeOperator> ReplaceCalcOperator(uint8_t opcode, std::unique_ptr<zCalcCodeOperator> op)
    {
        if (opcode > 100 && opcode <= 160)
            mTable[opcode - 100].swap(op);
        return op;
    }

    // The process-wide interpreter (made on first use, destroyed at unload).
    static zCalcCodeInterpreter& Shared();
    static void DestroyShared();

private:
    zcaAttCodeSection* mRunning = nullptr;
    uint16_t mCounter = 0;
    uint16_t mInterruptible = 1;
    std::unique_ptr<zCalcCodeOperator> mTable[61];  // opcodes 100-160; 100 stays empty
};
