// The base operators.
#include "Src/High/SS/PCodCalc/miscOps.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

using Op = zcpCalcCodeOperator;

// Error 3 of a value that could not be made, named after the operators' own source.
zpError NoMemoryIn(const char* source, uint32_t line)
{
    zpError error(Error_t_t(3));
    error.AddContext(zpCStringContext(source, line, "no memory for a value"));
    return error;
}

// A new value of type 10 holding data (null with error 3 when none can be had).
zccValue* NewInteger(zpError& rError, uint32_t data)
{
    // The error is collected in a local one, so rError changes just when no value was made; an
    // error the caller already holds survives a success.
    zpError local(0);
    zccValue* value = zcpNewValue(local);
    if (!value) {
        rError = local;
        return nullptr;
    }
    value->SetType(10);
    value->SetRawData(data);
    return value;
}

zccValue* NewCopy(zpError& rError, const zccValue& source)
{
    // The copy belongs to the caller. If the assignment fails, the new value is deleted, so a null
    // result comes with an error in rError and leaves nothing to free.
    zpError local(0);
    zccValue* value = zcpNewValue(local);
    if (value)
        value->Assign(local, &source, zccValue::GetDefaultTableNumber());
    if (local.IsError()) {
        delete value;
        rError = local;
        return nullptr;
    }
    return value;
}

// Pops one operand (an empty stack leaves the error set and a blank operand).
zcpOperand Pop(zpError& rError, zcpRun& run)
{
    // zcpOperand has no destructor, so leaving scope frees nothing: an operand popped here must be
    // given to Drop, pushed again or have its value taken over, or an owned value leaks.
    zcpOperand x;
    run.stack->Pop(rError, x);
    return x;
}

// A push the stack refused (full): the operand is dropped.
[[gnu::noinline]] void DropRefused(zcpRun& run, zcpOperand& x) { run.stack->Drop(x); }

// Inline: nearly every operator ends in a push.
[[gnu::always_inline]] inline void Push(zpError& rError, zcpRun& run, zcpOperand& x)
{
    // After a push that succeeded, the stack's entry carries the duty to free an owned value, so
    // the caller must not drop x as well.
    if (!run.stack->Push(rError, x))
        DropRefused(run, x);
}

// With owns 1 the value goes to whoever pops it. With owns 0 it is lent, and the lender has to
// keep it alive while the operand is in use.
[[gnu::always_inline]] inline void PushValue(zpError& rError, zcpRun& run, zccValue* value, uint16_t owns,
                                             uint16_t kind = zcpOperand::kValue)
{
    zcpOperand x;
    x.SetValue(value, owns, kind);
    Push(rError, run, x);
}

// Pushes also when rError holds the operation's own error; a failed push's error wins (a full
// stack sets its error whatever rError held).
[[gnu::always_inline]] inline void PushKeeping(zpError& rError, zcpRun& run, zccValue* value, uint16_t owns,
                                               uint16_t kind = zcpOperand::kValue)
{
    PushValue(rError, run, value, owns, kind);
}

void PushBoolean(zpError& rError, zcpRun& run, bool on)
{
    zcpOperand x;
    x.SetBoolean(on);
    Push(rError, run, x);
}

// --------------------------------------------------------------- control flow

class OpCodeJump : public Op {
public:
    // The inline word is a position in the section and is set as it stands, not added to the
    // current position.
    void Execute(zpError&, zcpRun& run, const uint8_t* operands) override { run.section->SetPosition(Word(operands, 0)); }
};

// kWhen is the truth that makes the jump, kPushBack whether the condition then stays on the stack
// as a result. The push-back forms give short-circuit logic: when the left side of an "or" is
// true, the right side is jumped over and the left operand is the answer.
template <bool kWhen, bool kPushBack>
class ConditionalJump : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        zcpOperand c = Pop(rError, run);
        if (rError.IsError())
            return;
        bool jump = c.IsTrue() == kWhen;
        if (jump)
            run.section->SetPosition(Word(operands, 0));
        // The operand goes one way or the other: pushed back together with its ownership, or
        // dropped. Without a jump even a push-back form drops it, so the code that follows starts
        // without the condition on the stack.
        if (jump && kPushBack)
            Push(rError, run, c);
        else
            run.stack->Drop(c);
    }
};
using OpCodeJumpIfTrue = ConditionalJump<true, false>;
using OpCodeJumpIfFalse = ConditionalJump<false, false>;
using OpCodePushAndJumpIfTrue = ConditionalJump<true, true>;
using OpCodePushAndJumpIfFalse = ConditionalJump<false, true>;

class OpCodeNot : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand x = Pop(rError, run);
        if (rError.IsError())
            return;
        // The truth is read first because Drop frees an owned value that IsTrue looks at.
        bool result = !x.IsTrue();
        run.stack->Drop(x);
        PushBoolean(rError, run, result);
    }
};

class OpCodeHasValue : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand x = Pop(rError, run);
        if (rError.IsError())
            return;
        // A list counts by its number of elements, even if these have no value. For other operands
        // a payload is enough: a value holding the number 0 is present, while a false boolean is
        // not.
        bool result = x.mKind == zcpOperand::kList ? x.mCount != 0 : x.HasPayload();
        run.stack->Drop(x);
        PushBoolean(rError, run, result);
    }
};

// Tests whether the top operand equals one of n items or lies in a range. Inline come the count
// word and one byte per item, non-zero for a range. On the stack below the tested operand, an item
// takes one operand and a range two, the high end above the low one.
class OpCodeIn : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        zcpOperand t = Pop(rError, run);
        if (rError.IsError())
            return;
        zccValue* test = t.mKind == zcpOperand::kBoolean ? nullptr : t.GetValue();
        bool match = false;
        // work carries the converted test value from one item to the next, so a row of items of
        // the same type needs a single conversion.
        zccValue work;
        zpError conversion(0);
        // The loop goes on after a match, since the operands that are left must still come off the
        // stack before the result is pushed.
        for (uint16_t i = 0; i < n && rError.IsOK(); ++i) {
            bool range = operands[2 + i] != 0;
            zcpOperand v = Pop(rError, run);
            zcpOperand low;
            if (range && rError.IsOK())
                low = Pop(rError, run);
            if (test && !match && rError.IsOK()) {
                zpError e(0);
                if (!range) {
                    if (zccValue* item = v.GetValue()) {
                        if (work.GetType() != item->GetType() || work.GetType() == 0)
                            ConvertValue(e, *test, work, item->GetType());
                        match = e.IsOK() && work.Equals(*item, 0);
                    }
                } else {
                    // Code 4 is less or equal and code 3 greater or equal: 5 in the range 1 to 9
                    // passes as 5 <= 9 and 5 >= 1, so both ends belong to the range.
                    match = zcpEvaluator::OperatorCompare(e, 4, test, v.GetValue()) &&
                            zcpEvaluator::OperatorCompare(e, 3, test, low.GetValue());
                }
                if (e.IsError())
                    conversion = e;
            }
            run.stack->Drop(v);
            run.stack->Drop(low);
        }
        run.stack->Drop(t);
        if (rError.IsError())
            return;
        // The boolean is pushed before a conversion error is reported, so the code after this
        // operator finds its operand either way.
        PushBoolean(rError, run, match);
        if (rError.IsOK() && conversion.IsError())
            rError = conversion;
    }
};

