// The FormCalc interpreter and its operators on fields of the running form.
#include "Src/High/SS/FormCalc/calcIntr.h"

#include <algorithm>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs the form-calculation opcodes. The interpreter's constructor fills a table of operators, and
// ExecuteOpcode hands an opcode to its operator or, where the slot is empty, to the base
// interpreter. Operators pop their operands from the interpreter's stack, find the form through
// the current calculation queue, and then push a result or write a field. Writes of blanks and
// assigned values meet in AssignLocalField, which decides whether the field may change. An
// operator that pops an operand must free or pass on what it owns. One shared interpreter is made
// on first use and lasts until DestroyShared.
static const char kThisFile[] = "calcIntr";

namespace {

constexpr uint8_t kTypeBox = 3;
// Data words that mark a number as overflowed. Read as signed 32-bit values they are 2147483647
// and -2147483647.
constexpr uint32_t kOverflowHigh = 0x7FFFFFFF;
constexpr uint32_t kOverflowLow = 0x80000001;

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, false));
    if (text)
        error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Null both without a current queue and when the queue runs no form, so a caller has to test the
// result or hand it to a function that accepts null.
zccForm* RunningForm()
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue ? queue->GetRunningForm() : nullptr;
}

// A path or a form-field address: what the other-form operators own.
bool IsFormOperand(const zcpOperand& o)
{
    return o.mKind == kCalcOperandFormID || o.mKind == kCalcOperandPath || o.mKind == kCalcOperandFormFieldAddress;
}

// Only a field of the running form can be written; anything else in the target's place
// would be taken for a field number.
bool IsFieldTarget(const zcpOperand& o)
{
    return o.mKind == kCalcOperandEnterableField || o.mKind == kCalcOperandFieldAddress;
}

// An address packs two numbers into one word, the field in the low 16 bits and the index in the
// high 16: 0x00030011 is field 17, index 3.
uint16_t FieldOf(const zcpOperand& o) { return uint16_t(o.mPayload.number & 0xFFFF); }
uint16_t IndexOf(const zcpOperand& o) { return uint16_t((o.mPayload.number >> 16) & 0xFFFF); }

void PushField(zpError& rError, zcpOperandStack& stack, uint16_t kind, uint16_t field, uint16_t index)
{
    // The kind is stored after SetAddress, so the caller's kind is the one that reaches the stack.
    zcpOperand o;
    o.SetAddress(field, index);
    o.mKind = kind;
    stack.Push(rError, o);
}

class LocalField : public LocalFieldOps {
public:
    void Push(zpError& rError, zcpOperandStack& stack, uint16_t field, uint16_t index) override
    {
        zccValue* value = nullptr;
        if (zccForm* form = RunningForm()) {
            // The read has an error of its own: a failed read pushes a null value, like a missing
            // or empty record, and the section goes on. A result is pushed in every case, so the
            // stack depth does not depend on the form.
            zpError ignored(0);
            zccFormValue* record = form->GetValue(ignored, field, index, false);
            if (ignored.IsOK() && record && record->HasStateFlags(zccFormValue::kStateHasValue))
                value = record;
        }
        zcpOperand o;
        o.SetValue(value, 0);
        stack.Push(rError, o);
    }
};

class LocalFieldAddress : public LocalFieldOps {
public:
    void Push(zpError& rError, zcpOperandStack& stack, uint16_t field, uint16_t index) override
    {
        // Nothing is read from the form here. The address waits on the stack until an assignment
        // or a blank pops it as its target.
        PushField(rError, stack, kCalcOperandFieldAddress, field, index);
    }
};

class LocalFieldEnterable : public LocalFieldOps {
public:
    void Push(zpError& rError, zcpOperandStack& stack, uint16_t field, uint16_t index) override
    {
        // The different kind is how the assignment later learns that the field is enterable, and
        // so that a blank must not wipe out a value it already has.
        PushField(rError, stack, kCalcOperandEnterableField, field, index);
    }
};

// The three assignment operators share CodeAssignFieldOps::Execute and differ just in these two
// answers, which select write mode 2, 32 or 4098 for a value that is not null.
class CodeAssignField : public CodeAssignFieldOps {
public:
    bool IsDrop() const override { return false; }
    bool IsDefault() const override { return false; }
};
class CodeDropAssignField : public CodeAssignFieldOps {
public:
    bool IsDrop() const override { return true; }
    bool IsDefault() const override { return false; }
};
class CodeSetDefaultValue : public CodeAssignFieldOps {
public:
    bool IsDrop() const override { return false; }
    bool IsDefault() const override { return true; }
};

