// The FormCalc operators that reach other forms, tables and ranges, and the text and product operators.
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcSumRng.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pProdType.h"

// Gives a stack machine its operators: an operator pops its inputs last-pushed first, does the
// lookup through a zCalc helper and mostly pushes one result. zCalcMakeFormOperator turns an
// opcode into the object that runs it. A form is addressed in two steps: FormID pushes an entry
// number of the section's form table, and FormAddress folds such entries into a heap path whose
// pointer travels inside the operand, to be unpacked by PopPath. Where no path is given, operators
// work on the running form of the current zCalcQueue. Ownership follows mOwns on the operand, so
// whoever pops an owned path, address or value has to free it or pass it on.
static const char kThisFile[] = "calcIOps";

namespace {

zccForm* RunningForm()
{
    // Null both when no queue is current and when the queue runs no form, so callers test the
    // result before using it.
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue ? queue->GetRunningForm() : nullptr;
}

zCalcFormAddress* PathOf(const zcpOperand& o)
{
    // The payload number is a pointer only under this kind, so the kind is tested before the cast.
    // The pointer is borrowed; mOwns on the operand still says who frees it.
    return o.mKind == kCalcOperandPath ? reinterpret_cast<zCalcFormAddress*>(o.mPayload.number) : nullptr;
}

zccFormFieldAddress* FieldAddressOf(const zcpOperand& o)
{
    return o.mKind == kCalcOperandFormFieldAddress ? reinterpret_cast<zccFormFieldAddress*>(o.mPayload.number)
                                                   : nullptr;
}

void PushValue(zpError& rError, zcpOperandStack& stack, zccValue* value)
{
    zcpOperand o;
    // The value belongs to this function from the call on: a push that fails deletes it, so
    // callers must not touch or free it afterwards. Null is a valid result and is pushed as an
    // operand that owns nothing.
    o.SetValue(value, value != nullptr ? 1 : 0);
    if (!stack.Push(rError, o))
        delete value;
}

// A yes/no answer as an integer operand, like the comparisons give.
void PushFlag(zpError& rError, zcpOperandStack& stack, bool on)
{
    zcpOperand o;
    o.SetBoolean(on);
    stack.Push(rError, o);
}

zccValue* NewInteger(uint32_t n)
{
    zpError made(0);
    return new zccValue(made, zccValue::kNumber, n, 0);
}

zccValue* NewText(zpError& rError, const std::string& text, uint32_t line)
{
    // Callers pass their own __LINE__, so the error record points at the operator that wanted the
    // text and not at this helper. On failure rError is set and null returned; on success rError
    // is left alone.
    zpError made(0);
    auto* value = new zccValue(made, zccValue::kText, text.c_str(), 0);
    if (value == nullptr || made.IsError()) {
        delete value;
        rError = zpError(zpExceptionBase(3, kThisFile, line, false));
        return nullptr;
    }
    return value;
}

// Pops a form path into address (false, and the operand dropped, for anything else).
bool PopPath(zpError& rError, zcpOperandStack& stack, zCalcFormAddress& address)
{
    // False has two meanings: the pop itself failed, or the operand was no path and rError is
    // still clear. Callers that answer a missing path with null or 0 tell the two apart by testing
    // rError.
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return false;
    zCalcFormAddress* path = PathOf(o);
    if (path == nullptr) {
        if (o.mKind <= zcpOperand::kReference)
            o.Clear();
        return false;
    }
    // The path is copied out before an owned original is deleted, so the caller's address stays
    // valid and needs no freeing.
    address = *path;
    if (o.mOwns)
        delete path;
    return true;
}

// The pop-index rule; a path or an address where a number belongs counts as none (and is freed).
uint16_t TakeIndex(zpError& rError, zcpOperand& o, bool* isNull = nullptr)
{
    // Kinds above kReference carry a table entry or a pointer in the payload, which must not be
    // read as an index.
    if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
        if (isNull)
            *isNull = true;
        return 0;
    }
    // Null has to be settled before the base TakeIndex takes the operand, because the number it
    // returns cannot tell a null value from a real 0. The range sums depend on that difference. A
    // boolean is never null, so its kind is tested first and GetValue is not asked.
    if (isNull)
        *isNull = o.mKind != zcpOperand::kBoolean && o.GetValue() == nullptr;
    return zcpCalcCodeOperator::TakeIndex(rError, o);
}

