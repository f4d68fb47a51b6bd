// A procedure that only writes one text, run on the characters.
#include "Src/High/SS/EFConv/efTextProc.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpOperand.h"
#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"
#include "Src/Low/AT/PCodCalc/cpAtCode.h"

namespace {

// The opcodes such a procedure is made of.
enum : uint8_t {
    // Read accepts a join only with an operand of 2: the text so far and one literal.
    kJoin = 22,
    kSubString = 24,
    kPadLeft = 59,
    kPadRight = 60,
    kStripChars = 76,
    kTextLiteral = 81,
    kIntegerLiteral = 82,
    kParameter = 94,
    kWriteValue = 119,
};

// Past this many opcodes the cancel poll would fall inside the procedure.
constexpr size_t kMostOpcodes = 90;
// Widths, starts and counts the steps take; texts stay under 256 characters.
constexpr int32_t kMostWidth = 255;

// Built byte by byte, so it needs no alignment and does not depend on the host's byte order: the
// bytes 44 and 1 give 300.
uint16_t Word(const uint8_t* operands) { return uint16_t(operands[0] | (operands[1] << 8)); }

// The text a literal's value holds, as the literal opcode sets it; false for a literal whose
// setting may differ from run to run (a character past ASCII) or fails.
bool LiteralText(const uint8_t* operands, std::string& out)
{
    // An absent or empty operand is a valid empty literal, so out is cleared first and the answer
    // is true.
    out.clear();
    if (!operands || operands[0] == 0)
        return true;
    const char* text = reinterpret_cast<const char*>(operands);
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) > 126)
            return false;
    // The characters pass through a value instead of being copied, so out holds what the value
    // keeps after Set. A value that ends up with another type than text is refused.
    zpError error(0);
    zccValue value;
    value.Set(error, zccValue::kText, text, 0, zccValue::GetDefaultTableNumber());
    if (error.IsError() || value.GetType() != zccValue::kText)
        return false;
    const char* stored = nullptr;
    uint32_t length = 0;
    value.GetHandleStringView(error, stored, length);
    if (error.IsError())
        return false;
    out.assign(stored ? stored : "", length);
    return true;
}

bool IsPlain(std::string_view text) { return cpIsPlainText(text); }

}  // namespace