// The two case selections differ in where their targets start among the inline
// words and in what a selector no case matches does.
class OpCodeCase : public Op {
public:
    // The offset of the first case target, in 16-bit words from the count word.
    virtual uint32_t GetOperationCode() const { return 1; }
    // Without a match the next instruction follows.
    virtual void OnNoMatch(zcpRun&, const uint8_t*) {}

    // Pops the selector, then the n case values, and takes the first one popped that equals the
    // selector. The target of case i is inline word GetOperationCode() + i: a match on the second
    // case reads byte offset 4 here, and byte offset 6 in the class with an otherwise target.
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        const uint32_t first = GetOperationCode();
        zcpOperand s = Pop(rError, run);
        if (rError.IsError())
            return;
        zccValue placeholder;
        zpError ignored(0);
        placeholder.SetData(ignored, 10, 0, 0, zccValue::GetDefaultTableNumber());
        // A selector without a value, a boolean included, is compared as a placeholder that takes
        // on the type of each case value in turn.
        bool usePlaceholder = s.GetValue() == nullptr || s.mKind == zcpOperand::kBoolean;
        zccValue* selector = usePlaceholder ? &placeholder : s.GetValue();
        int matched = -1;
        zpError conversion(0);
        for (uint16_t i = 0; i < n && rError.IsOK(); ++i) {
            zcpOperand c = Pop(rError, run);
            if (rError.IsError())
                break;
            // Once a case has matched, the remaining ones are popped and dropped without being
            // compared.
            if (matched < 0) {
                zccValue work;
                zpError e(0);
                zccValue* value = c.mKind == zcpOperand::kBoolean ? nullptr : c.GetValue();
                if (usePlaceholder && value)
                    placeholder.SetType(value->GetType());
                // The case value is converted to the selector's type, not the other way round. A
                // case without a value stands for raw data 0, or for the handle pair 65535, 65535
                // when the selector has a handle type.
                if (value) {
                    ConvertValue(e, *value, work, selector->GetType());
                } else if (zccValue::IsHandleTypeCode(selector->GetType())) {
                    work.SetType(selector->GetType());
                    work.SetHandle(65535, 65535);
                } else {
                    work.SetType(selector->GetType());
                    work.SetRawData(0);
                }
                // A case that can't be converted counts as no match. Its error is held back until
                // the jump is made, so a later case can still be chosen.
                if (e.IsError())
                    conversion = e;
                else if (selector->Equals(work, 0))
                    matched = i;
            }
            run.stack->Drop(c);
        }
        run.stack->Drop(s);
        if (rError.IsError())
            return;
        if (matched >= 0)
            run.section->SetPosition(Word(operands, 2 * (first + uint32_t(matched))));
        else
            OnNoMatch(run, operands);
        if (conversion.IsError())
            rError = conversion;
    }
};

// The inline words are the count, the otherwise target and then the case targets, which is why the
// first case target is word 2.
class OpCodeCaseWithOtherwise : public OpCodeCase {
public:
    uint32_t GetOperationCode() const override { return 2; }
    // The otherwise target is the word after the count.
    void OnNoMatch(zcpRun& run, const uint8_t* operands) override { run.section->SetPosition(Word(operands, 2)); }
};

// ------------------------------------------------------------------- literals

class OpTypeStringLiteral : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        // Kept from run to run and lent to each push, as a local's value is.
        if (rError.IsOK() && operands)
            if (const zccValue* kept = zcpRunLiterals::Text(run.threadRuns, *run.stack, operands)) {
                // The const is cast away to fit the operand's pointer type; owns 0 keeps a later
                // Drop from freeing the kept value.
                PushValue(rError, run, const_cast<zccValue*>(kept), 0);
                return;
            }
        // Reached when no kept literal was given. The new value is pushed as owned; if none could
        // be made, an operand without a value takes its place and the error stays in rError.
        zccValue* value = zcpNewValue(rError);
        // The empty literal is a text without text: what setting "" would leave.
        if (value && (!operands || operands[0] == 0)) {
            value->SetType(zccValue::kText);
            value->SetRawData(zccValue::kNoText);
        } else if (value) {
            value->Set(rError, 7, reinterpret_cast<const char*>(operands), 0, zccValue::GetDefaultTableNumber());
        }
        PushKeeping(rError, run, value, 1);
    }
};

class OpTypeIntegerLiteral : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        // The inline number is read low byte first: the bytes 10 27 00 00 (hex) give 10000.
        uint32_t data = operands ? uint32_t(operands[0]) | (uint32_t(operands[1]) << 8) |
                                       (uint32_t(operands[2]) << 16) | (uint32_t(operands[3]) << 24)
                                 : 0;
        if (rError.IsOK() && operands)
            if (const zccValue* kept = zcpRunLiterals::Integer(run.threadRuns, *run.stack, operands, data)) {
                PushValue(rError, run, const_cast<zccValue*>(kept), 0);
                return;
            }
        zccValue* value = NewInteger(rError, data);
        PushKeeping(rError, run, value, 1);
    }
};

class OpTypeDecimalLiteral : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        int32_t scaled = operands ? int32_t(uint32_t(operands[0]) | (uint32_t(operands[1]) << 8) |
                                            (uint32_t(operands[2]) << 16) | (uint32_t(operands[3]) << 24))
                                  : 0;
        // The word after the four number bytes is the count of decimal places. It goes into the
        // number and also picks the type of the value.
        uint16_t places = Word(operands, 4);
        zpFixPoint number(scaled, places);
        zccValue* value = zcpNewValue(rError);
        if (value)
            value->Set(rError, zccValue::TypeForDecimals(places), number, 0);
        PushKeeping(rError, run, value, 1);
    }
};

class OpTypeBooleanLiteral : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        // The literal is a character: '0' is false, another byte is true, and so is a literal
        // without operands.
        PushBoolean(rError, run, !operands || operands[0] != '0');
    }
};

