// zefCodeInterpreter: runs a form set's compiled e-file code.
//
// It adds to the p-code interpreter the e-file operands (form-set index, form
// step, form address), the e-file opcodes 101-141 and 161-168, and the calls of
// numbered procedures: record procedures are left out by the code section's
// record selection (their arguments still consumed), counted and closed; page
// header and trailer procedures of a buffered record run untranslated and,
// inside a called form set's run, in the linking form set's context. A cancel
// callback is asked at the first opcode, before every hundredth after it and
// after each procedure (11650). The operand stack of 200 entries belongs to
// the object and is checked: an overflow or underflow ends the run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/EFConv/efTextProc.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zefCodeSection;

// Non-zero asks the run to stop.
using zefCancelCallback = uint16_t (*)();

inline constexpr Error_t_t kefErrCancelled = 11650;
inline constexpr Error_t_t kefErrNotInFormSetList = 11653;
inline constexpr Error_t_t kefErrFailure = 11678;

// Operand kinds beside the base's.
enum : uint16_t {
    kefOperandFormSetIndex = 5,  // payload: the index into the form-set list
    kefOperandFormStep = 6,      // payload: form index | copy << 16
    kefOperandFormAddress = 7,   // payload: an owned zefFormAddress
};

// The steps of a form address, (form index, copy number) each. Nearly every
// address has one or two: up to kInline live in the object, more in a block.
class zefFormSteps {
public:
    using Step = std::pair<uint16_t, uint16_t>;
    static constexpr uint16_t kInline = 4;

    zefFormSteps() = default;
    zefFormSteps(const zefFormSteps& other) { *this = other; }
    zefFormSteps& operator=(const zefFormSteps& other)
    {
        if (this != &other) {
            resize(other.mSize);
            std::copy(other.data(), other.data() + other.mSize, data());
        }
        return *this;
    }

    // n steps, the new ones (0, 0), the kept ones as they were; throws
    // std::bad_alloc without memory, with nothing changed.
    void resize(uint16_t n)
    {
        if (n > Capacity()) {
            std::unique_ptr<Step[]> grown(new Step[n]);
            std::copy(data(), data() + mSize, grown.get());
            mHeap = std::move(grown);
            mHeapCapacity = n;
        }
        Step* steps = data();
        for (uint16_t k = mSize; k < n; ++k)
            steps[k] = Step();
        mSize = n;
    }
    uint16_t size() const noexcept { return mSize; }
    bool empty() const noexcept { return mSize == 0; }
    Step& operator[](uint16_t k) noexcept { return data()[k]; }
    const Step& operator[](uint16_t k) const noexcept { return data()[k]; }
    const Step& back() const noexcept { return data()[mSize - 1]; }
    void pop_back() noexcept { --mSize; }

private:
    uint16_t Capacity() const noexcept { return mHeap ? mHeapCapacity : kInline; }
    Step* data() noexcept { return mHeap ? mHeap.get() : mInline; }
    const Step* data() const noexcept { return mHeap ? mHeap.get() : mInline; }

    Step mInline[kInline];
    std::unique_ptr<Step[]> mHeap;
    uint16_t mHeapCapacity = 0;
    uint16_t mSize = 0;
};

// A form set (the current one unless hasFormSet) and the steps to a form in it.
struct zefFormAddress {
    uint16_t hasFormSet = 0;
    uint16_t formSetIndex = 0;
    zefFormSteps pairs;

    // A program makes and drops an address for nearly every field it reads on
    // another form: each thread keeps the last block given back for the next.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
};

class zefCodeInterpreter : private zcpStackStorage, public zcpCodeInterpreter, public zefProcedureRunner {
public:
    static constexpr int16_t kStackSize = 200;
    static constexpr uint16_t kPollInterval = 100;

    zefCodeInterpreter(zpError& rError, zefCodeSection* owner);
    ~zefCodeInterpreter() override;