std::unique_ptr<zefTextProcedure> zefTextProcedure::Read(zcpAttCodeSection& section)
{
    // The plan holds parameters and a single text only, so a procedure with locals, arrays or a
    // return value is left to the operators.
    if (!section.GetCode() || section.GetSwapFlag() != 0 || section.GetLocalCount() != 0 ||
        section.GetArrayCount() != 0 || section.HasReturnValue() != 0)
        return nullptr;
    // Eight is the size of the argument arrays in Run and the number of bits in its two masks; a
    // higher limit must change all of them. The header check keeps the pointer to the kinds from
    // falling before the code.
    const uint16_t p = section.GetParameterCount();
    if (p > 8 || section.GetHeaderSize() < p)
        return nullptr;
    std::unique_ptr<zefTextProcedure> plan(new zefTextProcedure());
    // The parameter types are the last p bytes of the header: with a header of 10 bytes and 3
    // parameters they are bytes 7, 8 and 9.
    const uint8_t* kinds = section.GetCode() + section.GetHeaderSize() - p;
    for (uint16_t i = 0; i < p; ++i) {
        if (kinds[i] != zccValue::kText && kinds[i] != zccValue::kNumber)
            return nullptr;
        plan->mKinds.push_back(kinds[i]);
    }
    // The opcodes as the interpreter reads them; the position is the section's again after.
    struct Op {
        uint8_t opcode;
        const uint8_t* operands;
    };
    std::vector<Op> ops;
    // Reading moves the section's position, so it is saved here and put back before any of the
    // later refusals can return.
    const uint16_t position = section.GetPosition();
    section.Rewind();
    for (;;) {
        const uint8_t* operands = nullptr;
        const uint8_t opcode = section.ReadNext(operands);
        // The list may grow to one opcode past the limit before the loop stops; that extra one is
        // how the test below recognises a procedure that is too long.
        if (opcode == zcpAttCodeSection::kEndOfSection || opcode == 0 || ops.size() > kMostOpcodes)
            break;
        ops.push_back({opcode, operands});
    }
    const bool cut = section.WasCutShort();
    section.SetPosition(position);
    // The shortest procedure taken is a source and the write, hence at least two opcodes.
    if (cut || ops.size() > kMostOpcodes || ops.size() < 2 || ops.back().opcode != kWriteValue)
        return nullptr;
    // The decoding below relies on these operand sizes, two bytes for Word and four for the
    // integer copy, so they are compared with the section's own table first.
    const uint8_t* lengths = section.GetOperandLengthTable();
    if (lengths[kJoin] != 2 || lengths[kIntegerLiteral] != 4 || lengths[kParameter] != 2 ||
        lengths[kTextLiteral] != zcpAttCodeSection::kTextLength)
        return nullptr;
    for (uint8_t opcode : {kSubString, kPadLeft, kPadRight, kStripChars, kWriteValue})
        if (lengths[opcode] != 0)
            return nullptr;
    // Word and the integer copy read through operands without a test of their own, so an opcode
    // that should have operands but has no pointer ends the reading here.
    for (const Op& op : ops)
        if (lengths[op.opcode] != 0 && !op.operands)
            return nullptr;
    // The index is compared with p before it is used in kinds, so a number past the parameters is
    // simply no match.
    auto isParameter = [&](size_t i, uint8_t kind) {
        return ops[i].opcode == kParameter && Word(ops[i].operands) < p && kinds[Word(ops[i].operands)] == kind;
    };
    auto whole = [&](size_t i, Whole& out) {
        if (isParameter(i, zccValue::kNumber)) {
            out.parameter = int16_t(Word(ops[i].operands));
            return true;
        }
        if (ops[i].opcode != kIntegerLiteral)
            return false;
        uint32_t data = 0;
        // Copied because an operand inside the code bytes need not be aligned for a 32-bit read.
        std::memcpy(&data, ops[i].operands, 4);
        out.literal = int32_t(data);
        return true;
    };
    const size_t last = ops.size() - 1;
    // mSource stays -1 when the text starts from a literal; Run tells the two cases apart by that
    // sign.
    if (isParameter(0, zccValue::kText))
        plan->mSource = int16_t(Word(ops[0].operands));
    else if (ops[0].opcode != kTextLiteral || !LiteralText(ops[0].operands, plan->mLiteral))
        return nullptr;
    // A literal's text that is not plain is only written as it is.
    if (plan->mSource < 0 && !IsPlain(plan->mLiteral) && last != 1)
        return nullptr;
    // Each turn matches two or three opcodes as one step, and every match must end before last,
    // the write. Parameter, width, fill text, pad and write give last = 4, and the pad step covers
    // opcodes 1 to 3.
    for (size_t i = 1; i < last;) {
        Step step{};
        if (ops[i].opcode == kTextLiteral && i + 1 < last &&
            (ops[i + 1].opcode == kStripChars || (ops[i + 1].opcode == kJoin && Word(ops[i + 1].operands) == 2))) {
            if (!LiteralText(ops[i].operands, step.text))
                return nullptr;
            step.kind = ops[i + 1].opcode == kJoin ? Step::kJoin : Step::kStrip;
            step.plain = IsPlain(step.text);
            // One bit for each character code, in four words of 64: '-' (45) is bit 45 of word 0,
            // 'A' (65) is bit 1 of word 1.
            for (const unsigned char c : step.text)
                step.stripped[c >> 6] |= uint64_t{1} << (c & 63);
            // The text so far and the literal are on the stack together; substring and pad hold
            // three entries, the text and their two arguments.
            plan->mDepth = std::max<uint16_t>(plan->mDepth, 2);
            i += 2;
        } else if (i + 2 < last && whole(i, step.first) && whole(i + 1, step.second) &&
                   ops[i + 2].opcode == kSubString) {
            step.kind = Step::kPart;
            plan->mDepth = std::max<uint16_t>(plan->mDepth, 3);
            // If the substring match fails after its first number was read, step.first may already
            // be filled. The pad match reads the same opcode again and so sets the same value.
            i += 3;
        } else if (i + 2 < last && whole(i, step.first) && ops[i + 1].opcode == kTextLiteral &&
                   (ops[i + 2].opcode == kPadLeft || ops[i + 2].opcode == kPadRight)) {
            // Run pads with the first character only, so that one must exist and be plain; the
            // rest of the text does not matter.
            if (!LiteralText(ops[i + 1].operands, step.text) || step.text.empty() || !IsPlain(step.text.substr(0, 1)))
                return nullptr;
            step.kind = ops[i + 2].opcode == kPadLeft ? Step::kPadLeft : Step::kPadRight;
            plan->mDepth = std::max<uint16_t>(plan->mDepth, 3);
            i += 3;
        } else {
            return nullptr;
        }
        plan->mSteps.push_back(std::move(step));
    }
    plan->mOpcodes = uint16_t(ops.size());
    return plan;
}