class OpTypeCharLiteral : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        // The character is held as an integer with its byte code, 65 for 'A'. The operand's kind
        // is what marks it as a character.
        zccValue* value = NewInteger(rError, operands ? operands[0] : 0);
        PushKeeping(rError, run, value, 1, zcpOperand::kCharacter);
    }
};

class OpTypeNoValue : public Op {
public:
    // An operand without a value still takes a place on the stack, so operators that pop a fixed
    // number of operands keep their count.
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override { PushValue(rError, run, nullptr, 0); }
};

// -------------------------------------------------------------------- locals

void PushLocal(zpError& rError, zcpRun& run, zcpLocalValue* v)
{
    // The value is lent, not copied: the operand points into the local itself, so a change to the
    // local before the operand is used shows through. The character mark travels on as the
    // operand's kind.
    if (v && v->mHasValue)
        PushValue(rError, run, &v->mValue, 0, v->mCharacter ? zcpOperand::kCharacter : zcpOperand::kValue);
    else
        PushValue(rError, run, nullptr, 0);
}

// The address (n, 0) of local or parameter n.
template <bool kParameter>
class PlainAddress : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        // The lookup serves as a check that n exists; its pointer isn't kept, because the address
        // operand carries numbers. Without such a local or parameter nothing is pushed.
        if (!(kParameter ? run.Parameter(rError, n) : run.Local(rError, n)))
            return;
        zcpOperand x;
        x.SetAddress(n, 0);
        Push(rError, run, x);
    }
};
using OpTypeLocalVarAddress = PlainAddress<false>;
using OpTypeUserProcParamAddress = PlainAddress<true>;

class OpTypeLocalVarValue : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        zcpLocalValue* v = run.Local(rError, Word(operands, 0));
        if (v)
            PushLocal(rError, run, v);
    }
};

// Pops an element index of array n and checks it: false when nothing could be popped.
bool PopCheckedIndex(zpError& rError, zcpRun& run, uint16_t n, uint16_t& index)
{
    zcpOperand i = Pop(rError, run);
    if (rError.IsError())
        return false;
    // A true result doesn't mean that the index is good. After a bad index the method also returns
    // true, with rError set, and the caller still has to push something in place of the operand
    // popped here.
    index = Op::TakeIndex(rError, i, run.stack);
    if (rError.IsOK())
        Op::CheckLocalArrayIndex(rError, n, index, run.section);
    return true;
}

class OpTypeLocalElemAddress : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0), index = 0;
        if (!PopCheckedIndex(rError, run, n, index))
            return;
        zcpOperand x;
        x.SetAddress(n, index);
        // The address is pushed even after a bad index, which keeps the stack's depth. The push
        // gets an error of its own, so the index error in rError stays unless the push fails too.
        zpError push(0);
        Push(push, run, x);
        if (push.IsError())
            rError = push;
    }
};

class OpTypeLocalElemValue : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0), index = 0;
        if (!PopCheckedIndex(rError, run, n, index))
            return;
        // After a bad index no element is read and no array resized; an operand without a value
        // stands in for the element.
        if (rError.IsError()) {
            zpError push(0);
            PushValue(push, run, nullptr, 0);
            return;
        }
        // The resize has to come before the lookup, so that Element sees the array at the size the
        // index needs.
        ResizeLocalArray(rError, run, n, index);
        zcpLocalValue* v = run.Element(rError, n, index);
        zpError push(0);
        PushLocal(push, run, v);
        if (push.IsError())
            rError = push;
    }
};

class OpTypeLocalArray : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        // A null element without an error is let through; the array's bound then decides how many
        // elements are copied, none for a size of 0.
        if (!run.Element(rError, n, 0) && rError.IsError())
            return;
        uint16_t count = run.bounds ? run.bounds[n].mSize : 0;
        zcpOperand list;
        list.mKind = zcpOperand::kList;
        list.mOwns = 1;
        list.mCount = 0;
        if (count > 0) {
            // The closing parentheses fill the array with null pointers, so an element that has no
            // value stays null in the list.
            list.mArray = new (std::nothrow) zccValue*[count]();
            if (!list.mArray) {
                rError = zpError(zpExceptionBase(3, "Src/High/SS/PCodCalc/miscOps", __LINE__, true));
                return;
            }
            list.mCount = count;
            // Each value is copied because the list owns and frees its values, while the run goes
            // on using the ones in the array.
            for (uint16_t j = 0; j < count; ++j)
                if (run.arrays[n][j].mHasValue)
                    list.mArray[j] = NewCopy(rError, run.arrays[n][j].mValue);
        }
        Push(rError, run, list);
    }
};

class OpTypeList : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        zcpOperand list;
        list.mKind = zcpOperand::kList;
        list.mOwns = 1;
        if (n > 0) {
            list.mArray = new (std::nothrow) zccValue*[n]();
            if (!list.mArray) {
                rError = zpError(zpExceptionBase(3, "Src/High/SS/PCodCalc/miscOps", __LINE__, true));
                return;
            }
            list.mCount = n;
        }
        // The top operand is the last element, so the array is filled from its end: pushing 1, 2,
        // 3 gives the list 1, 2, 3. The test is made before k counts down, so element 0 is still
        // filled and the loop then ends.
        for (uint16_t k = n; k-- > 0;) {
            zcpOperand x = Pop(rError, run);
            if (rError.IsError())
                break;
            MakeValueOperand(rError, x);
            zccValue* value = x.GetValue();
            // An owned value moves into the list as it is, and a lent one is copied. An operand
            // with no value to give, such as a nested list, is dropped and leaves a null element.
            if (value && !x.mOwns)
                value = NewCopy(rError, *value);
            else if (!value)
                run.stack->Drop(x);
            list.mArray[k] = value;
        }
        if (rError.IsError()) {
            // Dropping the list frees the array together with the values gathered so far.
            run.stack->Drop(list);
            return;
        }
        Push(rError, run, list);
    }
};

// The place an address names (a local, an element grown to reach it, or a value reference).
zccValue* Target(zpError& rError, zcpRun& run, const zcpOperand& address, zcpLocalValue*& local)
{
    local = nullptr;
    // A reference points straight at a value. local then stays null, which tells the caller that
    // there is no has-value flag or character mark to update.
    if (address.mKind == zcpOperand::kReference)
        return address.GetValue();
    uint16_t n = address.GetAddressNumber(), i = address.GetAddressIndex();
    // Index 0 is looked up as a plain local; a higher index first makes the array reach it.
    if (i != 0) {
        Op::ResizeLocalArray(rError, run, n, i);
        local = run.Element(rError, n, i);
    } else {
        local = run.Local(rError, n);
    }
    return local ? &local->mValue : nullptr;
}