class CodeBlank : public CodeFieldOps {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zcpOperand target;
        if (!stack.Pop(rError, target))
            return;
        // A target that is no field of the running form is freed and skipped without an error,
        // since its payload would otherwise be read as a field number.
        if (!IsFieldTarget(target)) {
            zCalcFreeOperand(target);
            target.Clear();
            return;
        }
        // A null value is a blank and gets write mode 0. AssignLocalField also takes a null form,
        // so the running form needs no test here.
        AssignLocalField(rError, RunningForm(), target.mKind == kCalcOperandEnterableField, FieldOf(target),
                         IndexOf(target), nullptr, false, false);
    }
};

// The whole field array as copies, rows 1 to the last used one.
class LocalArrayOps : public FieldOps {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        // The field number is taken at position 1 here, not at 0 as in the single-field reads.
        uint16_t field = zcpCalcCodeOperator::Word(operands, 1);
        zcpOperand o;
        // The operand is made an owning list before the form is looked at, so that a missing form,
        // a field in no table or a failed row count still pushes a list.
        o.mKind = zcpOperand::kList;
        o.mOwns = 1;
        o.mPayload.number = 0;
        zccForm* form = RunningForm();
        zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
        if (formTemplate) {
            zpError ignored(0);
            form->LockValues(ignored);
            uint16_t table = formTemplate->GetTableIndexOfField(field);
            uint16_t last = table ? form->GetLastUsedRowOfArray(ignored, table) : 0;
            if (ignored.IsOK() && last > 0) {
                // The parentheses set every slot to null before copying starts. With last = 3,
                // rows 1 to 3 go to slots 0 to 2.
                o.mArray = new zccValue*[last]();
                if (o.mArray) {
                    o.mCount = last;
                    for (uint16_t r = 1; r <= last; ++r) {
                        // Each row gets a fresh error, so one failed copy neither stops the later
                        // rows nor fails the opcode.
                        zpError copyError(0);
                        o.mArray[r - 1] = form->CreateValueCopy(copyError, field, r, false);
                    }
                }
            }
            form->UnlockValues();
        }
        // Once pushed, the array belongs to the stack's operand. If the push is refused it still
        // belongs to this function and must be freed here.
        if (!stack.Push(rError, o))
            o.FreeArray();
    }
};

class CodeCalcDebugger : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack&, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        // Clears the error and leaves the stack as it was.
        rError = 0;
    }
};

class CodeDebugMsg : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zcpOperand o;
        // The message is popped and dropped without being shown; the pop still matters, because it
        // keeps the stack level for the next opcode.
        if (stack.Pop(rError, o) && o.mOwns)
            o.Clear();
    }
};

// The value an assignment stores, in the field's type; null for a blank.
zccValue* BuildAssignedValue(zpError& rError, zcpOperand& source, uint8_t type)
{
    // A boolean is built directly in the field's type: text "1" or "0" for a handle type, the
    // number 1 or 0 for the others.
    if (source.mKind == zcpOperand::kBoolean) {
        bool on = source.GetBooleanPayload() != 0;
        // A boolean that cannot be built in this type becomes null, which is a blank, and the
        // failure does not reach the caller.
        zpError made(0);
        zccValue* value = nullptr;
        if (zccValue::IsHandleTypeCode(type))
            value = new zccValue(made, type, on ? "1" : "0", 0);
        else
            value = new zccValue(made, type, uint32_t(on ? 1 : 0), 0);
        if (made.IsError()) {
            delete value;
            value = nullptr;
        }
        return value;
    }
    // A list does not fit a single field: its array is released and the field is given a blank.
    if (source.mKind == zcpOperand::kList) {
        source.FreeArray();
        return nullptr;
    }
    zccValue* given = source.GetValue();
    if (given == nullptr)
        return nullptr;
    zccValue* target = nullptr;
    // An owned value is reused as the result, while a borrowed one gets a new object so that its
    // owner's value stays unchanged. In both cases the caller receives a value it has to delete or
    // pass on.
    if (source.mOwns) {
        target = given;
    } else {
        target = new zccValue();
        if (target == nullptr)
            return nullptr;
        target->SetType(given->GetType());
    }
    target->SetFlagByte(uint8_t(target->GetFlags() & ~0x80));
    // The conversion writes to a separate value because target and given may be the same object,
    // which must not change while it is being read.
    zccValue converted;
    converted.SetFlagByte(target->GetFlags());
    zcpCalcCodeOperator::ConvertValue(rError, *given, converted, type);
    if (rError.IsError()) {
        delete target;
        return nullptr;
    }
    *target = converted;
    return target;
}

}  // namespace