// Pops an index (pop-index rule); 0 for a null value.
bool PopIndex(zpError& rError, zcpOperandStack& stack, uint16_t& index, bool* isNull = nullptr)
{
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return false;
    // The pop can succeed and the conversion still fail, so the answer comes from rError and not
    // from the pop alone.
    index = TakeIndex(rError, o, isNull);
    return rError.IsOK();
}

// Pops a value operand: owned values are handed over, borrowed ones copied.
zccValue* PopValue(zpError& rError, zcpOperandStack& stack, bool& popped)
{
    zcpOperand o;
    // Null is returned for a failed pop as well as for a null value; popped is what separates
    // them. With popped true the operand is gone from the stack, whatever the result.
    popped = stack.Pop(rError, o);
    if (!popped)
        return nullptr;
    // A path, an address or a form id cannot serve as a value: it is freed where owned and counts
    // as null, without an error.
    if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
        return nullptr;
    }
    zcpCalcCodeOperator::MakeValueOperand(rError, o);
    zccValue* value = o.GetValue();
    if (value == nullptr || o.mKind > zcpOperand::kReference)
        return nullptr;
    if (o.mOwns)
        return value;
    // The copy means callers may delete any result without asking whether the operand owned it.
    return new zccValue(*value);
}

// Pops a value operand as its text (mode 3); a null value gives the empty text.
bool PopText(zpError& rError, zcpOperandStack& stack, std::string& text)
{
    bool popped = false;
    zccValue* value = PopValue(rError, stack, popped);
    if (!popped)
        return false;
    text.clear();
    if (value != nullptr) {
        // An error while reading the text stays in this local, so the operator carries on with
        // whatever text came out. Only a failed pop makes the function return false.
        zpError read(0);
        zpString out;
        value->GetText(read, out, 3);
        text = out.GetText();
    }
    delete value;
    return true;
}

std::string Id8(const uint8_t* operands)
{
    // The id sits in the operand bytes as exactly 8 characters with no terminator, so the length
    // is given. The string also supplies the terminator that the c_str() callers need.
    return std::string(reinterpret_cast<const char*>(operands), 8);
}

class FormID : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zcpOperand o;
        // The payload is an entry number in the section's form table, not the id itself;
        // FormAddress and CodeGetTableValue look the id up there. Being a plain number it owns
        // nothing, hence mOwns 0.
        o.mKind = kCalcOperandFormID;
        o.mOwns = 0;
        o.mPayload.number = zcpCalcCodeOperator::Word(operands, 0);
        stack.Push(rError, o);
    }
};

