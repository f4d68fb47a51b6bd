// The FormCalc operators that report errors, run field tests and ask how a value came about:
// they gather their operands and hand them to the services of calcCSC2.
#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"

namespace {

zccForm* RunningForm()
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue ? queue->GetRunningForm() : nullptr;
}

// A number operand: an integer's payload, a value's data cut to 16 bits (none: 0).
uint16_t TakeNumber(zcpOperand& o)
{
    uint16_t n = 0;
    if (o.mKind == zcpOperand::kBoolean)
        n = o.GetBooleanPayload();
    else if (o.mKind > zcpOperand::kReference)
        zCalcFreeOperand(o);
    else if (zccValue* value = o.GetValue())
        n = uint16_t(value->GetData() & 0xFFFF);
    if (o.mKind <= zcpOperand::kReference)
        o.Clear();
    return n;
}

bool PopNumber(zpError& rError, zcpOperandStack& stack, uint16_t& n)
{
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return false;
    n = TakeNumber(o);
    return true;
}

// A value operand as a value the caller owns (null for none or for anything else).
std::unique_ptr<zccValue> TakeValue(zcpOperand& o)
{
    if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
        return nullptr;
    }
    if (o.mKind == zcpOperand::kBoolean) {
        zpError made(0);
        return std::unique_ptr<zccValue>(new zccValue(made, zccValue::kNumber, uint32_t(o.GetBooleanPayload()), 0));
    }
    zccValue* value = o.GetValue();
    if (value == nullptr)
        return nullptr;
    if (o.mOwns) {
        o.mOwns = 0;
        return std::unique_ptr<zccValue>(value);
    }
    return std::unique_ptr<zccValue>(new zccValue(*value));
}

bool PopValue(zpError& rError, zcpOperandStack& stack, std::unique_ptr<zccValue>& value)
{
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return false;
    value = TakeValue(o);
    if (o.mKind == zcpOperand::kList)
        o.Clear();
    return true;
}

// A form path; anything else names the running form.
bool PopAddress(zpError& rError, zcpOperandStack& stack, zCalcFormAddress& address)
{
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return false;
    address = zCalcFormAddress();
    if (o.mKind == kCalcOperandPath) {
        if (auto* path = reinterpret_cast<zCalcFormAddress*>(o.mPayload.number))
            address = *path;
        zCalcFreeOperand(o);
    } else if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
    } else {
        o.Clear();
    }
    return true;
}

// Path, field number and index, the index on top.
bool PopField(zpError& rError, zcpOperandStack& stack, zCalcFormAddress& address, uint16_t& field,
              uint16_t& index)
{
    return PopNumber(rError, stack, index) && PopNumber(rError, stack, field) && PopAddress(rError, stack, address);
}

void PushValue(zpError& rError, zcpOperandStack& stack, zccValue* value)
{
    zcpOperand o;
    o.SetValue(value, value != nullptr ? 1 : 0);
    if (!stack.Push(rError, o))
        delete value;
}

void PushInteger(zpError& rError, zcpOperandStack& stack, bool on)
{
    zcpOperand o;
    o.SetBoolean(on);
    stack.Push(rError, o);
}

// "W2[2].SSTAX[1]": the form's address, the field id and, for a row, its index.
zpString AddressText(const zccFormFieldAddress& address)
{
    std::string text = address.GetText().GetText();
    if (text.find('.') == std::string::npos) {
        char id[9];
        address.GetFieldID().GetText(id);
        std::string field = id;
        field.erase(field.find_last_not_of(' ') + 1);
        text += "." + field;
        if (address.GetIndex() != 0)
            text += "[" + std::to_string(address.GetIndex()) + "]";
    }
    zpString out;
    out.Assign(text.c_str());
    return out;
}

zpString TextOf(const zccValue* value)
{
    zpString text;
    if (value != nullptr) {
        zpError read(0);
        value->GetText(read, text, 1);
        if (read.IsError())
            text.Clear();
    }
    return text;
}

