// zcvCodeInterpreter: runs a converter's compiled code.
//
// The base interpreter runs the base opcodes; this class adds the conversion
// opcodes 101-150 and 191, each of which pops its operands, calls one
// operation of the conversion code section and pushes its result. Before the
// first conversion opcode and every hundredth after it the stop callback is
// asked (10003 when it says stop). Operands are whole zcvOperand records
// (300, made once): beside the base part they carry form numbers, form paths,
// field and array addresses and the place a value was read from.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"

class zcvConversionCodeSection;
class zccFormBase;

using zcvStopCallback = uint16_t (*)();

// A form path: levels from the form set down, and the form set it names
// (0 the source, any other value the target).
struct zcvPath {
    static constexpr uint16_t kMaxLevels = zccFormBase::kMaxDepth;
    uint16_t count = 0;
    uint16_t set = 0;
    zcvPathEntry entries[kMaxLevels];
};

class zcvOperand : public zcpOperand {
public:
    enum : uint16_t { kInteger = 1, kLetter = 2, kFormNumber = 5, kPath = 6 };

    // The conversion part back to a new record's (no path, blank array id).
    void ResetExtension();
    // Marks the conversion part as belonging to the base part as it is now.
    void Stamp();
    // False once the base part was replaced by an operator that knows nothing of the rest.
    bool IsStamped() const;

    uint16_t mFormNumber = 0;
    zcvPath mPath;                   // kind 6, and the path of a field or array address
    zccFormBase* mSourceForm = nullptr;
    uint16_t mSourceField = 0;
    uint16_t mSourceIndex = 0;
    uint16_t mField = 0;             // a field address
    uint16_t mIndex = 0;
    uint16_t mArrayGroup = 0;        // an array address: 1 first group, 2 second
    zctFormID mArrayID;

private:
    uint16_t mStampKind = 0xFFFF;
    uintptr_t mStampPayload = 0;
};

struct zcvStackStorage {
    explicit zcvStackStorage(zpError& rError, int16_t capacity);
    ~zcvStackStorage();
    zcvStackStorage(const zcvStackStorage&) = delete;
    zcvStackStorage& operator=(const zcvStackStorage&) = delete;
    std::vector<zcpOperand*> mPointers;
};

class zcvCodeInterpreter : private zcvStackStorage, public zcpCodeInterpreter {
public:
    static constexpr int16_t kStackSize = 300;
    static constexpr uint16_t kStopInterval = 100;

    // 3 (with a context) when the records cannot be had.
    explicit zcvCodeInterpreter(zpError& rError);
    ~zcvCodeInterpreter() override;

    void SetConversionCodeSection(zcvConversionCodeSection* section) { mConversion = section; }
    zcvConversionCodeSection* GetConversionCodeSection() const { return mConversion; }
    // The section to run, its parameters and the stop callback; the counter starts again.
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, zcvStopCallback stop);
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t parameterCount) override;

    void PopOperand() override;
    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override;
    // Every error of a conversion opcode ends the run.
    bool IsFatalError(const zpError& error) const override { return error.IsError(); }

    uint16_t GetOpcodeCounter() const { return mCounter; }
    // Whole records on the stack.
    bool Push(zpError& rError, zcvOperand& operand);
    bool Pop(zpError& rError, zcvOperand& out);
    zcvOperand* Top();
    // Empties the stack (a finished run leaves nothing behind).
    void ResetStack() { ClearStack(); }

private:
    void Run(zpError& rError, uint8_t opcode, const uint8_t* operands);
    void CallUserProcedure(zpError& rError, uint16_t procedure);
    bool PopIndex(zpError& rError, uint16_t& index);
    bool PopPath(zpError& rError, zcvPath& path);
    void PushValue(zpError& rError, zccValue* value, zccFormBase* form, uint16_t field, uint16_t index);
    void PushInteger(zpError& rError, uint16_t value);
    void PushIntegerValue(zpError& rError, int32_t value);

    zcpAttCodeSection* mRunning = nullptr;
    zcvConversionCodeSection* mConversion = nullptr;
    uint16_t mCounter = 0;
    zcvStopCallback mStop = nullptr;
};