class FormAddress : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t, uint16_t*) override
    {
        rError = 0;
        // The word is the number of levels in the path, each pushed as a form id with an optional
        // copy number after it. Take count 2 with A, B and 3 pushed in that order: n = 1 pops 3,
        // which is no form id and becomes the copy, then pops B, giving level 1 = B copy 3. Then n
        // = 0 pops A, giving level 0 = A copy 0.
        uint16_t count = zcpCalcCodeOperator::Word(operands, 0);
        auto* path = new (std::nothrow) zCalcFormAddress();
        if (path == nullptr) {
            rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, false));
            return;
        }
        // nothrow covers only the path object; growing its vector can still throw. Caught here,
        // that becomes an ordinary error and the path is not leaked.
        try {
            path->levels.resize(count);
        } catch (const std::bad_alloc&) {
            delete path;
            rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, false));
            return;
        }
        // Without a section or a form table entries is 0, so no entry passes the range tests
        // below, and levels get a default id instead of a lookup.
        zcaAttFormDependencyList* table = section ? section->GetFormTable() : nullptr;
        uint16_t entries = table ? table->GetCount() : 0;
        // Runs from the last level down because the last one pushed is on top of the stack.
        for (uint16_t n = count; n-- > 0 && rError.IsOK();) {
            zcpOperand o;
            if (!stack.Pop(rError, o))
                break;
            uint16_t copy = 0;
            // A level may come without a copy number. Whatever is on top that is not a form id is
            // taken as the copy, and the id is expected right below it; otherwise the copy stays
            // 0.
            if (o.mKind != kCalcOperandFormID) {
                copy = TakeIndex(rError, o);
                if (rError.IsError() || !stack.Pop(rError, o))
                    break;
            }
            // An operand that is no form id gets entries as its number, one past the last valid
            // entry, so the range test below turns it into a default id.
            uint16_t entry = o.mKind == kCalcOperandFormID ? uint16_t(o.mPayload.number & 0xFFFF) : entries;
            if (o.mKind != kCalcOperandFormID)
                TakeIndex(rError, o);  // not a form: frees what it holds
            zCalcAddressElement& e = path->levels[n];
            // The range test also guards section: entry can be below entries only if a section
            // with a table was there.
            zctFormID id = entry < entries ? section->GetFormID(entry) : zctFormID();
            std::memcpy(e.id, id.GetChars(), 8);
            e.copy = copy;
            // The mode of the whole path comes from the origin of its outermost form, level 0,
            // which is popped last.
            if (n == 0)
                path->mode = entry < entries ? section->GetOrigin(entry) : 0;
        }
        if (rError.IsError()) {
            delete path;
            return;
        }
        // From here the path belongs to the operand. It is deleted only if the push fails, and
        // otherwise by whoever pops it.
        zcpOperand o;
        o.mKind = kCalcOperandPath;
        o.mOwns = 1;
        o.mPayload.number = reinterpret_cast<uintptr_t>(path);
        o.mCount = count;
        if (!stack.Push(rError, o))
            delete path;
    }
};

class OpenForm : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*,
                 uint16_t interruptible, uint16_t* counter) override
    {
        rError = 0;
        zCalcFormAddress address;
        // Nothing is pushed by this operator, so an operand that is no path simply ends it without
        // opening a form.
        if (!PopPath(rError, stack, address))
            return;
        zCalcOpenForm(rError, address);
        // In an interruptible run the caller's counter restarts at 0 and the user is polled right
        // away. An interrupt becomes error 10003, raised after the form was opened; it replaces an
        // error from the opening.
        if (interruptible) {
            if (counter)
                *counter = 0;
            if (zCalcQueue::PollUserInterrupt())
                rError = zpError(zpExceptionBase(10003, kThisFile, __LINE__, false));
        }
    }
};

class CodeNumCopies : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zCalcFormAddress address;
        // An operand that is no path counts as 0 copies and is still answered; only a failed pop
        // leaves the stack without a result.
        uint16_t n = PopPath(rError, stack, address) ? zCalcCountCopies(address) : 0;
        if (rError.IsOK())
            PushValue(rError, stack, NewInteger(n));
    }
};

class CodeGetCopyNum : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zccForm* form = RunningForm();
        // With no running form the answer is 0, not null.
        PushValue(rError, stack, NewInteger(form ? form->GetCopyNumber() : 0));
    }
};

class CodeFormHasUserData : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zccForm* form = RunningForm();
        // The word tells whether a path was pushed for this operator. It has to be popped in that
        // case even if no form is found, or it would be left for the next operator.
        if (zcpCalcCodeOperator::Word(operands, 0) == 1) {
            zCalcFormAddress address;
            form = PopPath(rError, stack, address) ? zCalcGetAddressedForm(address) : nullptr;
            if (rError.IsError())
                return;
        }
        // An error while asking the form means no, and does not end the run.
        zpError asked(0);
        bool has = form && form->HasEnteredData(asked) && asked.IsOK();
        PushFlag(rError, stack, has);
    }
};

