// zcpCodeInterpreter: the stack machine every calculation language runs on.
//
// It owns the operators of the base opcodes, makes the locals, arrays and
// parameter values of each run, runs nested user procedures on the same
// stack, and decides which operator errors end a run (3, 103, 121 and 900,
// with an "Error Context::" text naming the section; 10003 and 815 as they
// are; 9, 213 and the rest are cleared). Derived interpreters add their own
// opcodes above 100 through ExecuteOpcode. The operand stack is checked, and
// user procedures nest at most 64 deep. A run, with the procedures and runs
// nested in it, takes at most the step budget's opcodes (pStepBdg.h) and
// then ends with kpErrStepBudget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"

class zcpAttCodeSection;

// The stack entries of a derived interpreter, made before the base interpreter takes their
// pointers (the derived class holds it as its first base).
struct zcpStackStorage {
    explicit zcpStackStorage(int16_t capacity);
    std::vector<zcpOperand> mEntries;
    std::vector<zcpOperand*> mPointers;
};

class zcpCodeInterpreter {
public:
    static constexpr uint16_t kMaxNesting = 64;

    // The stack's entries belong to the caller (the derived interpreter).
    zcpCodeInterpreter(zcpOperand** stack, int16_t capacity);
    virtual ~zcpCodeInterpreter();
    zcpCodeInterpreter(const zcpCodeInterpreter&) = delete;
    zcpCodeInterpreter& operator=(const zcpCodeInterpreter&) = delete;

    // --- virtual operations, in slot order ---
    // The base's hooks do nothing; reaching them tells the loop so, and it calls them no more.
    // An override therefore never calls these.
    virtual void BeforeOpcode(zpError& rError)
    {
        rError = 0;
        mBaseBefore = true;
    }
    // Drops the top entry (derived kinds free their own data here).
    virtual void PopOperand();
    // 814: no operator for the opcode.
    virtual void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands);
    virtual void AfterOpcode() { mBaseAfter = true; }
    virtual void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t parameterCount);
    virtual zpError GetErrorContextText(zpError& rError, const char* sourceFile, uint32_t line);
    virtual bool IsFatalError(const zpError& error) const;

    // One operand onto the stack and off it again; the stack is checked (error 5 past either end).
    static bool PushValue(zpError& rError, const zcpOperand& operand, zcpOperandStack& stack)
    {
        return stack.Push(rError, operand);
    }
    static bool PopValue(zpError& rError, zcpOperandStack& stack, zcpOperand& out) { return stack.Pop(rError, out); }
    // The name of form-calculation code section id (13000 to 13299) of the form's template.
    static void GetCodeSectionName(zpError& rError, zpString& out, zctForm* form, uint16_t id)
    {
        zcpCalcCodeOperator::GetCodeSectionName(rError, out, form, id);
    }

    void SetOperator(uint8_t opcode, std::unique_ptr<zcpCalcCodeOperator> op);
    zcpCalcCodeOperator* GetOperator(uint8_t opcode) const;
    zcpLocalValue* GetExecutionContext() const { return mParameters; }
    zcpAttCodeSection* GetCodeSection() const { return mSection; }
    zcpOperandStack& GetStack() { return mStack; }
    // At most steps opcodes a run (0: the process's step budget); a run that reaches it ends
    // with kpErrStepBudget.
    void SetStepLimit(uint64_t steps) { mStepLimit = steps; }
    // The budget the next run starts with.
    uint64_t GetStepLimit() const;
    // What the last run left of its budget (fuzz targets compare runs by it).
    uint64_t GetStepsLeft() const { return mStepsLeft; }

    // Runs the current section from its start; the result is the error that ended it.
    zpError Execute();
    // Runs section nested in the running one (taking and deleting it); its return value is pushed.
    zpError ExecuteUserFunction(zcpAttCodeSection* section);

    // Parameter values of one call: a few in place, more on the heap.
    class ParameterFrame {
    public:
        static constexpr uint16_t kInPlace = 8;
        ParameterFrame() = default;
        ~ParameterFrame()
        {
            if (mOnHeap)
                delete[] mValues;
            else
                for (uint16_t i = 0; i < mCount; ++i)
                    mValues[i].~zcpLocalValue();
        }
        ParameterFrame(const ParameterFrame&) = delete;
        ParameterFrame& operator=(const ParameterFrame&) = delete;
        // count fresh values; null (3) when the heap has no room.
        zcpLocalValue* Make(zpError& rError, uint16_t count)
        {
            if (count == 0)
                return nullptr;
            if (count > kInPlace)
                return MakeOnHeap(rError, count);
            mValues = reinterpret_cast<zcpLocalValue*>(mInPlace);
            for (; mCount < count; ++mCount)
                new (&mValues[mCount]) zcpLocalValue();
            return mValues;
        }

    private:
        zcpLocalValue* MakeOnHeap(zpError& rError, uint16_t count);

        alignas(zcpLocalValue) unsigned char mInPlace[kInPlace * sizeof(zcpLocalValue)];
        zcpLocalValue* mValues = nullptr;
        uint16_t mCount = 0;
        bool mOnHeap = false;
    };

