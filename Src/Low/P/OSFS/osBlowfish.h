// zpCipherKey: the Blowfish block cipher and cipher-block chaining over buffers.
//
// The encrypted data files and the key fields of their credentials block are
// enciphered with Blowfish (64-bit blocks, 16 rounds) in CBC mode. The key
// schedule widens each key byte as a signed 8-bit value before it is shifted
// into a subkey word; for keys of bytes below 0x80 that is the published
// schedule, for other bytes it is what the stored files were written with, so
// it stays for reading them. It also lets a byte >= 0x80 wipe the bytes
// before it, so new files take no key on which the two schedules differ. The
// published schedule is available too, for checking against published vectors
// and other implementations. A key object holds secrets: its tables are wiped
// when it is destroyed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class zpCipherKey {
public:
    // How key bytes become subkey words: as the stored files need (signed
    // widening), or as published (unsigned). They differ only for bytes >= 0x80.
    enum class KeySchedule { Stored, Published };

    // Holds no key (all tables zero) until one is assigned.
    zpCipherKey() noexcept;
    // Runs the key schedule over length bytes of key, cycling through them;
    // an empty key gives the zero byte every time.
    zpCipherKey(const void* key, size_t length, KeySchedule schedule = KeySchedule::Stored) noexcept;
    zpCipherKey(const zpCipherKey& other) noexcept;
    zpCipherKey& operator=(const zpCipherKey& other) noexcept;
    virtual ~zpCipherKey();

    // One 64-bit block as two halves, the left one most significant. Inline, with the rounds
    // unrolled: the chaining calls them once a block.
    void EncryptBlock(uint32_t& left, uint32_t& right) const noexcept
    {
        uint32_t l = left;
        uint32_t r = right;
#pragma GCC unroll 8
        for (int i = 0; i < 16; i += 2) {
            l ^= mPArray[i];
            r ^= F(l);
            r ^= mPArray[i + 1];
            l ^= F(r);
        }
        left = r ^ mPArray[17];
        right = l ^ mPArray[16];
    }
    void DecryptBlock(uint32_t& left, uint32_t& right) const noexcept
    {
        uint32_t l = left;
        uint32_t r = right;
#pragma GCC unroll 8
        for (int i = 17; i > 1; i -= 2) {
            l ^= mPArray[i];
            r ^= F(l);
            r ^= mPArray[i - 1];
            l ^= F(r);
        }
        left = r ^ mPArray[0];
        right = l ^ mPArray[1];
    }

    // The round function over this key's S-boxes.
    uint32_t F(uint32_t x) const noexcept
    {
        return ((mSBoxes[0][x >> 24] + mSBoxes[1][(x >> 16) & 0xFF]) ^ mSBoxes[2][(x >> 8) & 0xFF]) +
               mSBoxes[3][x & 0xFF];
    }

    // Whether length bytes of key give the same schedule stored and published:
    // false when a byte >= 0x80 stands where its sign would wipe the bytes
    // before it in their group of four, so that other keys share its schedule.
    static bool SchedulesAgree(const void* key, size_t length) noexcept;

    // Texts are cut to this many bytes before they become keys.
    static size_t GetMaxKeyLength() noexcept { return 56; }

    const uint32_t* GetPArray() const noexcept { return mPArray; }
    const uint32_t (*GetSBoxes() const noexcept)[256] { return mSBoxes; }

    // CBC over length / 8 whole blocks (a shorter tail is left alone); input
    // and output may be the same buffer. chain holds the initialisation vector
    // on entry and the last ciphertext block on return, so consecutive calls
    // continue one chain.
    static void EncryptCBC(const zpCipherKey& key, const uint8_t* input, uint8_t* output, size_t length,
                           uint8_t chain[8]) noexcept;
    static void DecryptCBC(const zpCipherKey& key, const uint8_t* input, uint8_t* output, size_t length,
                           uint8_t chain[8]) noexcept;

    // length rounded up to a multiple of 8; 0 gives 8.
    static size_t PaddedLength(size_t length) noexcept { return length == 0 ? 8 : (length + 7) & ~size_t(7); }

    // Writes the halves as 8 bytes, most significant first; returns the position after them.
    static uint8_t* StoreBlock(uint32_t left, uint32_t right, uint8_t* out) noexcept
    {
        uint64_t block = uint64_t(left) << 32 | right;
        if constexpr (std::endian::native == std::endian::little)
            block = __builtin_bswap64(block);
        std::memcpy(out, &block, 8);
        return out + 8;
    }
    // Reads 8 bytes, most significant first, into the halves.
    static void LoadBlock(const uint8_t* in, uint32_t& left, uint32_t& right) noexcept
    {
        uint64_t block;
        std::memcpy(&block, in, 8);
        if constexpr (std::endian::native == std::endian::little)
            block = __builtin_bswap64(block);
        left = uint32_t(block >> 32);
        right = uint32_t(block);
    }

private:
    // The 18 words the key bytes make before they are folded into the P-array.
    static void KeyWords(const void* key, size_t length, KeySchedule schedule, uint32_t words[18]) noexcept;

    uint32_t mPArray[18];
    uint32_t mSBoxes[4][256];
};
