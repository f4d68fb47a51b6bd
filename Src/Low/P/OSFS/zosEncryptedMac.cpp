// HMAC-SHA-256 of encrypted data files, through OpenSSL.
#include "Src/Low/P/OSFS/zosEncryptedMac.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <atomic>
#include <cstring>

#include "Platform/Win32/Win32Random.h"

namespace zosEncryptedMac {

namespace {

// Computes and compares the MAC that ties a file's header to its ciphertext. Key::Derive turns the
// data key into a separate MAC key, and Seal and Verify both go through Compute, so writing and
// checking cover the same bytes in the same order. Failures inside OpenSSL come back as false,
// which Verify reports like a mismatch. This switch is the only state shared between calls; the
// functions here do not consult it, so callers ask IsEnabled themselves.
std::atomic<bool> gEnabled{true};

struct Part {
    const uint8_t* data;
    size_t length;
};

// The HMAC-SHA-256 under key of the parts one after the other.
bool Hmac(const uint8_t* key, size_t keyLength, const Part* parts, size_t count, uint8_t out[kMacSize]) noexcept
{
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        return false;
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
    bool done = false;
    if (context != nullptr) {
        // A writable array because the parameter constructor takes a non-const pointer; the size
        // of 0 lets OpenSSL measure the string.
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        // An empty key is still a key to HMAC; OpenSSL wants a pointer.
        static const uint8_t kNoKey = 0;
        done = EVP_MAC_init(context, keyLength != 0 ? key : &kNoKey, keyLength, params) == 1;
        // The first failure ends the loop. Empty parts are skipped, so a file without content may
        // pass a null pointer.
        for (size_t i = 0; done && i < count; ++i)
            done = parts[i].length == 0 || EVP_MAC_update(context, parts[i].data, parts[i].length) == 1;
        size_t written = 0;
        done = done && EVP_MAC_final(context, out, &written, kMacSize) == 1 && written == kMacSize;
        EVP_MAC_CTX_free(context);
    }
    EVP_MAC_free(mac);
    return done;
}

bool Compute(const Key& key, const uint8_t* header, const uint8_t* cipher, size_t length,
             uint8_t out[kMacSize]) noexcept
{
    if (!key.IsSet() || header == nullptr || (cipher == nullptr && length != 0))
        return false;
    // The header counts only up to offset 352, which takes in the marker but not the MAC itself.
    // Seal can therefore write its result into the same header.
    const Part parts[] = {{header, kMacOffset}, {cipher, length}};
    return Hmac(key.GetBytes(), kMacSize, parts, 2, out);
}

} // namespace

Key::~Key()
{
    Wipe();
}

bool Key::Derive(const char* dataKey, size_t length) noexcept
{
    Wipe();
    // The terminating zero is left out of the label. Changing the label or this length changes
    // every derived key, and files sealed before would fail their check.
    const Part label[] = {{reinterpret_cast<const uint8_t*>(kKeyLabel), sizeof kKeyLabel - 1}};
    mSet = (dataKey != nullptr || length == 0) &&
           Hmac(reinterpret_cast<const uint8_t*>(dataKey), length, label, 1, mBytes);
    if (!mSet)
        Wipe();
    return mSet;
}

void Key::Wipe() noexcept
{
    fvplatform::SecureWipe(mBytes, sizeof mBytes);
    mSet = false;
}

bool HasMarker(const uint8_t* header) noexcept
{
    return header != nullptr && std::memcmp(header + kMarkerOffset, kMarker, kMarkerSize) == 0;
}

bool IsRequired(size_t dataKeyLength) noexcept
{
    return dataKeyLength < kUncheckedKeyLength;
}

bool Seal(const Key& key, uint8_t* header, const uint8_t* cipher, size_t length) noexcept
{
    if (header == nullptr)
        return false;
    // Written before Compute because bytes 344 to 351 are part of what the MAC covers; the other
    // order would seal the old filler and fail in Verify.
    std::memcpy(header + kMarkerOffset, kMarker, kMarkerSize);
    return Compute(key, header, cipher, length, header + kMacOffset);
}

bool Verify(const Key& key, const uint8_t* header, const uint8_t* cipher, size_t length) noexcept
{
    uint8_t expected[kMacSize];
    const bool computed = Compute(key, header, cipher, length, expected);
    // Compared only when computed: otherwise expected may be unset, and a null header, which
    // Compute refuses, would be read.
    const bool same = computed && CRYPTO_memcmp(expected, header + kMacOffset, kMacSize) == 0;
    fvplatform::SecureWipe(expected, sizeof expected);
    return same;
}

void SetEnabledForBenchmark(bool enabled) noexcept
{
    // Relaxed order is enough, as the flag publishes no other data.
    gEnabled.store(enabled, std::memory_order_relaxed);
}

bool IsEnabled() noexcept
{
    return gEnabled.load(std::memory_order_relaxed);
}

} // namespace zosEncryptedMac
