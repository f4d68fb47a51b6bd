// The engine's exact decimal per operation, beside Boost's 50-digit decimal
// float doing the same decimal work. Goal: Add and Multiply at least 5x
// faster than cpp_dec_float_50, Divide and text in no slower.
#include "Src/QKN/CalcEngine/src/BigFixedPoint.h"

#include <benchmark/benchmark.h>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <string>
#include <vector>

namespace {

using Dec50 = boost::multiprecision::cpp_dec_float_50;

// Amounts of a payroll run: cents, a few rates and ratios.
const std::vector<std::string>& Texts()
{
    // The benchmarks index with % 10, so this list must keep at least ten entries, and entries
    // past the tenth would go unused. None may be zero, because each of the ten also serves as a
    // divisor.
    static const std::vector<std::string> texts = {"1234.56", "98765.43", "0.0765", "12.5",  "1000000.01",
                                                   "0.333",   "45.9",     "7.25",   "250.00", "31415.92"};
    return texts;
}

// Parsing happens here, ahead of the timed loops, so the arithmetic benchmarks measure the
// operation alone.
std::vector<BigFixedPoint> Numbers()
{
    std::vector<BigFixedPoint> numbers;
    for (const std::string& text : Texts())
        numbers.push_back(BigFixedPoint::Parse(text, 9));
    return numbers;
}

// The same texts in the same order as Numbers, so that both sides work on equal pairs. A decimal
// float holds them exactly; 0.0765 has no exact binary form.
std::vector<Dec50> Decimals()
{
    std::vector<Dec50> numbers;
    for (const std::string& text : Texts())
        numbers.emplace_back(text);
    return numbers;
}

void BM_BigFixedPointAdd(benchmark::State& state)
{
    const std::vector<BigFixedPoint> numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        // Pairs each number with the one three places on, wrapping at the end: run 0 adds 1234.56
        // and 12.5, run 8 adds 250.00 and 98765.43. DoNotOptimize keeps the compiler from dropping
        // the unused result.
        benchmark::DoNotOptimize(numbers[i % 10].Add(numbers[(i + 3) % 10]));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointAdd);

void BM_DecFloat50Add(benchmark::State& state)
{
    const std::vector<Dec50> numbers = Decimals();
    size_t i = 0;
    for (auto _ : state) {
        // The named Dec50 matters: Boost's operator may return an unevaluated expression, and
        // storing it forces the addition to happen inside the loop. The product and the quotient
        // below are stored for the same reason.
        Dec50 sum = numbers[i % 10] + numbers[(i + 3) % 10];
        benchmark::DoNotOptimize(sum);
        ++i;
    }
}
BENCHMARK(BM_DecFloat50Add);

void BM_BigFixedPointMultiply(benchmark::State& state)
{
    const std::vector<BigFixedPoint> numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        // Run 2, for example, multiplies 0.0765 by 0.333, which is exactly 0.0254745.
        benchmark::DoNotOptimize(numbers[i % 10].Multiply(numbers[(i + 3) % 10]));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointMultiply);

void BM_DecFloat50Multiply(benchmark::State& state)
{
    const std::vector<Dec50> numbers = Decimals();
    size_t i = 0;
    for (auto _ : state) {
        Dec50 product = numbers[i % 10] * numbers[(i + 3) % 10];
        benchmark::DoNotOptimize(product);
        ++i;
    }
}
BENCHMARK(BM_DecFloat50Multiply);

void BM_BigFixedPointDivide(benchmark::State& state)
{
    const std::vector<BigFixedPoint> numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        // Run 0 divides 1234.56 by 12.5, which ends at 98.7648; other pairs, such as 12.5 by 45.9,
        // have no finite decimal quotient.
        benchmark::DoNotOptimize(numbers[i % 10].Divide(numbers[(i + 3) % 10]));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointDivide);

void BM_DecFloat50Divide(benchmark::State& state)
{
    const std::vector<Dec50> numbers = Decimals();
    size_t i = 0;
    for (auto _ : state) {
        Dec50 quotient = numbers[i % 10] / numbers[(i + 3) % 10];
        benchmark::DoNotOptimize(quotient);
        ++i;
    }
}
BENCHMARK(BM_DecFloat50Divide);

void BM_BigFixedPointRound(benchmark::State& state)
{
    const std::vector<BigFixedPoint> numbers = Numbers();
    size_t i = 0;
    uint16_t direction = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers[i % 10].Round(1, direction));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointRound);

void BM_DecFloat50Round(benchmark::State& state)
{
    const std::vector<Dec50> numbers = Decimals();
    size_t i = 0;
    for (auto _ : state) {
        // Boost rounds to a whole number only, so one decimal place needs a multiplication and a
        // division around it, and both are timed. 98765.43 becomes 987654.3, then 987654, then
        // 98765.4.
        Dec50 rounded = boost::multiprecision::round(numbers[i % 10] * 10) / 10;
        benchmark::DoNotOptimize(rounded);
        ++i;
    }
}
BENCHMARK(BM_DecFloat50Round);

void BM_BigFixedPointTextIn(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    size_t i = 0;
    for (auto _ : state) {
        // Here the parsing itself is timed, so the loop starts from the texts and not from
        // Numbers.
        benchmark::DoNotOptimize(BigFixedPoint::Parse(texts[i % 10], 4));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointTextIn);

void BM_DecFloat50TextIn(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    size_t i = 0;
    for (auto _ : state) {
        // Built anew from the text in each run, to match the Parse call on the other side.
        Dec50 number(texts[i % 10]);
        benchmark::DoNotOptimize(number);
        ++i;
    }
}
BENCHMARK(BM_DecFloat50TextIn);

void BM_BigFixedPointTextOut(benchmark::State& state)
{
    const std::vector<BigFixedPoint> numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers[i % 10].ToString(2));
        ++i;
    }
}
BENCHMARK(BM_BigFixedPointTextOut);

void BM_DecFloat50TextOut(benchmark::State& state)
{
    const std::vector<Dec50> numbers = Decimals();
    size_t i = 0;
    for (auto _ : state) {
        // With the fixed flag, 2 counts the digits after the point: 12.5 gives "12.50" and 0.0765
        // gives "0.08". Without it, 2 would count significant digits.
        benchmark::DoNotOptimize(numbers[i % 10].str(2, std::ios_base::fixed));
        ++i;
    }
}
BENCHMARK(BM_DecFloat50TextOut);

} // namespace