// 106 and 123: field number, index, message, error number (on top).
class ErrorOps : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t errorNumber = 0, index = 0, field = 0;
        std::unique_ptr<zccValue> message;
        if (!PopNumber(rError, stack, errorNumber) || !PopValue(rError, stack, message) ||
            !PopNumber(rError, stack, index) || !PopNumber(rError, stack, field))
            return;
        rError = Record(field, index, TextOf(message.get()).GetText(), errorNumber);
    }
    virtual zpError Record(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber) = 0;
};

class CodeError : public ErrorOps {
public:
    zpError Record(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber) override
    {
        return zCalcReportFieldError(field, index, text, errorNumber);
    }
};

class CodeNonInteractiveErr : public ErrorOps {
public:
    zpError Record(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber) override
    {
        return zCalcReportNonInteractiveError(field, index, text, errorNumber);
    }
};

// Pops field number, index and message below the related fields and records the error.
void FinishExtendedError(zpError& rError, zcpOperandStack& stack, const zCalcRelatedFields& related,
                         uint16_t errorNumber)
{
    std::unique_ptr<zccValue> message;
    uint16_t index = 0, field = 0;
    if (!PopValue(rError, stack, message) || !PopNumber(rError, stack, index) || !PopNumber(rError, stack, field))
        return;
    rError = zCalcReportExtendedError(field, index, message.get(), related, errorNumber);
}

// 151: field number, index, message, (text, form-field address) pairs, error number.
class CodeExtendedError : public CodeNonInteractiveErr {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t count = zcpCalcCodeOperator::Word(operands, 0);
        uint16_t pairs = count >= 2 ? uint16_t((count - 2) / 2) : 0;
        uint16_t errorNumber = 0;
        if (!PopNumber(rError, stack, errorNumber))
            return;
        zCalcRelatedFields related;
        for (uint16_t p = 0; p < pairs; ++p) {
            zcpOperand o;
            if (!stack.Pop(rError, o))
                return;
            std::unique_ptr<zccFormFieldAddress> address;
            if (o.mKind == kCalcOperandFormFieldAddress && o.mOwns)
                address.reset(reinterpret_cast<zccFormFieldAddress*>(o.mPayload.number));
            else if (o.mKind == kCalcOperandFormFieldAddress && o.mPayload.number != 0)
                address = std::make_unique<zccFormFieldAddress>(
                    *reinterpret_cast<zccFormFieldAddress*>(o.mPayload.number));
            else
                TakeNumber(o);
            std::unique_ptr<zccValue> text;
            if (!PopValue(rError, stack, text))
                return;
            if (address && Resolve(*address))
                related.emplace_back(AddressText(*address), TextOf(text.get()));
        }
        FinishExtendedError(rError, stack, related, errorNumber);
    }

private:
    // The address's field set again from the number the named form gives its id; false for a missing form.
    static bool Resolve(zccFormFieldAddress& address)
    {
        zpError found(0);
        zccForm* form = address.FindForm(found);
        if (form == nullptr || found.IsError())
            return false;
        uint16_t field = form->GetFieldNumber(found, address.GetFieldID());
        if (found.IsError() || field == 0)
            return false;
        address.SetFieldNumber(found, field, address.GetIndex());
        return found.IsOK();
    }
};