zCalcCodeOperator::~zCalcCodeOperator() = default;

void LocalFieldOps::Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands,
                            zcaAttCodeSection*, uint16_t, uint16_t*)
{
    rError = 0;
    uint16_t field = zcpCalcCodeOperator::Word(operands, 0);
    uint16_t index = 0;
    // The byte after the field number says whether an index was pushed. When it is zero the index
    // stays 0 and the range check is skipped, as the field is not being indexed.
    if (operands && operands[2] != 0) {
        zcpOperand top;
        if (!stack.Pop(rError, top))
            return;
        // A path or an address is no index: index 0, which the check refuses.
        if (top.mKind > zcpOperand::kReference)
            zCalcFreeOperand(top);
        else
            index = zcpCalcCodeOperator::TakeIndex(rError, top);
        if (rError.IsError())
            return;
        zCalcCheckFieldIndex(rError, RunningForm(), field, index);
        if (rError.IsError())
            return;
    }
    Push(rError, stack, field, index);
}

void CodeAssignFieldOps::Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*,
                                 uint16_t, uint16_t*)
{
    rError = 0;
    // The source lies on top of the stack, so the code must have pushed the target first.
    zcpOperand source, target;
    if (!stack.Pop(rError, source))
        return;
    if (!stack.Pop(rError, target)) {
        source.Clear();
        return;
    }
    zccForm* form = RunningForm();
    if (!IsFieldTarget(target) || IsFormOperand(source)) {  // no field to write: nothing is written
        zCalcFreeOperand(target);
        zCalcFreeOperand(source);
        target.Clear();
        source.Clear();
        return;
    }
    if (form == nullptr) {
        source.Clear();
        return;
    }
    uint16_t field = FieldOf(target), index = IndexOf(target);
    zpError ignored(0);
    uint8_t type = form->GetFieldType(ignored, field);
    zccValue* value = BuildAssignedValue(rError, source, type);
    // The marker words count as overflow just for field types 10 to 20; in other types the same
    // bits are ordinary data.
    if (value && type >= 10 && type <= 20) {
        uint32_t data = value->GetData();
        if (data == kOverflowHigh || data == kOverflowLow) {
            // The overflow is reported on the field; 1011 (no room) is no failure.
            zCalcReportAssignOverflow(rError, field, index, value);
        }
    }
    // Until AssignLocalField is called the value belongs to this function, so an error has to
    // delete it here.
    if (rError.IsError()) {
        delete value;
        return;
    }
    AssignLocalField(rError, form, target.mKind == kCalcOperandEnterableField, field, index, value, IsDrop(),
                     IsDefault());
}

// The order of the tests matters: a null value gives 0 even for a drop or default assignment, and
// default is tested before drop.
uint16_t CalcWriteMode(const zccValue* value, bool drop, bool isDefault)
{
    if (value == nullptr)
        return 0;
    // 4098 is 0x1002, so a default also carries the 2 of a plain calculated value.
    if (isDefault)
        return 4098;
    return drop ? 32 : 2;
}

namespace {

// The other box of the checkbox group the field belongs to (0: none).
uint16_t OtherBoxOfGroup(zctForm* formTemplate, uint16_t field)
{
    if (formTemplate == nullptr || field == 0)
        return 0;
    zpError error(0);
    uint16_t anchor = 0;
    uint8_t kind = 0;
    formTemplate->FindAnchorField(error, field, anchor, kind);
    // No anchor, or a field that is its own anchor, means there is no partner to look for.
    if (error.IsError() || anchor == 0 || anchor == field)
        return 0;
    uint16_t count = formTemplate->GetFieldCount();
    // Walks the fields after the anchor until one of kind 1 or 2 ends the group. With anchor 5 and
    // boxes 6 and 7, field 7 yields 6 and field 6 yields 7.
    for (uint16_t i = uint16_t(anchor + 1); i <= count; ++i) {
        const zctFieldRecord* r = formTemplate->GetField(i);
        if (r == nullptr || r->GetKind() == 1 || r->GetKind() == 2)
            break;
        if (i != field && r->GetKind() == kTypeBox)
            return i;
    }
    return 0;
}

bool PartnerChecked(zccForm* form, uint16_t field, uint16_t index)
{
    // The partner is looked up at the same index, so in a table a box is compared with the one in
    // its own row. It counts as checked when its record has a value.
    uint16_t other = OtherBoxOfGroup(form->GetFormTemplate(), field);
    if (other == 0)
        return false;
    zpError ignored(0);
    zccFormValue* record = form->GetValue(ignored, other, index, false);
    return ignored.IsOK() && record && record->HasStateFlags(zccFormValue::kStateHasValue);
}

}  // namespace

