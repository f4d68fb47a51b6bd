// zosEncryptedIBufferProcessor: the engine shared by the decrypting readers.
//
// An encrypted data file is a 384-byte credentials block followed by the
// content enciphered with Blowfish in CBC mode; a plain data file has neither
// header nor padding. The readers (a named file, a memory stream) only fetch
// bytes; this engine decides from the header whether the data is encrypted,
// checks the credentials and the file's integrity check, deciphers the
// content in place and hands it out as an input memory stream.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/Primary/pError.h"

class zosEncryptedIBufferProcessor {
public:
    zosEncryptedIBufferProcessor() = default;
    zosEncryptedIBufferProcessor(const zosEncryptedIBufferProcessor&) = delete;
    zosEncryptedIBufferProcessor& operator=(const zosEncryptedIBufferProcessor&) = delete;

    // --- virtual operations, in slot order ---
    // Releases a stream that was not taken, with its buffer.
    virtual ~zosEncryptedIBufferProcessor();
    // Gives the count bytes of header that were read to the credentials. Data
    // without the "XJFN" tag, or too short to hold a block, is plain (the
    // credentials are reset); a tagged header that is damaged or cut short is
    // an error. No credentials: error 6.
    virtual zpError Begin(zosEncryptionCredentials* credentials, const uint8_t* header, uint32_t count);
    // Checks the credentials and unwraps the data key. Plain data sets the
    // reader's pointer to null. A wrong or missing password: error 6.
    virtual zpError SetCredentials(zosEncryptionCredentials** ppCredentials);
    // buffer holds length bytes of content in a malloc block of the padded
    // length (zero-filled behind the content). With credentials the integrity
    // check of the header given to Begin and the length bytes is tested first:
    // a file that fails it, or lacks a check its data key demands, is error
    // 507 and gives no stream. Then the padded length is deciphered in place;
    // the stream takes the buffer (on failure the buffer is freed).
    virtual zpError Decrypt(uint32_t length, zosEncryptionCredentials* credentials, uint8_t* buffer);

    // The memory stream; the caller deletes it. Null when there is none.
    zosIMStream* TakeStream() noexcept { return mStream.release(); }

    // Whether the first bytes carry the tag of a credentials block.
    static bool HasTag(const uint8_t* header, uint32_t count) noexcept;
    // The buffer a reader fills for length bytes of content: the padded length,
    // zero-filled, from malloc. Null when it cannot be had.
    static uint8_t* AllocateContent(uint32_t length) noexcept;

private:
    // 0, or 507 when the header and the content do not pass the check.
    zpError CheckIntegrity(const zpString& dataKey, const uint8_t* content, uint32_t length) const;
    void ForgetHeader() noexcept;

    std::unique_ptr<zosIMStream> mStream;
    // The credentials block read by Begin, for the integrity check. It may
    // hold the data key in clear: wiped as soon as it is done with.
    uint8_t mHeader[zosEncryptionCredentials::kHeaderSize] = {};
    bool mHasHeader = false;
};