class OpCodeAssign : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        // The value lies above the address, so it comes off first. A pop that fails leaves a blank
        // operand, so both can be dropped below whichever pop went wrong.
        zcpOperand v = Pop(rError, run);
        zcpOperand a = Pop(rError, run);
        if (rError.IsError()) {
            run.stack->Drop(v);
            run.stack->Drop(a);
            return;
        }
        zcpLocalValue* local = nullptr;
        zccValue* target = Target(rError, run, a, local);
        if (target) {
            // The mark is cleared first and set again below for a character value, so a number
            // assigned over a character doesn't keep it.
            if (local)
                local->mCharacter = 0;
            bool has = true;
            // The target keeps its own type: a boolean is written into it as raw 0 or 1, and
            // another value is converted to that type.
            if (v.mKind == zcpOperand::kBoolean) {
                target->SetRawData(v.GetBooleanPayload() & 0xFF);
            } else if (zccValue* value = v.GetValue()) {
                // A text put back into itself (a local joined to nothing is the local) stays
                // as it is: converting it would free the text it copies from.
                if (value != target || !value->IsHandleType())
                    ConvertValue(rError, *value, *target, target->GetType());
                if (local && v.mKind == zcpOperand::kCharacter)
                    local->mCharacter = 1;
            } else {
                // A handle is released before the data is zeroed, because the zero overwrites the
                // handle that Release needs.
                if (target->IsHandleType())
                    target->Release();
                target->SetRawData(0);
                target->SetFlagByte(0);
                has = false;
            }
            if (local)
                local->mHasValue = has ? 1 : 0;
        }
        run.stack->Drop(v);
        run.stack->Drop(a);
    }
};

class OpCodeBlank : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand a = Pop(rError, run);
        if (rError.IsError())
            return;
        if (a.mKind == zcpOperand::kReference) {
            // A reference comes without a has-value flag, so the value itself is emptied, again
            // with the handle released before its data is overwritten.
            if (zccValue* value = a.GetValue()) {
                if (value->IsHandleType())
                    value->Release();
                value->SetRawData(0);
                value->SetFlagByte(0);
            }
            return;
        }
        zcpLocalValue* local = nullptr;
        Target(rError, run, a, local);
        if (local) {
            // For a local the cleared flag is what makes it blank; its old data and type stay in
            // mValue.
            local->mHasValue = 0;
            local->mCharacter = 0;
        }
        // Bad code can leave an owned operand (a list, say) where an address belongs.
        run.stack->Drop(a);
    }
};

// Steps the raw data of a local by one without touching the stack. The step is cast to unsigned:
// -1 becomes 4294967295, and adding that to 5 wraps round to 4. The local counts as having a value
// afterwards, even if it had none before.
template <int kStep>
class IndexStep : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        if (zcpLocalValue* v = run.Local(rError, Word(operands, 0))) {
            v->mValue.SetRawData(uint32_t(v->mValue.GetData() + uint32_t(kStep)));
            v->mHasValue = 1;
        }
    }
};
using OpCodeIndexIncrement = IndexStep<1>;
using OpCodeIndexDecrement = IndexStep<-1>;

// Adds up the elements of array n from low to high, both ends included, and skips those without a
// value. If elements 2 to 4 hold 10, nothing and 5, the range 2 to 4 gives 15.
class OpCodeSumLocalVarRange : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        zcpOperand high = Pop(rError, run);
        zcpOperand low = Pop(rError, run);
        if (rError.IsError()) {
            run.stack->Drop(high);
            return;
        }
        uint16_t to = TakeIndex(rError, high, run.stack);
        uint16_t from = rError.IsOK() ? TakeIndex(rError, low, run.stack) : 0;
        // When the high index was bad, low was not taken as an index, so it has to be dropped
        // here.
        run.stack->Drop(low);
        if (rError.IsOK())
            CheckLocalArrayIndex(rError, n, from, run.section);
        if (rError.IsOK())
            CheckLocalArrayIndex(rError, n, to, run.section);
        zccValue* sum = nullptr;
        // An addition's error does not stop the sum, but the last one is the operator's.
        zpError added(0);
        if (rError.IsOK() && from <= to) {
            // j is wider than the indexes on purpose of the end test: a 16-bit counter would wrap
            // from 65535 to 0 and never get past a high bound of 65535.
            for (uint32_t j = from; j <= to; ++j) {
                zpError e(0);
                zcpLocalValue* v = run.Element(e, n, uint16_t(j));
                if (!v) {
                    if (e.IsError())
                        rError = e;
                    if (e.IsError())
                        break;
                    continue;
                }
                if (!v->mHasValue)
                    continue;
                // The running sum takes each next sum itself.
                if (!sum) {
                    // The first value found is added to nothing, which gives a separate value for
                    // the running sum. Later sums go into that one, so the array's elements stay
                    // as they are.
                    sum = zcpEvaluator::OperatorMath(e, 1, sum, &v->mValue);
                } else if (!zcpEvaluator::OperatorMath(e, 1, sum, &v->mValue, *sum)) {
                    delete sum;
                    sum = nullptr;
                }
                added = e;
            }
        }
        if (rError.IsOK())
            rError = added;
        // A range that runs backwards, 5 to 3 say, adds nothing and gives an operand without a
        // value, as does a range of blank elements.
        PushKeeping(rError, run, sum, 1);
    }
};

// ---------------------------------------------------------------- expressions

// Each comparison leaf answers only its code; the family does the work.
class ComparisonOps : public Op {
public:
    virtual uint32_t GetOperationCode() const = 0;
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        // The right-hand side is on top, so b comes off first and the test reads in the order of
        // the pushes: 3, then 5, with code 2 (less than) is true.
        zcpOperand b = Pop(rError, run);
        zcpOperand a = Pop(rError, run);
        // GetValue gives null for a boolean, so without this step a boolean would be compared as
        // if it had no value.
        if (rError.IsOK())
            MakeValueOperand(rError, a);
        if (rError.IsOK())
            MakeValueOperand(rError, b);
        bool result = rError.IsOK() && zcpEvaluator::OperatorCompare(rError, uint16_t(GetOperationCode()), a.GetValue(), b.GetValue());
        run.stack->Drop(a);
        run.stack->Drop(b);
        // A boolean is pushed even when the comparison failed, false in that case. The
        // comparison's error stays in rError unless the push fails as well.
        zpError push(0);
        PushBoolean(push, run, result);
        if (push.IsError())
            rError = push;
    }

};

// The math, date and text families: pop 0 to 3 operands, hand their values to one value operation.
enum class Family { Math, Date, String };

std::string Describe(const zcpOperand& x)
{
    // Serves the message of a failed math operation. An error from GetText is let go, because the
    // math error is the one being reported.
    zccValue* v = x.GetValue();
    if (!v)
        return "(null)";
    zpError e(0);
    zpString text;
    v->GetText(e, text, 3);
    return std::string("\"") + text.GetText() + "\"(type=" + std::to_string(v->GetType()) + ")";
}

