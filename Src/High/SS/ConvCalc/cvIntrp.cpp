// The conversion interpreter: operand records, the stop check and the opcode table.
#include "Src/High/SS/ConvCalc/cvIntrp.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pProdType.h"

// Runs compiled converter code on a stack of whole zcvOperand records. ExecuteOpcode is the way
// in: it asks the stop callback when the counter stands at 0, then hands the opcode to the base
// interpreter or to Run. Run pops operands in the reverse of the order they were pushed, calls the
// conversion code section held in mConversion and pushes what comes back. Addresses are records
// without a value that a later store or array opcode consumes. A stamp on the record tells whether
// its conversion part still belongs to its base part after base operators have worked on the
// stack.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvIntrp";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (text)
        error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Inline operands are stored low byte first: bytes 0x34 0x12 give 0x1234. A null pointer gives 0.
uint16_t Word(const uint8_t* p) { return p ? uint16_t(p[0] | (p[1] << 8)) : 0; }

// The eight inline bytes as an id (ends early at a zero byte).
zctFormID InlineID(const uint8_t* p)
{
    // Nine zeroed bytes, so an id that fills all eight is still terminated; a null pointer gives a
    // blank id.
    char text[9] = {};
    if (p)
        std::memcpy(text, p, 8);
    return zctFormID(text);
}

// Truth of a flag operand: an integer when nonzero, a value by its data word.
bool Flag(const zcvOperand& o) { return o.IsTrue(); }

}  // namespace

// ------------------------------------------------------------------ operands

void zcvOperand::ResetExtension()
{
    // The path entries keep their old contents; a count of 0 is what makes them unused.
    mFormNumber = 0;
    mPath.count = 0;
    mPath.set = 0;
    mSourceForm = nullptr;
    mSourceField = 0;
    mSourceIndex = 0;
    mField = 0;
    mIndex = 0;
    mArrayGroup = 0;
    mArrayID.SetText("");
    // A kind of 0xFFFF matches none of the operand kinds used here, so a reset record counts as
    // not stamped until Push stamps it.
    mStampKind = 0xFFFF;
    mStampPayload = 0;
}

void zcvOperand::Stamp()
{
    // The stamp is a copy of kind and payload. An operator that writes a new result into the base
    // part changes one of them, and IsStamped then turns false.
    mStampKind = mKind;
    mStampPayload = mPayload.number;
}

bool zcvOperand::IsStamped() const { return mStampKind == mKind && mStampPayload == mPayload.number; }

zcvStackStorage::zcvStackStorage(zpError& rError, int16_t capacity)
{
    // Reserving first means the push_back calls below don't reallocate, so a shortage in the loop
    // shows up as a null record and not as an exception.
    try {
        mPointers.reserve(size_t(capacity));
    } catch (const std::bad_alloc&) {
        // The vector stays empty here; the interpreter's constructor sees the error and gives the
        // base a capacity of 0.
        rError = Raise(3, __LINE__);
        return;
    }
    for (int16_t i = 0; i < capacity; ++i) {
        auto* record = new (std::nothrow) zcvOperand();
        if (!record) {
            rError = Raise(3, __LINE__);
            break;
        }
        mPointers.push_back(record);
    }
    // The base addresses all 300: a short allocation leaves the rest unusable.
    while (mPointers.size() < size_t(capacity))
        mPointers.push_back(nullptr);
}

zcvStackStorage::~zcvStackStorage()
{
    // The records were made as zcvOperand and are deleted as that type; the null entries that fill
    // up a short allocation do no harm to delete.
    for (zcpOperand* p : mPointers)
        delete static_cast<zcvOperand*>(p);
}

// --------------------------------------------------------------- interpreter

zcvCodeInterpreter::zcvCodeInterpreter(zpError& rError)
    : zcvStackStorage(rError, kStackSize),
      zcpCodeInterpreter(mPointers.data(), rError.IsOK() ? kStackSize : int16_t(0))
{
}

// The stack is emptied here because the zcvStackStorage base, which owns the records, is destroyed
// after the interpreter base. At this point the records are still alive and virtual calls still
// reach this class's overrides.
zcvCodeInterpreter::~zcvCodeInterpreter() { ClearStack(); }

void zcvCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, zcvStopCallback stop)
{
    mRunning = section;
    // The qualified call goes straight to the base version, with no parameter count.
    zcpCodeInterpreter::SetCodeSection(section, parameters, 0);
    mStop = stop;
    // A counter of 0 makes the very next opcode ask the stop callback.
    mCounter = 0;
}

void zcvCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t count)
{
    // Nested procedures come and go through here; the counter runs on.
    mRunning = section;
    zcpCodeInterpreter::SetCodeSection(section, parameters, count);
}

zcvOperand* zcvCodeInterpreter::Top()
{
    // The cast holds because the slots of this stack were all created as zcvOperand. The result
    // points into the stack, so the next push or pop may change what it shows.
    zcpOperandStack& stack = GetStack();
    return stack.GetTop() < 0 ? nullptr : static_cast<zcvOperand*>(stack.GetEntry(stack.GetTop()));
}

bool zcvCodeInterpreter::Push(zpError& rError, zcvOperand& operand)
{
    zcpOperandStack& stack = GetStack();
    int16_t top = stack.GetTop();
    // The top is an index, so with 300 records a top of 299 means full: 299 + 1 is not below 300.
    if (top + 1 >= stack.GetCapacity()) {
        if (!stack.Push(rError, operand))  // the base reports the overflow
            operand.Clear();
        return false;
    }
    auto* slot = static_cast<zcvOperand*>(stack.GetEntry(int16_t(top + 1)));
    // The stamp must be set before the copy, or the slot would carry an old one and Pop would
    // throw away the form, field and path information. After the copy the slot holds whatever the
    // operand owned; callers here don't clear their own record after a successful push.
    operand.Stamp();
    *slot = operand;
    stack.SetTop(int16_t(top + 1));
    return true;
}

bool zcvCodeInterpreter::Pop(zpError& rError, zcvOperand& out)
{
    zcpOperandStack& stack = GetStack();
    int16_t top = stack.GetTop();
    if (top < 0) {
        // The base's own Pop is called on the empty stack just to have it report the underflow;
        // the caller gets a blank record.
        zcpOperand ignored;
        stack.Pop(rError, ignored);
        out = zcvOperand();
        return false;
    }
    auto* slot = static_cast<zcvOperand*>(stack.GetEntry(top));
    // The record is copied out without clearing the slot, so ownership of a value moves to the
    // caller, who has to clear it or pass it on.
    out = *slot;
    // A base operator replaced the record's base part: the rest is not its own.
    if (!out.IsStamped())
        out.ResetExtension();
    // The slot is left without a stamp, so a base operator that fills it later can't appear to own
    // this record's path or source field.
    slot->ResetExtension();
    stack.SetTop(int16_t(top - 1));
    return true;
}

void zcvCodeInterpreter::PopOperand()
{
    // Paths are held in the record: nothing to free beyond the base's.
    zcpOperandStack& stack = GetStack();
    if (stack.GetTop() < 0)
        return;
    // Nobody receives this record, so unlike in Pop its base part is cleared in place.
    auto* slot = static_cast<zcvOperand*>(stack.GetEntry(stack.GetTop()));
    slot->Clear();
    slot->ResetExtension();
    stack.SetTop(int16_t(stack.GetTop() - 1));
}

bool zcvCodeInterpreter::PopIndex(zpError& rError, uint16_t& index)
{
    zcvOperand o;
    if (!Pop(rError, o))
        return false;
    // The conversion reports into its own error, so rError is written just when the index can't be
    // made.
    zpError converted(0);
    index = zcpCalcCodeOperator::TakeIndex(converted, o);
    if (converted.IsError()) {
        rError = converted;
        return false;
    }
    return true;
}

bool zcvCodeInterpreter::PopPath(zpError& rError, zcvPath& path)
{
    zcvOperand o;
    if (!Pop(rError, o))
        return false;
    path = o.mPath;
    // An operand of another kind is no error: it yields a path with no levels, which the field and
    // array opcodes treat as the form already in context.
    if (o.mKind != zcvOperand::kPath) {
        path.count = 0;
        o.Clear();
    }
    return true;
}

