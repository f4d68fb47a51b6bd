// The XML conversion opcodes, global variables and user procedures.
#include "Src/High/SS/XMLConv/zxmlconvCodeInterpreter.h"

#include <cstring>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "Src/High/SS/Misc/zcconvCodeSection.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"
#include "Src/High/SS/XMLConv/zxmlconvXMLGeneratorContext.h"
#include "Src/Low/AT/XMLConv/zxmlAttBank.h"
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"
#include "Src/Low/AT/XMLConv/zxmlAttConversionProcMap.h"
#include "Src/Low/AT/XMLConv/zxmlAttGlobalVariables.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs the XML conversion opcodes on an operand stack and leaves every opcode it does not know to
// the base interpreter. Besides ordinary values the stack carries two kinds of its own, form steps
// and form addresses: steps are pushed first, opcode 167 gathers them into an address, and later
// opcodes use that address to ask mOwner for form data. Results go back on the stack or out
// through mGenerator. Global variables are built at the first opcode after a new run is set up and
// keep their values between runs. Errors travel in rError, and an interrupt check is polled
// whenever mCounter is 0.
static const char kThisFile[] = "Src/High/SS/XMLConv/zxmlconvCodeInterpreter";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, true, text);
}

// Reads two bytes, low byte first: 0x34 0x12 gives 0x1234. Without operands the result is 0.
uint16_t Word(const uint8_t* operands, uint32_t offset)
{
    return operands ? uint16_t(operands[offset] | (operands[offset + 1] << 8)) : 0;
}

zctFormID IDAt(const uint8_t* operands, uint32_t offset)
{
    // The 8 bytes in the code need not end in a zero, so the ninth byte here supplies it.
    char text[9] = {};
    if (operands)
        std::memcpy(text, operands + offset, 8);
    return zctFormID(text);
}

zccValue* NewInteger(zpError& rError, int32_t number)
{
    zccValue* value = zcpNewValue(rError);
    if (value) {
        value->SetType(10);
        // The sign survives as the bit pattern: -1 is stored as 0xFFFFFFFF.
        value->SetRawData(uint32_t(number));
    }
    return value;
}

zccValue* NewText(zpError& rError, const char* text)
{
    zccValue* value = zcpNewValue(rError);
    if (value) {
        zpError set(0);
        value->Set(set, 7, text, 0, zccValue::GetDefaultTableNumber());
        if (set.IsError()) {
            // The half-made value is freed here, so a caller gets either a complete text or null
            // with rError set.
            delete value;
            rError = set;
            return nullptr;
        }
    }
    return value;
}

// A fresh element of a global: the type, data 0, no text.
std::unique_ptr<zccValue> NewElement(uint8_t type)
{
    auto value = std::make_unique<zccValue>();
    value->SetType(type);
    // Handle types do not start with data 0 but with 65535 in both parts of the handle.
    if (zccValue::IsHandleTypeCode(type))
        value->SetHandle(65535, 65535);
    return value;
}

// A value's integer part as 16 bits.
uint16_t IntegerPart(const zccValue& value)
{
    // Text is read up to the first character that is not part of a number: "12abc" gives 12 and
    // "abc" gives 0.
    if (value.GetType() == 7) {
        zpError error(0);
        zpString text;
        value.GetText(error, text, 3);
        return error.IsOK() ? uint16_t(std::strtol(text.GetText(), nullptr, 10)) : 0;
    }
    zpError error(0);
    zpFixPoint number;
    value.GetFixPoint(error, number);
    // A value without a fixed-point form gives the low 16 bits of its raw data.
    if (error.IsError())
        return uint16_t(value.GetData());
    // GetValue holds the number without its decimal point: 12345 with 2 places becomes 1234, then
    // 123. Division cuts toward zero, so -199 with 2 places becomes -1, returned as 65535; 70000
    // with no places is returned as 4464.
    int32_t whole = number.GetValue();
    for (uint16_t i = 0; i < number.GetPlaces(); ++i)
        whole /= 10;
    return uint16_t(whole);
}

}  // namespace

