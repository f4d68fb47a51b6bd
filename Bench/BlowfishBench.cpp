// Blowfish CBC encryption throughput: ours beside OpenSSL's on the same buffers.
//
// The key's bytes are below 0x80, where our key schedule is the published
// one, so both produce the same ciphertext; the program checks that first.
// OpenSSL 3 keeps Blowfish in its legacy provider.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "Bench/PeerRatio.h"
#include "Src/Low/P/OSFS/osBlowfish.h"

namespace {

// Braced characters, not a string literal, so sizeof kKey is exactly 16 with no terminating zero.
// Both sides take their key length from it.
const unsigned char kKey[16] = {'B', 'e', 'n', 'c', 'h', 'K', 'e', 'y', '0', '1', '2', '3', '4', '5', '6', '7'};
// Eight bytes, one Blowfish block. Both sides start every buffer from this value; a different
// start on one side would change the ciphertext from the first block on.
const unsigned char kIv[8] = {0x12, 0x34, 0x56, 0x78, 0x1A, 0x2B, 0x3C, 0x4D};

// Holds the OpenSSL objects for the whole program run. A failed load leaves null members, which
// Available() reports and the destructor skips.
struct OpenSslBlowfish {
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* base = nullptr;
    EVP_CIPHER* cipher = nullptr;
    EVP_CIPHER_CTX* context = nullptr;

    OpenSslBlowfish()
    {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading a provider explicitly stops OpenSSL 3 from loading the default one by itself, so
        // it is loaded here as well.
        base = OSSL_PROVIDER_load(nullptr, "default");
        cipher = EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr);
        context = EVP_CIPHER_CTX_new();
        if (!Available())
            return;
        // Key schedule once, as ours: the loops then measure the cipher alone.
        EVP_EncryptInit_ex2(context, cipher, nullptr, nullptr, nullptr);
        // The length has to be set after the cipher is chosen and before the key is given, because
        // the next call builds the key schedule from that many bytes.
        EVP_CIPHER_CTX_set_key_length(context, sizeof kKey);
        EVP_EncryptInit_ex2(context, nullptr, kKey, kIv, nullptr);
        // With padding on, a buffer of whole blocks would gain one more block: 4096 bytes in, 4104
        // out. With it off the output is as long as the input, as the comparison with our cipher
        // needs.
        EVP_CIPHER_CTX_set_padding(context, 0);
    }
    bool Available() const { return legacy != nullptr && cipher != nullptr && context != nullptr; }
    // Releases in the reverse order of use: the context before the cipher it runs, and both before
    // the providers that implement them.
    ~OpenSslBlowfish()
    {
        if (context)
            EVP_CIPHER_CTX_free(context);
        if (cipher)
            EVP_CIPHER_free(cipher);
        if (base)
            OSSL_PROVIDER_unload(base);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
    }

    // One CBC encryption of a whole buffer (a multiple of 8) from the IV.
    void Encrypt(const unsigned char* in, unsigned char* out, size_t length)
    {
        int written = 0;
        // The null cipher and key keep the schedule made in the constructor, and the IV alone is
        // put back. Without this call a second buffer would chain on from the last block of the
        // first.
        EVP_EncryptInit_ex2(context, nullptr, nullptr, kIv, nullptr);
        EVP_EncryptUpdate(context, out, &written, in, static_cast<int>(length));
        // With padding off and whole blocks this adds no bytes, but it fails if a partial block is
        // left, hence the multiple of 8.
        EVP_EncryptFinal_ex(context, out + written, &written);
    }
};

OpenSslBlowfish& OpenSsl()
{
    // Built on the first call and destroyed at program exit. CheckSameCiphertext makes that first
    // call before any timed loop that uses it, so loading the providers is not measured.
    static OpenSslBlowfish instance;
    return instance;
}

std::vector<unsigned char> Plain(size_t length)
{
    std::vector<unsigned char> data(length);
    // A fixed pattern, so both ciphers get the same input on every run. It starts 7, 138, 13 (2 *
    // 131 + 7 = 269, less 256) and repeats after 256 bytes, since 131 is odd.
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    return data;
}

