// Copying and assigning strings: a copy shares the block (a count increment),
// a text assignment copies characters, and the first change of a copy pays for
// the private block.
#include "Src/Low/P/Primary/pString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Five benchmarks time how text gets from one string to another, each at lengths 8, 64 and 1024,
// so a cost that does not depend on length shows as equal times. Three use zpString sources built
// here before the loop, one assigns from a plain char pointer, and the last copies std::string for
// comparison. DoNotOptimize takes a result on every pass so that the compiler cannot drop the
// work.
zpString MakeText(int64_t length)
{
    return zpString(std::string(static_cast<size_t>(length), 'x'));
}

void BM_StringCopyConstruct(benchmark::State& state)
{
    const zpString source = MakeText(state.range(0));
    for (auto _ : state) {
        zpString copy(source);
        benchmark::DoNotOptimize(copy.GetText());
    }
}
BENCHMARK(BM_StringCopyConstruct)->Arg(8)->Arg(64)->Arg(1024);

void BM_StringShareAssign(benchmark::State& state)
{
    const zpString a = MakeText(state.range(0));
    const zpString b = MakeText(state.range(0));
    zpString target;
    bool flip = false;
    for (auto _ : state) {
        // Alternating the sources gives the target a different string on every pass instead of the
        // one it already has.
        target = flip ? a : b;
        flip = !flip;
        benchmark::DoNotOptimize(target.GetText());
    }
}
BENCHMARK(BM_StringShareAssign)->Arg(8)->Arg(64)->Arg(1024);

void BM_StringAssignText(benchmark::State& state)
{
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    zpString target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.Assign(text.c_str()));
    }
}
BENCHMARK(BM_StringAssignText)->Arg(8)->Arg(64)->Arg(1024);

void BM_StringCopyThenChange(benchmark::State& state)
{
    const zpString source = MakeText(state.range(0));
    for (auto _ : state) {
        // A fresh copy each pass, since a second append would find the block already private.
        zpString copy(source);
        benchmark::DoNotOptimize(copy.AppendChar('y'));
    }
}
BENCHMARK(BM_StringCopyThenChange)->Arg(8)->Arg(64)->Arg(1024);

void BM_StdStringCopy(benchmark::State& state)
{
    const std::string source(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopy)->Arg(8)->Arg(64)->Arg(1024);

} // namespace