// Frees an operand of any kind and must be used instead of operand.Clear() wherever one of the two
// own kinds may turn up. An address holds a pointer in the payload number and deletes it only if
// mOwns is set; the payload is then zeroed, so clearing twice does no harm. A step is a plain
// number with nothing to free.
void zxmlconvClearOperand(zcpOperand& operand)
{
    if (operand.mKind == kxmlconvOperandAddress) {
        if (operand.mOwns)
            delete reinterpret_cast<zxmlconvFormAddress*>(operand.mPayload.number);
        operand.mPayload.number = 0;
        operand.mOwns = 0;
        return;
    }
    if (operand.mKind == kxmlconvOperandStep) {
        operand.mOwns = 0;
        return;
    }
    operand.Clear();
}

zxmlconvCodeInterpreter::zxmlconvCodeInterpreter(zpError& rError, zxmlconvCodeSection* owner)
    : zcpStackStorage(kStackSize), zcpCodeInterpreter(mPointers.data(), kStackSize), mOwner(owner)
{
    // Lets the stack free form addresses that are still on it when it drops operands itself.
    GetStack().SetOwnKindFree(&zxmlconvClearOperand);
    // The base runs its own opcodes without ExecuteOpcode; they count in mCounter too.
    PollEvery(&mCounter, kPollInterval);
    if (mPointers.size() != size_t(kStackSize))
        rError = Raise(3, __LINE__);
}

// Called by the base loop when its count of opcodes comes round to 0.
void zxmlconvCodeInterpreter::BeforeOpcode(zpError& rError)
{
    rError = 0;
    // Without an interrupt check there is no polling; any result but 0 from it stops the run.
    if (mInterrupt && mCounter == 0 && mInterrupt() != 0)
        rError = Raise(kxmlconvErrInterrupted, __LINE__);
}

zxmlconvCodeInterpreter::~zxmlconvCodeInterpreter()
{
    // The stack goes first, because its operands may point at elements of the globals. mOwner is
    // only borrowed and is not deleted.
    ClearStack();
    FreeGlobals();
}

void zxmlconvCodeInterpreter::PopOperand() { DropTop(); }

void zxmlconvCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t count)
{
    zcpCodeInterpreter::SetCodeSection(section, parameters, count);
    // Null when the section is of another class; CallProcedure and GetErrorContextText test for
    // that.
    mCodeSection = dynamic_cast<zxmlAttCodeSection*>(section);
    // Zero makes the next opcode poll the interrupt check at once.
    mCounter = 0;
}

void zxmlconvCodeInterpreter::SetCodeSection(zxmlAttCodeSection* section, zcpLocalValue* context,
                                             zxmlconvInterruptCheck check)
{
    mInterrupt = check;
    // Makes the first opcode call InitGlobals again, which keeps globals that already exist. The
    // overload above changes neither this flag nor the interrupt check.
    mHaveGlobals = false;
    SetCodeSection(static_cast<zcpAttCodeSection*>(section), context, uint16_t(0));
}

bool zxmlconvCodeInterpreter::IsFatalError(const zpError& error) const
{
    // Errors that zefIsIgnorableFormError picks out count as fatal here as well.
    if (zcpCodeInterpreter::IsFatalError(error) || zefIsIgnorableFormError(error))
        return true;
    Error_t_t code = error.GetCode();
    return code == kxmlconvErrInterrupted || code == kxmlconvErrNotInFormSetList || code == kxmlconvErrStopped;
}