// Whether the values were imported and left as they came (state 64).
bool PureTransferred(zccForm* form, uint16_t table, uint16_t row, bool whole)
{
    // With whole set the entire form is judged and table and row are ignored; otherwise only the
    // values of that table at that row count.
    zctForm* formTemplate = form->GetFormTemplate();
    zpError ignored(0);
    // The values stay locked during the walk. There is no return between here and the unlock, and
    // a new early exit would have to unlock too.
    form->LockValues(ignored);
    if (ignored.IsError())
        return false;
    // any keeps a form or row without values from passing: nothing found answers no, although pure
    // is still true.
    bool any = false, pure = true;
    for (uint16_t p = 0; p < form->GetValueCount() && pure; ++p) {
        zccFormValue* v = form->GetValueAt(ignored, p);
        if (v == nullptr || !v->HasStateFlags(zccFormValue::kStateHasValue))
            continue;
        if (!whole && (v->GetElementIndex() != row || formTemplate->GetTableIndexOfField(v->GetFieldNumber()) != table))
            continue;
        any = true;
        // Bit 64 must be set and bit 8 clear: 64 alone passes, 64 and 8 together (72) fail. The
        // first value that fails ends the loop.
        pure = (v->GetStateFlags() & 64) != 0 && (v->GetStateFlags() & 8) == 0;
    }
    form->UnlockValues();
    return any && pure;
}

class CodeIsPureTransferred : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        bool answer = false;
        // An empty stack means the question is about the whole running form. Otherwise the top
        // operand decides: a field address asks about one row of the field's table, a path about a
        // whole form, and anything else answers no.
        if (stack.GetTop() < 0) {
            zccForm* form = RunningForm();
            answer = form && PureTransferred(form, 0, 0, true);
        } else {
            zcpOperand o;
            if (!stack.Pop(rError, o))
                return;
            if (zccFormFieldAddress* a = FieldAddressOf(o)) {
                zpError found(0);
                // An address with a blank field id names no field, so the form is not even looked
                // for.
                zccForm* form = a->GetFieldID() == zctFormID() ? nullptr : a->FindForm(found);
                zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
                if (formTemplate && found.IsOK()) {
                    uint16_t field = form->GetFieldNumber(found, a->GetFieldID());
                    // Field number 0 leaves the table at 0, and table 0 answers no.
                    uint16_t table = field ? formTemplate->GetTableIndexOfField(field) : 0;
                    answer = table != 0 && PureTransferred(form, table, a->GetIndex(), false);
                }
                if (o.mOwns)
                    delete a;
            } else if (zCalcFormAddress* path = PathOf(o)) {
                // The form is found through the path before the path is freed. With no form there
                // the answer is no, not an error.
                zccForm* form = zCalcFindFormByAddress(false, *path);
                answer = form && PureTransferred(form, 0, 0, true);
                if (o.mOwns)
                    delete path;
            } else if (o.mKind <= zcpOperand::kReference) {
                o.Clear();
            }
        }
        PushFlag(rError, stack, answer);
    }
};

class ExternalField : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t index = 0;
        // Byte 8 says whether an index was pushed. It was pushed after the path, so it has to come
        // off first; without it the index is 0.
        if (operands[8] != 0 && !PopIndex(rError, stack, index))
            return;
        zCalcFormAddress address;
        if (!PopPath(rError, stack, address)) {
            // Something other than a path reads as null, so the formula goes on with one result on
            // the stack as it expects.
            if (rError.IsOK())
                PushValue(rError, stack, nullptr);
            return;
        }
        zccValue* value = nullptr;
        // The read gets its own error, copied to rError only after the push. The result is thus on
        // the stack before the failure is reported.
        zpError read(0);
        // Two leading 0xFF bytes mark the short form, in which the field is given by the number at
        // offset 2. Otherwise bytes 0 to 7 are the field id and the word at offset 9 goes along
        // with it.
        if (operands[0] == 0xFF && operands[1] == 0xFF)
            value = zCalcGetExternalFieldValueByNumber(read, zcpCalcCodeOperator::Word(operands, 2), index, address);
        else
            value = zCalcGetExternalFieldValueByID(read, reinterpret_cast<const char*>(operands), index, address,
                                                   zcpCalcCodeOperator::Word(operands, 9));
        PushValue(rError, stack, value);
        if (read.IsError())
            rError = read;
    }
};

class LinkedField : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t index = 0;
        // The operands start as in ExternalField, the id in bytes 0 to 7 and the index flag in
        // byte 8, but no path is popped.
        if (operands[8] != 0 && !PopIndex(rError, stack, index))
            return;
        PushValue(rError, stack, zCalcGetLinkedFieldValue(reinterpret_cast<const char*>(operands), index));
    }
};