// 152: field number, index, message, texts (a list), copy numbers (a list), error number.
class CodeExtendedMCError : public CodeNonInteractiveErr {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t errorNumber = 0;
        if (!PopNumber(rError, stack, errorNumber))
            return;
        zcpOperand copies, texts;
        if (!stack.Pop(rError, copies))
            return;
        if (!stack.Pop(rError, texts)) {
            Free(copies);
            return;
        }
        zCalcRelatedFields related;
        zccForm* current = RunningForm();
        zccFormSet* formSet = current ? current->GetFormSet() : nullptr;
        uint16_t field = FieldBelow(stack, 2), index = FieldBelow(stack, 1);
        if (formSet && copies.mKind == zcpOperand::kList) {
            for (uint32_t i = 0; i < copies.mCount; ++i) {
                const zccValue* copy = copies.mArray[i];
                zccForm* form = copy ? static_cast<zccForm*>(formSet->FindForm(current->GetFormID().GetChars(),
                                                                               uint16_t(copy->GetData()))) : nullptr;
                const zccValue* text = texts.mKind == zcpOperand::kList && i < texts.mCount ? texts.mArray[i] : nullptr;
                if (form == nullptr || form->GetFormTemplate() != current->GetFormTemplate() || text == nullptr)
                    continue;
                zpError built(0);
                zccFormFieldAddress address{zccFormAddress(built, form)};
                address.SetFieldNumber(built, field, index);
                if (built.IsOK())
                    related.emplace_back(AddressText(address), TextOf(text));
            }
        }
        Free(copies);
        Free(texts);
        FinishExtendedError(rError, stack, related, errorNumber);
    }

private:
    static void Free(zcpOperand& o) { TakeNumber(o); }
    // The number operand depth entries below the top, left on the stack.
    static uint16_t FieldBelow(zcpOperandStack& stack, int16_t depth)
    {
        int16_t at = int16_t(stack.GetTop() - depth);
        if (at < 0)
            return 0;
        zcpOperand copy = *stack.GetEntry(at);
        copy.mOwns = 0;
        return TakeNumber(copy);
    }
};

// 104 and 105: field number, index, then up to two comparands; the test number and their count inline.
class CodeTest : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint8_t test = operands ? operands[0] : 0, count = operands ? operands[1] : 0;
        std::unique_ptr<zccValue> a, b;
        if (count >= 2 && !PopValue(rError, stack, b))
            return;
        if (count >= 1 && !PopValue(rError, stack, a))
            return;
        uint16_t index = 0, field = 0;
        if (!PopNumber(rError, stack, index) || !PopNumber(rError, stack, field))
            return;
        bool passed = zCalcRunFieldTest(rError, field, index, test, a.get(), b.get());
        zpError pushed(0);
        Deliver(pushed, stack, passed);
        if (rError.IsOK())
            rError = pushed;
    }
    virtual void Deliver(zpError&, zcpOperandStack&, bool) {}
};

class CodeTestResult : public CodeTest {
public:
    void Deliver(zpError& rError, zcpOperandStack& stack, bool passed) override { PushInteger(rError, stack, passed); }
};

// 122, 125, 139: path, field number, index (and for 139 a mode on top).
class StateQuery : public zCalcCodeOperator {
public:
    explicit StateQuery(uint8_t opcode) : mOpcode(opcode) {}
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t mode = 0, index = 0, field = 0;
        zCalcFormAddress address;
        if (mOpcode == 139 && !PopNumber(rError, stack, mode))
            return;
        if (!PopField(rError, stack, address, field, index))
            return;
        bool answer = mOpcode == 122   ? zCalcIsUserEntered(address, field, index)
                      : mOpcode == 125 ? zCalcIsOverridden(address, field, index)
                                       : zCalcIsConverted(address, field, index, mode);
        PushInteger(rError, stack, answer);
    }

private:
    uint8_t mOpcode;
};
class CodeIsUserEntered : public StateQuery {
public:
    CodeIsUserEntered() : StateQuery(122) {}
};
class CodeIsOverridden : public StateQuery {
public:
    CodeIsOverridden() : StateQuery(125) {}
};
class CodeIsConverted : public StateQuery {
public:
    CodeIsConverted() : StateQuery(139) {}
};

class CodeIsTSJFeatureOn : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        PushInteger(rError, stack, zCalcIsTSJFeatureOn());
    }
};