void zcvCodeInterpreter::PushValue(zpError& rError, zccValue* value, zccFormBase* form, uint16_t field, uint16_t index)
{
    zcvOperand o;
    // A non-null value is handed over: the operand is marked as its owner. Null is pushed as an
    // operand without a value and without ownership.
    o.SetValue(value, value ? 1 : 0);
    // The place the value was read from travels with it, for the transfer opcodes 104 and 105, the
    // override test 123 and the totals 128 to 131.
    o.mSourceForm = form;
    o.mSourceField = field;
    o.mSourceIndex = index;
    Push(rError, o);
}

void zcvCodeInterpreter::PushInteger(zpError& rError, uint16_t value)
{
    zcvOperand o;
    // The number sits in the payload itself, so nothing is allocated and nothing is owned.
    o.mKind = zcvOperand::kInteger;
    o.mOwns = 0;
    o.mPayload.number = value;
    Push(rError, o);
}

void zcvCodeInterpreter::PushIntegerValue(zpError& rError, int32_t value)
{
    zpError made(0);
    // Made as a value object because the number may be negative or wider than the 16 bits
    // PushInteger takes. The cast keeps the bits: -1 is passed as 0xFFFFFFFF.
    auto* v = zcvNewValue(made, zccValue::kNumber, uint32_t(value), 0);
    if (!v) {
        // Null is tested before the error, since no memory leaves nothing to delete, while a value
        // that was made with an error has to be deleted.
        rError = Raise(3, __LINE__);
        return;
    }
    if (made.IsError()) {
        delete v;
        rError = made;
        return;
    }
    PushValue(rError, v, nullptr, 0, 0);
}

void zcvCodeInterpreter::ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands)
{
    rError = 0;
    // A stop leaves the counter at 0, so a further call would ask again before doing anything.
    if (mStop && mCounter == 0 && mStop() != 0) {
        rError = Raise(10003, __LINE__);
        return;
    }
    // What is left for Run is 101 to 133, 137, 141 to 150 and 191. A new conversion opcode needs
    // both a case in Run and a gap in this test.
    if (opcode < 101 || opcode > 191 || (opcode >= 134 && opcode <= 136) || (opcode >= 138 && opcode <= 140) ||
        (opcode >= 151 && opcode <= 190))
        zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
    else
        Run(rError, opcode, operands);
    // Base opcodes count too. The counter goes from 0 to 99 and then wraps, so the callback is
    // asked before opcodes 1, 101, 201 and so on.
    if (++mCounter >= kStopInterval)
        mCounter = 0;
}

void zcvCodeInterpreter::CallUserProcedure(zpError& rError, uint16_t procedure)
{
    zcpAttCodeSection* running = GetCodeSection();
    zctFormSet* set = running ? running->GetFormSet() : nullptr;
    // The procedure's section shares the running section's form set and the current execution
    // context.
    auto* section = new (std::nothrow) zcvAttUserProcedure(set, running, GetExecutionContext(), procedure, 0);
    if (!section) {
        rError = Raise(3, __LINE__);
        return;
    }
    // The procedure belongs to the same conversion as its caller, so the caller's index is copied
    // to the new section before it runs; it stays 0 when no section is running.
    uint16_t conversion = 0;
    if (running)
        running->GetIndex(conversion);
    section->SetGroupBase(kcvInfoAttribute);
    section->SetIndex(conversion);
    rError = ExecuteUserFunction(section);
    if (mStop && rError.IsOK()) {
        // The callback is asked at once after a procedure, however few opcodes have passed, and
        // the count of a hundred starts over from this point.
        mCounter = 0;
        if (mStop() != 0)
            rError = Raise(10003, __LINE__);
    }
}

