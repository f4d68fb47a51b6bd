// The error status: a success or a bare code must cost no more than storing a
// code and a null pointer; the exception with its back trace is paid only
// when context is added.
#include "Src/Low/P/Primary/pError.h"

#include <benchmark/benchmark.h>

namespace {

zpError Step(int i)
{
    if (i < 0)
        return zpError(5);
    return 0;
}

void BM_SuccessPath(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        zpError result = Step(i++ & 0xFF);
        zpError copy(result);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SuccessPath);

void BM_BareErrorCopy(benchmark::State& state)
{
    zpError error(146);
    for (auto _ : state) {
        zpError copy(error);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BareErrorCopy);

void BM_AddContext(benchmark::State& state)
{
    static const char kThisFile[] = "Bench/ErrorBench";
    for (auto _ : state) {
        zpError error(3);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "reading"));
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(BM_AddContext);

void BM_AddContextExpectedMiss(benchmark::State& state)
{
    static const char kThisFile[] = "Bench/ErrorBench";
    for (auto _ : state) {
        zpError error(500);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "not there"));
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(BM_AddContextExpectedMiss);

} // namespace