void Ours(const zpCipherKey& key, const unsigned char* in, unsigned char* out, size_t length)
{
    uint8_t chain[8];
    // A fresh copy of the IV for each call, so every buffer starts from kIv whatever EncryptCBC
    // leaves in chain.
    std::memcpy(chain, kIv, 8);
    zpCipherKey::EncryptCBC(key, in, out, length, chain);
}

// Refuses to measure two different things (and what OpenSSL cannot do).
bool CheckSameCiphertext(benchmark::State& state)
{
    // Comes first because Encrypt would otherwise run on a context that was never keyed.
    if (!OpenSsl().Available()) {
        state.SkipWithError("OpenSSL Blowfish is not available (legacy provider missing?)");
        return false;
    }
    std::vector<unsigned char> plain = Plain(4096);
    std::vector<unsigned char> a(plain.size());
    // The 8 spare bytes give OpenSSL room for one block beyond the input; the comparison below
    // covers a.size() bytes.
    std::vector<unsigned char> b(plain.size() + 8);
    zpCipherKey key(kKey, sizeof kKey);
    Ours(key, plain.data(), a.data(), plain.size());
    OpenSsl().Encrypt(plain.data(), b.data(), plain.size());
    if (std::memcmp(a.data(), b.data(), a.size()) != 0) {
        state.SkipWithError("ciphertexts differ: the comparison would be meaningless");
        return false;
    }
    return true;
}

void BM_BlowfishCbc_Ours(benchmark::State& state)
{
    if (!CheckSameCiphertext(state))
        return;
    size_t length = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> plain = Plain(length);
    std::vector<unsigned char> out(length);
    // The key is scheduled outside the loop, so the loop measures encryption alone.
    zpCipherKey key(kKey, sizeof kKey);
    for (auto _ : state) {
        Ours(key, plain.data(), out.data(), length);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the output as read, so the encryption's stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_BlowfishCbc_OpenSsl(benchmark::State& state)
{
    if (!CheckSameCiphertext(state))
        return;
    size_t length = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> plain = Plain(length);
    std::vector<unsigned char> out(length + 8);
    for (auto _ : state) {
        OpenSsl().Encrypt(plain.data(), out.data(), length);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The key schedule: one per file and per key field (521 block encryptions).
void BM_BlowfishKeySchedule_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        // Here the construction is the work being timed, so it stays inside the loop. Passing on
        // the P array keeps it from being optimized away.
        zpCipherKey key(kKey, sizeof kKey);
        benchmark::DoNotOptimize(key.GetPArray());
    }
}

// Ours beside OpenSSL over 64 KiB, timed in turns: the speed ratio (ours over OpenSSL's).
void BM_BlowfishCbc_Ratio(benchmark::State& state)
{
    if (!CheckSameCiphertext(state))
        return;
    const size_t length = 65536;
    std::vector<unsigned char> plain = Plain(length);
    std::vector<unsigned char> out(length + 8);
    zpCipherKey key(kKey, sizeof kKey);
    for (auto _ : state) {
        const fvbench::SideBySide t = fvbench::TimeSideBySide(
            [&] {
                Ours(key, plain.data(), out.data(), length);
                benchmark::ClobberMemory();
            },
            [&] {
                OpenSsl().Encrypt(plain.data(), out.data(), length);
                benchmark::ClobberMemory();
            });
        // Both sides handle the same bytes, so the speed ratio is the inverse of the time ratio: 2
        // ms for the peer and 1 ms for ours gives 2.0.
        fvbench::PrintSpeedRatio("Blowfish CBC speed / OpenSSL bf-cbc", t.peer / t.ours, 1.0);
    }
}

} // namespace

BENCHMARK(BM_BlowfishCbc_Ours)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_BlowfishCbc_OpenSsl)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_BlowfishKeySchedule_Ours);
// One iteration, since the body does its own timing and prints a line each time it runs.
BENCHMARK(BM_BlowfishCbc_Ratio)->Iterations(1);
