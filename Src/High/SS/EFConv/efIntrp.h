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

#include <cstdint>
#include <memory>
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

// A form set (the current one unless hasFormSet) and the steps to a form in it.
struct zefFormAddress {
    uint16_t hasFormSet = 0;
    uint16_t formSetIndex = 0;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;  // (form index, copy number)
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