void zcvCodeInterpreter::Run(zpError& rError, uint8_t opcode, const uint8_t* operands)
{
    zcvConversionCodeSection* s = mConversion;
    // Opcodes pop their operands before most of these tests, so the stack is already shorter when
    // error 6 ends the run.
    auto needSection = [&]() {
        if (!s)
            rError = Raise(6, __LINE__, "no conversion code section");
        return s != nullptr;
    };
    switch (opcode) {
    case 101: {
        zcvPath p;
        if (!PopPath(rError, p) || !needSection())
            return;
        uint16_t selector = p.set == 0 ? zcvConversionCodeSection::kSourceSet : zcvConversionCodeSection::kTargetSet;
        PushIntegerValue(rError, s->HighestCopyNumber(selector, p.count, p.entries));
        return;
    }
    case 102: {
        zcvOperand v;
        if (!Pop(rError, v) || !needSection())
            return;
        rError = s->CheckValue(v.GetValue());
        v.Clear();
        return;
    }
    case 103: {
        zcvOperand a;
        if (!Pop(rError, a) || !needSection())
            return;
        uint16_t selector = a.mPath.set == 0 ? zcvConversionCodeSection::kSourceSet : zcvConversionCodeSection::kTargetSet;
        zpError ignored(0);
        // A path puts another form into context for this one operation. PopContext is called
        // whenever OpenForm was, whatever OpenForm reported; keep the two under the same
        // condition.
        if (a.mPath.count)
            s->OpenForm(ignored, selector, zcvConversionCodeSection::kSecondary, false, a.mPath.count, a.mPath.entries);
        zpError cleared(0);
        s->ClearTargetField(cleared, a.mField, a.mIndex);
        if (a.mPath.count)
            s->PopContext();
        a.Clear();
        return;
    }
    case 104:
    case 105: {
        zcvOperand v, a;
        // The address was pushed before the value, so the value comes off first. If the address is
        // missing, the value already taken has to be cleared.
        if (!Pop(rError, v) || !Pop(rError, a) || !needSection()) {
            v.Clear();
            return;
        }
        if (a.mPath.count)
            s->OpenForm(rError, zcvConversionCodeSection::kTargetSet, zcvConversionCodeSection::kSecondary, true,
                        a.mPath.count, a.mPath.entries);
        // TransferField is given a value of its own: an owned one is handed over as it is, a
        // borrowed one is copied first.
        zccValue* value = v.mOwns ? v.GetValue() : nullptr;
        if (!v.mOwns && v.GetValue()) {
            value = zcvNewValue(*v.GetValue());
            if (!value)
                rError = Raise(3, __LINE__);
        }
        // Ownership has moved to the local pointer; without this line the Clear below would
        // release the same value a second time.
        v.mOwns = 0;
        // After a failed OpenForm or copy nobody takes the value over, so it is deleted here. An
        // operand without a value passes null to TransferField.
        if (rError.IsOK())
            s->TransferField(rError, value, v.mSourceForm, v.mSourceField, v.mSourceIndex, a.mField, a.mIndex,
                             opcode == 105);
        else
            delete value;
        if (a.mPath.count)
            s->PopContext();
        v.Clear();
        a.Clear();
        return;
    }
    case 106:
    case 107: {
        zcvOperand v, a;
        if (!Pop(rError, v) || !Pop(rError, a) || !needSection()) {
            v.Clear();
            return;
        }
        zccValue* value = nullptr;
        zpError made(0);
        if (v.mKind == zcvOperand::kInteger) {
            // The 16-bit payload is read as signed before it is widened: 65535 becomes -1, not
            // 65535.
            value = zcvNewValue(made, zccValue::kNumber, uint32_t(int32_t(int16_t(v.GetBooleanPayload()))), 0);
        } else if (v.GetValue()) {
            value = v.mOwns ? v.GetValue() : zcvNewValue(*v.GetValue());
            v.mOwns = 0;
        }
        // A null value counts as lack of memory just when there was something to make. An operand
        // that held no value goes on to SetTargetField as null.
        if ((v.mKind == zcvOperand::kInteger || v.GetValue()) && !value) {
            rError = Raise(3, __LINE__);
            v.Clear();
            return;
        }
        // While the section is switched off the store is skipped, but the operands are already off
        // the stack, so the code that follows finds it as usual.
        if (!s->IsEnabled()) {
            delete value;
            v.Clear();
            return;
        }
        uint16_t selector = a.mPath.set == 0 ? zcvConversionCodeSection::kSourceSet : zcvConversionCodeSection::kTargetSet;
        // The error is kept apart from rError because IsFatalError treats each error of an opcode
        // as the end of the run.
        zpError written(0);
        if (a.mPath.count)
            s->OpenForm(written, selector, zcvConversionCodeSection::kSecondary, true, a.mPath.count, a.mPath.entries);
        if (written.IsOK())
            s->SetTargetField(written, value, a.mField, a.mIndex, opcode == 107, false);
        else
            delete value;
        if (a.mPath.count)
            s->PopContext();
        // A value the field cannot take or a failed store is reported, and the code goes on;
        // only running out of memory ends the run.
        if (written.IsError()) {
            if (written.GetCode() == 3)
                rError = written;
            else
                s->ReportWriteFailure(written, a.mField);
        }
        v.Clear();
        return;
    }
    case 108: {
        zcvOperand p, sec;
        if (!Pop(rError, p) || !Pop(rError, sec) || !needSection())
            return;
        // The primary selection may fail without effect on the run; the result of the opcode is
        // that of the secondary selection alone.
        zpError ignored(0);
        // The section's selector runs opposite to the path's set number: set 0, the source, is
        // passed as 1, and another set as 0.
        s->SelectForms(ignored, p.mPath.set == 0 ? 1 : 0, zcvConversionCodeSection::kPrimary, p.mPath.count,
                       p.mPath.entries);
        zpError selected(0);
        s->SelectForms(selected, sec.mPath.set == 0 ? 1 : 0, zcvConversionCodeSection::kSecondary, sec.mPath.count,
                       sec.mPath.entries);
        rError = selected;
        return;
    }
    case 109:
        return;
    case 110: {
        zcvPath p;
        if (!PopPath(rError, p) || !needSection())
            return;
        PushInteger(rError, s->PrimaryFormExists(p.set == 0 ? 1 : 0, p.count, p.entries));
        return;
    }
    case 111:
        if (needSection())
            PushInteger(rError, s->GetMark());
        return;
    case 112: {
        zcvOperand f;
        if (!Pop(rError, f) || !needSection())
            return;
        s->SetEnabled(rError, Flag(f) ? 1 : 0);
        f.Clear();
        return;
    }
    case 113:
    case 114: {
        zcvOperand last, first;
        // From the bottom up the stack holds the path (114 only), the first index and the last
        // index.
        if (!Pop(rError, last) || !Pop(rError, first)) {
            last.Clear();
            return;
        }
        zcvPath p;
        if (opcode == 114 && !PopPath(rError, p)) {
            last.Clear();
            first.Clear();
            return;
        }
        if (!needSection()) {
            last.Clear();
            first.Clear();
            return;
        }
        uint16_t field = Word(operands);
        // For 114 a bound without a value is no error: the sum is pushed as an empty value that
        // still names the field.
        if (opcode == 114 && ((last.mKind != zcvOperand::kInteger && !last.GetValue()) ||
                              (first.mKind != zcvOperand::kInteger && !first.GetValue()))) {
            last.Clear();
            first.Clear();
            PushValue(rError, nullptr, nullptr, field, 0);
            return;
        }
        // Both conversions report into one error, which is tested once after the second.
        zpError converted(0);
        uint16_t to = zcpCalcCodeOperator::TakeIndex(converted, last);
        uint16_t from = zcpCalcCodeOperator::TakeIndex(converted, first);
        if (converted.IsError()) {
            rError = converted;
            return;
        }
        if (opcode == 114) {
            zpError ignored(0);
            s->OpenForm(ignored, p.set == 0 ? 1 : 0, zcvConversionCodeSection::kPrimary, false, p.count, p.entries);
        }
        zccFormBase* form = nullptr;
        zccValue* sum = s->SumField(form, field, from, to);
        if (opcode == 114)
            s->PopContext();
        // The context is already popped, but the form the sum came from is kept in the pushed
        // record.
        PushValue(rError, sum, form, field, 0);
        return;
    }
    case 115:
        CallUserProcedure(rError, Word(operands));
        return;
    case 116:
        if (needSection())
            s->SetMark();
        return;
    case 117:
    case 118:
    case 119: {
        zcvPath p;
        if (!PopPath(rError, p) || !needSection())
            return;
        // Opcodes 117, 118 and 119 become queries 1, 2 and 3, so the three must stay next to each
        // other.
        zccValue* v = s->ArrayQuery(rError, uint16_t(opcode - 116), p.set == 0 ? 1 : 0, InlineID(operands), p.count,
                                    p.entries);
        if (rError.IsError()) {
            delete v;
            return;
        }
        PushValue(rError, v, nullptr, 0, 0);
        return;
    }
    case 120: {
        zcvOperand src, dst;
        if (!Pop(rError, src) || !Pop(rError, dst) || !needSection())
            return;
        zpError ignored(0);
        // Both forms are opened before the table is made: the source first, then the target. The
        // contexts nest, so they are popped in the opposite order below.
        if (src.mPath.count)
            s->OpenForm(ignored, 1, zcvConversionCodeSection::kPrimary, false, src.mPath.count, src.mPath.entries);
        if (dst.mPath.count)
            s->OpenForm(ignored, 0, zcvConversionCodeSection::kSecondary, true, dst.mPath.count, dst.mPath.entries);
        s->CreateAssignTable(rError, dst.mArrayID, src.mArrayID);
        if (dst.mPath.count)
            s->PopContext();
        if (src.mPath.count)
            s->PopContext();
        return;
    }
    case 121:
        if (needSection())
            s->ApplyAssignTable(rError);
        return;
    case 122: {
        zcvOperand t, d;
        if (!Pop(rError, t) || !Pop(rError, d) || !needSection())
            return;
        s->AddAssignment(rError, t.mArrayID, d.mArrayID);
        return;
    }
    case 123: {
        zcvOperand v;
        if (!Pop(rError, v) || !needSection())
            return;
        // The question is about the place the value was read from, not the value. A result
        // computed by a base operator has lost its source, so it asks about field 0, index 0.
        uint16_t result = s->IsOverridden(v.mSourceField, v.mSourceIndex);
        v.Clear();
        PushInteger(rError, result);
        return;
    }
    case 124:
    case 125:
        if (needSection())
            s->SetFilingStatusSwitch(opcode == 124 ? 1 : 0);
        return;
    case 126:
    case 127:
        if (needSection())
            s->ToggleFilingStatusBlock(opcode == 126 ? 1 : 0);
        return;
    case 128:
    case 129:
    case 130:
    case 131: {
        zcvOperand v;
        if (!Pop(rError, v) || !needSection())
            return;
        // The opcode itself tells the section which of the four totals is wanted.
        zccValue* total = s->FilingStatusTotal(opcode, 0, v.mSourceField, v.mSourceIndex);
        v.Clear();
        PushValue(rError, total, nullptr, 0, 0);
        return;
    }
    case 132: {
        if (!needSection())
            return;
        zcvOperand o;
        zccValue* letter = s->FilingStatusLetter();
        // The letter has its own operand kind, which sets it apart from an ordinary value; a null
        // letter is pushed unowned.
        o.SetValue(letter, letter ? 1 : 0, zcvOperand::kLetter);
        Push(rError, o);
        return;
    }
    case 133: {
        zcvOperand c, b;
        if (!Pop(rError, c) || !Pop(rError, b) || !needSection()) {
            c.Clear();
            return;
        }
        // The copy's own failures are not the run's: it goes on whatever the copy met.
        zpError copied(0);
        s->TransferAllFields(copied, Flag(b) ? 1 : 0, Flag(c) ? 1 : 0);
        b.Clear();
        c.Clear();
        return;
    }
    case 137:
        if (needSection())
            s->ReleaseForms();
        return;
    case 141:
    case 142:
    case 143:
    case 144: {
        uint16_t field = Word(operands);
        uint16_t index = 0;
        // The third inline byte tells whether an index was pushed. It lies above the path, so it
        // has to come off first; without it the index is 0.
        if (operands && operands[2] && !PopIndex(rError, index))
            return;
        zcvPath p;
        if ((opcode == 142 || opcode == 144) && !PopPath(rError, p))
            return;
        // 143 and 144 build an address and touch no form, so they work without a section. 141 and
        // 142 read the field at once.
        if (opcode == 143 || opcode == 144) {
            zcvOperand a;
            a.mKind = zcpOperand::kValue;
            a.mPayload.value = nullptr;
            a.mField = field;
            a.mIndex = index;
            // With no levels in the path a later store opens no form and writes through the
            // context in force then; set 1 marks the target.
            if (opcode == 143) {
                a.mPath.count = 0;
                a.mPath.set = 1;
            } else {
                a.mPath = p;
                a.mOwns = 0;
            }
            Push(rError, a);
            return;
        }
        if (!needSection())
            return;
        if (opcode == 142) {
            zpError ignored(0);
            s->OpenForm(ignored, p.set == 0 ? 1 : 0, zcvConversionCodeSection::kPrimary, false, p.count, p.entries);
        }
        zccFormBase* form = nullptr;
        zccValue* v = s->GetField(form, field, index);
        if (opcode == 142)
            s->PopContext();
        PushValue(rError, v, form, field, index);
        return;
    }
    case 145: {
        zcvOperand o;
        o.mKind = zcvOperand::kFormNumber;
        o.mPayload.number = 0;
        o.mFormNumber = Word(operands);
        Push(rError, o);
        return;
    }
    case 146: {
        uint16_t count = Word(operands);
        uint8_t set = operands ? operands[2] : 0;
        zcvOperand o;
        o.mKind = zcvOperand::kPath;
        o.mPayload.number = 0;
        o.mPath.set = set;
        // This check comes before the loop because entries has room for kMaxLevels levels and no
        // more.
        if (count > zcvPath::kMaxLevels) {
            rError = Raise(5, __LINE__, "form path deeper than a form can be");
            return;
        }
        o.mPath.count = count;
        // The deepest level was pushed last, so the entries are filled from the end. With count 2
        // and the stack holding form 7, form 12, index 3, the first pass takes 3 and 12 and stores
        // {12, 3}; the second takes 7 and stores {7, 0}.
        for (uint16_t i = count; i-- > 0;) {
            zcvOperand level;
            if (!Pop(rError, level))
                return;
            // A bare form number means copy 0. Anything else on top is a copy number, with its
            // form number just below.
            if (level.mKind == zcvOperand::kFormNumber) {
                o.mPath.entries[i] = zcvPathEntry{level.mFormNumber, 0};
                continue;
            }
            zpError converted(0);
            uint16_t copy = zcpCalcCodeOperator::TakeIndex(converted, level);
            zcvOperand number;
            if (!Pop(rError, number))
                return;
            o.mPath.entries[i] = zcvPathEntry{number.mFormNumber, copy};
            number.Clear();
            // A bad copy number doesn't stop the loop: the remaining levels are still popped, and
            // the first error is the one kept.
            if (converted.IsError() && rError.IsOK())
                rError = converted;
        }
        if (rError.IsOK())
            Push(rError, o);
        return;
    }
    case 147:
    case 148:
    case 149:
    case 150: {
        zcvOperand a;
        a.mKind = zcpOperand::kValue;
        a.mPayload.value = nullptr;
        // 147 and 148 address the second group, 149 and 150 the first; the even opcode of each
        // pair also takes a path from the stack.
        a.mArrayGroup = opcode <= 148 ? 2 : 1;
        a.mArrayID = InlineID(operands);
        if ((opcode == 148 || opcode == 150) && !PopPath(rError, a.mPath))
            return;
        Push(rError, a);
        return;
    }
    case 191: {
        // The product type is pushed as decimal text, so a type of 12 becomes "12".
        std::string text = std::to_string(zptProductTypeAccess::Instance().GetProductType());
        zpError made(0);
        auto* v = zcvNewValue(made, zccValue::kText, text.c_str(), 0);
        if (!v) {
            rError = Raise(3, __LINE__);
            return;
        }
        PushValue(rError, v, nullptr, 0, 0);
        return;
    }
    default:
        zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
        return;
    }
}
