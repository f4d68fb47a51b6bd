// The operator base and the operations the operators share.
#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Converts calc-code values between field types, checks and grows local arrays, names code
// sections, and supplies the failure paths of the stack and run accessors that are inline in the
// header. ConvertValue settles a number going into its own type itself and sends the rest to
// ConvertOtherValue, which tries short roads before the general one. The stack failures put error
// 5 in rError and also raise a fault flag, which stays up until TakeFault reads it. Conversions
// write the target in place and keep its flags byte, adding bit 16 when the source is estimated
// and the calc switch is on.
static const char kThisFile[] = "Src/High/SS/PCodCalc/zcpCalcCodeOperator";

namespace {

// A null text gives the bare error without context, as ResizeLocalArray uses it for error 3.
zpError Raise(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (text)
        error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Puts an element in the no-value state for its type: both handle halves 65535 for a handle type,
// raw data 0 for the others.
void InitElement(zcpLocalValue& v, uint8_t type)
{
    v.mHasValue = 0;
    v.mCharacter = 0;
    v.mValue.SetType(type);
    if (zccValue::IsHandleTypeCode(type))
        v.mValue.SetHandle(65535, 65535);
    else
        v.mValue.SetRawData(0);
}

// Places a number given to a text formats on the stack (longer ones take the general road).
constexpr uint16_t kMaxStackPlaces = 20;

bool IsNumericType(uint8_t type) { return type >= zccValue::kNumber && type <= zccValue::kNumber8; }

// The data word stored as it is: the target holds no text (StoreData's inline form).
void StoreWord(zccValue& target, uint32_t data)
{
    // The low half goes first: 0x00012345 is stored as 0x2345 and 0x0001.
    target.SetHandle(uint16_t(data & 0xFFFF), uint16_t(data >> 16));
}

}  // namespace

// Push returns this result as its own, with nothing stored and the top unmoved. With a capacity of
// 4 a push is refused once the top is 3.
bool zcpOperandStack::Overflow(zpError& rError)
{
    rError = Raise(5, __LINE__, "operand stack full");
    mFault = true;
    return false;
}

bool zcpOperandStack::Underflow(zpError& rError, zcpOperand& out)
{
    rError = Raise(5, __LINE__, "operand stack empty");
    mFault = true;
    // A caller that goes on after the failure finds a default operand here, not one left from an
    // earlier pop.
    out = zcpOperand();
    return false;
}

zcpLocalValue* zcpRun::NoLocal(zpError& rError)
{
    rError = Raise(5, __LINE__, "no such local");
    return nullptr;
}

// Null has two meanings. With error 5 the local is no array; with rError untouched the index was 0
// or past the size. Callers have to look at both the pointer and the error.
zcpLocalValue* zcpRun::Element(zpError& rError, uint16_t n, uint16_t index) const
{
    if (!arrays || n >= localCount || !arrays[n]) {
        rError = Raise(5, __LINE__, "the local is no array");
        return nullptr;
    }
    // A resizable array indexed with 0 or past its size addresses nothing.
    if (index == 0 || index > bounds[n].mSize)
        return nullptr;
    return &arrays[n][index - 1];
}

zcpLocalValue* zcpRun::NoParameter(zpError& rError)
{
    rError = Raise(5, __LINE__, "no such parameter");
    return nullptr;
}

zcpCalcCodeOperator::~zcpCalcCodeOperator() = default;

void zcpCalcCodeOperator::ConvertOtherValue(zpError& rError, const zccValue& source, zccValue& target, uint8_t type)
{
    // Read before the target is released or rewritten, so that the roads below can put the byte
    // back.
    uint8_t flags = target.GetFlags();
    // Past here a whole number (set through its text), and a number whose data is no fixed-point
    // value (the lowest word, or an overflow marker), take the general road, which reports it.
    const int32_t sourceData = int32_t(source.GetData());
    const bool plainNumber = !source.IsHandleType() && IsNumericType(source.GetType()) &&
                             source.GetType() != zccValue::kNumber && sourceData != INT32_MIN;
    // A number into another numeric type of as many places: its data, held at the type's limit.
    if (plainNumber && IsNumericType(type) &&
        kcpNumericRules[source.GetType() - zccValue::kNumber].places == kcpNumericRules[type - zccValue::kNumber].places &&
        sourceData != zpFixPoint::kPositiveOverflow && sourceData != zpFixPoint::kNegativeOverflow) {
        const zcpNumericRule& rule = kcpNumericRules[type - zccValue::kNumber];
        // The target may still hold a text, so it is released before its type changes and before
        // StoreWord writes over its data.
        target.Release();
        target.SetFlagByte(flags);
        target.SetType(type);
        // Equal places mean the data can be copied unscaled: 123456 of type 11 is 1234.56 in type
        // 14 as well. The limit is tested on the whole part, cut toward zero: 999999999 gives
        // 9999999 and passes, 1000000000 gives 10000000 and is stored as the positive overflow
        // marker.
        const int64_t whole = int64_t(sourceData) / rule.scale;
        StoreWord(target, std::llabs(whole) > int64_t(rule.limit) ? (whole < 0 ? 0x80000001u : 0x7FFFFFFFu)
                                                                  : uint32_t(sourceData));
        // This has to follow SetFlagByte, which would overwrite the bit.
        if (zcpEstimatedBitPropagation::GetCalcSwitch() && (source.GetFlags() & 16))
            target.SetFlags(16);
        return;
    }
    // An amount into a text: the general road's text, without its fixed-point number.
    if (type == zccValue::kText && plainNumber) {
        char text[48];
        const size_t length =
            zccValue::FormatFixedInto(text, sizeof text, sourceData,
                                      int16_t(kcpNumericRules[source.GetType() - zccValue::kNumber].places), false,
                                      true, false);
        target.Release();
        target.SetFlagByte(flags);
        target.SetType(type);
        target.SetString(rError, text, uint32_t(length), zccValue::kDefaultTable);
        if (rError.IsOK() && zcpEstimatedBitPropagation::GetCalcSwitch() && (source.GetFlags() & 16))
            target.SetFlags(16);
        return;
    }
    if (source.IsHandleType()) {
        if (!IsTextType(type)) {
            // A handle value going into a type that is not a text type passes through its
            // characters, and Set makes the new value from them. If the text cannot be read, the
            // target is left as it was.
            zpString text;
            source.GetText(rError, text, 3);
            if (rError.IsOK())
                target.Set(rError, type, text.GetText(), flags, zccValue::GetDefaultTableNumber());
        } else {
            // Assign may bring the source's type and flags along, so both are put right after it.
            target.Assign(rError, &source, zccValue::GetDefaultTableNumber());
            if (target.GetType() != type)
                target.SetType(type);
            target.SetFlagByte(flags);
        }
    } else {
        zpFixPoint number;
        source.GetFixPoint(rError, number);
        if (rError.IsError())
            return;
        if (source.GetType() == 10) {
            char text[16];
            // The longest result, -2147483648, takes 12 bytes with its terminator.
            std::snprintf(text, sizeof text, "%d", int(number.GetValue()));
            target.Set(rError, type, text, flags, zccValue::GetDefaultTableNumber());
        } else if (type == zccValue::kText && number.GetPlaces() <= kMaxStackPlaces) {
            // The text Set would make, formatted on the stack and stored once.
            char text[48];
            const size_t length = zccValue::FormatFixedInto(text, sizeof text, number.GetValue(),
                                                            int16_t(number.GetPlaces()), false, true, false);
            target.Release();
            target.SetFlagByte(flags);
            target.SetType(type);
            target.SetString(rError, text, uint32_t(length), zccValue::kDefaultTable);
        } else {
            target.Set(rError, type, number, flags);
        }
        // Holds the result at the new type's limit. A number of 250000000 with 2 places has the
        // whole part 2500000; type 15 allows 999999, so the positive marker replaces the data. A
        // limit of 0 means no check, and a number already marked as overflow is not divided.
        uint32_t limit = zccValue::IntegerLimit(type);
        if (limit != 0 && !number.IsOverflow()) {
            int64_t whole = number.GetValue();
            for (uint16_t i = 0; i < number.GetPlaces(); ++i)
                whole /= 10;
            if (std::llabs(whole) > int64_t(limit))
                target.SetRawData(whole < 0 ? 0x80000001u : 0x7FFFFFFFu);
        }
    }
    if (rError.IsOK() && zcpEstimatedBitPropagation::GetCalcSwitch() && (source.GetFlags() & 16))
        target.SetFlags(16);
}

// Any other kind returns before rError is reset, so an error already held survives. When no value
// can be made, the operand stays a boolean and rError tells why.
void zcpCalcCodeOperator::MakeValueOperand(zpError& rError, zcpOperand& operand)
{
    if (operand.mKind != zcpOperand::kBoolean)
        return;
    rError = 0;
    int16_t data = int16_t(operand.GetBooleanPayload());
    zccValue* value = zcpNewValue(rError);
    if (!value)
        return;
    value->SetType(10);
    value->SetRawData(uint32_t(int32_t(data)));
    // The 1 makes the operand the owner of the new value, so it is not freed here.
    operand.SetValue(value, 1);
}

// The name stays empty when there is no form or the lookup fails. Ids 13300 to 13499 are looked up
// in the function name map; others become a section number by subtracting 12999, so 13000 asks for
// section 1.
void zcpCalcCodeOperator::GetCodeSectionName(zpError& rError, zpString& out, zctForm* form, uint16_t id)
{
    rError = 0;
    out.Clear();
    if (!form)
        return;
    if (id >= 13300 && id <= 13499) {
        zcaAttFunctionNameMap names(form);
        names.GetName(rError, id, out);
        return;
    }
    zpError open(0);
    zcaCodeSectionInfoList list(open, form, 0);
    if (open.IsError()) {
        // Code 202 is not passed on: the caller gets an empty name and no error.
        if (open.GetCode() != 202)
            rError = open;
        return;
    }
    try {
        out = list.GetCodeSectionID(uint16_t(id - 12999));
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

// Only a fixed-size entry for local n can fail; a resizable array, a local without an entry or a
// null section passes with rError 0. For size 5, indexes 1 to 5 pass, while 0 and 6 give error
// 900.
void zcpCalcCodeOperator::CheckLocalArrayIndex(zpError& rError, uint16_t n, uint16_t index,
                                               zcpAttCodeSection* section)
{
    rError = 0;
    if (!section)
        return;
    for (uint16_t e = 0; e < section->GetArrayCount(); ++e) {
        uint16_t local = 0, size = 0, resizable = 0;
        section->GetArrayEntry(e, local, size, &resizable);
        if (local != n || resizable != 0)
            continue;
        if (index != 0 && index <= size)
            return;
        zctForm* form = section->GetForm();
        char formID[9] = "";
        if (form)
            form->GetFormID().GetText(formID);
        zpString name;
        // A failed name lookup must not hide the index error, so its own error is dropped and the
        // message goes out with an empty name.
        zpError ignored(0);
        GetCodeSectionName(ignored, name, form, section->GetAttributeType());
        std::string text;
        if (index == 0)
            text = "Local array index number has to be a positive number (got:" + std::to_string(index) + ")" +
                   " in form " + formID + " and in section/function " + name.GetText() + ".\n";
        else
            text = "A local array with bounds (1 .. " + std::to_string(size) + ")" + " in form " + formID +
                   " and in section/function " + name.GetText() +
                   " is being indexed outside of its defined range at index " + std::to_string(index) + ".\n";
        rError = Raise(900, __LINE__, text.c_str());
        return;
    }
}

void zcpCalcCodeOperator::ResizeLocalArray(zpError& rError, zcpRun& run, uint16_t n, uint16_t size)
{
    rError = 0;
    if (!run.bounds || n >= run.localCount || !run.arrays[n])
        return;
    zcpArrayBound& bound = run.bounds[n];
    // Arrays never shrink, and a request for the present size changes nothing.
    if (bound.mSize >= size || !bound.mResizable)
        return;
    auto* grown = new (std::nothrow) zcpLocalValue[size];
    if (!grown) {
        rError = Raise(3, __LINE__, nullptr);
        return;
    }
    uint8_t type = run.section ? run.section->GetLocalKind(n) : 0;
    zcpLocalValue* old = run.arrays[n];
    // Every element is set up first, so those past the old size are valid and without a value.
    for (uint16_t i = 0; i < size; ++i)
        InitElement(grown[i], type);
    // The first elements keep what they held.
    for (uint16_t i = 0; i < bound.mSize; ++i) {
        zpError copy(0);
        grown[i].mValue.Assign(copy, &old[i].mValue, zccValue::GetDefaultTableNumber());
        if (copy.IsError()) {
            // The old array and its bound have not been touched yet, so a failed copy leaves the
            // local as it was.
            delete[] grown;
            rError = copy;
            return;
        }
        grown[i].mHasValue = old[i].mHasValue;
        grown[i].mCharacter = old[i].mCharacter;
    }
    // Element pointers obtained before the resize are invalid from here on and must be asked for
    // again.
    delete[] old;
    run.arrays[n] = grown;
    bound.mSize = size;
}

// The scaled number is used, not its whole part: 3.00 held with 2 places gives 300. Only 16 bits
// are kept, so 65537 gives 1. A value that cannot be read gives 0, and the operand is released all
// the same.
uint16_t zcpCalcCodeOperator::TakeIndex(zpError& rError, zcpOperand& operand, const zcpOperandStack* stack)
{
    uint16_t index = 0;
    if (operand.mKind == zcpOperand::kBoolean) {
        index = operand.GetBooleanPayload();
    } else if (zccValue* value = operand.GetValue()) {
        zpFixPoint number;
        value->GetFixPoint(rError, number);
        if (rError.IsOK())
            index = uint16_t(uint32_t(number.GetValue()) & 0xFFFF);
    }
    // Drop first frees kinds that only the running interpreter knows; Clear alone cannot do that.
    if (stack)
        stack->Drop(operand);
    else
        operand.Clear();
    return index;
}

// A failed load is only recorded, so the user of the guard has to ask GetError before relying on
// the attribute.
zcpAttributeLoadGuard::zcpAttributeLoadGuard(zctAttBase& attribute) : mAttribute(attribute)
{
    if (!mAttribute.IsLoaded())
        mError = mAttribute.Load();
}

zcpAttributeLoadGuard::~zcpAttributeLoadGuard()
{
    if (mAttribute.IsLoaded())
        mAttribute.Unload();
}
