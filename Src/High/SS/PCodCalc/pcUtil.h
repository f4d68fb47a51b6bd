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

// The literal values of the runs in progress on this thread, each made once and lent to
// every push of it until the outermost run ends. A literal is known by its place in the
// code and checked against the code's bytes, so that code loaded again in the same place
// (or other code there) is never given another literal's value. An operand still holding
// one when the run that pushed it ends gets its own copy, so that what a run leaves on
// its stack stays valid after it.
class zcpRunLiterals {
public:
    zcpRunLiterals() = delete;

    // The value of the text literal (NUL-terminated) at code for a push onto stack; null
    // outside a run, for the empty text, for a text a setting could change or refuse, or
    // when no more are kept.
    static const zccValue* Text(zcpOperandStack& stack, const uint8_t* code);
    // The same for the integer literal data at code.
    static const zccValue* Integer(zcpOperandStack& stack, const uint8_t* code, uint32_t data);

    // A run starts and ends (the outermost end frees every kept value).
    static void Enter() noexcept;
    static void Leave() noexcept;
    // How many values are kept now.
    static size_t GetKeptCount() noexcept;
};