class CodeFormFieldAddress : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t index = 0;
        if (operands[8] != 0 && !PopIndex(rError, stack, index))
            return;
        zccForm* form = RunningForm();
        // The path is optional and no operand byte announces it, so the top of the stack has to be
        // popped to see what it is. A path replaces the running form, even by null when no such
        // form is found; anything else belongs to the surrounding expression and goes back.
        if (stack.GetTop() >= 0) {
            zcpOperand o;
            if (!stack.Pop(rError, o))
                return;
            if (zCalcFormAddress* path = PathOf(o)) {
                form = zCalcFindFormByAddress(false, *path);
                if (o.mOwns)
                    delete path;
            } else if (!stack.Push(rError, o)) {
                return;  // anything else stays where it was
            }
        }
        auto* address = new (std::nothrow) zccFormFieldAddress(form ? form->GetFormSet() : nullptr);
        if (address != nullptr && form != nullptr) {
            zpError built(0);
            // The form part is set first from the form's address text, then the field id and row.
            address->SetText(built, zCalcFormAddressText(form).c_str(), 1);
            if (built.IsOK())
                address->Set(built, zctFormID(Id8(operands).c_str()), index, false);
            if (built.IsError()) {
                delete address;
                // An address that could not be built is replaced by an empty one, so the operators
                // that follow still find an operand of this kind.
                address = new (std::nothrow) zccFormFieldAddress();
            }
        }
        if (address == nullptr)
            return;
        zcpOperand o;
        o.mKind = kCalcOperandFormFieldAddress;
        o.mOwns = 1;
        o.mPayload.number = reinterpret_cast<uintptr_t>(address);
        // The operand owns the address once pushed; a failed push leaves it here to delete.
        if (!stack.Push(rError, o))
            delete address;
    }
};

// Rows of a field array: kind 1 first free, 2 last used, 3 used.
class LastIndexOps : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zccForm* form = RunningForm();
        // Kind 1 always asks about the running form and ignores byte 0. For the other kinds a
        // nonzero byte 0 means that a path was pushed and must be popped.
        if (Kind() != 1 && operands[0] != 0) {
            zCalcFormAddress address;
            form = PopPath(rError, stack, address) ? zCalcGetAddressedForm(address) : nullptr;
            if (rError.IsError())
                return;
        }
        zpError asked(0);
        // The field id begins at byte 1, behind the path flag. As in ExternalField, the result is
        // pushed before an error is passed on.
        zccValue* value = zCalcGetRowInfo(asked, Kind(), reinterpret_cast<const char*>(operands + 1), form);
        PushValue(rError, stack, value);
        if (asked.IsError())
            rError = asked;
    }
    // CodeFirstAvailIndex overrides nothing and relies on this 1.
    virtual uint16_t Kind() const { return 1; }
};
class CodeFirstAvailIndex : public LastIndexOps {};
class CodeLastIndex : public LastIndexOps {
public:
    uint16_t Kind() const override { return 2; }
};
class CodeNumberOfRecords : public LastIndexOps {
public:
    uint16_t Kind() const override { return 3; }
};

class CodeSumExternalRange : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zCalcFormAddress address;
        // A missing path does not stop here: the two bounds below it still have to come off the
        // stack, and the result is then null.
        bool havePath = PopPath(rError, stack, address);
        if (rError.IsError())
            return;
        uint16_t from = 0, to = 0;
        bool toNull = false, fromNull = false;
        // Bounds are pushed from, then to, so to is popped first. For rows 2 to 5 the stack holds
        // 2, 5 and the path on top.
        if (!PopIndex(rError, stack, to, &toNull) || !PopIndex(rError, stack, from, &fromNull))
            return;
        zccValue* sum = nullptr;
        zccForm* form = havePath ? zCalcGetAddressedForm(address) : nullptr;
        zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
        // A null bound makes the sum null instead of counting as row 0. The lock is tried last, so
        // it is taken only when all else is in place, and the unlock below matches it.
        if (!toNull && !fromNull && formTemplate && formTemplate->LockFields().IsOK()) {
            uint16_t field = formTemplate->FindField(zctFormID(Id8(operands).c_str()));
            zpError summed(0);
            // A field the template does not know leaves the sum null.
            if (field != 0)
                sum = CodeSumLocalRange::SumFieldRange(summed, form, field, from, to);
            formTemplate->UnlockFields();
        }
        PushValue(rError, stack, sum);
    }
};