protected:
    // Empties the stack, releasing what the entries own.
    void ClearStack();
    // For a derived interpreter whose own-kind free function (set on the stack) frees every kind:
    // what operand owns freed; operand pushed, or freed when rError holds an error or the stack
    // is full; value (taken over) pushed as an owned value operand (none: one without value);
    // the top entry dropped and freed.
    void FreeOperand(zcpOperand& operand) const;
    void PushOrFree(zpError& rError, zcpOperand& operand);
    void PushOwnedValue(zpError& rError, zccValue* value);
    void DropTop();
    // ExecuteUserFunction without taking the section: the caller keeps it.
    zpError RunUserFunction(zcpAttCodeSection* section);
    // How many runs Execute started are going on (a nested form set's run counts again).
    uint16_t GetRunLevel() const { return mRunLevel; }
    // Whether a procedure of steps opcodes that calls nothing would run to its end from here:
    // the nesting has room for one call more and the budget for its opcodes.
    bool NestedCallFits(uint64_t steps) const { return mDepth < kMaxNesting && mStepsLeft >= steps; }
    // The budget such a procedure spends (after NestedCallFits said it fits).
    void SpendSteps(uint64_t steps) { mStepsLeft -= steps; }
    // Called as the run Execute started at level ends, also when it is left by an exception.
    virtual void RunEnded(uint16_t level) { (void)level; }
    // An interpreter whose AfterOpcode does nothing (and is final) spares the loop the call.
    void SkipAfterOpcode() { mAfterOpcode = false; }
    // An interpreter that polls every interval opcodes, counting them in counter (its own
    // opcodes ask and count there too, in ExecuteOpcode): the loop calls BeforeOpcode before
    // each of the base's opcodes while the count stands at 0 (the first opcode of a section
    // among them) and counts it after it ran; AfterOpcode is then not called.
    void PollEvery(uint16_t* counter, uint16_t interval)
    {
        mPollCounter = counter;
        mPollInterval = interval;
    }

private:
    // nested: a procedure's run, called by RunUserFunction.
    zpError RunSection(bool nested);
    zcpLocalValue* BuildParameterValues(zpError& rError, zcpAttCodeSection* section, uint16_t& count,
                                        ParameterFrame& frame);
    // An opcode's error: 9 and 213 are cleared, the fatal ones (and a stack fault) get the
    // section's context, those that end no run are cleared; whether the run ends.
    bool EndsRun(zpError& error);
    // The opcodes of the section from its position to its end or the error that ends the run.
    // kHooks: whether the hooks are to be called (or the poll counted) after each opcode.
    // Hidden: its label tables are then read without the shared library's table of addresses.
    template <bool kHooks>
    [[gnu::visibility("hidden")]] void RunLoop(zpError& error, zcpRun& run);
    // Whether the section reads the loop's own opcodes with the operand bytes the loop takes.
    bool InlineLengthsFit(const zcpAttCodeSection& section);
    // Drops a value operand, keeping an owned number's storage for a later sum.
    void DropValue(zcpOperand& x);
    // A run's locals: a few in place, more on the heap (the arrays' elements always there).
    struct LocalFrame {
        static constexpr uint16_t kInPlace = 8;
        bool inPlace = false;
        alignas(zcpLocalValue) unsigned char locals[kInPlace * sizeof(zcpLocalValue)];
        zcpLocalValue* arrays[kInPlace];
        zcpArrayBound bounds[kInPlace];
    };
    bool AllocateLocals(zpError& rError, zcpRun& run, LocalFrame& frame);
    void FreeLocals(zcpRun& run, LocalFrame& frame);

    zcpAttCodeSection* mSection = nullptr;
    zcpOperandStack mStack;
    zcpLocalValue* mParameters = nullptr;
    uint16_t mParameterCount = 0;
    uint16_t mDepth = 0;
    uint16_t mRunLevel = 0;
    bool mFaulted = false;  // the last run ended on a stack or nesting fault
    bool mAfterOpcode = true;
    uint16_t* mPollCounter = nullptr;
    uint16_t mPollInterval = 0;
    uint64_t mStepLimit = 0;
    // Opcodes left to the outermost run going on; nested runs and procedures take from it.
    uint64_t mStepsLeft = 0;
    // The thread state of the run that set the operand free function (a nested procedure shares it).
    zcpThreadRuns* mThreadRuns = nullptr;
    // Operators of the base opcodes up to 100; the rest stay empty, so the loop reads any opcode here.
    static constexpr uint8_t kLastBaseOpcode = 100;
    std::unique_ptr<zcpCalcCodeOperator> mOperators[256];
    // The base operators the loop runs itself, by opcode (0: through the operator). An opcode
    // whose operator a derived interpreter replaces goes back to its operator.
    uint8_t mInline[256] = {};
    bool mBaseBefore = false;  // the base's hooks were reached: nothing overrides them
    bool mBaseAfter = false;
    const uint8_t* mCheckedLengths = nullptr;
    bool mLengthsFit = false;
    // Numbers the loop's sums dropped, for its next sums.
    static constexpr uint8_t kSpares = 8;
    uint8_t mSpareCount = 0;
    zccValue* mSpares[kSpares] = {};
};