// Owns the value from the moment it is called: each path that does not write deletes it, and the
// writing path hands it to SetValue. A caller must not touch the value afterwards.
void AssignLocalField(zpError& rError, zccForm* form, bool enterable, uint16_t field, uint16_t index,
                      zccValue* value, bool drop, bool isDefault)
{
    if (form == nullptr) {
        delete value;
        return;
    }
    form->LockValues(rError);
    if (rError.IsError()) {
        delete value;
        return;
    }
    bool write = true;
    zccFormValue* record = form->GetValue(rError, field, index, true);
    if (rError.IsError()) {
        write = false;
    } else if (record) {
        uint16_t state = record->GetStateFlags();
        // Flag 8 refuses every write. A field with a value then refuses a blank if it is
        // enterable, and any drop or default. Just an empty box gets as far as the partner test,
        // where a value that is no default is still written.
        if (state & 8)
            write = false;
        else if (state & zccFormValue::kStateHasValue)
            write = !(enterable && value == nullptr) && !drop && !isDefault;
        else if (record->GetType() == kTypeBox && PartnerChecked(form, field, index))
            write = !isDefault && value != nullptr;
    } else if (isDefault) {
        // Without a record there is no type to ask for, so the template says whether the field is
        // a box. Just a default needs this test; other writes go ahead.
        zctForm* formTemplate = form->GetFormTemplate();
        if (formTemplate && formTemplate->LockFields().IsOK()) {
            const zctFieldRecord* r = formTemplate->GetField(field);
            if (r && r->GetKind() == kTypeBox && PartnerChecked(form, field, index))
                write = false;
            formTemplate->UnlockFields();
        }
    }
    // The values are needed locked for the decision alone; the lock is released before SetValue
    // changes the form.
    form->UnlockValues();
    if (!write || rError.IsError()) {
        delete value;
        return;
    }
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    form->SetValue(rError, field, index, value, CalcWriteMode(value, drop, isDefault),
                   queue ? queue->GetChangeOrigin() : nullptr, 0, 0xFFFF, 0xFF);
}

// For form ABC and section SUM the text is " (in ABC:SUM)". Without a queue both names are left
// out and it is " (in :)".
std::string zCalcContextText()
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    std::string text = " (in ";
    if (zccForm* form = queue ? queue->GetRunningForm() : nullptr) {
        char id[9];
        form->GetFormID().GetText(id);
        std::string formID = id;
        // The id is cut at its first blank. Without a blank, find gives npos and substr keeps the
        // whole id.
        text += formID.substr(0, formID.find(' '));
    }
    text += ":";
    if (zCalcCodeSectionCopy* copy = queue ? queue->GetRunningEntry() : nullptr) {
        zpError ignored(0);
        zpString name;
        copy->GetSectionName(ignored, name);
        text += name.GetText();
    }
    return text + ")";
}

void zCalcCheckFieldIndex(zpError& rError, zccForm* form, uint16_t field, uint16_t index)
{
    if (form == nullptr || field == 0)
        return;
    zctForm* formTemplate = form->GetFormTemplate();
    // A field in no table has 0 rows, so no index passes the next test. In a table of 5 rows, 1 to
    // 5 pass while 0 and 6 are refused.
    uint16_t rows = formTemplate ? formTemplate->GetTableRowCount(field) : 0;
    if (index != 0 && index <= rows)
        return;
    zctFormID id;
    zpError ignored(0);
    form->GetFieldIDByNumber(ignored, field, id);
    char text[9];
    id.GetText(text);
    std::string name = text;
    // The min turns npos into the size when there is no blank; erase accepts the size and removes
    // nothing, whereas npos would throw.
    name.erase(std::min(name.size(), name.find(' ')));
    std::string message = "\"" + name + "\" is being indexed [" + std::to_string(index) +
                          "] outside of its defined range (1-" + std::to_string(rows) + ")." + zCalcContextText();
    rError = Raise(900, __LINE__, message.c_str());
}

zCalcStackStorage::zCalcStackStorage(int16_t capacity) : mEntries(size_t(capacity))
{
    // The pointers stay good as long as mEntries is not resized: it has its full size before the
    // first address is taken.
    for (auto& e : mEntries)
        mPointers.push_back(&e);
}

