// The base interpreter over a tight loop of local arithmetic, a comparison and
// jumps, beside the same arithmetic as direct calls on values: the W-3's totals
// over 20,000 employees run this kind of loop. Reports opcodes a second; the
// goals are the interpreter within 3x of the direct calls and within 5x of
// Lua 5.4 running the same arithmetic (skipped where Lua is not installed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Bench/PeerRatio.h"

#ifdef FV_HAVE_LUA
#include <lua.hpp>
#endif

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
// The total stays inside an integer's range (below 10^9, where storing it would hold it at
// the limit), so every peer does the same arithmetic and reaches the same total.
constexpr int kTurns = 40000;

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

// The loop's block run by a base interpreter; the run must end without error.
class Interpreted {
public:
    explicit Interpreted(int turns) : mBlock(Assemble(turns)), mEntries(300)
    {
        for (auto& e : mEntries)
            mPointers.push_back(&e);
        mInterpreter = std::make_unique<zcpCodeInterpreter>(mPointers.data(), int16_t(300));
    }
    bool Run()
    {
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), mBlock.data(), uint32_t(mBlock.size()), 1, 0);
        mInterpreter->SetCodeSection(&section, nullptr, 0);
        zpError error = mInterpreter->Execute();
        return !mBlock.empty() && error.IsOK();
    }

private:
    std::vector<uint8_t> mBlock;
    std::vector<zcpOperand> mEntries;
    std::vector<zcpOperand*> mPointers;
    std::unique_ptr<zcpCodeInterpreter> mInterpreter;
};

// The same turns as direct value calls: the sum made in the total itself, the step, the comparison.
uint32_t DirectCalls(int turns)
{
    zccValue total, i, n;
    total.SetType(10);
    i.SetType(10);
    n.SetType(10);
    n.SetRawData(uint32_t(turns));
    zpError error(0);
    for (;;) {
        if (!zcpEvaluator::OperatorMath(error, 1, &total, &i, total))
            total.SetRawData(0);
        i.SetRawData(i.GetData() + 1);
        if (!zcpEvaluator::OperatorCompare(error, 4, &i, &n))
            break;
    }
    return total.GetData();
}

#ifdef FV_HAVE_LUA
// The same turns in Lua, compiled once: a local sum, a step and the comparison.
class LuaLoop {
public:
    LuaLoop() : mState(luaL_newstate())
    {
        const char* chunk =
            "return function(n) local total, i = 0, 0 "
            "repeat total = total + i; i = i + 1 until not (i <= n) return total end";
        mReady = mState && luaL_loadstring(mState, chunk) == LUA_OK && lua_pcall(mState, 0, 1, 0) == LUA_OK;
        if (mReady)
            mFunction = luaL_ref(mState, LUA_REGISTRYINDEX);
    }
    ~LuaLoop()
    {
        if (mState)
            lua_close(mState);
    }
    LuaLoop(const LuaLoop&) = delete;
    LuaLoop& operator=(const LuaLoop&) = delete;
    bool Ready() const { return mReady; }
    long long Run(int turns)
    {
        lua_rawgeti(mState, LUA_REGISTRYINDEX, mFunction);
        lua_pushinteger(mState, turns);
        if (lua_pcall(mState, 1, 1, 0) != LUA_OK) {
            lua_pop(mState, 1);
            return -1;
        }
        long long total = lua_tointeger(mState, -1);
        lua_pop(mState, 1);
        return total;
    }

private:
    lua_State* mState;
    bool mReady = false;
    int mFunction = LUA_NOREF;
};
#endif

void BM_InterpreterLoop(benchmark::State& state)
{
    const int turns = int(state.range(0));
    Interpreted loop(turns);
    if (!loop.Run()) {
        state.SkipWithError("the loop did not run to its end");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(loop.Run());
    state.counters["opcodes/s"] =
        benchmark::Counter(double(turns) * kOpcodesPerTurn * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterLoop)->Arg(kTurns)->Unit(benchmark::kMillisecond);

void BM_DirectValueCalls(benchmark::State& state)
{
    const int turns = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectCalls(turns));
    state.counters["opcodes/s"] =
        benchmark::Counter(double(turns) * kOpcodesPerTurn * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectValueCalls)->Arg(kTurns)->Unit(benchmark::kMillisecond);

#ifdef FV_HAVE_LUA
void BM_LuaLoop(benchmark::State& state)
{
    const int turns = int(state.range(0));
    LuaLoop lua;
    if (!lua.Ready() || lua.Run(turns) < 0) {
        state.SkipWithError("Lua could not run the loop");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lua.Run(turns));
    state.counters["opcodes/s"] =
        benchmark::Counter(double(turns) * kOpcodesPerTurn * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuaLoop)->Arg(kTurns)->Unit(benchmark::kMillisecond);
#endif

// The interpreter beside each peer, timed in turns.
void BM_InterpreterRatios(benchmark::State& state)
{
    const int turns = kTurns;
    Interpreted loop(turns);
    if (!loop.Run()) {
        state.SkipWithError("the loop did not run to its end");
        return;
    }
    for (auto _ : state) {
        const fvbench::SideBySide direct = fvbench::TimeSideBySide([&] { benchmark::DoNotOptimize(loop.Run()); },
                                                                   [&] { benchmark::DoNotOptimize(DirectCalls(turns)); });
        fvbench::PrintRatio("pcode loop / direct value calls", direct.ours / direct.peer, 3.0);
#ifdef FV_HAVE_LUA
        LuaLoop lua;
        if (lua.Ready() && lua.Run(turns) != DirectCalls(turns)) {
            state.SkipWithError("Lua's total differs from the direct calls'");
            return;
        }
        if (lua.Ready()) {
            const fvbench::SideBySide peer = fvbench::TimeSideBySide(
                [&] { benchmark::DoNotOptimize(loop.Run()); }, [&] { benchmark::DoNotOptimize(lua.Run(turns)); });
            fvbench::PrintRatio("pcode loop / Lua 5.4", peer.ours / peer.peer, 5.0);
            const fvbench::SideBySide calls = fvbench::TimeSideBySide(
                [&] { benchmark::DoNotOptimize(DirectCalls(turns)); }, [&] { benchmark::DoNotOptimize(lua.Run(turns)); });
            std::printf("direct value calls / Lua 5.4: %.2f\n", calls.ours / calls.peer);
        }
#else
        std::printf("pcode loop / Lua 5.4: skipped (Lua 5.4 not installed)\n");
#endif
    }
}
BENCHMARK(BM_InterpreterRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
