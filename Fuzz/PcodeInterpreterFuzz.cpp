// Runs random bytes as a compiled code block (header and code) on the base
// interpreter with a step limit. Any block must end in a coded error or a
// normal end, never a crash or a read outside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"

namespace {

struct Stack {
    Stack() : entries(64)
    {
        for (auto& e : entries)
            pointers.push_back(&e);
    }
    std::vector<zcpOperand> entries;
    std::vector<zcpOperand*> pointers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = false;
    if (!registered) {
        zpError ignored(0);
        zccValue::RegisterDefaultTable(ignored);
        registered = true;
    }
    // The block in a buffer of its own size, so that any read past it is caught.
    std::vector<uint8_t> block(data, data + size);
    Stack stack;
    zcpCodeInterpreter interpreter(stack.pointers.data(), int16_t(stack.pointers.size()));
    interpreter.SetStepLimit(5000);
    zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
    interpreter.SetCodeSection(&section, nullptr, 0);
    interpreter.Execute();
    // What a normal end leaves on the stack is released here.
    zcpOperandStack& s = interpreter.GetStack();
    while (s.GetTop() >= 0) {
        s.GetEntry(s.GetTop())->Clear();
        s.SetTop(int16_t(s.GetTop() - 1));
    }
    return 0;
}
