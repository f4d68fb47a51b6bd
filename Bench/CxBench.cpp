// Cx compress and expand at each level beside zlib's deflate and inflate at
// levels 1, 6 and 9, on the same 65,000-byte text-like and binary-like inputs.
// Reports throughput of the plain bytes (bytes_per_second) and the ratio
// (compressed size / plain size).
#include "Src/Low/P/OSFS/osCx.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// Cx takes and returns sizes as uint16_t, so the input has to stay below 65,536 bytes.
constexpr size_t kSize = 65000;

// Form-template-like text: words from a small vocabulary, numbers, newlines.
const Bytes& TextInput()
{
    // Generated on the first call and then shared, so every level and both libraries compress the
    // very same bytes.
    static const Bytes data = [] {
        static const char* const kWords[] = {"payroll ", "form ", "W-2 ", "wages, ", "tips ",
                                             "federal ", "income ", "tax ", "withheld\n", "state ",
                                             "employer ", "EIN ", "box 12 ", "social security ",
                                             "Medicare ", "1099 ", "<field id=\"", "\"/>\n"};
        // The seed is fixed and the C++ standard defines this generator's output, so the text is
        // the same on each run. Plain remainders are used because the library's distributions may
        // differ between implementations.
        std::mt19937 rng(42);
        Bytes b;
        while (b.size() < kSize) {
            // 18 is the number of entries in kWords and must change with the table.
            const char* w = kWords[rng() % 18];
            b.insert(b.end(), w, w + std::strlen(w));
            // About one word in five is followed by four random digits, which compress less well
            // than the repeated words.
            if (rng() % 5 == 0)
                for (int k = 0; k < 4; ++k)
                    b.push_back(static_cast<uint8_t>('0' + rng() % 10));
        }
        // The last word or number may run past the end, so the surplus is cut off.
        b.resize(kSize);
        return b;
    }();
    return data;
}

// Attribute-block-like binary: fixed records of little-endian numbers.
const Bytes& BinaryInput()
{
    static const Bytes data = [] {
        std::mt19937 rng(7);
        Bytes b;
        uint32_t id = 1000;
        while (b.size() < kSize) {
            // Ids rise by 1 to 3 per record, so neighbouring records differ mostly in their low
            // bytes.
            id += 1 + rng() % 3;
            const uint32_t fields[5] = {id, static_cast<uint32_t>(0x00010000u | (rng() % 4)),
                                        static_cast<uint32_t>(rng() % 256),
                                        static_cast<uint32_t>(rng() % 65536), 0};
            // Written byte by byte from the lowest, so the data does not depend on the machine's
            // byte order: 1001 becomes E9 03 00 00. A record takes 20 bytes, and 3,250 of them
            // fill the 65,000 exactly.
            for (uint32_t f : fields)
                for (int k = 0; k < 4; ++k)
                    b.push_back(static_cast<uint8_t>(f >> (8 * k)));
        }
        b.resize(kSize);
        return b;
    }();
    return data;
}

const Bytes& Input(int which) { return which == 0 ? TextInput() : BinaryInput(); }

// Speed is counted in plain bytes for both directions, so compressing and expanding can be
// compared. A packed size of 13,000 gives a ratio of 0.2, and smaller is better.
void Label(benchmark::State& state, int which, size_t packed)
{
    state.SetLabel(which == 0 ? "text" : "binary");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(kSize);
}

void BM_CxCompress(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const uint16_t level = static_cast<uint16_t>(state.range(1));
    const Bytes& in = Input(which);
    // The buffer is 300 bytes larger than the 65,000 passed as the limit for the output. The work
    // area is allocated once, outside the timed loop.
    Bytes out(65300), work(kCxDefaultWork);
    uint16_t r = 0;
    for (auto _ : state) {
        r = CxCompress(level, out.data(), 65000, in.data(), kSize, work.data(), kCxDefaultWork);
        benchmark::DoNotOptimize(r);
    }
    Label(state, which, r);
}

void BM_CxExpand(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const uint16_t level = static_cast<uint16_t>(state.range(1));
    const Bytes& in = Input(which);
    Bytes packed(65300), work(kCxDefaultWork), out(kSize);
    const uint16_t n = CxCompress(level, packed.data(), 65000, in.data(), kSize, work.data(), kCxDefaultWork);
    // The error test is needed because the result carries either a size or an error code. An input
    // that did not shrink is refused too.
    if (CxIsError(n) || n >= kSize) {
        state.SkipWithError("did not compress");
        return;
    }
    for (auto _ : state) {
        const uint16_t r = CxExpand(out.data(), kSize, packed.data(), n, work.data(), kCxDefaultWork);
        benchmark::DoNotOptimize(r);
        // Checked in every iteration, so a failed expansion cannot show up as a fast one.
        if (r != kSize) {
            state.SkipWithError("expand failed");
            return;
        }
    }
    Label(state, which, n);
}

void BM_ZlibDeflate(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const Bytes& in = Input(which);
    // compressBound is zlib's worst case for this size, so the output has room even for input that
    // does not shrink.
    Bytes out(compressBound(kSize));
    uLongf n = 0;
    for (auto _ : state) {
        // compress2 reads n as the room available and overwrites it with the compressed size.
        // Without the reset, the second iteration would offer only the room the first one had
        // used.
        n = out.size();
        compress2(out.data(), &n, in.data(), kSize, level);
        benchmark::DoNotOptimize(n);
    }
    Label(state, which, n);
}

void BM_ZlibInflate(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const Bytes& in = Input(which);
    Bytes packed(compressBound(kSize)), out(kSize);
    uLongf n = packed.size();
    compress2(packed.data(), &n, in.data(), kSize, level);
    for (auto _ : state) {
        // Reset for the same reason: uncompress takes the capacity in m and returns the expanded
        // size in it.
        uLongf m = out.size();
        const int r = uncompress(out.data(), &m, packed.data(), n);
        benchmark::DoNotOptimize(r);
        if (r != Z_OK || m != kSize) {
            state.SkipWithError("inflate failed");
            return;
        }
    }
    Label(state, which, n);
}

// Two inputs at levels 1 to 5 make ten runs. The input comes first and the level second, matching
// range(0) and range(1) in the benchmarks.
void CxLevels(benchmark::internal::Benchmark* b)
{
    for (int which : {0, 1})
        for (int level = 1; level <= 5; ++level)
            b->Args({which, level});
}

// zlib's fastest level, its usual default and its strongest, on both inputs: six runs.
void ZlibLevels(benchmark::internal::Benchmark* b)
{
    for (int which : {0, 1})
        for (int level : {1, 6, 9})
            b->Args({which, level});
}

} // namespace

BENCHMARK(BM_CxCompress)->Apply(CxLevels)->ArgNames({"input", "level"});
BENCHMARK(BM_CxExpand)->Apply(CxLevels)->ArgNames({"input", "level"});
BENCHMARK(BM_ZlibDeflate)->Apply(ZlibLevels)->ArgNames({"input", "level"});
BENCHMARK(BM_ZlibInflate)->Apply(ZlibLevels)->ArgNames({"input", "level"});