zpError zxmlconvCodeInterpreter::GetErrorContextText(zpError& rError, const char* sourceFile, uint32_t line)
{
    // A section with a form, or no section at all, gets the base text; the rest serves code that
    // belongs to the form set as a whole.
    if (!mCodeSection || mCodeSection->GetForm())
        return zcpCodeInterpreter::GetErrorContextText(rError, sourceFile, line);
    std::string text = "Error Context::";
    zctFormSet* set = mCodeSection->GetFormSet();
    text += std::string(" formset: ") + (set ? set->GetIDText() : "");
    // Attribute types are numbered on from the first code section ID: if that were 1000, type 1003
    // would be procedure number 3, the number looked up in the map.
    uint16_t number = uint16_t(mCodeSection->GetAttributeType() - zxmlGetFirstCodeSectionID());
    std::string name;
    if (set) {
        zxmlAttConversionProcMap map(set);
        if (map.Load().IsOK()) {
            zxmlAttConversionProcMapEntry entry;
            for (uint16_t i = 0; i < map.GetCount(); ++i)
                if (map.GetAt(i, entry).IsOK() && entry.GetNumber() == number) {
                    // Copied into a string of its own, since the map is unloaded before the text
                    // is put together.
                    name.assign(entry.GetName().GetText(), entry.GetName().GetLength());
                    break;
                }
            map.Unload();
        }
    }
    if (!name.empty())
        text += " inside TD calc code named: " + name;
    else
        text += " in TD calc code attribute ID: " + std::to_string(number) +
                " (use DumpXPRF/ViewXPRF on the compiled forms to find this attribute ID)";
    rError.AddContext(zpCStringContext(sourceFile, line, text.c_str()));
    return rError;
}

// ------------------------------------------------------------------ stack

zcpOperand zxmlconvCodeInterpreter::Pop(zpError& rError)
{
    // If the stack's Pop fails, x is returned as it stands with rError set; callers clear it all
    // the same.
    zcpOperand x;
    GetStack().Pop(rError, x);
    return x;
}

uint16_t zxmlconvCodeInterpreter::PopNumber(zpError& rError)
{
    zcpOperand x = Pop(rError);
    uint16_t number = 0;
    // Addresses and steps keep a pointer or a packed number where other kinds have a value, so
    // they must be ruled out before GetValue. They count as 0, without an error.
    if (x.mKind == zcpOperand::kBoolean)
        number = x.GetBooleanPayload();
    else if (x.mKind != kxmlconvOperandAddress && x.mKind != kxmlconvOperandStep && x.GetValue())
        number = IntegerPart(*x.GetValue());
    zxmlconvClearOperand(x);
    return number;
}

// Takes a form address off the stack and hands its ownership to the caller. Anything else, an
// address operand that does not own its pointer included, is freed and gives error 5, unless
// rError already holds an earlier error. The result is then null, so callers check rError before
// they use it.
std::unique_ptr<zxmlconvFormAddress> zxmlconvCodeInterpreter::PopAddress(zpError& rError)
{
    zcpOperand x = Pop(rError);
    std::unique_ptr<zxmlconvFormAddress> address;
    if (x.mKind == kxmlconvOperandAddress && x.mOwns) {
        address.reset(reinterpret_cast<zxmlconvFormAddress*>(x.mPayload.number));
        // Ownership has moved to the unique_ptr; with mOwns still set, the clearing below would
        // delete the address a second time.
        x.mOwns = 0;
    } else if (rError.IsOK()) {
        rError = Raise(5, __LINE__, "a form address was expected");
    }
    zxmlconvClearOperand(x);
    return address;
}

void zxmlconvCodeInterpreter::ValueText(zpError& rError, const zccValue& value, zpString& out)
{
    uint8_t type = value.GetType();
    // Dates are written the XML way: type 4 as 2011-05-17, type 5 as --05-17, type 6 as 2011-05. A
    // date that cannot be read or formatted falls back to the value's plain text.
    if (type >= 4 && type <= 6) {
        zpError local(0);
        zpDate date;
        value.GetDate(local, date);
        if (local.IsOK())
            local = date.Format(out, type == 4 ? "%Y-%m-%d" : type == 5 ? "--%m-%d" : "%Y-%m");
        if (local.IsOK())
            return;
        value.GetText(rError, out, 3);
        return;
    }
    value.GetText(rError, out, 3);
    if (type != 12 || rError.IsError())
        return;
    const char* text = out.GetText();
    // Built in a separate string, because text points into out. Only digits are kept, and a
    // leading minus unless the number is 0: "-1,234" becomes "-1234" and "-0" becomes "0".
    std::string digits;
    for (const char* c = text; *c; ++c)
        if (*c >= '0' && *c <= '9')
            digits += *c;
    if (text[0] == '-' && !digits.empty() && digits != "0")
        digits.insert(digits.begin(), '-');
    out.Assign(digits.c_str());
}