// Base order matters at both ends: the storage is built before the interpreter that receives its
// pointers, and destroyed after it.
zCalcCodeInterpreter::zCalcCodeInterpreter()
    : zCalcStackStorage(kStackSize), zcpCodeInterpreter(mPointers.data(), kStackSize)
{
    // Gives the stack the function that frees the operand kinds added for form calculation.
    GetStack().SetOwnKindFree(&zCalcFreeOperand);
    // An opcode's slot is its number less 100: opcode 114 goes to slot 14.
    auto set = [this](uint8_t opcode, zCalcCodeOperator* op) { mTable[opcode - 100].reset(op); };
    set(112, new CodeDebugMsg);
    set(113, new CodeBlank);
    set(114, new CodeAssignField);
    set(115, new CodeDropAssignField);
    set(121, new CodeCalcDebugger);
    set(124, new CodeSetDefaultValue);
    set(131, new LocalField);
    set(132, new LocalFieldAddress);
    set(133, new LocalFieldEnterable);
    set(154, new LocalArrayOps);
    // Fills the slots still empty. The first of the three makers that returns an operator wins, so
    // an operator set above is not replaced; a slot that stays empty leaves its opcode to the base
    // interpreter.
    for (uint8_t opcode = 101; opcode <= 160; ++opcode) {
        if (!mTable[opcode - 100])
            mTable[opcode - 100].reset(zCalcMakeFormOperator(opcode));
        if (!mTable[opcode - 100])
            mTable[opcode - 100].reset(zCalcMakeCheckOperator(opcode));
        if (!mTable[opcode - 100])
            mTable[opcode - 100].reset(zCalcMakeExternalOperator(opcode));
    }
}

// The stack is cleared while its entries still exist; they are destroyed after this body.
zCalcCodeInterpreter::~zCalcCodeInterpreter() { ClearStack(); }

zCalcCodeOperator* zCalcCodeInterpreter::GetCalcOperator(uint8_t opcode) const
{
    // The bounds keep the subtraction within the table of 61 slots: 160 is slot 60, the last one.
    return opcode > 100 && opcode <= 160 ? mTable[opcode - 100].get() : nullptr;
}

void zCalcCodeInterpreter::BeforeOpcode(zpError& rError)
{
    if (mInterruptible != 0 && mCounter == 0 && zCalcQueue::PollUserInterrupt())
        rError = Raise(10003, __LINE__);
    else
        rError = 0;
}

void zCalcCodeInterpreter::PopOperand()
{
    zcpOperandStack& stack = GetStack();
    if (stack.GetTop() < 0)
        return;
    zcpOperand* top = stack.GetEntry(stack.GetTop());
    // Kinds above kReference may own something and are freed before the top moves down. The base
    // kinds are just stepped below.
    if (top->mKind > zcpOperand::kReference)
        zCalcFreeOperand(*top);
    stack.SetTop(int16_t(stack.GetTop() - 1));
}

void zCalcCodeInterpreter::ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands)
{
    BeforeOpcode(rError);
    // An interrupt leaves before AfterOpcode, so the counter stays 0 and the next opcode polls
    // again.
    if (rError.GetCode() == 10003)
        return;
    if (zCalcCodeOperator* op = GetCalcOperator(opcode))
        op->Execute(rError, GetStack(), operands, mRunning, mInterruptible, &mCounter);
    else
        zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
    AfterOpcode();
}

void zCalcCodeInterpreter::AfterOpcode()
{
    // Back at 0 after 100 opcodes, the counter makes BeforeOpcode poll on opcodes 1, 101, 201 and
    // so on.
    if (++mCounter >= kPollInterval)
        mCounter = 0;
}

// Leaves mInterruptible as it was, unlike SetCalcCodeSection. The cast is unchecked, so the
// section has to be a zcaAttCodeSection.
void zCalcCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t count)
{
    mRunning = static_cast<zcaAttCodeSection*>(section);
    mCounter = 0;
    zcpCodeInterpreter::SetCodeSection(section, parameters, count);
}

void zCalcCodeInterpreter::SetCalcCodeSection(zcaAttCodeSection* section, void*, uint16_t interruptible)
{
    mRunning = section;
    zcpCodeInterpreter::SetCodeSection(section, nullptr, 0);
    mCounter = 0;
    mInterruptible = interruptible;
}

namespace {
zCalcCodeInterpreter* gShared = nullptr;
}

zCalcCodeInterpreter& zCalcCodeInterpreter::Shared()
{
    if (gShared == nullptr)
        gShared = new zCalcCodeInterpreter();
    return *gShared;
}

void zCalcCodeInterpreter::DestroyShared()
{
    // References given out by Shared end here; clearing the pointer lets a later call make a new
    // interpreter.
    delete gShared;
    gShared = nullptr;
}
