// Encrypted data files as they were written before the integrity check: a
// 56-character data key, random filler where the check now stands, no check.
// Built here from the block layout and the cipher alone, not by the writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osBlowfish.h"

namespace oldfile {

using Bytes = std::vector<uint8_t>;

inline const std::string kDataKey = "Old data key: fifty-six characters, each from 1 to 127!!";

// Enciphers text as a 57-byte key field at offset of block (stored schedule).
inline void Wrap(Bytes& block, size_t offset, const std::string& text, const std::string& keyText)
{
    uint8_t field[57] = {};
    std::memcpy(field, text.data(), text.size() < 56 ? text.size() : 56);
    zpCipherKey key(keyText.data(), keyText.size());
    uint8_t chain[8];
    std::memcpy(chain, block.data() + 6, 8);
    zpCipherKey::EncryptCBC(key, field, field, 56, chain);
    std::memcpy(block.data() + offset, field, 57);
}

// The whole file: a block with the key under primary (in clear without one),
// then content zero-padded and enciphered under the data key.
inline Bytes Write(const std::string& primary, const Bytes& content, uint8_t fillerSeed = 0x5A)
{
    Bytes file(384);
    uint32_t state = fillerSeed;
    for (uint8_t& b : file) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    std::memcpy(file.data(), "XJFN\x01\x01", 6);
    const uint8_t iv[8] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93};
    std::memcpy(file.data() + 6, iv, 8);
    if (primary.empty()) {
        file[14] = 'K';
        std::memset(file.data() + 15, 0, 57);
        std::memcpy(file.data() + 15, kDataKey.data(), 56);
    } else {
        file[14] = 'P';
        Wrap(file, 15, kDataKey, primary);
        file[72] = 'A';
        file[130] = 255;
        Wrap(file, 131, primary, kDataKey);
        Wrap(file, 188, "", kDataKey);
    }
    Bytes cipher = content;
    cipher.resize(zpCipherKey::PaddedLength(content.size()), 0);
    zpCipherKey key(kDataKey.data(), kDataKey.size());
    uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    zpCipherKey::EncryptCBC(key, cipher.data(), cipher.data(), cipher.size(), chain);
    file.insert(file.end(), cipher.begin(), cipher.end());
    return file;
}

} // namespace oldfile