void zxmlconvCodeInterpreter::PopText(zpError& rError, zpString& out, uint8_t& type)
{
    // Emptied first, so an operand without a value gives an empty text and no error. In that case
    // type keeps what the caller put there, which is why callers set it beforehand.
    out.Assign("");
    zcpOperand x = Pop(rError);
    zccValue* value = x.mKind == kxmlconvOperandAddress || x.mKind == kxmlconvOperandStep ? nullptr : x.GetValue();
    if (value && rError.IsOK()) {
        type = value->GetType();
        ValueText(rError, *value, out);
    }
    zxmlconvClearOperand(x);
}

// ---------------------------------------------------------------- globals

uint16_t zxmlconvCodeInterpreter::GetGlobalCount(uint16_t number) const
{
    return number < mGlobals.size() ? uint16_t(mGlobals[number].elements.size()) : 0;
}

void zxmlconvCodeInterpreter::InitGlobals(zpError& rError)
{
    // Tried once a run: a template without globals has none for the whole run.
    mHaveGlobals = true;
    // An attribute that is still loaded means the globals were built in an earlier run; they are
    // left alone with their values.
    if (!mGlobalAttribute) {
        zccFormSet* formSet = mOwner ? mOwner->GetFormSet() : nullptr;
        zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
        if (!formSetTemplate) {
            rError = Raise(4, __LINE__, "no form set to convert");
            return;
        }
        mGlobalAttribute = std::make_unique<zxmlAttGlobalVariables>(formSetTemplate);
        // A failed load means that there are no globals and is not an error. With the attribute
        // reset, the next run tries again.
        if (mGlobalAttribute->Load().IsError()) {
            mGlobalAttribute.reset();
            return;
        }
        uint16_t count = mGlobalAttribute->GetCount();
        mGlobals.clear();
        mGlobals.resize(count);
        for (uint16_t i = 0; i < count; ++i) {
            zxmlAttGlobalVariableSpec spec;
            zpError read = mGlobalAttribute->GetAt(i, spec);
            if (read.IsError()) {
                rError = read;
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a global variable cannot be read"));
                return;
            }
            // Word 0 is the type, word 1 the number of elements and word 2 tells whether the
            // global may grow. A count of 0 is taken as 1, so each global has a first element,
            // from which GrowGlobal takes the type.
            uint8_t type = uint8_t(spec.GetWord(0));
            uint16_t elements = spec.GetWord(1) ? spec.GetWord(1) : 1;
            mGlobals[i].growable = spec.GetWord(2);
            for (uint16_t k = 0; k < elements; ++k)
                mGlobals[i].elements.push_back(NewElement(type));
        }
    }
}

void zxmlconvCodeInterpreter::GrowGlobal(zpError& rError, Global& global, uint16_t count)
{
    if (global.elements.empty()) {
        rError = Raise(2, __LINE__);
        return;
    }
    uint8_t type = global.elements.front()->GetType();
    // Elements are held by unique_ptr, so stack operands that point at earlier elements stay valid
    // when the vector moves. A count not above the present size changes nothing.
    while (global.elements.size() < count)
        global.elements.push_back(NewElement(type));
}