class CodeGetTableValue : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t, uint16_t*) override
    {
        rError = 0;
        bool popped = false;
        // The key was pushed last and comes off first. From here it is owned by this method, so
        // the early returns below have to delete it.
        zccValue* key = PopValue(rError, stack, popped);
        if (!popped)
            return;
        uint16_t number = 0;
        if (!PopIndex(rError, stack, number)) {
            delete key;
            return;
        }
        std::string formID;
        // Byte 0 tells whether a form id was pushed under the number and the key.
        if (operands[0] != 0) {
            zcpOperand o;
            if (!stack.Pop(rError, o)) {
                delete key;
                return;
            }
            zcaAttFormDependencyList* table = section ? section->GetFormTable() : nullptr;
            uint16_t entry = uint16_t(o.mPayload.number & 0xFFFF);
            // An operand of another kind or an entry outside the table leaves formID empty. The
            // lookup then gets an empty id, which differs from the null it gets when no form was
            // named at all.
            if (o.mKind == kCalcOperandFormID && table && entry < table->GetCount())
                formID = std::string(section->GetFormID(entry).GetChars(), 8);
        }
        zccValue* value = zCalcGetTableValue(operands[0] != 0 ? formID.c_str() : nullptr, number, key);
        // The key is still ours after the lookup and is freed before the result is pushed.
        delete key;
        PushValue(rError, stack, value);
    }
};

class CodeOutput : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        bool popped = false;
        zccValue* value = PopValue(rError, stack, popped);
        // The value is handed over here and not freed, even when null; only the other branch
        // deletes it. Nothing is pushed.
        if (popped && rError.IsOK())
            zCalcOutputToParent(rError, RunningForm(), value);
        else
            delete value;
    }
};

class CodeSpell : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        bool popped = false;
        zccValue* value = PopValue(rError, stack, popped);
        if (!popped)
            return;
        zccValue* result = nullptr;
        zpError spelled(0);
        if (value != nullptr) {
            std::string words;
            zCalcSpellAmount(spelled, *value, words);
            if (spelled.IsOK())
                result = NewText(spelled, words, __LINE__);
        } else {
            // Nothing to spell is an error of its own (it ends the section's run), not an empty text.
            spelled = zpError(zpExceptionBase(3, kThisFile, __LINE__, false));
        }
        delete value;
        // Pushed even when null, before the error is passed on, the same order as in
        // ExternalField.
        PushValue(rError, stack, result);
        if (spelled.IsError())
            rError = spelled;
    }
};

class CodeAppendCarriageReturn : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        std::string text;
        if (!PopText(rError, stack, text))
            return;
        // A null value was read as empty text, so it gives a lone carriage return; "abc" becomes
        // four characters.
        text += '\r';
        zccValue* result = NewText(rError, text, __LINE__);
        if (result)
            PushValue(rError, stack, result);
    }
};

class CodeBillingClockHours : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zpError read(0);
        zccValue* hours = zCalcBillingClockHours(read);
        PushValue(rError, stack, hours);
        if (read.IsError())
            rError = read;
    }
};

class CodeGetFormsetVersion : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zccForm* form = RunningForm();
        zctFormSet* setTemplate = form && form->GetFormSet() ? form->GetFormSet()->GetFormSetTemplate() : nullptr;
        // The number is returned as decimal text, 12 as "12". Without a running form, form set or
        // template the text is "0", not null.
        zccValue* v = NewText(rError, std::to_string(setTemplate ? setTemplate->GetTemplateNumber() : 0), __LINE__);
        if (v)
            PushValue(rError, stack, v);
    }
};