// The arity is the class's own: the loops over the operands come out straight.
template <int kArity>
void RunFamily(zpError& rError, zcpRun& run, Family family, uint16_t code, const char* name)
{
    // The operands are used where they lie on the stack rather than copied off it;
    // missing ones are blank, with the empty stack's error.
    zcpOperandStack& stack = *run.stack;
    // GetTop is the index of the top entry, -1 for an empty stack, so top + 1 is the number of
    // operands at hand.
    const int top = stack.GetTop();
    const int have = std::min(kArity, top + 1);
    const int missing = kArity - have;
    zcpOperand blank;
    zcpOperand* x[3] = {&blank, &blank, &blank};
    // With three operands wanted and two on the stack, top and missing are both 1: x[0] stays
    // blank, x[1] is entry 0 and x[2] is entry 1. Blanks thus stand for the deepest operands, the
    // ones pushed first.
    for (int i = missing; i < kArity; ++i)
        x[i] = stack.GetEntry(int16_t(top - (kArity - 1) + i));
    // Lowering the top takes the operands off, but the entries still hold them. Nothing may be
    // pushed until they have been used and cleared, as a push would overwrite them.
    stack.SetTop(int16_t(top - have));
    // If operands are missing, the stack is empty by now, so this pop brings nothing and is made
    // for its error.
    if (missing > 0)
        stack.Pop(rError, blank);
    // Only a boolean is made a value.
    for (int i = 0; i < kArity && rError.IsOK(); ++i)
        if (x[i]->mKind == zcpOperand::kBoolean)
            Op::MakeValueOperand(rError, *x[i]);
    zccValue* result = nullptr;
    if (rError.IsOK()) {
        const zccValue* a = x[0]->GetValue();
        const zccValue* b = kArity > 1 ? x[1]->GetValue() : nullptr;
        const zccValue* c = kArity > 2 ? x[2]->GetValue() : nullptr;
        zcpOperand& first = *x[0];
        // Writing into a lent value would change the local or kept literal behind it, so the
        // shortcut asks for an owned first operand. Both values must be present too; other cases
        // take the general call below.
        if (family == Family::Math && kArity == 2 && (code == 1 || code == 2) && a && b && first.mOwns &&
            first.mKind == zcpOperand::kValue) {
            // An owned first operand of a sum takes the result; without one it stays as it was.
            if (zcpEvaluator::OperatorMath(rError, code, a, b, *first.mPayload.value)) {
                result = first.mPayload.value;
                // The value now belongs to result. Without these two assignments the drop at the
                // end would free it before it is pushed.
                first.mOwns = 0;
                first.mPayload.value = nullptr;
            }
        } else if (family == Family::Math)
            result = zcpEvaluator::OperatorMath(rError, code, a, b);
        else if (family == Family::Date)
            result = zcpEvaluator::OperatorDate(rError, code, a, b);
        else {
            // An owned first operand is freed with the operation: its value takes the result.
            zccValue* spare = nullptr;
            // The text operation takes the value over: ownership is cleared before the call and
            // the pointer after it, since by then the value may have become the result or be gone.
            if (x[0]->mOwns && x[0]->mKind == zcpOperand::kValue && x[0]->GetValue()) {
                spare = x[0]->GetValue();
                x[0]->mOwns = 0;
            }
            result = zcpEvaluator::OperatorString(rError, code, a, b, c, spare);
            if (spare)
                x[0]->mPayload.value = nullptr;
        }
        // The message quotes both operands with their types, so it has to be built before they are
        // dropped.
        if (rError.IsError() && family == Family::Math && kArity == 2) {
            std::string text = "Error " + std::to_string(rError.GetCode()) +
                               " doing zcpEvaluator::OperatorMath," + " Operation=" + name +
                               ", arg1=" + Describe(*x[0]) + ", arg2=" + Describe(*x[1]);
            rError.AddContext(zpCStringContext("Src/High/SS/PCodCalc/mathOps", __LINE__, text.c_str()));
        }
    }
    // An operand that owns nothing has nothing to free; the entries are cleared before
    // the result takes the first one's place.
    for (int i = 0; i < kArity; ++i)
        if (x[i]->mOwns)
            stack.Drop(*x[i]);
    // The push is made without a result too, so after a failed operation an operand without a
    // value takes the place of the operands.
    PushKeeping(rError, run, result, result ? 1 : 0);
}

// The families: the leaf classes below answer only their code (and the math ones their name).
class MathOps : public Op {
public:
    // This code is the number of the value operation, not the opcode: OpCodeAdd answers 1 here and
    // is registered under opcode 9.
    virtual uint32_t GetOperationCode() const = 0;
    virtual const char* GetOperationName() const = 0;
};

// Each family numbers its operations separately: code 1 is OpCodeGetDay here, OpCodeLength among
// the text operations and OpCodeAdd among the math ones. A code has a meaning just together with
// its family.
class DateOps : public Op {
public:
    virtual uint32_t GetOperationCode() const = 0;
};

class StringOps : public Op {
public:
    virtual uint32_t GetOperationCode() const = 0;
};

// Binds a family to its number of operands. The name argument is pasted into Execute, so
// GetOperationName() becomes a virtual call on the leaf. RunFamily uses the name for errors of
// binary math alone, so the date and text families need none.
#define FV_FAMILY(Name, Base, kArity, kind, name)                                          \
    class Name : public Base {                                                             \
    public:                                                                                \
        void Execute(zpError& rError, zcpRun& run, const uint8_t*) override                \
        {                                                                                  \
            RunFamily<kArity>(rError, run, kind, uint16_t(GetOperationCode()), name);      \
        }                                                                                  \
    };
FV_FAMILY(UnaryMathOps, MathOps, 1, Family::Math, GetOperationName())
FV_FAMILY(BinaryMathOps, MathOps, 2, Family::Math, GetOperationName())
FV_FAMILY(ValueDateOps, DateOps, 0, Family::Date, "")
FV_FAMILY(UnaryDateOps, DateOps, 1, Family::Date, "")
FV_FAMILY(BinaryDateOps, DateOps, 2, Family::Date, "")
FV_FAMILY(UnaryStringOps, StringOps, 1, Family::String, "")
FV_FAMILY(BinaryStringOps, StringOps, 2, Family::String, "")
FV_FAMILY(TertiaryStringOps, StringOps, 3, Family::String, "")
#undef FV_FAMILY

#define FV_LEAF(Name, Family, code)                                      \
    class Name final : public Family {                                   \
    public:                                                              \
        uint32_t GetOperationCode() const override { return code; }      \
    };