// The caller supplies one non-null operand for each parameter. On false, out may already hold part
// of a text while length and written are untouched. On true, out is not NUL-terminated, so length
// has to be used.
bool zefTextProcedure::Run(const zcpOperand* const* arguments, char (&out)[256], uint16_t& length,
                           bool& written) const
{
    // What each argument becomes as its parameter: a text (none without value) or a whole number.
    // Left unset but for the parameters' own entries (bits of the two masks say which are set):
    // clearing them cost more than the steps.
    const char* textAt[8];
    uint32_t textSize[8];
    int32_t numbers[8];
    uint8_t hasText = 0, hasNumber = 0;
    // Declared outside the loop because textAt keeps pointing into these buffers until the source
    // is copied to out.
    char formatted[8][48];
    const uint16_t p = GetParameterCount();
    for (uint16_t i = 0; i < p; ++i) {
        const zcpOperand& x = *arguments[i];
        if (x.mKind == zcpOperand::kBoolean || x.mKind == zcpOperand::kList || x.mKind > zcpOperand::kReference)
            return false;
        const zccValue* v = x.GetValue();
        // An argument without value leaves its mask bit clear. As the source it means a text
        // without value; as a number it makes the step that uses it answer false.
        if (!v)
            continue;
        const uint8_t type = v->GetType();
        const int32_t data = int32_t(v->GetData());
        // The range is checked here, so number() only has to check literals.
        if (mKinds[i] == zccValue::kNumber) {
            // A whole number into a whole number, as the operators keep it.
            if (type != zccValue::kNumber || data < 0 || data > kMostWidth)
                return false;
            numbers[i] = data;
            hasNumber = uint8_t(hasNumber | (1u << i));
            continue;
        }
        if (zcpCalcCodeOperator::IsTextType(type)) {
            // A text-like value into a text: its characters copied.
            zpError error(0);
            const char* stored = nullptr;
            uint32_t n = 0;
            v->GetHandleStringView(error, stored, n);
            if (error.IsError() || n >= sizeof out)
                return false;
            // No copy yet: the pointer goes to the characters the value itself holds, and only the
            // source parameter is copied later.
            textAt[i] = stored ? stored : "";
            // INT32_MIN is left to the operators; its magnitude does not fit an int32_t.
            textSize[i] = n;
        } else if (!v->IsHandleType() && type > zccValue::kNumber && type <= zccValue::kNumber8 && data != INT32_MIN) {
            // An amount into a text: the operators' own formatting.
            const size_t n = zccValue::FormatFixedInto(formatted[i], sizeof formatted[i], data,
                                                       int16_t(kcpNumericRules[type - zccValue::kNumber].places),
                                                       false, true, false);
            if (n == 0 || n >= sizeof formatted[i])
                return false;
            textAt[i] = formatted[i];
            textSize[i] = uint32_t(n);
        } else {
            return false;
        }
        if (!IsPlain(std::string_view(textAt[i], textSize[i])))
            return false;
        hasText = uint8_t(hasText | (1u << i));
    }
    auto number = [&](const Whole& w, int32_t& n) {
        if (w.parameter < 0) {
            n = w.literal;
            return n >= 0 && n <= kMostWidth;
        }
        n = numbers[w.parameter];
        return ((hasNumber >> w.parameter) & 1) != 0;
    };
    // The text so far, made in place in out; none: no value. Every text in it is plain, so a
    // join is plain when its literal is.
    bool has = true;
    size_t size = 0;
    if (mSource >= 0) {
        has = ((hasText >> mSource) & 1) != 0;
        size = has ? textSize[mSource] : 0;
        if (has)
            std::memcpy(out, textAt[mSource], size);
    } else {
        size = mLiteral.size();
        if (size >= sizeof out)
            return false;
        std::memcpy(out, mLiteral.data(), size);
    }
    for (const Step& step : mSteps) {
        switch (step.kind) {
        case Step::kJoin:
            // Joined to nothing a value without one is the literal.
            if (!has)
                size = 0;
            has = true;
            // Together with the width limit this keeps size at 255 or less after every step, which
            // the later moves in out depend on.
            if (size + step.text.size() >= sizeof out || !step.plain)
                return false;
            std::memcpy(out + size, step.text.data(), step.text.size());
            size += step.text.size();
            break;
        case Step::kStrip: {
            if (!has)
                break;
            size_t kept = 0;
            // Compacts in place: kept never passes k, so no character is overwritten before it was
            // read. "1,234.5" stripped of ",." becomes "12345".
            for (size_t k = 0; k < size; ++k) {
                const auto c = static_cast<unsigned char>(out[k]);
                if (((step.stripped[c >> 6] >> (c & 63)) & 1) == 0)
                    out[kept++] = out[k];
            }
            size = kept;
            break;
        }
        case Step::kPart: {
            int32_t start = 0, count = 0;
            // The numbers are checked before has, so one that cannot be used sends the procedure
            // to the operators even when there is no text to cut.
            if (!number(step.first, start) || !number(step.second, count))
                return false;
            if (!has)
                break;
            // Starts count from 1, and 0 is taken as 1. "ABCDEF" with start 3 and count 2 gives
            // from = 2 and "CD".
            const size_t from = start > 0 ? size_t(start - 1) : 0;
            if (count > 0 && from < size) {
                const size_t made = std::min(size - from, size_t(count));
                if (from != 0)
                    std::memmove(out, out + from, made);
                size = made;
            } else {
                // A count of 0 or a start past the end leaves an empty text that still counts as a
                // value, so written comes out true with length 0.
                size = 0;
            }
            break;
        }
        case Step::kPadLeft:
        case Step::kPadRight: {
            int32_t width = 0;
            if (!number(step.first, width))
                return false;
            // A pad only lengthens; a text already at or over the width is not cut.
            if (!has || size_t(width) <= size)
                break;
            const size_t fill = size_t(width) - size;
            if (step.kind == Step::kPadLeft) {
                // The text must move before the fill is set, or the fill would overwrite it. "123"
                // to width 8 with '0' moves by 5 and gives "00000123".
                std::memmove(out + fill, out, size);
                std::memset(out, step.text[0], fill);
            } else {
                std::memset(out + size, step.text[0], fill);
            }
            size = size_t(width);
            break;
        }
        }
    }
    written = has;
    length = uint16_t(size);
    return true;
}