class CodeGetProductType : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zccValue* v =
            NewText(rError, std::to_string(zptProductTypeAccess::Instance().GetProductType()), __LINE__);
        if (v)
            PushValue(rError, stack, v);
    }
};

class CodeGetSBIN : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        // No current queue gives an empty text, not a null value.
        zccValue* v = NewText(rError, queue ? queue->GetSBIN() : std::string(), __LINE__);
        if (v)
            PushValue(rError, stack, v);
    }
};

class CodeGetProductAttribute : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        std::string name;
        if (!PopText(rError, stack, name))
            return;
        // Looked up as it stands: the registry keeps its names in upper case, so only an
        // upper-case name matches.
        PushValue(rError, stack, NewInteger(name.empty() ? 0 : LookupProductAttribute(name.c_str())));
    }
};

}  // namespace

void CodeSumLocalRange::Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands,
                                zcaAttCodeSection*, uint16_t, uint16_t*)
{
    rError = 0;
    uint16_t from = 0, to = 0;
    bool toNull = false, fromNull = false;
    // The upper bound was pushed last and is popped first. As in CodeSumExternalRange, a null
    // bound gives a null sum.
    if (!PopIndex(rError, stack, to, &toNull) || !PopIndex(rError, stack, from, &fromNull))
        return;
    zccValue* sum = nullptr;
    if (!toNull && !fromNull) {
        zpError summed(0);
        // Here the operand word is the field number itself, so no id has to be looked up. The
        // external sum shares SumFieldRange but has to find the field by id in the other form's
        // template first.
        sum = SumFieldRange(summed, RunningForm(), zcpCalcCodeOperator::Word(operands, 0), from, to);
    }
    PushValue(rError, stack, sum);
}

void zCalcFreeOperand(zcpOperand& o)
{
    if (!o.mOwns)
        return;
    // Frees just the two pointer kinds, paths and field addresses. Operands holding values are
    // released with Clear instead, as PopPath does.
    if (zCalcFormAddress* path = PathOf(o))
        delete path;
    else if (zccFormFieldAddress* address = FieldAddressOf(o))
        delete address;
    // With the payload and mOwns cleared, a second call on the same operand returns at once
    // instead of deleting twice.
    o.mPayload.number = 0;
    o.mOwns = 0;
}

zCalcCodeOperator* zCalcMakeFormOperator(uint8_t opcode)
{
    // An opcode fixes how its operand bytes are laid out, so number and class have to stay paired.
    // The caller owns the new object. Null means either an opcode not listed here, such as 142, or
    // no memory, as nothrow reports that by null too.
    switch (opcode) {
    case 101: return new (std::nothrow) OpenForm;
    case 102: return new (std::nothrow) CodeNumCopies;
    case 103: return new (std::nothrow) CodeGetTableValue;
    case 107: return new (std::nothrow) CodeGetCopyNum;
    case 108: return new (std::nothrow) CodeFirstAvailIndex;
    case 109: return new (std::nothrow) CodeLastIndex;
    case 110: return new (std::nothrow) CodeNumberOfRecords;
    case 111: return new (std::nothrow) CodeOutput;
    case 116: return new (std::nothrow) CodeSumLocalRange;
    case 117: return new (std::nothrow) CodeSumExternalRange;
    case 119: return new (std::nothrow) CodeFormHasUserData;
    case 120: return new (std::nothrow) CodeBillingClockHours;
    case 130: return new (std::nothrow) CodeSpell;
    case 134: return new (std::nothrow) ExternalField;
    case 135: return new (std::nothrow) LinkedField;
    case 136: return new (std::nothrow) FormID;
    case 137: return new (std::nothrow) FormAddress;
    case 138: return new (std::nothrow) CodeAppendCarriageReturn;
    case 141: return new (std::nothrow) CodeGetFormsetVersion;
    case 143: return new (std::nothrow) CodeGetProductType;
    case 144: return new (std::nothrow) CodeGetSBIN;
    case 145: return new (std::nothrow) CodeGetProductAttribute;
    case 153: return new (std::nothrow) CodeFormFieldAddress;
    case 156: return new (std::nothrow) CodeIsPureTransferred;
    default: return nullptr;
    }
}