#define FV_MATH_LEAF(Name, Family, code, name)                           \
    class Name final : public Family {                                   \
    public:                                                              \
        uint32_t GetOperationCode() const override { return code; }      \
        const char* GetOperationName() const override { return name; }   \
    };
FV_MATH_LEAF(OpCodeAdd, BinaryMathOps, 1, "Add")
FV_MATH_LEAF(OpCodeSubtract, BinaryMathOps, 2, "Subtract")
FV_MATH_LEAF(OpCodeMultiply, BinaryMathOps, 3, "Multiply")
FV_MATH_LEAF(OpCodeDivide, BinaryMathOps, 4, "Divide")
FV_MATH_LEAF(OpCodeMod, BinaryMathOps, 5, "Modulous")
FV_MATH_LEAF(OpCodeNeg, UnaryMathOps, 6, "Negative")
FV_MATH_LEAF(OpCodeRoundUp, UnaryMathOps, 7, "RoundUp")
FV_MATH_LEAF(OpCodeRoundDown, UnaryMathOps, 8, "RoundDown")
FV_MATH_LEAF(OpCodeRound, UnaryMathOps, 9, "Round")
FV_MATH_LEAF(OpCodeAbs, UnaryMathOps, 10, "Absolute")
FV_MATH_LEAF(OpCodeMin, BinaryMathOps, 11, "Min")
FV_MATH_LEAF(OpCodeMax, BinaryMathOps, 12, "Max")
FV_MATH_LEAF(OpCodeMidPoint, BinaryMathOps, 13, "Mid")
FV_MATH_LEAF(OpCodeGetDigit, BinaryMathOps, 14, "GetDigit")
FV_MATH_LEAF(OpCodePct, BinaryMathOps, 15, "Percent")
FV_LEAF(OpCodeGreaterThan, ComparisonOps, 1)
FV_LEAF(OpCodeLessThan, ComparisonOps, 2)
FV_LEAF(OpCodeGreaterOrEqual, ComparisonOps, 3)
FV_LEAF(OpCodeLessOrEqual, ComparisonOps, 4)
FV_LEAF(OpCodeEqual, ComparisonOps, 5)
FV_LEAF(OpCodeNotEqual, ComparisonOps, 6)
FV_LEAF(OpCodeGetDay, UnaryDateOps, 1)
FV_LEAF(OpCodeGetMonth, UnaryDateOps, 2)
FV_LEAF(OpCodeGetYear, UnaryDateOps, 3)
FV_LEAF(OpCodeGetDayOfWeek, UnaryDateOps, 4)
FV_LEAF(OpCodeDaysInMonth, UnaryDateOps, 5)
FV_LEAF(OpCodeDaysInYear, UnaryDateOps, 6)
FV_LEAF(OpCodeYearsBetween, BinaryDateOps, 7)
FV_LEAF(OpCodeGetAge, BinaryDateOps, 8)
FV_LEAF(OpCodeFirstNonHoliday, UnaryDateOps, 9)
FV_LEAF(OpCodeCurrentDate, ValueDateOps, 10)
FV_LEAF(OpCodeCurrentTime, ValueDateOps, 11)
FV_LEAF(OpCodeAddMonths, BinaryDateOps, 12)
FV_LEAF(OpCodeAddYears, BinaryDateOps, 13)
FV_LEAF(OpCodeMMDDYY, UnaryDateOps, 14)
FV_LEAF(OpCodeJulianDate, UnaryDateOps, 15)
FV_LEAF(OpCodeMMDDYYYY, UnaryDateOps, 16)
FV_LEAF(OpCodeMonthsBetween, BinaryDateOps, 17)
FV_LEAF(OpCodeYYYYMMDD, UnaryDateOps, 18)
FV_LEAF(OpCodeHHMMSS, ValueDateOps, 19)
FV_LEAF(OpCodeLength, UnaryStringOps, 1)
FV_LEAF(OpCodePos, BinaryStringOps, 2)
FV_LEAF(OpCodeUpperCase, UnaryStringOps, 3)
FV_LEAF(OpCodeLowerCase, UnaryStringOps, 4)
FV_LEAF(OpCodeSubString, TertiaryStringOps, 5)
FV_LEAF(OpCodeLeftJustify, UnaryStringOps, 6)
FV_LEAF(OpCodeRightJustify, UnaryStringOps, 7)
FV_LEAF(OpCodeStrip, BinaryStringOps, 8)
FV_LEAF(OpCodeReplace, TertiaryStringOps, 9)
FV_LEAF(OpCodeStripFromLeft, BinaryStringOps, 10)
FV_LEAF(OpCodeStripFromRight, BinaryStringOps, 11)
FV_LEAF(OpCodePare, BinaryStringOps, 12)
FV_LEAF(OpCodePadLeft, TertiaryStringOps, 13)
FV_LEAF(OpCodePadRight, TertiaryStringOps, 14)
FV_LEAF(OpCodeStripChars, BinaryStringOps, 15)
#undef FV_MATH_LEAF
#undef FV_LEAF

// Whether x adds nothing to a join: no value (a boolean too) or a text without text.
bool JoinsNothing(const zcpOperand& x)
{
    // GetValue is null for a list or an address as well, so these also count as nothing.
    const zccValue* v = x.GetValue();
    return !v || (v->GetType() == zccValue::kText && v->GetData() == zccValue::kNoText);
}

// The text of x when its value is what joining it to nothing would make of it: a text of
// its own characters in the default table, without flags, each one printable ASCII
// (nothing a text setting would strip or check). Null otherwise.
const char* OwnJoinText(const zcpOperand& x, size_t& length)
{
    const zccValue* v = x.GetValue();
    // A character operand is turned away as well, because its value is a number and not a text.
    if (!v || x.mKind != zcpOperand::kValue || v->GetType() != zccValue::kText || v->GetFlags() != 0 ||
        v->GetData() == 0 || v->GetTableNumber() != zccValue::GetDefaultTableNumber())
        return nullptr;
    zpError e(0);
    const char* text = nullptr;
    uint32_t stored = 0;
    v->GetHandleStringView(e, text, stored);
    if (e.IsError() || !text || stored == 0 || !cpIsPlainText(std::string_view(text, stored)))
        return nullptr;
    length = stored;
    // The pointer is a view into the text table. It holds until something is added there, so a
    // caller that makes a new text has to copy the characters first.
    return text;
}