// No operand that refers to a global may be used after this. mHaveGlobals is not touched, so
// globals are built again only after a new run has been set up.
void zxmlconvCodeInterpreter::FreeGlobals()
{
    mGlobals.clear();
    if (mGlobalAttribute)
        mGlobalAttribute->Unload();
    mGlobalAttribute.reset();
}

zxmlconvCodeInterpreter::Global* zxmlconvCodeInterpreter::FindGlobal(zpError& rError, uint16_t number)
{
    // Numbers start at 0, so with 3 globals number 3 is already refused with error 2.
    if (number >= mGlobals.size()) {
        rError = Raise(2, __LINE__, "no such global variable");
        return nullptr;
    }
    return &mGlobals[number];
}

// ------------------------------------------------------------- procedures

void zxmlconvCodeInterpreter::CallProcedure(zpError& rError, uint16_t number)
{
    zctFormSet* formSetTemplate = mCodeSection ? mCodeSection->GetFormSet() : nullptr;
    auto procedure = std::make_unique<zxmlAttUserProcedure>(formSetTemplate, number, 0);
    rError = procedure->Load();
    if (rError.IsError())
        return;
    // Read while the procedure is loaded, because the object is given away below and the count is
    // needed if the call fails.
    uint16_t parameters = procedure->GetParameterCount();
    procedure->Unload();
    // release() gives up ownership: from here on this function neither frees nor touches the
    // procedure.
    rError = ExecuteUserFunction(procedure.release());
    if (rError.IsOK()) {
        // Polled straight after the call, whatever the counter says. Otherwise the counter
        // restarts at 0 and ExecuteOpcode raises it to 1, so the next opcode does not poll again.
        if (mInterrupt && mInterrupt() != 0)
            rError = Raise(kxmlconvErrInterrupted, __LINE__);
        else
            mCounter = 0;
        return;
    }
    // After an interrupt the stack is left as it is; the run is over.
    if (rError.GetCode() == kxmlconvErrInterrupted)
        return;
    // A failed call must not leave its parameters behind. The test of the top stops at an empty
    // stack: with 3 parameters and 2 operands left, 2 are popped.
    for (uint16_t i = 0; i < parameters && GetStack().GetTop() >= 0; ++i)
        PopOperand();
}

// ---------------------------------------------------------------- opcodes