// 147 to 150: path, field number, index.
class CardQuery : public zCalcCodeOperator {
public:
    explicit CardQuery(uint8_t opcode) : mOpcode(opcode) {}
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        std::unique_ptr<zccValue> given;
        // Five operands on the stack: the topmost is the description itself.
        bool hasGiven = mOpcode == 150 && stack.GetTop() == 4;
        if (hasGiven && !PopValue(rError, stack, given))
            return;
        uint16_t index = 0, field = 0;
        zCalcFormAddress address;
        if (!PopField(rError, stack, address, field, index))
            return;
        zpError asked(0);
        switch (mOpcode) {
        case 147: PushValue(rError, stack, zCalcGetCardType(asked, address, field, index)); break;
        case 148: PushInteger(rError, stack, zCalcIsCardTokenized(asked, address, field, index)); break;
        case 149: PushInteger(rError, stack, zCalcIsCardComplete(asked, address, field, index)); break;
        default:
            PushValue(rError, stack,
                      hasGiven ? given.release() : zCalcGetPickListDescription(asked, address, field, index));
            break;
        }
        if (rError.IsOK())
            rError = asked;
    }

private:
    uint8_t mOpcode;
};
class CodeGetCCType : public CardQuery {
public:
    CodeGetCCType() : CardQuery(147) {}
};
class CodeIsCCTokenized : public CardQuery {
public:
    CodeIsCCTokenized() : CardQuery(148) {}
};
class CodeIsCCComplete : public CardQuery {
public:
    CodeIsCCComplete() : CardQuery(149) {}
};
class CodeGetPLDescription : public CardQuery {
public:
    CodeGetPLDescription() : CardQuery(150) {}
};

// 126 to 129: path, tag field number, amount field number, index; each class answers its own opcode.
class TSJOps : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        uint16_t index = 0, amount = 0, tag = 0;
        zCalcFormAddress address;
        if (!PopNumber(rError, stack, index) || !PopNumber(rError, stack, amount) || !PopNumber(rError, stack, tag) ||
            !PopAddress(rError, stack, address))
            return;
        zpError asked(0);
        PushValue(rError, stack, zCalcGetTSJAmount(asked, Mode(), address, tag, amount, index));
        if (rError.IsOK())
            rError = asked;
    }
    virtual uint16_t Mode() const = 0;
};
class CodeGetTaxpayerAmount : public TSJOps {
public:
    uint16_t Mode() const override { return 126; }
};
class CodeGetSpouseAmount : public TSJOps {
public:
    uint16_t Mode() const override { return 127; }
};
class CodeGetJointAmount : public TSJOps {
public:
    uint16_t Mode() const override { return 128; }
};
class CodeGetTSJTag : public TSJOps {
public:
    uint16_t Mode() const override { return 129; }
};

}  // namespace

zCalcCodeOperator* zCalcMakeCheckOperator(uint8_t opcode)
{
    switch (opcode) {
    case 104: return new (std::nothrow) CodeTest;
    case 105: return new (std::nothrow) CodeTestResult;
    case 106: return new (std::nothrow) CodeError;
    case 122: return new (std::nothrow) CodeIsUserEntered;
    case 123: return new (std::nothrow) CodeNonInteractiveErr;
    case 125: return new (std::nothrow) CodeIsOverridden;
    case 126: return new (std::nothrow) CodeGetTaxpayerAmount;
    case 127: return new (std::nothrow) CodeGetSpouseAmount;
    case 128: return new (std::nothrow) CodeGetJointAmount;
    case 129: return new (std::nothrow) CodeGetTSJTag;
    case 139: return new (std::nothrow) CodeIsConverted;
    case 140: return new (std::nothrow) CodeIsTSJFeatureOn;
    case 147: return new (std::nothrow) CodeGetCCType;
    case 148: return new (std::nothrow) CodeIsCCTokenized;
    case 149: return new (std::nothrow) CodeIsCCComplete;
    case 150: return new (std::nothrow) CodeGetPLDescription;
    case 151: return new (std::nothrow) CodeExtendedError;
    case 152: return new (std::nothrow) CodeExtendedMCError;
    default: return nullptr;
    }
}
