// zxmlconvCodeInterpreter: runs a form set's compiled XML conversion code.
//
// It adds the opcodes 101-173 to the p-code interpreter: fields and field
// arrays of forms, row counts, sums, form-set references, form steps and form
// addresses, field references, global variables (growable ones grow on
// demand), user procedures, name controls and name lines, and the XML output
// opcodes that drive the lazy generator. Its code section supplies the form
// and field services. The caller's interrupt check is asked on the first of
// its opcodes and on every 100th after (and after each user procedure); a yes
// ends the run with 11630. Opcode 117 ends it with 11632 and its text as the
// message. The operand stack holds 200 entries.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zxmlconvCodeSection;
class zxmlconvXMLGeneratorContext;
class zxmlAttCodeSection;
class zxmlAttGlobalVariables;

// Non-zero asks the run to stop.
using zxmlconvInterruptCheck = uint16_t (*)();

// Codes of the XML conversion.
inline constexpr Error_t_t kxmlconvErrInterrupted = 11630;
inline constexpr Error_t_t kxmlconvErrNotInFormSetList = 11631;
inline constexpr Error_t_t kxmlconvErrStopped = 11632;
inline constexpr Error_t_t kxmlconvErrVersionSkew = 11633;

// Operand kinds beside the base's.
enum : uint16_t {
    kxmlconvOperandStep = 6,     // form step or form-set reference: index | copy << 16
    kxmlconvOperandAddress = 7,  // an owned zxmlconvFormAddress
};

// What opcode 167 builds: a form set (0: the one converted, else the
// form-set list's entry formSetIndex) and steps of (form index, copy number).
struct zxmlconvFormAddress {
    uint16_t reference = 0;
    uint16_t formSetIndex = 0;
    std::vector<std::pair<uint16_t, uint16_t>> steps;
};

class zxmlconvCodeInterpreter : private zcpStackStorage, public zcpCodeInterpreter {
public:
    static constexpr int16_t kStackSize = 200;
    static constexpr uint16_t kPollInterval = 100;

    zxmlconvCodeInterpreter(zpError& rError, zxmlconvCodeSection* owner);
    ~zxmlconvCodeInterpreter() override;

    // Asks the interrupt check on the base's opcodes, every kPollInterval of them.
    void BeforeOpcode(zpError& rError) override;
    // Frees what the derived kinds own.
    void PopOperand() override;
    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override;
    // Also for nested procedures: the running section is kept, the counter starts again.
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t parameterCount) override;
    zpError GetErrorContextText(zpError& rError, const char* sourceFile, uint32_t line) override;
    // The errors that stop a run: the base's, the e-filing stop codes, 11630-11632.
    bool IsFatalError(const zpError& error) const override;
    bool IsSpecialOpcode(const zpError& error) const { return IsFatalError(error); }

    // The run's section, its execution context and the interrupt check.
    void SetCodeSection(zxmlAttCodeSection* section, zcpLocalValue* context, zxmlconvInterruptCheck check);
    void SetGenerator(zxmlconvXMLGeneratorContext* generator) noexcept { mGenerator = generator; }
    zxmlconvXMLGeneratorContext* GetGenerator() const noexcept { return mGenerator; }
    const zpString& GetMessage() const noexcept { return mMessage; }
    uint16_t GetOpcodeCounter() const noexcept { return mCounter; }
    // Element count of a global (0 when there is none).
    uint16_t GetGlobalCount(uint16_t number) const;
    // Empties the stack (what a failed run or a test left).
    void ResetStack() { ClearStack(); }

    // The text of a value for the XML opcodes: dates as "%Y-%m-%d" (type 4),
    // "--%m-%d" (5) and "%Y-%m" (6), whole dollars (type 12) as their digits
    // with a "-" kept for a negative amount, every other type in mode 3.
    static void ValueText(zpError& rError, const zccValue& value, zpString& out);

private:
    struct Global {
        std::vector<std::unique_ptr<zccValue>> elements;
        uint16_t growable = 0;
    };

    void InitGlobals(zpError& rError);
    void GrowGlobal(zpError& rError, Global& global, uint16_t count);
    void FreeGlobals();
    void CallProcedure(zpError& rError, uint16_t number);
    Global* FindGlobal(zpError& rError, uint16_t number);

    // Pops the top operand (an empty stack leaves the error and a blank operand).
    zcpOperand Pop(zpError& rError);
    void Push(zpError& rError, zcpOperand& operand) { PushOrFree(rError, operand); }
    void PushValue(zpError& rError, zccValue* value) { PushOwnedValue(rError, value); }
    // A number from an operand (integer part, 16 bits); the operand is cleared.
    uint16_t PopNumber(zpError& rError);
    // A form address operand taken off the stack; null (with 5) when the top is none.
    std::unique_ptr<zxmlconvFormAddress> PopAddress(zpError& rError);
    // The text of the popped operand and its value type (left as given without a value).
    void PopText(zpError& rError, zpString& out, uint8_t& type);

    zxmlconvXMLGeneratorContext* mGenerator = nullptr;
    zxmlconvCodeSection* mOwner;
    zxmlAttCodeSection* mCodeSection = nullptr;
    zxmlconvInterruptCheck mInterrupt = nullptr;
    uint16_t mCounter = 0;
    zpString mMessage;
    std::unique_ptr<zxmlAttGlobalVariables> mGlobalAttribute;
    std::vector<Global> mGlobals;
    bool mHaveGlobals = false;
};

// Frees the form address a kind-7 operand owns (other operands as Clear does).
void zxmlconvClearOperand(zcpOperand& operand);
