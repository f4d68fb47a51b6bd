// Reads the input as a program over locals of the common types (integer, money, whole money,
// two places, text, date): each byte pair picks an opcode line (or a whole statement: a local
// set to the sum of two, two locals compared with a jump after them) and its local, label or
// raw byte. The assembled section runs three times on one interpreter with a small stack and
// a step limit: the later runs take the loop without hooks, where sums are stored, comparisons
// jumped on and whole statements taken at once. Any program must end in a coded error or a
// normal end, never a crash or a read outside the block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

const char* const kLocals[] = {"a", "b", "c", "d", "t", "e", "f"};
const char kDeclarations[] = ".local a Integer\n.local b Cent\n.local c Dollar\n.local d TwoDigitDecimal\n"
                             ".local t Text\n.local e Date\n.local f Integer\n";
constexpr int kLabels = 4;

// %l a local, %j a label, %b a byte; %s and %c the two statements.
const char* const kLines[] = {
    "OpTypeLocalVarAddress %l", "OpTypeLocalVarValue %l",  "OpCodeAdd",
    "OpCodeSubtract",           "OpCodeAssign",            "OpCodeIndexIncrement %l",
    "OpCodeIndexDecrement %l",  "OpCodeLessThan",          "OpCodeGreaterThan",
    "OpCodeEqual",              "OpCodeNotEqual",          "OpCodeGreaterOrEqual",
    "OpCodeLessOrEqual",        "OpCodeJumpIfTrue L%j",    "OpCodeJumpIfFalse L%j",
    "OpCodeJump L%j",           "OpTypeIntegerLiteral 999999999", "OpTypeIntegerLiteral 1",
    "OpTypeIntegerLiteral -2147483646", "OpTypeDecimalLiteral 9999999.99", "OpTypeStringLiteral \"12\"",
    "OpTypeNoValue",            "OpTypeBooleanLiteral '1'", "op %b",
    "L%j:",                     "%s",                       "%c",
};

// A local set to the sum of two (sum) or two locals compared with a jump after them, the
// locals, the operator and the label read from b.
std::string Statement(bool sum, uint8_t b)
{
    const char* x = kLocals[b % 7];
    const char* y = kLocals[(b / 7) % 7];
    if (sum)
        return std::string("OpTypeLocalVarAddress ") + kLocals[(b / 49) % 7] + "\nOpTypeLocalVarValue " + x +
               "\nOpTypeLocalVarValue " + y + (b & 128 ? "\nOpCodeSubtract" : "\nOpCodeAdd") + "\nOpCodeAssign";
    return std::string("OpTypeLocalVarValue ") + x + "\nOpTypeLocalVarValue " + y +
           (b & 64 ? "\nOpCodeLessOrEqual" : "\nOpCodeNotEqual") + (b & 128 ? "\nOpCodeJumpIfTrue L" : "\nOpCodeJumpIfFalse L") +
           std::to_string((b >> 4) % kLabels);
}

std::string Program(const uint8_t* data, size_t size)
{
    std::string source = kDeclarations;
    bool placed[kLabels] = {};
    for (size_t i = 0; i + 1 < size; i += 2) {
        const std::string line = kLines[data[i] % (sizeof kLines / sizeof kLines[0])];
        const uint8_t b = data[i + 1];
        if (line == "%s" || line == "%c") {
            source += Statement(line == "%s", b) + "\n";
            continue;
        }
        std::string out;
        for (size_t k = 0; k < line.size(); ++k) {
            if (line[k] != '%' || k + 1 >= line.size()) {
                out += line[k];
                continue;
            }
            const char what = line[++k];
            if (what == 'l')
                out += kLocals[b % 7];
            else if (what == 'j')
                out += std::to_string(b % kLabels);
            else
                out += std::to_string(b);
        }
        if (out.back() == ':') {
            // Each label once.
            const int label = b % kLabels;
            if (placed[label])
                continue;
            placed[label] = true;
        }
        source += out + "\n";
    }
    for (int label = 0; label < kLabels; ++label)
        if (!placed[label])
            source += "L" + std::to_string(label) + ":\n";
    return source;
}

// The stack's entries first, then the interpreter that takes their pointers.
class Interpreter : private zcpStackStorage, public zcpCodeInterpreter {
public:
    Interpreter() : zcpStackStorage(8), zcpCodeInterpreter(mPointers.data(), int16_t(mPointers.size())) {}
    // What a run leaves on the stack is released.
    void Empty() { ClearStack(); }
};

}  // namespace

// Text values need the default value string table, once.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zpError ignored(0);
    zccValue::RegisterDefaultTable(ignored);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXml("<template><home group=\"1\"><calc form=\"T\"><section name=\"MAIN\">" + Program(data, size) +
                             "</section></calc></home></template>",
                         message))
        return 0;
    std::vector<uint8_t> block;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 13000)
            block = r.data;
    if (block.empty())
        return 0;
    Interpreter interpreter;
    interpreter.SetStepLimit(5000);
    for (int run = 0; run < 3; ++run) {
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        interpreter.SetCodeSection(&section, nullptr, 0);
        interpreter.Execute();
        interpreter.Empty();
    }
    return 0;
}
