// zcpNewValue and zcpCompressSeparators: small value and text helpers of the calc-code interpreters.
//
// Operators of every interpreter that stands on the calc-code base make new
// result values and tidy name texts the same way; these are the shared forms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zccValue;
class zpString;

// A new empty value the caller owns; null with error 3 when none can be had.
zccValue* zcpNewValue(zpError& rError);

// Removes leading and trailing runs of the separator characters and reduces
// each inner run to its first character. Does nothing when rError holds an error.
void zcpCompressSeparators(zpError& rError, const char* separators, zpString& text);

class zcpOperandStack;
class zcpOperand;

// What the runs of one thread share: the free function of the interpreter running now (for
// the operand kinds only it knows) and the literal values kept for them. A run looks it up
// once and hands it down, so that no push pays for a thread-local look-up.
struct zcpThreadRuns {
    void (*ownKindFree)(zcpOperand&) = nullptr;
    bool freeing = false;  // the free function is running (it may clear through Clear again)

    // This thread's.
    static zcpThreadRuns& Get();
};

// The literal values of this thread's runs, each made once and lent to every push of it.
// They are kept from run to run in a string table of their own, registered in the value
// string directory only while a run is in progress (under a number the directory never
// hands out), so that what callers do to the default table between runs cannot touch them.
// A literal is known by its place in the code and checked against the code's bytes, so that
// code loaded again in the same place (or other code there) is never given another
// literal's value. An operand still holding one when the run that pushed it ends gets its
// own copy, so that what a run leaves on its stack stays valid after it.
class zcpRunLiterals {
public:
    zcpRunLiterals() = delete;

    // The value of the text literal (NUL-terminated) at code for a push onto stack; null
    // outside a run, for a text a setting could change, when the literals' table cannot be
    // registered, or when no more are kept.
    static const zccValue* Text(zcpThreadRuns* runs, zcpOperandStack& stack, const uint8_t* code);
    // The same for the integer literal data at code.
    static const zccValue* Integer(zcpThreadRuns* runs, zcpOperandStack& stack, const uint8_t* code, uint32_t data);

    // A run starts and ends; the thread's state is returned for the run to hand down.
    static zcpThreadRuns& Enter() noexcept;
    static void Leave(zcpThreadRuns& runs) noexcept;
    // How many values this thread keeps now, and the most it keeps (past that, the end of the
    // outermost run drops them all).
    static size_t GetKeptCount() noexcept;
    static size_t GetMaxKept() noexcept;
    // The directory number of the literals' table while a run is in progress.
    static uint16_t GetTableNumber() noexcept;
};