class OpCodeConcat : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        uint16_t n = Word(operands, 0);
        // A text joined to nothing (the usual way to make a value a text, or a copy of one)
        // is itself: an owned one goes back as it came, a lent one as a copy.
        if (n == 2 && rError.IsOK() && run.stack->GetTop() >= 1) {
            // a and b refer to the stack's own entries, b being the upper one. The shortcut covers
            // an empty second part; an empty first part goes through the full join below.
            zcpOperand& b = *run.stack->GetEntry(run.stack->GetTop());
            zcpOperand& a = *run.stack->GetEntry(int16_t(run.stack->GetTop() - 1));
            size_t length = 0;
            const char* text = JoinsNothing(b) ? OwnJoinText(a, length) : nullptr;
            if (text) {
                // Both are taken where they lie: the nothing goes, a lent text's place takes its copy.
                run.stack->Drop(b);
                // With the top one lower, a is the top entry and already lies where the result
                // belongs, so an owned text is finished without a push.
                run.stack->SetTop(int16_t(run.stack->GetTop() - 1));
                if (!a.mOwns) {
                    // Taken out of the table before adding to it can move what it holds.
                    char few[128];
                    std::string many;
                    const char* characters = few;
                    // A text of up to 127 bytes goes into the local buffer, a longer one into the
                    // string. No closing zero is copied, because the length is passed along.
                    if (length < sizeof few) {
                        std::memcpy(few, text, length);
                    } else {
                        many.assign(text, length);
                        characters = many.data();
                    }
                    zccValue* copy = zcpNewValue(rError);
                    if (copy) {
                        copy->ReplaceWithText(rError, characters, uint32_t(length));
                        if (rError.IsError()) {
                            delete copy;
                            copy = nullptr;
                        }
                    }
                    // The old value was lent, so overwriting the pointer leaks nothing. If the
                    // copy failed, the entry becomes an operand without a value and the error is
                    // in rError.
                    a.SetValue(copy, copy ? 1 : 0);
                }
                return;
            }
        }
        // A few parts (the usual case) need no heap.
        constexpr uint16_t kFew = 8;
        zcpOperand few[kFew];
        const zccValue* fewValues[kFew];
        // Both vectors stay empty for up to 8 parts. With 9 or more they hold the parts, and the
        // local arrays are not used.
        std::vector<zcpOperand> many(n > kFew ? n : 0);
        std::vector<const zccValue*> manyValues(n > kFew ? n : 0);
        zcpOperand* popped = n > kFew ? many.data() : few;
        const zccValue** values = n > kFew ? manyValues.data() : fewValues;
        // Filling from the end puts the deepest operand, the first part, at index 0. If a pop
        // fails, the places not yet filled are blank operands, which the loops below treat like
        // the others.
        for (uint16_t i = n; i-- > 0 && rError.IsOK();)
            popped[i] = Pop(rError, run);
        for (uint16_t i = 0; i < n; ++i)
            values[i] = popped[i].GetValue();
        zccValue* result = nullptr;
        if (rError.IsOK())
            result = zcpEvaluator::Concatenate(rError, values, n);
        // The parts are dropped after the join, because values points at what they hold.
        for (uint16_t i = 0; i < n; ++i)
            run.stack->Drop(popped[i]);
        PushKeeping(rError, run, result, result ? 1 : 0);
    }
};

class OpCodeDate : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand x = Pop(rError, run);
        if (rError.IsError())
            return;
        zpDate date;
        // An operand without a value leaves date as its constructor made it, and a value of type 4
        // is still made from it.
        if (zccValue* v = x.GetValue())
            v->GetDate(rError, date);
        // Making the value has an error of its own, so if GetDate has already failed, that earlier
        // error is the one reported.
        zpError made(0);
        zccValue* result = zcpNewValue(made);
        if (result)
            result->Set(made, 4, date, 0, zccValue::GetDefaultTableNumber());
        else
            made = NoMemoryIn("Src/High/SS/PCodCalc/miscOps", __LINE__);
        if (rError.IsOK() && made.IsError())
            rError = made;
        run.stack->Drop(x);
        PushKeeping(rError, run, result, 1);
    }
};

// ------------------------------------------------------ user-procedure values

class OpTypeUserProcParam : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) override
    {
        zcpLocalValue* p = run.Parameter(rError, Word(operands, 0));
        // The parameter's value is lent. Unlike a local's it is pushed as a plain value, so a
        // character mark is not passed on.
        if (p)
            PushValue(rError, run, p->mHasValue ? &p->mValue : nullptr, 0);
    }
};

class OpCodeUserProcParamBlank : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand a = Pop(rError, run);
        // Just the number in the address is used, not its index. Clearing the flag makes the
        // parameter blank, while its data, type and flags stay.
        if (rError.IsOK())
            if (zcpLocalValue* p = run.Parameter(rError, a.GetAddressNumber()))
                p->mHasValue = 0;
        run.stack->Drop(a);
    }
};

class OpCodeUserProcParamAssign : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand v = Pop(rError, run);
        zcpOperand a = Pop(rError, run);
        zcpLocalValue* p = rError.IsOK() ? run.Parameter(rError, a.GetAddressNumber()) : nullptr;
        if (p) {
            zccValue& target = p->mValue;
            // Type and flags are read before the target changes and handed to Set below, so the
            // assigned value takes on those of the parameter rather than its own.
            uint8_t type = target.GetType(), flags = target.GetFlags();
            zccValue* value = v.GetValue();
            // The boolean test has to come first: GetValue is null for a boolean, so the next
            // branch would blank the parameter instead.
            if (v.mKind == zcpOperand::kBoolean) {
                target.SetRawData(v.GetBooleanPayload() & 0xFF);
                p->mHasValue = 1;
            } else if (!value) {
                target.SetRawData(0);
                target.SetFlagByte(0);
                p->mHasValue = 0;
            } else {
                uint8_t t = value->GetType();
                // The type of the value, not of the parameter, picks the way across: a text for
                // these types, a date for 4 to 6 and a fixed-point number for the rest. Set then
                // turns that into the parameter's type.
                if (t == 7 || t == 8 || t == 9 || t == 21 || t == 24) {
                    zpString text;
                    value->GetText(rError, text, 3);
                    target.Set(rError, type, text.GetText(), flags, zccValue::GetDefaultTableNumber());
                } else if (t >= 4 && t <= 6) {
                    zpDate date;
                    value->GetDate(rError, date);
                    target.Set(rError, type, date, flags, zccValue::GetDefaultTableNumber());
                } else {
                    zpFixPoint number;
                    value->GetFixPoint(rError, number);
                    target.Set(rError, type, number, flags);
                }
                p->mHasValue = 1;
            }
        }
        run.stack->Drop(v);
        run.stack->Drop(a);
    }
};