void zxmlconvCodeInterpreter::ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands)
{
    rError = 0;
    if (mInterrupt && mCounter == 0 && mInterrupt() != 0) {
        rError = Raise(kxmlconvErrInterrupted, __LINE__);
        return;
    }
    // Done here rather than at set-up, so that errors reach the running code's rError. The flag is
    // set even if this fails, so later opcodes of the run do not try again.
    if (!mHaveGlobals) {
        InitGlobals(rError);
        if (rError.IsError())
            return;
    }
    zxmlconvCodeSection* owner = mOwner;
    switch (opcode) {
    case 101: {
        auto address = PopAddress(rError);
        if (rError.IsOK() && owner)
            PushValue(rError, owner->GetCopyCount(rError, *address));
        break;
    }
    // Byte 0 is 1 when an address lies on the stack; the ID follows in bytes 1 to 8. The owner is
    // given the opcode to tell the two counts apart, and null when there is no address.
    case 102:
    case 103: {
        std::unique_ptr<zxmlconvFormAddress> address;
        if (operands && operands[0] == 1)
            address = PopAddress(rError);
        if (rError.IsOK() && owner)
            PushValue(rError, owner->GetRowCount(rError, opcode, IDAt(operands, 1), address.get()));
        break;
    }
    case 104: {
        zcpOperand x = Pop(rError);
        zxmlconvClearOperand(x);
        break;
    }
    case 105:
    case 106: {
        // The end of the range was pushed after its start, so it comes off first; for 106 the
        // address lies below both.
        uint16_t last = PopNumber(rError);
        uint16_t first = PopNumber(rError);
        std::unique_ptr<zxmlconvFormAddress> address;
        if (opcode == 106)
            address = PopAddress(rError);
        if (rError.IsOK() && owner)
            PushValue(rError, owner->SumFieldRange(rError, IDAt(operands, 0), first, last, address.get()));
        break;
    }
    case 107:
        CallProcedure(rError, Word(operands, 0));
        break;
    // These opcodes do nothing and leave the stack as it is, but they still count toward the next
    // poll.
    case 108:
    case 110:
    case 111:
    case 112:
    case 113:
        break;
    case 109: {
        auto address = PopAddress(rError);
        if (rError.IsOK() && owner)
            owner->SetCurrentForm(rError, *address);
        break;
    }
    case 114: {
        zcpOperand x = Pop(rError);
        zccValue* result = rError.IsOK() ? zcconvNameControl(rError, x.GetValue()) : nullptr;
        // Cleared only after the call, which reads the value that the operand may own.
        zxmlconvClearOperand(x);
        PushValue(rError, result);
        break;
    }
    case 115: {
        zcpOperand parts[4];
        // Filled from the back, so parts[0] is the operand pushed first. All four are cleared
        // after the call, since it reads their values.
        for (int i = 3; i >= 0; --i)
            parts[i] = Pop(rError);
        zccValue* result = nullptr;
        if (rError.IsOK())
            result = zcconvNameLine(rError, parts[0].GetValue(), parts[1].GetValue(), parts[2].GetValue(),
                                    parts[3].GetValue());
        for (zcpOperand& p : parts)
            zxmlconvClearOperand(p);
        PushValue(rError, result);
        break;
    }
    // The four opcodes share the popping of one text and differ only in how it is written: 116 as
    // text, 123 as a comment, 124 raw and 120 as the name of a new element.
    case 116:
    case 123:
    case 124:
    case 120: {
        zpString text;
        uint8_t type = 7;
        PopText(rError, text, type);
        if (rError.IsError() || !mGenerator)
            break;
        if (opcode == 116)
            mGenerator->WriteText(text.GetText());
        else if (opcode == 123)
            mGenerator->WriteComment(text.GetText());
        else if (opcode == 124)
            mGenerator->WriteRaw(text.GetText(), true);
        else
            mGenerator->StartElement(text.GetText(), true);
        break;
    }
    // Ends the conversion on purpose. The operand's text is kept in mMessage and the stop is
    // raised as an error, which IsFatalError counts as fatal.
    case 117: {
        zcpOperand x = Pop(rError);
        zpString text;
        if (zccValue* value = x.GetValue()) {
            zpError local(0);
            value->GetText(local, text, 1);
        }
        zxmlconvClearOperand(x);
        mMessage.Assign(text);
        if (rError.IsOK())
            rError = Raise(kxmlconvErrStopped, __LINE__);
        break;
    }
    // Expects the three operands that opcode 168 pushes: the ID text, the index and, on top, the
    // address. The address may be an empty operand; it is still popped, and the owner gets null.
    case 118: {
        std::unique_ptr<zxmlconvFormAddress> address;
        zcpOperand top = Pop(rError);
        if (top.mKind == kxmlconvOperandAddress && top.mOwns) {
            address.reset(reinterpret_cast<zxmlconvFormAddress*>(top.mPayload.number));
            top.mOwns = 0;
        }
        zxmlconvClearOperand(top);
        uint16_t index = PopNumber(rError);
        zpString id;
        uint8_t type = 7;
        PopText(rError, id, type);
        uint16_t on = rError.IsOK() && owner ? owner->HasStateFlag(rError, zctFormID(id.GetText()), index, address.get())
                                            : 0;
        if (rError.IsOK()) {
            zcpOperand x;
            x.SetBoolean(on != 0);
            Push(rError, x);
        }
        break;
    }
    case 119:
    case 122: {
        zpString value, name;
        // The value's type starts at 0, so an operand without a value is not mistaken for type 12
        // below. The value lies above the name and is popped first.
        uint8_t type = 0, nameType = 7;
        PopText(rError, value, type);
        PopText(rError, name, nameType);
        if (rError.IsError() || !mGenerator)
            break;
        // A type 12 value of zero writes no element or attribute at all. ValueText has already
        // turned "-0" into "0", so that is left out too.
        if (type == 12 && std::strcmp(value.GetText(), "0") == 0)
            break;
        if (opcode == 119)
            mGenerator->WriteElement(name.GetText(), value.GetText());
        else
            mGenerator->WriteAttribute(name.GetText(), value.GetText());
        break;
    }
    case 121:
        if (mGenerator)
            mGenerator->EndElement();
        break;
    case 125: {
        zcpOperand x = Pop(rError);
        // The count is read before the operand is cleared. Anything that is not a list gives -1,
        // which sets it apart from an empty list with 0.
        int32_t count = x.mKind == zcpOperand::kList ? int32_t(x.mCount) : -1;
        zxmlconvClearOperand(x);
        if (rError.IsOK())
            PushValue(rError, NewInteger(rError, count));
        break;
    }
    case 126:
        if (mGenerator)
            mGenerator->SetWriteEmpty(1);
        break;
    case 127: {
        zpString text;
        uint8_t type = 7;
        PopText(rError, text, type);
        // The code holds two IDs of 8 bytes each; the second one is passed first.
        if (rError.IsOK() && owner)
            PushValue(rError, owner->GetPickListText(rError, IDAt(operands, 8), IDAt(operands, 0), text));
        break;
    }
    case 161:
    case 162: {
        // A byte 0 other than 0 means that an index lies on top of the stack, above the address
        // that 162 needs; without it the index is 0.
        uint16_t index = operands && operands[0] ? PopNumber(rError) : 0;
        std::unique_ptr<zxmlconvFormAddress> address;
        if (opcode == 162)
            address = PopAddress(rError);
        if (rError.IsOK() && owner)
            PushValue(rError, owner->GetFieldValue(rError, IDAt(operands, 1), index, address.get()));
        break;
    }
    case 163:
    case 164: {
        std::unique_ptr<zxmlconvFormAddress> address;
        if (opcode == 164)
            address = PopAddress(rError);
        // Without an owner this list is pushed as it was made, so the code that follows still
        // finds an operand.
        zcpOperand list;
        if (rError.IsOK() && owner)
            owner->GetFieldArray(rError, IDAt(operands, 0), address.get(), list);
        Push(rError, list);
        break;
    }
    case 165: {
        zcpOperand x;
        x.mKind = kxmlconvOperandStep;
        // A step packs two numbers: the word from the code in the low 16 bits and the copy above
        // it, here 0.
        x.mPayload.number = Word(operands, 0);
        Push(rError, x);
        break;
    }
    case 166: {
        uint16_t copy = operands && operands[0] ? PopNumber(rError) : 0;
        zcpOperand x;
        x.mKind = kxmlconvOperandStep;
        // Word 5 with copy 2 is packed as 0x20005; opcode 167 takes the two apart again.
        x.mPayload.number = uintptr_t(Word(operands, 1)) | (uintptr_t(copy) << 16);
        Push(rError, x);
        break;
    }
    case 167: {
        auto address = std::make_unique<zxmlconvFormAddress>();
        uint16_t count = Word(operands, 1);
        address->steps.resize(count);
        // Steps come off last first, so the array is filled from its end: with a count of 3 the
        // indexes are 2, 1, 0, and steps[0] is the step pushed first.
        for (uint16_t i = count; i-- > 0 && rError.IsOK();) {
            zcpOperand step = Pop(rError);
            if (rError.IsOK() && step.mKind != kxmlconvOperandStep)
                rError = Raise(5, __LINE__, "a form step was expected");
            address->steps[i] = {uint16_t(step.mPayload.number & 0xFFFF), uint16_t((step.mPayload.number >> 16) & 0xFFFF)};
            zxmlconvClearOperand(step);
        }
        address->reference = operands ? operands[0] : 0;
        // A form-set reference is pushed before the steps as a step of its own, so it is reached
        // only after all of them are popped. Only its low word is used.
        if (address->reference && rError.IsOK()) {
            zcpOperand reference = Pop(rError);
            if (rError.IsOK() && reference.mKind != kxmlconvOperandStep)
                rError = Raise(5, __LINE__, "a form-set reference was expected");
            address->formSetIndex = uint16_t(reference.mPayload.number & 0xFFFF);
            zxmlconvClearOperand(reference);
        }
        if (rError.IsOK()) {
            zcpOperand x;
            x.mKind = kxmlconvOperandAddress;
            x.mOwns = 1;
            // Until here the unique_ptr frees the address on any error. Now the operand owns it,
            // and mOwns must be set for it to be deleted later.
            x.mPayload.number = reinterpret_cast<uintptr_t>(address.release());
            Push(rError, x);
        }
        break;
    }
    // Sets out a field reference as three operands: ID text, index, address. Byte 1 tells whether
    // an index was pushed and byte 0 whether an address was; a missing one is pushed as an empty
    // operand, so opcode 118 can count on three.
    case 168: {
        zcpOperand index, address;
        if (operands && operands[1])
            index = Pop(rError);
        if (operands && operands[0])
            address = Pop(rError);
        char id[9] = {};
        zctFormID fieldID = IDAt(operands, 2);
        fieldID.GetText(id);
        zcpOperand text;
        text.SetValue(rError.IsOK() ? NewText(rError, id) : nullptr, 1);
        // None of the three is on the stack at this point, so they have to be freed here.
        if (rError.IsError()) {
            zxmlconvClearOperand(index);
            zxmlconvClearOperand(address);
            zxmlconvClearOperand(text);
            break;
        }
        Push(rError, text);
        Push(rError, index);
        Push(rError, address);
        break;
    }
    case 169:
    case 170:
    case 171:
    case 172: {
        // Elements count from 1. Opcodes 169 and 171 pop the number; 170 and 172 take the first
        // element.
        uint16_t element = opcode == 169 || opcode == 171 ? PopNumber(rError) : 1;
        Global* global = rError.IsOK() ? FindGlobal(rError, Word(operands, 0)) : nullptr;
        if (!global)
            break;
        // Only 169 makes a global longer, and only if it may grow: with 2 elements, asking for
        // element 5 adds 3. With 171 the same request ends in error 2 below.
        if (element > global->elements.size() && opcode == 169 && global->growable)
            GrowGlobal(rError, *global, element);
        if (rError.IsOK() && (element == 0 || element > global->elements.size()))
            rError = Raise(2, __LINE__, "a global variable's element beyond its count");
        if (rError.IsError())
            break;
        zcpOperand x;
        // The operand refers to the global's own element and does not own it, so clearing the
        // operand leaves the global alone.
        x.SetValue(global->elements[element - 1].get(), 0, zcpOperand::kReference);
        Push(rError, x);
        break;
    }
    case 173: {
        Global* global = FindGlobal(rError, Word(operands, 0));
        if (!global)
            break;
        zcpOperand list;
        list.mKind = zcpOperand::kList;
        list.mOwns = 1;
        // At least one slot is allocated, even for a global without elements; mCount then stays 0.
        list.mArray = new (std::nothrow) zccValue*[global->elements.size() ? global->elements.size() : 1];
        if (!list.mArray) {
            rError = Raise(3, __LINE__);
            break;
        }
        // The list gets copies, as it owns its values while the globals keep theirs. mCount rises
        // with each copy, so it covers only filled slots.
        for (const auto& e : global->elements)
            list.mArray[list.mCount++] = new zccValue(*e);
        Push(rError, list);
        break;
    }
    default:
        zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
        break;
    }
    // Wraps to 0, the value that the polls test for. The early returns above skip this step, while
    // a case that breaks off with an error is still counted.
    if (++mCounter >= kPollInterval)
        mCounter = 0;
}
