// zosEncryptedMac: the integrity check of an encrypted data file.
//
// Blowfish in CBC mode hides the content but does not protect it: a flipped
// ciphertext byte flips the same byte of the next plain block. So a file
// carries an HMAC-SHA-256 over its header and its ciphertext, in the last 40
// bytes of the header's random filler (which every kind of block leaves
// there): an 8-byte marker at 344, then the 32-byte MAC at 352. The MAC covers
// the header's first 352 bytes (marker included) and then every ciphertext
// byte, so a changed, added or missing byte anywhere fails it. Its key is
// derived from the data key (the HMAC of a fixed label under it), never the
// data key itself. A file without password holds its data key in clear, so
// there the check finds damage but cannot stop a forger.
//
// Files written before the check have random filler there and a data key of
// 56 characters; they are read unchecked and carry the check from their next
// save. A data key shorter than that demands the check, so a file whose marker
// was removed is refused, not taken for an old one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zosEncryptedMac {

inline constexpr size_t kMarkerOffset = 344;
inline constexpr size_t kMarkerSize = 8;
inline constexpr size_t kMacOffset = kMarkerOffset + kMarkerSize;
inline constexpr size_t kMacSize = 32;
inline constexpr uint8_t kMarker[kMarkerSize] = {'H', 'M', 'A', 'C', '-', '2', '5', '6'};
// The length of every data key written before the check.
inline constexpr size_t kUncheckedKeyLength = 56;
// The text under the data key that makes the MAC key.
inline constexpr char kKeyLabel[] = "encrypted data file integrity key";

// The MAC key of a data key; wiped when it goes.
class Key {
public:
    Key() noexcept = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key();

    // Derives the key from the data key text; false when it cannot be computed.
    bool Derive(const char* dataKey, size_t length) noexcept;
    bool IsSet() const noexcept { return mSet; }
    const uint8_t* GetBytes() const noexcept { return mBytes; }
    void Wipe() noexcept;

private:
    uint8_t mBytes[kMacSize] = {};
    bool mSet = false;
};

// Whether the header carries the marker.
bool HasMarker(const uint8_t* header) noexcept;

// Whether a file whose data key has this length must carry the check: every
// key written since the check is shorter than kUncheckedKeyLength.
bool IsRequired(size_t dataKeyLength) noexcept;

// Writes the marker and the MAC of header and ciphertext into the header.
// False when the MAC cannot be computed.
bool Seal(const Key& key, uint8_t* header, const uint8_t* cipher, size_t length) noexcept;

// Whether the header's MAC is that of header and ciphertext, compared in
// constant time. False when it cannot be computed.
bool Verify(const Key& key, const uint8_t* header, const uint8_t* cipher, size_t length) noexcept;

// For the benchmark that prices the check only: when off, saves write no
// check and reads test none. On unless a benchmark turns it off.
void SetEnabledForBenchmark(bool enabled) noexcept;
bool IsEnabled() noexcept;

} // namespace zosEncryptedMac