class OpTypeUserProcReturnVal : public Op {
public:
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override
    {
        zcpOperand v = Pop(rError, run);
        if (rError.IsError())
            return;
        zccValue* result = nullptr;
        bool wanted = false;
        // A true boolean is returned as the integer 1, a false one as no value at all.
        if (v.mKind == zcpOperand::kBoolean) {
            wanted = v.GetBooleanPayload();
            if (wanted)
                result = NewInteger(rError, 1);
        } else if (zccValue* value = v.GetValue()) {
            wanted = true;
            // The return value has to be a copy: the operand's value may be lent by a local, and
            // an owned one is freed by the drop below.
            result = NewCopy(rError, *value);
        }
        // wanted tells a copy that failed from a procedure that returned no value, as result is
        // null in both cases.
        if (wanted && result == nullptr && rError.GetCode() == 3)
            rError = NoMemoryIn("Src/High/SS/PCodCalc/opUserProcs", __LINE__);
        run.section->SetReturnValue(result);
        run.stack->Drop(v);
    }
};

template <class T, class... Args>
void Add(zcpCodeInterpreter& interpreter, uint8_t opcode, Args... args)
{
    // The interpreter takes the operator over and keeps it under its opcode. The operator classes
    // here have no data members: what an execution reads or changes is in zcpRun and the inline
    // operands, so one object can serve many executions.
    interpreter.SetOperator(opcode, std::unique_ptr<zcpCalcCodeOperator>(new T(args...)));
}

}  // namespace

// Ties each opcode to its operator. Opcodes don't follow the families' own codes: OpCodeLessThan
// is opcode 14 with code 2, OpCodeGreaterThan opcode 15 with code 1. Opcodes 55, 57 and 77 to 80
// get no operator here. Calc code holds these numbers, so changing one changes what existing calc
// code does.
void zcpAddBaseOperators(zcpCodeInterpreter& in)
{
    Add<OpCodeJump>(in, 1);
    Add<OpCodeJumpIfTrue>(in, 2);
    Add<OpCodeJumpIfFalse>(in, 3);
    Add<OpCodePushAndJumpIfTrue>(in, 4);
    Add<OpCodePushAndJumpIfFalse>(in, 5);
    Add<OpCodeIn>(in, 6);
    Add<OpCodeAssign>(in, 7);
    Add<OpCodeBlank>(in, 8);
    Add<OpCodeAdd>(in, 9);
    Add<OpCodeSubtract>(in, 10);
    Add<OpCodeMultiply>(in, 11);
    Add<OpCodeDivide>(in, 12);
    Add<OpCodeMod>(in, 13);
    Add<OpCodeNeg>(in, 21);
    Add<OpCodeRoundUp>(in, 42);
    Add<OpCodeRoundDown>(in, 41);
    Add<OpCodeRound>(in, 40);
    Add<OpCodeAbs>(in, 26);
    Add<OpCodeMin>(in, 29);
    Add<OpCodeMax>(in, 28);
    Add<OpCodeMidPoint>(in, 38);
    Add<OpCodeGetDigit>(in, 27);
    Add<OpCodePct>(in, 39);
    Add<OpCodeGreaterThan>(in, 15);
    Add<OpCodeLessThan>(in, 14);
    Add<OpCodeGreaterOrEqual>(in, 18);
    Add<OpCodeLessOrEqual>(in, 19);
    Add<OpCodeEqual>(in, 16);
    Add<OpCodeNotEqual>(in, 17);
    Add<OpCodeGetDay>(in, 51);
    Add<OpCodeGetMonth>(in, 53);
    Add<OpCodeGetYear>(in, 54);
    Add<OpCodeGetDayOfWeek>(in, 52);
    Add<OpCodeDaysInMonth>(in, 47);
    Add<OpCodeDaysInYear>(in, 48);
    Add<OpCodeYearsBetween>(in, 56);
    Add<OpCodeGetAge>(in, 50);
    Add<OpCodeFirstNonHoliday>(in, 49);
    Add<OpCodeCurrentDate>(in, 45);
    Add<OpCodeCurrentTime>(in, 46);
    Add<OpCodeAddMonths>(in, 43);
    Add<OpCodeAddYears>(in, 44);
    Add<OpCodeMMDDYY>(in, 68);
    Add<OpCodeJulianDate>(in, 69);
    Add<OpCodeMMDDYYYY>(in, 72);
    Add<OpCodeMonthsBetween>(in, 73);
    Add<OpCodeYYYYMMDD>(in, 74);
    Add<OpCodeHHMMSS>(in, 75);
    Add<OpCodeLength>(in, 23);
    Add<OpCodePos>(in, 36);
    Add<OpCodeUpperCase>(in, 25);
    Add<OpCodeLowerCase>(in, 37);
    Add<OpCodeSubString>(in, 24);
    Add<OpCodeLeftJustify>(in, 61);
    Add<OpCodeRightJustify>(in, 62);
    Add<OpCodeStrip>(in, 63);
    Add<OpCodeReplace>(in, 64);
    Add<OpCodeStripFromLeft>(in, 65);
    Add<OpCodeStripFromRight>(in, 66);
    Add<OpCodePare>(in, 67);
    Add<OpCodePadLeft>(in, 59);
    Add<OpCodePadRight>(in, 60);
    Add<OpCodeStripChars>(in, 76);
    Add<OpCodeConcat>(in, 22);
    Add<OpCodeDate>(in, 30);
    Add<OpCodeNot>(in, 20);
    Add<OpCodeHasValue>(in, 31);
    Add<OpCodeIndexIncrement>(in, 32);
    Add<OpCodeIndexDecrement>(in, 33);
    Add<OpCodeCase>(in, 34);
    Add<OpCodeCaseWithOtherwise>(in, 35);
    Add<OpCodeSumLocalVarRange>(in, 58);
    Add<OpCodeUserProcParamAssign>(in, 70);
    Add<OpCodeUserProcParamBlank>(in, 71);
    // Opcodes 81 to 95 put operands on the stack, except 93, which takes the return value off it.
    Add<OpTypeStringLiteral>(in, 81);
    Add<OpTypeIntegerLiteral>(in, 82);
    Add<OpTypeDecimalLiteral>(in, 83);
    Add<OpTypeBooleanLiteral>(in, 84);
    Add<OpTypeCharLiteral>(in, 85);
    Add<OpTypeLocalVarAddress>(in, 86);
    Add<OpTypeLocalElemAddress>(in, 87);
    Add<OpTypeLocalVarValue>(in, 88);
    Add<OpTypeLocalElemValue>(in, 89);
    Add<OpTypeLocalArray>(in, 90);
    Add<OpTypeNoValue>(in, 91);
    Add<OpTypeList>(in, 92);
    Add<OpTypeUserProcReturnVal>(in, 93);
    Add<OpTypeUserProcParam>(in, 94);
    Add<OpTypeUserProcParamAddress>(in, 95);
}
