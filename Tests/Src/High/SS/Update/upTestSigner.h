// A signing key made for one test run and trusted by the library's test
// seam: signs files under a name the way the update servers do.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Src/High/SS/Update/upSignKey.h"

namespace uptest {

// Makes an Ed25519 key pair and registers its public half with the library while the object lives,
// so that signatures made here are accepted there. Signing hashes the content with SHA-256, builds
// a message from the file name and that hash, and signs the message, so a signature fits one name
// and one content. The base64 form and the file-writing form both start from the same raw
// signature. The free helpers below read results back from disk.
class TestSigner {
public:
    TestSigner()
    {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
            EVP_PKEY_keygen(ctx, &mKey);
        EVP_PKEY_CTX_free(ctx);
        uint8_t raw[32];
        size_t length = sizeof raw;
        // mKey stays null if generation failed, and then nothing is registered.
        if (mKey && EVP_PKEY_get_raw_public_key(mKey, raw, &length) == 1)
            upAddTestSigningKey(raw);
    }
    ~TestSigner()
    {
        upClearTestSigningKeys();
        EVP_PKEY_free(mKey);
    }
    // The destructor frees the key and clears the registration, so a copy would free the same key
    // twice.
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    std::vector<uint8_t> Sign(const std::string& name, const std::string& bytes) const
    {
        uint8_t digest[32];
        unsigned int n = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
        std::string message = upSignedMessage(name, digest);
        // An Ed25519 signature is 64 bytes long; length goes in as the room available.
        std::vector<uint8_t> signature(64);
        size_t length = signature.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // The digest type must be null: Ed25519 does its own hashing and takes the message in one
        // call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, mKey);
        EVP_DigestSign(ctx, signature.data(), &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size());
        EVP_MD_CTX_free(ctx);
        return signature;
    }
    std::string SignBase64(const std::string& name, const std::string& bytes) const
    {
        std::vector<uint8_t> signature = Sign(name, bytes);
        unsigned char out[100];
        // Base64 turns 64 bytes into 88 characters, and a terminating zero makes 89, which fits
        // the 100 bytes of out.
        int n = EVP_EncodeBlock(out, signature.data(), static_cast<int>(signature.size()));
        return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
    }
    // Writes path and its signature beside it (path + ".sig").
    void WriteSigned(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary) << bytes;
        // Only the last path part is signed. Without a slash, npos + 1 wraps to 0 and the whole
        // path is the name.
        std::string name = path.substr(path.find_last_of('/') + 1);
        std::vector<uint8_t> signature = Sign(name, bytes);
        std::ofstream(path + ".sig", std::ios::binary)
            .write(reinterpret_cast<const char*>(signature.data()), static_cast<std::streamsize>(signature.size()));
    }

private:
    EVP_PKEY* mKey = nullptr;
};

inline std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so tests that expect empty content
    // also check Exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path)
{
    std::ifstream in(path);
    return in.good();
}

} // namespace uptest
