// The base interpreter over a tight loop of local arithmetic, a comparison and
// jumps, beside the same arithmetic as direct calls on values: the W-3's totals
// over 20,000 employees run this kind of loop. Reports opcodes a second; the
// goal is the interpreter within 3x of the direct calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// 11 opcodes a turn: total = total + i; i = i + 1; while i <= n.
const char kLoop[] = R"(
.local i Integer
.local n Integer
.local total Integer
        OpTypeLocalVarAddress n
        OpTypeIntegerLiteral %N%
        OpCodeAssign
next:
        OpTypeLocalVarAddress total
        OpTypeLocalVarValue total
        OpTypeLocalVarValue i
        OpCodeAdd
        OpCodeAssign
        OpCodeIndexIncrement i
        OpTypeLocalVarValue i
        OpTypeLocalVarValue n
        OpCodeLessOrEqual
        OpCodeJumpIfTrue next
)";
constexpr int kOpcodesPerTurn = 10;

std::vector<uint8_t> Assemble(int turns)
{
    std::string source = kLoop;
    source.replace(source.find("%N%"), 3, std::to_string(turns));
    TemplateBuilder builder;
    std::string message;
    builder.LoadXml("<template><home group=\"1\"><calc form=\"T\"><section name=\"LOOP\">" + source +
                        "</section></calc></home></template>",
                    message);
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 13000)
            return r.data;
    return {};
}

void BM_InterpreterLoop(benchmark::State& state)
{
    const int turns = int(state.range(0));
    std::vector<uint8_t> block = Assemble(turns);
    std::vector<zcpOperand> entries(300);
    std::vector<zcpOperand*> pointers;
    for (auto& e : entries)
        pointers.push_back(&e);
    zcpCodeInterpreter interpreter(pointers.data(), 300);
    for (auto _ : state) {
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        interpreter.SetCodeSection(&section, nullptr, 0);
        zpError error = interpreter.Execute();
        benchmark::DoNotOptimize(error);
    }
    state.counters["opcodes/s"] =
        benchmark::Counter(double(turns) * kOpcodesPerTurn * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same turns as direct value calls: add, store, step, compare.
void BM_DirectValueCalls(benchmark::State& state)
{
    const int turns = int(state.range(0));
    for (auto _ : state) {
        zccValue total, i, n;
        total.SetType(10);
        i.SetType(10);
        n.SetType(10);
        n.SetRawData(uint32_t(turns));
        zpError error(0);
        for (;;) {
            zccValue* sum = zcpEvaluator::OperatorMath(error, 1, &total, &i);
            total.SetRawData(sum ? sum->GetData() : 0);
            delete sum;
            i.SetRawData(i.GetData() + 1);
            if (!zcpEvaluator::OperatorCompare(error, 4, &i, &n))
                break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["opcodes/s"] =
        benchmark::Counter(double(turns) * kOpcodesPerTurn * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectValueCalls)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