    // The base counts its opcodes in the counter and calls this when it comes round to 0.
    void BeforeOpcode(zpError& rError) final;
    void PopOperand() override;
    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override;
    // Final and empty: the base skips it.
    void AfterOpcode() final;
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t parameterCount) override;
    // The base's fatal codes and 501, 510, 11650-11660 and 11678.
    bool IsFatalError(const zpError& error) const override;

    // The section to run, the execution context handed to operators and the cancel callback.
    void SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* context, zefCancelCallback callback);
    void CallProcedure(zpError& rError, uint16_t number);
    // The stream's header and trailer procedures.
    zpError CallProcedure(uint16_t number) override;

    // Releases what an operand holds (a form address's pairs too).
    static void ClearOperand(zcpOperand& operand);

    const zpString& GetFailureText() const noexcept { return mFailureText; }
    zefCancelCallback GetCancelCallback() const noexcept { return mCancel; }
    zefAttCodeSection* GetEFileSection() const noexcept { return mSection; }
    uint16_t GetOpcodeCounter() const noexcept { return mCounter; }
    // Empties the stack (what a failed run or a test left).
    void ResetStack() { ClearStack(); }
    int16_t GetStackDepth() { return int16_t(GetStack().GetTop() + 1); }
    // Procedure sections kept loaded for the runs going on (tests).
    size_t GetKeptProcedureCount() const noexcept { return mProcedures.size(); }
    // Off: every procedure runs through the operators, also one that only writes a text (tests).
    void TakeTextProceduresWhole(bool on) noexcept { mTextWhole = on; }
    // Calls of such procedures that did not go through the operators (tests).
    uint32_t GetTextProceduresTaken() const noexcept { return mTextTaken; }

protected:
    // Drops the procedures kept for the run that ended and those nested in it.
    void RunEnded(uint16_t level) override;

private:
    // A procedure's section, pinned from its first call until the run it was
    // first called in ends: a run holds its templates, so their blocks stay put.
    struct KeptProcedure {
        std::unique_ptr<zefAttUserProcedure> section;
        zctFormSet* formSet = nullptr;
        uint16_t number = 0;
        uint16_t level = 0;
        bool busy = false;  // running (a recursive call takes a section of its own)
        // The procedure read as one that only writes a text (null: it is none).
        std::unique_ptr<zefTextProcedure> text;
    };
    static constexpr size_t kMaxKeptProcedures = 64;
    // The kept section of the procedure, loaded and marked busy; null (rError set) when it cannot load.
    KeptProcedure* KeepProcedure(zpError& rError, zctFormSet* formSet, zcpAttCodeSection* running, uint16_t number,
                                 std::unique_ptr<zefAttUserProcedure>& unkept);

    // Asks the callback when the counter is at 0 (the first opcode, every hundredth).
    bool Cancelled(zpError& rError, uint32_t line)
    {
        return mCounter == 0 && mCancel && AskCancel(rError, line);
    }
    bool AskCancel(zpError& rError, uint32_t line);
    void Count()
    {
        if (++mCounter >= kPollInterval)
            mCounter = 0;
    }

    zcpOperand Pop(zpError& rError);
    void Push(zpError& rError, zcpOperand& operand) { PushOrFree(rError, operand); }
    // An owned value operand (none: a value operand without value); nothing on an error.
    void PushValue(zpError& rError, zccValue* value) { PushOwnedValue(rError, value); }
    uint16_t PopWholeNumber(zpError& rError);
    uint16_t PopBothFlag(zpError& rError);
    // The address of the popped operand; null (with 5) when it is none.
    std::unique_ptr<zefFormAddress> PopAddress(zpError& rError);
    // Takes the popped operand's value: owned ones over, others copied (null without value).
    zccValue* TakeValue(zpError& rError, zcpOperand& operand, uint32_t line);
    // The n popped operands as columns, in the order they were pushed.
    void PopColumns(zpError& rError, uint16_t n, std::vector<std::vector<std::unique_ptr<zccValue>>>& out,
                    uint32_t line);
    void PopArray(zpError& rError, std::vector<std::unique_ptr<zccValue>>& out, uint32_t line);

    void CallMainFormSet(zpError& rError, const uint8_t* operands);
    // The call of a procedure that only writes a text, on its arguments on the stack: what the
    // operators would do, without them. False, with nothing changed, where they might differ.
    bool RunTextProcedure(zpError& rError, const zefTextProcedure& procedure);

    // A section of a call going on and its e-file kind: set again when the call starts and ends,
    // it needs no type test.
    struct KnownSection {
        zcpAttCodeSection* section = nullptr;
        zefAttCodeSection* efile = nullptr;
    };
    // The last kept procedure found by number (number % kRecentSlots); emptied as kept ones go.
    static constexpr size_t kRecentSlots = 16;

    zefCodeSection* mOwner;
    std::vector<std::unique_ptr<KeptProcedure>> mProcedures;
    KeptProcedure* mRecent[kRecentSlots] = {};
    KnownSection mCalled;
    KnownSection mCaller;
    zefAttCodeSection* mSection = nullptr;
    zefCancelCallback mCancel = nullptr;
    uint16_t mCounter = 0;
    bool mTextWhole = true;
    uint32_t mTextTaken = 0;
    zpString mFailureText;
};

